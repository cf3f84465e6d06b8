// Tests of the mini-HTML renderer on the fixed-metrics host: sizes, line breaking, tags, anchors,
// form controls and hit testing, plus a few drawn pixels through RenderMiniHTML on a bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/framework/ImgList.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"
#include "platform/win32/shell.h"
#include "platform/win32/sysconfig.h"
#include "render/AdvImage.h"
#include "render/AsgHTMLE.h"
#include "render/CaptionHTML.h"
#include "render/GDIPicture.h"
#include "render/PictureContainer.h"
#include "tests/render/HTMLFuzzInput.h"
#include "tests/render/HTMLTestHost.h"
#include "tests/render/PictureFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/counted-heap/CountedHeap.h"

namespace {

// Builds the parameters every test starts from: bounds anchored at the origin and an Arial 8 black
// font. Only width and height vary, so any case that passes a narrower width still lays out
// against the full 200-pixel height unless it sets the bounds itself.
THTMLRenderParams Params(Integer width = 300, Integer height = 200) {
    THTMLRenderParams params;
    params.bounds = TRect(0, 0, width, height);
    params.font.name = u"Arial";
    params.font.size = 8;
    params.font.color = clBlack;
    return params;
}

// Sets both measureOnly and hitTestOnly, so the host records nothing drawn and only the result's
// sizes matter. Each call makes a fresh host with "pic" registered at 20 x 10, so no state or
// picture carries over between measurements. Params arrive by value, so the caller's copy keeps
// its flags.
THTMLRenderResult Measure(const String& text, THTMLRenderParams params = Params()) {
    THTMLTestHost host;
    host.pictures[u"pic"] = TSize{20, 10};
    params.measureOnly = true;
    params.hitTestOnly = true;
    THTMLRenderResult result;
    RenderMiniHTMLOnHost(host, text, params, result);
    return result;
}

// The caller owns the host so it can inspect the recorded text calls and shapes afterwards. No
// picture is registered here, unlike Measure and HitTest, so tests that draw pictures add them to
// the host themselves.
THTMLRenderResult Paint(THTMLTestHost& host, const String& text, THTMLRenderParams params = Params()) {
    THTMLRenderResult result;
    RenderMiniHTMLOnHost(host, text, params, result);
    return result;
}

// Sets hitTestOnly with the point and leaves measureOnly as the caller gave it. Like Measure, it
// uses a new host with "pic" at 20 x 10, so picture hit cases line up with the size cases.
THTMLRenderResult HitTest(const String& text, Integer x, Integer y, THTMLRenderParams params = Params()) {
    THTMLTestHost host;
    host.pictures[u"pic"] = TSize{20, 10};
    params.hitTestOnly = true;
    params.pointX = x;
    params.pointY = y;
    THTMLRenderResult result;
    RenderMiniHTMLOnHost(host, text, params, result);
    return result;
}

// ---- Sizes ----

struct TSizeCase {
    // The name becomes the instantiated test's suffix through the name generator below, so it must
    // be a valid gtest name: letters, digits and underscores only, and unique in the table.
    const char* name;
    const char16_t* text;
    Integer width; // of the rectangle
    bool wordWrap;
    // Expected result.textWidth and result.textHeight after a measure-only render of text in a
    // rectangle width wide.
    Integer textWidth;
    Integer textHeight;
};

// Fixture without setup; each instance takes one row of kSizeCases.
class HTMLSize : public testing::TestWithParam<TSizeCase> {};

// Only the width and the word-wrap flag come from the case; the height stays at Params' default of
// 200, so no case is cut short by the rectangle's bottom.
TEST_P(HTMLSize, MeasuresOnFixedMetrics) {
    const TSizeCase& c = GetParam();
    THTMLRenderParams params = Params(c.width);
    params.wordWrap = c.wordWrap;
    THTMLRenderResult result = Measure(c.text, params);
    EXPECT_EQ(result.textWidth, c.textWidth);
    EXPECT_EQ(result.textHeight, c.textHeight);
}

// Characters are 6 pixels wide (7 bold, 9 at 12 points), lines 16 high (24 at 12 points).
const TSizeCase kSizeCases[] = {
    {"Empty", u"", 300, true, 0, 16},
    {"Plain", u"Hello", 300, true, 30, 16},
    {"TwoWords", u"Hello world", 300, true, 66, 16},
    {"TrailingSpaceNotCounted", u"ab ", 300, true, 12, 16},
    {"Bold", u"<b>ab</b>c", 300, true, 20, 16},
    {"LineBreak", u"a<br>bcd", 300, true, 18, 32},
    {"CarriageReturnLineFeed", u"a\r\nbcd", 300, true, 18, 32},
    {"FontSizeThree", u"<font size=\"3\">ab</font>c", 300, true, 24, 24},
    {"FontSizeNine", u"<font size=\"9\">ab</font>", 300, true, 12, 18},
    {"WrapAtSpace", u"aaaa bbbb", 40, true, 24, 32},
    {"LongWordAlone", u"aaaaaaaaaa bb", 40, true, 60, 32},
    {"AmpersandDrawsOnce", u"a &amp; b", 300, true, 30, 16},
    {"HashTagIsText", u"x<#5>y", 300, true, 24, 16},
    {"HiddenTextTakesNoWidth", u"<z>abc</z>d", 300, true, 6, 16},
    {"SubscriptRoom", u"a<sub>b</sub>", 300, true, 12, 20},
    {"SuperscriptRoom", u"a<sup>b</sup>", 300, true, 12, 20},
    {"Picture", u"<img src=\"pic\">a", 300, true, 26, 16},
    {"PictureWidthKeepsAspect", u"<img src=\"pic\" width=\"40\">", 300, true, 40, 20},
    {"PictureStretched", u"<img src=\"pic\" width=\"40\" height=\"30\">", 300, true, 40, 30},
    {"MissingPicture", u"<img src=\"nothing\">a", 300, true, 6, 16},
    {"PictureMovesToNextLine", u"aaaaa<img src=\"pic\">", 40, true, 30, 32},
    {"IndentOnEmptyLine", u"<ind x=\"40\">a", 300, true, 46, 16},
    {"IndentAfterWiderText", u"aaaaaaaaaa<ind x=\"40\">a", 300, true, 66, 16},
    {"ListItems", u"<ul><li>a<li>b</ul>", 300, true, 18, 48},
    {"ButtonHeight", u"<control type=\"BUTTON\" id=\"b\" width=\"50\" height=\"40\">", 300, true, 50, 38},
    {"EditControl", u"<control type=\"EDIT\" id=\"e\" width=\"50\">", 300, true, 50, 26},
    {"CheckControl", u"<control type=\"CHECK\" id=\"c\" value=\"TRUE\" width=\"20\">", 300, true, 16, 16},
    {"ControlWithoutWidthIgnored", u"<control type=\"EDIT\" id=\"e\">a", 300, true, 6, 16},
    {"NoWrapOverflowEndsText", u"aaaa<b>bbbbbbbb</b>cc<br>dd", 60, false, 80, 16},
    {"NoWrapBreakBeforeOverflow", u"aa<br>aaaa<b>bbbbbbbb</b>cc", 60, false, 80, 32},
    {"NoWrapFitsWhole", u"aaaa bbbb", 300, false, 54, 16},
    {"UnknownTagsConsumed", u"<q><xyz>ab</q>", 300, true, 12, 16},
    {"UnclosedTagDropsRest", u"ab<b cd", 300, true, 12, 16},
    {"ShortTagAtEndDropped", u"ab<b", 300, true, 12, 16},
};

// Worked rows with the stated metrics: TwoWords is 11 characters x 6 = 66. Bold is 2 x 7 + 6 = 20.
// FontSizeThree is 2 x 9 + 6 = 24 on a 24-high line. WrapAtSpace in 40 puts each 24-wide word on
// its own line, 2 x 16 = 32 high. LongWordAlone keeps the 60-wide word whole. Picture is 20 + 6 =
// 26. IndentOnEmptyLine is 40 + 6 = 46. IndentAfterWiderText is already at 60, past 40, so it is
// 60 + 6 = 66. NoWrapOverflowEndsText is 24 + 8 x 7 = 80 on one line.
INSTANTIATE_TEST_SUITE_P(Cases, HTMLSize, testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rectangle is only 10 high. Painting lays out and draws just the first line, so textHeight
// reports 16 and one text call is recorded. Measuring ignores the bottom and reports 3 x 16 = 48.
TEST(HTMLRender, LinesBelowTheRectangleAreNotLaidOut) {
    THTMLTestHost host;
    THTMLRenderResult result = Paint(host, u"a<br>b<br>c", Params(300, 10));
    EXPECT_EQ(result.textHeight, 16);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0].text, u"a");
    // A measure-only call lays every line out.
    EXPECT_EQ(Measure(u"a<br>b<br>c", Params(300, 10)).textHeight, 48);
}

