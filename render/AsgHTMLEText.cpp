// Text utilities of the mini-HTML unit: entities, plain text, search marks, string primitives and the
// routines that read and rewrite form-control tags inside a text.
#include "render/AsgHTMLE.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/rtl/Convert.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"
#include "platform/win32/shell.h"
#include "platform/win32/wingdi.h"
#include "render/AsgHTMLEPrivate.h"

namespace asghtmle {

// Names and characters of the named entities, in search order.
const TEntity kEntities[kEntityCount] = {
    {u"&eacute;", u'\u00E9'}, {u"&egrave;", u'\u00E8'}, {u"&euml;", u'\u00EB'},   {u"&ecirc;", u'\u00EA'},
    {u"&oacute;", u'\u00F3'}, {u"&ograve;", u'\u00F2'}, {u"&ouml;", u'\u00F6'},   {u"&ocirc;", u'\u00F4'},
    {u"&iacute;", u'\u00ED'}, {u"&igrave;", u'\u00EC'}, {u"&iuml;", u'\u00EF'},   {u"&icirc;", u'\u00EE'},
    {u"&uacute;", u'\u00FA'}, {u"&ugrave;", u'\u00F9'}, {u"&uuml;", u'\u00FC'},   {u"&ucirc;", u'\u00FB'},
    {u"&aacute;", u'\u00E1'}, {u"&agrave;", u'\u00E0'}, {u"&auml;", u'\u00E4'},   {u"&acirc;", u'\u00E2'},
    {u"&Eacute;", u'\u00C9'}, {u"&Egrave;", u'\u00C8'}, {u"&Euml;", u'\u00CB'},   {u"&Ecirc;", u'\u00CA'},
    {u"&Oacute;", u'\u00D3'}, {u"&Ograve;", u'\u00D2'}, {u"&Ouml;", u'\u00D6'},   {u"&Ocirc;", u'\u00D4'},
    {u"&Iacute;", u'\u00CD'}, {u"&Igrave;", u'\u00CC'}, {u"&Iuml;", u'\u00CF'},   {u"&Icirc;", u'\u00CE'},
    {u"&Uacute;", u'\u00DA'}, {u"&Ugrave;", u'\u00D9'}, {u"&Uuml;", u'\u00DC'},   {u"&Ucirc;", u'\u00DB'},
    {u"&Aacute;", u'\u00C1'}, {u"&Agrave;", u'\u00C0'}, {u"&Auml;", u'\u00C4'},   {u"&Acirc;", u'\u00C2'},
    {u"&ccedil;", u'\u00E7'}, {u"&Ccedil;", u'\u00C7'}, {u"&oslash;", u'\u00F8'}, {u"&Oslash;", u'\u00D8'},
    {u"&aring;", u'\u00E5'},  {u"&Aring;", u'\u00C5'},  {u"&copy;", u'\u00A9'},   {u"&reg;", u'\u00AE'},
    {u"&euro;", u'\u20AC'},   {u"&laquo;", u'\u00AB'},  {u"&raquo;", u'\u00BB'},
};

// Only the ASCII letters a to z change, by 32. Every other character, accented letters included,
// is kept, so markup names match in any ASCII case while text in other scripts is compared as
// written.
Char UpAscii(Char c) {
    return c >= u'a' && c <= u'z' ? Char(c - 32) : c;
}

// The copy has the length of s and each character stays at its index, so callers can find a tag in
// the upper-cased copy and cut the same span from the text as written.
String UpperAscii(StringView s) {
    String result(s);
    for (Char& c : result)
        c = UpAscii(c);
    return result;
}

// Replaces every occurrence in one scan from the left. A replacement is never searched again, so
// encoding and decoding are exact inverses (the text "&amp;amp;" decodes to "&amp;", and a literal
// "*amp;" in the text is left alone).
String ReplaceAll(StringView text, StringView pattern, StringView replacement) {
    String result;
    size_t from = 0;
    // The search runs over text, never over result: replacing "&" by "&amp;" in "a&b&" gives
    // "a&amp;b&amp;".
    for (;;) {
        size_t at = text.find(pattern, from);
        if (at == StringView::npos)
            break;
        result.append(text.substr(from, at - from));
        result.append(replacement);
        from = at + pattern.size();
    }
    // No occurrence was found, so the text is answered as it is, without the piecewise copy.
    if (from == 0)
        return String(text);
    result.append(text.substr(from));
    return result;
}

// Removes every "<NAME>" and "</NAME>", found without regard to case.
String RemoveMarks(StringView text, StringView upperName) {
    // Each "<" of the text is compared, at the same index, against the upper-cased copy, so
    // upperName must already be upper-case. A mark with attributes, such as "<HI x>", is not
    // exactly the open string and stays. Example: "a<hi>b</Hi>" with upperName "HI" gives "ab".
    String open(u"<");
    open.append(upperName).append(u">");
    String close(u"</");
    close.append(upperName).append(u">");
    String upper = UpperAscii(text);
    String result;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            StringView rest = StringView(upper).substr(i);
            if (rest.starts_with(open)) {
                i += open.size();
                continue;
            }
            if (rest.starts_with(close)) {
                i += close.size();
                continue;
            }
        }
        result += text[i++];
    }
    return result;
}

