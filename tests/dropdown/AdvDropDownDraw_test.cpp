// The drop-down family's drawing routines and looks: the stepped gradient's bands, colour blending and
// shading, text truncation, the colour sets of the looks and the colour tones of the arrow button.
#include <gtest/gtest.h>

#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

std::unique_ptr<TBitmap> Canvas(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(0x00FF00);
    bitmap->Canvas()->FillRect(TRect(0, 0, width, height));
    return bitmap;
}

// 80 steps over 160 pixels: bands of 2 pixels plus an overlap of 1, the last one starting at 157; each
// band's colour is the start plus the rounded step times its number.
TEST(DropDownGradient, BandsFollowTheArithmetic) {
    auto bitmap = Canvas(160, 4);
    DrawDropDownGradient(bitmap->Canvas(), 0x000000, 0xFFFFFF, true, TRect(0, 0, 160, 4), 80);
    auto grey = [](int level) { return static_cast<TColor>(level * 0x010101); };
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 1), grey(0));
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), grey(0));
    EXPECT_EQ(bitmap->Canvas()->Pixels(2, 1), grey(3)) << "the next band overlaps the first one's last pixel";
    EXPECT_EQ(bitmap->Canvas()->Pixels(156, 1), grey(249));
    EXPECT_EQ(bitmap->Canvas()->Pixels(157, 1), grey(252)) << "the last band starts at 157";
    EXPECT_EQ(bitmap->Canvas()->Pixels(159, 3), grey(252));

    // Vertical: the colour changes from top to bottom and the bands span the width.
    auto vertical = Canvas(3, 160);
    DrawDropDownGradient(vertical->Canvas(), 0x000000, 0xFFFFFF, false, TRect(0, 0, 3, 160), 80);
    EXPECT_EQ(vertical->Canvas()->Pixels(2, 2), grey(3));
    EXPECT_EQ(vertical->Canvas()->Pixels(0, 159), grey(252));
}

// One step (and 0 steps, which count as one) or equal colours give a solid fill.
TEST(DropDownGradient, OneStepOrEqualColoursFillSolid) {
    struct Case {
        const char* name;
        TColor to;
        Integer steps;
    } cases[] = {{"one step", 0xFFFFFF, 1}, {"no steps", 0xFFFFFF, 0}, {"equal colours", 0x336699, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = Canvas(50, 20);
        DrawDropDownGradient(bitmap->Canvas(), 0x336699, c.to, true, TRect(0, 0, 50, 20), c.steps);
        for (int x : {0, 25, 49})
            for (int y : {0, 19})
                EXPECT_EQ(bitmap->Canvas()->Pixels(x, y), 0x336699) << x << "," << y;
    }
}

// The cached gradient shows what DrawDropDownGradient draws, at any place of the canvas, after each
// change of its size, colours, direction or steps and when nothing changed, and leaves the pen and brush
// as the direct drawing does.
TEST(DropDownGradient, TheCacheDrawsWhatTheBandsDrawAfterEveryChange) {
    struct Row {
        const char* name;
        TColor from, to;
        bool horizontal;
        TRect rect;
        Integer steps;
    } rows[] = {{"first", 0x000000, 0xFFFFFF, false, TRect(0, 0, 40, 30), 80},
                {"unchanged, elsewhere", 0x000000, 0xFFFFFF, false, TRect(5, 7, 45, 37), 80},
                {"from colour", 0x0000FF, 0xFFFFFF, false, TRect(5, 7, 45, 37), 80},
                {"to colour", 0x0000FF, 0x00FFFF, false, TRect(5, 7, 45, 37), 80},
                {"horizontal", 0x0000FF, 0x00FFFF, true, TRect(5, 7, 45, 37), 80},
                {"wider", 0x0000FF, 0x00FFFF, true, TRect(0, 0, 50, 37), 80},
                {"lower", 0x0000FF, 0x00FFFF, true, TRect(0, 0, 50, 20), 80},
                {"steps", 0x0000FF, 0x00FFFF, true, TRect(0, 0, 50, 20), 7}};
    TDropDownGradientCache cache;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto cached = Canvas(60, 45);
        auto direct = Canvas(60, 45);
        cache.Draw(cached->Canvas(), row.from, row.to, row.horizontal, row.rect, row.steps);
        DrawDropDownGradient(direct->Canvas(), row.from, row.to, row.horizontal, row.rect, row.steps);
        int wrong = 0;
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 60; ++x)
                wrong += cached->Canvas()->Pixels(x, y) != direct->Canvas()->Pixels(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(cached->Canvas()->Brush()->Color(), direct->Canvas()->Brush()->Color());
        EXPECT_EQ(cached->Canvas()->Pen()->Color(), direct->Canvas()->Pen()->Color());
    }
}

TEST(DropDownColors, BlendAndShade) {
    // Four fifths of the way to white, per channel.
    EXPECT_EQ(BlendColor(0x962D00, clWhite, 20), 0xEAD5CC);
    EXPECT_EQ(BlendColor(0x962D00, clWhite, 100), 0x962D00);
    EXPECT_EQ(BlendColor(0x962D00, clWhite, 0), clWhite);
    EXPECT_EQ(ShadeColor(0xF5F0E1, -10, -10, 0), 0xF5D8CA);
    // Positive deltas leave set channels and lift empty ones.
    EXPECT_EQ(ShadeColor(0x00F000, 20, 20, 0), 0x00F014);
}

