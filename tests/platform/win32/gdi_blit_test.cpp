// Blits with raster operations, monochrome conversions, stretching, transparency, alpha and
// gradients; DIB sections with direct pixel access and the DIB transfers; and regions.
#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/region.h"
#include "platform/win32/windraw.h"
#include "tests/platform/win32/gdi_test.h"

using gdi_test::Canvas;
using gdi_test::Rows;

namespace {

const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);

// Every ternary operation the system uses, on pattern bits 11110000, source 11001100 and destination
// 10101010 in each channel: the result is the operation's own code.
TEST(GdiBlit, RasterOperationsCombinePatternSourceAndDestination) {
    const DWORD rops[] = {SRCCOPY,     SRCPAINT,  SRCAND,     SRCINVERT, SRCERASE, NOTSRCCOPY,
                          NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,   PATPAINT, PATINVERT,
                          DSTINVERT,   BLACKNESS, WHITENESS,  0x00B8074A};
    Canvas dest(1, 1), src(1, 1);
    SetPixel(src.dc(), 0, 0, RGB(0xCC, 0xCC, 0xCC));
    HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    SelectObject(dest.dc(), pattern);
    for (DWORD rop : rops) {
        SetPixel(dest.dc(), 0, 0, RGB(0xAA, 0xAA, 0xAA));
        EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, src.dc(), 0, 0, rop));
        BYTE v = static_cast<BYTE>((rop >> 16) & 0xFF);
        EXPECT_EQ(dest.At(0, 0), RGB(v, v, v)) << std::hex << rop;
    }
    SelectObject(dest.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pattern);
    // PatBlt takes no source operation.
    EXPECT_FALSE(PatBlt(dest.dc(), 0, 0, 1, 1, SRCCOPY));
}

