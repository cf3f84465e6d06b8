// Blits (PatBlt, BitBlt, StretchBlt, TransparentBlt, AlphaBlend, GradientFill) and device-independent
// bitmaps: DIB formats, DIB sections with direct pixel access, GetDIBits, SetDIBits, SetDIBitsToDevice
// and StretchDIBits.
#include <algorithm>
#include <cstring>

#include "platform/win32/gdi_private.h"

namespace gdi {

// Rows are padded to a whole number of 32-bit words. For example, width 3 at 24 bits is 72 bits;
// (72 + 31) / 32 = 3 words, so 12 bytes, of which 3 are padding.
int DibStride(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// Only depths up to 8 bits have a table. biClrUsed 0 means the full 2^bits entries, and a larger
// count is capped. At 4 bits, biClrUsed 20 gives 16 and 0 gives 16.
size_t ColorTableSize(const BITMAPINFOHEADER& header) {
    if (header.biBitCount <= 8)
        return header.biClrUsed ? std::min<size_t>(header.biClrUsed, size_t{1} << header.biBitCount)
                                : size_t{1} << header.biBitCount;
    return 0;
}

namespace {

// FormatOf refuses a DIB whose stride × height exceeds this, which bounds the buffers that
// ReadDib, CreateDIBSection and DrawDib allocate from it.
constexpr size_t MaxDibBytes = size_t{1} << 30;

// The layout of DIB pixels, and the conversion of one row to and from 32-bit pixels.
struct DibFormat {
    // Width and height are always positive here; topDown carries the sign of biHeight.
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool topDown = false;
    std::vector<RGBQUAD> colors;
    // Red, green and blue masks, in that order.
    DWORD masks[3] = {0, 0, 0};
    int stride = 0;

    // Counts the zero bits below the mask's lowest set bit; a zero mask gives 0.
    static int Shift(DWORD mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    }
    // Scales a masked field to 0..255 with rounding. For mask 0x7C00: shift 10, max 31, and a
    // field of 16 gives (16·255 + 15) / 31 = 132.
    static std::uint32_t Expand(std::uint32_t value, DWORD mask) {
        if (!mask)
            return 0;
        int shift = Shift(mask);
        std::uint32_t max = mask >> shift;
        return (((value & mask) >> shift) * 255 + max / 2) / max;
    }
    // The inverse of Expand. For channel 132 under mask 0x7C00: (132·31 + 127) / 255 = 16, shifted
    // left by 10, so 16 survives the round trip.
    static std::uint32_t Compress(std::uint32_t channel, DWORD mask) {
        if (!mask)
            return 0;
        int shift = Shift(mask);
        std::uint32_t max = mask >> shift;
        return ((channel * max + 127) / 255) << shift;
    }
    // With these masks a 32-bit pixel is already laid out like the 0x00RRGGBB values the rows use,
    // so it needs no conversion either way.
    bool StandardMasks() const { return masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF; }

    // Fills out with one 0x00RRGGBB value per pixel. FormatOf admits only the depths the switch
    // handles.
    void DecodeRow(const std::uint8_t* src, std::uint32_t* out) const {
        for (int x = 0; x < width; ++x) {
            switch (bitsPerPixel) {
            case 1:
            case 4:
            case 8: {
                int bit = x * bitsPerPixel;
                // The leftmost pixel sits in the high bits of its byte. At 4 bits, x = 3 is bit
                // 12: byte 1, shift 8 − 4 − 4 = 0, so the low nibble. At 1 bit, x = 0 is shifted
                // by 7.
                unsigned index = (src[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & ((1u << bitsPerPixel) - 1);
                // An index past a short colour table reads as black.
                RGBQUAD q = index < colors.size() ? colors[index] : RGBQUAD{0, 0, 0, 0};
                out[x] = (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
                break;
            }
            case 16: {
                // 16-bit pixels are little-endian.
                std::uint32_t v = src[x * 2] | (src[x * 2 + 1] << 8);
                out[x] = (Expand(v, masks[0]) << 16) | (Expand(v, masks[1]) << 8) | Expand(v, masks[2]);
                break;
            }
            case 24:
                // 24-bit pixels are stored blue, green, red.
                out[x] = (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3];
                break;
            case 32: {
                std::uint32_t v;
                // The copy avoids an unaligned load. With standard masks the word is used as it
                // is, top byte included.
                std::memcpy(&v, src + x * 4, 4);
                out[x] = StandardMasks()
                             ? v
                             : (Expand(v, masks[0]) << 16) | (Expand(v, masks[1]) << 8) | Expand(v, masks[2]);
                break;
            }
            }
        }
    }

    // Picks the entry with the smallest squared RGB distance; on a tie the earlier entry wins, and
    // an empty table gives 0.
    unsigned Nearest(std::uint32_t pixel) const {
        int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        unsigned best = 0;
        int bestDistance = INT32_MAX;
        for (size_t i = 0; i < colors.size(); ++i) {
            int dr = r - colors[i].rgbRed, dg = g - colors[i].rgbGreen, db = b - colors[i].rgbBlue;
            int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<unsigned>(i);
            }
        }
        return best;
    }

    void EncodeRow(const std::uint32_t* in, std::uint8_t* dst) const {
        // Palette indexes are merged into their bytes with OR, so the row starts from zero.
        if (bitsPerPixel <= 8)
            std::memset(dst, 0, static_cast<size_t>(stride));
        // No masked 24-bit pixel can equal this start value, so the first pixel is always looked
        // up. After that a run of one colour reuses its index without searching the table again.
        std::uint32_t lastPixel = 0xFFFFFFFF;
        unsigned lastIndex = 0;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = in[x] & 0xFFFFFF;
            switch (bitsPerPixel) {
            case 1:
            case 4:
            case 8: {
                if (p != lastPixel) {
                    lastPixel = p;
                    lastIndex = Nearest(p);
                }
                int bit = x * bitsPerPixel;
                // Uses the same bit placement as DecodeRow, so encoding and decoding agree.
                dst[bit / 8] |= static_cast<std::uint8_t>(lastIndex << (8 - bitsPerPixel - bit % 8));
                break;
            }
            case 16: {
                std::uint32_t v = Compress((p >> 16) & 0xFF, masks[0]) | Compress((p >> 8) & 0xFF, masks[1]) |
                                  Compress(p & 0xFF, masks[2]);
                // Stored little-endian, as DecodeRow reads it.
                dst[x * 2] = v & 0xFF;
                dst[x * 2 + 1] = (v >> 8) & 0xFF;
                break;
            }
            case 24:
                dst[x * 3] = p & 0xFF;
                dst[x * 3 + 1] = (p >> 8) & 0xFF;
                dst[x * 3 + 2] = (p >> 16) & 0xFF;
                break;
            case 32: {
                // The input is masked to 24 bits, so standard-mask pixels are written with a zero
                // top byte.
                std::uint32_t v = StandardMasks() ? p
                                                  : Compress((p >> 16) & 0xFF, masks[0]) |
                                                        Compress((p >> 8) & 0xFF, masks[1]) |
                                                        Compress(p & 0xFF, masks[2]);
                std::memcpy(dst + x * 4, &v, 4);
                break;
            }
            }
        }
    }
};

// The format a BITMAPINFO describes; false for compressed or unknown formats.
bool FormatOf(const BITMAPINFO* info, UINT usage, const Palette* palette, DibFormat& format) {
    // Refuses a null info, zero width or height, a negative width, planes other than 1, unknown
    // depths, and any compression except BI_BITFIELDS at 16 or 32 bits.
    if (!info)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
        return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    format.width = h.biWidth;
    format.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    format.bitsPerPixel = bpp;
    // A negative biHeight marks a top-down DIB; the stored height is its absolute value.
    format.topDown = h.biHeight < 0;
    format.stride = DibStride(format.width, bpp);
    if (static_cast<size_t>(format.stride) * static_cast<size_t>(format.height) > MaxDibBytes)
        return false;
    // The colour table starts after the header's stated size, so longer headers are skipped as a
    // whole.
    auto after = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
    if (bpp <= 8) {
        size_t count = ColorTableSize(h);
        format.colors.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // With DIB_PAL_COLORS the table holds 16-bit indexes into the DC's palette. A missing
            // palette or an index beyond it gives black. Any other usage value is read as
            // RGBQUADs.
            if (usage == DIB_PAL_COLORS) {
                WORD index;
                std::memcpy(&index, after + i * 2, 2);
                PALETTEENTRY e = palette && index < palette->entries.size() ? palette->entries[index]
                                                                            : PALETTEENTRY{0, 0, 0, 0};
                // RGBQUAD holds blue, green, red, reserved.
                format.colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
            } else {
                std::memcpy(&format.colors[i], after + i * 4, 4);
            }
        }
    } else if (h.biCompression == BI_BITFIELDS) {
        // The masks follow a plain header; later headers hold them at the same place.
        auto masks = reinterpret_cast<const std::uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
        std::memcpy(format.masks, masks, sizeof format.masks);
    } else if (bpp == 16) {
        // Plain 16-bit DIBs are 5-5-5.
        format.masks[0] = 0x7C00;
        format.masks[1] = 0x03E0;
        format.masks[2] = 0x001F;
    } else {
        // Plain 24- and 32-bit DIBs are 8-8-8, which StandardMasks recognises.
        format.masks[0] = 0xFF0000;
        format.masks[1] = 0x00FF00;
        format.masks[2] = 0x0000FF;
    }
    return true;
}

// Colour tables GetDIBits gives to DIBs of 8 bits or fewer made from device-dependent bitmaps.
std::vector<RGBQUAD> DefaultColors(int bitsPerPixel) {
    std::vector<RGBQUAD> colors;
    if (bitsPerPixel == 1) {
        // Black and white.
        colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else if (bitsPerPixel == 4) {
        const COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                  RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                  RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                  RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
        // The 16 VGA colours, turned from COLORREF order into RGBQUAD order.
        for (COLORREF c : vga)
            colors.push_back(RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
    } else {
        // A 6 x 6 x 6 colour cube and 40 greys.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    colors.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51),
                                             static_cast<BYTE>(r * 51), 0});
        // 216 cube colours plus these 40 greys make 256 entries. The greys run evenly from 0 to
        // 255 with rounding: i = 1 gives (255 + 19) / 39 = 7, and i = 39 gives 255.
        for (int i = 0; i < 40; ++i) {
            BYTE v = static_cast<BYTE>((i * 255 + 19) / 39);
            colors.push_back(RGBQUAD{v, v, v, 0});
        }
    }
    return colors;
}

// The image row that DIB scan line `scan` holds.
int RowOfScan(const DibFormat& format, int scan) {
    // Bottom-up DIBs store the last image row first. With height 10, scan 0 is row 9.
    return format.topDown ? scan : format.height - 1 - scan;
}

// A blit rectangle in device pixels, unordered: a negative extent mirrors. As in GDI the pixel at the
// given corner belongs to a mirrored rectangle, which reaches from there towards smaller coordinates.
backend::Rect Extent(const DC& dc, int x, int y, int width, int height) {
    // With an identity mapping, x = 10 and width = −5 give left 10 and right 5. Both move up by
    // one, to 11 and 6, so the rectangle covers pixels 6 to 10 and includes the given corner.
    backend::Point a = dc.Map(x, y), b = dc.Map(x + width, y + height);
    backend::Rect r{a.x, a.y, b.x, b.y};
    if (r.right < r.left) {
        ++r.left;
        ++r.right;
    }
    if (r.bottom < r.top) {
        ++r.top;
        ++r.bottom;
    }
    return r;
}

// Source pixels of a DC for a blit.
bool SourceOf(HDC handle, std::shared_ptr<DC>& dc, backend::BlitSource& source) {
    // The DC is handed back to the caller, which needs its mapping for the source rectangle.
    dc = FindDC(handle);
    if (!dc || !dc->Device())
        return false;
    // A DIB section whose pixels live apart from its memory may have been written through the
    // memory pointer, so its pixels are refreshed before they are read.
    if (dc->state.bitmap && dc->state.bitmap->dibSection && !dc->state.bitmap->direct)
        dc->state.bitmap->SyncFromDib();
    source.pixels = dc->Device()->Pixels();
    // The backend gets the monochrome flag and the DC's background colour alongside the pixels.
    source.monochrome = dc->Caps().bitsPerPixel == 1;
    source.backgroundColor = ToPixel(dc->state.bkColor);
    // A device without pixels cannot be a source.
    return source.pixels != nullptr;
}

// The rop3 code is the truth table indexed by P·4 + S·2 + D. Shifting right by 2 lines up the S =
// 1 results with the S = 0 ones, and 0x33 keeps the S = 0 positions; the source matters only if
// they differ. For PATCOPY 0xF0 both sides are 0x30, so no source. For SRCCOPY 0xCC they are 0x33
// and 0, so it uses one.
bool UsesSource(DWORD rop) {
    unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

} // namespace

// Decodes a whole DIB into top-down 0x00RRGGBB pixels. The bits must hold all height scan lines at
// the format's stride.
bool ReadDib(const BITMAPINFO* info, UINT usage, const void* bits, const Palette* palette,
             std::vector<std::uint32_t>& pixels, int& width, int& height) {
    DibFormat format;
    if (!bits || !FormatOf(info, usage, palette, format))
        return false;
    width = format.width;
    height = format.height;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    auto src = static_cast<const std::uint8_t*>(bits);
    for (int scan = 0; scan < height; ++scan)
        format.DecodeRow(src + static_cast<size_t>(scan) * static_cast<size_t>(format.stride),
                         pixels.data() +
                             static_cast<size_t>(RowOfScan(format, scan)) * static_cast<size_t>(width));
    return true;
}

namespace {

// Built from the bitmap's stored fields rather than a header, so a table changed by
// SetDIBColorTable is used at the next conversion.
DibFormat SectionFormat(const Bitmap& bitmap) {
    DibFormat format;
    format.width = bitmap.width;
    format.height = bitmap.height;
    format.bitsPerPixel = bitmap.bitsPerPixel;
    format.topDown = bitmap.header.biHeight < 0;
    format.colors = bitmap.colors;
    std::memcpy(format.masks, bitmap.masks, sizeof format.masks);
    format.stride = bitmap.stride;
    return format;
}

} // namespace

// Memory to pixels. This is needed for sections that are not direct, whose 32-bit pixel buffer is
// a separate copy.
void Bitmap::SyncFromDib() {
    DibFormat format = SectionFormat(*this);
    for (int scan = 0; scan < height; ++scan)
        format.DecodeRow(memory.get() + static_cast<size_t>(scan) * static_cast<size_t>(stride),
                         pixels.Row(RowOfScan(format, scan)));
}

// Pixels back to memory, encoding palette depths through Nearest.
void Bitmap::SyncToDib() {
    DibFormat format = SectionFormat(*this);
    for (int scan = 0; scan < height; ++scan)
        format.EncodeRow(pixels.Row(RowOfScan(format, scan)),
                         memory.get() + static_cast<size_t>(scan) * static_cast<size_t>(stride));
}

} // namespace gdi

using namespace gdi;

// ---- Blits ----

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    // Only patterns and the destination take part; a rop that reads a source fails with
    // ERROR_INVALID_PARAMETER.
    Drawing drawing(handle);
    if (!drawing)
        return FALSE;
    if (UsesSource(rop)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DC& dc = drawing.Dc();
    backend::Rect rect = dc.MapRect(x, y, x + width, y + height);
    drawing.Device().FillRegion(drawing.State(), backend::Region(rect), CurrentBrushSpec(dc), rop);
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    // A rop that ignores the source needs no source DC, so it goes to PatBlt. The rop's high byte
    // is cleared before it reaches the backend.
    if (!UsesSource(rop))
        return PatBlt(dest, x, y, width, height, rop);
    Drawing drawing(dest);
    if (!drawing)
        return FALSE;
    std::shared_ptr<DC> srcDC;
    backend::BlitSource source;
    if (!SourceOf(src, srcDC, source)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DC& dc = drawing.Dc();
    // Each rectangle is mapped through its own DC, and negative extents mirror as Extent
    // describes.
    drawing.Device().StretchBlt(drawing.State(), Extent(dc, x, y, width, height), source,
                                Extent(*srcDC, xSrc, ySrc, srcWidth, srcHeight), rop & 0x00FFFFFF,
                                CurrentBrushSpec(dc));
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    if (!UsesSource(rop))
        return PatBlt(dest, x, y, width, height, rop);
    // A plain copy keeps the source's size in device pixels, whatever the two mappings are.
    std::shared_ptr<DC> destDC = FindDC(dest);
    std::shared_ptr<DC> srcDC = FindDC(src);
    if (!destDC || !srcDC)
        return FALSE;
    backend::Rect d = Extent(*destDC, x, y, width, height);
    backend::Point s = srcDC->Map(xSrc, ySrc);
    // The DCs are looked up first for the mappings; SourceOf looks the source up again and syncs
    // its pixels.
    Drawing drawing(dest);
    backend::BlitSource source;
    if (!drawing || !SourceOf(src, srcDC, source))
        return FALSE;
    // The source rectangle takes the destination's size in device pixels. If the destination
    // mapping doubles sizes, a width of 10 spans 20 device pixels and so does the source, so
    // nothing is stretched.
    backend::Rect sourceRect{s.x, s.y, s.x + (d.right - d.left), s.y + (d.bottom - d.top)};
    drawing.Device().StretchBlt(drawing.State(), d, source, sourceRect, rop & 0x00FFFFFF,
                                CurrentBrushSpec(*destDC));
    return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent) {
    // Negative extents are refused here, so this blit never mirrors.
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Drawing drawing(dest);
    std::shared_ptr<DC> srcDC;
    backend::BlitSource source;
    if (!drawing || !SourceOf(src, srcDC, source))
        return FALSE;
    drawing.Device().TransparentBlt(drawing.State(), Extent(drawing.Dc(), x, y, width, height), source,
                                    Extent(*srcDC, xSrc, ySrc, srcWidth, srcHeight), ToPixel(transparent));
    return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    // AC_SRC_OVER is the only blend operation accepted.
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 || blend.BlendOp != AC_SRC_OVER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Drawing drawing(dest);
    std::shared_ptr<DC> srcDC;
    backend::BlitSource source;
    if (!drawing || !SourceOf(src, srcDC, source))
        return FALSE;
    // All extents are non-negative here, so Extent's corners are ordered and the bounds test below
    // needs no sorting.
    backend::Rect sourceRect = Extent(*srcDC, xSrc, ySrc, srcWidth, srcHeight);
    // Unlike the other blits, AlphaBlend refuses a source rectangle outside the source.
    if (sourceRect.left < 0 || sourceRect.top < 0 || sourceRect.right > source.pixels->width ||
        sourceRect.bottom > source.pixels->height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The constant alpha scales every source pixel; AC_SRC_ALPHA adds the source's own per-pixel
    // alpha.
    drawing.Device().AlphaBlend(drawing.State(), Extent(drawing.Dc(), x, y, width, height), source,
                                sourceRect, blend.SourceConstantAlpha,
                                (blend.AlphaFormat & AC_SRC_ALPHA) != 0);
    return TRUE;
}

namespace gdi {

namespace {

// Draws the source rectangle, in source device pixels, onto the parallelogram of dest's logical
// corners: where the rectangle's top-left, top-right and bottom-left corners go.
BOOL TurnedBlt(HDC dest, const POINT (&corners)[3], const backend::BlitSource& source,
               const backend::Rect& sourceRect, const backend::BlitCombine& combine) {
    Drawing drawing(dest);
    if (!drawing)
        return FALSE;
    // The sizes keep their signs, so a mirrored source rectangle flips the image. An empty one
    // draws nothing and still succeeds.
    const double width = sourceRect.right - sourceRect.left, height = sourceRect.bottom - sourceRect.top;
    if (width == 0 || height == 0)
        return TRUE;
    DC& dc = drawing.Dc();
    const backend::Point p0 = dc.Map(corners[0].x, corners[0].y), p1 = dc.Map(corners[1].x, corners[1].y),
                         p2 = dc.Map(corners[2].x, corners[2].y);
    backend::Affine toDevice;
    // Source coordinates go to device coordinates. With source 0,0,100,50 and corners mapped to
    // (10,10), (110,10) and (10,60): m11 = 1, m12 = 0, m21 = 0, m22 = 1, and dx = dy = 10, so
    // source (0,0) lands on (10,10).
    toDevice.m11 = (p1.x - p0.x) / width;
    toDevice.m12 = (p1.y - p0.y) / width;
    toDevice.m21 = (p2.x - p0.x) / height;
    toDevice.m22 = (p2.y - p0.y) / height;
    // The offsets are chosen so that the source rectangle's top-left corner lands exactly on p0.
    toDevice.dx = p0.x - sourceRect.left * toDevice.m11 - sourceRect.top * toDevice.m21;
    toDevice.dy = p0.y - sourceRect.left * toDevice.m12 - sourceRect.top * toDevice.m22;
    drawing.Device().TransformedBlt(drawing.State(), toDevice, source, sourceRect, combine,
                                    CurrentBrushSpec(dc));
    return TRUE;
}

} // namespace

// Draws a source rectangle, in the source DC's logical units, onto a parallelogram. A blend turns
// on alpha blending; otherwise only the rop combines.
BOOL TransformedBlt(HDC dest, const POINT (&corners)[3], HDC src, const RECT& sourceRect, DWORD rop,
                    const BLENDFUNCTION* blend) {
    std::shared_ptr<DC> srcDC;
    backend::BlitSource source;
    if (!SourceOf(src, srcDC, source)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    backend::BlitCombine combine;
    combine.rop3 = rop & 0x00FFFFFF;
    if (blend) {
        combine.blend = true;
        combine.constantAlpha = blend->SourceConstantAlpha;
        combine.sourceAlpha = (blend->AlphaFormat & AC_SRC_ALPHA) != 0;
    }
    // Extent takes a width and height, so the RECT is turned into them, and a reversed RECT
    // becomes a mirrored extent.
    return TurnedBlt(dest, corners, source,
                     Extent(*srcDC, sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left,
                            sourceRect.bottom - sourceRect.top),
                     combine);
}

} // namespace gdi

BOOL PlgBlt(HDC dest, const POINT* points, HDC src, int xSrc, int ySrc, int width, int height, HBITMAP mask,
            int xMask, int yMask) {
    if (!points) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the first three points are read: the target corners of the source's top-left, top-right
    // and bottom-left.
    const POINT corners[3] = {points[0], points[1], points[2]};
    if (!mask)
        return TransformedBlt(dest, corners, src, RECT{xSrc, ySrc, xSrc + width, ySrc + height}, SRCCOPY,
                              nullptr);
    // The mask's 1 bits copy the source and its 0 bits leave the destination: a copy of the source whose
    // alpha is all or nothing, blended.
    std::shared_ptr<Bitmap> maskBitmap = Find<Bitmap>(mask, OBJ_BITMAP);
    std::shared_ptr<DC> srcDC;
    backend::BlitSource source;
    // Only a monochrome mask is accepted.
    if (!maskBitmap || !maskBitmap->Monochrome() || !SourceOf(src, srcDC, source)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The copy holds only what of the source rectangle lies in the source; the rest, outside the copy,
    // leaves the destination as the mask's 0 bits do.
    const backend::Rect area = Extent(*srcDC, xSrc, ySrc, width, height);
    // The area is put in order and clipped to the source's pixels.
    const backend::Rect inside =
        backend::Rect{std::min(area.left, area.right), std::min(area.top, area.bottom),
                      std::max(area.left, area.right), std::max(area.top, area.bottom)}
            .Intersected(backend::Rect{0, 0, source.pixels->width, source.pixels->height});
    // When the area misses the source entirely, w or h is 0 and the copy is empty.
    const int w = std::max(0, inside.right - inside.left), h = std::max(0, inside.bottom - inside.top);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // The mask's origin stays aligned with the unclipped area's smaller corner. If that corner is
    // at x = −5 and clipping starts at 0, with xMask 0, the first copied column reads mask column
    // 5.
    const int maskLeft = xMask + inside.left - std::min(area.left, area.right);
    const int maskTop = yMask + inside.top - std::min(area.top, area.bottom);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int mx = maskLeft + x, my = maskTop + y;
            const bool inMask = mx >= 0 && my >= 0 && mx < maskBitmap->width && my < maskBitmap->height;
            // A set mask pixel copies the source pixel as fully opaque. A clear pixel, or one
            // outside the mask, stays 0: alpha 0, which leaves the destination.
            if (inMask && (maskBitmap->pixels.Row(my)[mx] & 0xFFFFFF) != 0)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    0xFF000000u | (source.pixels->Row(inside.top + y)[inside.left + x] & 0xFFFFFF);
        }
    // The buffer points into the local vector, which lives until TurnedBlt returns.
    backend::PixelBuffer buffer{reinterpret_cast<std::uint8_t*>(pixels.data()),
                                static_cast<std::ptrdiff_t>(w) * 4, w, h};
    backend::BlitSource masked;
    masked.pixels = &buffer;
    backend::BlitCombine combine;
    combine.blend = true;
    combine.sourceAlpha = true;
    // The rectangle keeps its direction in the copy's frame, so a mirrored one stays mirrored.
    return TurnedBlt(dest, corners, masked,
                     backend::Rect{area.left - inside.left, area.top - inside.top, area.right - inside.left,
                                   area.bottom - inside.top},
                     combine);
}

BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, PVOID meshes, ULONG meshCount,
                  ULONG mode) {
    Drawing drawing(handle);
    if (!drawing)
        return FALSE;
    // Modes above GRADIENT_FILL_TRIANGLE are refused, and so is a null vertex or mesh array.
    if (!vertices || !meshes || mode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DC& dc = drawing.Dc();
    std::vector<backend::GradientVertex> mapped;
    for (ULONG i = 0; i < vertexCount; ++i) {
        // The vertices are mapped to device pixels, keeping their 16-bit colour and alpha values.
        backend::Point p = dc.Map(vertices[i].x, vertices[i].y);
        mapped.push_back(backend::GradientVertex{p.x, p.y, vertices[i].Red, vertices[i].Green,
                                                 vertices[i].Blue, vertices[i].Alpha});
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        auto triangles = static_cast<const GRADIENT_TRIANGLE*>(meshes);
        std::vector<std::array<int, 3>> list;
        for (ULONG i = 0; i < meshCount; ++i)
            list.push_back({static_cast<int>(triangles[i].Vertex1), static_cast<int>(triangles[i].Vertex2),
                            static_cast<int>(triangles[i].Vertex3)});
        drawing.Device().GradientTriangles(drawing.State(), mapped, list);
    } else {
        auto rects = static_cast<const GRADIENT_RECT*>(meshes);
        std::vector<std::pair<int, int>> list;
        for (ULONG i = 0; i < meshCount; ++i)
            list.emplace_back(static_cast<int>(rects[i].UpperLeft), static_cast<int>(rects[i].LowerRight));
        // The last argument tells vertical rectangle gradients from horizontal ones.
        drawing.Device().GradientRects(drawing.State(), mapped, list, mode == GRADIENT_FILL_RECT_V);
    }
    return TRUE;
}

// ---- DIB sections and DIB transfers ----

HBITMAP CreateDIBSection(HDC handle, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    std::shared_ptr<DC> dc;
    // A null DC is allowed. A handle that is given but unknown makes the call fail, and a known DC
    // supplies the palette for DIB_PAL_COLORS.
    if (handle && !(dc = FindDC(handle)))
        return nullptr;
    DibFormat format;
    // Sections of file mappings are not available on this platform.
    if (section || !FormatOf(info, usage, dc ? dc->state.palette.get() : nullptr, format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->type = OBJ_BITMAP;
    bitmap->width = format.width;
    bitmap->height = format.height;
    bitmap->bitsPerPixel = format.bitsPerPixel;
    bitmap->dibSection = true;
    bitmap->header = info->bmiHeader;
    // The stored header is the plain size, whatever header the caller passed.
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->colors = format.colors;
    std::memcpy(bitmap->masks, format.masks, sizeof bitmap->masks);
    bitmap->stride = format.stride;
    bitmap->memorySize = static_cast<size_t>(format.stride) * static_cast<size_t>(format.height);
    // The memory starts zeroed; a failed allocation returns null with ERROR_NOT_ENOUGH_MEMORY.
    bitmap->memory.reset(new (std::nothrow) std::uint8_t[bitmap->memorySize]());
    if (!bitmap->memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A direct section lets the pixel buffer use the DIB memory itself, so it never needs syncing.
    // For a bottom-up one, the top row is the last in memory and the stride is negative.
    bitmap->direct = format.bitsPerPixel == 32 && format.StandardMasks();
    if (bitmap->direct) {
        std::uint8_t* top = format.topDown ? bitmap->memory.get()
                                           : bitmap->memory.get() + static_cast<size_t>(format.height - 1) *
                                                                        static_cast<size_t>(format.stride);
        bitmap->pixels = backend::PixelBuffer{top, format.topDown ? format.stride : -format.stride,
                                              format.width, format.height};
    } else {
        // Other sections draw into separate 32-bit storage, converted to and from the memory by
        // SyncFromDib and SyncToDib.
        bitmap->storage.assign(static_cast<size_t>(format.width) * static_cast<size_t>(format.height), 0);
        bitmap->pixels =
            backend::PixelBuffer{reinterpret_cast<std::uint8_t*>(bitmap->storage.data()),
                                 static_cast<std::ptrdiff_t>(format.width) * 4, format.width, format.height};
        // The pixels start as the zeroed memory decodes; at palette depths that is entry 0 of the
        // table.
        bitmap->SyncFromDib();
    }
    if (bits)
        *bits = bitmap->memory.get();
    // The caller gets the same memory the section syncs, through bits.
    return static_cast<HBITMAP>(AddObject(bitmap));
}

int SetDIBits(HDC handle, HBITMAP bitmapHandle, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    std::shared_ptr<DC> dc = handle ? FindDC(handle) : nullptr;
    std::shared_ptr<Bitmap> bitmap = Find<Bitmap>(bitmapHandle, OBJ_BITMAP);
    DibFormat format;
    if (!bitmap || !bits || !FormatOf(info, usage, dc ? dc->state.palette.get() : nullptr, format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The section's pixels are refreshed first, so the rows this call does not write keep what the
    // memory holds when SyncToDib writes them back.
    if (bitmap->dibSection && !bitmap->direct)
        bitmap->SyncFromDib();
    auto src = static_cast<const std::uint8_t*>(bits);
    std::vector<std::uint32_t> row(static_cast<size_t>(format.width));
    int copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        int scan = static_cast<int>(start + i);
        // Row i of bits is scan line start + i. Copying stops at the DIB's height, so at most
        // height − start lines are counted.
        if (scan >= format.height)
            break;
        format.DecodeRow(src + static_cast<size_t>(i) * static_cast<size_t>(format.stride), row.data());
        int y = RowOfScan(format, scan);
        // A row beyond the bitmap's height is skipped but still counted, and the columns are
        // clipped to the narrower width.
        if (y < bitmap->height) {
            std::uint32_t* out = bitmap->pixels.Row(y);
            // A monochrome bitmap takes any non-black pixel as white.
            for (int x = 0; x < std::min(format.width, bitmap->width); ++x)
                out[x] = bitmap->Monochrome() ? ((row[static_cast<size_t>(x)] & 0xFFFFFF) ? 0xFFFFFF : 0)
                                              : row[static_cast<size_t>(x)] & 0xFFFFFF;
        }
        ++copied;
    }
    if (bitmap->dibSection && !bitmap->direct)
        bitmap->SyncToDib();
    return copied;
}

int GetDIBits(HDC handle, HBITMAP bitmapHandle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
    std::shared_ptr<DC> dc = FindDC(handle);
    std::shared_ptr<Bitmap> bitmap = Find<Bitmap>(bitmapHandle, OBJ_BITMAP);
    if (!dc || !bitmap || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A zero bit count asks only for the bitmap's format. The height is negative for a top-down
    // section, and the call returns the height.
    if (h.biBitCount == 0) {
        // Asked for the bitmap's own format only.
        h.biWidth = bitmap->width;
        h.biHeight = bitmap->dibSection && bitmap->header.biHeight < 0 ? -bitmap->height : bitmap->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitmap->bitsPerPixel);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(bitmap->width, bitmap->bitsPerPixel) * bitmap->height);
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return bitmap->height;
    }
    // A zero width or height in the caller's header takes the bitmap's size.
    if (h.biWidth == 0 || h.biHeight == 0)
        h.biWidth = bitmap->width, h.biHeight = bitmap->height;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Tables of 8 bits or fewer: the section's own when it has that depth, otherwise a standard one.
    if (bpp <= 8) {
        std::vector<RGBQUAD> colors =
            bitmap->dibSection && bitmap->bitsPerPixel == bpp ? bitmap->colors : DefaultColors(bpp);
        // The table is padded with black to 2^bits entries. It is written only for DIB_RGB_COLORS,
        // and biClrUsed 0 declares it full.
        colors.resize(size_t{1} << bpp, RGBQUAD{0, 0, 0, 0});
        if (usage == DIB_RGB_COLORS)
            std::memcpy(info->bmiColors, colors.data(), colors.size() * sizeof(RGBQUAD));
        h.biClrUsed = 0;
    }
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, bpp) * std::abs(h.biHeight));
    // Without bits only the header and the table are filled in, and the bitmap's height is
    // returned.
    if (!bits)
        return bitmap->height;
    DibFormat format;
    // The header as now filled in decides the layout written to bits, so a caller's unsupported
    // compression is refused here.
    if (!FormatOf(info, DIB_RGB_COLORS, nullptr, format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bitmap->dibSection && !bitmap->direct)
        bitmap->SyncFromDib();
    auto dst = static_cast<std::uint8_t*>(bits);
    std::vector<std::uint32_t> row(static_cast<size_t>(format.width), 0);
    int copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        int scan = static_cast<int>(start + i);
        if (scan >= format.height)
            break;
        int y = RowOfScan(format, scan);
        // The row is cleared for each line, so lines and columns beyond the bitmap come out black.
        std::fill(row.begin(), row.end(), 0);
        if (y < bitmap->height) {
            const std::uint32_t* in = bitmap->pixels.Row(y);
            for (int x = 0; x < std::min(format.width, bitmap->width); ++x)
                row[static_cast<size_t>(x)] = in[x] & 0xFFFFFF;
        }
        // Line i of bits receives scan line start + i, encoded to the requested depth.
        format.EncodeRow(row.data(), dst + static_cast<size_t>(i) * static_cast<size_t>(format.stride));
        ++copied;
    }
    return copied;
}

HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // Without a DC the bitmap is monochrome; with one it is compatible with that DC.
    HBITMAP bitmap = handle ? CreateCompatibleBitmap(handle, header->biWidth, height)
                            : CreateBitmap(header->biWidth, height, 1, 1, nullptr);
    // Pixels are set only with CBM_INIT and both bits and info; otherwise the bitmap stays as
    // created.
    if (bitmap && (init & CBM_INIT) && bits && info)
        SetDIBits(handle, bitmap, 0, static_cast<UINT>(height), bits, info, usage);
    return bitmap;
}

namespace {

// Draws DIB pixels on a DC; ySrc counts from the bottom of bottom-up DIBs, as Win32 does.
int DrawDib(HDC handle, backend::Rect dest, int xSrc, int ySrc, int srcWidth, int srcHeight, UINT startScan,
            UINT lines, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    Drawing drawing(handle);
    if (!drawing)
        return 0;
    DC& dc = drawing.Dc();
    DibFormat format;
    if (!bits || !FormatOf(info, usage, dc.state.palette.get(), format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The bits hold the scan lines from startScan on; the rest of the image stays black.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(format.width) * static_cast<size_t>(format.height),
                                      0);
    auto src = static_cast<const std::uint8_t*>(bits);
    int copied = 0;
    // Line i of bits is scan line startScan + i; lines past the height are ignored.
    for (UINT i = 0; i < lines; ++i) {
        int scan = static_cast<int>(startScan + i);
        if (scan >= format.height)
            break;
        format.DecodeRow(src + static_cast<size_t>(i) * static_cast<size_t>(format.stride),
                         pixels.data() + static_cast<size_t>(RowOfScan(format, scan)) *
                                             static_cast<size_t>(format.width));
        ++copied;
    }
    backend::PixelBuffer buffer{reinterpret_cast<std::uint8_t*>(pixels.data()),
                                static_cast<std::ptrdiff_t>(format.width) * 4, format.width, format.height};
    // ySrc counts from the DIB's bottom when it is bottom-up. With height 100, ySrc 10 and
    // srcHeight 20, top is 70, so rows 70 to 89 of the top-down buffer are drawn.
    int top = format.topDown ? ySrc : format.height - ySrc - srcHeight;
    // The decoded pixels are drawn as a colour source, with white as its background colour.
    backend::BlitSource source{&buffer, false, 0xFFFFFF};
    drawing.Device().StretchBlt(drawing.State(), dest, source,
                                backend::Rect{xSrc, top, xSrc + srcWidth, top + srcHeight}, rop & 0x00FFFFFF,
                                CurrentBrushSpec(dc));
    return copied;
}

} // namespace

int SetDIBitsToDevice(HDC handle, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc)
        return 0;
    // Only the origin is mapped; the size stays in device pixels, so the DIB is drawn unscaled.
    // The call returns the number of scan lines taken from bits.
    backend::Point a = dc->Map(xDest, yDest);
    int w = static_cast<int>(width), h = static_cast<int>(height);
    return DrawDib(handle, backend::Rect{a.x, a.y, a.x + w, a.y + h}, xSrc, ySrc, w, h, startScan, lines,
                   bits, info, usage, SRCCOPY);
}

int StretchDIBits(HDC handle, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc || !info)
        return 0;
    // All scan lines are decoded. On success the call returns the source height as a positive
    // count.
    int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    backend::Rect dest = Extent(*dc, xDest, yDest, destWidth, destHeight);
    if (DrawDib(handle, dest, xSrc, ySrc, srcWidth, srcHeight, 0, static_cast<UINT>(height), bits, info,
                usage, rop) == 0)
        return 0;
    return std::abs(srcHeight);
}

// Copies from the table of the DIB section selected into the DC, starting at start and up to count
// entries. A start past the end copies nothing and returns 0.
UINT GetDIBColorTable(HDC handle, UINT start, UINT count, RGBQUAD* colors) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc || !colors || !dc->state.bitmap || !dc->state.bitmap->dibSection)
        return 0;
    const auto& table = dc->state.bitmap->colors;
    UINT copied = 0;
    for (UINT i = start; i < table.size() && copied < count; ++i)
        colors[copied++] = table[i];
    return copied;
}

// Only the table changes. Non-direct sections decode their memory with it at their next
// SyncFromDib, for instance when the section is next used as a blit source.
UINT SetDIBColorTable(HDC handle, UINT start, UINT count, const RGBQUAD* colors) {
    std::shared_ptr<DC> dc = FindDC(handle);
    if (!dc || !colors || !dc->state.bitmap || !dc->state.bitmap->dibSection)
        return 0;
    auto& table = dc->state.bitmap->colors;
    UINT copied = 0;
    for (UINT i = start; i < table.size() && copied < count; ++i)
        table[i] = colors[copied++];
    return copied;
}

// Drawing is never deferred on this platform: DIB memory is up to date when each call returns.
BOOL GdiFlush() {
    // Nothing is pending, so it always succeeds.
    return TRUE;
}
