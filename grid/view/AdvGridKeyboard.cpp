// The grid's keyboard: its key entry points (WM_KEYDOWN, KeyDown, KeyPress, KeyUp, WM_KEYUP, WM_CHAR and
// WM_GETDLGCODE) and the stages WM_KEYDOWN runs before and after the framework's key handling (scroll-only
// moves, Home and End, skipping fixed cells, cell controls, the search footer, clipboard shortcuts, row
// insertion and deletion, select-all and the disjunct selections by key).
#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridSearch.h"
#include "platform/framework/Forms.h"
#include "render/AsgHTMLE.h"

namespace {

bool IsNavigationKey(Word key) {
    return key >= VK_PRIOR && key <= VK_DOWN;
}

bool KeyHeld(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

bool HoldsFormControl(const String& text, bool enableHTML) {
    return CellTextKind(text, enableHTML) == 1 && ContainsControlTag(text);
}

// A disjunct cell selection entry: the row in the high 16 bits, the column in the low.
Integer CellEntry(Integer ACol, Integer ARow) {
    return ARow * 65536 + ACol;
}

// The rectangle with its corners in ascending order.
TGridRect Normalised(TGridRect rect) {
    if (rect.Left > rect.Right)
        std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom)
        std::swap(rect.Top, rect.Bottom);
    return rect;
}

bool IsArrowKey(Word key) {
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

} // namespace

void TAdvStringGrid::FireKeyDown(Word key, TShiftState shift) {
    // The handler gets a copy: what it does to the key is not read back.
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TAdvStringGrid::NotifySelectionMove() {
    const TGridRect selection = Selection();
    if (selection == FMoveSelection)
        return;
    DoSelectionChanged(selection.Left, selection.Top, selection.Right, selection.Bottom);
    FMoveSelection = selection;
}

struct TAdvStringGrid::TKeyDown {
    explicit TKeyDown(TMessage& Message) : message(Message) {}

    // The key as it stands now: a step that takes the key clears it.
    Word Key() const { return static_cast<Word>(message.WParam); }

    TMessage& message;
    TShiftState shift; // the events hear only the left Alt key
    bool ctrl = false;
    bool shifted = false;
    bool altDown = false;  // either Alt key, which row insertion and deletion test
    Word entryKey = 0;     // the key as it came
    Integer startLeft = 0; // the view and cell the key started from
    Integer startCol = 0;
    Integer startRow = 0;
    Integer visRows = 0;
    bool rowSelect = false;
    bool keepHorizontal = false; // a vertical move in row-select mode keeps the view's left column
    bool enterOrF2 = false;
    bool searchFooter = false; // the search footer shows when the key comes
    Integer rememberedTop = 0; // the top row before the framework's key handling
    bool locked = false;       // an update lock is held around the framework's key handling
    Integer selectionRow = 0;  // the row the disjunct selection takes: where the move arrived
};

void TAdvStringGrid::WMKeyDown(TMessage& Message) {
    TKeyDown down(Message);
    BeginKeyDown(down);
    if (ScrollOnlyKey(down) || EditKeyRefused(down))
        return;
    ClickControlKey(down);
    if ((down.entryKey == VK_HOME || down.entryKey == VK_END) &&
        HomeEndKey(Message, down.entryKey, down.shift, down.startCol, down.startRow, down.startLeft))
        return;
    if (HorizontalKey(down) || TabKey(down))
        return;
    PrepareNavigationKey(down);
    if (KeyBesideSearchFooter(down))
        return;
    PassKeyOn(down);
    if (ShortCutKey(down))
        return;
    SelectDisjunctByKey(down);
    RowAndEditKeys(down);
    NotifySelectionMove();
}

// The modifiers and the cell, view and selection the key starts from.
void TAdvStringGrid::BeginKeyDown(TKeyDown& down) {
    if (KeyHeld(VK_CONTROL))
        down.shift += ssCtrl;
    if (KeyHeld(VK_SHIFT))
        down.shift += ssShift;
    if (KeyHeld(VK_LMENU))
        down.shift += ssAlt;
    down.ctrl = down.shift.Contains(ssCtrl);
    down.shifted = down.shift.Contains(ssShift);
    down.altDown = KeyHeld(VK_MENU);

    const Word entryKey = down.Key();
    down.entryKey = entryKey;
    down.startLeft = LeftCol();
    down.startCol = Col();
    down.startRow = Row();
    FMoveSelection = Selection();
    down.visRows = VisibleRowCount();
    down.rowSelect = Options().Contains(goRowSelect);
    down.keepHorizontal =
        (entryKey == VK_PRIOR || entryKey == VK_NEXT || entryKey == VK_UP || entryKey == VK_DOWN) &&
        down.rowSelect && down.startLeft != FixedCols() && FNavigation->KeepHorizScroll();
    down.enterOrF2 = entryKey == VK_RETURN || entryKey == VK_F2;
}

void TAdvStringGrid::SwallowKey(TKeyDown& down) {
    FireKeyDown(down.Key(), down.shift);
    down.message.WParam = 0;
    down.message.Result = 1;
}

// Scroll-only navigation moves the view and never the current cell.
bool TAdvStringGrid::ScrollOnlyKey(TKeyDown& down) {
    if (!FNavigation->MoveScrollOnly())
        return false;
    const Integer visRows = down.visRows;
    switch (down.entryKey) {
    case VK_PRIOR:
        SetTopRow(visRows + FixedRows() < TopRow() ? TopRow() - visRows : FixedRows());
        break;
    case VK_NEXT:
        if (TopRow() + visRows < RowCount())
            SetTopRow(TopRow() + visRows);
        break;
    case VK_END:
        SetTopRow(RowCount() - visRows);
        break;
    case VK_HOME:
        SetTopRow(FixedRows());
        break;
    case VK_UP:
        if (TopRow() > FixedRows())
            SetTopRow(TopRow() - 1);
        break;
    case VK_DOWN:
        if (TopRow() + visRows < RowCount())
            SetTopRow(TopRow() + 1);
        break;
    default:
        return false;
    }
    down.message.Result = 1;
    return true;
}

// Enter and F2 open an editor only where the cell may be edited: editing on double click only lets them
// turn editing on, range select and edit and read-only cells swallow them, a form control in the cell
// takes them, and Enter on a read-only cell reaches the form's key events with key preview and nothing
// without.
bool TAdvStringGrid::EditKeyRefused(TKeyDown& down) {
    const Integer startCol = down.startCol;
    const Integer startRow = down.startRow;
    if (FMouseActions->EditOnDblClickOnly() && down.enterOrF2 && !Options().Contains(goEditing)) {
        const bool rangeSelectAndEdit = FMouseActions->RangeSelectAndEdit();
        FMouseActions->SetRangeSelectAndEdit(true);
        const bool editable = IsEditable(startCol, startRow);
        FMouseActions->SetRangeSelectAndEdit(rangeSelectAndEdit);
        if (editable)
            SetOptions(Options() + TGridOptions{goEditing});
    }

    if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing) && down.enterOrF2 &&
        !IsEditable(startCol, startRow)) {
        SwallowKey(down);
        return true;
    }

