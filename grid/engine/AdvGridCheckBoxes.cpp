// Check boxes in cells: adding and removing them, reading and setting their state (also in hidden rows),
// toggling with the group check of outline nodes.
#include "grid/engine/AdvGrid.h"

namespace {

// The five box kinds that HasCheckBox, ToggleCheck and IsInCheckBox accept. ctRadioButton is not
// among them, so IsInCheckBox adds it separately.
const TCellTypes CheckKinds = {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox};
// The kinds HasDataCheckBox reports. ctRowCheckBox is among them, though the state readers take
// its state from the row selection, not from cell text.
const TCellTypes TextKinds = {ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox};

} // namespace

// The data and virtual check box kinds plus ctRowCheckBox, as in TextKinds, with ctDataImage
// added.
bool IsDataCellType(TAdvStringGrid* grid, Integer ACol, Integer ARow) {
    return grid->CellTypeInSet(ACol, ARow, {ctDataCheckBox, ctDataImage, ctVirtCheckBox, ctRowCheckBox});
}

// Gives a new box the grid's vertical text alignment. Any value other than center or bottom,
// vtaTop included, gives vaTop.
TCellVAlign TAdvStringGrid::CheckBoxVAlign() const {
    switch (FVAlignment) {
    case vtaCenter:
        return vaCenter;
    case vtaBottom:
        return vaBottom;
    default:
        return vaTop;
    }
}

// The bounds count hidden columns and rows, so a cell in a hidden line can get a box. Example:
// with 5 shown columns and FNumHidden 2, ACol 6 is accepted and 7 throws.
void TAdvStringGrid::AddCheckBox(Integer ACol, Integer ARow, bool State, bool Data) {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() + FNumHidden || ARow >= RowCount() + NumHiddenRows())
        throw Exception(u"Invalid cell");
    CreateCellGraphic(ACol, ARow)->SetCheckBox(State, Data, true, haBeforeText, CheckBoxVAlign());
    // A plain box keeps its state in the graphic only; just the data kind also writes the cell
    // text.
    if (!Data)
        return;
    // The stored texts, not the events': a text that already means one of the states keeps it.
    const String text = Cells(ACol, ARow);
    // Any other text, the empty one included, is replaced by the text for State.
    if (text != FCheckTrue && text != FCheckFalse)
        SetCells(ACol, ARow, State ? FCheckTrue : FCheckFalse);
}

// The tri-state overload has the same bounds rule but never touches the cell text; the state lives
// only in the graphic.
void TAdvStringGrid::AddCheckBox(Integer ACol, Integer ARow, TCheckBoxState State) {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() + FNumHidden || ARow >= RowCount() + NumHiddenRows())
        throw Exception(u"Invalid cell");
    CreateCellGraphic(ACol, ARow)->SetCheckBox(State, true, haBeforeText, CheckBoxVAlign());
}

void TAdvStringGrid::AddCheckBoxColumn(Integer ACol, bool DefaultState, bool DataCheckBox) {
    // Starting at row 0 when CheckAllCheck is on gives the fixed rows a box too. Fixed footers at
    // the bottom are always left out.
    const Integer first = FMouseActions->CheckAllCheck() ? 0 : FixedRows();
    for (Integer r = first; r <= RowCount() - FFixedFooters - 1; ++r) {
        const TCellType rowKind = GetCellType(0, r);
        // The row's kind is read from column 0: summary rows get no box.
        if (rowKind == ctSummary)
            continue;
        // Node rows get a tri-state box, which ToggleCheck can set to grayed when a node's rows
        // disagree.
        if (rowKind == ctNode)
            AddCheckBox(ACol, r, BoolToCheckBoxState(DefaultState));
        else
            AddCheckBox(ACol, r, DefaultState, DataCheckBox);
    }
}

void TAdvStringGrid::AddTriStateCheckBoxColumn(Integer ACol, TCheckBoxState state) {
    const Integer first = FMouseActions->CheckAllCheck() ? 0 : FixedRows();
    // Unlike AddCheckBoxColumn, every row down to the last gets a box, footers and summary rows
    // included.
    for (Integer r = first; r < RowCount(); ++r)
        AddCheckBox(ACol, r, state);
}

