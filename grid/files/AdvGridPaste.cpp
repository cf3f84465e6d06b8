// The grid's clipboard paste: the cells format, rich text and TAB-separated text put into cells, and the
// smart fill of a selection larger than what was pasted.
//
// Contents: reading the clipboard; one cell's write; the text block; the paste at a cell; the paste
// commands; the smart fills (one value, series, block, whole rows and columns); the raw text block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridCarriers.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/Filer.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"

namespace {

// The pasted cells read where they lie: a paste only reads them, and a large block copied again costs
// as much as reading it.
class ReadOnlyBytesStream : public TCustomMemoryStream {
public:
    explicit ReadOnlyBytesStream(const std::vector<Byte>& bytes)
        : ReadOnlyBytesStream(bytes.data(), bytes.size()) {}
    ReadOnlyBytesStream(const Byte* bytes, size_t size) {
        SetPointer(const_cast<Byte*>(bytes), static_cast<Int64>(size));
    }
    Integer Write(const void*, Integer) override { return 0; }
};

// What a paste takes from the clipboard: the first usable format, taken out so that the clipboard is
// closed again before any cell event runs. The cells format is read where it lies, by ScanCells; only a
// stream with property records, which is read a second time to place them, is copied out.
struct TClipboardContent {
    enum class Kind { None, Cells, Rich, Text };
    Kind kind = Kind::None;
    std::vector<Byte> bytes; // the cells format, when ScanCells asked for it
    String text;             // rich or plain text
};

// Reads the cells format's block; answers whether the block must be kept for placing.
using TCellsScanner = std::function<bool(TStream&)>;

TClipboardContent ReadClipboard(const TCellsScanner* ScanCells, bool Rich) {
    TClipboardContent content;
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    try {
        const Word richFormat = static_cast<Word>(RegisterClipboardFormat(u"Rich Text Format"));
        // The cells format is registered again by name, which answers the number the copy used.
        const Word cellsFormat = static_cast<Word>(RegisterClipboardFormat(u"TAdvStringGrid Cells"));
        if (ScanCells != nullptr && clipboard->HasFormat(cellsFormat)) {
            HGLOBAL data = clipboard->GetAsHandle(cellsFormat);
            if (const auto* bytes = data != nullptr ? static_cast<const Byte*>(GlobalLock(data)) : nullptr) {
                const SIZE_T size = GlobalSize(data);
                bool keep = false;
                try {
                    ReadOnlyBytesStream stream(bytes, size);
                    keep = (*ScanCells)(stream);
                } catch (...) {
                    GlobalUnlock(data);
                    throw;
                }
                if (keep)
                    content.bytes.assign(bytes, bytes + size);
                GlobalUnlock(data);
                content.kind = TClipboardContent::Kind::Cells;
            }
        } else if (Rich && clipboard->HasFormat(richFormat)) {
            content.text = ClipboardBlockText(clipboard->GetAsHandle(richFormat));
            content.kind = TClipboardContent::Kind::Rich;
        } else if (clipboard->HasFormat(CF_UNICODETEXT)) {
            content.text = ClipboardBlockText(clipboard->GetAsHandle(CF_UNICODETEXT));
            content.kind = TClipboardContent::Kind::Text;
        }
    } catch (...) {
        clipboard->Close();
        throw;
    }
    clipboard->Close();
    return content;
}

// One line of a pasted text, cut into its fields.
struct TPastedLine {
    std::vector<String> fields; // the first count are this line's; kept from line to line for their room
    size_t count = 0;
    bool broken = false; // a line break ended it
    size_t tabs = 0;     // TABs outside quotes
    bool empty = true;   // nothing stood before its end
};

// A pasted text, line by line, in the text form spreadsheet programs exchange: lines end at a CR (an LF
// right after it goes with it), fields at a TAB. A field that starts with a double quote and has its
// closing quote is quoted: TABs and line breaks inside it are the cell's, two double quotes stand for
// one, and character 11 for a line break (the spreadsheet convention the copy's ExcelClipboardFormat
// writes); what follows the closing quote up to the field's end is added as it stands. A field without
// its closing quote is taken as it stands, and so is the rest of the text after it, so that a stray
// quote costs one look to the text's end rather than one for every field after it. An empty last
// field of a line that no line break ended is not a field.
class TPastedText {
public:
    explicit TPastedText(StringView Text) : FText(Text) {}

