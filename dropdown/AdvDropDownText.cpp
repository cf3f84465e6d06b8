// The drop-down edit's typed values: how a value is formatted when set and read back as a number, which
// typed characters and keys each kind of value accepts, and how paste, cut and copy are guarded.
#include "dropdown/AdvDropDown.h"

#include <algorithm>
#include <cmath>

#include "controls/TypedText.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

using namespace AdvDropDown;

namespace {

// Character codes as WM_CHAR delivers them; the typed character is compared with these before any
// per-kind rule runs.
constexpr Char Backspace = 8, Tab = 9, LineFeed = 10, Enter = 13, Escape = 27;

using TypedText::IsDigit;
using TypedText::IsHexDigit;

// The high bit of GetKeyState is set while the key is down, as of the message being handled rather
// than the live keyboard.
bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// Removes every thousand separator so the text converts; with ',' as separator, "1,234.5" becomes
// "1234.5".
String StripThousands(String text) {
    std::erase(text, FormatSettings.ThousandSeparator);
    return text;
}

bool Contains(const String& text, Char c) {
    return text.find(c) != String::npos;
}

Integer Len(const String& text) {
    return static_cast<Integer>(text.size());
}

// Builds a Format pattern from a kind letter and a precision, e.g. kind 'f' and precision 2 give
// "%.2f".
String Precise(Char kind, SmallInt precision) {
    return u"%." + IntToStr(precision) + String(1, kind);
}

// What kind of number a text is: 0 integer, 1 float, 5 hexadecimal, 2 anything else.
Integer GetNumberType(const String& text) {
    const Char ds = FormatSettings.DecimalSeparator;
    const Char ts = FormatSettings.ThousandSeparator;
    // Empty text, more than one '-' or more than one decimal separator is never a number of any
    // kind.
    if (text.empty() || std::count(text.begin(), text.end(), u'-') > 1 ||
        std::count(text.begin(), text.end(), ds) > 1)
        return 2;
    if (std::all_of(text.begin(), text.end(), [](Char c) { return IsDigit(c) || c == u'-'; }))
        return 0;
    // The float test accepts both '.' and ',' whatever the locale, and then checks where the
    // thousand separators stand.
    bool isFloat = std::all_of(text.begin(), text.end(),
                               [](Char c) { return IsDigit(c) || c == u',' || c == u'-' || c == u'.'; });
    // Every thousand separator stands more than two places after the previous one.
    Integer previous = -1;
    for (Integer i = 0; isFloat && i < Len(text); ++i) {
        if (text[i] != ts)
            continue;
        // With ',' as separator: "1,234.5" passes (first separator at 1, not 0); ",123" fails
        // (separator at 0); "1,2,3" fails (3 - 1 = 2).
        if ((previous < 0 && i == 0) || (previous >= 0 && i - previous <= 2))
            isFloat = false;
        previous = i;
    }
    if (isFloat)
        return 1;
    // Only text the integer and float tests rejected gets here, so "12" is 0 while "1F" is 5.
    if (std::all_of(text.begin(), text.end(), [](Char c) { return IsHexDigit(c) || c == u'-'; }))
        return 5;
    return 2;
}

} // namespace

// ---- Setting and reading the value ----

String TAdvCustomDropDown::GetText() const {
    // The inherited text is the whole window text; the prefix is removed only when the text really
    // starts with it.
    String text = TCustomMaskEdit::GetText();
    if (!FPrefix.empty() && text.starts_with(FPrefix))
        text.erase(0, FPrefix.size());
    // A suffix is cut only when it is there, so that a value typed without it is read whole.
    if (!FSuffix.empty() && text.ends_with(FSuffix))
        text.erase(text.size() - FSuffix.size());
    return text;
}

