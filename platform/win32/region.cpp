// Regions (rectangles, round rectangles, ellipses, polygons, their combinations) and the clipping of DCs.
#include <algorithm>

#include "platform/win32/gdi_private.h"

namespace gdi {
namespace {

// Looks the handle up as a region object only. Callers treat a null result as a bad handle and
// return their error value without setting the last error themselves.
std::shared_ptr<Region> FindRegion(HRGN handle) {
    return Find<Region>(handle, OBJ_REGION);
}

// Wraps the backend region in a new shared object, registers it in the object table and hands back
// its handle as an HRGN.
HRGN AddRegion(backend::Region region) {
    auto object = std::make_shared<Region>();
    object->type = OBJ_REGION;
    object->region = std::move(region);
    return static_cast<HRGN>(AddObject(object));
}

// The answer rests on how many rectangles the backend region breaks into. One rectangle gives
// SIMPLEREGION; two disjoint rectangles, or an ellipse made of many bands, give COMPLEXREGION.
int KindOf(const backend::Region& region) {
    if (region.Empty())
        return NULLREGION;
    return region.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Sorts each pair of edges so that reversed corners still describe the same area. For example,
// (10, 20, 0, 5) becomes {0, 5, 10, 20} rather than an empty rectangle.
backend::Rect Ordered(int left, int top, int right, int bottom) {
    return backend::Rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                         std::max(top, bottom)};
}

// The DC's clip, or the whole device when it has none, in device units relative to the DC.
backend::Region CurrentClip(DC& dc) {
    // A stored clip is returned as it stands. With no clip, the whole device is the starting shape
    // for combining modes.
    if (dc.state.clip)
        return *dc.state.clip;
    backend::DeviceCaps caps = dc.Caps();
    backend::Region all(backend::Rect{0, 0, caps.width, caps.height});
    // The device rectangle is shifted by the DC's origin. With an origin of (100, 50) on an
    // 800x600 device, the result is (-100, -50, 700, 550).
    all.Offset(-dc.origin.x, -dc.origin.y);
    return all;
}

// What is visible of the DC in device units relative to it: device, window area and clip together.
backend::Region VisibleArea(DC& dc) {
    // The effective clip, or the device rectangle when there is none, is shifted by minus the
    // origin into DC-relative units.
    const backend::Region* clip = dc.EffectiveClip();
    backend::DeviceCaps caps = dc.Caps();
    backend::Region area = clip ? *clip : backend::Region(backend::Rect{0, 0, caps.width, caps.height});
    area.Offset(-dc.origin.x, -dc.origin.y);
    return area;
}

// Passing nullopt removes the clip. The answer is the kind of the visible area, computed after
// ClipChanged, rather than the kind of the clip alone.
int SetClip(DC& dc, std::optional<backend::Region> clip) {
    dc.state.clip = std::move(clip);
    dc.ClipChanged();
    return KindOf(VisibleArea(dc));
}

// Both corners are mapped separately and then reordered, because a mapping that flips an axis
// would otherwise produce inverted edges.
backend::Rect LogicalToDeviceRect(const DC& dc, int left, int top, int right, int bottom) {
    POINT a = dc.ToDevice(left, top), b = dc.ToDevice(right, bottom);
    return Ordered(a.x, a.y, b.x, b.y);
}

} // namespace
} // namespace gdi

using namespace gdi;

// ---- Region objects ----

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Reversed corners are accepted, because Ordered sorts them before the backend region is
    // built.
    return AddRegion(backend::Region(Ordered(left, top, right, bottom)));
}

