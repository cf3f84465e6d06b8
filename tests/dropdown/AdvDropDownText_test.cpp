// Typed values of the drop-down edit: formatting on set, typed characters and keys by kind, paste, and
// the number conversions, in '.' and ',' locales.
#include "platform/framework/Clipbrd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

// A locale for the rest of a test: decimal and thousand separators.
class LocaleScope {
public:
    // Copies the whole global FormatSettings before changing the two separators, so the destructor
    // can put every field back, not only these two.
    LocaleScope(Char decimal, Char thousand) : FSaved(FormatSettings) {
        FormatSettings.DecimalSeparator = decimal;
        FormatSettings.ThousandSeparator = thousand;
    }
    // Restores the saved settings when the scope ends, so the next test or row sees the locale
    // that was in effect before.
    ~LocaleScope() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

// One row of the typing test: the edit's settings, the window text and caret before typing, the
// characters typed one at a time, and the window text and caret expected afterwards.
struct TypedCase {
    const char* name;
    TDropDownEditType type;
    SmallInt precision;
    bool isSigned;
    const char16_t* prefix;
    const char16_t* suffix;
    const char16_t* window; // the window text before typing
    Integer caret;          // window-text position, nothing selected
    const char16_t* typed;
    const char16_t* expected;
    Integer expectedCaret;
    // Rows that leave this out pass 0 to SetLengthLimit; only the two LengthLimit rows set 3.
    SmallInt lengthLimit = 0;
};

// gtest finds this overload in the same namespace and prints only the case name for a failing
// parameter, not the struct's bytes.
void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

// Carets count the prefix as part of the window text. With window "$ kg" and caret 1, the caret
// sits just behind "$"; typing "." gives "$0. kg" with the caret at 3, behind the separator. In
// "MoneyRegroupsThousands", typing "4" behind "123" gives "1,234", and the caret moves to 5 past
// the inserted comma.
const TypedCase kTypedCases[] = {
    {"FullDecimalsDropADigitAtTheEnd", etFloat, 2, false, u"", u"", u"1.25", 4, u"7", u"1.25", 4},
    {"FullDecimalsOverwriteInside", etFloat, 2, false, u"", u"", u"1.25", 2, u"7", u"1.75", 3},
    {"ASecondDecimalSeparatorJumpsBehindTheFirst", etFloat, 2, false, u"", u"", u"12.50", 1, u".", u"12.50",
     3},
    {"SeparatorIntoAnEmptyValueKeepsPrefixAndSuffix", etFloat, 2, false, u"$", u" kg", u"$ kg", 1, u".",
     u"$0. kg", 3},
    {"ThousandSeparatorTooCloseIsDropped", etFloat, 0, false, u"", u"", u"1,234", 1, u",", u"1,234", 1},
    {"ThousandSeparatorThreePlacesOnPasses", etFloat, 0, false, u"", u"", u"1,234", 5, u",", u"1,234,", 6},
    {"MinusTogglesTheSignAndKeepsTheCaretByItsDigit", etNumeric, 0, true, u"", u"", u"12", 1, u"-", u"-12",
     2},
    {"MinusTwiceGivesTheNumberBack", etNumeric, 0, true, u"", u"", u"12", 1, u"--", u"12", 1},
    {"MinusIsDroppedUnsigned", etNumeric, 0, false, u"", u"", u"12", 2, u"-", u"12", 2},
    {"MinusOnMoneyTogglesBehindAPrefix", etMoney, 0, true, u"$", u"", u"$5", 2, u"-", u"$-5", 3},
    {"NumericTakesDigitsOnly", etNumeric, 0, false, u"", u"", u"", 0, u"4a.2", u"42", 2},
    {"MoneyRegroupsThousands", etMoney, 0, false, u"", u"", u"123", 3, u"4", u"1,234", 5},
    {"RangeRefusesSeparatorsSideBySide", etRange, 0, false, u"", u"", u"1-", 2, u"-;,3", u"1-3", 3},
    {"RangeRefusesASeparatorFirst", etRange, 0, false, u"", u"", u"", 0, u",", u"", 0},
    {"HexTakesHexDigits", etHex, 0, false, u"", u"", u"", 0, u"fg1", u"f1", 2},
    {"UppercaseConverts", etUppercase, 0, false, u"", u"", u"", 0, u"ab", u"AB", 2},
    {"MixedCaseCapitalisesWords", etMixedCase, 0, false, u"", u"", u"", 0, u"ann lee", u"Ann Lee", 7},
    {"AlphaNumericDropsPunctuation", etAlphaNumeric, 0, false, u"", u"", u"", 0, u"a-1!", u"a1", 2},
    {"LengthLimitDropsDigitsInTheIntegerPart", etString, 0, false, u"", u"", u"123", 1, u"4", u"123", 1, 3},
    {"LengthLimitLetsTheDecimalSeparatorIn", etString, 0, false, u"", u"", u"123", 3, u".5", u"123.5", 5, 3},
    {"BackspaceStopsAtThePrefix", etString, 0, false, u"#", u"", u"#ab", 1, u"\b", u"#ab", 1},
};

class TypedTextTest : public DropDownTest, public ::testing::WithParamInterface<TypedCase> {};

// The text is set last with SetTextDirect rather than SetText, which formats by kind, so the
// window holds exactly c.window under the settings made just before.
TEST_P(TypedTextTest, TypingGivesTheExpectedText) {
    const TypedCase& c = GetParam();
    TAdvDropDown* edit = ShownEdit();
    edit->SetPrefix(c.prefix);
    edit->SetSuffix(c.suffix);
    edit->SetSigned(c.isSigned);
    edit->SetLengthLimit(c.lengthLimit);
    edit->SetEditType(c.type);
    edit->SetPrecision(c.precision);
    edit->SetTextDirect(c.window);
    edit->SetSelStart(c.caret);
    edit->SetSelLength(0);
    // Each character is real window input, and Pump handles it before the next one, so every
    // character sees the text and caret the previous one left. "--" toggles the sign twice this
    // way, and "\b" arrives as a backspace character.
    for (const char16_t* ch = c.typed; *ch != 0; ++ch) {
        win32::input::TypeCharacter(*ch);
        Pump();
    }
    // EditText is the whole window text with prefix and suffix, while Text is only the value
    // between them.
    EXPECT_EQ(edit->EditText(), String(c.expected));
    EXPECT_EQ(edit->SelStart(), c.expectedCaret);
}

// The generated name makes each instance read as
// Cases/TypedTextTest.TypingGivesTheExpectedText/<name>. gtest needs these names to be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TypedTextTest, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Setting a value formats it by EditType and Precision in the locale's separators.
TEST_F(DropDownTest, SetTextFormatsTheValue) {
    struct Row {
        TDropDownEditType type;
        SmallInt precision;
        const char16_t* value;
        const char16_t* point;
        const char16_t* comma;
    };
    // Each value is checked twice: once as written in the current locale, and once in a ',' locale
    // after every '.' is swapped for ','. For example, "1234.5" becomes "1234,5" and must show as
    // "1.234,50".
    const Row rows[] = {
        {etFloat, 2, u"3", u"3.00", u"3,00"},
        {etMoney, 2, u"1234.5", u"1,234.50", u"1.234,50"},
        {etFloat, 2, u"Error", u"Error", u"Error"},
        {etNumeric, 0, u"", u"0", u"0"},
        {etHex, 0, u"", u"0", u"0"},
        {etHex, 0, u"ff", u"FF", u"FF"},
    };
    TAdvDropDown* edit = ShownEdit();
    for (const Row& row : rows) {
        edit->SetEditType(row.type);
        edit->SetPrecision(row.precision);
        {
            edit->SetText(row.value);
            EXPECT_EQ(edit->Text(), String(row.point)) << row.type;
        }
        {
            // The block ends the comma locale before the next row's first check.
            LocaleScope comma(u',', u'.');
            String value = row.value;
            std::replace(value.begin(), value.end(), u'.', u',');
            edit->SetText(value);
            EXPECT_EQ(edit->Text(), String(row.comma)) << row.type;
        }
    }
}

// The value between prefix and suffix: Home and End stop at it, and a suffix that is not there is not cut.
TEST_F(DropDownTest, PrefixAndSuffixFrameTheValue) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetPrefix(u"$");
    edit->SetSuffix(u" kg");
    edit->SetText(u"12");
    EXPECT_EQ(edit->EditText(), u"$12 kg");
    EXPECT_EQ(edit->Text(), u"12");
    // "$12 kg" holds the value "12" between positions 1 and 3, so End stops at 3 and Home stops at
    // 1.
    Press(VK_END);
    EXPECT_EQ(edit->SelStart(), 3);
    Press(VK_RIGHT);
    EXPECT_EQ(edit->SelStart(), 3) << "the caret entered the suffix";
    Press(VK_HOME);
    EXPECT_EQ(edit->SelStart(), 1);
    Press(VK_LEFT);
    EXPECT_EQ(edit->SelStart(), 1) << "the caret entered the prefix";