void TAdvCustomDropDown::SetText(const String& value) {
    String v = value;
    const bool number = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
    // Empty numeric and hex values are shown as "0" and never as blank.
    if (v.empty() && (number || FEditType == etHex))
        v = u"0";
    // "Error" is what the calculator shows; it stays as it is.
    if (FPrecision > 0 && !v.empty() && v != u"Error") {
        // The value is parsed back with TextToFloat, so unparsable text becomes 0; e.g. etFloat
        // with precision 2 turns "3.14159" into "3.14", and "n" also groups thousands.
        if (FEditType == etMoney)
            v = Format(Precise(u'n', FPrecision), {TextToFloat(v)});
        else if (FEditType == etFloat)
            v = Format(Precise(u'f', FPrecision), {TextToFloat(v)});
    }
    if (FEditType == etHex)
        v = AnsiUpperCase(v);
    // The window text is framed by prefix and suffix, while FOldText keeps the bare value.
    TControl::SetText(FPrefix + v + FSuffix);
    FOldText = v;
    // A value set from code counts as unmodified; SetModified still ignores this while loading or
    // read-only.
    SetModified(false);
}

void TAdvCustomDropDown::SetTextDirect(const String& value) {
    // Sets the window text as given, without formatting or framing, so the caller must include any
    // prefix and suffix.
    TControl::SetText(value);
}

String TAdvCustomDropDown::ValueText() const {
    return GetText();
}

double TAdvCustomDropDown::TextToFloat(const String& text) {
    Extended result = 0;
    // Unparsable text gives 0, so "abc" and "0" read the same.
    if (!TryStrToFloat(StripThousands(text), result))
        return 0;
    return result;
}

double TAdvCustomDropDown::GetFloatValue() const {
    String v = GetText();
    switch (FEditType) {
    case etString: {
        // The whole text converts with a decimal point whatever the locale; a number typed so far
        // ("12." or ".5") reads as the number it is, anything else as 0.
        TFormatSettings point = FormatSettings;
        point.DecimalSeparator = u'.';
        point.ThousandSeparator = 0;
        String t = Trim(v);
        if (t.ends_with(u'.'))
            t.pop_back();
        Extended result = 0;
        return TryStrToFloat(t, result, point) ? result : 0;
    }
    case etNumeric:
    case etFloat:
        // A lone "-", left while a negative number is being typed, reads as 0, as does the
        // calculator's "Error".
        if (v.empty() || v == u"Error" || v == u"-")
            return 0;
        return TextToFloat(v);
    case etMoney:
        return TypedText::MoneyValue(v);
    case etHex: {
        double result = 0;
        // Digits accumulate in base 16, e.g. "1F" gives 1 * 16 + 15 = 31; a character that is not
        // a hex digit adds a zero digit.
        for (Char c : v)
            result = result * 16 + (IsHexDigit(c) ? HexDigitValue(c) : 0);
        return result;
    }
    default:
        return 0;
    }
}

void TAdvCustomDropDown::SetFloatValue(double value) {
    // When no text comes back for this kind the shown text stays unchanged, but the value is still
    // marked modified.
    if (const auto text = TypedText::FloatValueText(TypedText::NumberKindOf(FEditType), value, FPrecision)) {
        SetText(*text);
        if (FEditType == etMoney)
            ApplyThousandSeparators();
    }
    SetModified(true);
}

void TAdvCustomDropDown::SetIntValue(Integer value) {
    if (const auto text = TypedText::IntValueText(TypedText::NumberKindOf(FEditType), value)) {
        SetText(*text);
        if (FEditType == etMoney)
            ApplyThousandSeparators();
    }
    SetModified(true);
}

void TAdvCustomDropDown::SetModified(bool value) {
    // Loading, non-editable and read-only controls keep their modified state; FIsModified mirrors
    // the inherited flag so focus loss can restore it.
    if (ComponentState().Contains(csLoading) || !IsEditable() || ReadOnly())
        return;
    TCustomMaskEdit::SetModified(value);
    FIsModified = value;
}