    // Ctrl+F goes to the search footer's edit; the key then takes its usual way.
    if (down.entryKey == 'F' && down.shift.Contains(ssCtrl) && FSearchFooter->Visible() &&
        FSearchPanel->Edit()->CanFocus())
        FSearchPanel->Edit()->SetFocus();

    if (down.enterOrF2) {
        if (Options().Contains(goEditing) && !IsEditable(Col(), Row())) {
            SwallowKey(down);
            return true;
        }
        if (HoldsFormControl(Cells(RealColIndex(Col()), Row()), FEnableHTML)) {
            down.message.Result = 1;
            return true;
        }
    }

    if (down.entryKey == VK_RETURN && !IsEditable(Col(), Row())) {
        TCustomForm* form = FindParentForm(this);
        if (form != nullptr && form->KeyPreview())
            TBaseGrid::WMKeyDown(down.message);
        else
            SwallowKey(down);
        return true;
    }
    return false;
}

// Space toggles the cell's control; Enter and Space press its button.
void TAdvStringGrid::ClickControlKey(TKeyDown& down) {
    const Integer startCol = down.startCol;
    const Integer startRow = down.startRow;
    const Integer realStartCol = RealColIndex(startCol);
    if (!((down.entryKey == VK_RETURN || down.entryKey == VK_SPACE) &&
          IsClickControlCell(realStartCol, startRow)))
        return;
    bool mayEdit = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
    CanEditCell(realStartCol, startRow, mayEdit);
    const bool space = down.entryKey == VK_SPACE;
    if ((mayEdit || FControlLook->CheckAlwaysActive()) && space && HasCheckBox(realStartCol, startRow)) {
        ToggleCheck(realStartCol, startRow, true);
        if (FShowModified->Enabled()) {
            SetRowModified(startRow, true);
            RepaintCell(0, startRow);
        }
        bool state = false;
        GetCheckBoxState(realStartCol, RealRowIndex(startRow), state);
        DoCheckBoxClick(startCol, startRow, state);
    }
    if ((mayEdit || FControlLook->RadioAlwaysActive()) && space && IsRadio(realStartCol, startRow)) {
        CycleRadio(realStartCol, startRow, false);
        Integer index = -1;
        GetRadioIdx(realStartCol, startRow, index);
        if (OnRadioClick)
            OnRadioClick(this, realStartCol, startRow, index);
    }
    if ((mayEdit || FControlLook->RadioAlwaysActive()) && space && HasRadioButton(realStartCol, startRow)) {
        SetRadioButtonColumnIndex(realStartCol, startRow);
        if (OnRadioButtonClick)
            OnRadioButtonClick(this, realStartCol, startRow);
    }
    if (mayEdit && HasButton(realStartCol, startRow))
        DoButtonClick(startCol, startRow);
    RepaintCell(Col(), Row());
}

// Left and right contract and expand a node row's merged cell; in row-select mode they scroll the view,
// and the key ends there unless left and right move in the row.
bool TAdvStringGrid::HorizontalKey(TKeyDown& down) {
    const Word entryKey = down.entryKey;
    if ((entryKey == VK_RIGHT || entryKey == VK_LEFT) && IsNode(Row()) && IsMergedCell(Col(), Row())) {
        if (entryKey == VK_RIGHT)
            ExpandNode(RealRowIndex(Row()));
        else
            ContractNode(RealRowIndex(Row()));
    }

    if ((entryKey == VK_LEFT || entryKey == VK_RIGHT) && down.rowSelect && !IsNode(Row()) &&
        ColCount() > VisibleColCount()) {
        const bool leftRight = FNavigation->LeftRightRowSelect();
        if (!leftRight || down.ctrl) {
            if (entryKey == VK_LEFT && LeftCol() > FixedCols())
                SetLeftCol(LeftCol() - 1);
            if (entryKey == VK_RIGHT && VisibleColCount() + LeftCol() < ColCount())
                SetLeftCol(LeftCol() + 1);
        }
        if (!leftRight) {
            FireKeyDown(down.Key(), down.shift);
            down.message.Result = 0;
            return true;
        }
    }
    return false;
}

