// TBitmap: a DIB section of the bitmap's pixel format with a canvas on a memory DC, read from and written
// to BMP files; and the drawing of decoded pixels the other picture classes share.
#include "platform/framework/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/codecs/Bmp.h"
#include "platform/framework/GraphicsPrivate.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/win32/winuser.h"

// ---- Shared helpers ----

namespace {

// Holds a header followed by a table of 256 colours, so it can be passed as a BITMAPINFO that
// carries a palette or, for 16-bit sections, three bitfield masks in the first three entries.
struct TDibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// Value-initialises the whole struct, so every colour entry is zero and no palette is used. The
// negative height makes row 0 the top row, so a pixel buffer in reading order can be passed
// straight to the DIB calls.
TDibInfo TopDown32(int width, int height) {
    TDibInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_RGB;
    return info;
}

} // namespace

namespace graphics {

// Reads everything from the current position to the end of the stream. The result is empty when
// the position is already at or past the end.
codecs::Bytes ReadRest(TStream& stream) {
    Int64 rest = stream.Size() - stream.Position();
    if (rest <= 0)
        return {};
    // ReadBuffer takes an Integer count, so a remainder that does not fit in 32 bits is rejected
    // rather than truncated.
    if (rest > INT32_MAX)
        throw EInvalidGraphic(Consts::SInvalidImage);
    codecs::Bytes bytes(static_cast<size_t>(rest));
    stream.ReadBuffer(bytes.data(), static_cast<Integer>(rest));
    return bytes;
}

// An empty buffer writes nothing, so WriteBuffer is never called with a zero count.
void WriteAll(TStream& stream, const codecs::Bytes& bytes) {
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

namespace {

// A pixel of a picture as AlphaBlend takes it: premultiplied, and opaque when the picture has no alpha.
std::uint32_t Premultiplied(std::uint32_t p, bool hasAlpha) {
    const std::uint32_t a = hasAlpha ? p >> 24 : 0xFF;
    // Worked example: 0x80FF0000 with alpha gives a = 128 and r = 255 * 128 / 255 = 128, so the
    // result is 0x80800000. Without alpha, a is 255 and the colour is unchanged.
    const std::uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                        b = (p & 0xFF) * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The picture's pixel that a stretching blit reads for the device pixel `offset` pixels into a
// destination `shown` pixels long: the one under the device pixel's centre, as the surface maps them.
int SampledOffset(int offset, int shown, int extent) {
    // Worked example: a destination 100 pixels long showing 400 picture pixels maps device pixel 0
    // to floor(0.005 * 400) = 2 and device pixel 99 to floor(0.995 * 400) = 398. The result stays
    // below extent because f stays below 1.
    const double f = (offset + 0.5) / shown;
    return static_cast<int>(std::floor(f * extent));
}

// A 32-bit top-down DIB section selected into a memory DC, freed with it.
class Section {
public:
    // When CreateDIBSection fails, the constructor stops before any DC is made. Bits() then stays
    // null, and the destructor has nothing to free.
    Section(int width, int height) {
        TDibInfo info = TopDown32(width, height);
        void* bits = nullptr;
        FBitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
        if (FBitmap == nullptr)
            return;
        FBits = static_cast<std::uint32_t*>(bits);
        FDC = CreateCompatibleDC(nullptr);
        FOld = SelectObject(FDC, FBitmap);
    }
    // The section is deselected from the DC before either object is deleted, so the bitmap is not
    // held by a live DC when it is destroyed.
    ~Section() {
        if (FBitmap == nullptr)
            return;
        SelectObject(FDC, FOld);
        DeleteDC(FDC);
        DeleteObject(FBitmap);
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // Null when no section of that size could be had.
    std::uint32_t* Bits() const { return FBits; }
    HDC DC() const { return FDC; }

private:
    // Null when creation failed, in which case FDC and FOld stay null as well.
    HBITMAP FBitmap = nullptr;
    std::uint32_t* FBits = nullptr;
    HDC FDC = nullptr;
    HGDIOBJ FOld = nullptr;
};

// A picture shown smaller than it is on a display or a bitmap converts only the device pixels that
// show, each from the pixel the stretching blit would read, and blends them one to one: drawing a large
// picture small costs what is drawn, not the picture. False where converting the whole picture is the
// smaller work, and on a printer or for a mirrored rectangle, which take the picture itself.
bool DrawSampled(HDC dc, const TRect& rect, const codecs::Image& image) {
    // Printers and other non-display devices get the whole picture, because only a raster display
    // is worth sampling for.
    if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY)
        return false;
    POINT corners[2] = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
    // Both corners are mapped to device pixels. A rectangle that comes out mirrored or empty after
    // mapping falls back to the whole-picture path.
    if (!LPtoDP(dc, corners, 2) || corners[1].x <= corners[0].x || corners[1].y <= corners[0].y)
        return false;
    const TRect shown(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    RECT clip{};
    const int kind = GetClipBox(dc, &clip);
    if (kind == ERROR)
        return false;
    // Nothing of the DC is visible, so the drawing is complete with no work done. Returning true
    // stops DrawImage from converting the picture.
    if (kind == NULLREGION)
        return true;
    POINT box[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
    LPtoDP(dc, box, 2);
    // A scaled mapping may round the box inwards by a pixel; the blend clips what lies beyond it.
    const TRect visible(std::max(shown.Left, std::min(box[0].x, box[1].x) - 1),
                        std::max(shown.Top, std::min(box[0].y, box[1].y) - 1),
                        std::min(shown.Right, std::max(box[0].x, box[1].x) + 1),
                        std::min(shown.Bottom, std::max(box[0].y, box[1].y) + 1));
    // The picture lies wholly outside the clip box, so nothing is drawn and the caller is told the
    // work is done.
    if (visible.Right <= visible.Left || visible.Bottom <= visible.Top)
        return true;
    const int width = visible.Width(), height = visible.Height();
    // Worked example: a 100x100 picture shown at 200x200 has 40000 visible pixels against 10000
    // picture pixels, so the whole picture is converted instead. Shown at 50x50 (2500 pixels), it
    // is sampled.
    if (Int64(width) * height >= Int64(image.width) * image.height)
        return false;
    Section section(width, height);
    // A failed allocation still returns true, so DrawImage does not go on to try a larger section.
    if (section.Bits() == nullptr)
        return true;
    // Each column's source x is computed once and reused for every row.
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<size_t>(x)] =
            SampledOffset(visible.Left + x - shown.Left, shown.Width(), image.width);
    for (int y = 0; y < height; ++y) {
        const int sy = SampledOffset(visible.Top + y - shown.Top, shown.Height(), image.height);
        std::uint32_t* out = section.Bits() + static_cast<size_t>(y) * static_cast<size_t>(width);
        // Each device pixel reads a single picture pixel, so the section is blended one to one
        // with no further stretching.
        for (int x = 0; x < width; ++x)
            out[x] = Premultiplied(image.Pixel(columns[static_cast<size_t>(x)], sy), image.hasAlpha);
    }
    // In device pixels, whatever the DC's mapping.
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // Per-pixel alpha with no extra constant fade. This needs the premultiplied values produced
    // above.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, visible.Left, visible.Top, width, height, section.DC(), 0, 0, width, height, blend);
    // Restoring the saved state gives back the caller's mapping mode and origins, which were reset
    // only so that the visible rectangle's device coordinates could be used directly.
    RestoreDC(dc, saved);
    return true;
}

} // namespace

// An empty picture or rectangle draws nothing. Otherwise the sampled path is tried first, and the
// full conversion below runs only when that path returns false.
void DrawImage(HDC dc, const TRect& rect, const codecs::Image& image) {
    if (image.Empty() || rect.IsEmpty() || DrawSampled(dc, rect, image))
        return;
    // The section has the picture's own size, so its buffer has image.width * image.height
    // entries, matching image.pixels one to one in top-down order.
    Section section(image.width, image.height);
    if (section.Bits() == nullptr)
        return;
    for (size_t i = 0; i < image.pixels.size(); ++i)
        section.Bits()[i] = Premultiplied(image.pixels[i], image.hasAlpha);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // AlphaBlend stretches the whole picture into the rectangle in the DC's own logical
    // coordinates.
    AlphaBlend(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), section.DC(), 0, 0, image.width,
               image.height, blend);
}

// Returns a copy in which pixels of the given colour become fully transparent and all others fully
// opaque. The colour channels are kept.
codecs::Image MaskByColor(const codecs::Image& image, COLORREF transparent) {
    codecs::Image result = image;
    // COLORREF keeps red in the low byte, while the pixels keep it in bits 16 to 23, so red and
    // blue are swapped. For example, 0x000000FF (pure red) becomes the key 0xFF0000.
    std::uint32_t key = ((transparent & 0xFF) << 16) | (transparent & 0xFF00) | ((transparent >> 16) & 0xFF);
    for (std::uint32_t& p : result.pixels)
        p = (p & 0xFFFFFF) == key ? (p & 0xFFFFFF) : (p | 0xFF000000);
    // Set even when no pixel matched, so drawing always goes through the alpha path.
    result.hasAlpha = true;
    return result;
}

} // namespace graphics

// ---- The bitmap's canvas ----

class TBitmapCanvas : public TCanvas {
public:
    // The canvas keeps a raw pointer back to its bitmap, which owns it through FCanvas.
    explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    // Clears the canvas's handle first, so the canvas deselects its pen, brush and font and keeps
    // its pen position. Only then is the bitmap taken out of the DC and the DC deleted.
    void FreeContext() {
        if (FDC == nullptr)
            return;
        SetHandle(nullptr);
        SelectObject(FDC, FOldBitmap);
        DeleteDC(FDC);
        FDC = nullptr;
        FOldBitmap = nullptr;
    }

protected:
    // Called by RequiredState when a drawing call needs a handle. Any earlier DC is freed first,
    // so at most one memory DC exists per canvas.
    void CreateHandle() override {
        FreeContext();
        FDC = CreateCompatibleDC(nullptr);
        // A bitmap without pixels still gets a DC, with the DC's default bitmap left selected.
        if (FBitmap->FHandle != nullptr)
            FOldBitmap = SelectObject(FDC, FBitmap->FHandle);
        SetHandle(FDC);
    }

private:
    TBitmap* FBitmap;
    HDC FDC = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
};

// ---- TBitmap ----

DEFINE_CLASS(TBitmap)

namespace {

// Every format not listed, such as pf32bit, pfDevice and pfCustom, counts as 32 bits, so pfDevice
// bitmaps are stored as 32-bit sections.
int DepthOf(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
        return 15;
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    default:
        return 32;
    }
}

// Maps a decoded depth to a pixel format. Depths without a format of their own become 32-bit when
// the picture has alpha and 24-bit otherwise.
TPixelFormat FormatOfDepth(int depth, bool alpha) {
    switch (depth) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 15:
        return pf15bit;
    case 16:
        return pf16bit;
    case 24:
        return pf24bit;
    case 32:
        return pf32bit;
    default:
        return alpha ? pf32bit : pf24bit;
    }
}

// Takes a colour as 0x00RRGGBB and reorders it into RGBQUAD's blue, green, red fields, with the
// reserved byte zero.
RGBQUAD Quad(std::uint32_t argb) {
    return RGBQUAD{static_cast<BYTE>(argb & 0xFF), static_cast<BYTE>((argb >> 8) & 0xFF),
                   static_cast<BYTE>((argb >> 16) & 0xFF), 0};
}

// The table a new bitmap of the depth gets: black and white, the 16 standard colours, or a colour cube
// with greys.
std::vector<RGBQUAD> DefaultColors(int depth) {
    std::vector<RGBQUAD> colors;
    // Depths above 8 get an empty table.
    if (depth == 1) {
        colors = {Quad(0x000000), Quad(0xFFFFFF)};
    } else if (depth == 4) {
        for (std::uint32_t c :
             {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0x808080u,
              0xC0C0C0u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu})
            colors.push_back(Quad(c));
    } else if (depth == 8) {
        // Six levels per channel, in steps of 51 (0, 51, ..., 255), give 216 entries.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    colors.push_back(
                        Quad(static_cast<std::uint32_t>((r * 51) << 16 | (g * 51) << 8 | b * 51)));
        for (int i = 0; colors.size() < 256; ++i) {
            // The remaining 40 entries, i = 0 to 39, are greys from 0 to 255. For example, i = 20
            // gives 20 * 255 / 39 = 130.
            std::uint32_t v = static_cast<std::uint32_t>(i * 255 / 39);
            colors.push_back(Quad(v << 16 | v << 8 | v));
        }
    }
    return colors;
}

} // namespace

