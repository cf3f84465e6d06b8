// The grid's cell navigation services: moving to cells, the search footer's last row, the walk of
// selectable cells, and the least forms of the view's cell queries.
#include <algorithm>

#include "grid/engine/AdvGrid.h"

// ---- Cells

void TAdvStringGrid::SwapCells(const TGridCoord& FromCell, const TGridCoord& ToCell) {
    if (FromCell.X < 0 || FromCell.Y < 0 || ToCell.X < 0 || ToCell.Y < 0)
        return;
    const String text = GetGridCell(FromCell.X, FromCell.Y);
    SetGridCell(FromCell.X, FromCell.Y, GetGridCell(ToCell.X, ToCell.Y));
    SetGridCell(ToCell.X, ToCell.Y, text);
    TCellProperties* record = PeekCellProperties(FromCell.X, FromCell.Y);
    PutCellProperties(FromCell.X, FromCell.Y, PeekCellProperties(ToCell.X, ToCell.Y));
    PutCellProperties(ToCell.X, ToCell.Y, record);
}

void TAdvStringGrid::GotoCell(Integer ACol, Integer ARow) {
    SetRow(ARow);
    SetCol(ACol);
}

void TAdvStringGrid::EditCell(Integer ACol, Integer ARow) {
    if (CanFocus())
        SetFocus();
    GotoCell(ACol, ARow);
    ShowInplaceEdit();
}

void TAdvStringGrid::FocusCell(Integer ACol, Integer ARow) {
    // The selection is set without the framework's move, so an open edit is committed here, into the
    // cell it was made in; a refused value keeps the edit and the current cell where they are.
    if (!CommitBeforeMove())
        return;
    SetSelection(TGridRect{ACol, ARow, ACol, ARow});
}

void TAdvStringGrid::MoveToCell(Integer ACol, Integer ARow) {
    MoveCurrent(ACol, ARow, true, true);
}

// ---- The search footer's last row

bool TAdvStringGrid::IsSearchFooterOverlap() {
    if (!FSearchFooter->Visible() || TopRow() + VisibleRowCount() < RowCount() - 1)
        return false;
    return TCustomGrid::CellRect(0, RowCount() - 1).Bottom < ClientHeight() - SearchPanelHeight() + 2;
}

void TAdvStringGrid::ScrollAboveSearchFooter() {
    const Integer panel = SearchPanelHeight();
    if (!FSearchFooter->Visible() || ClientHeight() <= DefaultRowHeight() + panel || Row() > RowCount() - 1)
        return;
    ScrollRowAbove(RowCount() - 1, ClientHeight() - panel + 2, RowCount() - 1);
}

// ---- Selectable cells

Integer TAdvStringGrid::GetNodeFixedCols() {
    if (FixedCols() == 0 && GetNodeCount() > 0)
        return 1;
    return FixedCols();
}

Integer TAdvStringGrid::GetVisibleFixedRightCols() {
    if (FNumHidden == 0)
        return FFixedRightCols;
    Integer visible = 0;
    const Integer last = ColCount() + FNumHidden - 1;
    for (Integer c = last; c > last - FFixedRightCols && c >= 0; --c)
        visible += IsHiddenColumn(c) ? 0 : 1;
    return visible;
}

bool TAdvStringGrid::IsSelectableCell(Integer ACol, Integer ARow) {
    bool canSelect = Options().Contains(goEditing) ? IsEditable(ACol, ARow) : !IsFixed(ACol, ARow);
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

TPoint TAdvStringGrid::FindLastSelectableCell(Integer ACol, Integer ARow) {
    TPoint result(-1, -1);
    const Integer lastCol = ColCount() - FFixedRightCols - 1;
    const Integer lastRow = RowCount() - FFixedFooters - 1;
    // A start outside the data cells would never meet the last one.
    if (ACol < FixedCols() || ACol > lastCol || ARow < FixedRows() || ARow > lastRow)
        return result;
    const TAdvanceDirection direction = FNavigation->AdvanceDirection();
    const bool columnWise = direction == adTopBottom || direction == adTopBottomInCol;
    const bool wraps = direction == adTopBottom || direction == adLeftRight;
    while (ACol != lastCol || ARow != lastRow) {
        if (columnWise) {
            if (ARow < lastRow) {
                ++ARow;
            } else if (wraps) {
                ARow = FixedRows();
                ++ACol;
            } else {
                break;
            }
        } else if (ACol < lastCol) {
            ++ACol;
        } else if (wraps) {
            ACol = FixedCols();
            ++ARow;
        } else {
            break;
        }
        if (IsSelectableCell(ACol, ARow))
            result = TPoint(ACol, ARow);
    }
    return result;
}