void TAdvCustomDropDown::SetEditType(TDropDownEditType value) {
    if (FEditType == value)
        return;
    FEditType = value;
    // Password mode turns off undo (WMChar checks FCanUndo on Escape) and rebuilds an existing
    // window.
    if (value == etPassword) {
        SetPasswordChar(u'*');
        FCanUndo = false;
        if (HandleAllocated())
            RecreateWnd();
    } else {
        SetPasswordChar(0);
    }
    // The current text survives only if it fits the new kind; e.g. "3.5" is kind 1, so switching
    // to etNumeric resets it to 0 while etFloat keeps it.
    Integer kind = GetNumberType(GetText());
    if (value == etNumeric && kind != 0)
        SetIntValue(0);
    else if ((value == etFloat || value == etMoney) && kind != 0 && kind != 1)
        SetFloatValue(0);
    else if (value == etHex && kind != 0 && kind != 5)
        SetIntValue(0);
    // At design time a float field that has no decimals yet gets two.
    if (ComponentState().Contains(csDesigning) && value == etFloat && FPrecision == 0)
        SetPrecision(2);
}

void TAdvCustomDropDown::SetPrecision(SmallInt value) {
    // Precision matters only to string, float and money kinds; the others ignore it.
    if (FPrecision == value || (FEditType != etString && FEditType != etFloat && FEditType != etMoney))
        return;
    FPrecision = value;
    Integer kind = GetNumberType(GetText());
    // The value is reformatted at the new precision; numeric text keeps its value and any other
    // text becomes 0.
    SetFloatValue(kind == 0 || kind == 1 ? GetFloatValue() : 0);
}

// ---- Selection ----

void TAdvCustomDropDown::SelectAll() {
    // The selection starts after the prefix and spans only the value, so the suffix is never
    // selected.
    SetSelStart(static_cast<Integer>(FPrefix.size()));
    SetSelLength(Len(GetText()));
}

void TAdvCustomDropDown::SelectAfterDecimal() {
    String v = GetText();
    auto at = v.find(FormatSettings.DecimalSeparator);
    // With prefix "$" and value "12.50", at = 2 and the caret goes to 1 + 3 = 4, between '.' and
    // '5'; with no separator it goes to the value's start.
    SetSelStart(Len(FPrefix) + (at == String::npos ? 0 : static_cast<Integer>(at) + 1));
    SetSelLength(0);
}

void TAdvCustomDropDown::SelectBeforeDecimal() {
    String v = GetText();
    auto at = v.find(FormatSettings.DecimalSeparator);
    SetSelStart(Len(FPrefix) + (at == String::npos ? 0 : static_cast<Integer>(at)));
    SetSelLength(0);
}

// ---- Rules the typed characters share ----

bool TAdvCustomDropDown::SignAllowed() const {
    // Only numeric, float and money kinds can carry a sign, and only when FSigned is set.
    return FSigned && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney);
}

Integer TAdvCustomDropDown::GetIntegerLength(const String& value) const {
    String v = StripThousands(value);
    auto at = v.find(FormatSettings.DecimalSeparator);
    // Counts characters before the decimal separator once thousand separators are removed; e.g.
    // "-1,234.56" gives 5, then 4 once the sign is dropped.
    Integer length = at == String::npos ? Len(v) : static_cast<Integer>(at);
    if (SignAllowed() && Contains(v, u'-'))
        --length;
    return length;
}

// The window-text position just before the decimal separator, or past the end without one.
Integer TAdvCustomDropDown::GetDecimalPos(const String& value) const {
    auto at = value.find(FormatSettings.DecimalSeparator);
    if (at == String::npos)
        return Len(FPrefix) + Len(value) + Len(FSuffix) + 1;
    return Len(FPrefix) + static_cast<Integer>(at);
}

bool TAdvCustomDropDown::IsPrecisionFull(const String& value, Integer caret) const {
    auto at = value.find(FormatSettings.DecimalSeparator);
    if (FPrecision <= 0 || at == String::npos)
        return false;
    const Integer p = caret - Len(FPrefix);
    const Integer d = static_cast<Integer>(at) + 1;
    // True when the decimals already fill the precision and the caret is among them; e.g.
    // precision 2, value "3.14", caret 3 gives p = 3, d = 2, and 1 <= 2, 3 >= 2, 2 >= 2.
    return Len(value) - p <= FPrecision && p >= d && Len(value) - d >= FPrecision;
}

