// GDI+ graphics: made on a DC or an image, with their quality settings, world and page transforms,
// saved states, clipping and the DC they lend out.
#include <cmath>
#include <numbers>

#include "platform/win32/gdi_private.h"
#include "platform/win32/gdiplus/gdiplus_private.h"

namespace gdiplus {

// The DC half of a surface: kept for the whole call so that a DIB section's pixels are written back.
struct SurfaceDrawing {
    // The drawing is made from the DC at construction and lives as long as this object, so the
    // Surface that owns it holds it for its whole lifetime.
    explicit SurfaceDrawing(HDC dc) : drawing(dc) {}
    gdi::Drawing drawing;
};

// A graphics object has either a DC or an image. For a DC, the target is the device's pixel
// buffer, placed at the DC's mapped origin and cut to its clip. For an image, the target is the
// bitmap's own pixels. Failures set FStatus for Check(). An early return that leaves no pixels
// behind still means Ok, and callers test HasPixels.
Surface::Surface(GraphicsObject& graphics) {
    if (graphics.dc) {
        FDrawing = std::make_unique<SurfaceDrawing>(graphics.dc);
        // A drawing that fails to open becomes Win32Error, and no target is set.
        if (!FDrawing->drawing) {
            FStatus = Win32Error;
            return;
        }
        const backend::PixelBuffer* pixels = FDrawing->drawing.Device().Pixels();
        if (!pixels)
            return; // printers and recorders show nothing of GDI+
        // The buffer struct is copied. Its pixels stay owned by the device while the drawing is
        // alive.
        FTarget.pixels = *pixels;
        // Mapping logical (0,0) through the DC gives the pixel where drawing coordinates begin, so
        // a DC with a viewport offset draws shifted by it.
        FTarget.origin = FDrawing->drawing.Dc().Map(0, 0);
        // The device clip is kept apart from the graphics clip, which Context() supplies later.
        FTarget.deviceClip = FDrawing->drawing.State().clip;
        return;
    }
    ImageObject* image = FindImage(graphics.image);
    if (!image) {
        FStatus = InvalidParameter;
        return;
    }
    // An image whose bits are locked must not be drawn on, because the locked copy would overwrite
    // the drawing at unlock.
    if (image->locked) {
        FStatus = ObjectBusy;
        return;
    }
    gp::Bitmap& bitmap = image->bitmap;
    // An image with no pixels gives a surface without a target but with Ok status, so drawing
    // calls quietly do nothing.
    if (bitmap.pixels.empty())
        return;
    // Each pixel is one 32-bit ARGB word, so the row stride is width × 4 bytes. For example, 100
    // pixels wide gives 400 bytes per row.
    FTarget.pixels.top = reinterpret_cast<std::uint8_t*>(bitmap.pixels.data());
    FTarget.pixels.stride = static_cast<std::ptrdiff_t>(bitmap.width) * 4;
    FTarget.pixels.width = bitmap.width;
    FTarget.pixels.height = bitmap.height;
    FTarget.alpha = true;
    // The bitmap is remembered only for formats without alpha, so that the destructor can force
    // them back to opaque.
    if (!(image->format & PixelFormatAlpha))
        FOpaque = &bitmap;
}

Surface::~Surface() {
    // Pixels of a format without alpha stay opaque whatever was drawn.
    if (FOpaque)
        for (std::uint32_t& p : FOpaque->pixels)
            p |= 0xFF000000u;
}

// The world matrix is combined through Then with a pure scale that has no offset. Its factor is
// pixels per page unit times the page scale. With the world at identity, a factor of 1 per unit
// and a page scale of 2, the point (3,4) lands on pixel (6,8).
gp::Matrix GraphicsObject::WorldToPixels() const {
    REAL page = PixelsPerUnit(state.pageUnit) * state.pageScale;
    return state.world.Then(gp::Matrix{page, 0, 0, page, 0, 0});
}

// Collects everything the rasteriser needs from the current state into one value, taken fresh for
// each drawing call so that later state changes don't leak into it.
gp::Context GraphicsObject::Context() const {
    gp::Context context;
    context.world = WorldToPixels();
    context.clip = state.clip;
    // Only the high-quality and the two anti-alias smoothing modes turn anti-aliasing on. Default,
    // none and high speed all draw aliased.
    context.antialias = state.smoothing == SmoothingModeHighQuality ||
                        state.smoothing == SmoothingModeAntiAlias ||
                        state.smoothing == SmoothingModeAntiAlias8x8;
    // Half and high-quality offsets shift sampling by half a pixel. The other offset modes do not.
    context.halfPixel =
        state.pixelOffset == PixelOffsetModeHalf || state.pixelOffset == PixelOffsetModeHighQuality;
    // Text is smoothed unless one of the two single-bit hints is set. The grid-fit anti-alias and
    // ClearType hints both count as smoothed.
    context.antialiasText = state.textHint != TextRenderingHintSingleBitPerPixelGridFit &&
                            state.textHint != TextRenderingHintSingleBitPerPixel;
    context.sourceCopy = state.compositing == CompositingModeSourceCopy;
    // Every mode except nearest neighbour filters images, because the setter stores only its
    // mapped modes.
    context.smoothImages = state.interpolation != InterpolationModeNearestNeighbor;
    return context;
}

} // namespace gdiplus

