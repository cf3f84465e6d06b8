// GDI+ drawing: outlines with pens, fills with brushes and images, on a graphics' surface.
#include "platform/win32/gdiplus/gdiplus_private.h"

#include <cmath>
#include <cstdint>

using namespace gdiplus;

namespace {

// Runs paint on the graphics' pixels when it has any; a surface that cannot be had gives its status.
template <class Paint> Status PaintOnSurface(GraphicsObject* g, Paint&& paint) {
    return Guard([&] {
        Surface surface(*g);
        // A failing Check is passed back unchanged, before any test for pixels, so callers see the
        // surface's own status instead of Ok.
        if (surface.Check() != Ok)
            return surface.Check();
        // Without pixels the paint step is skipped and Ok still comes back, so a stroke or fill on
        // such a device reports success while drawing nothing.
        if (surface.HasPixels())
            paint(surface.Target());
        return Ok;
    });
}

// Shared end of every outline call: the pen handle must resolve to a PenObject or InvalidParameter
// returns before the surface is touched; the path is then painted with PaintPen built from that
// pen and this graphics.
Status Stroke(GpGraphics* graphics, GpPen* pen, const gp::Path& path) {
    GP_GRAPHICS(g, graphics);
    PenObject* p = Find<PenObject>(pen);
    if (!p)
        return InvalidParameter;
    return PaintOnSurface(
        g, [&](const gp::Target& target) { gp::DrawPath(target, g->Context(), path, PaintPen(*p, g)); });
}

// Mirrors Stroke with a brush; the brush object's brush is used directly, and the path's own
// winding flag travels with it into FillPath.
Status Fill(GpGraphics* graphics, GpBrush* brush, const gp::Path& path) {
    GP_GRAPHICS(g, graphics);
    BrushObject* b = Find<BrushObject>(brush);
    if (!b)
        return InvalidParameter;
    return PaintOnSurface(
        g, [&](const gp::Target& target) { gp::FillPath(target, g->Context(), path, b->brush); });
}

// A DC whose device has no pixels (a printer, a recorder) gets an image as a blend of its source
// rectangle into the rectangle dest covers, for an unrotated world; GDI+ paints nothing else there.
void BlendOntoDevice(GraphicsObject& g, const gp::Bitmap& bitmap, gp::RectF source, const gp::PointF* dest) {
    // Any nonzero m12 or m21 means rotation or shear, which one axis-aligned AlphaBlend cannot
    // express, so the call returns without drawing.
    const gp::Matrix world = g.WorldToPixels();
    if (g.dc == nullptr || world.m12 != 0 || world.m21 != 0 || bitmap.width <= 0 || bitmap.height <= 0)
        return;
    // dest holds the upper-left, upper-right and lower-left corners; mapping all three gives the
    // device rectangle.
    const gp::PointF topLeft = world.Map(dest[0]);
    const gp::PointF right = world.Map(dest[1]);
    const gp::PointF bottom = world.Map(dest[2]);
    // The test is made on dest before mapping; with the world already known to be unrotated, an
    // axis-aligned dest stays axis-aligned after mapping.
    if (dest[1].y != dest[0].y || dest[2].x != dest[0].x)
        return; // a skewed or turned destination
    // min and abs turn a mirrored destination into a normal one: mapped x from 50 to 10 gives left
    // 10 and width 40, so the image is blended unmirrored.
    const int left = static_cast<int>(std::lround(std::min(topLeft.x, right.x)));
    const int top = static_cast<int>(std::lround(std::min(topLeft.y, bottom.y)));
    const int width = static_cast<int>(std::lround(std::abs(right.x - topLeft.x)));
    const int height = static_cast<int>(std::lround(std::abs(bottom.y - topLeft.y)));
    // The source origin is clamped into the bitmap and its size trimmed to what remains: for a
    // 100-pixel-wide bitmap, source.x 90 and width 30 give sx 90 and sw 10.
    const int sx = std::clamp(static_cast<int>(std::lround(source.x)), 0, bitmap.width);
    const int sy = std::clamp(static_cast<int>(std::lround(source.y)), 0, bitmap.height);
    const int sw = std::min(static_cast<int>(std::lround(source.width)), bitmap.width - sx);
    const int sh = std::min(static_cast<int>(std::lround(source.height)), bitmap.height - sy);
    // A source wholly outside the bitmap, or a destination that rounds to zero pixels, draws
    // nothing.
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return;

    // The DIB is exactly the clipped source size, so its bits can be filled row by row below;
    // AlphaBlend then stretches it to width by height.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = sw;
    info.bmiHeader.biHeight = -sh; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // bits receives the section's pixel memory, which belongs to dib and is freed by DeleteObject
    // at the end; if creation fails there is nothing to free.
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr)
        return;
    // AlphaBlend wants premultiplied pixels; GDI+ keeps them straight.
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            // Source pixels lie row after row with a stride of bitmap.width; the index is widened
            // to size_t before multiplying so that large bitmaps do not overflow int.
            const std::uint32_t argb = bitmap.pixels[static_cast<size_t>(sy + y) * bitmap.width + sx + x];
            const std::uint32_t alpha = argb >> 24;
            // Each colour byte is scaled by alpha and rounded to nearest, then shifted back into
            // place: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * alpha + 127) / 255 << shift; };
            out[static_cast<size_t>(y) * sw + x] = (alpha << 24) | channel(16) | channel(8) | channel(0);
        }
    // A memory DC compatible with the screen holds the DIB so AlphaBlend can read it as its
    // source.
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, dib);
    // A constant alpha of 255 leaves the per-pixel alpha as the only blending factor, and
    // AC_SRC_ALPHA tells AlphaBlend to use it.
    AlphaBlend(g.dc, left, top, width, height, memory, 0, 0, sw, sh,
               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    // The earlier bitmap goes back into the memory DC before the DC and the DIB are deleted,
    // because GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(dib);
}