// Tab advances through the cells as the grid's tab settings say.
bool TAdvStringGrid::TabKey(TKeyDown& down) {
    if (!(down.entryKey == VK_TAB && !KeyHeld(VK_CONTROL) && Options().Contains(goTabs)))
        return false;
    TabAdvance(KeyHeld(VK_SHIFT));
    const TGridRect selection = Selection();
    if (selection != FMoveSelection)
        DoSelectionChanged(selection.Left, selection.Top, selection.Right, selection.Bottom);
    return true;
}

// Fixed cells are skipped, an arrow down past the last row appends one, and the selection rectangle is
// repainted where it moved.
void TAdvStringGrid::PrepareNavigationKey(TKeyDown& down) {
    if (FNavigation->SkipFixedCells() && SkipFixedCellsKey(down.Key(), down.shift))
        down.message.WParam = 0;

    if (down.entryKey == VK_DOWN && FNavigation->AppendOnArrowDown()) {
        const bool floating = FFloatingFooter->Visible();
        if ((!floating && Row() == RowCount() - 1 - FFixedFooters) || (floating && Row() == RowCount() - 2))
            AppendAutoRow();
    }

    if (Selection() != FMoveSelection && FSelectionRectangle) {
        InvalidateCellRange(Selection());
        FMoveSelection = Selection();
    }
}

// The search footer covers the bottom of the view: the last row is kept clear of it. A move past the
// last row or column ends here; others that may scroll run under an update lock.
bool TAdvStringGrid::KeyBesideSearchFooter(TKeyDown& down) {
    down.searchFooter = FSearchFooter->Visible();
    down.rememberedTop = TopRow();
    if (!(down.searchFooter && TopRow() >= RowCount() - down.visRows))
        return false;
    const bool lastRow = Row() >= RowCount() - 1;
    const Word k = down.Key();
    if (k == VK_DOWN && lastRow) {
        ScrollAboveSearchFooter();
        down.message.Result = 1;
        FireKeyDown(k, down.shift);
        return true;
    }
    if ((k == VK_RIGHT && lastRow && Col() == ColCount() - 1) ||
        (k == VK_LEFT && lastRow && Col() == FixedCols())) {
        down.message.Result = 1;
        FireKeyDown(k, down.shift);
        return true;
    }
    if (lastRow && (k == VK_NEXT || k == VK_END || k == VK_LEFT || k == VK_RIGHT || k == VK_DOWN)) {
        BeginUpdate();
        down.locked = true;
    }
    if (!down.locked && k != VK_SHIFT && k != VK_MENU && !IsNavigationKey(k)) {
        BeginUpdate();
        down.locked = true;
    }
    return false;
}

// The framework's key handling, with the search footer's last row kept in view and the left column kept
// for vertical moves in row-select mode.
void TAdvStringGrid::PassKeyOn(TKeyDown& down) {
    if (down.keepHorizontal)
        BeginUpdate();
    // A key a stage took (its code cleared) is not handed on: OnKeyDown heard it already.
    if (down.Key() != 0)
        TBaseGrid::WMKeyDown(down.message);

    if (down.searchFooter) {
        const Word k = down.Key();
        if (TopRow() >= RowCount() - down.visRows && k != VK_SHIFT && k != VK_MENU && !IsNavigationKey(k))
            SetTopRow(down.rememberedTop);
        if (down.locked)
            EndUpdate();
        if ((k == VK_NEXT || k == VK_END || k == VK_LEFT || k == VK_RIGHT || k == VK_DOWN) &&
            FSearchFooter->Visible() && Row() == RowCount() - 1) {
            const Integer limit = ClientHeight() - SearchPanelHeight() + 2;
            // Scrolling ends where the view cannot go further down.
            while (CellRect(Col(), Row()).Bottom > limit) {
                const Integer top = TopRow();
                SetTopRow(top + 1);
                if (TopRow() <= top)
                    break;
            }
        }
    }

    if (down.keepHorizontal) {
        SetLeftCol(down.startLeft);
        EndUpdate();
    }

    // Taken before a shortcut may insert a row.
    down.selectionRow = FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent()
                            ? RealRowIndex(Row())
                            : Row();
}

// The clipboard shortcuts, Insert for a new row and Ctrl+A for select-all.
bool TAdvStringGrid::ShortCutKey(TKeyDown& down) {
    if (FNavigation->AllowClipboardShortCuts() && ClipboardShortCut(down.Key(), down.shift))
        return true;

    if (down.Key() == VK_INSERT && FNavigation->AllowInsertRow() && !down.ctrl && !down.shifted &&
        !down.altDown)
        InsertRowKey();

    return down.Key() == u'A' && down.ctrl && SelectAllKey();
}