bool IsCleanNumber(StringView text, Integer& value) {
    return TryStrToInt(text, value);
}

// Room for the piece and two joiners. A piece running past the run's end takes only the characters
// that are there.
String JoinedPiece(const String& runText, size_t from, const VISUAL_PIECE& piece) {
    String shown;
    shown.reserve(size_t(piece.count) + 2);
    if (piece.joinsBefore)
        shown += ZERO_WIDTH_JOINER;
    shown.append(runText, from, size_t(piece.count));
    if (piece.joinsAfter)
        shown += ZERO_WIDTH_JOINER;
    return shown;
}

} // namespace asghtmle

using namespace asghtmle;

// ---- String primitives ----

Integer PosText(StringView Sub, StringView Text) {
    // Answers a 1-based position, found without regard to ASCII case. It answers 0 both when Sub
    // is empty and when it is missing: PosText("ssys:", "SSYS:3") is 1. ReplaceFirstText and
    // ShellIconSource rely on 0 meaning nothing found.
    if (Sub.empty())
        return 0;
    String upperText = UpperAscii(Text);
    String upperSub = UpperAscii(Sub);
    size_t at = upperText.find(upperSub);
    return at == String::npos ? 0 : Integer(at + 1);
}

Integer PosUpper(StringView Sub, StringView Text, Integer& Position) {
    // Only Text is upper-cased and Sub is searched as given, so a Sub holding a lower-case ASCII
    // letter finds nothing. An empty Sub gives 0 without a search.
    Position = Sub.empty() ? 0 : Pos(Sub, UpperAscii(Text));
    return Position;
}

bool ReplaceFirstText(StringView Pattern, StringView Replacement, String& Text) {
    // The position is 1-based, hence at - 1. Upper-casing keeps lengths, so Pattern.size()
    // characters of Text are exactly the ones matched.
    Integer at = PosText(Pattern, Text);
    if (at == 0)
        return false;
    Text.replace(size_t(at - 1), Pattern.size(), Replacement);
    return true;
}

