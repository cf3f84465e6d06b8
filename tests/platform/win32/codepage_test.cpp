// Code page conversions: each code page both ways, sizes, terminators, defaults and errors.
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "platform/backend/locale.h"
#include "platform/win32/codepage.h"

namespace {

// Asks for the size first with a null buffer, then converts into a string of exactly that many
// units; a size of 0 (empty or failed input) leaves the string empty and skips the second call,
// which with a zero size would only ask for the size again.
String Decode(UINT codePage, const std::string& bytes, DWORD flags = 0) {
    const int size =
        MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    String text(static_cast<std::size_t>(size), u'\0');
    if (size > 0) {
        EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                      text.data(), size),
                  size);
    }
    return text;
}

// Passes defaultChar and usedDefault to both calls, so the flag the caller reads comes from the
// real conversion; callers must pass a null usedDefault for CP_UTF8, which rejects it.
std::string Encode(UINT codePage, const String& text, BOOL* usedDefault = nullptr,
                   const char* defaultChar = nullptr) {
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         defaultChar, usedDefault);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0) {
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                      size, defaultChar, usedDefault),
                  size);
    }
    return bytes;
}

// name labels the instantiated test, and bytes and text must convert into each other exactly, both
// ways.
struct PageCase {
    const char* name;
    UINT codePage;
    std::string bytes;
    String text;
};

class CodePageRoundTrip : public testing::TestWithParam<PageCase> {};

TEST_P(CodePageRoundTrip, DecodesAndEncodesBack) {
    const PageCase& c = GetParam();
    EXPECT_EQ(Decode(c.codePage, c.bytes), c.text);
    // Starts TRUE so that the check below proves the conversion itself cleared it.
    BOOL usedDefault = TRUE;
    // UTF-8 gets no flag because the call fails with ERROR_INVALID_PARAMETER when one is given.
    EXPECT_EQ(Encode(c.codePage, c.text, c.codePage == CP_UTF8 ? nullptr : &usedDefault), c.bytes);
    if (c.codePage != CP_UTF8) {
        EXPECT_FALSE(usedDefault);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CodePage, CodePageRoundTrip,
    testing::Values(PageCase{"AnsiIsUtf8", CP_ACP, "a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
                    PageCase{"Utf8FourBytes", CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
                    PageCase{"Oem437", 437, "\x80\x9B\xB3\xE1\xFE\xFF\x01",
                             u"\u00C7\u00A2\u2502\u00DF\u25A0\u00A0\x01"},
                    PageCase{"Oem437ByNumber", 437, "\x84", u"\u00E4"},
                    PageCase{"Windows1252", 1252, "\x80\x9F\xE9\x81", u"\u20AC\u0178\u00E9\u0081"},
                    PageCase{"Windows1251", 1251, "\xCF\xF0\xE8 1", u"\u041F\u0440\u0438 1"},
                    PageCase{"Windows1250", 1250, "\x8A\xE8", u"\u0160\u010D"},
                    PageCase{"ShiftJisDoubleBytes", 932, "a\x82\xA0", u"a\u3042"}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST(CodePage, InvalidInputFollowsTheCodePage) {
    // The ANSI code page keeps a stray byte as its Windows-1252 character; UTF-8 gives U+FFFD.
    EXPECT_EQ(Decode(CP_ACP, "a\xE9z"), u"a\u00E9z");
    EXPECT_EQ(Decode(CP_UTF8, "a\xE9z"), u"a\uFFFDz");
    // Each byte of the overlong pair gives its own U+FFFD, so two bytes give two replacements.
    EXPECT_EQ(Decode(CP_UTF8, "\xC0\xAF"), u"\uFFFD\uFFFD") << "overlong forms are invalid";
    // The strict flag turns the replacement into failure, even for a size query: 0 and
    // ERROR_NO_UNICODE_TRANSLATION.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xE9", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

    const String lone = u"a\xD800";
    // The unpaired high surrogate becomes the three UTF-8 bytes of U+FFFD.
    EXPECT_EQ(Encode(CP_UTF8, lone), "a\xEF\xBF\xBD");
    EXPECT_EQ(Decode(CP_ACP, Encode(CP_ACP, lone)), lone) << "the ANSI code page loses nothing";
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 2, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

    // A lead byte the text ends on, or a byte a page leaves out, is U+FFFD, or an error when strict.
    EXPECT_EQ(Decode(932, "a\x82"), u"a\uFFFD");
    EXPECT_EQ(Decode(1251, "\x98z"), u"\uFFFDz");
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x82", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, MissingCharactersTakeTheDefault) {
    BOOL usedDefault = FALSE;
    EXPECT_EQ(Encode(1252, u"a\u0100\U0001F600", &usedDefault), "a??");
    EXPECT_TRUE(usedDefault);
    // A given default replaces '?' with that byte.
    EXPECT_EQ(Encode(437, u"\u20AC", &usedDefault, "#"), "#");
    EXPECT_TRUE(usedDefault);
    // Only the characters outside the page fall back; the Cyrillic letter still converts, ending
    // the result.
    EXPECT_EQ(Encode(1251, u"a\u00E9\U0001F600\u0434", &usedDefault), "a??\xE4");
    EXPECT_TRUE(usedDefault);
}

// The OEM code page follows the locale's language, and CP_OEMCP converts as that page does.
TEST(CodePage, TheOemCodePageFollowsTheLocale) {
    const std::pair<const char*, unsigned> cases[] = {
        {"C", 437},     {"en_US", 437}, {"en_GB", 850}, {"de_DE", 850}, {"pl_PL", 852},
        {"ru_RU", 866}, {"el_GR", 737}, {"ja_JP", 932}, {"zh_TW", 950}, {"zh_CN", 936},
    };
    for (const auto& [name, page] : cases)
        EXPECT_EQ(backend::OemCodePageFor(name), page) << name;
    // Checked against CP_OEMCP by value rather than a fixed page, so the lines below hold under
    // whatever locale runs the test.
    EXPECT_EQ(GetOEMCP(), backend::UserOemCodePage());
    EXPECT_TRUE(IsValidCodePage(GetOEMCP()));
    const std::string high = "\x80\x99\xE1";
    EXPECT_EQ(Decode(CP_OEMCP, high), Decode(GetOEMCP(), high));
    EXPECT_EQ(Encode(CP_OEMCP, u"\u00DF\u00FC"), Encode(GetOEMCP(), u"\u00DF\u00FC"));
}

TEST(CodePage, TerminatorsSizesAndErrors) {
    Char text[8];
    // With -1 the count includes the terminator: "ab" gives 3 units, the last one zero.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, text, 8), 3) << "-1 includes the terminator";
    EXPECT_EQ(String(text, 3), String(u"ab\0", 3));
    char bytes[8];
    // In the ANSI page (UTF-8 here) é takes two bytes, plus the terminator, so 3.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9", -1, bytes, 8, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(bytes, 3), std::string("\xC3\xA9\0", 3));

    // A buffer too small for all three characters gives 0 and ERROR_INSUFFICIENT_BUFFER, not a
    // partial count.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, text, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", 3, bytes, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, text, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(IsValidCodePage(1251));
    EXPECT_FALSE(IsValidCodePage(12345));
    BOOL used;
    // Fails before used is ever written, so leaving it uninitialised is harmless; CP_UTF8 refuses
    // any usedDefault pointer.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 8, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // An input length of 0 is an error rather than an empty result, which is why Decode and Encode
    // give an empty string for empty input without converting.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, text, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
