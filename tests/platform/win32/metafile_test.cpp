// Metafiles built record by record in the test, read, sized and played onto small bitmaps; and files
// that are cut short or lie about their sizes, refused or played without reading past their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/backend/file.h"
#include "platform/codecs/Bmp.h"
#include "platform/codecs/Metafile.h"
#include "platform/win32/metafile.h"
#include "platform/win32/ole/ole.h"
#include "tests/platform/win32/gdi_test.h"
#include "tests/support/FuzzFixtures.h"

namespace {

using codecs::Bytes;
using gdi_test::Canvas;

void Put16(Bytes& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, static_cast<int>(v & 0xFFFF));
    Put16(out, static_cast<int>(v >> 16));
}
void Patch32(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An enhanced metafile recorded on a device of 100 x 100 pixels that is 100 mm square, so a pixel is a
// millimetre: a frame of 2000 x 1000 (0.01 mm) is 20 x 10 pixels.
class Emf {
public:
    explicit Emf(int frameRight = 2000, int frameBottom = 1000, int handles = 4) {
        Put32(FBytes, 1);
        Put32(FBytes, 88);
        for (int v : {0, 0, 19, 9, 0, 0, frameRight, frameBottom})
            Put32(FBytes, static_cast<std::uint32_t>(v));
        Put32(FBytes, 0x464D4520);
        Put32(FBytes, 0x10000);
        Put32(FBytes, 0); // bytes, patched
        Put32(FBytes, 0); // records, patched
        Put32(FBytes, static_cast<std::uint32_t>(handles));
        for (int i = 0; i < 3; ++i)
            Put32(FBytes, 0);
        for (int v : {100, 100, 100, 100})
            Put32(FBytes, static_cast<std::uint32_t>(v));
    }
    // A record of the type with these 32-bit parameters.
    Emf& Add(std::uint32_t type, std::initializer_list<std::int32_t> params) {
        Bytes body;
        for (std::int32_t v : params)
            Put32(body, static_cast<std::uint32_t>(v));
        return AddRaw(type, body);
    }
    Emf& AddRaw(std::uint32_t type, const Bytes& body) {
        Put32(FBytes, type);
        Put32(FBytes, static_cast<std::uint32_t>(8 + body.size()));
        FBytes.insert(FBytes.end(), body.begin(), body.end());
        ++FRecords;
        return *this;
    }
    Bytes Finish() {
        Add(14, {0, 16, 20});
        Patch32(FBytes, 48, static_cast<std::uint32_t>(FBytes.size()));
        Patch32(FBytes, 52, FRecords + 1);
        return FBytes;
    }

private:
    Bytes FBytes;
    std::uint32_t FRecords = 0;
};

// A placeable Windows metafile with the given box at the given units per inch.
class Wmf {
public:
    Wmf(int right, int bottom, int inch, int objects = 4) {
        Put32(FBytes, 0x9AC6CDD7);
        Put16(FBytes, 0);
        for (int v : {0, 0, right, bottom, inch})
            Put16(FBytes, v);
        Put32(FBytes, 0);
        Put16(FBytes, 0);
        for (int v : {1, 9, 0x300})
            Put16(FBytes, v);
        Put32(FBytes, 0);
        Put16(FBytes, objects);
        Put32(FBytes, 0);
        Put16(FBytes, 0);
    }
    Wmf& Add(int function, std::initializer_list<int> params) {
        Put32(FBytes, static_cast<std::uint32_t>(3 + params.size()));
        Put16(FBytes, function);
        for (int v : params)
            Put16(FBytes, v);
        return *this;
    }
    // A record of 16-bit parameters followed by bytes, padded to a whole word.
    Wmf& AddRaw(int function, std::initializer_list<int> params, const Bytes& tail) {
        Bytes body;
        for (int v : params)
            Put16(body, v);
        body.insert(body.end(), tail.begin(), tail.end());
        if (body.size() % 2 != 0)
            body.push_back(0);
        Put32(FBytes, static_cast<std::uint32_t>(3 + body.size() / 2));
        Put16(FBytes, function);
        FBytes.insert(FBytes.end(), body.begin(), body.end());
        return *this;
    }
    Bytes Finish() {
        Add(0, {});
        return FBytes;
    }

private:
    Bytes FBytes;
};

codecs::Metafile Read(const Bytes& bytes) {
    auto read = codecs::DecodeMetafile(bytes);
    EXPECT_TRUE(read.Ok());
    return read.Ok() ? std::move(read.Value()) : codecs::Metafile{};
}

void Play(const Canvas& canvas, const Bytes& bytes, RECT rect) {
    codecs::Metafile file = Read(bytes);
    EXPECT_TRUE(PlayMetafile(canvas.dc(), file, rect));
}

// Enhanced record types the tests use.
enum : std::uint32_t {
    EMR_POLYGON16 = 86,
    EMR_SETMAPMODE = 17,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_MOVETOEX = 27,
    EMR_LINETO = 54,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_RECTANGLE = 43,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_FILLPATH = 62,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKMODE = 18,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_STRETCHDIBITS = 81,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SETBKCOLOR = 25,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_STRETCHBLT = 77,
    EMR_BITBLT = 76,
    EMR_ALPHABLEND = 114,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_SELECTPALETTE = 48,
    EMR_CREATEPALETTE = 49,
};

// Windows metafile functions the tests use.
enum : int {
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SELECTOBJECT = 0x012D,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_RECTANGLE = 0x041B,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_CREATEREGION = 0x06FF,
    META_SELECTCLIPREGION = 0x012C,
    META_OFFSETCLIPRGN = 0x0220,
    META_FILLREGION = 0x0228,
    META_FRAMEREGION = 0x0429,
    META_INVERTREGION = 0x012A,
    META_PAINTREGION = 0x012B,
    META_CREATEPALETTE = 0x00F7,
    META_SELECTPALETTE = 0x0234,
};
constexpr std::int32_t NullPen = static_cast<std::int32_t>(0x80000008);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

TEST(MetafilePlayTest, RectangleFillsTheFrameMappedOntoTheDestination) {
    // A red rectangle from (2, 2) to (8, 6) in a 20 x 10 frame, played at twice the size.
    Bytes file = Emf()
                     .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::int32_t>(Red), 0})
                     .Add(EMR_SELECTOBJECT, {1})
                     .Add(EMR_SELECTOBJECT, {NullPen})
                     .Add(EMR_RECTANGLE, {2, 2, 8, 6})
                     .Finish();
    Canvas canvas(40, 20);
    Play(canvas, file, RECT{0, 0, 40, 20});
    for (auto [x, y, colour] : {std::tuple{4, 4, Red},
                                {14, 10, Red},
                                {3, 4, RGB(255, 255, 255)},
                                std::tuple{16, 10, RGB(255, 255, 255)},
                                {6, 3, RGB(255, 255, 255)}})
        EXPECT_EQ(canvas.At(x, y), colour) << x << "," << y;
    // The DC's own brush and pen are back after playing.
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));

    // A reversed destination mirrors the picture.
    Canvas mirrored(40, 20);
    Play(mirrored, file, RECT{40, 0, 0, 20});
    EXPECT_EQ(mirrored.At(30, 6), Red);
    EXPECT_EQ(mirrored.At(4, 6), RGB(255, 255, 255));
}

