// Lines, shapes, region fills, pixels and flood fill, and the window-manager library's rectangle helpers
// and fills (FillRect, FrameRect, InvertRect, DrawFocusRect).
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "platform/win32/gdi_private.h"
#include "platform/win32/windraw.h"

namespace gdi {
namespace {

// Maps each point from logical to device coordinates with the DC's own mapping and keeps their
// order. The caller's array must hold at least count points. A count of zero gives an empty
// vector.
std::vector<backend::Point> MapPoints(const DC& dc, const POINT* points, size_t count) {
    std::vector<backend::Point> mapped;
    // With the exact size reserved up front, the loop below allocates at most once.
    mapped.reserve(count);
    for (size_t i = 0; i < count; ++i)
        mapped.push_back(dc.Map(points[i].x, points[i].y));
    return mapped;
}

// A region in logical units, in absolute device pixels.
// Takes the region by value so that a fill of a temporary region moves it along instead of copying.
backend::Region MapRegion(const DC& dc, backend::Region region) {
    // When Identity() holds, the region is only shifted by the device position of the logical
    // origin. For example, if Map(0, 0) gives (10, 20), the rectangle (0,0)-(5,5) becomes
    // (10,20)-(15,25), and the moved-in region is changed in place.
    if (dc.Identity()) {
        backend::Point offset = dc.Map(0, 0);
        region.Offset(offset.x, offset.y);
        return region;
    }
    // Otherwise each rectangle of the region is mapped on its own by MapRect and the results are
    // united, so the device region is built from the mapped pieces. An empty region gives an empty
    // result.
    backend::Region mapped;
    for (const backend::Rect& r : region.Rects())
        mapped = mapped.United(backend::Region(dc.MapRect(r.left, r.top, r.right, r.bottom)));
    return mapped;
}

// Cubic Bezier segments flattened into points, enough of them for a smooth curve.
void FlattenBezier(const backend::Point& p0, const backend::Point& p1, const backend::Point& p2,
                   const backend::Point& p3, std::vector<backend::Point>& out) {
    // The step count comes from the length of the control polygon, which is never shorter than the
    // curve. That gives about one point every three pixels, at least 1 and at most 1000. For
    // example, (0,0), (30,0), (30,30), (60,30) has length 90 and gets 30 steps.
    double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                    std::hypot(p3.x - p2.x, p3.y - p2.y);
    int steps = std::clamp(static_cast<int>(length / 3), 1, 1000);
    // Starting at i = 1 skips t = 0, because the segment's start point is already the last point
    // of out. So out must not be empty on entry.
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, u = 1 - t;
        double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        // Rounds to the nearest pixel with halves going up, for negative coordinates as well,
        // unlike a plain cast, which truncates toward zero.
        backend::Point p{static_cast<int>(std::floor(x + 0.5)), static_cast<int>(std::floor(y + 0.5))};
        // A step that rounds onto the previous pixel is dropped, so the polyline gets no
        // zero-length segments.
        if (!(out.back() == p))
            out.push_back(p);
    }
}

// Takes the DC its callers have looked up already: grid lines come here one LineTo at a time.
BOOL DrawPolyline(std::shared_ptr<DC> dc, std::span<const backend::Point> points) {
    // Drawing takes over the shared DC. A Drawing that tests false means nothing is painted and
    // the call fails.
    Drawing drawing(std::move(dc));
    if (!drawing)
        return FALSE;
    // The points are already in device coordinates. Only the pen is taken from the DC's current
    // selection.
    drawing.Device().Polyline(drawing.State(), PenSpecOf(drawing.Dc()), points);
    return TRUE;
}

// The shared path of the shapes bounded by a rectangle. It maps the box to device space and hands
// it to draw, together with the DC's current pen and brush and two extra integers that only
// RoundRect fills in. draw is a plain function pointer, so the lambdas given to it must capture
// nothing.
BOOL Shape(HDC handle, int left, int top, int right, int bottom,
           void (*draw)(Drawing&, const backend::PenSpec&, const backend::BrushSpec&, const backend::Rect&,
                        int, int),
           int a = 0, int b = 0) {
    Drawing drawing(handle);
    if (!drawing)
        return FALSE;
    DC& dc = drawing.Dc();
    // The whole box goes through MapRect instead of two separately mapped corners.
    backend::Rect rect = dc.MapRect(left, top, right, bottom);
    draw(drawing, PenSpecOf(dc), CurrentBrushSpec(dc), rect, a, b);
    return TRUE;
}

// Maps the bounding box and both radial points to device space. kind makes the device draw an open
// arc, a pie or a chord.
BOOL ArcShape(HDC handle, backend::ArcKind kind, int left, int top, int right, int bottom, int xStart,
              int yStart, int xEnd, int yEnd) {
    Drawing drawing(handle);
    if (!drawing)
        return FALSE;
    DC& dc = drawing.Dc();
    backend::Rect rect = dc.MapRect(left, top, right, bottom);
    // A mapping that flips one axis turns the direction round on the device.
    bool clockwise = dc.state.arcDirection == AD_CLOCKWISE;
    // The product is negative exactly when one scale is negative. Two negative scales cancel out.
    // For example, ScaleX 1 and ScaleY -1 give -1, so a counter-clockwise logical arc is drawn
    // clockwise on the device.
    if (dc.ScaleX() * dc.ScaleY() < 0)
        clockwise = !clockwise;
    drawing.Device().Arc(drawing.State(), PenSpecOf(dc), CurrentBrushSpec(dc), kind, rect,
                         dc.Map(xStart, yStart), dc.Map(xEnd, yEnd), clockwise);
    return TRUE;
}

// The shared end of the region fills. It maps a region given in logical units, then either inverts
// it or fills it. When brush is null, the fill uses the DC's current brush. rop3 is passed on only
// for the fill.
BOOL FillWith(HDC handle, backend::Region logical, const backend::BrushSpec* brush, std::uint32_t rop3,
              bool invert) {
    Drawing drawing(handle);
    if (!drawing)
        return FALSE;
    // logical is moved, not copied, so an identity mapping offsets the caller's temporary in
    // place.
    backend::Region region = MapRegion(drawing.Dc(), std::move(logical));
    if (invert)
        drawing.Device().InvertRegion(drawing.State(), region);
    else
        drawing.Device().FillRegion(drawing.State(), region, brush ? *brush : CurrentBrushSpec(drawing.Dc()),
                                    rop3);
    return TRUE;
}

// The brush FillRect and friends take: a handle, or a system colour index plus one.
std::shared_ptr<Brush> BrushArgument(HBRUSH handle) {
    // Handle values from 1 through COLOR_MENUBAR + 1 are read as a system colour index plus one.
    // For example, value 1 selects colour index 0. Any other value is looked up as a brush handle.
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
    if (value >= 1 && value <= static_cast<std::uintptr_t>(COLOR_MENUBAR) + 1)
        handle = GetSysColorBrush(static_cast<int>(value - 1));
    // Gives null when the handle names no brush, and every caller treats that as failure.
    return Find<Brush>(handle, OBJ_BRUSH);
}

// The corners are ordered first, so a RECT with right < left or bottom < top covers the same
// pixels as its normalised form.
backend::Region RectRegion(const RECT& r) {
    return backend::Region(backend::Rect{std::min(r.left, r.right), std::min(r.top, r.bottom),
                                         std::max(r.left, r.right), std::max(r.top, r.bottom)});
}

// The 50% grey of focus rectangles: pixels alternate between white and black, white at the origin.
const std::shared_ptr<const backend::Pattern>& FocusPattern() {
    // Built once, on first use. Initialisation of a function-local static is thread-safe since
    // C++11, and every caller shares the one immutable pattern.
    static const std::shared_ptr<const backend::Pattern> pattern = [] {
        auto p = std::make_shared<backend::Pattern>();
        p->width = 2;
        p->height = 2;
        p->monochrome = true;
        // The pixels are read row by row: white then black, then black then white, which makes the
        // checkerboard.
        p->pixels = {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF};
        return p;
    }();
    return pattern;
}

} // namespace
} // namespace gdi

