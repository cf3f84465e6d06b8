// Tests of the GDI+ flat API: statuses, anti-aliased shapes and gradients on DCs and bitmaps, paths,
// regions, clipping, transforms, text layout and images from files and streams.
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "platform/codecs/Bmp.h"
#include "platform/codecs/Gif.h"
#include "platform/codecs/Ico.h"
#include "platform/codecs/Jpeg.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/UString.h"
#include "platform/win32/gdiplus/gdiplus.h"
#include "tests/platform/win32/gdi_test.h"
#include "tests/support/TestSupport.h"

namespace {

using gdi_test::Canvas;

// Colours are ARGB words, 0xAARRGGBB, with alpha in the top byte. All four constants are fully
// opaque, so drawing them over the white canvas gives exactly that colour.
constexpr ARGB Black = 0xFF000000;
constexpr ARGB Red = 0xFFFF0000;
constexpr ARGB Blue = 0xFF0000FF;
constexpr ARGB White = 0xFFFFFFFF;

// A COLORREF read back from the canvas keeps red in its low byte (0x00BBGGRR), the reverse of the
// ARGB layout above. So channels are taken with GetRValue and GetBValue, not by shifting as for
// ARGB.
int RedOf(COLORREF c) {
    return GetRValue(c);
}
int BlueOf(COLORREF c) {
    return GetBValue(c);
}
// Only black is drawn where this is used, so on the white canvas every pixel is a grey and its
// green channel stands for coverage. A half-covered black edge reads about 128 and counts as
// partial; 0 (fully covered) and 255 (untouched) fall outside 20..235 and do not. The margins
// absorb small rounding in the anti-aliasing.
bool Partial(COLORREF c) {
    int v = GetGValue(c);
    return v > 20 && v < 235;
}

// Starts GDI+ before each test and shuts it down after. Every handle a test creates must be
// deleted before TearDown, since handles left at shutdown become unknown to the library.
class GdiplusTest : public testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        // ASSERT here stops the test at once, because every later call would answer
        // GdiplusNotInitialized.
        ASSERT_EQ(GdiplusStartup(&FToken, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(FToken); }

    // A graphics on the canvas's DC, anti-aliased unless asked otherwise.
    GpGraphics* Graphics(const Canvas& canvas, SmoothingMode mode = SmoothingModeAntiAlias) {
        // ASSERT_* can only be used in functions returning void, so these helpers report failures
        // with EXPECT_* and return whatever they got. The caller owns the returned graphics and
        // deletes it with GdipDeleteGraphics.
        GpGraphics* graphics = nullptr;
        EXPECT_EQ(GdipCreateFromHDC(canvas.dc(), &graphics), Ok);
        EXPECT_EQ(GdipSetSmoothingMode(graphics, mode), Ok);
        return graphics;
    }
    // Returns a new brush the caller must free with GdipDeleteBrush; on failure it returns null
    // and the test goes on with the EXPECT failure recorded.
    GpSolidFill* Solid(ARGB color) {
        GpSolidFill* brush = nullptr;
        EXPECT_EQ(GdipCreateSolidFill(color, &brush), Ok);
        return brush;
    }

    // Written by GdiplusStartup in SetUp and handed back to GdiplusShutdown in TearDown.
    ULONG_PTR FToken = 0;
};

// ---- Statuses ----

TEST(GdiplusStartupTest, CallsBeforeStartupAnswerNotInitialized) {
    // A plain TEST has no fixture, so GDI+ is not running here: object creation answers
    // GdiplusNotInitialized and GdipAlloc yields null.
    GpPath* path = nullptr;
    EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), GdiplusNotInitialized);
    GpMatrix* matrix = nullptr;
    EXPECT_EQ(GdipCreateMatrix(&matrix), GdiplusNotInitialized);
    EXPECT_EQ(GdipAlloc(16), nullptr);

    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    input.GdiplusVersion = 7;
    // Version 7 is refused outright; the token stays unused, and the next startup reuses it.
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
    // Without a background thread the caller is handed the notification hooks.
    input.GdiplusVersion = 1;
    // Asking to suppress the background thread requires an output structure, which receives the
    // hook and unhook functions.
    input.SuppressBackgroundThread = TRUE;
    GdiplusStartupOutput output;
    ASSERT_EQ(GdiplusStartup(&token, &input, &output), Ok);
    ASSERT_NE(output.NotificationHook, nullptr);
    ULONG_PTR hook = 0;
    // The hook writes a token into hook; that same token must go to NotificationUnhook before the
    // matching GdiplusShutdown.
    EXPECT_EQ(output.NotificationHook(&hook), Ok);
    output.NotificationUnhook(hook);
    // Once started, GdipAlloc hands out memory, which must be returned with GdipFree, not free or
    // delete.
    void* memory = GdipAlloc(16);
    EXPECT_NE(memory, nullptr);
    GdipFree(memory);
    // Objects left at shutdown die with GDI+ and their handles are unknown afterwards.
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // The path created just above is never deleted, so shutting down leaves it behind.
    GdiplusShutdown(token);
    EXPECT_EQ(GdipDeletePath(path), GdiplusNotInitialized);
}

TEST_F(GdiplusTest, BadArgumentsAnswerInvalidParameter) {
    GpPen* pen = nullptr;
    // A null out pointer is refused before anything is created, and so is UnitDisplay, which pens
    // do not accept.
    EXPECT_EQ(GdipCreatePen1(Black, 1, UnitWorld, nullptr), InvalidParameter);
    EXPECT_EQ(GdipCreatePen1(Black, 1, UnitDisplay, &pen), InvalidParameter);
    ASSERT_EQ(GdipCreatePen1(Black, 1, UnitWorld, &pen), Ok);
    // A value cast into DashStyle outside its named members is refused, and the pen keeps its old
    // style.
    EXPECT_EQ(GdipSetPenDashStyle(pen, static_cast<DashStyle>(9)), InvalidParameter);
    EXPECT_EQ(GdipDeletePen(pen), Ok);
    // A deleted handle is unknown, not followed.
    EXPECT_EQ(GdipDeletePen(pen), InvalidParameter);
    // Any call on the freed pen, not only a second delete, reports InvalidParameter.
    EXPECT_EQ(GdipSetPenWidth(pen, 2), InvalidParameter);

    // Null graphics and pen, and a null HDC with a null out pointer, are refused without a crash.
    EXPECT_EQ(GdipDrawLine(nullptr, nullptr, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipCreateFromHDC(nullptr, nullptr), InvalidParameter);
    GpGraphics* graphics = nullptr;
    // A made-up value that is not a device context is refused rather than used.
    EXPECT_EQ(GdipCreateFromHDC(reinterpret_cast<HDC>(0x1234), &graphics), InvalidParameter);

    // Coordinates that are not numbers, or far off, draw nothing and harm nothing.
    Canvas canvas(8, 8);
    // Plain GdipCreateFromHDC with default smoothing, so coverage is all or nothing and the ink
    // count is exact.
    ASSERT_EQ(GdipCreateFromHDC(canvas.dc(), &graphics), Ok);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(Black, &brush);
    // A NaN x makes the rectangle meaningless and nothing is filled. The second rectangle runs
    // from -3e30 to -2e30 on both axes, wholly above and left of the canvas, so ink stays 0.
    EXPECT_EQ(GdipFillRectangle(graphics, brush, std::nanf(""), 0, 4, 4), Ok);
    EXPECT_EQ(GdipFillRectangle(graphics, brush, -3e30f, -3e30f, 1e30f, 1e30f), Ok);
    EXPECT_EQ(canvas.Ink(), 0);
    // This one spans -1e30 to +1e30 and so covers the whole 8 x 8 canvas: 64 pixels, with no
    // overflow from the huge coordinates.
    EXPECT_EQ(GdipFillRectangle(graphics, brush, -1e30f, -1e30f, 2e30f, 2e30f), Ok);
    EXPECT_EQ(canvas.Ink(), 64);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);

    GpMatrix* matrix = nullptr;
    // Elements m11=1, m12=2, m21=2, m22=4 give a determinant of 1*4 - 2*2 = 0. The matrix is
    // singular, so it reports not invertible and inverting it fails.
    ASSERT_EQ(GdipCreateMatrix2(1, 2, 2, 4, 0, 0, &matrix), Ok);
    BOOL invertible = TRUE;
    EXPECT_EQ(GdipIsMatrixInvertible(matrix, &invertible), Ok);
    EXPECT_FALSE(invertible);
    EXPECT_EQ(GdipInvertMatrix(matrix), InvalidParameter);
    // A MatrixOrder outside Prepend and Append is refused.
    EXPECT_EQ(GdipTranslateMatrix(matrix, 1, 1, static_cast<MatrixOrder>(5)), InvalidParameter);
    GdipDeleteMatrix(matrix);

    GpLineGradient* line = nullptr;
    GpRectF rect{0, 0, 10, 10};
    ASSERT_EQ(
        GdipCreateLineBrushFromRect(&rect, Red, Blue, LinearGradientModeHorizontal, WrapModeTile, &line), Ok);
    REAL factors[] = {0, 1};
    // Positions {0.2, 1} do not begin at 0, so the blend is refused and the brush keeps its plain
    // two-colour ramp.
    REAL badPositions[] = {0.2f, 1};
    EXPECT_EQ(GdipSetLineBlend(line, factors, badPositions, 2), InvalidParameter);
    // A preset blend of zero colours, with null colours, is refused.
    EXPECT_EQ(GdipSetLinePresetBlend(line, nullptr, badPositions, 0), InvalidParameter);
    GdipDeleteBrush(line);
}