// A separator may only be typed exactly three places from its neighbouring thousand separator.
bool TAdvCustomDropDown::IsBadSeparatorPosition(const String& value, Integer caret) const {
    const Char ts = FormatSettings.ThousandSeparator;
    // Value text with no thousand separator accepts a separator anywhere.
    if (!Contains(value, ts))
        return false;
    const Integer p = caret - Len(FPrefix);
    Integer smallest = Len(value);
    for (Integer i = 0; i < Len(value); ++i) {
        if (value[i] != ts)
            continue;
        // Distance from the caret to the position just after each separator; with value "1,234",
        // caret 4 gives distance 2 (refused) and caret 5 gives 3 (allowed).
        Integer distance = std::abs(p - (i + 1));
        smallest = std::min(smallest, distance);
        if (distance < 3)
            return true;
    }
    return smallest > 3;
}

// '-' toggles the sign of the value, keeping the caret beside the same digit.
void TAdvCustomDropDown::ToggleMinus() {
    const TypedText::TSignToggle toggled = TypedText::ToggleSign(GetText(), SelStart(), Len(FPrefix));
    // The window text is written directly, so the toggled value is not reformatted and the caret
    // stays where ToggleMinus put it.
    TControl::SetText(FPrefix + toggled.value + FSuffix);
    SetSelStart(toggled.caret);
    SetSelLength(0);
    SetModified(true);
}

void TAdvCustomDropDown::ApplyThousandSeparators() {
    String v = GetText();
    if (v.empty())
        return;
    // The fraction is kept to at most 255 characters.
    const String now = TypedText::ThousandSeparated(v, GetFloatValue(), FAutoThousandSeparator, 255);
    // Unchanged text is left alone, and FBlockChange is set only when a rewrite follows.
    if (now == v)
        return;
    const Integer caret = SelStart();
    // CNCommand swallows the one change report caused by this rewrite.
    FBlockChange = true;
    TControl::SetText(FPrefix + now + FSuffix);
    // The caret moves by the change in length so it stays beside the same digit; e.g. "1234" with
    // the caret at 4 becomes "1,234" with the caret at 5.
    SetSelStart(std::max(0, caret + Len(now) - Len(v)));
    SetSelLength(0);
}

// ---- Typed characters ----

bool TAdvCustomDropDown::FloatCharPasses(Char c) {
    const Char ds = FormatSettings.DecimalSeparator;
    const Char ts = FormatSettings.ThousandSeparator;
    const bool money = FEditType == etMoney;
    const Integer p = Len(FPrefix);
    String value = GetText();
    const Integer caret = SelStart();
    const Integer selLength = SelLength();
    const String selected = SelText();

    // A second decimal separator, or any separator when there is no precision, is not inserted;
    // with decimals the caret jumps past the existing separator instead.
    if (c == ds && (money || !Contains(selected, ds)) && (Contains(value, ds) || FPrecision == 0)) {
        // For money, typing the separator over the whole value resets it to zero, which SetText
        // formats to the precision.
        if (money && FPrecision > 0 && selLength > 0 && selLength == Len(value))
            SetText(String(u"0") + ds + u"0");
        if (FPrecision > 0)
            SelectAfterDecimal();
        return false;
    }
    // A second ',' is refused when ',' is not the thousand separator.
    if (!money && c == u',' && Contains(value, u',') && !Contains(selected, u',') && ts != u',')
        return false;
    if ((c == ts || c == ds) && IsBadSeparatorPosition(value, caret))
        return false;
    if (IsPrecisionFull(value, caret) && (IsDigit(c) || c == ds) && selLength == 0) {
        // The decimals are full: a digit overwrites the next one instead.
        if (IsDigit(c) && caret < p + Len(value)) {
            SetSelStart(caret);
            SetSelLength(1);
            return true;
        }
        return false;
    }
    if (value.empty() && caret <= p && c == ds) {
        // The prefix and suffix stay, so that the value typed next is still framed by them.
        TControl::SetText(FPrefix + u"0" + String(1, ds) + FSuffix);
        // Typing the separator into an empty value gives "0" plus the separator, with the caret
        // after both (prefix + 2).
        SetSelStart(p + 2);
        SetSelLength(0);
        SetModified(true);
        return false;
    }
    // A '-' that replaces a selection is inserted normally; without a selection it only toggles
    // the sign, or is dropped when unsigned.
    if (c == u'-' && selLength == 0) {
        if (FSigned) {
            // The sign toggles on the bare number; the decimals come back with the next formatting.
            SmallInt precision = FPrecision;
            FPrecision = 0;
            ToggleMinus();
            FPrecision = precision;
        }
        return false;
    }
    return true;
}

