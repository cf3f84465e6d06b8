// Tests of the grid's text utilities: natural comparison, searching and splitting, case and character
// classes, the line-break and quoting forms of the grid's files, URLs, cell text kinds and wide text.
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "platform/framework/Graphics.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UString.h"
#include "widgets/AdvUtil.h"

namespace {

int Sign(Integer value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Each pair is checked both ways, so the order must flip when the arguments swap. For "a2" against
// "a10" the digit runs 2 and 10 compare as numbers and give -1, so swapping them gives +1. The
// last two cases hold digit runs longer than 64 bits, so the order must not depend on parsing a
// run into a fixed-width integer.
TEST(AdvUtilTest, CompareLogicalOrdersDigitRunsByValue) {
    struct Case {
        const Char* a;
        const Char* b;
        int order;
    };
    const std::vector<Case> cases = {
        {u"a2", u"a10", -1},
        {u"a10", u"a2", 1},
        {u"file9.txt", u"file10.txt", -1},
        {u"x2y10", u"x2y9", 1},
        {u"abc", u"ABC", 0}, // case does not count
        {u"a007", u"a7", 0}, // leading zeros do not count
        {u"", u"a", -1},
        {u"a", u"a1", -1}, // fewer pieces first
        {u"1", u"a", -1},  // digits before letters
        {u"b1", u"a2", 1}, // text decides before the numbers
        {u"n123456789012345678901234567890", u"n123456789012345678901234567891", -1}, // beyond 64 bits
        {u"n99999999999999999999", u"n100000000000000000000", -1},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the pair in UTF-8, because the Char strings cannot
        // be streamed into the message as they are.
        SCOPED_TRACE(StringToUtf8(c.a) + " vs " + StringToUtf8(c.b));
        EXPECT_EQ(Sign(CompareLogical(c.a, c.b)), c.order);
        EXPECT_EQ(Sign(CompareLogical(c.b, c.a)), -c.order);
    }

    // CompareLogical serves as the std::sort predicate, and case differences are ignored. So "Row
    // 10" lands after "row 3" because 10 is greater than 3 as a number, whatever the case of
    // "Row".
    std::vector<String> names = {u"Row 10", u"row 2", u"Row 1", u"Row 20", u"row 3"};
    std::sort(names.begin(), names.end(),
              [](const String& a, const String& b) { return CompareLogical(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(names, (std::vector<String>{u"Row 1", u"row 2", u"row 3", u"Row 10", u"Row 20"}));
}

TEST(AdvUtilTest, ClampToLimitsTreatsZeroAsNoLimit) {
    struct Case {
        Integer value, lower, upper, expected;
    };
    // A zero bound counts as absent: {25, 0, 0} stays 25 and {-5, 0, 20} stays -5. The cases {25,
    // 10, 10} and {99, 10, 0} show that an upper bound not above the lower one is not applied
    // either.
    const std::vector<Case> cases = {
        {5, 10, 20, 10},  {25, 10, 20, 20}, {15, 10, 20, 15}, {25, 0, 0, 25},
        {25, 10, 10, 25}, {-5, 0, 20, -5},  {99, 10, 0, 99},  {-5, -10, 20, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampToLimits(c.value, c.lower, c.upper), c.expected)
            << c.value << " in " << c.lower << ".." << c.upper;
}

// GridRectContains accepts a plain local struct with only Left, Top, Right and Bottom. Corners
// (1,2) and (3,4) are both inside, so every bound is inclusive.
TEST(AdvUtilTest, GridRectContainsIncludesItsEdges) {
    struct Rect {
        Integer Left, Top, Right, Bottom;
    };
    const Rect rect{1, 2, 3, 4};
    EXPECT_TRUE(GridRectContains(rect, 1, 2));
    EXPECT_TRUE(GridRectContains(rect, 3, 4));
    // (0,3) is outside on the column alone and (2,5) on the row alone, so each axis is tested
    // separately.
    EXPECT_FALSE(GridRectContains(rect, 0, 3));
    EXPECT_FALSE(GridRectContains(rect, 2, 5));
}

TEST(AdvUtilTest, ParseRCReference) {
    struct Point {
        // Both coordinates start at -7 so the failing cases can show that a refused parse writes
        // nothing.
        Integer X = -7;
        Integer Y = -7;
    };
    struct Good {
        const Char* text;
        Integer column, row;
    };
    // R and C match in either case. X receives the number after C, the column, and Y the number
    // after R, the row.
    const std::vector<Good> good = {{u"r12c3", 3, 12}, {u"R1C1", 1, 1}, {u"R100C25", 25, 100}};
    for (const Good& c : good) {
        Point point;
        EXPECT_TRUE(ParseRCReference(c.text, point)) << StringToUtf8(c.text);
        EXPECT_EQ(point.X, c.column);
        EXPECT_EQ(point.Y, c.row);
    }
    // Too short, no row, no R, no C, a column that is no number, a row that is no decimal number.
    for (const Char* text : {u"R1C", u"RC12", u"X1C2", u"R12X", u"R1Cx", u"R$AC1"}) {
        Point point;
        EXPECT_FALSE(ParseRCReference(text, point)) << StringToUtf8(text);
        // A refused reference leaves both coordinates as they were, so a caller can pass its
        // current point and keep it on bad input.
        EXPECT_EQ(point.X, -7); // left alone
        EXPECT_EQ(point.Y, -7);
    }
}

// Both searches answer 1-based positions, with 0 for not found. They differ in the stored output:
// CharPosStore writes only when it finds something, while PosStore always writes, the 0 included.
// In "abcc" the first 'c' is reported, at 3.
TEST(AdvUtilTest, SearchingStoresPositionsAsDocumented) {
    Integer position = 42;
    EXPECT_EQ(CharPosStore(u'x', u"abc", position), 0);
    EXPECT_EQ(position, 42); // left alone when not found
    EXPECT_EQ(CharPosStore(u'c', u"abcc", position), 3);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(PosStore(u"zz", u"abc", position), 0);
    EXPECT_EQ(position, 0); // always written
    EXPECT_EQ(PosStore(u"bc", u"abc", position), 2);
    EXPECT_EQ(position, 2);
    // Only the searched text is upper-cased: "xabcd" is searched as "XABCD", so "BC" is found at 3
    // while the lower-case "bc" never matches.
    EXPECT_EQ(PosInUpperCase(u"BC", u"xabcd"), 3);
    EXPECT_EQ(PosInUpperCase(u"bc", u"xabcd"), 0);      // the substring is not upper-cased
    EXPECT_EQ(PosInUpperCase(u"\u00c9", u"\u00e9"), 0); // a-z only
    // WidePos counts UTF-16 units from 1, so the character after "a" is at 2.
    EXPECT_EQ(WidePos(u"\u4e2d", u"a\u4e2d"), 2);
}

TEST(AdvUtilTest, SplitToStringsKeepsEveryPiece) {
    struct Case {
        const Char* text;
        const Char* delimiter;
        std::vector<String> pieces;
    };
    const std::vector<Case> cases = {
        {u"a,b,,c", u",", {u"a", u"b", u"", u"c"}},
        {u"", u",", {u""}},
        {u"abc", u",", {u"abc"}},
        {u"a,", u",", {u"a", u""}},
        {u"a;;b", u";;", {u"a", u";b"}}, // only the delimiter's first character goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        // The list is seeded with "kept" and the pieces are read from index 1, which checks that
        // SplitToStrings appends to the list rather than clearing it first.
        TStringList list;
        list.Add(u"kept");
        SplitToStrings(c.delimiter, c.text, list);
        std::vector<String> pieces;
        for (Integer i = 1; i < list.Count(); ++i)
            pieces.push_back(list.Strings(i));
        EXPECT_EQ(pieces, c.pieces);
    }

    TStringList lines;
    lines.Add(u"a");
    lines.Add(u"");
    lines.Add(u"bc");
    // JoinLines concatenates with no separator, and the empty middle line adds nothing.
    EXPECT_EQ(JoinLines(lines), u"abc");
}

// CutLeadingField returns the text before the first delimiter and removes both from the source.
// Without a delimiter it returns empty and leaves the source whole. That result equals the one for
// a leading empty field such as ",x", so only the change in the source tells the two apart.
TEST(AdvUtilTest, CutLeadingFieldAndCounting) {
    String source = u"a,b,c";
    EXPECT_EQ(CutLeadingField(source, u","), u"a");
    EXPECT_EQ(source, u"b,c");
    source = u"abc";
    EXPECT_EQ(CutLeadingField(source, u","), u"");
    EXPECT_EQ(source, u"abc");
    source = u",x";
    EXPECT_EQ(CutLeadingField(source, u","), u"");
    EXPECT_EQ(source, u"x");

    // "a\"b\"\"" holds three quote characters, and the optional third argument does not change
    // that count here.
    EXPECT_EQ(CountChar(u"a\"b\"\"", u'"'), 3);
    EXPECT_EQ(CountChar(u"a\"b\"\"", u'"', true), 3);
    EXPECT_EQ(CountChar(u"", u'"'), 0);
    String secret = u"p\u00e4ss";
    // Each character is replaced by the fill character, so the four-character text becomes four
    // asterisks.
    FillWithChar(secret, u'*');
    EXPECT_EQ(secret, u"****");
}

TEST(AdvUtilTest, ProperCase) {
    struct Case {
        const Char* text;
        const Char* expected;
    };
    // A letter after a space, hyphen, apostrophe, period or comma is capitalised. Only the first
    // "mc" in the text gets its next letter upper-cased, so "mcc" ends as "Mcc". "ii" and "iii"
    // stay upper-case only near the end, so "xiv" becomes "Xiv" and a leading "iii" becomes "Iii".
    const std::vector<Case> cases = {
        {u"HELLO WORLD", u"Hello World"},
        {u"mcdonald", u"McDonald"},
        {u"ronald mcdonald", u"Ronald McDonald"},
        {u"a mcb mcc", u"A McB Mcc"}, // only the first " Mc" counts
        {u"john smith iii", u"John Smith III"},
        {u"john paul ii", u"John Paul II"},
        {u"louis xiv", u"Louis Xiv"},
        {u"iii smith", u"Iii Smith"}, // the Roman rule holds near the end only
        {u"anne-marie o'neil", u"Anne-Marie O'Neil"},
        {u"st.john,jr", u"St.John,Jr"},
        {u"\u00e9LAN \u00c9T\u00c9", u"\u00c9lan \u00c9t\u00e9"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProperCase(c.text), c.expected) << StringToUtf8(c.text);
}

TEST(AdvUtilTest, StripDiacriticsKeepsBaseLettersOfAnyLength) {
    struct Case {
        const Char* text;
        const Char* expected;
    };
    // Letters whose Latin base survives decomposition lose only their marks, even outside Latin-1.
    // A letter with no decomposition is dropped entirely, and the Latin-1 characters without a
    // base letter in the last case are kept.
    const std::vector<Case> cases = {
        {u"Cr\u00e8me br\u00fbl\u00e9e", u"Creme brulee"},
        {u"\u00c5ngstr\u00f6m \u00d1", u"Angstrom N"},
        {u"Erd\u0151s \u1ebd", u"Erdos e"},                   // beyond Latin-1, but with a Latin base
        {u"\u0141\u00f3d\u017a", u"odz"},                     // no decomposition: the letter goes
        {u"\u20ac 5 \u4e2d\u00bd\u00df", u" 5 \u00bd\u00df"}, // Latin-1 characters without base stay
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripDiacritics(c.text), c.expected) << StringToUtf8(c.text);

    // Far beyond any fixed buffer.
    String accented;
    String plain;
    // 2000 pairs give 4000 UTF-16 units of input, so any result cut at a fixed length would differ
    // from plain.
    for (int i = 0; i < 2000; ++i) {
        accented += u"\u00e9a";
        plain += u"ea";
    }
    EXPECT_EQ(StripDiacritics(accented), plain);
}

TEST(AdvUtilTest, NumberCharactersFollowTheUnicodeCategories) {
    struct Case {
        Char c;
        bool number;
    };
    // Besides the ASCII digits, the listed code points from other number forms count as numbers.
    // Sign, point, letter, the non-number Latin-1 character and the lone high-surrogate unit
    // 0xD835 do not.
    const std::vector<Case> cases = {
        {u'0', true},      {u'9', true},       {u'a', false},         {u'-', false},
        {u'.', false},     {u'\u00b2', true},  {u'\u00bd', true},     {u'\u216b', true},
        {u'\u0663', true}, {u'\u00aa', false}, {Char(0xD835), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumberChar(c.c), c.number) << int(c.c);
    // The Integer overload takes a whole code point, so a digit beyond the basic plane is
    // recognised. -1 and 0x110000 lie outside the Unicode range and give false.
    EXPECT_TRUE(IsNumberChar(Integer(0x1D7CE))); // a digit beyond the basic plane
    EXPECT_TRUE(IsNumberChar(Integer('7')));
    EXPECT_FALSE(IsNumberChar(Integer(-1)));
    EXPECT_FALSE(IsNumberChar(Integer(0x110000)));

    // IsIntegerChar takes '-' but not '+'. IsNumberFormatChar takes '.' and 'E' but not ','.
    EXPECT_TRUE(IsIntegerChar(u'-'));
    EXPECT_FALSE(IsIntegerChar(u'+'));
    EXPECT_TRUE(IsNumberFormatChar(u'.'));
    EXPECT_TRUE(IsNumberFormatChar(u'E'));
    EXPECT_FALSE(IsNumberFormatChar(u','));
}

TEST(AdvUtilTest, FloatCharactersReadTheLocaleAtEachCall) {
    // These first results rest on the FormatSettings the test starts with, where both '.' and ','
    // are accepted.
    EXPECT_TRUE(IsFloatChar(u'.'));
    EXPECT_TRUE(IsFloatChar(u','));
    EXPECT_FALSE(IsFloatChar(u' '));
    EXPECT_FALSE(IsFloatChar(u'-'));
    EXPECT_TRUE(IsSignedFloatChar(u'-'));
    EXPECT_TRUE(IsSignedFloatChar(u'+'));

    // After the decimal separator becomes ',' and the thousands separator ' ', '.' is refused and
    // ' ' is accepted. So IsFloatChar reads FormatSettings at each call rather than once, and the
    // exponent letter 'e' stays valid throughout.
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u' ';
    EXPECT_TRUE(IsFloatChar(u','));
    EXPECT_TRUE(IsFloatChar(u' '));
    EXPECT_FALSE(IsFloatChar(u'.'));
    EXPECT_TRUE(IsFloatChar(u'e'));
}

// The one-line form is what the grid's text files hold, so these are exact.
TEST(AdvUtilTest, LineBreakEncodingOfStoredCells) {
    // The fields are String rather than Char pointers, so a case can carry an embedded zero
    // character by giving its length explicitly, as the 5-unit cases do.
    struct Case {
        String text;
        String stored;
    };
    const std::vector<Case> cases = {
        {u"a\r\nb", u"a\x09\x08"
                    u"b"},
        {String(u"x\r\0y\n", 5), String(u"x\x09\x01y\x08", 5)},
        {u"a\nb", u"a\x08"
                  u"b"},
        // A CR alone is marked as encoded; the codes' own characters are escaped.
        {u"a\rb", u"a\x09"
                  u"b\x10\x08"},
        {u"t\tb\x08\x01\x10\n", u"t\x10I"
                                u"b\x10H\x10"
                                u"A\x10P\x08"},
        {u"tab\there", u"tab\there"}, // no line break: stored as it is
        {u"", u""},
    };
    // Each case is a round trip: encoding must give the stored form exactly, and decoding with
    // true must restore the original text.
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        EXPECT_EQ(EncodeLineBreaks(c.text), c.stored);
        EXPECT_EQ(DecodeLineBreaks(c.stored, true), c.text);
    }
    // Without character 8 the text is read as it is, tabs included.
    EXPECT_EQ(DecodeLineBreaks(u"a\x09"
                               u"b",
                               true),
              u"a\x09"
              u"b");
    // A single-line reader takes the first line.
    EXPECT_EQ(DecodeLineBreaks(u"one\x09\x08two", false), u"one");
    // With false and no line break in the text, the whole text is the first line.
    EXPECT_EQ(DecodeLineBreaks(u"one", false), u"one");
}

TEST(AdvUtilTest, QuotingAndTildeForms) {
    // QuoteMultiLine wraps the text in double quotes and turns each CRLF pair into a vertical tab,
    // the character VTToCRLF expands again. A lone CR stays, and text without breaks is quoted all
    // the same.
    String text = u"a\r\nb\rc";
    QuoteMultiLine(text);
    EXPECT_EQ(text, u"\"a\x0b"
                    u"b\rc\"");
    text = u"plain";
    QuoteMultiLine(text);
    EXPECT_EQ(text, u"\"plain\"");

    text = u"a\x0b"
           u"b\x0b";
    VTToCRLF(text);
    EXPECT_EQ(text, u"a\r\nb\r\n");

    text = u"a\r\nb\nc\rd";
    // CRLF and a lone CR each become '~', but a lone LF is dropped, so "b\nc" joins into "bc".
    LineBreaksToTilde(text);
    EXPECT_EQ(text, u"a~bc~d");
    text = u"a~b";
    TildeToLineBreaks(text);
    EXPECT_EQ(text, u"a\r\nb");
    // A lone "^" becomes empty text, while in "^~" the caret stays and the tilde is still
    // converted to CRLF.
    text = u"^";
    TildeToLineBreaks(text);
    EXPECT_EQ(text, u"");
    text = u"^~";
    TildeToLineBreaks(text);
    EXPECT_EQ(text, u"^\r\n");

    // EscapeNewLines writes each CRLF as a backslash and 'n' and drops a lone LF. UnescapeNewLines
    // turns each backslash-n into a single CR, not CRLF, and keeps a trailing backslash with
    // nothing after it.
    EXPECT_EQ(EscapeNewLines(u"a\r\nb\nc"), u"a\\nbc");
    EXPECT_EQ(UnescapeNewLines(u"a\\nb\\n"), u"a\rb\r");
    EXPECT_EQ(UnescapeNewLines(u"a\\"), u"a\\");

    text = u"a\r\nb\rc\n";
    // CRLFToLF converts only CRLF pairs and keeps the lone CR. RemoveCR drops every CR. CRToLF
    // turns each CR into LF without touching the LF after it, so "\r\n" becomes "\n\n".
    CRLFToLF(text);
    EXPECT_EQ(text, u"a\nb\rc\n");
    EXPECT_EQ(RemoveCR(u"a\r\nb\r"), u"a\nb");
    EXPECT_EQ(CRToLF(u"a\r\nb\r"), u"a\n\nb\n");

    EXPECT_EQ(DoubleQuoteChars(u"say \"hi\""), u"say \"\"hi\"\"");
    // Pairs are read left to right and each pair gives one quote. A run of three therefore leaves
    // two: the first pair gives one and the leftover single is kept.
    EXPECT_EQ(UndoubleChar(u"a\"\"b\"\"\"c", u'"'), u"a\"b\"\"c");
    EXPECT_EQ(UndoubleChar(u"abc", u'"'), u"abc");
    // Both OEM conversions leave this character unchanged.
    EXPECT_EQ(ConvertToOem(u"\u00e4"), u"\u00e4");
    EXPECT_EQ(ConvertFromOem(u"\u00e4"), u"\u00e4");
}

TEST(AdvUtilTest, CutFirstLineAndCountLines) {
    struct Cut {
        const Char* source;
        bool keepRest;
        const Char* line;
        const Char* rest;
    };
    // The text is split at the first CR, and an LF right after it is skipped. With keepRest false
    // the rest is discarded. Without any CR the whole source is returned and the source emptied.
    const std::vector<Cut> cuts = {
        {u"a\r\nb\r\nc", true, u"a", u"b\r\nc"},
        {u"a\rb", true, u"a", u"b"},
        {u"a\r\n", true, u"a", u""},
        {u"a\r\nb", false, u"a", u""},
        {u"abc", true, u"abc", u""}, // no CR: emptied whatever the flag
        {u"", true, u"", u""},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(StringToUtf8(c.source));
        String source = c.source;
        EXPECT_EQ(CutFirstLine(source, c.keepRest), c.line);
        EXPECT_EQ(source, c.rest);
    }

    struct Count {
        const Char* text;
        bool multiLine;
        Integer lines;
    };
    // With multiLine false the count is 1 whatever the text. Otherwise a trailing CRLF adds no
    // line ("a\r\n" gives 1), an empty line between breaks does count ("a\r\n\r\nb" gives 3), and
    // empty text is one line.
    const std::vector<Count> counts = {
        {u"a\r\nb", false, 1},     {u"a", true, 1},          {u"a\r\n", true, 1}, {u"a\r\nb", true, 2},
        {u"a\r\nb\r\nc", true, 3}, {u"a\r\n\r\nb", true, 3}, {u"", true, 1},
    };
    for (const Count& c : counts)
        EXPECT_EQ(CountLines(c.text, c.multiLine), c.lines) << StringToUtf8(c.text);
}

TEST(AdvUtilTest, GetWidestLineStopsAtTheFirstEmptyLine) {
    // The bitmap only supplies a canvas to measure text widths with. The cases compare runs of 'W'
    // against short narrow lines, and a lone CR also separates lines, as "ab\rba" shows.
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas* canvas = bitmap.Canvas();
    EXPECT_EQ(GetWidestLine(canvas, u"ab\r\nWWWWW\r\nW"), u"WWWWW");
    EXPECT_EQ(GetWidestLine(canvas, u"i\r\n\r\nWWWWWWWW"), u"i") << "the empty line ends the search";
    EXPECT_EQ(GetWidestLine(canvas, u"ab\rba\r\nb"), u"ab") << "the first of equally wide lines";
    EXPECT_EQ(GetWidestLine(canvas, u""), u"");
}

TEST(AdvUtilTest, UnpairedCharacters) {
    struct Case {
        const Char* text;
        Integer first;
        Integer count;
    };
    // FindUnpairedChar returns the 1-based position of the first quote that is not part of a
    // doubled pair, or 0, and also stores it. In "a\"\"\"b" the first two quotes pair up and the
    // third, at 4, is unpaired. A quote that is last in the text counts as unpaired even when it
    // closes a pair.
    const std::vector<Case> cases = {
        {u"a\"b", 2, 1},     {u"a\"\"b", 0, 0}, {u"a\"\"\"b", 4, 1},
        {u"\"a\"b\"", 1, 3}, {u"ab\"\"", 4, 1}, // last in the text, whatever its run
        {u"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        // position starts at -1 so the cases answering 0 show that the 0 was actually written.
        Integer position = -1;
        EXPECT_EQ(FindUnpairedChar(c.text, u'"', position), c.first);
        EXPECT_EQ(position, c.first);
        EXPECT_EQ(CountUnpairedChars(c.text, u'"'), c.count);
    }
}

TEST(AdvUtilTest, URLSchemes) {
    EXPECT_TRUE(HasURLScheme(u"see http://x"));
    EXPECT_TRUE(HasURLScheme(u"mailto:a@b"));
    EXPECT_FALSE(HasURLScheme(u"MAILTO:a@b")); // case matters
    EXPECT_FALSE(HasURLScheme(u"www.x.com"));

    struct Case {
        const Char* text;
        const Char* stripped;
    };
    const std::vector<Case> cases = {
        {u"mailto:a", u"a"},
        {u"x://y", u"y"},
        {u"go http://a mailto:b", u"a mailto:b"}, // "://" first
        {u"plain", u"plain"},
    };
    for (const Case& c : cases) {
        String text = c.text;
        StripURLScheme(text);
        EXPECT_EQ(text, c.stripped) << StringToUtf8(c.text);
    }
}

TEST(AdvUtilTest, CellTextKind) {
    struct Case {
        String text;
        bool html;
        Integer kind;
    };
    // A lone "=" is already a formula. "{\\rtf" marks RTF while "{rtf" does not. HTML is
    // recognised only with the html flag and only for some '<' sequences: "a<x" stays plain while
    // "1 <p" and "x</" count. A wide-form text whose first decoded unit is '=' is a formula. "|\\"
    // alone is wide, and "|" alone is plain.
    const std::vector<Case> cases = {
        {u"", true, CellKindPlain},
        {u"=", true, CellKindFormula},
        {u"=SUM(A1:A2)", false, CellKindFormula},
        {u"{\\rtf1", true, CellKindRTF},
        {u"{rtf", true, CellKindPlain},
        {u"<b>x</b>", true, CellKindHTML},
        {u"<b>x</b>", false, CellKindPlain},
        {u"a<x", true, CellKindPlain},
        {u"a<", true, CellKindPlain},
        {u"1 <p", true, CellKindHTML},
        {u"x</", true, CellKindHTML},
        {u"<Center>", true, CellKindHTML},
        {String(u"|\\\0A", 4), true, CellKindWide},
        {String(u"|\\\0=\0A", 6), true, CellKindFormula}, // a formula in wide form
        {String(u"|\\\0=", 4), true, CellKindWide},
        {u"|\\", true, CellKindWide},
        {u"|", true, CellKindPlain},
        {u"{", true, CellKindPlain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellTextKind(c.text, c.html), c.kind) << StringToUtf8(c.text);
    EXPECT_EQ(CellTextKind(EncodeWideText(u"=A1"), false), CellKindFormula);
}

TEST(AdvUtilTest, WideTextForm) {
    // Encoding writes the "|\\" prefix, then each UTF-16 unit as two units, high byte first: 'A'
    // becomes 0 then 'A', and U+20AC becomes 0x20 then 0xAC. Decoding reverses this, ignores a
    // final unpaired unit and returns text without the prefix unchanged.
    EXPECT_EQ(EncodeWideText(u"AB"), String(u"|\\\0A\0B", 6));
    EXPECT_EQ(EncodeWideText(u""), u"|\\");
    EXPECT_EQ(EncodeWideText(u"\u20ac"), String(u"|\\\x20\xac", 4));
    EXPECT_EQ(DecodeWideText(u"|\\"), u"");
    EXPECT_EQ(DecodeWideText(String(u"|\\\0A\0", 5)), u"A"); // a trailing odd character is ignored
    EXPECT_EQ(DecodeWideText(u"plain"), u"plain");
    EXPECT_EQ(DecodeWideText(u"|"), u"|");

    // The round trips cover empty text, non-Latin text, a surrogate pair and an embedded zero, and
    // each must come back unchanged.
    const String texts[] = {u"", u"caf\u00e9 \u4e2d\u6587", u"\U0001F600 pair", String(u"nul\0in", 6)};
    for (const String& text : texts)
        EXPECT_EQ(DecodeWideText(EncodeWideText(text)), text) << StringToUtf8(text);
}

} // namespace