// ---- Anti-aliased shapes ----

TEST_F(GdiplusTest, AntiAliasedRectangleHasExactInteriorAndHalfCoveredEdges) {
    // Worked case: the rectangle runs from x=4 to x=14. Pixel 4 spans 3.5..4.5, so the edge at 4
    // covers half of it; pixel 14 is likewise half covered from the other side. Pixels 3 and 15
    // lie fully outside and stay white, and 8 is fully inside.
    Canvas canvas(20, 20);
    GpGraphics* graphics = Graphics(canvas);
    GpSolidFill* brush = Solid(Black);
    ASSERT_EQ(GdipFillRectangle(graphics, brush, 4, 4, 10, 10), Ok);
    // Whole coordinates are pixel centres: the edge pixels are half covered.
    EXPECT_EQ(canvas.At(8, 8), RGB(0, 0, 0));
    // The hex value is streamed on failure so a wrong grey level shows in the log.
    EXPECT_TRUE(Partial(canvas.At(4, 8))) << std::hex << canvas.At(4, 8);
    EXPECT_TRUE(Partial(canvas.At(14, 8)));
    EXPECT_EQ(canvas.At(3, 8), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(15, 8), RGB(255, 255, 255));
    GdipDeleteGraphics(graphics);

    // Half-pixel offsets and aliased drawing both fill whole pixels 4 to 13.
    for (auto [smoothing, offset] : {std::pair{SmoothingModeAntiAlias, PixelOffsetModeHalf},
                                     std::pair{SmoothingModeNone, PixelOffsetModeDefault}}) {
        Canvas crisp(20, 20);
        // Each mode gets a fresh canvas so the first fill's soft edges cannot show through.
        graphics = Graphics(crisp, smoothing);
        // PixelOffsetModeHalf shifts the sampling grid by half a pixel, so the edges at 4 and 14
        // fall on pixel borders and pixels 4..13 are fully in. Aliased drawing colours a pixel
        // only when its centre is inside, which gives the same ten columns.
        GdipSetPixelOffsetMode(graphics, offset);
        GdipFillRectangle(graphics, brush, 4, 4, 10, 10);
        EXPECT_EQ(crisp.At(4, 8), RGB(0, 0, 0));
        EXPECT_EQ(crisp.At(13, 13), RGB(0, 0, 0));
        EXPECT_EQ(crisp.At(14, 8), RGB(255, 255, 255));
        EXPECT_EQ(crisp.At(3, 8), RGB(255, 255, 255));
        GdipDeleteGraphics(graphics);
    }
    GdipDeleteBrush(brush);
}

TEST_F(GdiplusTest, AntiAliasedEllipseAndLine) {
    Canvas canvas(30, 30);
    GpGraphics* graphics = Graphics(canvas);
    GpSolidFill* brush = Solid(Black);
    // The ellipse's bounds are 2..22, centred at (12, 12). Pixel (3, 3) is inside those bounds but
    // outside the curve at the corner.
    ASSERT_EQ(GdipFillEllipseI(graphics, brush, 2, 2, 20, 20), Ok);
    EXPECT_EQ(canvas.At(12, 12), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255)); // outside the curve, inside the bounds
    int partial = 0;
    for (int x = 0; x < 30; ++x)
        partial += Partial(canvas.At(x, 12));
    EXPECT_EQ(partial, 2); // one soft pixel at each end of the middle row

    // An odd width on a whole coordinate covers whole pixels; an even one leaves soft edges.
    GpPen* pen = nullptr;
    // A 3-wide pen on y=26 covers 24.5..27.5, so rows 25, 26 and 27 are whole and rows 24 and 28
    // are untouched.
    ASSERT_EQ(GdipCreatePen1(Black, 3, UnitPixel, &pen), Ok);
    ASSERT_EQ(GdipDrawLineI(graphics, pen, 2, 26, 27, 26), Ok);
    EXPECT_EQ(canvas.At(15, 25), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(15, 27), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(15, 24), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(15, 28), RGB(255, 255, 255));
    // Worked case: width 2 on y=16 covers 15..17, which cuts through the centres of rows 15 and
    // 17. Those rows are half covered and soft, while row 16 is solid and row 14 is clear.
    GdipSetPenWidth(pen, 2);
    ASSERT_EQ(GdipDrawLineI(graphics, pen, 2, 16, 27, 16), Ok);
    EXPECT_EQ(canvas.At(25, 16), RGB(0, 0, 0));
    EXPECT_TRUE(Partial(canvas.At(25, 15)));
    EXPECT_TRUE(Partial(canvas.At(25, 17)));
    EXPECT_EQ(canvas.At(25, 14), RGB(255, 255, 255));
    // Flat caps end at the end points; a round cap reaches past them.
    EXPECT_EQ(canvas.At(29, 26), RGB(255, 255, 255));
    ASSERT_EQ(GdipSetPenEndCap(pen, LineCapRound), Ok);
    // This line still uses the 2-wide pen, so the round end cap has radius 1. Ending at 25, it
    // reaches pixel 26; the start cap is still flat, so pixel 1 before x=2 stays white.
    ASSERT_EQ(GdipDrawLineI(graphics, pen, 2, 20, 25, 20), Ok);
    EXPECT_NE(canvas.At(26, 20), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(1, 20), RGB(255, 255, 255));
    GdipDeletePen(pen);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTest, DashesAndPenAlignment) {
    Canvas canvas(40, 6);
    GpGraphics* graphics = Graphics(canvas, SmoothingModeNone);
    GpPen* pen = nullptr;
    // Aliased and 2 pixels wide on y=3, the line covers rows 2..4, and row 3 is sampled.
    ASSERT_EQ(GdipCreatePen1(Black, 2, UnitPixel, &pen), Ok);
    ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleDash), Ok);
    DashStyle style = DashStyleSolid;
    GdipGetPenDashStyle(pen, &style);
    EXPECT_EQ(style, DashStyleDash);
    ASSERT_EQ(GdipDrawLine(graphics, pen, 0, 3, 40, 3), Ok);
    // Dashes of three widths (6 pixels) and gaps of one (2 pixels).
    std::string row;
    // Sixteen columns are two whole periods of the 8-pixel dash pattern. A COLORREF of 0 is pure
    // black, which only aliased ink can give.
    for (int x = 0; x < 16; ++x)
        row += canvas.At(x, 3) == 0 ? '#' : '.';
    EXPECT_EQ(row, "######..######..");

    // A centred pen straddles the outline; an inset one stays inside it.
    GdipSetPenDashStyle(pen, DashStyleSolid);
    // Worked case: the pen is 2 wide and the rectangle's top edge is at y=2. Centred, it covers
    // 1..3, so rows 1 and 2 are inked. Inset, it covers 2..4, so rows 2 and 3 are inked. Column
    // x=6, rows 1 to 5, is read as a string for each alignment.
    for (auto [alignment, column] :
         {std::pair{PenAlignmentCenter, "##..."}, std::pair{PenAlignmentInset, ".##.."}}) {
        Canvas box(12, 12);
        GpGraphics* onBox = Graphics(box, SmoothingModeNone);
        // The pen is shared between iterations, so its alignment is set anew each time, and the
        // solid style set above stays in force.
        ASSERT_EQ(GdipSetPenMode(pen, alignment), Ok);
        ASSERT_EQ(GdipDrawRectangleI(onBox, pen, 2, 2, 8, 8), Ok);
        std::string rows;
        for (int y = 1; y < 6; ++y)
            rows += box.At(6, y) == 0 ? '#' : '.';
        EXPECT_EQ(rows, column);
        GdipDeleteGraphics(onBox);
    }
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
}

// ---- Gradients ----

