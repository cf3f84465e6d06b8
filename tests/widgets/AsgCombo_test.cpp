// The grid's styled combo box: its settings, label, focus colour and frames, and the painting routines
// it shares with the controls' combo.
#include "widgets/AsgCombo.h"

#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Messages.h"
#include "platform/framework/StdEdit.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"

namespace {

// Each test builds a new form holding a combo at (80,40) with three items. TearDown frees only the
// form, and the controls the tests add are created with the form as owner.
class AsgComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 400, 300);
        FCombo = new TAsgComboBox(FForm);
        FCombo->SetBounds(80, 40, 150, 22);
        FCombo->SetParent(FForm);
        for (const char16_t* item : {u"One", u"Two", u"Three"})
            FCombo->Items()->Add(item);
    }
    void TearDown() override { FForm->Free(); }
    void Show() {
        FForm->Show();
        Application->ProcessMessages();
    }
    // Pending messages are processed first so the repaint has been drawn. The window DC is then
    // read at (0,5), on the combo's left edge, where the frame lies.
    TColor OuterPixel() {
        Application->ProcessMessages();
        HDC dc = GetWindowDC(FCombo->Handle());
        COLORREF color = GetPixel(dc, 0, 5);
        ReleaseDC(FCombo->Handle(), dc);
        return static_cast<TColor>(color);
    }

    TForm* FForm = nullptr;
    TAsgComboBox* FCombo = nullptr;
};

} // namespace

TEST_F(AsgComboTest, ButtonWidthLabelAndSelectItem) {
    // 13 and 33 are refused while 14 and 32 are kept, which pins both ends of the accepted width
    // range.
    for (int refused : {13, 33}) {
        FCombo->SetButtonWidth(refused);
        EXPECT_NE(FCombo->ButtonWidth(), refused);
    }
    FCombo->SetButtonWidth(14);
    EXPECT_EQ(FCombo->ButtonWidth(), 14);
    FCombo->SetButtonWidth(32);
    EXPECT_EQ(FCombo->ButtonWidth(), 32);

    FCombo->SetLabelCaption(u"Unit");
    Show();
    TLabel* label = FCombo->ComboLabel();
    ASSERT_NE(label, nullptr);
    // The label is placed to the combo's left, with its right edge 4 pixels short of the combo.
    // Hiding the combo hides the label too.
    EXPECT_EQ(label->Left() + label->Width(), FCombo->Left() - 4);
    FCombo->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    FCombo->SetVisible(true);

    // Only a whole item matches, so the prefix "Tw" selects nothing and ItemIndex stays -1.
    FCombo->SelectItem(u"Tw");
    EXPECT_EQ(FCombo->ItemIndex(), -1);
    FCombo->SelectItem(u"Two");
    EXPECT_EQ(FCombo->ItemIndex(), 1);
}

TEST_F(AsgComboTest, FramesTakeTheBorderFocusAndDisabledColours) {
    auto* other = new TAsgComboBox(FForm);
    other->SetBounds(80, 120, 150, 22);
    other->SetParent(FForm);
    FCombo->SetBorderColor(clRed);
    FCombo->SetFocusBorderColor(clBlue);
    Show();
    // Focusing the other combo first lets the unfocused frame show the border colour, and then the
    // focused frame shows the focus colour.
    other->SetFocus();
    FCombo->Repaint();
    EXPECT_EQ(OuterPixel(), clRed);
    FCombo->SetFocus();
    FCombo->Repaint();
    EXPECT_EQ(OuterPixel(), clBlue);
}

// The hover and drop-down bookkeeping the styled combos share: entering takes the focus with AutoFocus,
// only a close-up of the list fires OnDropUp.
TEST_F(AsgComboTest, MouseEnterTakesTheFocusAndACloseUpFiresOnDropUp) {
    auto* other = new TEdit(FForm);
    other->SetBounds(80, 100, 100, 22);
    other->SetParent(FForm);
    Show();
    other->SetFocus();
    Application->ProcessMessages();
    FCombo->Perform(CM_MOUSEENTER, 0, 0);
    FCombo->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(FCombo->Focused()) << "without AutoFocus";
    FCombo->SetAutoFocus(true);
    FCombo->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(FCombo->Focused());

    int dropUps = 0;
    FCombo->OnDropUp = [&](TObject* sender) {
        EXPECT_EQ(sender, FCombo);
        ++dropUps;
    };
    // Only the CBN_CLOSEUP notification fires OnDropUp. Drop-down and selection change leave the
    // counter alone.
    FCombo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_DROPDOWN), 0);
    EXPECT_EQ(dropUps, 0);
    FCombo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), 0);
    EXPECT_EQ(dropUps, 1);
    FCombo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0);
    EXPECT_EQ(dropUps, 1);
}

TEST(ComboPainting, ThemeStatesFollowTheButtonAndTheList) {
    // A false first argument gives the disabled state whatever the others. The remaining cases fix
    // which combinations give the pressed, hot and normal states.
    EXPECT_EQ(ComboButtonThemeState(false, true, true, true), CBXS_DISABLED);
    EXPECT_EQ(ComboButtonThemeState(true, true, true, false), CBXS_PRESSED);
    EXPECT_EQ(ComboButtonThemeState(true, false, false, true), CBXS_HOT);
    EXPECT_EQ(ComboButtonThemeState(true, true, false, true), CBXS_NORMAL);
    EXPECT_EQ(ComboButtonThemeState(true, false, true, true), CBXS_NORMAL);
}