void TAdvStringGrid::RemoveCheckBox(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    // Only plain, data and tri-state boxes are removed. Virtual and row kinds pass HasCheckBox in
    // RemoveCheckBoxColumn but stay in place.
    if (graphic == nullptr ||
        !TCellTypes{ctCheckBox, ctDataCheckBox, ctTriStateCheckBox}.Contains(graphic->CellType()))
        return;
    RemoveCellGraphic(ACol, ARow);
    RepaintCell(ACol, ARow);
}

void TAdvStringGrid::RemoveCheckBoxColumn(Integer ACol) {
    const Integer first = FMouseActions->CheckAllCheck() ? 0 : FixedRows();
    for (Integer r = first; r < RowCount(); ++r)
        if (HasCheckBox(ACol, r))
            RemoveCheckBox(ACol, r);
}

bool TAdvStringGrid::HasCheckBox(Integer ACol, Integer ARow) {
    return CellTypeInSet(ACol, ARow, CheckKinds);
}

bool TAdvStringGrid::HasDataCheckBox(Integer ACol, Integer ARow) {
    return CellTypeInSet(ACol, ARow, TextKinds);
}

bool TAdvStringGrid::IsDataCheckBoxColumn(Integer ACol) {
    const Integer first = FixedRows();
    // Only the first two non-fixed rows decide. Example: FixedRows 1 and RowCount 2 gives 2 < 2,
    // so the answer is false.
    return first + 1 < RowCount() && HasDataCheckBox(ACol, first) && HasDataCheckBox(ACol, first + 1);
}

bool TAdvStringGrid::IsClickControlCell(Integer ACol, Integer ARow) {
    // The cells whose click acts on a control: every CheckKinds kind plus radios and buttons.
    return CellTypeInSet(ACol, ARow,
                         {ctCheckBox, ctDataCheckBox, ctRadio, ctButton, ctVirtCheckBox, ctRowCheckBox,
                          ctRadioButton, ctTriStateCheckBox});
}

TCellGraphic* TAdvStringGrid::CheckBoxObject(Integer ACol, Integer ARow, bool& ViaRecord) {
    // ViaRecord tells the caller to read and write the text through the Ex accessors. Negative
    // indexes give null.
    ViaRecord = false;
    if (ACol < 0 || ARow < 0)
        return nullptr;
    // Without hidden rows, or when the lookup yields no TCellProperties, the graphic comes from
    // the given cell position.
    if (NumHiddenRows() > 0) {
        // The real row's record, wherever the row is: the grid's slots or the hidden-row store.
        if (auto* record = dynamic_cast<TCellProperties*>(PeekObjectsEx(ACol, ARow))) {
            ViaRecord = true;
            // Even with ViaRecord set, this gives null when the record's graphic is not a
            // TCellGraphic.
            return dynamic_cast<TCellGraphic*>(GraphicObjectOf(record));
        }
    }
    return GetCellGraphic(ACol, ARow);
}

String TAdvStringGrid::CheckBoxText(Integer ACol, Integer ARow, bool ViaRecord) {
    // The text is read from where the graphic was found, so the state matches its box.
    return ViaRecord ? GetCellsEx(ACol, ARow) : Cells(ACol, ARow);
}

bool TAdvStringGrid::GetCheckBoxState(Integer ACol, Integer ARow, TCheckBoxState& state) {
    // A narrowed-down grid reads as any grid with hidden rows: the state is where the row's box keeps it.
    if (NumHiddenRows() > 0 && ACol == 0 && FMouseActions->HotmailRowSelect()) {
        // In this mode column 0 reports the row selection of ARow, whatever cell graphic is there.
        state = BoolToCheckBoxState(GetRowSelect(ARow));
        return true;
    }
    bool viaRecord = false;
    TCellGraphic* graphic = CheckBoxObject(ACol, ARow, viaRecord);
    if (graphic == nullptr)
        return false;
    // Without a record of its own the real row holds no box of its own kind: only the text-kept kinds
    // are read from the displayed position.
    const bool fallback = NumHiddenRows() > 0 && !viaRecord;
    switch (graphic->CellType()) {
    case ctCheckBox:
        if (fallback)
            return false;
        state = BoolToCheckBoxState(graphic->CellBoolean());
        return true;
    case ctTriStateCheckBox:
        if (fallback)
            return false;
        state = graphic->CellCheckBoxState();
        return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
        String checkTrue;
        GetCheckTrue(ACol, ARow, checkTrue);
        // Only an exact match with the check-true text reads as checked; any other text, empty
        // included, reads unchecked.
        state = BoolToCheckBoxState(CheckBoxText(ACol, ARow, viaRecord) == checkTrue);
        return true;
    }
    case ctRowCheckBox:
        // A row check box has a state only in column 0.
        if (ACol != 0)
            return false;
        state = BoolToCheckBoxState(GetRowSelect(ARow));
        return true;
    default:
        return false;
    }
}