// One open figure: the first point is marked Start and each later one Line or Bezier, so points
// and types always have the same length; with bezier true the caller must supply a start point
// plus triples of control points.
gp::Path OpenFigure(const std::vector<gp::PointF>& points, bool bezier) {
    gp::Path path;
    path.points = points;
    path.types.assign(points.size(),
                      static_cast<std::uint8_t>(bezier ? PathPointTypeBezier : PathPointTypeLine));
    // An empty point list gives an empty path, with no Start to set.
    if (!points.empty())
        path.types.front() = PathPointTypeStart;
    return path;
}

// Only the last point gets the CloseSubpath flag, OR-ed in so its Line or Bezier type is kept and
// the figure joins back to its start.
gp::Path ClosedFigure(const std::vector<gp::PointF>& points, bool bezier) {
    gp::Path path = OpenFigure(points, bezier);
    if (!path.types.empty())
        path.types.back() |= PathPointTypeCloseSubpath;
    return path;
}

// The outlines of several rectangles as one path, one closed figure each.
gp::Path RectanglesPath(const GpRectF* rects, INT count) {
    // Points and types of each rectangle are appended in step, keeping the two vectors
    // index-aligned; a count of zero would give an empty path, which callers rule out first.
    gp::Path path;
    for (INT i = 0; i < count; ++i) {
        gp::Path r = RectanglePath(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
        path.points.insert(path.points.end(), r.points.begin(), r.points.end());
        path.types.insert(path.types.end(), r.types.begin(), r.types.end());
    }
    return path;
}

// Bad arguments give InvalidParameter only once the library is started; before startup
// GdiplusNotInitialized is returned instead, and the same pattern recurs in the checks below.
template <class Point> Status Lines(GpGraphics* graphics, GpPen* pen, const Point* points, INT count) {
    if (!points || count < 2)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    return Stroke(graphics, pen, OpenFigure(ToPoints(points, count), false));
}

template <class Point> Status Beziers(GpGraphics* graphics, GpPen* pen, const Point* points, INT count) {
    // A Bezier chain needs a start point plus three points per segment, so counts 4, 7, 10 pass,
    // while 5 gives (5 - 1) % 3 = 1 and is rejected.
    if (!points || count < 4 || (count - 1) % 3)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    return Stroke(graphics, pen, OpenFigure(ToPoints(points, count), true));
}

// Two points are enough for an outline; PolygonPath gets false as its winding flag because the
// fill rule has no bearing on a stroke.
template <class Point> Status Polygon(GpGraphics* graphics, GpPen* pen, const Point* points, INT count) {
    if (!points || count < 2)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    return Stroke(graphics, pen, PolygonPath(ToPoints(points, count), false));
}

template <class Point>
Status Curve(GpGraphics* graphics, GpPen* pen, const Point* points, INT count, REAL tension, bool closed) {
    // An open curve needs two points and a closed one three; CurvePoints turns them, with the
    // tension, into Bezier control points, so the figure is built with Bezier types.
    if (!points || count < (closed ? 3 : 2))
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    std::vector<gp::PointF> bezier = CurvePoints(ToPoints(points, count), tension, closed);
    return Stroke(graphics, pen, closed ? ClosedFigure(bezier, true) : OpenFigure(bezier, true));
}

template <class Point>
Status FillPolygonOf(GpGraphics* graphics, GpBrush* brush, const Point* points, INT count,
                     GpFillMode fillMode) {
    // Only the alternate and winding modes are accepted, and the choice becomes PolygonPath's
    // winding flag.
    if (!points || count < 3 || (fillMode != FillModeAlternate && fillMode != FillModeWinding))
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    return Fill(graphics, brush, PolygonPath(ToPoints(points, count), fillMode == FillModeWinding));
}

// Where an image of the given pixel size goes when drawn unscaled at (x, y): its size in world units.
void UnscaledSize(const GraphicsObject& g, const ImageObject& image, REAL& width, REAL& height) {
    // page is the pixels per world unit from the page unit and page scale; a zero or negative
    // product falls back to 1 so the divisions below stay defined.
    REAL page = PixelsPerUnit(g.state.pageUnit) * g.state.pageScale;
    if (page <= 0)
        page = 1;
    // The pixel size is rescaled from the image's own dpi to 96: 200 pixels at 192 dpi with a page
    // factor of 1 give 100 world units.
    width = image.bitmap.width * (96.0f / image.dpiX) / page;
    height = image.bitmap.height * (96.0f / image.dpiY) / page;
}

Status DrawImageOnto(GpGraphics* graphics, GpImage* image, const gp::PointF dest[3], gp::RectF source,
                     GpUnit sourceUnit, const GpImageAttributes* attributes, DrawImageAbort callback,
                     void* callbackData) {
    GP_GRAPHICS(g, graphics);
    ImageObject* img = FindImage(image);
    AttributesObject* a = Find<AttributesObject>(attributes);
    // The unit range test relies on GpUnit running from UnitWorld to UnitMillimeter; null
    // attributes mean none, but a non-null handle that does not resolve is an error.
    if (!img || (attributes && !a) || sourceUnit < UnitWorld || sourceUnit > UnitMillimeter)
        return InvalidParameter;
    // An image marked locked is refused with ObjectBusy before anything is converted or drawn.
    if (img->locked)
        return ObjectBusy;
    // The source rectangle is converted into pixels; world and display units are counted as one
    // pixel each.
    REAL perUnit = sourceUnit == UnitWorld || sourceUnit == UnitDisplay ? 1.0f : PixelsPerUnit(sourceUnit);
    source = {source.x * perUnit, source.y * perUnit, source.width * perUnit, source.height * perUnit};
    // Only a zero width or height is rejected after conversion; negative sizes pass on to the
    // drawing code.
    if (source.width == 0 || source.height == 0)
        return InvalidParameter;
    // The abort callback is polled once, before any drawing; a nonzero result returns Aborted with
    // nothing painted.
    if (callback && callback(callbackData))
        return Aborted;
    return Guard([&] {
        Surface surface(*g);
        if (surface.Check() != Ok)
            return surface.Check();
        // An image with no pixel data draws nothing yet still reports Ok.
        if (img->bitmap.pixels.empty())
            return Ok;
        // On a device without pixels the image goes through BlendOntoDevice, with attributes
        // applied first; cases BlendOntoDevice skips still return Ok.
        if (!surface.HasPixels()) {
            if (a)
                BlendOntoDevice(*g, a->Apply(img->bitmap, ColorAdjustTypeBitmap), source, dest);
            else
                BlendOntoDevice(*g, img->bitmap, source, dest);
            return Ok;
        }
        // With attributes, the adjusted bitmap that Apply returns is drawn in place of
        // img->bitmap.
        if (a) {
            gp::Bitmap adjusted = a->Apply(img->bitmap, ColorAdjustTypeBitmap);
            gp::DrawBitmap(surface.Target(), g->Context(), adjusted, source, dest);
        } else {
            gp::DrawBitmap(surface.Target(), g->Context(), img->bitmap, source, dest);
        }
        return Ok;
    });
}

// Draws the whole image into an axis-aligned rectangle: x 10, y 20, width 30, height 40 give the
// corners (10,20), (40,20) and (10,60), with the full bitmap as a pixel source.
Status DrawImageRectOnto(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
    GP_STARTED();
    ImageObject* img = FindImage(image);
    if (!img)
        return InvalidParameter;
    gp::PointF dest[3] = {{x, y}, {x + width, y}, {x, y + height}};
    return DrawImageOnto(
        graphics, image, dest,
        {0, 0, static_cast<float>(img->bitmap.width), static_cast<float>(img->bitmap.height)}, UnitPixel,
        nullptr, nullptr, nullptr);
}

} // namespace