using namespace gdi;

// ---- Lines ----

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    // Every painted cell moves the pen once: the DC is changed in place, without a reference to it.
    LockedTable table;
    // The raw pointer is used only while table is alive, since the lookup is under that lock.
    DC* dc = table.FindDC(handle);
    if (!dc)
        return FALSE;
    // previous may be null. When it is given, it receives the position from before the move.
    if (previous)
        *previous = dc->state.position;
    // The position is stored in logical units and mapped only when a line is drawn from it.
    dc->state.position = POINT{x, y};
    return TRUE;
}

// Unlike MoveToEx, this fails when position is null.
BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc || !position)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return FALSE;
    // Both ends are mapped before drawing, with the stored position as the start.
    POINT from = dc->state.position;
    const std::array<backend::Point, 2> line{dc->Map(from.x, from.y), dc->Map(x, y)};
    // The position is updated after the call whatever its result, so a failed LineTo still moves
    // the pen.
    BOOL result = DrawPolyline(dc, line);
    dc->state.position = POINT{x, y};
    return result;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return FALSE;
    // The DC lookup comes first, so an unknown DC fails without setting the last error.
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A few points, as a painted cell's two grid lines take, are mapped on the stack: a grid paints
    // hundreds of cells, and none of them should cost an allocation.
    constexpr size_t Few = 8;
    // Up to eight points are mapped into the fixed array. Only the first count entries are passed
    // on through the span.
    if (static_cast<size_t>(count) <= Few) {
        std::array<backend::Point, Few> mapped;
        for (int i = 0; i < count; ++i)
            mapped[static_cast<size_t>(i)] = dc->Map(points[i].x, points[i].y);
        // dc is moved into the drawing because this function does not use it again.
        return DrawPolyline(std::move(dc),
                            std::span<const backend::Point>(mapped.data(), static_cast<size_t>(count)));
    }
    // More than eight points take the heap-backed MapPoints path.
    return DrawPolyline(dc, MapPoints(*dc, points, static_cast<size_t>(count)));
}

// Draws from the current position through every given point, so count points make count segments.
BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return FALSE;
    if (!points || count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The mapped current position is the first vertex.
    std::vector<backend::Point> mapped{dc->Map(dc->state.position.x, dc->state.position.y)};
    for (DWORD i = 0; i < count; ++i)
        mapped.push_back(dc->Map(points[i].x, points[i].y));
    BOOL result = DrawPolyline(dc, mapped);
    // The new position is the last input point, kept in logical units.
    dc->state.position = points[count - 1];
    return result;
}