TEST_F(GdiplusTest, LinearGradientRunsBetweenItsColours) {
    // A width of 101 puts the ends at x=0 and x=100 and the exact middle at x=50, where red and
    // blue should each be near half intensity.
    Canvas canvas(101, 20);
    GpGraphics* graphics = Graphics(canvas, SmoothingModeNone);
    GpLineGradient* brush = nullptr;
    GpRect rect{0, 0, 101, 10};
    ASSERT_EQ(
        GdipCreateLineBrushFromRectI(&rect, Red, Blue, LinearGradientModeHorizontal, WrapModeTile, &brush),
        Ok);
    ASSERT_EQ(GdipFillRectangleI(graphics, brush, 0, 0, 101, 10), Ok);
    EXPECT_GT(RedOf(canvas.At(0, 5)), 245);
    EXPECT_GT(BlueOf(canvas.At(100, 5)), 245);
    int middleRed = RedOf(canvas.At(50, 5));
    // The tolerance of 8 allows for rounding in the ramp; middleRed is kept to compare against the
    // gamma-corrected fill below.
    EXPECT_NEAR(middleRed, 128, 8);
    EXPECT_NEAR(BlueOf(canvas.At(50, 5)), 128, 8);

    // Gamma correction mixes in linear light: the middle is brighter.
    ASSERT_EQ(GdipSetLineGammaCorrection(brush, TRUE), Ok);
    // Drawn in the lower band, rows 10..19, so the first fill stays untouched for comparison.
    GdipFillRectangleI(graphics, brush, 0, 10, 101, 10);
    EXPECT_GT(RedOf(canvas.At(50, 15)), middleRed + 30);

    // A blend that reaches the second colour half way.
    REAL factors[] = {0, 1, 1};
    // Worked case: blend factors {0, 1, 1} at positions {0, 0.5, 1} carry the ramp from red at x=0
    // to full blue by x=50 and hold it there. x=75 is fully blue and x=25 sits at factor 0.5,
    // about 128 red.
    REAL positions[] = {0, 0.5f, 1};
    // Gamma is switched off again so the blend midpoint is measured without the brighter mixing.
    ASSERT_EQ(GdipSetLineGammaCorrection(brush, FALSE), Ok);
    ASSERT_EQ(GdipSetLineBlend(brush, factors, positions, 3), Ok);
    GdipFillRectangleI(graphics, brush, 0, 0, 101, 10);
    EXPECT_GT(BlueOf(canvas.At(75, 5)), 245);
    EXPECT_NEAR(RedOf(canvas.At(25, 5)), 128, 8);
    GdipDeleteBrush(brush);

    // The vertical mode changes down the rectangle only.
    ASSERT_EQ(
        GdipCreateLineBrushFromRectI(&rect, Red, Blue, LinearGradientModeVertical, WrapModeTile, &brush), Ok);
    // The vertical brush repaints the top band: every row is one colour, so x=0 and x=100 agree,
    // with red at the top and blue at the bottom.
    GdipFillRectangleI(graphics, brush, 0, 0, 101, 10);
    EXPECT_EQ(canvas.At(0, 2), canvas.At(100, 2));
    EXPECT_GT(RedOf(canvas.At(0, 1)), RedOf(canvas.At(0, 8)));
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTest, PathGradientFadesFromCentreToEdge) {
    Canvas canvas(41, 41);
    GpGraphics* graphics = Graphics(canvas, SmoothingModeNone);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // An ellipse path holds 13 points: one start point plus four Bézier curves of three points
    // each (1 + 4 * 3). The surround colours are counted against that.
    ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 40, 40), Ok);
    GpPathGradient* brush = nullptr;
    ASSERT_EQ(GdipCreatePathGradientFromPath(path, &brush), Ok);
    ASSERT_EQ(GdipSetPathGradientCenterColor(brush, Red), Ok);
    INT count = 0;
    ASSERT_EQ(GdipGetPathGradientPointCount(brush, &count), Ok);
    EXPECT_EQ(count, 13);
    ARGB surround[13];
    std::fill(std::begin(surround), std::end(surround), Blue);
    // More surround colours than points are refused, and the brush keeps its default surround.
    INT tooMany = 14;
    EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, surround, &tooMany), InvalidParameter);
    ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, surround, &count), Ok);
    ARGB read[2];
    INT small = 2;
    // A buffer of 2 for 13 colours answers InsufficientBuffer and leaves the count as given, so
    // the caller still does not know the real size.
    EXPECT_EQ(GdipGetPathGradientSurroundColorsWithCount(brush, read, &small), InsufficientBuffer);
    EXPECT_EQ(small, 2);
    GpPointF center{};
    GdipGetPathGradientCenterPoint(brush, &center);
    // With no centre set, the centre point defaults to the middle of the ellipse's bounds 0..40,
    // so X is 20.
    EXPECT_FLOAT_EQ(center.X, 20);

    ASSERT_EQ(GdipFillPath(graphics, brush, path), Ok);
    // Red falls off from the centre (20) through 30 to 38, near the rim where blue takes over. The
    // corner (1, 1) lies outside the circle, and the brush paints only inside the path.
    EXPECT_GT(RedOf(canvas.At(20, 20)), 240);
    EXPECT_GT(RedOf(canvas.At(20, 20)), RedOf(canvas.At(30, 20)));
    EXPECT_GT(RedOf(canvas.At(30, 20)), RedOf(canvas.At(38, 20)));
    EXPECT_GT(BlueOf(canvas.At(38, 20)), 200);
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255));
    GdipDeleteBrush(brush);
    GdipDeletePath(path);
    GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTest, HatchAndTextureBrushes) {
    Canvas canvas(16, 16);
    GpGraphics* graphics = Graphics(canvas, SmoothingModeNone);
    GpHatch* hatch = nullptr;
    // HatchStyleCross draws Black lines on a White background.
    ASSERT_EQ(GdipCreateHatchBrush(HatchStyleCross, Black, White, &hatch), Ok);
    ASSERT_EQ(GdipFillRectangleI(graphics, hatch, 0, 0, 16, 16), Ok);
    // Lines every 8 pixels, across and down.
    EXPECT_EQ(canvas.At(0, 3), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(8, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 8), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255));
    GdipDeleteBrush(hatch);

    // A 2 x 2 checker tiles the area.
    BYTE pixels[16] = {};
    // Writes one ARGB word per pixel in native byte order, which is the memory layout
    // PixelFormat32bppARGB expects. Indices 0 and 1 form row 0 (red, blue), and 2 and 3 form row 1
    // (blue, red).
    auto set = [&](int i, ARGB c) { std::memcpy(pixels + i * 4, &c, 4); };
    set(0, Red), set(1, Blue), set(2, Blue), set(3, Red);
    GpBitmap* bitmap = nullptr;
    // The stride of 8 is two pixels of four bytes each.
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB, pixels, &bitmap), Ok);
    GpTexture* texture = nullptr;
    ASSERT_EQ(GdipCreateTexture(bitmap, WrapModeTile, &texture), Ok);
    GdipFillRectangleI(graphics, texture, 0, 0, 16, 16);
    // Tiling starts at the origin. Pixel (4, 4) maps to (0, 0), which is red; (5, 4) maps to (1,
    // 0), blue; and (5, 5) maps to (1, 1), red.
    EXPECT_EQ(canvas.At(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(5, 4), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(5, 5), RGB(255, 0, 0));
    GpImage* image = nullptr;
    // The texture's image comes back as its own handle, which is disposed here; it reports the
    // 2-pixel width of the source bitmap.
    ASSERT_EQ(GdipGetTextureImage(texture, &image), Ok);
    UINT width = 0;
    GdipGetImageWidth(image, &width);
    EXPECT_EQ(width, 2u);
    GdipDisposeImage(image);
    GdipDeleteBrush(texture);
    GdipDisposeImage(bitmap);
    GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTest, ImageAttributesAdjustColours) {
    // GDI+ multiplies colours as row vectors, so row 4 is the translation row. This matrix maps
    // each colour channel c to 1 - c and keeps alpha, for example 0x10 to 0xEF and 0x30 to 0xCF.
    ColorMatrix invert{};
    for (int i = 0; i < 3; ++i) {
        invert.m[i][i] = -1;
        invert.m[4][i] = 1;
    }
    invert.m[3][3] = 1;
    // This is the identity with alpha scaled by 0.5, so an opaque 0xFF becomes 0x80 after rounding
    // 127.5.
    ColorMatrix halfAlpha{};
    for (int i = 0; i < 5; ++i)
        halfAlpha.m[i][i] = 1;
    halfAlpha.m[3][3] = 0.5f;
    // Maps opaque red to opaque blue.
    ColorMap map{Red, Blue};
    // Each case pairs one setting with an input colour and the colour it must come out as. Most
    // are set for ColorAdjustTypeDefault and read back as Bitmap, so they show that Default
    // settings reach bitmaps; the alpha case sets Bitmap directly.
    struct Case {
        const char* name;
        std::function<Status(GpImageAttributes*)> set;
        ARGB in, out;
    } cases[] = {
        {"matrix",
         [&](GpImageAttributes* a) {
             return GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeDefault, TRUE, &invert, nullptr,
                                                      ColorMatrixFlagsDefault);
         },
         0xFF102030, 0xFFEFDFCF},
        {"alpha",
         [&](GpImageAttributes* a) {
             return GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeBitmap, TRUE, &halfAlpha, nullptr,
                                                      ColorMatrixFlagsDefault);
         },
         0xFF102030, 0x80102030},
        {"skip greys",
         [&](GpImageAttributes* a) {
             return GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeDefault, TRUE, &invert, nullptr,
                                                      ColorMatrixFlagsSkipGrays);
         },
         0xFF808080, 0xFF808080},
        {"remap",
         [&](GpImageAttributes* a) {
             return GdipSetImageAttributesRemapTable(a, ColorAdjustTypeDefault, TRUE, 1, &map);
         },
         Red, Blue},
        {"key",
         [&](GpImageAttributes* a) {
             return GdipSetImageAttributesColorKeys(a, ColorAdjustTypeDefault, TRUE, 0xFF000000, 0xFF101010);
         },
         0xFF080808, 0},
        {"threshold",
         [&](GpImageAttributes* a) {
             return GdipSetImageAttributesThreshold(a, ColorAdjustTypeDefault, TRUE, 0.5f);
         },
         0xFF90207F, 0xFFFF0000},
        {"gamma",
         [&](GpImageAttributes* a) {
             return GdipSetImageAttributesGamma(a, ColorAdjustTypeDefault, TRUE, 2.0f);
         },
         0xFF808080, 0xFF404040},
        {"no-op",
         [&](GpImageAttributes* a) {
             GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeDefault, TRUE, &invert, nullptr,
                                               ColorMatrixFlagsDefault);
             return GdipSetImageAttributesNoOp(a, ColorAdjustTypeDefault, TRUE);
         },
         0xFF102030, 0xFF102030},
    };
    // Worked values for the rest. The key range 0xFF000000..0xFF101010 holds 0x080808, which
    // becomes fully transparent 0. Threshold 0.5 sends channel 0x90 (144) to 0xFF and 0x20 and
    // 0x7F (127) to 0. Gamma 2 takes 0x80/255, about 0.502, squared to about 0.252, which is 0x40.
    // Grey 0x808080 has equal channels, so SkipGrays leaves it alone. NoOp switches off the
    // inverting matrix set just before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpImageAttributes* attributes = nullptr;
        ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
        ASSERT_EQ(c.set(attributes), Ok);
        // A one-entry palette (flags 0, count 1) lets the adjustment be read back directly without
        // drawing anything.
        ColorPalette palette{0, 1, {c.in}};
        ASSERT_EQ(GdipGetImageAttributesAdjustedPalette(attributes, &palette, ColorAdjustTypeBitmap), Ok);
        EXPECT_EQ(palette.Entries[0], c.out) << std::hex << palette.Entries[0];
        // A clear puts the colour back.
        GdipResetImageAttributes(attributes, ColorAdjustTypeDefault);
        // Both types are reset because the cases set either Default or Bitmap. After this the same
        // palette query must return the input unchanged.
        GdipResetImageAttributes(attributes, ColorAdjustTypeBitmap);
        palette.Entries[0] = c.in;
        GdipGetImageAttributesAdjustedPalette(attributes, &palette, ColorAdjustTypeBitmap);
        EXPECT_EQ(palette.Entries[0], c.in);
        GdipDisposeImageAttributes(attributes);
    }
}