// A null rectangle fails with ERROR_INVALID_PARAMETER and creates no object.
HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// The corners are ordered, but the ellipse width and height go to the backend unchanged.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return AddRegion(
        backend::Region::RoundRect(Ordered(left, top, right, bottom), ellipseWidth, ellipseHeight));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return AddRegion(backend::Region::Ellipse(Ordered(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Everything is validated before any object is made, so a failure leaves nothing registered.
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<backend::Point> corners;
    std::vector<int> sizes;
    // The point array is read as consecutive runs, one per polygon. With counts {3, 4}, the first
    // three points form one polygon and the next four the other, giving seven corners in all. A
    // zero count adds an empty polygon.
    for (int i = 0; i < polygons; ++i) {
        // A negative count stops the loop part-way with ERROR_INVALID_PARAMETER, and no region is
        // created.
        if (counts[i] < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        sizes.push_back(counts[i]);
        for (int j = 0; j < counts[i]; ++j, ++points)
            corners.push_back(backend::Point{points->x, points->y});
    }
    // WINDING is passed as true and ALTERNATE as false.
    return AddRegion(backend::Region::Polygons(corners, sizes, fillMode == WINDING));
}

// A single polygon reuses the multi-polygon path, with the count passed by address.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

// Each result is computed in full before it is assigned to dest, so dest may be the same handle as
// either source.
int CombineRgn(HRGN destHandle, HRGN src1Handle, HRGN src2Handle, int mode) {
    std::shared_ptr<Region> dest = FindRegion(destHandle);
    std::shared_ptr<Region> src1 = FindRegion(src1Handle);
    if (!dest || !src1)
        return ERROR;
    // RGN_COPY never looks up the second handle, so it may be null.
    if (mode == RGN_COPY) {
        dest->region = src1->region;
        return KindOf(dest->region);
    }
    std::shared_ptr<Region> src2 = FindRegion(src2Handle);
    if (!src2)
        return ERROR;
    switch (mode) {
    case RGN_AND:
        dest->region = src1->region.Intersected(src2->region);
        break;
    case RGN_OR:
        dest->region = src1->region.United(src2->region);
        break;
    case RGN_XOR:
        dest->region = src1->region.Xored(src2->region);
        break;
    case RGN_DIFF:
        dest->region = src1->region.Subtracted(src2->region);
        break;
    // An unknown mode leaves dest unchanged.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    return KindOf(dest->region);
}

int OffsetRgn(HRGN handle, int dx, int dy) {
    std::shared_ptr<Region> region = FindRegion(handle);
    if (!region)
        return ERROR;
    region->region.Offset(dx, dy);
    return KindOf(region->region);
}

// A bad handle answers FALSE, the same as a point outside the region.
BOOL PtInRegion(HRGN handle, int x, int y) {
    std::shared_ptr<Region> region = FindRegion(handle);
    return region && region->region.Contains(x, y) ? TRUE : FALSE;
}

// The rectangle is ordered first, so reversed corners test the same area.
BOOL RectInRegion(HRGN handle, const RECT* rect) {
    std::shared_ptr<Region> region = FindRegion(handle);
    if (!region || !rect)
        return FALSE;
    return region->region.Intersects(Ordered(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE
                                                                                                : FALSE;
}

int GetRgnBox(HRGN handle, LPRECT rect) {
    std::shared_ptr<Region> region = FindRegion(handle);
    if (!region || !rect)
        return ERROR;
    // The bounds of an empty region are whatever Bounds gives. The kind returned still reports
    // NULLREGION.
    backend::Rect box = region->region.Bounds();
    *rect = RECT{box.left, box.top, box.right, box.bottom};
    return KindOf(region->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    std::shared_ptr<Region> first = FindRegion(a);
    std::shared_ptr<Region> second = FindRegion(b);
    // A bad handle returns ERROR, which is zero and therefore the same as FALSE.
    if (!first || !second)
        return ERROR;
    return first->region == second->region ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    std::shared_ptr<Region> region = FindRegion(handle);
    if (!region)
        return FALSE;
    // The region's previous shape is replaced by the ordered rectangle.
    region->region = backend::Region(Ordered(left, top, right, bottom));
    return TRUE;
}

// ---- Clipping ----

int ExtSelectClipRgn(HDC handle, HRGN regionHandle, int mode) {
    // The combining modes start from CurrentClip. With no clip set, RGN_AND therefore intersects
    // the region with the whole device area.
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return ERROR;
    if (!regionHandle) {
        // Only RGN_COPY may pass no region: it removes the clip.
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        return SetClip(*dc, std::nullopt);
    }
    // A handle that is not a region fails here, after the null case above has been handled.
    std::shared_ptr<Region> region = FindRegion(regionHandle);
    if (!region)
        return ERROR;
    // The DC keeps a copy: the caller may change or delete the region afterwards.
    switch (mode) {
    case RGN_COPY:
        return SetClip(*dc, region->region);
    case RGN_AND:
        return SetClip(*dc, CurrentClip(*dc).Intersected(region->region));
    case RGN_OR:
        return SetClip(*dc, CurrentClip(*dc).United(region->region));
    case RGN_XOR:
        return SetClip(*dc, CurrentClip(*dc).Xored(region->region));
    case RGN_DIFF:
        return SetClip(*dc, CurrentClip(*dc).Subtracted(region->region));
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
}

// Passing a null region removes the clip, through the RGN_COPY path.
int SelectClipRgn(HDC dc, HRGN region) {
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

// The rectangle is given in logical units and is mapped to device units, where the clip is kept.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return ERROR;
    backend::Rect rect = LogicalToDeviceRect(*dc, left, top, right, bottom);
    return SetClip(*dc, CurrentClip(*dc).Intersected(rect));
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return ERROR;
    backend::Rect rect = LogicalToDeviceRect(*dc, left, top, right, bottom);
    return SetClip(*dc, CurrentClip(*dc).Subtracted(backend::Region(rect)));
}

// When there is no clip, there is nothing to move. The kind of the visible area is returned
// unchanged.
int OffsetClipRgn(HDC handle, int dx, int dy) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return ERROR;
    if (!dc->state.clip)
        return KindOf(VisibleArea(*dc));
    // The offset is logical; the clip is kept in device units.
    POINT a = dc->ToDevice(0, 0), b = dc->ToDevice(dx, dy);
    // The clip is moved as a copy, so that SetClip also runs ClipChanged.
    backend::Region clip = *dc->state.clip;
    clip.Offset(b.x - a.x, b.y - a.y);
    return SetClip(*dc, clip);
}

// The box is the bounds of the visible area mapped back to logical units, and then reordered in
// case the mapping flips an axis.
int GetClipBox(HDC handle, LPRECT rect) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc || !rect)
        return ERROR;
    backend::Region area = VisibleArea(*dc);
    backend::Rect box = area.Bounds();
    POINT a = dc->ToLogical(box.left, box.top), b = dc->ToLogical(box.right, box.bottom);
    *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return KindOf(area);
}

// The result is -1 for a bad DC or region handle. It is 0 when the DC has no clip, which leaves
// the region untouched, and 1 after the clip has been copied into the region.
int GetClipRgn(HDC handle, HRGN regionHandle) {
    std::shared_ptr<DC> dc = FindDC(handle);
    std::shared_ptr<Region> region = FindRegion(regionHandle);
    if (!dc || !region)
        return -1;
    if (!dc->state.clip)
        return 0;
    region->region = *dc->state.clip;
    return 1;
}

// A bad handle gives -1. The point is mapped to device units and tested against the DC-relative
// visible area.
BOOL PtVisible(HDC handle, int x, int y) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return -1;
    POINT p = dc->ToDevice(x, y);
    return VisibleArea(*dc).Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    // The table stays locked for the whole call, and the raw DC pointer is used only while the
    // lock is held.
    LockedTable table;
    DC* dc = table.FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    // Asked once per cell of a paint: the rectangle goes to absolute pixels, where the clip is kept, in
    // place of a copy of the clip moved to the rectangle.
    const backend::Rect r = dc->MapRect(rect->left, rect->top, rect->right, rect->bottom);
    if (const backend::Region* clip = dc->EffectiveClip())
        return clip->Intersects(r) ? TRUE : FALSE;
    // With no clip, the rectangle is visible when it overlaps the device rectangle anywhere. An
    // empty overlap answers FALSE.
    backend::DeviceCaps caps = dc->Caps();
    return backend::Rect{0, 0, caps.width, caps.height}.Intersected(r).Empty() ? FALSE : TRUE;
}
