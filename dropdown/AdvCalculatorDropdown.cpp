// The calculator drop-down: keypad clicks, characters typed into the display, and the left-to-right
// arithmetic in long double with its pending operation, accumulator and memory.
#include "dropdown/AdvCalculatorDropdown.h"

#include "dropdown/AdvDropDownPublishedPrivate.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/rtl/Convert.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

// ShowThousandSeparator defaults to false, which matches the etFloat type the constructor sets.
DEFINE_CLASS(TAdvCalculatorDropdown, ZELMOR_DROPDOWN_PROPERTIES(true), PROPERTY(CalcButtonAppearance),
             PROPERTY(ShowThousandSeparator).Default(false))

void AdvCalculatorDropdownStartup() {
    // The static initializer runs the lambda only once, so the base drop-down startup and the
    // registration happen once however often this is called.
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClass(TAdvCalculatorDropdown::StaticClass());
        return true;
    }();
    (void)started;
}

namespace {

// These are the character codes that KeyPress delivers for the Backspace, Enter and Escape keys.
constexpr Char Backspace = 8, Enter = 13, Escape = 27;

// opNone marks that no operation is pending; FPrevop holds one of these values.
enum PendingOperation { opNone = -1, opAdd = 0, opMultiply = 1, opSubtract = 2, opDivide = 3 };

// The display shows this after division by zero, a negative square root or the reciprocal of zero;
// X reads it as 0.
const String kError = u"Error";

bool IsDigit(Char c) {
    return c >= u'0' && c <= u'9';
}

// The whole text as a number in the locale's separators; false when it is none.
bool TryTextToNumber(const String& text, long double& value) {
    // A narrow copy is built for from_chars: thousand separators are dropped, the decimal
    // separator becomes '.', and any character other than digits, signs, 'e', 'E' and '.' fails.
    // For example, "1,234.5" becomes "1234.5", while "Error" fails at 'r'.
    std::string narrow;
    for (Char c : text) {
        if (c == FormatSettings.ThousandSeparator)
            continue;
        if (c == FormatSettings.DecimalSeparator)
            narrow += '.';
        else if (IsDigit(c) || c == u'-' || c == u'+' || c == u'e' || c == u'E' || c == u'.')
            narrow += static_cast<char>(c);
        else
            return false;
    }
    // A leading '+' is dropped, because from_chars does not accept it.
    if (!narrow.empty() && narrow.front() == '+')
        narrow.erase(0, 1);
    if (narrow.empty())
        return false;
    // The whole text must convert, so "1-2" stops after "1" and fails.
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size();
}

} // namespace

TAdvCalculatorDropdown::TAdvCalculatorDropdown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner), FCalcButtonAppearance(std::make_unique<TButtonAppearance>()) {
    InitDropDown();
    SetDropDownColor(clWhite);
    SetDropDownWidth(230);
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
    // The display starts as a signed float edit with two decimals. FCalcClosed stays true until
    // the first opening.
    SetEditType(etFloat);
    FPrevop = opNone;
    SetPrecision(2);
    FDecim = 0;
    FCalcClosed = true;
    SetSigned(true);
    FMVal = 0;
    SetModified(false);
}

TAdvCalculatorDropdown::~TAdvCalculatorDropdown() = default;

void TAdvCalculatorDropdown::CreateDropDownForm() {
    TAdvCustomDropDown::CreateDropDownForm();
    if (DropDownForm() == nullptr)
        return;
    // The panel is created once and then kept. SetControl and the click handler, which passes the
    // clicked button's index to ButtonClick, are set again on each call.
    if (FAdvButtonPanel == nullptr) {
        FAdvButtonPanel = new TCustomButtonPanel(this);
        FAdvButtonPanel->SetParent(DropDownForm());
        FAdvButtonPanel->SetAdvDropDown(this);
        FAdvButtonPanel->SetHeight(150);
        FAdvButtonPanel->CreateDefaultButtons();
    }
    SetControl(FAdvButtonPanel);
    FAdvButtonPanel->OnButtonClick = [this](TObject*, Integer index) { ButtonClick(index); };
}