Integer StrToIntLoose(StringView Text) {
    // Never fails. It reads blanks, then one sign, then "$" or "0x" for hexadecimal, then digits
    // up to the first other character. "12px" gives 12, "  -0x1A" gives -26, and "" and "abc" give
    // 0.
    size_t i = 0;
    while (i < Text.size() && (Text[i] == u' ' || Text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+'))
        negative = Text[i++] == u'-';
    int base = 10;
    if (i < Text.size() && Text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < Text.size() && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Accumulates with saturation: attribute values come from untrusted markup.
    Int64 value = 0;
    for (; i < Text.size(); ++i) {
        Char c = UpAscii(Text[i]);
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Capping each step at the Integer maximum keeps value * 16 + 15 inside Int64.
        // "99999999999" answers the maximum, and its negative answers the maximum's negation.
        value = std::min<Int64>(value * base + digit, Int64(std::numeric_limits<Integer>::max()));
    }
    return Integer(negative ? -value : value);
}

Byte HexPairUnchecked(Char High, Char Low) {
    // Each character is reduced to four bits with no check: "7F" gives 127. Lower-case letters
    // work too, since ('f' - 'A' + 10) & 0xF is 15. The result is always a byte.
    auto digit = [](Char c) -> int { return c >= u'A' ? (c - u'A' + 10) & 0xF : (c - u'0') & 0xF; };
    return Byte(digit(High) * 16 + digit(Low));
}

bool IsFolderPath(const String& Path) {
    // The error_code overload answers false for a missing path or a failed query instead of
    // throwing. The UTF-16 path is passed as UTF-8.
    std::error_code error;
    return !Path.empty() && std::filesystem::is_directory(StringToUtf8(Path), error);
}

void StretchBitmapToRect(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
    // Nothing is drawn without a canvas, or for a missing or empty bitmap.
    if (Canvas == nullptr || Bitmap == nullptr || Bitmap->Empty())
        return;
    Canvas->StretchDraw(Rect, Bitmap);
}

bool ShellIconSource(const String& Source, HIMAGELIST& List, Integer& Index) {
    UINT size;
    // The five-character prefix, in any case, picks the list: "SSYS:" gives small icons, "LSYS:"
    // large, and anything else is not a system icon source. What follows is either an index into
    // the system list or a path whose icon is asked for. An index is accepted only inside the
    // list's image count, so "LSYS:3" needs at least four images.
    if (PosText(u"SSYS:", Source) == 1)
        size = SHGFI_SMALLICON;
    else if (PosText(u"LSYS:", Source) == 1)
        size = SHGFI_LARGEICON;
    else
        return false;
    String path = Source.substr(5);
    Integer number;
    if (IsCleanNumber(path, number)) {
        // Any name gives the list itself.
        List = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
            u"x", FILE_ATTRIBUTE_NORMAL, nullptr, 0, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | size));
        Index = number;
        return List != nullptr && number >= 0 && number < ImageList_GetImageCount(List);
    }
    if (path.empty())
        return false;
    UINT flags = SHGFI_SYSICONINDEX | size;
    // A name that is neither an existing file nor a folder is looked up by its attributes alone,
    // without the disk being asked.
    if (!FileExists(path) && !DirectoryExists(path))
        flags |= SHGFI_USEFILEATTRIBUTES;
    SHFILEINFOW info{};
    List = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags));
    Index = info.iIcon;
    return List != nullptr;
}

void DrawShellIcon(TCanvas* Canvas, HIMAGELIST List, Integer Index, const TRect& Rect, bool Stretch) {
    if (Canvas == nullptr)
        return;
    // Unstretched, the icon is drawn at its own size at the rect's top left. Stretched, it is
    // first drawn at its own size onto a bitmap, which is then stretched into rect. Nothing is
    // drawn when the icon size cannot be read or drawing onto the bitmap fails.
    if (!Stretch) {
        ImageList_Draw(List, Index, Canvas->Handle(), Rect.Left, Rect.Top, ILD_TRANSPARENT);
        return;
    }
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(List, &cx, &cy))
        return;
    // As image-list pictures are: on the bitmap's own white, then stretched.
    TBitmap bitmap;
    bitmap.SetSize(cx, cy);
    bitmap.Canvas()->FillRect(TRect(0, 0, cx, cy));
    if (ImageList_Draw(List, Index, bitmap.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT))
        StretchBitmapToRect(Canvas, Rect, &bitmap);
}

String PasswordMask(const String& Text) {
    // One asterisk per UTF-16 unit, so a character outside the basic plane shows as two.
    return String(Text.size(), u'*');
}

// ---- Entities ----