// ---- Lines and outlines ----

Status GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    // Both points are always present, so no count check is needed before stroking.
    return Stroke(graphics, pen, OpenFigure({{x1, y1}, {x2, y2}}, false));
}

Status GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
    return GdipDrawLine(graphics, pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                        static_cast<REAL>(y2));
}

Status GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    return Lines(graphics, pen, points, count);
}

Status GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
    return Lines(graphics, pen, points, count);
}

Status GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle) {
    // A nonpositive bounding box is rejected; ArcPoints' output is typed as Bezier points in one
    // open figure.
    if (width <= 0 || height <= 0)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    return Stroke(graphics, pen, OpenFigure(ArcPoints(x, y, width, height, startAngle, sweepAngle), true));
}

Status GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle) {
    return GdipDrawArc(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                       static_cast<REAL>(height), startAngle, sweepAngle);
}

Status GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                      REAL x4, REAL y4) {
    GpPointF points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    // Four fixed points always pass the Bezier count check.
    return Beziers(graphics, pen, points, 4);
}

Status GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3,
                       INT x4, INT y4) {
    GpPoint points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return Beziers(graphics, pen, points, 4);
}

Status GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    return Beziers(graphics, pen, points, count);
}

Status GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
    return Beziers(graphics, pen, points, count);
}

