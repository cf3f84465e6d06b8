// Tests of the rich edit control: reading RTF (control words, characters, broken input), the formats it
// leaves, round trips through EM_STREAMOUT and EM_STREAMIN, plain text, editing keys, the clipboard and
// notifications, EM_FORMATRANGE pagination and drawing, and the size EN_REQUESTRESIZE asks for.
#include <gtest/gtest.h>

#include <string>

#include "platform/codecs/Bmp.h"
#include "platform/codecs/Jpeg.h"
#include "platform/codecs/Png.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/richedit.h"
#include "tests/platform/win32/RtfFuzzInput.h"
#include "tests/platform/win32/controls/controls_testing.h"
#include "tests/support/FuzzFixtures.h"

namespace {

using namespace controltest;

// Serves bytes to EM_STREAMIN in chunks of at most chunk bytes, or fails with error after failAfter
// calls.
struct Source {
    std::string data;
    size_t pos = 0;
    LONG chunk = 1 << 20;
    int calls = 0;
    int failAfter = -1;
    DWORD error = 0;

    static DWORD Read(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
        auto* self = reinterpret_cast<Source*>(cookie);
        if (self->failAfter >= 0 && self->calls++ >= self->failAfter)
            return self->error;
        size_t count = std::min<size_t>(
            {self->data.size() - self->pos, static_cast<size_t>(size), static_cast<size_t>(self->chunk)});
        std::copy_n(self->data.data() + self->pos, count, buffer);
        self->pos += count;
        *done = static_cast<LONG>(count);
        return 0;
    }
};

struct Sink {
    std::string data;
    int calls = 0;
    int failAfter = -1;

