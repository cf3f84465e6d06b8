// The Tab move of the current cell, shared by the key handling and every in-place editor, and the small
// navigation routines it and the Enter advance use.
#include <algorithm>

#include "grid/engine/AdvGrid.h"

// ---- Navigation routines

Integer TAdvStringGrid::FirstSelectableCol(Integer ARow) {
    // Scans from column 0, fixed columns included. Returns -1 when no cell of the row can be
    // selected.
    for (Integer c = 0; c < ColCount(); ++c)
        if (IsSelectableCell(c, ARow))
            return c;
    return -1;
}

Integer TAdvStringGrid::LastSelectableCol(Integer ARow) {
    for (Integer c = ColCount() - 1; c >= 0; --c)
        if (IsSelectableCell(c, ARow))
            return c;
    return -1;
}

// Example: with RowCount 10 and one fixed footer, row 8 is the last data row. With a visible
// floating footer, row 8 also qualifies through the second test.
bool TAdvStringGrid::IsLastDataRow() {
    return Row() == RowCount() - FFixedFooters - 1 || (FFloatingFooter->Visible() && Row() == RowCount() - 2);
}

void TAdvStringGrid::AppendAutoRow() {
    // OnCanAddRow can veto the append by clearing allow.
    bool allow = true;
    if (OnCanAddRow)
        OnCanAddRow(this, allow);
    if (!allow)
        return;
    // The appended row goes before a visible floating footer; the new data row starts empty whatever
    // the rows beyond the count still held.
    AppendEmptyRow();
    // The index of the new data row: above a visible floating footer, otherwise the last row.
    const Integer added = FFloatingFooter->Visible() ? RowCount() - 2 : RowCount() - 1;
    // Clears every column, including hidden ones, so no leftover values show in the new row.
    ClearRect(0, added, ColCount() + NumHiddenColumns() - 1, added);
    // With footers below the data, the current row is moved down by one.
    if (FFloatingFooter->Visible() || FFixedFooters > 0)
        SetRow(Row() + 1);
    if (FFloatingFooter->Visible())
        CalcFooter(-1);
    if (OnAutoAddRow)
        OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
}

// ---- Tab advance

bool TAdvStringGrid::TabAdvance(bool Backward) {
    // Stays true unless a step hands the Tab to the parent.
    bool result = true;
    if (FNavigation->AlwaysEdit())
        HideInplaceEdit();
    // OnKeyDown sees a synthetic Tab, shifted when moving backward. Changing the key cancels the
    // move and still returns true.
    if (OnKeyDown) {
        Word key = VK_TAB;
        OnKeyDown(this, key, Backward ? TShiftState{ssShift} : TShiftState{});
        if (key != VK_TAB)
            return result;
    }
    // Re-entry guard: while a walk runs, FLastTabCol and FLastTabRow hold its start cell, and they
    // are reset to -1 at the end.
    if (Col() == FLastTabCol && Row() == FLastTabRow)
        return result;
    const Integer startCol = Col();
    const Integer startRow = Row();
    FLastTabCol = startCol;
    FLastTabRow = startRow;

    // A cell that may not be entered is passed by stepping again. One full pass over the grid without a
    // cell to land on ends the walk where it began.
    const Integer limit = (ColCount() + 1) * (RowCount() + 1);
    Integer steps = 0;
    bool again = true;
    bool landed = false;
    while (again) {
        const Integer fromCol = Col();
        const Integer fromRow = Row();
        again = false;
        // The result is combined with AND, so a single step that posts the Tab to the parent makes
        // the whole call return false.
        result = TabAdvanceStep(Backward, again) && result;
        ++steps;
        // When editing is enabled, a cell that cannot be edited is also stepped over.
        if (!again && Options().Contains(goEditing) && !IsEditable(Col(), Row()))
            again = true;
        if (!again) {
            landed = true;
            break;
        }
        const bool moved = Col() != fromCol || Row() != fromRow;
        const bool backAtStart = Col() == startCol && Row() == startRow;
        if (!moved || backAtStart || steps >= limit)
            break;
    }
    // If no cell was accepted, the focus goes back to the start cell, with FForceSel set for that
    // move.
    if (!landed && (Col() != startCol || Row() != startRow)) {
        FForceSel = true;
        FocusCell(startCol, startRow);
        FForceSel = false;
    }

    // Auto-edit opens only on a cell the walk accepted, and not on click-control cells.
    if (landed && FNavigation->AdvanceAutoEdit() && !IsClickControlCell(RealColIndex(Col()), Row()))
        ClickGridCell(Col(), Row());
    // A merged start cell is repainted so its old focus drawing is cleared.
    if (IsMergedCell(RealColIndex(startCol), startRow))
        RepaintCell(startCol, startRow);
    FLastTabCol = -1;
    FLastTabRow = -1;
    if (FNavigation->AlwaysEdit() && CanFocus())
        SetFocus();
    return result;
}

