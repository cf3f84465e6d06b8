// The grid's CSV files: the save range written as delimiter-separated records, and records read back
// into the grid, with the delimiter guessed from the file when none is set.
//
// A record is a line, or several lines joined while the record holds an odd number of double quotes: a
// quoted field keeps its line breaks, as CR LF. Loading reads the file twice, a piece at a time: the
// first pass finds the delimiter, the records to load and the widest of them, so that a file the grid
// cannot hold is refused before the grid changes, and the grid is sized once; the second pass stores the
// fields. Saves replace the file only when they completed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "grid/engine/AdvGrid.h"
#include "grid/files/AdvGridFileSpan.h"
#include "grid/files/AdvGridTextIO.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"

namespace gridcsv {
namespace {

using gridtext::TFileLineReader;
using gridtext::TLineWriter;
using gridtext::TTextForm;

constexpr Char kQuote = u'"';
// The spreadsheet form of a line break inside a field that was not quoted before.
constexpr Char kCellBreak = 11;
// The longest record a load takes, in characters: far beyond any table's row, and small enough that a
// file of one endless line is refused before it fills the memory.
constexpr size_t kMaxRecordChars = size_t(1) << 26;

// What a load names in its errors: the file, or the stream for LoadFromCSVStream.
String Subject(const String& name) {
    return name.empty() ? String(u"The CSV stream") : u"File " + name;
}

[[noreturn]] void RaiseTooLarge(const String& name, const Char* what) {
    throw EAdvGridError(Subject(name) + u" holds more " + what + u" than the grid can take");
}

// ---- Writing

struct TFieldForm {
    Char delimiter;
    bool alwaysQuotes;
    bool quoteEmpty;
    bool java;
};

// Appends one field as the CSV writer forms it: doubled double quotes; quotes around a field that
// holds the delimiter, a line break or a double quote; every line break as one LF inside quotes that
// the field needed anyway, as "~" in the one-line form, else as character 11 in quotes of its own.
//
// Two cases are quoted beyond the classic form, so that the grid's own loader reads every field back:
// in the one-line form a field holding the delimiter, which would otherwise split in two; and a field
// starting with a blank, whose blanks the loader drops unless they stand inside quotes.
void AppendField(String& out, StringView text, const TFieldForm& form) {
    if (text.empty()) {
        if (form.alwaysQuotes || (!form.java && form.quoteEmpty))
            out += u"\"\"";
        else if (form.java)
            out += u'^';
        return;
    }
    // Most fields hold nothing the form marks: no quote, delimiter, line break or blank (each at most a
    // double quote's code, or the delimiter). Those go in as they are unless every field is quoted.
    bool marked = form.alwaysQuotes;
    for (size_t i = 0; i < text.size() && !marked; ++i)
        marked = text[i] <= kQuote || text[i] == form.delimiter;
    if (!marked) {
        out += text;
        return;
    }
    bool hasQuote = false;
    bool hasDelimiter = false;
    bool hasBreak = false;
    for (Char c : text) {
        if (c == kQuote)
            hasQuote = true;
        else if (c == form.delimiter)
            hasDelimiter = true;
        else if (c == u'\r' || c == u'\n')
            hasBreak = true;
    }
    const bool quotedForQuote = form.alwaysQuotes || (hasQuote && !hasDelimiter);
    const bool wrap = quotedForQuote || hasDelimiter || (hasBreak && !form.java) || text.front() == u' ';
    if (!wrap && !hasBreak) {
        out += text;
        return;
    }
    const Char breakForm = form.java ? u'~' : quotedForQuote ? u'\n' : kCellBreak;
    if (wrap)
        out += kQuote;
    for (size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (c == kQuote) {
            out += u"\"\"";
        } else if (c == u'\r' || c == u'\n') {
            // CR LF, a lone CR and a lone LF are each one line break.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += breakForm;
        } else {
            out += c;
        }
    }
    if (wrap)
        out += kQuote;
}

// Bit 15 of each of the first n units of a word of four.
constexpr std::uint64_t kLanes[5] = {0, 0x8000, 0x80008000, 0x800080008000, 0x8000800080008000};

// The units a field of the form carries as they are, without quotes or changes, and that need no long
// way (no angle bracket of a tag): printable ASCII above the double quote but the delimiter. A field of
// these alone is written as its bytes.
class TPlainUnits {
public:
    explicit TPlainUnits(const TFieldForm& form)
        : FUsable(!form.alwaysQuotes && form.delimiter < 0x80),
          FDelimiters((form.delimiter & 0x7F) * 0x0001000100010001ull) {
        for (Char unit = kQuote + 1; unit < 0x7F; ++unit)
            FPlain[unit] = unit != form.delimiter && unit != u'<';
    }
    // False where no field goes in as it is, or the delimiter is no single byte.
    bool Usable() const { return FUsable; }
    bool Contains(Char unit) const { return unit < 0x80 && FPlain[unit]; }

