// The typed edit: the value between prefix and suffix, number formatting and reading, the key rules of
// each type typed through the window manager's input, Escape, paste and the clipboard events, and the
// focus and error colours.
#include "controls/AdvEdit.h"

#include "platform/framework/Application.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/Filer.h"
#include "platform/framework/ObjectText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wininput.h"
#include "tests/controls/ControlsTesting.h"

namespace {

// Fixture for the edit tests: SetUp saves the global FormatSettings and starts each test from the
// defaults, and TearDown puts the saved ones back, so a test that switches to comma decimals
// leaves the next test untouched.
class AdvEditTest : public StyledControlsTest {
protected:
    void SetUp() override {
        StyledControlsTest::SetUp();
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
    }
    void TearDown() override {
        FormatSettings = FSaved;
        StyledControlsTest::TearDown();
    }
    // ',' as decimal and '.' as thousand separator.
    static void UseCommaDecimals() {
        FormatSettings.DecimalSeparator = u',';
        FormatSettings.ThousandSeparator = u'.';
    }
    // The 150-pixel width is the base the focus-widening test checks against.
    TAdvEdit* AddEdit(TAdvEditType type = etString) {
        auto* edit = Add<TAdvEdit>(10, 10, 150, 24);
        edit->SetEditType(type);
        return edit;
    }
    static void Type(const String& text) {
        for (Char c : text)
            win32::input::TypeCharacter(c);
        Pump();
    }
    // With nothing selected, SelStart is the caret's index in the whole window text, prefix
    // included.
    static Integer Caret(TAdvEdit* edit) { return edit->SelStart(); }
    // A pixel of the edit's client area as its window shows it (the painted extras go straight to it).
    static TColor WindowPixel(TAdvEdit* edit, int x, int y) {
        // Pending paints run first so the pixel shows the current state.
        Pump();
        HDC dc = GetDC(edit->Handle());
        COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(edit->Handle(), dc);
        // GetPixel returns a COLORREF, compared directly with plain colour constants such as
        // clRed.
        return static_cast<TColor>(color);
    }

