// Tests of the grid's glyph button through the input entry points: groups, AllowAllUp, the check style,
// the drop-down part and the accelerator; its looks per state on the form's pixels; its glyphs and
// preset looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/engine/AdvObj.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/ActnList.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/wininput.h"
#include "platform/win32/winuser.h"

namespace {

// Fixture that gives each test a fresh, shown form and a reset input simulator, and logs every
// button click as "click <Left>" so a test can tell which button fired and how often.
class AdvGridButtonTest : public ::testing::Test {
protected:
    // Input state is reset before the form exists so a key or mouse button still held from an
    // earlier test cannot reach the new form; Pump lets the show messages be handled before any
    // input is sent.
    void SetUp() override {
        win32::input::Reset();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 400, 200);
        FForm->Show();
        Pump();
    }
    // The form owns every button made by AddButton, so freeing it frees them; the pump handles the
    // messages caused by destruction before input is reset.
    void TearDown() override {
        FForm->Free();
        Pump();
        win32::input::Reset();
    }
    // Every button is 30 x 30 at top 10, so the lefts 10, 50 and 90 used by the tests leave
    // 10-pixel gaps and a click at one centre never lands on a neighbour.
    TAdvGridButton* AddButton(const char16_t* name, int left) {
        auto* button = new TAdvGridButton(FForm);
        button->SetName(name);
        button->SetBounds(left, 10, 30, 30);
        button->SetParent(FForm);
        // The entry carries the sender's Left, so "click 10" names the button added at left 10.
        button->OnClick = [this](TObject* sender) {
            FLog.push_back("click " + std::to_string(static_cast<TControl*>(sender)->Left()));
        };
        return button;
    }
    // Simulated input is only queued; state checks hold only after ProcessMessages has dispatched
    // it.
    static void Pump() { Application->ProcessMessages(); }
    // Input is sent in screen coordinates, so the client centre is converted; for a 30 x 30 button
    // that is client point (15, 15).
    static TPoint Centre(TControl* control) {
        return control->ClientToScreen(TPoint(control->Width() / 2, control->Height() / 2));
    }
    // Press and release at one point, then one pump, so both are handled before the caller checks
    // anything.
    static void ClickAt(TPoint point) {
        win32::input::Click(win32::input::Button::Left, point.X, point.Y);
        Pump();
    }
    // The colour of the form's pixel at the button's point (x, y).
    TColor PixelOf(TControl* button, int x, int y) {
        // The whole client area is painted into an offscreen bitmap, so the result is what the
        // form draws whatever covers it on screen; button-relative points are shifted by the
        // button's Left and Top.
        TBitmap shot(FForm->ClientWidth(), FForm->ClientHeight());
        FForm->PaintTo(shot.Canvas()->Handle(), 0, 0);
        return shot.Canvas()->Pixels(button->Left() + x, button->Top() + y);
    }

    TForm* FForm = nullptr;
    // Starts empty in each test, because the fixture is built anew per test.
    std::vector<std::string> FLog;
};

TEST_F(AdvGridButtonTest, StartsAsDesigned) {
    TAdvGridButton* button = AddButton(u"B", 10);
    // An ownerless, unparented button shows the constructor's defaults; the parented `button` is
    // used for the setter rules and the click.
    TAdvGridButton fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 22);
    EXPECT_EQ(fresh.Height(), 23);
    EXPECT_TRUE(fresh.Flat());
    EXPECT_EQ(fresh.Color(), clBtnFace);
    EXPECT_EQ(fresh.ColorHot(), TColor(0x00CAC7C7));
    EXPECT_EQ(fresh.ColorChecked(), TColor(0x00808080));
    EXPECT_EQ(fresh.Margin(), -1);
    EXPECT_EQ(fresh.Spacing(), 4);
    // Margin below -1 is refused.
    button->SetMargin(-2);
    EXPECT_EQ(button->Margin(), -1);
    // Values from -1 upward are kept as given.
    button->SetMargin(3);
    EXPECT_EQ(button->Margin(), 3);
    // A plain button outside any group never stays down.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
    // The click still reaches OnClick once, logged with the button's left of 10, but Down stays
    // false.
    ClickAt(Centre(button));
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(FLog, (std::vector<std::string>{"click 10"}));
}