    bool AtEnd() const { return FPos >= FText.size(); }

    void CutLine(TPastedLine& Line) {
        Line.count = 0;
        Line.broken = false;
        Line.tabs = 0;
        const size_t lineStart = FPos;
        const size_t n = FText.size();
        for (;;) {
            if (Line.fields.size() <= Line.count)
                Line.fields.emplace_back();
            String& field = Line.fields[Line.count];
            field.clear();
            bool any = false;
            if (FQuotes && FPos < n && FText[FPos] == u'"') {
                const size_t close = ClosingQuote(FPos + 1);
                if (close == StringView::npos) {
                    FQuotes = false;
                } else {
                    Unquote(FText.substr(FPos + 1, close - FPos - 1), field);
                    FPos = close + 1;
                    any = true;
                }
            }
            const size_t start = FPos;
            while (FPos < n && FText[FPos] != u'\t' && FText[FPos] != u'\r')
                ++FPos;
            field.append(FText.data() + start, FPos - start);
            any = any || FPos > start;
            if (FPos < n && FText[FPos] == u'\t') {
                ++Line.tabs;
                ++Line.count;
                ++FPos;
                continue;
            }
            Line.empty = FPos == lineStart;
            if (FPos < n) {
                Line.broken = true;
                ++FPos;
                if (FPos < n && FText[FPos] == u'\n')
                    ++FPos;
            }
            if (Line.broken || any)
                ++Line.count;
            return;
        }
    }

private:
    // The first double quote from From on that is not one of two standing for one; npos when none.
    size_t ClosingQuote(size_t From) const {
        for (size_t i = From; i < FText.size(); ++i) {
            if (FText[i] != u'"')
                continue;
            if (i + 1 < FText.size() && FText[i + 1] == u'"')
                ++i;
            else
                return i;
        }
        return StringView::npos;
    }

    static void Unquote(StringView Inside, String& Field) {
        Field.reserve(Inside.size());
        for (size_t i = 0; i < Inside.size(); ++i) {
            const Char c = Inside[i];
            if (c == u'"')
                ++i; // the first of two
            if (c == Char(11))
                Field += u"\r\n";
            else
                Field += c;
        }
    }

    StringView FText;
    size_t FPos = 0;
    bool FQuotes = true;
};

bool IsWideText(StringView Text) {
    return Text.size() >= 2 && Text[0] == u'|' && Text[1] == u'\\';
}

// The date separator at the second place or later and once more after it.
bool LooksLikeDate(const String& Text) {
    const size_t first = Text.find(FormatSettings.DateSeparator);
    return first != String::npos && first >= 1 &&
           Text.find(FormatSettings.DateSeparator, first + 1) != String::npos;
}

bool HoldsTime(const String& Text) {
    return Text.find(FormatSettings.TimeSeparator) != String::npos;
}

TGridRect Normalized(TGridRect R) {
    if (R.Left > R.Right)
        std::swap(R.Left, R.Right);
    if (R.Top > R.Bottom)
        std::swap(R.Top, R.Bottom);
    return R;
}

// The date Months calendar months on, keeping the day and the time of day; false when that day does not
// exist in the target month or the year leaves 1 .. 9999.
bool AddCalendarMonths(TDateTime Value, Int64 Months, TDateTime& Result) {
    Word year = 0, month = 0, day = 0;
    DecodeDate(Value, year, month, day);
    // Whole years are carried both ways, so a step back past January lands in an earlier year.
    const Int64 index = Int64(year) * 12 + (month - 1) + Months;
    const Int64 newYear = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const Int64 newMonth = index - newYear * 12 + 1;
    if (newYear < 1 || newYear > 9999)
        return false;
    TDateTime date = 0;
    if (!TryEncodeDate(Word(newYear), Word(newMonth), day, date))
        return false;
    Result = date + (Value - std::trunc(Value));
    return true;
}

// A date-time value inside the years the calendar routines know.
bool IsCalendarDate(TDateTime Value) {
    if (!std::isfinite(Value))
        return false;
    Word year = 0, month = 0, day = 0;
    DecodeDate(Value, year, month, day);
    return year >= 1 && year <= 9999;
}

// The range a paste reports: the pasted block from its top-left, at least the one cell.
TGridRect PastedRange(Integer ACol, Integer ARow, TPoint Extent) {
    return TGridRect{ACol, ARow, ACol + std::max<Integer>(Extent.X, 1) - 1,
                     ARow + std::max<Integer>(Extent.Y, 1) - 1};
}

} // namespace