Status GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
    return Stroke(graphics, pen, RectanglePath(x, y, width, height));
}

Status GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
    return GdipDrawRectangle(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}

Status GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const GpRectF* rects, INT count) {
    // A null array or a nonpositive count is rejected before any rectangle is read.
    if (!rects || count <= 0)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    return Stroke(graphics, pen, RectanglesPath(rects, count));
}

Status GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
    return Stroke(graphics, pen, EllipsePath(x, y, width, height));
}

Status GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
    return GdipDrawEllipse(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

Status GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle) {
    if (width <= 0 || height <= 0)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    // The pie gets the same size check as arcs and is stroked as whatever figure PiePath builds.
    return Stroke(graphics, pen, PiePath(x, y, width, height, startAngle, sweepAngle));
}

Status GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle) {
    return GdipDrawPie(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                       static_cast<REAL>(height), startAngle, sweepAngle);
}

Status GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    return Polygon(graphics, pen, points, count);
}

Status GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
    return Polygon(graphics, pen, points, count);
}

Status GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    // Calls without a tension argument use 0.5.
    return Curve(graphics, pen, points, count, 0.5f, false);
}

Status GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
    return Curve(graphics, pen, points, count, 0.5f, false);
}

Status GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, REAL tension) {
    return Curve(graphics, pen, points, count, tension, false);
}