TEST_F(AdvGridButtonTest, GroupedButtonsReleaseEachOther) {
    // All three share group 1, so pressing one down releases whichever other one was down.
    TAdvGridButton* buttons[] = {AddButton(u"A", 10), AddButton(u"B", 50), AddButton(u"C", 90)};
    for (TAdvGridButton* button : buttons)
        button->SetGroupIndex(1);
    ClickAt(Centre(buttons[0]));
    // The second click, on B, releases A, which the first click had put down.
    ClickAt(Centre(buttons[1]));
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[1]->Down());
    EXPECT_FALSE(buttons[2]->Down());
    // Without AllowAllUp the down button stays down.
    ClickAt(Centre(buttons[1]));
    EXPECT_TRUE(buttons[1]->Down());
    // AllowAllUp is shared by the group; then a second press releases.
    buttons[2]->SetAllowAllUp(true);
    // Set on C and read back on B: the flag is held for the whole group.
    EXPECT_TRUE(buttons[1]->AllowAllUp());
    ClickAt(Centre(buttons[1]));
    EXPECT_FALSE(buttons[1]->Down());
    // Four logged clicks: A, B, B held down, and B released.
    EXPECT_EQ(FLog.size(), 4u);
    // A press let go outside leaves the group as it was.
    const TPoint centre = Centre(buttons[2]);
    // Only the press is sent; while the mouse is held over the button it shows bsDown.
    win32::input::MouseButton(win32::input::Button::Left, true, centre.X, centre.Y);
    Pump();
    EXPECT_EQ(buttons[2]->State(), bsDown);
    // 100 pixels below the centre is outside the 30-pixel-high button, so the state falls back to
    // bsUp while the mouse is still held.
    win32::input::MouseMove(centre.X, centre.Y + 100);
    Pump();
    EXPECT_EQ(buttons[2]->State(), bsUp);
    // Released outside: the button does not go down and no click is logged, so the log stays at 4.
    win32::input::MouseButton(win32::input::Button::Left, false, centre.X, centre.Y + 100);
    Pump();
    EXPECT_FALSE(buttons[2]->Down());
    EXPECT_EQ(FLog.size(), 4u);
}