// The expected plain text shows how runs map to it. Tags vanish, and &lt; and &gt; decode into
// literal brackets. The text hidden by <z> is still included, <br> becomes a lone carriage return,
// and &eacute; decodes while the upper-case &EACUTE; stays as written.
TEST(HTMLRender, PlainTextHoldsRunsHiddenTextAndBreaks) {
    THTMLTestHost host;
    THTMLRenderResult result = Paint(host, u"<b>a &lt;b&gt;</b><z>h</z><br>&eacute;&EACUTE;");
    EXPECT_EQ(result.plainText, u"a <b>h\r\u00E9&EACUTE;");
}

// With wrap off in 60 pixels, "aaaa" takes 24 and the bold run 8 x 7 = 56, ending at 80. The
// overflowing run carries DT_END_ELLIPSIS and everything after it ("cc") is never drawn. The
// wrapped paint checks the exact format flags a plain run gets.
TEST(HTMLRender, EndEllipsisOnlyWithoutWordWrap) {
    THTMLTestHost host;
    THTMLRenderParams params = Params(60);
    params.wordWrap = false;
    Paint(host, u"aaaa<b>bbbbbbbb</b>cc", params);
    ASSERT_NE(host.Text(u"bbbbbbbb"), nullptr);
    EXPECT_TRUE(host.Text(u"bbbbbbbb")->format & DT_END_ELLIPSIS);
    EXPECT_EQ(host.Text(u"cc"), nullptr);
    THTMLTestHost wrapped;
    Paint(wrapped, u"aaaa");
    EXPECT_EQ(wrapped.texts[0].format, DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING);
}

// The rectangle is 101 wide, so the line runs from 1 to 100.
TEST(HTMLRender, AlignmentPlacesLinesAndIgnoresTrailingSpace) {
    THTMLTestHost host;
    Paint(host, u"<p align=\"right\">ab </p><p align=\"center\">cd", Params(101));
    // Right: the line rectangle is (1, 100); "ab " is 12 wide without its space.
    EXPECT_EQ(host.Text(u"ab ")->rect.Left, 101 - 12);
    // Centre: 1 + (100 - 12) / 2 = 45 for the 12-wide "cd".
    EXPECT_EQ(host.Text(u"cd")->rect.Left, 1 + (100 - 12) / 2);
}

// ---- Tags ----

TEST(HTMLTags, StyleTagsSetAndClearFontBits) {
    // Each row pairs a style tag with the single font bit it should toggle.
    struct {
        const char16_t* text;
        TFontStyle style;
    } cases[] = {{u"<b>x</b>y", fsBold},
                 {u"<i>x</i>y", fsItalic},
                 {u"<u>x</u>y", fsUnderline},
                 {u"<s>x</s>y", fsStrikeOut}};
    // Each row must give exactly two text calls: the tagged run with the bit set and the run after
    // the closing tag with it cleared again.
    for (const auto& c : cases) {
        THTMLTestHost host;
        Paint(host, c.text);
        ASSERT_EQ(host.texts.size(), 2u) << StringToUtf8(c.text);
        EXPECT_TRUE(host.texts[0].font.style.Contains(c.style)) << StringToUtf8(c.text);
        EXPECT_FALSE(host.texts[1].font.style.Contains(c.style)) << StringToUtf8(c.text);
    }
}

// The face name is stored upper-cased, size 4 maps to 14 points, and "#102030" lands as TColor
// 0x302010, with the byte pairs reversed. After </font> the run returns to the base font from
// Params with no background (clNone).
TEST(HTMLTags, FontAttributes) {
    THTMLTestHost host;
    Paint(host, u"<font face=\"Courier\" color=\"clRed\" bgcolor=\"#102030\" size=\"4\">x</font>y");
    const auto* x = host.Text(u"x");
    EXPECT_EQ(x->font.name, u"COURIER");
    EXPECT_EQ(x->font.color, clRed);
    EXPECT_EQ(x->font.size, 14);
    EXPECT_EQ(x->background, TColor(0x302010));
    const auto* y = host.Text(u"y");
    EXPECT_EQ(y->font.name, u"Arial");
    EXPECT_EQ(y->font.color, clBlack);
    EXPECT_EQ(y->font.size, 8);
    EXPECT_EQ(y->background, clNone);
}

// With params.selected, the markup's font colour, background colour and anchor colour are all
// dropped; both runs draw in the base black with no background.
TEST(HTMLTags, SelectedTextKeepsItsColours) {
    THTMLTestHost host;
    THTMLRenderParams params = Params();
    params.selected = true;
    Paint(host, u"<font color=\"clRed\" bgcolor=\"clBlue\">x</font><a href=\"h\">y</a>", params);
    EXPECT_EQ(host.Text(u"x")->font.color, clBlack);
    EXPECT_EQ(host.Text(u"x")->background, clNone);
    EXPECT_EQ(host.Text(u"y")->font.color, clBlack);
}

// The highlight colours are renderer-wide state, so the test puts them back right after painting
// and before any expectation, so that a failure cannot leave other tests with yellow and navy
// highlights.
TEST(HTMLTags, HighlightUsesRendererColours) {
    SetHTMLHighlightColors(clYellow, clNavy);
    THTMLTestHost host;
    Paint(host, u"a<hi>b</hi>c");
    SetHTMLHighlightColors(clHighlight, clHighlightText);
    EXPECT_EQ(host.Text(u"b")->background, clYellow);
    EXPECT_EQ(host.Text(u"b")->font.color, clNavy);
    EXPECT_EQ(host.Text(u"c")->background, clNone);
    EXPECT_EQ(host.Text(u"c")->font.color, clBlack);
}

// The zigzag is recorded as one line shape in red. It starts at x 0 and must reach at least the
// run's right edge at 1 + 4 x 6 = 25.
TEST(HTMLTags, ErrorMarkDrawsZigzagUnderTheRun) {
    THTMLTestHost host;
    Paint(host, u"<e>abcd</e>x");
    auto lines = host.Shapes(u"line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, clRed);
    // From x 0 to past the run's right edge (1 + 24) in steps of 2.
    EXPECT_EQ(lines[0].rect.Left, 0);
    EXPECT_GE(lines[0].rect.Right, 25);
    EXPECT_EQ(lines[0].a, 1 + 13);
}

// The shadow copy is drawn first, in shadowColor, 2 pixels right of and below the real text that
// follows it.
TEST(HTMLTags, ShadowDrawsOffsetCopyFirst) {
    THTMLTestHost host;
    THTMLRenderParams params = Params();
    params.shadowOffset = 2;
    params.shadowColor = clGray;
    Paint(host, u"<shad>ab</shad>", params);
    ASSERT_EQ(host.texts.size(), 2u);
    EXPECT_EQ(host.texts[0].font.color, clGray);
    EXPECT_EQ(host.texts[0].rect.Left, host.texts[1].rect.Left + 2);
    EXPECT_EQ(host.texts[0].rect.Bottom, host.texts[1].rect.Bottom + 2);
}

// Fills come in drawing order. The body background covers the whole 300 x 200 bounds first, then
// the paragraph's fill from y 16. "#FF0000" equals clRed because of the reversed byte order. The
// rule is the only line shape, drawn in the font colour at y 17.
TEST(HTMLTags, RuleParagraphAndBodyBackgrounds) {
    THTMLTestHost host;
    Paint(host, u"<body bgcolor=\"clYellow\">a<hr>b<p bgcolor=\"#FF0000\">c</p>d");
    auto fills = host.Shapes(u"fill");
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, clYellow);
    EXPECT_EQ(fills[0].rect, TRect(0, 0, 300, 200));
    EXPECT_EQ(fills[1].color, clRed);
    EXPECT_EQ(fills[1].rect.Top, 16);
    auto lines = host.Shapes(u"line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, clBlack);
    EXPECT_EQ(lines[0].rect.Top, 17);
}

// With blinkVisible false, blink text takes brushColor (white here) while the text around it keeps
// black. The rotation angle 90 becomes orientation 900, in tenths of a degree as GDI fonts count
// it.
TEST(HTMLTags, RotationBlinkAndSuperscript) {
    THTMLTestHost host;
    THTMLRenderParams params = Params();
    params.blinkVisible = false;
    params.brushColor = clWhite;
    Paint(host, u"<r a=\"90\">r</r>n<blink>b</blink>a<sup>s</sup>", params);
    EXPECT_EQ(host.Text(u"r")->font.orientation, 900);
    EXPECT_EQ(host.Text(u"n")->font.orientation, 0);
    EXPECT_EQ(host.Text(u"b")->font.color, clWhite);
    EXPECT_EQ(host.Text(u"a")->font.color, clBlack);
    // The line is 16 + 4 high; superscript text sits 4 above the base line.
    EXPECT_EQ(host.Text(u"s")->rect.Bottom, host.Text(u"a")->rect.Bottom - 4);
    // A closing SUP tag ends subscript as well.
    THTMLTestHost both;
    // "d" follows a </sup> that closes the <sub> opened before "b", so it is back on the base line
    // while "b" still sits lower.
    Paint(both, u"a<sub>b<sup>c</sup>d");
    EXPECT_EQ(both.Text(u"d")->rect.Bottom, both.Text(u"a")->rect.Bottom);
    EXPECT_GT(both.Text(u"b")->rect.Bottom, both.Text(u"a")->rect.Bottom);
}

// The tile picture is 100 x 80 and the tall one 10 x 40, so both the tiling count and the
// picture-aligned line heights below can be traced.
TEST(HTMLTags, ParagraphIndentPictureAlignAndBodyBackground) {
    THTMLTestHost host;
    host.pictures[u"tile"] = TSize{100, 80};
    host.pictures[u"tall"] = TSize{10, 40};
    Paint(host, u"<body background=\"tile\"><p indent=\"20\">a<br>b<img src=\"tall\" align=\"top\">c"
                u"<img src=\"tall\" align=\"middle\">d");
    // Indent applies to its line and every following one.
    EXPECT_EQ(host.Text(u"a")->rect.Left, 21);
    EXPECT_EQ(host.Text(u"b")->rect.Left, 21);
    // A picture 40 high: after ALIGN top the text sits at the line top, after ALIGN middle half-way.
    EXPECT_EQ(host.Text(u"c")->rect.Bottom, 16 + 16);
    EXPECT_EQ(host.Text(u"d")->rect.Bottom, 16 + 40 - 12);
    // The background is tiled over the whole rectangle (300 x 200) inside a clip.
    auto tiles = host.Shapes(u"picture");
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](const auto& t) { return t.name == u"tile"; }),
              3 * 3);
    EXPECT_EQ(host.clipDepth, 0);
}