// One scan from the left, so that decoding is the exact inverse of EncodeHTMLEntities: replacing
// entity by entity would turn an encoded "&quot;" (written "&amp;quot;") into a double quote.
String DecodeHTMLEntities(const String& Text, bool WithTable) {
    // A text without "&" is answered as it is. Otherwise the four basic entities are tried first,
    // and the table only when WithTable is set and none matched; the first table name in order
    // wins. Any other "&" sequence, such as "&nbsp;", is copied unchanged. Example: "&amp;lt;"
    // gives "&lt;", because the scan goes on after the decoded "&".
    if (Text.find(u'&') == String::npos)
        return Text;
    static const TEntity kBasic[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}};
    String result;
    result.reserve(Text.size());
    size_t i = 0;
    while (i < Text.size()) {
        if (Text[i] == u'&') {
            StringView rest = StringView(Text).substr(i);
            const TEntity* found = nullptr;
            for (const TEntity& entity : kBasic)
                if (rest.starts_with(entity.name))
                    found = &entity;
            if (found == nullptr && WithTable)
                for (const TEntity& entity : kEntities)
                    if (rest.starts_with(entity.name)) {
                        found = &entity;
                        break;
                    }
            if (found != nullptr) {
                result += found->character;
                i += StringView(found->name).size();
                continue;
            }
        }
        result += Text[i++];
    }
    return result;
}

String EncodeHTMLEntities(const String& Text, bool WithTable) {
    // The ampersand goes first, so the "&" of each entity written afterwards is not encoded again:
    // "<a&>" gives "&lt;a&amp;&gt;". Single quotes and spaces stay as they are; with WithTable
    // each table character becomes its name.
    String result = ReplaceAll(Text, u"&", u"&amp;");
    result = ReplaceAll(result, u"\"", u"&quot;");
    result = ReplaceAll(result, u"<", u"&lt;");
    result = ReplaceAll(result, u">", u"&gt;");
    if (WithTable)
        for (const TEntity& entity : kEntities)
            result = ReplaceAll(result, StringView(&entity.character, 1), entity.name);
    return result;
}

String SpacesToNbsp(const String& Text) {
    // Each single space becomes one "&nbsp;", and nothing else is encoded.
    return ReplaceAll(Text, u" ", u"&nbsp;");
}

// ---- Plain text ----

String MiniHTMLToPlainText(const String& Text) {
    // Line breaks are handled first: "<BR>" and "<HR>", written exactly so in any case and without
    // attributes, become CR LF. Then every span from "<" to the next ">" is dropped, and a "<"
    // with no ">" after it keeps the rest as written. Entities stay encoded. Example:
    // "a<br>b<B>c</B>" gives "a", CR LF, "bc".
    String text = Text;
    for (StringView tag : {StringView(u"<BR>"), StringView(u"<HR>")}) {
        // The text is upper-cased afresh for each tag, since replacing "<BR>" by two characters
        // has moved every later index.
        String upper = UpperAscii(text);
        String replaced;
        size_t from = 0;
        for (size_t at; (at = upper.find(tag, from)) != String::npos; from = at + tag.size()) {
            replaced.append(text, from, at - from);
            replaced.append(u"\r\n");
        }
        replaced.append(text, from);
        text = std::move(replaced);
    }
    String result;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find(u'<', i);
        if (open == String::npos) {
            result.append(text, i);
            break;
        }
        size_t close = text.find(u'>', open);
        if (close == String::npos) {
            result.append(text, i);
            break;
        }
        result.append(text, i, open - i);
        i = close + 1;
    }
    return result;
}

String StripHTMLTags(const String& Text) {
    // Unlike MiniHTMLToPlainText, it stops at the first ">" met before the next "<" and keeps
    // everything from there as written. For example, "a > b<i>c" comes back whole.
    String result;
    size_t i = 0;
    for (;;) {
        size_t open = Text.find(u'<', i);
        size_t close = Text.find(u'>', i);
        if (open == String::npos || close == String::npos || close < open)
            break;
        result.append(Text, i, open - i);
        i = close + 1;
    }
    result.append(Text, i);
    return result;
}

// ---- Search marks ----