TBitmap::TBitmap() = default;

// Starting from zero size, SetSize returns early for 0x0, so TBitmap(0, 0) creates no section.
TBitmap::TBitmap(Integer width, Integer height) {
    SetSize(width, height);
}

// The canvas goes first, so its DC releases the section before FreeHandle deletes it.
TBitmap::~TBitmap() {
    FCanvas.reset();
    FreeHandle();
}

int TBitmap::BitCount() const {
    return DepthOf(FPixelFormat);
}

// Frees only the canvas's memory DC; the section and its pixels stay.
void TBitmap::FreeContext() {
    if (FCanvas)
        FCanvas->FreeContext();
}

void TBitmap::FreeHandle() {
    // The section must leave the canvas DC before it can be deleted.
    FreeContext();
    if (FHandle != nullptr)
        DeleteObject(FHandle);
    FHandle = nullptr;
    FBits = nullptr;
    FStride = 0;
}

void TBitmap::ReadPixels(std::vector<std::uint32_t>& argb) {
    // Pixels default to opaque white, which is also the result when there is no section.
    argb.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0xFFFFFFFF);
    if (FHandle == nullptr)
        return;
    // A 32-bit section is stored bottom-up, so output row y comes from stored row FHeight - 1 - y.
    // Alpha is copied as stored.
    if (BitCount() == 32) {
        for (int y = 0; y < FHeight; ++y)
            std::memcpy(&argb[static_cast<size_t>(y) * static_cast<size_t>(FWidth)],
                        FBits + static_cast<size_t>(FHeight - 1 - y) * static_cast<size_t>(FStride),
                        static_cast<size_t>(FWidth) * 4);
        return;
    }
    // Other depths are converted by GetDIBits into a top-down 32-bit buffer, and every pixel's top
    // byte is then set to opaque.
    TDibInfo info = TopDown32(FWidth, FHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, FHandle, 0, static_cast<UINT>(FHeight), argb.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteDC(dc);
    for (std::uint32_t& p : argb)
        p |= 0xFF000000;
}

