// GDI+ brushes: solid, hatch, texture, linear-gradient and path-gradient fills.
#include <cmath>
#include <numbers>

#include "platform/win32/gdiplus/gdiplus_private.h"

namespace gdiplus {

// Rebuilds brush.positions and brush.colors from the blend factors, and does nothing while a
// preset blend is set so preset stops are kept.
void BrushObject::UpdateStops() {
    if (preset)
        return;
    if (brush.type != BrushTypeLinearGradient && brush.type != BrushTypePathGradient)
        return;
    brush.positions.clear();
    brush.colors.clear();
    if (brush.type == BrushTypePathGradient) {
        // A factor blend runs from the surround colour (0) to the centre colour (1).
        ARGB edge = brush.surround.empty() ? 0xFFFFFFFF : brush.surround.front();
        // For a path gradient with no blend factors this loop does not run, so the stop lists stay
        // empty.
        for (size_t i = 0; i < blendFactors.size(); ++i) {
            // Factors are clamped to 0..1, and blendPositions is read with the same index, so the
            // setters always store both lists with the same length.
            double f = std::clamp(blendFactors[i], 0.0f, 1.0f);
            auto mix = [&](int shift) {
                double a = (edge >> shift) & 0xFF, b = (brush.centerColor >> shift) & 0xFF;
                return static_cast<ARGB>(std::lround(a + (b - a) * f)) << shift;
            };
            brush.positions.push_back(blendPositions[i]);
            brush.colors.push_back(mix(24) | mix(16) | mix(8) | mix(0));
        }
        return;
    }
    // Without blend factors, a linear gradient gets two stops, the first colour at 0 and the
    // second at 1.
    if (blendFactors.empty()) {
        brush.positions = {0, 1};
        brush.colors = {lineColors[0], lineColors[1]};
        return;
    }
    // Each factor mixes every channel, alpha included, from the first colour toward the second;
    // for black to white a factor of 0.5 gives lround(127.5) = 128 per colour channel, so
    // 0xFF808080.
    for (size_t i = 0; i < blendFactors.size(); ++i) {
        double f = std::clamp(blendFactors[i], 0.0f, 1.0f);
        auto mix = [&](int shift) {
            double a = (lineColors[0] >> shift) & 0xFF, b = (lineColors[1] >> shift) & 0xFF;
            return static_cast<ARGB>(std::lround(a + (b - a) * f)) << shift;
        };
        brush.positions.push_back(blendPositions[i]);
        brush.colors.push_back(mix(24) | mix(16) | mix(8) | mix(0));
    }
}

// Chooses the handle type from brush.type; any type not listed, solid colour included, gets a
// GpSolidFill handle.
GpBrush* AddBrush(std::unique_ptr<BrushObject> brush) {
    switch (brush->brush.type) {
    case BrushTypeHatchFill:
        return Add<GpHatch>(std::move(brush));
    case BrushTypeTextureFill:
        return Add<GpTexture>(std::move(brush));
    case BrushTypePathGradient:
        return Add<GpPathGradient>(std::move(brush));
    case BrushTypeLinearGradient:
        return Add<GpLineGradient>(std::move(brush));
    default:
        return Add<GpSolidFill>(std::move(brush));
    }
}

// Wraps an existing gp::Brush; for a linear gradient with at least two stops, the outer stops
// become the two line colours that a later UpdateStops works from.
std::unique_ptr<BrushObject> MakeBrush(const gp::Brush& brush) {
    auto object = std::make_unique<BrushObject>();
    object->brush = brush;
    if (brush.type == BrushTypeLinearGradient && brush.colors.size() >= 2) {
        object->lineColors[0] = brush.colors.front();
        object->lineColors[1] = brush.colors.back();
    }
    return object;
}

} // namespace gdiplus

using namespace gdiplus;