// ---- Paths, regions, clipping and transforms ----

TEST_F(GdiplusTest, PathFiguresPointsAndBounds) {
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // The second line adds both of its end points to the open figure, so (10, 0) appears twice and
    // the closed figure has 4 points, indices 0..3.
    GdipAddPathLine(path, 0, 0, 10, 0);
    GdipAddPathLine(path, 10, 0, 10, 10); // joins the open figure
    GdipClosePathFigure(path);
    GdipAddPathRectangle(path, 20, 20, 5, 5);
    GdipAddPathEllipse(path, 10, 10, 20, 30);
    GdipAddPathBezier(path, 0, 0, 1, 1, 2, 2, 3, 3);
    INT count = 0;
    ASSERT_EQ(GdipGetPointCount(path, &count), Ok);
    // 4 (two lines) + 4 (rectangle) + 13 (ellipse) + 4 (one Bézier) = 25. So the rectangle begins
    // at index 4, the ellipse ends closed at index 20, and the open Bézier starts a new figure at
    // 21.
    EXPECT_EQ(count, 4 + 4 + 13 + 4);
    std::vector<BYTE> types(static_cast<size_t>(count));
    ASSERT_EQ(GdipGetPathTypes(path, types.data(), count), Ok);
    EXPECT_EQ(types[0], PathPointTypeStart);
    EXPECT_EQ(types[3], PathPointTypeLine | PathPointTypeCloseSubpath);
    EXPECT_EQ(types[4], PathPointTypeStart);
    EXPECT_EQ(types[20], PathPointTypeBezier | PathPointTypeCloseSubpath);
    EXPECT_EQ(types[21], PathPointTypeStart);
    std::vector<GpPointF> points(2);
    // Two slots for 25 points answer InsufficientBuffer.
    EXPECT_EQ(GdipGetPathPoints(path, points.data(), 2), InsufficientBuffer);

    GpPath* ellipse = nullptr;
    GdipCreatePath(FillModeAlternate, &ellipse);
    GdipAddPathEllipse(ellipse, 10, 10, 20, 30);
    GpRectF bounds{};
    // A null matrix and a null pen give the plain geometric bounds, 10..30 across and 10..40 down.
    ASSERT_EQ(GdipGetPathWorldBounds(ellipse, &bounds, nullptr, nullptr), Ok);
    EXPECT_NEAR(bounds.X, 10, 0.01);
    EXPECT_NEAR(bounds.Width, 20, 0.01);
    EXPECT_NEAR(bounds.Height, 30, 0.01);
    GpPen* pen = nullptr;
    GdipCreatePen1(Black, 4, UnitWorld, &pen);
    // A 4-wide pen adds half its width, 2, on each side: X moves from 10 to 8 and the width grows
    // from 20 to 24.
    GdipGetPathWorldBounds(ellipse, &bounds, nullptr, pen);
    EXPECT_NEAR(bounds.X, 8, 0.05);
    EXPECT_NEAR(bounds.Width, 24, 0.1);
    GpMatrix* matrix = nullptr;
    GdipCreateMatrix(&matrix);
    GdipScaleMatrix(matrix, 2, 1, MatrixOrderAppend);
    // Scaling x by 2 moves the bounds from 10..30 to 20..60, so X becomes 20 and the width 40.
    GdipGetPathWorldBounds(ellipse, &bounds, matrix, nullptr);
    EXPECT_NEAR(bounds.X, 20, 0.01);
    EXPECT_NEAR(bounds.Width, 40, 0.01);
    BOOL inside = FALSE;
    // (20, 25) is the ellipse's centre. (11, 11) is inside the bounding box but outside the curve,
    // near its corner.
    GdipIsVisiblePathPoint(ellipse, 20, 25, nullptr, &inside);
    EXPECT_TRUE(inside);
    GdipIsVisiblePathPoint(ellipse, 11, 11, nullptr, &inside);
    EXPECT_FALSE(inside);
    // (10, 25) is the ellipse's leftmost point, which lies on the outline and so within the 4-wide
    // pen's stroke.
    GdipIsOutlineVisiblePathPoint(ellipse, 10, 25, pen, nullptr, &inside);
    EXPECT_TRUE(inside);

    // Arcs are measured on the ellipse: a quarter from 0 degrees ends at the bottom.
    GdipResetPath(path);
    // Worked case: the ellipse in 0,0,40,20 has its centre at (20, 10). Angle 0 is the right-hand
    // point (40, 10), and with y pointing down a 90 degree sweep ends at the bottom (20, 20). The
    // quarter is one Bézier, 4 points.
    GdipAddPathArc(path, 0, 0, 40, 20, 0, 90);
    GdipGetPointCount(path, &count);
    ASSERT_EQ(count, 4);
    points.resize(4);
    GdipGetPathPoints(path, points.data(), 4);
    EXPECT_NEAR(points[0].X, 40, 1e-3);
    EXPECT_NEAR(points[0].Y, 10, 1e-3);
    EXPECT_NEAR(points[3].X, 20, 1e-3);
    EXPECT_NEAR(points[3].Y, 20, 1e-3);

    GdipDeleteMatrix(matrix);
    GdipDeletePen(pen);
    GdipDeletePath(ellipse);
    GdipDeletePath(path);
}