    // Whether the first n (1 to 4 each) of the four units in each of two words are all plain; checked
    // four units at a time, without a branch on the text's length.
    bool ContainsWords(std::uint64_t low, std::uint64_t high, size_t n) const {
        return (Misfits(low) & kLanes[std::min<size_t>(n, 4)]) == 0 &&
               (Misfits(high) & kLanes[n > 4 ? n - 4 : 0]) == 0;
    }

private:
    // Bit 15 of each unit of the word that is no plain unit. Each unit is cut to its low 7 bits first, so
    // that the sums below stay within their units.
    std::uint64_t Misfits(std::uint64_t units) const {
        constexpr std::uint64_t kOnes = 0x0001000100010001;
        constexpr std::uint64_t kTop = 0x8000 * kOnes;
        const std::uint64_t low = units & (0x7F * kOnes);
        // Bit 15 of each unit with any bit of its own above the low 7.
        const std::uint64_t high = units & (0xFF80 * kOnes);
        const std::uint64_t wide = (((high & (0x7FFF * kOnes)) + 0x7FFF * kOnes) | high) & kTop;
        const std::uint64_t belowQuote = ~(low + (0x8000 - (kQuote + 1)) * kOnes) & kTop;
        const std::uint64_t control = (low + (0x8000 - 0x7F) * kOnes) & kTop;
        const std::uint64_t delimiter = ~((low ^ FDelimiters) + 0x7FFF * kOnes) & kTop;
        const std::uint64_t tag = ~((low ^ (u'<' * kOnes)) + 0x7FFF * kOnes) & kTop;
        return wide | belowQuote | control | delimiter | tag;
    }