    // A click at x 1 lands on the "$" prefix and selects the whole value, start 1 and length 2.
    ClickAt(edit, 1, 8);
    EXPECT_EQ(edit->SelStart(), 1) << "a click into the prefix selects the value";
    EXPECT_EQ(edit->SelLength(), 2);

    // "$12 k" does not end with the whole " kg", so everything after the prefix counts as the
    // value.
    edit->SetTextDirect(u"$12 k");
    EXPECT_EQ(edit->Text(), u"12 k") << "a suffix that is not there cut the value";
}

// The keypad's decimal key types the locale's separator with ExcelStyleDecimalSeparator, '.' otherwise.
TEST_F(DropDownTest, TheKeypadDecimalKeyTypesTheLocalesSeparator) {
    // The comma locale holds for the whole test. Without ExcelStyleDecimalSeparator, the keypad
    // key still types '.', and with it the key types ','.
    LocaleScope comma(u',', u'.');
    TAdvDropDown* edit = ShownEdit();
    edit->SetEditType(etString);
    edit->SetText(u"1");
    edit->SetSelStart(1);
    win32::input::PressKey(VK_DECIMAL);
    Pump();
    EXPECT_EQ(edit->Text(), u"1.");
    edit->SetExcelStyleDecimalSeparator(true);
    // Text and caret are set again so the second key press starts from the same "1" as the first.
    edit->SetText(u"1");
    edit->SetSelStart(1);
    win32::input::PressKey(VK_DECIMAL);
    Pump();
    EXPECT_EQ(edit->Text(), u"1,");
}

