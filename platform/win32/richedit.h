// The rich edit window class: its class name, messages, notifications and records, and the document
// model with its RTF reader and writer, which the class keeps and the fuzz target drives directly.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/codecs/Image.h"
#include "platform/codecs/Metafile.h"
#include "platform/win32/codepage.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wingdi.h"

// The largest font size, in points, that a document or a settings file read from disk may ask for:
// RTF's \fs counts half points up to twice this, and settings are held to it either way. Larger sizes
// make glyphs no screen or page shows, at a cost that grows with their area.
inline constexpr LONG LargestReadFontPoints = 1638;

inline constexpr const WCHAR* RICHEDIT_CLASSW = u"RichEdit20W";

// ---- Messages (beyond the EM_ messages of the EDIT class, which it answers too) ----
inline constexpr UINT EM_CANPASTE = WM_USER + 50;
inline constexpr UINT EM_EXGETSEL = WM_USER + 52;
inline constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
inline constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;
inline constexpr UINT EM_FORMATRANGE = WM_USER + 57;
inline constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
inline constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
inline constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
inline constexpr UINT EM_GETSELTEXT = WM_USER + 62;
inline constexpr UINT EM_REQUESTRESIZE = WM_USER + 65;
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
inline constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
inline constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72;
inline constexpr UINT EM_STREAMIN = WM_USER + 73;
inline constexpr UINT EM_STREAMOUT = WM_USER + 74;
inline constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
inline constexpr UINT EM_GETTEXTEX = WM_USER + 94;
inline constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;

// ---- Notifications ----
// EN_REQUESTRESIZE and EN_SELCHANGE come as WM_NOTIFY; EN_CHANGE and EN_UPDATE as WM_COMMAND.
inline constexpr UINT EN_REQUESTRESIZE = 0x0701;
inline constexpr UINT EN_SELCHANGE = 0x0702;
inline constexpr UINT EN_LINK = 0x070B;

inline constexpr DWORD ENM_NONE = 0x00000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_UPDATE = 0x00000002;
inline constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;
inline constexpr DWORD ENM_LINK = 0x04000000;

// ---- Records ----
struct CHARRANGE {
    LONG cpMin;
    LONG cpMax; // -1 with cpMin 0 is all text
};

struct TEXTRANGEW {
    CHARRANGE chrg;
    LPWSTR lpstrText; // room for the range and a terminating zero
};

struct REQRESIZE {
    NMHDR nmhdr;
    RECT rc; // the format rectangle grown or shrunk to the height the text needs
};

// Sent for a mouse message or WM_SETCURSOR over link text, before the control acts on it; a parent that
// answers nonzero keeps the control from acting.
struct ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg; // the link's characters
};

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};

struct FORMATRANGE {
    HDC hdc;       // drawn on
    HDC hdcTarget; // measured on
    RECT rc;       // the area to fill, in twips
    RECT rcPage;   // the whole page, in twips
    CHARRANGE chrg;
};

using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);

struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError; // what the callback returned when it ended the transfer
    EDITSTREAMCALLBACK pfnCallback;
};

inline constexpr WPARAM SF_TEXT = 0x0001;
inline constexpr WPARAM SF_RTF = 0x0002;
inline constexpr WPARAM SF_UNICODE = 0x0010;
inline constexpr WPARAM SFF_PLAINRTF = 0x4000;
inline constexpr WPARAM SFF_SELECTION = 0x8000;

inline constexpr DWORD GT_DEFAULT = 0;
inline constexpr DWORD GT_USECRLF = 1;
inline constexpr DWORD GT_SELECTION = 2;
inline constexpr DWORD GTL_DEFAULT = 0;
inline constexpr DWORD GTL_USECRLF = 1;
inline constexpr DWORD GTL_PRECISE = 2;
inline constexpr DWORD GTL_NUMCHARS = 8;
inline constexpr DWORD GTL_NUMBYTES = 16;
inline constexpr UINT CP_UNICODE = 1200;

struct GETTEXTEX {
    DWORD cb; // size of the buffer in bytes
    DWORD flags;
    UINT codepage; // CP_UNICODE (1200) or a code page of codepage.h
    const char* lpDefaultChar;
    LPBOOL lpUsedDefChar;
};

struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_PROTECTED = 0x00000010;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_BACKCOLOR = 0x04000000;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_EFFECTS =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
inline constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;

inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_LINK = 0x00000020;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

inline constexpr WPARAM SCF_DEFAULT = 0x0000;
inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_WORD = 0x0002;
inline constexpr WPARAM SCF_ALL = 0x0004;

struct CHARFORMATW {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight; // twips
    LONG yOffset; // twips above the baseline, negative below
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[LF_FACESIZE];
};

struct CHARFORMAT2W {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[LF_FACESIZE];
    WORD wWeight;
    short sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    short sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};

inline constexpr DWORD PFM_STARTINDENT = 0x00000001;
inline constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
inline constexpr DWORD PFM_OFFSET = 0x00000004;
inline constexpr DWORD PFM_ALIGNMENT = 0x00000008;
inline constexpr DWORD PFM_TABSTOPS = 0x00000010;
inline constexpr DWORD PFM_LINESPACING = 0x00000100;
inline constexpr DWORD PFM_RTLPARA = 0x00010000; // PARAFORMAT2 only: PFE_RTLPARA in wEffects
inline constexpr DWORD PFM_OFFSETINDENT = 0x80000000;

// wEffects: the paragraph reads right to left.
inline constexpr WORD PFE_RTLPARA = static_cast<WORD>(PFM_RTLPARA >> 16);

inline constexpr WORD PFA_LEFT = 1;
inline constexpr WORD PFA_RIGHT = 2;
inline constexpr WORD PFA_CENTER = 3;
inline constexpr WORD PFA_JUSTIFY = 4;

inline constexpr int MAX_TAB_STOPS = 32;

struct PARAFORMAT {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wReserved;
    LONG dxStartIndent; // of the first line, twips
    LONG dxRightIndent;
    LONG dxOffset; // of the other lines, relative to the first
    WORD wAlignment;
    short cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
};

struct PARAFORMAT2 {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    short cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
    LONG dySpaceBefore;
    LONG dySpaceAfter;
    LONG dyLineSpacing;
    short sStyle;
    BYTE bLineSpacingRule;
    BYTE bOutlineLevel;
    WORD wShadingWeight;
    WORD wShadingStyle;
    WORD wNumberingStart;
    WORD wNumberingStyle;
    WORD wNumberingTab;
    WORD wBorderSpace;
    WORD wBorderWidth;
    WORD wBorders;
};

namespace win32::richedit {

// ---- The document a rich edit keeps ----
// Text is one string with '\r' between paragraphs (a position counts a paragraph break as one
// character); every character has a format from a shared table, and every paragraph has its own
// paragraph format.

// A picture in the text: the character U+FFFC whose format holds it, shown at its size. It is a bitmap
// or a metafile; a metafile is played at the size shown and written back as it was read.
struct Picture {
    codecs::Image image; // a bitmap's, opaque: what the picture leaves transparent shows white
    std::shared_ptr<const codecs::Metafile> metafile; // null for a bitmap
    int mapMode = 0; // a Windows metafile's mapping mode, as its \wmetafileN named it
    LONG width = 0;  // twips
    LONG height = 0;
};

struct CharFormat {
    String face = u"Arial";
    LONG height = 200;             // twips
    DWORD effects = CFE_AUTOCOLOR; // CFE_ bits
    COLORREF color = 0;            // meaningful without CFE_AUTOCOLOR
    LONG offset = 0;               // twips above the baseline
    BYTE charSet = DEFAULT_CHARSET;
    String link;                            // the target of a link's text (CFE_LINK), as its field named it
    std::shared_ptr<const Picture> picture; // of an object character; each picture is a format of its own

    auto Key() const { return std::tie(face, height, effects, color, offset, charSet, link, picture); }
    bool operator==(const CharFormat& other) const { return Key() == other.Key(); }
    bool operator<(const CharFormat& other) const { return Key() < other.Key(); }
};

// A table row nested in a cell of a row: its cells' right edges (twips from the left of the text of
// the cell it is in), the sides of each cell that have a border, its gap and its left edge.
struct TableRow {
    std::vector<LONG> cells;
    std::vector<BYTE> cellBorders;
    LONG cellGap = 0;
    LONG rowLeft = 0;