Status GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
    return Curve(graphics, pen, points, count, 0.5f, true);
}

Status GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count,
                            REAL tension) {
    return Curve(graphics, pen, points, count, tension, true);
}

Status GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
    // The stored path is stroked as it is, with all its figures and flags.
    GP_STARTED();
    PathObject* p = Find<PathObject>(path);
    if (!p)
        return InvalidParameter;
    return Stroke(graphics, pen, p->path);
}

// ---- Fills ----

Status GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
    return Fill(graphics, brush, RectanglePath(x, y, width, height));
}

Status GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
    return GdipFillRectangle(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}

Status GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const GpRectF* rects, INT count) {
    if (!rects || count <= 0)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    gp::Path path = RectanglesPath(rects, count);
    // With alternate filling, an area covered by two rectangles would have an even crossing count
    // and stay empty; winding keeps overlaps filled when the figures wind the same way.
    path.winding = true;
    return Fill(graphics, brush, path);
}

Status GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
    return Fill(graphics, brush, EllipsePath(x, y, width, height));
}

Status GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
    return GdipFillEllipse(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

Status GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height,
                   REAL startAngle, REAL sweepAngle) {
    if (width <= 0 || height <= 0)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    return Fill(graphics, brush, PiePath(x, y, width, height, startAngle, sweepAngle));
}

Status GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height,
                    REAL startAngle, REAL sweepAngle) {
    return GdipFillPie(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                       static_cast<REAL>(height), startAngle, sweepAngle);
}

Status GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                       GpFillMode fillMode) {
    return FillPolygonOf(graphics, brush, points, count, fillMode);
}

Status GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count,
                        GpFillMode fillMode) {
    return FillPolygonOf(graphics, brush, points, count, fillMode);
}

Status GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count) {
    return FillPolygonOf(graphics, brush, points, count, FillModeAlternate);
}

Status GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count) {
    return GdipFillClosedCurve2(graphics, brush, points, count, 0.5f, FillModeAlternate);
}

Status GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                            REAL tension, GpFillMode fillMode) {
    if (!points || count < 3 || (fillMode != FillModeAlternate && fillMode != FillModeWinding))
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    // The closed spline becomes one closed Bezier figure, and the fill mode is carried in the
    // path's winding flag.
    gp::Path path = ClosedFigure(CurvePoints(ToPoints(points, count), tension, true), true);
    path.winding = fillMode == FillModeWinding;
    return Fill(graphics, brush, path);
}

Status GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
    GP_STARTED();
    PathObject* p = Find<PathObject>(path);
    if (!p)
        return InvalidParameter;
    return Fill(graphics, brush, p->path);
}

Status GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
    GP_GRAPHICS(g, graphics);
    BrushObject* b = Find<BrushObject>(brush);
    RegionObject* r = Find<RegionObject>(region);
    if (!b || !r)
        return InvalidParameter;
    // A region is filled directly instead of through a path; both the brush and the region handle
    // must resolve.
    return PaintOnSurface(
        g, [&](const gp::Target& target) { gp::FillRegion(target, g->Context(), r->region, b->brush); });
}

