// The calculator drop-down and its keypad: the key layout, clicks, the left-to-right arithmetic from the
// keypad and from characters typed into the closed edit.
#include "dropdown/AdvCalculatorDropdown.h"
#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

namespace {

class CalculatorTest : public DropDownTest {
protected:
    TAdvCalculatorDropdown* ShownCalculator() {
        auto* edit = Add<TAdvCalculatorDropdown>(40, 30, 120, 21);
        ShowForm();
        edit->SetFocus();
        Pump();
        return edit;
    }
    // Clicks the keys named by keys: digits and operators as themselves, '~' "+/-", 'B' "Back", 'C' "C",
    // 'S' "MS", 'R' "MR", 'M' "M+", 'Q' "sqrt", 'I' "1/x".
    static void Keys(TAdvCalculatorDropdown* edit, const String& keys) {
        for (Char key : keys) {
            String caption(1, key);
            switch (key) {
            case u'~':
                caption = u"+/-";
                break;
            case u'B':
                caption = u"Back";
                break;
            case u'S':
                caption = u"MS";
                break;
            case u'R':
                caption = u"MR";
                break;
            case u'M':
                caption = u"M+";
                break;
            case u'Q':
                caption = u"sqrt";
                break;
            case u'I':
                caption = u"1/x";
                break;
            default:
                break;
            }
            edit->ButtonClick(IndexOf(edit->ButtonPanel(), caption));
        }
    }
    static Integer IndexOf(TCustomButtonPanel* panel, const String& caption) {
        for (Integer i = 0; i < panel->Buttons()->Count(); ++i)
            if (panel->Buttons()->Items(i)->Caption() == caption)
                return i;
        ADD_FAILURE() << "no key " << caption.size();
        return -1;
    }
    static TPoint Centre(TCustomButtonPanel* panel, Integer index) {
        TRect r = panel->Buttons()->Items(index)->BoundsRect();
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

struct KeypadCase {
    const char* name;
    const char16_t* keys;
    const char16_t* shown;
};

void PrintTo(const KeypadCase& c, std::ostream* out) {
    *out << c.name;
}

const KeypadCase kKeypadCases[] = {
    {"NoPrecedence", u"12+3*2=", u"30.00"},
    {"DivisionByZeroShowsError", u"5/0=", u"Error"},
    {"ADigitRecoversFromError", u"5/0=7", u"7.00"},
    {"EqualsDoesNotRepeat", u"7===", u"7.00"},
    {"PercentOfTheAccumulator", u"200+10%", u"20.00"},
    {"EqualsAfterPercent", u"200+10%=", u"220.00"},
    {"ADigitExtendsANegativeNumber", u"5~3", u"-53.00"},
    {"DecimalDigits", u"1.25", u"1.25"},
    {"BackDropsTheLastDigit", u"123B", u"12.00"},
    {"BackWaitsWhileAnOperationIsPending", u"12+B", u"12.00"},
    {"ClearForgetsThePendingOperation", u"5+C3=", u"3.00"},
    {"MemoryStoresAndRecalls", u"9SC2MR", u"11.00"},
    {"SquareRootOfANegativeNumber", u"4~Q", u"Error"},
    {"ReciprocalOfZero", u"0I", u"Error"},
    {"Reciprocal", u"4I", u"0.25"},
};

class KeypadTest : public CalculatorTest, public ::testing::WithParamInterface<KeypadCase> {};

TEST_P(KeypadTest, ClicksShow) {
    TAdvCalculatorDropdown* edit = ShownCalculator();
    edit->ShowDropDown();
    Keys(edit, GetParam().keys);
    EXPECT_EQ(edit->Text(), String(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeypadTest, ::testing::ValuesIn(kKeypadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(CalculatorTest, StartsAsATwoDecimalNumberWithAClosedKeypad) {
    auto* edit = new TAdvCalculatorDropdown(FForm);
    EXPECT_EQ(edit->EditType(), AdvDropDown::etFloat);
    EXPECT_EQ(edit->Precision(), 2);
    EXPECT_EQ(edit->DropDownWidth(), 230);
    EXPECT_TRUE(edit->Signed());
    EXPECT_FALSE(edit->DropDownHeader()->Visible());
    ASSERT_NE(edit->ButtonPanel(), nullptr);
    EXPECT_EQ(edit->ButtonPanel()->Buttons()->Count(), 28);
    EXPECT_EQ(edit->ButtonPanel()->Height(), 150);
}

// A 230 by 150 keypad: keys of 34 by 26, "Back" and "CE" 54 wide, "C" 55 ending with the last column.
TEST_F(CalculatorTest, TheKeypadLaysOutTheStandardKeys) {
    auto* panel = Add<TCustomButtonPanel>(10, 10, 230, 150);
    panel->CreateDefaultButtons();
    auto rect = [panel](Integer i) { return panel->Buttons()->Items(i)->BoundsRect(); };
    EXPECT_EQ(rect(0), TRect(8, 8, 42, 34));
    EXPECT_EQ(rect(1), TRect(46, 8, 100, 34)) << "Back";
    EXPECT_EQ(rect(2), TRect(104, 8, 158, 34)) << "CE";
    EXPECT_EQ(rect(3), TRect(162, 8, 217, 34)) << "C";
    EXPECT_EQ(rect(27).Right, 217) << "sqrt ends the last column";
    EXPECT_EQ(rect(11), TRect(46, 38, 80, 64)) << "7";
    EXPECT_EQ(rect(12).Left, 79) << "8 shares a pixel of border with 7";
    EXPECT_EQ(rect(8), TRect(46, 113, 80, 139)) << "0";

    // A keypad with fewer keys than the standard one lays out those it has.
    panel->ClearButtons();
    for (int i = 0; i < 6; ++i)
        panel->Buttons()->Add()->SetCaption(u"k");
    EXPECT_NO_THROW(panel->ArrangeButtons());
    EXPECT_EQ(panel->Buttons()->Items(5)->BoundsRect(), TRect(8, 63, 42, 89));
}

// A click is a release on the pressed key: a release on another one clicks nothing and leaves nothing
// pressed; a disabled key is never hot or pressed.
TEST_F(CalculatorTest, TheKeypadClicksOnReleaseOverThePressedKey) {
    auto* panel = Add<TCustomButtonPanel>(10, 10, 230, 150);
    ShowForm();
    panel->CreateDefaultButtons();
    std::vector<Integer> clicks;
    panel->OnButtonClick = [&](TObject*, Integer index) { clicks.push_back(index); };
    TPoint seven = Centre(panel, 11), eight = Centre(panel, 12);
    MouseDown(panel, seven.X, seven.Y);
    EXPECT_EQ(panel->ButtonDown(), 11);
    MouseMove(panel, eight.X, eight.Y);
    MouseUp(panel, eight.X, eight.Y);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(panel->ButtonDown(), -1);
    ClickAt(panel, seven.X, seven.Y);
    EXPECT_EQ(clicks, std::vector<Integer>{11});

    panel->Buttons()->Items(12)->SetEnabled(false);
    MouseMove(panel, eight.X, eight.Y);
    EXPECT_EQ(panel->ButtonHot(), -1);
    ClickAt(panel, eight.X, eight.Y);
    EXPECT_EQ(panel->ButtonDown(), -1);
    EXPECT_EQ(clicks.size(), 1u);
}

// A mouse click on the open keypad reaches the display.
TEST_F(CalculatorTest, AClickOnTheOpenKeypadTypesIntoTheDisplay) {
    TAdvCalculatorDropdown* edit = ShownCalculator();
    edit->ShowDropDown();
    Pump();
    TCustomButtonPanel* panel = edit->ButtonPanel();
    TPoint nine = Centre(panel, IndexOf(panel, u"9"));
    ClickAt(panel, nine.X, nine.Y);
    EXPECT_EQ(edit->Text(), u"9.00");
}

// With MaxLength reached digits, "." and "+/-" are ignored; operators still work.
TEST_F(CalculatorTest, MaxLengthStopsTheDigits) {
    TAdvCalculatorDropdown* edit = ShownCalculator();
    edit->ShowDropDown();
    Keys(edit, u"1");
    edit->SetMaxLength(4);
    Keys(edit, u"5.~");
    EXPECT_EQ(edit->Text(), u"1.00");
    Keys(edit, u"+");
    edit->SetMaxLength(0);
    Keys(edit, u"2=");
    EXPECT_EQ(edit->Text(), u"3.00");
}

// On the closed edit operator characters calculate at once.
TEST_F(CalculatorTest, TypingACalculationIntoTheClosedEdit) {
    TAdvCalculatorDropdown* edit = ShownCalculator();
    edit->SelectAll();
    for (Char c : String(u"12+3*2=")) {
        win32::input::TypeCharacter(c);
        Pump();
    }
    EXPECT_EQ(edit->Text(), u"30.00");
    EXPECT_EQ(static_cast<double>(edit->Value()), 30.0);
}

// With the thousand separator the display groups; MS keeps the plain number.
TEST_F(CalculatorTest, TheThousandSeparator) {
    TAdvCalculatorDropdown* edit = ShownCalculator();
    edit->SetShowThousandSeparator(true);
    EXPECT_EQ(edit->EditType(), AdvDropDown::etMoney);
    edit->ShowDropDown();
    Keys(edit, u"1234");
    EXPECT_EQ(edit->Text(), u"1,234.00");
    Keys(edit, u"S+1=");
    EXPECT_EQ(edit->Text(), u"1,235.00");
    Keys(edit, u"CR");
    EXPECT_EQ(edit->Text(), u"1,234.00");
}

// A display that is no number counts as 0: operators, the result and Value raise nothing.
TEST_F(CalculatorTest, ANonNumericDisplayReadsAsZero) {
    TAdvCalculatorDropdown* edit = ShownCalculator();
    edit->ShowDropDown();
    Keys(edit, u"5+");
    edit->SetTextDirect(u"abc");
    EXPECT_NO_THROW(edit->CalcResult());
    EXPECT_EQ(edit->Text(), u"5.00");
    edit->SetTextDirect(u"abc");
    EXPECT_EQ(static_cast<double>(edit->Value()), 0.0);
    EXPECT_NO_THROW(Keys(edit, u"*"));
    EXPECT_EQ(edit->Text(), u"0.00");
}

// Escape on the open keypad puts back the value of the opening, whatever was typed or clicked since, and
// ends the operation pending on the keypad; Enter keeps the result.
TEST_F(CalculatorTest, EscapePutsBackTheValueOfTheOpening) {
    TAdvCalculatorDropdown* edit = ShownCalculator();
    edit->SetValue(8);
    ASSERT_EQ(edit->Text(), u"8.00");
    auto type = [](const char16_t* text) {
        for (const char16_t* c = text; *c != 0; ++c)
            win32::input::TypeCharacter(*c);
        Pump();
    };
    PressAlt(VK_DOWN);
    ASSERT_TRUE(edit->DroppedDown());
    type(u"5");
    ASSERT_EQ(edit->Text(), u"5.00");
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), u"8.00");

    PressAlt(VK_DOWN);
    TCustomButtonPanel* panel = edit->ButtonPanel();
    TPoint seven = Centre(panel, IndexOf(panel, u"7"));
    ClickAt(panel, seven.X, seven.Y);
    type(u"2");
    Press(VK_ESCAPE);
    EXPECT_EQ(edit->Text(), u"8.00");

    PressAlt(VK_DOWN);
    type(u"3");
    Press(VK_RETURN);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), u"3.00");

    // An operation left pending goes with the cancel: the next calculation starts from the value shown.
    PressAlt(VK_DOWN);
    type(u"9*");
    Press(VK_ESCAPE);
    EXPECT_EQ(edit->Text(), u"3.00");
    PressAlt(VK_DOWN);
    type(u"45-6=");
    EXPECT_EQ(edit->Text(), u"39.00");
    Press(VK_RETURN);
    PressAlt(VK_DOWN);
    type(u"9*");
    Press(VK_ESCAPE);
    PressAlt(VK_DOWN);
    type(u"50%");
    EXPECT_EQ(edit->Text(), u"19.50") << "the accumulator is not the value of the opening";
}