    static DWORD Write(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
        auto* self = reinterpret_cast<Sink*>(cookie);
        if (self->failAfter >= 0 && self->calls >= self->failAfter)
            return 7;
        ++self->calls;
        self->data.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
        *done = size;
        return 0;
    }
};

class RichEditTest : public ControlTest {
protected:
    HWND Rich(DWORD style = ES_MULTILINE, RECT rect = RECT{10, 10, 310, 210}) {
        return Child(RICHEDIT_CLASSW, style, rect);
    }
    static LRESULT StreamIn(HWND rich, const std::string& data, WPARAM format = SF_RTF,
                            Source* source = nullptr) {
        Source local;
        Source& from = source ? *source : local;
        from.data = data;
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&from), 0, Source::Read};
        LRESULT result = SendMessageW(rich, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
        from.error = stream.dwError;
        return result;
    }
    static std::string StreamOut(HWND rich, WPARAM format = SF_RTF) {
        Sink sink;
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&sink), 0, Sink::Write};
        SendMessageW(rich, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
        return sink.data;
    }
    static void Select(HWND rich, LONG start, LONG end) {
        CHARRANGE range{start, end};
        SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    static CHARFORMAT2W CharFormatAt(HWND rich, LONG pos) {
        Select(rich, pos, pos + 1);
        CHARFORMAT2W format{};
        format.cbSize = sizeof(format);
        SendMessageW(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    static PARAFORMAT2 ParaFormatAt(HWND rich, LONG pos) {
        Select(rich, pos, pos);
        PARAFORMAT2 format{};
        format.cbSize = sizeof(format);
        SendMessageW(rich, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    static String TextEx(HWND rich, DWORD flags) {
        Char buffer[512]{};
        GETTEXTEX info{sizeof(buffer), flags, CP_UNICODE, nullptr, nullptr};
        LRESULT count = SendMessageW(rich, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&info),
                                     reinterpret_cast<LPARAM>(buffer));
        return String(buffer, static_cast<size_t>(count));
    }
};

POINT PosFromChar(HWND rich, int index) {
    POINT at{};
    SendMessageW(rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), index);
    return at;
}

struct PlainCase {
    const char* name;
    std::string rtf;
    String text; // as WM_GETTEXT gives it
};

std::string Deep(int depth) {
    return "{\\rtf1 a" + std::string(depth, '{') + "x" + std::string(depth, '}') + "b}";
}

const PlainCase PlainCases[] = {
    {"Plain", "{\\rtf1\\ansi Hello, world}", u"Hello, world"},
    {"ParagraphsBecomeCrLf", "{\\rtf1 one\\par two\\par\r\nthree}", u"one\r\ntwo\r\nthree"},
    {"FinalParIsTheDocumentsEnd", "{\\rtf1 one\\par}", u"one"},
    {"EmptyParagraphsStay", "{\\rtf1 one\\par\\par\\par}", u"one\r\n\r\n"},
    {"LineBreaksInSourceAreNoText", "{\\rtf1 a\r\nb\nc}", u"abc"},
    {"EscapedSymbols", "{\\rtf1 \\{a\\}\\\\ b\\~c\\-d\\_e}", u"{a}\\ b\u00A0cd\u2011e"},
    {"TabLineAndQuotes", "{\\rtf1 a\\tab b\\line c \\lquote x\\rquote \\emdash}",
     u"a\tb\vc \u2018x\u2019\u2014"},
    {"HexInWindows1252", "{\\rtf1\\ansi \\'e9t\\'e9 \\'80}", u"\u00E9t\u00E9 \u20AC"},
    {"HexInTheDocumentsCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", u"\u041F\u0440\u0438"},
    {"HexInTheFontsCharacterSet",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 A;}{\\f1\\fcharset128 B;}}\\f0\\'8a\\f1\\'82\\'a0}",
     u"\u0160\u3042"},
    {"UnicodeSkipsOneFallback", "{\\rtf1\\u8364?x}", u"\u20ACx"},
    {"UnicodeSkipsUcFallbacks", "{\\rtf1\\uc2\\u8364\\'80\\'81x}", u"\u20ACx"},
    {"UcZeroSkipsNothing", "{\\rtf1\\uc0\\u8364 x}", u"\u20ACx"},
    {"NegativeUnicode", "{\\rtf1\\u-3913?}", u"\uF0B7"},
    {"SurrogatePair", "{\\rtf1\\u-10179?\\u-8704?}", u"\U0001F600"},
    {"GroupEndsFallback", "{\\rtf1\\uc3{\\u8364}x}", u"\u20ACx"},
    {"StarredDestinationsSkipped", "{\\rtf1{\\*\\generator Tool 1.0;}{\\*\\unknown {nested} text}ok}", u"ok"},
    {"KnownDestinationsSkipped",
     "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\pict abc}ok}", u"ok"},
    {"FontAndColourTablesAreNoText",
     "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1 Times;}}{\\colortbl ;\\red1\\green2\\blue3;}x}",
     u"x"},
    {"TableCellsAreTabbedAndRowsAreParagraphs",
     "{\\rtf1\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row\\trowd\\cellx1000 C\\cell\\row after}",
     u"A\tB\t\r\nC\t\r\nafter"},
    // A row nested in a cell is marked in the cell's text; its definition and the fallback for readers
    // that do not nest are no text, and a paragraph's end in a cell is one in plain text too.
    {"NestedRowsAreMarkedInTheirCell",
     "{\\rtf1\\trowd\\cellx3000\\pard\\intbl out\\par\\itap2 a\\nestcell\\itap3 "
     "x\\nestcell{\\*\\nesttableprops"
     "\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}\\itap2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000"
     "\\cellx2000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 tail\\cell\\row}",
     u"out\r\n\u0002a\u001F\u0002x\u001F\u001E\u001F\u001Etail\t"},
    {"NestedRowLeftOpenEndsWithItsCell",
     "{\\rtf1\\trowd\\cellx3000\\pard\\intbl\\itap2 a\\nestcell\\cell\\row}", u"\u0002a\u001F\u001E\t"},
    {"FieldShowsItsResult", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", u"link"},
    // A list's numbers and bullets are the text their writer rendered; a symbol font's bullets are read
    // as bullets.
    {"ListTextIsKept",
     "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1\\fcharset2 Symbol;}}{\\*\\listtable{\\list{\\listlevel{\\leveltext "
     "\\'01\\'b7;}}}}{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\ls1 one\\par{\\listtext\\pard\\plain\\f1 "
     "\\'b7\\tab}two}",
     u"\u2022\tone\r\n\u2022\ttwo"},
    {"PnTextIsKept",
     "{\\rtf1{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}a\\par{\\pntext\\f0 "
     "2.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}b}",
     u"1.\ta\r\n2.\tb"},
    {"PnNumbersParagraphsThatBringNone",
     "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta )}}a\\par b\\par\\pard "
     "c\\par{\\*\\pn\\pnlvlbody\\pnucrm{"
     "\\pntxtb (}{\\pntxta )}}d}",
     u"3)\ta\r\n4)\tb\r\nc\r\n(I)\td"},
    {"PnBulletsAndLetters",
     "{\\rtf1{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}x\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart27{"
     "\\pntxta .}}y}",
     u"\u2022\tx\r\naa.\ty"},
    // A list paragraph (\\ls) that brings no number gets the one its level's text describes.
    {"ListTableNumbersParagraphsThatBringNone",
     "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat2{\\leveltext\\'02\\'00.;}{"
     "\\levelnumbers\\'01;}}"
     "{\\listlevel\\levelnfc4{\\leveltext\\'04\\'00.\\'01);}}{\\listname "
     "x;}\\listid7}{\\list{\\listlevel\\levelnfc23"
     "{\\leveltext\\'01\\u-3913 "
     "?;}}\\listid8}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride"
     "\\listid8\\ls2}}\\pard\\ls1 a\\par\\ls1\\ilvl1 b\\par\\ls1\\ilvl1 c\\par\\pard\\ls1 d\\par\\pard\\ls2 "
     "e\\par\\pard\\ls9 f}",
     u"2.\ta\r\n2.a)\tb\r\n2.b)\tc\r\n3.\td\r\n\u2022\te\r\nf"},
    {"UnknownWordsSkipped", "{\\rtf1\\foo123 x\\bar-5 y\\zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz z}",
     u"xyz"},
    {"BinaryDataSkipped", "{\\rtf1 a\\bin3 x}yb}", u"ab"},
    {"RawUtf8", "{\\rtf1 caf\xC3\xA9}", u"caf\u00E9"},
    // Bytes are in the document's code page, or in that of the font's character set or \cpg.
    {"AnsiCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", u"\u041F\u0440\u0438"},
    {"UnknownAnsiCodePageIs1252", "{\\rtf1\\ansi\\ansicpg9999 \\'e9}", u"\u00E9"},
    {"FontCharSets",
     "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset161 G;}{\\f2 "
     "D;}{\\f3\\fcharset99 U;}}"
     "\\f0\\'e9\\f1\\'e1\\f2\\'e9\\f3\\'e9}",
     u"\u00E9\u03B1\u0439\u00E9"},
    {"FontCodePage", "{\\rtf1{\\fonttbl{\\f0\\cpg1250 A;}}\\f0\\'8a}", u"\u0160"},
    {"DoubleBytePairsAndRawTrailBytes",
     "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}{\\f1\\fcharset136 B;}}"
     "\\f0\\'82\\'a0\\'83A\\f1\\'a4\\'a4}",
     u"\u3042\u30A2\u4E2D"},
    {"RawBytesNotUtf8ReadAsWindows1252", "{\\rtf1 caf\xE9}", u"caf\u00E9"},
    // Broken input: whatever was read stands.
    {"Unclosed", "{\\rtf1 abc{\\b def", u"abcdef"},
    {"TextAfterTheEnd", "{\\rtf1 abc}def", u"abc"},
    {"TruncatedHex", "{\\rtf1 a\\'4", u"a4"},
    {"BadHex", "{\\rtf1 a\\'zzb}", u"azzb"},
    {"TruncatedWord", "{\\rtf1 a\\", u"a"},
    {"HugeNumbers", "{\\rtf1\\fs99999999999999999999 a\\u99999999999999999999?b\\uc99999 c}", u"abc"},
    {"BinaryPastTheEnd", "{\\rtf1 a\\bin999999 xyz", u"a"},
    {"UnbalancedClose", "{\\rtf1 a}}}}b", u"a"},
    {"DeepNestingSkipped", Deep(1000), u"ab"},
    {"NestingWithinBoundRead", Deep(100), u"axb"},
    {"ZeroBytes", std::string("{\\rtf1 a\0b}", 11), u"ab"},
};

class RichEditPlainTest : public RichEditTest, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(RichEditPlainTest, ReadsTheText) {
    HWND rich = Rich();
    StreamIn(rich, GetParam().rtf);
    EXPECT_EQ(WindowText(rich), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rtf, RichEditPlainTest, ::testing::ValuesIn(PlainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RichEditTest, TextThatIsNoRtfIsReadAsText) {
    HWND rich = Rich();
    EXPECT_EQ(StreamIn(rich, "plain {text}\r\nline"), 17);
    EXPECT_EQ(WindowText(rich), u"plain {text}\r\nline");
    SetWindowTextW(rich, u"{\\rtf1 {\\b bold}}");
    EXPECT_EQ(WindowText(rich), u"bold");
    EXPECT_TRUE(CharFormatAt(rich, 0).dwEffects & CFE_BOLD);
}

TEST_F(RichEditTest, CharacterControlWordsSetTheFormats) {
    HWND rich = Rich();
    StreamIn(rich, "{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fmodern Courier New;}}"
                   "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                   "\\f0\\fs20 a\\b b\\b0\\i c\\i0\\ul d\\ulnone\\strike e\\strike0\\f1 f\\f0\\fs36 g\\cf1 "
                   "h\\cf2 i\\cf0 "
                   "\\up6 j\\dn4 k\\up0{\\b\\i l}m\\b n\\plain o}");
    struct Expected {
        LONG pos;
        const char16_t* face;
        LONG height;
        DWORD effects;
        COLORREF color; // with CFE_AUTOCOLOR in effects, not compared
        LONG offset;
    };
    constexpr DWORD Auto = CFE_AUTOCOLOR;
    const Expected table[] = {
        {0, u"Arial", 200, Auto, 0, 0},
        {1, u"Arial", 200, Auto | CFE_BOLD, 0, 0},
        {2, u"Arial", 200, Auto | CFE_ITALIC, 0, 0},
        {3, u"Arial", 200, Auto | CFE_UNDERLINE, 0, 0},
        {4, u"Arial", 200, Auto | CFE_STRIKEOUT, 0, 0},
        {5, u"Courier New", 200, Auto, 0, 0},
        {6, u"Arial", 360, Auto, 0, 0},
        {7, u"Arial", 360, 0, RGB(255, 0, 0), 0},
        {8, u"Arial", 360, 0, RGB(0, 0, 255), 0},
        {9, u"Arial", 360, Auto, 0, 60},
        {10, u"Arial", 360, Auto, 0, -40},
        {11, u"Arial", 360, Auto | CFE_BOLD | CFE_ITALIC, 0, 0},
        {12, u"Arial", 360, Auto, 0, 0}, // the group's end restored the format
        {13, u"Arial", 360, Auto | CFE_BOLD, 0, 0},
        {14, u"Arial", 200, Auto, 0, 0}, // \plain resets to the default font
    };
    ASSERT_EQ(WindowText(rich), u"abcdefghijklmno");
    for (const Expected& e : table) {
        SCOPED_TRACE(e.pos);
        CHARFORMAT2W format = CharFormatAt(rich, e.pos);
        EXPECT_EQ(String(format.szFaceName), e.face);
        EXPECT_EQ(format.yHeight, e.height);
        EXPECT_EQ(format.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR),
                  e.effects);
        if (!(e.effects & CFE_AUTOCOLOR)) {
            EXPECT_EQ(format.crTextColor, e.color);
        }
        EXPECT_EQ(format.yOffset, e.offset);
    }
}

TEST_F(RichEditTest, ParagraphControlWordsSetAlignmentAndIndents) {
    HWND rich = Rich();
    StreamIn(rich, "{\\rtf1\\pard\\qc a\\par\\pard\\qr\\li400\\ri200\\fi-100 b\\par c\\par\\pard\\qj\\li-20 "
                   "d\\par\\pard e}");
    ASSERT_EQ(TextEx(rich, GT_DEFAULT), u"a\rb\rc\rd\re");
    struct Expected {
        LONG pos;
        WORD alignment;
        LONG start, right, offset;
    };
    const Expected table[] = {
        {0, PFA_CENTER, 0, 0, 0},
        {2, PFA_RIGHT, 300, 200, 100}, // \li is every line's indent, \fi the first line's relative to it
        {4, PFA_RIGHT, 300, 200, 100}, // a paragraph keeps the formatting until \pard
        {6, PFA_JUSTIFY, -20, 0, 0},
        {8, PFA_LEFT, 0, 0, 0},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.pos);
        PARAFORMAT2 para = ParaFormatAt(rich, e.pos);
        EXPECT_EQ(para.wAlignment, e.alignment);
        EXPECT_EQ(para.dxStartIndent, e.start);
        EXPECT_EQ(para.dxRightIndent, e.right);
        EXPECT_EQ(para.dxOffset, e.offset);
    }
}

TEST_F(RichEditTest, TabStopsAndLineSpacingAreReadAndLaidOut) {
    HWND rich = Rich();
    StreamIn(rich, "{\\rtf1\\pard\\tx1440\\tx720\\sl-480 a\\par\\pard\\sl360\\slmult1 b\\par\\pard\\sl1 c}");
    PARAFORMAT2 first = ParaFormatAt(rich, 0);
    EXPECT_EQ(first.dwMask & (PFM_TABSTOPS | PFM_LINESPACING), PFM_TABSTOPS | PFM_LINESPACING);
    ASSERT_EQ(first.cTabCount, 2);
    EXPECT_EQ(first.rgxTabs[0], 720);
    EXPECT_EQ(first.rgxTabs[1], 1440);
    EXPECT_EQ(first.bLineSpacingRule, 4); // exactly 480 twips
    EXPECT_EQ(first.dyLineSpacing, 480);
    PARAFORMAT2 second = ParaFormatAt(rich, 2);
    EXPECT_EQ(second.cTabCount, 0) << "\\pard clears the stops";
    EXPECT_EQ(second.bLineSpacingRule, 5); // one and a half lines, in twentieths
    EXPECT_EQ(second.dyLineSpacing, 30);

    // Exactly 480 twips is 32 pixels; one and a half lines and at least one twip follow the font.
    int a = PosFromChar(rich, 0).y, b = PosFromChar(rich, 2).y, c = PosFromChar(rich, 4).y;
    EXPECT_EQ(b - a, 32);
    SetWindowTextW(rich, u"x\r\ny");
    int single = PosFromChar(rich, 2).y - PosFromChar(rich, 0).y;
    EXPECT_EQ(c - b, single * 3 / 2);

    // A tab goes to the next stop past it, else to the next half inch (48 pixels); the left edge is
    // at 1.
    struct TabCase {
        const char* rtf;
        int pos; // of the character after the tabs
        int x;
    };
    const TabCase tabs[] = {
        {"{\\rtf1 a\\tab b}", 2, 49},
        {"{\\rtf1\\tx1440 a\\tab b}", 2, 97},
        {"{\\rtf1\\tx300 a\\tab\\tab b}", 3, 49},
        {"{\\rtf1\\fi-360\\li1440 1.\\tab b}", 3, 97}, // the hanging indent is a stop
    };
    for (const TabCase& t : tabs) {
        SCOPED_TRACE(t.rtf);
        StreamIn(rich, t.rtf);
        EXPECT_EQ(PosFromChar(rich, t.pos).x, t.x);
    }
}

// Builds a document through the messages, writes it, reads it into a second control and compares
// every character's and paragraph's format; writing the copy gives the same bytes.
TEST_F(RichEditTest, RtfRoundTripKeepsTextAndFormats) {
    HWND rich = Rich();
    SetWindowTextW(rich,
                   u"Plain {brace} \\slash\ttab\r\n\u00E9t\u00E9 \u20AC \U0001F600 \u0416\r\n\r\nlast line");
    auto setChar = [&](LONG start, LONG end, DWORD mask, DWORD effects, auto&& more) {
        Select(rich, start, end);
        CHARFORMAT2W format{};
        format.cbSize = sizeof(format);
        format.dwMask = mask;
        format.dwEffects = effects;
        more(format);
        SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    };
    auto none = [](CHARFORMAT2W&) {};
    setChar(0, 5, CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC, none);
    setChar(6, 13, CFM_UNDERLINE | CFM_STRIKEOUT, CFE_UNDERLINE | CFE_STRIKEOUT, none);
    setChar(14, 20, CFM_COLOR | CFM_SIZE, 0, [](CHARFORMAT2W& f) {
        f.crTextColor = RGB(10, 20, 30);
        f.yHeight = 280;
    });
    setChar(26, 31, CFM_FACE | CFM_OFFSET, 0, [](CHARFORMAT2W& f) {
        std::u16string face = u"Courier New";
        std::copy(face.begin(), face.end(), f.szFaceName);
        f.yOffset = -40;
    });
    Select(rich, 26, 26);
    PARAFORMAT2 para{};
    para.cbSize = sizeof(para);
    para.dwMask =
        PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS | PFM_LINESPACING;
    para.wAlignment = PFA_CENTER;
    para.dxStartIndent = 720;
    para.dxRightIndent = 360;
    para.dxOffset = -200;
    para.cTabCount = 2;
    para.rgxTabs[0] = 2000;
    para.rgxTabs[1] = 500;
    para.bLineSpacingRule = 5;
    para.dyLineSpacing = 30;
    SendMessageW(rich, EM_SETMODIFY, FALSE, 0);
    SendMessageW(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    EXPECT_TRUE(SendMessageW(rich, EM_GETMODIFY, 0, 0)) << "a paragraph format changes the document";

    std::string rtf = StreamOut(rich);
    HWND copy = Rich();
    StreamIn(copy, rtf);
    ASSERT_EQ(WindowText(copy), WindowText(rich));
    LRESULT length = GetWindowTextLengthW(rich);
    for (LONG pos = 0; pos < length; ++pos) {
        SCOPED_TRACE(pos);
        CHARFORMAT2W a = CharFormatAt(rich, pos);
        CHARFORMAT2W b = CharFormatAt(copy, pos);
        EXPECT_EQ(String(a.szFaceName), String(b.szFaceName));
        EXPECT_EQ(a.yHeight, b.yHeight);
        EXPECT_EQ(a.dwEffects, b.dwEffects);
        EXPECT_EQ(a.crTextColor & 0xFFFFFF, b.crTextColor & 0xFFFFFF);
        EXPECT_EQ(a.yOffset, b.yOffset);
        PARAFORMAT2 pa = ParaFormatAt(rich, pos);
        PARAFORMAT2 pb = ParaFormatAt(copy, pos);
        EXPECT_EQ(pa.wAlignment, pb.wAlignment);
        EXPECT_EQ(pa.dxStartIndent, pb.dxStartIndent);
        EXPECT_EQ(pa.dxRightIndent, pb.dxRightIndent);
        EXPECT_EQ(pa.dxOffset, pb.dxOffset);
        EXPECT_EQ(pa.cTabCount, pb.cTabCount);
        EXPECT_EQ(pa.rgxTabs[1], pb.rgxTabs[1]);
        EXPECT_EQ(pa.bLineSpacingRule, pb.bLineSpacingRule);
        EXPECT_EQ(pa.dyLineSpacing, pb.dyLineSpacing);
    }
    EXPECT_EQ(ParaFormatAt(copy, 27).rgxTabs[0], 500) << "stops are kept in order";
    EXPECT_EQ(ParaFormatAt(copy, 27).wAlignment, PFA_CENTER);
    EXPECT_EQ(StreamOut(copy), rtf);
    // What is written is 7-bit, whatever the text holds.
    EXPECT_TRUE(
        std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// The fuzz target's corpus, with every crash input it found, read as the target reads it.
TEST(RichEditRtf, FuzzCorpusReadsAndRoundTrips) {
    auto files = testing_support::FuzzFixtures({ZELMOR_TESTS_SOURCE "/fuzz/corpus/rtf"});
    ASSERT_FALSE(files.empty());
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(ReadRtfFuzzInput(bytes)) << name;
}

TEST_F(RichEditTest, StreamsOfTextAndSelections) {
    HWND rich = Rich();
    // Plain text in: each kind of line break makes a paragraph.
    StreamIn(rich, "a\r\nb\rc\nd \xE2\x82\xAC", SF_TEXT);
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"a\rb\rc\rd \u20AC");
    EXPECT_EQ(TextEx(rich, GT_USECRLF), u"a\r\nb\r\nc\r\nd \u20AC");
    EXPECT_EQ(StreamOut(rich, SF_TEXT), "a\r\nb\r\nc\r\nd \xE2\x82\xAC");
    std::string wide = StreamOut(rich, SF_TEXT | SF_UNICODE);
    EXPECT_EQ(wide.size(), 24u);

    // Into the selection, RTF and text; out of it, only the selection.
    Select(rich, 2, 3);
    StreamIn(rich, "{\\rtf1 {\\b X}\\par Y}", SF_RTF | SFF_SELECTION);
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"a\rX\rY\rc\rd \u20AC");
    EXPECT_TRUE(CharFormatAt(rich, 2).dwEffects & CFE_BOLD);
    Select(rich, 0, 1);
    StreamIn(rich, "Z", SF_TEXT | SFF_SELECTION);
    Select(rich, 0, 3);
    EXPECT_EQ(StreamOut(rich, SF_TEXT | SFF_SELECTION), "Z\r\nX");
    std::string part = StreamOut(rich, SF_RTF | SFF_SELECTION);
    HWND other = Rich();
    StreamIn(other, part);
    EXPECT_EQ(WindowText(other), u"Z\r\nX");
}

TEST_F(RichEditTest, GetTextExCutsToTheBufferWholeCharacters) {
    HWND rich = Rich();
    SetWindowTextW(rich, u"a\u20ACb\r\nc");
    struct Case {
        DWORD size;
        UINT codePage;
        std::string text;
    };
    const Case cases[] = {
        {64, CP_UTF8,
         "a\xE2\x82\xAC"
         "b\rc"},
        {3, CP_UTF8, "a"}, // the euro sign's three bytes do not fit after "a"
        {5, CP_UTF8, "a\xE2\x82\xAC"},
        {1, CP_UTF8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[65];
        std::fill(std::begin(buffer), std::end(buffer), 'X');
        GETTEXTEX info{c.size, GT_DEFAULT, c.codePage, nullptr, nullptr};
        LRESULT count = SendMessageW(rich, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&info),
                                     reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), c.text);
        EXPECT_EQ(buffer[count], '\0');
        EXPECT_EQ(buffer[c.size], 'X');
    }
    // A Unicode buffer of two characters holds one and the terminator.
    Char wide[4] = {u'X', u'X', u'X', u'X'};
    GETTEXTEX info{2 * sizeof(Char), GT_USECRLF, CP_UNICODE, nullptr, nullptr};
    EXPECT_EQ(
        SendMessageW(rich, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(wide)), 1);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[1], 0);
    EXPECT_EQ(wide[2], u'X');
}