    // The format settings in force before SetUp, put back by TearDown.
    TFormatSettings FSaved;
};

TEST_F(AdvEditTest, TextReadsTheValueBetweenPrefixAndSuffix) {
    auto* edit = AddEdit();
    edit->SetPrefix(u"$");
    edit->SetSuffix(u" kg");
    edit->SetText(u"12");
    EXPECT_EQ(u"$12 kg", edit->TControl::Text());
    EXPECT_EQ(u"12", edit->Text());
    // '$123' drops the '$' to leave '123', and the suffix length of 3 then takes all of it,
    // leaving nothing.
    edit->TControl::SetText(u"$123");
    EXPECT_EQ(u"", edit->Text()) << "the last three characters are taken for the suffix";
    // '$12' leaves '12' after the prefix, 2 characters, fewer than the 3 of the suffix, so nothing
    // is cut from the end.
    edit->TControl::SetText(u"$12");
    EXPECT_EQ(u"12", edit->Text()) << "too short to hold the suffix";
}

// One key typed into a focused edit whose window text was set as is (no formatting), with
// AllowNumericNullValue on so that an empty value stays empty.
struct KeyCase {
    const char* name;
    bool commaDecimals;
    TAdvEditType type;
    int precision;
    bool isSigned;
    const char16_t* prefix;
    const char16_t* suffix;
    int lengthLimit;
    const char16_t* text;
    // An index into the whole window text, so with prefix '$' a caret of 1 sits right after the
    // prefix; expectedCaret counts the same way.
    int caret;
    Char c;  // a typed character, or 0 for the virtual key
    int key; // a key pressed through the keyboard
    const char16_t* expected;
    int expectedCaret;
    bool modified;
};

TEST_F(AdvEditTest, KeysFollowTheRulesOfTheType) {
    // Worked rows: 'digit overwrites decimal' types 7 after the point of '1.25', replacing the 2
    // to give '1.75' with the caret at 3; 'second separator jumps' types '.' before the existing
    // one and only moves the caret past it; 'money regroups' appends 5 to '1,234' and the groups
    // become '12,345', caret at the end, 6; a limit of 3 refuses a fourth digit but still takes
    // the separator.
    const KeyCase cases[] = {
        {"unsigned refuses minus", false, etNumeric, 0, false, u"", u"", 0, u"12", 2, u'-', 0, u"12", 2,
         false},
        {"minus on empty", false, etNumeric, 0, true, u"", u"", 0, u"", 0, u'-', 0, u"-", 1, false},
        {"minus adds sign", false, etNumeric, 0, true, u"", u"", 0, u"12", 2, u'-', 0, u"-12", 3, true},
        {"minus removes sign", false, etNumeric, 0, true, u"", u"", 0, u"-12", 3, u'-', 0, u"12", 2, false},
        {"numeric drops letters", false, etNumeric, 0, false, u"", u"", 0, u"12", 2, u'a', 0, u"12", 2,
         false},
        {"decimals full at end", false, etFloat, 2, false, u"", u"", 0, u"1.25", 4, u'7', 0, u"1.25", 4,
         false},
        {"digit overwrites decimal", false, etFloat, 2, false, u"", u"", 0, u"1.25", 2, u'7', 0, u"1.75", 3,
         true},
        {"second separator jumps", false, etFloat, 2, false, u"", u"", 0, u"1.25", 1, u'.', 0, u"1.25", 2,
         false},
        {"separator on empty float", false, etFloat, 2, false, u"", u"", 0, u"", 0, u'.', 0, u"0.", 2, true},
        {"float minus toggles", false, etFloat, 2, true, u"", u"", 0, u"-1.5", 4, u'-', 0, u"1.5", 3, true},
        {"comma refused in dot locale", false, etFloat, 2, false, u"", u"", 0, u"1", 1, u',', 0, u"1", 1,
         false},
        {"separator on empty money", false, etMoney, 2, false, u"", u"", 0, u"", 0, u'.', 0, u"0.", 2, true},
        {"money separator after group", false, etMoney, 2, false, u"", u"", 0, u"1,234", 5, u'.', 0,
         u"1,234.", 6, true},
        {"money separator inside group", false, etMoney, 2, false, u"", u"", 0, u"1,234", 3, u'.', 0,
         u"1,234", 3, false},
        {"money regroups", false, etMoney, 2, false, u"", u"", 0, u"1,234", 5, u'5', 0, u"12,345", 6, true},
        {"money refuses typed group", false, etMoney, 2, false, u"", u"", 0, u"1234", 4, u',', 0, u"1234", 4,
         false},
        {"limit refuses digit", false, etNumeric, 0, false, u"", u"", 3, u"123", 3, u'4', 0, u"123", 3,
         false},
        {"limit takes backspace", false, etNumeric, 0, false, u"", u"", 3, u"123", 3, 0, VK_BACK, u"12", 2,
         true},
        {"limit takes separator", false, etFloat, 2, false, u"", u"", 3, u"123", 3, u'.', 0, u"123.", 4,
         true},
        {"comma locale decimals full", true, etFloat, 2, false, u"", u"", 0, u"1,25", 4, u'7', 0, u"1,25", 4,
         false},
        {"comma locale empty", true, etFloat, 2, false, u"", u"", 0, u"", 0, u',', 0, u"0,", 2, true},
        {"comma locale refuses dot", true, etFloat, 2, false, u"", u"", 0, u"1", 1, u'.', 0, u"1", 1, false},
        {"comma locale money", true, etMoney, 2, false, u"", u"", 0, u"1.234", 5, u',', 0, u"1.234,", 6,
         true},
        {"comma locale spacing", true, etMoney, 2, false, u"", u"", 0, u"1.234", 4, u',', 0, u"1.234", 4,
         false},
        {"home stops at prefix", false, etString, 0, false, u"$", u"", 0, u"12", 3, 0, VK_HOME, u"12", 1,
         false},
        {"left stops at prefix", false, etString, 0, false, u"$", u"", 0, u"12", 1, 0, VK_LEFT, u"12", 1,
         false},
        {"backspace stops at prefix", false, etString, 0, false, u"$", u"", 0, u"12", 1, 0, VK_BACK, u"12", 1,
         false},
        {"right stops at suffix", false, etString, 0, false, u"", u" kg", 0, u"12", 2, 0, VK_RIGHT, u"12", 2,
         false},
        {"end stops at suffix", false, etString, 0, false, u"", u" kg", 0, u"12", 0, 0, VK_END, u"12", 2,
         false},
        {"delete spares suffix", false, etString, 0, false, u"", u" kg", 0, u"12", 2, 0, VK_DELETE, u"12", 2,
         false},
        {"hex upper digits", false, etHex, 0, false, u"", u"", 0, u"1", 1, u'f', 0, u"1f", 2, true},
        {"hex drops others", false, etHex, 0, false, u"", u"", 0, u"1", 1, u'g', 0, u"1", 1, false},
        {"uppercase", false, etUppercase, 0, false, u"", u"", 0, u"A", 1, u'b', 0, u"AB", 2, true},
        {"mixed case", false, etMixedCase, 0, false, u"", u"", 0, u"o'", 2, u'n', 0, u"O'N", 3, false},
        {"range refuses double separator", false, etRange, 0, false, u"", u"", 0, u"1-", 2, u',', 0, u"1-", 2,
         false},
        {"alphanumeric drops blank", false, etAlphaNumeric, 0, false, u"", u"", 0, u"a", 1, u' ', 0, u"a", 1,
         false},
    };
    ShowForm();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets fresh format settings and a fresh edit, so no setting or separator carries
        // over from the row before.
        FormatSettings = DefaultFormatSettings();
        if (c.commaDecimals)
            UseCommaDecimals();
        auto* edit = AddEdit(c.type);
        edit->SetAllowNumericNullValue(true);
        edit->SetPrecision(static_cast<SmallInt>(c.precision));
        edit->SetSigned(c.isSigned);
        edit->SetPrefix(c.prefix);
        edit->SetSuffix(c.suffix);
        edit->SetLengthLimit(static_cast<SmallInt>(c.lengthLimit));
        edit->SetFocus();
        Pump();
        edit->TControl::SetText(String(c.prefix) + c.text + c.suffix);
        // Modified is cleared after the raw text is written, so the check sees only what the key
        // did.
        edit->SetModified(false);
        edit->SetSelStart(c.caret);
        if (c.c != 0)
            Type(String(1, c.c));
        else
            Press(c.key);
        EXPECT_EQ(c.expected, edit->Text());
        EXPECT_EQ(c.expectedCaret, Caret(edit));
        EXPECT_EQ(c.modified, edit->Modified());
        EXPECT_EQ(String(c.prefix) + c.expected + c.suffix, edit->TControl::Text())
            << "prefix and suffix stay";
        // Freed at the end of each row so the next row's edit, added at the same place, is the
        // only one there.
        edit->Free();
    }
}

TEST_F(AdvEditTest, KeypadDecimalKeyTypesTheLocaleSeparator) {
    UseCommaDecimals();
    ShowForm();
    auto* edit = AddEdit(etFloat);
    edit->SetPrecision(2);
    edit->SetExcelStyleDecimalSeparator(true);
    edit->SetFocus();
    edit->TControl::SetText(u"1");
    edit->SetSelStart(1);
    Press(VK_OEM_PERIOD);
    EXPECT_EQ(u"1", edit->Text()) << "the main keyboard's point is no separator here";
    // VK_DECIMAL is the keypad key; it is turned into the locale's ',' rather than typed as a
    // point.
    Press(VK_DECIMAL);
    EXPECT_EQ(u"1,", edit->Text());
    EXPECT_EQ(2, Caret(edit));
}

