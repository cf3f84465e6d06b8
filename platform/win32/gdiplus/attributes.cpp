// GDI+ image attributes: colour remapping, colour keys, colour matrices, gamma, thresholds and output
// channels applied to an image's pixels as it is drawn.
#include <cmath>

#include "platform/win32/gdiplus/gdiplus_private.h"

namespace gdiplus {

namespace {

// Tests one 8-bit channel, picked by shift (16 red, 8 green, 0 blue), against the same channel of
// low and high; both bounds are inclusive.
bool Between(ARGB c, ARGB low, ARGB high, int shift) {
    ARGB v = (c >> shift) & 0xFF;
    return v >= ((low >> shift) & 0xFF) && v <= ((high >> shift) & 0xFF);
}

// Maps a 0..1 value to 0..255, clamping first so matrix or gamma results outside the range
// saturate; for example 0.5 gives lround(127.5) = 128.
ARGB Channel(double v) {
    return static_cast<ARGB>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Treats the pixel as the row vector [r, g, b, a, 1] scaled to 0..1 and multiplies it by the 5x5
// matrix; columns 0..3 give the new r, g, b, a, and row 4 adds a constant offset to each.
ARGB ApplyMatrix(ARGB c, const ColorMatrix& m) {
    // Alpha is read from the top byte without a mask because ARGB is unsigned, so the shift leaves
    // only those 8 bits.
    double v[5] = {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                   (c >> 24) / 255.0, 1};
    double out[4];
    for (int j = 0; j < 4; ++j) {
        out[j] = 0;
        for (int i = 0; i < 5; ++i)
            out[j] += v[i] * m.m[i][j];
    }
    // Output columns are ordered r, g, b, a, so column 3 goes back into the alpha byte.
    return (Channel(out[3]) << 24) | (Channel(out[0]) << 16) | (Channel(out[1]) << 8) | Channel(out[2]);
}

// Runs the stages in a fixed order: remap, colour key, matrix, gamma, threshold, output channel;
// each later stage sees the result of the earlier ones.
ARGB Adjust(ARGB c, const Adjustments& a) {
    if (a.noOp)
        return c;
    // Only the first entry whose old colour equals the whole ARGB value, alpha included, is
    // applied.
    for (const ColorMap& map : a.remap)
        if (map.oldColor == c) {
            c = map.newColor;
            break;
        }
    // The key compares red, green and blue only, so alpha has no effect; a keyed pixel becomes 0
    // (transparent black) and skips every later stage.
    if (a.keyEnabled && Between(c, a.keyLow, a.keyHigh, 16) && Between(c, a.keyLow, a.keyHigh, 8) &&
        Between(c, a.keyLow, a.keyHigh, 0))
        return 0;
    if (a.matrixEnabled) {
        // A pixel counts as grey when its red, green and blue are all equal, whatever its alpha.
        bool gray = ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
        if (gray && a.matrixFlags == ColorMatrixFlagsSkipGrays)
            ; // greys pass unchanged
        else if (gray && a.matrixFlags == ColorMatrixFlagsAltGray && a.grayEnabled)
            c = ApplyMatrix(c, a.grayMatrix);
        else
            c = ApplyMatrix(c, a.matrix);
    }
    // Raises each colour channel to the gamma power and leaves alpha alone; with gamma 2 a channel
    // of 128 becomes lround(0.502^2 * 255) = 64.
    if (a.gammaEnabled && a.gamma > 0) {
        auto g = [&](int shift) {
            return Channel(std::pow(((c >> shift) & 0xFF) / 255.0, a.gamma)) << shift;
        };
        c = (c & 0xFF000000u) | g(16) | g(8) | g(0);
    }
    // Each colour channel becomes 255 or 0; with threshold 0.5 a channel of 128 (0.502) turns to
    // 255 and 127 (0.498) to 0.
    if (a.thresholdEnabled) {
        auto t = [&](int shift) {
            return (((c >> shift) & 0xFF) / 255.0 >= a.threshold ? 0xFFu : 0u) << shift;
        };
        c = (c & 0xFF000000u) | t(16) | t(8) | t(0);
    }
    // ColorChannelFlagsLast is accepted by the setter but leaves pixels unchanged here.
    if (a.channelEnabled && a.channel != ColorChannelFlagsLast) {
        ARGB r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        ARGB v = 0;
        switch (a.channel) {
        case ColorChannelFlagsC:
            v = 255 - r;
            break;
        case ColorChannelFlagsM:
            v = 255 - g;
            break;
        case ColorChannelFlagsY:
            v = 255 - b;
            break;
        default:
            // Any channel other than C, M or Y is handled as K: the ink is 255 minus the largest
            // colour channel, so after the inversion below the grey level equals that maximum.
            v = 255 - std::max({r, g, b});
            break;
        }
        // The channel's ink shows as grey: full ink black.
        v = 255 - v;
        c = (c & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
    return c;
}

} // namespace

// Works on a copy of the source, leaving the caller's bitmap untouched, and adjusts every pixel
// with the settings For returns for this type.
gp::Bitmap AttributesObject::Apply(const gp::Bitmap& source, ColorAdjustType type) const {
    const Adjustments& a = For(type);
    gp::Bitmap result = source;
    if (a.noOp)
        return result;
    for (std::uint32_t& p : result.pixels)
        p = Adjust(p, a);
    return result;
}

// Adjusts one colour with the same stages as a bitmap pixel; used for palette entries.
ARGB AttributesObject::ApplyColor(ARGB color, ColorAdjustType type) const {
    return Adjust(color, For(type));
}

} // namespace gdiplus

using namespace gdiplus;

namespace {

// The category a call changes: it has settings of its own from now on.
Adjustments* Category(AttributesObject& a, ColorAdjustType type) {
    // Out-of-range types are refused here, so callers can index categories without further checks.
    if (type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount)
        return nullptr;
    Adjustments& adjustments = a.categories[type];
    adjustments.used = true;
    return &adjustments;
}

// Looks up the attributes object and its category, and returns InvalidParameter from the enclosing
// API function when either step fails.
#define GP_CATEGORY(name, attributes, type)                                                                  \
    GP_OBJECT(AttributesObject, object, attributes);                                                         \
    Adjustments* name = Category(*object, type);                                                             \
    if (!name)                                                                                               \
        return InvalidParameter;

} // namespace

// The returned handle owns a fresh AttributesObject with default settings for every category.
Status GdipCreateImageAttributes(GpImageAttributes** attributes) {
    GP_STARTED();
    if (!attributes)
        return InvalidParameter;
    return Guard([&] {
        *attributes = Add<GpImageAttributes>(std::make_unique<AttributesObject>());
        return Ok;
    });
}

// The clone copies every category and the wrap settings at once, so later changes to either object
// do not affect the other.
Status GdipCloneImageAttributes(const GpImageAttributes* attributes, GpImageAttributes** clone) {
    GP_OBJECT(AttributesObject, a, attributes);
    if (!clone)
        return InvalidParameter;
    return Guard([&] {
        *clone = Add<GpImageAttributes>(std::make_unique<AttributesObject>(*a));
        return Ok;
    });
}

Status GdipDisposeImageAttributes(GpImageAttributes* attributes) {
    GP_OBJECT(AttributesObject, a, attributes);
    RemoveEntry(attributes);
    return Ok;
}

// Replaces all of the category's settings with defaults, but unlike a reset it keeps the category
// marked as used.
Status GdipSetImageAttributesToIdentity(GpImageAttributes* attributes, ColorAdjustType type) {
    GP_CATEGORY(c, attributes, type);
    *c = Adjustments{};
    c->used = true;
    return Ok;
}

// Restores the defaults directly, without going through Category, so the category is not marked as
// used.
Status GdipResetImageAttributes(GpImageAttributes* attributes, ColorAdjustType type) {
    GP_OBJECT(AttributesObject, a, attributes);
    if (type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount)
        return InvalidParameter;
    a->categories[type] = Adjustments{};
    return Ok;
}

// When disabling, the stored matrices and flags stay as they are and only the enable flag is
// cleared.
Status GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                         const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                         ColorMatrixFlags flags) {
    GP_CATEGORY(c, attributes, type);
    if (enable) {
        // AltGray needs a grey matrix; the other flags accept a null one.
        if (!colorMatrix || flags < ColorMatrixFlagsDefault || flags > ColorMatrixFlagsAltGray ||
            (flags == ColorMatrixFlagsAltGray && !grayMatrix))
            return InvalidParameter;
        c->matrix = *colorMatrix;
        // A grey matrix is stored whenever one is passed, even with flags that never use it.
        c->grayEnabled = grayMatrix != nullptr;
        if (grayMatrix)
            c->grayMatrix = *grayMatrix;
        c->matrixFlags = flags;
    }
    c->matrixEnabled = enable != FALSE;
    return Ok;
}

Status GdipSetImageAttributesThreshold(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                       REAL threshold) {
    // The threshold value is stored even when the stage is being disabled, and it is not
    // range-checked.
    GP_CATEGORY(c, attributes, type);
    c->thresholdEnabled = enable != FALSE;
    c->threshold = threshold;
    return Ok;
}

Status GdipSetImageAttributesGamma(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                   REAL gamma) {
    GP_CATEGORY(c, attributes, type);
    // The negated comparison also rejects NaN; a disabled gamma is stored without any check.
    if (enable && !(gamma > 0))
        return InvalidParameter;
    c->gammaEnabled = enable != FALSE;
    c->gamma = gamma;
    return Ok;
}

Status GdipSetImageAttributesNoOp(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable) {
    GP_CATEGORY(c, attributes, type);
    c->noOp = enable != FALSE;
    return Ok;
}

// Keys are compared per channel, so a low value above the high value in any channel matches
// nothing.
Status GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                       ARGB colorLow, ARGB colorHigh) {
    GP_CATEGORY(c, attributes, type);
    c->keyEnabled = enable != FALSE;
    c->keyLow = colorLow;
    c->keyHigh = colorHigh;
    return Ok;
}

Status GdipSetImageAttributesOutputChannel(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                           ColorChannelFlags channelFlags) {
    GP_CATEGORY(c, attributes, type);
    // The range check applies even when disabling.
    if (channelFlags < ColorChannelFlagsC || channelFlags > ColorChannelFlagsLast)
        return InvalidParameter;
    c->channelEnabled = enable != FALSE;
    c->channel = channelFlags;
    return Ok;
}

// The profile name is never read: enabling reports NotImplemented and disabling changes nothing.
Status GdipSetImageAttributesOutputChannelColorProfile(GpImageAttributes* attributes, ColorAdjustType type,
                                                       BOOL enable, const WCHAR* colorProfileFilename) {
    GP_OBJECT(AttributesObject, a, attributes);
    if (type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount)
        return InvalidParameter;
    return enable ? NotImplemented : Ok;
}

Status GdipSetImageAttributesRemapTable(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                        UINT mapSize, const ColorMap* map) {
    GP_CATEGORY(c, attributes, type);
    // Disabling ignores map and mapSize and empties the table.
    if (enable && (!map || mapSize == 0))
        return InvalidParameter;
    // The copy can allocate, so it runs inside Guard.
    return Guard([&] {
        if (enable)
            c->remap.assign(map, map + mapSize);
        else
            c->remap.clear();
        return Ok;
    });
}

// The wrap settings belong to the whole object rather than to one category; GdipCreateTextureIA
// reads the wrap mode from here.
Status GdipSetImageAttributesWrapMode(GpImageAttributes* attributes, WrapMode wrap, ARGB color, BOOL clamp) {
    GP_OBJECT(AttributesObject, a, attributes);
    if (wrap < WrapModeTile || wrap > WrapModeClamp)
        return InvalidParameter;
    a->wrap = wrap;
    a->wrapColor = color;
    return Ok;
}

Status GdipGetImageAttributesAdjustedPalette(GpImageAttributes* attributes, ColorPalette* palette,
                                             ColorAdjustType type) {
    GP_OBJECT(AttributesObject, a, attributes);
    // This call refuses ColorAdjustTypeDefault, which the setters accept.
    if (!palette || palette->Count == 0 || type < ColorAdjustTypeBitmap || type >= ColorAdjustTypeCount)
        return InvalidParameter;
    // Palette entries are rewritten in place.
    for (UINT i = 0; i < palette->Count; ++i)
        palette->Entries[i] = a->ApplyColor(palette->Entries[i], type);
    return Ok;
}