// Both the locale and bdRightToLeft are needed: with the locale alone the run gets neither
// DT_RIGHT nor DT_RTLREADING.
TEST(HTMLRender, RightToLeftLocaleFlipsAlignmentAndReading) {
    THTMLTestHost host;
    host.rtlLocale = true;
    THTMLRenderParams params = Params();
    params.biDiMode = bdRightToLeft;
    Paint(host, u"ab", params);
    EXPECT_EQ(host.texts[0].format & (DT_RIGHT | DT_RTLREADING), DT_RIGHT | DT_RTLREADING);
    THTMLTestHost leftToRight;
    leftToRight.rtlLocale = true;
    Paint(leftToRight, u"ab");
    EXPECT_EQ(leftToRight.texts[0].format & (DT_RIGHT | DT_RTLREADING), 0u);
}

// A right-to-left phrase whose middle word is bold, with an anchor on its first word, reads in order
// across its runs: each piece is drawn where the line, reordered as one paragraph, shows it, and the
// anchor is hit where its word is drawn.
TEST(HTMLRender, RightToLeftPhraseReadsInOrderAcrossRuns) {
    // a b _ [alef bet] _ <b>gimel dalet</b> _ he vav _ c d
    const String text = u"ab <a href=\"L\">\u05D0\u05D1</a> <b>\u05D2\u05D3</b> \u05D4\u05D5 cd";
    // Layout at 6 pixels a letter and 7 bold: "ab " covers 1..19. The Hebrew stretch is 12 + 6 +
    // 14 + 6 + 12 = 50 wide, covering 19..69, shown reversed: he vav at 19, a space at 31, bold
    // gimel dalet at 37, a space at 51, alef bet at 57. Then the Latin space sits at 69 and "cd"
    // at 75.
    THTMLTestHost host;
    Paint(host, text);
    // Six pixels a letter, seven bold, from the line's left at 1.
    struct Drawn {
        const char16_t* text;
        Integer left;
        bool rightToLeft;
    } expected[] = {
        {u"ab ", 1, false}, {u"\u05D0\u05D1", 57, true}, {u" ", 51, true},  {u"\u05D2\u05D3", 37, true},
        {u" ", 31, true},   {u"\u05D4\u05D5", 19, true}, {u" ", 69, false}, {u"cd", 75, false},
    };
    // Texts are recorded in drawing order, which here is the logical order of the runs, not their
    // left-to-right positions.
    ASSERT_EQ(host.texts.size(), std::size(expected));
    for (size_t i = 0; i < host.texts.size(); ++i) {
        SCOPED_TRACE(i);
        const THTMLTestHost::TTextCall& call = host.texts[i];
        EXPECT_EQ(call.text, expected[i].text);
        EXPECT_EQ(call.rect.Left, expected[i].left);
        EXPECT_EQ((call.format & DT_RTLREADING) != 0, expected[i].rightToLeft);
    }
    EXPECT_TRUE(host.Text(u"\u05D2\u05D3")->font.style.Contains(fsBold));

    // x 60 falls inside alef bet's 57..69, so the anchor is hit and its hover rectangle is where
    // the word is drawn. mouseAnchor counts anchors from 1.
    const THTMLRenderResult on = HitTest(text, 60, 8);
    EXPECT_TRUE(on.hit);
    EXPECT_EQ(on.anchorValue, u"L");
    EXPECT_EQ(on.mouseAnchor, 1);
    EXPECT_EQ(on.hoverRect, TRect(57, 0, 69, 16));
    // Where the anchor's word would stand unordered.
    const THTMLRenderResult off = HitTest(text, 22, 8);
    EXPECT_FALSE(off.hit);
    EXPECT_EQ(off.mouseAnchor, -1);
    // The focused anchor is framed where its word is drawn.
    THTMLTestHost focused;
    THTMLRenderParams params = Params();
    params.focusIndex = 0;
    Paint(focused, text, params);
    ASSERT_EQ(focused.Shapes(u"focus").size(), 1u);
    EXPECT_EQ(focused.Shapes(u"focus")[0].rect.Left, 56);
    EXPECT_EQ(focused.Shapes(u"focus")[0].rect.Right, 70);
    // A line without right-to-left text keeps its runs in their order.
    THTMLTestHost latin;
    Paint(latin, u"ab <b>cd</b> ef");
    ASSERT_EQ(latin.texts.size(), 4u); // "ab ", "cd", " ", "ef"
    EXPECT_EQ(latin.texts[1].rect.Left, 19);
    EXPECT_EQ(latin.texts[3].rect.Left, 39);
}

// Inline objects take part in the reordering of a right-to-left line as neutral characters: a picture
// between two Hebrew words stands between them, where the words are shown, and is hit there; a list
// item's bullet keeps the line's start.
TEST(HTMLRender, RightToLeftLineReordersAroundItsObjects) {
    // [alef bet] _ <img> _ [gimel dalet]: six pixels a letter, the picture 20 wide, from 1.
    const String text = u"\u05D0\u05D1 <a href=\"P\"><img src=\"pic\"></a> \u05D2\u05D3";
    // Logically "alef bet " (18), the picture (20), " " (6), then "gimel dalet" (12). Reversed
    // from 1: gimel dalet 1..13, the space 13..19, the picture 19..39, alef bet and its space
    // 39..57.
    THTMLTestHost host;
    host.pictures[u"pic"] = TSize{20, 10};
    Paint(host, text);
    ASSERT_NE(host.Text(u"\u05D2\u05D3"), nullptr);
    ASSERT_NE(host.Text(u"\u05D0\u05D1 "), nullptr);
    EXPECT_EQ(host.Text(u"\u05D2\u05D3")->rect.Left, 1);
    ASSERT_EQ(host.Shapes(u"picture").size(), 1u);
    EXPECT_EQ(host.Shapes(u"picture")[0].rect.Left, 19);
    EXPECT_EQ(host.Text(u"\u05D0\u05D1 ")->rect.Left, 39);
    // x 29 lies on the drawn picture (19..39) and reports its anchor.
    const THTMLRenderResult on = HitTest(text, 29, 5);
    EXPECT_TRUE(on.hit);
    EXPECT_EQ(on.anchorValue, u"P");
    // x 16 falls on the space drawn between gimel dalet and the picture, not on any anchor.
    EXPECT_FALSE(HitTest(text, 16, 5).hit); // where it would stand unordered

    // The same line read right to left from the right edge keeps the picture between the words.
    THTMLTestHost rtl;
    rtl.rtlLocale = true;
    rtl.pictures[u"pic"] = TSize{20, 10};
    THTMLRenderParams params = Params();
    params.biDiMode = bdRightToLeft;
    Paint(rtl, text, params);
    ASSERT_EQ(rtl.Shapes(u"picture").size(), 1u);
    const Integer picture = rtl.Shapes(u"picture")[0].rect.Left;
    EXPECT_GT(picture, rtl.Text(u"\u05D2\u05D3")->rect.Left);
    EXPECT_LT(picture, rtl.Text(u"\u05D0\u05D1 ")->rect.Left);

    // The bullet, drawn before the Hebrew word, stays left of it even though the line holds
    // right-to-left text.
    THTMLTestHost list;
    Paint(list, u"<ul><li>\u05D0\u05D1 cd</ul>");
    ASSERT_NE(list.Text(u"\u05D0\u05D1"), nullptr);
    ASSERT_NE(list.Text(u"\u00B7"), nullptr);
    EXPECT_LT(list.Text(u"\u00B7")->rect.Left, list.Text(u"\u05D0\u05D1")->rect.Left);
}