// The first point starts the curve, and each further three points are two control points and an
// endpoint. So count must be 1 + 3n with n at least 1: 4, 7, 10 and so on.
BOOL PolyBezier(HDC handle, const POINT* points, DWORD count) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return FALSE;
    if (!points || count < 4 || (count - 1) % 3 != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<backend::Point> mapped = MapPoints(*dc, points, count);
    // flat starts with the curve's first point, which FlattenBezier needs as out.back().
    std::vector<backend::Point> flat{mapped[0]};
    // i steps by 3, so each segment starts at the previous endpoint. With 7 points the segments
    // are 0..3 and 3..6.
    for (size_t i = 0; i + 3 < mapped.size(); i += 3)
        FlattenBezier(mapped[i], mapped[i + 1], mapped[i + 2], mapped[i + 3], flat);
    // If every flattened point rounded onto the start, that point is doubled so the polyline still
    // has two points.
    if (flat.size() == 1)
        flat.push_back(flat[0]);
    return DrawPolyline(std::move(dc), flat);
}

// ---- Shapes ----

BOOL PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygons) {
    Drawing drawing(handle);
    if (!drawing)
        return FALSE;
    if (!points || !counts || polygons <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // total is the sum of all counts, and points must hold that many entries. All vertices are
    // mapped as one run, and sizes tells the device where each polygon ends.
    size_t total = 0;
    std::vector<int> sizes;
    for (int i = 0; i < polygons; ++i) {
        // Each polygon needs at least two points. One bad count fails the whole call before
        // anything is drawn.
        if (counts[i] < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        sizes.push_back(counts[i]);
        total += static_cast<size_t>(counts[i]);
    }
    DC& dc = drawing.Dc();
    drawing.Device().Polygons(drawing.State(), PenSpecOf(dc), CurrentBrushSpec(dc),
                              MapPoints(dc, points, total), sizes);
    return TRUE;
}

// A single polygon is a PolyPolygon of one, whose count is passed by address.
BOOL Polygon(HDC handle, const POINT* points, int count) {
    return PolyPolygon(handle, points, &count, 1);
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    return Shape(handle, left, top, right, bottom,
                 [](Drawing& d, const backend::PenSpec& pen, const backend::BrushSpec& brush,
                    const backend::Rect& r, int, int) { d.Device().Rectangle(d.State(), pen, brush, r); });
}

// The DC is looked up here only to read its scale. Shape looks it up again by handle.
BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return FALSE;
    // The corner ellipse is given in logical units too.
    int w = static_cast<int>(std::lround(std::abs(ellipseWidth * dc->ScaleX())));
    int h = static_cast<int>(std::lround(std::abs(ellipseHeight * dc->ScaleY())));
    // w and h are the corner ellipse's size in device pixels, rounded and made positive so a
    // flipping mapping gives no negative size. For example, a width of 10 with ScaleX -1.5 gives
    // 15.
    return Shape(
        handle, left, top, right, bottom,
        [](Drawing& d, const backend::PenSpec& pen, const backend::BrushSpec& brush, const backend::Rect& r,
           int a, int b) { d.Device().RoundRect(d.State(), pen, brush, r, a, b); },
        w, h);
}

// Same path as Rectangle. Only the device call differs.
BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    return Shape(handle, left, top, right, bottom,
                 [](Drawing& d, const backend::PenSpec& pen, const backend::BrushSpec& brush,
                    const backend::Rect& r, int, int) { d.Device().Ellipse(d.State(), pen, brush, r); });
}

// Arc, Pie and Chord differ only in the ArcKind they pass.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return ArcShape(dc, backend::ArcKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return ArcShape(dc, backend::ArcKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return ArcShape(dc, backend::ArcKind::Chord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

// ---- Regions ----

BOOL FillRgn(HDC handle, HRGN regionHandle, HBRUSH brushHandle) {
    // All three lookups run before the check. Any missing object returns FALSE without setting an
    // error.
    std::shared_ptr<DC> dc = FindDC(handle);
    std::shared_ptr<Region> region = Find<Region>(regionHandle, OBJ_REGION);
    std::shared_ptr<Brush> brush = Find<Brush>(brushHandle, OBJ_BRUSH);
    if (!dc || !region || !brush)
        return FALSE;
    // The brush is resolved against this DC before FillWith looks the DC up again by handle.
    backend::BrushSpec spec = BrushSpecOf(*dc, *brush);
    // region->region is copied into FillWith's by-value parameter, so the shared region object is
    // left unchanged.
    return FillWith(handle, region->region, &spec, PATCOPY, false);
}

// With no brush given, FillWith paints with the DC's current brush.
BOOL PaintRgn(HDC handle, HRGN regionHandle) {
    std::shared_ptr<Region> region = Find<Region>(regionHandle, OBJ_REGION);
    if (!region)
        return FALSE;
    return FillWith(handle, region->region, nullptr, 0, false);
}

// The invert flag makes FillWith ignore the brush and rop3 and invert the mapped region.
BOOL InvertRgn(HDC handle, HRGN regionHandle) {
    std::shared_ptr<Region> region = Find<Region>(regionHandle, OBJ_REGION);
    if (!region)
        return FALSE;
    return FillWith(handle, region->region, nullptr, 0, true);
}