// Shapes kept from fuzzing whose extent is hundreds of millions of units (a chord filled, an arc drawn
// with a wide pen, a triangle outlined with a pen wider than the picture): playing each onto a small
// bitmap costs what the bitmap shows, and the bitmap shows the shape's part there.
TEST(MetafilePlayTest, HugeShapesCostWhatTheBitmapShows) {
    const auto files = testing_support::FuzzFixtures({ZELMOR_TESTS_SOURCE "/fuzz/corpus/metafile"});
    // Rows of the picture, each repeated the given number of times.
    auto picture = [](std::initializer_list<std::pair<const char*, int>> bands) {
        std::string text;
        for (const auto& [row, times] : bands)
            for (int i = 0; i < times; ++i)
                (text += row) += '\n';
        return text;
    };
    // The shapes stand on the middle of their height, so the bitmap shows them at their widest.
    const std::map<std::string, std::string> expected = {
        // An ellipse 16 pixels wide outlined with a pen of 14: its two sides, cut by the bitmap.
        {"arc-four-hundred-million-tall-with-a-pen-six-wide.emf",
         picture({{"bbbbbb...bbbbbbbbbbbb...........", 24}})},
        // The part of that ellipse above a chord across it at row 12.
        {"chord-ten-by-four-hundred-million.emf", picture({{"#rrrrrrrrrrrrrr#................", 11},
                                                           {"################................", 1},
                                                           {"................................", 12}})},
        // An edge of the triangle runs across the bitmap, and the pen covers all of it.
        {"polygon-of-far-points-with-a-pen-67108865-wide.emf",
         picture({{"gggggggggggggggggggggggggggggggg", 24}})},
    };
    for (const auto& entry : expected) {
        const auto& name = entry.first;
        const auto& shows = entry.second;
        SCOPED_TRACE(name);
        const auto file =
            std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == name; });
        ASSERT_NE(file, files.end());
        Canvas canvas(32, 24);
        const auto start = std::chrono::steady_clock::now();
        Play(canvas, Bytes(file->second.begin(), file->second.end()), RECT{0, 0, 32, 24});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(canvas.Picture({{Red, 'r'}, {Blue, 'b'}, {RGB(0, 255, 0), 'g'}}), shows);
    }
}

TEST(MetafilePlayTest, LineWithPenThroughAnisotropicMapping) {
    // Window 100 x 50 onto a viewport of 20 x 10 device pixels: logical (25, 25)-(75, 25) is the
    // device row 5 from x 5 to 15; the frame maps device pixels 1:1 onto the 20 x 10 destination.
    Bytes file = Emf()
                     .Add(EMR_SETMAPMODE, {MM_ANISOTROPIC})
                     .Add(EMR_SETWINDOWEXTEX, {100, 50})
                     .Add(EMR_SETVIEWPORTEXTEX, {20, 10})
                     .Add(EMR_CREATEPEN, {1, PS_SOLID, 0, 0, static_cast<std::int32_t>(Blue)})
                     .Add(EMR_SELECTOBJECT, {1})
                     .Add(EMR_MOVETOEX, {25, 25})
                     .Add(EMR_LINETO, {75, 25})
                     .Finish();
    Canvas canvas(20, 10);
    Play(canvas, file, RECT{0, 0, 20, 10});
    EXPECT_EQ(canvas.At(5, 5), Blue);
    EXPECT_EQ(canvas.At(14, 5), Blue);
    EXPECT_EQ(canvas.At(15, 5), RGB(255, 255, 255)); // LineTo leaves out its last pixel
    EXPECT_EQ(canvas.At(10, 4), RGB(255, 255, 255));
}

TEST(MetafilePlayTest, PathFilledAndClippedAndStateRestored) {
    Bytes file = Emf()
                     .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::int32_t>(Red), 0})
                     .Add(EMR_SELECTOBJECT, {1})
                     .Add(EMR_SAVEDC, {})
                     .Add(EMR_INTERSECTCLIPRECT, {0, 0, 10, 10})
                     .Add(EMR_BEGINPATH, {0, 0, 0, 0})
                     .Add(EMR_POLYGON16, {0, 0, 0, 0, 4, 0x00020002, 0x00020012, 0x00080012, 0x00080002})
                     .Add(EMR_ENDPATH, {})
                     .Add(EMR_FILLPATH, {0, 0, 0, 0})
                     .Add(EMR_RESTOREDC, {-1})
                     // Back outside the clip: a rectangle on the right half shows.
                     .Add(EMR_SELECTOBJECT, {NullPen})
                     .Add(EMR_RECTANGLE, {14, 0, 20, 2})
                     // More restores than saves are ignored, never restore the caller's states.
                     .Add(EMR_RESTOREDC, {-5})
                     .Finish();
    Canvas canvas(20, 10);
    const int outer = SaveDC(canvas.dc());
    Play(canvas, file, RECT{0, 0, 20, 10});
    EXPECT_EQ(canvas.At(5, 5), Red);
    EXPECT_EQ(canvas.At(12, 5), RGB(255, 255, 255)); // the path runs to 18, the clip stops it at 10
    EXPECT_EQ(canvas.At(15, 0), Red);
    EXPECT_EQ(RestoreDC(canvas.dc(), outer), TRUE);
}

TEST(MetafilePlayTest, TextInItsColourAtItsScaledSize) {
    // The font's index, then its LOGFONTW: 8 logical units high, the face name at its offset 28.
    Bytes font;
    for (std::int32_t v : {1, -8, 0, 0, 0, FW_NORMAL})
        Put32(font, static_cast<std::uint32_t>(v));
    font.resize(4 + 92, 0);
    const std::u16string_view face = u"Arial";
    for (std::size_t i = 0; i < face.size(); ++i)
        font[4 + 28 + 2 * i] = static_cast<std::uint8_t>(face[i]);
    Bytes text;
    // Bounds, graphics mode, scales, then the text: at (1, 1), 2 characters at offset 76, no options,
    // no rectangle, no advances.
    for (std::int32_t v : {0, 0, 20, 10, 1, 0, 0, 1, 1, 2, 76, 0, 0, 0, 0, 0, 0})
        Put32(text, static_cast<std::uint32_t>(v));
    for (char16_t c : std::u16string_view(u"HI\0\0", 4))
        Put16(text, c);
    Bytes file = Emf()
                     .AddRaw(EMR_EXTCREATEFONTINDIRECTW, font)
                     .Add(EMR_SELECTOBJECT, {1})
                     .Add(EMR_SETTEXTCOLOR, {static_cast<std::int32_t>(Blue)})
                     .Add(EMR_SETBKMODE, {TRANSPARENT})
                     .AddRaw(EMR_EXTTEXTOUTW, text)
                     .Finish();
    Canvas small(40, 20), large(80, 40);
    Play(small, file, RECT{0, 0, 40, 20});
    Play(large, file, RECT{0, 0, 80, 40});
    auto blueIn = [](const Canvas& canvas) {
        int count = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                count += canvas.At(x, y) == Blue;
        return count;
    };
    EXPECT_GT(blueIn(small), 10);
    // Twice the size: about four times the ink.
    EXPECT_GT(blueIn(large), 3 * blueIn(small));
}