TEST_F(AdvEditTest, FullIntegerPartMovesOnByTypingAndByPaste) {
    ShowForm();
    // Runs once typing and once pasting; both edits are freed at the end of each round so the
    // second round starts from new controls.
    for (bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "paste" : "typing");
        auto* first = AddEdit(etNumeric);
        auto* second = Add<TAdvEdit>(10, 50, 150, 24);
        first->SetPrefix(u"#");
        // The limit of 3 digits with TabOnFullLength moves the focus on once the third digit is
        // in; the second edit is created after the first and is expected to get it.
        first->SetLengthLimit(3);
        first->SetTabOnFullLength(true);
        first->SetAllowNumericNullValue(true);
        first->SetText(u"");
        first->SetFocus();
        Pump();
        if (paste) {
            Clipboard()->SetAsText(u"123");
            first->PasteFromClipboard();
            Pump();
        } else {
            // Caret 1 is right after the '#' prefix, where the value starts.
            first->SetSelStart(1);
            Type(u"12");
            EXPECT_TRUE(first->Focused()) << "two digits do not fill it";
            Type(u"3");
        }
        EXPECT_EQ(u"123", first->Text());
        EXPECT_TRUE(second->Focused()) << "the focus moves on to the next control";
        first->Free();
        second->Free();
    }
}

TEST_F(AdvEditTest, EscapeRestoresTheValueAtFocusTime) {
    ShowForm();
    auto* edit = AddEdit();
    edit->SetText(u"abc");
    edit->SetFocus();
    Pump();
    // Caret at 3, the end of 'abc', so 'xy' is appended.
    edit->SetSelStart(3);
    Type(u"xy");
    EXPECT_EQ(u"abcxy", edit->Text());
    EXPECT_TRUE(edit->Modified());
    Press(VK_ESCAPE);
    EXPECT_EQ(u"abc", edit->Text());
    EXPECT_FALSE(edit->Modified());
    EXPECT_EQ(0, edit->SelStart());
    EXPECT_EQ(3, edit->SelLength());
}

struct PasteCase {
    const char* name;
    TAdvEditType type;
    bool isSigned;
    const char16_t* text;
    int selStart, selLength;
    const char16_t* clipboard;
    const char16_t* expected;
};

// Worked rows: only the first line 'cd' of the clipboard goes in; with 'b' selected in 'abc', 'xy'
// replaces it to give 'axyc'; '-5' pasted at 0 before '1' gives '-51' for a signed edit; hex
// digits come in upper case, '1AF'; and '7' pasted after '1.50' is expected to read '1.51', the
// text 1.507 shown with two decimals.
TEST_F(AdvEditTest, PasteFollowsTheRulesOfTheType) {
    const PasteCase cases[] = {
        {"first line only", etString, false, u"ab", 2, 0, u"cd\r\nef", u"abcd"},
        {"replaces the selection", etString, false, u"abc", 1, 1, u"xy", u"axyc"},
        {"numeric refuses letters", etNumeric, false, u"1", 1, 0, u"2a", u"1"},
        {"unsigned refuses minus", etNumeric, false, u"1", 0, 0, u"-5", u"1"},
        {"signed takes minus", etNumeric, true, u"1", 0, 0, u"-5", u"-51"},
        {"range changes nothing", etRange, false, u"1", 1, 0, u"2", u"1"},
        {"hex takes hex digits", etHex, false, u"1", 1, 0, u"af", u"1AF"},
        {"uppercase", etUppercase, false, u"A", 1, 0, u"bc", u"ABC"},
        {"alphanumeric refuses blank", etAlphaNumeric, false, u"a", 1, 0, u"b c", u"a"},
        {"float reformats", etFloat, false, u"1.50", 4, 0, u"7", u"1.51"},
    };
    ShowForm();
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = AddEdit(c.type);
        edit->SetSigned(c.isSigned);
        // Only the float row needs a precision, 2, for its reformatting.
        if (c.type == etFloat)
            edit->SetPrecision(2);
        edit->SetFocus();
        edit->TControl::SetText(c.text);
        edit->SetSelStart(c.selStart);
        edit->SetSelLength(c.selLength);
        Clipboard()->SetAsText(c.clipboard);
        // PasteFromClipboard is called directly, and Pump runs whatever messages are pending
        // before the check.
        edit->PasteFromClipboard();
        Pump();
        EXPECT_EQ(c.expected, edit->Text());
        edit->Free();
    }
}

// One step of the keyboard (or a write from code) in the change-reporting cases below.
struct ChangeStep {
    enum class Kind { Type, Ctrl, Shift, Key, Code } kind;
    const char16_t* text; // typed, or written to Text from code
    int key;              // pressed alone, with Ctrl or with Shift
};

// Helpers that build the steps of the table below with readable names.
ChangeStep Typed(const char16_t* text) {
    return {ChangeStep::Kind::Type, text, 0};
}
// A letter's virtual-key code is its upper-case character code, so 'A', 'C', 'V', 'X' and 'Z'
// press those keys.
ChangeStep WithCtrl(char key) {
    return {ChangeStep::Kind::Ctrl, u"", key};
}
ChangeStep WithShift(int key) {
    return {ChangeStep::Kind::Shift, u"", key};
}
ChangeStep Pressed(int key) {
    return {ChangeStep::Kind::Key, u"", key};
}
ChangeStep FromCode(const char16_t* text) {
    return {ChangeStep::Kind::Code, text, 0};
}

struct ChangeCase {
    const char* name;
    TAdvEditType type;
    bool isSigned;
    const char16_t* text; // the value before the focus comes
    std::vector<ChangeStep> steps;
    std::vector<String> changes; // the value each OnChange saw, in order
    const char16_t* expected;
};