TEST_F(AdvGridButtonTest, OnlyADownButtonFiresItsDoubleClick) {
    TAdvGridButton* button = AddButton(u"B", 10);
    int doubleClicks = 0;
    button->OnDblClick = [&doubleClicks](TObject*) { ++doubleClicks; };
    const TPoint centre = Centre(button);
    // Two clicks at the same spot before one pump arrive as a double click.
    const auto doubleClick = [&centre] {
        win32::input::Click(win32::input::Button::Left, centre.X, centre.Y);
        win32::input::Click(win32::input::Button::Left, centre.X, centre.Y);
        Pump();
    };
    // An ungrouped button cannot stay down, so its double click does not reach OnDblClick.
    doubleClick();
    EXPECT_EQ(doubleClicks, 0);
    // Grouped and down, the same double click reaches OnDblClick once.
    button->SetGroupIndex(1);
    button->SetDown(true);
    doubleClick();
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(AdvGridButtonTest, CheckStyleTogglesOnEveryInsideRelease) {
    for (int group : {0, 2}) {
        // Group 0 sits at left 10 and group 2 at left 90, so the second pass never clicks the
        // first pass's button.
        TAdvGridButton* button = AddButton(group == 0 ? u"Alone" : u"Grouped", 10 + group * 40);
        button->SetStyle(tasCheck);
        button->SetGroupIndex(group);
        ClickAt(Centre(button));
        EXPECT_TRUE(button->Down()) << group;
        ClickAt(Centre(button));
        EXPECT_FALSE(button->Down()) << group;
        ClickAt(Centre(button));
        EXPECT_TRUE(button->Down()) << group;
    }
}

TEST_F(AdvGridButtonTest, DropDownPartFiresOnDropDownWithoutAClick) {
    TAdvGridButton* button = AddButton(u"B", 10);
    // Widened to 50 so that one click point lands in the drop-down part on the right and another
    // in the main part.
    button->SetBounds(10, 10, 50, 30);
    button->SetDropDownButton(true);
    int dropDowns = 0;
    button->OnDropDown = [&dropDowns](TObject*) { ++dropDowns; };
    // Client x 45 of 50 is in the drop-down part: OnDropDown fires, OnClick does not, and the
    // button is left up.
    ClickAt(button->ClientToScreen(TPoint(45, 15)));
    EXPECT_EQ(dropDowns, 1);
    EXPECT_TRUE(FLog.empty());
    EXPECT_EQ(button->State(), bsUp);
    // Client x 20 is in the main part: a normal click is logged and the drop-down count stays at
    // 1.
    ClickAt(button->ClientToScreen(TPoint(20, 15)));
    EXPECT_EQ(dropDowns, 1);
    EXPECT_EQ(FLog.size(), 1u);
    // The button forgets a menu that is freed.
    auto* menu = new TPopupMenu(FForm);
    button->SetDropDownMenu(menu);
    EXPECT_EQ(button->DropDownMenu(), menu);
    // Freeing the menu clears the button's reference, so DropDownMenu does not go on pointing at a
    // freed object.
    menu->Free();
    EXPECT_EQ(button->DropDownMenu(), nullptr);
}

TEST_F(AdvGridButtonTest, AcceleratorClicksAnEnabledButton) {
    TAdvGridButton* button = AddButton(u"B", 10);
    // The '&' makes F the caption's accelerator.
    button->SetCaption(u"&Find");
    const auto altF = [] {
        win32::input::Key(VK_MENU, true);
        win32::input::PressKey('F');
        win32::input::Key(VK_MENU, false);
        Pump();
    };
    altF();
    EXPECT_EQ(FLog.size(), 1u);
    // Disabled, the same Alt+F leaves the log at one click.
    button->SetEnabled(false);
    altF();
    EXPECT_EQ(FLog.size(), 1u);
}

TEST_F(AdvGridButtonTest, EachStateShowsItsColours) {
    TAdvGridButton* button = AddButton(u"B", 10);
    button->SetColor(0x00102030);
    button->SetColorHot(0x00405060);
    button->SetColorDown(0x00708090);
    button->SetColorChecked(0x00A0B0C0);
    // The screen origin is outside the form, which starts at (100, 100), so the button is not hot.
    win32::input::MouseMove(0, 0);
    Pump();
    // (15, 15) is the middle of the 30 x 30 button, clear of any border.
    EXPECT_EQ(PixelOf(button, 15, 15), TColor(0x00102030)) << "normal";
    const TPoint centre = Centre(button);
    win32::input::MouseMove(centre.X, centre.Y);
    Pump();
    EXPECT_EQ(PixelOf(button, 15, 15), TColor(0x00405060)) << "hot";
    // Holding the left button down over the button shows the down colour rather than the hot one.
    win32::input::MouseButton(win32::input::Button::Left, true, centre.X, centre.Y);
    Pump();
    EXPECT_EQ(PixelOf(button, 15, 15), TColor(0x00708090)) << "pressed";
    // Released and moved away, so the next check sees a button that is neither hot nor pressed.
    win32::input::MouseButton(win32::input::Button::Left, false, centre.X, centre.Y);
    win32::input::MouseMove(0, 0);
    Pump();
    // Down in a group, away from the mouse: the checked colour.
    button->SetGroupIndex(1);
    button->SetDown(true);
    Pump();
    EXPECT_EQ(PixelOf(button, 15, 15), TColor(0x00A0B0C0)) << "down";
    // A gradient runs from Color at the top to ColorTo at the bottom.
    button->SetDown(false);
    // SetDown(false) is repeated once AllowAllUp is set, so the button is up whichever way the
    // group treats the first call.
    button->SetAllowAllUp(true);
    button->SetDown(false);
    button->SetColor(clBlack);
    button->SetColorTo(clWhite);
    Pump();
    // Row 1 is in the first band, which is Color itself.
    EXPECT_EQ(PixelOf(button, 15, 1), clBlack);
    EXPECT_EQ(PixelOf(button, 15, 28), TColor(0x00EFEFEF)); // the last of 16 bands: 255 * 15 / 16
}

TEST_F(AdvGridButtonTest, GlyphMakesTheDisabledGlyphOnce) {
    TAdvGridButton* button = AddButton(u"B", 10);
    TBitmap glyph(2, 1);
    glyph.Canvas()->SetPixels(0, 0, RGB(200, 100, 0)); // mean 100: grey 96 + 50
    glyph.Canvas()->SetPixels(1, 0, RGB(255, 255, 255));
    button->SetGlyph(&glyph);
    // The first pixel follows the rule noted where it is set, giving 146; pure white comes out
    // lighter, at 223.
    EXPECT_EQ(button->GlyphDisabled()->Canvas()->Pixels(0, 0), RGB(146, 146, 146));
    EXPECT_EQ(button->GlyphDisabled()->Canvas()->Pixels(1, 0), RGB(223, 223, 223));
    TBitmap other(2, 1);
    other.Canvas()->SetPixels(0, 0, clBlack);
    // A new glyph replaces Glyph, but GlyphDisabled still holds the grey made from the first
    // glyph, 146.
    button->SetGlyph(&other);
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(button->GlyphDisabled()->Canvas()->Pixels(0, 0), RGB(146, 146, 146));
}

TEST_F(AdvGridButtonTest, PresetLooks) {
    TAdvGridButton* button = AddButton(u"B", 10);
    button->SetFlat(false);
    button->SetBorderColor(clRed);
    // Look 7 leaves the Flat and BorderColor values set by hand as they were.
    button->SetLook(7);
    EXPECT_FALSE(button->Flat());
    EXPECT_EQ(button->BorderColor(), clRed);
    // Look 0 sets its own flat, rounded, borderless scheme and replaces the border colour that was
    // set by hand.
    button->SetLook(0);
    EXPECT_TRUE(button->Flat());
    EXPECT_TRUE(button->Rounded());
    EXPECT_EQ(button->BorderColor(), clNone);
    EXPECT_EQ(button->Color(), TColor(0x00EDF1F1));
    EXPECT_EQ(button->ColorDownTo(), TColor(0x00D8E0E1));
    EXPECT_EQ(button->BorderHotColor(), TColor(0x00C3CECE));
    // Look 6 has square corners and its own checked and down-border colours.
    button->SetLook(6);
    EXPECT_FALSE(button->Rounded());
    EXPECT_EQ(button->ColorCheckedTo(), TColor(0x009CDDED));
    EXPECT_EQ(button->BorderDownColor(), TColor(0x00808080));
    // The theme look follows the visual style's colour scheme, and look 1 without visual styles.
    button->SetAutoThemeAdapt(true);
    EXPECT_EQ(button->ColorHot(), TColor(0x00CCF4FF));
    EXPECT_EQ(button->Color(), TColor(0x00FDEADA)) << "the blue scheme: look 2";
    win32::SystemSettings settings = win32::GetSystemSettings();
    settings.themesActive = false;
    win32::SetSystemSettings(settings);
    // The button re-reads the settings only on WM_THEMECHANGED; they are restored right after, so
    // later tests see the defaults, while the button keeps look 1's hot colour.
    button->Perform(WM_THEMECHANGED, 0, 0);
    win32::ResetSystemSettings();
    EXPECT_EQ(button->ColorHot(), TColor(0x00EED2C1));
}

TEST_F(AdvGridButtonTest, ActionLinkCarriesCaptionCheckedStateAndGroup) {
    TAdvGridButton* button = AddButton(u"B", 10);
    TAction action(FForm);
    action.SetCaption(u"Find");
    // The link copies the action's caption at once and follows later changes to it.
    button->SetAction(&action);
    EXPECT_EQ(button->Caption(), u"Find");
    action.SetCaption(u"Find next");
    EXPECT_EQ(button->Caption(), u"Find next");

    // The group index follows while the button has the action's; the checked state only for a grouped
    // button that allows all up.
    action.SetGroupIndex(3);
    EXPECT_EQ(button->GroupIndex(), 3);
    // With AllowAllUp off, a checked action does not put the button down.
    action.SetChecked(true);
    EXPECT_FALSE(button->Down());
    button->SetAllowAllUp(true);
    // Unchecking and checking again gives the link a change to pass on now that AllowAllUp is on.
    action.SetChecked(false);
    action.SetChecked(true);
    EXPECT_TRUE(button->Down());
    action.SetChecked(false);
    EXPECT_FALSE(button->Down());
    // Once the button has its own caption, the action's caption no longer reaches it.
    button->SetCaption(u"Own");
    action.SetCaption(u"Other");
    EXPECT_EQ(button->Caption(), u"Own");

    // A button of the group going up unchecks its action.
    TAdvGridButton* other = AddButton(u"C", 50);
    other->SetAllowAllUp(true); // the group takes it over from the button that joins
    other->SetGroupIndex(3);
    action.SetChecked(true);
    EXPECT_TRUE(button->Down());
    // Other goes down and releases the button, and the action linked to the button is unchecked.
    ClickAt(Centre(other));
    EXPECT_TRUE(other->Down());
    EXPECT_FALSE(button->Down());
    EXPECT_FALSE(action.Checked());
}

TEST(ButtonGradientTest, BandsRunFromOneColourTowardTheOther) {
    TBitmap bitmap(10, 8);
    // A black to RGB(0, 0, 200) gradient over an 8-row rectangle in 4 bands steps by 200 / 4 = 50
    // per band, framed in red.
    DrawButtonGradient(bitmap.Canvas(), clBlack, RGB(0, 0, 200), false, TRect(0, 0, 10, 8), 4, clRed);
    // Four bands of 2 (plus one) pixels: 0, 50, 100 and 150; then the frame.
    EXPECT_EQ(bitmap.Canvas()->Pixels(5, 1), RGB(0, 0, 0));
    EXPECT_EQ(bitmap.Canvas()->Pixels(5, 3), RGB(0, 0, 50));
    EXPECT_EQ(bitmap.Canvas()->Pixels(5, 6), RGB(0, 0, 150));
    // Opposite corners of the rectangle lie on the red frame.
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(9, 7), clRed);
}

} // namespace
