// The grid's native text file and its stream form: cell texts and column widths, one line each.
//
// Both forms stream: the savers build lines in a buffer that goes to the file or stream piece by piece,
// and the file loader decodes and splits the file a piece at a time, so a grid of millions of cells never
// holds its whole file as lines. A file is replaced only when its save completed: the file form writes
// a temporary file beside the target and renames it over the target at the end.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "grid/engine/AdvGrid.h"
#include "grid/files/AdvGridFileSpan.h"
#include "grid/files/AdvGridTextIO.h"
#include "platform/framework/Application.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/time.h"

static_assert(std::endian::native == std::endian::little, "the UTF-16 forms write code units as they lie");

using gridtext::TFileLineReader;
using gridtext::TLineWriter;
using gridtext::TTextForm;

namespace {

constexpr Int64 kIntMax = std::numeric_limits<Integer>::max();
constexpr Int64 kIntMin = std::numeric_limits<Integer>::min();

void AppendInt(String& out, Int64 value) {
    Char digits[24];
    Char* end = digits + 24;
    Char* p = end;
    const bool negative = value < 0;
    std::uint64_t v = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    do {
        *--p = Char(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        *--p = u'-';
    out.append(p, end);
}

// The lenient integer of the file form: leading blanks and a sign, then the digits up to the first other
// character; 0 without digits. Saturates far beyond any count, so that a huge value stays huge.
Int64 LenientInt(StringView text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    Int64 value = 0;
    constexpr Int64 kCeiling = Int64(1) << 40;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(kCeiling, value * 10 + (text[i] - u'0'));
    return negative ? -value : value;
}

// Whether text starts as a number of the file form does: blanks, a sign, then a digit.
bool StartsWithInt(StringView text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

// Whether text is wholly such a number, with nothing after its digits.
bool IsInt(StringView text) {
    if (!StartsWithInt(text))
        return false;
    const size_t digits = text.find_first_of(u"0123456789");
    return text.find_first_not_of(u"0123456789", digits) == StringView::npos;
}

// The text before the first comma, taking it and the comma off text; empty text (and text unchanged) when
// there is no comma.
StringView CutField(StringView& text) {
    const size_t comma = text.find(u',');
    if (comma == StringView::npos)
        return {};
    StringView field = text.substr(0, comma);
    text.remove_prefix(comma + 1);
    return field;
}

// The shapes of the file form's lines. A file is taken for the grid's when its header is empty or two
// counts, and its first line after the widths is a cell line: anything else there is not the grid's
// file, and is refused before the grid changes. Later lines are read as the format always read them:
// a file written before every line break was encoded may hold a cell text with LF and no CR as it
// was, its further lines following its cell line as lines of their own.
bool IsHeaderLine(StringView line) {
    const size_t comma = line.find(u',');
    return comma != StringView::npos && IsInt(line.substr(0, comma)) && IsInt(line.substr(comma + 1));
}

bool IsWidthLine(StringView line) {
    return line.size() >= 2 && line[0] == u'c' && line[1] == u'w';
}

bool IsCellLine(StringView line) {
    const StringView col = CutField(line);
    const StringView row = CutField(line);
    return StartsWithInt(col) && StartsWithInt(row);
}

// Whether a file of length bytes can carry a header's count of lines (columns or rows). The grid keeps
// some state line by line, so a count costs memory and time whatever the cells hold: up to kFreeLines
// lines come with any file, so that a log with cells far out loads, and every line past those takes a
// byte of the file. A header that declares more is taken for a corrupt one.
constexpr Int64 kFreeLines = Int64(1) << 20;

bool LengthCarries(Int64 length, Int64 count) {
    return count <= kFreeLines + std::max<Int64>(length, 0);
}

// A width line's column index and width, as leniently as the file form reads its numbers.
void ReadWidthLine(StringView line, Int64& index, Integer& width) {
    StringView rest = line.substr(std::min<size_t>(3, line.size()));
    index = LenientInt(CutField(rest));
    width = static_cast<Integer>(
        std::clamp<Int64>(LenientInt(rest.substr(0, std::min<size_t>(255, rest.size()))), kIntMin, kIntMax));
}

// Keeps the program responsive during a long load: the application processes its messages whenever
// kPumpMilliseconds of the platform's clock have passed since it last did. The clock is looked at only
// every kPumpLines lines, as reading it costs more than a short line.
class TMessagePump {
public:
    TMessagePump() : FLast(GetTickCount64()) {}
    // everyCall looks at the clock now, where the caller's step costs more than reading it.
    bool Due(bool everyCall) {
        if (Application == nullptr || (!everyCall && ++FLines % kPumpLines != 0))
            return false;
        const UInt64 now = GetTickCount64();
        if (now - FLast < kPumpMilliseconds)
            return false;
        FLast = now;
        return true;
    }

private:
    static constexpr UInt64 kPumpLines = 64;
    static constexpr UInt64 kPumpMilliseconds = 20;
    UInt64 FLast;
    UInt64 FLines = 0;
};

// Reads one line of the stream form: UTF-16 code units up to a 13, whose following unit is consumed
// unread. False at the end of the stream.
bool ReadStreamLine(TStream& stream, String& line) {
    line.clear();
    Char unit = 0;
    bool any = false;
    while (stream.Read(&unit, 2) == 2) {
        any = true;
        if (unit == 13) {
            Char skipped = 0;
            stream.Read(&skipped, 2);
            return true;
        }
        line += unit;
    }
    return any;
}

// The integer of the stream form: the framework's StrToInt, raising EConvertError on anything else.
Integer StrictInt(StringView text) {
    return StrToInt(text);
}

} // namespace

// ---- Guarding a load

// Raised when a file operation starts while the grid is loading a file: the load pumps messages, and a
// handler run by it must not load into or save from the half-loaded grid.
void TAdvStringGrid::CheckNotLoading() const {
    if (FFileLoad != nullptr)
        throw EAdvGridError(AdvGridErrors::LoadInProgress);
}

void TAdvStringGrid::FireFileProgress(Integer Progress, Integer& Previous) {
    if (!OnFileProgress || Progress == Previous)
        return;
    Previous = Progress;
    OnFileProgress(this, static_cast<SmallInt>(Progress));
}

// ---- File form

void TAdvStringGrid::SaveToFile(const String& FileName, bool Unicode) {
    CheckNotLoading();
    const auto [hidden, startCol, endCol, startRow, endRow] = gridfile::SavedCells(*this);

    TAtomicFileStream file(FileName);
    TLineWriter out(file, Unicode ? TTextForm::Utf16LE : TTextForm::Ansi);
    if (Unicode) {
        const Byte bom[2] = {0xFF, 0xFE};
        file.WriteBuffer(bom, 2);
    }
    String& line = out.Line();
    AppendInt(line, Int64(hidden) + SaveColCount());
    line += u',';
    AppendInt(line, SaveRowCount());
    out.EndLine();
    for (Integer c = startCol; c <= endCol; ++c) {
        line += u"cw ";
        AppendInt(line, c);
        line += u',';
        AppendInt(line, ColWidths(c));
        out.EndLine();
    }
    ExportNotification(esExportStart, startRow);
    Integer previous = -1;
    for (Integer r = startRow; r <= endRow; ++r) {
        ExportNotification(esExportNextRow, r);
        for (Integer c = startCol; c <= endCol; ++c) {
            const String text = SaveCell(c, r);
            if (text.empty())
                continue;
            AppendInt(line, c);
            line += u',';
            AppendInt(line, r);
            line += u',';
            if (NeedsLineBreakEncoding(text))
                line += EncodeLineBreaks(text);
            else
                line += text;
            out.EndLine();
        }
        if (OnFileProgress)
            FireFileProgress(gridfile::Percentage(Int64(r) - startRow, SaveRowCount() - 1), previous);
    }
    ExportNotification(esExportDone, -1);
    out.Flush();
    file.Commit();
}

void TAdvStringGrid::LoadFromFile(const String& FileName) {
    CheckNotLoading();
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromFileStream(file, FileName);
}

void TAdvStringGrid::LoadFromFileStream(TStream& Stream, const String& FileName) {
    CheckNotLoading();
    gridfile::LoadWithinMemory(gridfile::LoadSubject(FileName), [&] {
        // While the load pumps messages the window may close and free the grid: the grid's destructor marks
        // this state, and the load then ends at once without touching the grid.
        FileLoadState state;
        FFileLoad = &state;
        struct Release {
            TAdvStringGrid* grid;
            FileLoadState& state;
            ~Release() {
                if (!state.destroyed)
                    grid->FFileLoad = nullptr;
            }
        } release{this, state};
        TMessagePump pump;
        const auto pumpDue = [&](bool everyCall) {
            if (!state.destroyed && pump.Due(everyCall))
                Application->ProcessMessages();
            if (state.destroyed)
                throw EAbort(u"");
        };

        TFileLineReader reader(Stream);
        // A line of many pieces keeps the program responsive while it is read.
        reader.OnPiece = [&] { pumpDue(true); };
        // The file form ends every line with its line end, the last one too: a file without it (an empty
        // one, or one cut short by a copy broken off or a full disk) would load a cut value without a word.
        StringView line;
        if (!reader.EndsWithLineEnd() || !reader.ReadLine(line))
            throw EAdvGridError(AdvGridErrors::FileCorrupt(FileName));

        // The header and the widths are read up to the first cell line before the grid changes, so that a
        // file which is not the grid's leaves the grid as it was.
        const Integer colOffset = FSaveFixedCells || FSaveFixedCols ? 0 : FixedCols();
        const Integer rowOffset = FSaveFixedCells || FSaveFixedRows ? 0 : FixedRows();
        const bool sized = !line.empty();
        Int64 cols = ColCount();
        Int64 rows = RowCount();
        if (sized) {
            if (!IsHeaderLine(line))
                throw EAdvGridError(AdvGridErrors::FileCorrupt(FileName));
            StringView rest = line;
            cols = std::max<Int64>(colOffset + LenientInt(CutField(rest)), 1);
            rows = std::max<Int64>(rowOffset + LenientInt(rest), 1);
            // A count the grid cannot hold, or one the file is too short to have been saved with, is a
            // corrupt header, refused before anything is allocated.
            if (cols > MaxFileColCount || rows > MaxFileRowCount || !LengthCarries(Stream.Size(), cols) ||
                !LengthCarries(Stream.Size(), rows))
                throw EAdvGridError(AdvGridErrors::FileCorrupt(FileName));
        }
        if (cols <= 0 || rows <= 0)
            throw EAdvGridError(AdvGridErrors::FileCorrupt(FileName));
        std::vector<std::pair<Integer, Integer>> widths;
        bool atCell = false;
        while (!atCell && reader.ReadLine(line)) {
            if (IsWidthLine(line)) {
                Int64 index = 0;
                Integer width = 0;
                ReadWidthLine(line, index, width);
                if (index >= 0 && index < cols)
                    widths.emplace_back(static_cast<Integer>(index), width);
            } else if (IsCellLine(line)) {
                atCell = true;
            } else {
                throw EAdvGridError(AdvGridErrors::FileCorrupt(FileName));
            }
            pumpDue(false);
        }
        if (sized) {
            SetColCount(static_cast<Integer>(cols));
            SetRowCount(static_cast<Integer>(rows));
        }
        for (const auto& [index, width] : widths)
            if (index < ColCount())
                SetColWidths(index, width);

        Integer previous = -1;
        for (bool more = atCell; more; more = reader.ReadLine(line)) {
            if (IsWidthLine(line)) {
                Int64 index = 0;
                Integer width = 0;
                ReadWidthLine(line, index, width);
                if (index >= 0 && index < ColCount())
                    SetColWidths(static_cast<Integer>(index), width);
                continue;
            }
            StringView rest = line;
            const Int64 col = LenientInt(CutField(rest));
            const Int64 row = LenientInt(CutField(rest));
            if (col >= 0 && col < ColCount() && row >= 0 && row < RowCount()) {
                const Integer c = static_cast<Integer>(col);
                const Integer r = static_cast<Integer>(row);
                if (rest.find(u'\b') == StringView::npos)
                    LoadCell(c, r, String(rest));
                else
                    LoadCell(c, r, DecodeLineBreaks(rest, FMultilineCells));
            }
            if (OnFileProgress)
                FireFileProgress(gridfile::Percentage(row, RowCount() - 1), previous);
            pumpDue(false);
        }
        DoCellsChanged(TRect(0, 0, ColCount(), RowCount()));
        CellsChangedHook();
    });
}

// ---- Stream form

void TAdvStringGrid::SaveToStream(TStream& Stream) {
    CheckNotLoading();
    const Integer startCol = SaveStartCol();
    const Integer startRow = SaveStartRow();
    TLineWriter out(Stream, TTextForm::Utf16LE);
    String& line = out.Line();
    AppendInt(line, SaveColCount());
    line += u',';
    AppendInt(line, SaveRowCount());
    out.EndLine();
    for (Integer c = 0; c < ColCount(); ++c) {
        line += u"cw ";
        AppendInt(line, c);
        line += u',';
        AppendInt(line, ColWidths(c));
        out.EndLine();
    }
    ExportNotification(esExportStart, startRow);
    for (Integer r = startRow; r <= SaveEndRow(); ++r) {
        ExportNotification(esExportNextRow, r);
        for (Integer c = startCol; c <= SaveEndCol(); ++c) {
            const String text = SaveCell(c, r);
            if (text.empty())
                continue;
            AppendInt(line, Int64(c) - startCol);
            line += u',';
            AppendInt(line, Int64(r) - startRow);
            line += u',';
            line += EncodeLineBreaks(text);
            out.EndLine();
        }
    }
    ExportNotification(esExportDone, -1);
    out.Flush();
}

void TAdvStringGrid::LoadFromStream(TStream& Stream) {
    CheckNotLoading();
    gridfile::LoadWithinMemory(gridfile::LoadSubject(String()), [&] {
        String line;
        if (Stream.Position() < Stream.Size() && ReadStreamLine(Stream, line) && !line.empty()) {
            StringView rest = line;
            const Integer cols = StrictInt(CutField(rest));
            const Integer rows = StrictInt(rest);
            const Int64 colCount = Int64(cols) + SaveStartCol();
            const Int64 rowCount = Int64(rows) + SaveStartRow();
            if (colCount > MaxFileColCount || rowCount > MaxFileRowCount)
                throw EAdvGridError(AdvGridErrors::FileCorrupt(u""));
            SetColCount(static_cast<Integer>(colCount));
            SetRowCount(static_cast<Integer>(rowCount));
        }
        while (Stream.Position() < Stream.Size()) {
            const Int64 start = Stream.Position();
            ReadStreamLine(Stream, line);
            StringView rest = line;
            if (rest.size() >= 2 && rest[0] == u'c' && rest[1] == u'w') {
                rest.remove_prefix(std::min<size_t>(3, rest.size()));
                const size_t comma = rest.find(u',');
                const Integer index = StrictInt(rest.substr(0, comma));
                const Integer width =
                    StrictInt(comma == StringView::npos ? StringView() : rest.substr(comma + 1));
                if (index >= 0 && index < ColCount())
                    SetColWidths(index, width);
                continue;
            }
            const StringView colText = CutField(rest);
            if (colText.empty()) {
                Stream.SetPosition(start);
                break;
            }
            const StringView rowText = CutField(rest);
            if (rowText.empty()) {
                Stream.SetPosition(start);
                break;
            }
            const Int64 col = Int64(StrictInt(colText)) + SaveStartCol();
            const Int64 row = Int64(StrictInt(rowText)) + SaveStartRow();
            if (col >= 0 && col < ColCount() && row >= 0 && row < RowCount())
                LoadCell(static_cast<Integer>(col), static_cast<Integer>(row),
                         DecodeLineBreaks(rest, FMultilineCells));
        }
        DoCellsChanged(TRect(0, 0, ColCount(), RowCount()));
        CellsChangedHook();
    });
}