// A 2 x 2 bottom-up 24-bit DIB: its top row red, blue; its bottom row blue, red.
Bytes CheckerDib() {
    Bytes dib;
    for (std::int32_t v : {40, 2, 2})
        Put32(dib, static_cast<std::uint32_t>(v));
    Put16(dib, 1);
    Put16(dib, 24);
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);
    // Rows bottom first, BGR, padded to 4 bytes.
    for (std::uint8_t b : {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0})
        dib.push_back(b);
    return dib;
}

// A 2 x 2 bottom-up DIB of one bit a pixel: its top row 1, 0 and its bottom row 0, 1, with a colour
// table of green and yellow that a mono brush does not use.
Bytes MonoDib() {
    Bytes dib;
    for (std::int32_t v : {40, 2, 2})
        Put32(dib, static_cast<std::uint32_t>(v));
    Put16(dib, 1);
    Put16(dib, 1);
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);
    Put32(dib, 0x0000FF00);
    Put32(dib, 0x00FFFF00);
    for (std::uint8_t b : {0x40, 0, 0, 0, 0x80, 0, 0, 0})
        dib.push_back(b);
    return dib;
}

// An enhanced pattern brush record's body: the index, usage, where the header and the bits are.
Bytes EmfPatternBrush(std::uint32_t index, const Bytes& dib, std::uint32_t infoSize) {
    Bytes body;
    for (std::uint32_t v :
         {index, 0u, 32u, infoSize, 32u + infoSize, static_cast<std::uint32_t>(dib.size()) - infoSize})
        Put32(body, v);
    body.insert(body.end(), dib.begin(), dib.end());
    return body;
}

// A Windows metafile's older pattern brush: a 2 x 2 monochrome bitmap, top row 1, 0 and bottom row 0, 1.
Bytes OldMonoPattern() {
    Bytes body;
    for (int v : {0, 2, 2, 2})
        Put16(body, v);
    body.push_back(1); // planes
    body.push_back(1); // bits a pixel
    body.resize(body.size() + 4 + 18, 0);
    for (std::uint8_t b : {0x80, 0, 0x40, 0})
        body.push_back(b);
    return body;
}

// An 8 x 8 red and blue checkerboard in the top left corner of a 20 x 10 canvas: what the pattern brushes
// of these tests paint over that square.
std::string CheckerFill() {
    return gdi_test::Rows({
        "rbrbrbrb............",
        "brbrbrbr............",
        "rbrbrbrb............",
        "brbrbrbr............",
        "rbrbrbrb............",
        "brbrbrbr............",
        "rbrbrbrb............",
        "brbrbrbr............",
        "....................",
        "....................",
    });
}

TEST(MetafilePlayTest, PatternBrushesPaintTheirPattern) {
    // Each brush paints red at (0, 0) and (1, 1) of every 2 x 2 tile and blue at the other two: the
    // colour DIB by its own colours, the mono ones by the text colour (blue) for 0 bits and the
    // background colour (red) for 1 bits.
    const Bytes checker = CheckerDib(), mono = MonoDib();
    // The same mono pattern with palette indices for its table, as mono brushes are often recorded.
    Bytes monoIndices(mono.begin(), mono.begin() + 40);
    for (int index : {0, 1})
        Put16(monoIndices, index);
    monoIndices.insert(monoIndices.end(), mono.end() - 8, mono.end());
    Bytes monoIndicesBrush = EmfPatternBrush(1, monoIndices, 44);
    Patch32(monoIndicesBrush, 4, DIB_PAL_COLORS);
    auto emf = [](const Bytes& brush, std::uint32_t type) {
        return Emf()
            .Add(EMR_SETTEXTCOLOR, {static_cast<std::int32_t>(Blue)})
            .Add(EMR_SETBKCOLOR, {static_cast<std::int32_t>(Red)})
            .AddRaw(type, brush)
            .Add(EMR_SELECTOBJECT, {1})
            .Add(EMR_SELECTOBJECT, {NullPen})
            .Add(EMR_RECTANGLE, {0, 0, 9, 9})
            .Finish();
    };
    auto wmf = [](int function, std::initializer_list<int> params, const Bytes& tail) {
        return Wmf(20, 10, 96)
            .Add(META_SETTEXTCOLOR, {static_cast<int>(Blue & 0xFFFF), static_cast<int>(Blue >> 16)})
            .Add(META_SETBKCOLOR, {static_cast<int>(Red & 0xFFFF), 0})
            .AddRaw(function, params, tail) // object 0
            .Add(META_CREATEPENINDIRECT, {PS_NULL, 0, 0, 0, 0})
            .Add(META_SELECTOBJECT, {0})
            .Add(META_SELECTOBJECT, {1})
            .Add(META_RECTANGLE, {9, 9, 0, 0})
            .Finish();
    };
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"enhanced DIB pattern", emf(EmfPatternBrush(1, checker, 40), EMR_CREATEDIBPATTERNBRUSHPT)},
        {"enhanced mono brush", emf(EmfPatternBrush(1, mono, 48), EMR_CREATEMONOBRUSH)},
        {"enhanced mono brush of palette indices", emf(monoIndicesBrush, EMR_CREATEMONOBRUSH)},
        {"windows DIB pattern", wmf(META_DIBCREATEPATTERNBRUSH, {BS_DIBPATTERN, DIB_RGB_COLORS}, checker)},
        {"windows mono DIB pattern", wmf(META_DIBCREATEPATTERNBRUSH, {BS_PATTERN, DIB_RGB_COLORS}, mono)},
        {"windows bitmap pattern", wmf(META_CREATEPATTERNBRUSH, {}, OldMonoPattern())},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 10);
        Play(canvas, c.file, RECT{0, 0, 20, 10});
        EXPECT_EQ(canvas.Picture({{Red, 'r'}, {Blue, 'b'}}), CheckerFill()) << c.name;
    }
}

// A 2 x 2 bottom-up DIB of 4 bits whose table holds two palette indices: its top row names the first
// entry, then the second; its bottom row the second, then the first.
Bytes PaletteIndexDib(int first, int second) {
    Bytes dib;
    for (std::int32_t v : {40, 2, 2})
        Put32(dib, static_cast<std::uint32_t>(v));
    Put16(dib, 1);
    Put16(dib, 4);
    for (std::uint32_t v : {0u, 0u, 0u, 0u, 2u, 0u}) // two colours used
        Put32(dib, v);
    Put16(dib, first);
    Put16(dib, second);
    for (std::uint8_t b : {0x10, 0, 0, 0, 0x01, 0, 0, 0})
        dib.push_back(b);
    return dib;
}

// A palette's entries as its records hold them: red, green, blue, flags.
Bytes PaletteEntries(std::initializer_list<COLORREF> colours) {
    Bytes entries;
    for (COLORREF c : colours)
        Put32(entries, c);
    return entries;
}

