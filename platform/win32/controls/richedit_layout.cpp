// Laying out a rich edit's document into lines on a device and drawing them: the window's painting,
// EM_FORMATRANGE and the size EN_REQUESTRESIZE asks for all go through here.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/win32/metafile.h"
#include "platform/win32/richedit.h"
#include "platform/win32/windraw.h"

namespace win32::richedit {

namespace {

int TwipsToPixels(long long twips, int dpi) {
    long long scaled = twips * dpi;
    return static_cast<int>((scaled + (scaled >= 0 ? 720 : -720)) / 1440);
}

// Beyond the paragraph's own tab stops, they lie every half inch.
constexpr int TabTwips = 720;

// Where a tab at x (device units from the layout's left edge) takes the text: the paragraph's next stop
// past x, else the next default stop. A hanging indent is a stop too, so that a list's number and tab
// line its text up with the lines below.
int NextTabStop(const ParagraphLayout& para, int x, int dpiX) {
    int next = INT_MAX;
    for (LONG stop : para.tabs) {
        int at = TwipsToPixels(stop, dpiX);
        if (at > x) {
            next = at;
            break;
        }
    }
    if (para.offset > 0) {
        int hanging = TwipsToPixels(para.startIndent + para.offset, dpiX);
        if (hanging > x)
            next = std::min(next, hanging);
    }
    if (next != INT_MAX)
        return next;
    int tab = std::max(1, TwipsToPixels(TabTwips, dpiX));
    return (x / tab + 1) * tab;
}

// The x of a table row's cell edges in device units: its left edge, then each cell's right edge. A row
// that starts left of the layout is moved in to start at its edge.
std::vector<int> CellEdges(const ParaFormat& para, int dpiX) {
    int shift = std::max(0, -TwipsToPixels(para.rowLeft, dpiX));
    std::vector<int> edges{TwipsToPixels(para.rowLeft, dpiX) + shift};
    for (LONG edge : para.cells)
        edges.push_back(std::max(edges.back(), TwipsToPixels(edge, dpiX) + shift));
    return edges;
}

// The height of a line whose text is natural high, by the paragraph's line spacing.
int SpacedHeight(const ParagraphLayout& para, int natural, int dpiY) {
    switch (para.lineSpacingRule) {
    case 1:
        return natural * 3 / 2;
    case 2:
        return natural * 2;
    case 3:
        return std::max(natural, TwipsToPixels(para.lineSpacing, dpiY));
    case 4:
        return std::max(1, TwipsToPixels(para.lineSpacing, dpiY));
    case 5:
        return std::max(1, static_cast<int>(static_cast<long long>(natural) * para.lineSpacing / 20));
    default:
        return natural;
    }
}

// Line and paragraph breaks and the marks of rows take no room and show nothing.
bool IsBreakOrMark(Char c) {
    return c == u'\v' || c == u'\r' || c == CellEnd || c == CellParagraphEnd || c == NestedRowStart ||
           c == NestedCellEnd || c == NestedRowEnd;
}

// A line ends at a manual line break and at the end of a cell's paragraph; outside a row the end of a
// cell paragraph left there by an edit is a line break.
bool EndsLine(Char c) {
    return c == u'\v' || c == CellParagraphEnd;
}

struct Metrics {
    int ascent = 0; // with the format's offset above the baseline
    int descent = 0;
    int fontAscent = 0;
    int offset = 0; // device units above the baseline
};

// Characters [from, to) of the text as they are measured and drawn, in shown: with a joiner on a side
// where a letter of them joins the letter beyond, so that an Arabic word whose formatting or selection
// changes inside it keeps its letters joined. Everywhere else (every Latin text) they are used in place
// and shown stays untouched.
struct Span {
    const Char* chars;
    int count;
    int lead; // joiners before the characters
};
Span SpanOf(const String& text, int from, int to, String& shown) {
    const int n = static_cast<int>(text.size());
    const bool before = LettersJoinAt(text.data(), n, from), after = LettersJoinAt(text.data(), n, to);
    if (!before && !after)
        return Span{text.data() + from, to - from, 0};
    shown.clear();
    if (before)
        shown += ZERO_WIDTH_JOINER;
    shown.append(text, static_cast<size_t>(from), static_cast<size_t>(to - from));
    if (after)
        shown += ZERO_WIDTH_JOINER;
    return Span{shown.data(), static_cast<int>(shown.size()), before ? 1 : 0};
}

// The layout of a line's paragraph: of its cell paragraph in a table row.
const ParagraphLayout& LayoutOf(const Document& document, const LayoutLine& line) {
    const ParaFormat& para = document.Para(line.paragraph);
    return line.cellParagraph >= 0 ? para.CellParagraph(line.cellParagraph) : para;
}

class Measurer {
public:
    Measurer(HDC dc, FontCache& fonts, const Document& document, int dpiX)
        : FDC(dc), FFonts(fonts), FDocument(document), FDpiX(dpiX), FSaved(SaveDC(dc)) {}
    ~Measurer() { RestoreDC(FDC, FSaved); }
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    const Metrics& MetricsOf(int formatIndex) {
        auto found = FMetrics.find(formatIndex);
        if (found != FMetrics.end())
            return found->second;
        const CharFormat& format = FDocument.Format(formatIndex);
        Metrics m;
        if (format.picture) {
            // A picture stands on the baseline.
            m.offset = TwipsToPixels(format.offset, FFonts.DpiY());
            m.fontAscent = TwipsToPixels(format.picture->height, FFonts.DpiY());
            m.ascent = std::max(0, m.fontAscent + m.offset);
            m.descent = std::max(0, -m.offset);
            return FMetrics.emplace(formatIndex, m).first->second;
        }
        SelectObject(FDC, FFonts.Get(format));
        TEXTMETRICW tm{};
        GetTextMetricsW(FDC, &tm);
        m.fontAscent = tm.tmAscent;
        m.offset = TwipsToPixels(format.offset, FFonts.DpiY());
        m.ascent = std::max(0, tm.tmAscent + m.offset);
        m.descent = std::max(0, tm.tmDescent - m.offset);
        return FMetrics.emplace(formatIndex, m).first->second;
    }

