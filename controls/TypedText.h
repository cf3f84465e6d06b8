// The rules of typed values that the typed edit and the drop-down's typed text both keep: the characters
// a value type accepts, the sign toggle, the range separators' places, the part of the value a
// clipboard operation takes or gives, the money value's reading and its thousand separators, and the text
// a number written to a value shows. Each control keeps the rules in which the two differ.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/rtl/Types.h"

namespace TypedText {

bool IsDigit(Char c);
bool IsHexDigit(Char c);
// A digit or an ASCII letter.
bool IsAlphaNumeric(Char c);
// Every character is a digit or an ASCII letter (true for an empty text).
bool IsAlphaNumericText(StringView text);
// Every character of text is one of valid (true for an empty text).
bool ConsistsOf(StringView text, StringView valid);

// A range separator (',', '-' or ';') is refused at the caret (a window-text position) inside the prefix
// or beside another separator.
bool RangeSeparatorRefused(StringView windowText, Integer caret, Integer prefixLength);

// The selected part of value, from the selection's window-text start.
String SelectedPart(const String& value, Integer selStart, Integer selLength, Integer prefixLength);
// Value with the selection replaced by pasted, or pasted inserted at the caret.
String WithPaste(const String& value, const String& pasted, Integer selStart, Integer selLength,
                 Integer prefixLength);

// A value with its sign toggled and the caret beside the same digit: a minus anywhere in the value takes
// its first character away, else a minus goes in front.
struct TSignToggle {
    String value;
    Integer caret = 0;     // window-text position
    bool negative = false; // the minus was put in
};
TSignToggle ToggleSign(String value, Integer caret, Integer prefixLength);

// A money value read as a number: its thousand separators and a decimal separator in last place are
// passed over; empty or a lone minus reads 0, as does a text that does not convert.
double MoneyValue(String text);
// Value with its integer part written again from number (its magnitude, truncated), with thousand
// separators or without; the sign and at most fractionLimit characters from the decimal separator on are
// kept.
String ThousandSeparated(const String& value, double number, bool separators, std::size_t fractionLimit);

// What a number written to a value type becomes.
enum class TNumberKind { None, Text, Numeric, Float, Money, Hex };
// The kind of the typed edit's or the drop-down's value type; their value types have the same names.
template <class EditType> TNumberKind NumberKindOf(EditType type) {
    switch (type) {
    case EditType::etString:
        return TNumberKind::Text;
    case EditType::etNumeric:
        return TNumberKind::Numeric;
    case EditType::etFloat:
        return TNumberKind::Float;
    case EditType::etMoney:
        return TNumberKind::Money;
    case EditType::etHex:
        return TNumberKind::Hex;
    default:
        return TNumberKind::None;
    }
}
// The text a floating value written to the kind shows ("%g" for a negative precision), before a money
// value's thousand separators; none for a kind that takes no number.
std::optional<String> FloatValueText(TNumberKind kind, double value, SmallInt precision);
// The same for an integer, which a text value does not take.
std::optional<String> IntValueText(TNumberKind kind, Integer value);

} // namespace TypedText