void TAdvCalculatorDropdown::DoBeforeDropDown() {
    TAdvCustomDropDown::DoBeforeDropDown();
    // Losing activation does not count as a cancel for the keypad form.
    DropDownForm()->SetCancelOnDeActivate(false);
    if (FAdvButtonPanel != nullptr) {
        // Appearance, colour and button layout are applied at each opening, so settings changed
        // while closed take effect.
        FAdvButtonPanel->SetButtonAppearance(FCalcButtonAppearance.get());
        FAdvButtonPanel->SetColor(DropDownColor());
        FAdvButtonPanel->ArrangeButtons();
    }
    // While the keypad is open "-" is the operator, never a sign typed into the display.
    SetSigned(false);
    // The next digit starts a new number, and the opening text is kept for CancelChanges.
    FNewval = true;
    FDecim = 0;
    FCalcClosed = false;
    FOpenText = GetText();
}

void TAdvCalculatorDropdown::DoHideDropDown(bool Cancel) {
    TAdvCustomDropDown::DoHideDropDown(Cancel);
    // Signed input, which DoBeforeDropDown turned off, is restored once the keypad closes.
    SetSigned(true);
}

// A cancel abandons the calculation made on the open keypad: the display shows the value of the opening
// again, and that value is where the next calculation starts, with no operation pending on it.
void TAdvCalculatorDropdown::CancelChanges() {
    SetText(FOpenText);
    FPrevop = opNone;
    // For example, opened at "12", then "+5" typed and cancelled: the display shows "12", the
    // accumulator holds 12, and nothing is pending.
    FPrevval = X();
}

bool TAdvCalculatorDropdown::KeypadOpen() const {
    // Before the first opening this is false; afterwards it is true while the drop-down form is
    // visible or when there is no form.
    if (FCalcClosed)
        return false;
    return DropDownForm() == nullptr || DropDownForm()->Visible();
}

bool TAdvCalculatorDropdown::DisplayIsError() const {
    // This is an exact text comparison, so only the full word matches.
    return GetText() == kError;
}

void TAdvCalculatorDropdown::SetComponentStyle(TQELStyle AStyle) {
    TAdvCustomDropDown::SetComponentStyle(AStyle);
    // Nothing is copied until the calculator's own button appearance exists.
    if (FCalcButtonAppearance == nullptr)
        return;
    TAdvButtonAppearance* from = ButtonAppearance();
    TButtonAppearance* to = FCalcButtonAppearance.get();
    to->SetBorderColor(from->BorderColor());
    to->SetBorderColorHot(from->BorderColorHot());
    to->SetBorderColorDown(from->BorderColorDown());
    to->SetColor(from->Color());
    to->SetColorTo(from->ColorTo());
    to->SetColorDown(from->ColorDown());
    to->SetColorDownTo(from->ColorDownTo());
    to->SetColorHot(from->ColorHot());
    to->SetColorHotTo(from->ColorHotTo());
    // The Office 2010 styles glow with the hot colour both when hot and when down. Other styles
    // use a fixed colour value for down and ColorDownTo for hot.
    if (AStyle == tsOffice2010Blue || AStyle == tsOffice2010Silver || AStyle == tsOffice2010Black) {
        to->SetGlowColorDown(from->ColorHot());
        to->SetGlowColorHot(from->ColorHot());
    } else {
        to->SetGlowColorDown(0xD5C244);
        to->SetGlowColorHot(from->ColorDownTo());
    }
}

// ---- Reading and showing the display ----

long double TAdvCalculatorDropdown::X() const {
    // A display that does not convert reads 0, for example "Error".
    long double value = 0;
    return TryTextToNumber(GetText(), value) ? value : 0;
}

long double TAdvCalculatorDropdown::Value() {
    // An empty display is written as "0" first, so the display and the returned value agree.
    if (GetText().empty())
        SetText(u"0");
    return X();
}

void TAdvCalculatorDropdown::SetValue(long double value) {
    // The value is cast to double for "%g", so precision beyond a double's is lost.
    SetText(Format(u"%g", {static_cast<double>(value)}));
}

