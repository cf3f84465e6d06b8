// Writing a rich edit's document, or a range of it, as RTF: fonts and colours in their tables, character
// and paragraph formats, links as HYPERLINK fields, table rows with the paragraphs of their cells,
// bitmaps as PNG and metafiles as themselves, and every character beyond ASCII as \'hh in Windows-1252
// or as \uN.
#include <algorithm>

#include "platform/codecs/Png.h"
#include "platform/win32/codepage.h"
#include "platform/win32/richedit.h"

namespace win32::richedit {

namespace {

void AppendNumber(std::string& out, const char* word, long long value) {
    out += '\\';
    out += word;
    out += std::to_string(value);
}

class RtfWriter {
public:
    RtfWriter(const Document& document, int start, int end) : FDocument(document), FStart(start), FEnd(end) {}
    std::string Write();

private:
    int FontNumber(const CharFormat& format) const;
    int ColorNumber(const CharFormat& format) const;
    void Para(const ParaFormat& para);
    void CellParagraph();
    void Layout(const ParagraphLayout& para);
    void Chars(const CharFormat& format, const CharFormat* previous);
    void Character(Char c, const CharFormat& format);
    void NameCharacter(Char c);
    void OpenLink(const String& target);
    void RowDefinition(const std::vector<LONG>& cells, const std::vector<BYTE>& borders, LONG gap, LONG left);
    void NestedMark(Char c);
    void CloseNestedRows() {
        while (!FOpenRows.empty())
            NestedMark(NestedRowEnd);
    }
    void WritePicture(const Picture& picture);
    void PictureBytes(const Picture& picture, const std::vector<std::uint8_t>& bytes);