    bool FUsable;
    std::uint64_t FDelimiters; // the delimiter in each unit of a word
    bool FPlain[0x80] = {};
};

// The low bytes of the four units of a word, in their order.
inline std::uint32_t NarrowWord(std::uint64_t units) {
    units = (units | (units >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<std::uint32_t>(units | (units >> 16));
}

// Bytes written straight into a line writer's room, a piece at a time, and counted when the piece is
// released, which is before the writer is used in any other way. Kept apart from the writer, the
// cursor stays in registers while bytes are written through it.
class TByteCursor {
public:
    explicit TByteCursor(TLineWriter& out) : FOut(out) {}
    // Room for n bytes at the cursor.
    char* Take(size_t n) {
        if (size_t(FEnd - FAt) < n) {
            Release();
            const size_t size = std::max(n, kPiece);
            FBegin = FAt = FOut.Room(size);
            FEnd = FAt + size;
        }
        return FAt;
    }
    void Advance(size_t n) { FAt += n; }
    void Release() {
        if (FBegin != nullptr)
            FOut.Wrote(size_t(FAt - FBegin));
        FBegin = FAt = FEnd = nullptr;
    }

private:
    static constexpr size_t kPiece = 512;
    TLineWriter& FOut;
    char* FBegin = nullptr;
    char* FAt = nullptr;
    char* FEnd = nullptr;
};

// The form of a file without a byte-order mark: the OEM code page with OemConvert, else ANSI.
TTextForm PlainForm(bool oemConvert) {
    return oemConvert ? TTextForm::Oem : TTextForm::Ansi;
}

TTextForm FormOf(TGridEncoding encoding) {
    switch (encoding) {
    case encANSI:
        return TTextForm::Ansi;
    case encUnicode:
        return TTextForm::Utf16LE;
    default:
        return TTextForm::Utf8;
    }
}

// ---- Reading

// The records of a CSV text from a stream's position: lines, joined with CR LF while the record holds an
// odd number of double quotes, up to the last line.
class TCSVRecords {
public:
    // Without an encoding, a file without a byte-order mark is read as unmarked says.
    TCSVRecords(TStream& stream, TEncoding* encoding, TTextForm unmarked, const String& name)
        : FLines(encoding ? TFileLineReader(stream, encoding) : TFileLineReader(stream, unmarked)),
          FName(name) {
        FLines.LimitLineLength(kMaxRecordChars, [this] { RaiseLongRecord(); });
    }

    // The next record, or false at the end. The view lasts until the next call.
    bool Next(StringView& record) {
        StringView line;
        if (!FLines.ReadLine(line))
            return false;
        size_t quotes = QuotesIn(line);
        if (quotes % 2 == 0) {
            record = line;
            return true;
        }
        FJoined.assign(line);
        while (quotes % 2 == 1 && FLines.ReadLine(line)) {
            if (FJoined.size() + line.size() + 2 > kMaxRecordChars)
                RaiseLongRecord();
            FJoined += u"\r\n";
            FJoined += line;
            quotes += QuotesIn(line);
        }
        record = FJoined;
        return true;
    }

private:
    static size_t QuotesIn(StringView line) {
        return static_cast<size_t>(std::count(line.begin(), line.end(), kQuote));
    }
    [[noreturn]] void RaiseLongRecord() const {
        throw EAdvGridError(Subject(FName) + u" holds a record longer than the grid can take");
    }

    TFileLineReader FLines;
    String FName;
    String FJoined; // a record of several lines
};

// Occurrences of c in line, all of them or only those that stand alone (not next to another c).
size_t CountOf(StringView line, Char c, bool aloneOnly) {
    size_t count = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != c)
            continue;
        if (aloneOnly && ((i > 0 && line[i - 1] == c) || (i + 1 < line.size() && line[i + 1] == c)))
            continue;
        ++count;
    }
    return count;
}

// The delimiter of a file without one set, from its first two records: the candidate standing alone
// equally often in both, else occurring equally often in both, else occurring most in either; among
// equals the earlier candidate. A comma when no candidate occurs.
Char GuessDelimiter(StringView first, StringView second) {
    static constexpr Char kCandidates[] = {u',', u';', u'#', u'\t', u'|', u'@', u'*', u'-', u'+', u'&'};
    Char best = 0;
    size_t score = 0;
    for (bool aloneOnly : {true, false}) {
        for (Char c : kCandidates) {
            const size_t count = CountOf(first, c, aloneOnly);
            if (count > score && CountOf(second, c, aloneOnly) == count) {
                best = c;
                score = count;
            }
        }
        if (best != 0)
            return best;
    }
    for (Char c : kCandidates) {
        const size_t count = std::max(CountOf(first, c, false), CountOf(second, c, false));
        if (count > score) {
            best = c;
            score = count;
        }
    }
    return best != 0 ? best : u',';
}

// The position of the double quote closing a quoted field that opens at record[0]; doubled quotes
// inside are part of the text. npos when the field never closes.
size_t ClosingQuote(StringView record) {
    for (size_t i = 1; i < record.size(); ++i) {
        if (record[i] != kQuote)
            continue;
        if (i + 1 < record.size() && record[i + 1] == kQuote)
            ++i;
        else
            return i;
    }
    return StringView::npos;
}

// Calls take(text, quoted) for each field of a record as the loader reads them. Blanks before a field
// are dropped (unless the delimiter is a blank); a quoted field runs to its closing quote, and what
// follows that up to the next delimiter is dropped; a quote that never closes gives an empty field and
// ends the record. The text after the last delimiter is a field only when there is any.
template <class Take> void SplitRecord(StringView record, Char delimiter, Take&& take) {
    const bool dropBlanks = delimiter != u' ';
    for (;;) {
        if (record.find(delimiter) == StringView::npos)
            break;
        size_t blanks = 0;
        while (dropBlanks && blanks + 1 < record.size() && record[blanks] == u' ')
            ++blanks;
        record.remove_prefix(blanks);
        if (record.front() == kQuote) {
            const size_t close = ClosingQuote(record);
            if (close == StringView::npos) {
                take(StringView(), false);
                return;
            }
            take(record.substr(1, close - 1), true);
            const size_t next = record.find(delimiter, close + 1);
            if (next == StringView::npos)
                return;
            record.remove_prefix(next + 1);
        } else {
            const size_t next = record.find(delimiter);
            take(record.substr(0, next), false);
            record.remove_prefix(next + 1);
        }
    }
    if (record.empty())
        return;
    size_t blanks = 0;
    while (dropBlanks && blanks < record.size() && record[blanks] == u' ')
        ++blanks;
    record.remove_prefix(blanks);
    if (!record.empty() && record.front() == kQuote) {
        record.remove_prefix(1);
        if (!record.empty() && record.back() == kQuote)
            record.remove_suffix(1);
        take(record, true);
    } else {
        take(record, false);
    }
}

size_t FieldCount(StringView record, Char delimiter) {
    size_t count = 0;
    SplitRecord(record, delimiter, [&](StringView, bool) { ++count; });
    return count;
}

// A field's cell text: doubled quotes of a quoted field taken as one, and the line-break forms of the
// writer turned back into CR LF.
String CellText(StringView field, bool quoted, bool java) {
    String text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const Char c = field[i];
        if (quoted && c == kQuote && i + 1 < field.size() && field[i + 1] == kQuote) {
            text += kQuote;
            ++i;
        } else if (java ? c == u'~' : c == kCellBreak) {
            text += u"\r\n";
        } else {
            text += c;
        }
    }
    if (java && text == u"^")
        text.clear();
    return text;
}

} // namespace
} // namespace gridcsv