TEST_F(GdiplusTest, RegionsCombine) {
    // The graphics is only needed for the bounds and emptiness queries below; no drawing happens
    // on this canvas.
    Canvas canvas(4, 4);
    GpGraphics* graphics = Graphics(canvas);
    struct Case {
        const char* name;
        CombineMode mode;
        bool at2_2, at7_7, at12_12;
    };
    const Case cases[] = {
        {"union", CombineModeUnion, true, true, true},
        {"intersect", CombineModeIntersect, false, true, false},
        {"xor", CombineModeXor, true, false, true},
        {"exclude", CombineModeExclude, true, false, false},
        {"complement", CombineModeComplement, false, false, true},
        {"replace", CombineModeReplace, false, true, true},
    };
    // a spans 0..10 and b spans 5..15. (2, 2) is only in a, (7, 7) is in both, and (12, 12) is
    // only in b. This reads the table above: exclude is a minus b, complement is b minus a, and
    // replace is b alone.
    GpRectF a{0, 0, 10, 10}, b{5, 5, 10, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpRegion* region = nullptr;
        // A new region per case, because combining changes the region in place.
        ASSERT_EQ(GdipCreateRegionRect(&a, &region), Ok);
        ASSERT_EQ(GdipCombineRegionRect(region, &b, c.mode), Ok);
        BOOL in = FALSE;
        GdipIsVisibleRegionPoint(region, 2, 2, nullptr, &in);
        EXPECT_EQ(in != FALSE, c.at2_2);
        GdipIsVisibleRegionPoint(region, 7, 7, nullptr, &in);
        EXPECT_EQ(in != FALSE, c.at7_7);
        GdipIsVisibleRegionPoint(region, 12, 12, nullptr, &in);
        EXPECT_EQ(in != FALSE, c.at12_12);
        GdipDeleteRegion(region);
    }

    // A region from a path with a path excluded, as the object layer's Exclude does.
    GpPath* circle = nullptr;
    // A circle 0..20 with a 4 x 4 square cut from its middle, 8..12. (10, 10) falls in the hole
    // and (4, 10) in the ring. The hole lies inside, so the width stays 20.
    GdipCreatePath(FillModeAlternate, &circle);
    GdipAddPathEllipse(circle, 0, 0, 20, 20);
    GpPath* hole = nullptr;
    GdipCreatePath(FillModeAlternate, &hole);
    GdipAddPathRectangle(hole, 8, 8, 4, 4);
    GpRegion* ring = nullptr;
    ASSERT_EQ(GdipCreateRegionPath(circle, &ring), Ok);
    ASSERT_EQ(GdipCombineRegionPath(ring, hole, CombineModeExclude), Ok);
    BOOL in = TRUE;
    GdipIsVisibleRegionPoint(ring, 10, 10, nullptr, &in);
    EXPECT_FALSE(in);
    GdipIsVisibleRegionPoint(ring, 4, 10, nullptr, &in);
    EXPECT_TRUE(in);
    GpRectF bounds{};
    ASSERT_EQ(GdipGetRegionBounds(ring, graphics, &bounds), Ok);
    EXPECT_NEAR(bounds.Width, 20, 0.01);

    GpRegion* infinite = nullptr;
    // GdipCreateRegion makes an infinite region. It reports fixed bounds of X -4194304 with width
    // 8388608, that is from -4194304 to +4194304.
    GdipCreateRegion(&infinite);
    GdipGetRegionBounds(infinite, graphics, &bounds);
    EXPECT_EQ(bounds.X, -4194304.0f);
    EXPECT_EQ(bounds.Width, 8388608.0f);
    GpRectF far{100, 100, 5, 5};
    // Intersecting with a (0..10) and then with the disjoint far square (100..105) leaves nothing,
    // so the region is empty.
    GdipCombineRegionRect(infinite, &a, CombineModeIntersect);
    GdipCombineRegionRect(infinite, &far, CombineModeIntersect);
    BOOL empty = FALSE;
    ASSERT_EQ(GdipIsEmptyRegion(infinite, graphics, &empty), Ok);
    EXPECT_TRUE(empty);
    GdipDeleteRegion(infinite);
    GdipDeleteRegion(ring);
    GdipDeletePath(hole);
    GdipDeletePath(circle);
    GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTest, ClipAndWorldTransformLimitDrawing) {
    Canvas canvas(20, 20);
    GpGraphics* graphics = Graphics(canvas, SmoothingModeNone);
    GpSolidFill* brush = Solid(Black);
    // The clip is 5..10 square, 25 pixels; excluding the single pixel at (7, 7) leaves the 24 that
    // a full-canvas fill inks.
    ASSERT_EQ(GdipSetClipRectI(graphics, 5, 5, 5, 5, CombineModeReplace), Ok);
    ASSERT_EQ(GdipSetClipRectI(graphics, 7, 7, 1, 1, CombineModeExclude), Ok);
    GdipFillRectangleI(graphics, brush, 0, 0, 20, 20);
    EXPECT_EQ(canvas.Ink(), 24);
    EXPECT_EQ(canvas.At(7, 7), RGB(255, 255, 255));
    GpRectF bounds{};
    // The excluded pixel lies inside the clip, so the bounds stay the 5, 5, 5, 5 square.
    GdipGetClipBounds(graphics, &bounds);
    EXPECT_FLOAT_EQ(bounds.X, 5);
    EXPECT_FLOAT_EQ(bounds.Width, 5);
    // The clip is reset so it does not carry over if this graphics is used again.
    ASSERT_EQ(GdipResetClip(graphics), Ok);

    // A translated and scaled world: (0, 0, 2, 2) lands at (12, 12, 4, 4).
    Canvas moved(20, 20);
    GpGraphics* g2 = Graphics(moved, SmoothingModeNone);
    // Both steps are prepended, so the scale applies to points first and the translation second.
    // (0, 0, 2, 2) scales to (0, 0, 4, 4) and then moves to 12..16, 16 pixels in all.
    GdipTranslateWorldTransform(g2, 12, 12, MatrixOrderPrepend);
    GdipScaleWorldTransform(g2, 2, 2, MatrixOrderPrepend);
    GdipFillRectangleI(g2, brush, 0, 0, 2, 2);
    EXPECT_EQ(moved.Ink(), 16);
    EXPECT_EQ(moved.At(12, 12), RGB(0, 0, 0));
    EXPECT_EQ(moved.At(15, 15), RGB(0, 0, 0));
    GpMatrix* matrix = nullptr;
    GdipCreateMatrix(&matrix);
    // Elements come out as m11, m12, m21, m22, dx, dy, so e[0] is the x scale 2 and e[4] the x
    // offset 12.
    GdipGetWorldTransform(g2, matrix);
    REAL e[6];
    GdipGetMatrixElements(matrix, e);
    EXPECT_FLOAT_EQ(e[0], 2);
    EXPECT_FLOAT_EQ(e[4], 12);
    // The object layer's RotateAt: turning a quarter about (10, 10) maps (20, 10) to (10, 20).
    GdipSetMatrixElements(matrix, 1, 0, 0, 1, 0, 0);
    GdipTranslateMatrix(matrix, -10, -10, MatrixOrderAppend);
    GdipRotateMatrix(matrix, 90, MatrixOrderAppend);
    GdipTranslateMatrix(matrix, 10, 10, MatrixOrderAppend);
    GpPointF p{20, 10};
    GdipTransformMatrixPoints(matrix, &p, 1);
    EXPECT_NEAR(p.X, 10, 1e-4);
    EXPECT_NEAR(p.Y, 20, 1e-4);
    ASSERT_EQ(GdipInvertMatrix(matrix), Ok);
    GdipTransformMatrixPoints(matrix, &p, 1);
    EXPECT_NEAR(p.X, 20, 1e-4);
    GdipDeleteMatrix(matrix);

    // Between GetDC and ReleaseDC the graphics is busy.
    HDC dc = nullptr;
    // The DC handed out is the canvas's own. Until it comes back through GdipReleaseDC, any
    // drawing on g2 answers ObjectBusy.
    ASSERT_EQ(GdipGetDC(g2, &dc), Ok);
    EXPECT_EQ(dc, moved.dc());
    EXPECT_EQ(GdipFillRectangleI(g2, brush, 0, 0, 1, 1), ObjectBusy);
    EXPECT_EQ(GdipReleaseDC(g2, dc), Ok);
    EXPECT_EQ(GdipFillRectangleI(g2, brush, 0, 0, 1, 1), Ok);
    GdipDeleteGraphics(g2);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
}

// ---- Text ----

class GdiplusTextTest : public GdiplusTest {
protected:
    // Each text test gets the Arial family and a 16-pixel regular font on top of the base startup.
    void SetUp() override {
        GdiplusTest::SetUp();
        ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &FFamily), Ok);
        ASSERT_EQ(GdipCreateFont(FFamily, 16, FontStyleRegular, UnitPixel, &FFont), Ok);
    }
    // Font and family are deleted before the base TearDown, because after shutdown their handles
    // would be unknown.
    void TearDown() override {
        GdipDeleteFont(FFont);
        GdipDeleteFontFamily(FFamily);
        GdiplusTest::TearDown();
    }
    // A length of -1 means the text runs to its terminating null. The layout is copied, so the
    // caller's rectangle is unchanged. fitted and lines are optional counts of characters and
    // lines laid out.
    GpRectF Measure(GpGraphics* graphics, const WCHAR* text, GpRectF layout, GpStringFormat* format = nullptr,
                    INT* fitted = nullptr, INT* lines = nullptr) {
        GpRectF box{};
        EXPECT_EQ(GdipMeasureString(graphics, text, -1, FFont, &layout, format, &box, fitted, lines), Ok);
        return box;
    }
    GpFontFamily* FFamily = nullptr;
    GpFont* FFont = nullptr;
};

TEST_F(GdiplusTextTest, FamiliesAndFonts) {
    GpFontFamily* family = nullptr;
    // An unknown face answers FontFamilyNotFound, while an installed one succeeds and is deleted
    // at once.
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Face", nullptr, &family), FontFamilyNotFound);
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"Times New Roman", nullptr, &family), Ok);
    GdipDeleteFontFamily(family);
    GpFontFamily* sans = nullptr;
    GpFontFamily* again = nullptr;
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&sans), Ok);
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&again), Ok);
    // Both calls return the same shared family object. That is why deleting it succeeds yet leaves
    // it usable for GdipGetFamilyName and GdipCreateFont below.
    EXPECT_EQ(sans, again);
    EXPECT_EQ(GdipDeleteFontFamily(sans), Ok); // shared: stays
    WCHAR name[LF_FACESIZE];
    // Language 0 asks for the family's default name, which for the generic sans-serif is the face
    // shown.
    ASSERT_EQ(GdipGetFamilyName(sans, name, 0), Ok);
    EXPECT_EQ(String(name), u"Microsoft Sans Serif");
    GpFont* font = nullptr;
    // A size of 0 is refused, and so is UnitDisplay, as for pens.
    EXPECT_EQ(GdipCreateFont(sans, 0, FontStyleRegular, UnitPoint, &font), InvalidParameter);
    EXPECT_EQ(GdipCreateFont(sans, 8, FontStyleRegular, UnitDisplay, &font), InvalidParameter);
    ASSERT_EQ(GdipCreateFont(sans, 10, FontStyleBold | FontStyleItalic, UnitPoint, &font), Ok);
    INT style = 0;
    GdipGetFontStyle(font, &style);
    // Bold | Italic combine into the single FontStyleBoldItalic value.
    EXPECT_EQ(style, FontStyleBoldItalic);
    GdipDeleteFont(font);

    // A font from a DC takes the DC's font in pixels.
    Canvas canvas(4, 4);
    // lf is zero-filled, so the copied face name ends with a null. A negative lfHeight of -20 asks
    // for a 20-pixel character height, which the GDI+ font reports as size 20 in pixels.
    LOGFONTW lf{};
    lf.lfHeight = -20;
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT hfont = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(canvas.dc(), hfont);
    ASSERT_EQ(GdipCreateFontFromDC(canvas.dc(), &font), Ok);
    REAL size = 0;
    Unit unit = UnitWorld;
    GdipGetFontSize(font, &size);
    GdipGetFontUnit(font, &unit);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(unit, UnitPixel);
    GdipDeleteFont(font);
    // The previous font is put back before DeleteObject, because GDI must not delete a font still
    // selected into a DC.
    SelectObject(canvas.dc(), old);
    DeleteObject(hfont);
}