// A right-to-left line too wide for its room without word wrap shows as much of its written start as
// fits with an ellipsis, reordered: the ellipsis ends the line at its right, after the kept letters.
TEST(HTMLRender, RightToLeftLineEndingInAnEllipsisIsReordered) {
    // A 40-pixel rectangle with wrap off cannot hold this phrase of 3 + 2 + 4 letters plus two
    // spaces.
    THTMLTestHost host;
    THTMLRenderParams params = Params(40, 20);
    params.wordWrap = false;
    // alef bet gimel _ <b>dalet he</b> _ vav zayin het tet: six pixels a letter, seven bold.
    Paint(host, u"\u05D0\u05D1\u05D2 <b>\u05D3\u05D4</b> \u05D5\u05D6\u05D7\u05D8", params);
    Integer right = 0;
    const THTMLTestHost::TTextCall* ellipsis = nullptr;
    String shown;
    // No piece may use DT_END_ELLIPSIS; the ellipsis is a U+2026 character inside a drawn text
    // instead. The loop also gathers the rightmost edge and everything shown.
    for (const THTMLTestHost::TTextCall& call : host.texts) {
        EXPECT_EQ(call.format & DT_END_ELLIPSIS, 0u);
        right = std::max(right, call.rect.Right);
        shown += call.text;
        if (call.text.find(u'\u2026') != String::npos)
            ellipsis = &call;
    }
    ASSERT_NE(ellipsis, nullptr);
    EXPECT_LE(right, 40);
    EXPECT_EQ(ellipsis->rect.Right, right);
    // The written start is kept: alef, and the bold dalet; the end is not.
    EXPECT_NE(shown.find(u'\u05D0'), String::npos);
    EXPECT_NE(host.Text(u"\u05D3"), nullptr);
    EXPECT_EQ(shown.find(u'\u05D8'), String::npos);
    // Alef, the first written letter, stands right of dalet, the last one kept.
    const auto leftOf = [&](Char letter) {
        for (const THTMLTestHost::TTextCall& call : host.texts)
            if (call.text.find(letter) != String::npos)
                return call.rect.Left;
        return Integer(-1);
    };
    EXPECT_GT(leftOf(u'\u05D0'), leftOf(u'\u05D3'));
}

// A word whose middle letter is bold is drawn in pieces that carry joiners where their letters join.
TEST(HTMLRender, ArabicWordJoinsAcrossItsRuns) {
    // The three pieces carry U+200D joiners on their joined sides: the first at its end, the bold
    // middle on both sides, the last at its start. There are exactly three calls, so the joiners
    // add no pieces of their own.
    THTMLTestHost host;
    Paint(host, u"\u0628<b>\u0633</b>\u0645");
    ASSERT_EQ(host.texts.size(), 3u);
    EXPECT_NE(host.Text(u"\u0628\u200D"), nullptr);
    ASSERT_NE(host.Text(u"\u200D\u0633\u200D"), nullptr);
    EXPECT_TRUE(host.Text(u"\u200D\u0633\u200D")->font.style.Contains(fsBold));
    EXPECT_NE(host.Text(u"\u200D\u0645"), nullptr);
}

// Bullets are picked out by their Symbol font: U+00B7 for the first level and "o" for the nested
// one. Each level moves its text 12 further: 1 + 12 and 1 + 24.
TEST(HTMLTags, ListBulletsInSymbolFont) {
    THTMLTestHost host;
    Paint(host, u"<ul><li>a<ul><li>b</ul></ul>");
    std::vector<String> bullets;
    for (const auto& call : host.texts)
        if (call.font.name == u"Symbol")
            bullets.push_back(call.text);
    EXPECT_EQ(bullets, (std::vector<String>{u"\u00B7", u"o"}));
    EXPECT_EQ(host.Text(u"a")->rect.Left, 1 + 12);
    EXPECT_EQ(host.Text(u"b")->rect.Left, 1 + 24);
}

// names and expected run in parallel, one decoded character for each name in the same order, so a
// new entity must be added at the same place in both.
TEST(HTMLTags, EveryNamedEntityDecodesInRuns) {
    const char16_t* names[] = {
        u"eacute", u"egrave", u"euml",   u"ecirc",  u"oacute", u"ograve", u"ouml",   u"ocirc",  u"iacute",
        u"igrave", u"iuml",   u"icirc",  u"uacute", u"ugrave", u"uuml",   u"ucirc",  u"aacute", u"agrave",
        u"auml",   u"acirc",  u"Eacute", u"Egrave", u"Euml",   u"Ecirc",  u"Oacute", u"Ograve", u"Ouml",
        u"Ocirc",  u"Iacute", u"Igrave", u"Iuml",   u"Icirc",  u"Uacute", u"Ugrave", u"Uuml",   u"Ucirc",
        u"Aacute", u"Agrave", u"Auml",   u"Acirc",  u"ccedil", u"Ccedil", u"oslash", u"Oslash", u"aring",
        u"Aring",  u"copy",   u"reg",    u"euro",   u"laquo",  u"raquo"};
    const String expected =
        u"\u00E9\u00E8\u00EB\u00EA\u00F3\u00F2\u00F6\u00F4\u00ED\u00EC\u00EF\u00EE\u00FA\u00F9\u00FC\u00FB"
        u"\u00E1\u00E0\u00E4\u00E2\u00C9\u00C8\u00CB\u00CA\u00D3\u00D2\u00D6\u00D4\u00CD\u00CC\u00CF\u00CE"
        u"\u00DA\u00D9\u00DC\u00DB\u00C1\u00C0\u00C4\u00C2\u00E7\u00C7\u00F8\u00D8\u00E5\u00C5\u00A9\u00AE"
        u"\u20AC\u00AB\u00BB";
    String text;
    for (const char16_t* name : names)
        text += u"&" + String(name) + u";";
    THTMLTestHost host;
    // &nbsp; ends up as an ordinary space in the plain text, followed by the decoded brackets.
    EXPECT_EQ(Paint(host, text + u"&nbsp;&lt;&gt;").plainText, expected + u" <>");
    // The preprocessing entities match in any case.
    EXPECT_EQ(Paint(host, u"&QUOT;&Sect;&permil;&REG;&copy;&para;&trade;&euro;&AMP;").plainText,
              u"\"\u00A7\u2030\u00AE\u00A9\u00B6\u2122\u20AC&&");
}

// Names need the "cl" prefix and lower case: "red", "clzzz" and the empty string all give 0.
// "#123456" reverses its byte pairs, a short "#12" keeps just 0x12, and non-hex digits count as 0
// ("#zz3456" gives 0x563400).
TEST(HTMLTags, ParseHTMLColorTable) {
    struct {
        const char16_t* value;
        TColor color;
    } cases[] = {
        {u"clred", clRed},       {u"red", 0},    {u"cl3ddkshadow", TColor(0xFF000015)},
        {u"#123456", 0x563412},  {u"#12", 0x12}, {u"#zz3456", 0x563400},
        {u"clyellow", clYellow}, {u"clzzz", 0},  {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHTMLColor(c.value), c.color) << StringToUtf8(c.value);
    // The markup lower-cases names first, so any case works there.
    THTMLTestHost host;
    Paint(host, u"<font color=\"clRed\">a</font><font color=\"cl3dDkShadow\">b</font>");
    EXPECT_EQ(host.Text(u"a")->font.color, clRed);
    EXPECT_EQ(host.Text(u"b")->font.color, TColor(0xFF000015));
}

// ---- Anchors and hit testing ----

TEST(HTMLAnchors, HitTestOnAnchorText) {
    // The line starts at 1: "ab " is 18 wide, then the 24-wide anchor text.
    const String text = u"ab <a href=\"Link\" title=\"Tip\">cdef</a> gh";
    // "ab " takes 1..19, "cdef" 19..43 on the line starting at x 1.
    THTMLRenderResult on = HitTest(text, 25, 8);
    EXPECT_TRUE(on.hit);
    EXPECT_EQ(on.anchorValue, u"Link");
    EXPECT_EQ(on.anchorTitle, u"Tip");
    EXPECT_EQ(on.mouseAnchor, 1);
    EXPECT_EQ(on.hoverRect, TRect(19, 0, 43, 16));
    // anchorCount counts anchors in the markup even on a hit-test-only pass.
    EXPECT_EQ(on.anchorCount, 1);

    // The result's anchorValue is pre-filled to show that a miss leaves it untouched; only
    // mouseAnchor is reset to -1.
    THTMLRenderParams params = Params();
    THTMLTestHost host;
    params.hitTestOnly = true;
    params.pointX = 50;
    params.pointY = 8;
    THTMLRenderResult off;
    off.anchorValue = u"x";
    RenderMiniHTMLOnHost(host, text, params, off);
    EXPECT_FALSE(off.hit);
    EXPECT_EQ(off.anchorValue, u"x");
    EXPECT_EQ(off.mouseAnchor, -1);
}

// The 24-wide anchor centred in 1..100 starts at 1 + (100 - 24) / 2 = 39 and ends at 63, so 45
// hits and 5 misses.
TEST(HTMLAnchors, HitTestReportsCentredPositions) {
    THTMLRenderParams params = Params(101);
    const String text = u"<p align=\"center\"><a href=\"L\">abcd</a>";
    // The line of 24 pixels is centred: left 1 + 38.
    EXPECT_TRUE(HitTest(text, 45, 8, params).hit);
    EXPECT_FALSE(HitTest(text, 5, 8, params).hit);
    EXPECT_EQ(HitTest(text, 45, 8, params).hoverRect.Left, 39);
}

// Text after an indent is painted where layout and hit test put it: an indent short of what the line
// holds changes nothing, and one past it starts the text that many pixels right of the rectangle's left,
// from where the line's width then counts.
TEST(HTMLAnchors, TextAfterAnIndentIsPaintedWhereItIsHit) {
    // Worked rows: with nothing or "aaa" (ending at 19) before the 40-pixel indent, "bb" starts at
    // 40 and the width is 40 + 12 = 52. Ten letters end at 61, past 40, so "bb" follows at 61 and
    // the width is 60 + 12 = 72.
    struct Case {
        const char* name;
        const char16_t* before;
        Integer left;  // of the anchor text
        Integer width; // measured
    };
    const Case cases[] = {
        {"EmptyLine", u"", 40, 52},
        {"ShorterText", u"aaa", 40, 52},
        {"WiderText", u"aaaaaaaaaa", 61, 72},
    };
    // For each row, the painted position, the measured width and the hit area must agree. The
    // hover rectangle is exactly "bb" (12 wide), one pixel to the left misses, and 13 to the right
    // misses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String text = String(c.before) + u"<ind x=\"40\"><a href=\"h\">bb</a>";
        THTMLTestHost host;
        Paint(host, text);
        ASSERT_FALSE(host.texts.empty());
        EXPECT_EQ(host.texts.back().text, u"bb");
        EXPECT_EQ(host.texts.back().rect.Left, c.left) << "painted";
        EXPECT_EQ(Measure(text).textWidth, c.width);
        const THTMLRenderResult on = HitTest(text, c.left, 8);
        EXPECT_TRUE(on.hit);
        EXPECT_EQ(on.hoverRect, TRect(c.left, 0, c.left + 12, 16));
        EXPECT_FALSE(HitTest(text, c.left - 1, 8).hit);
        EXPECT_FALSE(HitTest(text, c.left + 13, 8).hit);
    }
}