// Expects argb to hold FWidth * FHeight pixels in top-down order.
void TBitmap::WritePixels(const std::vector<std::uint32_t>& argb) {
    if (FHandle == nullptr)
        return;
    if (BitCount() == 32) {
        for (int y = 0; y < FHeight; ++y)
            std::memcpy(FBits + static_cast<size_t>(FHeight - 1 - y) * static_cast<size_t>(FStride),
                        &argb[static_cast<size_t>(y) * static_cast<size_t>(FWidth)],
                        static_cast<size_t>(FWidth) * 4);
        return;
    }
    // Every pixel is written, so the indices start from zero: the conversion merges an 8-bit index
    // into the byte that is there.
    std::memset(FBits, 0, static_cast<size_t>(FStride) * static_cast<size_t>(FHeight));
    // SetDIBits converts the 32-bit top-down pixels into the section's own depth, using the
    // section's palette for indexed formats.
    TDibInfo info = TopDown32(FWidth, FHeight);
    SetDIBits(nullptr, FHandle, 0, static_cast<UINT>(FHeight), argb.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

void TBitmap::Recreate(Integer width, Integer height, TPixelFormat format,
                       const std::vector<RGBQUAD>* colors) {
    // Zero sizes are allowed and leave the bitmap with no section; only negative sizes are
    // rejected.
    if (width < 0 || height < 0)
        throw EInvalidGraphic(Consts::SInvalidImageSize);
    std::vector<std::uint32_t> old;
    Integer oldWidth = FWidth, oldHeight = FHeight;
    // The old pixels are read before FreeHandle destroys the section they live in.
    ReadPixels(old);
    // New parts take the colour of the canvas's brush, white for a bitmap that never had a canvas.
    std::uint32_t fill = 0xFFFFFFFF;
    if (FCanvas) {
        COLORREF c = ColorToRGB(FCanvas->Brush()->Color());
        fill = 0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    FreeHandle();
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
    int depth = BitCount();
    // An explicit table wins over the default one, and both are dropped for depths above 8, which
    // keep no palette.
    FColors = colors != nullptr ? *colors : DefaultColors(depth);
    if (depth > 8)
        FColors.clear();
    if (width > 0 && height > 0) {
        TDibInfo info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = height;
        info.header.biPlanes = 1;
        // A 15-bit section is created as a 16-bit BI_RGB section, and its stride is computed with
        // 16 bits as well.
        info.header.biBitCount = static_cast<WORD>(depth == 15 ? 16 : depth);
        info.header.biCompression = BI_RGB;
        if (depth == 16) {
            info.header.biCompression = BI_BITFIELDS;
            // Sets the three channel masks of a 16-bit section, red in the top five bits, green in
            // the middle six, and blue in the low five.
            const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
            std::memcpy(info.colors, masks, sizeof masks);
        } else if (depth <= 8) {
            // The palette passed to the section is capped at the depth's size, e.g. 16 entries at
            // 4 bits, even when FColors holds more.
            size_t count = std::min<size_t>(FColors.size(), size_t{1} << depth);
            info.header.biClrUsed = static_cast<DWORD>(count);
            std::copy_n(FColors.begin(), count, info.colors);
        }
        void* bits = nullptr;
        FHandle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
        // The old section is already freed and the new size stored, so after this throw the bitmap
        // has no handle.
        if (FHandle == nullptr)
            throw EOutOfMemory(Consts::SInvalidImageSize);
        FBits = static_cast<Byte*>(bits);
        // Rows are padded to a multiple of four bytes. For example, width 3 at 24 bits gives (72 +
        // 31) / 32 * 4 = 12 bytes.
        FStride = ((width * (depth == 15 ? 16 : depth) + 31) / 32) * 4;
        // A picture that had no pixels (a zero width or height) keeps none.
        const int keptRows = old.empty() ? 0 : std::min(height, oldHeight);
        if (depth == 32) {
            // The rows go straight into the section, bottom row first, without a picture in between.
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(FBits + static_cast<size_t>(height - 1 - y) *
                                                                         static_cast<size_t>(FStride));
                // Worked example: growing 4x3 to 6x2 keeps two rows of four old pixels each and
                // fills columns 4 and 5 with the fill colour.
                int kept = y < keptRows ? std::min(width, oldWidth) : 0;
                if (kept > 0)
                    std::copy_n(&old[static_cast<size_t>(y) * static_cast<size_t>(oldWidth)], kept, row);
                std::fill(row + kept, row + width, fill);
            }
            return;
        }
        // Other depths are built as 32-bit pixels first, with the fill everywhere, and then
        // converted in one WritePixels call.
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
        for (int y = 0; y < keptRows; ++y)
            std::copy_n(&old[static_cast<size_t>(y) * static_cast<size_t>(oldWidth)],
                        std::min(width, oldWidth),
                        &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)]);
        WritePixels(pixels);
    }
}