namespace {

// Accepts the wrap values from WrapModeTile to WrapModeClamp; the linear-gradient callers also
// refuse WrapModeClamp on their own.
bool ValidWrap(GpWrapMode mode) {
    return mode >= WrapModeTile && mode <= WrapModeClamp;
}

// A plain cast, so the gp::Wrap values must match GpWrapMode one for one.
gp::Wrap ToWrap(GpWrapMode mode) {
    return static_cast<gp::Wrap>(mode);
}

// The static_cast is sound only if AddBrush picks the handle type T for the object's brush type.
template <class T> T* NewBrushHandle(std::unique_ptr<BrushObject> object) {
    return static_cast<T*>(AddBrush(std::move(object)));
}

// The gradient line of a rectangle: from the corner where the gradient starts to the corner where it
// ends, along direction (the lines of one colour are across it).
void SetLine(BrushObject& b, const GpRectF& rect, double dx, double dy) {
    // A zero direction falls back to (1, 0), a horizontal gradient.
    double length = std::hypot(dx, dy);
    if (length == 0) {
        dx = 1;
        length = 1;
    }
    dx /= length;
    dy /= length;
    double corners[4][2] = {{rect.X, rect.Y},
                            {rect.X + rect.Width, rect.Y},
                            {rect.X, rect.Y + rect.Height},
                            {rect.X + rect.Width, rect.Y + rect.Height}};
    double low = 0, high = 0;
    int lowIndex = 0;
    // Projects each corner onto the unit direction; the strict comparisons keep the first corner
    // among equal minima.
    for (int i = 0; i < 4; ++i) {
        double along = corners[i][0] * dx + corners[i][1] * dy;
        if (i == 0 || along < low) {
            low = along;
            lowIndex = i;
        }
        if (i == 0 || along > high)
            high = along;
    }
    // The line starts at the corner with the smallest projection and runs along the direction for
    // the full projected extent; for rect 0,0,100,50 and direction (50, 100) the projections are
    // 0, 44.7, 44.7 and 89.4, so the start is (0,0) and the end is (40,80), the foot of the far
    // corner on the line.
    double sx = corners[lowIndex][0], sy = corners[lowIndex][1];
    b.brush.start = {static_cast<float>(sx), static_cast<float>(sy)};
    b.brush.end = {static_cast<float>(sx + dx * (high - low)), static_cast<float>(sy + dy * (high - low))};
    b.rect = rect;
}

// With no blend factors yet, UpdateStops gives the two-stop gradient from color1 to color2.
std::unique_ptr<BrushObject> NewLineBrush(ARGB color1, ARGB color2, GpWrapMode wrapMode) {
    auto b = std::make_unique<BrushObject>();
    b->brush.type = BrushTypeLinearGradient;
    b->brush.wrap = ToWrap(wrapMode);
    b->lineColors[0] = color1;
    b->lineColors[1] = color2;
    b->UpdateStops();
    return b;
}

// Callers have already checked brush and rect; only construction runs inside Guard.
Status CreateLineBrushFromRect(const GpRectF& rect, ARGB color1, ARGB color2, double dx, double dy,
                               GpWrapMode wrapMode, GpLineGradient** brush) {
    return Guard([&] {
        auto b = NewLineBrush(color1, color2, wrapMode);
        SetLine(*b, rect, dx, dy);
        *brush = NewBrushHandle<GpLineGradient>(std::move(b));
        return Ok;
    });
}

Status CreateLineBrushFromRectMode(const GpRectF* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                   GpWrapMode wrapMode, GpLineGradient** brush) {
    GP_STARTED();
    // Linear gradients refuse WrapModeClamp, and a rectangle with zero width or height is refused
    // as well.
    if (!rect || !brush || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp || rect->Width == 0 ||
        rect->Height == 0)
        return InvalidParameter;
    double dx = 1, dy = 0;
    switch (mode) {
    case LinearGradientModeHorizontal:
        break;
    case LinearGradientModeVertical:
        dx = 0;
        dy = 1;
        break;
    // The diagonal modes run corner to corner: the lines of one colour lie along the other diagonal.
    case LinearGradientModeForwardDiagonal:
        // Direction (Height, Width) is at right angles to the diagonal from top-right to
        // bottom-left; for 100x50 it starts at the top-left corner.
        dx = rect->Height;
        dy = rect->Width;
        break;
    case LinearGradientModeBackwardDiagonal:
        // For 100x50 the corner projections onto (-50, 100) are 0, -44.7, 89.4 and 44.7, so the
        // line starts at the top-right corner (100,0).
        dx = -rect->Height;
        dy = rect->Width;
        break;
    default:
        return InvalidParameter;
    }
    return CreateLineBrushFromRect(*rect, color1, color2, dx, dy, wrapMode, brush);
}

Status CreateLineBrushWithAngle(const GpRectF* rect, ARGB color1, ARGB color2, REAL angle,
                                BOOL isAngleScalable, GpWrapMode wrapMode, GpLineGradient** brush) {
    GP_STARTED();
    if (!rect || !brush || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp || rect->Width == 0 ||
        rect->Height == 0)
        return InvalidParameter;
    // The angle is in degrees, measured clockwise from the x axis.
    double a = angle * std::numbers::pi / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    // A scalable angle is the angle in the unit square, stretched with the rectangle.
    if (isAngleScalable) {
        // For 45 degrees on a 100x50 rectangle the direction becomes (35.4, 70.7), which is (1, 2)
        // once normalised.
        dx = std::cos(a) * rect->Height;
        dy = std::sin(a) * rect->Width;
    }
    return CreateLineBrushFromRect(*rect, color1, color2, dx, dy, wrapMode, brush);
}

GpRectF ToRectF(const GpRect& r) {
    return {static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
            static_cast<REAL>(r.Height)};
}

// Positions must start at exactly 0, end at exactly 1 and never decrease; equal neighbours are
// allowed, and count is checked before any entry is read.
bool ValidBlend(const REAL* positions, INT count) {
    if (count < 2 || !positions || positions[0] != 0.0f || positions[count - 1] != 1.0f)
        return false;
    for (INT i = 1; i < count; ++i)
        if (positions[i] < positions[i - 1])
            return false;
    return true;
}

// A new path gradient has an opaque white centre and one opaque white surround colour; pointCount
// records the boundary's vertex count, which the surround setters use as their limit.
std::unique_ptr<BrushObject> NewPathGradient(gp::Path boundary, gp::PointF center, INT pointCount,
                                             GpWrapMode wrapMode) {
    auto b = std::make_unique<BrushObject>();
    b->brush.type = BrushTypePathGradient;
    b->brush.boundary = std::move(boundary);
    b->brush.center = center;
    b->brush.centerColor = 0xFFFFFFFF;
    b->brush.surround = {0xFFFFFFFF};
    b->brush.wrap = ToWrap(wrapMode);
    b->pointCount = pointCount;
    return b;
}

// Shared by the float and integer point overloads; the centre is the average of the vertices, with
// each point divided by count as it is added.
template <class Point>
Status CreatePathGradient(const Point* points, INT count, GpWrapMode wrapMode, GpPathGradient** brush) {
    GP_STARTED();
    if (!points || !brush || count < 2 || !ValidWrap(wrapMode))
        return InvalidParameter;
    return Guard([&] {
        std::vector<gp::PointF> p = ToPoints(points, count);
        gp::PointF center;
        for (const gp::PointF& q : p) {
            center.x += q.x / static_cast<float>(count);
            center.y += q.y / static_cast<float>(count);
        }
        *brush =
            NewBrushHandle<GpPathGradient>(NewPathGradient(PolygonPath(p, false), center, count, wrapMode));
        return Ok;
    });
}

// Yields null both for an unknown handle and for a brush of a different type, so GP_BRUSH reports
// InvalidParameter for either.
BrushObject* FindOfType(const void* handle, int type) {
    BrushObject* b = Find<BrushObject>(handle);
    return b && b->brush.type == type ? b : nullptr;
}

// Checks that the library is started, looks the brush up by type and returns InvalidParameter from
// the enclosing function on failure.
#define GP_BRUSH(name, handle, type)                                                                         \
    GP_STARTED();                                                                                            \
    BrushObject* name = FindOfType(handle, type);                                                            \
    if (!name)                                                                                               \
        return InvalidParameter;

// MatrixOrderAppend composes as transform.Then(m); any other order value composes as
// m.Then(transform).
void Transform(BrushObject& b, const gp::Matrix& m, GpMatrixOrder order) {
    b.brush.transform = order == MatrixOrderAppend ? b.brush.transform.Then(m) : m.Then(b.brush.transform);
}

// Coordinates are rounded to the nearest pixel, so x = 0.5 starts at column 1, and the rounded
// area must lie wholly inside the source bitmap.
template <class Number>
Status CreateTextureArea(GpImage* image, GpWrapMode wrapMode, const AttributesObject* attributes, Number x,
                         Number y, Number width, Number height, GpTexture** texture) {
    GP_STARTED();
    ImageObject* img = FindImage(image);
    if (!img || !texture || !ValidWrap(wrapMode))
        return InvalidParameter;
    // A locked image refuses the call with ObjectBusy before anything is read from it.
    if (img->locked)
        return ObjectBusy;
    const gp::Bitmap& source = img->bitmap;
    long left = std::lround(x), top = std::lround(y), w = std::lround(width), h = std::lround(height);
    if (w <= 0 || h <= 0 || left < 0 || top < 0 || left + w > source.width || top + h > source.height)
        return InvalidParameter;
    return Guard([&] {
        auto bitmap = std::make_shared<gp::Bitmap>();
        bitmap->width = static_cast<int>(w);
        bitmap->height = static_cast<int>(h);
        bitmap->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        // Copies one row at a time because the source stride is its full width, while the new
        // bitmap's stride is w.
        for (long row = 0; row < h; ++row)
            std::copy_n(source.pixels.begin() + (top + row) * source.width + left, w,
                        bitmap->pixels.begin() + row * w);
        // Attributes, when given, are applied once here with the Bitmap category, so later changes
        // to the attributes object do not affect the brush.
        if (attributes)
            *bitmap = attributes->Apply(*bitmap, ColorAdjustTypeBitmap);
        auto b = std::make_unique<BrushObject>();
        b->brush.type = BrushTypeTextureFill;
        b->brush.texture = bitmap;
        b->brush.wrap = ToWrap(wrapMode);
        *texture = NewBrushHandle<GpTexture>(std::move(b));
        return Ok;
    });
}

} // namespace