// ---- Saving

void TAdvStringGrid::SaveToCSV(const String& FileName, bool Unicode) {
    SaveCSV(FileName, Unicode, false);
}

void TAdvStringGrid::AppendToCSV(const String& FileName, bool Unicode) {
    SaveCSV(FileName, Unicode, true);
}

void TAdvStringGrid::SaveCSV(const String& FileName, bool Unicode, bool Append) {
    CheckNotLoading();
    // The existing lines go first: a missing file fails here, before anything is written.
    std::unique_ptr<TFileStream> existing;
    if (Append)
        existing = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);

    const gridcsv::TFieldForm form{FDelimiter != 0 ? FDelimiter : u',', FAlwaysQuotes, FQuoteEmptyCells,
                                   FJavaCSV};
    // Named copies rather than bindings: the row writers below capture them.
    const gridfile::TSavedCells saved = gridfile::SavedCells(*this);
    const Integer startCol = saved.startCol;
    const Integer endCol = saved.endCol;
    const Integer startRow = saved.startRow;
    const Integer endRow = saved.endRow;

    TAtomicFileStream file(FileName);
    gridcsv::TLineWriter out(file, Unicode ? gridcsv::FormOf(FEncoding) : gridcsv::PlainForm(FOemConvert));
    out.WriteMark();
    if (existing) {
        gridcsv::TFileLineReader reader(*existing, gridcsv::PlainForm(FOemConvert));
        StringView line;
        while (reader.ReadLine(line)) {
            out.Line() += line;
            out.EndLine();
        }
        existing.reset();
    }
    ExportNotification(esExportStart, startRow);
    Integer previous = -1;
    String& line = out.Line();
    String owned;
    // Fields of plain ASCII that the form leaves as they are go to the file as their bytes, read in
    // place along the row; the rest are formed as UTF-16.
    const gridcsv::TPlainUnits plain(form);
    const bool asBytes = out.TakesAsciiBytes() && plain.Usable();
    const char delimiter = char(form.delimiter);
    gridcsv::TByteCursor bytes(out);
    // A field of a row's walk that is no short text of plain units: as its bytes where it is plain
    // ASCII, else formed as UTF-16; false for one that goes the long way. Kept out of the walk, which
    // stays small enough to be built into the loop.
    auto otherField = [&](Integer col, StringView text) __attribute__((noinline)) {
        if (text.empty() || text.front() == u'{') {
            bytes.Release();
            return false;
        }
        char* const start = bytes.Take(text.size() + 1);
        char* at = start;
        if (col > startCol)
            *at++ = delimiter;
        for (Char unit : text) {
            if (!plain.Contains(unit)) {
                bytes.Release();
                if (!SavesAsStored(text))
                    return false;
                if (col > startCol)
                    line += form.delimiter;
                gridcsv::AppendField(line, text, form);
                return true;
            }
            *at++ = char(unit);
        }
        bytes.Advance(size_t(at - start));
        return true;
    };
    for (Integer r = startRow; r <= endRow; ++r) {
        ExportNotification(esExportNextRow, r);
        if (asBytes) {
            // Each row's storage lies apart: the rows a walk reaches next are asked for ahead, the row
            // first and its cells once the row is at hand, so that their reads overlap.
            PrefetchRow(r + 8);
            for (Integer c = startCol; c <= endCol; c += 4)
                PrefetchCellSlot(c, r + 4);
        }
        for (Integer c = startCol; c <= endCol; ++c) {
            // A walk along the row needs the saved columns side by side in the store, and stops at a
            // cell that goes the long way; the walk resumes after it.
            if (asBytes && (FSaveHiddenCells || FNumHidden == 0) && SavesStoredTexts()) {
                c = WalkRowTexts(
                    r, c, endCol, [&](Integer col, StringView text) __attribute__((always_inline)) {
                        // Most texts are short: checked and copied whole, eight units at once, where the
                        // bytes past the text's end are overwritten or left out; so is the delimiter that
                        // the first field goes without.
                        if (text.size() - 1 < ShortTextUnits - 1 && text.front() != u'{') {
                            std::uint64_t low = 0;
                            std::uint64_t high = 0;
                            std::memcpy(&low, text.data(), sizeof low);
                            std::memcpy(&high, text.data() + 4, sizeof high);
                            if (plain.ContainsWords(low, high, text.size())) {
                                char* const at = bytes.Take(1 + ShortTextUnits);
                                const size_t lead = col > startCol ? 1 : 0;
                                at[0] = delimiter;
                                const std::uint32_t narrowed[2] = {gridcsv::NarrowWord(low),
                                                                   gridcsv::NarrowWord(high)};
                                std::memcpy(at + lead, narrowed, sizeof narrowed);
                                bytes.Advance(lead + text.size());
                                return true;
                            }
                        }
                        return otherField(col, text);
                    });
                bytes.Release();
                if (c > endCol)
                    break;
            }
            if (c > startCol)
                line += form.delimiter;
            gridcsv::AppendField(line, SaveCellView(FSaveHiddenCells ? c : RealColIndex(c), r, owned), form);
        }
        out.EndLine();
        if (OnFileProgress)
            FireFileProgress(gridfile::Percentage(r, RowCount() - 1), previous);
    }
    ExportNotification(esExportDone, -1);
    out.Flush();
    file.Commit();
}