using namespace gdiplus;

namespace {

// Anything other than prepend or append is refused, so the matrix combiners never see another
// order value.
bool ValidOrder(GpMatrixOrder order) {
    return order == MatrixOrderPrepend || order == MatrixOrderAppend;
}

// Append puts m after the current world transform and prepend puts it before. For example,
// appending a translation after a scale moves the points in pixels that are already scaled.
void Combine(GraphicsObject& g, const gp::Matrix& m, GpMatrixOrder order) {
    g.state.world = order == MatrixOrderAppend ? g.state.world.Then(m) : m.Then(g.state.world);
}

// Combines a shape (in world units, mapped by transform to pixels) into the clip.
void CombineClip(GraphicsObject& g, gp::RegionStep step, CombineMode mode) {
    // Replace starts from an empty step list. Every other mode keeps the current clip's steps and
    // adds the new one after them.
    gp::Region region;
    // No current clip means no restriction at all, so the new step is combined against an empty
    // list.
    if (g.state.clip && mode != CombineModeReplace)
        region = *g.state.clip;
    // The step records how it joins the steps before it. Region evaluation goes through them in
    // order.
    step.combine = mode;
    if (mode == CombineModeReplace)
        region.steps.clear();
    region.steps.push_back(std::move(step));
    // The clip is replaced by a new immutable region rather than edited in place. Saved states
    // that share the old pointer therefore keep their own clip unchanged.
    g.state.clip = std::make_shared<const gp::Region>(std::move(region));
}

// The range check relies on the combine modes being consecutive from Replace through Complement.
bool ValidMode(CombineMode mode) {
    return mode >= CombineModeReplace && mode <= CombineModeComplement;
}

// Inverts an affine matrix by inverting its 2×2 part in double precision and then negating the
// offset mapped through that inverse. For a scale of 2 with dx=10: det=4, i11=0.5, and the new dx
// is −(10×0.5) = −5.
bool Invert(const gp::Matrix& m, gp::Matrix& inverse) {
    // Computed in double so that products of large floats neither overflow nor lose the small
    // difference.
    double det = static_cast<double>(m.m11) * m.m22 - static_cast<double>(m.m12) * m.m21;
    // A singular or overflowing matrix has no inverse, and the caller keeps its fallback.
    if (det == 0 || !std::isfinite(det))
        return false;
    double i11 = m.m22 / det, i12 = -m.m12 / det, i21 = -m.m21 / det, i22 = m.m11 / det;
    inverse = {static_cast<float>(i11),
               static_cast<float>(i12),
               static_cast<float>(i21),
               static_cast<float>(i22),
               static_cast<float>(-(m.dx * i11 + m.dy * i21)),
               static_cast<float>(-(m.dx * i12 + m.dy * i22))};
    return true;
}

// The clip in world units.
gp::Region WorldClip(const GraphicsObject& g) {
    // The stored clip lives in pixel space. It is returned to world units by wrapping it as one
    // step whose transform is the inverse of the world-to-pixel mapping.
    gp::Region region;
    // With no clip, and likewise when the mapping can't be inverted, an empty step list is
    // returned.
    if (!g.state.clip)
        return region;
    gp::Matrix inverse;
    if (!Invert(g.WorldToPixels(), inverse))
        return region;
    gp::RegionStep step;
    step.kind = gp::RegionStep::Kind::Region;
    step.region = g.state.clip;
    // The inverse is taken from the present transforms, so a clip set before a transform change
    // reads back in the new world units.
    step.transform = inverse;
    region.steps.push_back(std::move(step));
    return region;
}

} // namespace

