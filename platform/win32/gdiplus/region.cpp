// GDI+ regions: areas made of rectangles and paths combined step by step, and their bounds, emptiness
// and hit tests.
#include <cmath>

#include "platform/win32/gdi_private.h"
#include "platform/win32/gdiplus/gdiplus_private.h"

using namespace gdiplus;

namespace {

// Accepts only the contiguous run of CombineMode values from Replace through Complement. The
// combine functions check this before they touch the region, so an out-of-range mode returns
// InvalidParameter and leaves the step list unchanged.
bool ValidMode(CombineMode mode) {
    return mode >= CombineModeReplace && mode <= CombineModeComplement;
}

// Hands the region to a new RegionObject and registers it with Add; the returned handle stays
// valid until GdipDeleteRegion or GdiplusShutdown removes it from the table.
GpRegion* NewRegion(gp::Region region) {
    auto object = std::make_unique<RegionObject>();
    object->region = std::move(region);
    return Add<GpRegion>(std::move(object));
}

// Builds a Rect step without setting its combine mode; Combine sets the mode later, and a creating
// call keeps the default for the first step.
gp::RegionStep RectStep(const GpRectF& rect) {
    gp::RegionStep step;
    step.kind = gp::RegionStep::Kind::Rect;
    step.rect = {rect.X, rect.Y, rect.Width, rect.Height};
    return step;
}

// A region is a log of steps applied in order. Replace discards every earlier step, because none
// of them can affect the result. For example, steps [A, B] combined with C by Replace become [C],
// while Union gives [A, B, C].
void Combine(gp::Region& region, gp::RegionStep step, CombineMode mode) {
    step.combine = mode;
    if (mode == CombineModeReplace)
        region.steps.clear();
    region.steps.push_back(std::move(step));
}

// Turns a GDI region into a single Path step, with one rectangle figure for each backend
// rectangle. When the handle is not a known GDI region, ok comes back false and the default step
// is returned unused.
gp::RegionStep HrgnStep(HRGN hrgn, bool& ok) {
    gp::RegionStep step;
    auto object = gdi::Find<gdi::Region>(hrgn, OBJ_REGION);
    ok = object != nullptr;
    if (!ok)
        return step;
    step.kind = gp::RegionStep::Kind::Path;
    for (const backend::Rect& r : object->region.Rects()) {
        gp::Path rect = RectanglePath(static_cast<REAL>(r.left), static_cast<REAL>(r.top),
                                      static_cast<REAL>(r.Width()), static_cast<REAL>(r.Height()));
        step.path.points.insert(step.path.points.end(), rect.points.begin(), rect.points.end());
        step.path.types.insert(step.path.types.end(), rect.types.begin(), rect.types.end());
    }
    // The rectangles share one path, so the winding fill makes a point inside any of them count as
    // inside the step.
    step.path.winding = true;
    // An empty GDI region is marked Empty after the loop, so the step kind alone says that it
    // covers nothing.
    if (object->region.Empty())
        step.kind = gp::RegionStep::Kind::Empty;
    return step;
}

} // namespace

// The new region has an empty step list, which the rest of this code treats as infinite:
// GdipSetInfinite produces the same state.
Status GdipCreateRegion(GpRegion** region) {
    GP_STARTED();
    if (!region)
        return InvalidParameter;
    return Guard([&] {
        *region = NewRegion({});
        return Ok;
    });
}

// The region holds exactly one Rect step with the default combine mode.
Status GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
    GP_STARTED();
    if (!rect || !region)
        return InvalidParameter;
    return Guard([&] {
        gp::Region r;
        r.steps.push_back(RectStep(*rect));
        *region = NewRegion(std::move(r));
        return Ok;
    });
}

// A null rect reports GdiplusNotInitialized before startup and InvalidParameter after it.
// Otherwise the integer rect is widened to floats and handed to the float version, which makes
// every other check.
Status GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
    if (!rect)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    GpRectF r{static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y), static_cast<REAL>(rect->Width),
              static_cast<REAL>(rect->Height)};
    return GdipCreateRegionRect(&r, region);
}