// The clone copies the whole BrushObject, blend and preset state included, and AddBrush picks the
// clone's handle type from its brush type.
Status GdipCloneBrush(GpBrush* brush, GpBrush** clone) {
    GP_OBJECT(BrushObject, b, brush);
    if (!clone)
        return InvalidParameter;
    return Guard([&] {
        *clone = AddBrush(std::make_unique<BrushObject>(*b));
        return Ok;
    });
}

Status GdipDeleteBrush(GpBrush* brush) {
    GP_OBJECT(BrushObject, b, brush);
    RemoveEntry(brush);
    return Ok;
}

Status GdipGetBrushType(GpBrush* brush, GpBrushType* type) {
    GP_OBJECT(BrushObject, b, brush);
    if (!type)
        return InvalidParameter;
    *type = static_cast<GpBrushType>(b->brush.type);
    return Ok;
}

// ---- Solid ----

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
    GP_STARTED();
    if (!brush)
        return InvalidParameter;
    return Guard([&] {
        auto b = std::make_unique<BrushObject>();
        b->brush.color = color;
        *brush = NewBrushHandle<GpSolidFill>(std::move(b));
        return Ok;
    });
}

// Only a solid brush is accepted; any other brush type gives InvalidParameter.
Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
    GP_BRUSH(b, brush, BrushTypeSolidColor);
    b->brush.color = color;
    return Ok;
}

