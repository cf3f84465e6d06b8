// Tests of the string basics: lossless UTF-8 conversion with the Windows-1252 fallback, and the
// 1-based routines with the framework's clipping of out-of-range arguments.
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/rtl/UString.h"

namespace {

// Builds a String from raw code units, so lone surrogates and single units such as 0x81 can be
// written where a character literal would not give them.
String Units(std::initializer_list<Char> units) {
    return String(units);
}

// Each case is converted both ways, so well-formed text must survive unchanged, including
// four-byte forms and the highest code point.
TEST(UStringTest, Utf8RoundTrip) {
    struct Case {
        const Char* text;
        const char* utf8;
    };
    const std::vector<Case> cases = {
        {u"", ""},
        {u"plain", "plain"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"\U0001D11E", "\xF0\x9D\x84\x9E"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {u"a\u00e9\u20ac\U0001D11Ez", "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9Ez"},
        {u"nul\0inside", "nul"}, // only what the literal pointer shows
        // ASCII is taken eight units at a time: a wider character inside, at the edge of and after such
        // a block.
        {u"1234567\u00e9tail", "1234567\xC3\xA9tail"},
        {u"12345678\u00e9", "12345678\xC3\xA9"},
        {u"a longer head of ASCII \u20ac, then ASCII again",
         "a longer head of ASCII \xE2\x82\xAC, then ASCII again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(StringToUtf8(c.text), c.utf8);
        EXPECT_EQ(Utf8ToString(c.utf8), c.text);
    }
    // With an explicit length the NUL stays part of the text, unlike the literal case above that
    // stops at it; both directions must carry it through.
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(Utf8ToString(withNul), String(u"a\0b", 3));
    EXPECT_EQ(StringToUtf8(String(u"a\0b", 3)), withNul);
}

// Bytes that form no valid UTF-8 sequence are each read alone as a Windows-1252 byte, while valid
// sequences around them still decode. In the last case, 0xFF becomes one unit and the two bytes
// after it become a single character. AnsiToString must give the same results.
TEST(UStringTest, InvalidBytesDecodeAsWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
        String text;
    };
    const std::vector<Case> cases = {
        {"euro byte", "\x80", u"\u20ac"},
        {"undefined byte keeps its value", "\x81", Units({0x81})},
        {"last high byte", "\x9F", u"\u0178"},
        {"Latin-1 byte", "caf\xE9", u"caf\u00e9"},
        {"truncated sequence", "\xC3", u"\u00c3"},
        {"lead byte then ASCII", "\xC3(", u"\u00c3("},
        {"stray continuation byte", "\xA9x", u"\u00a9x"},
        {"overlong slash", "\xC0\xAF", u"\u00c0\u00af"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\u00e0\u20ac\u00af"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Units({0xF4, 0x90, 0x20AC, 0x20AC})},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", Units({0xF8, 0x02C6, 0x20AC, 0x20AC, 0x20AC})},
        {"valid after invalid", "\xFF\xC3\xA9", u"\u00ff\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToString(c.bytes), c.text);
        EXPECT_EQ(AnsiToString(c.bytes), c.text);
    }
    // Every byte maps to a character that maps back to the same byte, so the fallback loses no
    // byte, including undefined ones kept at their own value.
    for (int byte = 0; byte < 256; ++byte) {
        const Char c = Windows1252ToChar(static_cast<unsigned char>(byte));
        EXPECT_EQ(CharToWindows1252(c), byte);
    }
    EXPECT_EQ(CharToWindows1252(u'\u20ac'), 0x80);
    EXPECT_EQ(CharToWindows1252(u'\u0100'), -1);
    // Char 0x80 has no byte of its own, because that byte already stands for the euro sign; the
    // round trip is exact only over the 256 characters the loop reaches.
    EXPECT_EQ(CharToWindows1252(Char(0x80)), -1); // the euro sign holds byte 0x80
}

// Each unpaired surrogate is written as its own three-byte form rather than replaced, so the text
// reads back unit for unit.
TEST(UStringTest, UnpairedSurrogatesSurviveTheRoundTrip) {
    const std::vector<String> texts = {
        Units({0xD800}),
        Units({0xDC00}),
        Units({u'a', 0xD83D}),           // high surrogate at the end
        Units({0xDC00, 0xD800}),         // a pair in the wrong order
        Units({0xD83D, 0xD83D, 0xDE00}), // lone high then a proper pair
    };
    for (const String& text : texts) {
        const std::string utf8 = StringToUtf8(text);
        EXPECT_EQ(Utf8ToString(utf8), text);
    }
    EXPECT_EQ(StringToUtf8(Units({0xD800})), "\xED\xA0\x80");
    // A pair written as two three-byte forms reads back as the same two units.
    EXPECT_EQ(Utf8ToString("\xED\xA0\xBD\xED\xB8\x80"), Units({0xD83D, 0xDE00}));
}

// Offsets count from 1. A start of 0, or one past the last possible match, finds nothing, and an
// empty needle answers 0.
TEST(UStringTest, PosFindsFromOneBasedOffsets) {
    EXPECT_EQ(Pos(u"b", u"abcb"), 2);
    EXPECT_EQ(Pos(u"b", u"abcb", 3), 4);
    EXPECT_EQ(Pos(u"b", u"abcb", 5), 0);
    EXPECT_EQ(Pos(u"b", u"abcb", 0), 0);
    EXPECT_EQ(Pos(u"", u"abc"), 0);
    EXPECT_EQ(Pos(u"abcd", u"abc"), 0);
    EXPECT_EQ(Pos(u"cb", u"abcb"), 3);
}

// Out-of-range arguments are clipped rather than raising an error. For Copy, an index below 1
// starts at 1, so {-5, 2} gives "ab". A count running past the end stops there, so {5, 10} gives
// "e". Even INT_MIN with INT_MAX yields the whole string.
TEST(UStringTest, CopyDeleteInsertClipTheirArguments) {
    struct CopyCase {
        Integer index;
        Integer count;
        const Char* expected;
    };
    const std::vector<CopyCase> copies = {
        {2, 3, u"bcd"}, {1, 5, u"abcde"}, {0, 2, u"ab"}, {-5, 2, u"ab"},       {5, 10, u"e"},
        {6, 1, u""},    {2, 0, u""},      {2, -1, u""},  {3, INT_MAX, u"cde"}, {INT_MIN, INT_MAX, u"abcde"},
    };
    for (const CopyCase& c : copies)
        EXPECT_EQ(Copy(u"abcde", c.index, c.count), c.expected) << c.index << ", " << c.count;
    EXPECT_EQ(Copy(u"abcde", 3), u"cde");
    EXPECT_EQ(Copy(u"", 1, 1), u"");

    struct DeleteCase {
        Integer index;
        Integer count;
        const Char* expected;
    };
    const std::vector<DeleteCase> deletes = {
        {2, 2, u"ade"},   {1, 5, u""},      {0, 2, u"abcde"},  {5, 10, u"abcd"},
        {6, 1, u"abcde"}, {2, 0, u"abcde"}, {2, -3, u"abcde"}, {1, INT_MAX, u""},
    };
    // Delete treats index 0 differently from Copy: {0, 2} removes nothing instead of starting at
    // 1. A count past the end is cut at the end, so {5, 10} removes only "e".
    for (const DeleteCase& c : deletes) {
        String s = u"abcde";
        Delete(s, c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << ", " << c.count;
    }

    const std::vector<std::pair<Integer, const Char*>> inserts = {
        {1, u"Xabc"}, {2, u"aXbc"}, {4, u"abcX"}, {0, u"Xabc"}, {-3, u"Xabc"}, {10, u"abcX"},
    };
    // An index below 1 inserts at the front and one past the end appends, so {-3} gives "Xabc" and
    // {10} gives "abcX".
    for (const auto& [index, expected] : inserts) {
        String s = u"abc";
        Insert(u"X", s, index);
        EXPECT_EQ(s, expected) << index;
    }
    String s = u"abc";
    Insert(u"", s, 2);
    EXPECT_EQ(s, u"abc");
}

// A negative length acts as zero. UpCase changes only ASCII letters, leaving ä as it is, and
// LowerASCII likewise leaves Ä.
TEST(UStringTest, SmallHelpers) {
    EXPECT_EQ(StringOfChar(u'x', 3), u"xxx");
    EXPECT_EQ(StringOfChar(u'x', -1), u"");
    String s = u"abc";
    SetLength(s, 1);
    EXPECT_EQ(s, u"a");
    SetLength(s, -1);
    EXPECT_EQ(s, u"");
    EXPECT_EQ(UpCase(u'q'), u'Q');
    EXPECT_EQ(UpCase(u'\u00e4'), u'\u00e4');
    EXPECT_EQ(LowerASCII(u"AbC\u00c4"), u"abc\u00c4");
    EXPECT_EQ(Length(u"abc"), 3);
}

} // namespace