// All three lookups happen before any failure return, as in FillRgn.
BOOL FrameRgn(HDC handle, HRGN regionHandle, HBRUSH brushHandle, int width, int height) {
    std::shared_ptr<DC> dc = FindDC(handle);
    std::shared_ptr<Region> region = Find<Region>(regionHandle, OBJ_REGION);
    std::shared_ptr<Brush> brush = Find<Brush>(brushHandle, OBJ_BRUSH);
    if (!dc || !region || !brush)
        return FALSE;
    // The frame is what of the region is nearer to its edge than width across or height down.
    backend::Region inner = region->region;
    // inner is the region intersected with copies of itself shifted by 1 to |width| pixels left
    // and right, then by 1 to |height| pixels up and down. The signs of width and height are
    // ignored. For example, a 10x10 square at the origin with width 2 and height 1 keeps columns 2
    // to 7 and rows 1 to 8.
    for (int d = 1; d <= std::abs(width); ++d)
        for (int sign : {-1, 1}) {
            backend::Region shifted = region->region;
            shifted.Offset(sign * d, 0);
            inner = inner.Intersected(shifted);
        }
    for (int d = 1; d <= std::abs(height); ++d)
        for (int sign : {-1, 1}) {
            backend::Region shifted = region->region;
            shifted.Offset(0, sign * d);
            inner = inner.Intersected(shifted);
        }
    backend::BrushSpec spec = BrushSpecOf(*dc, *brush);
    // The frame is built in logical units and mapped afterwards. Under a scaling mapping, its
    // device thickness therefore scales too.
    return FillWith(handle, region->region.Subtracted(inner), &spec, PATCOPY, false);
}

// ---- Pixels ----

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    Drawing drawing(handle);
    if (!drawing)
        return CLR_INVALID;
    DC& dc = drawing.Dc();
    // The point is checked in device coordinates against the device size and the clip. A point
    // outside either returns CLR_INVALID without drawing.
    backend::Point p = dc.Map(x, y);
    const backend::Region* clip = drawing.State().clip;
    backend::DeviceCaps caps = dc.Caps();
    if (p.x < 0 || p.y < 0 || p.x >= caps.width || p.y >= caps.height || (clip && !clip->Contains(p.x, p.y)))
        return CLR_INVALID;
    // Only the low 24 bits of the COLORREF are used.
    drawing.Device().SetPixel(drawing.State(), p, ToPixel(color & 0xFFFFFF));
    // When the device exposes a pixel buffer, the result is read back from the written pixel.
    // Otherwise the requested colour is echoed.
    if (const backend::PixelBuffer* pixels = drawing.Device().Pixels())
        return ToColorRef(pixels->Row(p.y)[p.x] & 0xFFFFFF);
    return color & 0xFFFFFF;
}

// Gives only success or failure of SetPixel.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    return SetPixel(dc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    Drawing drawing(handle);
    if (!drawing)
        return CLR_INVALID;
    drawing.ReadOnly();
    backend::Point p = drawing.Dc().Map(x, y);
    const backend::PixelBuffer* pixels = drawing.Device().Pixels();
    const backend::Region* clip = drawing.State().clip;
    // The bounds here are the pixel buffer's, not the device caps. A device without a buffer
    // always gives CLR_INVALID.
    if (!pixels || p.x < 0 || p.y < 0 || p.x >= pixels->width || p.y >= pixels->height ||
        (clip && !clip->Contains(p.x, p.y)))
        return CLR_INVALID;
    return ToColorRef(pixels->Row(p.y)[p.x] & 0xFFFFFF);
}

BOOL ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT type) {
    Drawing drawing(handle);
    if (!drawing)
        return FALSE;
    if (type != FLOODFILLBORDER && type != FLOODFILLSURFACE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DC& dc = drawing.Dc();
    // The seed point is mapped to device space, and the fill uses the DC's current brush.
    // FLOODFILLBORDER passes true, FLOODFILLSURFACE passes false.
    return drawing.Device().FloodFill(drawing.State(), dc.Map(x, y), ToPixel(color & 0xFFFFFF),
                                      type == FLOODFILLBORDER, CurrentBrushSpec(dc))
               ? TRUE
               : FALSE;
}

// FloodFill is the border variant.
BOOL FloodFill(HDC dc, int x, int y, COLORREF color) {
    return ExtFloodFill(dc, x, y, color, FLOODFILLBORDER);
}

// ---- Rectangles ----

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect) {
    // A null pointer counts as empty, and so does any rectangle with zero or negative width or
    // height, such as (5,5)-(5,10).
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Adds dx and dy to both corners, so the size is unchanged.
BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

// Each side moves outward, so width grows by 2 * dx and height by 2 * dy, and negative values
// shrink. For example, (0,0,10,10) inflated by 2 and 1 becomes (-2,-1,12,11).
BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b)
        return FALSE;
    // The overlap is the larger left and top with the smaller right and bottom.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // An empty overlap zeroes dest and returns FALSE. For example, (0,0,5,5) and (5,0,10,5) touch
    // but give (5,0,5,5), which is empty.
    if (IsRectEmpty(&r) || IsRectEmpty(a) || IsRectEmpty(b)) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b)
        return FALSE;
    // Empty inputs are ignored rather than stretched toward. For example, (100,100,100,100) united
    // with (0,0,5,5) gives (0,0,5,5).
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (IsRectEmpty(a)) {
        *dest = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

// Right and bottom edges are excluded, so (10,5) is not in (0,0,10,10).
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

// A null pointer never compares equal, not even to another null.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- Fills of the window-manager library ----

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    // Returns TRUE or FALSE through an int.
    std::shared_ptr<DC> dc = FindDC(handle);
    // BrushArgument also accepts a system colour index plus one in place of a handle.
    std::shared_ptr<Brush> brush = BrushArgument(brushHandle);
    if (!dc || !brush || !rect)
        return FALSE;
    // The spec is resolved while dc is still held here, before dc is moved into the Drawing.
    backend::BrushSpec spec = BrushSpecOf(*dc, *brush);
    // Cells and gradient bands are filled this way, so the DC found above serves the drawing too.
    Drawing drawing(std::move(dc));
    if (!drawing)
        return FALSE;
    // The rectangle is normalised, mapped and painted with PATCOPY.
    drawing.Device().FillRegion(drawing.State(), MapRegion(drawing.Dc(), RectRegion(*rect)), spec, PATCOPY);
    return TRUE;
}