// hoverIndex 2 names the second anchor. With hoverOnly, only that anchor is underlined; without
// it, both are. Both take anchorColor either way, while the plain space between them stays black.
TEST(HTMLAnchors, HoverOnlyStylesOneAnchor) {
    for (bool hoverOnly : {true, false}) {
        THTMLTestHost host;
        THTMLRenderParams params = Params();
        params.hoverOnly = hoverOnly;
        params.hoverIndex = 2;
        params.anchorColor = clBlue;
        Paint(host, u"<a href=\"1\">one</a> <a href=\"2\">two</a>", params);
        EXPECT_EQ(host.Text(u"one")->font.style.Contains(fsUnderline), !hoverOnly);
        EXPECT_TRUE(host.Text(u"two")->font.style.Contains(fsUnderline));
        EXPECT_EQ(host.Text(u"one")->font.color, clBlue);
        EXPECT_EQ(host.Text(u" ")->font.color, clBlack);
    }
}

// hoverIndex 1 is the first anchor: only it takes the hover brush and font colours, and the text
// after it keeps the defaults.
TEST(HTMLAnchors, HoverColours) {
    THTMLTestHost host;
    THTMLRenderParams params = Params();
    params.hoverIndex = 1;
    params.hoverBrushColor = clYellow;
    params.hoverFontColor = clRed;
    Paint(host, u"<a href=\"1\">one</a>x", params);
    EXPECT_EQ(host.Text(u"one")->background, clYellow);
    EXPECT_EQ(host.Text(u"one")->font.color, clRed);
    EXPECT_EQ(host.Text(u"x")->background, clNone);
    EXPECT_EQ(host.Text(u"x")->font.color, clBlack);
}

// In 40 pixels the first anchor wraps "aaaa" and "bbbb" onto two lines, so the focused anchor gets
// one frame per line, two in all. The second anchor is not framed.
TEST(HTMLAnchors, FocusRectangleOnEveryLineOfTheAnchor) {
    THTMLTestHost host;
    THTMLRenderParams params = Params(40);
    params.focusIndex = 0;
    THTMLRenderResult result =
        Paint(host, u"<a href=\"first\">aaaa bbbb</a> <a href=\"second\">c</a>", params);
    EXPECT_EQ(result.focusAnchor, u"first");
    EXPECT_EQ(host.Shapes(u"focus").size(), 2u);
    EXPECT_EQ(result.anchorCount, 2);
}

// The HitTest helper registers "pic" itself; the paint host below must register both pictures by
// hand.
TEST(HTMLAnchors, PictureInsideAnchorIsHitAndDrawnFromAlt) {
    const String text = u"<a href=\"P\"><img src=\"pic\" alt=\"alt\"></a>";
    THTMLRenderResult result = HitTest(text, 10, 5);
    EXPECT_TRUE(result.hit);
    EXPECT_EQ(result.anchorValue, u"P");
    THTMLTestHost host;
    host.pictures[u"pic"] = TSize{20, 10};
    host.pictures[u"alt"] = TSize{20, 10};
    // With the point over the picture, the alt picture is drawn in place of src, even on a full
    // paint. The host "away" keeps the default point and draws the src picture.
    THTMLRenderParams params = Params();
    params.pointX = 10;
    params.pointY = 5;
    Paint(host, text, params);
    auto drawn = host.Shapes(u"picture");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].name, u"alt");
    THTMLTestHost away;
    away.pictures[u"pic"] = TSize{20, 10};
    Paint(away, text);
    EXPECT_EQ(away.Shapes(u"picture")[0].name, u"pic");
}

// ---- Form controls ----

TEST(HTMLControls, HitTestFindsControlAtPointOrByID) {
    // Controls report anchorValue "ctrl" when hit. The value's entity is decoded ("v&lt;1" becomes
    // "v<1").
    const String text = u"ab<control type=\"EDIT\" id=\"e1\" value=\"v&lt;1\" width=\"50\">"
                        u"<control type=\"COMBO\" id=\"k1\" value=\"x\" width=\"60\">";
    // The edit starts at 1 + 12 and is 50 wide; its layout height is 16 + 10.
    THTMLRenderResult edit = HitTest(text, 20, 10);
    EXPECT_TRUE(edit.hit);
    EXPECT_EQ(edit.anchorValue, u"ctrl");
    EXPECT_EQ(edit.controlID, u"e1");
    EXPECT_EQ(edit.controlType, u"EDIT");
    EXPECT_EQ(edit.controlValue, u"v<1");
    EXPECT_EQ(edit.controlRect, TRect(13, 0, 63, 26));

    // With no point, a controlID set in the result before the call picks the control to report.
    // The combo follows the edit at 13 + 50 = 63 and is 60 wide.
    THTMLRenderParams params = Params();
    params.hitTestOnly = true;
    THTMLTestHost host;
    THTMLRenderResult byID;
    byID.controlID = u"k1";
    RenderMiniHTMLOnHost(host, text, params, byID);
    EXPECT_TRUE(byID.hit);
    EXPECT_EQ(byID.controlRect, TRect(63, 0, 123, 25));
    EXPECT_EQ(byID.controlValue, u"x");

    // x 5 lies on "ab", before the first control, so nothing is hit.
    EXPECT_FALSE(HitTest(text, 5, 10).hit);
}

// The same markup and pressed button are drawn once with themes and once without. The themed pass
// records four theme parts in markup order; the classic pass records four frame controls.
TEST(HTMLControls, ThemedAndClassicDrawing) {
    const String text = u"<control type=\"CHECK\" id=\"c\" value=\"TRUE\" width=\"20\">"
                        u"<control type=\"RADIO\" id=\"r\" value=\"false\" width=\"20\">"
                        u"<control type=\"BUTTON\" id=\"b\" value=\"Go\" width=\"40\">"
                        u"<control type=\"COMBO\" id=\"k\" value=\"x\" width=\"40\">";
    THTMLTestHost themed;
    themed.themed = true;
    THTMLRenderParams params = Params();
    params.controlPressed = true;
    params.pressedControlID = u"b";
    Paint(themed, text, params);
    auto parts = themed.Shapes(u"theme");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(std::make_tuple(parts[0].name, parts[0].a, parts[0].b),
              std::make_tuple(String(u"button"), 3, 5));
    EXPECT_EQ(std::make_tuple(parts[1].name, parts[1].a, parts[1].b),
              std::make_tuple(String(u"button"), 2, 1));
    EXPECT_EQ(std::make_tuple(parts[2].name, parts[2].a, parts[2].b),
              std::make_tuple(String(u"button"), 1, 3));
    EXPECT_EQ(std::make_tuple(parts[3].name, parts[3].a, parts[3].b),
              std::make_tuple(String(u"combobox"), 1, 1));
    EXPECT_EQ(themed.Shapes(u"rect")[0].color, TColor(0x00B99D7F));
    ASSERT_NE(themed.Text(u"Go"), nullptr);
    EXPECT_TRUE(themed.Text(u"Go")->format & DT_CENTER);

    THTMLTestHost classic;
    // Classic check and radio frames carry DFCS_CHECKED only for value "TRUE". The combo's frame
    // is a scroll-class frame control.
    Paint(classic, text, params);
    auto frames = classic.Shapes(u"frame");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].b, Integer(DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED));
    EXPECT_EQ(frames[1].b, Integer(DFCS_BUTTONRADIO | DFCS_FLAT));
    EXPECT_EQ(frames[2].b, Integer(DFCS_BUTTONPUSH));
    EXPECT_EQ(frames[3].a, Integer(DFC_SCROLL));
    EXPECT_EQ(classic.Shapes(u"rect")[0].color, TColor(0x00808080));
}