// ---- One cell's write

bool TAdvStringGrid::AllowFormattedClipboard() {
    return FNavigation->AllowFmtClipboard();
}

void TAdvStringGrid::DoClipboardPasteDone(TGridRect CellRect) {
    if (OnClipboardPasteDone)
        OnClipboardPasteDone(this, CellRect);
}

void TAdvStringGrid::MarkPastedRows(TPoint SourceTopLeft, const TGridRect& Pasted, TClipOperation Operation) {
    if (!FShowModified->Enabled())
        return;
    const TGridRect rows = Normalized(Pasted);
    for (Integer r = std::max(rows.Top, 0); r <= rows.Bottom && r < RowCount(); ++r)
        SetRowModified(r, true);
}

void TAdvStringGrid::PasteCellText(Integer ACol, Integer ARow, const String& Value) {
    const Integer realCol = RealColIndex(ACol);
    if (ZOvoReziDoviRuzo* undo = UndoRedo())
        undo->RegisterChange(realCol, ARow, Cells(realCol, ARow), Value);
    if (!HasCheckBox(realCol, ARow) || HasDataCheckBox(realCol, ARow))
        SetCellEx(realCol, ARow, Value);
    else
        SetCheckBoxStateNotify(realCol, ARow, Value == FCheckTrue);
    if (realCol != ACol)
        InvalidateCellRange(TGridRect{ACol, ARow, ACol, ARow});
}

bool TAdvStringGrid::CanPasteInto(Integer ACol, Integer ARow) {
    // A place a merged block covers takes no field: written, it would land in the block's base, which
    // then held the last field over the block (a copied block's empty covered places among them) rather
    // than the one over its base.
    if (IsCoveredCell(RealColIndex(ACol), ARow))
        return false;
    return FNavigation->AllowClipboardAlways() || IsEditable(ACol, ARow);
}

bool TAdvStringGrid::PasteOfferedCell(Integer ACol, Integer ARow, const String& Value, bool Offer) {
    if (!Offer) {
        PasteCellText(ACol, ARow, Value);
        return true;
    }
    bool allow = true;
    const bool wide = IsWideText(Value);
    String text = wide ? DecodeWideText(Value) : Value;
    if (wide) {
        if (OnClipboardBeforePasteWideCell)
            OnClipboardBeforePasteWideCell(this, ACol, ARow, text, allow);
    } else if (OnClipboardBeforePasteCell) {
        OnClipboardBeforePasteCell(this, ACol, ARow, text, allow);
    }
    if (!allow)
        return false;
    PasteCellText(ACol, ARow, wide ? EncodeWideText(text) : text);
    if (wide) {
        if (OnClipboardAfterPasteWideCell)
            OnClipboardAfterPasteWideCell(this, ACol, ARow, text);
    } else if (OnClipboardAfterPasteCell) {
        OnClipboardAfterPasteCell(this, ACol, ARow, text);
    }
    return true;
}

// ---- Growing for a paste

Integer TAdvStringGrid::LastPasteRow() const {
    const bool footerRow = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow;
    return footerRow ? RowCount() - 1 : RowCount();
}

bool TAdvStringGrid::GrowPasteCols(Int64 Count) {
    if (Count <= ColCount())
        return true;
    if (Count > MaxPasteColCount)
        return false;
    SetColCount(Integer(Count));
    return true;
}

bool TAdvStringGrid::GrowPasteRows(Int64 Count) {
    if (Count <= RowCount())
        return true;
    if (Count > MaxPasteRowCount)
        return false;
    SetRowCount(Integer(Count));
    return true;
}

// ---- The text block