TEST(MetafilePlayTest, PatternBrushesOfPaletteIndicesTakeTheSelectedPalette) {
    // Each brush paints the red and blue checker. The default palette holds red at 13 and blue at 16;
    // the metafiles' own palettes hold blue at 0 and red at 1, which in the default palette are black
    // and dark red. Palettes that lie about their entries are refused, leaving the default palette.
    const Bytes defaultIndices = PaletteIndexDib(13, 16), ownIndices = PaletteIndexDib(1, 0);
    const Bytes ownPalette = PaletteEntries({Blue, Red});
    auto enhanced = [](const Bytes& dib, std::initializer_list<std::int32_t> paletteHeader,
                       const Bytes& entries, std::int32_t selected) {
        Bytes palette;
        Put32(palette, 2);
        for (std::int32_t v : paletteHeader)
            Put16(palette, v);
        palette.insert(palette.end(), entries.begin(), entries.end());
        Bytes brush = EmfPatternBrush(1, dib, 44);
        Patch32(brush, 4, DIB_PAL_COLORS);
        return Emf()
            .AddRaw(EMR_CREATEPALETTE, palette)
            .Add(EMR_SELECTPALETTE, {selected})
            .AddRaw(EMR_CREATEDIBPATTERNBRUSHPT, brush)
            .Add(EMR_SELECTOBJECT, {1})
            .Add(EMR_SELECTOBJECT, {NullPen})
            .Add(EMR_RECTANGLE, {0, 0, 9, 9})
            .Finish();
    };
    auto windows = [](const Bytes& dib, std::initializer_list<int> paletteHeader, const Bytes& entries) {
        return Wmf(20, 10, 96)
            .AddRaw(META_CREATEPALETTE, paletteHeader, entries) // object 0
            .Add(META_SELECTPALETTE, {0})
            .AddRaw(META_DIBCREATEPATTERNBRUSH, {BS_DIBPATTERN, DIB_PAL_COLORS}, dib) // object 1
            .Add(META_CREATEPENINDIRECT, {PS_NULL, 0, 0, 0, 0})                       // object 2
            .Add(META_SELECTOBJECT, {1})
            .Add(META_SELECTOBJECT, {2})
            .Add(META_RECTANGLE, {9, 9, 0, 0})
            .Finish();
    };
    constexpr std::int32_t DefaultPalette = static_cast<std::int32_t>(0x8000000F);
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"enhanced, its own palette", enhanced(ownIndices, {0x300, 2}, ownPalette, 2)},
        {"enhanced, no palette selected", enhanced(defaultIndices, {0x300, 2}, ownPalette, 3)},
        {"enhanced, the stock default palette",
         enhanced(defaultIndices, {0x300, 2}, ownPalette, DefaultPalette)},
        {"enhanced, palette of more entries than it holds",
         enhanced(defaultIndices, {0x300, 3}, ownPalette, 2)},
        {"enhanced, palette of no entries", enhanced(defaultIndices, {0x300, 0}, ownPalette, 2)},
        {"windows, its own palette", windows(ownIndices, {0x300, 2}, ownPalette)},
        {"windows, palette of more entries than it holds",
         windows(defaultIndices, {0x300, 1000}, ownPalette)},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 10);
        Play(canvas, c.file, RECT{0, 0, 20, 10});
        EXPECT_EQ(canvas.Picture({{Red, 'r'}, {Blue, 'b'}}), CheckerFill()) << c.name;
    }
    // A table of indices that runs past the header it belongs to is refused with its brush: the
    // rectangle keeps the red brush selected before.
    Bytes cut = EmfPatternBrush(2, defaultIndices, 42);
    Patch32(cut, 4, DIB_PAL_COLORS);
    Bytes file = Emf()
                     .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::int32_t>(Red), 0})
                     .Add(EMR_SELECTOBJECT, {1})
                     .AddRaw(EMR_CREATEDIBPATTERNBRUSHPT, cut)
                     .Add(EMR_SELECTOBJECT, {2})
                     .Add(EMR_SELECTOBJECT, {NullPen})
                     .Add(EMR_RECTANGLE, {0, 0, 6, 6})
                     .Finish();
    Canvas canvas(20, 10);
    Play(canvas, file, RECT{0, 0, 20, 10});
    EXPECT_EQ(canvas.At(0, 0), Red);
    EXPECT_EQ(canvas.At(1, 0), Red);
}

// A Windows metafile region record: its header, then each scan as top, bottom and left-right pairs.
Bytes RegionObject(std::initializer_list<std::initializer_list<int>> scans, int declaredScans = -1) {
    Bytes body;
    for (int v :
         {0, 6, 0, 0, 0, declaredScans < 0 ? static_cast<int>(scans.size()) : declaredScans, 0, 0, 0, 0, 0})
        Put16(body, v);
    for (const auto& scan : scans) {
        const int edges = static_cast<int>(scan.size()) - 2;
        Put16(body, edges);
        for (int v : scan)
            Put16(body, v);
        Put16(body, edges);
    }
    return body;
}

TEST(MetafilePlayTest, WindowsMetafileRegionsClipAndFill) {
    // A region of two bands: rows 0-3 at x 0-3 and 8-11, rows 6-7 at x 4-7; played at twice its size.
    const Bytes region = RegionObject({{0, 4, 0, 4, 8, 12}, {6, 8, 4, 8}});
    auto file = [&](std::initializer_list<std::pair<int, std::vector<int>>> records) {
        Wmf wmf(20, 10, 96);
        wmf.AddRaw(META_CREATEREGION, {}, region)                                     // object 0
            .Add(META_CREATEBRUSHINDIRECT, {0, static_cast<int>(Red & 0xFFFF), 0, 0}) // object 1
            .Add(META_CREATEPENINDIRECT, {PS_NULL, 0, 0, 0, 0})                       // object 2
            .Add(META_SELECTOBJECT, {1})
            .Add(META_SELECTOBJECT, {2});
        for (const auto& [function, params] : records) {
            Bytes tail;
            for (int v : params)
                Put16(tail, v);
            wmf.AddRaw(function, {}, tail);
        }
        return wmf.Finish();
    };
    struct Case {
        const char* name;
        Bytes file;
        std::string picture;
    };
    const std::string clipped = gdi_test::Rows({
        "rrrrrrrr........rrrrrrrr................", "rrrrrrrr........rrrrrrrr................",
        "rrrrrrrr........rrrrrrrr................", "rrrrrrrr........rrrrrrrr................",
        "rrrrrrrr........rrrrrrrr................", "rrrrrrrr........rrrrrrrr................",
        "rrrrrrrr........rrrrrrrr................", "rrrrrrrr........rrrrrrrr................",
        "........................................", "........................................",
        "........................................", "........................................",
        "........rrrrrrrr........................", "........rrrrrrrr........................",
        "........rrrrrrrr........................", "........rrrrrrrr........................",
        "........................................", "........................................",
        "........................................", "........................................",
    });
    // Moved by (4, 0) logical units, eight pixels here.
    std::string offset;
    for (std::size_t at = 0; at < clipped.size(); at += 41)
        offset += std::string(8, '.') + clipped.substr(at, 32) + '\n';
    const Case cases[] = {
        {"clip", file({{META_SELECTCLIPREGION, {0}}, {META_RECTANGLE, {11, 21, 0, 0}}}), clipped},
        {"clip moved",
         file({{META_SELECTCLIPREGION, {0}}, {META_OFFSETCLIPRGN, {0, 4}}, {META_RECTANGLE, {11, 21, 0, 0}}}),
         offset},
        {"clip kept by a slot without a region",
         file({{META_SELECTCLIPREGION, {0}},
               {META_SELECTCLIPREGION, {0x7FFF}},
               {META_RECTANGLE, {11, 21, 0, 0}}}),
         clipped},
        {"fill", file({{META_FILLREGION, {0, 1}}}), clipped},
        {"paint", file({{META_PAINTREGION, {0}}}), clipped},
    };
    for (const Case& c : cases) {
        Canvas canvas(40, 20);
        Play(canvas, c.file, RECT{0, 0, 40, 20});
        EXPECT_EQ(canvas.Picture({{Red, 'r'}}), c.picture) << c.name;
    }

    // Inverting turns white black; a frame two units wide is four pixels at this size.
    Canvas inverted(40, 20);
    Play(inverted, file({{META_INVERTREGION, {0}}}), RECT{0, 0, 40, 20});
    EXPECT_EQ(inverted.Picture({{Red, 'r'}}), [&] {
        std::string black = clipped;
        std::replace(black.begin(), black.end(), 'r', '#');
        return black;
    }());
    Canvas framed(40, 20);
    Play(framed, file({{META_FRAMEREGION, {0, 1, 1, 1}}}), RECT{0, 0, 40, 20});
    EXPECT_EQ(framed.At(0, 0), Red);
    EXPECT_EQ(framed.At(1, 1), Red);
    EXPECT_EQ(framed.At(3, 3), RGB(255, 255, 255)); // inside the frame
    EXPECT_EQ(framed.At(8, 12), Red);
}