Status GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
    GP_BRUSH(b, brush, BrushTypeSolidColor);
    if (!color)
        return InvalidParameter;
    *color = b->brush.color;
    return Ok;
}

// ---- Hatch ----

Status GdipCreateHatchBrush(GpHatchStyle style, ARGB foreColor, ARGB backColor, GpHatch** brush) {
    GP_STARTED();
    // Styles outside HatchStyleMin..HatchStyleMax are refused.
    if (!brush || style < HatchStyleMin || style > HatchStyleMax)
        return InvalidParameter;
    return Guard([&] {
        auto b = std::make_unique<BrushObject>();
        b->brush.type = BrushTypeHatchFill;
        b->brush.hatch = style;
        // The foreground colour is stored in the same field a solid brush uses for its colour.
        b->brush.color = foreColor;
        b->brush.back = backColor;
        *brush = NewBrushHandle<GpHatch>(std::move(b));
        return Ok;
    });
}

Status GdipGetHatchStyle(GpHatch* brush, GpHatchStyle* style) {
    GP_BRUSH(b, brush, BrushTypeHatchFill);
    if (!style)
        return InvalidParameter;
    *style = static_cast<GpHatchStyle>(b->brush.hatch);
    return Ok;
}

Status GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color) {
    GP_BRUSH(b, brush, BrushTypeHatchFill);
    if (!color)
        return InvalidParameter;
    *color = b->brush.color;
    return Ok;
}