void TBitmap::SetSize(Integer width, Integer height) {
    if (width == FWidth && height == FHeight)
        return;
    // Keeps the current palette through the resize, so indexed pixels keep their colours.
    std::vector<RGBQUAD> colors = FColors;
    Recreate(width, height, FPixelFormat, &colors);
    Changed(this);
}

// Made on first use. Drawing on it fires the bitmap's own change event through OnChange.
TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        FCanvas->OnChange = [this](TObject*) { Changed(this); };
    }
    return FCanvas.get();
}

// Returns the current section as it stands, null when there is none, without creating one.
HBITMAP TBitmap::Handle() {
    return FHandle;
}

void TBitmap::SetHandle(HBITMAP value) {
    if (value == FHandle)
        return;
    // A null handle empties the bitmap: size zero, no section.
    if (value == nullptr) {
        FreeHandle();
        FWidth = FHeight = 0;
        Changed(this);
        return;
    }
    BITMAP bm{};
    if (GetObjectW(value, sizeof bm, &bm) == 0)
        throw EInvalidGraphic(Consts::SInvalidBitmap);
    // The bitmap object is copied into a DIB section of its depth and then freed, as it now belongs to us.
    TPixelFormat format = bm.bmBitsPixel == 1 ? pf1bit : FormatOfDepth(bm.bmBitsPixel, false);
    FreeHandle();
    // Zeroing the size makes Recreate read no old pixels, so none of the previous picture is
    // carried into the new one.
    FWidth = FHeight = 0;
    Recreate(bm.bmWidth, bm.bmHeight, format, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight));
    TDibInfo info = TopDown32(FWidth, FHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, value, 0, static_cast<UINT>(FHeight), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteDC(dc);
    // The given bitmap is deleted once its pixels are copied, so the caller must not use or free
    // it afterwards.
    DeleteObject(value);
    for (std::uint32_t& p : pixels)
        p |= 0xFF000000;
    WritePixels(pixels);
    Changed(this);
}