    bool operator==(const TableRow& other) const = default;
};

// In the text of a row's cell, a nested row starts with NestedRowStart, each of its cells ends with
// NestedCellEnd and the row ends with NestedRowEnd; its cells may hold rows nested in turn. None of
// them shows.
inline constexpr Char NestedRowStart = u'\u0002';
inline constexpr Char NestedCellEnd = u'\u001F';
inline constexpr Char NestedRowEnd = u'\u001E';

// How a paragraph's lines lie: what a paragraph outside tables and each paragraph in a table's cells
// have of their own.
struct ParagraphLayout {
    WORD alignment = PFA_LEFT;
    LONG startIndent = 0; // first line, twips
    LONG rightIndent = 0;
    LONG offset = 0;          // other lines relative to the first
    std::vector<LONG> tabs;   // tab stops, twips from the start edge, ascending, at most MAX_TAB_STOPS
    BYTE lineSpacingRule = 0; // as PARAFORMAT2: 0 single, 1 one and a half, 2 double, 3 at least,
                              // 4 exactly lineSpacing twips, 5 lineSpacing / 20 lines
    LONG lineSpacing = 0;
    // Read right to left: its lines are reordered with a right-to-left base, and its alignment counts
    // from its leading edge, the right (a left-aligned paragraph shows at the right, and the other way
    // round). It is mirrored: its start indent and tab stops count from the right edge, leftwards, and
    // its right indent from the left one.
    bool rightToLeft = false;

    bool operator==(const ParagraphLayout& other) const = default;
};

// In the text of a row, each of its own cells ends with CellEnd, and a paragraph of a cell that is not
// the cell's last ends with CellParagraphEnd. Neither shows; plain text gives them as a tab and a
// paragraph break.
inline constexpr Char CellEnd = u'\u0007';
inline constexpr Char CellParagraphEnd = u'\u001D';

// Whether c ends a paragraph of a row's cell: a paragraph's end in a cell, a cell's end, or a nested
// row's end. A row's cell paragraphs are numbered through its text in this order.
inline bool EndsCellParagraph(Char c) {
    return c == CellParagraphEnd || c == CellEnd || c == NestedCellEnd || c == NestedRowEnd;
}

struct ParaFormat : ParagraphLayout {
    // A table row is a paragraph whose CellEnd marks end its cells. The right edge of each cell, twips from
    // the left edge, and the sides of each cell that have a border (CellBorder bits).
    std::vector<LONG> cells;
    std::vector<BYTE> cellBorders;
    LONG cellGap = 0;                 // half the room between the text of two cells, twips
    LONG rowLeft = 0;                 // the row's left edge, twips
    std::vector<TableRow> nestedRows; // the rows nested in its cells, in the order they start
    // The layouts of a row's cell paragraphs, by their number; a paragraph past the end has the row's
    // own layout, as the text after the row's last cell has.
    std::vector<ParagraphLayout> cellParagraphs;

    const ParagraphLayout& CellParagraph(int index) const {
        return index >= 0 && static_cast<size_t>(index) < cellParagraphs.size()
                   ? cellParagraphs[static_cast<size_t>(index)]
                   : *this;
    }

    bool operator==(const ParaFormat& other) const = default;
};

enum CellBorder : BYTE { CellBorderLeft = 1, CellBorderTop = 2, CellBorderRight = 4, CellBorderBottom = 8 };

class Document {
public:
    Document();

    const String& Text() const { return FText; }
    int Length() const { return static_cast<int>(FText.size()); }
    int ParagraphCount() const { return static_cast<int>(FParas.size()); }
    // The paragraph holding position pos (a break belongs to the paragraph it ends).
    int ParagraphOf(int pos) const;
    int ParagraphStart(int paragraph) const;
    int ParagraphEnd(int paragraph) const; // the position of its break, or the length for the last
    const ParaFormat& Para(int paragraph) const { return FParas[static_cast<size_t>(paragraph)]; }
    void SetPara(int paragraph, const ParaFormat& format) { FParas[static_cast<size_t>(paragraph)] = format; }
    const CharFormat& FormatAt(int pos) const {
        return FFormats[static_cast<size_t>(FCharFormats[static_cast<size_t>(pos)])];
    }
    int FormatIndexAt(int pos) const { return FCharFormats[static_cast<size_t>(pos)]; }
    // The number of the cell paragraph holding pos in the row paragraph it is in, and the layout of the
    // paragraph holding pos: its cell paragraph's in a row, else the paragraph's own.
    int CellParagraphAt(int pos) const;
    const ParagraphLayout& LayoutAt(int pos) const;
    const CharFormat& Format(int index) const { return FFormats[static_cast<size_t>(index)]; }
    int FormatIndex(const CharFormat& format);