TEST(MetafileReadTest, MalformedRegionAndBrushRecordsAreRefused) {
    // Each broken object takes its slot holding nothing: selecting it keeps the red brush, clipping to it
    // keeps the clip, and filling it draws nothing. The rectangle then fills its whole box in red.
    Bytes lyingDib = CheckerDib();
    Patch32(lyingDib, 4, 0x10000); // a width the bits cannot hold
    struct Case {
        const char* name;
        Bytes file;
    };
    auto enhanced = [](const Bytes& brush) {
        return Emf()
            .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::int32_t>(Red), 0})
            .Add(EMR_SELECTOBJECT, {1})
            .AddRaw(EMR_CREATEDIBPATTERNBRUSHPT, brush)
            .Add(EMR_SELECTOBJECT, {2})
            .Add(EMR_SELECTOBJECT, {NullPen})
            .Add(EMR_RECTANGLE, {0, 0, 6, 6})
            .Finish();
    };
    Bytes pastRecord = EmfPatternBrush(2, CheckerDib(), 40);
    Patch32(pastRecord, 20, 0x7FFFFFF0); // the bits' size
    Bytes headerPastRecord = EmfPatternBrush(2, CheckerDib(), 40);
    Patch32(headerPastRecord, 8, 0xFFFFFFF0); // the header's offset
    auto windows = [](int function, const Bytes& tail, std::initializer_list<int> use) {
        Wmf wmf(20, 10, 96);
        wmf.Add(META_CREATEBRUSHINDIRECT, {0, static_cast<int>(Red & 0xFFFF), 0, 0}) // object 0
            .Add(META_CREATEPENINDIRECT, {PS_NULL, 0, 0, 0, 0})                      // object 1
            .Add(META_SELECTOBJECT, {0})
            .Add(META_SELECTOBJECT, {1})
            .AddRaw(function, {}, tail); // object 2
        for (int record : use)
            wmf.Add(record, record == META_FILLREGION ? std::initializer_list<int>{2, 0}
                                                      : std::initializer_list<int>{2});
        return wmf.Add(META_RECTANGLE, {6, 6, 0, 0}).Finish();
    };
    Bytes oldPatternCut = OldMonoPattern();
    oldPatternCut[6] = 0x7F; // a width its rows cannot hold
    const Case cases[] = {
        {"enhanced pattern bits past the record", enhanced(pastRecord)},
        {"enhanced pattern header past the record", enhanced(headerPastRecord)},
        {"enhanced pattern larger than its bits", enhanced(EmfPatternBrush(2, lyingDib, 40))},
        {"windows DIB pattern cut short",
         windows(META_DIBCREATEPATTERNBRUSH, Bytes{5, 0, 0, 0, 40, 0, 0, 0}, {META_SELECTOBJECT})},
        {"windows bitmap pattern rows past the record",
         windows(META_CREATEPATTERNBRUSH, oldPatternCut, {META_SELECTOBJECT})},
        {"region with more scans than it holds",
         windows(META_CREATEREGION, RegionObject({{0, 4, 0, 4}}, 3000),
                 {META_SELECTCLIPREGION, META_FILLREGION})},
        {"region scan with more edges than it holds", windows(META_CREATEREGION,
                                                              [] {
                                                                  Bytes region = RegionObject({{0, 4, 0, 4}});
                                                                  region[22] = 0xF0; // the scan's edge count
                                                                  return region;
                                                              }(),
                                                              {META_SELECTCLIPREGION, META_FILLREGION})},
        {"region scan with an odd edge count", windows(META_CREATEREGION, RegionObject({{0, 4, 0, 4, 8}}),
                                                       {META_SELECTCLIPREGION, META_INVERTREGION})},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 10);
        Play(canvas, c.file, RECT{0, 0, 20, 10});
        EXPECT_EQ(canvas.At(0, 0), Red) << c.name;
        EXPECT_EQ(canvas.At(4, 4), Red) << c.name;
        EXPECT_EQ(canvas.At(7, 7), RGB(255, 255, 255)) << c.name;
    }
}

TEST(MetafilePlayTest, StretchedBitmap) {
    // The whole bitmap stretched to 8 x 8 at (4, 2); then its source pixel (0, 0), which counts from the
    // bottom-left corner of a bottom-up DIB, stretched to 4 x 4 at (14, 2).
    auto stretch = [](std::int32_t x, std::int32_t srcSize, std::int32_t destSize) {
        Bytes dib = CheckerDib();
        Bytes body;
        for (std::int32_t v : {0, 0, 0, 0, x, 2, 0, 0, srcSize, srcSize, 80, 40, 80 + 40, 16, 0,
                               static_cast<std::int32_t>(SRCCOPY), destSize, destSize})
            Put32(body, static_cast<std::uint32_t>(v));
        body.insert(body.end(), dib.begin(), dib.end());
        return body;
    };
    Bytes file = Emf()
                     .AddRaw(EMR_STRETCHDIBITS, stretch(4, 2, 8))
                     .AddRaw(EMR_STRETCHDIBITS, stretch(14, 1, 4))
                     .Finish();
    Canvas canvas(20, 10);
    Play(canvas, file, RECT{0, 0, 20, 10});
    EXPECT_EQ(canvas.At(5, 3), Red);
    EXPECT_EQ(canvas.At(9, 3), Blue);
    EXPECT_EQ(canvas.At(5, 7), Blue);
    EXPECT_EQ(canvas.At(10, 7), Red);
    EXPECT_EQ(canvas.At(12, 7), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(14, 2), Blue);
    EXPECT_EQ(canvas.At(17, 5), Blue);
    EXPECT_EQ(canvas.At(18, 5), RGB(255, 255, 255));
}

// A world transform record's body: its six numbers as 32-bit floats.
Bytes Xform(double m11, double m12, double m21, double m22, double dx, double dy) {
    Bytes body;
    for (double v : {m11, m12, m21, m22, dx, dy})
        Put32(body, std::bit_cast<std::uint32_t>(static_cast<float>(v)));
    return body;
}

