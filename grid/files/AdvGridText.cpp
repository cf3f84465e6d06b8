// The grid's other plain-text forms: fixed-width files written and read with a list of column widths or
// positions, aligned ASCII listings of the cells, and the number a cell holds.
//
// Saves replace their file only when they completed. The fixed-width loader counts the file's lines
// before it changes the grid, so that a file the grid cannot hold is refused with the grid as it was.
#include <algorithm>
#include <memory>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/files/AdvGridFileSpan.h"
#include "grid/files/AdvGridTextIO.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"

namespace gridtextfiles {
namespace {

using gridtext::TFileLineReader;
using gridtext::TLineWriter;
using gridtext::TTextForm;

// Shows the hourglass for the life of the object.
class THourGlassCursor {
public:
    THourGlassCursor() : FSaved(Screen()->Cursor()) { Screen()->SetCursor(crHourGlass); }
    ~THourGlassCursor() { Screen()->SetCursor(FSaved); }
    THourGlassCursor(const THourGlassCursor&) = delete;
    THourGlassCursor& operator=(const THourGlassCursor&) = delete;

private:
    TCursor FSaved;
};

// The lines of a cell text: CR LF, a lone CR and a lone LF each end one; a trailing break adds none.
std::vector<StringView> SplitLines(StringView text) {
    std::vector<StringView> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(u"\r\n", start);
        if (end == StringView::npos) {
            if (start < text.size() || lines.empty())
                lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
}

StringView FirstLine(StringView text) {
    return text.substr(0, std::min(text.find_first_of(u"\r\n"), text.size()));
}

// A line of a column of width width in the ASCII listing, followed by the blank that separates it from
// the next column: every column takes width + 1 characters unless its text is longer.
void AppendAligned(String& out, StringView text, Integer width, TAlignment alignment) {
    const Integer length = static_cast<Integer>(text.size());
    Integer left = 0;
    Integer right = 0;
    if (alignment == taRightJustify) {
        left = std::max(0, width - length);
    } else if (alignment == taCenter) {
        // One blank on each side per step, until the text fills the width.
        const Integer steps = (std::max(0, width - length) + 1) / 2;
        left = right = steps;
    }
    const Integer padded = length + left + right;
    const Integer after = padded > width ? 0 : width - padded + 1;
    out.append(static_cast<size_t>(left), u' ');
    out += text;
    out.append(static_cast<size_t>(right + after), u' ');
}

TTextForm FormOf(bool unicode, TGridEncoding encoding) {
    if (!unicode || encoding == encANSI)
        return TTextForm::Ansi;
    return encoding == encUnicode ? TTextForm::Utf16LE : TTextForm::Utf8;
}

// Copies the lines of an existing file into out, each ended by CR LF.
void CopyLines(TStream& stream, TLineWriter& out) {
    TFileLineReader reader(stream);
    StringView line;
    while (reader.ReadLine(line)) {
        out.Line() += line;
        out.EndLine();
    }
}

// The framework's Copy for a field of a fixed-width line: from the 1-based position start, count
// characters, clipped to the line.
StringView Field(StringView line, Integer start, Integer count) {
    const Int64 from = std::max<Int64>(start, 1) - 1;
    if (count <= 0 || from >= Int64(line.size()))
        return {};
    return line.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

} // namespace
} // namespace gridtextfiles

// ---- Fixed-width files

void TAdvStringGrid::SaveToFixed(const String& FileName, TIntList* positions) {
    CheckNotLoading();
    const auto [hidden, startCol, endCol, startRow, endRow] = gridfile::SavedCells(*this);
    const auto stored = [&](Integer c) { return FSaveHiddenCells ? c : RealColIndex(c); };

    for (Integer c = startCol + positions->Count(); c <= endCol; ++c)
        positions->Add(GetMaxColumnLineLength(stored(c)) + 1);

    std::unique_ptr<TAtomicFileStream> file;
    try {
        file = std::make_unique<TAtomicFileStream>(FileName);
    } catch (const EFCreateError&) {
        throw EAdvGridError(AdvGridErrors::CannotCreateFile(FileName));
    }
    gridtextfiles::TLineWriter out(*file, gridtextfiles::TTextForm::Ansi);
    String& line = out.Line();
    ExportNotification(esExportStart, startRow);
    for (Integer r = startRow; r <= SaveEndRow(); ++r) {
        ExportNotification(esExportNextRow, r);
        for (Integer c = startCol; c <= endCol; ++c) {
            const Integer width = std::max(0, positions->Items(c - startCol));
            // A line break would split the record: the cell gives its first line.
            const String text = SaveCell(stored(c), r);
            const StringView first = gridtextfiles::FirstLine(text).substr(0, static_cast<size_t>(width));
            line += first;
            line.append(static_cast<size_t>(width) - first.size(), u' ');
        }
        out.EndLine();
    }
    ExportNotification(esExportDone, -1);
    out.Flush();
    try {
        file->Commit();
    } catch (const EFCreateError&) {
        throw EAdvGridError(AdvGridErrors::CannotCreateFile(FileName));
    }
}

void TAdvStringGrid::LoadFromFixed(const String& FileName, TIntList* positions, Integer MaxRows,
                                   bool DoTrim) {
    gridfile::LoadWithinMemory(gridfile::LoadSubject(FileName), [&] {
        CheckNotLoading();
        std::unique_ptr<TFileStream> file;
        try {
            file = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
        } catch (const EFOpenError&) {
            throw EAdvGridError(AdvGridErrors::FileNotFound(FileName));
        }
        const Integer startRow = SaveStartRow();
        const Integer startCol = SaveStartCol();
        const Int64 limit = MaxRows == -1 ? MaxFileRowCount : std::max(MaxRows, 1);

        // The lines to read are counted first, so that a file beyond the grid's rows changes nothing.
        Int64 lines = 0;
        {
            gridtextfiles::TFileLineReader reader(*file);
            StringView line;
            while (lines < limit && reader.ReadLine(line))
                if (++lines > MaxFileRowCount - startRow)
                    throw EAdvGridError(u"File " + FileName + u" holds more rows than the grid can take");
        }

        std::vector<Integer> starts;
        for (Integer i = 0; i < positions->Count(); ++i)
            starts.push_back(positions->Items(i));
        std::sort(starts.begin(), starts.end());
        positions->Clear();
        for (size_t i = 0; i < starts.size(); ++i)
            positions->Insert(static_cast<Integer>(i), starts[i]);

        SetColCount(FixedCols() + positions->Count() - 1);
        if (startRow + lines > RowCount())
            SetRowCount(static_cast<Integer>(startRow + lines));

        file->SetPosition(0);
        gridtextfiles::TFileLineReader reader(*file);
        StringView line;
        for (Int64 n = 0; n < lines && reader.ReadLine(line); ++n) {
            const Integer row = static_cast<Integer>(startRow + n);
            for (size_t k = 1; k < starts.size(); ++k) {
                const StringView field = gridtextfiles::Field(line, starts[k - 1], starts[k] - starts[k - 1]);
                LoadCell(startCol + static_cast<Integer>(k) - 1, row, DoTrim ? Trim(field) : String(field));
            }
        }
        DoCellsChanged(TRect(0, 0, ColCount(), RowCount()));
        CellsChangedHook();
    });
}

// ---- ASCII listings

void TAdvStringGrid::SaveToASCII(const String& FileName, bool Unicode) {
    SaveASCII(FileName, Unicode, false);
}

void TAdvStringGrid::AppendToASCII(const String& FileName, bool Unicode) {
    SaveASCII(FileName, Unicode, true);
}

void TAdvStringGrid::SaveASCII(const String& FileName, bool Unicode, bool Append) {
    CheckNotLoading();
    gridtextfiles::THourGlassCursor hourGlass;
    std::unique_ptr<TFileStream> existing;
    if (Append && FileExists(FileName))
        existing = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);

