// The styled group box: caption, frame and children's area for the caption's kinds and places, the frame
// drawn around the caption, and the caption check box's clicks, states, action on the children and
// glyphs.
#include "controls/AdvGroupBox.h"

#include "controls/AdvOfficeButtons.h"
#include "controls/ButtonGlyphs.h"
#include "platform/framework/Application.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/UString.h"
#include "platform/win32/themes/uxtheme.h"
#include "tests/controls/ControlsTesting.h"

namespace {

// Fixture helpers that read layout back from the box, so each test can compare against fixed pixel
// rectangles that follow from the font set in AddBox.
class GroupBoxTest : public StyledControlsTest {
protected:
    // A group box whose font measures the caption "Input" 40 by 18 pixels.
    TAdvGroupBox* AddBox(int width = 253, int height = 46) {
        // Placed at 10,10 on the test form; the red border lets the drawing tests find frame
        // pixels by colour alone.
        auto* box = Add<TAdvGroupBox>(10, 10, width, height);
        box->Font()->SetName(u"Verdana");
        box->Font()->SetHeight(-15);
        box->SetBorderColor(clRed);
        return box;
    }
    static TRect CaptionRect(TAdvGroupBox* box) {
        TRect check, text, caption;
        // GetCaptionRects fills all three rectangles in one call; each helper keeps one and drops
        // the other two.
        box->GetCaptionRects(check, text, caption);
        return caption;
    }
    static TRect CheckRect(TAdvGroupBox* box) {
        TRect check, text, caption;
        box->GetCaptionRects(check, text, caption);
        return check;
    }
    // The area the children get: a child aligned to the client fills it.
    TRect ChildArea(TAdvGroupBox* box) {
        // The probe child is parented to the box, so alClient fits it to the box's client area; it
        // is freed at once so it does not linger among the box's children for later checks.
        auto* child = Add<TAdvOfficeCheckBox>(0, 0, 10, 10, box);
        child->SetAlign(alClient);
        TRect area = child->BoundsRect();
        child->Free();
        return area;
    }
};

// Every case uses the 40 by 18 measure of "Input". Tracing the first case: the caption runs from 8
// to 48 and is 20 high, and the frame top sits at 10, half the caption height. The children start
// at 21, one below the caption, and are inset 2 on the other sides (253-2=251, 46-2=44). The
// check-box rows follow the same rules: themed 16 by 18 gives frame 9 and children 19, and classic
// 14 by 16 gives 8 and 17.
TEST_F(GroupBoxTest, CaptionFrameAndChildrenAreaFollowTheCaption) {
    struct Case {
        const char* name;
        const char16_t* caption;
        bool checkBox, themed;
        AdvGroupBox::TCaptionPosition position;
        int width;
        TRect caption_, frame, children;
    };
    // With a check box and text at the top right, the caption is 14+3+40=57 wide and ends 8 short
    // of the edge, at 245. Centred in a 30-wide box it starts at (30-40)/2=-5 and overhangs both
    // sides. At the bottom right the caption starts at 46-20=26, the frame ends at 36 and the
    // children stop at 25, one above the caption.
    const Case cases[] = {
        {"text at the top left",
         u"Input",
         false,
         false,
         AdvGroupBox::cpTopLeft,
         253,
         {8, 0, 48, 20},
         {0, 10, 253, 46},
         {2, 21, 251, 44}},
        {"no caption leaves no gap",
         u"",
         false,
         false,
         AdvGroupBox::cpTopLeft,
         253,
         {8, 0, 8, 2},
         {0, 0, 253, 46},
         {2, 3, 251, 44}},
        {"themed check box alone",
         u"",
         true,
         true,
         AdvGroupBox::cpTopLeft,
         253,
         {8, 0, 24, 18},
         {0, 9, 253, 46},
         {2, 19, 251, 44}},
        {"classic check box alone",
         u"",
         true,
         false,
         AdvGroupBox::cpTopLeft,
         253,
         {8, 0, 22, 16},
         {0, 8, 253, 46},
         {2, 17, 251, 44}},
        {"check box and text",
         u"Input",
         true,
         false,
         AdvGroupBox::cpTopRight,
         253,
         {188, 0, 245, 20},
         {0, 10, 253, 46},
         {2, 21, 251, 44}},
        {"centred wider than the box",
         u"Input",
         false,
         false,
         AdvGroupBox::cpTopCenter,
         30,
         {-5, 0, 35, 20},
         {0, 10, 30, 46},
         {2, 21, 28, 44}},
        {"at the bottom right",
         u"Input",
         false,
         false,
         AdvGroupBox::cpBottomRight,
         253,
         {205, 26, 245, 46},
         {0, 0, 253, 36},
         {2, 2, 251, 25}},
    };
    // The form is shown once before the loop, so each box is measured with a window.
    ShowForm();
    for (const Case& c : cases) {
        TAdvGroupBox* box = AddBox(c.width);
        // Caption, position and the check box's look are all set before any rectangle is read, so
        // each case sees its final layout.
        box->SetCaption(c.caption);
        box->SetCaptionPosition(c.position);
        box->CheckBox()->SetThemed(c.themed);
        box->CheckBox()->SetVisible(c.checkBox);
        EXPECT_EQ(CaptionRect(box), c.caption_) << c.name;
        EXPECT_EQ(box->FrameRect(), c.frame) << c.name;
        EXPECT_EQ(ChildArea(box), c.children) << c.name;
        // Freeing each box keeps only one box on the form at a time.
        box->Free();
    }
}

TEST_F(GroupBoxTest, CheckBoxSitsOnItsSideOfTheCaptionCentredInItsHeight) {
    TAdvGroupBox* box = AddBox();
    box->SetCaption(u"Input");
    box->CheckBox()->SetThemed(false);
    box->CheckBox()->SetVisible(true);
    // The classic check box is 14 square and centred in the 20-high caption, (20-14)/2=3 from the
    // top, so it spans 3 to 17 and starts at the caption's left edge, 8.
    EXPECT_EQ(CheckRect(box), TRect(8, 3, 22, 17));
    box->CheckBox()->SetPosition(AdvGroupBox::cpRight);
    // cpRight puts the check box after the text: 48 plus a 3-pixel gap gives 51.
    EXPECT_EQ(CheckRect(box), TRect(51, 3, 65, 17));
    box->CheckBox()->SetVisible(false);
    // A hidden check box reports all four sides as -1.
    EXPECT_EQ(CheckRect(box), TRect(-1, -1, -1, -1));
}

TEST_F(GroupBoxTest, CaptionSetBeforeTheBoxHasAParentIsMeasuredWithoutAWindow) {
    // The box is owned by the form but has no parent, so it has no window yet; its caption
    // rectangle must still match the one from a shown box.
    auto* box = new TAdvGroupBox(FForm);
    box->Font()->SetName(u"Verdana");
    box->Font()->SetHeight(-15);
    box->SetBounds(10, 10, 253, 46);
    box->SetCaption(u"Input");
    EXPECT_EQ(CaptionRect(box), TRect(8, 0, 48, 20));
    EXPECT_FALSE(box->HandleAllocated());
    // The parent is set only after the measure, and the child area must then match the first table
    // case.
    box->SetParent(FForm);
    EXPECT_EQ(ChildArea(box), TRect(2, 21, 251, 44));
}

TEST_F(GroupBoxTest, FrameStopsAtTheCaptionAndRunsThroughWhereThereIsNone) {
    TAdvGroupBox* box = AddBox();
    box->SetCaption(u"Input");
    TAdvGroupBox* bare = AddBox();
    // The bare box at y 100 has no caption, so its frame line sits on its top row.
    bare->SetTop(100);
    ShowForm();
    Shot();
    // With a 20-high caption, the top frame line is at y 10.
    EXPECT_EQ(Pixel(box, 4, 10), clRed) << "left of the caption";
    EXPECT_EQ(Pixel(box, 60, 10), clRed) << "right of the caption";
    EXPECT_EQ(Pixel(box, 0, 30), clRed) << "left edge";
    // No column from the caption's left edge 8 up to 48 (exclusive) may show the frame colour.
    for (int x = 8; x < 48; ++x)
        ASSERT_NE(Pixel(box, x, 10), clRed) << "behind the caption at x " << x;
    for (int x = 0; x < 253; ++x)
        ASSERT_EQ(Pixel(bare, x, 0), clRed) << "no caption: the top line is whole, x " << x;
}

TEST_F(GroupBoxTest, DoubleFrameWithoutCtl3DIsTwoLinesInTheBorderColour) {
    TAdvGroupBox* box = AddBox();
    // With no caption the frame starts at y 0, so the double style must give red rows 0 and 2 and
    // non-red rows 1 and 3.
    box->SetBorderStyle(AdvGroupBox::bsDouble);
    ShowForm();
    Shot();
    for (int y : {0, 2})
        EXPECT_EQ(Pixel(box, 100, y), clRed) << y;
    EXPECT_NE(Pixel(box, 100, 1), clRed);
    EXPECT_NE(Pixel(box, 100, 3), clRed);
}

TEST_F(GroupBoxTest, CaptionCheckBoxClickedTogglesAndAppliesItsAction) {
    TAdvGroupBox* box = AddBox();
    box->SetCaption(u"Input");
    box->CheckBox()->SetVisible(true);
    box->CheckBox()->SetThemed(false);
    auto* child = Add<TAdvOfficeCheckBox>(20, 25, 100, 18, box);
    int clicks = 0;
    // The event reports the group box as sender, not its check box.
    box->OnCheckBoxClick = [&](TObject* sender) {
        EXPECT_EQ(sender, box);
        ++clicks;
    };
    ShowForm();
    TRect check = CheckRect(box);
    // A click 5 pixels inside the check rectangle toggles it, and the child's enabled state
    // follows the check.
    ClickAt(box, check.Left + 5, check.Top + 5);
    EXPECT_TRUE(box->CheckBox()->Checked());
    EXPECT_TRUE(child->Enabled());
    EXPECT_EQ(clicks, 1);
    ClickAt(box, check.Left + 5, check.Top + 5);
    EXPECT_FALSE(box->CheckBox()->Checked());
    EXPECT_FALSE(child->Enabled());
    // The third click checks the box again and fires the event a third time.
    ClickAt(box, check.Left + 5, check.Top + 5);
    EXPECT_EQ(clicks, 3);
    // Ten pixels right of the check rectangle lands on the caption text.
    ClickAt(box, check.Right + 10, check.Top + 5);
    EXPECT_TRUE(box->CheckBox()->Checked()) << "a click on the text is no click on the box";
    // A press inside and a release 30 pixels right of the check cause neither a toggle nor an
    // event.
    MouseDown(box, check.Left + 5, check.Top + 5);
    MouseUp(box, check.Right + 30, check.Top + 5);
    EXPECT_TRUE(box->CheckBox()->Checked()) << "released off the box";
    EXPECT_EQ(clicks, 3);
}

TEST_F(GroupBoxTest, StateFromCodeActsAsAClickButActionAloneAndGrayedDoNothing) {
    TAdvGroupBox* box = AddBox();
    box->CheckBox()->SetVisible(true);
    box->CheckBox()->SetAllowGrayed(true);
    // caNone at the start means the child keeps its initial enabled state.
    box->CheckBox()->SetAction(AdvGroupBox::caNone);
    auto* child = Add<TAdvOfficeCheckBox>(20, 25, 100, 18, box);
    int clicks = 0;
    box->OnCheckBoxClick = [&](TObject*) { ++clicks; };
    ShowForm();
    EXPECT_TRUE(child->Enabled());
    // Switching to caDisable changes nothing yet; it takes effect only on the next state change.
    box->CheckBox()->SetAction(AdvGroupBox::caDisable);
    EXPECT_TRUE(child->Enabled()) << "a new action waits for the next state change";
    // A state set from code fires OnCheckBoxClick like a click, but the grayed state applies no
    // action.
    box->CheckBox()->SetState(cbGrayed);
    EXPECT_EQ(clicks, 1) << "the state set from code fires the event";
    EXPECT_TRUE(child->Enabled()) << "grayed applies no action";
    // Unchecked under caDisable disables the child, and SetChecked(true) then enables it again.
    box->CheckBox()->SetState(cbUnchecked);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(child->Enabled());
    box->CheckBox()->SetChecked(true);
    EXPECT_TRUE(child->Enabled());
}

TEST_F(GroupBoxTest, AllowGrayedClicksCycleThroughTheThreeStates) {
    TAdvGroupBox* box = AddBox();
    box->CheckBox()->SetVisible(true);
    box->CheckBox()->SetAllowGrayed(true);
    ShowForm();
    TRect check = CheckRect(box);
    std::vector<TCheckBoxState> states;
    for (int i = 0; i < 3; ++i) {
        // Starting unchecked, each click advances the state: grayed, then checked, then back to
        // unchecked.
        ClickAt(box, check.Left + 4, check.Top + 4);
        states.push_back(box->CheckBox()->State());
    }
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
}

// A descendant of the Office check box: the caption check box's "check all" leaves it alone.
class TDerivedOfficeCheckBox : public TAdvOfficeCheckBox {
    DECLARE_CLASS(TDerivedOfficeCheckBox, TAdvOfficeCheckBox)

public:
    using TAdvOfficeCheckBox::TAdvOfficeCheckBox;
};

DEFINE_CLASS(TDerivedOfficeCheckBox)

TEST_F(GroupBoxTest, CheckAllReachesFrameworkCheckBoxesAndTheOfficeCheckBoxOnly) {
    // The box is 120 high so the four children fit, stacked 20 apart.
    TAdvGroupBox* box = AddBox(300, 120);
    box->CheckBox()->SetVisible(true);
    box->CheckBox()->SetAction(AdvGroupBox::caCheckAll);
    auto* framework = Add<TCheckBox>(10, 25, 100, 18, box);
    auto* office = Add<TAdvOfficeCheckBox>(10, 45, 100, 18, box);
    auto* derived = Add<TDerivedOfficeCheckBox>(10, 65, 100, 18, box);
    auto* radio = Add<TAdvOfficeRadioButton>(10, 85, 100, 18, box);
    int officeClicks = 0;
    office->OnClick = [&](TObject*) { ++officeClicks; };
    ShowForm();
    // The counter is reset after ShowForm so it counts only what SetChecked triggers.
    officeClicks = 0;
    // Setting the caption check from code applies caCheckAll: the framework TCheckBox and the
    // plain office check box get checked, while the derived class and the radio button stay
    // unchecked.
    box->CheckBox()->SetChecked(true);
    EXPECT_TRUE(framework->Checked());
    EXPECT_TRUE(office->Checked());
    EXPECT_EQ(officeClicks, 1) << "the set-check message counts as a click";
    EXPECT_FALSE(derived->Checked());
    EXPECT_FALSE(radio->Checked());
    box->CheckBox()->SetChecked(false);
    EXPECT_FALSE(framework->Checked());
    EXPECT_FALSE(office->Checked());
}

TEST_F(GroupBoxTest, DisablingTheBoxUnchecksItsCheckBoxAndDisablesTheChildren) {
    TAdvGroupBox* box = AddBox();
    box->CheckBox()->SetVisible(true);
    box->CheckBox()->SetChecked(true);
    auto* child = Add<TAdvOfficeCheckBox>(20, 25, 100, 18, box);
    ShowForm();
    // Disabling the box unchecks its check box and disables the child; re-enabling restores both
    // the checked state and the child.
    box->SetEnabled(false);
    EXPECT_FALSE(box->CheckBox()->Checked());
    EXPECT_FALSE(child->Enabled());
    box->SetEnabled(true);
    EXPECT_TRUE(box->CheckBox()->Checked());
    EXPECT_TRUE(child->Enabled());
}

TEST_F(GroupBoxTest, CheckBoxHasAHintOfItsOwnOverItsRectangle) {
    TAdvGroupBox* box = AddBox();
    box->SetCaption(u"Input");
    box->SetHint(u"The box");
    box->CheckBox()->SetVisible(true);
    box->CheckBox()->SetHint(u"Switch the inputs");
    TRect check = CheckRect(box);
    // Inside the check rectangle the hint becomes the check box's own; ten pixels to its right,
    // over the text, the box's hint stays.
    for (auto [point, hint] : {std::pair{TPoint(check.Left + 2, check.Top + 2), u"Switch the inputs"},
                               {TPoint(check.Right + 10, check.Top + 2), u"The box"}}) {
        THintInfo info;
        info.CursorPos = point;
        info.HintStr = box->Hint();
        // Perform delivers the message synchronously; the box may rewrite HintStr, which starts
        // out as the box's own hint.
        box->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.HintStr, hint);
    }
}