// ---- Loading

void TAdvStringGrid::LoadFromCSV(const String& FileName, Integer MaxRows) {
    LoadCSVFile(FileName, nullptr, MaxRows, TCSVTarget::SaveRange);
}

void TAdvStringGrid::LoadFromCSV(const String& FileName, TEncoding* AEncoding, Integer MaxRows) {
    CheckNotLoading();
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadCSV(file, AEncoding, FileName, MaxRows, TCSVTarget::SaveRange);
}

void TAdvStringGrid::LoadFromCSVStream(TStream& AStream, Integer MaxRows) {
    LoadCSV(AStream, nullptr, String(), MaxRows, TCSVTarget::SaveRange);
}

void TAdvStringGrid::InsertFromCSV(const String& FileName, Integer MaxRows) {
    LoadCSVFile(FileName, nullptr, MaxRows, TCSVTarget::BelowRows);
}

void TAdvStringGrid::LoadCSVFile(const String& FileName, TEncoding* AEncoding, Integer MaxRows,
                                 TCSVTarget Target) {
    CheckNotLoading();
    TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
    if (file.Size() == 0)
        return;
    LoadCSV(file, AEncoding, FileName, MaxRows, Target);
}

void TAdvStringGrid::LoadCSV(TStream& Stream, TEncoding* AEncoding, const String& Name, Integer MaxRows,
                             TCSVTarget Target) {
    CheckNotLoading();
    gridfile::LoadWithinMemory(gridfile::LoadSubject(Name, u"The CSV stream"), [&] {
        const Int64 origin = Stream.Position();
        const Integer hidden = FSaveHiddenCells ? NumHiddenColumns() : 0;
        // A visible floating footer keeps the grid's last row: the records go above it. Its row counts among
        // the fixed footers in the style that shows the last row, else it is a row of its own.
        const bool footer = FFloatingFooter->Visible();
        const Integer footerRow = footer && FFixedFooters == 0 ? 1 : 0;
        const Integer startCol = SaveStartCol();
        const Integer startRow =
            Target == TCSVTarget::BelowRows ? RowCount() - (footer ? 1 : 0) : SaveStartRow();

        // First pass: the delimiter, the records to load and the widest of them.
        Char delimiter = FDelimiter;
        Int64 records = 0;
        size_t widest = 0;
        {
            gridcsv::TCSVRecords reader(Stream, AEncoding, gridcsv::PlainForm(FOemConvert), Name);
            StringView record;
            if (!reader.Next(record))
                throw Exception(u"File is empty");
            const String first(record);
            const bool hasSecond = reader.Next(record);
            const String second = hasSecond ? String(record) : String();
            if (delimiter == 0)
                delimiter = gridcsv::GuessDelimiter(first, second);
            const Int64 rowRoom = MaxFileRowCount - startRow - FFixedFooters - footerRow;
            const auto count = [&](StringView text) {
                if (MaxRows > 0 && records >= MaxRows)
                    return false;
                if (++records > rowRoom)
                    gridcsv::RaiseTooLarge(Name, u"rows");
                widest = std::max(widest, gridcsv::FieldCount(text, delimiter));
                if (Int64(startCol) + Int64(widest) > MaxFileColCount)
                    gridcsv::RaiseTooLarge(Name, u"columns");
                return true;
            };
            bool more = !FLoadFirstRow || count(first);
            more = more && hasSecond && count(second);
            while (more && reader.Next(record))
                more = count(record);
        }

        // The grid is sized once; a visible floating footer's row moves down to the new last row.
        const Int64 lastCol = Int64(startCol) + Int64(widest) - hidden;
        if (lastCol > ColCount())
            SetColCount(static_cast<Integer>(lastCol));
        SetRowCount(static_cast<Integer>(startRow + records + FFixedFooters + footerRow));
        FMaxRowCount = RowCount();

        // Second pass: the fields into their cells. Columns beyond the widest record of the first pass
        // (a file changed in between) are left out.
        Stream.SetPosition(origin);
        gridcsv::TCSVRecords reader(Stream, AEncoding, gridcsv::PlainForm(FOemConvert), Name);
        StringView record;
        if (!FLoadFirstRow)
            reader.Next(record);
        const Int64 endCol = Int64(startCol) + Int64(widest);
        Integer previous = -1;
        for (Int64 loaded = 0; loaded < records && reader.Next(record); ++loaded) {
            const Integer row = static_cast<Integer>(startRow + loaded);
            Int64 col = startCol;
            gridcsv::SplitRecord(record, delimiter, [&](StringView field, bool quoted) {
                if (col < endCol)
                    LoadCell(static_cast<Integer>(col), row, gridcsv::CellText(field, quoted, FJavaCSV));
                ++col;
            });
            if (OnFileProgress)
                FireFileProgress(gridfile::Percentage(loaded + 1, records), previous);
        }
        DoCellsChanged(TRect(0, 0, ColCount(), RowCount()));
        CellsChangedHook();
    });
}