namespace {

String UpperLocale(const String& text) {
    return AnsiUpperCase(text);
}

// The HTML path of MarkTextMatches: plain positions count a tag as nothing and an entity as one
// character; matches are marked without breaking tags.
String MarkHTMLMatches(const String& text, const String& compare, const String& search, const String& open,
                       const String& close) {
    // Matches are taken from compare without overlap, each search starting after the previous
    // match, so "aaa" searched for "aa" marks one match. compare holds the text without tags and
    // with entities decoded, so its positions count plain characters.
    std::vector<size_t> matches;
    for (size_t at = compare.find(search); at != String::npos; at = compare.find(search, at + search.size()))
        matches.push_back(at);
    if (matches.empty())
        return text;
    String result;
    size_t i = 0;     // position in text
    size_t plain = 0; // plain characters passed
    // Copies one markup item (a tag, an entity or a character) and tells whether it was a character.
    auto copyItem = [&](bool& closedFont) {
        closedFont = false;
        if (text[i] == u'<') {
            size_t end = text.find(u'>', i);
            end = end == String::npos ? text.size() : end + 1;
            StringView tag(text.data() + i, end - i);
            // A tag starting with "</FONT", in any case, is reported so that the mark can be
            // closed and opened again right after it.
            closedFont = UpperAscii(tag.substr(0, std::min<size_t>(tag.size(), 6))) == u"</FONT";
            result.append(tag);
            i = end;
            return false;
        }
        // An entity, up to its ";" or the end of the text, counts as one plain character.
        if (text[i] == u'&') {
            size_t end = text.find(u';', i);
            end = end == String::npos ? text.size() : end + 1;
            result.append(text, i, end - i);
            i = end;
            return true;
        }
        result += text[i++];
        return true;
    };
    bool closedFont = false;
    for (size_t match : matches) {
        // Tags count nothing here, so plain reaches match at the match's first character.
        while (i < text.size() && plain < match)
            if (copyItem(closedFont))
                ++plain;
        // Tags right before the match stay outside the mark.
        while (i < text.size() && text[i] == u'<')
            copyItem(closedFont);
        result += open;
        size_t end = match + search.size();
        // The matched characters go inside the mark, with any tags between them. After a closing
        // font tag the mark is closed and opened again right behind it.
        while (i < text.size() && plain < end) {
            if (copyItem(closedFont))
                ++plain;
            else if (closedFont)
                result += close + open;
        }
        result += close;
    }
    // The text after the last match is copied as it is.
    result.append(text, i);
    return result;
}

} // namespace

String MarkTextMatches(const String& Text, const String& Search, const String& MarkName, bool FullText,
                       bool CaseSensitive) {
    // Example on the plain path, with MarkName "hi": "a<b" searched for "b" gives
    // "a&lt;<HI>b</HI>", each piece encoded without the table. The answer now holds "</", so on
    // the next call it counts as HTML; this is why RemoveTextMarks decodes.
    String name = UpperAscii(MarkName);
    String open = u"<" + name + u">";
    String close = u"</" + name + u">";
    // Old marks come off as RemoveTextMarks takes them, so that a text left without markup is plain
    // again and is not encoded a second time below.
    String text = RemoveTextMarks(Text, MarkName);
    // A text counts as HTML only when it holds a closing tag, so "<b>" alone is plain and gets
    // encoded.
    bool isHTML = text.find(u"</") != String::npos;
    String compare = isHTML ? DecodeHTMLEntities(StripHTMLTags(text), true) : text;
    String search = Search;
    if (!CaseSensitive) {
        compare = UpperLocale(compare);
        search = UpperLocale(search);
    }
    // In whole-text mode the whole compared text must equal the search. The mark then wraps all of
    // it, and a plain text is encoded with the table.
    if (FullText) {
        if (compare != search)
            return text;
        return open + (isHTML ? text : EncodeHTMLEntities(text, true)) + close;
    }
    // An empty search leaves the text unmarked.
    if (search.empty())
        return text;
    if (isHTML)
        return MarkHTMLMatches(text, compare, search, open, close);
    size_t at = compare.find(search);
    if (at == String::npos)
        return text;
    String result;
    size_t from = 0;
    for (; at != String::npos; at = compare.find(search, from)) {
        result += EncodeHTMLEntities(text.substr(from, at - from), false);
        result += open + EncodeHTMLEntities(text.substr(at, search.size()), false) + close;
        from = at + search.size();
    }
    result += EncodeHTMLEntities(text.substr(from), false);
    return result;
}

String RemoveTextMarks(const String& Text, const String& MarkName) {
    // Decoding happens only when the text held a closing tag before and none is left once the
    // marks come off, that is, when the marks were its only markup. So "a&lt;<HI>b</HI>" becomes
    // "a<b", while a text that keeps other tags stays encoded.
    bool hadHTML = Text.find(u"</") != String::npos;
    String text = RemoveMarks(Text, UpperAscii(MarkName));
    // A whole-text mark encodes with the named entities, so they are decoded too.
    if (hadHTML && text.find(u"</") == String::npos)
        return DecodeHTMLEntities(text, true);
    return text;
}