// A stretching blit of the whole checker to 16 x 16 at the origin, and a blend of one red pixel at half
// alpha to 8 x 8 at (0, 20).
Bytes CheckerTo16() {
    Bytes body;
    for (std::int32_t v :
         {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, static_cast<std::int32_t>(SRCCOPY), 16, 16})
        Put32(body, static_cast<std::uint32_t>(v));
    const Bytes dib = CheckerDib();
    body.insert(body.end(), dib.begin(), dib.end());
    return body;
}
Bytes HalfRedBlend() {
    Bytes body;
    for (std::int32_t v : {0, 0, 0, 0, 0, 20, 8, 8, 0x01FF0000, 0, 0})
        Put32(body, static_cast<std::uint32_t>(v));
    for (int i = 0; i < 6; ++i)
        Put32(body, 0);
    for (std::int32_t v : {0, 0 /* DIB_RGB_COLORS */, 108, 40, 148, 4, 1, 1})
        Put32(body, static_cast<std::uint32_t>(v));
    for (std::int32_t v : {40, 1, 1})
        Put32(body, static_cast<std::uint32_t>(v));
    Put16(body, 1);
    Put16(body, 32);
    for (int i = 0; i < 6; ++i)
        Put32(body, 0);
    for (std::uint8_t b : {0, 0, 128, 128}) // premultiplied red at half alpha
        body.push_back(b);
    return body;
}

TEST(MetafilePlayTest, TurnedWorldTransformTurnsBitmapsAndClipRectangles) {
    // Turned by 30 degrees (clockwise as the page shows it) about the origin, then moved to (20, 5).
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    auto turned = [&](double x, double y) {
        return std::pair{static_cast<int>(std::floor(x * c - y * s + 20)),
                         static_cast<int>(std::floor(x * s + y * c + 5))};
    };
    const RECT rect{0, 0, 40, 40};
    Bytes bitmaps = Emf(4000, 4000)
                        .AddRaw(EMR_SETWORLDTRANSFORM, Xform(c, s, -s, c, 20, 5))
                        .AddRaw(EMR_STRETCHDIBITS, CheckerTo16())
                        .AddRaw(EMR_ALPHABLEND, HalfRedBlend())
                        .Finish();
    Canvas canvas(40, 40);
    Play(canvas, bitmaps, rect);
    // The middles of the checker's quarters, where the turn puts them.
    for (auto [x, y, colour] : {std::tuple{4, 4, Red}, {12, 4, Blue}, {4, 12, Blue}, {12, 12, Red}}) {
        auto [px, py] = turned(x, y);
        EXPECT_EQ(canvas.At(px, py), colour) << x << "," << y;
    }
    // Inside the upright bounds of the turned square but outside the square itself.
    EXPECT_EQ(canvas.At(13, 6), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(32, 6), RGB(255, 255, 255));
    auto [bx, by] = turned(4, 24);
    EXPECT_EQ(canvas.At(bx, by), RGB(255, 127, 127));
    auto [ox, oy] = turned(9, 24); // beside the blended square
    EXPECT_EQ(canvas.At(ox, oy), RGB(255, 255, 255));

    // A clip rectangle set under the turn is turned too: the red rectangle drawn upright afterwards
    // shows only inside it.
    Bytes clipped = Emf(4000, 4000)
                        .AddRaw(EMR_SETWORLDTRANSFORM, Xform(c, s, -s, c, 20, 5))
                        .Add(EMR_INTERSECTCLIPRECT, {0, 0, 16, 16})
                        .Add(EMR_MODIFYWORLDTRANSFORM, {0, 0, 0, 0, 0, 0, 1})
                        .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::int32_t>(Red), 0})
                        .Add(EMR_SELECTOBJECT, {1})
                        .Add(EMR_SELECTOBJECT, {NullPen})
                        .Add(EMR_RECTANGLE, {0, 0, 41, 41})
                        .Finish();
    Canvas clip(40, 40);
    Play(clip, clipped, rect);
    for (auto [x, y] : {std::pair{4, 4}, {12, 4}, {4, 12}, {12, 12}, {8, 1}}) {
        auto [px, py] = turned(x, y);
        EXPECT_EQ(clip.At(px, py), Red) << x << "," << y;
    }
    EXPECT_EQ(clip.At(13, 6), RGB(255, 255, 255));
    EXPECT_EQ(clip.At(32, 6), RGB(255, 255, 255));
    auto [fx, fy] = turned(8, -2);
    EXPECT_EQ(clip.At(fx, fy), RGB(255, 255, 255));

    // A blit with no source paints its turned rectangle with the brush.
    Bytes pattern;
    for (std::int32_t v : {0, 0, 0, 0, 0, 0, 16, 16, static_cast<std::int32_t>(PATCOPY)})
        Put32(pattern, static_cast<std::uint32_t>(v));
    pattern.resize(100 - 8, 0);
    Bytes painted = Emf(4000, 4000)
                        .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::int32_t>(Red), 0})
                        .Add(EMR_SELECTOBJECT, {1})
                        .AddRaw(EMR_SETWORLDTRANSFORM, Xform(c, s, -s, c, 20, 5))
                        .AddRaw(EMR_BITBLT, pattern)
                        .Finish();
    Canvas blit(40, 40);
    Play(blit, painted, rect);
    EXPECT_EQ(blit.Picture({{Red, 'r'}}), clip.Picture({{Red, 'r'}}));
}

TEST(MetafilePlayTest, TurnedWorldTransformTurnsTheBoxesOfText) {
    // Turned by 30 degrees about the origin, then moved to (20, 5); the text's box is 16 x 16 at the
    // origin, painted red. Large black letters fill the box and would run past it were they not clipped.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    Bytes font;
    for (std::int32_t v : {1, -24, 0, 0, 0, FW_BOLD})
        Put32(font, static_cast<std::uint32_t>(v));
    font.resize(4 + 92, 0);
    const std::u16string_view face = u"Arial";
    for (std::size_t i = 0; i < face.size(); ++i)
        font[4 + 28 + 2 * i] = static_cast<std::uint8_t>(face[i]);
    auto text = [](UINT options, std::u16string_view letters) {
        Bytes body;
        // Bounds, graphics mode, scales, then the text at (-4, -4), its box and no advances.
        for (std::int32_t v : {0, 0, 40, 40, 1, 0, 0, -4, -4, static_cast<std::int32_t>(letters.size()), 76,
                               static_cast<std::int32_t>(options), 0, 0, 16, 16, 0})
            Put32(body, static_cast<std::uint32_t>(v));
        for (char16_t letter : letters)
            Put16(body, letter);
        body.resize((body.size() + 3) / 4 * 4, 0);
        return body;
    };
    auto file = [&](const Bytes& record) {
        return Emf(4000, 4000)
            .AddRaw(EMR_EXTCREATEFONTINDIRECTW, font)
            .Add(EMR_SELECTOBJECT, {1})
            .Add(EMR_SETBKCOLOR, {static_cast<std::int32_t>(Red)})
            .AddRaw(EMR_SETWORLDTRANSFORM, Xform(c, s, -s, c, 20, 5))
            .AddRaw(EMR_EXTTEXTOUTW, record)
            .Finish();
    };
    // Where a pixel of the canvas lies on the page before the turn.
    auto page = [&](int x, int y) {
        const double px = x + 0.5 - 20, py = y + 0.5 - 5;
        return std::pair{px * c + py * s, -px * s + py * c};
    };
    auto inBox = [](std::pair<double, double> p, double margin) {
        return p.first > -margin && p.first < 16 + margin && p.second > -margin && p.second < 16 + margin;
    };

    Canvas opaque(40, 40);
    Play(opaque, file(text(ETO_OPAQUE, u"")), RECT{0, 0, 40, 40});
    // Red inside the turned box and white outside it, though inside its upright bounds.
    int outside = 0, missing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto p = page(x, y);
            if (inBox(p, -1.5))
                missing += opaque.At(x, y) != Red;
            else if (!inBox(p, 1.5))
                outside += opaque.At(x, y) != RGB(255, 255, 255);
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(opaque.At(13, 6), RGB(255, 255, 255));
    EXPECT_EQ(opaque.At(32, 6), RGB(255, 255, 255));

    Canvas clipped(40, 40);
    Play(clipped, file(text(ETO_OPAQUE | ETO_CLIPPED, u"WWW")), RECT{0, 0, 40, 40});
    int letters = 0;
    outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const COLORREF colour = clipped.At(x, y);
            if (!inBox(page(x, y), 1.5))
                outside += colour != RGB(255, 255, 255);
            else
                letters += colour != Red && colour != RGB(255, 255, 255);
        }
    EXPECT_GT(letters, 20);
    EXPECT_EQ(outside, 0);
}