Status GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color) {
    GP_BRUSH(b, brush, BrushTypeHatchFill);
    if (!color)
        return InvalidParameter;
    *color = b->brush.back;
    return Ok;
}

// ---- Texture ----

Status GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture) {
    GP_STARTED();
    // The image is looked up here only to read its size; the texture covers the whole bitmap with
    // no attributes.
    ImageObject* img = FindImage(image);
    if (!img)
        return InvalidParameter;
    return CreateTextureArea(image, wrapMode, nullptr, 0, 0, img->bitmap.width, img->bitmap.height, texture);
}

Status GdipCreateTexture2(GpImage* image, GpWrapMode wrapMode, REAL x, REAL y, REAL width, REAL height,
                          GpTexture** texture) {
    return CreateTextureArea(image, wrapMode, nullptr, x, y, width, height, texture);
}

Status GdipCreateTexture2I(GpImage* image, GpWrapMode wrapMode, INT x, INT y, INT width, INT height,
                           GpTexture** texture) {
    return CreateTextureArea(image, wrapMode, nullptr, x, y, width, height, texture);
}

Status GdipCreateTextureIA(GpImage* image, GpImageAttributes* attributes, REAL x, REAL y, REAL width,
                           REAL height, GpTexture** texture) {
    GP_STARTED();
    // A null attributes handle is allowed and means no colour adjustment with tiling; a non-null
    // handle that is not found is refused.
    AttributesObject* a = Find<AttributesObject>(attributes);
    if (attributes && !a)
        return InvalidParameter;
    return CreateTextureArea(image, a ? a->wrap : WrapModeTile, a, x, y, width, height, texture);
}

Status GdipCreateTextureIAI(GpImage* image, GpImageAttributes* attributes, INT x, INT y, INT width,
                            INT height, GpTexture** texture) {
    GP_STARTED();
    AttributesObject* a = Find<AttributesObject>(attributes);
    if (attributes && !a)
        return InvalidParameter;
    return CreateTextureArea(image, a ? a->wrap : WrapModeTile, a, x, y, width, height, texture);
}

Status GdipGetTextureImage(GpTexture* brush, GpImage** image) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    // The new image gets its own copy of the texture bitmap under a handle the caller owns.
    if (!image || !b->brush.texture)
        return InvalidParameter;
    return Guard([&] {
        auto img = std::make_unique<ImageObject>();
        img->bitmap = *b->brush.texture;
        *image = AddImage(std::move(img));
        return Ok;
    });
}

Status GdipResetTextureTransform(GpTexture* brush) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    b->brush.transform = {};
    return Ok;
}

// Replaces the current transform; a matrix handle that is not found is refused.
Status GdipSetTextureTransform(GpTexture* brush, GpMatrix* matrix) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    MatrixObject* m = Find<MatrixObject>(matrix);
    if (!m)
        return InvalidParameter;
    b->brush.transform = m->m;
    return Ok;
}