// Hands the current section to the caller, who then owns it, and rebuilds an identical section for
// the bitmap from the pixels read first.
HBITMAP TBitmap::ReleaseHandle() {
    if (FHandle == nullptr)
        return nullptr;
    std::vector<std::uint32_t> pixels;
    ReadPixels(pixels);
    // The released section must not stay selected into the canvas DC.
    FreeContext();
    HBITMAP released = FHandle;
    FHandle = nullptr;
    FBits = nullptr;
    Integer width = FWidth, height = FHeight;
    FWidth = FHeight = 0;
    std::vector<RGBQUAD> colors = FColors;
    // With the size zeroed and the handle cleared, Recreate starts blank at the old size, format
    // and palette, and WritePixels then restores the picture.
    Recreate(width, height, FPixelFormat, &colors);
    WritePixels(pixels);
    return released;
}

void TBitmap::SetHandleType(TBitmapHandleType value) {
    if (value == HandleType())
        return;
    // bmDDB maps to pfDevice, which DepthOf stores as a 32-bit section, and anything else maps to
    // pf32bit.
    SetPixelFormat(value == bmDDB ? pfDevice : pf32bit);
}

// True only for a 1-bit bitmap whose table is exactly black then white; other two-colour tables do
// not count.
bool TBitmap::Monochrome() const {
    auto same = [](const RGBQUAD& q, BYTE v) { return q.rgbRed == v && q.rgbGreen == v && q.rgbBlue == v; };
    return FPixelFormat == pf1bit && FColors.size() == 2 && same(FColors[0], 0) && same(FColors[1], 0xFF);
}

