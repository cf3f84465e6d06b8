// Tests of the grid's button painters in their four looks and states (recorded calls, themed and
// classic), the colour arithmetic and the transparent bitmap drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/recorder.h"
#include "platform/framework/Graphics.h"
#include "platform/win32/gdidevice.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"
#include "widgets/AdvUtil.h"

namespace {

// Each Recording owns a fresh 100x100 recording backend, so every Paint call starts with an empty
// call list. FDC is declared after FRecorder, so it is created from an already built recorder.
class Recording {
public:
    Recording() : FRecorder(backend::CreateRecorder(100, 100)), FDC(CreateDeviceDC(FRecorder)) {
        FCanvas.SetHandle(FDC);
    }
    ~Recording() {
        // The canvas lets go of the handle before DeleteDC frees it, so it never holds a deleted
        // DC.
        FCanvas.SetHandle(nullptr);
        DeleteDC(FDC);
    }
    TCanvas* Canvas() { return &FCanvas; }
    const std::vector<std::string>& Calls() const { return FRecorder->Calls(); }

private:
    std::shared_ptr<backend::Recorder> FRecorder;
    HDC FDC;
    TCanvas FCanvas;
};

// Visual styles on or off for one test.
class Themes {
public:
    // The destructor restores the system defaults, not the value seen before. Nested uses, as in
    // SmallTriangleAndThemeQuestions, end on the defaults and must reset their own value
    // afterwards.
    explicit Themes(bool on) {
        win32::SystemSettings settings = win32::GetSystemSettings();
        settings.themesActive = on;
        win32::SetSystemSettings(settings);
    }
    ~Themes() { win32::ResetSystemSettings(); }
};

// Tones whose every colour is different, so a recorded call shows which one was taken.
TColorTones DistinctTones() {
    // TColor keeps red in its low byte, so each entry shows up in a recorded "#RRGGBB" string as
    // that byte in the red place. For example, #210000 points to the 0x21 entry.
    TColorTones tones;
    tones.Background = {0x00000011, 0x00000012, 0x00000013};
    tones.Hover = {0x00000021, 0x00000022, 0x00000023};
    tones.Selected = {0x00000031, 0x00000032, 0x00000033};
    tones.Disabled = {0x00000041, 0x00000042, 0x00000043};
    return tones;
}

using Painter = void (*)(TCanvas*, const TRect&, Integer state, Integer look);

// These adapters give the three painters one signature, so a test can loop over them. The push
// button gets an empty caption.
void ComboButton(TCanvas* canvas, const TRect& rect, Integer state, Integer look) {
    DrawComboButton(canvas, nullptr, rect, DistinctTones(), state, look);
}
void PushButton(TCanvas* canvas, const TRect& rect, Integer state, Integer look) {
    DrawPushButton(canvas, nullptr, rect, u"", DistinctTones(), state, look);
}
void SpinButtons(TCanvas* canvas, const TRect& rect, Integer state, Integer look) {
    DrawSpinButtons(canvas, nullptr, rect, DistinctTones(), state, look);
}

std::vector<std::string> Paint(Painter painter, Integer state, Integer look) {
    Recording r;
    painter(r.Canvas(), TRect(0, 0, 60, 20), state, look);
    return r.Calls();
}

// The combo's button fills the right-hand strip 44 to 58 of the 60-wide rect, with a separator
// line and a down arrow. The recorded colours show which tone each state picked.
TEST(AdvUtilGlyphsTest, CustomLookFillsWithTheStatesTone) {
    struct Case {
        const char* name;
        Painter painter;
        Integer state;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"combo, hot",
         ComboButton,
         1,
         {"Rectangle 44,1-58,19 pen=#210000/1 brush=#210000", "Polyline 45,1 45,19 pen=#120000/1",
          "Polygons [3] 49,9 55,9 52,12 pen=#130000/1 brush=#130000"}},
        {"push, down", PushButton, 2, {"Rectangle 0,0-60,20 pen=#320000/1 brush=#310000"}},
        // The arrows are black whatever the tones.
        {"spin, disabled",
         SpinButtons,
         3,
         {"Rectangle 44,-1-59,9 pen=#410000/1 brush=#410000",
          "Rectangle 44,10-59,19 pen=#410000/1 brush=#410000",
          "Polygons [3] 49,4 53,4 51,2 pen=#000000/1 brush=#000000",
          "Polygons [3] 49,11 53,11 51,13 pen=#000000/1 brush=#000000"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paint(c.painter, c.state, ButtonLookCustom), c.calls) << c.name;
}

TEST(AdvUtilGlyphsTest, ThemedAndClassicLooksShowTheirStates) {
    // Each pass switches visual styles on or off for its own scope.
    for (bool themes : {true, false}) {
        Themes switched(themes);
        // The themed drop-down and spin buttons show only normal and disabled.
        for (Painter painter : {ComboButton, SpinButtons}) {
            const auto normal = Paint(painter, 0, ButtonLookThemed);
            ASSERT_FALSE(normal.empty());
            EXPECT_EQ(Paint(painter, 1, ButtonLookThemed), normal) << themes;
            EXPECT_EQ(Paint(painter, 2, ButtonLookThemed), normal) << themes;
            EXPECT_NE(Paint(painter, 3, ButtonLookThemed), normal) << themes;
        }
        // Without visual styles the themed look is the classic one.
        for (Painter painter : {ComboButton, PushButton, SpinButtons})
            for (Integer state = 0; state < 4; ++state)
                EXPECT_EQ(Paint(painter, state, ButtonLookThemed) == Paint(painter, state, ButtonLookClassic),
                          !themes)
                    << "themes " << themes << ", state " << state;
    }
    Themes off(false);
    // The classic push button shows pressed; the flat look differs from the classic.
    EXPECT_NE(Paint(PushButton, 2, ButtonLookClassic), Paint(PushButton, 0, ButtonLookClassic));
    EXPECT_NE(Paint(PushButton, 0, ButtonLookFlat), Paint(PushButton, 0, ButtonLookClassic));
    EXPECT_NE(Paint(ComboButton, 0, ButtonLookFlat), Paint(ComboButton, 0, ButtonLookClassic));
    EXPECT_NE(Paint(ComboButton, 3, ButtonLookClassic), Paint(ComboButton, 0, ButtonLookClassic));
}

TEST(AdvUtilGlyphsTest, PushButtonCaptionIsCentredBelowTheTop) {
    Recording r;
    DrawPushButton(r.Canvas(), nullptr, TRect(10, 10, 110, 40), u"Go", DistinctTones(), 0, ButtonLookCustom);
    Recording expected;
    expected.Canvas()->Brush()->SetStyle(bsClear);
    // The expectation is drawn on a second Recording so TextWidth uses the same font. The caption
    // sits at x = 10 + (100 - width) / 2 and y = 14, which is 4 pixels below the rect's top.
    expected.Canvas()->TextOut(10 + (100 - expected.Canvas()->TextWidth(u"Go")) / 2, 14, u"Go");
    // The expected calls are exactly two: the fill, then the caption. The brush is left clear
    // afterwards.
    ASSERT_EQ(r.Calls().size(), 2u);
    EXPECT_EQ(r.Calls()[1], expected.Calls()[0]);
    EXPECT_EQ(r.Canvas()->Brush()->Style(), bsClear);
}

TEST(AdvUtilGlyphsTest, ColourArithmetic) {
    // Each channel is scaled by (100 + percent) / 100 and held to 0..255: 200 * 1.5 = 300 becomes
    // 255, and -200% gives black.
    EXPECT_EQ(ChangeColorPercent(RGB(200, 100, 0), 50), RGB(255, 150, 0));
    EXPECT_EQ(ChangeColorPercent(RGB(200, 100, 0), -50), RGB(100, 50, 0));
    EXPECT_EQ(ChangeColorPercent(RGB(200, 100, 0), -200), RGB(0, 0, 0));
    EXPECT_EQ(ChangeColorPercent(RGB(5, 15, 25), 10), RGB(6, 16, 28)); // 5.5 and 16.5 go to even, 27.5 too
    // Each channel is halved, with 255 giving 127, 128 giving 64 and 1 giving 0. A system colour
    // like clBtnFace is first turned into RGB.
    EXPECT_EQ(HalveColor(RGB(255, 128, 1)), RGB(127, 64, 0));
    EXPECT_EQ(HalveColor(clBtnFace), static_cast<TColor>((ColorToRGB(clBtnFace) >> 1) & 0x7F7F7F));
    EXPECT_EQ(BlendColorsAt(RGB(0, 100, 200), RGB(100, 100, 0), 10, 5, 20), RGB(50, 100, 100));
    // With clNone as the second colour, the first comes back unchanged.
    EXPECT_EQ(BlendColorsAt(clRed, clNone, 0, 5, 10), clRed);
    EXPECT_EQ(BlendColorsAt(clRed, clBlue, 3, 0, 3), clRed); // an empty range stays at its start
}

TEST(AdvUtilGlyphsTest, TransparentBitmapTakesTheBackgroundForItsCornerColour) {
    TBitmap sprite(3, 2);
    sprite.Canvas()->Brush()->SetColor(clLime);
    sprite.Canvas()->FillRect(TRect(0, 0, 3, 2));
    sprite.Canvas()->SetPixels(1, 1, clRed);
    TBitmap target(6, 4);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 6, 4));
    // The sprite's corner colour, lime, is replaced by the given background, blue. The sprite is
    // drawn at its own 3x2 size from (2,1), so the red pixel lands at (3,2).
    DrawTransparentBitmap(target.Canvas(), &sprite, clBlue, TRect(2, 1, 6, 4));
    EXPECT_EQ(target.Canvas()->Pixels(2, 1), clBlue);
    EXPECT_EQ(target.Canvas()->Pixels(3, 2), clRed);
    // The target rect is 4 wide, but column 5 lies beyond the 3-pixel sprite and stays white.
    EXPECT_EQ(target.Canvas()->Pixels(5, 1), clWhite); // the bitmap's own size only
    EXPECT_EQ(target.Canvas()->Pixels(1, 1), clWhite);
}