TEST_F(RichEditTest, StreamCallbacksInSmallChunksAndErrors) {
    HWND rich = Rich();
    Source bytes;
    bytes.chunk = 1;
    StreamIn(rich, "{\\rtf1 \\u8364?\\'e9 ok}", SF_RTF, &bytes);
    EXPECT_EQ(WindowText(rich), u"\u20AC\u00E9 ok");

    // A callback's error ends the reading; what came before it is kept, and the error is reported.
    Source failing;
    failing.chunk = 4;
    failing.failAfter = 2;
    failing.error = 42;
    StreamIn(rich, "abcdefghijkl", SF_TEXT, &failing);
    EXPECT_EQ(failing.error, 42u);
    EXPECT_EQ(WindowText(rich), u"abcdefgh");

    Sink sink;
    sink.failAfter = 0;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&sink), 0, Sink::Write};
    EXPECT_EQ(SendMessageW(rich, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&stream)), 0);
    EXPECT_EQ(stream.dwError, 7u);
    EXPECT_EQ(SendMessageW(rich, EM_STREAMIN, SF_TEXT, 0), 0);
}

TEST_F(RichEditTest, CharFormatOfSelectionDefaultAndAll) {
    HWND rich = Rich();
    SetWindowTextW(rich, u"abcd");
    CHARFORMAT2W bold{};
    bold.cbSize = sizeof(bold);
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    Select(rich, 1, 2);
    EXPECT_FALSE(SendMessageW(rich, EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold)));
    EXPECT_TRUE(SendMessageW(rich, EM_GETMODIFY, 0, 0)) << "a format change of the text changes the document";

    // A mixed selection answers only what is the same throughout.
    Select(rich, 0, 3);
    CHARFORMAT2W mixed{};
    mixed.cbSize = sizeof(mixed);
    DWORD mask = static_cast<DWORD>(
        SendMessageW(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&mixed)));
    EXPECT_EQ(mask & CFM_BOLD, 0u);
    EXPECT_NE(mask & CFM_ITALIC, 0u);
    EXPECT_EQ(mixed.dwMask, mask);

    // The short record (92 bytes) carries the offset that makes superscript.
    CHARFORMATW small{};
    small.cbSize = sizeof(small);
    ASSERT_EQ(sizeof(small), 92u);
    small.dwMask = CFM_OFFSET;
    small.yOffset = 40;
    Select(rich, 3, 4);
    SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&small));
    CHARFORMATW read{};
    read.cbSize = sizeof(read);
    SendMessageW(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.yOffset, 40);

    // A record of a size the control does not know is refused.
    CHARFORMAT2W bad = bold;
    bad.cbSize = 10;
    EXPECT_EQ(SendMessageW(rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&bad)), 0);
    EXPECT_EQ(SendMessageW(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bad)), 0);

    // An empty selection's format is what typing there gives.
    Select(rich, 4, 4);
    CHARFORMAT2W italic{};
    italic.cbSize = sizeof(italic);
    italic.dwMask = CFM_ITALIC;
    italic.dwEffects = CFE_ITALIC;
    SendMessageW(rich, EM_SETMODIFY, FALSE, 0);
    SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&italic));
    EXPECT_FALSE(SendMessageW(rich, EM_GETMODIFY, 0, 0)) << "only the format of what is typed next changed";
    SendMessageW(rich, WM_CHAR, 'e', 0);
    EXPECT_TRUE(CharFormatAt(rich, 4).dwEffects & CFE_ITALIC);
    EXPECT_FALSE(CharFormatAt(rich, 2).dwEffects & CFE_ITALIC);

    // SCF_ALL changes every character; SCF_DEFAULT only text that is to come into an empty control.
    CHARFORMAT2W size{};
    size.cbSize = sizeof(size);
    size.dwMask = CFM_SIZE;
    size.yHeight = 400;
    SendMessageW(rich, EM_SETMODIFY, FALSE, 0);
    SendMessageW(rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&size));
    EXPECT_TRUE(SendMessageW(rich, EM_GETMODIFY, 0, 0));
    for (LONG pos = 0; pos < 5; ++pos)
        EXPECT_EQ(CharFormatAt(rich, pos).yHeight, 400);
    size.yHeight = 160;
    SendMessageW(rich, EM_SETMODIFY, FALSE, 0);
    SendMessageW(rich, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&size));
    EXPECT_FALSE(SendMessageW(rich, EM_GETMODIFY, 0, 0)) << "the default is no part of a document with text";
    EXPECT_EQ(CharFormatAt(rich, 0).yHeight, 400);
    SetWindowTextW(rich, u"new");
    EXPECT_EQ(CharFormatAt(rich, 0).yHeight, 160);
}

TEST_F(RichEditTest, EditingKeysChangeTextSelectionAndNotify) {
    HWND rich = Rich();
    wintest::MessageLog log;
    SetFocus(rich);
    Type(u"abc");
    // Without the event mask the parent hears of no change.
    EXPECT_TRUE(Notifications(log, FParent, rich).empty() ||
                Notifications(log, FParent, rich) == std::vector<WORD>{EN_SETFOCUS});
    SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_CHANGE);
    log.Clear();
    Press(VK_LEFT);
    Press(VK_BACK);
    EXPECT_EQ(WindowText(rich), u"ac");
    EXPECT_EQ(Notifications(log, FParent, rich), std::vector<WORD>{EN_CHANGE});
    Press(VK_RETURN);
    EXPECT_EQ(WindowText(rich), u"a\r\nc");
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"a\rc");
    CHARRANGE sel{};
    SendMessageW(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    EXPECT_EQ(sel.cpMin, 2);
    Chord(VK_SHIFT, VK_END);
    SendMessageW(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    EXPECT_EQ(sel.cpMin, 2);
    EXPECT_EQ(sel.cpMax, 3);
    Press(VK_DELETE);
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"a\r");
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"a\rc");
    EXPECT_EQ(SendMessageW(rich, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(rich, EM_LINEINDEX, 1, 0), 2);
    EXPECT_TRUE(SendMessageW(rich, EM_GETMODIFY, 0, 0));

    // New text, odd or not, is no user change.
    const Char odd[] = {u'x', 0xD800, u'\r', u'y', u'\n', 0xDC00, 0};
    SetWindowTextW(rich, odd);
    EXPECT_FALSE(SendMessageW(rich, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), (String{u'x', 0xD800, u'\r', u'y', u'\r', 0xDC00}));
    std::string rtf = StreamOut(rich);
    HWND copy = Rich();
    StreamIn(copy, rtf);
    EXPECT_EQ(TextEx(copy, GT_DEFAULT), TextEx(rich, GT_DEFAULT));
}

// The caret keys step by character (a surrogate pair is one) and, with Ctrl, by word; a paragraph end
// is a delimiter that Ctrl+Right passes on its way to the next word.
TEST_F(RichEditTest, CaretKeysStepByCharacterAndWord) {
    HWND rich = Rich();
    SetFocus(rich);
    struct Case {
        const char* name;
        const Char* text;
        LONG from;
        UINT modifier; // 0 for none
        UINT key;
        LONG anchor, caret;
    };
    const Char pair[] = {u'a', 0xD83D, 0xDE00, u'b', 0};
    const Case cases[] = {
        {"WordRightSkipsTheSpaces", u"one  two\r\nthree", 0, VK_CONTROL, VK_RIGHT, 5, 5},
        {"WordRightPassesAParagraphEnd", u"one  two\r\nthree", 5, VK_CONTROL, VK_RIGHT, 9, 9},
        {"WordRightStopsAtTheEnd", u"one  two\r\nthree", 10, VK_CONTROL, VK_RIGHT, 14, 14},
        {"WordLeftPassesAParagraphEnd", u"one  two\r\nthree", 9, VK_CONTROL, VK_LEFT, 5, 5},
        {"WordLeftFromInsideAWord", u"one  two\r\nthree", 2, VK_CONTROL, VK_LEFT, 0, 0},
        {"ShiftWordRightExtends", u"one  two\r\nthree", 0, VK_SHIFT, VK_RIGHT, 0, 1},
        {"RightStepsOverASurrogatePair", pair, 1, 0, VK_RIGHT, 3, 3},
        {"LeftStepsOverASurrogatePair", pair, 3, 0, VK_LEFT, 1, 1},
        {"LeftStopsAtTheStart", pair, 0, 0, VK_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowTextW(rich, c.text);
        Select(rich, c.from, c.from);
        if (c.modifier != 0)
            Chord(c.modifier, c.key);
        else
            Press(c.key);
        DWORD anchor = 0;
        DWORD caret = 0;
        SendMessageW(rich, EM_GETSEL, reinterpret_cast<WPARAM>(&anchor), reinterpret_cast<LPARAM>(&caret));
        EXPECT_EQ(LONG(anchor), c.anchor);
        EXPECT_EQ(LONG(caret), c.caret);
    }
}

TEST_F(RichEditTest, MouseSelectsByPositionAndWord) {
    HWND rich = Rich();
    SetWindowTextW(rich, u"alpha beta\r\ngamma");
    auto at = [&](LONG index) {
        POINT point{};
        SendMessageW(rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), index);
        return point;
    };
    auto sel = [&] {
        CHARRANGE range{};
        SendMessageW(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return std::make_pair(range.cpMin, range.cpMax);
    };
    POINT second = at(2);
    POINT gamma = at(13);
    EXPECT_GT(second.x, at(0).x);
    EXPECT_GT(gamma.y, second.y);
    EXPECT_EQ(SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&gamma)), 13);

    Click(rich, second.x, second.y + 2);
    EXPECT_EQ(GetFocus(), rich);
    EXPECT_EQ(sel(), std::make_pair(2, 2));
    win32::input::Key(VK_SHIFT, true);
    Click(rich, gamma.x, gamma.y + 2);
    win32::input::Key(VK_SHIFT, false);
    PumpInput();
    EXPECT_EQ(sel(), std::make_pair(2, 13));

    POINT beta = at(7);
    Click(rich, beta.x, beta.y + 2, true);
    EXPECT_EQ(sel(), std::make_pair(6, 10));
}