// The password value "abc" is drawn as one asterisk per character.
TEST(HTMLControls, PasswordShowsMask) {
    THTMLTestHost host;
    Paint(host, u"<control type=\"PASSWORD\" id=\"p\" value=\"abc\" width=\"50\">");
    EXPECT_NE(host.Text(u"***"), nullptr);
}

// These routines work on the markup string alone, without a host or canvas. The upper-case CONTROL
// tag is still found, so tag and attribute names match in any case.
TEST(HTMLControls, TextRoutines) {
    String text = u"<control type=\"EDIT\" id=\"e1\" value=\"a\" width=\"30\" maxlen=\"12x\" prop=\"99&lt;\">"
                  u"<control type=\"CHECK\" id=\"c1\" value=\"TRUE\" width=\"20\">"
                  u"<CONTROL TYPE=\"COMBO\" ID=\"k1\" WIDTH=\"40\">";
    EXPECT_TRUE(ContainsControlTag(text));
    EXPECT_FALSE(ContainsControlTag(u"<b>x</b>"));
    // NextEditableControlID skips the CHECK control. An empty ID gives the first editable control,
    // and the last one gives an empty string.
    EXPECT_EQ(NextEditableControlID(text, u""), u"e1");
    EXPECT_EQ(NextEditableControlID(text, u"e1"), u"k1");
    EXPECT_EQ(NextEditableControlID(text, u"k1"), u"");
    // maxlen "12x" is read as 12. An overlong number is capped at 1000000000.
    EXPECT_EQ(ReadControlMaxLen(text, u"e1"), 12);
    EXPECT_EQ(ReadControlMaxLen(u"<control id=\"m\" maxlen=\"99999999999\">", u"m"), 1000000000);
    EXPECT_EQ(ReadControlProp(text, u"e1"), u"99<");
    String value;
    EXPECT_FALSE(ReadControlValue(text, u"zz", value));

    // Writing a value rebuilds the whole tag in upper case, with attributes in the order ID,
    // VALUE, WIDTH, TYPE, then any PROP and MAXLEN. The new value is entity-encoded ("x<y" becomes
    // "x&lt;y").
    ASSERT_TRUE(WriteControlValue(text, u"c1", u"FALSE"));
    EXPECT_NE(text.find(u"<CONTROL ID=\"c1\" VALUE=\"FALSE\" WIDTH=\"20\" TYPE=\"CHECK\">"), String::npos);
    ASSERT_TRUE(WriteControlValue(text, u"e1", u"x<y"));
    EXPECT_NE(text.find(u"VALUE=\"x&lt;y\" WIDTH=\"30\" TYPE=\"EDIT\" PROP=\"99&lt;\" MAXLEN=\"12x\">"),
              String::npos);
    ASSERT_TRUE(ReadControlValue(text, u"e1", value));
    EXPECT_EQ(value, u"x<y");
    // For an unknown ID the call returns false and must leave the text exactly as it was.
    String before = text;
    EXPECT_FALSE(WriteControlValue(text, u"none", u"v"));
    EXPECT_EQ(text, before);
}

// Both radios end up FALSE whatever they held, the check box keeps TRUE, and the text around the
// tags survives at both ends.
TEST(HTMLControls, UncheckAllRadioControls) {
    String text = u"a<control type=\"RADIO\" id=\"r1\" value=\"TRUE\" width=\"20\">"
                  u"<control type=\"CHECK\" id=\"c1\" value=\"TRUE\" width=\"20\">"
                  u"<control type=\"RADIO\" id=\"r2\" value=\"FALSE\" width=\"20\">b";
    String result = UncheckAllRadioControls(text);
    String value;
    ReadControlValue(result, u"r1", value);
    EXPECT_EQ(value, u"FALSE");
    ReadControlValue(result, u"r2", value);
    EXPECT_EQ(value, u"FALSE");
    ReadControlValue(result, u"c1", value);
    EXPECT_EQ(value, u"TRUE");
    EXPECT_EQ(result.front(), u'a');
    EXPECT_EQ(result.back(), u'b');
}

// ---- Layout dump ----

TEST(HTMLLayout, DumpMatchesExpected) {
    // The dump is compared byte for byte with a fixture file under ZELMOR_RENDER_FIXTURES. A
    // missing file reads as empty and fails the comparison, so any layout change means updating
    // that file.
    THTMLTestHost host;
    host.pictures[u"pic"] = TSize{20, 10};
    const String text = u"<p align=\"right\">Hello <b>bold</b> world<br><img src=\"pic\"> "
                        u"<control type=\"EDIT\" id=\"e\" width=\"50\"> <a href=\"x\">link text</a>";
    String dump = DumpMiniHTMLLayout(host, text, Params(100));
    std::ifstream file(ZELMOR_RENDER_FIXTURES "/layout-basic.txt");
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(StringToUtf8(dump), expected.str());
}

// ---- Bad markup ----

TEST(HTMLRobustness, BadMarkupEndsInEveryMode) {
    // Truncated tags and entities, stray closing tags, huge, negative and empty attribute values,
    // and bare line breaks. Each must return from every mode without running away.
    const String cases[] = {
        u"<",
        u"<<",
        u"<<<<<<",
        u"<#",
        u"<#<#<#>",
        u"<<#a>>#",
        u"&",
        u"&amp",
        u"&amp;amp;amp;",
        u"</",
        u"</>",
        u"<a href=\"x\"",
        u"<a href=\"x>",
        u"<img src=\"pic\" width=\"99999999999\" height=\"-5\">",
        u"<control type=\"BUTTON\" width=\"2147483647\" height=\"99999999\">",
        u"<control type=\"CHECK\" width=\"-500\"><control type=\"EDIT\" width=\"-5\">a",
        u"<font size=\"99999999999999\">x",
        u"<font color=\"#\">x<font color=\"#1\">",
        u"<p indent=\"-99999\">x",
        u"<ind x=\"2147483647\">x",
        u"<r a=\"2147483647\">x</r></r>",
        u"</ul></ul></p></a></font></hi></sup>",
        u"<li><li><li><li>",
        u"<p bgcolor=\"\">",
        u"<body background=\"pic\">",
        u"\r\r\n\n<br><hr>",
    };
    // 2000 levels of tags that are never closed, to check that deep nesting still measures.
    String deep;
    for (int i = 0; i < 2000; ++i)
        deep += u"<ul><li><b><font size=\"5\"><a href=\"x\">";
    for (const String& text : cases) {
        // An ordinary rectangle, an empty one, and one whose right and bottom lie before its left
        // and top.
        for (const TRect& bounds : {TRect(0, 0, 100, 100), TRect(0, 0, 0, 0), TRect(50, 50, 10, 10)}) {
            // Mode 0 paints, 1 hit-tests and 2 only measures. The point and focus are set so that
            // the hit and focus paths run too.
            for (int mode = 0; mode < 3; ++mode) {
                THTMLTestHost host;
                host.pictures[u"pic"] = TSize{20, 10};
                THTMLRenderParams params = Params();
                params.bounds = bounds;
                params.hitTestOnly = mode == 1;
                params.measureOnly = mode == 2;
                params.pointX = 5;
                params.pointY = 5;
                params.focusIndex = 0;
                THTMLRenderResult result;
                RenderMiniHTMLOnHost(host, text, params, result);
                EXPECT_GE(result.textHeight, 0);
            }
        }
    }
    THTMLTestHost host;
    THTMLRenderResult result;
    THTMLRenderParams params = Params();
    params.measureOnly = true;
    RenderMiniHTMLOnHost(host, deep, params, result);
    EXPECT_GT(result.textHeight, 0);
}

// Every crash input the fuzzer found, and the bad markup the renderer once could not take, each
// rendered as the fuzz target renders it; the fuzz target's corpus, with the inputs it kept, too.
TEST(HTMLRobustness, FuzzFixtures) {
    // Reads every file from both folders as raw bytes. A folder that does not exist makes
    // directory_iterator throw, which gtest reports as a failure, and the count proves at least
    // one file was rendered.
    int files = 0;
    for (const char* folder : {ZELMOR_RENDER_FIXTURES "/fuzz", ZELMOR_RENDER_FIXTURES "/../fuzz/corpus/html"})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream file(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().filename().string());
            // RenderHTMLFuzzInput renders the bytes as the fuzz target does; each file must give a
            // result above zero.
            EXPECT_GT(RenderHTMLFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            ++files;
        }
    EXPECT_GT(files, 0);
}

// ---- On a real canvas ----