TEST(AdvUtilGlyphsTest, SmallTriangleAndThemeQuestions) {
    Recording r;
    // The triangle points down, centred on x = 10: the top edge runs from 7 to 13 at y = 5 and the
    // apex is at (10,8).
    DrawSmallTriangle(r.Canvas(), 10, 5, clRed);
    EXPECT_EQ(r.Calls(),
              (std::vector<std::string>{"Polygons [3] 7,5 13,5 10,8 pen=#FF0000/1 brush=#FF0000"}));
    {
        Themes on(true);
        EXPECT_TRUE(ThemedDrawingActive());
    }
    Themes off(false);
    EXPECT_FALSE(ThemedDrawingActive());
    // With styles off, the colour scheme query answers 0.
    EXPECT_EQ(CurrentXPColorScheme(), 0);
}

TEST(AdvUtilGlyphsTest, SetLayeredWindowAttributesDynPassesTheCallOn) {
    const HWND window = CreateWindowExW(WS_EX_LAYERED, u"STATIC", u"", WS_POPUP, 0, 0, 20, 20, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The call is passed on to the window: the alpha of 128 and the LWA_ALPHA flag are read back
    // afterwards.
    EXPECT_TRUE(SetLayeredWindowAttributesDyn(window, 0, 128, LWA_ALPHA));
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    DestroyWindow(window);
}

} // namespace