    // The listing runs to the last row and column, footers and right fixed columns included; hidden
    // columns come in by their stored index with SaveHiddenCells.
    const Integer startCol = SaveStartCol();
    const Integer startRow = SaveStartRow();
    const Integer endCol = ColCount() - 1 + (FSaveHiddenCells ? NumHiddenColumns() : 0);
    const Integer endRow = RowCount() - 1;
    std::vector<Integer> stored;
    std::vector<Integer> widths;
    for (Integer c = startCol; c <= endCol; ++c) {
        stored.push_back(FSaveHiddenCells ? c : RealColIndex(c));
        widths.push_back(GetMaxColumnLineLength(stored.back()));
    }

    TAtomicFileStream file(FileName);
    gridtextfiles::TLineWriter out(file, gridtextfiles::FormOf(Unicode, FEncoding));
    out.WriteMark();
    if (existing) {
        gridtextfiles::CopyLines(*existing, out);
        existing.reset();
    }
    std::vector<String> texts(stored.size());
    std::vector<std::vector<StringView>> cellLines(stored.size());
    std::vector<TAlignment> alignments(stored.size());
    for (Integer r = startRow; r <= endRow; ++r) {
        size_t rowLines = 1;
        for (size_t i = 0; i < stored.size(); ++i) {
            texts[i] = SaveCell(stored[i], r);
            if (FMultilineCells)
                cellLines[i] = gridtextfiles::SplitLines(texts[i]);
            else
                cellLines[i].assign(1, gridtextfiles::FirstLine(texts[i]));
            rowLines = std::max(rowLines, cellLines[i].size());
            TVAlignment vertical = vtaTop;
            ResolveCellAlignment(stored[i], r, alignments[i], vertical);
        }
        // The row's first lines, then a continuation line for every further line of its cells, each
        // line of a cell at its column's place.
        for (size_t k = 0; k < rowLines; ++k) {
            for (size_t i = 0; i < stored.size(); ++i) {
                const StringView text = k < cellLines[i].size() ? cellLines[i][k] : StringView();
                gridtextfiles::AppendAligned(out.Line(), text, widths[i], alignments[i]);
            }
            out.EndLine();
        }
    }
    out.Flush();
    file.Commit();
}

// ---- Numbers in cells

double TAdvStringGrid::CellToReal(Integer ACol, Integer ARow) {
    const String text = Cells(ACol, ARow);
    if (text.empty())
        return 0;
    Extended value = 0;
    Integer code = 0;
    Val(CleanNumberText(text), value, code);
    if (code != 0)
        throw EAdvGridError(AdvGridErrors::ErrorAtPosition(code, ACol, ARow));
    return static_cast<double>(value);
}