// Whatever was selected, each change of the text is reported once, and a key that changes nothing leaves
// nothing behind that would hide the next change.
TEST_F(AdvEditTest, EveryChangeOfTheTextFiresOnChangeOnce) {
    // In the first row the Tab that follows moves the focus to the next edit and adds no further
    // report; copy, undo with nothing to undo and the End key report nothing, so 'helloX' is the
    // only change after them, and a write from code after a copy still reports once.
    const ChangeCase cases[] = {
        {"number typed over the whole value",
         etNumeric,
         false,
         u"150",
         {WithCtrl('A'), Typed(u"7"), Pressed(VK_TAB)},
         {u"7"},
         u"7"},
        {"text typed over the whole value",
         etString,
         false,
         u"hello",
         {WithCtrl('A'), Typed(u"The")},
         {u"T", u"Th", u"The"},
         u"The"},
        {"paste over the whole value",
         etString,
         false,
         u"hello",
         {WithCtrl('A'), WithCtrl('V')},
         {u"pasted"},
         u"pasted"},
        {"copy changes nothing",
         etString,
         false,
         u"hello",
         {WithCtrl('A'), WithCtrl('C'), Pressed(VK_END), Typed(u"X")},
         {u"helloX"},
         u"helloX"},
        {"undo with nothing to undo",
         etString,
         false,
         u"hello",
         {WithCtrl('A'), WithCtrl('Z'), Pressed(VK_END), Typed(u"X")},
         {u"helloX"},
         u"helloX"},
        {"write from code after a copy",
         etString,
         false,
         u"hello",
         {WithCtrl('A'), WithCtrl('C'), FromCode(u"new")},
         {u"new"},
         u"new"},
        {"cut of the whole value", etString, false, u"hello", {WithCtrl('A'), WithCtrl('X')}, {u""}, u""},
        {"cut of a part",
         etString,
         false,
         u"hello",
         {Pressed(VK_END), WithShift(VK_LEFT), WithCtrl('X')},
         {u"hell"},
         u"hell"},
        {"minus over the whole value", etNumeric, true, u"12", {WithCtrl('A'), Typed(u"-")}, {u"-"}, u"-"},
        {"money digit over the whole value",
         etMoney,
         false,
         u"1234",
         {WithCtrl('A'), Typed(u"7")},
         {u"7"},
         u"7"},
        {"money separator over the whole value",
         etMoney,
         false,
         u"1234",
         {WithCtrl('A'), Typed(u".")},
         {u"0.00"},
         u"0.00"},
    };
    ShowForm();
    // Created once before the loop so the Tab in the first row has a control to move to.
    auto* next = Add<TAdvEdit>(10, 50, 150, 24); // takes the focus on Tab
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = AddEdit(c.type);
        edit->SetSigned(c.isSigned);
        // Money rows use two decimals; typing '.' over the whole money value is reported as a
        // single change, to '0.00'.
        edit->SetPrecision(c.type == etMoney ? 2 : 0);
        edit->SetText(c.text);
        edit->SetFocus();
        Pump();
        std::vector<String> changes;
        // Each report records the value the edit shows at that moment, so the expected list is the
        // sequence of texts.
        edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
        // Set for every row, because the copy and cut rows put the edit's own text on the
        // clipboard and the paste row expects 'pasted'.
        Clipboard()->SetAsText(u"pasted");
        for (const ChangeStep& step : c.steps) {
            switch (step.kind) {
            case ChangeStep::Kind::Type:
                Type(step.text);
                break;
            case ChangeStep::Kind::Ctrl:
            case ChangeStep::Kind::Shift:
                // The modifier goes down, the key is pressed and released, then the modifier goes
                // up, and only then are the messages pumped.
                win32::input::Key(step.kind == ChangeStep::Kind::Ctrl ? VK_CONTROL : VK_SHIFT, true);
                win32::input::PressKey(step.key);
                win32::input::Key(step.kind == ChangeStep::Kind::Ctrl ? VK_CONTROL : VK_SHIFT, false);
                Pump();
                break;
            case ChangeStep::Kind::Key:
                Press(step.key);
                break;
            case ChangeStep::Kind::Code:
                edit->SetText(step.text);
                break;
            }
        }
        EXPECT_EQ(c.changes, changes);
        EXPECT_EQ(c.expected, edit->Text());
        // The handler is removed before Free so tearing the edit down cannot append to this row's
        // list.
        edit->OnChange = nullptr;
        edit->Free();
    }
    next->Free();
}

TEST_F(AdvEditTest, ClipboardEventsSeeTheSelectedValueAndCanVetoCopy) {
    ShowForm();
    auto* edit = AddEdit();
    edit->SetPrefix(u"$");
    edit->SetText(u"hello");
    edit->SetFocus();
    std::vector<String> copies, cuts;
    bool allowCopy = false;
    edit->OnClipboardCopy = [&](TObject*, String value, bool& allow) {
        copies.push_back(value);
        allow = allowCopy;
    };
    edit->OnClipboardCut = [&](TObject*, String value, bool&) { cuts.push_back(value); };
    Clipboard()->SetAsText(u"before");
    edit->SetSelStart(2);
    // From index 2 of '$hello', three characters cover 'ell', which both handlers receive.
    edit->SetSelLength(3);
    edit->CopyToClipboard();
    EXPECT_EQ(std::vector<String>{u"ell"}, copies);
    EXPECT_EQ(u"before", Clipboard()->AsText()) << "the handler stopped the copy";
    allowCopy = true;
    edit->CopyToClipboard();
    EXPECT_EQ(u"ell", Clipboard()->AsText());
    copies.clear();
    // The cut handler leaves allow as it was passed and the cut goes ahead: 'hello' without 'ell'
    // is 'ho'.
    edit->CutToClipboard();
    EXPECT_EQ(std::vector<String>{u"ell"}, cuts);
    EXPECT_TRUE(copies.empty()) << "a cut fires no copy event";
    EXPECT_EQ(u"ho", edit->Text());
}