Status GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
    GP_STARTED();
    // The DC must be one the gdi layer knows, so foreign handles are refused before any object is
    // made.
    if (!graphics || !dc || !gdi::FindDC(dc))
        return InvalidParameter;
    return Guard([&] {
        auto g = std::make_unique<GraphicsObject>();
        g->dc = dc;
        *graphics = Add<GpGraphics>(std::move(g));
        return Ok;
    });
}

// The device handle takes no part in this call, so the result is the same as GdipCreateFromHDC on
// dc.
Status GdipCreateFromHDC2(HDC dc, HANDLE device, GpGraphics** graphics) {
    return GdipCreateFromHDC(dc, graphics);
}

Status GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
    GP_STARTED();
    ImageObject* img = FindImage(image);
    if (!img || !graphics)
        return InvalidParameter;
    // A locked image can't be given a graphics, matching the check in Surface.
    if (img->locked)
        return ObjectBusy;
    // GDI+ draws on no indexed bitmap.
    if (img->format & PixelFormatIndexed)
        return OutOfMemory;
    return Guard([&] {
        auto g = std::make_unique<GraphicsObject>();
        g->image = image;
        *graphics = Add<GpGraphics>(std::move(g));
        return Ok;
    });
}

// A memory DC still lent out by GdipGetDC is destroyed together with its bitmap. Its pixels are
// not copied back into the image.
Status GdipDeleteGraphics(GpGraphics* graphics) {
    GP_OBJECT(GraphicsObject, g, graphics);
    if (g->imageDC) {
        DeleteDC(g->imageDC);
        DeleteObject(g->imageDCBitmap);
    }
    RemoveEntry(graphics);
    return Ok;
}

// Every drawing call writes its pixels before returning, so there is nothing queued to flush,
// whatever the intention.
Status GdipFlush(GpGraphics* graphics, GpFlushIntention intention) {
    GP_GRAPHICS(g, graphics);
    return Ok; // drawing happens at once
}

Status GdipGetDC(GpGraphics* graphics, HDC* dc) {
    GP_GRAPHICS(g, graphics);
    if (!dc)
        return InvalidParameter;
    // A DC graphics lends its own DC unchanged. Only the lent-out flag is set, and GdipReleaseDC
    // checks it.
    if (g->dc) {
        *dc = g->dc;
        g->dcOut = true;
        return Ok;
    }
    ImageObject* img = FindImage(g->image);
    if (!img)
        return InvalidParameter;
    if (img->locked)
        return ObjectBusy;
    // An image lends a memory DC on a copy of its pixels; they go back at GdipReleaseDC.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = img->bitmap.width;
    // A negative height gives a top-down DIB whose rows follow the image's row order, so the pixel
    // array can be copied in one pass.
    info.bmiHeader.biHeight = -img->bitmap.height;
    info.bmiHeader.biPlanes = 1;
    // Thirty-two bits with BI_RGB matches the image's one-word-per-pixel layout, with blue in the
    // lowest byte.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return OutOfMemory;
    // The DIB is exactly width × height words, the same count as the image's pixel vector, so a
    // plain copy fills it.
    std::copy(img->bitmap.pixels.begin(), img->bitmap.pixels.end(), static_cast<std::uint32_t*>(bits));
    HDC memory = CreateCompatibleDC(nullptr);
    // Selecting the DIB into the memory DC makes GDI calls on that DC write straight into its
    // bits.
    SelectObject(memory, bitmap);
    g->imageDC = memory;
    g->imageDCBitmap = bitmap;
    g->dcOut = true;
    *dc = memory;
    return Ok;
}