Status GdipTranslateTextureTransform(GpTexture* brush, REAL dx, REAL dy, GpMatrixOrder order) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    Transform(*b, {1, 0, 0, 1, dx, dy}, order);
    return Ok;
}

Status GdipScaleTextureTransform(GpTexture* brush, REAL sx, REAL sy, GpMatrixOrder order) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    Transform(*b, {sx, 0, 0, sy, 0, 0}, order);
    return Ok;
}

Status GdipRotateTextureTransform(GpTexture* brush, REAL angle, GpMatrixOrder order) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    // Degrees are turned to radians, and the matrix {cos, sin, -sin, cos} rotates by that angle.
    double r = angle * std::numbers::pi / 180.0;
    auto c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
    Transform(*b, {c, s, -s, c, 0, 0}, order);
    return Ok;
}

Status GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapMode) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    if (!ValidWrap(wrapMode))
        return InvalidParameter;
    b->brush.wrap = ToWrap(wrapMode);
    return Ok;
}

Status GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapMode) {
    GP_BRUSH(b, brush, BrushTypeTextureFill);
    if (!wrapMode)
        return InvalidParameter;
    *wrapMode = static_cast<GpWrapMode>(b->brush.wrap);
    return Ok;
}

// ---- Linear gradients ----

Status GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2,
                           GpWrapMode wrapMode, GpLineGradient** brush) {
    GP_STARTED();
    // Unlike the path-gradient setter, linear gradients refuse WrapModeClamp.
    if (!point1 || !point2 || !brush || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp)
        return InvalidParameter;
    if (point1->X == point2->X && point1->Y == point2->Y)
        return OutOfMemory; // what GDI+ answers for a gradient of no length
    return Guard([&] {
        auto b = NewLineBrush(color1, color2, wrapMode);
        b->brush.start = ToPoint(*point1);
        b->brush.end = ToPoint(*point2);
        // The brush's rectangle is the bounding box of the two points; a horizontal or vertical
        // line gives it zero height or width.
        b->rect = {std::min(point1->X, point2->X), std::min(point1->Y, point2->Y),
                   std::abs(point2->X - point1->X), std::abs(point2->Y - point1->Y)};
        *brush = NewBrushHandle<GpLineGradient>(std::move(b));
        return Ok;
    });
}

Status GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1, ARGB color2,
                            GpWrapMode wrapMode, GpLineGradient** brush) {
    // The points are dereferenced before GdipCreateLineBrush can check them, so nulls are handled
    // here with the same status it would give.
    if (!point1 || !point2)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    GpPointF a{static_cast<REAL>(point1->X), static_cast<REAL>(point1->Y)};
    GpPointF b{static_cast<REAL>(point2->X), static_cast<REAL>(point2->Y)};
    return GdipCreateLineBrush(&a, &b, color1, color2, wrapMode, brush);
}

Status GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                   GpWrapMode wrapMode, GpLineGradient** brush) {
    return CreateLineBrushFromRectMode(rect, color1, color2, mode, wrapMode, brush);
}

Status GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                    GpWrapMode wrapMode, GpLineGradient** brush) {
    // The rectangle is converted before the shared checks run, so a null one is handled here
    // first.
    if (!rect)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    GpRectF r = ToRectF(*rect);
    return CreateLineBrushFromRectMode(&r, color1, color2, mode, wrapMode, brush);
}

Status GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2, REAL angle,
                                            BOOL isAngleScalable, GpWrapMode wrapMode,
                                            GpLineGradient** brush) {
    return CreateLineBrushWithAngle(rect, color1, color2, angle, isAngleScalable, wrapMode, brush);
}

