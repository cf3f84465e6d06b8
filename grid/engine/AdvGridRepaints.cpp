// The grid's repaints of cells, rows, columns, cell ranges and the header cells that follow the current
// cell. The rectangles are the framework grid's, empty for a cell out of view.
#include <algorithm>

#include "grid/engine/AdvGrid.h"

// Marks areas of the grid's window for repainting: whole cell ranges, one row, one column, or the
// header cells that belong to two given cells. Every method that invalidates directly does nothing
// until the window handle exists. RepaintRect, RepaintRow, RepaintCol and InvalidateCellRange
// build one rectangle from the framework rectangles of the first and last cell involved and hand
// it to InvalidateRect. Only RepaintRect asks for the background to be erased. RepaintHeaderCells
// works through RepaintCell instead.
void TAdvStringGrid::RepaintRect(const TRect& r) {
    if (r.Left < 0 || r.Top < 0 || r.Right < 0 || r.Bottom < 0 || !HandleAllocated())
        return;
    const RECT first = TCustomGrid::CellRect(r.Left, r.Top);
    // The right column is capped at the last visible one; for example, with 5 visible columns, 1
    // fixed column and Right 20, column 6 is used.
    const RECT last = TCustomGrid::CellRect(std::min(VisibleColCount() + FixedCols(), r.Right), r.Bottom);
    // An empty rectangle means a cell lies out of view, so the whole control is repainted instead.
    if (IsRectEmpty(&first) || IsRectEmpty(&last)) {
        Invalidate();
        return;
    }
    RECT both{};
    UnionRect(&both, &first, &last);
    InvalidateRect(Handle(), &both, TRUE);
}

void TAdvStringGrid::RepaintRow(Integer ARow) {
    if (!HandleAllocated() || ARow < 0 || ARow >= RowCount())
        return;
    // The row's extent from its first scrolling cell; a row scrolled out of view shows nothing.
    const TRect first = TCustomGrid::CellRect(LeftCol(), ARow);
    if (first.Bottom <= first.Top)
        return;
    const TRect last = TCustomGrid::CellRect(std::min(LeftCol() + VisibleColCount(), ColCount() - 1), ARow);
    // The rectangle starts at x 0 so the fixed columns repaint too. The max keeps the first cell's
    // right edge when the last cell's rectangle is empty.
    const RECT rect{0, first.Top, std::max(last.Right, first.Right), first.Bottom};
    InvalidateRect(Handle(), &rect, FALSE);
}

void TAdvStringGrid::RepaintCol(Integer ACol) {
    if (!HandleAllocated() || ACol < 0 || ACol >= ColCount())
        return;
    const TRect top = TCustomGrid::CellRect(ACol, TopRow());
    const TRect bottom = TCustomGrid::CellRect(ACol, std::min(TopRow() + VisibleRowCount(), RowCount() - 1));
    // A column scrolled out of view has an empty rectangle, so there is nothing to repaint.
    if (top.Right <= top.Left)
        return;
    const RECT rect{top.Left, top.Top, top.Right, std::max(bottom.Bottom, top.Bottom)};
    InvalidateRect(Handle(), &rect, FALSE);
}

void TAdvStringGrid::RepaintHeaderCells(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2) {
    const Integer fixedRows = FixedRows();
    const Integer fixedCols = FixedCols();
    // Each cell's header is repainted in the last fixed row and in the last fixed column, when
    // those exist.
    for (const TPoint cell : {TPoint(ACol1, ARow1), TPoint(ACol2, ARow2)}) {
        if (fixedRows > 0)
            RepaintCell(cell.X, fixedRows - 1);
        if (fixedCols > 0)
            RepaintCell(fixedCols - 1, cell.Y);
    }
}

void TAdvStringGrid::InvalidateCellRange(const TGridRect& Range) {
    if (!HandleAllocated())
        return;
    const TRect first = CellRect(Range.Left, Range.Top);
    const TRect last = CellRect(Range.Right, Range.Bottom);
    // Taking the min and max of the corners accepts a range given in either order.
    RECT area{std::min(first.Left, last.Left), std::min(first.Top, last.Top),
              std::max(first.Right, last.Right), std::max(first.Bottom, last.Bottom)};
    InvalidateRect(WindowHandle(), &area, FALSE);
}