bool TAdvStringGrid::GetCheckBoxState(Integer ACol, Integer ARow, bool& state) {
    TCheckBoxState read = cbUnchecked;
    if (!GetCheckBoxState(ACol, ARow, read))
        return false;
    // Grayed reads as false, like unchecked. When no state can be read, state is left untouched.
    state = read == cbChecked;
    return true;
}

bool TAdvStringGrid::IsChecked(Integer ACol, Integer ARow) {
    bool state = false;
    // False both for an unchecked cell and for a cell without a readable box.
    return GetCheckBoxState(ACol, ARow, state) && state;
}

// Sets the state without firing OnCheckBoxChange. ARow is taken as a real row: the repaint goes to
// its displayed position.
bool TAdvStringGrid::SetCheckBoxState(Integer ACol, Integer ARow, bool State) {
    bool viaRecord = false;
    TCellGraphic* graphic = CheckBoxObject(ACol, ARow, viaRecord);
    if (graphic == nullptr)
        return false;
    switch (graphic->CellType()) {
    case ctCheckBox:
        graphic->SetCellBoolean(State);
        RepaintCell(ACol, DisplRowIndex(ARow));
        return true;
    case ctTriStateCheckBox:
        graphic->SetCellCheckBoxState(BoolToCheckBoxState(State));
        RepaintCell(ACol, DisplRowIndex(ARow));
        return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
        String text;
        if (State)
            GetCheckTrue(ACol, ARow, text);
        else
            GetCheckFalse(ACol, ARow, text);
        // The check texts for this cell are written through SetCellsEx. No repaint happens on this
        // path.
        SetCellsEx(ACol, ARow, text);
        return true;
    }
    case ctRowCheckBox:
        if (ACol != 0)
            return false;
        SetRowSelect(ARow, State);
        return true;
    default:
        return false;
    }
}

// Only a tri-state box accepts a three-way state; any other kind returns false unchanged.
// ToggleCheck uses this to gray a parent node.
bool TAdvStringGrid::SetCheckBoxState(Integer ACol, Integer ARow, TCheckBoxState State) {
    bool viaRecord = false;
    TCellGraphic* graphic = CheckBoxObject(ACol, ARow, viaRecord);
    if (graphic == nullptr || graphic->CellType() != ctTriStateCheckBox)
        return false;
    graphic->SetCellCheckBoxState(State);
    RepaintCell(ACol, DisplRowIndex(ARow));
    return true;
}

bool TAdvStringGrid::SetCheckBoxStateNotify(Integer ACol, Integer ARow, bool State) {
    // ARow is a displayed row. The graphic and the data text are looked up at the real row, while
    // the event, repaint and row selection use ARow.
    const Integer real = NumHiddenRows() > 0 ? RealRowIndex(ARow) : ARow;
    bool viaRecord = false;
    TCellGraphic* graphic = CheckBoxObject(ACol, real, viaRecord);
    if (graphic == nullptr)
        return false;
    switch (graphic->CellType()) {
    case ctCheckBox:
        // The event fires only on an actual change; setting the current state again is silent.
        if (graphic->CellBoolean() != State) {
            graphic->SetCellBoolean(State);
            DoCheckBoxChange(ACol, ARow, State);
            RepaintCell(ACol, ARow);
        }
        return true;
    case ctTriStateCheckBox:
        // A tri-state box is set but fires no event, gets no repaint and returns false.
        graphic->SetCellCheckBoxState(BoolToCheckBoxState(State));
        return false;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
        String checkTrue, checkFalse;
        GetCheckTrue(ACol, ARow, checkTrue);
        GetCheckFalse(ACol, ARow, checkFalse);
        // Example: if the text is already check-true and State is true, the text is rewritten and
        // no event fires.
        const bool before = GetCellsEx(ACol, real) == checkTrue;
        SetCellsEx(ACol, real, State ? checkTrue : checkFalse);
        if (before != State)
            DoCheckBoxChange(ACol, ARow, State);
        return true;
    }
    case ctRowCheckBox:
        if (ACol != 0)
            return false;
        if (GetRowSelect(ARow) != State) {
            SetRowSelect(ARow, State);
            DoCheckBoxChange(ACol, ARow, State);
        }
        return true;
    default:
        return false;
    }
}