TEST_F(GdiplusTextTest, MeasuringMatchesWhatIsDrawn) {
    Canvas canvas(200, 40);
    GpGraphics* graphics = Graphics(canvas);
    // A zero-size layout rectangle only anchors the text at (10, 5); the measured box starts
    // exactly there.
    GpRectF layout{10, 5, 0, 0};
    GpRectF box = Measure(graphics, u"Hello World", layout);
    EXPECT_FLOAT_EQ(box.X, 10);
    EXPECT_FLOAT_EQ(box.Y, 5);
    EXPECT_GT(box.Width, 60);
    EXPECT_LT(box.Width, 120);
    GpSolidFill* brush = Solid(Black);
    ASSERT_EQ(GdipDrawString(graphics, u"Hello World", -1, FFont, &layout, nullptr, brush), Ok);
    // Every inked pixel lies inside the measured box, and the ink spans most of it.
    int left = 200, right = -1, top = 40, bottom = -1;
    // Finds the bounding box of every non-white pixel. The starting values lie outside the canvas,
    // so the first inked pixel sets all four.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // ASSERT first: if nothing was inked, the bounds would still hold their starting values and
    // the comparisons would mean nothing.
    ASSERT_GE(right, 0);
    EXPECT_GE(left, std::floor(box.X));
    EXPECT_LE(right, std::ceil(box.X + box.Width));
    EXPECT_GE(top, std::floor(box.Y));
    EXPECT_LE(bottom, std::ceil(box.Y + box.Height));
    // The ink must cover over 70% of the measured width, so a box far too wide fails even though
    // it contains the ink.
    EXPECT_GT(right - left, box.Width * 0.7);

    // A trailing space takes no room, hot-key prefixes hidden or shown take none either.
    EXPECT_FLOAT_EQ(Measure(graphics, u"ab ", layout).Width, Measure(graphics, u"ab", layout).Width);
    // Measured without a format, trailing spaces are left out of the width.
    GpStringFormat* format = nullptr;
    ASSERT_EQ(GdipCreateStringFormat(0, 0, &format), Ok);
    // Hiding hot-key prefixes drops the '&', so "&File" measures as "File".
    GdipSetStringFormatHotkeyPrefix(format, HotkeyPrefixHide);
    EXPECT_FLOAT_EQ(Measure(graphics, u"&File", layout, format).Width,
                    Measure(graphics, u"File", layout).Width);
    // Setting flags replaces the whole flag set but leaves the hot-key setting alone. With
    // trailing spaces measured, "ab " becomes wider than "ab".
    GdipSetStringFormatFlags(format, StringFormatFlagsMeasureTrailingSpaces);
    EXPECT_GT(Measure(graphics, u"ab ", layout, format).Width, Measure(graphics, u"ab", layout).Width);
    GdipDeleteStringFormat(format);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTextTest, WrappingAlignmentAndTrimming) {
    Canvas canvas(4, 4);
    GpGraphics* graphics = Graphics(canvas);
    REAL lineHeight = 0;
    // The font height is the line spacing, which is larger than the 16-pixel em size.
    ASSERT_EQ(GdipGetFontHeight(FFont, graphics, &lineHeight), Ok);
    EXPECT_GT(lineHeight, 16);

    INT fitted = 0, lines = 0;
    const WCHAR* text = u"one two three four five six";
    GpRectF narrow{0, 0, 60, 0};
    // Wrapped at 60 pixels, all 27 characters of the text are placed (3+1+3+1+5+1+4+1+4+1+3). The
    // box is a whole number of lines high and never wider than the layout.
    GpRectF box = Measure(graphics, text, narrow, nullptr, &fitted, &lines);
    EXPECT_GT(lines, 2);
    EXPECT_EQ(fitted, 27);
    EXPECT_NEAR(box.Height, lineHeight * lines, 0.01);
    EXPECT_LE(box.Width, 60);
    // Two lines' height keeps two lines and counts the characters they hold.
    GpStringFormat* format = nullptr;
    // LineLimit shows only lines that fit whole in the layout height, so a height of two lines
    // plus 1 keeps exactly two lines and fewer than 27 characters.
    GdipCreateStringFormat(StringFormatFlagsLineLimit, 0, &format);
    GpRectF twoLines{0, 0, 60, lineHeight * 2 + 1};
    Measure(graphics, text, twoLines, format, &fitted, &lines);
    EXPECT_EQ(lines, 2);
    EXPECT_GT(fitted, 4);
    EXPECT_LT(fitted, 27);
    // Line feeds break lines.
    Measure(graphics, u"a\nb\r\nc", GpRectF{0, 0, 0, 0}, nullptr, &fitted, &lines);
    // "\n" and "\r\n" each end one line, giving three lines, not four.
    EXPECT_EQ(lines, 3);

    // Centred and far alignment place the box in the layout rectangle.
    GpRectF wide{0, 0, 200, 100};
    // The format still carries LineLimit. Centred across 200 and far-aligned down 100, the box's
    // centre x is 100 and its bottom is 100.
    GdipSetStringFormatAlign(format, StringAlignmentCenter);
    GdipSetStringFormatLineAlign(format, StringAlignmentFar);
    box = Measure(graphics, u"ab", wide, format);
    EXPECT_NEAR(box.X + box.Width / 2, 100, 1);
    EXPECT_NEAR(box.Y + box.Height, 100, 0.01);

    // An ellipsis keeps a line that does not wrap inside its width.
    GdipSetStringFormatAlign(format, StringAlignmentNear);
    // This replaces LineLimit with NoWrap, so the long text stays on one line and the ellipsis
    // trimming keeps it within 50 pixels.
    GdipSetStringFormatFlags(format, StringFormatFlagsNoWrap);
    GdipSetStringFormatTrimming(format, StringTrimmingEllipsisCharacter);
    GpRectF cut{0, 0, 50, 0};
    box = Measure(graphics, text, cut, format, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_LE(box.Width, 50);
    StringTrimming trimming = StringTrimmingNone;
    // Reading the setting back confirms the trimming mode was kept as set.
    GdipGetStringFormatTrimming(format, &trimming);
    EXPECT_EQ(trimming, StringTrimmingEllipsisCharacter);
    GdipDeleteStringFormat(format);
    GdipDeleteGraphics(graphics);
}

// A string holding Arabic and Hebrew is reordered and shaped as GDI text is: drawn without smoothing from
// the same place in the same face and size, it inks the pixels that ExtTextOut inks, whether it is read
// left to right or right to left.
TEST_F(GdiplusTextTest, RightToLeftTextIsDrawnAsGdiDrawsIt) {
    // "salam" (its lam and alef join) and the Hebrew "shalom", between Latin words.
    const WCHAR* text = u"ab \u0633\u0644\u0627\u0645 \u05E9\u05DC\u05D5\u05DD cd!";
    // Counts UTF-16 code units up to the null, and the same count is passed to ExtTextOutW and
    // GdipDrawString.
    const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        // gdi receives ExtTextOutW, plus receives GdipDrawString of the whole string, and plain
        // receives the characters drawn one at a time.
        Canvas gdi(220, 30), plus(220, 30), plain(220, 30);
        // A -20 height matches the 20-pixel GDI+ font below, and non-antialiased quality makes
        // every GDI pixel either ink or background, as single-bit GDI+ text is.
        HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                 NONANTIALIASED_QUALITY, 0, u"Arial");
        HGDIOBJ old = SelectObject(gdi.dc(), font);
        // Transparent background mode means only glyph pixels are written, so background boxes
        // cannot count as ink.
        SetBkMode(gdi.dc(), TRANSPARENT);
        // With the DC's default top-left text alignment, (10, 5) is the text's top-left corner,
        // the same place as the GDI+ layout origin. ETO_RTLREADING asks for right-to-left reading
        // order.
        ExtTextOutW(gdi.dc(), 10, 5, rightToLeft ? ETO_RTLREADING : 0, nullptr, text,
                    static_cast<UINT>(length), nullptr);
        SelectObject(gdi.dc(), old);
        DeleteObject(font);

        GpFont* pixels = nullptr;
        ASSERT_EQ(GdipCreateFont(FFamily, 20, FontStyleRegular, UnitPixel, &pixels), Ok);
        GpStringFormat* format = nullptr;
        // The typographic format is cloned, so only the clone gets the direction flag and the
        // plain drawing uses the format without it.
        ASSERT_EQ(GdipStringFormatGetGenericTypographic(&format), Ok);
        GpStringFormat* reading = nullptr;
        ASSERT_EQ(GdipCloneStringFormat(format, &reading), Ok);
        // Setting flags replaces all of the clone's flags, and 0 leaves it left to right.
        GdipSetStringFormatFlags(reading, rightToLeft ? StringFormatFlagsDirectionRightToLeft : 0);
        GpSolidFill* brush = Solid(Black);
        GpRectF layout{10, 5, 0, 0};
        GpGraphics* graphics = Graphics(plus);
        // Single-bit grid-fitted rendering, like the GDI font, inks whole pixels only.
        GdipSetTextRenderingHint(graphics, TextRenderingHintSingleBitPerPixelGridFit);
        ASSERT_EQ(GdipDrawString(graphics, text, length, pixels, &layout, reading, brush), Ok);
        GdipDeleteGraphics(graphics);

        // The same characters laid out one by one, left to right, as GDI+ drew them before.
        graphics = Graphics(plain);
        // Each character is drawn with its own one-character call, so nothing is joined or
        // reordered. x advances by each character's measured width.
        GdipSetTextRenderingHint(graphics, TextRenderingHintSingleBitPerPixelGridFit);
        float x = 10;
        for (int i = 0; i < length; ++i) {
            GpRectF at{x, 5, 0, 0};
            ASSERT_EQ(GdipDrawString(graphics, text + i, 1, pixels, &at, format, brush), Ok);
            GpRectF box{};
            GdipMeasureString(graphics, text + i, 1, pixels, &at, format, &box, nullptr, nullptr);
            x += box.Width;
        }
        GdipDeleteGraphics(graphics);
        GdipDeleteBrush(brush);
        GdipDeleteStringFormat(reading);
        GdipDeleteStringFormat(format);
        GdipDeleteFont(pixels);

        // GDI+ rasterises a glyph's edges a little differently: ink counts as matched by ink of the other
        // picture at most one pixel away.
        auto inked = [](const Canvas& canvas, int x, int y) {
            // The bounds check makes neighbours off the canvas count as no ink.
            return x >= 0 && y >= 0 && x < 220 && y < 30 && canvas.At(x, y) != RGB(255, 255, 255);
        };
        // Counts ink pixels of `from` that have no ink anywhere in the 3 x 3 block around them in
        // `in`. A glyph edge one pixel off still counts as matched.
        auto unmatched = [&](const Canvas& from, const Canvas& in) {
            int count = 0;
            for (int y = 0; y < 30; ++y)
                for (int px = 0; px < 220; ++px) {
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx)
                            near = inked(in, px + dx, y + dy);
                    count += inked(from, px, y) && !near ? 1 : 0;
                }
            return count;
        };
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int px = 0; px < 220; ++px)
                ink += inked(gdi, px, y) ? 1 : 0;
        // At least 100 ink pixels are needed so an empty drawing cannot pass the zero-mismatch
        // checks.
        EXPECT_GT(ink, 100);
        // Both directions are checked: GDI+ must add no stray ink and miss none that GDI drew.
        EXPECT_EQ(unmatched(gdi, plus), 0);
        EXPECT_EQ(unmatched(plus, gdi), 0);
        // What the comparison tells apart: the same letters set one by one, left to right.
        EXPECT_GT(unmatched(gdi, plain) + unmatched(plain, gdi), ink / 5);
    }
}