Status GdipReleaseDC(GpGraphics* graphics, HDC dc) {
    GP_OBJECT(GraphicsObject, g, graphics);
    // The handle must be the one lent. For a DC graphics that is g->dc, and for an image it is the
    // memory DC. A second release, after dcOut is cleared, is refused.
    if (!g->dcOut || (g->dc ? dc != g->dc : dc != g->imageDC))
        return InvalidParameter;
    g->dcOut = false;
    if (g->imageDC) {
        ImageObject* img = FindImage(g->image);
        BITMAP info{};
        GetObjectW(g->imageDCBitmap, sizeof(info), &info);
        auto bits = static_cast<const std::uint32_t*>(info.bmBits);
        // Pixels are copied back only if the image still has the DIB's size. An image turned or
        // resized meanwhile keeps its own pixels.
        if (img && bits && img->bitmap.width == info.bmWidth && img->bitmap.height == info.bmHeight) {
            // GDI leaves alpha meaningless: pixels it changed come back opaque.
            for (size_t i = 0; i < img->bitmap.pixels.size(); ++i) {
                std::uint32_t& p = img->bitmap.pixels[i];
                // Only the colour bits are compared. For example, an untouched 0x80112233 keeps
                // its alpha of 0x80, while a pixel GDI set to 0x00445566 becomes 0xFF445566.
                if ((bits[i] & 0xFFFFFFu) != (p & 0xFFFFFFu))
                    p = bits[i] | 0xFF000000u;
            }
        }
        // The DC and the bitmap are freed on every valid release, whether or not pixels were
        // copied back.
        DeleteDC(g->imageDC);
        DeleteObject(g->imageDCBitmap);
        g->imageDC = nullptr;
        g->imageDCBitmap = nullptr;
    }
    return Ok;
}

Status GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
    GP_GRAPHICS(g, graphics);
    return Guard([&] {
        // The surface is built inside the guarded call so that its destructor forces opaque alpha
        // before the call returns.
        Surface surface(*g);
        if (surface.Check() != Ok)
            return surface.Check();
        // Targets without pixels, such as printers and recorders, give Ok with nothing drawn.
        if (surface.HasPixels())
            gp::Clear(surface.Target(), g->Context(), color);
        return Ok;
    });
}

// ---- Quality settings ----

Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
    GP_GRAPHICS(g, graphics);
    // Values outside the enumeration's first and last members are refused. Every value inside the
    // range is stored as given.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return InvalidParameter;
    // Default and high speed draw without anti-aliasing, as GDI+ does; the mode reads back as set.
    g->state.smoothing = mode;
    return Ok;
}

Status GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
    GP_GRAPHICS(g, graphics);
    if (!mode)
        return InvalidParameter;
    *mode = g->state.smoothing;
    return Ok;
}

Status GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
    GP_GRAPHICS(g, graphics);
    // The range runs from the system default to grid-fit ClearType. Context() turns it into a
    // single on/off flag for text smoothing.
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return InvalidParameter;
    g->state.textHint = hint;
    return Ok;
}

Status GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint) {
    GP_GRAPHICS(g, graphics);
    if (!hint)
        return InvalidParameter;
    *hint = g->state.textHint;
    return Ok;
}

Status GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode) {
    GP_GRAPHICS(g, graphics);
    // Only the two defined modes are taken. Any other value would make Context() treat the mode as
    // source-over.
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)
        return InvalidParameter;
    g->state.compositing = mode;
    return Ok;
}

Status GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode) {
    GP_GRAPHICS(g, graphics);
    if (!mode)
        return InvalidParameter;
    *mode = g->state.compositing;
    return Ok;
}