// Navigation keys carry the disjunct row and column selections along; Space toggles the current line.
void TAdvStringGrid::SelectDisjunctByKey(TKeyDown& down) {
    const Integer selectionRow = down.selectionRow;
    const Word k = down.Key();
    if (IsNavigationKey(k)) {
        if (FMouseActions->DisjunctRowSelect()) {
            if (!down.shifted && !down.ctrl)
                ClearRowSelectAll();
            if (down.shifted)
                SelectionToRowSelect(true);
            else
                SetRowSelect(selectionRow, true);
        }
        if (FMouseActions->DisjunctColSelect()) {
            if (!down.shifted && !down.ctrl)
                ClearColSelect();
            if (down.shifted)
                SelectionToColSelect(true);
            else
                SetColSelect(Col(), true);
        }
    }
    if (k == VK_SPACE) {
        if (FMouseActions->DisjunctRowSelect())
            SetRowSelect(selectionRow, !GetRowSelect(selectionRow));
        if (FMouseActions->DisjunctColSelect())
            SetColSelect(Col(), !GetColSelect(Col()));
    }
}

// Delete removes the row; Ctrl+Tab past the last column before the fixed right columns goes on in the
// next row; Enter and F2 remember the cell for validation and open a form control's editor.
void TAdvStringGrid::RowAndEditKeys(TKeyDown& down) {
    const Word k = down.Key();
    if (k == VK_DELETE && FNavigation->AllowDeleteRow() && !down.altDown &&
        RowCount() - FFixedFooters - FixedRows() >= 1)
        DeleteRowKey();

    if (k == VK_TAB && Options().Contains(goTabs) && FFixedRightCols > 0 &&
        down.startCol == ColCount() + NumHiddenColumns() - FFixedRightCols - 1) {
        if (down.startRow == RowCount() - FFixedFooters - 1)
            SetRow(FixedRows());
        else if (Row() + 1 < RowCount())
            SetRow(Row() + 1);
        SetCol(GetNodeFixedCols());
    }

    if (k == VK_RETURN || k == VK_F2) {
        StoreOldCell(Col(), Row());
        if (ContainsControlTag(Cells(RealColIndex(Col()), Row())))
            EditHTMLControl(RealColIndex(Col()), Row(), String());
        if (k == VK_F2) {
            Word hooked = k;
            KeyDownHook(hooked, down.shift);
        }
    }
}

bool TAdvStringGrid::HomeEndKey(TMessage& Message, Word key, TShiftState shift, Integer startCol,
                                Integer startRow, Integer startLeft) {
    const THomeEndAction action = FNavigation->HomeEndKey();
    const bool ctrl = shift.Contains(ssCtrl);
    const bool shifted = shift.Contains(ssShift);
    const bool rowSelect = Options().Contains(goRowSelect);
    const bool guarded = FFixedRowAlways && RowCount() == 1;
    auto finish = [&]() {
        FireKeyDown(key, shift);
        Message.Result = 0;
        NotifySelectionMove();
        return true;
    };
    auto platform = [&]() {
        TBaseGrid::WMKeyDown(Message);
        return true;
    };
    auto disjunctRowUpdate = [&](Integer target) {
        // From the start row to the target row, so that the target row is the current one.
        const TGridRect rows{0, startRow, ColCount() - 1, target};
        if (FMouseActions->DisjunctRowSelect()) {
            if (!shifted) {
                ClearRowSelectAll();
            } else {
                SetSelection(rows);
            }
            SelectionToRowSelect(false);
        } else if (shifted) {
            SetSelection(rows);
        }
    };
    auto keptScrollRestore = [&]() {
        if (rowSelect && FNavigation->KeepHorizScroll()) {
            StartUpdate();
            SetLeftCol(startLeft);
            ResetUpdate();
        }
    };
    auto rowEnd = [&]() {
        FireKeyDown(key, shift);
        Message.Result = 0;
        keptScrollRestore();
        NotifySelectionMove();
        return true;
    };
    const Integer visRows = VisibleRowCount();

    if (key == VK_HOME) {
        if (action == heFirstLastCell && !ctrl) {
            SetCol(FixedCols());
            SetRow(FixedRows());
            SnapToBaseCell();
            return finish();
        }
        if (action == heFirstLastRow && !ctrl) {
            if (guarded)
                return platform();
            SetRow(FixedRows());
            SnapToBaseCell();
            disjunctRowUpdate(FixedRows());
            return rowEnd();
        }
        if (action == heFirstLastColumn && ctrl) {
            if (shifted) {
                // Shift extends the selection to the first cell, as Ctrl+Shift+End extends it to the last:
                // the anchor stays where the selection began.
                const Integer first = FirstSelectableCol(FixedRows());
                TCustomGrid::FocusCell(first >= 0 ? first : Col(), FixedRows(), false);
                SnapToBaseCell(false);
            } else {
                SetRow(FixedRows());
                const Integer first = FirstSelectableCol(Row());
                if (first >= 0)
                    SetCol(first);
                SnapToBaseCell();
            }
            SetLeftCol(GetNodeFixedCols());
            return finish();
        }
        if (action == heFirstLastColumn && !rowSelect) {
            if (guarded)
                return platform();
            if (shifted) {
                SetSelection(TGridRect{FixedCols(), Row(), startCol, Row()});
                RepaintRow(Row());
            } else {
                const Integer first = FirstSelectableCol(Row());
                if (first >= 0)
                    SetCol(first);
                SnapToBaseCell();
                SetLeftCol(GetNodeFixedCols());
            }
            return finish();
        }
        return false;
    }

    if (action == heFirstLastCell && !ctrl) {
        SetCol(ColCount() - 1);
        SetRow(RowCount() - 1);
        SnapToBaseCell();
        return finish();
    }
    if (action == heFirstLastRow && !ctrl) {
        if (guarded)
            return platform();
        const bool floating = FFloatingFooter->Visible();
        SetRow(floating && RowCount() > 2 ? RowCount() - 2 : RowCount() - FFixedFooters - 1);
        if (FFixedFooters > 0 && !floating)
            SetTopRow(RowCount() - visRows);
        SnapToBaseCell();
        disjunctRowUpdate(Row());
        if (floating)
            SetTopRow(RowCount() - visRows);
        return rowEnd();
    }
    if (action == heFirstLastColumn && !ctrl && !rowSelect) {
        if (guarded)
            return platform();
        if (shifted) {
            SetSelection(TGridRect{startCol, Row(), ColCount() - FFixedRightCols - 1, Row()});
            RepaintRow(Row());
        } else {
            SetCol(ColCount() - 1);
            SnapToBaseCell();
            SetLeftCol(std::max(FixedCols(), ColCount() - VisibleColCount()));
        }
        return finish();
    }
    return false;
}