// Sets recursed when the caller must take another step. Returns false only when the Tab was posted
// to the parent.
bool TAdvStringGrid::TabAdvanceStep(bool Backward, bool& recursed) {
    // The range runs from the first column after the node columns to the column before the visible
    // right fixed columns.
    const Integer firstCol = GetNodeFixedCols();
    const Integer rightFixed = GetVisibleFixedRightCols();
    const Integer lastCol = ColCount() - rightFixed - 1;
    const Integer lastDataRow = RowCount() - FFixedFooters - 1;
    const bool rowWise = FNavigation->TabAdvanceDirection() == adLeftRight;
    bool endOfGrid = false;

    auto selectable = [this](Integer c, Integer r) { return IsSelectableCell(c, r); };
    auto baseCell = [this](Integer c, Integer r) { return IsBaseCell(RealColIndex(c), r); };
    // The DB grid moves the row first and then the column. Otherwise the selection is set to the
    // single cell.
    auto selectSingle = [this](Integer c, Integer r) {
        if (FIsDBVersion) {
            SetRow(r);
            SetCol(c);
        } else {
            SetSelection(TGridRect{c, r, c, r});
        }
    };

    // Column-wise backward moves up one row. From the first data row it wraps to the last data row
    // of the previous column, and from firstCol to lastCol.
    if (Backward && !rowWise) {
        if (Row() > FixedRows()) {
            SetRow(Row() - 1);
        } else {
            SetRow(lastDataRow);
            SetCol(Col() > firstCol ? Col() - 1 : lastCol);
        }
    } else if (Backward) {
        if (Col() > firstCol) {
            Integer a = 1;
            // Looks left for a cell that is both selectable and a base cell, skipping the inner
            // cells of merges.
            while (Col() - a >= firstCol && !(selectable(Col() - a, Row()) && baseCell(Col() - a, Row())))
                ++a;
            // When nothing is found to the left, the walk moves to the last selectable cell of the
            // previous row. From the first row it wraps to the last data row and scrolls that cell
            // to the middle.
            if (Col() - a < firstCol) {
                const bool firstRow = Row() <= FixedRows();
                const Integer row = firstRow ? lastDataRow : Row() - 1;
                const Integer c = LastSelectableCol(row);
                if (c >= 0)
                    selectSingle(c, row);
                if (firstRow)
                    ScrollInView(Col(), Row(), spMiddle);
                SnapToBaseCell();
            } else {
                SetCol(Col() - a);
            }
        } else {
            Integer a = 1;
            while (lastCol + 1 - a >= FixedCols() && !selectable(lastCol + 1 - a, Row()))
                ++a;
            // Never lands left of the fixed columns, even if no cell in the row is selectable.
            const Integer c = std::max(lastCol + 1 - a, FixedCols());
            const Integer row = Row() > FixedRows() ? Row() - 1 : lastDataRow;
            SetCol(c);
            SetRow(row);
        }
    } else if (!rowWise) {
        // Column-wise forward skips the merged cell's vertical span. Example: row 3 spanning Y = 2
        // moves to row 6. A negative span counts as 0.
        const Integer spanY = std::max(0, CellSpan(RealColIndex(Col()), Row()).Y);
        if (Row() + spanY + 1 <= lastDataRow) {
            SetRow(Row() + spanY + 1);
        } else {
            GotoFirstDataRow();
            if (Col() < lastCol) {
                SetCol(Col() + 1);
            } else {
                SetCol(firstCol);
                endOfGrid = true;
            }
        }
    } else {
        const Integer spanX = std::max(0, CellSpan(RealColIndex(Col()), Row()).X);
        const Integer colEnd = ColCount() - rightFixed;
        if (Col() + spanX + 1 < colEnd) {
            Integer b = 1;
            while (Col() + spanX + b < colEnd && !selectable(Col() + spanX + b, Row()))
                ++b;
            // When no selectable cell is left in the row, the walk goes to the next row.
            // OnRowChanging, OnCellChanging and OnColChanging each can veto, and a row with no
            // selectable cell falls back to FixedCols.
            if (Col() + spanX + b >= colEnd) {
                FForceSel = true;
                if (Row() < lastDataRow) {
                    const Integer c = FirstSelectableCol(Row() + 1);
                    bool allow = true;
                    if (OnRowChanging)
                        OnRowChanging(this, Row(), Row() + 1, allow);
                    if (allow && OnCellChanging)
                        OnCellChanging(this, Row(), Col(), Row() + 1, c, allow);
                    if (allow && OnColChanging)
                        OnColChanging(this, Col(), c, allow);
                    if (allow) {
                        SetCol(c < 0 ? FixedCols() : c);
                        SetRow(Row() + 1);
                    }
                } else {
                    // On the last data row the walk wraps to the first selectable cell of row
                    // FixedRows and marks the end of the grid.
                    const Integer c = FirstSelectableCol(FixedRows());
                    if (c >= 0)
                        selectSingle(c, FixedRows());
                    endOfGrid = true;
                }
                FForceSel = false;
            } else {
                SetCol(Col() + spanX + b);
                // Landing inside a merge asks the caller for another step.
                if (!baseCell(Col(), Row()))
                    recursed = true;
            }
        } else if (Row() >= lastDataRow) {
            // A row is appended only when AdvanceInsert is on and TabToNextAtEnd is off.
            // Otherwise, or when DoCanAddRow vetoes, the walk wraps to the first data row.
            if (FNavigation->TabToNextAtEnd() || !FNavigation->AdvanceInsert()) {
                GotoFirstDataRow();
            } else {
                bool allow = true;
                DoCanAddRow(allow);
                if (allow) {
                    // The new row goes above a visible floating footer.
                    if (FFloatingFooter->Visible()) {
                        InsertRows(RowCount() - 1, 1);
                        SetRow(RowCount() - 2);
                    } else {
                        SetRowCount(RowCount() + 1);
                        SetRow(RowCount() - 1);
                    }
                    if (OnAutoAddRow)
                        OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
                } else {
                    GotoFirstDataRow();
                }
            }
            const Integer c = FirstSelectableCol(Row());
            if (c >= 0)
                SetCol(c);
            endOfGrid = true;
        } else {
            Integer d = firstCol;
            // Finds the first base, selectable cell of the next row, starting at firstCol.
            while (d < ColCount() && !(baseCell(d, Row() + 1) && selectable(d, Row() + 1)))
                ++d;
            if (d < ColCount()) {
                FForceSel = true;
                SetCol(d);
                FForceSel = false;
                SetRow(Row() + 1);
            } else {
                // If the next row has no such cell, the walk skips to the first later row with any
                // selectable cell. If there is none, it parks at the bottom-right cell and asks
                // for another step.
                Integer f = Row() + 2;
                while (f < RowCount() && FirstSelectableCol(f) < 0)
                    ++f;
                if (f < RowCount()) {
                    SetRow(f);
                    SetCol(FirstSelectableCol(f));
                } else {
                    SetRow(RowCount() - 1);
                    SetCol(ColCount() - 1);
                    recursed = true;
                }
            }
        }
    }

    // At the end of the grid with TabToNextAtEnd set, the Tab is posted to the parent, which moves
    // the focus on. The current cell has already wrapped by then.
    if (endOfGrid && Parent() != nullptr && FNavigation->TabToNextAtEnd()) {
        if (Parent()->HandleAllocated())
            PostMessageW(Parent()->WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
        return false;
    }
    return true;
}