void TBitmap::SetMonochrome(bool value) {
    if (value == Monochrome())
        return;
    if (value) {
        std::vector<RGBQUAD> colors = DefaultColors(1);
        Recreate(FWidth, FHeight, pf1bit, &colors);
    } else {
        // Leaving monochrome goes to pfDevice with its default empty table; pixels are kept
        // through Recreate's conversion.
        Recreate(FWidth, FHeight, pfDevice, nullptr);
    }
    Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    // pfCustom cannot be created, so it is rejected even when it equals the current format.
    if (value == pfCustom)
        throw EInvalidGraphic(Consts::SInvalidPixelFormat);
    if (value == FPixelFormat)
        return;
    Recreate(FWidth, FHeight, value, nullptr);
    Changed(this);
}

void TBitmap::SetAlphaFormat(TAlphaFormat value) {
    if (value != FAlphaFormat) {
        FAlphaFormat = value;
        Changed(this);
    }
}

void* TBitmap::ScanLine(Integer row) {
    if (row < 0 || row >= FHeight || FBits == nullptr)
        throw EInvalidGraphic(Consts::SScanLine);
    // Row 0 is the top of the picture, so it lives in the last stored row. With FHeight 10, row 0
    // is stored row 9.
    return FBits + static_cast<size_t>(FHeight - 1 - row) * static_cast<size_t>(FStride);
}

// In auto mode the colour is the bottom-left pixel, read through the canvas, which creates the
// canvas and its DC if needed.
TColor TBitmap::TransparentColor() {
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    if (Empty())
        return clDefault;
    // The framework marks a colour taken from the picture with $02000000.
    return static_cast<TColor>(Canvas()->Pixels(0, FHeight - 1)) | 0x02000000;
}

// clDefault always means auto mode, and any other colour means fixed mode, so setting one colour
// also sets the mode.
void TBitmap::SetTransparentColor(TColor value) {
    if (value == FTransparentColor && FTransparentMode == (value == clDefault ? tmAuto : tmFixed))
        return;
    FTransparentColor = value;
    FTransparentMode = value == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
    if (value == FTransparentMode)
        return;
    // Switching to fixed keeps the colour that auto mode currently gives, marker bit included.
    if (value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor());
}

// Frees only the canvas's DC. The section and all pixels stay, and the canvas makes a new DC on
// its next drawing call.
void TBitmap::Dormant() {
    FreeContext();
}