// The step holds the path as it is at this call; the region does not refer back to the path
// handle.
Status GdipCreateRegionPath(GpPath* path, GpRegion** region) {
    GP_OBJECT(PathObject, p, path);
    if (!region)
        return InvalidParameter;
    return Guard([&] {
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Path;
        step.path = p->path;
        gp::Region r;
        r.steps.push_back(std::move(step));
        *region = NewRegion(std::move(r));
        return Ok;
    });
}

// The HRGN is converted before Guard runs, so an unknown handle returns InvalidParameter and no
// region object is created.
Status GdipCreateRegionHrgn(HRGN hrgn, GpRegion** region) {
    GP_STARTED();
    if (!region)
        return InvalidParameter;
    bool ok = false;
    gp::RegionStep step = HrgnStep(hrgn, ok);
    if (!ok)
        return InvalidParameter;
    return Guard([&] {
        gp::Region r;
        r.steps.push_back(std::move(step));
        *region = NewRegion(std::move(r));
        return Ok;
    });
}

// NewRegion takes its argument by value, so the clone starts with its own step list.
Status GdipCloneRegion(GpRegion* region, GpRegion** clone) {
    GP_OBJECT(RegionObject, r, region);
    if (!clone)
        return InvalidParameter;
    return Guard([&] {
        *clone = NewRegion(r->region);
        return Ok;
    });
}

Status GdipDeleteRegion(GpRegion* region) {
    GP_OBJECT(RegionObject, r, region);
    RemoveEntry(region);
    return Ok;
}

// No steps means infinite, so clearing the list is all this needs.
Status GdipSetInfinite(GpRegion* region) {
    GP_OBJECT(RegionObject, r, region);
    r->region.steps.clear();
    return Ok;
}

// Empty is one Empty step. Any earlier steps are dropped so that they cannot combine with it.
Status GdipSetEmpty(GpRegion* region) {
    GP_OBJECT(RegionObject, r, region);
    gp::RegionStep step;
    step.kind = gp::RegionStep::Kind::Empty;
    r->region.steps.assign(1, step);
    return Ok;
}

Status GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, CombineMode mode) {
    GP_OBJECT(RegionObject, r, region);
    if (!rect || !ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        Combine(r->region, RectStep(*rect), mode);
        return Ok;
    });
}

Status GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, CombineMode mode) {
    if (!rect)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    GpRectF r{static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y), static_cast<REAL>(rect->Width),
              static_cast<REAL>(rect->Height)};
    return GdipCombineRegionRect(region, &r, mode);
}

Status GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode) {
    GP_OBJECT(RegionObject, r, region);
    PathObject* p = Find<PathObject>(path);
    if (!p || !ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Path;
        step.path = p->path;
        Combine(r->region, std::move(step), mode);
        return Ok;
    });
}

Status GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, CombineMode mode) {
    GP_OBJECT(RegionObject, r, region);
    RegionObject* other = Find<RegionObject>(region2);
    if (!other || !ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Region;
        // A copy: the region may be combined with itself.
        step.region = std::make_shared<const gp::Region>(other->region);
        Combine(r->region, std::move(step), mode);
        return Ok;
    });
}

// The whole current region is wrapped as one Region step that carries the translation. Translating
// twice, by (5,3) and then by (1,1), nests two wrappers with one transform each. An infinite
// region is returned as it is.
Status GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy) {
    GP_OBJECT(RegionObject, r, region);
    gp::Matrix m{1, 0, 0, 1, dx, dy};
    return Guard([&] {
        if (gp::RegionInfinite(r->region))
            return Ok;
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Region;
        // The old region is moved into the shared wrapper first, and assign then refills the
        // moved-from step list with that wrapper as its only step. Doing these in the other order
        // would lose the region.
        step.region = std::make_shared<const gp::Region>(std::move(r->region));
        step.transform = m;
        r->region.steps.assign(1, std::move(step));
        return Ok;
    });
}

