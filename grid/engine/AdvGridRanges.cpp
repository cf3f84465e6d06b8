// Operations of the full string grid over rectangles, rows and columns of cells: trimming, colouring,
// merging runs of equal cells and splitting them again, and finding a cell by its text.
#include "grid/engine/AdvGrid.h"

#include <algorithm>

#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

namespace {

// Holds back the repaint of each cell a bulk change touches; the grid is repainted once at the end, also
// when the change ends by an exception. The window is invalidated directly: the grid's Invalidate may
// swallow one repaint after an in-place edit, and this one stands for all the cells held back.
class TRepaintOnce {
public:
    TRepaintOnce(TWinControl* grid, Integer& lock) : FGrid(grid), FLock(lock) { ++FLock; }
    ~TRepaintOnce() {
        if (--FLock == 0 && FGrid->HandleAllocated())
            InvalidateRect(FGrid->Handle(), nullptr, TRUE);
    }
    TRepaintOnce(const TRepaintOnce&) = delete;
    TRepaintOnce& operator=(const TRepaintOnce&) = delete;

private:
    TWinControl* FGrid;
    Integer& FLock;
};

} // namespace

bool TAdvStringGrid::ClipCellRange(Integer& ACol1, Integer& ARow1, Integer& ACol2, Integer& ARow2,
                                   Integer LastCol) const {
    ACol1 = std::max(ACol1, 0);
    ARow1 = std::max(ARow1, 0);
    ACol2 = std::min(ACol2, LastCol);
    ARow2 = std::min(ARow2, RowCount() - 1);
    return ACol1 <= ACol2 && ARow1 <= ARow2;
}

void TAdvStringGrid::TrimRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2) {
    // Displayed columns while SaveHiddenCells maps them, stored ones otherwise.
    if (!ClipCellRange(ACol1, ARow1, ACol2, ARow2, (FSaveHiddenCells ? ColCount() : TotalColCount()) - 1))
        return;
    const TRepaintOnce once(this, FRepaintLock);
    for (Integer row = ARow1; row <= ARow2; ++row) {
        for (Integer i = ACol1; i <= ACol2; ++i) {
            const Integer c = FSaveHiddenCells ? RealColIndex(i) : i;
            SetCells(c, row, Trim(Cells(c, row)));
        }
    }
}

void TAdvStringGrid::ColorRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2, TColor AColor) {
    if (!ClipCellRange(ACol1, ARow1, ACol2, ARow2, TotalColCount() - 1))
        return;
    const TRepaintOnce once(this, FRepaintLock);
    for (Integer row = ARow1; row <= ARow2; ++row)
        for (Integer c = ACol1; c <= ACol2; ++c)
            SetColors(c, row, AColor);
}

void TAdvStringGrid::MergeColumnCells(Integer ColIndex, bool MainMerge) {
    const TRepaintOnce once(this, FRepaintLock);
    const Integer last = RowCount() - FFixedFooters - 1;
    // Each displayed text is read once and compared with the next. Where it is the stored one it is
    // read where it lies; otherwise it is made, into the one of two texts the previous row does not hold.
    const bool inPlace = DisplayTextIsStored() && !FGrouping->ShowGroupCount();
    String made[2];
    size_t slot = 0;
    const auto shown = [&](Integer row) -> StringView {
        if (inPlace)
            return BaseCellView(ColIndex, row);
        slot ^= 1;
        made[slot] = Cells(ColIndex, row);
        return made[slot];
    };
    Integer start = FixedRows();
    if (last <= start)
        return;
    Integer length = 1;
    StringView previous = shown(start);
    // Every cell lies in another row's storage: the walk asks for the rows it reaches next in stages, as
    // a find down a column does, so that their reads overlap.
    constexpr Integer Ahead = 8;
    const auto on = [last](Integer row) { return row <= last ? row : -1; };
    for (Integer i = 1; i <= 3 * Ahead; ++i)
        PrefetchRow(on(start + i));
    for (Integer row = FixedRows() + 1; row <= last; ++row) {
        PrefetchRow(on(row + 3 * Ahead));
        PrefetchCellSlot(ColIndex, on(row + 2 * Ahead));
        PrefetchCellText(ColIndex, on(row + Ahead));
        const StringView current = shown(row);
        if (current == previous && (MainMerge || RowSpanIdentical(row - 1, row))) {
            ++length;
            previous = current;
            continue;
        }
        start = row;
        if (length > 1) {
            MergeCells(ColIndex, start - length, 1, length);
            // The merge may have moved the stored texts: the row's text is read again.
            previous = shown(row);
        } else {
            previous = current;
        }
        length = 1;
    }
    if (length > 1)
        MergeCells(ColIndex, start, 1, length);
}