TEST(DropDownText, TruncateHexAndRanges) {
    TBitmap bitmap;
    TCanvas* canvas = bitmap.Canvas();
    String text = u"Temperature";
    Integer width = canvas->TextWidth(text);
    EXPECT_EQ(TruncateText(canvas, text, width + 1, true), text);
    EXPECT_EQ(TruncateText(canvas, text, width, true), text);
    String cut = TruncateText(canvas, text, width / 2, true);
    EXPECT_TRUE(cut.ends_with(u"...")) << std::string(cut.begin(), cut.end());
    EXPECT_LT(canvas->TextWidth(cut), width / 2);
    EXPECT_EQ(HexToInt(u"1aF"), 0x1AF);
    EXPECT_EQ(HexToInt(u"FFFFFFFF1"), static_cast<Integer>(0xFFFFFFF1u)) << "wraps as 32 bits";
    EXPECT_EQ(HexDigitValue(u'g'), 0);
    EXPECT_TRUE(IsRangeSeparator(u';'));
    EXPECT_FALSE(IsRangeSeparator(u'.'));
    EXPECT_EQ(GetTextSize(canvas, String()), (TSize{0, 0}));
}

// The window, header, footer and button colours follow the look; the looks without a colour set only
// record the look.
TEST(DropDownLooks, EachLookSetsItsColours) {
    TAdvDropDown edit(nullptr);
    edit.SetComponentStyle(tsWindowsVista);
    EXPECT_EQ(edit.DropDownColor(), 0xFFFFFF);
    EXPECT_EQ(edit.DropDownBorderColor(), 0x979797);
    EXPECT_EQ(edit.DropDownHeader()->Color(), 0xFFFDF9);
    EXPECT_EQ(edit.DropDownHeader()->ColorTo(), 0xFFFAF0);
    EXPECT_EQ(edit.DropDownFooter()->Color(), 0xFFFAF0) << "the footer runs the other way";
    EXPECT_EQ(edit.DropDownFooter()->ColorTo(), 0xFFFDF9);
    EXPECT_EQ(edit.ButtonAppearance()->BorderColorDown(), 0xFEDF9A);

    edit.SetComponentStyle(tsOffice2003Blue);
    EXPECT_EQ(edit.DropDownBorderColor(), 0x979797) << "Office 2003 Blue keeps the border colour";
    EXPECT_EQ(edit.DropDownColorTo(), clNone);
    EXPECT_EQ(edit.DropDownHeader()->BorderColor(), 0x000000);
    EXPECT_EQ(edit.DropDownFooter()->BorderColor(), 0x962D00);

    edit.SetComponentStyle(tsOffice2010Black);
    EXPECT_EQ(edit.DropDownHeader()->Font()->Color(), 0xD7D7D6);
    EXPECT_EQ(edit.ButtonAppearance()->ColorHot(), 0x8AE3FD);
    EXPECT_EQ(edit.ButtonAppearance()->ColorHotTo(), clNone);
    EXPECT_EQ(edit.ButtonAppearance()->BorderColorChecked(), 0x4FA0CE);

    for (TQELStyle look : {tsCustom, tsWindows8, tsOffice2013White, tsOffice2013Gray}) {
        SCOPED_TRACE(static_cast<int>(look));
        edit.SetComponentStyle(look);
        EXPECT_EQ(edit.GetComponentStyle(), look);
        EXPECT_EQ(edit.DropDownHeader()->Color(), 0xBFBFBF);
        EXPECT_EQ(edit.ButtonAppearance()->ColorHot(), 0x8AE3FD);
    }
}

TEST(DropDownLooks, SelectionPresets) {
    TAdvDropDown edit(nullptr);
    struct Case {
        TSelectionColorStyle style;
        TColor from, to;
    } cases[] = {{scWindowsVista, 0xFDF8F1, 0xFCEFD5},
                 {scWindows7, 0xFCEBDC, 0xFCDBC1},
                 {scCustom, 0xFCEBDC, 0xFCDBC1},
                 {scOffice2007, 0xD7FFFD, 0x58D4FC}};
    for (const Case& c : cases) {
        edit.SetSelectionColorStyle(c.style);
        EXPECT_EQ(edit.SelectionColor(), c.from);
        EXPECT_EQ(edit.SelectionColorTo(), c.to);
    }
}

// A point of the arrow button as its window shows it after a paint.
TColor ButtonPixel(TDropDownEditButton* button, int x, int y) {
    button->Repaint();
    HDC dc = GetDC(button->Handle());
    TColor color = static_cast<TColor>(GetPixel(dc, x, y));
    ReleaseDC(button->Handle(), dc);
    return color;
}

// Colour tones make the arrow button flat: background, hot and down colours from the tones, the edit's
// border from the background's, and the arrow in the tones' text colour, black when they have none.
TEST_F(DropDownTest, ColourTonesColourTheArrowButton) {
    TAdvDropDown* edit = ShownEdit();
    TColorTones tones;
    tones.Background = {0x303030, 0x505050, clNone};
    tones.Hover = {0x404040, clNone, clNone};
    tones.Selected = {0x606060, clNone, clNone};
    edit->SetColorTones(tones);
    TDropDownEditButton* button = edit->DropDownButton();
    EXPECT_EQ(button->ButtonColor(), 0x303030);
    EXPECT_EQ(button->ButtonColorHot(), 0x404040);
    EXPECT_EQ(button->ButtonColorDown(), 0x606060);
    EXPECT_EQ(edit->BorderColor(), 0x505050);
    EXPECT_EQ(ButtonPixel(button, 3, 3), 0x303030);
    EXPECT_EQ(ButtonPixel(button, 8, 8), clBlack) << "the arrow must not vanish in white";

    tones.Background.TextColor = 0x00FFFF;
    edit->SetColorTones(tones);
    EXPECT_EQ(ButtonPixel(button, 8, 8), 0x00FFFF);
}

} // namespace