void TAdvCalculatorDropdown::ShowNumber(long double value) {
    // Unlike SetValue, this goes through SetFloatValue, so the text follows the current edit type.
    SetFloatValue(static_cast<double>(value));
}

void TAdvCalculatorDropdown::SetShowThousandSeparator(bool value) {
    if (FShowThousandSeparator == value)
        return;
    FShowThousandSeparator = value;
    // The value is read before the type changes, so the same number is shown again under the new
    // type.
    long double current = X();
    SetEditType(value ? etMoney : etFloat);
    ShowNumber(current);
}

// ---- Arithmetic ----

// Completes the pending operation with the display as its right operand. A display that is no number
// counts 0, like "Error", rather than failing the operation.
void TAdvCalculatorDropdown::Calculate() {
    if (GetText().empty() || DisplayIsError())
        SetText(u"0");
    const long double x = X();
    switch (FPrevop) {
    case opAdd:
        // The accumulator is the left operand and the display the right one, so 10, "-", 4, "="
        // gives 6.
        FPrevval = x + FPrevval;
        break;
    case opMultiply:
        FPrevval = x * FPrevval;
        break;
    case opSubtract:
        FPrevval = FPrevval - x;
        break;
    case opDivide:
        // Division by zero clears the accumulator, shows "Error" and returns without marking the
        // next digit as a new number.
        if (x == 0) {
            FPrevval = 0;
            SetText(kError);
            return;
        }
        FPrevval = FPrevval / x;
        break;
    default:
        FPrevval = x;
        break;
    }
    // An infinite or undefined result resets the accumulator to 0 before it is shown.
    if (!std::isfinite(FPrevval))
        FPrevval = 0;
    ShowNumber(FPrevval);
    // The next digit replaces the shown result instead of extending it.
    FNewval = true;
}

void TAdvCalculatorDropdown::Operator(Integer op) {
    // The pending operation completes first, so entries work left to right: 2 + 3 * 4 shows 5 at
    // "*" and 20 at "=".
    Calculate();
    FPrevop = op;
}

// "=" completes the operation and never repeats it: a second "=" only shows the result again.
void TAdvCalculatorDropdown::Equals() {
    Calculate();
    if (GetText().empty())
        SetText(u"0");
    FPrevop = opNone;
    // After "Error", the accumulator keeps the 0 that the division set.
    if (!DisplayIsError())
        FPrevval = X();
}

void TAdvCalculatorDropdown::CalcResult() {
    Equals();
}

// The display becomes that percentage of the accumulator; the pending operation stays.
void TAdvCalculatorDropdown::Percent() {
    if (GetText().empty() || DisplayIsError())
        SetText(u"0");
    // For example, with an accumulator of 200 and a pending "+", typing 15 and "%" shows 30, and
    // "=" then gives 230.
    SetText(Format(u"%g", {static_cast<double>(FPrevval * X() / 100)}));
}

void TAdvCalculatorDropdown::Clear() {
    SetText(u"0");
    FPrevval = 0;
    FPrevop = opNone;
}

void TAdvCalculatorDropdown::Digit(Integer digit) {
    // The number is built arithmetically from the current value rather than by appending a
    // character. FDecim is the divisor of the next fractional digit: 10 for tenths, 100 for
    // hundredths.
    const long double value = GetFloatValue();
    // The digit replaces the display when a new number starts or when the display is zero with no
    // fraction begun.
    if (FNewval || (value == 0 && FDecim == 0)) {
        SetText(IntToStr(digit));
        FNewval = false;
        return;
    }
    long double magnitude = std::fabs(value);
    if (FDecim == 0) {
        // For example, 12 then 3 gives 123; with FDecim 10, 12 then 5 gives 12.5, and FDecim
        // becomes 100.
        magnitude = magnitude * 10 + digit;
    } else {
        magnitude += static_cast<long double>(digit) / FDecim;
        FDecim *= 10;
    }
    // The digit is added to the magnitude, and the sign is put back afterwards.
    ShowNumber(value < 0 ? -magnitude : magnitude);
}