void TAdvStringGrid::MergeRowCells(Integer RowIndex, bool MainMerge) {
    const TRepaintOnce once(this, FRepaintLock);
    const Integer last = ColCount() - FFixedRightCols - 1;
    Integer start = FixedCols();
    Integer length = 1;
    for (Integer col = FixedCols() + 1; col <= last; ++col) {
        if (Cells(col, RowIndex) == Cells(col - 1, RowIndex) &&
            (MainMerge || ColSpanIdentical(col - 1, col))) {
            ++length;
            continue;
        }
        if (length > 1)
            MergeCells(start, RowIndex, length, 1);
        start = col;
        length = 1;
    }
    if (length > 1)
        MergeCells(start, RowIndex, length, 1);
}

void TAdvStringGrid::SplitColumnCells(Integer ColIndex) {
    const TRepaintOnce once(this, FRepaintLock);
    Integer row = 0;
    while (row < RowCount() - FFixedFooters - 1) {
        if (IsYMergedCell(ColIndex, row)) {
            const Integer extra = CellSpan(ColIndex, row).Y;
            SplitCells(ColIndex, row);
            row += extra + 1;
        } else {
            ++row;
        }
    }
}

void TAdvStringGrid::SplitRowCells(Integer RowIndex) {
    const TRepaintOnce once(this, FRepaintLock);
    Integer col = 0;
    while (col < ColCount() - FFixedRightCols - 1) {
        if (IsMergedCell(col, RowIndex) && CellSpan(col, RowIndex).X >= 0) {
            const Integer extra = CellSpan(col, RowIndex).X;
            SplitCells(col, RowIndex);
            col += extra + 1;
        } else {
            ++col;
        }
    }
}

void TAdvStringGrid::SplitAllCells() {
    // Without a record there is no block to split.
    if (!HasCellProps())
        return;
    const TRepaintOnce once(this, FRepaintLock);
    for (Integer row = 0; row < RowCount(); ++row) {
        for (Integer col = 0; col < ColCount(); ++col) {
            const Integer real = RealColIndex(col);
            if (IsMergedCell(real, row))
                SplitCells(real, row);
        }
    }
}

void TAdvStringGrid::MergeCols(Integer ColIndex1, Integer ColIndex2, const String& Separator) {
    const TRepaintOnce once(this, FRepaintLock);
    for (Integer row = FixedRows(); row < RowCount(); ++row)
        SetCells(ColIndex1, row, Trim(Cells(ColIndex1, row) + Separator + Cells(ColIndex2, row)));
    RemoveCols(ColIndex2, 1);
}

bool TAdvStringGrid::IsCell(const String& SubStr, Integer& ACol, Integer& ARow) {
    for (Integer row = 0; row < RowCount(); ++row) {
        for (Integer col = 0; col < ColCount(); ++col) {
            if (GridCells(col, row) == SubStr) {
                ACol = col;
                ARow = row;
                return true;
            }
        }
    }
    return false;
}

bool TAdvStringGrid::IsWideCell(Integer ACol, Integer ARow) {
    return Cells(ACol, ARow).starts_with(u"|\\");
}

// ---- Merged columns

void TAdvStringGrid::SplitAllColumnCells() {
    for (Integer c = 0; c < ColCount(); ++c)
        SplitColumnCells(c);
}

void TAdvStringGrid::RemergeColumns() {
    for (Integer i = 0; i < FMergedColumns->Count(); ++i)
        MergeColumnCells(FMergedColumns->Items(i), i == 0);
}

void TAdvStringGrid::MergedColumnsChanged() {
    SplitAllColumnCells();
    RemergeColumns();
}
