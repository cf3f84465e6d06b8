// Tests of the grid's HTML helpers: the clipboard "HTML Format" text, line breaks, colours and links.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/rtl/UString.h"
#include "widgets/AdvUtil.h"

namespace {

// The number after name in the clipboard header.
int HeaderValue(const std::string& text, const std::string& name) {
    // Finds the header by name and parses the characters after it, at most eight, which is the
    // width of the zero-padded offsets in the header, such as "00000097"; stoi stops at the
    // following "\r". A missing name returns -1, so the comparison fails instead of throwing.
    const size_t at = text.find(name);
    if (at == std::string::npos)
        return -1;
    return std::stoi(text.substr(at + name.size(), 8));
}

// With an empty fragment, StartFragment and EndFragment are both 269, because nothing lies between
// the two markers. EndHTML, 301, is the length of the whole text.
TEST(AdvUtilHTMLTest, ClipboardTextOfAnEmptyFragment) {
    String text;
    MakeClipboardHTML(text);
    EXPECT_EQ(text, u"Version:1.0\r\n"
                    u"StartHTML:00000097\r\n"
                    u"EndHTML:00000301\r\n"
                    u"StartFragment:00000269\r\n"
                    u"EndFragment:00000269\r\n"
                    u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
                    u"<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
                    u"</head><body><!--StartFragment-->"
                    u"<!--EndFragment--></body></html>");
}

// The offsets are byte offsets of the UTF-8 text the clipboard carries: each must land exactly on the
// part it names.
TEST(AdvUtilHTMLTest, ClipboardOffsetsCountUTF8Bytes) {
    struct Case {
        const Char* fragment;
        int endHTML;
        int endFragment;
    };
    const std::vector<Case> cases = {
        {u"0123456789", 311, 279},
        {u"\u00e9", 303, 271},
        {u"<td>\u4e2d\U0001F600</td>", 301 + 16, 269 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.fragment));
        String text = c.fragment;
        MakeClipboardHTML(text);
        // Converting to UTF-8 before reading the offsets matters because the emoji is two UTF-16
        // units but four bytes.
        const std::string bytes = StringToUtf8(text);
        EXPECT_EQ(HeaderValue(bytes, "StartHTML:"), 97);
        EXPECT_EQ(HeaderValue(bytes, "StartFragment:"), 269);
        EXPECT_EQ(HeaderValue(bytes, "EndFragment:"), c.endFragment);
        EXPECT_EQ(HeaderValue(bytes, "EndHTML:"), c.endHTML);
        EXPECT_EQ(bytes.substr(97, 9), "<!DOCTYPE");
        EXPECT_EQ(bytes.substr(269, static_cast<size_t>(c.endFragment - 269)), StringToUtf8(c.fragment));
        // EndHTML equals the byte length, so nothing follows the closing html tag.
        EXPECT_EQ(static_cast<int>(bytes.size()), c.endHTML);
    }
}

TEST(AdvUtilHTMLTest, BreakTagsAndColours) {
    // Each "\r" becomes "<br>" and a following "\n" is kept, while a lone "\n" passes through
    // unchanged.
    EXPECT_EQ(CRToBreakTag(u"a\r\nb"), u"a<br>\nb");
    EXPECT_EQ(CRToBreakTag(u"a\rb\r"), u"a<br>b<br>");
    EXPECT_EQ(CRToBreakTag(u"a\nb"), u"a\nb");

    // The colour is 0x00BBGGRR, and the text comes out as red, green, blue. For 0x000180FF, red
    // FF, green 80 and blue 01 give "FF8001".
    EXPECT_EQ(ColorToHexRGB(0x000180FF), u"FF8001");
    EXPECT_EQ(ColorToHexRGB(0), u"000000");
    EXPECT_EQ(ColorToHexRGB(0x00FFFFFF), u"FFFFFF");
    EXPECT_EQ(ColorToHexRGB(0x00AB0000), u"0000AB");
}

TEST(AdvUtilHTMLTest, InsertURLAnchor) {
    struct Case {
        const Char* text;
        const Char* prefix;
        bool found;
        const Char* html;
    };
    // The prefix matches regardless of case. Each link stops before "?", a non-ASCII character or
    // "<"; text outside it is escaped. Only the first URL is wrapped.
    const std::vector<Case> cases = {
        {u"write to mailto:me@x.org?subject=hi", u"MAILTO:", true,
         u"write to <a href=\"mailto:me@x.org\">mailto:me@x.org</a>?subject=hi"},
        {u"a<b ftp://x", u"FTP://", true, u"a&lt;b <a href=\"ftp://x\">ftp://x</a>"},
        {u"FTP://Host/dir_1/(a)%20{b}\\c end", u"FTP://", true,
         u"<a href=\"FTP://Host/dir_1/(a)%20{b}\\c\">FTP://Host/dir_1/(a)%20{b}\\c</a> end"},
        {u"at http://a.b/\u00e9 and http://c", u"HTTP://", true,
         u"at <a href=\"http://a.b/\">http://a.b/</a>\u00e9 and http://c"}, // the first URL only
        {u"<i>http://x</i>", u"HTTP://", true, u"&lt;i&gt;<a href=\"http://x\">http://x</a>&lt;/i&gt;"},
        {u"no link here", u"HTTP://", false, u"untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        // Presetting the output shows that a text without a link leaves it unwritten.
        String html = u"untouched";
        EXPECT_EQ(InsertURLAnchor(c.text, c.prefix, html), c.found);
        EXPECT_EQ(html, c.html);
    }
}

} // namespace