    // Replaces [start, end) with text in one format; a '\n' or "\r\n" in text counts as '\r', or in a
    // table row as CellParagraphEnd. New paragraphs take the format of the one the range starts in.
    void Replace(int start, int end, const String& text, const CharFormat& format);
    // Replaces [start, end) with piece: the paragraphs the piece ends keep their formats, and its last
    // paragraph runs into the paragraph at end, keeping that one's format.
    void Replace(int start, int end, const Document& piece);
    // Appends text in a format without normalising its breaks; used by the readers.
    void Append(const String& text, int formatIndex);
    void AppendBreak(int formatIndex, const ParaFormat& next);
    void SetLastPara(const ParaFormat& format) { FParas.back() = format; }
    // Puts c in place of the character at pos, in its format; neither may be a paragraph break.
    void SetChar(int pos, Char c) { FText[static_cast<size_t>(pos)] = c; }
    // Gives [start, end) the format change applies to each character's format.
    template <typename Change> void ChangeFormat(int start, int end, Change&& change) {
        std::map<int, int> mapped;
        for (int i = start; i < end; ++i) {
            int& index = FCharFormats[static_cast<size_t>(i)];
            auto found = mapped.find(index);
            if (found == mapped.end()) {
                CharFormat format = FFormats[static_cast<size_t>(index)];
                change(format);
                found = mapped.emplace(index, FormatIndex(format)).first;
            }
            index = found->second;
        }
    }
    // Calls visit with the layout of every paragraph that [start, end] touches: in a row, of every cell
    // paragraph it touches. ChangeLayouts calls change on each of them to change it.
    template <typename Visit> void VisitLayouts(int start, int end, Visit&& visit) const {
        for (int paragraph = ParagraphOf(start); paragraph <= ParagraphOf(end); ++paragraph) {
            const ParaFormat& para = Para(paragraph);
            if (para.cells.empty()) {
                visit(static_cast<const ParagraphLayout&>(para));
                continue;
            }
            auto [first, last] = CellParagraphSpan(paragraph, start, end);
            for (int number = first; number <= last; ++number)
                visit(para.CellParagraph(number));
        }
    }
    template <typename Change> void ChangeLayouts(int start, int end, Change&& change) {
        for (int paragraph = ParagraphOf(start); paragraph <= ParagraphOf(end); ++paragraph) {
            ParaFormat& para = FParas[static_cast<size_t>(paragraph)];
            if (para.cells.empty()) {
                change(static_cast<ParagraphLayout&>(para));
                continue;
            }
            auto [first, last] = CellParagraphSpan(paragraph, start, end);
            const ParagraphLayout own = para;
            std::vector<ParagraphLayout>& layouts = para.cellParagraphs;
            if (layouts.size() <= static_cast<size_t>(last))
                layouts.resize(static_cast<size_t>(last) + 1, own);
            for (int number = first; number <= last; ++number)
                change(layouts[static_cast<size_t>(number)]);
            while (!layouts.empty() && layouts.back() == own)
                layouts.pop_back();
        }
    }
    void Clear();
    // The text from start to end with "\r\n" (crlf) or '\r' between paragraphs, a cell's paragraphs
    // included.
    String Plain(int start, int end, bool crlf) const;

private:
    // The numbers of the first and last cell paragraphs of a row paragraph that [start, end] touches.
    std::pair<int, int> CellParagraphSpan(int paragraph, int start, int end) const;
    void ShiftCellParagraphs(int paragraph, int start, int end, const String& inserted);