TEST_F(GdiplusTextTest, StringOutlinesFillLikeText) {
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    GpRectF layout{0, 0, 0, 0};
    // A 20-unit em size in a zero-size layout, with the default format.
    ASSERT_EQ(GdipAddPathString(path, u"H", 1, FFamily, FontStyleRegular, 20, &layout, nullptr), Ok);
    GpRectF bounds{};
    GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr);
    // The capital H's height falls between half and the whole of the em size.
    EXPECT_GT(bounds.Height, 10);
    EXPECT_LT(bounds.Height, 20);
    EXPECT_GT(bounds.X, 0); // after the padding
    GdipDeletePath(path);
}

// ---- Images ----

class GdiplusImageTest : public GdiplusTest {
protected:
    // A 6 x 4 picture: left half red, right half blue.
    static codecs::Image Picture() {
        // Right columns 3..5 are overwritten with blue, so pixel column 0 and column 5 sample the
        // two halves.
        codecs::Image image = codecs::MakeImage(6, 4, 0xFF0000);
        for (int y = 0; y < 4; ++y)
            for (int x = 3; x < 6; ++x)
                image.SetPixel(x, y, 0xFF0000FF);
        return image;
    }
    // Writes through a temporary stream that is closed at the end of the statement, so the file is
    // complete before anyone loads it.
    static std::string Write(const std::string& name, const codecs::Bytes& bytes) {
        std::string path = testing_support::MakeTestFolder("gdiplus") + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static IStream* StreamOf(const codecs::Bytes& bytes) {
        // The bytes go into movable global memory. CreateStreamOnHGlobal with TRUE frees that
        // memory when the stream is finally released. The caller owns the returned stream and must
        // Release it; its position starts at 0.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        IStream* stream = nullptr;
        EXPECT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), S_OK);
        return stream;
    }
};

TEST_F(GdiplusImageTest, EveryFormatLoadsFromFileAndStream) {
    codecs::Image picture = Picture();
    // GIF encoding takes a list of frames, here one frame holding the picture.
    std::vector<codecs::GifWriteFrame> frames(1);
    frames[0].image = picture;
    struct Case {
        const char* name;
        codecs::Bytes bytes;
        GUID format;
    } cases[] = {
        {"a.bmp", codecs::EncodeBmp(picture).Value(), ImageFormatBMP},
        {"a.png", codecs::EncodePng(picture).Value(), ImageFormatPNG},
        {"a.jpg", codecs::EncodeJpeg(picture, {100, false, false}).Value(), ImageFormatJPEG},
        {"a.gif", codecs::EncodeGif(frames).Value(), ImageFormatGIF},
        {"a.ico", codecs::EncodeIco(std::span(&picture, 1)).Value(), ImageFormatIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        String path = Utf8ToString(Write(c.name, c.bytes));
        IStream* stream = StreamOf(c.bytes);
        GpImage* fromFile = nullptr;
        GpImage* fromStream = nullptr;
        // Each encoding is loaded both by path and from memory, and the two images must agree.
        ASSERT_EQ(GdipLoadImageFromFile(path.c_str(), &fromFile), Ok);
        ASSERT_EQ(GdipLoadImageFromStream(stream, &fromStream), Ok);
        stream->Release();
        for (GpImage* image : {fromFile, fromStream}) {
            UINT width = 0, height = 0;
            GdipGetImageWidth(image, &width);
            GdipGetImageHeight(image, &height);
            EXPECT_EQ(width, 6u);
            EXPECT_EQ(height, 4u);
            GUID format{};
            GdipGetImageRawFormat(image, &format);
            EXPECT_TRUE(format == c.format);
            ARGB left = 0, right = 0;
            // Pixel (0, 1) is in the red half and (5, 1) in the blue half. The threshold of 200
            // rather than 255 leaves room for JPEG's lossy colours. In ARGB, red is bits 16..23
            // and blue bits 0..7.
            ASSERT_EQ(GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 0, 1, &left), Ok);
            GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 5, 1, &right);
            EXPECT_GT((left >> 16) & 0xFF, 200u);
            EXPECT_GT(right & 0xFF, 200u);
            GdipDisposeImage(image);
        }
    }
}

TEST_F(GdiplusImageTest, BadFilesAnswerStatuses) {
    GpImage* image = nullptr;
    // A fresh folder name and a file that is never written there, so loading reports FileNotFound.
    String missing = Utf8ToString(testing_support::MakeTestFolder("gdiplus-missing") + "/none.png");
    EXPECT_EQ(GdipLoadImageFromFile(missing.c_str(), &image), FileNotFound);
    codecs::Bytes text = {'h', 'e', 'l', 'l', 'o'};
    String textFile = Utf8ToString(Write("text.png", text));
    // The content decides: five bytes of text with a .png name are UnknownImageFormat.
    EXPECT_EQ(GdipLoadImageFromFile(textFile.c_str(), &image), UnknownImageFormat);
    // Every format cut short is refused, never read past its end.
    codecs::Image picture = Picture();
    std::vector<codecs::GifWriteFrame> frames(1);
    frames[0].image = picture;
    // Each encoding is taken by value, so resizing it to half its length changes only this copy.
    for (codecs::Bytes bytes : {codecs::EncodeBmp(picture).Value(), codecs::EncodePng(picture).Value(),
                                codecs::EncodeJpeg(picture).Value(), codecs::EncodeGif(frames).Value(),
                                codecs::EncodeIco(std::span(&picture, 1)).Value()}) {
        bytes.resize(bytes.size() / 2);
        IStream* stream = StreamOf(bytes);
        EXPECT_EQ(GdipLoadImageFromStream(stream, &image), UnknownImageFormat);
        stream->Release();
    }
    // A null stream is refused before anything is read.
    EXPECT_EQ(GdipLoadImageFromStream(nullptr, &image), InvalidParameter);
}

