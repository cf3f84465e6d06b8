// What is selected, as counts and lists: single cells, rows and columns.
#include <algorithm>
#include <cstdlib>

#include "grid/engine/AdvGrid.h"

namespace {

// Returns a copy whose corners are ordered so that Left <= Right and Top <= Bottom. A selection
// dragged up or left, such as Left 5 and Right 2, becomes columns 2 to 5.
TGridRect Ascending(TGridRect rect) {
    if (rect.Left > rect.Right)
        std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom)
        std::swap(rect.Top, rect.Bottom);
    return rect;
}

// An entry holds a column and a row in 16 bits each, so only 0..65535 fit. Cells outside that
// range are left out of the list and never count as selected in disjunct mode.
bool HasEntry(Integer ACol, Integer ARow) {
    return ACol >= 0 && ACol <= 0xFFFF && ARow >= 0 && ARow <= 0xFFFF;
}

// The row goes in the high half and the column in the low half. For example, column 3 and row 2
// give 0x00020003. GetSelectedCell unpacks this same layout.
Integer Entry(Integer ACol, Integer ARow) {
    return static_cast<Integer>((static_cast<Cardinal>(ARow) << 16) | (static_cast<Cardinal>(ACol) & 0xFFFF));
}

} // namespace

// ---- Selected cells, rows and columns

Integer TAdvStringGrid::SelectedCellsCount() {
    // In disjunct mode the list is the selection itself. Otherwise the list is rebuilt from the
    // rectangle on each call, so GetSelectedCell reads whatever the last such call built.
    if (FMouseActions->DisjunctCellSelect())
        return FSelectedCells->Count();
    FSelectedCells->Clear();
    const TGridRect selection = Selection();
    // A one-cell selection counts the current cell (Col, Row) instead of the rectangle's corner.
    if (selection.Left == selection.Right && selection.Top == selection.Bottom) {
        if (HasEntry(Col(), Row()))
            FSelectedCells->Add(Entry(Col(), Row()));
        return FSelectedCells->Count();
    }
    // The cells of a rectangle are distinct, so each is added once without looking it up.
    for (Integer c = selection.Left; c <= selection.Right; ++c)
        for (Integer r = selection.Top; r <= selection.Bottom; ++r)
            if (HasEntry(c, r))
                FSelectedCells->Add(Entry(c, r));
    return FSelectedCells->Count();
}

TGridCoord TAdvStringGrid::GetSelectedCell(Integer Index) const {
    // Index must lie within the list, which outside disjunct mode is the one built by the last
    // SelectedCellsCount.
    const Cardinal entry = static_cast<Cardinal>(FSelectedCells->Items(Index));
    return TGridCoord{static_cast<Integer>(entry & 0xFFFF), static_cast<Integer>(entry >> 16)};
}

bool TAdvStringGrid::SelectedCells(Integer ACol, Integer ARow) {
    if (FMouseActions->DisjunctCellSelect())
        return HasEntry(ACol, ARow) && FSelectedCells->HasValue(Entry(ACol, ARow));
    // Outside disjunct mode, membership is a test against the ordered selection rectangle.
    return PointInGridRect(ACol, ARow, Ascending(Selection()));
}

Integer TAdvStringGrid::SelectedColCount() {
    if (FMouseActions->DisjunctColSelect())
        return GetColSelectCount();
    const TGridRect selection = Selection();
    const Integer left = selection.Left;
    const Integer right = selection.Right;
    const Integer top = selection.Top;
    // With a merged cell at the top-left, its span wins when it reaches past Right. Left 2, Right
    // 3, span 3 gives 2+3 > 3, so 4. Left 2, Right 6, span 2 gives 5.
    if (IsMergedCell(left, top)) {
        const Integer span = CellSpan(left, top).X;
        return left + span > right ? span + 1 : std::abs(left - right) + 1;
    }
    // A merged cell at the right edge adds its span. Left 1, Right 3, span 2 gives 2+2+1 = 5.
    if (IsMergedCell(right, top))
        return std::abs(left - right) + CellSpan(right, top).X + 1;
    return std::abs(left - right) + 1;
}

Integer TAdvStringGrid::SelectedRowCount() {
    if (FMouseActions->DisjunctRowSelect())
        return FSelectedRows->Count();
    const TGridRect selection = Selection();
    const Integer left = selection.Left;
    const Integer top = selection.Top;
    Integer bottom = selection.Bottom;
    // The bottom stops above the fixed footers. With RowCount 20 and 1 footer, the bottom is at
    // most 18.
    if (bottom >= RowCount() - FFixedFooters)
        bottom = RowCount() - FFixedFooters - 1;
    if (IsMergedCell(left, top)) {
        const Integer span = CellSpan(left, top).Y;
        return top + span > bottom ? span + 1 : std::abs(top - bottom) + 1;
    }
    if (IsMergedCell(left, bottom))
        return std::abs(top - bottom) + CellSpan(left, bottom).Y + 1;
    return std::abs(top - bottom) + 1;
}

Integer TAdvStringGrid::GetSelectedRow(Integer i) {
    if (FMouseActions->DisjunctRowSelect())
        return i >= 0 && i < FSelectedRows->Count() ? FSelectedRows->Items(i) : -1;
    const TGridRect selection = Ascending(Selection());
    // Rows are counted from the top of the ordered rectangle. Top 4, Bottom 6: i = 2 gives 6, and
    // i = 3 gives -1.
    const Integer row = selection.Top + i;
    return i >= 0 && row <= selection.Bottom ? row : -1;
}