TEST(MetafilePlayTest, WindowsMetafileRecordsInItsBox) {
    // A box of 1440 x 720 at 1440 units an inch: one inch by half an inch.
    Bytes file =
        Wmf(1440, 720, 1440)
            .Add(0x02FC, {0, static_cast<int>(Red & 0xFFFF), static_cast<int>(Red >> 16), 0}) // brush 0
            .Add(0x02FA, {PS_NULL, 0, 0, 0, 0})                                               // pen 1
            .Add(0x012D, {0})
            .Add(0x012D, {1})
            .Add(0x041B, {360, 720, 0, 0}) // rectangle, bottom right top left
            .Finish();
    codecs::Metafile metafile = Read(file);
    EXPECT_EQ(metafile.HimetricWidth(), 2540);
    EXPECT_EQ(metafile.HimetricHeight(), 1270);
    Canvas canvas(20, 10);
    EXPECT_TRUE(PlayMetafile(canvas.dc(), metafile, RECT{0, 0, 20, 10}));
    EXPECT_EQ(canvas.At(2, 2), Red);
    EXPECT_EQ(canvas.At(8, 3), Red); // with no pen, GDI leaves out the right and bottom edge
    EXPECT_EQ(canvas.At(2, 6), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(12, 2), RGB(255, 255, 255));
}

IPicture* Load(const Bytes& bytes, HRESULT expected = S_OK) {
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    void* picture = nullptr;
    EXPECT_EQ(OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, &picture),
              expected);
    stream->Release();
    return static_cast<IPicture*>(picture);
}

TEST(MetafilePictureTest, TypeSizeAndRender) {
    Bytes emf = Emf(2000, 1000)
                    .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::int32_t>(Red), 0})
                    .Add(EMR_SELECTOBJECT, {1})
                    .Add(EMR_RECTANGLE, {-50, -50, 50, 50})
                    .Finish();
    IPicture* picture = Load(emf);
    ASSERT_NE(picture, nullptr);
    SHORT type = 0;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Type(&type);
    picture->get_Width(&width);
    picture->get_Height(&height);
    EXPECT_EQ(type, PICTYPE_ENHMETAFILE);
    EXPECT_EQ(width, 2000);
    EXPECT_EQ(height, 1000);
    // Rendered as the picture controls do: bottom-left corner, negative height; the picture covers the
    // destination and nothing outside it.
    Canvas canvas(30, 20);
    EXPECT_EQ(picture->Render(canvas.dc(), 5, 15, 20, -10, 0, 0, width, height, nullptr), S_OK);
    EXPECT_EQ(canvas.At(5, 5), Red);
    EXPECT_EQ(canvas.At(24, 14), Red);
    EXPECT_EQ(canvas.At(4, 5), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(25, 14), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 15), RGB(255, 255, 255));
    picture->Release();

    IPicture* windows = Load(Wmf(96, 48, 96).Finish());
    ASSERT_NE(windows, nullptr);
    windows->get_Type(&type);
    windows->get_Width(&width);
    EXPECT_EQ(type, PICTYPE_METAFILE);
    EXPECT_EQ(width, 2540);
    windows->Release();
}

Bytes BitsOf(HENHMETAFILE metafile) {
    Bytes bits(GetEnhMetaFileBits(metafile, 0, nullptr));
    EXPECT_EQ(GetEnhMetaFileBits(metafile, static_cast<UINT>(bits.size()), bits.data()), bits.size());
    return bits;
}

TEST(MetafileHandleTest, EnhancedBitsRoundTripAndPlayAsThePictureDoes) {
    const Bytes emf = Emf(2000, 1000)
                          .Add(EMR_SETTEXTCOLOR, {static_cast<std::int32_t>(Blue)})
                          .AddRaw(EMR_CREATEMONOBRUSH, EmfPatternBrush(1, MonoDib(), 48))
                          .Add(EMR_SELECTOBJECT, {1})
                          .Add(EMR_RECTANGLE, {2, 2, 12, 8})
                          .Add(EMR_MOVETOEX, {0, 9})
                          .Add(EMR_LINETO, {19, 0})
                          .Finish();
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(GetObjectType(metafile), OBJ_ENHMETAFILE);
    EXPECT_EQ(BitsOf(metafile), emf);
    ENHMETAHEADER header{};
    EXPECT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), 88u);
    EXPECT_EQ(header.rclFrame.right, 2000);
    EXPECT_EQ(header.nBytes, emf.size());
    EXPECT_EQ(header.szlMicrometers.cx, 0); // past the header record this file has
    // A metafile is not a drawing object: only its own call deletes it.
    EXPECT_FALSE(DeleteObject(metafile));

    // Copies in memory and in a file hold the same bytes.
    HENHMETAFILE copy = CopyEnhMetaFile(metafile, nullptr);
    EXPECT_EQ(BitsOf(copy), emf);
    const std::string folder = backend::MakeTemporaryDirectory("zelmor-metafile");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/copy.emf";
    const std::u16string name(path.begin(), path.end());
    HENHMETAFILE written = CopyEnhMetaFile(metafile, name.c_str());
    ASSERT_NE(written, nullptr);
    std::string contents;
    int error = 0;
    ASSERT_TRUE(backend::ReadWholeFile(path, contents, &error));
    EXPECT_EQ(Bytes(contents.begin(), contents.end()), emf);
    backend::DeleteFile(path, &error);
    backend::RemoveDirectory(folder, &error);

    // The picture lends a handle of the same bytes, and playing either draws the same pixels.
    IPicture* picture = Load(emf);
    ASSERT_NE(picture, nullptr);
    OLE_HANDLE lent = 0;
    EXPECT_EQ(picture->get_Handle(&lent), S_OK);
    auto lentMetafile = reinterpret_cast<HENHMETAFILE>(lent);
    EXPECT_EQ(BitsOf(lentMetafile), emf);
    Canvas throughHandle(40, 20), throughPicture(40, 20);
    const RECT rect{0, 0, 40, 20};
    EXPECT_TRUE(PlayEnhMetaFile(throughHandle.dc(), lentMetafile, &rect));
    EXPECT_EQ(picture->Render(throughPicture.dc(), 0, 20, 40, -20, 0, 0, 2000, 1000, nullptr), S_OK);
    EXPECT_GT(throughHandle.Ink(), 50);
    EXPECT_EQ(throughHandle.Picture({{Red, 'r'}, {Blue, 'b'}}),
              throughPicture.Picture({{Red, 'r'}, {Blue, 'b'}}));
    picture->Release();

    for (HENHMETAFILE handle : {metafile, copy, written})
        EXPECT_TRUE(DeleteEnhMetaFile(handle));
    EXPECT_FALSE(DeleteEnhMetaFile(metafile));
    EXPECT_FALSE(PlayEnhMetaFile(throughHandle.dc(), metafile, &rect));
}