// Puts a CF_UNICODETEXT block holding exactly these characters, with or without a zero of their own.
void SetClipboardBlock(const String& chars) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, chars.size() * sizeof(Char));
    std::copy(chars.begin(), chars.end(), static_cast<Char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

TEST_F(RichEditTest, ClipboardKeysCutCopyAndPastePlainText) {
    HWND rich = Rich();
    // What the rich edit puts on the clipboard, as an edit control pastes it.
    HWND edit = Child(u"Edit", ES_MULTILINE, RECT{10, 220, 310, 280});
    auto clipboard = [&] {
        SetWindowTextW(edit, u"");
        SendMessageW(edit, WM_PASTE, 0, 0);
        return WindowText(edit);
    };
    SetFocus(rich);
    StreamIn(rich, "{\\rtf1 one\\par {\\b two}}");
    Select(rich, 0, -1);
    Chord(VK_CONTROL, 'C');
    EXPECT_EQ(clipboard(), u"one\r\ntwo");
    Select(rich, 4, 7);
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(clipboard(), u"two");
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"one\r");
    Chord(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"one\rtwo");

    // The pasted text ends at its zero or at the end of a block that has none.
    SetClipboardBlock(String{u'a', u'b', 0, u'c'});
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"one\rtwoab");
    SetClipboardBlock(u"xyz");
    SendMessageW(rich, WM_PASTE, 0, 0);
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"one\rtwoabxyz");

    // A read-only control gives its text but takes none.
    SendMessageW(rich, EM_SETREADONLY, TRUE, 0);
    Select(rich, 0, 3);
    SendMessageW(rich, WM_CUT, 0, 0);
    SendMessageW(rich, WM_PASTE, 0, 0);
    EXPECT_EQ(TextEx(rich, GT_DEFAULT), u"one\rtwoabxyz");
    SendMessageW(rich, WM_COPY, 0, 0);
    EXPECT_EQ(clipboard(), u"one");
}

// EN_REQUESTRESIZE tells the parent the height the text needs.
class ResizeParent {
public:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == EN_REQUESTRESIZE)
                Requests().push_back(reinterpret_cast<const REQRESIZE*>(lParam)->rc);
        }
        return CallWindowProcW(Original(), hwnd, message, wParam, lParam);
    }
    static std::vector<RECT>& Requests() {
        static std::vector<RECT> requests;
        return requests;
    }
    static WNDPROC& Original() {
        static WNDPROC original = nullptr;
        return original;
    }
    explicit ResizeParent(HWND parent) : FParent(parent) {
        Requests().clear();
        Original() = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    ~ResizeParent() { SetWindowLongPtrW(FParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Original())); }

private:
    HWND FParent;
};

// Records EN_LINK and answers it with Answer().
class LinkParent {
public:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == EN_LINK) {
            Links().push_back(*reinterpret_cast<const ENLINK*>(lParam));
            return Answer();
        }
        return CallWindowProcW(Original(), hwnd, message, wParam, lParam);
    }
    static std::vector<ENLINK>& Links() {
        static std::vector<ENLINK> links;
        return links;
    }
    static LRESULT& Answer() {
        static LRESULT answer = 0;
        return answer;
    }
    static WNDPROC& Original() {
        static WNDPROC original = nullptr;
        return original;
    }
    explicit LinkParent(HWND parent) : FParent(parent) {
        Links().clear();
        Answer() = 0;
        Original() = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    ~LinkParent() { SetWindowLongPtrW(FParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Original())); }

private:
    HWND FParent;
};

