// The grid's answer to mouse movement: the hover state painting reads (row, fixed cell, cell button,
// link), links and their events, what a press would do and the cursor; while a button is held, the
// feedback of the gesture the press began (row and column selection drags, fixed borders, the drag
// threshold, moving columns and rows, sizing events and the sizing hint); and where the grid refuses the
// sizing of columns and rows.
#include <algorithm>
#include <cstdlib>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/ASGEdit.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridHint.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Messages.h"
#include "platform/win32/commctrl.h"

namespace {

// The rectangle is half-open: the right and bottom edges lie outside it, so with Left 10 and Right
// 20 the x value 20 is not in it.
bool PointIn(const TRect& r, Integer x, Integer y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// With swapped mouse buttons the physical right button is the primary one; the high bit of
// GetAsyncKeyState is set while the key is down at the moment of the call.
bool PrimaryButtonDown() {
    const int button = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

// The cursor resources of the select modes.
constexpr int RowSelectCursor = 8010;
constexpr int ColumnSelectCursor = 8011;
constexpr int SelectAllCursor = 8012;
constexpr int CellSelectorCursor = 8014;

// The cursor is loaded from the module that created the process, so these cursor resources must be
// in the executable's own resources.
HCURSOR GridCursor(int number) {
    return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(number));
}

} // namespace

// ---- Hover queries

bool TAdvStringGrid::IsHoverFixedCell(Integer ACol, Integer ARow) const {
    // hfAll counts a cell when either its column or its row is fixed, so with one fixed column and
    // one fixed row both (0, 5) and (5, 0) count; hfNone and any other mode count nothing.
    switch (FHoverFixedCells) {
    case hfAll:
        return (ACol >= 0 && ACol < FixedCols()) || (ARow >= 0 && ARow < FixedRows());
    case hfFixedColumns:
        return ACol >= 0 && ACol < FixedCols();
    case hfFixedRows:
        return ARow >= 0 && ARow < FixedRows();
    default:
        return false;
    }
}

// The sizing-border flags and FNoMouseLeave are cleared as well. The hover coordinates are set to
// -1 before the repaint, so the cell paints as no longer hovered. The repaint happens only when
// both old coordinates were zero or more.
void TAdvStringGrid::ResetFixedCellHighlight() {
    FSizeFixed = false;
    FSizeFixedR = false;
    FNoMouseLeave = false;
    if (FHoverFixedCells != hfNone && (FHoverFixedX != -1 || FHoverFixedY != -1)) {
        const Integer col = FHoverFixedX;
        const Integer row = FHoverFixedY;
        FHoverFixedX = -1;
        FHoverFixedY = -1;
        if (col >= 0 && row >= 0)
            RepaintCell(RealColIndex(col), row);
    }
}

// Column sizing counts within 4 pixels of the cell's left or right edge, on rows up to and
// including FixedRows(). Row sizing counts within 4 pixels of its top or bottom edge, on columns
// up to and including FixedCols(). When that row test applies, its answer replaces the column
// answer instead of adding to it.
bool TAdvStringGrid::OnFixedSizingBorder(Integer X, Integer Y) {
    Integer col = -1;
    Integer row = -1;
    MouseToCell(X, Y, col, row);
    // A point outside every cell is never on a sizing border.
    if (col < 0 || row < 0)
        return false;
    const TRect r = CellRect(col, row);
    bool result = row <= FixedRows() && Options().Contains(goColSizing) &&
                  (std::abs(X - r.Left) < 4 || std::abs(X - r.Right) < 4);
    if (col <= FixedCols() && Options().Contains(goRowSizing))
        result = std::abs(Y - r.Top) < 4 || std::abs(Y - r.Bottom) < 4;
    return result;
}

bool TAdvStringGrid::FooterIsFixedLastRow() const {
    // The floating footer's style is not kept yet: a visible footer has its first style, the fixed last
    // row.
    return FFloatingFooter->Visible();
}

// Invokedchange marks the change as the grid's own: CursorChanged then keeps FMouseSelectMode
// instead of resetting it to msNormal, and clears the flag. An unchanged cursor leaves the flag as
// it is.
void TAdvStringGrid::SetGridCursor(TCursor Value) {
    // The grid's own temporary cursors leave FOldCursor, the one it returns to.
    if (Cursor() != Value) {
        Invokedchange = true;
        TBaseGrid::SetCursor(Value);
    }
}

// Arrows that were never created are skipped.
void TAdvStringGrid::HideMoveArrows() {
    for (TArrowWindow* arrow : {ArwU.get(), ArwD.get(), ArwL.get(), ArwR.get()})
        if (arrow != nullptr)
            arrow->SetVisible(false);
}

// ---- The move

void TAdvStringGrid::MouseMove(TShiftState Shift, int X, int Y) {
    // 1. Dragging selects a range instead of editing.
    if (FMouseDownMove && FMouseActions->RangeSelectAndEdit() && Options().Contains(goEditing) && !FEditMode)
        SetOptions(Options() - TGridOptions{goEditing});

    // 2. Touch scrolling follows the finger a row height at a time.
    if (FScrollStart && ptdown.Y != -1 && DefaultRowHeight() > 0)
        SetTopRow((ptdown.Y - Y) / DefaultRowHeight() + FTopDown);

    // 3.
    const TGridRect before = Selection();
    // Records the selection a drag is building, so the whole-row and whole-column steps below
    // repaint only when their selection differs from it.
    if (FSelectionRectangle && GridState() == gsSelecting && !(Selection() == FSizeSelection))
        FSizeSelection = Selection();

    // 4 - 7.
    Integer ACol = -1;
    Integer ARow = -1;
    // Both start at -1; later steps use the cell only when both are zero or more.
    MouseToCell(X, Y, ACol, ARow);
    // While designing, no hover state, scroll bar or hover strip follows the mouse.
    if (!IsDesigning())
        HoverCell(ACol, ARow);

    // 8. The cell button under the mouse.
    {
        bool onButton = false;
        // The cell button's rectangle is looked up by display column and the expand button's by
        // real column.
        if (ACol >= 0 && ARow >= 0) {
            const Integer realCol = RealColIndex(ACol);
            onButton = (HasButton(ACol, ARow) && PointIn(GetCellControlRect(ACol, ARow), X, Y)) ||
                       (HasExpand(realCol, ARow) && PointIn(GetExpandButtonRect(realCol, ARow), X, Y));
        }
        if (onButton) {
            // A repaint happens only when the mouse reaches a different cell's button: the
            // previous button cell loses its hover look and the new one gains it.
            if (FHoverButton.X != ACol || FHoverButton.Y != ARow) {
                if (FHoverButton.X >= 0)
                    RepaintCell(RealColIndex(FHoverButton.X), FHoverButton.Y);
                FHoverButton = TPoint(ACol, ARow);
                RepaintCell(RealColIndex(ACol), ARow);
            }
        } else if (FHoverButton.X >= 0) {
            // Leaving every button repaints the last hovered one and marks none as hovered.
            RepaintCell(RealColIndex(FHoverButton.X), FHoverButton.Y);
            FHoverButton = TPoint(-1, -1);
        }
    }

    // 9, 10. Whole-row and whole-column selection drags.
    bool scrolledUp = false;
    // FMouseSelectStart is the row where the drag began; the selection spans every non-fixed
    // column between that row and the row under the mouse, so a start at 5 and the mouse on row 2
    // selects rows 2 to 5.
    if (FMouseSelectStart != -1 && FMouseActions->RowSelect() && FMouseSelectMode == msRow) {
        // Rows in the fixed header and past RowCount() - FFixedFooters do not move the selection.
        if (ARow >= FixedRows() && ARow <= RowCount() - FFixedFooters) {
            const Integer to = std::max(FixedRows(), ARow);
            SelectRangeAroundBlocks(TGridRect{FixedCols(), std::min(FMouseSelectStart, to), ColCount() - 1,
                                              std::max(FMouseSelectStart, to)});
            if (FSelectionRectangle && !(Selection() == FSizeSelection)) {
                RepaintRect(
                    TRect(LeftCol(), Selection().Top, LeftCol() + VisibleColCount(), Selection().Bottom));
                FSizeSelection = Selection();
            }
        }
        // Within 4 pixels of the grid's bottom edge each move scrolls one row down, as long as
        // rows remain below the view.
        if (Y > Height() - 4 && TopRow() + VisibleRowCount() < RowCount())
            SetTopRow(TopRow() + 1);
        // Above the bottom of row 0 each move scrolls one row up. scrolledUp lets step 16 keep row
        // selection, although the mouse is then over a fixed row.
        if (FixedRows() > 0 && RowCount() > 0 && Y < RowHeights(0) && TopRow() > FixedRows()) {
            SetTopRow(TopRow() - 1);
            scrolledUp = true;
        }
    }
    // The column drag works like the row drag: every non-fixed row between the start column and
    // the column under the mouse, so a start at 4 and the mouse on column 7 selects columns 4 to
    // 7.
    if (FMouseSelectStart != -1 && FMouseActions->ColSelect() && FMouseSelectMode == msColumn && ACol >= 0) {
        const Integer to = std::max(FixedCols(), ACol);
        SelectRangeAroundBlocks(TGridRect{std::min(FMouseSelectStart, to), FixedRows(),
                                          std::max(FMouseSelectStart, to), RowCount() - 1});
        // Only the visible rows of the selected columns are repainted.
        if (FSelectionRectangle && !(Selection() == FSizeSelection)) {
            RepaintRect(TRect(Selection().Left, TopRow(), Selection().Right, TopRow() + VisibleRowCount()));
            FSizeSelection = Selection();
        }
    }

    // 11. The borders of fixed columns and rows, one grid line per line whatever GridLineWidth is.
    FSizeFixed = false;
    {
        // x reaches each fixed column's right border, adding one pixel per grid line, so widths 64
        // and 30 give borders at 64 and 95. Within 2 pixels of one, FSizeFixed takes whatever the
        // mouse actions allow. It is cleared on each move, so it holds only while the mouse stays
        // on a border.
        Integer x = 0;
        for (Integer c = 0; c < FixedCols(); ++c) {
            if (std::abs(x + ColWidths(c) - X) < 3 && ACol >= 0 && ARow >= 0 && !IsDesigning())
                FSizeFixed = FMouseActions->SizeFixedCol();
            x += ColWidths(c) + 1;
        }
    }
    // FSizingFixed holds while a fixed column is being sized. The line at the old FSizeFixedX is
    // drawn again before the new one is drawn; CancelFixedSizing draws at the last stored position
    // once more.
    if (FSizingFixed) {
        DrawColSizingLine(FSizeFixedX);
        FSizeFixedX = X;
        DrawColSizingLine(X);
    }
    FSizeFixedR = false;
    {
        // Fixed rows are handled the same way: y reaches each fixed row's bottom border, plus one
        // pixel per grid line.
        Integer y = 0;
        for (Integer r = 0; r < FixedRows(); ++r) {
            if (std::abs(y + RowHeights(r) - Y) < 3 && ACol >= 0 && ARow >= 0 && !IsDesigning())
                FSizeFixedR = FMouseActions->SizeFixedRow();
            y += RowHeights(r) + 1;
        }
    }
    if (FSizingFixedR) {
        DrawRowSizingLine(FSizeFixedY);
        FSizeFixedY = Y;
        DrawRowSizingLine(Y);
    }

    // 12. The selection resizer's handle.
    bool onHandle = false;
    // The handle is a 6-pixel square in the bottom corner of the selection's last cell: the right
    // corner in left-to-right mode, the left corner otherwise. A cell ending at right 200 and
    // bottom 100 gives x 194 to 199 and y 94 to 99.
    if (FSelectionResizer && FSelectionRectangle) {
        TRect r = CellRect(Selection().Right, Selection().Bottom);
        r.Top = r.Bottom - 6;
        if (BiDiMode() == bdLeftToRight)
            r.Left = r.Right - 6;
        else
            r.Right = r.Left + 6;
        onHandle = PointIn(r, X, Y);
    }

    // 13. A press on the selection that moves more than 3 pixels starts a drag.
    if (FSelectionClick && ACol >= 0 && ARow >= 0 && PrimaryButtonDown() &&
        (std::abs(X - Clickposx) > 3 || std::abs(Y - Clickposy) > 3) && FDragDropSettings->OleDropSource() &&
        GridState() != gsColSizing && !onHandle) {
        // Cleared first, so one press tries a drag at most once. The threshold is more than 3
        // pixels on either axis from the press point: moving from (100, 50) to (103, 50) starts
        // nothing, while (104, 50) does.
        FSelectionClick = false;
        // A drag that is not allowed goes on as a range selection.
        if (!StartOleDrag(X, Y, ACol, ARow) && GridState() == gsNormal)
            SetGridState(gsSelecting);
    }

    if (!IsDesigning()) {
        // 14. Sizing flags and whether a move may go on.
        if (GridState() == gsColSizing)
            ColSized = true;
        if (GridState() == gsRowSizing)
            RowSized = true;
        // The move events may refuse a move at any point of the drag. A refusal returns the grid
        // to gsNormal before the framework's move in step 21 sees the gesture.
        bool allow = true;
        if (GridState() == gsColMoving && OnColumnMove)
            OnColumnMove(this, Movecell, allow);
        else if (GridState() == gsRowMoving && OnRowMove)
            OnRowMove(this, Movecell, allow);
        if (!allow)
            SetGridState(gsNormal);

        // 15. Moves the grid carries out itself.
        if ((GridState() == gsRowMoving || GridState() == gsColMoving) && RowCount() > 1 &&
            (X != Clickposx || Y != Clickposy) && FEnhRowColMove && !FSizingFixed && !FSizingFixedR)
            EnhancedMoveFeedback(X, Y, ACol, ARow);

        // 16. What a press here would do.
        FMouseSelectMode = onHandle ? msResize : msNormal;
        // cursorKept means a select-mode or link cursor owns the cursor, so step 18 must not put
        // FOldCursor back.
        bool cursorKept = false;
        // In the fixed rows, the top-left corner cells select everything. Header cells over
        // scrolling columns select whole columns, except on a sizing border, where the press must
        // size instead.
        if (ARow >= 0 && ARow < FixedRows() && ACol >= 0) {
            if (ACol < FixedCols() && FMouseActions->AllSelect()) {
                FMouseSelectMode = msAll;
                cursorKept = true;
            } else if (ACol >= FixedCols() && FMouseActions->ColSelect() && !OnFixedSizingBorder(X, Y)) {
                FMouseSelectMode = msColumn;
                cursorKept = true;
            }
        }
        // A visible footer takes the last row, so with RowCount 20, row selection reaches row 18
        // instead of 19.
        const Integer lastRow = RowCount() - (FooterIsFixedLastRow() ? 2 : 1);
        // Row selection is offered in the fixed columns on non-fixed rows, or on a fixed row right
        // after step 9 scrolled up, and never over a sizing border or a node glyph.
        if (ACol >= 0 && ACol < FixedCols() && ARow >= 0 && ARow <= lastRow &&
            (ARow >= FixedRows() || scrolledUp) && FMouseActions->RowSelect() && !OnFixedSizingBorder(X, Y) &&
            !IsInNodeGlyph(ARow, X)) {
            FMouseSelectMode = msRow;
            cursorKept = true;
        }
        // Set so that CursorChanged keeps the select mode chosen here.
        if (cursorKept)
            Invokedchange = true;

        // 17. Links.
        MouseMoveLinks(X, Y, cursorKept);

        // 18. Back to the grid's own cursor.
        if (!cursorKept)
            SetGridCursor(FOldCursor);
    }

    // 19. The hint and the balloon follow the cell under the mouse.
    {
        // ResolveBaseCell may map the cell to a different base cell, which is turned back into a
        // display column. Cells that resolve to the same base count as one place for the hint and
        // the balloon.
        Integer baseCol = ACol;
        Integer baseRow = ARow;
        if (ACol >= 0 && ARow >= 0) {
            Integer realBase = 0;
            if (ResolveBaseCell(RealColIndex(ACol), ARow, realBase, baseRow))
                baseCol = DisplColIndex(realBase);
        }
        // A shown hint is cancelled only once the mouse leaves its base cell; -1 marks that no
        // hint position is recorded.
        if (FLastHintPos.X >= 0 && FLastHintPos.Y >= 0 &&
            (baseCol != FLastHintPos.X || baseRow != FLastHintPos.Y)) {
            Application->CancelHint();
            FLastHintPos = TPoint(-1, -1);
        }
        // TTM_POP hides the tooltip's balloon. Any change of base cell hides it, and the recorded
        // position is reset.
        if (FBalloonSettings->Enable() && (baseCol != FLastBalloonPos.X || baseRow != FLastBalloonPos.Y)) {
            if (FHToolTip != nullptr)
                SendMessageW(FHToolTip, TTM_POP, 0, 0);
            FLastBalloonPos = TPoint(-1, -1);
        }
    }

    // 20. A drag selection repaints what it covers.
    if (GridState() == gsSelecting && FSelectionRectangle && !(Selection() == FMoveSelection)) {
        // FMoveSelection is the selection last repainted, so an unchanged selection is not painted
        // again on every move.
        const TGridRect s = Selection();
        RepaintRect(TRect(s.Left, s.Top, s.Right, s.Bottom));
        FMoveSelection = s;
    }

    // 21. The framework grid's move: range selection, sizing and moving.
    TBaseGrid::MouseMove(Shift, X, Y);
    // While the button is held with KeepHorizScroll, the horizontal scroll that the framework's
    // move may have caused is undone back to FOldKeepLeftCol. Column moves are exempt, since they
    // scroll on purpose.
    if (FNavigation->KeepHorizScroll() && FMouseKeepDown && GridState() != gsColMoving) {
        StartUpdate();
        SetLeftCol(FOldKeepLeftCol);
        ResetUpdate();
    }
    // Runs after the framework's move, so a sizing that the framework has just started already
    // gets its events and hint.
    SizingFeedback(X, Y, ARow);
    if (FEnhRowColMove && (GridState() == gsRowMoving || GridState() == gsColMoving)) {
        // The move above may have scrolled the lines under the arrows.
        PlaceMoveArrows();
        Update();
    }

    // 22.
    if (!(Selection() == before)) {
        // Compared with the selection from the start of this move: one DoSelectionChanged per
        // move, however many steps changed it.
        const TGridRect s = Selection();
        DoSelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
}

void TAdvStringGrid::HoverCell(Integer ACol, Integer ARow) {
    // 5. The cell under the mouse.
    if (ACol >= 0 && ARow >= 0) {
        // The new hover row is repainted first, then the old one, unless rows have been removed so
        // that it no longer exists.
        if (HoverRow() && ARow != FHoverRowIdx) {
            const Integer old = FHoverRowIdx;
            FHoverRowIdx = ARow;
            RepaintRow(ARow);
            if (old >= 0 && old < RowCount())
                RepaintRow(old);
        }
        // The in-cell scroll bar stands over the right edge of the cell that has one; its scroll
        // messages are the scroll bars' own.
        const Integer realCol = RealColIndex(ACol);
        // The bar is 17 pixels wide against the cell's right edge, inside the grid lines: a cell
        // ending at x 300 with GridLineWidth 1 places it at x 282, 1 pixel below the cell top, 2
        // pixels shorter than the cell.
        if (HasScrollBar(realCol, ARow)) {
            FScrollCol = ACol;
            FScrollRow = ARow;
            const TRect r = CellRect(ACol, ARow);
            const TScrollProp prop = GetScrollProp(realCol, ARow);
            const Integer top = r.Top + GridLineWidth();
            const Integer left = r.Right - 17 - GridLineWidth();
            // The bar is rebuilt only when it is not already showing at this cell's position, so
            // moves within the cell keep the position the user scrolled to.
            const bool placed =
                FScrollBar->Visible() && FScrollBar->Top() == top && FScrollBar->Left() == left;
            // A cell whose page covers its whole range gets no bar.
            if (prop.PageSize < prop.Range && !placed) {
                FScrollBar->SetKind(sbVertical);
                FScrollBar->SetMin(0);
                FScrollBar->SetMax(prop.Range);
                FScrollBar->SetPageSize(prop.PageSize);
                FScrollBar->SetBounds(left, top, 17, r.Bottom - r.Top - 2 * GridLineWidth());
                FScrollBar->SetPosition(GetScrollPosition(realCol, ARow));
                FScrollBar->SetVisible(true);
            }
        } else {
            FScrollBar->SetVisible(false);
        }
        // With hrAll the strip also serves fixed rows; otherwise only non-fixed rows. On a row it
        // does not serve, the strip is hidden; with no buttons, it is left as it is.
        const bool rowFits = FHoverButtons->Rows() == hrAll || ARow >= FixedRows();
        if (FHoverButtons->Enabled() && FHoverButtons->Buttons()->Count() > 0 && rowFits)
            ShowHoverButtons(ARow);
        else if (FHoverButtons->Enabled() && !rowFits)
            HideButtonForm();
    } else if (FHoverButtons->Enabled()) {
        // Outside every cell the strip is hidden.
        HideButtonForm();
    }

    // 6. The hovered fixed cell.
    if (FHoverFixedCells != hfNone && !FNoMouseLeave) {
        // While FNoMouseLeave is set, the hovered fixed cell stays as it is. Otherwise the
        // position is recorded for any cell, but only fixed cells are repainted, both the one left
        // and the one entered.
        const Integer oldCol = FHoverFixedX;
        const Integer oldRow = FHoverFixedY;
        FHoverFixedX = ACol;
        FHoverFixedY = ARow;
        const auto inFixed = [this](Integer c, Integer r) {
            return c >= 0 && r >= 0 && (r < FixedRows() || c < FixedCols());
        };
        const bool moved = oldCol != ACol || oldRow != ARow;
        if (moved && inFixed(oldCol, oldRow))
            RepaintCell(RealColIndex(oldCol), oldRow);
        if (moved && inFixed(ACol, ARow))
            RepaintCell(RealColIndex(ACol), ARow);
    }

    // 7. The hot header of the list-view look.
    if (FLook == glListView && (FHotFixedCell.X != ACol || FHotFixedCell.Y != ARow)) {
        // The hot header changes on every change of cell. Each of the old and new cells is
        // repainted only when it lies in a fixed row or column; (-1, -1) repaints nothing.
        const auto fixedCell = [this](const TPoint& p) {
            return p.X >= 0 && p.Y >= 0 && (p.X < FixedCols() || p.Y < FixedRows());
        };
        if (fixedCell(FHotFixedCell))
            RepaintCell(RealColIndex(FHotFixedCell.X), FHotFixedCell.Y);
        FHotFixedCell = TPoint(ACol, ARow);
        if (fixedCell(FHotFixedCell))
            RepaintCell(RealColIndex(ACol), ARow);
    }
}

// ---- The hover-button strip

void TAdvStringGrid::CreateHoverButtonControls() {
    // The buttons are laid left to right from x 0, in collection order. Each button's Tag is its
    // collection index, which DoHoverButtonClick maps back to the item. The strip becomes as wide
    // as all buttons together.
    THoverButtonsCollection* items = FHoverButtons->Buttons();
    Integer left = 0;
    for (Integer i = 0; i < items->Count(); ++i) {
        THoverButtonsCollectionItem* item = items->Items(i);
        auto* button = new TAsgSpeedButton(FButtonForm.get());
        button->SetParent(FButtonForm.get());
        button->SetImages(GridImages());
        button->SetImageIndex(item->ImageIndex());
        button->SetPicture(item->Picture());
        button->SetHint(item->Hint());
        // A button shows a hint only when its item has hint text.
        button->SetShowHint(!item->Hint().empty());
        button->SetFlat(item->Flat());
        button->SetEnabled(item->Enabled());
        button->SetCaption(item->Caption());
        button->SetTop(0);
        button->SetLeft(left);
        button->SetTag(i);
        button->OnClick = [this](TObject* Sender) { DoHoverButtonClick(Sender); };
        // The buttons cover the strip, so the mouse leaves the strip from one of them; the strip itself
        // hears no leave then.
        button->OnMouseLeave = [this](TObject*) { HideButtonFormOffStrip(); };
        // Items with no width keep the button's own width, which still counts toward the strip's
        // width.
        if (item->Width() > 0)
            button->SetWidth(item->Width());
        left += button->Width();
    }
    // With no buttons, the strip keeps its width.
    if (left > 0)
        FButtonForm->SetWidth(left);
}

// Hides the strip unless the cursor is inside its window rectangle. Both the grid and the buttons
// call this, so moving between them keeps the strip. A strip without a window handle counts as
// left.
void TAdvStringGrid::HideButtonFormOffStrip() {
    if (FButtonForm == nullptr)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT strip{};
    const bool onStrip = FButtonForm->HandleAllocated() && GetWindowRect(FButtonForm->Handle(), &strip) &&
                         PtInRect(&strip, cursor);
    if (!onStrip)
        HideButtonForm();
}

// The hovered row becomes the current row, so the click event's Row() is the row the strip stands
// beside. The buttons are created only on the strip's first showing.
void TAdvStringGrid::ShowHoverButtons(Integer ARow) {
    if (ARow != Row())
        SetRow(ARow);
    if (FButtonForm->ControlCount() == 0)
        CreateHoverButtonControls();
    const TRect R = CellRect(FHoverButtons->Column(), ARow);
    const Integer width = FButtonForm->Width();
    TPoint at(R.Left, R.Top);
    // For a cell from x 100 to 180 and a strip 60 wide, the four positions give x 40, 100, 120 and
    // 180. The strip's top always matches the cell's top.
    switch (FHoverButtons->Position()) {
    case hbLeftFromColumnLeft:
        at.X = R.Left - width;
        break;
    case hbRightFromColumnLeft:
        break;
    case hbLeftFromColumnRight:
        at.X = R.Right - width;
        break;
    case hbRightFromColumnRight:
        at.X = R.Right;
        break;
    }
    // The strip is a window of its own, placed in screen coordinates.
    at = ClientToScreen(at);
    const Integer height = FButtonForm->Height();
    FButtonForm->SetBounds(at.X, at.Y, width, height);
    // The strip floats over the grid without taking the activation from the grid's form.
    const HWND strip = FButtonForm->Handle();
    SetWindowPos(strip, HWND_TOPMOST, at.X, at.Y, width, height, SWP_NOACTIVATE);
    ShowWindow(strip, SW_SHOWNOACTIVATE);
}

// The Tag is checked against the current item count before it indexes the collection; any other
// sender is ignored.
void TAdvStringGrid::DoHoverButtonClick(TObject* Sender) {
    if (!OnHoverButtonClick)
        return;
    auto* button = dynamic_cast<TComponent*>(Sender);
    THoverButtonsCollection* items = FHoverButtons->Buttons();
    if (button == nullptr || button->Tag() < 0 || button->Tag() >= items->Count())
        return;
    OnHoverButtonClick(this, Row(), items->Items(static_cast<Integer>(button->Tag())));
}

// Outside the grid's cells it returns without touching cursorKept, so the caller restores the
// grid's cursor. A plain text cell with a URL scheme gets the link cursor when FURLShow is set.
void TAdvStringGrid::MouseMoveLinks(Integer X, Integer Y, bool& cursorKept) {
    Integer ACol = -1;
    Integer ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return;
    const Integer realCol = RealColIndex(ACol);
    const String text = Cells(realCol, ARow);
    const bool html = CellTextKind(text, FEnableHTML) == CellKindHTML;
    if (FURLShow && !html && HasURLScheme(text)) {
        cursorKept = true;
        SetGridCursor(LinkCursor);
    }
    if (html) {
        String hint;
        Integer link = -1;
        String controlID;
        String controlType;
        String controlValue;
        TRect controlRect;
        String anchor =
            HTMLAnchorAt(ACol, ARow, X, Y, hint, link, controlID, controlType, controlValue, controlRect);
        // The previous hover cell is repainted when the mouse leaves it or when a link was hovered
        // there. The current cell is repainted unless neither the old nor the new hover is a link,
        // so the underline follows the link index.
        if (FURLUnderlineOnHover) {
            const bool otherCell = FHoverCell.X != ACol || FHoverCell.Y != ARow;
            if ((otherCell && FHoverCell.X >= 0) || FHoverlink != -1) {
                if (FHoverCell.X >= 0)
                    RepaintCell(RealColIndex(FHoverCell.X), FHoverCell.Y);
            }
            FHoverCell = TPoint(ACol, ARow);
            if (!(FHoverlink == -1 && link == -1)) {
                FHoverlink = link;
                RepaintCell(realCol, ARow);
            }
        }
        if (!anchor.empty() || !hint.empty()) {
            // OnAnchorHint gets the hint text, or the anchor when the link has no hint.
            String shown = hint.empty() ? anchor : hint;
            if (OnAnchorHint)
                OnAnchorHint(this, ARow, ACol, shown);
            // The shown application hint is cancelled only when the mouse reaches a different
            // anchor with a different hint after one was recorded; the first hint is only
            // recorded.
            if (hint != FLastAnchorHint && !FLastAnchorHint.empty() && anchor != FAnchor) {
                FLastAnchorHint = hint;
                Application->CancelHint();
            } else if (FLastAnchorHint.empty()) {
                FLastAnchorHint = hint;
            }
            cursorKept = true;
            SetGridCursor(LinkCursor);
            // OnAnchorEnter fires once per change of anchor, not on every move. The return skips
            // the exit handling below, so FAnchor stays while the mouse is on an anchor.
            if (anchor != FAnchor) {
                if (OnAnchorEnter)
                    OnAnchorEnter(this, ARow, ACol, anchor);
                FAnchor = anchor;
            }
            return;
        }
    } else if (FURLUnderlineOnHover &&
               (((FHoverCell.X != ACol || FHoverCell.Y != ARow) && FHoverCell.X >= 0) || FHoverlink != -1)) {
        // A non-HTML cell clears the link hover and repaints the cell that had it.
        FHoverlink = -1;
        if (FHoverCell.X >= 0)
            RepaintCell(RealColIndex(FHoverCell.X), FHoverCell.Y);
        FHoverCell = TPoint(-1, -1);
    }
    // The anchor left is the one the event names.
    if (!FAnchor.empty()) {
        // FAnchor is cleared before the event. The row and column passed are those under the mouse
        // now, not where the anchor was.
        const String left = FAnchor;
        FAnchor.clear();
        if (OnAnchorExit)
            OnAnchorExit(this, ARow, ACol, left);
    }
}

void TAdvStringGrid::EnhancedMoveFeedback(Integer X, Integer Y, Integer ACol, Integer ARow) {
    // Without a move button, there is no feedback at all.
    if (MoveButton == nullptr)
        return;
    // Each move asks OnColumnMoving or OnRowMoving whether a drop here is allowed; a refusal shows
    // the no-drop cursor at the end.
    bool mayDrop = true;
    DoStartBlockFocus();
    const bool columns = GridState() == gsColMoving;
    const bool showCells = FDragDropSettings->ShowCells();
    // With ShowCells a snapshot of the moved line's visible cells follows the mouse instead of the header
    // button.
    if (showCells && columns && Movecell >= FixedCols() && ARow >= 0)
        BuildMoveForm(TGridRect{Movecell, 0, Movecell, TopRow() + VisibleRowCount() - FixedRows()});
    else if (showCells && !columns && Movecell >= FixedRows() && ACol >= 0)
        BuildMoveForm(TGridRect{0, Movecell, LeftCol() + VisibleColCount() - FixedCols(), Movecell});
    // The button imitates the header: for columns, the caption of the moved column's row 0, the
    // moved column's width and the height of the row under the mouse; rows do the same with column
    // 0.
    if (columns && Movecell >= FixedCols() && ARow >= 0) {
        MoveButton->SetCaption(Cells(RealColIndex(Movecell), 0));
        MoveButton->SetWidth(ColWidths(Movecell));
        MoveButton->SetHeight(RowHeights(ARow));
        MoveButton->Invalidate();
    } else if (!columns && Movecell >= FixedRows() && ACol >= 0) {
        MoveButton->SetCaption(Cells(0, Movecell));
        MoveButton->SetHeight(RowHeights(Movecell));
        MoveButton->SetWidth(ColWidths(ACol));
        MoveButton->Invalidate();
    }
    // MoveOfsX and MoveOfsY keep the point where the line was grabbed under the mouse.
    const TPoint at = ClientToScreen(TPoint(X - MoveOfsX, Y - MoveOfsY));
    if (showCells) {
        PlaceMoveForm(at);
    } else {
        MoveButton->SetLeft(at.X);
        MoveButton->SetTop(at.Y);
    }

    // The index on the axis that is not being moved is 0.
    if (columns) {
        FMoveColInd = ACol;
        FMoveRowInd = 0;
        if (OnColumnMoving)
            OnColumnMoving(this, ACol, mayDrop);
    } else {
        FMoveColInd = 0;
        FMoveRowInd = ARow;
        if (OnRowMoving)
            OnRowMoving(this, ARow, mayDrop);
    }

    // Scrolling past the edges while not all lines show.
    if (columns && VisibleColCount() < ColCount() - FixedCols()) {
        // Column moves scroll one column per move: left while X is inside the fixed columns' total
        // width (no grid lines counted, so widths 64 give 64), right once X passes the grid's
        // width.
        Integer fixedWidth = 0;
        for (Integer c = 0; c < FixedCols(); ++c)
            fixedWidth += ColWidths(c);
        if (X < fixedWidth && LeftCol() > FixedCols()) {
            SetLeftCol(LeftCol() - 1);
            Repaint();
        } else if (X > Width() && LeftCol() + VisibleColCount() < ColCount()) {
            SetLeftCol(LeftCol() + 1);
            Repaint();
        }
    } else if (!columns && VisibleRowCount() < RowCount() - FixedRows()) {
        Integer fixedHeight = 0;
        for (Integer r = 0; r < FixedRows(); ++r)
            fixedHeight += RowHeights(r);
        if (Y < fixedHeight && TopRow() > FixedRows()) {
            SetTopRow(TopRow() - 1);
            Repaint();
        } else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
            SetTopRow(TopRow() + 1);
            Repaint();
        }
    }

    // On the first feedback the button appears, unless the snapshot stands in for it, and the
    // parent window takes the focus.
    if (!MoveButton->Visible()) {
        if (!showCells)
            MoveButton->SetVisible(true);
        if (Parent() != nullptr && Parent()->HandleAllocated())
            ::SetFocus(Parent()->Handle());
    }
    // Enabled marks that feedback has started; PlaceMoveArrows and EndEnhancedMoveFeedback read
    // it.
    if (!MoveButton->Enabled())
        MoveButton->SetEnabled(true);
    Screen()->SetCursor(mayDrop ? crDrag : crNoDrop);
}

void TAdvStringGrid::MoveMarkPlaced() {
    // The arrows are placed again whenever the framework moves its mark.
    TBaseGrid::MoveMarkPlaced();
    PlaceMoveArrows();
}

void TAdvStringGrid::PlaceMoveArrows() {
    const bool columns = GridState() == gsColMoving;
    if (!FEnhRowColMove || !(columns || GridState() == gsRowMoving) || MoveButton == nullptr ||
        !MoveButton->Enabled())
        return;
    // MoveDropPosition gives the line the move would drop on.
    const Integer target = MoveDropPosition();
    TArrowWindow* before = columns ? ArwD.get() : ArwL.get(); // above the header, left of the row
    TArrowWindow* after = columns ? ArwU.get() : ArwR.get();  // below the header, right of the row
    // No arrows where the release would move nothing: on the moved line itself, outside the view.
    const bool shown = columns ? target >= FixedCols() && target != Movecell && target >= LeftCol() &&
                                     target - LeftCol() < VisibleColCount()
                               : target >= FixedRows() && target != Movecell && target >= TopRow() &&
                                     target - TopRow() < VisibleRowCount() &&
                                     !(FooterIsFixedLastRow() && target == RowCount() - 1);
    // Hidden arrows leave no stale marker at a previous target.
    if (!shown) {
        before->SetVisible(false);
        after->SetVisible(false);
        return;
    }
    // The arrows point at the line the moved one will stand beside: the target's leading edge when it
    // moves back, its trailing edge when it moves on.
    const TRect cell = columns ? CellRect(target, 0) : CellRect(0, target);
    const TPoint topLeft = ClientToScreen(TPoint(cell.Left, cell.Top));
    const TPoint bottomRight = ClientToScreen(TPoint(cell.Right, cell.Bottom));
    if (columns) {
        // Moving column 2 to column 5 puts the arrows 5 pixels before column 5's right edge;
        // moving column 5 to 2 puts them 5 pixels before column 2's left edge. The after arrow
        // sits below the cell and the before arrow 8 pixels above its top.
        const Integer x = target < Movecell ? topLeft.X - 5 : topLeft.X + ColWidths(target) - 5;
        after->SetBounds(x, bottomRight.Y, after->Width(), after->Height());
        before->SetBounds(x, topLeft.Y - 8, before->Width(), before->Height());
    } else {
        // Row arrows follow the same rule on the vertical axis: the before arrow 10 pixels left of
        // the row and the after arrow at its right end.
        const Integer y = target < Movecell ? topLeft.Y - 5 : topLeft.Y - 5 + RowHeights(target);
        before->SetBounds(topLeft.X - 10, y, before->Width(), before->Height());
        after->SetBounds(bottomRight.X, y, after->Width(), after->Height());
    }
    before->SetVisible(true);
    after->SetVisible(true);
}

void TAdvStringGrid::EndEnhancedMoveFeedback() {
    // The header button is enabled from the move's first feedback on.
    const bool shown = MoveButton != nullptr && MoveButton->Enabled();
    if (MoveButton != nullptr) {
        MoveButton->SetEnabled(false);
        MoveButton->SetVisible(false);
    }
    FreeMoveForm();
    HideMoveArrows();
    // Only the drag cursors set by the feedback are reset; a cursor set by anyone else stays.
    if (Screen()->Cursor() == crDrag || Screen()->Cursor() == crNoDrop)
        Screen()->SetCursor(crDefault);
    if (shown)
        DoEndBlockFocus();
}

// Column and row fixed sizing may both be active; each draws its line once more at the stored
// position after its flags are cleared.
void TAdvStringGrid::CancelFixedSizing() {
    if (FSizingFixed) {
        FSizingFixed = false;
        FSizeFixed = false;
        DrawColSizingLine(FSizeFixedX);
    }
    if (FSizingFixedR) {
        FSizingFixedR = false;
        FSizeFixedR = false;
        DrawRowSizingLine(FSizeFixedY);
    }
}

void TAdvStringGrid::MouseGestureCancelled(TGridState state) {
    // The framework's handling runs first. Gestures other than moving and sizing, with no fixed
    // sizing active, end there.
    TBaseGrid::MouseGestureCancelled(state);
    const bool moving = state == gsColMoving || state == gsRowMoving;
    const bool sizing = state == gsColSizing || state == gsRowSizing || FSizingFixed || FSizingFixedR;
    if (!moving && !sizing)
        return;
    CancelFixedSizing();
    if (moving) {
        EndEnhancedMoveFeedback();
        // The pressed header and the lines the move painted over come back as they are.
        if (state == gsColMoving)
            RepaintRow(0);
        else
            RepaintCol(0);
    }
    // Hides the sizing hint that SizingFeedback showed.
    if (FScrollHintWnd != nullptr && FScrollHintShow)
        HideScrollHint();
    // Cleared so the cancelled sizing does not count as a sizing that took place;
    // FGestureCancelled records the cancel.
    ColSized = false;
    RowSized = false;
    FGestureCancelled = true;
}

// Each move during a sizing reports the size to the sizing events and, when enabled, in a hint. A
// size is the mouse position minus the line's start and the grab offset, clamped: column 3
// starting at 200 with Clickposdx 4 gives 96 at X 300, and MinMouseLineSize at X 150.
void TAdvStringGrid::SizingFeedback(Integer X, Integer Y, Integer ARow) {
    const bool colSizing = GridState() == gsColSizing || FSizingFixed;
    const bool rowSizing = GridState() == gsRowSizing || FSizingFixedR;
    // The size the release would give: a line dragged to or past its cell's start gives the least size.
    const auto dragged = [](Integer size) { return std::max(size, MinMouseLineSize); };
    if (colSizing && OnColumnSizing) {
        if (FSizingFixed)
            OnColumnSizing(this, 0, dragged(FSizeFixedX));
        else if (Colclicked >= 0)
            OnColumnSizing(this, Colclicked,
                           dragged(X - CellRect(Colclicked, std::max(ARow, 0)).Left - Clickposdx));
    }
    // With no clicked row, the last row is taken, in column 0.
    const Integer sizedRow = Rowclicked >= 0 ? Rowclicked : RowCount() - 1;
    const Integer sizedRowCol = Rowclicked >= 0 ? std::max(Colclicked, 0) : 0;
    if (rowSizing && OnRowSizing) {
        if (FSizingFixedR)
            OnRowSizing(this, 0, dragged(FSizeFixedY));
        else
            OnRowSizing(this, sizedRow, dragged(Y - CellRect(sizedRowCol, sizedRow).Top - Clickposdy));
    }
    // The hint shows only while designing or with FHintShowSizing, only during a sizing, and only
    // with a hint window.
    if (!(IsDesigning() || FHintShowSizing) || !(colSizing || rowSizing) || FScrollHintWnd == nullptr)
        return;
    String text;
    // Fixed sizing anchors the hint at cell (0, 0). The text is HTML, such as cw=<b>96</b>,
    // measured at most 200 pixels wide.
    TRect anchor = CellRect(0, 0);
    if (FSizingFixed) {
        text = u"cw=<b>" + IntToStr(dragged(FSizeFixedX)) + u"</b>";
    } else if (FSizingFixedR) {
        text = u"rh=<b>" + IntToStr(dragged(FSizeFixedY)) + u"</b>";
    } else if (colSizing) {
        // With no clicked column, the last column is taken, with row 0.
        const Integer c = Colclicked >= 0 ? Colclicked : ColCount() - 1;
        const Integer r = Colclicked >= 0 ? std::max(Rowclicked, 0) : 0;
        anchor = CellRect(c, r);
        text = u"cw=<b>" + IntToStr(dragged(X - anchor.Left - Clickposdx)) + u"</b>";
    } else {
        anchor = CellRect(sizedRowCol, sizedRow);
        text = u"rh=<b>" + IntToStr(dragged(Y - anchor.Top - Clickposdy)) + u"</b>";
    }
    const TRect size = FScrollHintWnd->CalcHintRect(200, text, nullptr);
    FScrollHintWnd->SetColor(FHintColor);
    const TPoint at = ClientToScreen(TPoint(anchor.Left, anchor.Top));
    FScrollHintWnd->ActivateHint(Bounds(at.X, at.Y, size.Width(), size.Height()), text);
    FScrollHintShow = true;
}

// ---- Entering and leaving, the cursor

void TAdvStringGrid::CMMouseEnter(TMessage& Message) {
    TBaseGrid::CMMouseEnter(Message);
    // With AutoFocus, entering the grid takes the focus when the grid can have it and lacks it.
    if (FMouseActions->AutoFocus() && !Focused() && CanFocus())
        SetFocus();
}

void TAdvStringGrid::CMMouseLeave(TMessage& Message) {
    TBaseGrid::CMMouseLeave(Message);
    // The select mode and border flags are cleared even while FNoMouseLeave is set, so no select
    // or split cursor outlives the mouse leaving.
    FMouseSelectMode = msNormal;
    FSizeFixed = false;
    FSizeFixedR = false;
    if (FNoMouseLeave)
        return;
    // The hover coordinates are cleared before the repaint, so the cell paints unhovered.
    if (FHoverFixedCells != hfNone && (FHoverFixedX != -1 || FHoverFixedY != -1)) {
        const Integer col = FHoverFixedX;
        const Integer row = FHoverFixedY;
        FHoverFixedX = -1;
        FHoverFixedY = -1;
        if (col >= 0 && row >= 0)
            RepaintCell(RealColIndex(col), row);
    }
    if (FLook == glListView && FHotFixedCell.X >= 0 && FHotFixedCell.Y >= 0 &&
        (FHotFixedCell.X < FixedCols() || FHotFixedCell.Y < FixedRows()))
        RepaintCell(RealColIndex(FHotFixedCell.X), FHotFixedCell.Y);
    // The hover row is cleared before its repaint and repainted only if it still exists.
    if (HoverRow() && FHoverRowIdx != -1) {
        const Integer row = FHoverRowIdx;
        FHoverRowIdx = -1;
        if (row < RowCount())
            RepaintRow(row);
    }
    // The strip stays while the mouse moves from the grid onto its buttons.
    if (FHoverButtons->Enabled())
        HideButtonFormOffStrip();
}

void TAdvStringGrid::WMSetCursor(TMessage& Message) {
    POINT screen{};
    GetCursorPos(&screen);
    const TPoint point = ScreenToClient(TPoint(screen));
    // Select-mode cursors win except during a sizing; msAll and msResize share one cursor. A
    // result of 1 tells Windows the cursor is set, so no default cursor follows.
    if (FMouseSelectMode != msNormal && GridState() != gsRowSizing && GridState() != gsColSizing) {
        switch (FMouseSelectMode) {
        case msColumn:
            ::SetCursor(GridCursor(ColumnSelectCursor));
            break;
        case msRow:
            ::SetCursor(GridCursor(RowSelectCursor));
            break;
        case msAll:
        case msResize:
            ::SetCursor(GridCursor(SelectAllCursor));
            break;
        default:
            break;
        }
        Message.Result = 1;
    } else if (FCellSelectorMode) {
        ::SetCursor(GridCursor(CellSelectorCursor));
        Message.Result = 1;
    } else {
        // Otherwise the framework sets its cursor first, then DoGetCellCursor may replace it for
        // the cell under the mouse.
        TBaseGrid::WMSetCursor(Message);
        Integer col = -1;
        Integer row = -1;
        MouseToCell(point.X, point.Y, col, row);
        if (col != -1 && row != -1)
            DoGetCellCursor(col, row, point.X, point.Y);
    }
    // A fixed border under the mouse or a fixed sizing in progress overrides everything with a
    // split cursor, column before row.
    if (FSizeFixed || FSizingFixed) {
        ::SetCursor(Screen()->Cursors(crHSplit));
        Message.Result = 1;
    } else if (FSizeFixedR || FSizingFixedR) {
        ::SetCursor(Screen()->Cursors(crVSplit));
        Message.Result = 1;
    }
}

void TAdvStringGrid::CursorChanged() {
    // A cursor change the grid did not make itself ends the select mode. The flag is one-shot:
    // each change clears it.
    if (!Invokedchange)
        FMouseSelectMode = msNormal;
    Invokedchange = false;
}

// ---- Sizing refused

// OnColumnSize and OnRowSize are asked only when the mouse would start sizing, and may refuse it.
void TAdvStringGrid::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index,
                                     Integer& SizingPos, Integer& SizingOfs, TGridDrawInfo& FixedInfo) {
    // The framework decides the state, Index and positions first; a refusal turns the state back
    // to gsNormal, so no sizing starts.
    TBaseGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
    // The events name the line the framework sizes, which for a thin line is not the cell left of or
    // above the point.
    if (State == gsColSizing && OnColumnSize) {
        // The cell 6 pixels left of the point decides whether the point lies in the fixed rows.
        // Only there is OnColumnSize asked, about the line Index.
        const TGridCoord cell = MouseCoord(X - 6, Y);
        if (cell.Y >= 0 && cell.Y < FixedRows() && cell.X >= 0) {
            bool allow = true;
            OnColumnSize(this, Index, allow);
            if (!allow)
                State = gsNormal;
        }
    }
    if (State == gsRowSizing && OnRowSize) {
        // For rows, the cell 6 pixels above the point must lie in the fixed columns before
        // OnRowSize is asked.
        const TGridCoord cell = MouseCoord(X, Y - 6);
        if (cell.X >= 0 && cell.X < FixedCols() && cell.Y >= 0) {
            bool allow = true;
            OnRowSize(this, Index, allow);
            if (!allow)
                State = gsNormal;
        }
    }
}