TEST_F(AdvEditTest, MoneyValuesShowGroupsAndDecimals) {
    // Runs with point decimals and with comma decimals; the settings are reset at the start of
    // each round.
    for (bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "comma decimals" : "point decimals");
        FormatSettings = DefaultFormatSettings();
        if (comma)
            UseCommaDecimals();
        auto* edit = AddEdit(etMoney);
        edit->SetPrecision(2);
        edit->SetFloatValue(1234.5);
        EXPECT_EQ(comma ? u"1.234,50" : u"1,234.50", edit->Text());
        EXPECT_DOUBLE_EQ(1234.5, edit->FloatValue());
        // IntValue of 1234.5 is expected to give 1234, while precision 0 shows 1,235.
        EXPECT_EQ(1234, edit->IntValue());
        edit->SetPrecision(0);
        EXPECT_EQ(comma ? u"1.235" : u"1,235", edit->Text());
        edit->Free();
    }
}

TEST_F(AdvEditTest, NumericValueWrittenWithGroupsReadsBackAndChecksItsRange) {
    auto* edit = AddEdit(etNumeric);
    // An integer edit given 12345.6 shows it rounded to 12346 with a group separator, and IntValue
    // reads through the separator.
    edit->SetFloatValue(12345.6);
    EXPECT_EQ(u"12,346", edit->Text());
    EXPECT_EQ(12346, edit->IntValue());
    edit->SetMinValue(1);
    edit->SetMaxValue(20000);
    EXPECT_TRUE(edit->ValidateValue(edit->Text()));
    // '20,001' reads as 20001, one above the maximum of 20000.
    EXPECT_FALSE(edit->ValidateValue(u"20,001"));
}

TEST_F(AdvEditTest, FocusLossCompletesNumbers) {
    ShowForm();
    auto* other = Add<TAdvEdit>(10, 50, 150, 24);
    auto* numeric = AddEdit(etNumeric);
    auto* nullable = AddEdit(etNumeric);
    nullable->SetAllowNumericNullValue(true);
    auto* decimal = AddEdit(etFloat);
    decimal->SetPrecision(2);
    auto* loose = AddEdit(etFloat);
    // Each edit gets the focus, a raw text and then loses the focus again, which is when the
    // completion is expected.
    for (TAdvEdit* edit : {numeric, nullable, decimal, loose}) {
        edit->SetFocus();
        edit->TControl::SetText(edit == decimal ? u"1.5" : edit == loose ? u"1.500" : u"");
        other->SetFocus();
        Pump();
    }
    // An empty numeric text becomes '0' unless AllowNumericNullValue is on; a float with precision
    // 2 is padded from '1.5' to '1.50'.
    EXPECT_EQ(u"0", numeric->Text());
    EXPECT_EQ(u"", nullable->Text());
    EXPECT_EQ(u"1.50", decimal->Text());
    EXPECT_EQ(u"1.500", loose->Text()) << "precision 0 keeps the text as typed";
}

TEST_F(AdvEditTest, FocusAndErrorColours) {
    ShowForm();
    auto* other = Add<TAdvEdit>(10, 50, 150, 24);
    auto* edit = AddEdit(etNumeric);
    edit->SetFocusColor(clYellow);
    edit->SetFocusFontColor(clNavy);
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    edit->SetShowError(true);
    edit->SetText(u"1");
    edit->SetFocus();
    Pump();
    EXPECT_EQ(clYellow, edit->Color());
    EXPECT_EQ(clNavy, edit->Font()->Color());
    edit->SetSelStart(1);
    // '1' typed after '1' makes 11, above the maximum of 10, so the edit shows the error colours;
    // Backspace returns it to 1.
    Type(u"1");
    EXPECT_TRUE(edit->IsError());
    EXPECT_EQ(clRed, edit->Color());
    EXPECT_EQ(clWhite, edit->Font()->Color());
    Press(VK_BACK);
    EXPECT_FALSE(edit->IsError());
    EXPECT_EQ(clYellow, edit->Color());
    other->SetFocus();
    Pump();
    // Once the focus leaves, the default window colours return, not the focus ones.
    EXPECT_EQ(clWindow, edit->Color());
    EXPECT_EQ(clWindowText, edit->Font()->Color());
}

// While focused the edit is FocusWidthInc wider and shows its value in FocusAlign (the window is made
// again with that style); both return when the focus leaves, and the value and focus survive the
// window being made again.
TEST_F(AdvEditTest, TheFocusWidensAndRealignsTheEditUntilItLeaves) {
    ShowForm();
    auto* other = Add<TAdvEdit>(10, 50, 150, 24);
    auto* edit = AddEdit();
    edit->SetText(u"value");
    edit->SetFocusWidthInc(40);
    edit->SetFocusAlign(AdvEdit::eaRight);
    // The style is read from the current handle on each call, since the window is made again with
    // each alignment.
    auto alignStyle = [edit] { return GetWindowLongW(edit->Handle(), GWL_STYLE) & (ES_RIGHT | ES_CENTER); };
    EXPECT_EQ(alignStyle(), 0);

    edit->SetFocus();
    Pump();
    // 150 plus the increase of 40.
    EXPECT_EQ(edit->Width(), 190);
    EXPECT_EQ(alignStyle(), ES_RIGHT);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), u"value");

    other->SetFocus();
    Pump();
    EXPECT_EQ(edit->Width(), 150);
    EXPECT_EQ(alignStyle(), 0);
    // The edit's own alignment is still left; only the focused window took the right alignment.
    EXPECT_EQ(edit->EditAlign(), AdvEdit::eaLeft);

    // The default focus alignment keeps the edit's own, and no increase keeps the width.
    edit->SetFocusWidthInc(0);
    edit->SetFocusAlign(AdvEdit::eaDefault);
    edit->SetEditAlign(AdvEdit::eaCenter);
    edit->SetFocus();
    Pump();
    EXPECT_EQ(edit->Width(), 150);
    EXPECT_EQ(alignStyle(), ES_CENTER);
}