bool TAdvStringGrid::SkipFixedCellsKey(Word key, TShiftState shift) {
    const bool rowSel = Options().Contains(goRowSelect);
    const bool rightToLeft = UseRightToLeftAlignment();
    const Integer colEnd = ColCount() - FFixedRightCols;
    const Integer row = Row();
    const Integer col = Col();
    const bool higher = (key == VK_RIGHT && !rightToLeft) || (key == VK_LEFT && rightToLeft);
    const bool lower = (key == VK_LEFT && !rightToLeft) || (key == VK_RIGHT && rightToLeft);

    if (higher) {
        if (col < colEnd && col + 1 < ColCount() && IsFixed(col + 1, row)) {
            Integer c = col;
            while (c + 1 < colEnd && IsFixed(c + 1, row))
                ++c;
            if (c + 1 < colEnd && !IsFixed(c + 1, row))
                SetCol(c + 1);
            FireKeyDown(key, shift);
            return true;
        }
        return false;
    }
    if (lower) {
        if (col > FixedCols() && IsFixed(col - 1, row)) {
            Integer c = col;
            while (c - 1 >= FixedCols() && IsFixed(c - 1, row))
                --c;
            if (c - 1 >= FixedCols() && !IsFixed(c - 1, row))
                SetCol(c - 1);
            FireKeyDown(key, shift);
            return true;
        }
        return false;
    }
    if (key == VK_UP) {
        if (row > FixedRows() && IsFixed(col, row - 1)) {
            Integer r = row;
            while (r - 1 >= FixedRows() && IsFixed(col, r - 1) && !rowSel)
                --r;
            if (r - 1 >= FixedRows() && (rowSel || !IsFixed(col, r - 1)))
                SetRow(r - 1);
            FireKeyDown(key, shift);
            return true;
        }
        return false;
    }
    if (key == VK_DOWN) {
        const Integer rowEnd = RowCount() - FFixedFooters;
        if (row < rowEnd && row + 1 < RowCount() && IsFixed(col, row + 1)) {
            Integer r = row;
            while (r + 1 < rowEnd && IsFixed(col, r + 1) && !rowSel)
                ++r;
            if (r + 1 < rowEnd && (rowSel || !IsFixed(col, r + 1)))
                SetRow(r + 1);
            FireKeyDown(key, shift);
            return true;
        }
    }
    return false;
}

bool TAdvStringGrid::ClipboardShortCut(Word key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl);
    const bool shifted = shift.Contains(ssShift);
    const TGridRect before = Selection();
    bool allow = true;
    if ((ctrl && key == u'X') || (shifted && key == VK_DELETE)) {
        if (OnClipboardCut)
            OnClipboardCut(this, allow);
        if (allow) {
            CutSelectionToClipboard();
            if (OnClipboardCutDone)
                OnClipboardCutDone(this, before);
        }
        return true;
    }
    if ((ctrl && key == u'V') || (shifted && key == VK_INSERT)) {
        if (OnClipboardPaste)
            OnClipboardPaste(this, allow);
        if (allow)
            PasteSelectionFromClipboard();
        return true;
    }
    if (ctrl && (key == u'C' || key == VK_INSERT)) {
        if (OnClipboardCopy)
            OnClipboardCopy(this, allow);
        if (allow) {
            CopySelectionToClipboard();
            if (OnClipboardCopyDone)
                OnClipboardCopyDone(this, before);
        }
        return true;
    }
    return false;
}

void TAdvStringGrid::InsertRowKey() {
    bool allow = true;
    DoCanInsertRow(Row(), allow);
    if (!allow)
        return;
    const Integer real = RealRowIndex(Row());
    Integer target = Row();
    const bool filterActive = FilterActive();
    SetFilterActive(false);
    // With the filter off the displayed index is the stored one.
    if (real < RowCount())
        SetRow(real);
    Integer at = 0;
    if (FNavigation->InsertPosition() == pInsertAfter) {
        if (FFixedRowAlways && FixedRows() == RowCount()) {
            at = RealRowIndex(Row());
            target = 1;
        } else if (Row() < RowCount()) {
            at = RealRowIndex(Row()) + 1;
            if (RowCount() > target + 1)
                ++target;
        } else {
            at = RealRowIndex(Row());
        }
    } else {
        at = RealRowIndex(Row());
    }
    InsertRowAuto(at);
    if (OnAutoInsertRow)
        OnAutoInsertRow(this, at);
    FModified = true;
    SetFilterActive(filterActive);
    SetRow(std::min(target, RowCount() - 1));
    CalcFooter(-1);
}