Status GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality) {
    GP_GRAPHICS(g, graphics);
    // The quality is stored and read back, and Context() does not read it.
    if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
        return InvalidParameter;
    g->state.compositingQuality = quality;
    return Ok;
}

Status GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality) {
    GP_GRAPHICS(g, graphics);
    if (!quality)
        return InvalidParameter;
    *quality = g->state.compositingQuality;
    return Ok;
}

Status GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
    GP_GRAPHICS(g, graphics);
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return InvalidParameter;
    // Default and low quality are stored as bilinear, and high quality as high-quality bicubic. A
    // getter after setting Default therefore returns Bilinear, not Default.
    g->state.interpolation = mode == InterpolationModeDefault || mode == InterpolationModeLowQuality
                                 ? InterpolationModeBilinear
                             : mode == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic
                                                                    : mode;
    return Ok;
}

Status GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
    GP_GRAPHICS(g, graphics);
    if (!mode)
        return InvalidParameter;
    *mode = g->state.interpolation;
    return Ok;
}

Status GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
    GP_GRAPHICS(g, graphics);
    // The offset range ends at Half. Context() turns Half and HighQuality into a half-pixel shift.
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return InvalidParameter;
    g->state.pixelOffset = mode;
    return Ok;
}

Status GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode) {
    GP_GRAPHICS(g, graphics);
    if (!mode)
        return InvalidParameter;
    *mode = g->state.pixelOffset;
    return Ok;
}

Status GdipSetPageUnit(GpGraphics* graphics, GpUnit unit) {
    GP_GRAPHICS(g, graphics);
    // World units are refused because the page unit must name a physical or device size that
    // PixelsPerUnit can turn into pixels. Display through millimeter are taken.
    if (unit <= UnitWorld || unit > UnitMillimeter)
        return InvalidParameter;
    g->state.pageUnit = unit;
    return Ok;
}

Status GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit) {
    GP_GRAPHICS(g, graphics);
    if (!unit)
        return InvalidParameter;
    *unit = g->state.pageUnit;
    return Ok;
}

Status GdipSetPageScale(GpGraphics* graphics, REAL scale) {
    GP_GRAPHICS(g, graphics);
    // The negated comparison also refuses NaN, since NaN > 0 is false. Infinity is refused
    // separately, so the page factor stays finite and positive.
    if (!(scale > 0) || !std::isfinite(scale))
        return InvalidParameter;
    g->state.pageScale = scale;
    return Ok;
}

Status GdipGetPageScale(GpGraphics* graphics, REAL* scale) {
    GP_GRAPHICS(g, graphics);
    if (!scale)
        return InvalidParameter;
    *scale = g->state.pageScale;
    return Ok;
}

// A fixed 96 is returned for every graphics, whether it is made on a DC or an image.
Status GdipGetDpiX(GpGraphics* graphics, REAL* dpi) {
    GP_GRAPHICS(g, graphics);
    if (!dpi)
        return InvalidParameter;
    *dpi = 96;
    return Ok;
}

// As with the horizontal resolution, the value is fixed at 96 and doesn't depend on the target.
Status GdipGetDpiY(GpGraphics* graphics, REAL* dpi) {
    GP_GRAPHICS(g, graphics);
    if (!dpi)
        return InvalidParameter;
    *dpi = 96;
    return Ok;
}

// ---- World transform ----

Status GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
    GP_GRAPHICS(g, graphics);
    // The source matrix is copied, so later edits to the matrix object don't change this graphics.
    MatrixObject* m = Find<MatrixObject>(matrix);
    if (!m)
        return InvalidParameter;
    g->state.world = m->m;
    return Ok;
}

// Writes into the caller's matrix object, which must already exist. A null or unknown handle is
// refused.
Status GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
    GP_GRAPHICS(g, graphics);
    MatrixObject* m = Find<MatrixObject>(matrix);
    if (!m)
        return InvalidParameter;
    m->m = g->state.world;
    return Ok;
}