const char* const LinkRtf = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}go {\\field{\\*\\fldinst{HYPERLINK "
                            "\"http://x.example/a b\"}}{\\fldrslt{\\cf1 here}}} now}";

TEST_F(RichEditTest, HyperlinkFieldsShowTheirResultAsALink) {
    HWND rich = Rich();
    StreamIn(rich, LinkRtf);
    EXPECT_EQ(WindowText(rich), u"go here now");
    EXPECT_FALSE(CharFormatAt(rich, 2).dwEffects & CFE_LINK);
    EXPECT_TRUE(CharFormatAt(rich, 3).dwEffects & CFE_LINK);
    EXPECT_TRUE(CharFormatAt(rich, 6).dwEffects & CFE_LINK);
    EXPECT_FALSE(CharFormatAt(rich, 7).dwEffects & CFE_LINK);
    // Other fields and a HYPERLINK without a target are plain text.
    StreamIn(
        rich,
        "{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}{\\field{\\*\\fldinst HYPERLINK }{\\fldrslt 2}}}");
    EXPECT_EQ(WindowText(rich), u"12");
    EXPECT_FALSE(CharFormatAt(rich, 0).dwEffects & CFE_LINK);
    EXPECT_FALSE(CharFormatAt(rich, 1).dwEffects & CFE_LINK);

    // Written out, the link is a field again, and reads back to the same.
    StreamIn(rich, LinkRtf);
    HWND copy = Rich();
    StreamIn(copy, StreamOut(rich));
    EXPECT_EQ(WindowText(copy), u"go here now");
    EXPECT_TRUE(CharFormatAt(copy, 3).dwEffects & CFE_LINK);
    EXPECT_FALSE(CharFormatAt(copy, 7).dwEffects & CFE_LINK);
    EXPECT_EQ(StreamOut(copy), StreamOut(rich));
}

TEST_F(RichEditTest, MouseOverALinkTellsTheParentWhenAsked) {
    HWND rich = Rich();
    StreamIn(rich, LinkRtf);
    LinkParent parent(FParent);
    POINT onLink = PosFromChar(rich, 4);
    onLink.y += 4;
    POINT offLink = PosFromChar(rich, 1);
    offLink.y += 4;
    auto click = [&](POINT at) {
        SendMessageW(rich, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageW(rich, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    };
    click(onLink);
    EXPECT_TRUE(LinkParent::Links().empty()) << "not without ENM_LINK";

    SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_LINK);
    click(offLink);
    EXPECT_TRUE(LinkParent::Links().empty());
    click(onLink);
    ASSERT_EQ(LinkParent::Links().size(), 2u);
    EXPECT_EQ(LinkParent::Links()[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(LinkParent::Links()[1].msg, WM_LBUTTONUP);
    EXPECT_EQ(LinkParent::Links()[0].chrg.cpMin, 3);
    EXPECT_EQ(LinkParent::Links()[0].chrg.cpMax, 7);
    DWORD start = 0, end = 0;
    SendMessageW(rich, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u) << "a parent that answers 0 leaves the click to the control";

    // A parent that takes the click keeps the control from moving the caret.
    LinkParent::Answer() = 1;
    click(PosFromChar(rich, 6));
    SendMessageW(rich, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
}

TEST_F(RichEditTest, RequestResizeFollowsTheTextHeight) {
    HWND rich = Rich(ES_MULTILINE, RECT{0, 0, 200, 20});
    ResizeParent parent(FParent);
    SetWindowTextW(rich, u"one");
    EXPECT_TRUE(ResizeParent::Requests().empty());
    SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    SendMessageW(rich, EM_REQUESTRESIZE, 0, 0);
    ASSERT_EQ(ResizeParent::Requests().size(), 1u);
    RECT one = ResizeParent::Requests().back();
    int lineHeight = one.bottom - one.top;
    EXPECT_GT(lineHeight, 8);
    EXPECT_EQ(one.right - one.left, 199); // a wrapping text asks for its width

    SetWindowTextW(rich, u"one\r\ntwo\r\nthree");
    ASSERT_EQ(ResizeParent::Requests().size(), 2u);
    EXPECT_EQ(ResizeParent::Requests().back().bottom - ResizeParent::Requests().back().top, 3 * lineHeight);
    // The same height is not asked for again, but EM_REQUESTRESIZE always asks.
    SendMessageW(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"x"));
    EXPECT_EQ(ResizeParent::Requests().size(), 2u);
    SendMessageW(rich, EM_REQUESTRESIZE, 0, 0);
    EXPECT_EQ(ResizeParent::Requests().size(), 3u);

    // A long line wraps in the window's width and asks for more lines.
    SetWindowTextW(rich, u"word word word word word word word word word word word word");
    EXPECT_GT(ResizeParent::Requests().back().bottom - ResizeParent::Requests().back().top, lineHeight);
}

bool BarShown(HWND hwnd, DWORD bar) {
    return (GetWindowLongW(hwnd, GWL_STYLE) & bar) != 0;
}

TEST_F(RichEditTest, VerticalBarShowsWhileTheTextIsTallerAndScrollsTheView) {
    HWND rich = Rich(ES_MULTILINE | WS_VSCROLL, RECT{10, 10, 310, 70});
    EXPECT_FALSE(BarShown(rich, WS_VSCROLL)) << "an empty text fits";
    SetWindowTextW(rich, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    ASSERT_TRUE(BarShown(rich, WS_VSCROLL));
    int line = PosFromChar(rich, 3).y - PosFromChar(rich, 0).y;
    ASSERT_GT(line, 8);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(rich, SB_VERT, &info);
    EXPECT_EQ(info.nMax, 10 * line - 1);
    RECT client{};
    GetClientRect(rich, &client);
    EXPECT_EQ(static_cast<int>(info.nPage), client.bottom);
    EXPECT_EQ(info.nPos, 0);

    int top = PosFromChar(rich, 0).y;
    SendMessageW(rich, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(PosFromChar(rich, 0).y, top - line);
    SendMessageW(rich, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(PosFromChar(rich, 0).y, top - 4 * line) << "a notch is three lines";
    GetScrollInfo(rich, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 4 * line);
    SendMessageW(rich, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(PosFromChar(rich, 0).y, top - (10 * line - client.bottom)) << "the last line ends the view";
    SendMessageW(rich, WM_VSCROLL, SB_PAGEUP, 0);
    SendMessageW(rich, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(PosFromChar(rich, 0).y, top);

    SetWindowTextW(rich, u"short");
    EXPECT_FALSE(BarShown(rich, WS_VSCROLL));
}

TEST_F(RichEditTest, HorizontalBarFollowsTheLongestLineAndTheCaret) {
    HWND rich = Rich(ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL, RECT{10, 10, 110, 110});
    SetWindowTextW(rich, u"a line that is much wider than the window it shows in");
    ASSERT_TRUE(BarShown(rich, WS_HSCROLL));
    int left = PosFromChar(rich, 0).x;
    SendMessageW(rich, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_LT(PosFromChar(rich, 0).x, left);
    SendMessageW(rich, WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(PosFromChar(rich, 0).x, left);

    // The caret taken to the end brings the end into view.
    SendMessageW(rich, EM_SETSEL, 1000, 1000);
    RECT client{};
    GetClientRect(rich, &client);
    int end = PosFromChar(rich, static_cast<int>(GetWindowTextLengthW(rich))).x;
    EXPECT_GE(end, 0);
    EXPECT_LT(end, client.right);
    EXPECT_LT(PosFromChar(rich, 0).x, 0);

    // A wrapping text is never wider than its window.
    HWND wrapping = Rich(ES_MULTILINE | WS_HSCROLL, RECT{10, 10, 110, 110});
    SetWindowTextW(wrapping, u"a line that is much wider than the window it shows in");
    EXPECT_FALSE(BarShown(wrapping, WS_HSCROLL));
}

class RichEditFormatRangeTest : public RichEditTest {
protected:
    void SetUp() override {
        RichEditTest::SetUp();
        FScreen = GetDC(nullptr);
        FDC = CreateCompatibleDC(FScreen);
        FBitmap = CreateCompatibleBitmap(FScreen, 400, 400);
        FOld = SelectObject(FDC, FBitmap);
        RECT all{0, 0, 400, 400};
        FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        SelectObject(FDC, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDC);
        ReleaseDC(nullptr, FScreen);
        RichEditTest::TearDown();
    }
    // Lays out [from, -1) in a rectangle of pixels (at 96 dpi, 15 twips each).
    LRESULT Format(HWND rich, LONG from, RECT pixels, bool render) {
        FORMATRANGE range{};
        range.hdc = FDC;
        range.hdcTarget = FDC;
        range.rc = RECT{pixels.left * 15, pixels.top * 15, pixels.right * 15, pixels.bottom * 15};
        range.rcPage = range.rc;
        range.chrg = CHARRANGE{from, -1};
        return SendMessageW(rich, EM_FORMATRANGE, render ? 1 : 0, reinterpret_cast<LPARAM>(&range));
    }
    int LineHeight(HWND rich) {
        ResizeParent parent(FParent);
        SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
        SendMessageW(rich, EM_REQUESTRESIZE, 0, 0);
        RECT rc = ResizeParent::Requests().back();
        SendMessageW(rich, EM_SETEVENTMASK, 0, 0);
        return rc.bottom - rc.top;
    }
    bool Inked(RECT area) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if ((GetPixel(FDC, x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    }

    HDC FScreen = nullptr;
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
};

TEST_F(RichEditFormatRangeTest, PagesEndAtTheFirstCharacterThatDidNotFit) {
    HWND rich = Rich();
    SetWindowTextW(rich, u"p0\r\np1\r\np2\r\np3\r\np4\r\np5\r\np6");
    int line = LineHeight(rich) / 7;
    ASSERT_GT(line, 0);
    // Pages of three and a half lines hold three paragraphs each.
    RECT page{0, 0, 300, line * 3 + line / 2};
    std::vector<LRESULT> starts;
    LRESULT from = 0;
    while (from < 20 && starts.size() < 10) {
        starts.push_back(from);
        from = Format(rich, static_cast<LONG>(from), page, false);
    }
    EXPECT_EQ(starts, (std::vector<LRESULT>{0, 9, 18}));
    EXPECT_EQ(from, 20);
    // A page that holds everything answers the length.
    EXPECT_EQ(Format(rich, 0, RECT{0, 0, 300, 400}, false), 20);
    // A page lower than one line still takes one, so that printing always moves on.
    EXPECT_EQ(Format(rich, 0, RECT{0, 0, 300, 2}, false), 3);
    // No range frees the cache and answers 0.
    EXPECT_EQ(SendMessageW(rich, EM_FORMATRANGE, 0, 0), 0);
}

TEST_F(RichEditFormatRangeTest, LongParagraphsBreakAtWordsWithinThePage) {
    HWND rich = Rich();
    SetWindowTextW(rich, u"alpha beta gamma delta epsilon zeta eta theta iota kappa");
    int line = LineHeight(rich);
    LRESULT next = Format(rich, 0, RECT{0, 0, 80, line + line / 2}, false);
    ASSERT_GT(next, 0);
    ASSERT_LT(next, 56);
    String text = WindowText(rich);
    // The page ends after a space, at the start of a word.
    EXPECT_EQ(text[static_cast<size_t>(next) - 1], u' ');
    EXPECT_NE(text[static_cast<size_t>(next)], u' ');
}

TEST_F(RichEditFormatRangeTest, RenderingDrawsOnlyInsideTheRectangle) {
    HWND rich = Rich();
    StreamIn(rich,
             "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\fs40 WWW\\par WWW\\par WWW\\par WWW}");
    RECT area{20, 20, 200, 60};
    Format(rich, 0, area, false);
    EXPECT_FALSE(Inked(RECT{0, 0, 240, 120}));
    LRESULT next = Format(rich, 0, area, true);
    EXPECT_GT(next, 0);
    EXPECT_LT(next, 15);
    EXPECT_TRUE(Inked(area));
    EXPECT_FALSE(Inked(RECT{0, 0, 240, 20}));
    EXPECT_FALSE(Inked(RECT{0, 60, 240, 120}));
    EXPECT_FALSE(Inked(RECT{0, 0, 20, 120}));
    bool red = false;
    for (int y = area.top; y < area.bottom && !red; ++y)
        for (int x = area.left; x < area.right && !red; ++x)
            red = (GetPixel(FDC, x, y) & 0xFFFFFF) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(RichEditFormatRangeTest, LinksDrawUnderlinedInTheLinkColour) {
    HWND rich = Rich();
    StreamIn(rich, LinkRtf);
    Format(rich, 0, RECT{0, 0, 400, 100}, true);
    int linkLeft = PosFromChar(rich, 3).x - 1, linkRight = PosFromChar(rich, 7).x - 1;
    int linkPixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x) {
            COLORREF pixel = GetPixel(FDC, x, y) & 0xFFFFFF;
            EXPECT_NE(pixel, RGB(255, 0, 0)) << "the text's own colour gives way to the link colour";
            if (pixel == GetSysColor(COLOR_HOTLIGHT)) {
                ++linkPixels;
                EXPECT_GE(x, linkLeft);
                EXPECT_LT(x, linkRight);
            }
        }
    // The underline alone is a row of them.
    EXPECT_GE(linkPixels, linkRight - linkLeft - 2);
}

// A row of two cells, moved in from the left edge by its gap: the first cell has all four borders,
// the second only its right one.
const char* const TableRtf = "{\\rtf1\\trowd\\trgaph60\\trleft-"
                             "60\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\cellx1440"
                             "\\clbrdrr\\brdrs\\cellx2880\\pard\\intbl A\\cell B\\cell\\row\\pard after}";

TEST_F(RichEditFormatRangeTest, TableCellsSitSideBySideInTheirBorders) {
    HWND rich = Rich();
    StreamIn(rich, TableRtf);
    EXPECT_EQ(WindowText(rich), u"A\tB\t\r\nafter");
    // Edges at 0, 100 and 196 pixels; text 4 pixels in from each left edge; the window's text starts at
    // 1.
    EXPECT_EQ(PosFromChar(rich, 0).x, 5);
    EXPECT_EQ(PosFromChar(rich, 2).x, 105);
    EXPECT_EQ(PosFromChar(rich, 5).x, 1) << "the paragraph after the row is none";

    Format(rich, 0, RECT{0, 0, 400, 100}, true);
    int rowBottom = PosFromChar(rich, 5).y - PosFromChar(rich, 0).y; // the row's height
    auto column = [&](int x) {
        for (int y = 0; y < rowBottom; ++y)
            if ((GetPixel(FDC, x, y) & 0xFFFFFF) == 0xFFFFFF)
                return false;
        return true;
    };
    EXPECT_TRUE(column(0));
    EXPECT_TRUE(column(100));
    EXPECT_TRUE(column(196));
    EXPECT_FALSE(column(150));
    EXPECT_TRUE(Inked(RECT{10, 0, 90, 1})) << "the first cell's top";
    EXPECT_FALSE(Inked(RECT{110, 0, 190, 1})) << "the second has none";
    EXPECT_FALSE(Inked(RECT{197, 0, 400, 100}));

    // Written out, the row is a row again.
    HWND copy = Rich();
    StreamIn(copy, StreamOut(rich));
    EXPECT_EQ(WindowText(copy), WindowText(rich));
    EXPECT_EQ(PosFromChar(copy, 2).x, 105);
    EXPECT_EQ(StreamOut(copy), StreamOut(rich));
}

// The first cell's text is wider than the cell's 92 pixels of room (100 less a gap of 4 on each side),
// the second's is one letter; a paragraph follows the row.
const char* const WrappedRowRtf =
    "{\\rtf1\\trowd\\trgaph60\\trleft-60\\clbrdrb\\brdrs\\cellx1440\\cellx2880\\pard"
    "\\intbl alpha beta gamma delta epsilon\\cell B\\cell\\row\\pard after}";
constexpr int WrappedB = 31;     // "B", in the second cell
constexpr int WrappedAfter = 34; // "after"

// Where the first cell's text passes to its next line.
int SecondLineStart(HWND rich) {
    int first = PosFromChar(rich, 0).y;
    for (int i = 1; i < WrappedB; ++i)
        if (PosFromChar(rich, i).y > first)
            return i;
    return -1;
}

TEST_F(RichEditFormatRangeTest, TableCellsWrapTheirTextAndTheRowIsAsHighAsItsTallestCell) {
    HWND rich = Rich();
    StreamIn(rich, WrappedRowRtf);
    HWND plain = Rich();
    SetWindowTextW(plain, u"x");
    int line = LineHeight(plain);
    int second = SecondLineStart(rich);
    ASSERT_GT(second, 0) << "the first cell's text wraps";
    EXPECT_EQ(WindowText(rich).substr(static_cast<size_t>(second - 1), 1), u" ") << "at a word";
    EXPECT_EQ(PosFromChar(rich, second).x, PosFromChar(rich, 0).x) << "back at the cell's left";
    EXPECT_EQ(PosFromChar(rich, second).y, PosFromChar(rich, 0).y + line);
    for (int i = 0; i < WrappedB - 1; ++i)
        EXPECT_LE(PosFromChar(rich, i).x, 1 + 96) << "within the cell at " << i;
    EXPECT_EQ(PosFromChar(rich, WrappedB).x, 105);
    EXPECT_EQ(PosFromChar(rich, WrappedB).y, PosFromChar(rich, 0).y) << "cells start at the row's top";
    int lines = (PosFromChar(rich, WrappedB - 2).y - PosFromChar(rich, 0).y) / line + 1;
    EXPECT_EQ(PosFromChar(rich, WrappedAfter).y, PosFromChar(rich, 0).y - 1 + lines * line + 2)
        << "the row ends below its tallest cell and its borders";

    // Painted, the wrapped lines show in the cell, and the bottom border runs below the last of them.
    Format(rich, 0, RECT{0, 0, 400, 200}, true);
    int rowBottom = PosFromChar(rich, WrappedAfter).y - PosFromChar(rich, 0).y; // the border's row
    EXPECT_TRUE(Inked(RECT{2, line + 1, 96, 2 * line}));
    EXPECT_FALSE(Inked(RECT{104, line + 1, 196, rowBottom - 1})) << "the second cell has one line";
    for (int x = 1; x < 100; x += 10)
        EXPECT_NE(GetPixel(FDC, x, rowBottom) & 0xFFFFFF, 0xFFFFFFu) << x;

    // A word longer than its cell is broken inside, and what still passes the edge is cut off.
    StreamIn(rich, "{\\rtf1\\trowd\\cellx300\\cellx3000\\pard\\intbl WWWWWWWWWW\\cell\\row}");
    RECT all{0, 0, 400, 400};
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Format(rich, 0, RECT{0, 0, 400, 300}, true);
    EXPECT_GT(PosFromChar(rich, 9).y, PosFromChar(rich, 0).y);
    EXPECT_TRUE(Inked(RECT{0, 0, 20, 20}));
    EXPECT_FALSE(Inked(RECT{21, 0, 400, 300}));
}

TEST_F(RichEditTest, CaretAndHitTestFollowTheWrappedCells) {
    HWND rich = Rich();
    SetFocus(rich);
    StreamIn(rich, WrappedRowRtf);
    int second = SecondLineStart(rich);
    ASSERT_GT(second, 0);
    auto charFrom = [&](POINT point) {
        return static_cast<int>(SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
    };
    POINT b = PosFromChar(rich, WrappedB);
    POINT secondLine = PosFromChar(rich, second);
    EXPECT_EQ(charFrom(POINT{b.x, b.y + 2}), WrappedB);
    EXPECT_EQ(charFrom(POINT{secondLine.x, secondLine.y + 2}), second);
    // Beside the second cell's only line, the nearest of its positions.
    int beside = charFrom(POINT{b.x + 1, secondLine.y + 2});
    EXPECT_GE(beside, WrappedB);
    EXPECT_LE(beside, WrappedB + 1);

    struct Case {
        const char* name;
        int from;
        UINT key;
        int to; // -1: the second line's start
    };
    const Case cases[] = {
        {"DownToTheCellsNextLine", 0, VK_DOWN, -1},
        {"UpToTheCellsLineAbove", -1, VK_UP, 0},
        // The paragraph below is shorter than the caret's x: its end.
        {"DownFromACellsLastLineLeavesTheRow", WrappedB, VK_DOWN, WrappedAfter + 5},
        {"UpIntoTheRowsCellUnderTheCaret", WrappedAfter, VK_UP, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int from = c.from == -1 ? second : c.from;
        Select(rich, from, from);
        Press(c.key);
        CHARRANGE range{};
        SendMessageW(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        if (c.to == -2) {
            // The first cell's last line, at its left.
            EXPECT_EQ(PosFromChar(rich, range.cpMin).x, PosFromChar(rich, 0).x);
            EXPECT_GT(PosFromChar(rich, range.cpMin).y, PosFromChar(rich, 0).y);
            EXPECT_LT(range.cpMin, WrappedB);
        } else {
            EXPECT_EQ(range.cpMin, c.to == -1 ? second : c.to);
        }
    }
}

// An outer row of a 200 and a 100 pixel cell without gaps; the first cell holds a line, a nested row of
// two cells (67 and 66 pixels, the first with a right border and text that wraps) and a line after it.
const char* const NestedRtf =
    "{\\rtf1\\trowd\\cellx3000\\cellx4500\\pard\\intbl out\\par\\itap2 alpha beta gamma\\nestcell b\\nestcell"
    "{\\*\\nesttableprops\\trowd\\clbrdrr\\brdrs\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\\pard"
    "\\intbl\\itap1 tail\\cell c\\cell\\row\\pard after}";
constexpr int NestedAlpha = 5, NestedB = 22, NestedTail = 25, NestedC = 30, NestedAfter = 33;

TEST_F(RichEditFormatRangeTest, NestedRowsLayOutInsideTheirCell) {
    HWND rich = Rich();
    StreamIn(rich, NestedRtf);
    ASSERT_EQ(WindowText(rich).substr(NestedAfter + 2, 5), u"after") << "past the cell's and the row's CR LF";
    HWND plain = Rich();
    SetWindowTextW(plain, u"x");
    int line = LineHeight(plain);
    POINT out = PosFromChar(rich, 0);
    POINT alpha = PosFromChar(rich, NestedAlpha);
    POINT b = PosFromChar(rich, NestedB);
    POINT tail = PosFromChar(rich, NestedTail);
    EXPECT_EQ(alpha.x, out.x) << "the nested row starts at the cell's text";
    EXPECT_EQ(alpha.y, out.y + line + 1) << "below the line before it and the nested row's border";
    EXPECT_EQ(b.x, out.x + 67);
    EXPECT_EQ(b.y, alpha.y);
    int wrapped = (PosFromChar(rich, NestedB - 2).y - alpha.y) / line + 1;
    EXPECT_GT(wrapped, 1) << "the nested cell wraps its text";
    EXPECT_EQ(tail.y, alpha.y + wrapped * line + 1) << "below the nested row";
    EXPECT_EQ(tail.x, out.x);
    EXPECT_EQ(PosFromChar(rich, NestedC).x, out.x + 200);
    EXPECT_EQ(PosFromChar(rich, NestedC).y, out.y);
    EXPECT_EQ(PosFromChar(rich, NestedAfter).y, tail.y + line + 1);

    // Hit tests find the nested cells' text.
    POINT point{b.x + 1, b.y + 2};
    EXPECT_EQ(SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)), NestedB);
    point = POINT{tail.x + 1, tail.y + 2};
    EXPECT_EQ(SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)), NestedTail);

    // The nested row's border runs down its band only, at the first cell's right edge.
    Format(rich, 0, RECT{0, 0, 400, 200}, true);
    int top = alpha.y - out.y;   // the nested row's top, from the row's text
    int bottom = tail.y - out.y; // and its bottom
    for (int y = top + 1; y < bottom; ++y)
        EXPECT_NE(GetPixel(FDC, 67, y) & 0xFFFFFF, 0xFFFFFFu) << y;
    EXPECT_EQ(GetPixel(FDC, 67, top - 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(GetPixel(FDC, 67, bottom + 2) & 0xFFFFFF, 0xFFFFFFu);

    // Written out, the nesting reads back the same.
    HWND copy = Rich();
    StreamIn(copy, StreamOut(rich));
    EXPECT_EQ(WindowText(copy), WindowText(rich));
    EXPECT_EQ(PosFromChar(copy, NestedB).x, b.x);
    EXPECT_EQ(PosFromChar(copy, NestedTail).y, tail.y);
    EXPECT_EQ(StreamOut(copy), StreamOut(rich));
}

// A row of two cells of 100 pixels without gaps. The first cell holds a centred paragraph and a left one
// below it; the second a right-aligned paragraph, then one indented by 20 pixels with a hanging number
// whose tab reaches the indent, and one whose lines are exactly 40 pixels high.
const char* const CellParagraphsRtf =
    "{\\rtf1\\trowd\\cellx1500\\cellx3000\\pard\\intbl\\qc AB\\par\\pard\\intbl cd\\cell"
    "\\pard\\intbl\\qr EF\\par\\pard\\intbl\\fi-300\\li300 {\\pntext 1.\\tab}gh\\par"
    "\\pard\\intbl\\sl-600\\slmult0 ij\\cell\\row\\pard after\\par more}";
// Positions, where a cell paragraph's end is one character.
constexpr int CellAB = 0, CellCd = 3, CellEF = 6, CellGh = 12, CellIj = 15, CellAfter = 19;

TEST_F(RichEditFormatRangeTest, CellParagraphsLayOutByTheirOwnFormats) {
    HWND rich = Rich();
    StreamIn(rich, CellParagraphsRtf);
    ASSERT_EQ(WindowText(rich), u"AB\r\ncd\tEF\r\n1.\tgh\r\nij\t\r\nafter\r\nmore")
        << "one row, its cells' paragraphs";
    HWND plain = Rich();
    SetWindowTextW(plain, u"x");
    int line = LineHeight(plain);
    // The window's text starts at x 1; the cells' edges are 0, 100 and 200 from there.
    auto x = [&](HWND window, int pos) { return PosFromChar(window, pos).x - 1; };
    auto y = [&](HWND window, int pos) { return PosFromChar(window, pos).y - PosFromChar(window, 0).y; };
    auto checkLayout = [&](HWND window) {
        int widthAB = x(window, CellAB + 2) - x(window, CellAB);
        EXPECT_NEAR(x(window, CellAB), (100 - widthAB) / 2, 1) << "centred in its cell";
        EXPECT_EQ(x(window, CellCd), 0) << "the paragraph below keeps to the left";
        EXPECT_EQ(y(window, CellCd), line);
        EXPECT_EQ(x(window, CellEF + 2), 200) << "the right paragraph ends at its cell's right edge";
        EXPECT_EQ(y(window, CellEF), 0);
        EXPECT_EQ(x(window, CellGh - 3), 100) << "the number hangs at the cell's left";
        EXPECT_EQ(x(window, CellGh), 120) << "its tab reaches the indent";
        EXPECT_EQ(y(window, CellIj), 2 * line);
        // The row's text starts a pixel below its top border, and the row ends below its bottom one.
        EXPECT_EQ(y(window, CellAfter), -1 + 2 * line + 40 + 2) << "the row is as high as its tallest cell";
    };
    {
        SCOPED_TRACE("read");
        checkLayout(rich);
    }
    for (auto [pos, alignment] : {std::pair{CellAB, PFA_CENTER}, {CellCd, PFA_LEFT}, {CellEF, PFA_RIGHT}})
        EXPECT_EQ(ParaFormatAt(rich, pos).wAlignment, alignment) << pos;
    EXPECT_EQ(ParaFormatAt(rich, CellGh).dxOffset, 300);

    // Drawn, each cell's ink is where its paragraphs lie.
    Format(rich, 0, RECT{0, 0, 400, 200}, true);
    int widthAB = x(rich, CellAB + 2) - x(rich, CellAB);
    EXPECT_FALSE(Inked(RECT{0, 0, (100 - widthAB) / 2 - 2, line})) << "nothing left of the centred text";
    EXPECT_TRUE(Inked(RECT{(100 - widthAB) / 2, 0, (100 + widthAB) / 2, line}));
    EXPECT_TRUE(Inked(RECT{0, line, 10, 2 * line}));
    EXPECT_FALSE(Inked(RECT{100, 0, 170, line})) << "nothing left of the right-aligned text";
    EXPECT_TRUE(Inked(RECT{180, 0, 200, line}));

    // Written out, the cells' paragraphs come back with their formats.
    std::string written = StreamOut(rich);
    HWND copy = Rich();
    StreamIn(copy, written);
    EXPECT_EQ(WindowText(copy), WindowText(rich));
    {
        SCOPED_TRACE("written and read back");
        checkLayout(copy);
    }
    EXPECT_EQ(StreamOut(copy), written);
    // So it does with its line ends taken out, as the grid keeps rich text in a cell.
    written.erase(
        std::remove_if(written.begin(), written.end(), [](char c) { return c == '\r' || c == '\n'; }),
        written.end());
    StreamIn(copy, written);
    EXPECT_EQ(WindowText(copy), WindowText(rich));

    // A format set in a cell's paragraph changes that paragraph only.
    Select(rich, CellCd, CellCd);
    PARAFORMAT2 right{};
    right.cbSize = sizeof(right);
    right.dwMask = PFM_ALIGNMENT;
    right.wAlignment = PFA_RIGHT;
    SendMessageW(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&right));
    EXPECT_EQ(x(rich, CellCd + 2), 100);
    EXPECT_EQ(ParaFormatAt(rich, CellAB).wAlignment, PFA_CENTER);
    EXPECT_EQ(x(rich, CellEF + 2), 200);
}

TEST_F(RichEditTest, ParagraphsTypedInACellTakeItsParagraphsFormat) {
    HWND rich = Rich();
    SetFocus(rich);
    StreamIn(rich, CellParagraphsRtf);
    int paragraphs = static_cast<int>(SendMessageW(rich, EM_GETLINECOUNT, 0, 0));
    // A new paragraph after "EF" is right-aligned like it; the paragraphs after it keep their formats.
    Select(rich, CellEF + 2, CellEF + 2);
    Press(VK_RETURN);
    Type(u"XY");
    EXPECT_EQ(SendMessageW(rich, EM_GETLINECOUNT, 0, 0), paragraphs) << "still one row";
    EXPECT_EQ(WindowText(rich).substr(7, 10), u"EF\r\nXY\r\n1.");
    EXPECT_EQ(PosFromChar(rich, CellEF + 5).x - 1, 200);
    EXPECT_GT(PosFromChar(rich, CellEF + 3).y, PosFromChar(rich, CellEF).y);
    EXPECT_EQ(ParaFormatAt(rich, CellGh + 3).dxOffset, 300);
    EXPECT_EQ(PosFromChar(rich, CellGh + 3).x - 1, 120);
    // Joined again, the paragraphs take the layout of the later one, as paragraphs outside tables do.
    Select(rich, CellEF + 2, CellEF + 2);
    Press(VK_DELETE);
    EXPECT_EQ(ParaFormatAt(rich, CellEF).wAlignment, PFA_RIGHT);
    EXPECT_EQ(PosFromChar(rich, CellGh + 2).x - 1, 120);

    // Paragraphs pasted into a cell split the row: the part before them is no row, and its cell ends
    // show and write as the tabs they read as.
    Select(rich, CellEF + 2, CellEF + 2);
    Source source;
    StreamIn(rich, "one\r\ntwo", SF_TEXT | SFF_SELECTION, &source);
    EXPECT_EQ(WindowText(rich).substr(0, 17), u"AB\r\ncd\tEFone\r\ntwo");
    EXPECT_GE(PosFromChar(rich, CellCd + 3).x - PosFromChar(rich, CellCd + 2).x, 8) << "a tab's room";
    HWND copy = Rich();
    StreamIn(copy, StreamOut(rich));
    EXPECT_EQ(WindowText(copy), WindowText(rich));
}

std::string Hex(const codecs::Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        if (out.size() % 80 == 0)
            out += "\r\n";
    }
    return out;
}

// A 4 by 2 picture of one colour in each way a \pict may hold it.
std::string PictureGroups(const char* kind) {
    codecs::Image image = codecs::MakeImage(4, 2, 0x0000FF);
    std::string size = "\\picw4\\pich2\\picwgoal300\\pichgoal150 ";
    std::string k = kind;
    if (k == "png")
        return "{\\pict\\pngblip" + size + Hex(codecs::EncodePng(image).Value()) + "}";
    if (k == "jpeg")
        return "{\\pict\\jpegblip" + size + Hex(codecs::EncodeJpeg(image).Value()) + "}";
    if (k == "dib") {
        codecs::Bytes file = codecs::EncodeBmp(image).Value();
        return "{\\pict\\dibitmap0" + size + Hex(codecs::Bytes(file.begin() + 14, file.end())) + "}";
    }
    // A device bitmap's rows, top first, blue green red, each padded to an even length.
    codecs::Bytes rows;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            rows.insert(rows.end(), {0xFF, 0x00, 0x00});
    return "{\\pict\\wbitmap0\\picbpp24\\wbmwidthbytes12" + size + Hex(rows) + "}";
}

TEST_F(RichEditFormatRangeTest, PicturesShowAtTheirGoalSize) {
    HWND rich = Rich();
    for (const char* kind : {"png", "jpeg", "dib", "wbitmap"}) {
        SCOPED_TRACE(kind);
        // Offered twice, as some writers do, the picture is shown once.
        StreamIn(rich, "{\\rtf1 a{\\*\\shppict" + PictureGroups(kind) +
                           "}{\\nonshppict{\\pict\\wmetafile8 0102}}b}");
        ASSERT_EQ(WindowText(rich), u"a\uFFFCb");
        // 300 by 150 twips is 20 by 10 pixels.
        EXPECT_EQ(PosFromChar(rich, 2).x - PosFromChar(rich, 1).x, 20);
        RECT all{0, 0, 400, 400};
        FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        Format(rich, 0, RECT{0, 0, 400, 100}, true);
        int left = PosFromChar(rich, 1).x - 1;
        int blue = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = left; x < left + 20; ++x) {
                COLORREF pixel = GetPixel(FDC, x, y);
                blue += GetBValue(pixel) > 200 && GetRValue(pixel) < 60 && GetGValue(pixel) < 60;
            }
        EXPECT_EQ(blue, 200);

        // Written out (as PNG) and read back, the picture stays.
        HWND copy = Rich();
        StreamIn(copy, StreamOut(rich));
        EXPECT_EQ(WindowText(copy), u"a\uFFFCb");
        EXPECT_EQ(PosFromChar(copy, 2).x - PosFromChar(copy, 1).x, 20);
        DestroyWindow(copy);
    }
    // Data that does not decode, and formats that are not read, show nothing.
    StreamIn(rich, "{\\rtf1 a{\\pict\\pngblip 0102}{\\pict\\emfblip "
                   "0102}{\\pict\\wbitmap0\\picw99999\\pich9\\picbpp24 00}b}");
    EXPECT_EQ(WindowText(rich), u"ab");
}

void Put16(codecs::Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(codecs::Bytes& out, std::uint32_t value) {
    Put16(out, static_cast<int>(value & 0xFFFF));
    Put16(out, static_cast<int>(value >> 16));
}

// An enhanced metafile that fills its whole frame of 20 x 10 mm (recorded on a device whose pixel is a
// millimetre) with red, without an outline.
codecs::Bytes RedEmf() {
    codecs::Bytes out;
    Put32(out, 1); // the header record
    Put32(out, 88);
    for (std::uint32_t v : {0u, 0u, 19u, 9u, 0u, 0u, 1999u, 999u})
        Put32(out, v);
    Put32(out, 0x464D4520);
    Put32(out, 0x10000);
    Put32(out, 0); // bytes, set below
    Put32(out, 5); // records
    Put32(out, 2); // handles
    for (std::uint32_t v : {0u, 0u, 0u, 100u, 100u, 100u, 100u})
        Put32(out, v);
    auto record = [&](std::uint32_t type, std::initializer_list<std::uint32_t> params) {
        Put32(out, type);
        Put32(out, static_cast<std::uint32_t>(8 + 4 * params.size()));
        for (std::uint32_t v : params)
            Put32(out, v);
    };
    record(39, {1, BS_SOLID, RGB(255, 0, 0), 0}); // EMR_CREATEBRUSHINDIRECT
    record(37, {1});                              // EMR_SELECTOBJECT
    record(37, {0x80000008});                     // the stock null pen
    record(43, {0, 0, 20, 10});                   // EMR_RECTANGLE
    record(14, {0, 16, 20});                      // EMR_EOF
    for (int i = 0; i < 4; ++i)
        out[48 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(out.size() >> (8 * i));
    return out;
}

// A Windows metafile as RTF holds it (no placeable header), whose window of 20 x 10 units (at 96 to an
// inch) it fills with blue.
codecs::Bytes BlueWmf() {
    codecs::Bytes out;
    for (int v : {1, 9, 0x300})
        Put16(out, v);
    Put32(out, 0); // size in words, unread
    Put16(out, 2); // objects
    Put32(out, 8); // the largest record
    Put16(out, 0);
    auto record = [&](int function, std::initializer_list<int> params) {
        Put32(out, static_cast<std::uint32_t>(3 + params.size()));
        Put16(out, function);
        for (int v : params)
            Put16(out, v);
    };
    record(0x020B, {0, 0});                 // SetWindowOrg
    record(0x020C, {10, 20});               // SetWindowExt
    record(0x02FA, {PS_NULL, 0, 0, 0, 0});  // CreatePenIndirect
    record(0x012D, {0});                    // SelectObject
    record(0x02FC, {BS_SOLID, 0, 0xFF, 0}); // CreateBrushIndirect: blue
    record(0x012D, {1});
    record(0x041B, {10, 20, 0, 0}); // Rectangle
    record(0, {});
    return out;
}

TEST_F(RichEditFormatRangeTest, MetafilePicturesArePlayedWhereTheyStandAndWrittenBackAsThemselves) {
    struct Case {
        const char* name;
        std::string group;
        int width, height; // pixels
        COLORREF colour;
        const char* kind; // as written back
    };
    const Case cases[] = {
        {"EnhancedAtItsGoalSize", "{\\pict\\emfblip\\picwgoal600\\pichgoal300 " + Hex(RedEmf()) + "}", 40, 20,
         RGB(255, 0, 0), "\\emfblip"},
        {"EnhancedAtItsOwnSize", "{\\pict\\emfblip " + Hex(RedEmf()) + "}", 76, 38, RGB(255, 0, 0),
         "\\emfblip"},
        {"WindowsScaled", "{\\pict\\wmetafile8\\picscalex200 " + Hex(BlueWmf()) + "}", 40, 10, RGB(0, 0, 255),
         "\\wmetafile8"},
    };
    HWND rich = Rich();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamIn(rich, "{\\rtf1 a" + c.group + "b}");
        ASSERT_EQ(WindowText(rich), u"a\uFFFCb");
        // The probes: the picture's width in the line, and its pixels drawn on white.
        auto probe = [&](HWND window) {
            EXPECT_EQ(PosFromChar(window, 2).x - PosFromChar(window, 1).x, c.width);
            RECT all{0, 0, 400, 400};
            FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            Format(window, 0, RECT{0, 0, 400, 100}, true);
            int left = PosFromChar(window, 1).x - 1;
            int inside = 0, outside = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 150; ++x)
                    if ((GetPixel(FDC, x, y) & 0xFFFFFF) == c.colour)
                        ++(x >= left && x < left + c.width ? inside : outside);
            // A rectangle without an outline leaves out its last column and row.
            EXPECT_EQ(inside, (c.width - 1) * (c.height - 1));
            EXPECT_EQ(outside, 0);
        };
        probe(rich);

        // Written out, it is the same metafile, which reads back the same.
        std::string written = StreamOut(rich);
        EXPECT_NE(written.find(c.kind), std::string::npos);
        std::string bytes = Hex(c.name[0] == 'W' ? BlueWmf() : RedEmf());
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\n'), bytes.end());
        std::string hex = written;
        hex.erase(std::remove(hex.begin(), hex.end(), '\r'), hex.end());
        hex.erase(std::remove(hex.begin(), hex.end(), '\n'), hex.end());
        EXPECT_NE(hex.find(bytes), std::string::npos) << "the metafile's own bytes";
        HWND copy = Rich();
        StreamIn(copy, written);
        EXPECT_EQ(WindowText(copy), u"a\uFFFCb");
        probe(copy);
        EXPECT_EQ(StreamOut(copy), written);
        DestroyWindow(copy);
    }
}

// The corpus shown: every input lays out, draws, answers hit tests and takes a paragraph format.
TEST_F(RichEditFormatRangeTest, FuzzCorpusLaysOutAndDraws) {
    HWND rich = Rich();
    SetFocus(rich);
    for (const auto& [name, bytes] :
         testing_support::FuzzFixtures({ZELMOR_TESTS_SOURCE "/fuzz/corpus/rtf"})) {
        SCOPED_TRACE(name);
        StreamIn(rich, bytes);
        GETTEXTLENGTHEX count{GTL_NUMCHARS, CP_UNICODE}; // a paragraph's break as one character
        LONG length =
            static_cast<LONG>(SendMessageW(rich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
        for (LONG from = 0; from >= 0 && from < length;) {
            LRESULT next = Format(rich, from, RECT{0, 0, 200, 60}, true);
            ASSERT_GT(next, from);
            from = static_cast<LONG>(next);
        }
        POINT point{60, 20};
        SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point));
        Select(rich, 0, -1);
        PARAFORMAT2 centre{};
        centre.cbSize = sizeof(centre);
        centre.dwMask = PFM_ALIGNMENT;
        centre.wAlignment = PFA_CENTER;
        SendMessageW(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&centre));
        Press(VK_END);
        Press(VK_RETURN);
        Type(u"x");
        UpdateWindow(rich);
    }
}

TEST_F(RichEditFormatRangeTest, AlignmentPlacesTheLine) {
    HWND rich = Rich();
    StreamIn(rich, "{\\rtf1\\pard\\qr\\fs40 II}");
    RECT area{0, 0, 300, 100};
    Format(rich, 0, area, true);
    EXPECT_FALSE(Inked(RECT{0, 0, 200, 100}));
    EXPECT_TRUE(Inked(RECT{250, 0, 300, 100}));

    // A justified line reaches both edges; the paragraph's last line stays left.
    RECT all{0, 0, 400, 400};
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    StreamIn(rich, "{\\rtf1 I}");
    int line = LineHeight(rich);
    StreamIn(rich, "{\\rtf1\\pard\\qj I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I "
                   "I I I I I I I I I}");
    Format(rich, 0, RECT{0, 0, 200, 400}, true);
    EXPECT_TRUE(Inked(RECT{190, 0, 200, line}));
    RECT lastLine{190, 0, 200, 400};
    int lines = 0;
    for (int y = 0; y < 400; y += line)
        lines += Inked(RECT{0, y, 200, y + line}) ? 1 : 0;
    ASSERT_GE(lines, 2);
    lastLine.top = (lines - 1) * line;
    lastLine.bottom = lines * line;
    EXPECT_FALSE(Inked(lastLine));
}

// A right-to-left phrase whose middle word is bold reads in order across its formatting runs: the line
// is drawn as its pieces drawn one by one in visual order, each in its own font, and carets, hit tests
// and the selection's highlight follow the characters where they are shown.
TEST_F(RichEditFormatRangeTest, RightToLeftPhraseReadsInOrderAcrossFormattingRuns) {
    HWND rich = Rich();
    // a b _ alef bet _ gimel dalet (bold) _ he vav _ c d
    StreamIn(rich, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs26 ab \\u1488?\\u1489? {\\b \\u1490?\\u1491?} "
                   "\\u1492?\\u1493? cd}");
    Format(rich, 0, RECT{0, 0, 300, 100}, true);

    HDC expected = CreateCompatibleDC(FScreen);
    HBITMAP bitmap = CreateCompatibleBitmap(FScreen, 400, 400);
    HGDIOBJ oldBitmap = SelectObject(expected, bitmap);
    RECT all{0, 0, 400, 400};
    FillRect(expected, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(expected, TRANSPARENT);
    HFONT regular = CreateFontW(-17, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    HFONT bold = CreateFontW(-17, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    HGDIOBJ oldFont = SelectObject(expected, regular);
    struct Piece {
        const char16_t* text;
        HFONT font;
    };
    const Piece visual[] = {
        {u"ab ", regular}, {u"\u05D4\u05D5", regular}, {u" ", regular},  {u"\u05D2\u05D3", bold},
        {u" ", regular},   {u"\u05D0\u05D1", regular}, {u" cd", regular}};
    int x = 0;
    for (const Piece& piece : visual) {
        SelectObject(expected, piece.font);
        const int length = static_cast<int>(std::char_traits<char16_t>::length(piece.text));
        TextOutW(expected, x, 0, piece.text, length);
        SIZE size{};
        GetTextExtentPoint32W(expected, piece.text, length, &size);
        x += size.cx;
    }
    int differences = 0, ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int px = 0; px < 300; ++px) {
            const COLORREF want = GetPixel(expected, px, y) & 0xFFFFFF;
            differences += (GetPixel(FDC, px, y) & 0xFFFFFF) != want ? 1 : 0;
            ink += want != 0xFFFFFF ? 1 : 0;
        }
    SelectObject(expected, oldFont);
    SelectObject(expected, oldBitmap);
    DeleteObject(regular);
    DeleteObject(bold);
    DeleteObject(bitmap);
    DeleteDC(expected);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(differences, 0);

    // Carets stand at each Hebrew letter's leading (right) edge, further left along the phrase.
    constexpr int Alef = 3, Gimel = 6, Dalet = 7, He = 9;
    POINT alef = PosFromChar(rich, Alef), gimel = PosFromChar(rich, Gimel), he = PosFromChar(rich, He);
    EXPECT_GT(alef.x, gimel.x);
    EXPECT_GT(gimel.x, PosFromChar(rich, Dalet).x);
    EXPECT_GT(gimel.x, he.x);
    EXPECT_GT(he.x, PosFromChar(rich, 2).x);
    EXPECT_LT(alef.x, PosFromChar(rich, 12).x);
    auto charFrom = [&](POINT point) {
        return static_cast<int>(SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
    };
    for (int letter : {Alef, Gimel, He}) {
        POINT at = PosFromChar(rich, letter);
        EXPECT_EQ(charFrom(POINT{at.x - 2, at.y + 4}), letter) << letter;
    }

    // The selected bold word is highlighted where it is shown: from the space after it to gimel's edge.
    SetFocus(rich);
    Select(rich, Gimel, Dalet + 1);
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(rich, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDC), 0);
    const POINT after = PosFromChar(rich, Dalet + 1);
    int left = 400, right = -1;
    for (int px = 0; px < 300; ++px)
        if ((GetPixel(FDC, px, gimel.y + 1) & 0xFFFFFF) == GetSysColor(COLOR_HIGHLIGHT)) {
            left = std::min(left, px);
            right = std::max(right, px);
        }
    EXPECT_EQ(left, after.x);
    EXPECT_EQ(right, gimel.x - 1);
}

// The pixels of each character of a one-line text as the control prints them: the columns between its
// edges, as carets at its edges say, less the column at each edge, where a neighbour's stroke may
// shade it.
std::vector<std::string> PrintedLetters(HWND rich, HDC dc, int count) {
    RECT all{0, 0, 400, 400};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(rich, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<std::string> letters;
    for (int i = 0; i < count; ++i) {
        // Read right to left, a letter runs from the caret after it to the caret before it.
        const POINT before = PosFromChar(rich, i), after = PosFromChar(rich, i + 1);
        std::string pixels;
        for (int y = before.y; y < before.y + 24; ++y) {
            for (int x = after.x + 1; x < before.x - 1; ++x)
                pixels += std::to_string(GetPixel(dc, x, y) & 0xFFFFFF) + ",";
            pixels += "\n";
        }
        letters.push_back(pixels);
    }
    return letters;
}

// An Arabic word whose middle letter is bold still joins: every letter has the shape it has in the
// unbroken word of its own font (initial, medial and final forms), and takes the room it takes there.
TEST_F(RichEditFormatRangeTest, ArabicWordJoinsAcrossAFormattingChange) {
    SetFocus(nullptr);
    // beh, seen (bold), meem: three letters that join on both sides.
    const std::string head = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs26 ";
    HWND rich = Rich();
    StreamIn(rich, head + "\\u1576?{\\b \\u1587?}\\u1605?}");
    const std::vector<std::string> mixed = PrintedLetters(rich, FDC, 3);
    StreamIn(rich, head + "\\u1576?\\u1587?\\u1605?}");
    const std::vector<std::string> regular = PrintedLetters(rich, FDC, 3);
    StreamIn(rich, head + "{\\b \\u1576?\\u1587?\\u1605?}}");
    const std::vector<std::string> bold = PrintedLetters(rich, FDC, 3);
    EXPECT_EQ(mixed[0], regular[0]);
    EXPECT_EQ(mixed[1], bold[1]);
    EXPECT_EQ(mixed[2], regular[2]);
    EXPECT_NE(regular[0], bold[0]);
}

// A paragraph read right to left (\rtlpar, PFE_RTLPARA) reorders its line with a right-to-left base:
// its first character stands at the right, where its default alignment puts the line, and the neutral
// characters at its end go to the left. The flag is read, written and set like the other formats.
TEST_F(RichEditFormatRangeTest, RightToLeftParagraphReadsFromTheRight) {
    SetFocus(nullptr);
    HWND rich = Rich(ES_MULTILINE, RECT{0, 0, 300, 100});
    StreamIn(rich, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs26\\pard\\rtlpar \\u1488?\\u1489? cd!\\par ab}");
    PARAFORMAT2 format = ParaFormatAt(rich, 0);
    EXPECT_TRUE(format.dwMask & PFM_RTLPARA);
    EXPECT_EQ(format.wEffects & PFE_RTLPARA, PFE_RTLPARA);
    EXPECT_EQ(format.wAlignment, PFA_LEFT);
    // alef _ c d ! reads from the right: alef, then "cd" further left, and "!" at the far left.
    const POINT alef = PosFromChar(rich, 0), c = PosFromChar(rich, 3);
    EXPECT_GT(alef.x, 250);
    EXPECT_GT(alef.x, c.x);
    POINT left{c.x - 2, c.y + 4};
    EXPECT_EQ(SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&left)), 5);
    RECT all{0, 0, 400, 400};
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(rich, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDC), 0);
    EXPECT_FALSE(Inked(RECT{0, alef.y, 200, alef.y + 15}));
    EXPECT_TRUE(Inked(RECT{250, alef.y, 300, alef.y + 15}));
    // The second paragraph inherits the flag through \par; it is written back for both.
    const std::string rtf = StreamOut(rich);
    EXPECT_NE(rtf.find("\\rtlpar"), std::string::npos) << rtf;
    StreamIn(rich, rtf);
    EXPECT_EQ(ParaFormatAt(rich, 0).wEffects & PFE_RTLPARA, PFE_RTLPARA);

    // Turned off, the paragraph reads left to right from the left again, and is written without it.
    Select(rich, 0, -1);
    PARAFORMAT2 off{};
    off.cbSize = sizeof(off);
    off.dwMask = PFM_RTLPARA;
    EXPECT_TRUE(SendMessageW(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&off)));
    EXPECT_EQ(ParaFormatAt(rich, 0).wEffects & PFE_RTLPARA, 0);
    EXPECT_LT(PosFromChar(rich, 3).x, PosFromChar(rich, 5).x);
    EXPECT_LT(PosFromChar(rich, 3).x, 100);
    EXPECT_EQ(StreamOut(rich).find("\\rtlpar"), std::string::npos);
    // \ltrpar turns it off inside a paragraph's formatting too.
    StreamIn(rich, "{\\rtf1\\pard\\rtlpar\\ltrpar ab}");
    EXPECT_EQ(ParaFormatAt(rich, 0).wEffects & PFE_RTLPARA, 0);
}

// A paragraph read right to left is mirrored: its start indent and first-line offset count from the
// right edge, its right indent from the left one, and its tab stops leftwards from the right edge. The
// caret, the hit test and the ink agree on where each letter went.
TEST_F(RichEditFormatRangeTest, RightToLeftParagraphMirrorsIndentsAndTabStops) {
    SetFocus(nullptr);
    HWND rich = Rich(ES_MULTILINE, RECT{0, 0, 300, 200});
    const std::string head = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs26\\pard\\rtlpar";
    auto charFrom = [&](POINT point) {
        return static_cast<int>(SendMessageW(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
    };
    // The caret before a Hebrew letter stands at its right edge: the letter is hit left of it.
    auto expectShownAt = [&](int pos, int x) {
        const POINT at = PosFromChar(rich, pos);
        EXPECT_EQ(at.x, x) << pos;
        EXPECT_EQ(charFrom(POINT{at.x - 2, at.y + 4}), pos) << pos;
    };
    StreamIn(rich, head + " \\u1488?}");
    const int edge = PosFromChar(rich, 0).x; // where an unindented line starts

    // Lines of two-letter words; the first line starts 720 - 240 twips (32 pixels) from the right, the
    // others 720 twips (48 pixels), and none passes 360 twips (24 pixels) from the left edge at 1.
    std::string words;
    for (int i = 0; i < 30; ++i)
        words += " \\u1488?\\u1489?";
    StreamIn(rich, head + "\\li720\\ri360\\fi-240" + words + "}");
    const int length = GetWindowTextLengthW(rich);
    int second = 0; // the first character of the second line
    while (second < length && PosFromChar(rich, second).y == PosFromChar(rich, 0).y)
        ++second;
    ASSERT_LT(second, length);
    expectShownAt(0, edge - 32);
    expectShownAt(second, edge - 48);
    const int lineEnd = second - 1; // the space that ends the first line
    EXPECT_GE(PosFromChar(rich, lineEnd).x, 1 + 24);
    EXPECT_LT(PosFromChar(rich, lineEnd).x, 1 + 24 + 20);
    RECT all{0, 0, 400, 400};
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(rich, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDC), 0);
    const int top = PosFromChar(rich, 0).y, below = PosFromChar(rich, second).y;
    EXPECT_TRUE(Inked(RECT{edge - 40, top, edge - 32, below}));
    EXPECT_FALSE(Inked(RECT{edge - 31, top, 300, below}));
    EXPECT_FALSE(Inked(RECT{0, top, 1 + 24, below}));
    EXPECT_TRUE(Inked(RECT{edge - 56, below, edge - 48, below + 15}));
    EXPECT_FALSE(Inked(RECT{edge - 47, below, 300, below + 15}));

    // The letter after a tab stands that far from the right edge: at a stop, at the hanging indent, or
    // at the next half inch.
    struct TabCase {
        const char* format;
        int distance; // pixels left of the unindented line's start
    };
    const TabCase tabs[] = {{"", 48}, {"\\tx1440", 96}, {"\\tx300\\tx1440", 20}, {"\\fi-360\\li1440", 96}};
    for (const TabCase& t : tabs) {
        SCOPED_TRACE(t.format);
        StreamIn(rich, head + t.format + " \\u1488?\\tab\\u1489?}");
        expectShownAt(2, edge - t.distance);
        FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SendMessageW(rich, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDC), 0);
        const int y = PosFromChar(rich, 2).y;
        EXPECT_TRUE(Inked(RECT{edge - t.distance - 8, y, edge - t.distance, y + 15}));
        EXPECT_FALSE(Inked(RECT{edge - t.distance + 1, y, PosFromChar(rich, 1).x, y + 15}));
        // Between the letters the caret goes before the tab or after it, by the nearer edge.
        EXPECT_EQ(charFrom(POINT{edge - t.distance + 2, y + 4}), 2);
        EXPECT_EQ(charFrom(POINT{PosFromChar(rich, 1).x - 2, y + 4}), 1);
    }
}

// A cell's paragraph read right to left counts its indents within its cell's text: the start indent
// from the cell's right, the right indent from its left.
TEST_F(RichEditFormatRangeTest, RightToLeftCellParagraphMirrorsIndentsInItsCell) {
    SetFocus(nullptr);
    HWND rich = Rich(ES_MULTILINE, RECT{0, 0, 300, 200});
    auto caretAt = [&](const std::string& format, int pos) {
        StreamIn(rich, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs26\\trowd\\cellx1500\\cellx3000\\pard\\intbl "
                       "a\\cell\\pard\\intbl\\rtlpar" +
                           format + " \\u1488?\\u1489?\\cell\\row}");
        return PosFromChar(rich, pos).x;
    };
    // Characters: a, cell end, alef, bet.
    EXPECT_EQ(caretAt("\\li480", 2), caretAt("", 2) - 32);
    EXPECT_EQ(caretAt("\\ri480", 2), caretAt("", 2));
    EXPECT_EQ(caretAt("\\qj\\li480", 2), caretAt("", 2) - 32); // a justified paragraph's last line
    // Lined up with its trailing edge, the left, it keeps the right indent from the cell's left.
    EXPECT_EQ(caretAt("\\qr\\ri480", 4), caretAt("\\qr", 4) + 32);
    EXPECT_GT(caretAt("\\qr", 4), 100);
    EXPECT_LT(caretAt("\\qr", 4), 110);
    // A tab stop counts from the cell's right too.
    const int edge = caretAt("", 2);
    StreamIn(rich, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs26\\trowd\\cellx1500\\cellx3000\\pard\\intbl "
                   "a\\cell\\pard\\intbl\\rtlpar\\tx720 \\u1488?\\tab\\u1489?\\cell\\row}");
    EXPECT_EQ(PosFromChar(rich, 4).x, edge - 48);
}

TEST_F(RichEditFormatRangeTest, WindowPaintsItsBackgroundColourAndText) {
    HWND rich = Rich(ES_MULTILINE, RECT{0, 0, 100, 40});
    StreamIn(rich, "{\\rtf1\\fs40 WW}");
    SendMessageW(rich, EM_SETBKGNDCOLOR, 0, RGB(0, 0, 255));
    SendMessageW(rich, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(FDC), 0);
    EXPECT_EQ(GetPixel(FDC, 95, 35) & 0xFFFFFF, RGB(0, 0, 255));
    bool text = false;
    for (int y = 0; y < 40 && !text; ++y)
        for (int x = 0; x < 60 && !text; ++x)
            text = (GetPixel(FDC, x, y) & 0xFFFFFF) == GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_TRUE(text);
}

} // namespace