// With HintShowLargeText a value wider than the edit becomes the hint, laid at the edit's corner; a
// value that fits keeps the hint the control has.
TEST_F(AdvEditTest, AValueWiderThanTheEditShowsInTheHint) {
    ShowForm();
    auto* edit = AddEdit();
    edit->SetHint(u"own hint");
    edit->SetHintShowLargeText(true);
    // Sets the value, fills a THintInfo with the edit, its own hint and the marker position (500,
    // 500), sends CM_HINTSHOW straight to the edit and returns the info as the edit left it.
    auto hintFor = [edit](const String& value) {
        edit->SetText(value);
        THintInfo info;
        info.HintControl = edit;
        info.HintStr = edit->Hint();
        info.HintPos = TPoint(500, 500);
        edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    };
    const THintInfo narrow = hintFor(u"short");
    EXPECT_EQ(narrow.HintStr, u"own hint");
    EXPECT_EQ(narrow.HintPos, TPoint(500, 500));

    const String wide = u"a value far too long to be read whole in a narrow edit";
    const THintInfo shown = hintFor(wide);
    EXPECT_EQ(shown.HintStr, wide);
    // The hint is moved to the edit's top-left corner in screen coordinates, found through the
    // form since Left and Top are in its client space.
    EXPECT_EQ(shown.HintPos, FForm->ClientToScreen(TPoint(edit->Left(), edit->Top())));

    edit->SetHintShowLargeText(false);
    EXPECT_EQ(hintFor(wide).HintStr, u"own hint");
}

TEST_F(AdvEditTest, ClicksKeepTheCaretInsideTheValue) {
    ShowForm();
    auto* edit = AddEdit();
    // Window text '$$12 kg': the value '12' spans indices 2 to 4, so a click at x 1 on the prefix
    // selects 2 characters from 2, and a click at x 140, past the value, puts the caret at 4.
    edit->SetPrefix(u"$$");
    edit->SetSuffix(u" kg");
    edit->SetText(u"12");
    edit->SetFocus();
    Pump();
    ClickAt(edit, 1, 10);
    EXPECT_EQ(2, edit->SelStart()) << "a click on the prefix selects the value";
    EXPECT_EQ(2, edit->SelLength());
    ClickAt(edit, 140, 10);
    EXPECT_EQ(4, edit->SelStart()) << "a click past the value puts the caret at its end";
    EXPECT_EQ(0, edit->SelLength());
}