    String FText;
    std::vector<int> FCharFormats;
    std::vector<CharFormat> FFormats;
    std::map<CharFormat, int> FFormatIndex;
    std::vector<ParaFormat> FParas;
};

// The longest text a document takes from a stream, and the deepest nesting of RTF groups that is read;
// deeper groups are skipped whole.
inline constexpr int MaxDocumentLength = 1 << 24;
inline constexpr int MaxGroupDepth = 256;

// Reads RTF bytes into out (emptied first), in base (the format for text that names none). Answers
// false, reading nothing, when data does not start with "{\rtf"; otherwise reads what it can: unknown
// control words and destinations are skipped, and broken or truncated input ends the reading early
// with what was read so far.
bool ReadRtf(std::string_view data, const CharFormat& base, Document& out);
// Writes [start, end) of document as RTF (ASCII; other characters as \'hh or \uN).
std::string WriteRtf(const Document& document, int start, int end);

// ---- Laying out and drawing ----

// The fonts of a document's formats on one device, made on first use and freed with the cache.
class FontCache {
public:
    explicit FontCache(int dpiY) : FDpiY(dpiY) {}
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    HFONT Get(const CharFormat& format);
    int DpiY() const { return FDpiY; }

private:
    int FDpiY;
    std::map<CharFormat, HFONT> FFonts;
};

// One line of laid-out text, in device units from the top of the layout.
struct LayoutLine {
    int paragraph = 0;
    int start = 0; // first character
    int end = 0;   // past the last character shown (a break is not shown)
    int next = 0;  // first character of the next line
    int top = 0;
    int height = 0;
    int ascent = 0;  // baseline below top
    int left = 0;    // where the text starts, after indents and alignment
    int width = 0;   // of the text
    int stretch = 0; // spread over the spaces of a justified line
    // A line in a table row lies in one of its cells, or in a cell of a row nested in it: the cell
    // (numbered through the layout, -1 outside tables) and its edges, and the band of that cell's row,
    // borders included. A row's cells wrap their text side by side, so the lines of one row follow the
    // text cell by cell, and each row is as high as its tallest cell.
    int cell = -1;
    int cellParagraph = -1; // the number of its cell paragraph, whose layout it has
    int indentOrigin = 0;   // where its paragraph's indents and tab stops count from: its cell's text
    // Its paragraph's indent at its start: read right to left, its tab stops count leftwards from there.
    int startIndent = 0;
    int cellLeft = 0;
    int cellRight = 0;
    int rowTop = 0;
    int rowHeight = 0;
    // The band of the outermost row the line is in, or of the line itself outside tables.
    int blockTop = 0;
    int blockBottom = 0;
    std::vector<RECT> borders; // drawn before the line: the borders of the rows a row's first line starts

    int Bottom() const { return blockBottom; }
    int Right() const { return cell >= 0 && cellRight > left + width ? cellRight : left + width; }
};

struct LayoutArea {
    int width = 0;       // device units available for a line, indents included
    bool wrap = true;    // break lines at words to fit the width
    int dpiX = 96;       // for indents and tab stops given in twips
    int maxHeight = -1;  // stop before the first line whose bottom passes it; -1 lays out all
    int emptyFormat = 0; // the format whose height an empty text has
};

// Lays out [from, to) of document on dc. A line that does not fit maxHeight ends the layout unless it
// is the first.
std::vector<LayoutLine> LayOut(HDC dc, FontCache& fonts, const Document& document, int from, int to,
                               const LayoutArea& area);
// The line a point (relative to the layout) falls on, or is nearest to: in a table row, a line of the
// cell under x. lines must not be empty.
size_t LineAt(const std::vector<LayoutLine>& lines, int x, int y);
// The x of position pos on line, relative to the layout's left edge.
int PositionX(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int pos, int dpiX);
// The character on line whose box holds x, -1 where none does.
int CharUnder(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int x, int dpiX);
// The position on line nearest to x.
int PositionAt(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int x, int dpiX);
// Draws lines at origin; [selStart, selEnd) in the selection colours.
void DrawLines(HDC dc, FontCache& fonts, const Document& document, const std::vector<LayoutLine>& lines,
               POINT origin, int dpiX, int selStart = 0, int selEnd = 0);

} // namespace win32::richedit