void TAdvStringGrid::CheckAll(Integer ACol) {
    // Each non-fixed row goes through the notifying setter, so one event fires per row that
    // changes.
    for (Integer r = FixedRows(); r < RowCount(); ++r)
        SetCheckBoxStateNotify(ACol, r, true);
    // With hidden columns the whole column is repainted at its displayed index; UnCheckAll does
    // not do this.
    if (FNumHidden > 0)
        InvalidateCol(DisplColIndex(ACol));
}

void TAdvStringGrid::UnCheckAll(Integer ACol) {
    for (Integer r = FixedRows(); r < RowCount(); ++r)
        SetCheckBoxStateNotify(ACol, r, false);
}

// Returns false when the cell has no CheckKinds box or the edit is refused. Otherwise it fires the
// change event, sets the outline's group check and registers undo.
bool TAdvStringGrid::ToggleCheck(Integer ACol, Integer ARow, bool AskCanEdit) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr || !CheckKinds.Contains(graphic->CellType()))
        return false;

    // The outline around the row, for the group check after the toggle.
    const bool autoCheck = FGrouping->AutoCheckGroup() && ARow >= FixedRows();
    bool isNode = false;
    bool contracted = false;
    Integer span = 0;
    Integer parent = -1;
    if (autoCheck) {
        TCellGraphic* node = GetCellGraphic(0, ARow);
        isNode = node != nullptr && node->CellType() == ctNode;
        if (isNode) {
            // The loops below take span as the node's row count including the node itself: span 4
            // covers the node and three rows beneath it.
            span = node->CellIndex();
            // A contracted node's rows are addressed by real index below, since they have no
            // displayed rows.
            contracted = node->CellBoolean();
        } else {
            parent = GetParentRow(ARow);
            TCellGraphic* parentNode = parent >= 0 ? GetCellGraphic(0, parent) : nullptr;
            if (parentNode != nullptr && parentNode->CellType() == ctNode)
                span = parentNode->CellIndex();
            else
                parent = -1;
        }
    }

    // The outline is read before this check, but nothing changes until the edit is allowed.
    if (AskCanEdit && !FControlLook->CheckAlwaysActive()) {
        bool canEdit = true;
        CanEditCell(ACol, ARow, canEdit);
        if (!canEdit)
            return false;
    }

    bool checked = false;
    switch (graphic->CellType()) {
    case ctCheckBox:
        graphic->SetCellBoolean(!graphic->CellBoolean());
        checked = graphic->CellBoolean();
        break;
    case ctTriStateCheckBox: {
        const TCheckBoxState state = graphic->CellCheckBoxState();
        TCheckBoxState next;
        // A node alternates between checked and unchecked, and a grayed node becomes checked.
        // Other tri-state boxes cycle unchecked, grayed, checked.
        if (isNode)
            next = state == cbChecked ? cbUnchecked : cbChecked;
        else
            next = state == cbUnchecked ? cbGrayed : state == cbGrayed ? cbChecked : cbUnchecked;
        graphic->SetCellCheckBoxState(next);
        // Grayed counts as not checked for the event, the node's rows and the undo texts.
        checked = next == cbChecked;
        break;
    }
    case ctRowCheckBox: {
        // The row check box is the row's selection: toggling selects or unselects the row and leaves
        // the cell text alone.
        const Integer real = RealRowIndex(ARow);
        checked = !GetRowSelect(real);
        SetRowSelect(real, checked);
        break;
    }
    // Data and virtual kinds: any text other than check-true, empty included, toggles to checked.
    default: {
        String checkTrue, checkFalse;
        GetCheckTrue(ACol, ARow, checkTrue);
        GetCheckFalse(ACol, ARow, checkFalse);
        checked = Cells(ACol, ARow) != checkTrue;
        SetCells(ACol, ARow, checked ? checkTrue : checkFalse);
        break;
    }
    }

    RepaintCell(ACol, ARow);
    DoCheckBoxChange(ACol, ARow, checked);

    if (autoCheck && isNode) {
        // A contracted node's children are hidden and follow it in the real row order.
        const Integer realNode = RealRowIndex(ARow);
        // Node rows are set without events. Example: node at displayed row 5 with span 3 sets real
        // rows realNode+1 and +2 when contracted, else RealRowIndex(6) and RealRowIndex(7).
        for (Integer e = 1; e < span; ++e)
            SetCheckBoxState(ACol, contracted ? realNode + e : RealRowIndex(ARow + e), checked);
    } else if (autoCheck && parent >= 0) {
        // The parent becomes grayed if any row differs from the first, else it takes the first's
        // state. An unreadable row keeps first and so counts as agreeing.
        bool first = false;
        GetCheckBoxState(ACol, RealRowIndex(parent + 1), first);
        bool differs = false;
        for (Integer e = 1; e < span && !differs; ++e) {
            bool state = first;
            GetCheckBoxState(ACol, RealRowIndex(parent + e), state);
            differs = state != first;
        }
        // This only takes effect when the parent holds a tri-state box.
        SetCheckBoxState(ACol, RealRowIndex(parent), differs ? cbGrayed : BoolToCheckBoxState(first));
    }

    if (UndoRedo() != nullptr) {
        // The texts in the direction of the toggle, so that undoing a data check box's toggle writes
        // back the text it had. Undoing a plain box's toggle writes the text only: its state is not kept
        // there.
        String checkTrue, checkFalse;
        GetCheckTrue(ACol, ARow, checkTrue);
        GetCheckFalse(ACol, ARow, checkFalse);
        if (checked)
            UndoRedo()->RegisterChange(ACol, ARow, checkFalse, checkTrue);
        else
            UndoRedo()->RegisterChange(ACol, ARow, checkTrue, checkFalse);
    }
    return true;
}