TEST(HTMLCanvas, DrawsColouredTextAndRestoresTheCanvas) {
    // Paints on a real bitmap through the full argument list, then checks both drawn pixels and
    // that the font, pen and brush the test set are back on the canvas afterwards.
    TBitmap bitmap(120, 40);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 120, 40));
    canvas->Font()->SetName(u"Arial");
    canvas->Font()->SetSize(10);
    canvas->Font()->SetColor(clBlack);
    canvas->Pen()->SetColor(clGreen);
    String anchor, plain, focus, title, id, value, type;
    Integer width = 0, height = 0, count = 0, mouse = 0;
    TRect hover, control;
    bool hit = RenderMiniHTML(canvas, u"<p bgcolor=\"#0000FF\"><font color=\"clRed\">WWW</font></p>",
                              TRect(0, 0, 120, 40), nullptr, -1, -1, -1, -1, 0, false, false, false, false,
                              true, true, true, false, u"", 1.0, clBlue, clNone, clNone, clGray, anchor,
                              plain, focus, title, width, height, count, mouse, hover, control, id, value,
                              type, nullptr, nullptr, nullptr, bdLeftToRight);
    EXPECT_FALSE(hit);
    EXPECT_EQ(plain, u"WWW");
    EXPECT_GT(width, 0);
    // TColor keeps red in its low byte. The paragraph's "#0000FF" lands as TColor 0xFF0000, which
    // the blue count matches exactly.
    int red = 0, blue = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 120; ++x) {
            TColor pixel = canvas->Pixels(x, y);
            // Glyph edges are blended with the background, so count reddish pixels.
            red += (pixel & 0xFF) > 0x80 && ((pixel >> 8) & 0xFF) < 0x60;
            blue += pixel == TColor(0xFF0000);
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 100);
    // Below the paragraph's line the bitmap stays white.
    EXPECT_EQ(canvas->Pixels(60, 39), clWhite);
    EXPECT_EQ(canvas->Font()->Color(), clBlack);
    EXPECT_EQ(canvas->Font()->Size(), 10);
    EXPECT_EQ(canvas->Pen()->Color(), clGreen);
    EXPECT_EQ(canvas->Brush()->Color(), clWhite);
}

// Measured runs are remembered between calls: a change of font (the canvas's or the markup's), text or
// mapping must still measure anew, so each case, measured after the others, agrees with the canvas's own
// width of the text in the font the markup asks for.
TEST(HTMLCanvas, MeasuredWidthsFollowFontTextAndMapping) {
    // The canvas's own TextWidth and TextHeight, taken in the font the markup asks for, are the
    // expected values for each row.
    struct Case {
        Integer canvasSize;
        const char16_t* markup;
        const char16_t* face; // what the text is drawn in
        Integer size;
        TFontStyles style;
        const char16_t* text;
        bool scaled; // logical units of half a pixel
    };
    const Case cases[] = {
        {8, u"Wide MMM", u"Arial", 8, {}, u"Wide MMM", false},
        {12, u"Wide MMM", u"Arial", 12, {}, u"Wide MMM", false},
        {8, u"<font size=\"3\">Wide MMM</font>", u"Arial", 12, {}, u"Wide MMM", false},
        {8, u"<b>Wide MMM</b>", u"Arial", 8, {fsBold}, u"Wide MMM", false},
        {8, u"<font face=\"Courier New\">Wide MMM</font>", u"Courier New", 8, {}, u"Wide MMM", false},
        {8,
         u"<font face=\"Courier New\"><b>Wide MMMM</b></font>",
         u"Courier New",
         8,
         {fsBold},
         u"Wide MMMM",
         false},
        {8, u"Wide MMM", u"Arial", 8, {}, u"Wide MMM", true},
    };
    // Two rounds run every case after all the others, so a width remembered from an earlier call
    // with another font, text or mapping would show up as a mismatch.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(StringToUtf8(c.markup) + (c.scaled ? " scaled" : ""));
            TBitmap bitmap(200, 40);
            TCanvas* canvas = bitmap.Canvas();
            canvas->Font()->SetName(u"Arial");
            canvas->Font()->SetSize(c.canvasSize);
            // Window extent 2 over viewport extent 1 makes each logical unit half a pixel. The
            // canvas stays mapped when TextWidth is taken below, so both sides count in the same
            // units.
            if (c.scaled) {
                SetMapMode(canvas->Handle(), MM_ANISOTROPIC);
                SetWindowExtEx(canvas->Handle(), 2, 2, nullptr);
                SetViewportExtEx(canvas->Handle(), 1, 1, nullptr);
            }
            String anchor, plain, focus, title, id, value, type;
            Integer width = 0, height = 0, count = 0, mouse = 0;
            TRect hover, control;
            RenderMiniHTML(canvas, c.markup, TRect(0, 0, 400, 80), nullptr, -1, -1, -1, -1, 0, false, true,
                           false, false, true, true, true, false, u"", 1.0, clBlue, clNone, clNone, clGray,
                           anchor, plain, focus, title, width, height, count, mouse, hover, control, id,
                           value, type, nullptr, nullptr, nullptr, bdLeftToRight);
            canvas->Font()->SetName(c.face);
            canvas->Font()->SetSize(c.size);
            canvas->Font()->SetStyle(c.style);
            EXPECT_EQ(width, canvas->TextWidth(c.text));
            EXPECT_EQ(height, canvas->TextHeight(c.text));
        }
}

// Pictures by name from the container and by index from the image list, drawn and hit.
TEST(HTMLCanvas, ContainerAndImageListPictures) {
    // The picture is stored as "Logo" but the markup asks for "logo", so the name lookup must
    // ignore case. "IDX:0" takes image 0 from the 16 x 16 image list.
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    item->SetName(u"Logo");
    TMemoryStream stream;
    picture_fixtures::Fill(stream, picture_fixtures::Png()); // 6 x 4, left half red
    item->Picture()->LoadFromStream(stream);
    TCustomImageList images(16, 16);
    TBitmap green(16, 16);
    green.Canvas()->Brush()->SetColor(clLime);
    green.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images.Add(&green, nullptr);

    TBitmap bitmap(100, 30);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 100, 30));
    const String text = u"<a href=\"L\"><img src=\"logo\" width=\"12\"></a><img src=\"IDX:0\">";
    auto render = [&](Integer x, Integer y, bool hitTest, Integer& width, String& anchor) {
        String plain, focus, title, id, value, type;
        Integer height = 0, count = 0, mouse = 0;
        TRect hover, control;
        return RenderMiniHTML(canvas, text, TRect(0, 0, 100, 30), &images, x, y, -1, -1, 0, hitTest, false,
                              false, false, true, true, true, false, u"", 1.0, clBlue, clNone, clNone, clGray,
                              anchor, plain, focus, title, width, height, count, mouse, hover, control, id,
                              value, type, nullptr, &container, nullptr, bdLeftToRight);
    };
    Integer width = 0;
    String anchor;
    render(-1, -1, false, width, anchor);
    // Width 12 for the logo plus 16 for the list image. The 6 x 4 logo at width 12 keeps its
    // aspect, so it is 12 x 8.
    EXPECT_EQ(width, 12 + 16);
    // The logo is stretched to 12 x 8 at x 1; the list image follows at x 13.
    EXPECT_EQ(canvas->Pixels(3, 3), clRed);
    EXPECT_EQ(canvas->Pixels(10, 3), clBlue);
    EXPECT_EQ(canvas->Pixels(20, 8), clLime);
    EXPECT_EQ(canvas->Pixels(60, 8), clWhite);
    // (5, 4) lies on the logo inside the anchor; (20, 4) lies on the list image, which no anchor
    // wraps, so it misses.
    EXPECT_TRUE(render(5, 4, true, width, anchor));
    EXPECT_EQ(anchor, u"L");
    anchor.clear();
    EXPECT_FALSE(render(20, 4, true, width, anchor));
}

// Check boxes on both drawing paths: visual styles on and off.
TEST(HTMLCanvas, CheckBoxThemedAndClassic) {
    // Theme use is read from process-wide system settings. Each pass overwrites them, and the
    // settings are reset after the loop; no ASSERT inside can skip that reset.
    const String text = u"<control type=\"CHECK\" id=\"c\" value=\"TRUE\" width=\"20\">";
    for (bool themes : {true, false}) {
        win32::SystemSettings settings = win32::GetSystemSettings();
        settings.themesActive = themes;
        win32::SetSystemSettings(settings);
        TBitmap bitmap(60, 30);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(TRect(0, 0, 60, 30));
        String anchor, plain, focus, title, id, value, type;
        Integer width = 0, height = 0, count = 0, mouse = 0;
        TRect hover, control;
        RenderMiniHTML(canvas, text, TRect(0, 0, 60, 30), nullptr, -1, -1, -1, -1, 0, false, false, false,
                       false, true, true, true, false, u"", 1.0, clBlue, clNone, clNone, clGray, anchor,
                       plain, focus, title, width, height, count, mouse, hover, control, id, value, type,
                       nullptr, nullptr, nullptr, bdLeftToRight);
        // The check box alone lays out 16 wide.
        EXPECT_EQ(width, 16);
        // The box lies at (2, 1)-(15, 16) on the line of 16: drawn inside, white a pixel away from it
        // (a themed part may blend its edge into the next pixel).
        int inside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                bool white = ColorToRGB(canvas->Pixels(x, y)) == 0xFFFFFF;
                // Inside the box at least some pixels must be drawn. Beyond a one-pixel margin
                // everything must stay white, and the band in between is left unchecked.
                if (x >= 2 && x < 15 && y >= 1 && y < 16) {
                    inside += !white;
                } else if (x < 1 || x > 15 || y > 16) {
                    EXPECT_TRUE(white) << "themes " << themes << " at " << x << "," << y;
                }
            }
        EXPECT_GT(inside, 20) << "themes " << themes;
        // A second call hit-tests at (8, 8), inside the box, and must report the control's id.
        bool hit = RenderMiniHTML(canvas, text, TRect(0, 0, 60, 30), nullptr, 8, 8, -1, -1, 0, true, false,
                                  false, false, true, true, true, false, u"", 1.0, clBlue, clNone, clNone,
                                  clGray, anchor, plain, focus, title, width, height, count, mouse, hover,
                                  control, id, value, type, nullptr, nullptr, nullptr, bdLeftToRight);
        EXPECT_TRUE(hit);
        EXPECT_EQ(id, u"c");
    }
    win32::ResetSystemSettings();
}

