// The rules of typed values that the typed edit and the drop-down's typed text share.
#include "controls/TypedText.h"

#include <algorithm>
#include <cmath>

#include "controls/AdvEdit.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"

namespace TypedText {

// Only the ASCII digits '0' to '9' count, so digits of other scripts are refused.
bool IsDigit(Char c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(Char c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsAlphaNumeric(Char c) {
    return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// std::all_of over an empty range yields true, so an empty text passes.
bool IsAlphaNumericText(StringView text) {
    return std::all_of(text.begin(), text.end(), IsAlphaNumeric);
}

// Each character is looked up in valid. For example, "12a" against "0123456789" fails at 'a', and
// an empty valid refuses any non-empty text.
bool ConsistsOf(StringView text, StringView valid) {
    return std::all_of(text.begin(), text.end(),
                       [valid](Char c) { return valid.find(c) != StringView::npos; });
}

// The caret counts the prefix too. There are three refusing cases: the caret is at or before the
// prefix's end, the character before the caret is a separator, or the character after it is. For
// example, in window text "1-5" with no prefix, caret 2 follows '-' and is refused, while caret 3
// follows '5' at the end and is allowed. The bounds checks keep a caret outside the text from
// indexing it.
bool RangeSeparatorRefused(StringView windowText, Integer caret, Integer prefixLength) {
    auto isSeparator = [](Char c) { return c == u',' || c == u'-' || c == u';'; };
    const Integer length = static_cast<Integer>(windowText.size());
    return caret <= prefixLength || (caret > 0 && caret <= length && isSeparator(windowText[caret - 1])) ||
           (caret >= 0 && caret < length && isSeparator(windowText[caret]));
}

namespace {

// Where the selection starts in the value.
std::size_t ValueFrom(const String& value, Integer selStart, Integer prefixLength) {
    // The window-text start minus the prefix length, clamped to 0..value.size(). For example, with
    // prefix "$" and window text "$1234", selStart 3 gives 2, and a start inside the prefix gives
    // 0.
    return static_cast<std::size_t>(std::clamp<Integer>(selStart - prefixLength, 0, value.size()));
}

} // namespace

String SelectedPart(const String& value, Integer selStart, Integer selLength, Integer prefixLength) {
    // substr shortens a count that runs past the end, so a selection longer than the value yields
    // the rest of it.
    return value.substr(ValueFrom(value, selStart, prefixLength), static_cast<std::size_t>(selLength));
}

String WithPaste(const String& value, const String& pasted, Integer selStart, Integer selLength,
                 Integer prefixLength) {
    const std::size_t from = ValueFrom(value, selStart, prefixLength);
    // The replaced count is cut to what is left after from, so from + count never passes
    // value.size(). A zero selLength replaces nothing and only inserts pasted.
    const std::size_t count = std::min(static_cast<std::size_t>(selLength), value.size() - from);
    return value.substr(0, from) + pasted + value.substr(from + count);
}

TSignToggle ToggleSign(String value, Integer caret, Integer prefixLength) {
    TSignToggle result;
    // The first character is deleted, and the caret moves back by one but never into the prefix.
    if (value.find(u'-') != String::npos) {
        value.erase(0, 1);
        result.caret = caret > prefixLength ? caret - 1 : prefixLength;
    } else {
        // For example, "12" with caret 3 and prefix length 1 becomes "-12" with caret 4, still
        // after the same digit.
        value.insert(0, 1, u'-');
        result.caret = caret + 1;
        result.negative = true;
    }
    result.value = std::move(value);
    return result;
}

double MoneyValue(String text) {
    // Thousand separators go first, so "1,234." (',' thousands, '.' decimal) becomes "1234." and
    // then "1234", which reads 1234.
    text = StripThousandSeparators(text);
    if (!text.empty() && text.back() == FormatSettings.DecimalSeparator)
        text.pop_back();
    // Empty text and a lone minus skip the conversion and read 0.
    return text.empty() || text == u"-" ? 0 : TextToFloatValue(text);
}

String ThousandSeparated(const String& value, double number, bool separators, std::size_t fractionLimit) {
    const Char ds = FormatSettings.DecimalSeparator;
    String sign;
    String body = value;
    // The sign is taken off so that it can go back in front of the rewritten integer part.
    if (!body.empty() && body.front() == u'-') {
        sign = u"-";
        body.erase(0, 1);
    }
    String fraction;
    if (auto at = body.find(ds); at != String::npos)
        fraction = body.substr(at, fractionLimit);
    // The integer part comes from number's truncated magnitude, not from the text: "%n" writes it
    // with thousand separators and "%f" without. Both write decimals, which the next step cuts off
    // at the separator. For example, 1234.567 becomes "1,234", and "1,234.56" with the sign and
    // fraction added back.
    String whole = Format(separators ? u"%n" : u"%f", {std::trunc(std::fabs(number))});
    if (auto at = whole.find(ds); at != String::npos)
        whole.erase(at);
    return sign + whole + fraction;
}

std::optional<String> FloatValueText(TNumberKind kind, double value, SmallInt precision) {
    // A negative precision selects "%g". Otherwise precision fixes the decimals, so precision 2
    // gives "%.2f" and 3.14159 shows "3.14".
    const bool general = precision < 0;
    const String fixed = general ? String(u"%g") : u"%." + IntToStr(Integer(precision)) + u"f";
    switch (kind) {
    case TNumberKind::Text:
    case TNumberKind::Float:
    case TNumberKind::Money:
        return Format(fixed, {value});
    case TNumberKind::Numeric:
        // Numeric uses "%n", which adds thousand separators with the same number of decimals.
        return Format(general ? String(u"%g") : u"%." + IntToStr(Integer(precision)) + u"n", {value});
    case TNumberKind::Hex:
        // The value is truncated toward zero and written with at least one hex digit, so 26.9
        // gives "1A".
        return IntToHex(static_cast<Int64>(std::trunc(value)), 1);
    case TNumberKind::None:
        break;
    }
    // Only None, and any value outside the listed kinds, reach here and yield no text.
    return std::nullopt;
}

std::optional<String> IntValueText(TNumberKind kind, Integer value) {
    switch (kind) {
    case TNumberKind::Numeric:
    case TNumberKind::Float:
    case TNumberKind::Money:
        // Integers are written plainly, with no decimals or separators; Text gets no text, because
        // it takes no integer.
        return IntToStr(value);
    case TNumberKind::Hex:
        return IntToHex(value, 1);
    case TNumberKind::Text:
    case TNumberKind::None:
        break;
    }
    return std::nullopt;
}

} // namespace TypedText
