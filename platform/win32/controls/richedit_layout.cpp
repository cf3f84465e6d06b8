// Laying out a rich edit's document into lines on a device and drawing them: the window's painting,
// EM_FORMATRANGE and the size EN_REQUESTRESIZE asks for all go through here.
#include <algorithm>
#include <climits>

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
int NextTabStop(const ParaFormat& para, int x, int dpiX) {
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

// Where the text of a row's cell starts.
int CellTextLeft(const ParaFormat& para, const std::vector<int>& edges, size_t cell, int dpiX) {
    return edges[cell] + TwipsToPixels(para.cellGap, dpiX);
}

// The height of a line whose text is natural high, by the paragraph's line spacing.
int SpacedHeight(const ParaFormat& para, int natural, int dpiY) {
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

struct Metrics {
    int ascent = 0; // with the format's offset above the baseline
    int descent = 0;
    int fontAscent = 0;
    int offset = 0; // device units above the baseline
};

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
    std::vector<int> Advances(const ParaFormat& para, int start, int end, int originX) {
        const String& text = FDocument.Text();
        std::vector<int> xs(static_cast<size_t>(end - start) + 1, 0);
        std::vector<int> dx;
        // In a table row, which starts a line of its own, the n-th tab starts cell n + 1; one past the
        // last cell ends the row.
        std::vector<int> edges = para.cells.empty() ? std::vector<int>() : CellEdges(para, FDpiX);
        size_t cell = 0;
        int i = start;
        while (i < end) {
            size_t at = static_cast<size_t>(i - start);
            Char c = text[static_cast<size_t>(i)];
            if (c == u'\t') {
                if (!edges.empty()) {
                    ++cell;
                    xs[at + 1] = cell + 1 < edges.size()
                                     ? std::max(xs[at], CellTextLeft(para, edges, cell, FDpiX) - originX)
                                     : xs[at];
                } else {
                    xs[at + 1] = NextTabStop(para, originX + xs[at], FDpiX) - originX;
                }
                ++i;
                continue;
            }
            if (c == u'\v' || c == u'\r') {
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
                   text[static_cast<size_t>(j)] != u'\v' && text[static_cast<size_t>(j)] != u'\r')
                ++j;
            SelectObject(FDC, FFonts.Get(FDocument.Format(index)));
            dx.assign(static_cast<size_t>(j - i), 0);
            SIZE size{};
            GetTextExtentExPointW(FDC, text.data() + i, j - i, 0, nullptr, dx.data(), &size);
            for (int k = 0; k < j - i; ++k)
                xs[at + static_cast<size_t>(k) + 1] = xs[at] + dx[static_cast<size_t>(k)];
            i = j;
        }
        return xs;
    }

    // The boundaries of a laid-out line, with a justified line's stretch spread over its spaces.
    std::vector<int> LineAdvances(const LayoutLine& line) {
        std::vector<int> xs = Advances(FDocument.Para(line.paragraph), line.start, line.end, line.left);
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
};

// Where a line of the paragraph starts and how much room it has, in device units.
struct Indents {
    int left;
    int right;
};

Indents IndentsOf(const ParaFormat& para, bool firstLine, int dpiX) {
    // A row's cells place its text, from the first cell's.
    if (!para.cells.empty())
        return Indents{CellTextLeft(para, CellEdges(para, dpiX), 0, dpiX), 0};
    LONG left = firstLine ? para.startIndent : para.startIndent + para.offset;
    return Indents{std::max(0, TwipsToPixels(left, dpiX)),
                   std::max(0, TwipsToPixels(para.rightIndent, dpiX))};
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

// Draws a picture stretched to box.
void DrawPicture(HDC dc, const Picture& picture, RECT box) {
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

// Draws the borders of a row's cells around the line, one pixel wide in the text colour.
void DrawCellBorders(HDC dc, const ParaFormat& para, const LayoutLine& line, POINT origin, int dpiX) {
    std::vector<int> edges = CellEdges(para, dpiX);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    int top = origin.y + line.top;
    int bottom = top + line.height;
    for (size_t cell = 0; cell + 1 < edges.size(); ++cell) {
        BYTE sides = cell < para.cellBorders.size() ? para.cellBorders[cell] : BYTE{0};
        int left = origin.x + edges[cell];
        int right = origin.x + edges[cell + 1];
        RECT parts[] = {{left, top, left + 1, bottom},
                        {left, top, right + 1, top + 1},
                        {right, top, right + 1, bottom},
                        {left, bottom - 1, right + 1, bottom}};
        const BYTE bits[] = {CellBorderLeft, CellBorderTop, CellBorderRight, CellBorderBottom};
        for (int side = 0; side < 4; ++side)
            if (sides & bits[side])
                FillRect(dc, &parts[side], brush);
    }
    DeleteObject(brush);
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
        bool firstLine = pos == paraStart;
        Indents indents = IndentsOf(para, firstLine, area.dpiX);
        int room = std::max(0, area.width - indents.left - indents.right);
        // A manual line break ends the line like the paragraph's end does.
        int segmentEnd = pos;
        while (segmentEnd < paraEnd && text[static_cast<size_t>(segmentEnd)] != u'\v')
            ++segmentEnd;
        std::vector<int> xs = measure.Advances(para, pos, segmentEnd, indents.left);
        int lineEnd = segmentEnd;
        bool row = !para.cells.empty();
        if (area.wrap && !row && xs.back() > room) {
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
                if (breakAt < segmentEnd && breakAt - 1 > pos &&
                    IsLowSurrogate(text[static_cast<size_t>(breakAt)]))
                    --breakAt;
            }
            lineEnd = std::min(breakAt, segmentEnd);
        }
        LayoutLine line;
        line.paragraph = paragraph;
        line.start = pos;
        line.end = lineEnd;
        if (lineEnd < segmentEnd)
            line.next = lineEnd;
        else if (segmentEnd < paraEnd || (paraEnd == fullEnd && paraEnd < document.Length()))
            line.next = segmentEnd + 1; // past the break that ends the line
        else
            line.next = segmentEnd;
        // The line is as high as its tallest format; an empty line takes the format of its break, or of
        // the character before it at the end of the text.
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
        int trimmed = line.end;
        while (trimmed > line.start && text[static_cast<size_t>(trimmed) - 1] == u' ')
            --trimmed;
        line.width = xs[static_cast<size_t>(trimmed - pos)];
        line.left = indents.left;
        if (row) {
            // A row is as wide as its cells, with a pixel above and below its text for the borders.
            line.width = std::max(line.width, CellEdges(para, area.dpiX).back() - line.left);
            line.ascent += 1;
            line.height += 2;
        } else if (para.alignment == PFA_CENTER && room > line.width)
            line.left += (room - line.width) / 2;
        else if (para.alignment == PFA_RIGHT && room > line.width)
            line.left += room - line.width;
        else if (para.alignment == PFA_JUSTIFY && area.wrap && lineEnd < segmentEnd && room > line.width)
            line.stretch = room - line.width; // the last line of a paragraph stays as it is
        line.top = y;
        if (area.maxHeight >= 0 && y + line.height > area.maxHeight && !lines.empty())
            break;
        lines.push_back(line);
        y += line.height;
        // After the text's final break comes one more, empty, line.
        bool more = line.next < to || (line.next == to && to == document.Length() && line.next > line.end);
        if (!more || line.next <= pos)
            break;
        pos = line.next;
    }
    return lines;
}

int PositionX(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int pos, int dpiX) {
    Measurer measure(dc, fonts, document, dpiX);
    std::vector<int> xs = measure.LineAdvances(line);
    pos = std::clamp(pos, line.start, line.end);
    return line.left + xs[static_cast<size_t>(pos - line.start)];
}

int CharUnder(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int x, int dpiX) {
    Measurer measure(dc, fonts, document, dpiX);
    std::vector<int> xs = measure.LineAdvances(line);
    x -= line.left;
    for (int i = line.start; i < line.end; ++i)
        if (x >= xs[static_cast<size_t>(i - line.start)] && x < xs[static_cast<size_t>(i - line.start) + 1])
            return i;
    return -1;
}

int PositionAt(HDC dc, FontCache& fonts, const Document& document, const LayoutLine& line, int x, int dpiX) {
    Measurer measure(dc, fonts, document, dpiX);
    std::vector<int> xs = measure.LineAdvances(line);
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

void DrawLines(HDC dc, FontCache& fonts, const Document& document, const std::vector<LayoutLine>& lines,
               POINT origin, int dpiX, int selStart, int selEnd) {
    Measurer measure(dc, fonts, document, dpiX);
    const String& text = document.Text();
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (const LayoutLine& line : lines) {
        const ParaFormat& para = document.Para(line.paragraph);
        if (!para.cells.empty())
            DrawCellBorders(dc, para, line, origin, dpiX);
        std::vector<int> edges = para.cells.empty() ? std::vector<int>() : CellEdges(para, dpiX);
        size_t cell = 0; // of a row, the cell the text is in
        std::vector<int> xs = measure.LineAdvances(line);
        int i = line.start;
        while (i < line.end) {
            Char c = text[static_cast<size_t>(i)];
            if (c == u'\t' || c == u'\v' || c == u'\r') {
                cell += c == u'\t' ? 1 : 0;
                ++i;
                continue;
            }
            int index = document.FormatIndexAt(i);
            bool selected = i >= selStart && i < selEnd;
            int j = i;
            while (j < line.end && document.FormatIndexAt(j) == index &&
                   (j >= selStart && j < selEnd) == selected) {
                Char d = text[static_cast<size_t>(j)];
                if (d == u'\t' || d == u'\v' || d == u'\r')
                    break;
                ++j;
            }
            const CharFormat& format = document.Format(index);
            const Metrics& m = measure.MetricsOf(index);
            // A cell's text does not wrap: what passes the cell's width is cut off, and text after the
            // last cell is not shown.
            CellClip clip{dc};
            if (!edges.empty()) {
                if (cell + 1 >= edges.size()) {
                    i = std::max(j, i + 1);
                    continue;
                }
                clip.saved = SaveDC(dc);
                IntersectClipRect(dc, origin.x + edges[cell], origin.y + line.top, origin.x + edges[cell + 1],
                                  origin.y + line.top + line.height);
            }
            if (format.picture) {
                int x = origin.x + line.left + xs[static_cast<size_t>(i - line.start)];
                int right = origin.x + line.left + xs[static_cast<size_t>(i - line.start) + 1];
                int y = origin.y + line.top + line.ascent - m.fontAscent - m.offset;
                DrawPicture(dc, *format.picture, RECT{x, y, right, y + m.fontAscent});
                if (selected) {
                    RECT box{x, y, right, y + m.fontAscent};
                    InvertRect(dc, &box);
                }
                ++i;
                continue;
            }
            SelectObject(dc, fonts.Get(format));
            int x = origin.x + line.left + xs[static_cast<size_t>(i - line.start)];
            int y = origin.y + line.top + line.ascent - m.fontAscent - m.offset;
            if (selected) {
                RECT back{x, origin.y + line.top,
                          origin.x + line.left + xs[static_cast<size_t>(j - line.start)],
                          origin.y + line.top + line.height};
                SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                ExtTextOutW(dc, x, y, ETO_OPAQUE, &back, text.data() + i, static_cast<UINT>(j - i), nullptr);
            } else {
                // Links show in the link colour, whatever colour their text was given.
                SetTextColor(dc, (format.effects & CFE_LINK)        ? GetSysColor(COLOR_HOTLIGHT)
                                 : (format.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT)
                                                                    : format.color);
                ExtTextOutW(dc, x, y, 0, nullptr, text.data() + i, static_cast<UINT>(j - i), nullptr);
            }
            i = j;
        }
    }
}

} // namespace win32::richedit