// A value-initialised matrix is taken to be the identity.
Status GdipResetWorldTransform(GpGraphics* graphics) {
    GP_GRAPHICS(g, graphics);
    g->state.world = {};
    return Ok;
}

Status GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order) {
    GP_GRAPHICS(g, graphics);
    MatrixObject* m = Find<MatrixObject>(matrix);
    if (!m || !ValidOrder(order))
        return InvalidParameter;
    Combine(*g, m->m, order);
    return Ok;
}

// A pure translation, combined in the requested order.
Status GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
    GP_GRAPHICS(g, graphics);
    if (!ValidOrder(order))
        return InvalidParameter;
    Combine(*g, {1, 0, 0, 1, dx, dy}, order);
    return Ok;
}

Status GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
    GP_GRAPHICS(g, graphics);
    if (!ValidOrder(order))
        return InvalidParameter;
    Combine(*g, {sx, 0, 0, sy, 0, 0}, order);
    return Ok;
}

Status GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order) {
    GP_GRAPHICS(g, graphics);
    if (!ValidOrder(order))
        return InvalidParameter;
    // The angle is in degrees and turns clockwise in y-down pixel space, following the {c, s, −s,
    // c} layout.
    double r = angle * std::numbers::pi / 180.0;
    auto c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
    // At exact multiples of 90°, cosine and sine are rounded to −1, 0 or 1, so 90° gives c=0 and
    // s=1 exactly instead of a tiny leftover that would blur axis-aligned drawing.
    if (std::fmod(std::abs(angle), 90.0f) == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    Combine(*g, {c, s, -s, c, 0, 0}, order);
    return Ok;
}

Status GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
    GP_GRAPHICS(g, graphics);
    if (!state)
        return InvalidParameter;
    // Each save gets the next number from a counter on this graphics, so numbers are never reused
    // within it. The whole state, including the shared clip pointer, is copied onto the stack.
    return Guard([&] {
        *state = g->nextSaved++;
        g->saved.emplace_back(*state, g->state);
        return Ok;
    });
}

// The search runs from the newest save backwards. The matching state is restored, and that entry
// and every later one are dropped. With saves 1, 2 and 3, restoring 2 brings back the state from
// save 2 and leaves only save 1.
Status GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
    GP_GRAPHICS(g, graphics);
    for (size_t i = g->saved.size(); i-- > 0;) {
        if (g->saved[i].first == state) {
            g->state = g->saved[i].second;
            g->saved.resize(i);
            return Ok;
        }
    }
    return Ok; // an unknown state changes nothing
}

// ---- Clipping ----

Status GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* source, CombineMode mode) {
    GP_GRAPHICS(g, graphics);
    // The source may be this same graphics. Its clip pointer is shared, not copied, which works
    // because regions are immutable.
    GraphicsObject* other = Find<GraphicsObject>(source);
    if (!other || !ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        gp::RegionStep step;
        // The source clip is already in pixel units, so the step gets no transform. A source
        // without a clip leaves the step default-constructed.
        if (other->state.clip) {
            step.kind = gp::RegionStep::Kind::Region;
            step.region = other->state.clip;
        }
        CombineClip(*g, std::move(step), mode);
        return Ok;
    });
}

Status GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode) {
    GP_GRAPHICS(g, graphics);
    if (!ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Rect;
        step.rect = {x, y, width, height};
        // The rectangle is given in world units. Storing the current world-to-pixel mapping with
        // it freezes its pixel placement, so later transform changes don't move this clip.
        step.transform = g->WorldToPixels();
        CombineClip(*g, std::move(step), mode);
        return Ok;
    });
}

// Integer coordinates are turned into REAL and go through the float path unchanged.
Status GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode) {
    return GdipSetClipRect(graphics, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                           static_cast<REAL>(height), mode);
}

Status GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode) {
    GP_GRAPHICS(g, graphics);
    PathObject* p = Find<PathObject>(path);
    if (!p || !ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Path;
        // The path is taken from the path object when the clip is set, together with the current
        // transform.
        step.path = p->path;
        step.transform = g->WorldToPixels();
        CombineClip(*g, std::move(step), mode);
        return Ok;
    });
}