TEST_F(AdvEditTest, FormDescriptionsCarryTheTypedValue) {
    AdvEditStartup();
    TAdvEdit edit(nullptr);
    edit.SetName(u"Amount");
    edit.SetEditType(etMoney);
    edit.SetPrecision(2);
    edit.SetPrefix(u"$");
    edit.SetFloatValue(1234.5);
    TMemoryStream binary;
    // The edit goes out as a binary description and is turned into text, the form-file format
    // searched below.
    WriteComponent(binary, &edit);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    // The text stream's bytes are copied into a std::string so substrings can be searched.
    std::string description(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
    EXPECT_NE(description.find("object Amount: TAdvEdit"), std::string::npos) << description;
    EXPECT_NE(description.find("EditType = etMoney"), std::string::npos) << description;
    // AutoThousandSeparator and Version are expected to be left out of the description.
    EXPECT_EQ(description.find("AutoThousandSeparator"), std::string::npos) << description;
    EXPECT_EQ(description.find("Version"), std::string::npos) << description;

    text.SetPosition(0);
    TMemoryStream again;
    // The text goes back to binary and is read with no owner, so the unique_ptr owns the new edit.
    ObjectTextToBinary(text, again);
    again.SetPosition(0);
    std::unique_ptr<TComponent> read(ReadComponent(again, nullptr));
    auto* copy = dynamic_cast<TAdvEdit*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(u"$", copy->Prefix());
    EXPECT_EQ(2, copy->Precision());
    // The value comes back through the stream, and the default format settings from SetUp give
    // '1,234.50'; Version still reads on the copy though the description carried none.
    EXPECT_EQ(u"1,234.50", copy->Text());
    EXPECT_EQ(u"3.3.2.8", copy->Version());
}

TEST_F(AdvEditTest, NumberTextsAreClassifiedAndRead) {
    struct Case {
        const char16_t* text;
        TNumericTextKind kind;
    };
    // A leading group separator, as in ',123', or two minus signs make the text Other; '-' alone
    // counts as Integer and '1F' as Hexadecimal.
    const Case kinds[] = {
        {u"12", TNumericTextKind::Integer},      {u"-1.5", TNumericTextKind::Decimal},
        {u"1,234.5", TNumericTextKind::Decimal}, {u"1,2,3", TNumericTextKind::Other},
        {u",123", TNumericTextKind::Other},      {u"1F", TNumericTextKind::Hexadecimal},
        {u"--1", TNumericTextKind::Other},       {u"", TNumericTextKind::Other},
        {u"-", TNumericTextKind::Integer},       {u"1.2.3", TNumericTextKind::Other},
    };
    for (const Case& c : kinds)
        EXPECT_EQ(c.kind, NumericTextKind(c.text)) << String(c.text).size();
    EXPECT_DOUBLE_EQ(1234.5, TextToFloatValue(u"1,234.5"));
    EXPECT_DOUBLE_EQ(0, TextToFloatValue(u"abc"));
    // '1f' is 1 × 16 + 15 = 31; for '1G' the test expects 16.
    EXPECT_EQ(31, HexTextToInt(u"1f"));
    EXPECT_EQ(16, HexTextToInt(u"1G"));
    // Name casing capitalises after an apostrophe and a hyphen, keeps 'II' upper, and gives
    // McDonald and MacLeod.
    EXPECT_EQ(u"O'Neil-Smith", NameCase(u"o'neil-smith"));
    EXPECT_EQ(u"John Doe II", NameCase(u"john doe ii"));
    EXPECT_EQ(u"McDonald", NameCase(u"mcdonald"));
    EXPECT_EQ(u"MacLeod", NameCase(u"macleod"));
}

TEST_F(AdvEditTest, RangeTextsExpandToListsAndListsWriteBackAsRuns) {
    TRangeList list;
    // Both ',' and ';' separate items: 1-3 gives 1, 2 and 3, then 5 and 7, and the repeated 2 is
    // not added again, so there are 5 values with 5 at index 3 and 7 at index 4.
    EXPECT_TRUE(list.StrToList(u"1-3,5;7,2"));
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Items(0), 1);
    EXPECT_EQ(list.Items(3), 5);
    EXPECT_EQ(list.Items(4), 7);
    EXPECT_TRUE(list.InList(2));
    EXPECT_FALSE(list.InList(4));
    // A reversed range like 3-1 is accepted but adds nothing.
    EXPECT_TRUE(list.StrToList(u"3-1"));
    EXPECT_EQ(list.Count(), 0);
    // An item that does not convert fails the text; the others are kept.
    EXPECT_FALSE(list.StrToList(u"a,2,0"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.InList(0));
    // A range too large to hold is refused instead of filling the memory.
    EXPECT_FALSE(list.StrToList(u"1-2000000000"));
    // The refused range may leave values behind, but no more than MaxRangeValues; the next range,
    // 1-65536 with its 65536 values, is accepted.
    EXPECT_LE(list.Count(), TRangeList::MaxRangeValues);
    EXPECT_TRUE(list.StrToList(u"1-65536"));
    EXPECT_EQ(list.Count(), 65536);

    TAdvEdit* edit = AddEdit(etRange);
    ShowForm();
    list.Clear();
    for (Integer v : {5, 1, 2, 3, -1})
        list.Add(v);
    edit->ListToRangeStr(list);
    // Sorted as unsigned numbers: -1 is the largest.
    EXPECT_EQ(edit->Text(), u"1-3,5,-1");
    // Read back, "-1" is a range without a start.
    EXPECT_FALSE(edit->RangeStrToList(list));
    // The refused '-1' leaves the other four values, 1, 2, 3 and 5.
    EXPECT_EQ(list.Count(), 4);
    TRangeList empty;
    edit->ListToRangeStr(empty);
    EXPECT_EQ(edit->Text(), u"");
}

TEST(EditLabelPlace, EveryPositionOfTheTable) {
    using namespace AdvEdit;
    // An edit at (100, 50) of 80 x 27 with a single border, a 30 x 19 label of 26-pixel text, margin 4.
    const TRect edit(100, 50, 180, 77);
    struct Case {
        TLabelPosition position;
        TPoint place;
    };
    // Traced with the 80 x 27 edit: left positions put x at 70, 30 left of the edit, and the
    // left-left ones at 96, the margin of 4 left of it; top rows sit at 27, label height 19 plus
    // margin 4 above 50; bottom rows at 81, 4 below 77; bottom-aligned y is 77 - 19 = 58; centred
    // x is 100 + (80 - 30) / 2 = 125; right x is 180 + 4 = 184 or 180 - 30 = 150.
    const Case cases[] = {
        {lpLeftTop, {70, 50}},        {lpLeftCenter, {70, 53}},     {lpLeftBottom, {70, 58}},
        {lpTopLeft, {100, 27}},       {lpBottomLeft, {100, 81}},    {lpLeftTopLeft, {96, 50}},
        {lpLeftCenterLeft, {96, 53}}, {lpLeftBottomLeft, {96, 58}}, {lpTopCenter, {125, 27}},
        {lpBottomCenter, {125, 81}},  {lpRightTop, {184, 50}},      {lpRightCenter, {184, 53}},
        {lpRighBottom, {184, 58}},    {lpTopRight, {150, 27}},      {lpBottomRight, {150, 81}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditLabelPlace(c.position, edit, TPoint(30, 19), 4, 26, 2), c.place) << int(c.position);
    // A label wider than the edit is centred over it, past both sides alike; a taller one likewise.
    EXPECT_EQ(EditLabelPlace(lpTopCenter, edit, TPoint(120, 19), 4, 116, 2), TPoint(80, 27));
    // The centred y follows 50 - (2 + label height - 27) / 2: 50 - 7 = 43 for the 40-pixel label,
    // and 50 + 3 = 53 for the 19-pixel one above; the wider label's x is 100 + (80 - 120) / 2 =
    // 80.
    EXPECT_EQ(EditLabelPlace(lpLeftCenter, edit, TPoint(30, 40), 4, 26, 2).Y, 50 - (2 + 40 - 27) / 2);
}

TEST_F(AdvEditTest, TheLabelFollowsTheEditAndMayStayEnabled) {
    TAdvEdit* edit = AddEdit();
    edit->SetTop(40);
    edit->SetLabelCaption(u"Name");
    edit->SetLabelPosition(AdvEdit::lpTopLeft);
    ShowForm();
    TEditLabel* label = edit->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), FForm);
    EXPECT_EQ(label->Left(), edit->Left());
    // The top-left label sits its own height plus a margin of 4 above the edit.
    EXPECT_EQ(label->Top(), edit->Top() - label->Height() - 4);
    edit->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    edit->SetVisible(true);
    edit->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
    edit->SetEnabled(true);
    edit->SetLabelAlwaysEnabled(true);
    edit->SetEnabled(false);
    EXPECT_TRUE(label->Enabled());
    label->SetEnabled(false); // refused
    EXPECT_TRUE(label->Enabled());

    int clicks = 0;
    edit->OnLabelClick = [&](TObject* sender) {
        // The label's click reaches OnLabelClick with the edit, not the label, as sender.
        EXPECT_EQ(sender, edit);
        ++clicks;
    };
    ClickAt(label, 2, 2);
    EXPECT_EQ(clicks, 1);

    // An edit aligned to the client leaves its left-hand label room.
    auto* panel = Add<TPanel>(0, 100, 300, 40);
    // Without an outer bevel the panel's client area starts at its edge, so the edit's Left is
    // just the label's width plus the margin of 4.
    panel->SetBevelOuter(bvNone);
    auto* aligned = new TAdvEdit(FForm);
    aligned->SetParent(panel);
    aligned->SetLabelCaption(u"Module");
    aligned->SetAlign(alClient);
    Pump();
    EXPECT_EQ(aligned->Left(), aligned->EditLabel()->Width() + 4);
}

