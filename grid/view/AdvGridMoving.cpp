// What follows a moved column or row: the sort column and sort indexes, the floating footer, the
// EnhRowColMove flag that keeps the release from sorting, and a synchronised grid that moves along; and
// the notifications that a move by the mouse, which takes the focus for a while, begins and ends.
#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridFooter.h"

namespace {

// Where index c stands after the line at from moved to to.
Integer MovedIndex(Integer c, Integer from, Integer to) {
    if (c == from)
        return to;
    if (from < c && c <= to)
        return c - 1;
    if (to <= c && c < from)
        return c + 1;
    return c;
}

} // namespace

void TAdvStringGrid::ColumnMovedFollowUp(Integer FromIndex, Integer ToIndex, Integer RealFrom,
                                         Integer RealTo) {
    // The framework grid has moved the width and the current column already. A move the grid carries
    // out itself, or one the user dragged, is remembered, so that its release does not sort.
    if (FEnhRowColMove || GridState() == gsColMoving)
        ColMoveFlg = true;

    // The sort follows the data it sorted by.
    if (FSortSettings->Column() >= 0)
        FSortSettings->SetColumn(MovedIndex(FSortSettings->Column(), RealFrom, RealTo));
    if (FSortSettings->IndexShow()) {
        TSortIndexList* indexes = FSortIndexes.get();
        for (Integer i = 0; i < indexes->Count(); ++i)
            indexes->SetSortColumns(i, MovedIndex(indexes->SortColumns(i), RealFrom, RealTo));
    }

    if (FFloatingFooter->Visible() && FFooterPanel != nullptr)
        FFooterPanel->Invalidate();
}

void TAdvStringGrid::MoveSyncedColumn(Integer FromIndex, Integer ToIndex) {
    PassMoveToSyncedGrid(false, [&](TAdvStringGrid& other) { other.MoveColumn(FromIndex, ToIndex); });
}

bool TAdvStringGrid::EndRowDrag(Integer& origin, Integer& destination, const TPoint& mousePt) {
    if (!TBaseGrid::EndRowDrag(origin, destination, mousePt))
        return false;
    // A dragged row moves as one moved from code: a node's rows go with it, a row neither leaves nor
    // enters a node, and the hidden rows, row flags and cell controls follow before OnRowMoved fires.
    if (origin != destination)
        MoveRow(origin, destination);
    return false;
}

void TAdvStringGrid::RowMoved(Integer FromIndex, Integer ToIndex) {
    // The floating footer's row stays the last one: no row passes it, and it moves nowhere itself.
    if (FooterIsFixedLastRow() && (ToIndex == RowCount() - 1 || FromIndex == RowCount() - 1))
        return;
    // The framework's handling moves the cells; OnRowMoved fires once, below, after the heights moved
    // (the framework grid moves them before this notification), or at the end of MoveRow.
    TMovedEvent handler = std::move(OnRowMoved);
    OnRowMoved = nullptr;
    try {
        TBaseGrid::RowMoved(FromIndex, ToIndex);
    } catch (...) {
        OnRowMoved = std::move(handler);
        throw;
    }
    OnRowMoved = std::move(handler);
    if (!FRowMoveHeld)
        RowMoveDone(FromIndex, ToIndex, 1);
}

void TAdvStringGrid::RowMoveDone(Integer FromIndex, Integer ToIndex, Integer Count) {
    if (FEnhRowColMove || GridState() == gsRowMoving)
        ColMoveFlg = true;
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
    if (Count == 1)
        PassMoveToSyncedGrid(true, [&](TAdvStringGrid& other) { other.MoveRow(FromIndex, ToIndex); });
    else
        MoveSyncedRows(FromIndex, Count, ToIndex);
}

// ---- The notifications around a move

void TAdvStringGrid::DoStartBlockFocus() {
    if (OnStartBlockFocus)
        OnStartBlockFocus(this);
}

void TAdvStringGrid::DoEndBlockFocus() {
    if (OnEndBlockFocus)
        OnEndBlockFocus(this);
}