void TAdvCalculatorDropdown::ButtonClick(Integer Index) {
    // A click without a panel, or with an index outside the button list, is ignored.
    if (FAdvButtonPanel == nullptr || Index < 0 || Index >= FAdvButtonPanel->Buttons()->Count())
        return;
    BeforeInput();
    // Buttons are known by Tag rather than position: 0-9 are digits, 10-13 operators, 14 the sign,
    // 15 the decimal separator, 16, 30 and 32 clear, 17 equals, 18 percent, 31 removes a
    // character, 33-36 are the memory buttons, 37 square root and 38 reciprocal.
    const Integer tag = FAdvButtonPanel->Buttons()->Items(Index)->Tag();
    // Operators, sign, equals, percent and clear end any fraction entry, so the next digits go
    // into the whole part.
    if ((tag >= 10 && tag <= 14) || (tag >= 16 && tag <= 18))
        FDecim = 0;
    // A full display takes no more digits, decimal separator or sign.
    const bool grows = (tag >= 0 && tag <= 9) || tag == 14 || tag == 15;
    // A MaxLength of 0 sets no limit.
    if (grows && MaxLength() > 0 && static_cast<Integer>(GetText().size()) >= MaxLength())
        return;
    const Char ds = FormatSettings.DecimalSeparator;
    switch (tag) {
    case 10:
        Operator(opAdd);
        break;
    case 11:
        Operator(opSubtract);
        break;
    case 12:
        Operator(opMultiply);
        break;
    case 13:
        Operator(opDivide);
        break;
    case 14: {
        String text = GetText();
        // The sign is toggled as text: the first character is dropped, or a minus is put in front.
        SetText(text.find(u'-') != String::npos ? text.substr(1) : u"-" + text);
        break;
    }
    case 15: {
        String text = GetText();
        if (text.find(ds) == String::npos)
            SetText(text + ds);
        // The next digit goes into the tenths. After a finished result the display restarts at
        // "0", so typing 5 then gives 0.5.
        FDecim = 10;
        if (FNewval)
            SetText(u"0");
        FNewval = false;
        break;
    }
    case 16:
    case 30:
    case 32:
        Clear();
        break;
    case 17:
        Equals();
        break;
    case 18:
        Percent();
        break;
    case 31:
        // This acts only when no operation is pending, and drops the last character of the value's
        // shortest text.
        if (FPrevop == opNone) {
            String shortest = FloatToStr(GetFloatValue());
            shortest.pop_back();
            SetText(shortest);
        }
        break;
    case 33:
        FMVal = 0;
        break;
    case 34:
        ShowNumber(FMVal);
        break;
    case 35:
        // Memory takes the display's value; 36 adds the display's value to it, and 34 shows it.
        FMVal = X();
        break;
    case 36:
        FMVal = FMVal + X();
        break;
    case 37: {
        const long double value = GetFloatValue();
        // A negative value shows "Error" instead of a square root.
        if (value < 0)
            SetText(kError);
        else
            ShowNumber(std::sqrt(value));
        break;
    }
    case 38: {
        const long double value = GetFloatValue();
        if (value == 0)
            SetText(kError);
        else
            ShowNumber(1 / value);
        break;
    }
    default:
        if (tag >= 0 && tag <= 9)
            Digit(tag);
        break;
    }
    // Every button that gets past the length check marks the value modified, the memory buttons
    // included.
    SetModified(true);
}

// ---- Keys ----