void TBitmap::Assign(TPersistent* source) {
    // Assigning a bitmap to itself does nothing; without this check, its pixels would be read and
    // then freed together with the section they came from.
    if (source == this)
        return;
    if (source == nullptr) {
        FreeHandle();
        FWidth = FHeight = 0;
        Changed(this);
        return;
    }
    // Sources that are not bitmaps are left to the base class.
    auto* bitmap = dynamic_cast<TBitmap*>(source);
    if (bitmap == nullptr) {
        TGraphic::Assign(source);
        return;
    }
    // The source's pixels and palette are taken before this bitmap is rebuilt.
    std::vector<std::uint32_t> pixels;
    bitmap->ReadPixels(pixels);
    FreeHandle();
    FWidth = FHeight = 0;
    std::vector<RGBQUAD> colors = bitmap->FColors;
    Recreate(bitmap->FWidth, bitmap->FHeight, bitmap->FPixelFormat, &colors);
    WritePixels(pixels);
    FAlphaFormat = bitmap->FAlphaFormat;
    FTransparentColor = bitmap->FTransparentColor;
    FTransparentMode = bitmap->FTransparentMode;
    // Transparency is set through the setter rather than copied as a field.
    SetTransparent(bitmap->Transparent());
    Changed(this);
}

// Rebuilds the bitmap from a decoded picture, at the picture's depth and palette where a matching
// format exists.
void TBitmap::LoadFromImage(const codecs::Image& image) {
    std::vector<RGBQUAD> colors;
    for (std::uint32_t c : image.palette)
        colors.push_back(Quad(c));
    TPixelFormat format = FormatOfDepth(image.bitsPerPixel, image.hasAlpha);
    // An indexed depth without a palette cannot be mapped to colours, so such pictures are stored
    // as 24-bit instead.
    if (DepthOf(format) <= 8 && colors.empty())
        format = pf24bit;
    FreeHandle();
    FWidth = FHeight = 0;
    Recreate(image.width, image.height, format, &colors);
    std::vector<std::uint32_t> pixels = image.pixels;
    // Pictures without alpha are made opaque so that their top byte does not carry stray values
    // into a 32-bit section.
    if (!image.hasAlpha)
        for (std::uint32_t& p : pixels)
            p |= 0xFF000000;
    WritePixels(pixels);
    Changed(this);
}

codecs::Image TBitmap::ToImage() {
    codecs::Image image;
    image.width = FWidth;
    image.height = FHeight;
    ReadPixels(image.pixels);
    image.bitsPerPixel = BitCount();
    // Only pf32bit reports alpha. pfDevice is also stored as 32 bits, so its top bytes are forced
    // opaque below.
    image.hasAlpha = FPixelFormat == pf32bit;
    for (const RGBQUAD& q : FColors)
        image.palette.push_back(0xFF000000u | static_cast<std::uint32_t>(q.rgbRed) << 16 |
                                static_cast<std::uint32_t>(q.rgbGreen) << 8 | q.rgbBlue);
    if (!image.hasAlpha)
        for (std::uint32_t& p : image.pixels)
            p |= 0xFF000000;
    return image;
}

void TBitmap::LoadFromResourceName(NativeUInt instance, const String& resName) {
    auto module = reinterpret_cast<HMODULE>(instance);
    // RT_BITMAP resources are searched by name in the given module; a missing one throws
    // EResNotFound with the name.
    HRSRC resource = FindResourceW(module, resName.c_str(), RT_BITMAP);
    if (resource == nullptr)
        throw EResNotFound(Consts::SResNotFound, {resName});
    codecs::ByteSpan bytes(static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource))),
                           SizeofResource(module, resource));
    // Data starting with "BM" has a file header and is decoded as a BMP file; anything else is
    // taken as a bare DIB.
    codecs::Result<codecs::Image> image = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'
                                              ? codecs::DecodeBmp(bytes)
                                              : codecs::DecodeDib(bytes);
    if (!image)
        graphics::Raise<EInvalidGraphic>(image.Error());
    LoadFromImage(image.Value());
}

