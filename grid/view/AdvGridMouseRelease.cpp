// The grid's left-button release: it finishes what the press began (touch taps, pushed buttons, fixed-cell
// sizing, selection clicks, disjunct selections, enhanced moves, the selection resize), lets the framework
// grid end its own state, and sorts by a clicked header.
#include <algorithm>
#include <cstdlib>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridHint.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/Forms.h"
#include "platform/win32/time.h"
#include "platform/win32/windraw.h"

namespace {

bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

bool PointIn(const TRect& r, Integer x, Integer y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

} // namespace

struct TAdvStringGrid::TLeftRelease {
    explicit TLeftRelease(TMessage& Message) : message(Message) {}

    TMessage& message;
    Integer X = 0;
    Integer Y = 0;
    Integer ACol = -1; // the released cell, displayed
    Integer ARow = -1;
    bool validCell = false;     // the release is on a cell
    bool enhancedMove = false;  // a move the grid carries out itself (EnhRowColMove) shows the drag cursor
    bool onSizer = false;       // the release is on a header border that sizes a column
    bool rowDeselected = false; // the release took a disjunct row out of the selection
    bool moveEnded = false;     // the release ended a move the grid carried out itself
};

void TAdvStringGrid::WMLButtonUp(TMessage& Message) {
    TLeftRelease release(Message);
    BeginRelease(release);
    if (FGestureCancelled) {
        EndCancelledRelease(release);
        return;
    }
    EndTouchScroll(release);
    EndPressFeedback(release);
    EndFixedSizing(release);
    ReleaseButtons(release);
    if (ReleaseOnCellButton(release))
        return;
    ReleaseClick(release);
    if (ReleaseOnSelection(release))
        return;
    ReleaseDisjunctSelection(release);
    EndEnhancedMove(release);
    PassReleaseOn(release);
    EndSelectionResize(release);
    // A moved or sized column, or a release beside the cells, neither reports check boxes nor sorts.
    if (ColMoveFlg || ColSizeFlg || !release.validCell)
        return;
    ReleaseCheckEvents(release);
    ClickSort(release.ACol, release.ARow, release.X, release.Y, release.moveEnded);
}

// The release state starts at the cell under the pointer; what the press began as a move, a size or a
// selection by moving ends.
void TAdvStringGrid::BeginRelease(TLeftRelease& release) {
    release.X = GET_X_LPARAM(release.message.LParam);
    release.Y = GET_Y_LPARAM(release.message.LParam);
    MouseToCell(release.X, release.Y, release.ACol, release.ARow);
    release.validCell = release.ACol >= 0 && release.ARow >= 0;

    ColMoveFlg = false;
    ColSizeFlg = false;
    FMouseDown = false;
    FMouseKeepDown = false;
    FMouseSelectMode = msNormal;
}

// The end of touch scrolling: a quick flick goes on scrolling, a tap makes the cell current and lets its
// check box or button take the click.
void TAdvStringGrid::EndTouchScroll(TLeftRelease& release) {
    if (!FScrollStart)
        return;
    const Integer ACol = release.ACol;
    const Integer ARow = release.ARow;
    const bool validCell = release.validCell;
    FScrollStart = false;
    FScrollDelta = release.Y > ptdown.Y ? -1 : 1;
    // A quick flick that scrolled goes on scrolling for a few more rows.
    if (GetTickCount() - FTimeStart < 500 && TopRow() != FTopDown) {
        FScrollSteps = 10;
        if (FScrollTimer == nullptr)
            FScrollTimer = std::make_unique<TTimer>(nullptr);
        FScrollEnd = true;
        FScrollTimer->SetInterval(10);
        FScrollTimer->OnTimer = [this](TObject* Sender) { MomentumScrollTimer(Sender); };
        FScrollTimer->SetEnabled(true);
    }
    if (TopRow() == FTopDown) {
        if (validCell) {
            FocusCell(ACol, ARow);
            if (SelectCell(ACol, ARow))
                MoveColRow(ACol, ARow, true, true);
        }
        SetTopRow(FTopDown);
        if (validCell) {
            const Integer realCol = RealColIndex(ACol);
            bool mayEdit = true;
            CanEditCell(realCol, ARow, mayEdit);
            if (mayEdit && HasCheckBox(realCol, ARow)) {
                ToggleCheckBox(realCol, ARow);
                bool state = false;
                GetCheckBoxState(realCol, ARow, state);
                DoCheckBoxClick(ACol, ARow, state);
            } else if (mayEdit && HasButton(ACol, ARow)) {
                DoButtonClick(ACol, ARow);
            }
        }
    }
    ptdown.Y = -1;
    ReleaseCapture();
    if (CanFocus())
        SetFocus();
    if (ActiveRowShow())
        Invalidate();
}

// A pushed form control of a cell's mini-HTML comes up, the list-view look's hot headers and the move
// arrows go.
void TAdvStringGrid::EndPressFeedback(TLeftRelease& /*release*/) {
    if (FCtrlDown) {
        FCtrlDown = false;
        RepaintCell(FCtrlXY.X, FCtrlXY.Y);
    }

    FMouseDownMove = false;
    if (FLook == glListView) {
        RepaintRow(0);
        if (FixedCols() > 0)
            RepaintCol(0);
    }
    FMouseSelectStart = -1;
    if (!IsDesigning())
        HideMoveArrows();
}

// The end of sizing a fixed column or row from its border.
void TAdvStringGrid::EndFixedSizing(TLeftRelease& release) {
    if (FSizingFixed) {
        FSizeFixed = false;
        FSizingFixed = false;
        DrawColSizingLine(FSizeFixedX);
        if (FSizingFixedCol >= 0 && FSizingFixedCol < ColCount()) {
            Integer start = 0;
            for (Integer c = 0; c < FSizingFixedCol; ++c)
                start += ColWidths(c);
            // A border carried to or past its column's start sizes it to the least size, as the
            // framework's columns are.
            Integer width = std::max(release.X - start, MinMouseLineSize);
            // A press and release that leave the width as it was (a click, a double click on the
            // border) sized nothing, and report nothing.
            if (width != ColWidths(FSizingFixedCol)) {
                SetColWidths(FSizingFixedCol, width);
                if (OnEndColumnSize)
                    OnEndColumnSize(this, FSizingFixedCol);
                const Integer before = width;
                if (OnUpdateColumnSize)
                    OnUpdateColumnSize(this, FSizingFixedCol, width);
                if (width != before)
                    SetColWidths(FSizingFixedCol, width);
            }
        }
    }

    if (FSizingFixedR) {
        FSizeFixedR = false;
        FSizingFixedR = false;
        DrawRowSizingLine(FSizeFixedY);
        if (FSizingFixedRow >= 0 && FSizingFixedRow < RowCount()) {
            Integer start = 0;
            for (Integer r = 0; r < FSizingFixedRow; ++r)
                start += RowHeights(r);
            const Integer height = std::max(release.Y - start, MinMouseLineSize);
            if (height != RowHeights(FSizingFixedRow)) {
                SetRowHeights(FSizingFixedRow, height);
                if (OnEndRowSize)
                    OnEndRowSize(this, FSizingFixedRow);
            }
        }
    }
}

// A fixed cell drawn as a pushed button comes up; a pushed cell or expand button comes up and fires when
// the release is still on it; the sizing hint goes.
void TAdvStringGrid::ReleaseButtons(TLeftRelease& release) {
    const Integer X = release.X;
    const Integer Y = release.Y;
    const Integer ACol = release.ACol;
    const Integer ARow = release.ARow;
    const bool validCell = release.validCell;
    if (FFixedCellPushed) {
        RECT edge = FPushedFixedCell;
        DrawEdge(Canvas()->Handle(), &edge, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
        DrawEdge(Canvas()->Handle(), &edge, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        FFixedCellPushed = false;
    }

    if (FPushedCellButton.X != -1) {
        const Integer pushedCol = FPushedCellButton.X;
        const Integer pushedRow = FPushedCellButton.Y;
        const bool pushedFixed = pushedCol < FixedCols() || pushedRow < FixedRows();
        const bool noDisabledLook = FControlLook->NoDisabledButtonLook();
        bool enabled = Options().Contains(goEditing);
        if (validCell && !noDisabledLook) {
            const TPoint base = BaseCell(RealColIndex(ACol), ARow);
            bool canEdit = true;
            CanEditCell(base.X, base.Y, canEdit);
            enabled = canEdit && !IsFixed(DisplColIndex(base.X), base.Y);
        }
        const bool releaseOnExpand = validCell && HasExpand(RealColIndex(ACol), ARow);
        if (enabled || noDisabledLook || releaseOnExpand || pushedFixed) {
            if (!IsNode(pushedRow))
                PushButton(pushedCol, pushedRow, false);
            if (validCell) {
                const TPoint base = BaseCell(RealColIndex(ACol), ARow);
                const Integer baseCol = DisplColIndex(base.X);
                const bool inControl = PointIn(GetCellControlRect(baseCol, base.Y), X, Y);
                const bool fires =
                    inControl || (FFixedAsButtons && pushedCol < FixedCols()) || pushedRow < FixedRows();
                if (fires && HasButton(pushedCol, pushedRow))
                    DoButtonClick(pushedCol, pushedRow);
                if (HasExpand(base.X, base.Y)) {
                    const bool inExpand = PointIn(GetExpandButtonRect(base.X, base.Y), X, Y);
                    if (inExpand || (FFixedAsButtons && pushedCol < FixedCols()) || pushedRow < FixedRows()) {
                        const Integer realPushed = RealColIndex(pushedCol);
                        const bool state = ToggleExpand(realPushed, pushedRow);
                        DoExpandClick(realPushed, pushedRow, state);
                    }
                }
            }
        }
        FPushedCellButton = TPoint(-1, -1);
        ReleaseCapture();
    }

    if ((IsDesigning() || FHintShowSizing) && FScrollHintWnd != nullptr && FScrollHintShow)
        HideScrollHint();
}

// A release on a cell's button or expand toggle ends here, unless the grid carries out a move itself
// (EnhRowColMove), which shows the drag cursor.
bool TAdvStringGrid::ReleaseOnCellButton(TLeftRelease& release) {
    const Integer ACol = release.ACol;
    const Integer ARow = release.ARow;
    release.enhancedMove = (Screen()->Cursor() == crDrag || Screen()->Cursor() == crNoDrop) &&
                           (GridState() == gsRowMoving || GridState() == gsColMoving) && FEnhRowColMove;

    if (release.validCell && !release.enhancedMove) {
        const Integer realCol = RealColIndex(ACol);
        if ((HasButton(ACol, ARow) && PointIn(GetCellControlRect(ACol, ARow), release.X, release.Y)) ||
            (HasExpand(realCol, ARow) && PointIn(GetExpandButtonRect(realCol, ARow), release.X, release.Y)))
            return true;
    }
    return false;
}

// OnClick for a click on the fixed cells, once per press and not on a header border that sizes; the end
// of selecting.
void TAdvStringGrid::ReleaseClick(TLeftRelease& release) {
    const Integer ACol = release.ACol;
    const Integer ARow = release.ARow;
    release.onSizer = release.validCell && ARow < FixedRows() && Options().Contains(goColSizing) &&
                      Screen()->Cursor() == crHSplit;

    if (OnClick && FDoOnClick && !release.onSizer && release.validCell &&
        (ARow < FixedRows() || ACol < FixedCols()))
        OnClick(this);
    FDoOnClick = false;

    if (GridState() == gsSelecting || Dragging()) {
        SetGridState(gsNormal);
        Click();
    }
}

// A press on the selection that did not become a drag selects the released cell (or its row), or
// toggles a disjunct row, which ends the release.
bool TAdvStringGrid::ReleaseOnSelection(TLeftRelease& release) {
    if (!FSelectionClick)
        return false;
    const Integer ACol = release.ACol;
    const Integer ARow = release.ARow;
    FSelectionClick = false;
    if (ACol >= FixedCols() && ARow >= FixedRows()) {
        const bool disjunctDrag = FMouseActions->DisjunctRowSelect() && FDragDropSettings->OleDropSource();
        const bool ctrl = KeyHeld(VK_CONTROL);
        if (disjunctDrag && !ctrl && !FMouseActions->DisjunctRowSelectNoCtrl())
            ClearRowSelectAll();
        if (disjunctDrag && (ctrl || FMouseActions->DisjunctRowSelectNoCtrl())) {
            SetRowSelect(ARow, !GetRowSelect(ARow));
            if (OnMouseUp)
                OnMouseUp(this, mbLeft, TShiftState{ssCtrl}, release.X, release.Y);
            return true;
        }
        const bool indicator = FRowIndicator != nullptr && !FRowIndicator->Empty() && FixedCols() > 0;
        if (indicator)
            RepaintCell(0, Row());
        if (Options().Contains(goRowSelect))
            SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
        else
            SetSelection(TGridRect{ACol, ARow, ACol, ARow});
        if (indicator)
            RepaintCell(0, Row());
    }
    return false;
}

// Disjunct rows and columns take the selection over and drop a deselected line; a click on an expanded
// node row selects its group.
void TAdvStringGrid::ReleaseDisjunctSelection(TLeftRelease& release) {
    const Integer ACol = release.ACol;
    const Integer ARow = release.ARow;
    if (FMouseActions->DisjunctRowSelect()) {
        if (ACol == -1 && ARow == -1) {
            SelectionToRowSelect(false);
        } else if (ACol >= 0 && !(ACol == 0 && ARow >= 0 && IsNode(ARow))) {
            if (!(ACol == 0 && FMouseActions->HotmailRowSelect()))
                SelectionToRowSelect(false);
            if (ARow >= FixedRows() && ARow < RowCount() - FFixedFooters && FDeselectState) {
                SetRowSelect(FMouseActions->RowSelectPersistent() ? RealRowIndex(ARow) : ARow, false);
                release.rowDeselected = true;
            }
            if (FMouseActions->HotmailRowSelect())
                RepaintCell(0, 0);
        }
        FDeselectState = false;
    }

    if (release.validCell && IsNode(ARow) && FGrouping->AutoSelectGroup() && ACol > 0 &&
        !GetNodeState(ARow)) {
        const Integer span = GetNodeSpan(ARow);
        if (FMouseActions->DisjunctRowSelect()) {
            for (Integer r = ARow + 1; r <= ARow + span - 1 && r < RowCount(); ++r)
                SetRowSelect(RealRowIndex(r), true);
        } else {
            SetSelection(
                TGridRect{FixedCols(), ARow, ColCount() - 1, std::min(ARow + span - 1, RowCount() - 1)});
        }
    }

    if (FMouseActions->DisjunctColSelect()) {
        SelectionToColSelect(false);
        if (ACol >= FixedCols() && ACol <= ColCount() - FFixedRightCols - 1 && FDeselectState)
            SetColSelect(ACol, false);
        FDeselectState = false;
    }
}

// The end of a move the grid carries out itself: a drop moves the column or row, no drop repaints the
// headers.
void TAdvStringGrid::EndEnhancedMove(TLeftRelease& release) {
    if (!release.enhancedMove)
        return;
    if (MoveButton != nullptr) {
        MoveButton->SetEnabled(false);
        MoveButton->SetVisible(false);
    }
    FreeMoveForm();
    DoEndBlockFocus();
    const bool dropped = Screen()->Cursor() != crNoDrop;
    Screen()->SetCursor(crDefault);
    const TGridState state = GridState();
    // The move drops where its mark stands, which the last move of the mouse placed.
    const Integer target = MoveDropPosition();
    if (dropped) {
        if (state == gsColMoving && Movecell >= 0 && target >= FixedCols() && target != Movecell)
            MoveColumn(Movecell, target);
        else if (state == gsRowMoving && Movecell >= 0 && target >= FixedRows() && target != Movecell)
            MoveRow(Movecell, target);
    } else if (state == gsColMoving) {
        RepaintRow(0);
    } else {
        RepaintCol(0);
    }
    SetGridState(gsNormal);
    release.moveEnded = true;
}

// The framework grid ends its sizing, moving or selecting and fires OnMouseUp. Sizing here keeps the
// header click from sorting. Then OnFixedCellClick, and a deselected row leaves no selection change.
void TAdvStringGrid::PassReleaseOn(TLeftRelease& release) {
    const Integer ACol = release.ACol;
    const Integer ARow = release.ARow;
    const TGridState platformState = GridState();
    if (platformState == gsColSizing || platformState == gsRowSizing)
        ColSizeFlg = true;
    TBaseGrid::WMLButtonUp(release.message);

    if (OnFixedCellClick && release.validCell && (ARow < FixedRows() || ACol < FixedCols()) &&
        !release.onSizer)
        OnFixedCellClick(this, ACol, ARow);

    if (release.rowDeselected)
        FSelChange = false;
    if (GridState() == gsSelecting)
        SetGridState(gsNormal);
}

// A selection resize fills the enlarged selection with the cells copied at the press.
void TAdvStringGrid::EndSelectionResize(TLeftRelease& /*release*/) {
    if (!FMouseResize)
        return;
    const TGridRect now = Selection();
    if (OnSelectionResize)
        OnSelectionResize(this, FDropSelection, now);
    FEditDisable = true;
    try {
        PasteSelectionFromClipboard();
    } catch (...) {
        FEditDisable = false;
        FMouseResize = false;
        throw;
    }
    FEditDisable = false;
    FMouseResize = false;
    if (OnSelectionResized)
        OnSelectionResized(this, FDropSelection, now);
}

// The release events of check boxes and radio groups.
void TAdvStringGrid::ReleaseCheckEvents(TLeftRelease& release) {
    const Integer realCol = RealColIndex(release.ACol);
    const Integer ARow = release.ARow;
    if (HasCheckBox(realCol, ARow) && OnCheckBoxMouseUp) {
        bool state = false;
        GetCheckBoxState(realCol, ARow, state);
        OnCheckBoxMouseUp(this, realCol, ARow, state);
    }
    if (IsRadio(realCol, ARow) && OnRadioMouseUp) {
        Integer index = -1;
        GetRadioIdx(realCol, ARow, index);
        OnRadioMouseUp(this, realCol, ARow, index);
    }
}

void TAdvStringGrid::ClickSort(Integer ACol, Integer ARow, Integer X, Integer Y, bool moveEnded) {
    if (ACol < FixedCols() && ARow < FixedRows() && !FSortSettings->FixedCols())
        return;
    bool doSort = true;
    // The release that ends a double click on a header border.
    if (FDblClk) {
        FDblClk = false;
        return;
    }
    // A release on a column border ends a column sizing.
    const TRect r = CellRect(ACol, ARow);
    if (ARow < FixedRows() && Options().Contains(goColSizing) &&
        (std::abs(X - r.Left) <= 4 || std::abs(X - r.Right) <= 4))
        return;
    // A release on a header's drop-down or filter button opens it instead of sorting.
    Integer pressCol = -1;
    Integer pressRow = -1;
    MouseToCell(Clickposx, Clickposy, pressCol, pressRow);
    const Integer realCol = RealColIndex(ACol);
    if (FControlLook->FixedDropDownButton() && CanShowFixedDropDown(realCol) && X > r.Right - 16)
        return;
    if (X > r.Right - 16 && BuildFilterList(realCol, false))
        return;
    // Only a release on the sort row, in the row the press began in, sorts, and the application may
    // refuse it.
    const bool applies = FSortSettings->Row() == ARow && ARow == pressRow && FixedRows() > 0 &&
                         !IsInCheckBox(realCol, ARow, X, Y) && FSortSettings->Show() && !moveEnded &&
                         RowCount() > 2;
    if (applies) {
        if (IsIgnoredColumn(realCol))
            doSort = false;
        DoCanSort(realCol, doSort);
    }
    if (!(applies && doSort)) {
        if (applies)
            RepaintCell(realCol, FSortSettings->Row());
        return;
    }

    // The sort.
    HideInplaceEdit();
    if (RowCount() != FSortRowXRef->Count())
        InitSortXRef();
    // Merged blocks would move apart with their rows: they are split for the sort and the merged
    // columns merged again over the sorted rows.
    const bool remerge = FSortSettings->AutoColumnMerge();
    if (remerge)
        SplitAllColumnCells();
    const bool keepLeft = FNavigation->KeepHorizScroll() && Options().Contains(goRowSelect);
    const Integer leftCol = LeftCol();
    if (keepLeft)
        BeginUpdate();
    const DWORD start = GetTickCount();
    try {
        if (FSortSettings->IndexShow()) {
            const int key = FSortSettings->IndexSortKey() == ikShift ? VK_SHIFT : VK_CONTROL;
            TSortIndexList* indexes = FSortIndexes.get();
            const Integer at = indexes->FindIndex(realCol);
            const bool ascending = FSortSettings->InitSortDirection() == sdAscending;
            if (KeyHeld(key)) {
                if (at < 0)
                    indexes->AddIndex(realCol, ascending);
                else
                    indexes->ToggleIndex(realCol);
            } else if (indexes->Count() == 1 && at == 0) {
                indexes->ToggleIndex(realCol);
            } else {
                indexes->Clear();
                indexes->AddIndex(realCol, ascending);
            }
            // A grid with nodes sorts within them, keeping each node's rows under it.
            if (HasNodes())
                QSortGroupIndexed();
            else
                QSortIndexed();
            FSortSettings->SetColumn(indexes->Count() > 0 ? indexes->SortColumns(0) : -1);
        } else {
            bool undo = false;
            if (FSortSettings->Column() == realCol) {
                undo = FSortSettings->Direction() != FSortSettings->InitSortDirection() &&
                       FSortSettings->UndoSort();
                FSortSettings->ToggleDirection();
            } else {
                FSortSettings->SetDirection(FSortSettings->InitSortDirection());
                FSortSettings->SetColumn(realCol);
            }
            // Within nodes there is no unsorted order to go back to: the nodes sort again instead.
            if (HasNodes()) {
                QSortGroup();
            } else if (undo) {
                QUnSort();
                FSortSettings->SetColumn(-1);
            } else {
                QSort();
            }
        }
    } catch (...) {
        if (keepLeft) {
            SetLeftCol(leftCol);
            EndUpdate();
        }
        throw;
    }
    if (keepLeft) {
        SetLeftCol(leftCol);
        EndUpdate();
    }
    FSortTime = static_cast<Integer>(GetTickCount() - start);
    if (remerge)
        RemergeColumns();
    if (FControlList->Count() > 0)
        CellControlsUpdate(true);
    DoClickSort(FSortSettings->Column());
}

void TAdvStringGrid::DoClickSort(Integer ACol) {
    if (OnClickSort)
        OnClickSort(this, ACol);
}

void TAdvStringGrid::EndCancelledRelease(TLeftRelease& release) {
    FGestureCancelled = false;
    FDoOnClick = false;
    FSelectionClick = false;
    FDblClk = false;
    EndPressFeedback(release);
    if (FFixedCellPushed) {
        FFixedCellPushed = false;
        const RECT pushed = FPushedFixedCell;
        InvalidateRect(Handle(), &pushed, FALSE);
    }
    FPushedCellButton = TPoint(-1, -1);
    // The framework grid's state is normal again: it only lets the capture go and fires OnMouseUp.
    TBaseGrid::WMLButtonUp(release.message);
}