Integer TAdvStringGrid::PasteTextAt(Integer ACol, Integer ARow, Integer& Lines, Integer& Fields,
                                    const String& Text) {
    const TPasteCounts counts = PasteTextBlock(ACol, ARow, Text);
    Lines = counts.lines;
    Fields = counts.columns;
    return counts.fields;
}

TAdvStringGrid::TPasteCounts TAdvStringGrid::PasteTextBlock(Integer ACol, Integer ARow, StringView Text) {
    TPasteCounts counts;
    if (ACol < 0 || ARow < 0)
        return counts;
    if (!Options().Contains(goEditing) && !FNavigation->AllowClipboardAlways() &&
        !FMouseActions->RangeSelectAndEdit())
        return counts;

    ZOvoReziDoviRuzo* undo = UndoRedo();
    if (undo != nullptr)
        undo->StartSequence();
    bool pasted = false;
    TGridRect area{ACol, ARow, ACol, ARow};
    TPastedText text(Text);
    TPastedLine line;
    Integer r = ARow;
    for (;;) {
        text.CutLine(line);
        ImportNotification(FPasteAll ? isImportNewRow : isImportSelRow, r);
        if (FNavigation->ClipboardPasteAction() == paInsert && !line.empty && RowCount() < MaxPasteRowCount)
            InsertRows(r, 1);
        // The line's columns are added at once, within the limits, instead of one per field.
        if (FNavigation->AllowClipboardColGrow() && line.count > 0)
            GrowPasteCols(std::min<Int64>(Int64(ACol) + Int64(line.count), MaxPasteColCount));
        Integer c = ACol;
        for (size_t k = 0; k < line.count; ++k) {
            ++counts.fields;
            if (c < ColCount() && r < RowCount() && CanPasteInto(c, r) &&
                PasteOfferedCell(c, r, line.fields[k], true)) {
                area = pasted ? TGridRect{std::min(area.Left, c), std::min(area.Top, r),
                                          std::max(area.Right, c), std::max(area.Bottom, r)}
                              : TGridRect{c, r, c, r};
                pasted = true;
            }
            if (c == std::numeric_limits<Integer>::max())
                break;
            ++c;
        }
        if (line.tabs > 0)
            counts.columns = Integer(line.count);
        if (line.count > 0) {
            counts.extent.X = std::max<Integer>(counts.extent.X, Integer(line.count));
            ++counts.extent.Y;
        }
        if (!line.broken)
            break;
        ++counts.lines;
        if (text.AtEnd()) {
            // The empty piece after a final line break counts as a field of its own.
            ++counts.fields;
            break;
        }
        if (r == std::numeric_limits<Integer>::max())
            break;
        ++r;
        if (r == LastPasteRow() && FNavigation->AllowClipboardRowGrow() && RowCount() < MaxPasteRowCount)
            AddRow();
    }
    if (undo != nullptr)
        undo->StopSequence();
    if (pasted) {
        MarkPastedRows(FClipTopLeft, area, FClipLastOp);
        DoCellsChanged(TRect(RealColIndex(area.Left), area.Top, RealColIndex(area.Right), area.Bottom));
    }
    return counts;
}

void TAdvStringGrid::GetTabTextSize(StringView Text, TPoint& Size) {
    // Lines and fields as the paste cuts them, quoted fields included.
    Size = TPoint(0, 0);
    Integer breaks = 0;
    Integer empty = 0;
    TPastedText text(Text);
    TPastedLine line;
    do {
        text.CutLine(line);
        if (line.empty)
            ++empty;
        else
            Size.X = std::max<Integer>(Size.X, Integer(line.tabs) + 1);
        breaks += line.broken;
    } while (!text.AtEnd());
    // A text that ends with its line break ends with an empty line, as the count always took it.
    if (line.broken)
        ++empty;
    Size.Y = breaks - empty;
}

// ---- The paste at a cell

TAdvStringGrid::TPasteCounts TAdvStringGrid::PasteRichText(Integer ACol, Integer ARow, const String& Text) {
    TPasteCounts counts;
    counts.lines = 1;
    counts.columns = 1;
    counts.extent = TPoint(1, 1);
    if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount() && IsEditable(ACol, ARow))
        PasteCellText(ACol, ARow, Text);
    return counts;
}