TEST(MetafileHandleTest, WindowsBitsRoundTripAndPlayThroughTheDCMapping) {
    // A placeable file: its handle holds the metafile after the placeable header, which sets no window
    // of its own; played through a DC mapping the box onto 40 x 20 pixels, it draws what the picture does.
    const Bytes wmf = Wmf(20, 10, 96)
                          .Add(META_CREATEBRUSHINDIRECT, {0, static_cast<int>(Red & 0xFFFF), 0, 0})
                          .Add(META_SELECTOBJECT, {0})
                          .AddRaw(META_CREATEREGION, {}, RegionObject({{0, 5, 0, 10}}))
                          .Add(META_SELECTCLIPREGION, {1})
                          .Add(META_RECTANGLE, {8, 16, 2, 2})
                          .Finish();
    const Bytes standard(wmf.begin() + 22, wmf.end());
    IPicture* picture = Load(wmf);
    ASSERT_NE(picture, nullptr);
    SHORT type = 0;
    picture->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_METAFILE);
    OLE_HANDLE lent = 0;
    EXPECT_EQ(picture->get_Handle(&lent), S_OK);
    auto metafile = reinterpret_cast<HMETAFILE>(lent);
    EXPECT_EQ(GetObjectType(metafile), OBJ_METAFILE);
    Bytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    EXPECT_EQ(GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data()), bits.size());
    EXPECT_EQ(bits, standard);

    Canvas throughHandle(40, 20), throughPicture(40, 20);
    SetMapMode(throughHandle.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(throughHandle.dc(), 20, 10, nullptr);
    SetViewportExtEx(throughHandle.dc(), 40, 20, nullptr);
    EXPECT_TRUE(PlayMetaFile(throughHandle.dc(), metafile));
    EXPECT_EQ(GetMapMode(throughHandle.dc()), MM_ANISOTROPIC); // the DC's mapping is back
    SetMapMode(throughHandle.dc(), MM_TEXT);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    EXPECT_EQ(picture->Render(throughPicture.dc(), 0, 20, 40, -20, 0, 0, width, height, nullptr), S_OK);
    EXPECT_GT(throughHandle.Ink(), 50);
    EXPECT_EQ(throughHandle.Picture({{Red, 'r'}}), throughPicture.Picture({{Red, 'r'}}));

    // Bits given back make a metafile of the same bits; a placeable header or an enhanced metafile is
    // refused.
    HMETAFILE again = SetMetaFileBitsEx(static_cast<UINT>(standard.size()), standard.data());
    ASSERT_NE(again, nullptr);
    HMETAFILE copy = CopyMetaFile(again, nullptr);
    Bytes copied(GetMetaFileBitsEx(copy, 0, nullptr));
    GetMetaFileBitsEx(copy, static_cast<UINT>(copied.size()), copied.data());
    EXPECT_EQ(copied, standard);
    EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(wmf.size()), wmf.data()), nullptr);
    const Bytes emf = Emf().Finish();
    EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(emf.size()), emf.data()), nullptr);
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(standard.size()), standard.data()), nullptr);
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(emf.size() - 4), emf.data()), nullptr);
    EXPECT_TRUE(DeleteMetaFile(again));
    EXPECT_TRUE(DeleteMetaFile(copy));
    EXPECT_FALSE(DeleteMetaFile(again));
    picture->Release();
}

TEST(MetafileReadTest, BrokenFilesAreRefused) {
    const Bytes good = Emf().Add(EMR_RECTANGLE, {0, 0, 5, 5}).Finish();
    auto changed = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = good;
        Patch32(bytes, at, value);
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"cut in a record", Bytes(good.begin(), good.end() - 14)},
        {"no end record",
         [&] {
             Bytes b(good.begin(), good.end() - 20);
             Patch32(b, 48, static_cast<std::uint32_t>(b.size()));
             return b;
         }()},
        {"record longer than the file", changed(92, 4000)},
        {"record size not a multiple of four", changed(92, 26)},
        {"record smaller than its header", changed(92, 4)},
        {"header claims more bytes", changed(48, 10000)},
        {"empty frame", changed(32, 0)},
        {"no reference device", changed(72, 0)},
        {"header record too small", changed(4, 40)},
        {"placeable with no units per inch", Wmf(10, 10, 0).Finish()},
        {"windows record longer than the file",
         [] {
             Bytes b = Wmf(10, 10, 96).Add(0x041B, {1, 1, 0, 0}).Finish();
             Patch32(b, 40, 0x7FFFFFFF);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(codecs::DecodeMetafile(c.bytes).Ok()) << c.name;
        IPicture* picture = Load(c.bytes, CTL_E_INVALIDPICTURE);
        EXPECT_EQ(picture, nullptr) << c.name;
    }
}

TEST(MetafileReadTest, LyingCountsInsideRecordsDrawNothing) {
    // Counts and offsets that reach past their record: each record is skipped, the rest still plays.
    Bytes text;
    for (std::int32_t v : {0, 0, 20, 10, 1, 0, 0, 1, 1, 1000000, 76, 0, 0, 0, 0, 0, 0})
        Put32(text, static_cast<std::uint32_t>(v));
    Bytes dib;
    for (std::int32_t v :
         {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 0x7FFFFFF0, 80, 16, 0, static_cast<std::int32_t>(SRCCOPY), 8, 8})
        Put32(dib, static_cast<std::uint32_t>(v));
    Bytes file = Emf(2000, 1000, 0x7FFFFFFF)
                     .Add(EMR_POLYGON16, {0, 0, 0, 0, 0x40000000, 0x00020002})
                     .Add(87 /* polyline16 */, {0, 0, 0, 0, -1})
                     .Add(91 /* polypolygon16 */, {0, 0, 0, 0, 2, 3, 1, 2, 0x00010001})
                     .AddRaw(EMR_EXTTEXTOUTW, text)
                     .AddRaw(EMR_STRETCHDIBITS, dib)
                     .Add(EMR_SELECTOBJECT, {0x7FFFFFF})
                     .Add(EMR_CREATEBRUSHINDIRECT, {-1, 0, 0, 0})
                     .Add(EMR_MODIFYWORLDTRANSFORM, {0x7FC00000, 0, 0, 0x7FC00000, 0, 0, 4})
                     .Add(EMR_RECTANGLE, {2, 2})
                     .Add(0x7777, {1, 2, 3})
                     .Add(EMR_RECTANGLE, {2, 2, 8, 8})
                     .Finish();
    Canvas canvas(20, 10);
    Play(canvas, file, RECT{0, 0, 20, 10});
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0)); // the last rectangle's frame, with the default pen
    EXPECT_EQ(canvas.At(15, 5), RGB(255, 255, 255));
}

} // namespace