    // The x of every boundary of [start, end) of paragraph para, from 0 at start; originX is where start
    // lies from the layout's left edge, for the tab stops.
    std::vector<int> Advances(const ParagraphLayout& para, int start, int end, int originX) {
        const String& text = FDocument.Text();
        std::vector<int> xs(static_cast<size_t>(end - start) + 1, 0);
        std::vector<int> dx;
        int i = start;
        while (i < end) {
            size_t at = static_cast<size_t>(i - start);
            Char c = text[static_cast<size_t>(i)];
            if (c == u'\t' || c == CellEnd) {
                // A tab in a cell goes to the stop of its paragraph, counted from the cell's text. A cell's
                // end is never inside a cell's text: one left by an edit in a paragraph that is no row
                // is the tab it reads as.
                xs[at + 1] = NextTabStop(para, originX + xs[at], FDpiX) - originX;
                ++i;
                continue;
            }
            if (IsBreakOrMark(c)) {
                xs[at + 1] = xs[at];
                ++i;
                continue;
            }
            int index = FDocument.FormatIndexAt(i);
            if (const Picture* picture = FDocument.Format(index).picture.get()) {
                xs[at + 1] = xs[at] + TwipsToPixels(picture->width, FDpiX);
                ++i;
                continue;
            }
            int j = i;
            while (j < end && FDocument.FormatIndexAt(j) == index && text[static_cast<size_t>(j)] != u'\t' &&
                   !IsBreakOrMark(text[static_cast<size_t>(j)]))
                ++j;
            SelectObject(FDC, FFonts.Get(FDocument.Format(index)));
            const Span span = SpanOf(text, i, j, FShown);
            dx.assign(static_cast<size_t>(span.count), 0);
            SIZE size{};
            GetTextExtentExPointW(FDC, span.chars, span.count, 0, nullptr, dx.data(), &size);
            for (int k = 0; k < j - i; ++k)
                xs[at + static_cast<size_t>(k) + 1] = xs[at] + dx[static_cast<size_t>(k + span.lead)];
            i = j;
        }
        return xs;
    }