// ---- Images ----

Status GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
    GP_GRAPHICS(g, graphics);
    ImageObject* img = FindImage(image);
    if (!img)
        return InvalidParameter;
    // UnscaledSize gives the image's native size in world units, so the image is drawn at its own
    // resolution.
    REAL width = 0, height = 0;
    UnscaledSize(*g, *img, width, height);
    return DrawImageRectOnto(graphics, image, x, y, width, height);
}

Status GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
    return GdipDrawImage(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
    return DrawImageRectOnto(graphics, image, x, y, width, height);
}

Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
    return DrawImageRectOnto(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}

Status GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* points, INT count) {
    GP_STARTED();
    ImageObject* img = FindImage(image);
    // Exactly three points are needed: upper-left, upper-right and lower-left of the destination
    // parallelogram.
    if (!img || !points || count != 3)
        return InvalidParameter;
    gp::PointF dest[3] = {ToPoint(points[0]), ToPoint(points[1]), ToPoint(points[2])};
    return DrawImageOnto(
        graphics, image, dest,
        {0, 0, static_cast<float>(img->bitmap.width), static_cast<float>(img->bitmap.height)}, UnitPixel,
        nullptr, nullptr, nullptr);
}

Status GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx, REAL srcy,
                              REAL srcwidth, REAL srcheight, GpUnit srcUnit) {
    GP_GRAPHICS(g, graphics);
    ImageObject* img = FindImage(image);
    if (!img)
        return InvalidParameter;
    // The destination size is the source size in pixels divided by the page's pixels per world
    // unit, so the chosen part appears at native pixel size.
    REAL page = PixelsPerUnit(g->state.pageUnit) * g->state.pageScale;
    REAL perUnit = srcUnit == UnitWorld || srcUnit == UnitDisplay ? 1.0f : PixelsPerUnit(srcUnit);
    REAL width = srcwidth * perUnit / page, height = srcheight * perUnit / page;
    gp::PointF dest[3] = {{x, y}, {x + width, y}, {x, y + height}};
    return DrawImageOnto(graphics, image, dest, {srcx, srcy, srcwidth, srcheight}, srcUnit, nullptr, nullptr,
                         nullptr);
}

Status GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                             REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                             GpUnit srcUnit, const GpImageAttributes* attributes, DrawImageAbort callback,
                             void* callbackData) {
    // The destination rectangle becomes three corners; the source stays in srcUnit, and
    // DrawImageOnto converts it.
    gp::PointF dest[3] = {{dstx, dsty}, {dstx + dstwidth, dsty}, {dstx, dsty + dstheight}};
    return DrawImageOnto(graphics, image, dest, {srcx, srcy, srcwidth, srcheight}, srcUnit, attributes,
                         callback, callbackData);
}

Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                              INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                              const GpImageAttributes* attributes, DrawImageAbort callback,
                              void* callbackData) {
    return GdipDrawImageRectRect(graphics, image, static_cast<REAL>(dstx), static_cast<REAL>(dsty),
                                 static_cast<REAL>(dstwidth), static_cast<REAL>(dstheight),
                                 static_cast<REAL>(srcx), static_cast<REAL>(srcy),
                                 static_cast<REAL>(srcwidth), static_cast<REAL>(srcheight), srcUnit,
                                 attributes, callback, callbackData);
}

Status GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points, INT count,
                               REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                               const GpImageAttributes* attributes, DrawImageAbort callback,
                               void* callbackData) {
    // Only the point count is checked here; the image, attributes and unit are validated inside
    // DrawImageOnto.
    if (!points || count != 3)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    gp::PointF dest[3] = {ToPoint(points[0]), ToPoint(points[1]), ToPoint(points[2])};
    return DrawImageOnto(graphics, image, dest, {srcx, srcy, srcwidth, srcheight}, srcUnit, attributes,
                         callback, callbackData);
}