// The head's counts decide how far the grid grows before the cells are placed, and they are foreign:
// they count only when the stream is long enough to carry that many cells and they stay within the
// paste limits. A stream that does not read takes back what the paste grew.
TAdvStringGrid::TPasteCounts TAdvStringGrid::PasteCells(Integer ACol, Integer ARow,
                                                        const std::vector<Byte>& Data) {
    if (Data.size() > size_t(std::numeric_limits<Integer>::max()))
        return {};
    ReadOnlyBytesStream stream(Data);
    const BinStreamScan scan = ScanBinStream(stream);
    return PasteScannedCells(ACol, ARow, scan, Data);
}

TAdvStringGrid::TPasteCounts TAdvStringGrid::PasteScannedCells(Integer ACol, Integer ARow,
                                                               const BinStreamScan& Scan,
                                                               const std::vector<Byte>& Data) {
    BeforePaste();
    const TGridPropIO& head = *Scan.head;
    const Int64 cols = std::max<Integer>(head.ColCount(), 0);
    const Int64 rows = std::max<Integer>(head.RowCount(), 0);
    const Int64 carried = Scan.cellBytes / MinCellCarrierBytes;
    const bool countsHold =
        cols > 0 && rows > 0 && cols <= carried && rows <= carried && cols * rows <= carried;

    const Integer oldCols = ColCount();
    const Integer oldRows = RowCount();
    Integer inserted = 0;
    const bool insert = FNavigation->ClipboardPasteAction() == paInsert;
    if (countsHold) {
        if (FNavigation->AllowClipboardColGrow() && ACol + cols >= ColCount() &&
            ACol + cols <= MaxPasteColCount)
            GrowPasteCols(ACol + cols);
        if (FNavigation->AllowClipboardRowGrow() && ARow + rows >= RowCount() &&
            ARow + rows <= MaxPasteRowCount)
            GrowPasteRows(ARow + rows);
        if (insert && RowCount() + rows <= MaxPasteRowCount) {
            inserted = Integer(rows);
            InsertRows(ARow, inserted);
        }
    }
    ReadOnlyBytesStream stream(Data);
    try {
        PlaceBinStream(TPoint(ACol, ARow), Scan, &stream, BinPlacement::Paste);
    } catch (...) {
        if (inserted > 0)
            RemoveRows(ARow, inserted);
        if (RowCount() > oldRows)
            SetRowCount(oldRows);
        if (ColCount() > oldCols)
            SetColCount(oldCols);
        throw;
    }

    // A head that does not hold reports no block: the cells it carried are placed all the same.
    TPasteCounts counts;
    const Integer width = countsHold ? Integer(std::min<Int64>(cols, MaxPasteColCount)) : 0;
    const Integer height = countsHold ? Integer(std::min<Int64>(rows, MaxPasteRowCount)) : 0;
    if (width > 0 && height > 0) {
        const TGridRect pasted{ACol, ARow, Integer(std::min<Int64>(Int64(ACol) + width - 1, INT32_MAX)),
                               Integer(std::min<Int64>(Int64(ARow) + height - 1, INT32_MAX))};
        const bool fromHere =
            HandleAllocated() && head.ID() != 0 &&
            head.ID() == static_cast<Integer>(reinterpret_cast<std::uintptr_t>(WindowHandle()));
        MarkPastedRows(fromHere ? FClipTopLeft : TPoint(-1, -1), pasted, FClipLastOp);
    }
    counts.fields = Integer(std::min<Int64>(Int64(width) * height, INT32_MAX));
    counts.lines = height;
    counts.columns = width;
    counts.extent = TPoint(width, height);
    AfterPaste();
    return counts;
}