Status GdipCreateLineBrushFromRectWithAngleI(const GpRect* rect, ARGB color1, ARGB color2, REAL angle,
                                             BOOL isAngleScalable, GpWrapMode wrapMode,
                                             GpLineGradient** brush) {
    if (!rect)
        return Started() ? InvalidParameter : GdiplusNotInitialized;
    GpRectF r = ToRectF(*rect);
    return CreateLineBrushWithAngle(&r, color1, color2, angle, isAngleScalable, wrapMode, brush);
}

Status GdipGetLineColors(GpLineGradient* brush, ARGB* colors) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    // The caller must supply room for two colours.
    if (!colors)
        return InvalidParameter;
    colors[0] = b->lineColors[0];
    colors[1] = b->lineColors[1];
    return Ok;
}

Status GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    b->lineColors[0] = color1;
    b->lineColors[1] = color2;
    // Clearing preset drops any preset blend, so the stops are rebuilt from the new colours and
    // the stored blend factors.
    b->preset = false;
    b->UpdateStops();
    return Ok;
}

Status GdipGetLineRect(GpLineGradient* brush, GpRectF* rect) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    if (!rect)
        return InvalidParameter;
    *rect = b->rect;
    return Ok;
}

Status GdipSetLineBlend(GpLineGradient* brush, const REAL* factors, const REAL* positions, INT count) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    // Positions are fully validated, while factors are only checked for null; count entries are
    // read from both.
    if (!factors || !ValidBlend(positions, count))
        return InvalidParameter;
    return Guard([&] {
        b->blendFactors.assign(factors, factors + count);
        b->blendPositions.assign(positions, positions + count);
        b->preset = false;
        b->UpdateStops();
        return Ok;
    });
}

Status GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* colors, const REAL* positions, INT count) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    if (!colors || !ValidBlend(positions, count))
        return InvalidParameter;
    return Guard([&] {
        // Writes the stops directly and clears the factor lists, so a later GdipSetLineColors
        // rebuilds a plain two-colour gradient.
        b->preset = true;
        b->blendFactors.clear();
        b->blendPositions.clear();
        b->brush.colors.assign(colors, colors + count);
        b->brush.positions.assign(positions, positions + count);
        return Ok;
    });
}

Status GdipSetLineGammaCorrection(GpLineGradient* brush, BOOL useGammaCorrection) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    b->brush.gamma = useGammaCorrection != FALSE;
    return Ok;
}

Status GdipGetLineGammaCorrection(GpLineGradient* brush, BOOL* useGammaCorrection) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    if (!useGammaCorrection)
        return InvalidParameter;
    *useGammaCorrection = b->brush.gamma ? TRUE : FALSE;
    return Ok;
}

Status GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    // Wrap values are checked the same way as at creation, Clamp included.
    if (!ValidWrap(wrapMode) || wrapMode == WrapModeClamp)
        return InvalidParameter;
    b->brush.wrap = ToWrap(wrapMode);
    return Ok;
}

Status GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode) {
    GP_BRUSH(b, brush, BrushTypeLinearGradient);
    if (!wrapMode)
        return InvalidParameter;
    *wrapMode = static_cast<GpWrapMode>(b->brush.wrap);
    return Ok;
}

// ---- Path gradients ----

Status GdipCreatePathGradient(const GpPointF* points, INT count, GpWrapMode wrapMode,
                              GpPathGradient** brush) {
    return CreatePathGradient(points, count, wrapMode, brush);
}

Status GdipCreatePathGradientI(const GpPoint* points, INT count, GpWrapMode wrapMode,
                               GpPathGradient** brush) {
    return CreatePathGradient(points, count, wrapMode, brush);
}

Status GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
    GP_OBJECT(PathObject, p, path);
    // An empty path is reported as OutOfMemory even when brush is null; a null brush or a
    // single-point path gives InvalidParameter.
    if (!brush || p->path.points.size() < 2)
        return p->path.points.empty() ? OutOfMemory : InvalidParameter;
    return Guard([&] {
        gp::RectF bounds = gp::PathBounds(p->path, {}, nullptr);
        // The centre is the middle of the path's bounds, not the average of its points as in
        // CreatePathGradient, and the wrap mode is fixed to Clamp.
        gp::PointF center{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
        *brush = NewBrushHandle<GpPathGradient>(
            NewPathGradient(p->path, center, static_cast<INT>(p->path.points.size()), WrapModeClamp));
        return Ok;
    });
}