// Paste builds the new value and takes it only when the kind allows it.
TEST_F(DropDownTest, PasteIsCheckedByKind) {
    struct Row {
        TDropDownEditType type;
        SmallInt precision;
        const char16_t* before;
        const char16_t* pasted;
        const char16_t* after;
    };
    // Each row pastes at the end of "before". When the combined text is refused, "after" equals
    // "before": for example, "5" plus "12a" would be "512a", so the text stays "5". "5.00" plus
    // "1" would be "5.001", which also stays "5.00".
    const Row rows[] = {
        {etNumeric, 0, u"5", u"12a", u"5"},
        {etNumeric, 0, u"5", u"12", u"512"},
        {etHex, 0, u"A", u"B", u"A"},
        {etFloat, 0, u"5", u"1.5", u"5"},
        {etFloat, 2, u"5.00", u"1", u"5.00"},
        {etString, 0, u"ab", u"cd", u"abcd"},
        {etUppercase, 0, u"AB", u"cd", u"ABCD"},
    };
    TAdvDropDown* edit = ShownEdit();
    for (const Row& row : rows) {
        edit->SetEditType(row.type);
        edit->SetPrecision(row.precision);
        edit->SetText(row.before);
        // A caret at the text's length makes the paste an append.
        edit->SetSelStart(static_cast<Integer>(String(row.before).size()));
        edit->SetSelLength(0);
        Clipboard()->SetAsText(row.pasted);
        SendMessageW(edit->Handle(), WM_PASTE, 0, 0);
        Pump();
        EXPECT_EQ(edit->Text(), String(row.after)) << row.type << " pasting " << String(row.pasted).size();
    }
    bool vetoed = false;
    edit->SetEditType(etString);
    edit->SetText(u"x");
    // The handler receives the value the paste would produce, here "x" plus "y" at caret 1, not
    // just the clipboard text. Setting allow to false keeps "x".
    edit->OnClipboardPaste = [&](TObject*, String value, bool& allow) {
        vetoed = value == u"xy";
        allow = false;
    };
    edit->SetSelStart(1);
    Clipboard()->SetAsText(u"y");
    SendMessageW(edit->Handle(), WM_PASTE, 0, 0);
    EXPECT_TRUE(vetoed);
    EXPECT_EQ(edit->Text(), u"x");
}

// Numbers read back by kind; a string edit converts the whole text with a decimal point.
TEST_F(DropDownTest, ValuesReadAsNumbers) {
    LocaleScope comma(u',', u'.');
    TAdvDropDown* edit = ShownEdit();
    struct Row {
        TDropDownEditType type;
        const char16_t* text;
        double value;
    };
    // In the comma locale, a float "2,5" reads as 2.5, while a string edit reads "1.5", "12." and
    // ".5" with a point. "12abc", "Error" and a lone "-" read as 0, and hex "1F" reads as 31.
    const Row rows[] = {
        {etString, u"1.5", 1.5},  {etString, u"12.", 12},     {etString, u".5", 0.5},
        {etString, u"12abc", 0},  {etMoney, u"1.234,", 1234}, {etMoney, u"-", 0},
        {etNumeric, u"Error", 0}, {etFloat, u"2,5", 2.5},     {etHex, u"1F", 31},
    };
    for (const Row& row : rows) {
        edit->SetEditType(row.type);
        // SetTextDirect puts the text in unformatted, so GetFloatValue parses exactly the row's
        // string.
        edit->SetTextDirect(row.text);
        EXPECT_DOUBLE_EQ(edit->GetFloatValue(), row.value) << row.type;
    }
}

// Leaving a float edit formats what was typed; an empty number becomes 0 unless nulls are allowed.
TEST_F(DropDownTest, FocusLossFormatsTheNumber) {
    TAdvDropDown* edit = ShownEdit();
    // The second edit is only a focus target: moving focus to it makes the first edit lose focus.
    auto* other = Add<TAdvDropDown>(40, 80, 200, 21);
    edit->SetEditType(etFloat);
    edit->SetPrecision(2);
    // Raw "3.5" is only reformatted to precision 2 ("3.50") when focus leaves.
    edit->SetTextDirect(u"3.5");
    other->SetFocus();
    Pump();
    EXPECT_EQ(edit->Text(), u"3.50");
    edit->SetFocus();
    // The edit gets focus back first, so the next focus change is a real loss that runs the
    // formatting again on the empty text.
    edit->SetAllowNumericNullValue(true);
    edit->SetTextDirect(u"");
    other->SetFocus();
    Pump();
    EXPECT_EQ(edit->Text(), u"");
}