Status GdipTransformRegion(GpRegion* region, GpMatrix* matrix) {
    GP_OBJECT(RegionObject, r, region);
    // Same wrapping as translation, with the matrix value taken from the MatrixObject at this
    // call.
    MatrixObject* m = Find<MatrixObject>(matrix);
    if (!m)
        return InvalidParameter;
    return Guard([&] {
        if (gp::RegionInfinite(r->region))
            return Ok;
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Region;
        step.region = std::make_shared<const gp::Region>(std::move(r->region));
        step.transform = m->m;
        r->region.steps.assign(1, std::move(step));
        return Ok;
    });
}

Status GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect) {
    GP_OBJECT(RegionObject, r, region);
    // The graphics handle must be valid but takes no part in computing the bounds.
    if (!graphics || !Find<GraphicsObject>(graphics) || !rect)
        return InvalidParameter;
    return Guard([&] {
        gp::RectF b = gp::RegionBounds(r->region);
        *rect = {b.x, b.y, b.width, b.height};
        return Ok;
    });
}

Status GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result) {
    GP_OBJECT(RegionObject, r, region);
    if (!graphics || !Find<GraphicsObject>(graphics) || !result)
        return InvalidParameter;
    return Guard([&] {
        *result = gp::RegionEmpty(r->region) ? TRUE : FALSE;
        return Ok;
    });
}

Status GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result) {
    GP_OBJECT(RegionObject, r, region);
    if (!graphics || !Find<GraphicsObject>(graphics) || !result)
        return InvalidParameter;
    return Guard([&] {
        *result = gp::RegionInfinite(r->region) ? TRUE : FALSE;
        return Ok;
    });
}

Status GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics, BOOL* result) {
    GP_OBJECT(RegionObject, r, region);
    // Here the graphics handle is optional; it is only validated when one is given.
    if (!result || (graphics && !Find<GraphicsObject>(graphics)))
        return InvalidParameter;
    return Guard([&] {
        *result = gp::RegionContains(r->region, {x, y}) ? TRUE : FALSE;
        return Ok;
    });
}

Status GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics, BOOL* result) {
    GP_OBJECT(RegionObject, r, region);
    RegionObject* other = Find<RegionObject>(region2);
    // Both regions and the graphics must be valid handles; the comparison itself uses only the two
    // step lists.
    if (!other || !graphics || !Find<GraphicsObject>(graphics) || !result)
        return InvalidParameter;
    return Guard([&] {
        *result = gp::RegionsEqual(r->region, other->region) ? TRUE : FALSE;
        return Ok;
    });
}

Status GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn) {
    GP_OBJECT(RegionObject, r, region);
    if (!hrgn || (graphics && !Find<GraphicsObject>(graphics)))
        return InvalidParameter;
    return Guard([&] {
        // An infinite region answers no region at all, as GDI+ does.
        if (gp::RegionInfinite(r->region)) {
            *hrgn = nullptr;
            return Ok;
        }
        // The region is rasterised to pixel rectangles. These are ORed one by one into an HRGN
        // that starts empty at (0,0,0,0), and the caller owns the HRGN that comes back.
        backend::Region pixels = gp::RegionPixels(r->region);
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        if (!result)
            return OutOfMemory;
        for (const backend::Rect& rect : pixels.Rects()) {
            HRGN part = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
            CombineRgn(result, result, part, RGN_OR);
            DeleteObject(part);
        }
        *hrgn = result;
        return Ok;
    });
}

// Used by the graphics' clipping: the region of an HRGN in pixels.
namespace gdiplus {
// The region is replaced by the HRGN's single step only on success; on failure it is left as it
// was and false is returned.
bool HrgnRegion(HRGN hrgn, gp::Region& region) {
    bool ok = false;
    gp::RegionStep step = HrgnStep(hrgn, ok);
    if (ok)
        region.steps.assign(1, std::move(step));
    return ok;
}
} // namespace gdiplus