void TAdvStringGrid::DeleteRowKey() {
    const Integer real = RealRowIndex(Row());
    const bool filterActive = FilterActive();
    SetFilterActive(false);
    bool allow = true;
    if (OnCanDeleteRow)
        OnCanDeleteRow(this, real, allow);
    if (!allow) {
        SetFilterActive(filterActive);
        return;
    }
    DeleteRowAuto(real);
    SetFilterActive(filterActive);
    if (FFloatingFooter->Visible() && Row() == RowCount() - 1)
        SetRow(RowCount() - 2);
    StoreOldCell(Col(), Row());
    FModified = true;
    CalcFooter(-1);
}

bool TAdvStringGrid::SelectAllKey() {
    if (!Options().Contains(goRowSelect) && !Options().Contains(goRangeSelect))
        return true;
    const TGridRect range{GetNodeFixedCols(), FixedRows(), ColCount() - FFixedRightCols - 1,
                          RowCount() - FFixedFooters - 1};
    if (range.Right < range.Left || range.Bottom < range.Top)
        return true;
    if (FMouseActions->DisjunctRowSelect())
        for (Integer r = FixedRows(); r <= range.Bottom; ++r)
            SetRowSelect(r, true);
    if (FMouseActions->DisjunctCellSelect()) {
        // The cells become the cell selection; the current cell stays where it was.
        const TGridRect current{Col(), Row(), Col(), Row()};
        SelectCells(FixedCols(), FixedRows(), range.Right, range.Bottom);
        SetSelection(current);
        return true;
    }
    KeyDownHookEx(range.Left, range.Top, range.Right, range.Bottom);
    SetSelection(range);
    FocusCell(range.Right, range.Bottom);
    // A click on the last cell leaves the grid as a range select that ends there would.
    const TRect rect = CellRect(range.Right, range.Bottom);
    MouseDown(mbLeft, TShiftState{}, rect.Left + 2, rect.Top + 2);
    MouseUp(mbLeft, TShiftState{}, rect.Left + 2, rect.Top + 2);
    FocusCell(range.Right, range.Bottom);
    SelectRangeAroundBlocks(range);
    return true;
}

void TAdvStringGrid::KeyPress(Char& Key) {
    auto tell = [this, &Key] {
        if (OnKeyPress)
            OnKeyPress(this, Key);
    };
    if (Key == 27) {
        if (Options().Contains(goEditing) && FEditMode)
            RestoreCellCache();
        tell();
        return;
    }
    if (Key == 13) {
        const bool advance = FNavigation->AdvanceOnEnter();
        if (!advance && !IsEditable(Col(), Row())) {
            tell();
            Key = 0;
            return;
        }
        if (advance && RowCount() == FFixedRowsMin) {
            tell();
            if (FNavigation->AdvanceInsert()) {
                SetRowCount(RowCount() + 1);
                ClearRows(RowCount() - 1, 1);
            }
            return;
        }
        const Integer enterCol = RealColIndex(Col());
        if (!Focused() || IsClickControlCell(enterCol, Row())) {
            if (CanFocus())
                SetFocus();
            AdvanceCell(Col(), Row(), FEditMode, false, true, false, false);
            if (!FNavigation->AdvanceAutoEdit()) {
                tell();
                Key = 0;
                return;
            }
            if (IsClickControlCell(enterCol, Row())) {
                tell();
                if (advance)
                    ShowInplaceEdit();
                return;
            }
        }
    }
    if (!Options().Contains(goEditing) && FNavigation->AutoGotoWhenSorted())
        TypeAheadKey(Key);
    TBaseGrid::KeyPress(Key);
}

void TAdvStringGrid::KeyUp(Word& Key, TShiftState Shift) {
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
        SearchInc.clear();
        break;
    default:
        break;
    }
    const TGridRect noted = Normalised(Selection());
    const Word key = Key;
    TBaseGrid::KeyUp(Key, Shift);

    const bool tab = key == VK_TAB && Options().Contains(goTabs);
    if (FNavigation->AlwaysEdit() && (IsArrowKey(key) || tab) && !IsClickControlCell(Col(), Row()))
        ShowInplaceEdit();

    // The selection reported is remembered, so that a key that moves nothing reports nothing.
    const TGridRect selection = Normalised(Selection());
    if (!(selection == FMoveSelection) && (key == VK_TAB || IsArrowKey(key))) {
        DoSelectionChanged(selection.Left, selection.Top, selection.Right, selection.Bottom);
        FMoveSelection = selection;
    }

    const bool editing = Options().Contains(goEditing);
    if (!FMouseActions->DisjunctCellSelect() || editing)
        return;
    if (Shift.Contains(ssShift)) {
        for (Integer r = noted.Top; r <= noted.Bottom; ++r)
            for (Integer c = noted.Left; c <= noted.Right; ++c)
                FSelectedCells->DeleteValue(CellEntry(c, r));
        for (Integer r = selection.Top; r <= selection.Bottom; ++r)
            for (Integer c = selection.Left; c <= selection.Right; ++c)
                if ((c != Col() || r != Row()) && !FSelectedCells->HasValue(CellEntry(c, r)))
                    FSelectedCells->Add(CellEntry(c, r));
    }
    if (key != VK_SPACE)
        return;
    const TPoint base = BaseCell(Col(), Row());
    if (!IsFixed(base.X, base.Y)) {
        bool allow = true;
        if (OnSelectCell)
            OnSelectCell(this, base.X, base.Y, allow);
        if (allow) {
            const Integer entry = CellEntry(base.X, base.Y);
            auto repaintListed = [this] {
                for (Integer i = 0; i < FSelectedCells->Count(); ++i) {
                    const Integer listed = FSelectedCells->Items(i);
                    InvalidateCell(listed % 65536, listed / 65536);
                }
            };
            if (Shift.Contains(ssCtrl)) {
                if (FSelectedCells->HasValue(entry))
                    FSelectedCells->DeleteValue(entry);
                else
                    FSelectedCells->Add(entry);
            } else {
                repaintListed();
                FSelectedCells->Clear();
                FSelectedCells->Add(entry);
                if (selection.Left != selection.Right || selection.Top != selection.Bottom) {
                    for (Integer r = selection.Top; r <= selection.Bottom; ++r)
                        for (Integer c = selection.Left; c <= selection.Right; ++c)
                            if (CellEntry(c, r) != entry)
                                FSelectedCells->Add(CellEntry(c, r));
                    repaintListed();
                }
            }
        }
    }
    InvalidateCell(Col(), Row());
}