    // The boundaries of a laid-out line, with a justified line's stretch spread over its spaces.
    std::vector<int> LineAdvances(const LayoutLine& line) {
        const ParagraphLayout& layout = LayoutOf(FDocument, line);
        // A line read right to left starts at its right, where its tab stops count from.
        const int origin = layout.rightToLeft ? line.startIndent : line.left - line.indentOrigin;
        std::vector<int> xs = Advances(layout, line.start, line.end, origin);
        if (line.stretch <= 0)
            return xs;
        const String& text = FDocument.Text();
        int spaces = 0;
        int trimmed = line.end;
        while (trimmed > line.start && text[static_cast<size_t>(trimmed) - 1] == u' ')
            --trimmed;
        for (int i = line.start; i < trimmed; ++i)
            spaces += text[static_cast<size_t>(i)] == u' ' ? 1 : 0;
        if (spaces == 0)
            return xs;
        int seen = 0;
        for (int i = line.start; i < line.end; ++i) {
            if (text[static_cast<size_t>(i)] == u' ' && seen < spaces)
                ++seen;
            xs[static_cast<size_t>(i - line.start) + 1] += line.stretch * seen / spaces;
        }
        return xs;
    }

private:
    HDC FDC;
    FontCache& FFonts;
    const Document& FDocument;
    int FDpiX;
    int FSaved;
    std::map<int, Metrics> FMetrics;
    String FShown; // a span measured with joiners
};

// Where a line of the paragraph starts and how much room it has, in device units: the room it leaves
// at either side, and of those the one at its start, where its tab stops count from.
struct Indents {
    int left;
    int right;
    int start;
};

// A paragraph read right to left is mirrored: its start indent counts from the right edge and its right
// indent from the left one.
Indents IndentsOf(const ParagraphLayout& para, bool firstLine, int dpiX) {
    const int start =
        std::max(0, TwipsToPixels(firstLine ? para.startIndent : para.startIndent + para.offset, dpiX));
    const int end = std::max(0, TwipsToPixels(para.rightIndent, dpiX));
    return para.rightToLeft ? Indents{end, start, start} : Indents{start, end, start};
}

bool IsLowSurrogate(Char c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Restores the DC saved for drawing into one cell.
struct CellClip {
    explicit CellClip(HDC to) : dc(to) {}
    HDC dc;
    int saved = 0;
    ~CellClip() {
        if (saved)
            RestoreDC(dc, saved);
    }
    CellClip(const CellClip&) = delete;
    CellClip& operator=(const CellClip&) = delete;
};

// Draws a picture stretched to box; a metafile's records are played into it, over what lies there.
void DrawPicture(HDC dc, const Picture& picture, RECT box) {
    if (picture.metafile) {
        PlayMetafile(dc, *picture.metafile, box);
        return;
    }
    const codecs::Image& image = picture.image;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // the image's rows go top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, image.width,
                  image.height, image.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// Where the characters of a line holding right-to-left text are shown. The line is reordered as one
// paragraph across its formatting runs, so that a right-to-left phrase reads in order whatever
// formatting its words have; each piece keeps its own font and colour. Edges count from the line's left.
struct Placement {
    std::vector<VISUAL_PIECE> pieces; // in visual order; firsts count from the line's start
    std::vector<int> left;            // per character of the line
    std::vector<int> right;
    std::vector<bool> backwards; // shown right to left

    // Before a character the caret stands at its leading edge; at the end of the line, at the last
    // character's trailing edge.
    int CaretX(int offset) const {
        const int n = static_cast<int>(left.size());
        if (n == 0)
            return 0;
        if (offset < n)
            return backwards[static_cast<size_t>(offset)] ? right[static_cast<size_t>(offset)]
                                                          : left[static_cast<size_t>(offset)];
        return backwards[static_cast<size_t>(n) - 1] ? left[static_cast<size_t>(n) - 1]
                                                     : right[static_cast<size_t>(n) - 1];
    }
};

// The runs of a line as the drawing cuts them: a format's stretch of text, and each tab, break and
// picture alone.
std::vector<int> RunEndsOf(const Document& document, const LayoutLine& line) {
    const String& text = document.Text();
    std::vector<int> ends;
    for (int i = line.start; i < line.end;) {
        const Char c = text[static_cast<size_t>(i)];
        const int index = document.FormatIndexAt(i);
        int j = i + 1;
        if (c != u'\t' && !IsBreakOrMark(c) && !document.Format(index).picture)
            while (j < line.end && document.FormatIndexAt(j) == index &&
                   text[static_cast<size_t>(j)] != u'\t' && !IsBreakOrMark(text[static_cast<size_t>(j)]))
                ++j;
        ends.push_back(j - line.start);
        i = j;
    }
    return ends;
}

// The spaces a line ends in go to its trailing end, the left of a line read right to left: they may run
// past the edge there, as they do at the right of a line read left to right, so that the text up to
// them starts where the line does.
void AlignTrimmedText(const String& text, const LayoutLine& line, Placement& placement) {
    int trimmed = line.end;
    while (trimmed > line.start && text[static_cast<size_t>(trimmed) - 1] == u' ')
        --trimmed;
    if (trimmed == line.start || trimmed == line.end)
        return;
    const auto first = placement.left.begin();
    const int shift = *std::min_element(first, first + (trimmed - line.start));
    if (shift <= 0)
        return;
    for (size_t i = 0; i < placement.left.size(); ++i) {
        placement.left[i] -= shift;
        placement.right[i] -= shift;
    }
}

// False, with nothing placed, for a line shown in its logical order (every line without right-to-left
// text): xs then say where its characters are.
bool PlaceLine(const Document& document, const LayoutLine& line, const std::vector<int>& xs,
               Placement& placement) {
    const int n = line.end - line.start;
    if (n <= 0)
        return false;
    // Right-to-left letters and directional marks start at Hebrew: a line below it in a paragraph read
    // left to right is not looked at further.
    const Char* text = document.Text().data() + line.start;
    const bool rightToLeft = LayoutOf(document, line).rightToLeft;
    if (!rightToLeft && std::none_of(text, text + n, [](Char c) { return c >= 0x0590; }))
        return false;
    const std::vector<int> ends = RunEndsOf(document, line);
    placement.pieces.resize(static_cast<size_t>(n));
    const int count = GetVisualPieces(text, n, ends.data(), static_cast<int>(ends.size()),
                                      rightToLeft ? TRUE : FALSE, placement.pieces.data());
    if (count <= 0)
        return false;
    placement.pieces.resize(static_cast<size_t>(count));
    placement.left.assign(static_cast<size_t>(n), 0);
    placement.right.assign(static_cast<size_t>(n), 0);
    placement.backwards.assign(static_cast<size_t>(n), false);
    int x = 0;
    for (const VISUAL_PIECE& piece : placement.pieces) {
        const size_t first = static_cast<size_t>(piece.first);
        const size_t last = first + static_cast<size_t>(piece.count);
        const int width = xs[last] - xs[first];
        for (size_t i = first; i < last; ++i) {
            const int advance = xs[i + 1] - xs[i];
            const int from = piece.rightToLeft ? x + xs[last] - xs[i + 1] : x + xs[i] - xs[first];
            placement.left[i] = from;
            placement.right[i] = from + advance;
            placement.backwards[i] = piece.rightToLeft != FALSE;
        }
        x += width;
    }
    AlignTrimmedText(document.Text(), line, placement);
    return true;
}

} // namespace

FontCache::~FontCache() {
    for (auto& [format, font] : FFonts)
        DeleteObject(font);
}

HFONT FontCache::Get(const CharFormat& format) {
    auto found = FFonts.find(format);
    if (found != FFonts.end())
        return found->second;
    LOGFONTW lf{};
    lf.lfHeight = -std::max(1, TwipsToPixels(format.height, FDpiY));
    lf.lfWeight = (format.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (format.effects & CFE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (format.effects & (CFE_UNDERLINE | CFE_LINK)) ? 1 : 0;
    lf.lfStrikeOut = (format.effects & CFE_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = format.charSet;
    size_t length = std::min<size_t>(format.face.size(), LF_FACESIZE - 1);
    std::copy_n(format.face.data(), length, lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    FFonts.emplace(format, font);
    return font;
}

namespace {

// Where a line that starts at pos and may run to segmentEnd breaks to fit room: after the spaces past
// the last word that fits, else inside a word longer than the line. xs are the advances from pos.
int BreakLine(const String& text, int pos, int segmentEnd, const std::vector<int>& xs, int room) {
    if (xs.back() <= room)
        return segmentEnd;
    int fit = 0;
    while (fit < segmentEnd - pos && xs[static_cast<size_t>(fit) + 1] <= room)
        ++fit;
    int breakAt = -1;
    // Spaces at the end of a line may run past the edge.
    int j = pos + fit;
    if (j < segmentEnd && text[static_cast<size_t>(j)] == u' ') {
        while (j < segmentEnd && text[static_cast<size_t>(j)] == u' ')
            ++j;
        breakAt = j;
    } else {
        for (int k = pos + fit; k > pos; --k)
            if (text[static_cast<size_t>(k) - 1] == u' ') {
                breakAt = k;
                break;
            }
    }
    if (breakAt < 0) {
        // A word longer than the line is broken where it must, never inside a surrogate pair.
        breakAt = pos + std::max(fit, 1);
        if (breakAt < segmentEnd && breakAt - 1 > pos && IsLowSurrogate(text[static_cast<size_t>(breakAt)]))
            --breakAt;
    }
    return std::min(breakAt, segmentEnd);
}

// Gives the line its ascent and height from its tallest format; an empty line takes the format of its
// break, or of the character before it at the end of the text.
void MeasureHeight(Measurer& measure, FontCache& fonts, const Document& document, const ParagraphLayout& para,
                   const LayoutArea& area, LayoutLine& line) {
    int first = line.start;
    int last = line.end;
    if (first == last) {
        if (first < document.Length())
            last = first + 1;
        else if (first > 0)
            first = first - 1;
    }
    int ascent = 0, descent = 0;
    if (first == last) {
        const Metrics& m = measure.MetricsOf(area.emptyFormat);
        ascent = m.ascent;
        descent = m.descent;
    }
    for (int i = first; i < last; ++i) {
        const Metrics& m = measure.MetricsOf(document.FormatIndexAt(i));
        ascent = std::max(ascent, m.ascent);
        descent = std::max(descent, m.descent);
    }
    line.ascent = ascent;
    line.height = SpacedHeight(para, std::max(1, ascent + descent), fonts.DpiY());
}

// The width of the line's text without the spaces it ends in.
int TrimmedWidth(const String& text, const LayoutLine& line, const std::vector<int>& xs) {
    int trimmed = line.end;
    while (trimmed > line.start && text[static_cast<size_t>(trimmed) - 1] == u' ')
        --trimmed;
    return xs[static_cast<size_t>(trimmed - line.start)];
}

// Moves a line that does not fill room over by the paragraph's alignment.
void Align(const ParagraphLayout& para, int room, LayoutLine& line) {
    // A paragraph read right to left lines up with its leading edge, the right, unless it is told to
    // line up with its trailing one.
    const bool toRight = para.rightToLeft ? para.alignment != PFA_RIGHT && para.alignment != PFA_CENTER
                                          : para.alignment == PFA_RIGHT;
    if (para.alignment == PFA_CENTER && room > line.width)
        line.left += (room - line.width) / 2;
    else if (toRight && room > line.width)
        line.left += room - line.width;
}

// The rectangles of the borders of a row's cells, one pixel wide, around the band [top, bottom).
void AddBorders(const std::vector<int>& edges, const std::vector<BYTE>& sides, int top, int bottom,
                std::vector<RECT>& out) {
    for (size_t cell = 0; cell + 1 < edges.size(); ++cell) {
        BYTE bits = cell < sides.size() ? sides[cell] : BYTE{0};
        int left = edges[cell];
        int right = edges[cell + 1];
        if (bits & CellBorderLeft)
            out.push_back(RECT{left, top, left + 1, bottom});
        if (bits & CellBorderTop)
            out.push_back(RECT{left, top, right + 1, top + 1});
        if (bits & CellBorderRight)
            out.push_back(RECT{right, top, right + 1, bottom});
        if (bits & CellBorderBottom)
            out.push_back(RECT{left, bottom - 1, right + 1, bottom});
    }
}

// Where the run of a row's cell that starts at start ends: at the first of stop outside the rows nested
// in it, or at end.
int CellRunEnd(const String& text, int start, int end, Char stop) {
    int depth = 0;
    for (int i = start; i < end; ++i) {
        Char c = text[static_cast<size_t>(i)];
        if (depth == 0 && c == stop)
            return i;
        if (c == NestedRowStart)
            ++depth;
        else if (c == NestedRowEnd && depth > 0)
            --depth;
    }
    return end;
}

// Lays out one table row paragraph, with the rows nested in its cells, from y = 0: each cell's text
// wrapped within the cell's width less its gaps, one cell beside the other, and each row as high as its
// tallest cell. Text past a row's last cell is not shown.
class RowLayouter {
public:
    RowLayouter(Measurer& measure, FontCache& fonts, const Document& document, int paragraph,
                const LayoutArea& area)
        : FMeasure(measure), FFonts(fonts), FDocument(document), FText(document.Text()),
          FPara(document.Para(paragraph)), FParagraph(paragraph), FArea(area) {}

    // Lays out the row from pos, where its text or a cell of it starts, to paraEnd; rowNext is the
    // line after the row. Answers the row's height.
    int Row(int paraStart, int pos, int paraEnd, int rowNext) {
        std::vector<int> edges = CellEdges(FPara, FArea.dpiX);
        // The nested rows before pos are not laid out but count for the formats of those after it.
        FNested =
            static_cast<size_t>(std::count(FText.begin() + paraStart, FText.begin() + pos, NestedRowStart));
        FCellParagraphFrom = paraStart;
        size_t cell = 0;
        for (int i = paraStart; i < pos; i = CellRunEnd(FText, i, pos, CellEnd) + 1)
            if (CellRunEnd(FText, i, pos, CellEnd) < pos)
                ++cell;
        // Text past the last cell counts as the last cell's.
        cell = std::min(cell, edges.size() - 2);
        std::vector<size_t> direct;
        int bottom = 2;
        int gap = TwipsToPixels(FPara.cellGap, FArea.dpiX);
        int start = pos;
        while (cell + 1 < edges.size()) {
            int end = CellRunEnd(FText, start, paraEnd, CellEnd);
            bottom = std::max(bottom, Cell(start, end, edges[cell], edges[cell + 1], gap, 1, direct) + 1);
            if (end >= paraEnd)
                break;
            start = end + 1;
            ++cell;
        }
        Band(direct, 0, bottom);
        AddBorders(edges, FPara.cellBorders, 0, bottom, FBorders);
        FLines.back().next = rowNext;
        FLines.front().borders = std::move(FBorders);
        for (LayoutLine& line : FLines) {
            line.blockTop = 0;
            line.blockBottom = bottom;
        }
        return bottom;
    }

    std::vector<LayoutLine>& Lines() { return FLines; }

private:
    // Lays out [start, end), the text of a cell between the edges left and right, from y; the lines it
    // holds itself are added to direct. Answers the y below it.
    int Cell(int start, int end, int left, int right, int gap, int y, std::vector<size_t>& direct) {
        int id = FNextCell++;
        int textLeft = left + gap;
        int textRight = right - gap;
        // Rows nested deeper than a reader makes them (text may hold any marks) show as their text.
        bool nest = FDepth < MaxNestedDepth;
        auto startsRow = [&](int at) { return nest && FText[static_cast<size_t>(at)] == NestedRowStart; };
        int p = start;
        bool firstLine = true; // of a paragraph of the cell
        while (true) {
            if (p < end && startsRow(p)) {
                y = NestedRow(p, end, left, right, textLeft, y);
                firstLine = true;
                if (p >= end)
                    break;
                continue;
            }
            // Each paragraph of the cell lies within the cell's text by its own layout. A manual line
            // break ends the line like the paragraph's end does, and a nested row starts below it.
            int number = CellParagraphAt(p);
            const ParagraphLayout& layout = FPara.CellParagraph(number);
            Indents indents = IndentsOf(layout, firstLine, FArea.dpiX);
            int room = std::max(1, textRight - textLeft - indents.left - indents.right);
            int segmentEnd = p;
            while (segmentEnd < end && !EndsLine(FText[static_cast<size_t>(segmentEnd)]) &&
                   !startsRow(segmentEnd))
                ++segmentEnd;
            std::vector<int> xs = FMeasure.Advances(layout, p, segmentEnd, indents.start);
            LayoutLine line;
            line.paragraph = FParagraph;
            line.cellParagraph = number;
            line.indentOrigin = textLeft;
            line.startIndent = indents.start;
            line.start = p;
            line.end = BreakLine(FText, p, segmentEnd, xs, room);
            bool lineBreak = segmentEnd < end && EndsLine(FText[static_cast<size_t>(segmentEnd)]);
            line.next = line.end < segmentEnd ? line.end
                        : lineBreak           ? segmentEnd + 1
                        : segmentEnd < end    ? segmentEnd
                                              : end + 1;
            MeasureHeight(FMeasure, FFonts, FDocument, layout, FArea, line);
            line.width = TrimmedWidth(FText, line, xs);
            line.left = textLeft + indents.left;
            // The last line of a justified paragraph stays at its leading edge.
            if (layout.alignment == PFA_JUSTIFY && line.end < segmentEnd && room > line.width)
                line.stretch = room - line.width;
            else if (layout.alignment != PFA_JUSTIFY || layout.rightToLeft)
                Align(layout, room, line);
            line.top = y;
            line.cell = id;
            line.cellLeft = left;
            line.cellRight = right;
            y += line.height;
            direct.push_back(FLines.size());
            FLines.push_back(std::move(line));
            firstLine = FLines.back().end >= segmentEnd && lineBreak &&
                        FText[static_cast<size_t>(segmentEnd)] == CellParagraphEnd;
            if (FLines.back().end < segmentEnd)
                p = FLines.back().end;
            else if (segmentEnd < end)
                p = lineBreak ? segmentEnd + 1 : segmentEnd;
            else
                break;
        }
        return y;
    }

    // The number of the cell paragraph at pos, which only moves on through the row's text.
    int CellParagraphAt(int pos) {
        for (; FCellParagraphFrom < pos; ++FCellParagraphFrom)
            FCellParagraph += EndsCellParagraph(FText[static_cast<size_t>(FCellParagraphFrom)]) ? 1 : 0;
        return FCellParagraph;
    }

    // Lays out the nested row whose start mark is at pos, in a cell between the edges cellLeft and
    // cellRight whose text starts at textLeft, from y; moves pos past the row's end mark. Answers the y
    // below the row.
    int NestedRow(int& pos, int end, int cellLeft, int cellRight, int textLeft, int y) {
        static const TableRow none;
        size_t index = FNested++;
        const TableRow& format = index < FPara.nestedRows.size() ? FPara.nestedRows[index] : none;
        int rowEnd = CellRunEnd(FText, pos + 1, end, NestedRowEnd);
        // A row that brings no format shows its text in one cell as wide as the cell it is in.
        std::vector<int> edges;
        int raw = textLeft + TwipsToPixels(format.rowLeft, FArea.dpiX);
        int shift = std::max(0, cellLeft - raw);
        edges.push_back(raw + shift);
        for (LONG edge : format.cells)
            edges.push_back(std::max(edges.back(), textLeft + TwipsToPixels(edge, FArea.dpiX) + shift));
        if (edges.size() < 2)
            edges.push_back(std::max(edges.back() + 1, cellRight));
        int gap = TwipsToPixels(format.cellGap, FArea.dpiX);
        std::vector<size_t> direct;
        int bottom = y + 2;
        ++FDepth;
        size_t cell = 0;
        int start = pos + 1;
        size_t first = FLines.size();
        while (cell + 1 < edges.size()) {
            int cellEnd = CellRunEnd(FText, start, rowEnd, NestedCellEnd);
            bottom =
                std::max(bottom, Cell(start, cellEnd, edges[cell], edges[cell + 1], gap, y + 1, direct) + 1);
            if (cellEnd >= rowEnd || cellEnd + 1 >= rowEnd)
                break;
            start = cellEnd + 1;
            ++cell;
        }
        --FDepth;
        Band(direct, y, bottom);
        AddBorders(edges, format.cellBorders, y, bottom, FBorders);
        pos = rowEnd < end ? rowEnd + 1 : end;
        if (FLines.size() > first)
            FLines.back().next = std::max(FLines.back().next, pos);
        return bottom;
    }

    // Gives the lines a cell holds itself the band of its row.
    void Band(const std::vector<size_t>& direct, int top, int bottom) {
        for (size_t index : direct) {
            FLines[index].rowTop = top;
            FLines[index].rowHeight = bottom - top;
        }
    }

    Measurer& FMeasure;
    FontCache& FFonts;
    const Document& FDocument;
    const String& FText;
    const ParaFormat& FPara;
    int FParagraph;
    const LayoutArea& FArea;
    std::vector<LayoutLine> FLines;
    std::vector<RECT> FBorders;
    size_t FNested = 0; // the format of the next nested row
    // The number of the cell paragraph at FCellParagraphFrom.
    int FCellParagraphFrom = 0;
    int FCellParagraph = 0;
    int FNextCell = 0;
    int FDepth = 0; // of the row being laid out, 0 for the paragraph's own
    static constexpr int MaxNestedDepth = 16;
};

} // namespace

std::vector<LayoutLine> LayOut(HDC dc, FontCache& fonts, const Document& document, int from, int to,
                               const LayoutArea& area) {
    from = std::clamp(from, 0, document.Length());
    to = std::clamp(to, from, document.Length());
    Measurer measure(dc, fonts, document, area.dpiX);
    const String& text = document.Text();
    std::vector<LayoutLine> lines;
    int y = 0;
    int pos = from;
    // The paragraph is followed along rather than looked up, so that laying out costs what is laid out.
    int paragraph = document.ParagraphOf(pos);
    int paraStart = document.ParagraphStart(paragraph);
    int fullEnd = document.ParagraphEnd(paragraph); // where the paragraph's break is
    while (true) {
        if (pos > fullEnd) {
            ++paragraph;
            paraStart = fullEnd + 1;
            size_t found = text.find(u'\r', static_cast<size_t>(paraStart));
            fullEnd = found == String::npos ? document.Length() : static_cast<int>(found);
        }
        const ParaFormat& para = document.Para(paragraph);
        int paraEnd = std::min(fullEnd, to);
        // Past the paragraph's break, where there is one to pass.
        int paraNext = paraEnd == fullEnd && paraEnd < document.Length() ? paraEnd + 1 : paraEnd;
        if (!para.cells.empty()) {
            RowLayouter row(measure, fonts, document, paragraph, area);
            int height = row.Row(paraStart, pos, paraEnd, paraNext);
            if (area.maxHeight >= 0 && y + height > area.maxHeight && !lines.empty())
                break;
            for (LayoutLine& line : row.Lines()) {
                line.top += y;
                line.rowTop += y;
                line.blockTop += y;
                line.blockBottom += y;
                for (RECT& border : line.borders)
                    OffsetRect(&border, 0, y);
                lines.push_back(std::move(line));
            }
            y += height;
        } else {
            bool firstLine = pos == paraStart;
            Indents indents = IndentsOf(para, firstLine, area.dpiX);
            int room = std::max(0, area.width - indents.left - indents.right);
            // A manual line break ends the line like the paragraph's end does.
            int segmentEnd = pos;
            while (segmentEnd < paraEnd && !EndsLine(text[static_cast<size_t>(segmentEnd)]))
                ++segmentEnd;
            std::vector<int> xs = measure.Advances(para, pos, segmentEnd, indents.start);
            int lineEnd = area.wrap ? BreakLine(text, pos, segmentEnd, xs, room) : segmentEnd;
            LayoutLine line;
            line.paragraph = paragraph;
            line.start = pos;
            line.end = lineEnd;
            if (lineEnd < segmentEnd)
                line.next = lineEnd;
            else if (segmentEnd < paraEnd)
                line.next = segmentEnd + 1; // past the break that ends the line
            else
                line.next = paraNext;
            MeasureHeight(measure, fonts, document, para, area, line);
            line.width = TrimmedWidth(text, line, xs);
            line.left = indents.left;
            line.startIndent = indents.start;
            // The last line of a justified paragraph stays at its leading edge.
            if (para.alignment == PFA_JUSTIFY && area.wrap && lineEnd < segmentEnd && room > line.width)
                line.stretch = room - line.width;
            else if (para.alignment != PFA_JUSTIFY || para.rightToLeft)
                Align(para, room, line);
            line.top = y;
            line.blockTop = y;
            line.blockBottom = y + line.height;
            if (area.maxHeight >= 0 && y + line.height > area.maxHeight && !lines.empty())
                break;
            lines.push_back(line);
            y += line.height;
        }
        const LayoutLine& last = lines.back();
        // After the text's final break comes one more, empty, line.
        bool more = last.next < to || (last.next == to && to == document.Length() && last.next > last.end);
        if (!more || last.next <= pos)
            break;
        pos = last.next;
    }
    return lines;
}

size_t LineAt(const std::vector<LayoutLine>& lines, int x, int y) {
    // The first line whose band reaches below y, or the last.
    size_t index = 0;
    while (index + 1 < lines.size() && y >= lines[index].blockBottom)
        ++index;
    if (lines[index].cell < 0)
        return index;
    // In a row, the line of the cell nearest to x, and of those the line nearest to y.
    auto distance = [](int at, int from, int to) {
        return at < from ? from - at : at >= to ? at - to + 1 : 0;
    };
    size_t best = index;
    std::pair<int, int> nearest{INT_MAX, INT_MAX};
    for (size_t i = index;
         i < lines.size() && lines[i].cell >= 0 && lines[i].blockTop == lines[index].blockTop &&
         lines[i].paragraph == lines[index].paragraph;
         ++i) {
        const LayoutLine& line = lines[i];
        std::pair<int, int> d{distance(x, line.cellLeft, line.cellRight),
                              distance(y, line.top, line.top + line.height)};
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

int PositionX(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int pos, int dpiX) {
    Measurer measure(dc, fonts, document, dpiX);
    std::vector<int> xs = measure.LineAdvances(line);
    pos = std::clamp(pos, line.start, line.end);
    Placement placement;
    if (PlaceLine(document, line, xs, placement))
        return line.left + placement.CaretX(pos - line.start);
    return line.left + xs[static_cast<size_t>(pos - line.start)];
}

int CharUnder(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int x, int dpiX) {
    Measurer measure(dc, fonts, document, dpiX);
    std::vector<int> xs = measure.LineAdvances(line);
    x -= line.left;
    Placement placement;
    if (PlaceLine(document, line, xs, placement)) {
        for (size_t i = 0; i < placement.left.size(); ++i)
            if (x >= placement.left[i] && x < placement.right[i])
                return line.start + static_cast<int>(i);
        return -1;
    }
    for (int i = line.start; i < line.end; ++i)
        if (x >= xs[static_cast<size_t>(i - line.start)] && x < xs[static_cast<size_t>(i - line.start) + 1])
            return i;
    return -1;
}

int PositionAt(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int x, int dpiX) {
    Measurer measure(dc, fonts, document, dpiX);
    std::vector<int> xs = measure.LineAdvances(line);
    Placement placement;
    if (PlaceLine(document, line, xs, placement)) {
        // On a character, the caret position at the edge of it nearer the point; elsewhere the
        // nearest caret position, wherever the reordering put it.
        x -= line.left;
        for (size_t i = 0; i < placement.left.size(); ++i) {
            if (x < placement.left[i] || x >= placement.right[i])
                continue;
            const bool rightHalf = 2 * x >= placement.left[i] + placement.right[i];
            return line.start + static_cast<int>(i) + (rightHalf != placement.backwards[i] ? 1 : 0);
        }
        int best = 0;
        for (int offset = 1; offset <= line.end - line.start; ++offset)
            if (std::abs(placement.CaretX(offset) - x) < std::abs(placement.CaretX(best) - x))
                best = offset;
        return line.start + best;
    }
    int best = line.start;
    for (int i = line.start; i < line.end; ++i) {
        int middle =
            line.left +
            (xs[static_cast<size_t>(i - line.start)] + xs[static_cast<size_t>(i - line.start) + 1]) / 2;
        if (x >= middle)
            best = i + 1;
    }
    return best;
}

namespace {

// Draws characters [from, to) of one format and one selection state with their left edge at x; a
// picture fills its box. options carries ETO_RTLREADING for a piece shown right to left.
void DrawSpan(HDC dc, FontCache& fonts, const Document& document, Measurer& measure, const LayoutLine& line,
              POINT origin, int from, int to, int x, int right, bool selected, UINT options) {
    const String& text = document.Text();
    const int index = document.FormatIndexAt(from);
    const CharFormat& format = document.Format(index);
    const Metrics& m = measure.MetricsOf(index);
    const int y = origin.y + line.top + line.ascent - m.fontAscent - m.offset;
    if (format.picture) {
        RECT box{x, y, right, y + m.fontAscent};
        DrawPicture(dc, *format.picture, box);
        if (selected)
            InvertRect(dc, &box);
        return;
    }
    SelectObject(dc, fonts.Get(format));
    String shown;
    const Span span = SpanOf(text, from, to, shown);
    if (selected) {
        RECT back{x, origin.y + line.top, right, origin.y + line.top + line.height};
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        ExtTextOutW(dc, x, y, options | ETO_OPAQUE, &back, span.chars, static_cast<UINT>(span.count),
                    nullptr);
    } else {
        // Links show in the link colour, whatever colour their text was given.
        SetTextColor(dc, (format.effects & CFE_LINK)        ? GetSysColor(COLOR_HOTLIGHT)
                         : (format.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT)
                                                            : format.color);
        ExtTextOutW(dc, x, y, options, nullptr, span.chars, static_cast<UINT>(span.count), nullptr);
    }
}

bool Shown(Char c) {
    return c != u'\t' && !IsBreakOrMark(c);
}

// A reordered line: its pieces in visual order, each cut where the selection starts or ends.
void DrawPlacedLine(HDC dc, FontCache& fonts, const Document& document, Measurer& measure,
                    const LayoutLine& line, const Placement& placement, POINT origin, int selStart,
                    int selEnd) {
    const String& text = document.Text();
    const int left = origin.x + line.left;
    for (const VISUAL_PIECE& piece : placement.pieces) {
        const int first = line.start + piece.first, last = first + piece.count;
        if (!Shown(text[static_cast<size_t>(first)]))
            continue;
        for (int i = first; i < last;) {
            const bool selected = i >= selStart && i < selEnd;
            int j = i + 1;
            while (j < last && (j >= selStart && j < selEnd) == selected)
                ++j;
            int from = INT_MAX, to = INT_MIN;
            for (int k = i; k < j; ++k) {
                from = std::min(from, placement.left[static_cast<size_t>(k - line.start)]);
                to = std::max(to, placement.right[static_cast<size_t>(k - line.start)]);
            }
            DrawSpan(dc, fonts, document, measure, line, origin, i, j, left + from, left + to, selected,
                     piece.rightToLeft ? ETO_RTLREADING : 0);
            i = j;
        }
    }
}

} // namespace

void DrawLines(HDC dc, FontCache& fonts, const Document& document, const std::vector<LayoutLine>& lines,
               POINT origin, int dpiX, int selStart, int selEnd) {
    Measurer measure(dc, fonts, document, dpiX);
    const String& text = document.Text();
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (const LayoutLine& line : lines) {
        // A row's borders are drawn with its first line; a word longer than its cell is cut off at the
        // cell's edges.
        if (!line.borders.empty()) {
            HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
            for (RECT border : line.borders) {
                OffsetRect(&border, origin.x, origin.y);
                FillRect(dc, &border, brush);
            }
            DeleteObject(brush);
        }
        CellClip clip{dc};
        if (line.cell >= 0) {
            clip.saved = SaveDC(dc);
            IntersectClipRect(dc, origin.x + line.cellLeft, origin.y + line.rowTop, origin.x + line.cellRight,
                              origin.y + line.rowTop + line.rowHeight);
        }
        std::vector<int> xs = measure.LineAdvances(line);
        Placement placement;
        if (PlaceLine(document, line, xs, placement)) {
            DrawPlacedLine(dc, fonts, document, measure, line, placement, origin, selStart, selEnd);
            continue;
        }
        int i = line.start;
        while (i < line.end) {
            if (!Shown(text[static_cast<size_t>(i)])) {
                ++i;
                continue;
            }
            int index = document.FormatIndexAt(i);
            bool selected = i >= selStart && i < selEnd;
            int j = i + 1;
            if (!document.Format(index).picture)
                while (j < line.end && document.FormatIndexAt(j) == index &&
                       (j >= selStart && j < selEnd) == selected && Shown(text[static_cast<size_t>(j)]))
                    ++j;
            const int x = origin.x + line.left + xs[static_cast<size_t>(i - line.start)];
            const int right = origin.x + line.left + xs[static_cast<size_t>(j - line.start)];
            DrawSpan(dc, fonts, document, measure, line, origin, i, j, x, right, selected, 0);
            i = j;
        }
    }
}

} // namespace win32::richedit
