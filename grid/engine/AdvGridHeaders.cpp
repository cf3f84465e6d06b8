// The column and row headers the grid shows in its fixed cells, the fill routines, date and time cells
// and auto numbering.
#include "grid/engine/AdvGrid.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Random.h"
#include "widgets/AdvUtil.h"

// ---- Headers

void TAdvStringGrid::SetColumnHeaders(TStringList* Value) {
    // The copy is taken first, so row 0 is then blanked across every displayed column before the
    // new headers go in, and a shorter list leaves no old header text behind.
    FColumnHeaders->Assign(Value);
    if (FixedRows() > 0)
        ClearColumnHeaders();
    ShowColumnHeaders();
}

void TAdvStringGrid::SetRowHeaders(TStringList* Value) {
    FRowHeaders->Assign(Value);
    // Here the old headers are blanked only at design time; at run time column 0 keeps any old
    // text past the new list's end.
    if (ComponentState().Contains(csDesigning) && FixedCols() > 0)
        ClearRowHeaders();
    ShowRowHeaders();
}

void TAdvStringGrid::SetFixedFont(TFont* Value) {
    FFixedFont->Assign(Value);
    Invalidate();
}

void TAdvStringGrid::ShowColumnHeaders() {
    if (FixedRows() <= 0)
        return;
    // Headers beyond the column count are ignored, and columns beyond the list keep their text: 3
    // headers on 5 columns write only cells 0 to 2 of row 0.
    const Integer count = std::min(FColumnHeaders->Count(), TotalColCount());
    for (Integer i = 0; i < count; ++i)
        SetCellEx(i, 0, UnescapeNewLines(FColumnHeaders->Strings(i)));
}

void TAdvStringGrid::ShowRowHeaders() {
    if (FixedCols() <= 0)
        return;
    // Bounded by the displayed row count, so surplus headers are dropped.
    const Integer count = std::min(FRowHeaders->Count(), RowCount());
    for (Integer i = 0; i < count; ++i)
        SetCellEx(0, i, UnescapeNewLines(FRowHeaders->Strings(i)));
}

void TAdvStringGrid::ClearColumnHeaders() {
    for (Integer i = 0; i < ColCount(); ++i)
        SetCellEx(i, 0, String());
}

void TAdvStringGrid::ClearRowHeaders() {
    for (Integer i = 0; i < RowCount(); ++i)
        SetCellEx(0, i, String());
}

Integer TAdvStringGrid::ColumnByHeader(const String& AValue) {
    // The search includes hidden columns, so it returns a stored column index. Duplicate headers
    // resolve to the leftmost match, and no match gives -1.
    const Integer total = ColCount() + FNumHidden;
    for (Integer c = 0; c < total; ++c)
        if (GetCellsEx(c, 0) == AValue)
            return c;
    return -1;
}

// ---- Fills

namespace {

// Keeps the window from redrawing cell by cell while a fill writes, and lets it redraw once on every
// path out.
class FillUpdate {
public:
    // The destructor's EndUpdate runs even when a write throws, so the grid never stays locked.
    // Copying is deleted so that each BeginUpdate is paired with exactly one EndUpdate.
    explicit FillUpdate(TAdvStringGrid& grid) : FGrid(grid) { FGrid.BeginUpdate(); }
    ~FillUpdate() { FGrid.EndUpdate(); }
    FillUpdate(const FillUpdate&) = delete;
    FillUpdate& operator=(const FillUpdate&) = delete;

private:
    TAdvStringGrid& FGrid;
};

} // namespace

template <class Write>
static void FillRange(TAdvStringGrid& grid, Integer fromCol, Integer toCol, Integer fromRow, Integer toRow,
                      Write write) {
    // The walk is row by row with inclusive bounds. An empty range writes nothing but still locks
    // and unlocks once.
    FillUpdate update(grid);
    for (Integer r = fromRow; r <= toRow; ++r)
        for (Integer c = fromCol; c <= toCol; ++c)
            write(c, r);
}