TEST(GdiBlit, MonochromeSourcesTakeTheTextAndBackgroundColours) {
    Canvas mono(4, 1, 1);
    SetPixel(mono.dc(), 1, 0, RGB(0, 0, 0));
    SetPixel(mono.dc(), 3, 0, RGB(0, 0, 0));
    Canvas colour(4, 1);
    SetTextColor(colour.dc(), Red);
    SetBkColor(colour.dc(), Blue);
    BitBlt(colour.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(colour.Picture({{Red, 'r'}, {Blue, 'b'}}), "brbr\n");

    // Colour to monochrome: the source's background colour becomes white, everything else black.
    SetBkColor(colour.dc(), Red);
    BitBlt(mono.dc(), 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(mono.Picture(), "#.#.\n");
}

TEST(GdiBlit, StretchBltScalesAndMirrors) {
    Canvas src(2, 2);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(src.dc(), 1, 1, Red);
    Canvas dest(4, 4);
    StretchBlt(dest.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dest.Picture({{Red, 'r'}}), Rows({"##..", "##..", "..rr", "..rr"}));
    // A negative width mirrors left to right.
    StretchBlt(dest.dc(), 3, 0, -4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dest.Picture({{Red, 'r'}}), Rows({"..##", "..##", "rr..", "rr.."}));
}

// A source one pixel thick, stretched along that side only, repeats its row or column through the clip;
// a destination pixel whose source lies outside the picture keeps its colour.
TEST(GdiBlit, StretchBltRepeatsOneRowOrColumnThroughTheClip) {
    Canvas src(3, 3);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(src.dc(), 1, 0, Red);
    SetPixel(src.dc(), 2, 0, Blue);
    SetPixel(src.dc(), 0, 1, Red);
    SetPixel(src.dc(), 0, 2, Blue);
    const std::map<COLORREF, char> names{{Red, 'r'}, {Blue, 'b'}};
    Canvas rows(3, 4);
    ExcludeClipRect(rows.dc(), 0, 1, 3, 2);
    StretchBlt(rows.dc(), 0, 0, 3, 4, src.dc(), 0, 0, 3, 1, SRCCOPY);
    SelectClipRgn(rows.dc(), nullptr); // GetPixel reads only inside the clip
    EXPECT_EQ(rows.Picture(names), Rows({"#rb", "...", "#rb", "#rb"}));
    Canvas columns(4, 3);
    ExcludeClipRect(columns.dc(), 1, 0, 2, 3);
    StretchBlt(columns.dc(), 0, 0, 4, 3, src.dc(), 0, 0, 1, 3, SRCCOPY);
    SelectClipRgn(columns.dc(), nullptr);
    EXPECT_EQ(columns.Picture(names), Rows({"#.##", "r.rr", "b.bb"}));
    Canvas outside(3, 2);
    StretchBlt(outside.dc(), 0, 0, 3, 2, src.dc(), 1, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(outside.Picture(names), Rows({"rb.", "rb."}));
}

TEST(GdiBlit, PlgBltTurnsTheSourceOntoItsParallelogram) {
    Canvas src(2, 2);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(src.dc(), 1, 1, Red);
    // A quarter turn clockwise at twice the size: the top-left corner goes to (4, 0), the top-right to
    // (4, 4) and the bottom-left to (0, 0).
    const POINT corners[3] = {{4, 0}, {4, 4}, {0, 0}};
    Canvas dest(4, 4);
    EXPECT_TRUE(PlgBlt(dest.dc(), corners, src.dc(), 0, 0, 2, 2, nullptr, 0, 0));
    EXPECT_EQ(dest.Picture({{Red, 'r'}}), Rows({"..##", "..##", "rr..", "rr.."}));

    // With a mask, only the pixels under its 1 bits are copied.
    const std::uint8_t maskBits[] = {0x80, 0, 0, 0};
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits);
    RECT all{0, 0, 4, 4};
    HBRUSH blue = CreateSolidBrush(Blue);
    FillRect(dest.dc(), &all, blue);
    DeleteObject(blue);
    EXPECT_TRUE(PlgBlt(dest.dc(), corners, src.dc(), 0, 0, 2, 2, mask, 0, 0));
    EXPECT_EQ(dest.Picture({{Red, 'r'}, {Blue, 'b'}}), Rows({"bb##", "bb##", "bbbb", "bbbb"}));
    DeleteObject(mask);
}

TEST(GdiBlit, BitBltPastTheSourcesEdgeKeepsTheDestinationThere) {
    Canvas src(2, 2);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(src.dc(), 1, 1, Red);
    Canvas dest(4, 3);
    RECT all{0, 0, 4, 3};
    HBRUSH blue = CreateSolidBrush(Blue);
    FillRect(dest.dc(), &all, blue);
    BitBlt(dest.dc(), 1, 0, 3, 3, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(dest.Picture({{Red, 'r'}, {Blue, 'b'}}), Rows({"b#.b", "b.rb", "bbbb"}));

    // Through a clip with a hole: each piece of the clip copies its own rows and columns.
    FillRect(dest.dc(), &all, blue);
    DeleteObject(blue);
    ExcludeClipRect(dest.dc(), 2, 2, 3, 3);
    BitBlt(dest.dc(), 1, 1, 3, 2, src.dc(), 0, 0, SRCCOPY);
    SelectClipRgn(dest.dc(), nullptr);
    EXPECT_EQ(dest.Picture({{Red, 'r'}, {Blue, 'b'}}), Rows({"bbbb", "b#.b", "b.bb"}));
}

TEST(GdiBlit, BitBltWithinOneBitmapReadsThePixelsFromBeforeTheCopy) {
    Canvas c(5, 1);
    SetPixel(c.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(c.dc(), 1, 0, Red);
    BitBlt(c.dc(), 1, 0, 4, 1, c.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(c.Picture({{Red, 'r'}}), "##r..\n");
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColourAndAlphaBlendMixes) {
    Canvas src(3, 1);
    SetPixel(src.dc(), 0, 0, Red);
    SetPixel(src.dc(), 2, 0, RGB(0, 0, 0));
    Canvas dest(3, 1);
    PatBlt(dest.dc(), 0, 0, 3, 1, BLACKNESS);
    SetPixel(dest.dc(), 2, 0, Blue);
    EXPECT_TRUE(TransparentBlt(dest.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, RGB(255, 255, 255)));
    EXPECT_EQ(dest.Picture({{Red, 'r'}, {Blue, 'b'}}), "r##\n");

    // Moved to another place, partly outside the source and partly outside the clip: only source pixels
    // inside both land, the key colour still skipped.
    Canvas wide(5, 1);
    PatBlt(wide.dc(), 0, 0, 5, 1, WHITENESS);
    HRGN clip = CreateRectRgn(0, 0, 3, 1);
    SelectClipRgn(wide.dc(), clip);
    DeleteObject(clip);
    EXPECT_TRUE(TransparentBlt(wide.dc(), 1, 0, 4, 1, src.dc(), 0, 0, 4, 1, Blue));
    SelectClipRgn(wide.dc(), nullptr);
    EXPECT_EQ(wide.Picture({{Red, 'r'}}), ".r...\n");
    // Stretched, each source pixel covers two.
    PatBlt(wide.dc(), 0, 0, 5, 1, BLACKNESS);
    EXPECT_TRUE(TransparentBlt(wide.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, RGB(255, 255, 255)));
    EXPECT_EQ(wide.Picture({{Red, 'r'}}), "rr###\n");

    PatBlt(dest.dc(), 0, 0, 3, 1, BLACKNESS);
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(dest.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, half));
    EXPECT_EQ(dest.At(0, 0), RGB(128, 0, 0));
    EXPECT_EQ(dest.At(1, 0), RGB(128, 128, 128));
    // The source rectangle must lie inside the source.
    EXPECT_FALSE(AlphaBlend(dest.dc(), 0, 0, 3, 1, src.dc(), 1, 0, 3, 1, half));
}

TEST(GdiBlit, GradientFillRunsFromColourToColour) {
    Canvas c(5, 2);
    TRIVERTEX vertices[] = {{0, 0, 0, 0, 0, 0}, {5, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT rect{0, 1};
    EXPECT_TRUE(GradientFill(c.dc(), vertices, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(4, 1), RGB(255, 0, 0));
    EXPECT_LT(GetRValue(c.At(1, 0)), GetRValue(c.At(3, 0)));
    EXPECT_EQ(c.At(2, 0), c.At(2, 1));
}

// Rectangles whose corners share a colour fill solid and in order (a later one covers what it
// overlaps), whether they make one run across a row or leave gaps, and within the clip.
TEST(GdiBlit, GradientFillOfOneColourRectanglesFillsThemInOrder) {
    auto corner = [](LONG x, LONG y, COLORREF c) {
        return TRIVERTEX{x,
                         y,
                         static_cast<COLOR16>(GetRValue(c) << 8),
                         static_cast<COLOR16>(GetGValue(c) << 8),
                         static_cast<COLOR16>(GetBValue(c) << 8),
                         0};
    };
    TRIVERTEX vertices[] = {corner(0, 0, Red),  corner(3, 2, Red), corner(2, 0, Blue),
                            corner(5, 2, Blue), corner(5, 0, Red), corner(6, 2, Red)};
    const std::map<COLORREF, char> legend{{Red, 'r'}, {Blue, 'b'}};
    GRADIENT_RECT run[] = {{0, 1}, {2, 3}, {4, 5}};
    Canvas c(7, 2);
    PatBlt(c.dc(), 0, 0, 7, 2, BLACKNESS);
    EXPECT_TRUE(GradientFill(c.dc(), vertices, 6, run, 3, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.Picture(legend), "rrbbbr#\nrrbbbr#\n");
    // With a gap, and clipped to the first row and the first five columns.
    GRADIENT_RECT apart[] = {{0, 1}, {4, 5}};
    PatBlt(c.dc(), 0, 0, 7, 2, BLACKNESS);
    HRGN clip = CreateRectRgn(0, 0, 5, 1);
    SelectClipRgn(c.dc(), clip);
    DeleteObject(clip);
    EXPECT_TRUE(GradientFill(c.dc(), vertices, 6, apart, 2, GRADIENT_FILL_RECT_V));
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_EQ(c.Picture(legend), "rrr####\n#######\n");
    // Apart again, unclipped: the far one is drawn too.
    EXPECT_TRUE(GradientFill(c.dc(), vertices, 6, apart, 2, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(c.Picture(legend), "rrr##r#\nrrr##r#\n");
}

BITMAPINFO Info(int width, int height, int bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TEST(GdiDib, ThirtyTwoBitSectionsShareTheirMemoryBottomUp) {
    BITMAPINFO info = Info(3, 2, 32);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    auto pixels = static_cast<std::uint32_t*>(bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    // The first row in memory is the bottom row of the picture.
    pixels[0] = 0x00FF0000;
    EXPECT_EQ(GetPixel(dc, 0, 1), Red);
    SetPixel(dc, 2, 0, Blue);
    EXPECT_EQ(pixels[3 + 2], 0x000000FFu);
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

TEST(GdiDib, SectionsOfOtherDepthsStayInStepWithDrawing) {
    BITMAPINFO info = Info(4, 2, 24);
    info.bmiHeader.biHeight = -2; // top-down
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    auto bytes = static_cast<std::uint8_t*>(bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    RECT r{1, 0, 3, 1};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[0], 0x00);
    // Rows are padded to four bytes: the second row starts at byte 12.
    bytes[12] = 0xFF; // blue of pixel (0, 1)
    EXPECT_EQ(GetPixel(dc, 0, 1), Blue);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

TEST(GdiDib, DrawingOnAPalettedSectionWritesThePaletteIndexes) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header = Info(4, 1, 8).bmiHeader;
    info.header.biClrUsed = 3;
    info.colors[1] = RGBQUAD{255, 255, 255, 0};
    info.colors[2] = RGBQUAD{0, 255, 0, 0};
    void* bits = nullptr;
    HBITMAP section =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    auto bytes = static_cast<std::uint8_t*>(bits);
    std::memset(bytes, 1, 4); // white everywhere
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    HBRUSH lime = CreateSolidBrush(RGB(0, 255, 0));
    RECT r{1, 0, 3, 1};
    FillRect(dc, &r, lime);
    // Index 2 replaces index 1; merging the two would give index 3.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[3], 1);
    SelectObject(dc, old);
    DeleteObject(lime);
    DeleteDC(dc);
    DeleteObject(section);
}

TEST(GdiDib, GetDIBitsAndSetDIBitsRoundTripEachDepth) {
    Canvas c(5, 3);
    SetPixel(c.dc(), 0, 0, Red);
    SetPixel(c.dc(), 4, 2, Blue);
    SetPixel(c.dc(), 2, 1, RGB(0, 0, 0));
    for (int bits : {24, 32, 16}) {
        BITMAPINFO info = Info(5, 3, bits);
        std::vector<std::uint8_t> data(static_cast<size_t>(((5 * bits + 31) / 32) * 4 * 3));
        SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
        HDC screen = CreateCompatibleDC(nullptr);
        EXPECT_EQ(GetDIBits(screen, c.bitmap(), 0, 3, data.data(), &info, DIB_RGB_COLORS), 3) << bits;
        HBITMAP copy = CreateBitmap(5, 3, 1, 32, nullptr);
        EXPECT_EQ(SetDIBits(screen, copy, 0, 3, data.data(), &info, DIB_RGB_COLORS), 3);
        HGDIOBJ old = SelectObject(screen, copy);
        EXPECT_EQ(GetPixel(screen, 0, 0), Red) << bits;
        EXPECT_EQ(GetPixel(screen, 4, 2), Blue) << bits;
        EXPECT_EQ(GetPixel(screen, 2, 1), RGB(0, 0, 0)) << bits;
        EXPECT_EQ(GetPixel(screen, 1, 1), RGB(255, 255, 255)) << bits;
        SelectObject(screen, old);
        DeleteObject(copy);
        DeleteDC(screen);
    }
    // With no bits and no depth, GetDIBits describes the bitmap.
    BITMAPINFO query{};
    query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    HDC screen = CreateCompatibleDC(nullptr);
    EXPECT_NE(GetDIBits(screen, c.bitmap(), 0, 3, nullptr, &query, DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.bmiHeader.biWidth, 5);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
    EXPECT_EQ(query.bmiHeader.biSizeImage, 60u);
    DeleteDC(screen);
}

TEST(GdiDib, StretchDIBitsDrawsAPalettedImageTheRightWayUp) {
    // A 2 x 2 image with 1 bit per pixel: the bottom row first.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header = Info(2, 2, 1).bmiHeader;
    info.colors[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colors[1] = RGBQUAD{255, 0, 0, 0}; // blue
    const std::uint8_t bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    Canvas c(4, 4);
    EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(c.Picture({{Red, 'r'}, {Blue, 'b'}}), Rows({"bbrr", "bbrr", "rrbb", "rrbb"}));
    EXPECT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, 2, 2, 0, 0, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS),
              2);
    EXPECT_EQ(c.Picture({{Red, 'r'}, {Blue, 'b'}}), Rows({"brrr", "rbrr", "rrbb", "rrbb"}));
    // Compressed or malformed headers are refused.
    info.header.biCompression = BI_RLE8;
    EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST(GdiBlit, PatternBrushesRepeatFromTheBrushOrigin) {
    HBITMAP bits = CreateBitmap(2, 1, 1, 32, nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bits);
    SetPixel(source, 0, 0, Red);
    SetPixel(source, 1, 0, Blue);
    SelectObject(source, old);
    DeleteDC(source);
    HBRUSH brush = CreatePatternBrush(bits);
    DeleteObject(bits); // the brush keeps its own copy
    Canvas c(5, 1);
    RECT r{0, 0, 5, 1};
    FillRect(c.dc(), &r, brush);
    EXPECT_EQ(c.Picture({{Red, 'r'}, {Blue, 'b'}}), "rbrbr\n");
    SetBrushOrgEx(c.dc(), 1, 0, nullptr);
    FillRect(c.dc(), &r, brush);
    EXPECT_EQ(c.Picture({{Red, 'r'}, {Blue, 'b'}}), "brbrb\n");
    DeleteObject(brush);
}

TEST(GdiBlit, PatternBrushOfPaletteIndicesPaintsInTheSelectedPalette) {
    // A 4 x 1 DIB of 4 bits whose table holds three palette indices: 13 and 16 (red and blue in the
    // default palette) and 300 (past either palette). Its pixels name the table's entries 0, 1, 2 and
    // 3, the last past the table.
    struct {
        BITMAPINFOHEADER header;
        WORD indices[3];
        BYTE bits[4];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 4;
    dib.header.biHeight = 1;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 4;
    dib.header.biClrUsed = 3;
    dib.indices[0] = 13;
    dib.indices[1] = 16;
    dib.indices[2] = 300;
    dib.bits[0] = 0x01;
    dib.bits[1] = 0x23;
    HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_PAL_COLORS);
    ASSERT_NE(brush, nullptr);
    Canvas c(4, 1);
    RECT r{0, 0, 4, 1};
    FillRect(c.dc(), &r, brush);
    EXPECT_EQ(c.Picture({{Red, 'r'}, {Blue, 'b'}}), "rb##\n");
    // A palette of 17 entries with blue at 13 and red at 16 swaps the two; the same brush follows
    // whichever palette the DC holds when it paints.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[16];
    } logPalette{};
    logPalette.header.palVersion = 0x300;
    logPalette.header.palNumEntries = 17;
    PALETTEENTRY* entries = logPalette.header.palPalEntry;
    entries[13] = PALETTEENTRY{0, 0, 255, 0};
    entries[16] = PALETTEENTRY{255, 0, 0, 0};
    HPALETTE palette = CreatePalette(&logPalette.header);
    HPALETTE old = SelectPalette(c.dc(), palette, FALSE);
    FillRect(c.dc(), &r, brush);
    EXPECT_EQ(c.Picture({{Red, 'r'}, {Blue, 'b'}}), "br##\n");
    SelectPalette(c.dc(), old, FALSE);
    FillRect(c.dc(), &r, brush);
    EXPECT_EQ(c.Picture({{Red, 'r'}, {Blue, 'b'}}), "rb##\n");
    DeleteObject(brush);
    DeleteObject(palette);
}

// ---- Regions ----

// A region keeps its one rectangle in place and moves to a list at the second; copies, moves, offsets
// and comparisons see the same rectangles either way.
TEST(GdiRegion, RegionsOfOneAndOfManyRectanglesCopyMoveAndCompare) {
    using backend::Rect;
    using backend::Region;
    const Region one(Rect{0, 0, 4, 2});
    ASSERT_EQ(one.Rects().size(), 1u);
    const Region two = one.United(Region(Rect{10, 0, 12, 2}));
    ASSERT_EQ(two.Rects().size(), 2u);
    EXPECT_EQ(two.Rects()[0], (Rect{0, 0, 4, 2}));
    EXPECT_EQ(two.Rects()[1], (Rect{10, 0, 12, 2}));

    Region moved = two;
    Region target = std::move(moved);
    EXPECT_TRUE(moved.Empty());
    EXPECT_EQ(target, two);
    target = one;
    EXPECT_EQ(target.Rects().size(), 1u);
    target.Offset(1, 1);
    EXPECT_EQ(target.Rects()[0], (Rect{1, 1, 5, 3}));
    EXPECT_EQ(target.Bounds(), (Rect{1, 1, 5, 3}));

    // The same pixels cut in rows or as one rectangle are one region.
    const Region rows = Region::FromRows({Rect{0, 1, 4, 2}, Rect{0, 0, 2, 1}, Rect{2, 0, 4, 1}});
    EXPECT_EQ(rows.Rects().size(), 2u);
    EXPECT_EQ(rows, one);
    EXPECT_EQ(rows.Intersected(Rect{1, 0, 3, 2}), Region(Rect{1, 0, 3, 2}));
    EXPECT_FALSE(rows == two);
}

// A rectangle less another is cut without the general region code; its rectangles must be the ones that
// code gives (the same bands in the same order), since region data and equality read them.
TEST(GdiRegion, ARectangleLessAnotherHasTheBandsOfTheGeneralPath) {
    using backend::Rect;
    using backend::Region;
    const Rect area{10, 10, 30, 20};
    struct Case {
        const char* name;
        Rect cut;
    };
    const Case cases[] = {
        {"hole in the middle", {15, 12, 25, 18}},
        {"top left corner", {0, 0, 15, 14}},
        {"bottom right corner", {25, 15, 40, 30}},
        {"full-width strip", {0, 13, 40, 16}},
        {"full-height strip", {18, 0, 22, 40}},
        {"left half", {0, 0, 20, 40}},
        {"top edge notch", {14, 5, 16, 12}},
        {"everything", {0, 0, 40, 40}},
        {"outside", {40, 40, 50, 50}},
        {"touching the right edge", {30, 10, 35, 20}},
    };
    for (const Case& c : cases) {
        const Region whole(area);
        const Region less = whole.Subtracted(Region(c.cut));
        // The exclusive-or with the overlap goes through the general code and gives the same pixels.
        const Region expected = whole.Xored(whole.Intersected(Region(c.cut)));
        ASSERT_EQ(less.Rects().size(), expected.Rects().size()) << c.name;
        for (size_t i = 0; i < less.Rects().size(); ++i)
            EXPECT_EQ(less.Rects()[i], expected.Rects()[i]) << c.name << " rectangle " << i;
        const Rect cuts[] = {c.cut};
        const Region batched = whole.Subtracted(std::span<const Rect>(cuts));
        EXPECT_TRUE(std::ranges::equal(batched.Rects(), less.Rects())) << c.name;
    }
}

// The pixels of a small area, as the reference the set operations are checked against.
using PixelSet = std::bitset<24 * 24>;

PixelSet PixelsOf(const backend::Region& region) {
    PixelSet pixels;
    for (const backend::Rect& r : region.Rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.set(static_cast<size_t>(y * 24 + x));
    return pixels;
}

std::string Describe(std::span<const backend::Rect> rects) {
    std::string text;
    for (const backend::Rect& r : rects)
        text += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                "," + std::to_string(r.bottom) + "} ";
    return text;
}

// Why the rectangles are not in the one form regions keep (sorted bands, no touching spans, no band on top of
// one with the same spans), or nothing when they are.
std::string FormFault(std::span<const backend::Rect> rects) {
    size_t band = 0, previousBand = 0; // first rectangles of the current band and of the one before
    for (size_t i = 0; i < rects.size(); ++i) {
        const backend::Rect& r = rects[i];
        if (r.Empty())
            return "empty rectangle " + std::to_string(i);
        if (i > band && r.top == rects[band].top) {
            if (r.bottom != rects[band].bottom || r.left <= rects[i - 1].right)
                return "rectangle " + std::to_string(i) + " overlaps or touches the one before";
            continue;
        }
        if (i > 0) {
            if (r.top < rects[i - 1].bottom)
                return "band at rectangle " + std::to_string(i) + " out of order";
            previousBand = band;
        }
        band = i;
        if (band == 0 || r.top != rects[previousBand].bottom)
            continue;
        // The band touches the one above: it must differ in its spans, which shows once it is complete.
        size_t end = band;
        while (end < rects.size() && rects[end].top == r.top)
            ++end;
        bool same = end - band == band - previousBand;
        for (size_t k = 0; same && k < end - band; ++k)
            same = rects[band + k].left == rects[previousBand + k].left &&
                   rects[band + k].right == rects[previousBand + k].right;
        if (same)
            return "band at rectangle " + std::to_string(i) + " repeats the one above";
    }
    return "";
}

// Every set operation on random regions of a few rectangles gives the pixels of the same operation on pixel
// sets, in the one form regions keep; and equality answers whether the pixels are the same, also against a
// region of the same pixels cut into rows.
TEST(GdiRegion, SetOperationsMatchPixelSetsAndKeepTheBandedForm) {
    using backend::Rect;
    using backend::Region;
    std::mt19937 random(46);
    auto randomRects = [&random] {
        std::vector<Rect> rects(random() % 7);
        for (Rect& r : rects) {
            r.left = static_cast<int>(random() % 23);
            r.top = static_cast<int>(random() % 23);
            r.right = std::min(24, r.left + 1 + static_cast<int>(random() % 12));
            r.bottom = std::min(24, r.top + 1 + static_cast<int>(random() % 12));
        }
        return rects;
    };
    auto unite = [](const std::vector<Rect>& rects) {
        Region region;
        for (const Rect& r : rects)
            region = region.United(Region(r));
        return region;
    };
    auto inRows = [](const PixelSet& pixels) {
        std::vector<Rect> rows;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (pixels[static_cast<size_t>(y * 24 + x)])
                    rows.push_back(Rect{x, y, x + 1, y + 1});
        return Region::FromRows(std::move(rows));
    };
    struct Operation {
        const char* name;
        Region (*apply)(const Region& a, const Region& b);
        PixelSet (*expected)(const PixelSet& a, const PixelSet& b);
    };
    const Operation operations[] = {
        {"united", [](const Region& a, const Region& b) { return a.United(b); },
         [](const PixelSet& a, const PixelSet& b) { return a | b; }},
        {"intersected", [](const Region& a, const Region& b) { return a.Intersected(b); },
         [](const PixelSet& a, const PixelSet& b) { return a & b; }},
        {"subtracted", [](const Region& a, const Region& b) { return a.Subtracted(b); },
         [](const PixelSet& a, const PixelSet& b) { return a & ~b; }},
        {"xored", [](const Region& a, const Region& b) { return a.Xored(b); },
         [](const PixelSet& a, const PixelSet& b) { return a ^ b; }},
    };
    for (int pair = 0; pair < 200; ++pair) {
        const std::vector<Rect> rectsA = randomRects(), rectsB = randomRects();
        const Region a = unite(rectsA), b = unite(rectsB);
        const PixelSet pixelsA = PixelsOf(a), pixelsB = PixelsOf(b);
        ASSERT_EQ(FormFault(a.Rects()), "") << "pair " << pair;
        for (const Operation& op : operations) {
            const Region result = op.apply(a, b);
            EXPECT_EQ(PixelsOf(result), op.expected(pixelsA, pixelsB)) << op.name << ", pair " << pair;
            EXPECT_EQ(FormFault(result.Rects()), "") << op.name << ", pair " << pair;
        }
        // The rectangles of b cut at once, overlapping as they come, and one of them alone.
        const Region cut = a.Subtracted(std::span<const Rect>(rectsB));
        EXPECT_EQ(PixelsOf(cut), pixelsA & ~pixelsB) << "cut by rectangles, pair " << pair;
        EXPECT_EQ(FormFault(cut.Rects()), "") << "cut by rectangles, pair " << pair;
        if (!rectsB.empty()) {
            EXPECT_EQ(a.Subtracted(std::span<const Rect>(rectsB.data(), 1)), a.Subtracted(Region(rectsB[0])))
                << "pair " << pair;
        }

        const bool same = pixelsA == pixelsB;
        EXPECT_EQ(a == b, same) << "pair " << pair;
        EXPECT_TRUE(inRows(pixelsA) == a) << "pair " << pair;
        EXPECT_EQ(inRows(pixelsA) == b, same) << "pair " << pair;
        EXPECT_EQ(a == inRows(pixelsB), same) << "pair " << pair;
    }
}

// Hand-made cases with their rectangles written out: callers and region data read these lists, not only the
// pixels.
TEST(GdiRegion, SetOperationsGiveTheseRectangles) {
    using backend::Rect;
    using backend::Region;
    auto of = [](std::initializer_list<Rect> rects) {
        Region region;
        for (const Rect& r : rects)
            region = region.United(Region(r));
        return region;
    };
    const Region ell = of({{0, 0, 10, 2}, {0, 2, 4, 6}});     // an L: a bar and a leg below its left end
    const Region posts = of({{0, 0, 2, 4}, {4, 0, 6, 2}});    // a tall post and a short one
    const Region crossed = of({{2, 1, 12, 3}, {6, 3, 8, 8}}); // a bar with a leg below its middle
    struct Case {
        const char* name;
        Region result;
        std::vector<Rect> rects;
    };
    const Rect overlapping[] = {{2, 2, 5, 5}, {4, 4, 8, 8}};
    const Case cases[] = {
        {"overlapping squares united",
         Region(Rect{0, 0, 4, 4}).United(Region(Rect{2, 2, 6, 6})),
         {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
        {"overlapping squares xored",
         Region(Rect{0, 0, 4, 4}).Xored(Region(Rect{2, 2, 6, 6})),
         {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}}},
        {"the short post grown down joins its band",
         posts.United(Region(Rect{4, 2, 6, 4})),
         {{0, 0, 2, 4}, {4, 0, 6, 4}}},
        {"L and bar intersected", ell.Intersected(crossed), {{2, 1, 10, 2}, {2, 2, 4, 3}}},
        {"L less bar", ell.Subtracted(crossed), {{0, 0, 10, 1}, {0, 1, 2, 3}, {0, 3, 4, 6}}},
        {"bar less L", crossed.Subtracted(ell), {{10, 1, 12, 2}, {4, 2, 12, 3}, {6, 3, 8, 8}}},
        {"L and bar xored",
         ell.Xored(crossed),
         {{0, 0, 10, 1},
          {0, 1, 2, 2},
          {10, 1, 12, 2},
          {0, 2, 2, 3},
          {4, 2, 12, 3},
          {0, 3, 4, 6},
          {6, 3, 8, 6},
          {6, 6, 8, 8}}},
        {"square less overlapping rectangles",
         Region(Rect{0, 0, 10, 10}).Subtracted(std::span(overlapping)),
         {{0, 0, 10, 2},
          {0, 2, 2, 4},
          {5, 2, 10, 4},
          {0, 4, 2, 5},
          {8, 4, 10, 5},
          {0, 5, 4, 8},
          {8, 5, 10, 8},
          {0, 8, 10, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.result.Rects()), Describe(c.rects)) << c.name;
}

TEST(GdiRegion, CombineModesGiveTheExpectedPixels) {
    HRGN a = CreateRectRgn(0, 0, 4, 2);
    HRGN b = CreateRectRgn(2, 0, 6, 2);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        bool at1, at3, at5;
    } cases[] = {{RGN_AND, SIMPLEREGION, false, true, false},
                 {RGN_OR, SIMPLEREGION, true, true, true},
                 {RGN_XOR, COMPLEXREGION, true, false, true},
                 {RGN_DIFF, SIMPLEREGION, true, false, false},
                 {RGN_COPY, SIMPLEREGION, true, true, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, k.mode), k.kind) << k.mode;
        EXPECT_EQ(PtInRegion(r, 1, 1) != 0, k.at1) << k.mode;
        EXPECT_EQ(PtInRegion(r, 3, 1) != 0, k.at3) << k.mode;
        EXPECT_EQ(PtInRegion(r, 5, 1) != 0, k.at5) << k.mode;
    }
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_AND), ERROR);
    // Equal pixels make equal regions however they were built.
    HRGN whole = CreateRectRgn(0, 0, 6, 2);
    CombineRgn(r, a, b, RGN_OR);
    EXPECT_TRUE(EqualRgn(r, whole));
    EXPECT_EQ(OffsetRgn(r, 10, 5), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 7);
    for (HRGN h : {a, b, r, whole})
        DeleteObject(h);
}

TEST(GdiRegion, PolygonRegionsTakePixelsWhoseCentresAreInside) {
    POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    HRGN region = CreatePolygonRgn(triangle, 3, ALTERNATE);
    Canvas c(4, 4);
    FillRgn(c.dc(), region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Picture(), Rows({"####", "###.", "##..", "#..."}));
    HRGN frame = CreateRectRgn(0, 0, 4, 4);
    PatBlt(c.dc(), 0, 0, 4, 4, WHITENESS);
    FrameRgn(c.dc(), frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
    EXPECT_EQ(c.Picture(), Rows({"####", "#..#", "#..#", "####"}));
    InvertRgn(c.dc(), frame);
    EXPECT_EQ(c.Picture(), Rows({"....", ".##.", ".##.", "...."}));
    DeleteObject(region);
    DeleteObject(frame);
}

} // namespace