void TAdvCalculatorDropdown::KeyPress(Char& key) {
    // On the closed edit, the operator characters act first, and the key then still passes through
    // the filter below.
    if (!KeypadOpen()) {
        // On the closed edit the operator characters calculate at once.
        switch (key) {
        case Enter:
        case u'=':
            Equals();
            break;
        case u'%':
            Percent();
            break;
        case u'*':
            Operator(opMultiply);
            break;
        case u'+':
            Operator(opAdd);
            break;
        case u'-':
            Operator(opSubtract);
            break;
        case u'/':
            Operator(opDivide);
            break;
        case u'C':
        case u'c':
            SetText(u"0");
            FNewval = true;
            FPrevop = opNone;
            break;
        default:
            break;
        }
    }
    const Char ds = FormatSettings.DecimalSeparator;
    const bool digit = IsDigit(key);
    // Only digits, the decimal separator, Backspace and '-' can reach the display; any other key
    // is swallowed here after it has acted.
    if (!digit && key != ds && key != Backspace && key != u'-') {
        key = 0;
        return;
    }
    const String text = GetText();
    const Integer p = static_cast<Integer>(Prefix().size());
    // A digit replaces "0" or a finished result, and the caret goes after it, past the prefix;
    // with prefix "$" the caret lands at 2.
    if (digit && (text == u"0" || FNewval)) {
        SetText(String(1, key));
        SetSelStart(p + 1);
        SetSelLength(0);
        FNewval = false;
        key = 0;
        return;
    }
    // Backspacing the only character leaves "0" rather than an empty display.
    if (key == Backspace && text.size() == 1) {
        SetText(u"0");
        SetSelStart(p + 1);
        SetSelLength(0);
        key = 0;
        return;
    }
    // Thousand separators are never typed, and a second decimal separator is refused.
    if (key == FormatSettings.ThousandSeparator || (key == ds && text.find(ds) != String::npos)) {
        key = 0;
        return;
    }
    // What is left ("-" too, after it acted as an operator) is typed into the display.
    TAdvCustomDropDown::KeyPress(key);
}

void TAdvCalculatorDropdown::DropDownKeyPress(Char& key) {
    TAdvCustomDropDown::DropDownKeyPress(key);
    // After the base handles the key, the same key also drives the calculator.
    KeyTyped(key);
}

void TAdvCalculatorDropdown::KeyTyped(Char key) {
    BeforeInput();
    const Char ds = FormatSettings.DecimalSeparator;
    // The decimal separator is appended only when the display has none.
    if (key == ds && GetText().find(ds) == String::npos)
        SetText(GetText() + ds);
    // A digit beyond MaxLength is ignored.
    if (IsDigit(key) && MaxLength() > 0 && static_cast<Integer>(GetText().size()) >= MaxLength())
        return;
    switch (key) {
    case Enter:
        Equals();
        // Enter completes the calculation and closes keeping the result; Escape closes as a
        // cancel.
        HideDropDown(false);
        break;
    case Escape:
        HideDropDown(true);
        break;
    case u'%':
        Percent();
        break;
    case u'*':
        Operator(opMultiply);
        break;
    case u'+':
        Operator(opAdd);
        break;
    case u'-':
        Operator(opSubtract);
        break;
    case u'/':
        Operator(opDivide);
        break;
    case u'=':
        Equals();
        break;
    case u'C':
    case u'c':
        SetText(u"0");
        FPrevval = 0;
        FNewval = true;
        FPrevop = opNone;
        break;
    default:
        // This only marks the number as begun; the digit's text is not written here.
        if (IsDigit(key) && (GetText() == u"0" || FNewval))
            FNewval = false;
        break;
    }
}

void TAdvCalculatorDropdown::DropDownKeyDown(Word& key, TShiftState shift) {
    TAdvCustomDropDown::DropDownKeyDown(key, shift);
    // Tab and F4 close the keypad without cancelling.
    if (key == VK_TAB || key == VK_F4) {
        HideDropDown(false);
    } else if (key == VK_BACK) {
        String text = GetText();
        if (!text.empty())
            text.pop_back();
        // The last character is removed, and an emptied display shows "0"; for example, "12"
        // becomes "1" and "5" becomes "0".
        SetText(text.empty() || text == kError ? String(u"0") : text);
    }
}

void TAdvCalculatorDropdown::WMKeyDown(TMessage& message) {
    TAdvCustomDropDown::WMKeyDown(message);
    // After the base has handled Delete, an empty display or "Error" shows "0".
    if (message.WParam == VK_DELETE && (GetText().empty() || DisplayIsError()))
        SetText(u"0");
}