// Checks, and for some kinds converts, one typed character; false drops it.
bool TAdvCustomDropDown::TypedCharPasses(Char& c, LPARAM keyData) {
    const Char ds = FormatSettings.DecimalSeparator;
    const Integer p = Len(FPrefix);
    const String value = GetText();
    const Integer caret = SelStart();
    const Integer selLength = SelLength();

    // When this option is on and that key-data bit is set, both '.' and ',' are turned into the
    // locale's decimal separator.
    if (FExcelStyleDecimalSeparator && (c == u'.' || c == u',') && (keyData & (1 << 22)) != 0)
        c = ds;
    // Backspace at the start of the value would delete into the prefix.
    if (c == Backspace && !FPrefix.empty() && caret <= p && selLength == 0)
        return false;
    // The integer part is full; e.g. with limit 3 and "123.4", a digit at caret 2 is refused,
    // while one at caret 5 (among the decimals) passes.
    if (FLengthLimit > 0 && GetIntegerLength(value) >= FLengthLimit && selLength == 0 &&
        caret <= GetDecimalPos(value) && c != Backspace && c != ds && !(c == u'-' && SignAllowed()))
        return false;
    // Ctrl+Enter arrives as a line feed, which is never inserted.
    if (c == LineFeed && KeyHeld(VK_CONTROL))
        return false;
    const bool number = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
    if (c == u'-' && number && !FSigned)
        return false;
    // Backspace, Tab and Enter pass every per-kind character test below.
    const bool control = c == Backspace || c == Tab || c == Enter;

    switch (FEditType) {
    case etString:
    case etPassword:
        SetModified(true);
        return true;
    case etNumeric:
        // A '-' typed over the whole value leaves a lone "-" with the caret after it; otherwise
        // the sign toggles, and neither path inserts the character.
        if (c == u'-') {
            if (selLength > 0 && selLength == Len(value)) {
                TControl::SetText(FPrefix + u"-" + FSuffix);
                SetSelStart(p + 1);
                SetSelLength(0);
                FBlockChange = false;
                SetModified(true);
            } else {
                ToggleMinus();
            }
            return false;
        }
        // Characters typed while either Ctrl key is held pass as well.
        return control || IsDigit(c) || KeyHeld(VK_LCONTROL) || KeyHeld(VK_RCONTROL);
    case etFloat:
        if (!(control || IsDigit(c) || c == u',' || c == u'-' || c == u'.'))
            return false;
        // '.' and ',' pass only when they are the locale's decimal or thousand separator; e.g.
        // with ',' decimal and ' ' thousand, '.' is dropped.
        if ((c == u',' && ds != u',' && FormatSettings.ThousandSeparator != u',') ||
            (c == u'.' && ds != u'.' && FormatSettings.ThousandSeparator != u'.'))
            return false;
        return control || FloatCharPasses(c);
    case etMoney:
        // Money takes only the decimal separator, because its thousand separators are added by
        // ApplyThousandSeparators.
        if (!(control || IsDigit(c) || c == u'-' || c == ds))
            return false;
        return control || FloatCharPasses(c);
    case etUppercase:
        // The case is changed in place through the reference, so WMChar inserts the converted
        // character.
        c = AnsiUpperCase(StringView(&c, 1))[0];
        return true;
    case etLowerCase:
        c = AnsiLowerCase(StringView(&c, 1))[0];
        return true;
    case etMixedCase:
        return true;
    case etRange:
        if (IsRangeSeparator(c)) {
            // Range separators are checked against the whole window text, prefix included.
            if (TypedText::RangeSeparatorRefused(TCustomMaskEdit::GetText(), caret, p))
                return false;
        } else if (!(control || IsDigit(c))) {
            return false;
        }
        if (c == u';')
            SetModified(true);
        return true;
    case etHex:
        if (!(control || c == u'-' || IsHexDigit(c)))
            return false;
        SetModified(true);
        return true;
    case etAlphaNumeric:
        if (!(control || TypedText::IsAlphaNumeric(c)))
            return false;
        SetModified(true);
        return true;
    case etValidChars:
        // Backspace always passes; Tab and Enter pass only if listed in FValidChars.
        if (!Contains(FValidChars, c) && c != Backspace)
            return false;
        SetModified(true);
        return true;
    }
    // Edit kinds not handled above drop every character.
    return false;
}