// The frame is one logical unit wide inside the rectangle and is mapped afterwards.
int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    std::shared_ptr<DC> dc = FindDC(handle);
    std::shared_ptr<Brush> brush = BrushArgument(brushHandle);
    if (!dc || !brush || !rect)
        return FALSE;
    // Unlike RectRegion, this check treats a rectangle with reversed corners as empty. It returns
    // TRUE without drawing.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return TRUE;
    RECT r = *rect;
    backend::Region outer = RectRegion(r);
    // A rectangle one or two units wide or high has an empty inner part, so all of it is filled.
    // For example, a 2x2 rectangle gives the inner rectangle (1,1,1,1).
    backend::Region frame =
        outer.Subtracted(backend::Region(backend::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
    backend::BrushSpec spec = BrushSpecOf(*dc, *brush);
    return FillWith(handle, std::move(frame), &spec, PATCOPY, false);
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    if (!rect)
        return FALSE;
    return FillWith(handle, RectRegion(*rect), nullptr, 0, true);
}

// PATINVERT combines the pattern with the destination by XOR. Drawing the same rectangle twice
// therefore restores its pixels, which is how a focus rectangle is erased.
BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    if (!rect)
        return FALSE;
    RECT r = *rect;
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    // The four sides do not overlap, so every pixel of the frame is inverted exactly once.
    backend::Region frame = RectRegion(r).Subtracted(
        backend::Region(backend::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
    backend::BrushSpec brush;
    brush.kind = backend::BrushKind::Pattern;
    brush.pattern = FocusPattern();
    return FillWith(handle, std::move(frame), &brush, PATINVERT, false);
}

// ---- Edges and frame controls ----

namespace {

// color is a system colour index. An empty or reversed rectangle draws nothing.
void FillColor(HDC dc, int left, int top, int right, int bottom, int color) {
    if (right <= left || bottom <= top)
        return;
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(color));
}

// A value of -1 means that half of the ring is not drawn.
struct EdgeColors {
    int topLeft = -1;
    int bottomRight = -1;
};

// One ring of an edge: the top and left sides first, then the bottom and right sides over their
// corners, so that the dark side owns the two corners it shares.
void DrawRing(HDC dc, const RECT& r, EdgeColors colors, UINT sides) {
    if (colors.topLeft >= 0) {
        if (sides & BF_TOP)
            FillColor(dc, r.left, r.top, (sides & BF_RIGHT) ? r.right - 1 : r.right, r.top + 1,
                      colors.topLeft);
        if (sides & BF_LEFT)
            FillColor(dc, r.left, r.top, r.left + 1, (sides & BF_BOTTOM) ? r.bottom - 1 : r.bottom,
                      colors.topLeft);
    }
    // Example with r = (0,0,4,4) and all sides: top covers (0,0)-(3,1) and left covers
    // (0,0)-(1,3). Bottom then covers (0,3)-(4,4) and right covers (3,0)-(4,4), so pixels (3,0)
    // and (0,3) take the bottom-right colour.
    if (colors.bottomRight >= 0) {
        if (sides & BF_BOTTOM)
            FillColor(dc, r.left, r.bottom - 1, r.right, r.bottom, colors.bottomRight);
        if (sides & BF_RIGHT)
            FillColor(dc, r.right - 1, r.top, r.right, r.bottom, colors.bottomRight);
    }
}

// Precedence is BF_MONO, then BF_FLAT, then raised, then sunken. With no outer bit, both colours
// stay -1 and nothing is drawn.
EdgeColors OuterColors(UINT edge, UINT flags) {
    if (flags & BF_MONO)
        return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (flags & BF_FLAT)
        return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
    if (edge & BDR_RAISEDOUTER)
        return {(flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    if (edge & BDR_SUNKENOUTER)
        return {(flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    return {};
}

// Same precedence as OuterColors, using the inner border bits.
EdgeColors InnerColors(UINT edge, UINT flags) {
    if (flags & BF_MONO)
        return {COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT)
        return {COLOR_BTNFACE, COLOR_BTNFACE};
    if (edge & BDR_RAISEDINNER)
        return {(flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    if (edge & BDR_SUNKENINNER)
        return {(flags & BF_SOFT) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    return {};
}

// Selects a solid pen and brush of system colours while it lives.
class ShapeColors {
public:
    // SaveDC runs first, so RestoreDC in the destructor undoes the pen, brush, ROP2 and fill-mode
    // changes. A negative colour selects the null pen or null brush.
    ShapeColors(HDC dc, int penColor, int brushColor) : FDC(dc), FSaved(SaveDC(dc)) {
        FPen = penColor < 0 ? static_cast<HPEN>(GetStockObject(NULL_PEN))
                            : CreatePen(PS_SOLID, 0, GetSysColor(penColor));
        FBrush =
            brushColor < 0 ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : GetSysColorBrush(brushColor);
        SelectObject(dc, FPen);
        SelectObject(dc, FBrush);
        SetROP2(dc, R2_COPYPEN);
        SetPolyFillMode(dc, ALTERNATE);
    }
    // The DC is restored before the pen is deleted, so the pen is no longer selected when it is
    // destroyed.
    ~ShapeColors() {
        RestoreDC(FDC, FSaved);
        DeleteObject(FPen);
    }

private:
    // FSaved is the SaveDC level that the destructor returns to.
    HDC FDC;
    int FSaved;
    HPEN FPen;
    HBRUSH FBrush;
};

// Pen and brush share one colour, so the outline merges with the fill.
void Triangle(HDC dc, POINT a, POINT b, POINT c, int color) {
    ShapeColors colors(dc, color, color);
    POINT points[] = {a, b, c};
    Polygon(dc, points, 3);
}

// An arrow pointing in direction (0 up, 1 down, 2 left, 3 right) centred in r: a base 2 * size + 1 pixels
// long and sides at 45 degrees, so that each line of the glyph is one pixel shorter at each end than the
// one before.
void Arrow(HDC dc, const RECT& r, int direction, int color) {
    // For a 12x12 r at the origin: size = max(2, 4) = 4, half = 3, cx = cy = 6. The up case draws
    // base (2,8)-(10,8) and apex (6,4), so the glyph spans rows 4 to 8 around the centre.
    int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 3);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    int half = size / 2 + 1;
    switch (direction) {
    case 0:
        Triangle(dc, {cx - size, cy + half - 1}, {cx + size, cy + half - 1}, {cx, cy + half - 1 - size},
                 color);
        break;
    case 1:
        Triangle(dc, {cx - size, cy - half + 1}, {cx + size, cy - half + 1}, {cx, cy - half + 1 + size},
                 color);
        break;
    case 2:
        Triangle(dc, {cx + half - 1, cy - size}, {cx + half - 1, cy + size}, {cx + half - 1 - size, cy},
                 color);
        break;
    default:
        Triangle(dc, {cx - half + 1, cy - size}, {cx - half + 1, cy + size}, {cx - half + 1 + size, cy},
                 color);
        break;
    }
}

// A check mark three pixels thick filling most of r.
void CheckMark(HDC dc, const RECT& r, int color) {
    // Only a pen is selected, so the polylines are not filled.
    ShapeColors colors(dc, color, -1);
    int w = r.right - r.left, h = r.bottom - r.top;
    for (int i = 0; i < 3; ++i) {
        // The same polyline is drawn three times, each one pixel lower, which gives the thickness.
        // For a 10x10 r at the origin, the first pass is (2,4), (4,6), (8,2).
        POINT points[] = {{r.left + w / 5, r.top + h * 2 / 5 + i},
                          {r.left + w * 2 / 5, r.top + h * 3 / 5 + i},
                          {r.left + w * 4 / 5, r.top + h / 5 + i}};
        Polyline(dc, points, 3);
    }
}

// The square's side is the smaller dimension, kept at the left and centred vertically. For
// example, (0,0,20,12) gives (0,0,12,12) and (0,0,12,20) gives (0,4,12,16).
RECT SquareIn(const RECT& r) {
    int side = std::min(r.right - r.left, r.bottom - r.top);
    int top = r.top + (r.bottom - r.top - side) / 2;
    return RECT{r.left, top, r.left + side, top + side};
}

// Pushed or checked buttons are drawn sunken. The edge always adjusts a copy, and the caller's r
// changes only with DFCS_ADJUSTRECT.
void ButtonFrame(HDC dc, RECT& r, UINT state) {
    UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    UINT flags = BF_RECT | BF_SOFT | BF_MIDDLE;
    if (state & DFCS_FLAT)
        flags |= BF_FLAT;
    if (state & DFCS_MONO)
        flags |= BF_MONO;
    RECT inner = r;
    DrawEdge(dc, &inner, edge, flags | BF_ADJUST);
    if (state & DFCS_ADJUSTRECT)
        r = inner;
}

// The sunken edge moves box inward, and the remaining interior is filled.
void CheckBox(HDC dc, const RECT& r, UINT state) {
    RECT box = SquareIn(r);
    UINT flags = BF_RECT | ((state & DFCS_FLAT) ? BF_FLAT : 0) | ((state & DFCS_MONO) ? BF_MONO : 0);
    DrawEdge(dc, &box, EDGE_SUNKEN, flags | BF_ADJUST);
    // The box is greyed when pushed or inactive, or when it is a three-state box in its checked
    // state.
    bool grey =
        (state & (DFCS_PUSHED | DFCS_INACTIVE)) || ((state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED));
    FillColor(dc, box.left, box.top, box.right, box.bottom, grey ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state & DFCS_CHECKED)
        CheckMark(dc, box, (state & (DFCS_INACTIVE | DFCS_BUTTON3STATE)) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

// With DFCS_BUTTONRADIOMASK, a solid disc on window colour is drawn and nothing else.
void RadioButton(HDC dc, const RECT& r, UINT state) {
    RECT box = SquareIn(r);
    if (state & DFCS_BUTTONRADIOMASK) {
        FillColor(dc, box.left, box.top, box.right, box.bottom, COLOR_WINDOW);
        ShapeColors colors(dc, COLOR_WINDOWTEXT, COLOR_WINDOWTEXT);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        return;
    }
    // Two rings, each shaded light at the bottom right and dark at the top left.
    const int rings[2][2] = {{COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
    // Each ring is one pixel further in. In each ring, half 0 runs from the top-right point to the
    // bottom-left point and half 1 from there back, in the DC's current arc direction.
    for (int i = 0; i < 2; ++i) {
        RECT ring{box.left + i, box.top + i, box.right - i, box.bottom - i};
        for (int half = 0; half < 2; ++half) {
            ShapeColors colors(dc, rings[i][half], -1);
            if (half == 0)
                Arc(dc, ring.left, ring.top, ring.right, ring.bottom, ring.right, ring.top, ring.left,
                    ring.bottom);
            else
                Arc(dc, ring.left, ring.top, ring.right, ring.bottom, ring.left, ring.bottom, ring.right,
                    ring.top);
        }
    }
    // The interior disc is inset inside both rings, greyed when pushed or inactive.
    bool grey = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
    {
        ShapeColors colors(dc, -1, grey ? COLOR_BTNFACE : COLOR_WINDOW);
        Ellipse(dc, box.left + 2, box.top + 2, box.right - 1, box.bottom - 1);
    }
    if (state & DFCS_CHECKED) {
        // The dot is a third of the box side, at least 2, and centred. For example, with side 13
        // the dot is 4 and the ellipse spans box.left + 4 to box.left + 9.
        int side = box.right - box.left, dot = std::max(2, side / 3);
        int left = box.left + (side - dot) / 2, top = box.top + (side - dot) / 2;
        ShapeColors colors(dc, -1, (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        Ellipse(dc, left, top, left + dot + 1, top + dot + 1);
    }
}

void CaptionGlyph(HDC dc, const RECT& r, UINT kind, int color) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // The glyph is 5/8 of the smaller dimension, at least 4, and centred. For example, a 16x14 r
    // gives side 8, offset 4 across and 3 down.
    int side = std::max(4, std::min(w, h) * 5 / 8);
    int left = r.left + (w - side) / 2, top = r.top + (h - side) / 2;
    switch (kind) {
    case DFCS_CAPTIONCLOSE: {
        ShapeColors colors(dc, color, -1);
        // Each diagonal is drawn twice, the second time one pixel to the right, so it is two
        // pixels thick.
        for (int i = 0; i < 2; ++i) {
            MoveToEx(dc, left + i, top, nullptr);
            LineTo(dc, left + side + i, top + side);
            MoveToEx(dc, left + side - 1 + i, top, nullptr);
            LineTo(dc, left - 1 + i, top + side);
        }
        break;
    }
    case DFCS_CAPTIONMIN:
        FillColor(dc, left, top + side - 2, left + side, top + side, color);
        break;
    case DFCS_CAPTIONMAX: {
        FillColor(dc, left, top, left + side, top + 2, color);
        RECT frame{left, top, left + side, top + side};
        FrameRect(dc, &frame, GetSysColorBrush(color));
        break;
    }
    case DFCS_CAPTIONRESTORE: {
        // The back frame is drawn first. The front's area is then cleared with button face to hide
        // the back's lines under it, then framed and topped with a bar. Changing this order shows
        // the back through the front.
        int small = side * 3 / 4;
        RECT back{left + side - small, top, left + side, top + small};
        RECT front{left, top + side - small, left + small, top + side};
        FrameRect(dc, &back, GetSysColorBrush(color));
        FillColor(dc, front.left, front.top, front.right, front.bottom, COLOR_BTNFACE);
        FrameRect(dc, &front, GetSysColorBrush(color));
        FillColor(dc, front.left, front.top, front.right, front.top + 2, color);
        break;
    }
    default: {
        // The help button's question mark, drawn with the system's font.
        int saved = SaveDC(dc);
        // SaveDC and RestoreDC bracket this so the background mode and text colour changes do not
        // leak to the caller.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(color));
        RECT text = r;
        DrawTextW(dc, u"?", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        RestoreDC(dc, saved);
        break;
    }
    }
}

void SizeGrip(HDC dc, const RECT& r) {
    int side = std::min(r.right - r.left, r.bottom - r.top);
    // Groups of three diagonals are spaced four pixels apart from the bottom-right corner: a
    // highlight line, then two shadow lines. For example, side 12 gives groups at i = 3, 7 and 11.
    for (int i = 3; i < side; i += 4) {
        for (int j = 0; j < 3; ++j) {
            ShapeColors colors(dc, j == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW, -1);
            MoveToEx(dc, r.right - 1, r.bottom - i - j - 1, nullptr);
            LineTo(dc, r.right - i - j - 1, r.bottom - 1);
        }
    }
}

} // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    if (!rect || !FindDC(dc))
        return FALSE;
    RECT r = *rect;
    EdgeColors outer = OuterColors(edge, flags), inner = InnerColors(edge, flags);
    // Flat or mono flags force an outer ring even without BDR_OUTER bits.
    bool hasOuter = (edge & BDR_OUTER) || (flags & (BF_FLAT | BF_MONO));
    bool hasInner = (edge & BDR_INNER) != 0;
    if (flags & BF_DIAGONAL) {
        // A diagonal edge runs between the two corners the side flags name.
        ShapeColors colors(dc, outer.bottomRight >= 0 ? outer.bottomRight : inner.bottomRight, -1);
        // The line rises from bottom-left to top-right when the flags name top with right, or
        // bottom with left. Otherwise it falls from top-left to bottom-right.
        bool up = (flags & (BF_TOP | BF_RIGHT)) == (BF_TOP | BF_RIGHT) ||
                  (flags & (BF_BOTTOM | BF_LEFT)) == (BF_BOTTOM | BF_LEFT);
        MoveToEx(dc, r.left, up ? r.bottom - 1 : r.top, nullptr);
        LineTo(dc, r.right, up ? r.top - 1 : r.bottom);
        return TRUE;
    }
    UINT sides = flags & BF_RECT;
    if (hasOuter)
        DrawRing(dc, r, outer, sides);
    RECT in = r;
    // Only the drawn sides move inward by one pixel, so the inner ring and the middle stay flush
    // with any undrawn side.
    if (hasOuter) {
        in.left += (sides & BF_LEFT) ? 1 : 0;
        in.top += (sides & BF_TOP) ? 1 : 0;
        in.right -= (sides & BF_RIGHT) ? 1 : 0;
        in.bottom -= (sides & BF_BOTTOM) ? 1 : 0;
    }
    if (hasInner) {
        DrawRing(dc, in, inner, sides);
        in.left += (sides & BF_LEFT) ? 1 : 0;
        in.top += (sides & BF_TOP) ? 1 : 0;
        in.right -= (sides & BF_RIGHT) ? 1 : 0;
        in.bottom -= (sides & BF_BOTTOM) ? 1 : 0;
    }
    // The middle is what is left inside both rings: window colour with BF_MONO, otherwise button
    // face.
    if (flags & BF_MIDDLE)
        FillColor(dc, in.left, in.top, in.right, in.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
    // With BF_ADJUST, the caller's rectangle becomes the interior left inside the rings.
    if (flags & BF_ADJUST)
        *rect = in;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    if (!rect || !FindDC(dc))
        return FALSE;
    RECT r = *rect;
    int glyph = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
    switch (type) {
    case DFC_BUTTON:
        // Push buttons get the caller's rect by reference, so DFCS_ADJUSTRECT can shrink it. The
        // other button kinds work on the copy.
        if (state & DFCS_BUTTONPUSH)
            ButtonFrame(dc, *rect, state);
        else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK))
            RadioButton(dc, r, state);
        else
            CheckBox(dc, r, state);
        return TRUE;
    case DFC_SCROLL: {
        // The low byte of state selects the glyph.
        UINT kind = state & 0xFF;
        if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
            FillColor(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
            SizeGrip(dc, r);
            return TRUE;
        }
        // The frame is drawn on the copy, while the arrow is placed in the full original
        // rectangle.
        ButtonFrame(dc, r, state);
        int direction = kind == DFCS_SCROLLUP      ? 0
                        : kind == DFCS_SCROLLLEFT  ? 2
                        : kind == DFCS_SCROLLRIGHT ? 3
                                                   : 1;
        RECT glyphArea = *rect;
        if (state & DFCS_PUSHED)
            OffsetRect(&glyphArea, 1, 1);
        if (state & DFCS_INACTIVE) {
            // Disabled arrows are embossed: a light copy one pixel down and right under a grey one.
            RECT light = glyphArea;
            // The light copy is drawn first so the grey arrow drawn next lies over it.
            OffsetRect(&light, 1, 1);
            Arrow(dc, light, direction, COLOR_BTNHIGHLIGHT);
        }
        Arrow(dc, glyphArea, direction, glyph);
        return TRUE;
    }
    case DFC_CAPTION: {
        ButtonFrame(dc, r, state);
        RECT glyphArea = *rect;
        if (state & DFCS_PUSHED)
            OffsetRect(&glyphArea, 1, 1);
        CaptionGlyph(dc, glyphArea, state & 0xFF, glyph);
        return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
        // Menu glyphs are black on white, for use as masks.
        FillColor(dc, r.left, r.top, r.right, r.bottom, COLOR_WINDOW);
        // Both menu types share the same glyph choice.
        UINT kind = state & 0xFF;
        if (kind == DFCS_MENUCHECK) {
            CheckMark(dc, r, COLOR_WINDOWTEXT);
        } else if (kind == DFCS_MENUBULLET) {
            // The bullet is a disc a third of the smaller dimension, centred, with one extra pixel
            // to the right and bottom.
            int side = std::min(r.right - r.left, r.bottom - r.top) / 3;
            int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            ShapeColors colors(dc, -1, COLOR_WINDOWTEXT);
            Ellipse(dc, cx - side / 2, cy - side / 2, cx - side / 2 + side + 1, cy - side / 2 + side + 1);
        } else {
            Arrow(dc, r, kind == DFCS_MENUARROWRIGHT ? 2 : 3, COLOR_WINDOWTEXT);
        }
        return TRUE;
    }
    // An unknown type sets ERROR_INVALID_PARAMETER and draws nothing.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