Status GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!color)
        return InvalidParameter;
    *color = b->brush.centerColor;
    return Ok;
}

Status GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    b->brush.centerColor = color;
    // The factor blend mixes toward the centre colour, so the stops are rebuilt; under a preset
    // blend this has no effect.
    b->UpdateStops();
    return Ok;
}

Status GdipGetPathGradientCenterPoint(GpPathGradient* brush, GpPointF* point) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!point)
        return InvalidParameter;
    *point = {b->brush.center.x, b->brush.center.y};
    return Ok;
}

Status GdipGetPathGradientCenterPointI(GpPathGradient* brush, GpPoint* point) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!point)
        return InvalidParameter;
    *point = {static_cast<INT>(std::lround(b->brush.center.x)),
              static_cast<INT>(std::lround(b->brush.center.y))};
    return Ok;
}

Status GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!point)
        return InvalidParameter;
    b->brush.center = ToPoint(*point);
    return Ok;
}

Status GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!point)
        return InvalidParameter;
    b->brush.center = ToPoint(*point);
    return Ok;
}

Status GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!count)
        return InvalidParameter;
    *count = b->pointCount;
    return Ok;
}

Status GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, INT* count) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!count)
        return InvalidParameter;
    *count = b->pointCount;
    return Ok;
}

Status GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* brush, ARGB* colors, INT* count) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!colors || !count)
        return InvalidParameter;
    // The buffer must hold at least pointCount colours; on success count is set to exactly
    // pointCount.
    if (*count < b->pointCount)
        return InsufficientBuffer;
    // When fewer colours are stored than there are points, the last stored colour is repeated;
    // with {red, blue} and four points the result is red, blue, blue, blue.
    for (INT i = 0; i < b->pointCount; ++i)
        colors[i] = b->brush.surround[std::min<size_t>(static_cast<size_t>(i), b->brush.surround.size() - 1)];
    *count = b->pointCount;
    return Ok;
}

Status GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors, INT* count) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    // Between one and pointCount colours are accepted.
    if (!colors || !count || *count <= 0 || *count > b->pointCount)
        return InvalidParameter;
    return Guard([&] {
        b->brush.surround.assign(colors, colors + *count);
        // The factor blend starts from the first surround colour, so the stops are rebuilt.
        b->UpdateStops();
        return Ok;
    });
}

Status GdipSetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode wrapMode) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    // Path gradients accept every wrap mode from Tile to Clamp.
    if (!ValidWrap(wrapMode))
        return InvalidParameter;
    b->brush.wrap = ToWrap(wrapMode);
    return Ok;
}

Status GdipSetPathGradientGammaCorrection(GpPathGradient* brush, BOOL useGammaCorrection) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    b->brush.gamma = useGammaCorrection != FALSE;
    return Ok;
}

Status GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* colors, const REAL* positions,
                                      INT count) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!colors || !ValidBlend(positions, count))
        return InvalidParameter;
    return Guard([&] {
        // The stored blend factors stay as they are while preset is set; UpdateStops ignores them
        // until a factor blend clears preset.
        b->preset = true;
        b->brush.colors.assign(colors, colors + count);
        b->brush.positions.assign(positions, positions + count);
        return Ok;
    });
}

Status GdipSetPathGradientBlend(GpPathGradient* brush, const REAL* factors, const REAL* positions,
                                INT count) {
    GP_BRUSH(b, brush, BrushTypePathGradient);
    if (!factors || !ValidBlend(positions, count))
        return InvalidParameter;
    return Guard([&] {
        // Factors run from the surround colour at 0 to the centre colour at 1, as UpdateStops
        // mixes them.
        b->preset = false;
        b->blendFactors.assign(factors, factors + count);
        b->blendPositions.assign(positions, positions + count);
        b->UpdateStops();
        return Ok;
    });
}