TAdvStringGrid::TPasteCounts TAdvStringGrid::PasteAt(Integer ACol, Integer ARow) {
    BinStreamScan scan;
    const TCellsScanner scanCells = [this, &scan](TStream& Stream) {
        if (Stream.Size() > std::numeric_limits<Integer>::max())
            return false;
        scan = ScanBinStream(Stream);
        return !scan.plainOnly;
    };
    const TClipboardContent content =
        ReadClipboard(AllowFormattedClipboard() ? &scanCells : nullptr, FNavigation->AllowRTFClipboard());
    switch (content.kind) {
    case TClipboardContent::Kind::Cells:
        if (scan.head == nullptr)
            return {};
        return PasteScannedCells(ACol, ARow, scan, content.bytes);
    case TClipboardContent::Kind::Rich:
        return PasteRichText(ACol, ARow, content.text);
    case TClipboardContent::Kind::Text:
        return PasteTextBlock(ACol, ARow, content.text);
    case TClipboardContent::Kind::None:
        break;
    }
    return {};
}

// ---- The paste commands

void TAdvStringGrid::PasteFromClipboard() {
    ImportNotification(isImportStart, -1);
    FPasteAll = true;
    TPasteCounts counts;
    try {
        counts = PasteAt(SaveStartCol(), SaveStartRow());
    } catch (...) {
        FPasteAll = false;
        throw;
    }
    FPasteAll = false;
    ImportNotification(isImportDone, -1);
    DoClipboardPasteDone(PastedRange(SaveStartCol(), SaveStartRow(), counts.extent));
    CellsChangedHook();
}

void TAdvStringGrid::FinishSelectionPaste(const TGridRect& Sel) {
    ImportNotification(isImportDone, -1);
    DoCellsChanged(TRect(RealColIndex(Sel.Left), Sel.Top, RealColIndex(Sel.Right), Sel.Bottom));
    DoClipboardPasteDone(Sel);
    CellsChangedHook();
}

void TAdvStringGrid::PasteSelectionFromClipboard() {
    ImportNotification(isImportStart, -1);
    FPasteAll = false;
    // The paste starts where the user's selection starts (a block there is one cell, at its base); the
    // selection grows over the merged blocks at its corners as a copy's does, and a smart fill reaches to
    // its grown right and bottom. Cells the growth took in left of or above the start take nothing.
    const TGridRect made = Normalized(Selection());
    const TGridRect grown = GrowSelectionToMergedBlocks();
    TGridCoord start{made.Left, made.Top};
    if (IsCoveredCell(RealColIndex(start.X), start.Y)) {
        const TPoint base = BaseCell(RealColIndex(start.X), start.Y);
        start = TGridCoord{DisplColIndex(base.X), base.Y};
    }
    const TGridRect sel{start.X, start.Y, grown.Right, grown.Bottom};
    const Integer pasteCol = Options().Contains(goRowSelect) ? FixedCols() : sel.Left;
    const TPasteCounts counts = PasteAt(pasteCol, sel.Top);
    const TGridRect pasted = PastedRange(pasteCol, sel.Top, counts.extent);

    const Int64 selected = (Int64(sel.Right) - sel.Left + 1) * (Int64(sel.Bottom) - sel.Top + 1);
    if (!FNavigation->AllowSmartClipboard() || counts.fields >= selected) {
        ImportNotification(isImportDone, -1);
        DoClipboardPasteDone(pasted);
        CellsChangedHook();
        return;
    }

    BeforePaste();
    if (counts.fields == 1)
        RepeatOneValue(sel);
    else if (counts.fields >= 2 && (sel.Left == sel.Right || sel.Top == sel.Bottom)) {
        if (!FillSeries(sel))
            RepeatBlock(sel, counts.extent);
    }
    RepeatPasteOverSelection(sel, counts);
    AfterPaste();
    FinishSelectionPaste(sel);
}

// ---- The smart fills

// The top-left cell's value, as its check box reads when it has one, goes into every other cell.
void TAdvStringGrid::RepeatOneValue(const TGridRect& Sel) {
    const Integer realLeft = RealColIndex(Sel.Left);
    String value = Cells(realLeft, Sel.Top);
    bool checked = false;
    if (HasCheckBox(realLeft, Sel.Top) && GetCheckBoxState(realLeft, Sel.Top, checked))
        value = checked ? FCheckTrue : FCheckFalse;
    for (Integer c = Sel.Left; c <= Sel.Right; ++c) {
        for (Integer r = Sel.Top; r <= Sel.Bottom; ++r) {
            if (!CanPasteInto(c, r))
                continue;
            const bool topLeft = c == Sel.Left && r == Sel.Top;
            PasteOfferedCell(c, r, value, !topLeft);
            MarkPastedRows(FClipTopLeft, TGridRect{c, r, c, r}, FClipLastOp);
        }
    }
}