TEST_F(AdvEditTest, ThePlaceholderShowsGreyWhileEmptyAndUnfocused) {
    TAdvEdit* edit = AddEdit();
    TAdvEdit* other = Add<TAdvEdit>(10, 60, 150, 24);
    // A wide placeholder of W's puts grey pixels into the scanned band at x 8 to 39.
    edit->SetEmptyText(u"WWWW");
    ShowForm();
    other->SetFocus();
    Pump();
    auto greyIn = [&](TAdvEdit* e) {
        Pump();
        HDC dc = GetDC(e->Handle());
        bool grey = false;
        // Right of where a caret blinks.
        for (int x = 8; x < 40 && !grey; ++x)
            for (int y = 2; y < 18 && !grey; ++y) {
                COLORREF c = GetPixel(dc, x, y);
                // A pixel counts as grey when its red, green and blue are equal and between 101
                // and 199.
                grey = GetRValue(c) > 100 && GetRValue(c) < 200 && GetRValue(c) == GetGValue(c) &&
                       GetGValue(c) == GetBValue(c);
            }
        ReleaseDC(e->Handle(), dc);
        return grey;
    };
    EXPECT_TRUE(greyIn(edit));
    edit->SetFocus();
    Pump();
    EXPECT_FALSE(greyIn(edit));
    // EmptyTextFocused shows the placeholder while focused too; Invalidate makes the edit repaint
    // it.
    edit->SetEmptyTextFocused(true);
    edit->Invalidate();
    EXPECT_TRUE(greyIn(edit));
    edit->SetText(u"x");
    other->SetFocus();
    Pump();
    // With a value, nothing grey is expected even unfocused.
    EXPECT_FALSE(greyIn(edit));
}

TEST_F(AdvEditTest, AFlatEditTakesItsParentsColourAndDrawsItsLine) {
    FForm->SetColor(clCream);
    TAdvEdit* edit = AddEdit();
    edit->SetFlatLineColor(clRed);
    ShowForm();
    // Flat is switched on after the form is shown; the border goes and the colour becomes the
    // form's cream.
    edit->SetFlat(true);
    EXPECT_EQ(edit->BorderStyle(), bsNone);
    EXPECT_EQ(edit->Color(), clCream);
    edit->SetFocus();
    Pump();
    EXPECT_EQ(edit->Color(), clCream); // the focus colour is the parent's too
    // The bottom row of the client area, at x 60, carries the flat line's red.
    EXPECT_EQ(WindowPixel(edit, 60, edit->Height() - 1), clRed);
    edit->SetFlat(false);
    EXPECT_EQ(edit->BorderStyle(), bsSingle);
}

TEST_F(AdvEditTest, TheErrorMarkerUnderlinesItsCharactersWhileUnfocused) {
    TAdvEdit* edit = AddEdit();
    TAdvEdit* other = Add<TAdvEdit>(10, 60, 150, 24);
    edit->SetText(u"wrong word here");
    // Position 6 and length 4 cover 'word' in 'wrong word here'.
    edit->SetErrorMarkerPos(6);
    edit->SetErrorMarkerLen(4);
    ShowForm();
    other->SetFocus();
    Pump();
    auto redColumns = [&] {
        Pump();
        HDC dc = GetDC(edit->Handle());
        int first = -1, last = -1;
        // Scans the whole client area for pure red and returns the first and last columns holding
        // any, or -1 for both when there is none.
        for (int x = 0; x < edit->ClientWidth(); ++x)
            for (int y = 0; y < edit->ClientHeight(); ++y)
                if (GetPixel(dc, x, y) == RGB(255, 0, 0)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        ReleaseDC(edit->Handle(), dc);
        return std::pair(first, last);
    };
    auto [first, last] = redColumns();
    LRESULT start = edit->Perform(EM_POSFROMCHAR, 6, 0);
    ASSERT_GE(first, 0);
    // EM_POSFROMCHAR packs the x of character 6 in the low word, read as a signed short; the
    // underline's first column should be within 2 pixels of it, and its span more than 10.
    EXPECT_NEAR(first, static_cast<short>(LOWORD(start)), 2);
    EXPECT_GT(last, first + 10);
    edit->SetFocus();
    Pump();
    EXPECT_EQ(redColumns().first, -1);
}

TEST_F(AdvEditTest, TheBorderTakesItsColourAndTheFocusColour) {
    TAdvEdit* edit = AddEdit();
    TAdvEdit* other = Add<TAdvEdit>(10, 60, 150, 24);
    edit->SetBorderColor(clRed);
    edit->SetFocusBorderColor(clBlue);
    ShowForm();
    auto outerPixel = [edit] {
        // GetWindowDC covers the whole window, border included, so (0, 5) is a pixel of the left
        // border.
        HDC dc = GetWindowDC(edit->Handle());
        COLORREF color = GetPixel(dc, 0, 5);
        ReleaseDC(edit->Handle(), dc);
        return static_cast<TColor>(color);
    };
    other->SetFocus();
    Pump();
    EXPECT_EQ(outerPixel(), clRed);
    edit->SetFocus();
    Pump();
    EXPECT_EQ(outerPixel(), clBlue);
}

} // namespace