// ---- Form controls ----

namespace {

// The value after NAME= in the upper-cased body: the text between the next two double quotes.
bool ControlAttribute(StringView body, StringView upperBody, StringView name, String& value) {
    // The key is searched in the upper-cased body, so name must be upper-case, and the value is
    // cut from the body as written. The answer is true whenever NAME= is present, even when its
    // quotes are missing and the value is empty.
    String key = String(name) + u"=";
    size_t at = upperBody.find(key);
    if (at == StringView::npos)
        return false;
    size_t q1 = body.find(u'"', at + key.size());
    size_t q2 = q1 == StringView::npos ? q1 : body.find(u'"', q1 + 1);
    value = q2 == StringView::npos ? String() : String(body.substr(q1 + 1, q2 - q1 - 1));
    return true;
}

// Every control tag of a text: where its body starts (after "<CONTROL") and ends (before ">").
struct TControlSpan {
    size_t tagStart; // the "<"
    // Just after "<CONTROL", at the space before the attributes. For a tag with no ">", bodyEnd
    // and tagEnd are the end of the text.
    size_t bodyStart;
    size_t bodyEnd;
    size_t tagEnd; // after ">"
};

std::vector<TControlSpan> ControlSpans(const String& text) {
    // Only "<CONTROL " followed by a space, in any ASCII case, opens a span. Each search goes on
    // one past the previous start, so every occurrence is listed in text order.
    std::vector<TControlSpan> spans;
    String upper = UpperAscii(text);
    for (size_t at = upper.find(u"<CONTROL "); at != String::npos; at = upper.find(u"<CONTROL ", at + 1)) {
        size_t close = text.find(u'>', at);
        size_t bodyEnd = close == String::npos ? text.size() : close;
        spans.push_back({at, at + 8, bodyEnd, close == String::npos ? text.size() : close + 1});
    }
    return spans;
}

const TControlSpan* FindControl(const String& text, const std::vector<TControlSpan>& spans, const String& id,
                                THTMLControlTag& tag) {
    // The first control whose ID equals id, compared with case, wins, and tag holds that control's
    // parse. When none matches, tag holds the last control parsed. The answer points into spans
    // and is valid only as long as spans lives.
    for (const TControlSpan& span : spans) {
        tag = ParseControlTag(StringView(text).substr(span.bodyStart, span.bodyEnd - span.bodyStart));
        if (tag.id == id)
            return &span;
    }
    return nullptr;
}

} // namespace

THTMLControlTag ParseControlTag(StringView TagBody) {
    // TYPE is upper-cased, and VALUE and PROP are decoded with the table, which WriteControlValue
    // undoes when it encodes them again. WIDTH, HEIGHT and MAXLEN stay as written. The has flags
    // tell an attribute present with an empty value from a missing one.
    String upper = UpperAscii(TagBody);
    THTMLControlTag tag;
    ControlAttribute(TagBody, upper, u"TYPE", tag.type);
    tag.type = UpperAscii(tag.type);
    ControlAttribute(TagBody, upper, u"WIDTH", tag.width);
    tag.hasHeight = ControlAttribute(TagBody, upper, u"HEIGHT", tag.height);
    ControlAttribute(TagBody, upper, u"ID", tag.id);
    ControlAttribute(TagBody, upper, u"VALUE", tag.value);
    tag.value = DecodeHTMLEntities(tag.value, true);
    tag.hasProp = ControlAttribute(TagBody, upper, u"PROP", tag.prop);
    tag.prop = DecodeHTMLEntities(tag.prop, true);
    tag.hasMaxLen = ControlAttribute(TagBody, upper, u"MAXLEN", tag.maxLen);
    return tag;
}

bool ContainsControlTag(const String& Text) {
    // This looks for "<CONTROL" without the space that ControlSpans needs, so "<CONTROLX" counts
    // here though no span is found for it.
    return UpperAscii(Text).find(u"<CONTROL") != String::npos;
}