TEST_F(GdiplusImageTest, BitmapsDrawAndAreDrawnOn) {
    GpBitmap* bitmap = nullptr;
    // A null scan0 with stride 0 lets GDI+ allocate the pixels, and they start as 0, fully
    // transparent.
    ASSERT_EQ(GdipCreateBitmapFromScan0(8, 8, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    ARGB pixel = 1;
    GdipBitmapGetPixel(bitmap, 0, 0, &pixel);
    EXPECT_EQ(pixel, 0u); // transparent to start with
    // x=8 is one past the last column of an 8-wide bitmap.
    EXPECT_EQ(GdipBitmapGetPixel(bitmap, 8, 0, &pixel), InvalidParameter);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    GpSolidFill* brush = Solid(Red);
    // The left half, columns 0..3, is filled red; column 6 stays transparent.
    ASSERT_EQ(GdipFillRectangleI(graphics, brush, 0, 0, 4, 8), Ok);
    GdipBitmapGetPixel(bitmap, 1, 1, &pixel);
    EXPECT_EQ(pixel, Red);
    GdipBitmapGetPixel(bitmap, 6, 1, &pixel);
    EXPECT_EQ(pixel, 0u);
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 7, 7, Blue), Ok);

    // A locked bitmap is busy; what is written to the lock goes back at unlock.
    BitmapData data{};
    // A null rectangle locks the whole bitmap. Stride is in bytes, so Stride / 4 is pixels per
    // row, and 7 * Stride / 4 + 7 indexes pixel (7, 7), which was set to blue above.
    ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead | ImageLockModeWrite,
                                 PixelFormat32bppARGB, &data),
              Ok);
    EXPECT_EQ(static_cast<const ARGB*>(data.Scan0)[7 * data.Stride / 4 + 7], Blue);
    // While locked, a second lock and any drawing through the bitmap's graphics answer ObjectBusy.
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data),
              ObjectBusy);
    EXPECT_EQ(GdipFillRectangleI(graphics, brush, 0, 0, 1, 1), ObjectBusy);
    // Writes white into pixel (0, 0) of the locked buffer, which lands in the bitmap only when the
    // lock is released.
    static_cast<ARGB*>(data.Scan0)[0] = White;
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
    GdipBitmapGetPixel(bitmap, 0, 0, &pixel);
    EXPECT_EQ(pixel, White);
    GdipDeleteGraphics(graphics);

    // Drawn onto a DC at twice the size, then again with the red keyed out.
    Canvas canvas(20, 20);
    GpGraphics* onDC = Graphics(canvas, SmoothingModeNone);
    // Nearest neighbour with a half-pixel offset maps each source pixel to exactly one 2 x 2
    // block. Canvas (3, 5) comes from source (1, 2), red; (12, 5) from (6, 2), transparent; (15,
    // 15) from (7, 7), blue; and (17, 5) lies past the 16-pixel drawing.
    GdipSetInterpolationMode(onDC, InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(onDC, PixelOffsetModeHalf);
    ASSERT_EQ(GdipDrawImageRectI(onDC, bitmap, 0, 0, 16, 16), Ok);
    EXPECT_EQ(canvas.At(3, 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(12, 5), RGB(255, 255, 255)); // transparent pixels leave the background
    EXPECT_EQ(canvas.At(15, 15), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(17, 5), RGB(255, 255, 255));
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    // The key range 0xFFF00000..0xFFFF0000 covers reds from F0 to FF with no green or blue, so red
    // pixels become transparent while blue (7, 7) still shows.
    ASSERT_EQ(GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeDefault, TRUE, 0xFFF00000, Red), Ok);
    Canvas keyed(20, 20);
    GpGraphics* onKeyed = Graphics(keyed, SmoothingModeNone);
    GdipSetInterpolationMode(onKeyed, InterpolationModeNearestNeighbor);
    // Drawn 1:1, source rectangle 0..8 to destination 0..8, in pixels.
    ASSERT_EQ(GdipDrawImageRectRect(onKeyed, bitmap, 0, 0, 8, 8, 0, 0, 8, 8, UnitPixel, attributes, nullptr,
                                    nullptr),
              Ok);
    EXPECT_EQ(keyed.At(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(keyed.At(7, 7), RGB(0, 0, 255));
    // The callback may stop the drawing.
    EXPECT_EQ(GdipDrawImageRectRect(
                  onKeyed, bitmap, 0, 0, 8, 8, 0, 0, 8, 8, UnitPixel, nullptr,
                  [](void*) -> BOOL { return TRUE; }, nullptr),
              Aborted);
    // The abort case drew with no attributes; this object was used only by the keyed draw.
    GdipDisposeImageAttributes(attributes);
    GdipDeleteGraphics(onKeyed);
    GdipDeleteGraphics(onDC);
    GdipDeleteBrush(brush);

    // Indexed bitmaps take no graphics, as GDI+ answers.
    GpBitmap* indexed = nullptr;
    // An 8-bit indexed bitmap is created, but it cannot give a graphics context.
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat8bppIndexed, nullptr, &indexed), Ok);
    EXPECT_EQ(GdipGetImageGraphicsContext(indexed, &graphics), OutOfMemory);
    GdipDisposeImage(indexed);

    // A GDI bitmap of it composed over white, and back again.
    HBITMAP hbitmap = nullptr;
    // Transparent pixels are composed over White, so (6, 1) comes back white while the opaque red
    // at (1, 1) is unchanged. The HBITMAP is a GDI object freed with DeleteObject.
    ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &hbitmap, White), Ok);
    GpBitmap* back = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(hbitmap, nullptr, &back), Ok);
    GdipBitmapGetPixel(back, 6, 1, &pixel);
    EXPECT_EQ(pixel, White);
    GdipBitmapGetPixel(back, 1, 1, &pixel);
    EXPECT_EQ(pixel, Red);
    GdipDisposeImage(back);
    DeleteObject(hbitmap);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusImageTest, AnimatedGifFramesAndSaving) {
    std::vector<codecs::GifWriteFrame> frames(3);
    for (int i = 0; i < 3; ++i) {
        // Frame 1 gets a different colour from frames 0 and 2, so selecting it can be checked by a
        // pixel. Each frame is 4 x 4.
        frames[static_cast<size_t>(i)].image = codecs::MakeImage(4, 4, i == 1 ? 0x00FF00 : 0xFF0000);
        frames[static_cast<size_t>(i)].delay = 10;
    }
    IStream* stream = StreamOf(codecs::EncodeGif(frames).Value());
    GpImage* image = nullptr;
    ASSERT_EQ(GdipLoadImageFromStream(stream, &image), Ok);
    stream->Release();
    const GUID time = FrameDimensionTime;
    UINT count = 0;
    // FrameDimensionTime counts animation frames: three here.
    ASSERT_EQ(GdipImageGetFrameCount(image, &time, &count), Ok);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(GdipImageSelectActiveFrame(image, &time, 1), Ok);
    ARGB pixel = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 0, 0, &pixel);
    // After frame 1 is selected, pixel reads come from that frame, which is opaque green.
    EXPECT_EQ(pixel, 0xFF00FF00u);
    // Frames are numbered 0..2, so 3 is refused.
    EXPECT_EQ(GdipImageSelectActiveFrame(image, &time, 3), InvalidParameter);

    // Saved as PNG into a stream and read back.
    IStream* out = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &out), S_OK);
    // Only the active frame is saved, so the PNG copy shows green.
    ASSERT_EQ(GdipSaveImageToStream(image, out, &EncoderClsidPNG, nullptr), Ok);
    const CLSID unknown{};
    EXPECT_EQ(GdipSaveImageToStream(image, out, &unknown, nullptr), UnknownImageFormat);
    // Read back without rewinding: the whole stream is the picture.
    GpImage* copy = nullptr;
    // The copy loads from an output stream whose position was left at the end of the written data.
    ASSERT_EQ(GdipLoadImageFromStream(out, &copy), Ok);
    GUID format{};
    GdipGetImageRawFormat(copy, &format);
    EXPECT_TRUE(format == ImageFormatPNG);
    GdipBitmapGetPixel(static_cast<GpBitmap*>(copy), 2, 2, &pixel);
    EXPECT_EQ(pixel, 0xFF00FF00u);
    out->Release();

    // A quarter turn of the 4 x 4 copy keeps it 4 x 4. The thumbnail is asked for 2 x 2 and
    // reports width 2.
    ASSERT_EQ(GdipImageRotateFlip(copy, Rotate90FlipNone), Ok);
    GpImage* thumbnail = nullptr;
    ASSERT_EQ(GdipGetImageThumbnail(copy, 2, 2, &thumbnail, nullptr, nullptr), Ok);
    UINT width = 0;
    GdipGetImageWidth(thumbnail, &width);
    EXPECT_EQ(width, 2u);
    GdipDisposeImage(thumbnail);
    GdipDisposeImage(copy);
    GdipDisposeImage(image);
}

} // namespace