TEST_F(GroupBoxTest, VersionIsReadOnlyText) {
    TAdvGroupBox* box = AddBox();
    EXPECT_EQ(box->Version(), u"1.1.1.0");
    // SetVersion is accepted but leaves the text unchanged.
    box->SetVersion(u"9.9.9.9");
    EXPECT_EQ(box->Version(), u"1.1.1.0");
}

// The caption check box draws the glyph of its state and mouse: the bitmap of that name with themes off,
// the theme's check box part with them on.
TEST_F(GroupBoxTest, CaptionCheckBoxGlyphsInThemedAndClassicLooks) {
    struct Look {
        const char16_t* suffix;
        TCheckBoxState state;
        bool hot, down;
        int themeState;
    };
    // Each row pairs the bitmap suffix used in the classic look with the theme state used in the
    // themed look, for the same check state and mouse.
    const Look looks[] = {
        {u"U", cbUnchecked, false, false, 1}, {u"UH", cbUnchecked, true, false, 2},
        {u"UD", cbUnchecked, true, true, 3},  {u"C", cbChecked, false, false, 5},
        {u"CH", cbChecked, true, false, 6},   {u"CD", cbChecked, true, true, 7},
        {u"G", cbGrayed, false, false, 9},    {u"GH", cbGrayed, true, false, 10},
        {u"GD", cbGrayed, true, true, 11},
    };
    TAdvGroupBox* box = AddBox();
    box->CheckBox()->SetVisible(true);
    box->CheckBox()->SetAllowGrayed(true);
    box->CheckBox()->SetAction(AdvGroupBox::caNone);
    ShowForm();
    for (bool themed : {false, true}) {
        // Themes are switched for the application before the check box is told to use them, and
        // the check rectangle is read again because the classic and themed glyphs differ in size.
        UseThemes(themed);
        box->CheckBox()->SetThemed(themed);
        TRect check = CheckRect(box);
        for (const Look& look : looks) {
            box->CheckBox()->SetState(look.state);
            // Hot looks move the mouse 3 pixels inside the check; the others move it to 200,30,
            // away from the caption.
            MouseMove(box, look.hot ? check.Left + 3 : 200, look.hot ? check.Top + 3 : 30);
            // Down looks press where the mouse already is, so the glyph is both hot and pressed.
            if (look.down)
                MouseDown(box, check.Left + 3, check.Top + 3);
            // The expected glyph, drawn over the same background.
            TBitmap expected;
            // The expected image has the size of the check rectangle on white, the background
            // behind the glyph.
            expected.SetSize(check.Width(), check.Height());
            expected.Canvas()->Brush()->SetColor(clWhite);
            expected.Canvas()->FillRect(TRect(0, 0, check.Width(), check.Height()));
            if (themed) {
                HTHEME theme = OpenThemeData(box->Handle(), u"button");
                ASSERT_NE(theme, nullptr);
                // The theme part is drawn into a 16 by 16 square at the origin of the expected
                // image.
                RECT r{0, 0, 16, 16};
                DrawThemeBackground(theme, expected.Canvas()->Handle(), 3, look.themeState, &r, nullptr);
                CloseThemeData(theme);
            } else {
                expected.Canvas()->Draw(0, 0, ButtonGlyph(String(u"QELGRP") + look.suffix));
            }
            // Shot captures the box once, then every pixel of the check rectangle must equal the
            // expected image.
            Shot();
            for (int y = 0; y < check.Height(); ++y)
                for (int x = 0; x < check.Width(); ++x)
                    ASSERT_EQ(Pixel(box, check.Left + x, check.Top + y), expected.Canvas()->Pixels(x, y))
                        << StringToUtf8(look.suffix) << (themed ? " themed" : " classic") << " at " << x
                        << "," << y;
            // Releasing away from the check ends the press without a click, so the state set for
            // the next look is not toggled.
            if (look.down)
                MouseUp(box, 200, 30);
        }
    }
}

} // namespace