void TAdvStringGrid::TextFill(bool DoFixed, const String& Txt) {
    FillRange(*this, RangeFirstCol(DoFixed), RangeLastCol(DoFixed), RangeFirstRow(DoFixed),
              RangeLastRow(DoFixed), [&](Integer c, Integer r) { SetCellEx(c, r, Txt); });
    // This runs only after FillRange has returned and ended the update, and it is skipped when a
    // write throws.
    CellsChangedHook();
}

void TAdvStringGrid::FormatFill(bool DoFixed, const String& Fmt) {
    // Every cell formats the same two integers, so a format that fails does so at the first cell,
    // before anything was written.
    FillRange(*this, RangeFirstCol(DoFixed), RangeLastCol(DoFixed), RangeFirstRow(DoFixed),
              RangeLastRow(DoFixed), [&](Integer c, Integer r) {
                  // With Fmt "%d,%d", column 2 row 3 gets "2,3".
                  SetCellEx(c, r, Format(Fmt, {c, r}));
              });
    CellsChangedHook();
}

void TAdvStringGrid::RandomFill(bool DoFixed, Integer Rnd) {
    FillRange(*this, RangeFirstCol(DoFixed), RangeLastCol(DoFixed), RangeFirstRow(DoFixed),
              RangeLastRow(DoFixed), [&](Integer c, Integer r) { SetInts(c, r, Random(Rnd)); });
    CellsChangedHook();
}

void TAdvStringGrid::LinearFill(bool DoFixed) {
    FillRange(*this, RangeFirstCol(DoFixed), RangeLastCol(DoFixed), RangeFirstRow(DoFixed),
              RangeLastRow(DoFixed),
              [&](Integer c, Integer r) { SetCellEx(c, r, IntToStr(c) + u":" + IntToStr(r)); });
    CellsChangedHook();
}

// ---- Dates and times

void TAdvStringGrid::SetDates(Integer ACol, Integer ARow, TDateTime Value) {
    // Zero or negative values count as no date and give an empty cell unless FShowNullDates is
    // set.
    if (Value <= 0 && !FShowNullDates)
        SetCellEx(ACol, ARow, String());
    else
        SetCellEx(ACol, ARow, DateToStr(Value));
}

TDateTime TAdvStringGrid::GetDates(Integer ACol, Integer ARow) {
    return StrToDate(Cells(ACol, ARow));
}

void TAdvStringGrid::SetTimes(Integer ACol, Integer ARow, TDateTime Value) {
    SetCellEx(ACol, ARow, TimeToStr(Value));
}

TDateTime TAdvStringGrid::GetTimes(Integer ACol, Integer ARow) {
    return StrToTime(Cells(ACol, ARow));
}

// ---- Auto numbering

void TAdvStringGrid::AutoNumberCol(Integer ACol) {
    if (RowCount() <= 0)
        return;
    const Integer first = FixedRows();
    // With 1 fixed row, 6 rows and 1 footer, first is 1 and end is 5, so the data rows are 1 to 4.
    const Integer end = RowCount() - FFixedFooters; // one past the last data row
    for (Integer a = first + FAutoNumberStart; a < end; ++a) {
        // In that example, with start and offset 0, a runs 1 to 4 and numbers 1 to 4. A start of 1
        // leaves row 1 untouched and still gives rows 2 to 4 the numbers 2 to 4.
        const Integer number = a - first + 1 + FAutoNumberOffset;
        // Descending mirrors the row as first + end - 1 - a, so in the example rows 4, 3, 2, 1
        // receive 1, 2, 3, 4.
        SetInts(ACol, FAutoNumberDirection == sdDescending ? first + end - a - 1 : a, number);
    }
}

void TAdvStringGrid::AutoNumberRow(Integer ARow) {
    if (ColCount() <= 0)
        return;
    const Integer first = FixedCols();
    // Right-hand fixed columns play the part the footers play in AutoNumberCol.
    const Integer end = ColCount() - FFixedRightCols; // one past the last normal column
    for (Integer a = first + FAutoNumberStart; a < end; ++a) {
        const Integer number = a - first + 1 + FAutoNumberOffset;
        SetInts(FAutoNumberDirection == sdDescending ? first + end - a - 1 : a, ARow, number);
    }
}