void TBitmap::LoadFromStream(TStream& stream) {
    graphics::Guarded<EInvalidGraphic>(Consts::sBadDimension, [&] {
        // The file header tells how long the file is, so that what follows it in the stream stays unread.
        Byte header[14] = {};
        Int64 rest = stream.Size() - stream.Position();
        if (rest < static_cast<Int64>(sizeof header))
            throw EInvalidGraphic(Consts::SInvalidBitmap);
        stream.ReadBuffer(header, sizeof header);
        if (header[0] != 'B' || header[1] != 'M')
            throw EInvalidGraphic(Consts::SInvalidBitmap);
        // The file size is the little-endian 32-bit value in bytes 2 to 5 of the header.
        Int64 fileSize = header[2] | header[3] << 8 | header[4] << 16 | static_cast<Int64>(header[5]) << 24;
        // Worked example: with 1000 bytes left and a header that says 600, only 600 bytes are
        // read, leaving 400 in the stream. A size below 14 or past the end falls back to the whole
        // remainder.
        Int64 size = fileSize >= static_cast<Int64>(sizeof header) && fileSize <= rest ? fileSize : rest;
        codecs::Bytes bytes(static_cast<size_t>(size));
        std::memcpy(bytes.data(), header, sizeof header);
        if (size > static_cast<Int64>(sizeof header))
            stream.ReadBuffer(bytes.data() + sizeof header,
                              static_cast<Integer>(size - static_cast<Int64>(sizeof header)));
        codecs::Result<codecs::Image> image = codecs::DecodeBmp(bytes);
        if (!image)
            graphics::Raise<EInvalidGraphic>(image.Error());
        LoadFromImage(image.Value());
    });
}

void TBitmap::SaveToStream(TStream& stream) {
    if (Empty())
        return;
    // The file is written at the bitmap's current depth.
    codecs::BmpWriteOptions options;
    options.bitsPerPixel = BitCount();
    codecs::Result<codecs::Bytes> bytes = codecs::EncodeBmp(ToImage(), options);
    if (!bytes)
        graphics::Raise<EInvalidGraphic>(bytes.Error());
    graphics::WriteAll(stream, bytes.Value());
}

// Reads an Integer length prefix followed by that many bytes of BMP data, the form WriteData
// produces.
void TBitmap::ReadData(TStream& stream) {
    Integer size = 0;
    stream.ReadBuffer(&size, sizeof size);
    if (size == 0) {
        Assign(nullptr);
        return;
    }
    // A negative length, or one longer than what is left in the stream, is rejected before
    // anything is allocated.
    if (size < 0 || size > stream.Size() - stream.Position())
        throw EInvalidGraphic(Consts::SInvalidBitmap);
    codecs::Bytes bytes(static_cast<size_t>(size));
    stream.ReadBuffer(bytes.data(), size);
    // Loading from a memory stream of exactly these bytes keeps LoadFromStream's remainder check
    // from reading past the record.
    TMemoryStream data;
    data.WriteBuffer(bytes.data(), size);
    data.SetPosition(0);
    LoadFromStream(data);
}

// An empty bitmap writes a length of zero and no data, which ReadData turns back into an empty
// bitmap.
void TBitmap::WriteData(TStream& stream) {
    TMemoryStream data;
    SaveToStream(data);
    Integer size = static_cast<Integer>(data.Size());
    stream.WriteBuffer(&size, sizeof size);
    if (size > 0)
        stream.WriteBuffer(data.Memory(), size);
}

// Stretches the whole bitmap into the rectangle on the given canvas.
void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty() || rect.IsEmpty())
        return;
    HDC dest = canvas->Handle();
    // Getting the handle through the canvas gives a memory DC with the section selected and the
    // canvas's objects ready.
    HDC source = Canvas()->Handle();
    // Transparency wins over alpha: pixels of the key colour are left out and everything else is
    // copied opaque.
    if (Transparent()) {
        COLORREF key = ColorToRGB(TransparentColor()) & 0xFFFFFF;
        TransparentBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight,
                       key);
    } else if (FPixelFormat == pf32bit && FAlphaFormat != afIgnored) {
        // Premultiplied pixels can be blended straight from the section; other alpha formats are
        // converted first, since DrawImage premultiplies as it converts.
        if (FAlphaFormat == afPremultiplied) {
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight,
                       blend);
        } else {
            codecs::Image image = ToImage();
            graphics::DrawImage(dest, rect, image);
        }
    } else {
        // Without transparency or alpha, the copy follows the destination canvas's copy mode.
        StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight,
                   static_cast<DWORD>(canvas->CopyMode()));
    }
}