String NextEditableControlID(const String& Text, const String& AfterID) {
    // With an empty AfterID the search starts at the first control. Otherwise it starts after the
    // first control with that ID, which is never answered itself. Buttons, checks and radios are
    // skipped: with controls a (EDIT), b (CHECK) and c (EDIT), the one after "a" is "c". The
    // answer is empty when there is none or AfterID is missing.
    bool passed = AfterID.empty();
    for (const TControlSpan& span : ControlSpans(Text)) {
        THTMLControlTag tag =
            ParseControlTag(StringView(Text).substr(span.bodyStart, span.bodyEnd - span.bodyStart));
        if (!passed) {
            passed = tag.id == AfterID;
            continue;
        }
        if (tag.type != u"BUTTON" && tag.type != u"CHECK" && tag.type != u"RADIO")
            return tag.id;
    }
    return String();
}

bool ReadControlValue(const String& Text, const String& ID, String& Value) {
    // Value is left untouched when no control has ID.
    THTMLControlTag tag;
    if (FindControl(Text, ControlSpans(Text), ID, tag) == nullptr)
        return false;
    Value = tag.value;
    return true;
}

String ReadControlProp(const String& Text, const String& ID) {
    // Empty both when no control has ID and when that control has no PROP.
    THTMLControlTag tag;
    return FindControl(Text, ControlSpans(Text), ID, tag) ? tag.prop : String();
}

Integer ReadControlMaxLen(const String& Text, const String& ID) {
    THTMLControlTag tag;
    if (FindControl(Text, ControlSpans(Text), ID, tag) == nullptr)
        return 0;
    // Leading digits only.
    Integer value = 0;
    // Reading stops at the first non-digit, so "12px" gives 12 and "-5" gives 0. A value that has
    // reached 100,000,000 jumps to 1,000,000,000 on the next digit and stays there. So any ten or
    // more digits give 1,000,000,000, while "123456789" is kept as is.
    for (Char c : tag.maxLen) {
        if (c < u'0' || c > u'9')
            break;
        value = value >= 100000000 ? 1000000000 : value * 10 + (c - u'0');
    }
    return value;
}

bool WriteControlValue(String& Text, const String& ID, const String& Value) {
    // The whole tag after its "<" is rewritten in a fixed attribute order, ending in ">" even when
    // it had none. Other attributes are dropped, and WIDTH and TYPE are written even when missing.
    // Example: <control id="n" type="edit" width="40" value="a"> set to "x<y" becomes <CONTROL
    // ID="n" VALUE="x&lt;y" WIDTH="40" TYPE="EDIT">.
    std::vector<TControlSpan> spans = ControlSpans(Text);
    THTMLControlTag tag;
    const TControlSpan* span = FindControl(Text, spans, ID, tag);
    if (span == nullptr)
        return false;
    const String q = u"\"";
    String body = u"CONTROL ID=" + q + ID + q + u" VALUE=" + q + EncodeHTMLEntities(Value, true) + q +
                  u" WIDTH=" + q + tag.width + q + u" TYPE=" + q + tag.type + q;
    if (tag.hasProp)
        body += u" PROP=" + q + EncodeHTMLEntities(tag.prop, true) + q;
    if (tag.hasMaxLen)
        body += u" MAXLEN=" + q + tag.maxLen + q;
    if (tag.hasHeight)
        body += u" HEIGHT=" + q + tag.height + q;
    body += u">";
    Text.replace(span->tagStart + 1, span->tagEnd - span->tagStart - 1, body);
    return true;
}

String UncheckAllRadioControls(const String& Text) {
    // IDs are gathered from the text as given first. Each write then finds its control again by ID
    // in the changed copy, since a rewrite moves every later tag.
    String text = Text;
    std::vector<String> ids;
    for (const TControlSpan& span : ControlSpans(Text)) {
        THTMLControlTag tag =
            ParseControlTag(StringView(Text).substr(span.bodyStart, span.bodyEnd - span.bodyStart));
        if (tag.type == u"RADIO")
            ids.push_back(tag.id);
    }
    for (const String& id : ids)
        WriteControlValue(text, id, u"FALSE");
    return text;
}