// System icons: a path or an index after "SSYS:" (small) or "LSYS:" (large) takes the list's icon size
// and is drawn transparently at the picture's place; printed, it is stretched by the scale. The body
// background does not tile them.
TEST(HTMLCanvas, SystemIconPictures) {
    // Expected icons come from the system image lists through SHGetFileInfoW.
    // SHGFI_USEFILEATTRIBUTES lets the file need not exist, and the returned value is the list
    // handle.
    std::filesystem::path folder = testing_support::MakeTestFolder("zelmor-html-icons");
    const String folderName = Utf8ToString(folder.string());
    auto iconOf = [](const char16_t* path, DWORD attributes, UINT size, HIMAGELIST& list) {
        SHFILEINFOW info{};
        list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
            path, attributes, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | size));
        return info.iIcon;
    };
    HIMAGELIST small = nullptr, large = nullptr;
    const int textIcon = iconOf(u"todo.txt", 0, SHGFI_SMALLICON, small);
    const int folderIcon = iconOf(u"any", FILE_ATTRIBUTE_DIRECTORY, SHGFI_SMALLICON, small);
    iconOf(u"any", 0, SHGFI_LARGEICON, large);
    // The text and folder icons must differ so that the first two cases can tell the file and the
    // folder apart.
    ASSERT_NE(textIcon, folderIcon);

    struct Case {
        const char* name;
        String markup;
        bool printing;
        double scale;
        HIMAGELIST list; // null: nothing is drawn
        int index;
        Integer width; // laid out
        int drawn;     // side of the drawn square
    };
    const Case cases[] = {
        {"file name not on disk", u"<img src=\"SSYS:C:\\notes\\todo.txt\">", false, 1.0, small, textIcon, 16,
         16},
        {"folder on disk", u"<img src=\"ssys:" + folderName + u"\">", false, 1.0, small, folderIcon, 16, 16},
        {"large icon by index", u"<img src=\"LSYS:1\">", false, 1.0, large, 1, 32, 32},
        {"printed and stretched", u"<img src=\"SSYS:0\">", true, 2.0, small, 0, 16, 32},
        {"index outside the list", u"<img src=\"SSYS:9999\">", false, 1.0, nullptr, 0, 0, 0},
        {"no tiled background", u"<body background=\"SSYS:0\">", false, 1.0, nullptr, 0, 0, 0},
    };
    // width starts at -1, so a 0 shows the renderer wrote it. The six cases cover a path and a
    // folder after "SSYS:", an index after "LSYS:", a printed and stretched picture, an
    // out-of-range index and a body background.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap(60, 40);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(TRect(0, 0, 60, 40));
        String anchor, plain, focus, title, id, value, type;
        Integer width = -1, height = 0, count = 0, mouse = 0;
        TRect hover, control;
        RenderMiniHTML(canvas, c.markup, TRect(0, 0, 60, 40), nullptr, -1, -1, -1, -1, 0, false, false,
                       c.printing, false, true, true, true, false, u"", c.scale, clBlue, clNone, clNone,
                       clGray, anchor, plain, focus, title, width, height, count, mouse, hover, control, id,
                       value, type, nullptr, nullptr, nullptr, bdLeftToRight);
        EXPECT_EQ(width, c.width);

        // The icon as the list draws it on white, to compare with every pixel of the picture's square.
        TBitmap icon(32, 32);
        icon.Canvas()->Brush()->SetColor(clWhite);
        icon.Canvas()->FillRect(TRect(0, 0, 32, 32));
        if (c.list) {
            ASSERT_TRUE(ImageList_Draw(c.list, c.index, icon.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT));
        }
        // Pictures start one pixel into the line, at its top.
        const int left = 1;
        // size is the icon's own side: for the printed case 32 / 2 = 16, so each reference pixel
        // covers a 2 x 2 block, (x - 1) * 16 / 32. The max keeps the divisor at least 1. When
        // drawn is 0, inside is never true and no division happens.
        int size = c.drawn / std::max(1, int(c.scale));
        int mismatches = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                bool inside = x >= left && x < left + c.drawn && y < c.drawn;
                TColor expected =
                    inside ? icon.Canvas()->Pixels((x - left) * size / c.drawn, y * size / c.drawn) : clWhite;
                mismatches += canvas->Pixels(x, y) != expected;
            }
        EXPECT_EQ(mismatches, 0);
    }
    std::filesystem::remove_all(folder);
}

// Markup or a picture that memory cannot hold never ends the program: the renderers raise EOutOfMemory,
// and a picture is refused as bytes it cannot read are: read as no picture and drawn as nothing, or
// refused with the image's error.
TEST(MiniHTMLMemory, MarkupAndPicturesThatMemoryCannotHoldAreRefused) {
    // Markup of over 30000 characters is long enough that its buffers exceed the request limit set
    // below.
    const String markup = u"<b>" + String(30000, u'x') + u"</b> <a href=\"go\">link</a>";
    TBitmap board(60, 30);
    TCanvas* canvas = board.Canvas();
    const codecs::Bytes png = picture_fixtures::Png(picture_fixtures::RedBlue(200, 200));
    // Loads a 200 x 200 PNG into the given graphic, stretch-draws it, and returns its width; a
    // refused picture reports 0.
    auto loadAndDraw = [&](TGraphic& picture) {
        TMemoryStream stream;
        picture_fixtures::Fill(stream, png);
        picture.LoadFromStream(stream);
        canvas->StretchDraw(Rect(0, 0, 60, 30), &picture);
        return picture.Width();
    };
    struct Case {
        const char* what;
        std::function<Integer()> call;
        String error;
    };
    const std::vector<Case> cases = {
        {"mini-HTML drawn",
         [&] {
             THTMLRenderResult result;
             RenderMiniHTML(canvas, markup, Rect(0, 0, 60, 30), nullptr, -1, -1, -1, -1, 0, false, false,
                            false, false, true, true, true, false, u"", 1.0, clBlue, clNone, clNone, clGray,
                            result, nullptr, nullptr, nullptr, bdLeftToRight);
             return result.textWidth;
         },
         u"EOutOfMemory: Out of memory"},
        {"mini-HTML laid out on a host",
         [&] {
             THTMLTestHost host;
             THTMLRenderParams params;
             params.bounds = Rect(0, 0, 60, 30);
             return Integer(DumpMiniHTMLLayout(host, markup, params).size());
         },
         u"EOutOfMemory: Out of memory"},
        {"caption mini-HTML drawn",
         [&] {
             String anchor, plain, detail;
             Integer width = 0, height = 0, anchors = 0, mouse = -1;
             TRect hover;
             RenderCaptionHTML(canvas, markup, Rect(0, 0, 60, 30), nullptr, -1, -1, -1, -1, 0, false, false,
                               false, false, true, false, true, 1.0, clBlue, clNone, clNone, clGray, anchor,
                               plain, detail, width, height, anchors, mouse, hover, nullptr, nullptr, 0,
                               bdLeftToRight);
             return width;
         },
         u"EOutOfMemory: Out of memory"},
        {"marked-up text's picture",
         [&] {
             THTMLPicture picture;
             return loadAndDraw(picture);
         },
         u"width 0"},
        {"GDI+ picture",
         [&] {
             TGDIPPicture picture;
             return loadAndDraw(picture);
         },
         u"width 0"},
        {"image",
         [&] {
             TAdvImage picture;
             return loadAndDraw(picture);
         },
         u"Exception: Could not load image. Invalid format"},
    };
    // The largest allowed allocation is 16 << 10 = 16384 bytes during the call only. It is set
    // back to 0 as soon as the call returns or throws, before the comparison.
    for (const Case& c : cases) {
        String raised;
        counted_heap::SetLargestRequest(16 << 10);
        try {
            // The outcome becomes one string: "width N" on a normal return, the class name and
            // message for a library Exception, or the C++ runtime's message for any other
            // std::exception. No expected string matches the last form.
            raised = u"width " + IntToStr(c.call());
        } catch (const Exception& e) {
            raised = e.ClassName() + u": " + e.Message();
        } catch (const std::exception& e) {
            raised = u"the C++ runtime's " + Utf8ToString(e.what());
        }
        counted_heap::SetLargestRequest(0);
        EXPECT_EQ(raised, c.error) << c.what;
    }
}

} // namespace
