// The grid's utility routines for text: locale access, searching and splitting, case and character
// classes, the line-break and quoting forms of the grid's files, URLs and the cell text kinds.
#include "widgets/AdvUtil.h"

#include <utility>

#include "platform/framework/Graphics.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winuser.h"

namespace {

constexpr Char CR = u'\r';
constexpr Char LF = u'\n';
constexpr Char VT = u'\x0b';

using LogicalCompareFunction = int (*)(const Char*, const Char*);

// The natural comparison, taken from the already loaded shell library when the unit starts (it is not
// loaded here). Null when the library or the entry is missing: comparison is then ordinal.
LogicalCompareFunction LookUpLogicalCompare() {
    // GetModuleHandleW finds only a library already in the process and does not load it. If
    // shlwapi is not loaded before this unit's static start, comparison stays ordinal for the
    // whole run.
    HMODULE library = GetModuleHandleW(u"shlwapi.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<LogicalCompareFunction>(GetProcAddress(library, "StrCmpLogicalW"));
}

// The entry is looked up once, during static initialisation.
const LogicalCompareFunction gLogicalCompare = LookUpLogicalCompare();

bool Contains(StringView text, Char c) {
    return text.find(c) != StringView::npos;
}

// Every occurrence of c replaced by replacement (which may be empty or longer than one character).
String ReplaceChar(StringView text, Char c, StringView replacement) {
    String out;
    out.reserve(text.size());
    for (Char ch : text) {
        if (ch == c)
            out += replacement;
        else
            out += ch;
    }
    return out;
}

} // namespace

// ---- Locale, comparison and small integer routines

Integer CompareLogical(const Char* s1, const Char* s2) {
    // The fallback treats a null pointer as empty text.
    if (gLogicalCompare)
        return gLogicalCompare(s1, s2);
    return CompareStr(s1 ? s1 : u"", s2 ? s2 : u"");
}

Char GetTimeSeparator() {
    return FormatSettings.TimeSeparator;
}

Char GetDateSeparator() {
    return FormatSettings.DateSeparator;
}

Char GetThousandSeparator() {
    return FormatSettings.ThousandSeparator;
}

Char GetDecimalSeparator() {
    return FormatSettings.DecimalSeparator;
}

String GetShortDateFormat() {
    return FormatSettings.ShortDateFormat;
}

Integer IntMax(Integer a, Integer b) {
    return a > b ? a : b;
}

Integer IntMin(Integer a, Integer b) {
    return a < b ? a : b;
}

// Equal bounds turn the limit off, so (7, 0, 0) gives 7. A bound of 0 or below is not applied:
// (50, 0, 10) gives 10, (-5, 0, 10) gives -5, and (3, 5, 0) gives 5.
Integer ClampToLimits(Integer value, Integer lower, Integer upper) {
    if (lower == upper)
        return value;
    if (upper > 0 && value > upper)
        return upper;
    if (lower > 0 && value < lower)
        return lower;
    return value;
}

// ---- Searching and splitting

Integer CharPos(Char c, StringView text) {
    // Positions count from 1 and 0 means not found, so 'b' in "abc" is 2.
    const size_t found = text.find(c);
    return found == StringView::npos ? 0 : static_cast<Integer>(found) + 1;
}

// position changes only when c is found, whereas PosStore always overwrites it, with 0 when
// nothing is found.
Integer CharPosStore(Char c, StringView text, Integer& position) {
    const Integer found = CharPos(c, text);
    if (found > 0)
        position = found;
    return found;
}

Integer PosStore(StringView sub, StringView text, Integer& position) {
    position = Pos(sub, text);
    return position;
}

// Only the text is upper-cased, so sub must already be upper case: "AB" is found in "xab" but "ab"
// is not.
Integer PosInUpperCase(StringView sub, StringView text) {
    return Pos(sub, UpperCase(text));
}

Integer WidePos(StringView sub, StringView text) {
    return Pos(sub, text);
}

// Entries are appended without clearing the list, and one entry always follows the last delimiter.
// With ";" the text "a;b;" adds "a", "b" and "", and empty text adds one empty string.
void SplitToStrings(StringView delimiter, StringView text, TStrings& list) {
    String rest(text);
    Integer found;
    while ((found = Pos(delimiter, rest)) > 0) {
        list.Add(Copy(rest, 1, found - 1));
        Delete(rest, 1, found);
    }
    list.Add(rest);
}

// The lines are joined with no separator between them.
String JoinLines(const TStrings& list) {
    String out;
    for (Integer i = 0; i < list.Count(); ++i)
        out += list.Strings(i);
    return out;
}

// Without the delimiter, source is left untouched and the result is empty. Otherwise source loses
// the field and delimiter: "ab,cd" with "," returns "ab" and leaves "cd".
String CutLeadingField(String& source, StringView delimiter) {
    const Integer found = Pos(delimiter, source);
    if (found == 0)
        return String();
    String field = Copy(source, 1, found - 1);
    Delete(source, 1, found);
    return field;
}

Integer CountChar(StringView text, Char c) {
    Integer count = 0;
    for (Char ch : text)
        if (ch == c)
            ++count;
    return count;
}

// The flag is ignored, and the count is the same as without it.
Integer CountChar(StringView text, Char c, bool) {
    return CountChar(text, c);
}

void FillWithChar(String& text, Char c) {
    for (Char& ch : text)
        ch = c;
}

// ---- Case and character classes

String ProperCase(StringView text) {
    // Both case forms map one character to one, so a position in them is a position in the text.
    const String upper = AnsiUpperCase(text);
    const String lower = AnsiLowerCase(text);
    const size_t length = text.size();
    String out;
    out.reserve(length);
    // wordStart means the next character that is not a separator is upper-cased.
    bool wordStart = true;
    bool mcFound = false; // the first " Mc" of the text has been met; later ones do not count
    for (size_t index = 0; index < length; ++index) {
        const size_t i = index + 1; // the position of the character, from 1
        if (IsWordSeparator(text[index])) {
            wordStart = true;
            out += text[index];
        } else if (wordStart) {
            out += upper[index];
            wordStart = false;
        } else {
            out += lower[index];
        }
        // Only when the whole result so far is "Mc", that is, when the text begins with Mc, does
        // the next letter start a word: "mcdonald" becomes "McDonald".
        if (out == u"Mc")
            wordStart = true;
        // out holds exactly i characters here, so substr(i - 3) is its last three. Only the first
        // " Mc" counts: "ann mcrae mcdonald" gives "Ann McRae Mcdonald".
        if (!mcFound && i >= 3 && StringView(out).substr(i - 3) == u" Mc") {
            mcFound = true;
            wordStart = true;
        }
        const StringView done(out);
        // Within the last two characters of the text, a trailing " I" or " II" starts a new word,
        // so a final Roman numeral stays upper case: "henry iii" becomes "Henry III".
        if (i + 3 > length &&
            ((i >= 2 && done.substr(i - 2) == u" I") || (i >= 3 && done.substr(i - 3) == u" II")))
            wordStart = true;
    }
    return out;
}

bool IsWordSeparator(Char c) {
    return c == u' ' || c == u'\'' || c == u',' || c == u'-' || c == u'.';
}

// Only UTF-16 units below 256 survive. Combining marks and every other character from 256 up are
// dropped, so Greek or CJK text comes out empty.
String StripDiacritics(StringView text) {
    const std::u16string decomposed = DecomposeText(text);
    String out;
    out.reserve(decomposed.size());
    for (Char c : decomposed)
        if (c < 256)
            out += c;
    return out;
}

bool IsNumberChar(Char c) {
    // Below 128, only the ten ASCII digits count.
    if (c < 128)
        return c >= u'0' && c <= u'9';
    if (c >= 0xD800 && c <= 0xDFFF)
        return false; // half of a pair is no character of its own
    return IsNumberCodePoint(c);
}

// Negative codes are never digits; other codes are passed on whole, so this overload can accept
// characters beyond 16 bits.
bool IsNumberChar(Integer code) {
    if (code < 0)
        return false;
    return IsNumberCodePoint(static_cast<char32_t>(code));
}

bool IsIntegerChar(Char c) {
    return IsNumberChar(c) || c == u'-';
}

// The separators come from the current locale. With a comma as decimal separator, ',' counts, and
// '.' counts only if it is the thousand separator.
bool IsFloatChar(Char c) {
    return IsNumberChar(c) || c == GetThousandSeparator() || c == GetDecimalSeparator() || c == u'e' ||
           c == u'E';
}

bool IsSignedFloatChar(Char c) {
    return IsFloatChar(c) || c == u'+' || c == u'-';
}

// Unlike IsFloatChar, this uses a fixed '.' and no locale separators.
bool IsNumberFormatChar(Char c) {
    return IsNumberChar(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

// ---- Line-break and quoting forms

namespace {

// The escape of the stored one-line form, and the letters that follow it.
constexpr Char kLineEscape = u'\x10';
constexpr Char kCodeMark = u'\x08'; // after the escape: nothing, only marks the text as encoded

// The characters the escape stands before, each with the letter that stands for it.
constexpr std::pair<Char, Char> kEscapedChars[] = {
    {u'\t', u'I'}, {u'\x08', u'H'}, {u'\x01', u'A'}, {kLineEscape, u'P'}};

// The letter for an escaped character, or 0.
Char EscapeLetter(Char c) {
    for (const auto& [escaped, letter] : kEscapedChars)
        if (escaped == c)
            return letter;
    return 0;
}

// The character a letter after the escape stands for, or 0.
Char EscapedChar(Char letter) {
    for (const auto& [escaped, code] : kEscapedChars)
        if (code == letter)
            return escaped;
    return 0;
}

} // namespace

// Only CR, LF and 0x08 call for encoding, so a tab or NUL alone leaves the text as it is. The c <=
// CR test just skips most characters quickly.
bool NeedsLineBreakEncoding(StringView text) {
    for (const Char c : text)
        if (c <= CR && (c == CR || c == LF || c == u'\x08'))
            return true;
    return false;
}

// CR becomes 0x09, LF becomes 0x08 and NUL becomes 0x01. A real tab, 0x08, 0x01 or escape becomes
// the escape plus its letter, so "a\tb\r" gives 'a', 0x10, 'I', 'b', 0x09.
String EncodeLineBreaks(StringView text) {
    if (!NeedsLineBreakEncoding(text))
        return String(text);
    String out;
    out.reserve(text.size() + 2);
    bool marked = false;
    for (const Char c : text) {
        if (c == CR) {
            out += u'\x09';
        } else if (c == LF) {
            out += kCodeMark;
            marked = true;
        } else if (c == 0) {
            out += u'\x01';
        } else if (const Char letter = EscapeLetter(c)) {
            out += kLineEscape;
            out += letter;
        } else {
            out += c;
        }
    }
    // A text with no LF gets an escape and mark at its end, so the result always holds 0x08, which
    // DecodeLineBreaks looks for. The example above ends in 0x10, 0x08.
    if (!marked) {
        out += kLineEscape;
        out += kCodeMark;
    }
    return out;
}

String DecodeLineBreaks(StringView text, bool multiLine) {
    String out;
    // Text without 0x08 was never encoded and passes through unchanged.
    if (Contains(text, u'\x08')) {
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const Char c = text[i];
            if (c == u'\x09') {
                out += CR;
            } else if (c == u'\x08') {
                out += LF;
            } else if (c == u'\x01') {
                out += Char(0);
            } else if (c == kLineEscape && i + 1 < text.size() &&
                       (text[i + 1] == kCodeMark || EscapedChar(text[i + 1]) != 0)) {
                // The mark decodes to nothing, while a letter gives back its character.
                if (text[++i] != kCodeMark)
                    out += EscapedChar(text[i]);
            } else {
                out += c;
            }
        }
    } else {
        out = String(text);
    }
    // Single-line callers get only the text before the first CR.
    if (!multiLine)
        return CutFirstLine(out, false);
    return out;
}

namespace {

// Every CR LF of a text as character 11, the spreadsheet's convention for a cell's own line breaks.
String WithVerticalTabs(StringView text) {
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the CR LF pair is replaced; a lone CR or LF is copied unchanged.
        if (text[i] == CR && i + 1 < text.size() && text[i + 1] == LF) {
            out += VT;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// Inner quotes are not doubled here, unlike in QuotedExchangeField.
void QuoteMultiLine(String& text) {
    text = u'"' + WithVerticalTabs(text) + u'"';
}

bool NeedsExchangeQuotes(StringView text) {
    for (const Char c : text)
        if (c == u'\t' || c == CR || c == LF || c == u'"')
            return true;
    return false;
}

// Each quote is doubled and the whole is wrapped in quotes, so a"b becomes "a""b".
String QuotedExchangeField(StringView text) {
    String out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const Char c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

// With lineBreaksAsVT the field is always quoted. Otherwise only a tab, CR, LF or quote calls for
// quotes.
String ExchangeField(StringView text, bool lineBreaksAsVT) {
    if (lineBreaksAsVT)
        return QuotedExchangeField(WithVerticalTabs(text));
    if (NeedsExchangeQuotes(text))
        return QuotedExchangeField(text);
    return String(text);
}

void VTToCRLF(String& text) {
    if (Contains(text, VT))
        text = ReplaceChar(text, VT, u"\r\n");
}

// CR becomes '~' and every LF is dropped, so "a\r\nb" gives "a~b" and a lone LF vanishes;
// TildeToLineBreaks turns each '~' back into CR LF.
void LineBreaksToTilde(String& text) {
    String out;
    out.reserve(text.size());
    for (Char c : text) {
        if (c == CR)
            out += u'~';
        else if (c != LF)
            out += c;
    }
    text = std::move(out);
}

void TildeToLineBreaks(String& text) {
    text = ReplaceChar(text, u'~', u"\r\n");
    // A text of just "^" stands for empty text.
    if (text == u"^")
        text.clear();
}

// CR becomes a backslash and 'n', and LF is dropped. UnescapeNewLines turns each pair back into a
// lone CR, so "a\r\nb" comes back as "a\rb".
String EscapeNewLines(StringView text) {
    String out;
    out.reserve(text.size());
    for (Char c : text) {
        if (c == CR)
            out += u"\\n";
        else if (c != LF)
            out += c;
    }
    return out;
}

String UnescapeNewLines(StringView text) {
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
            out += CR;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Only the CR of a CR LF pair is removed, and a lone CR stays.
void CRLFToLF(String& text) {
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == CR && i + 1 < text.size() && text[i + 1] == LF))
            out += text[i];
    text = std::move(out);
}

String RemoveCR(StringView text) {
    return ReplaceChar(text, CR, u"");
}

// Each CR becomes LF, so a CR LF pair becomes two LFs.
String CRToLF(StringView text) {
    String out(text);
    for (Char& c : out)
        if (c == CR)
            c = LF;
    return out;
}

// Without a CR, the whole source is returned and source is emptied. With keepRest, the CR and one
// following LF are dropped, so "ab\r\ncd" returns "ab" and leaves "cd"; without keepRest, source
// is emptied.
String CutFirstLine(String& source, bool keepRest) {
    const size_t found = source.find(CR);
    if (found == String::npos) {
        String line = std::move(source);
        source.clear();
        return line;
    }
    String line = source.substr(0, found);
    if (keepRest) {
        size_t restStart = found + 1;
        if (restStart < source.size() && source[restStart] == LF)
            ++restStart;
        source.erase(0, restStart);
    } else {
        source.clear();
    }
    return line;
}

// Each CR skips two characters, taking CR LF as one break, and adds a line only when at least two
// characters follow it. So a trailing break adds none: "a\r\nb" has 2 lines and "a\r\n" has 1.
Integer CountLines(StringView text, bool multiLine) {
    if (!multiLine)
        return 1;
    Integer lines = 1;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == CR) {
            if (i + 2 < text.size())
                ++lines;
            i += 2;
        } else {
            ++i;
        }
    }
    return lines;
}

// canvas must not be null. Measuring stops at the first empty line, so lines after a blank line
// are never measured, and on equal widths the earlier line wins.
String GetWidestLine(TCanvas* canvas, const String& text) {
    String rest = text;
    String widest;
    int widestWidth = -1;
    while (!rest.empty()) {
        String line = CutFirstLine(rest, true);
        if (line.empty())
            break;
        int width = canvas->TextWidth(line);
        if (width > widestWidth) {
            widestWidth = width;
            widest = std::move(line);
        }
    }
    return widest;
}

String DoubleQuoteChars(StringView text) {
    return ReplaceChar(text, u'"', u"\"\"");
}

// Each pair of c becomes one: with '\'' the text "a''''b" gives "a''b" and "'''" gives "''".
String UndoubleChar(StringView text, Char c) {
    if (!Contains(text, c))
        return String(text);
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == c && i + 1 < text.size() && text[i + 1] == c)
            ++i;
    }
    return out;
}

namespace {

// The position (from 1) of the next unpaired c at or after index start (from 0), or 0.
Integer NextUnpairedChar(StringView text, Char c, size_t start) {
    // A run of c is unpaired when its length is odd or it reaches the end of the text. The result
    // runEnd is the 1-based position of the run's last character, so for ab""c"d the pair is
    // skipped and the lone quote at index 5 gives 6.
    size_t i = start;
    while (i < text.size()) {
        if (text[i] != c) {
            ++i;
            continue;
        }
        size_t runEnd = i;
        while (runEnd < text.size() && text[runEnd] == c)
            ++runEnd;
        if ((runEnd - i) % 2 == 1 || runEnd == text.size())
            return static_cast<Integer>(runEnd);
        i = runEnd;
    }
    return 0;
}

} // namespace

Integer FindUnpairedChar(StringView text, Char c, Integer& position) {
    position = NextUnpairedChar(text, c, 0);
    return position;
}

Integer CountUnpairedChars(StringView text, Char c) {
    Integer count = 0;
    Integer found = 0;
    // Each search starts at 0-based index found, just past the last run returned. A run at the
    // text's end returns its length, after which the next search returns 0.
    while ((found = NextUnpairedChar(text, c, static_cast<size_t>(found))) > 0)
        ++count;
    return count;
}

// Both OEM conversions return the text unchanged.
String ConvertToOem(StringView text) {
    return String(text);
}

String ConvertFromOem(StringView text) {
    return String(text);
}

// ---- URLs

bool HasURLScheme(StringView text) {
    // The scheme may stand anywhere in the text, not only at its start.
    return Pos(u"://", text) > 0 || Pos(u"mailto:", text) > 0;
}

void StripURLScheme(String& text) {
    Integer found = Pos(u"://", text);
    if (found > 0) {
        Delete(text, 1, found + 2);
        return;
    }
    // For "mailto:a", found is 1, so 7 characters go and "a" is left.
    found = Pos(u"mailto:", text);
    if (found > 0)
        Delete(text, 1, found + 6);
}

// ---- Cell text kinds and wide text

Integer CellTextKind(StringView text, bool htmlAllowed) {
    if (text.empty())
        return CellKindPlain;
    // Reads past the end see a blank, which keeps every look-ahead inside the text without a copy.
    auto at = [text](size_t i) { return i < text.size() ? text[i] : u' '; };
    // The checks run in order, and the first match wins.
    if (text[0] == u'=')
        return CellKindFormula;
    if (text[0] == u'|' && at(1) == u'\\') {
        // A formula in wide form: "|\", then 0 and "=" for its first character and 0 for the next.
        if (text.size() >= 4 && at(3) == u'=' && at(4) == 0)
            return CellKindFormula;
        // Index 4 must hold a real 0. A wide text of the single character '=' has four units, so
        // at(4) reads the blank past the end and the text counts as wide, not as a formula.
        return CellKindWide;
    }
    if (text[0] == u'{' && at(1) == u'\\')
        return CellKindRTF;
    if (htmlAllowed) {
        // Any '<' followed by '/', or by p, i, b or c in either case, makes the text HTML, as in
        // "<b>", "</" or "x<c". A '<' at the very end is followed by the blank and does not count.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'<')
                continue;
            const Char next = UpCase(at(i + 1));
            if (next == u'/' || next == u'P' || next == u'I' || next == u'B' || next == u'C')
                return CellKindHTML;
        }
    }
    return CellKindPlain;
}

// Each UTF-16 unit is written as two units holding its high and low byte, so "A" becomes "|\", 0,
// 0x41.
String EncodeWideText(StringView text) {
    String out;
    out.reserve(2 + 2 * text.size());
    out += u"|\\";
    for (Char c : text) {
        out += static_cast<Char>(c >> 8);
        out += static_cast<Char>(c & 0xFF);
    }
    return out;
}

String DecodeWideText(StringView text) {
    // Text without the "|\" prefix is returned as it is.
    if (text.size() < 2 || text[0] != u'|' || text[1] != u'\\')
        return String(text);
    String out;
    out.reserve((text.size() - 2) / 2);
    // Only the low byte of each unit is used, and an odd last unit is dropped.
    for (size_t i = 2; i + 1 < text.size(); i += 2)
        out += static_cast<Char>(((text[i] & 0xFF) << 8) | (text[i + 1] & 0xFF));
    return out;
}