void TAdvStringGrid::DoCheckBoxChange(Integer ACol, Integer ARow, bool State) {
    // No handler assigned means no call.
    if (OnCheckBoxChange)
        OnCheckBoxChange(this, ACol, ARow, State);
}

bool TAdvStringGrid::IsInCheckBox(Integer ACol, Integer ARow, Integer XPos, Integer YPos) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr ||
        !(CheckKinds.Contains(graphic->CellType()) || graphic->CellType() == ctRadioButton))
        return false;
    // Without precise checking, a click anywhere in the cell counts as hitting the box.
    if (!FMouseActions->PreciseCheckBoxCheck())
        return true;
    const TRect box = CheckBoxHitRect(ACol, ARow, graphic);
    // Right and bottom edges are exclusive.
    return XPos >= box.Left && XPos < box.Right && YPos >= box.Top && YPos < box.Bottom;
}

// The box is a CheckSize square with 2-pixel margins. The column goes through DisplColIndex while
// the row is used as given.
TRect TAdvStringGrid::CheckBoxHitRect(Integer ACol, Integer ARow, const TCellGraphic* Graphic) {
    const Integer side = FControlLook->CheckSize();
    const TRect cell = CellRect(DisplColIndex(ACol), ARow);
    Integer top = 0;
    switch (Graphic->CellVAlign()) {
    case vaTop:
        top = cell.Top + 2;
        break;
    case vaBottom:
        top = cell.Bottom - side - 2;
        break;
    case vaCenter:
        // Example: cell height 20 and side 13 give top = cell.Top + 3, since 7 / 2 rounds down.
        top = cell.Top + (cell.Height() - side) / 2;
        break;
    default:
        break;
    }
    TAlignment across = taLeftJustify;
    TVAlignment down = vtaTop;
    ResolveCellAlignment(ACol, ARow, across, down);
    Integer left = cell.Left + 2;
    // Example: cell.Right 100, side 13 and text width 40 give left = 100 - 13 - 2 - 40 = 45.
    if (across == taRightJustify) {
        // The box stands before the text, which keeps to the right edge.
        left = cell.Right - side - 2;
        if (!GridCells(ACol, ARow).empty())
            left -= GetCellTextSize(ACol, ARow, false, false).cx;
    } else if (across == taCenter) {
        left = cell.Left + (cell.Width() - side) / 2;
    }
    return TRect(left, top, left + side, top + side);
}