void TAdvStringGrid::KeyDown(Word& Key, TShiftState Shift) {
    Integer startRow = Row();
    FLastKeyCell = TPoint(Col(), Row());

    if ((Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) && FSearchFooter->Visible() &&
        Row() == RowCount() - 1) {
        Key = 0;
        return;
    }

    // Escape drops the sizing of a fixed line as the framework drops its own sizes and moves.
    if (Key == VK_ESCAPE && (FSizingFixed || FSizingFixedR)) {
        MouseGestureCancelled(gsNormal);
        Key = 0;
        return;
    }

    TBaseGrid::KeyDown(Key, Shift);

    const TGridRect selection = Normalised(Selection());
    const Integer top = selection.Top;
    const Integer bottom = selection.Bottom;

    if (FNavigation->CursorMoveRows() && Shift.Contains(ssCtrl)) {
        if (Key == VK_DOWN && bottom < RowCount() - 1) {
            startRow = Row();
            // A moved row takes the current cell with it; the cursor ends on the row's new place.
            // A refused move (one that would part a node from its rows) leaves the cursor where it is.
            if (top == bottom) {
                if (MoveRow(top, top + 1))
                    SetRow(startRow + 1);
            } else if (MoveRows(top, top + 1, bottom - top + 1)) {
                SetSelection(TGridRect{FixedCols(), top + 1, ColCount() - 1, bottom + 1});
            }
        } else if (Key == VK_UP && top > FixedRows()) {
            startRow = Row();
            if (top == bottom) {
                if (MoveRow(top, top - 1))
                    SetRow(startRow - 1);
            } else if (MoveRows(top, top - 1, bottom - top + 1)) {
                SetSelection(TGridRect{FixedCols(), top - 1, ColCount() - 1, bottom - 1});
            }
        }
    }

    // The wraps: the base step left the cell at the edge it was at. Right and down test the last normal
    // column and row, as left and up go to them, so that footers and fixed right columns do not stop
    // the wrap.
    const TCursorAdvance advance = FNavigation->CursorAdvance();
    if (advance != caDefault) {
        const bool snake = advance == caSnake;
        const Integer lastCol = ColCount() - FFixedRightCols - 1;
        const Integer lastRow = RowCount() - FFixedFooters - 1;
        if (Key == VK_LEFT && FLastKeyCell.X == FixedCols()) {
            SetCol(lastCol);
            if (snake && Row() > FixedRows())
                SetRow(Row() - 1);
        } else if (Key == VK_UP && FLastKeyCell.Y == FixedRows()) {
            SetRow(lastRow);
            if (snake && Col() > FixedCols())
                SetCol(Col() - 1);
        } else if (Key == VK_RIGHT && FLastKeyCell.X == lastCol) {
            SetCol(FixedCols());
            if (snake && Row() < lastRow)
                SetRow(Row() + 1);
        } else if (Key == VK_DOWN && FLastKeyCell.Y == lastRow) {
            SetRow(FixedRows());
            if (snake && Col() < lastCol)
                SetCol(Col() + 1);
        }
    }

    // The base step refused to enter a disabled row: the next enabled one beyond it is taken.
    if (FEnabledRows->Count() > 0 && FNavigation->SkipDisabledRows() && Row() == startRow) {
        if (Key == VK_UP && startRow > FixedRows()) {
            Integer r = startRow - 1;
            while (r > FixedRows() && !GetRowEnabled(r))
                --r;
            if (GetRowEnabled(r))
                SetRow(r);
        } else if (Key == VK_DOWN && startRow < RowCount() - 1) {
            Integer r = startRow + 1;
            while (r < RowCount() - 1 && !GetRowEnabled(r))
                ++r;
            if (GetRowEnabled(r))
                SetRow(r);
        }
    }

    if (TStringGrid* synced = FSyncGrid->Grid()) {
        if (FSyncGrid->SelectionColumn() && Col() < synced->ColCount())
            synced->SetCol(Col());
        if (FSyncGrid->SelectionRow() && Row() < synced->RowCount())
            synced->SetRow(Row());
    }
}