void TAdvCustomDropDown::WMChar(TMessage& message) {
    if (!IsEditable()) {
        message.Result = 0;
        return;
    }
    Char c = static_cast<Char>(message.WParam);
    // The key-press handlers have already seen the character (below); only the edit's own insertion is
    // left.
    auto frameworkHandling = [&] {
        message.WParam = c;
        DefaultHandler(message);
    };
    // Typing over the whole value is one change here: the edit reports a replacement once, so that report
    // is not swallowed (it carries the new value to the members that follow their text).
    if (c == Enter && KeyHeld(VK_CONTROL)) {
        message.Result = 1;
        return;
    }
    TWinControl* parent = Parent();
    TCustomForm* form = GetParentForm(this);
    // Enter is never inserted; it goes to KeyPress only.
    if (c == Enter) {
        Char key = Enter;
        KeyPress(key);
        // Unless default handling is on, the parent is sent an Enter key-down; with form key
        // preview the edit's own handler gets a zero character, otherwise a key-up follows.
        if (!FDefaultHandling && parent != nullptr && parent->HandleAllocated()) {
            PostMessageW(parent->Handle(), WM_KEYDOWN, VK_RETURN, 0);
            if (form != nullptr && form->KeyPreview()) {
                c = 0;
                frameworkHandling();
            } else {
                PostMessageW(parent->Handle(), WM_KEYUP, VK_RETURN, 0);
            }
        }
        return;
    }
    // Every other character goes to the key-press handlers first, as typed, so that a member can act on
    // characters the typed-text rules would drop (the calculator's operators) or take them.
    if (DoKeyPress(message))
        return;
    // The key-press handlers may have changed the character, so it is read again.
    c = static_cast<Char>(message.WParam);
    // Escape is forwarded to the parent the same way as Enter.
    if (c == Escape && !FDefaultHandling && parent != nullptr && parent->HandleAllocated()) {
        if (form != nullptr && form->KeyPreview()) {
            frameworkHandling();
            return;
        }
        PostMessageW(parent->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(parent->Handle(), WM_KEYUP, VK_ESCAPE, 0);
    }
    // Escape with undo off goes straight to the edit; with undo on it continues through the
    // typed-text rules.
    if (c == Escape && !FCanUndo) {
        frameworkHandling();
        return;
    }
    // With Ctrl held, these three control characters skip the typed-text rules and go straight to
    // the edit.
    if (KeyHeld(VK_CONTROL) && (c == 3 || c == 22 || c == 24)) {
        frameworkHandling();
        return;
    }
    // Backspace stops at the prefix; after a deletion, money values are regrouped.
    if (c == Backspace) {
        if (!FPrefix.empty() && SelStart() <= Len(FPrefix) && SelLength() == 0)
            return;
        frameworkHandling();
        if (FEditType == etMoney)
            ApplyThousandSeparators();
        SetModified(true);
        return;
    }
    // TypedCharPasses may have converted c, and frameworkHandling inserts the converted character.
    if (!TypedCharPasses(c, message.LParam))
        return;
    if (FEditType == etMixedCase) {
        // The caret is taken before insertion because rewriting the whole text moves it; it is
        // restored one place on.
        Integer at = SelStart();
        frameworkHandling();
        TControl::SetText(FPrefix + ProperCase(GetText()) + FSuffix);
        SetSelStart(at + 1);
        SetSelLength(0);
    } else {
        frameworkHandling();
    }
    // Money is regrouped after each character except the decimal separator, and not while the
    // value is empty or a lone "-".
    if (FEditType == etMoney && c != FormatSettings.DecimalSeparator) {
        String now = GetText();
        if (!now.empty() && now != u"-") {
            SetModified(true);
            ApplyThousandSeparators();
        }
    }
    // Copies the inherited modified flag into FIsModified.
    if (TCustomMaskEdit::Modified())
        SetModified(true);
}

void TAdvCustomDropDown::CNCommand(TMessage& message) {
    // Swallows exactly one change report after ApplyThousandSeparators sets the flag; clearing it
    // lets later reports through.
    if (HIWORD(message.WParam) == EN_CHANGE && FBlockChange) {
        FBlockChange = false;
        return;
    }
    TCustomMaskEdit::CNCommand(message);
}

// ---- Keys that would move the caret into the prefix or suffix ----

bool TAdvCustomDropDown::PassesKeyGuards(Word key) {
    // Returns false when the key has been consumed here; true lets the edit handle it.
    const Integer p = Len(FPrefix);
    const String value = GetText();
    const Integer end = p + Len(value);
    const Integer selStart = SelStart();
    const Integer selEnd = selStart + SelLength();
    const bool shift = KeyHeld(VK_SHIFT);
    switch (key) {
    case VK_RIGHT:
        // With a suffix, Right stops at the value's end and Left stops at the prefix.
        return FSuffix.empty() || selEnd < end;
    case VK_LEFT:
        return FPrefix.empty() || selEnd > p;
    // End and Home move to, or select to, the ends of the value instead of the ends of the window
    // text.
    case VK_END:
        if (FSuffix.empty())
            return true;
        if (shift) {
            SetSelStart(selStart);
            SetSelLength(end - selStart);
        } else {
            SetSelStart(end);
            SetSelLength(0);
        }
        return false;
    case VK_HOME:
        if (FPrefix.empty())
            return true;
        if (shift) {
            SetSelStart(p);
            SetSelLength(end - p);
        } else {
            SetSelStart(p);
            SetSelLength(0);
        }
        return false;
    case VK_BACK:
        // This reduces to a caret at or before the value's start with no selection.
        if (!FPrefix.empty() && selStart <= p + 1 && selEnd == selStart && selStart <= p)
            return false;
        return true;
    case VK_DELETE: {
        if (!FSuffix.empty() && selEnd >= end && selEnd == selStart)
            return false;
        // The deletion is simulated; e.g. with limit 3, deleting the '.' from "123.4" would leave
        // "1234", whose length 4 is refused.
        if (selStart >= p && FLengthLimit > 0) {
            String after = value;
            Integer from = selStart - p;
            Integer count = selEnd > selStart ? selEnd - selStart : 1;
            if (from < Len(after))
                after.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
            if (GetIntegerLength(after) > FLengthLimit)
                return false;
        }
        SetModified(true);
        return true;
    }
    default:
        return true;
    }
}

void TAdvCustomDropDown::KeepCaretInValue() {
    const Integer p = Len(FPrefix);
    // A caret inside the prefix moves to the value's start.
    if (SelStart() < p) {
        SetSelStart(p);
        SetSelLength(0);
    }
}

// ---- Clipboard ----

void TAdvCustomDropDown::WMPaste(TMessage&) {
    // Only text on the clipboard is pasted.
    if (ReadOnly() || !Clipboard()->HasFormat(CF_TEXT))
        return;
    const Integer p = Len(FPrefix);
    const String pasted = Clipboard()->AsText();
    const String value = GetText();
    const Integer caret = SelStart();
    const Integer selLength = SelLength();
    // The would-be value is built first, so the handler and the checks below judge the result and
    // not the pasted text alone.
    String v = TypedText::WithPaste(value, pasted, caret, selLength, p);

    bool allow = true;
    if (OnClipboardPaste)
        OnClipboardPaste(this, v, allow);
    if (!allow)
        return;
    // The limit counts the pasted text plus the value minus what the paste replaces.
    if (MaxLength() > 0 && Len(pasted) + Len(value) - selLength > MaxLength())
        return;
    const bool signOk = FSigned || !Contains(v, u'-');
    const Integer kind = GetNumberType(v);
    switch (FEditType) {
    case etString:
    case etPassword:
        SetText(v);
        break;
    case etNumeric:
        if (kind == 0 && signOk) {
            SetText(v);
            SetModified(true);
        }
        break;
    case etFloat:
    case etMoney:
        // Without decimals, pasted text holding a decimal separator is refused; accepted text is
        // reformatted through SetFloatValue.
        if ((kind == 0 || kind == 1) && signOk &&
            (FPrecision != 0 || !Contains(pasted, FormatSettings.DecimalSeparator))) {
            SetText(v);
            SetFloatValue(GetFloatValue());
            SetModified(true);
        }
        break;
    case etUppercase:
        SetText(AnsiUpperCase(v));
        break;
    case etLowerCase:
        SetText(AnsiLowerCase(v));
        break;
    case etMixedCase:
        SetText(ProperCase(v));
        break;
    case etAlphaNumeric:
        if (TypedText::IsAlphaNumericText(v)) {
            SetText(v);
            SetModified(true);
        }
        break;
    case etValidChars:
        if (TypedText::ConsistsOf(v, FValidChars)) {
            SetText(v);
            SetModified(true);
        }
        break;
    case etRange:
    // Range and hex values never take a paste here.
    case etHex:
        break;
    }
    // Positions are those from before the paste: a replaced selection is reselected over the
    // pasted length, otherwise the caret follows the paste.
    if (FEditType == etMoney && Len(GetText()) > 3) {
        SelectAll();
    } else if (selLength > 0) {
        SetSelStart(caret);
        SetSelLength(Len(pasted));
    } else {
        SetSelStart(caret + Len(pasted));
        SetSelLength(0);
    }
    // The text kinds count as modified even when unchanged.
    if (FEditType == etString || FEditType == etUppercase || FEditType == etMixedCase ||
        FEditType == etLowerCase || FEditType == etPassword)
        SetModified(true);
}

void TAdvCustomDropDown::WMCut(TMessage& message) {
    if (!IsEditable() || ReadOnly())
        return;
    bool allow = true;
    if (OnClipboardCut)
        OnClipboardCut(this, TypedText::SelectedPart(GetText(), SelStart(), SelLength(), Len(FPrefix)),
                       allow);
    if (!allow)
        return;
    // While the cut is dispatched, WMCopy skips OnClipboardCopy, so a cut does not also ask the
    // copy handler.
    FBlockCopy = true;
    TCustomMaskEdit::Dispatch(message);
    FBlockCopy = false;
}

void TAdvCustomDropDown::WMCopy(TMessage& message) {
    if (OnClipboardCopy && !FBlockCopy) {
        bool allow = true;
        OnClipboardCopy(this, TypedText::SelectedPart(GetText(), SelStart(), SelLength(), Len(FPrefix)),
                        allow);
        if (!allow)
            return;
    }
    TCustomMaskEdit::Dispatch(message);
}

// ---- Focus loss: numbers are shown formatted again ----

void TAdvCustomDropDown::WMKillFocus(TMessage& message) {
    if (ComponentState().Contains(csLoading))
        return;
    const String value = GetText();
    const bool decimals = (FEditType == etFloat || FEditType == etMoney) && FPrecision > 0;
    // Reformatting marks the value modified, so the earlier state is restored afterwards.
    if (decimals && (!value.empty() || !FAllowNumericNullValue)) {
        bool modified = FIsModified;
        SetFloatValue(GetFloatValue());
        SetModified(modified);
    } else if (value.empty() && !FAllowNumericNullValue) {
        if (FEditType == etNumeric)
            SetText(u"0");
        else if (FEditType == etFloat || FEditType == etMoney)
            SetFloatValue(0);
    }
    TCustomMaskEdit::WMKillFocus(message);
    // A non-editable control is repainted after focus leaves.
    if (!IsEditable())
        Invalidate();
}