// Two values in one column or row start a series of dates or times, decimals or integers; answers false
// when they are none of those, so that the pasted block is repeated instead. A value that does not
// convert ends the series where it is.
bool TAdvStringGrid::FillSeries(const TGridRect& Sel) {
    const bool oneColumn = Sel.Left == Sel.Right;
    const Integer realLeft = RealColIndex(Sel.Left);
    const String v1 = Cells(realLeft, Sel.Top);
    const String v2 = oneColumn ? Cells(realLeft, Sel.Top + 1) : Cells(RealColIndex(Sel.Left + 1), Sel.Top);

    enum class Kind { Date, Decimal, Integer };
    Kind kind;
    Int64 i1 = 0, i2 = 0;
    if ((LooksLikeDate(v1) || HoldsTime(v1)) && (LooksLikeDate(v2) || HoldsTime(v2)))
        kind = Kind::Date;
    else if (v1.find(FormatSettings.DecimalSeparator) != String::npos ||
             v2.find(FormatSettings.DecimalSeparator) != String::npos)
        kind = Kind::Decimal;
    else if (TryStrToInt64(v1, i1) && TryStrToInt64(v2, i2))
        kind = Kind::Integer;
    else
        return false;

    // The value of each further cell from the one before; false ends the series.
    std::function<bool(String&)> next;
    String first;
    TDateTime date = 0, date2 = 0;
    Extended number = 0, number2 = 0;
    if (kind == Kind::Date) {
        if (!TryStrToDateTime(v1, date) || !TryStrToDateTime(v2, date2))
            return true;
        const bool dateText = v1.find(FormatSettings.DateSeparator) != String::npos;
        auto text = [dateText](TDateTime value) { return dateText ? DateToStr(value) : TimeToStr(value); };
        Word y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
        DecodeDate(date, y1, m1, d1);
        DecodeDate(date2, y2, m2, d2);
        const Integer years = Integer(y2) - y1, months = Integer(m2) - m1, days = Integer(d2) - d1;
        const TDateTime step = date2 - date;
        first = text(date);
        next = [=, &date](String& value) {
            TDateTime stepped = date;
            if (years == 0 && months == 0 && days != 0) {
                stepped = date + days;
                if (!IsCalendarDate(stepped))
                    return false;
            } else if (days == 0 && years == 0 && months != 0) {
                if (!AddCalendarMonths(date, months, stepped))
                    return false;
            } else if (days == 0 && months == 0 && years != 0) {
                if (!AddCalendarMonths(date, Int64(years) * 12, stepped))
                    return false;
            } else {
                stepped = date + step;
                if (!IsCalendarDate(stepped))
                    return false;
            }
            date = stepped;
            value = text(date);
            return true;
        };
    } else if (kind == Kind::Decimal) {
        if (!TryStrToFloat(v1, number) || !TryStrToFloat(v2, number2))
            return true;
        const Extended step = number2 - number;
        const String format = FFloatFormat;
        auto text = [format](Extended value, String& out) {
            try {
                out = Format(format, {value});
                return true;
            } catch (const EConvertError&) {
                return false; // a float format that takes no number ends the series
            }
        };
        if (!text(number, first))
            return true;
        next = [=, &number](String& value) {
            number += step;
            return std::isfinite(number) && text(number, value);
        };
    } else {
        Int64 step = 0;
        if (__builtin_sub_overflow(i2, i1, &step))
            return true;
        first = IntToStr(i1);
        next = [step, &i1](String& value) {
            if (__builtin_add_overflow(i1, step, &i1))
                return false;
            value = IntToStr(i1);
            return true;
        };
    }

    TGridRect marked{Sel.Left, Sel.Top, Sel.Left, Sel.Top};
    String value = first;
    bool started = false;
    bool ended = false;
    for (Integer c = Sel.Left; c <= Sel.Right && !ended; ++c) {
        for (Integer r = Sel.Top; r <= Sel.Bottom; ++r) {
            if (!CanPasteInto(c, r))
                continue;
            if (started && !next(value)) {
                ended = true;
                break;
            }
            const bool topLeft = c == Sel.Left && r == Sel.Top;
            PasteOfferedCell(c, r, value, !topLeft);
            marked.Right = c;
            marked.Bottom = std::max(marked.Bottom, r);
            started = true;
        }
    }
    MarkPastedRows(FClipTopLeft, marked, FClipLastOp);
    return true;
}