    const Document& FDocument;
    int FStart;
    int FEnd;
    std::vector<std::pair<String, BYTE>> FFonts;
    std::vector<COLORREF> FColors;
    std::string FOut;
    bool FInRow = false; // the paragraph being written is a table row: its tabs end cells
    const ParaFormat* FPara = nullptr;
    size_t FNestedRows = 0;        // of the paragraph, the rows started so far
    int FCellParagraph = 0;        // the number of the cell paragraph being written, in a row
    std::vector<size_t> FOpenRows; // the nested rows open, by their index in the paragraph's format
};

int RtfWriter::FontNumber(const CharFormat& format) const {
    auto found = std::find(FFonts.begin(), FFonts.end(), std::make_pair(format.face, format.charSet));
    return static_cast<int>(found - FFonts.begin());
}

int RtfWriter::ColorNumber(const CharFormat& format) const {
    if (format.effects & CFE_AUTOCOLOR)
        return 0;
    return static_cast<int>(std::find(FColors.begin(), FColors.end(), format.color) - FColors.begin()) + 1;
}

void RtfWriter::Para(const ParaFormat& para) {
    FInRow = !para.cells.empty();
    FPara = &para;
    if (FInRow) {
        RowDefinition(para.cells, para.cellBorders, para.cellGap, para.rowLeft);
        CellParagraph();
        return;
    }
    FOut += "\\pard";
    Layout(para);
}

// A paragraph of a cell starts with its own layout, in the row, at the table level it is nested to.
void RtfWriter::CellParagraph() {
    FOut += "\\pard\\intbl";
    if (!FOpenRows.empty())
        AppendNumber(FOut, "itap", static_cast<long long>(FOpenRows.size()) + 1);
    Layout(FPara->CellParagraph(FCellParagraph));
}

void RtfWriter::Layout(const ParagraphLayout& para) {
    if (para.rightToLeft)
        FOut += "\\rtlpar";
    static constexpr const char* alignments[] = {"", "\\ql", "\\qr", "\\qc", "\\qj"};
    if (para.alignment >= PFA_RIGHT && para.alignment <= PFA_JUSTIFY)
        FOut += alignments[para.alignment];
    LONG left = para.startIndent + para.offset;
    LONG first = -para.offset;
    if (left != 0)
        AppendNumber(FOut, "li", left);
    if (para.rightIndent != 0)
        AppendNumber(FOut, "ri", para.rightIndent);
    if (first != 0)
        AppendNumber(FOut, "fi", first);
    for (LONG stop : para.tabs)
        AppendNumber(FOut, "tx", stop);
    switch (para.lineSpacingRule) {
    case 1:
    case 2:
        AppendNumber(FOut, "sl", para.lineSpacingRule == 1 ? 360 : 480);
        FOut += "\\slmult1";
        break;
    case 3:
    case 4:
        AppendNumber(FOut, "sl", para.lineSpacingRule == 3 ? para.lineSpacing : -para.lineSpacing);
        FOut += "\\slmult0";
        break;
    case 5:
        AppendNumber(FOut, "sl", static_cast<long long>(para.lineSpacing) * 12);
        FOut += "\\slmult1";
        break;
    default:
        break;
    }
    FOut += ' ';
}

void RtfWriter::Chars(const CharFormat& format, const CharFormat* previous) {
    size_t before = FOut.size();
    auto flag = [&](DWORD bit, const char* on, const char* off) {
        bool now = (format.effects & bit) != 0;
        if (previous ? now != ((previous->effects & bit) != 0) : now)
            FOut += now ? on : off;
    };
    if (!previous || previous->face != format.face || previous->charSet != format.charSet)
        AppendNumber(FOut, "f", FontNumber(format));
    if (!previous || previous->height != format.height)
        AppendNumber(FOut, "fs", format.height / 10);
    if (!previous || ColorNumber(*previous) != ColorNumber(format))
        AppendNumber(FOut, "cf", ColorNumber(format));
    flag(CFE_BOLD, "\\b", "\\b0");
    flag(CFE_ITALIC, "\\i", "\\i0");
    flag(CFE_UNDERLINE, "\\ul", "\\ulnone");
    flag(CFE_STRIKEOUT, "\\strike", "\\strike0");
    if (previous ? previous->offset != format.offset : format.offset != 0) {
        if (format.offset < 0)
            AppendNumber(FOut, "dn", -format.offset / 10);
        else
            AppendNumber(FOut, "up", format.offset / 10);
    }
    // The space ends the last control word; with none written (formats apart only in a link or a
    // picture) it would be text.
    if (FOut.size() != before)
        FOut += ' ';
}

void RtfWriter::Character(Char c, const CharFormat& format) {
    switch (c) {
    case u'\\':
        FOut += "\\\\";
        return;
    case u'{':
        FOut += "\\{";
        return;
    case u'}':
        FOut += "\\}";
        return;
    case u'\t':
        FOut += "\\tab ";
        return;
    case CellEnd:
        // A cell's end ends the rows nested in it; outside a row it reads as the tab it shows as.
        if (FInRow)
            CloseNestedRows();
        FOut += FInRow ? "\\cell " : "\\tab ";
        return;
    case u'\v':
        FOut += "\\line ";
        return;
    case CellParagraphEnd:
        // Outside a row (where an edit may leave one) it is the paragraph's end that it reads as.
        FOut += "\\par ";
        return;
    case NestedRowStart:
    case NestedCellEnd:
    case NestedRowEnd:
        NestedMark(c);
        return;
    default:
        break;
    }
    if (c >= 0x20 && c < 0x7F) {
        FOut += static_cast<char>(c);
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    if (format.charSet == ANSI_CHARSET || format.charSet == DEFAULT_CHARSET) {
        char byte = 0;
        BOOL usedDefault = FALSE;
        if (WideCharToMultiByte(1252, 0, &c, 1, &byte, 1, nullptr, &usedDefault) == 1 && !usedDefault) {
            auto b = static_cast<unsigned char>(byte);
            FOut += "\\'";
            FOut += hex[b >> 4];
            FOut += hex[b & 15];
            return;
        }
    }
    AppendNumber(FOut, "u", static_cast<short>(c));
    FOut += '?';
}

// A character of a font's name or a link's target, where a control character is a character like any
// other, never a tab, a line's end or a mark of a table.
void RtfWriter::NameCharacter(Char c) {
    if (c >= 0x20) {
        Character(c, CharFormat{});
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    FOut += "\\'";
    FOut += hex[c >> 4];
    FOut += hex[c & 15];
}

void RtfWriter::RowDefinition(const std::vector<LONG>& cells, const std::vector<BYTE>& borders, LONG gap,
                              LONG left) {
    FOut += "\\trowd";
    AppendNumber(FOut, "trgaph", gap);
    AppendNumber(FOut, "trleft", left);
    static constexpr const char* sides[] = {"\\clbrdrl", "\\clbrdrt", "\\clbrdrr", "\\clbrdrb"};
    for (size_t cell = 0; cell < cells.size(); ++cell) {
        BYTE bits = cell < borders.size() ? borders[cell] : BYTE{0};
        for (int side = 0; side < 4; ++side)
            if (bits & (1 << side)) {
                FOut += sides[side];
                FOut += "\\brdrs\\brdrw10";
            }
        AppendNumber(FOut, "cellx", cells[cell]);
    }
}

// A nested row's text is at the table level of its depth; its definition comes where it ends, with an
// empty paragraph for readers that do not nest tables. Marks that end no open row are left out.
void RtfWriter::NestedMark(Char c) {
    if (c == NestedRowStart) {
        FOpenRows.push_back(FNestedRows++);
        AppendNumber(FOut, "itap", static_cast<long long>(FOpenRows.size()) + 1);
        FOut += ' ';
        return;
    }
    if (FOpenRows.empty())
        return;
    if (c == NestedCellEnd) {
        FOut += "\\nestcell ";
        return;
    }
    size_t index = FOpenRows.back();
    FOpenRows.pop_back();
    static const TableRow none;
    const TableRow& row = index < FPara->nestedRows.size() ? FPara->nestedRows[index] : none;
    FOut += "{\\*\\nesttableprops";
    RowDefinition(row.cells, row.cellBorders, row.cellGap, row.rowLeft);
    FOut += "\\nestrow}{\\nonesttables\\par}";
    // Back in a paragraph that is no row, its ends are paragraph ends again.
    AppendNumber(FOut, "itap",
                 FInRow || !FOpenRows.empty() ? static_cast<long long>(FOpenRows.size()) + 1 : 0);
    FOut += ' ';
}

// A bitmap is written as PNG, whatever it was read from; a metafile as the metafile it was, sized in
// hundredths of a millimetre as its kind of picture is.
void RtfWriter::WritePicture(const Picture& picture) {
    if (picture.metafile) {
        const codecs::Metafile& metafile = *picture.metafile;
        if (metafile.kind == codecs::MetafileKind::Enhanced) {
            FOut += "{\\pict\\emfblip";
        } else {
            FOut += "{\\pict";
            AppendNumber(FOut, "wmetafile", picture.mapMode);
        }
        AppendNumber(FOut, "picw", metafile.HimetricWidth());
        AppendNumber(FOut, "pich", metafile.HimetricHeight());
        PictureBytes(picture, metafile.bytes);
        return;
    }
    auto png = codecs::EncodePng(picture.image);
    if (!png)
        return;
    FOut += "{\\pict\\pngblip";
    AppendNumber(FOut, "picw", picture.image.width);
    AppendNumber(FOut, "pich", picture.image.height);
    PictureBytes(picture, png.Value());
}

// The goal size, the bytes in hex and the group's end.
void RtfWriter::PictureBytes(const Picture& picture, const std::vector<std::uint8_t>& bytes) {
    AppendNumber(FOut, "picwgoal", picture.width);
    AppendNumber(FOut, "pichgoal", picture.height);
    static constexpr char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 64 == 0)
            FOut += "\r\n";
        FOut += hex[bytes[i] >> 4];
        FOut += hex[bytes[i] & 15];
    }
    FOut += "}";
}

void RtfWriter::OpenLink(const String& target) {
    FOut += "{\\field{\\*\\fldinst{HYPERLINK \"";
    for (Char c : target)
        if (c != u'"')
            NameCharacter(c);
    FOut += "\"}}{\\fldrslt{";
}

std::string RtfWriter::Write() {
    for (int i = FStart; i < FEnd; ++i) {
        const CharFormat& format = FDocument.FormatAt(i);
        auto font = std::make_pair(format.face, format.charSet);
        if (std::find(FFonts.begin(), FFonts.end(), font) == FFonts.end())
            FFonts.push_back(font);
        if (!(format.effects & CFE_AUTOCOLOR) &&
            std::find(FColors.begin(), FColors.end(), format.color) == FColors.end())
            FColors.push_back(format.color);
    }
    // An empty range still names the format text typed there would get.
    const CharFormat& first = FDocument.Length() > 0
                                  ? FDocument.FormatAt(std::min(FStart, FDocument.Length() - 1))
                                  : FDocument.Format(0);
    if (FFonts.empty())
        FFonts.emplace_back(first.face, first.charSet);

    FOut = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (size_t i = 0; i < FFonts.size(); ++i) {
        FOut += '{';
        AppendNumber(FOut, "f", static_cast<long long>(i));
        FOut += "\\fnil";
        AppendNumber(FOut, "fcharset", FFonts[i].second);
        FOut += ' ';
        for (Char c : FFonts[i].first)
            NameCharacter(c);
        FOut += ";}";
    }
    FOut += "}\r\n";
    if (!FColors.empty()) {
        FOut += "{\\colortbl ;";
        for (COLORREF color : FColors) {
            AppendNumber(FOut, "red", GetRValue(color));
            AppendNumber(FOut, "green", GetGValue(color));
            AppendNumber(FOut, "blue", GetBValue(color));
            FOut += ';';
        }
        FOut += "}\r\n";
    }
    FOut += "\\uc1";
    int paragraph = FDocument.ParagraphOf(FStart);
    // The rows nested before a range that starts inside a paragraph count for the formats of those after,
    // and so do its cell paragraphs.
    const String& text = FDocument.Text();
    FNestedRows = static_cast<size_t>(std::count(text.begin() + FDocument.ParagraphStart(paragraph),
                                                 text.begin() + FStart, NestedRowStart));
    FCellParagraph = FDocument.CellParagraphAt(FStart);
    Para(FDocument.Para(paragraph));
    const CharFormat* previous = nullptr;
    if (FStart >= FEnd)
        Chars(first, nullptr);
    // A link's text is the result of a field that names its target; the field's group ends with the
    // link, and the format in force is then again the one from before it.
    String link;
    const CharFormat* outside = nullptr;
    for (int i = FStart; i < FEnd; ++i) {
        const CharFormat& format = FDocument.FormatAt(i);
        Char c = FDocument.Text()[static_cast<size_t>(i)];
        // A link's group ends before a paragraph's end, the marks of nested rows and the ends of cell
        // paragraphs, whose table levels and layouts must not end with it.
        bool nested = !FOpenRows.empty();
        bool endsCellParagraph = FInRow && EndsCellParagraph(c);
        bool mark =
            c == u'\r' || c == NestedRowStart || c == NestedCellEnd || c == NestedRowEnd || endsCellParagraph;
        String wanted = !mark && (format.effects & CFE_LINK) ? format.link : String();
        if (!link.empty() && wanted != link) {
            FOut += "}}}";
            link.clear();
            previous = outside;
        }
        if (!wanted.empty() && wanted != link) {
            OpenLink(wanted);
            link = wanted;
            outside = previous;
        }
        if (!previous || !(format == *previous))
            Chars(format, previous);
        previous = &format;
        if (c == u'\r') {
            CloseNestedRows();
            // The space ends the control word even where a store takes the line ends out of the text.
            // Each row states its cells again: its first cell paragraph's layout follows them.
            FOut += FInRow ? "\\row \r\n" : "\\par \r\n";
            FNestedRows = 0;
            FCellParagraph = 0;
            ++paragraph;
            if (paragraph < FDocument.ParagraphCount() &&
                (!FDocument.Para(paragraph).cells.empty() ||
                 !(FDocument.Para(paragraph) == FDocument.Para(paragraph - 1))))
                Para(FDocument.Para(paragraph));
            continue;
        }
        if (format.picture)
            WritePicture(*format.picture);
        else
            Character(c, format);
        // A mark that ends no open nested row is not written, and so ends no paragraph.
        if (endsCellParagraph && (nested || (c != NestedCellEnd && c != NestedRowEnd))) {
            ++FCellParagraph;
            CellParagraph();
        }
    }
    if (!link.empty())
        FOut += "}}}";
    // The document's end closes its last paragraph; a range that stops inside one leaves it open.
    CloseNestedRows();
    if (FEnd >= FDocument.Length())
        FOut += FInRow ? "\\row \r\n" : "\\par \r\n";
    FOut += "}\r\n";
    return FOut;
}

} // namespace

std::string WriteRtf(const Document& document, int start, int end) {
    start = std::clamp(start, 0, document.Length());
    end = std::clamp(end, start, document.Length());
    return RtfWriter(document, start, end).Write();
}

} // namespace win32::richedit