Status GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode) {
    GP_GRAPHICS(g, graphics);
    RegionObject* r = Find<RegionObject>(region);
    if (!r || !ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Region;
        // The region object's contents are copied into a new immutable region, so later edits to
        // that region object don't reach the clip.
        step.region = std::make_shared<const gp::Region>(r->region);
        step.transform = g->WorldToPixels();
        CombineClip(*g, std::move(step), mode);
        return Ok;
    });
}

Status GdipSetClipHrgn(GpGraphics* graphics, HRGN hrgn, CombineMode mode) {
    GP_GRAPHICS(g, graphics);
    if (!ValidMode(mode))
        return InvalidParameter;
    return Guard([&] {
        gp::Region pixels;
        // A handle that can't be turned into a region gives InvalidParameter, and the clip stays
        // as it was.
        if (!HrgnRegion(hrgn, pixels))
            return InvalidParameter;
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Region;
        step.region = std::make_shared<const gp::Region>(std::move(pixels));
        // The step gets no transform, so the handle region's coordinates enter the clip as they
        // stand, unlike rect, path and region steps.
        CombineClip(*g, std::move(step), mode);
        return Ok;
    });
}

// Dropping the pointer means no clip at all, which is different from an empty region that would
// hide everything.
Status GdipResetClip(GpGraphics* graphics) {
    GP_GRAPHICS(g, graphics);
    g->state.clip.reset();
    return Ok;
}

Status GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy) {
    GP_GRAPHICS(g, graphics);
    // With no clip there is nothing to move, and the state stays unclipped.
    if (!g->state.clip)
        return Ok;
    return Guard([&] {
        gp::Matrix m = g->WorldToPixels();
        gp::RegionStep step;
        step.kind = gp::RegionStep::Kind::Region;
        step.region = g->state.clip;
        // The world-unit offset is mapped through only the linear part of the world-to-pixel
        // matrix, so the result is a pure pixel shift. With a page factor of 2 and an identity
        // world, dx=5 moves the clip by 10 pixels.
        step.transform = {1, 0, 0, 1, m.m11 * dx + m.m21 * dy, m.m12 * dx + m.m22 * dy};
        gp::Region region;
        region.steps.push_back(std::move(step));
        // The old clip is wrapped as a single shifted step inside a new region, not edited, so
        // saved states that share it stay as they were.
        g->state.clip = std::make_shared<const gp::Region>(std::move(region));
        return Ok;
    });
}

Status GdipGetClip(GpGraphics* graphics, GpRegion* region) {
    GP_GRAPHICS(g, graphics);
    RegionObject* r = Find<RegionObject>(region);
    if (!r)
        return InvalidParameter;
    return Guard([&] {
        // The region object's contents are replaced by the clip expressed in world units.
        r->region = WorldClip(*g);
        return Ok;
    });
}

Status GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect) {
    GP_GRAPHICS(g, graphics);
    if (!rect)
        return InvalidParameter;
    return Guard([&] {
        // The bounds are taken from the clip after it has been mapped back to world units.
        gp::RectF b = gp::RegionBounds(WorldClip(*g));
        *rect = {b.x, b.y, b.width, b.height};
        return Ok;
    });
}

// Reports TRUE only when a clip exists and RegionEmpty finds it empty. With no clip the result is
// FALSE.
Status GdipIsClipEmpty(GpGraphics* graphics, BOOL* result) {
    GP_GRAPHICS(g, graphics);
    if (!result)
        return InvalidParameter;
    return Guard([&] {
        *result = g->state.clip && gp::RegionEmpty(*g->state.clip) ? TRUE : FALSE;
        return Ok;
    });
}

// The point is tested in world units against the clip mapped back from pixels by WorldClip.
Status GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result) {
    GP_GRAPHICS(g, graphics);
    if (!result)
        return InvalidParameter;
    return Guard([&] {
        *result = gp::RegionContains(WorldClip(*g), {x, y}) ? TRUE : FALSE;
        return Ok;
    });
}