void TAdvStringGrid::WMGetDlgCode(TMessage& Message) {
    TBaseGrid::WMGetDlgCode(Message);
    // Typed characters always reach the grid: they start edits or go to its type-ahead search.
    if (FNavigation->AutoGotoWhenSorted())
        Message.Result |= DLGC_WANTCHARS;
    if (!Options().Contains(goEditing))
        Message.Result |= DLGC_WANTCHARS;
}

void TAdvStringGrid::WMChar(TMessage& Message) {
    Char c = static_cast<Char>(Message.WParam);
    const Integer realCol = RealColIndex(Col());
    if (HoldsFormControl(Cells(realCol, Row()), FEnableHTML)) {
        Message.Result = 1;
        return;
    }
    if (FMouseActions->EditOnDblClickOnly()) {
        bool can = true;
        CanEditCell(realCol, Row(), can);
        if (can)
            SetOptions(Options() + TGridOptions{goEditing});
    }
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Copy, paste and cut were done on key-down; their control characters go nowhere.
    if (FNavigation->AllowClipboardShortCuts() && ctrl && (c == 3 || c == 22 || c == 24)) {
        Message.WParam = 0;
        return;
    }
    const bool clickControl = IsClickControlCell(realCol, Row());
    if (FMouseActions->RangeSelectAndEdit() && !clickControl && IsEditable(Col(), Row()) && c != VK_TAB &&
        c != VK_ESCAPE && !ctrl) {
        if (OnKeyPress)
            OnKeyPress(this, c);
        Message.WParam = c;
        FStartEditChar = c;
        SetOptions(Options() + TGridOptions{goEditing});
        if (Col() > LeftCol() + VisibleColCount() || Row() > TopRow() + VisibleRowCount() ||
            Col() < LeftCol() || Row() < TopRow())
            ScrollInView(Col(), Row(), spMiddle);
        if (c != VK_RETURN) {
            const TRect rect = CellRect(Col(), Row());
            MouseDown(mbLeft, TShiftState{}, rect.Left + 2, rect.Top + 2);
        }
        TBaseGrid::WMChar(Message);
        return;
    }

    // The numeric keypad's decimal key types the locale's decimal separator.
    if (c == u'.' && FExcelStyleDecimalSeparator && (Message.LParam & (1 << 22)) != 0) {
        c = FormatSettings.DecimalSeparator;
        Message.WParam = c;
    }
    bool handled = false;
    if (clickControl && c == VK_RETURN && FNavigation->AdvanceOnEnter()) {
        TBaseGrid::WMChar(Message);
        handled = true;
    }
    // Every character from the blank up starts editing, whatever plane it is from.
    if (Options().Contains(goEditing) && c != VK_TAB && (c == VK_BACK || c >= 32)) {
        if (OnKeyPress)
            OnKeyPress(this, c);
        Message.WParam = c;
        FStartEditChar = c;
        if (c != 0 && !clickControl)
            ShowEditorChar(c);
        return;
    }
    // The grid's key presses also take characters sent to it while the focus is elsewhere (Enter
    // advances from outside the grid), so the framework's handling runs without a focus test.
    if (!handled)
        TBaseGrid::WMChar(Message);
}

void TAdvStringGrid::WMKeyUp(TMessage& Message) {
    TBaseGrid::WMKeyUp(Message);
    const Word key = static_cast<Word>(Message.WParam);
    if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing) &&
        (key == VK_RETURN || key == VK_F2) && IsEditable(Col(), Row())) {
        SetOptions(Options() + TGridOptions{goEditing});
        ShowInplaceEdit();
    }
}

void TAdvStringGrid::CMDialogChar(TMessage& Message) {
    Message.Result = 0;
    if (!FSearchFooter->Visible())
        return;
    const Word key = static_cast<Word>(Message.WParam);
    struct Accelerator {
        const TAdvGridButton* button;
        void (TAdvStringGrid::*action)(TObject*);
    };
    const Accelerator accelerators[] = {
        {FSearchPanel->ForwardButton(), &TAdvStringGrid::SearchFooterFindNext},
        {FSearchPanel->BackwardButton(), &TAdvStringGrid::SearchFooterFindPrev},
        {FSearchPanel->HiliteButton(), &TAdvStringGrid::InvalidateSearchColumn},
    };
    for (const Accelerator& accelerator : accelerators) {
        const TAdvGridButton* button = accelerator.button;
        if (IsAccel(key, button->Caption()) && button->Visible() && button->Enabled()) {
            (this->*accelerator.action)(this);
            Message.Result = 1;
            return;
        }
    }
}

// ---- Rows inserted and removed by key

void TAdvStringGrid::InsertRowAuto(Integer ARow) {
    if (!HasNodes()) {
        InsertRows(ARow, 1);
        return;
    }
    if (GetParentRow(ARow) == -1)
        InsertNormalRow(ARow);
    else
        InsertChildRow(ARow, 0);
}

void TAdvStringGrid::DeleteRowAuto(Integer ARow) {
    if (HasNodes()) {
        if (GetParentRow(ARow) == -1)
            RemoveNormalRow(ARow);
        else
            RemoveChildRow(ARow);
    } else {
        const Integer footerRows = FFloatingFooter->Visible() ? 1 : 0;
        // The last data row is emptied rather than removed, so the grid keeps a row to type into.
        if (RowCount() - FixedRows() - footerRows == 1 && !FFixedRowAlways)
            ClearRows(ARow, 1);
        else
            RemoveRows(ARow, 1);
    }
    if (OnAutoDeleteRow)
        OnAutoDeleteRow(this, ARow);
}