// The pasted block repeats along the column or row: each further cell takes the text of the cell one
// block before it.
void TAdvStringGrid::RepeatBlock(const TGridRect& Sel, TPoint Extent) {
    const bool oneColumn = Sel.Left == Sel.Right;
    const Integer block = oneColumn ? Extent.Y : Extent.X;
    if (block <= 0)
        return;
    TGridRect repeated = Sel;
    if (oneColumn) {
        if (Int64(Sel.Top) + block > Sel.Bottom)
            return;
        repeated.Top = Sel.Top + block;
        const Integer realCol = RealColIndex(Sel.Left);
        for (Integer r = repeated.Top; r <= Sel.Bottom; ++r)
            if (CanPasteInto(Sel.Left, r))
                PasteOfferedCell(Sel.Left, r, Cells(realCol, r - block), true);
    } else {
        if (Int64(Sel.Left) + block > Sel.Right)
            return;
        repeated.Left = Sel.Left + block;
        for (Integer c = repeated.Left; c <= Sel.Right; ++c)
            if (CanPasteInto(c, Sel.Top))
                PasteOfferedCell(c, Sel.Top, Cells(RealColIndex(c - block), Sel.Top), true);
    }
    MarkPastedRows(FClipTopLeft, repeated, FClipLastOp);
}

// A pasted row repeats down a selection of several rows and columns, a pasted column across it; each
// further row (column) becomes current while it is pasted, and the selection comes back afterwards with
// its current cell where it was (never on a place a merged block covers, which Sel's corner may be).
void TAdvStringGrid::RepeatPasteOverSelection(const TGridRect& Sel, const TPasteCounts& Counts) {
    const bool severalRows = Sel.Bottom > Sel.Top;
    const bool severalCols = Sel.Right > Sel.Left;
    const TGridCoord anchor = SelectionAnchor();
    const TGridCoord current{Col(), Row()};
    if (severalRows && severalCols && Counts.lines == 1) {
        for (Integer r = Sel.Top + 1; r <= Sel.Bottom; ++r) {
            SetRow(r);
            PasteAt(Sel.Left, r);
        }
        SetSelectionCorners(anchor, current);
    }
    if (severalRows && severalCols && Counts.columns == 1) {
        for (Integer c = Sel.Left + 1; c <= Sel.Right; ++c) {
            SetCol(c);
            PasteAt(c, Sel.Top);
        }
        SetSelectionCorners(anchor, current);
    }
}

// ---- The raw text block

void TAdvStringGrid::SetSelectionAsText(const String& Value) {
    const TGridRect sel = Selection();
    TGridRect written{sel.Left, sel.Top, sel.Left, sel.Top};
    TPastedText text(Value);
    TPastedLine line;
    Integer r = sel.Top;
    for (;;) {
        text.CutLine(line);
        if (line.count > 0)
            GrowPasteCols(std::min<Int64>(Int64(sel.Left) + Int64(line.count), MaxPasteColCount));
        Integer c = sel.Left;
        for (size_t k = 0; k < line.count; ++k) {
            if (c >= ColCount() || r >= RowCount())
                break;
            SetGridCell(RealColIndex(c), r, line.fields[k]);
            written.Right = std::max(written.Right, c);
            written.Bottom = std::max(written.Bottom, r);
            ++c;
        }
        if (!line.broken || text.AtEnd() || r == std::numeric_limits<Integer>::max())
            break;
        ++r;
        if (r == LastPasteRow() && RowCount() < MaxPasteRowCount)
            AddRow();
    }
    DoCellsChanged(
        TRect(RealColIndex(written.Left), written.Top, RealColIndex(written.Right), written.Bottom));
}
