// The grid's filter settings, filter drop-down, filter row and their controls, the filter-type choice of
// the filter row's menu, and the fixed-cell editors' event and change handlers.
#include "grid/view/AdvGridFilter.h"

#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/framework/StdLists.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"

// Registers TFilterData's published properties with their defaults; Assign below copies only the
// fields it names, so Method, Enabled, FilterType and FriendlyName keep the target's own values.
DEFINE_CLASS(TFilterData, PROPERTY(Column).Default(0), PROPERTY(Condition),
             PROPERTY(CaseSensitive).Default(true), PROPERTY(Suffix), PROPERTY(Prefix),
             PROPERTY(Operation).Default(foSHORT), PROPERTY(Data).Default(fcVirtual),
             PROPERTY(Method).Default(fmExpression), PROPERTY(Enabled).Default(true),
             PROPERTY(RemoveAccented).Default(false))
DEFINE_CLASS(TFilter)

// ---- TFilterData

void TFilterData::Assign(TPersistent* source) {
    // A source of any other class is ignored without a word, unlike TFilterDropDown and
    // TFilterEdit, which hand it to TPersistent::Assign.
    auto* other = dynamic_cast<TFilterData*>(source);
    if (other == nullptr)
        return;
    FColumn = other->FColumn;
    FCondition = other->FCondition;
    FCaseSensitive = other->FCaseSensitive;
    FData = other->FData;
    FPrefix = other->FPrefix;
    FSuffix = other->FSuffix;
    FOperation = other->FOperation;
    FRemoveAccented = other->FRemoveAccented;
}

// Turns the filter-row text s into FCondition by FFilterType; text with a blank is quoted whole,
// so "New York" under ftContains becomes *"New York"*, and "abc" under ftNotContains becomes
// !*abc*. Empty text under ftContains gives **. ftClear and ftNone leave the previous FCondition
// untouched.
void TFilterData::BuildCondition(const String& s) {
    const String value = s.find(u' ') != String::npos ? u"\"" + s + u"\"" : s;
    switch (FFilterType) {
    case ftStartsWith:
        FCondition = value + u"*";
        break;
    case ftEndsWith:
        FCondition = u"*" + value;
        break;
    case ftContains:
        FCondition = u"*" + value + u"*";
        break;
    case ftNotContains:
        FCondition = u"!*" + value + u"*";
        break;
    case ftEqual:
        FCondition = value;
        break;
    case ftNotEqual:
        FCondition = u"!" + value;
        break;
    case ftClear:
    case ftNone:
        break;
    }
}

// ---- TFilter

TFilter::TFilter(TComponent* AOwner) : TOwnedCollection(AOwner, TFilterData::StaticClass()), FOwner(AOwner) {}

// Count() already includes the new item here, so only the sole item gets foNONE; the second and
// every later one is joined with foAND.
TFilterData* TFilter::Add() {
    auto* item = static_cast<TFilterData*>(TOwnedCollection::Add());
    item->SetOperation(Count() == 1 ? foNONE : foAND);
    return item;
}

// Unlike Add, Insert leaves Operation at the item's default, whatever the item's position.
TFilterData* TFilter::Insert(Integer index) {
    return static_cast<TFilterData*>(TOwnedCollection::Insert(index));
}

// Returns the first item on Col; with none it appends one through Add, so the result is never null
// but the call may grow the collection, which HasFilter never does.
TFilterData* TFilter::GetColFilter(Integer Col) {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() == Col)
            return Items(i);
    TFilterData* item = Add();
    item->SetColumn(Col);
    return item;
}

bool TFilter::HasFilter(Integer Col) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() == Col)
            return true;
    return false;
}

// True as soon as any item belongs to a column other than Col, e.g. to tell whether removing Col's
// items would leave the grid filtered.
bool TFilter::HasOtherFilter(Integer Col) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() != Col)
            return true;
    return false;
}

// The first matching item's type wins; a column without an item reports ftContains, the same type
// ApplyFilterEditType gives a new item.
TFilterType TFilter::HasFilterType(Integer Col) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() == Col)
            return Items(i)->FilterType();
    return ftContains;
}

// Walks backwards so each Delete shifts only items already visited; every item on Col goes,
// duplicates included.
void TFilter::RemoveColumnFilter(Integer Col) {
    for (Integer i = Count() - 1; i >= 0; --i)
        if (Items(i)->Column() == Col)
            Delete(i);
    // The column's drop-down button shows whether it filters; the grid repaints as a whole, since the
    // collection cannot reach a single cell of it.
    if (auto* control = dynamic_cast<TControl*>(FOwner))
        control->Invalidate();
}
DEFINE_CLASS(TFilterDropDown, PROPERTY(AutoSize).Default(false),
             PROPERTY(Color).Type(TypeInfoColor()).Default(clWindow), PROPERTY(ColumnWidth).Default(false),
             PROPERTY(Font), PROPERTY(Glyph), PROPERTY(GlyphActive), PROPERTY(Height).Default(150),
             PROPERTY(TextChecked), PROPERTY(TextUnChecked), PROPERTY(Width).Default(150))
DEFINE_CLASS(TFilterEdit, PROPERTY(Color).Type(TypeInfoColor()).Default(0x00FFFFFF),
             PROPERTY(Columns).Default(fdNormal), PROPERTY(Enabled).Default(false), PROPERTY(Row).Default(0),
             PROPERTY(TypeNames))
DEFINE_CLASS(TDropList)
DEFINE_CLASS(TDropCheckList)
DEFINE_CLASS(TGridTransEdit)
DEFINE_CLASS(TGridTransCombo)

// ---- TFilterDropDown

TFilterDropDown::TFilterDropDown()
    : FFont(std::make_unique<TFont>()), FGlyph(std::make_unique<TBitmap>()),
      FGlyphActive(std::make_unique<TBitmap>()) {
    // Any change to either bitmap reaches this object's OnChange; the lambdas capture this, which
    // stays valid because the bitmaps are owned by this object and die with it.
    FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
    FGlyphActive->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
}

TFilterDropDown::~TFilterDropDown() = default;

// Copies look and size; Font and the glyphs are copied into this object's own instances rather
// than shared.
void TFilterDropDown::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TFilterDropDown*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = source->FColor;
    FColumnWidth = source->FColumnWidth;
    FFont->Assign(source->FFont.get());
    FHeight = source->FHeight;
    FWidth = source->FWidth;
    FGlyph->Assign(source->FGlyph.get());
    FGlyphActive->Assign(source->FGlyphActive.get());
    FTextChecked = source->FTextChecked;
    FTextUnChecked = source->FTextUnChecked;
}

// Sender is dropped: OnChange always receives the drop-down settings object, whichever glyph
// changed.
void TFilterDropDown::GlyphChanged(TObject* /*Sender*/) {
    if (OnChange)
        OnChange(this);
}

// ---- TFilterEdit

TFilterEdit::TFilterEdit(TComponent* AOwner) : FOwner(AOwner), FTypeNames(std::make_unique<TStringList>()) {
    // The names are in TFilterType order from ftStartsWith to ftClear: BuildFilterTypeMenu reads
    // the caption of each type at the index equal to its value, so a reordered or shortened list
    // mislabels or blanks the menu items.
    for (const Char* name :
         {u"Starts with", u"Ends with", u"Contains", u"Not contains", u"Equal", u"Not equal", u"Clear"})
        FTypeNames->Add(name);
}

TFilterEdit::~TFilterEdit() = default;

void TFilterEdit::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TFilterEdit*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FEnabled = source->FEnabled;
    FRow = source->FRow;
    FColor = source->FColor;
    FColumns = source->FColumns;
    FTypeNames->Assign(source->FTypeNames.get());
}

// Nothing happens when the value is unchanged, so switching on twice does not clear the filter a
// second time.
void TFilterEdit::SetEnabled(bool Value) {
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    auto* grid = dynamic_cast<TAdvStringGrid*>(FOwner);
    // A stored form sets the switch before the grid holds anything to clear.
    if (grid == nullptr || grid->ComponentState().Contains(csLoading))
        return;
    // Repaints whether the row is switched on or off; both directions then drop every filter and
    // empty the filter row.
    grid->Invalidate();
    // Rows hidden by conditions the filter row no longer shows would stay hidden with no way back.
    grid->SetFilterActive(false);
    grid->Filter()->Clear();
    // The row index is checked against RowCount, so a Row beyond the grid only skips the clearing;
    // every column of that row is emptied, fixed ones included.
    if (FRow >= 0 && FRow < grid->RowCount())
        for (Integer c = 0; c < grid->ColCount(); ++c)
            grid->SetCells(c, FRow, String());
}

// Row, Color and Columns change only how the grid paints, so each setter just repaints through
// Changed and only when the value really differs.
void TFilterEdit::SetRow(Integer Value) {
    if (FRow == Value)
        return;
    FRow = Value;
    Changed();
}

void TFilterEdit::SetColor(TColor Value) {
    if (FColor == Value)
        return;
    FColor = Value;
    Changed();
}

void TFilterEdit::SetColumns(TFilterDropDownColumns Value) {
    if (FColumns == Value)
        return;
    FColumns = Value;
    Changed();
}

// An owner that is not a TAdvStringGrid, or none, makes the setters store without repainting.
void TFilterEdit::Changed() {
    if (auto* grid = dynamic_cast<TAdvStringGrid*>(FOwner))
        grid->Invalidate();
}

// ---- The filter lists

namespace filter_list {

// WS_CHILD, WS_BORDER and WS_CAPTION are masked out before WS_POPUP, WS_BORDER and WS_VSCROLL are
// set, so the list is a top-level window with a thin border; the client edge is dropped,
// WS_EX_TOOLWINDOW keeps it off the taskbar, and CS_SAVEBITS lets the system restore what it
// covered when it hides.
void PopupParams(TCreateParams& params) {
    params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL | (params.Style & ~(WS_CHILD | WS_BORDER | WS_CAPTION));
    params.ExStyle = (params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.WindowClass.style |= CS_SAVEBITS;
}

// Without a window there is nothing to tell, so a list not yet created is skipped. TMessage is
// filled as message, WParam, LParam and Result.
void LendFocus(TWinControl* list, bool lend) {
    if (!list->HandleAllocated())
        return;
    // Straight to the list's window class: the framework must not take the list for the form's focused
    // control, since the grid keeps that role.
    TMessage message{lend ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0};
    list->DefaultHandler(message);
}

// Uses the cursor's current position, not the message's coordinates, converted into the list's
// client space; Right and Bottom are exclusive. With area (0,-20,150,300), a press at client
// (40,-10), on the header's filter button, keeps the list open, while one at (40,-25) closes it.
void CancelOutside(TWinControl* list, const TRect& area) {
    if (!list->Visible())
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint at = list->ScreenToClient(TPoint(cursor.x, cursor.y));
    if (at.X >= area.Left && at.X < area.Right && at.Y >= area.Top && at.Y < area.Bottom)
        return;
    auto* grid = dynamic_cast<TAdvStringGrid*>(list->Owner());
    if (grid != nullptr) {
        // DoFilterClose runs before FilterCol is reset, so the handler still gets the column that
        // was open.
        grid->DoFilterClose(grid->FilterCol());
        grid->SetFilterCol(-1);
    }
    LendFocus(list, false);
    list->SetVisible(false);
}

// A message every pop-up list answers alike; true when it is handled.
bool PopupMessage(TWinControl* list, TMessage& message, const TRect& area) {
    // MA_NOACTIVATE keeps a click on the list from activating it, so the form stays active; the
    // true result stops the list's base WndProc from seeing the message.
    switch (message.Msg) {
    case WM_MOUSEACTIVATE:
        message.Result = MA_NOACTIVATE;
        return true;
    // Reports false after the check, so the base WndProc still processes the cancel mode.
    case CM_CANCELMODE:
        CancelOutside(list, area);
        return false;
    default:
        return false;
    }
}

// Escape closes the list as a click elsewhere does: the keys reach it only through the grid, which has
// no other way to give them back.
bool CloseOnEscape(TWinControl* list, Word& key) {
    // Zeroing key keeps the base KeyDown and later handlers from acting on Escape as well.
    if (key != VK_ESCAPE)
        return false;
    key = 0;
    auto* grid = dynamic_cast<TAdvStringGrid*>(list->Owner());
    if (grid != nullptr)
        grid->HideFilterLists();
    return true;
}

} // namespace filter_list

void TDropList::CreateParams(TCreateParams& params) {
    TListBox::CreateParams(params);
    filter_list::PopupParams(params);
}

void TDropList::WndProc(TMessage& message) {
    // The 20 pixels above take in the header cell with the filter button, whose own click toggles the
    // list.
    if (!filter_list::PopupMessage(this, message, TRect(0, -20, Width(), Height())))
        TListBox::WndProc(message);
}

// The base handler runs first so ItemIndex already holds the item under the release when Pick
// reports it.
void TDropList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TListBox::MouseUp(button, shift, x, y);
    Pick();
}

void TDropList::KeyDown(Word& key, TShiftState shift) {
    if (!filter_list::CloseOnEscape(this, key))
        TListBox::KeyDown(key, shift);
}

// Enter picks only after the base KeyPress has handled it; the current ItemIndex, preset to 0 by
// ShowFilterList, is reported.
void TDropList::KeyPress(Char& key) {
    TListBox::KeyPress(key);
    if (key == VK_RETURN)
        Pick();
}

// The list hides and gives up the lent focus before OnSelect, so the handler sees it closed and
// may open it again.
void TDropList::Pick() {
    filter_list::LendFocus(this, false);
    SetVisible(false);
    if (OnSelect)
        OnSelect(this, ItemIndex());
}

void TDropCheckList::CreateParams(TCreateParams& params) {
    TCheckListBox::CreateParams(params);
    filter_list::PopupParams(params);
}

void TDropCheckList::WndProc(TMessage& message) {
    // The header cell above counts as the list's too, as for the value list: a press on the filter
    // button must not close the list only for the release to open it again.
    if (!filter_list::PopupMessage(this, message, TRect(0, -20, Width(), Height())))
        TCheckListBox::WndProc(message);
}

void TDropCheckList::KeyDown(Word& key, TShiftState shift) {
    if (!filter_list::CloseOnEscape(this, key))
        TCheckListBox::KeyDown(key, shift);
}

// The base ClickCheck is never called; the item index is reported through OnSelect as for a pick
// in the value list.
void TDropCheckList::ClickCheck() {
    if (OnSelect)
        OnSelect(this, ItemIndex());
}

// ---- The fixed-cell editors

namespace {

// Steps 2-4 of a commit, shared by the edit and the combo box; the filter row is the edit's alone.
bool CommitFixedText(TWinControl* editor, TAdvStringGrid* grid, Integer col, Integer row, bool filterEdit) {
    String text = editor->Text();
    bool valid = true;
    if (grid->OnCellValidate)
        grid->OnCellValidate(grid, col, row, text, valid);
    if (!valid) {
        // A fixed cell cannot become current; a filter row of normal cells can.
        if (col >= grid->FixedCols() && row >= grid->FixedRows() && col < grid->ColCount() &&
            row < grid->RowCount())
            grid->FocusCell(col, row);
        editor->SetVisible(true);
        if (editor->CanFocus() && !editor->Focused())
            editor->SetFocus();
        return false;
    }
    if (grid->OnEditingDone)
        grid->OnEditingDone(grid);
    grid->SetCells(col, row, text);
    if (filterEdit)
        grid->ApplyFilterEditType(col, ftNone);
    editor->SetVisible(false);
    return true;
}

} // namespace

// No border, so the box sits flush inside the cell it covers.
TGridTransEdit::TGridTransEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    SetBorderStyle(bsNone);
}

bool TGridTransEdit::StopEdit() {
    auto* grid = dynamic_cast<TAdvStringGrid*>(Owner());
    if (grid == nullptr) {
        SetVisible(false);
        return true;
    }
    return CommitFixedText(this, grid, FCol, FRow, FFilterEdit);
}

// Enter is zeroed before the base KeyDown so only StopEdit acts on it, whether the commit succeeds
// or is refused.
void TGridTransEdit::KeyDown(Word& key, TShiftState shift) {
    if (key == VK_RETURN) {
        key = 0;
        StopEdit();
    }
    TCustomEdit::KeyDown(key, shift);
}

// Zeroing the Enter character stops the edit from processing it after KeyDown has already
// committed.
void TGridTransEdit::KeyPress(Char& key) {
    if (key == VK_RETURN)
        key = 0;
    TCustomEdit::KeyPress(key);
}

// Commits only while still shown: a successful commit hides the box, and an exit that follows that
// hiding finds it hidden and does not commit twice.
void TGridTransEdit::DoExit() {
    TCustomEdit::DoExit();
    if (Visible())
        StopEdit();
}

// A nonzero result claims Enter for this control, so the form does not hand it to a default button
// and KeyDown receives it.
void TGridTransEdit::CMWantSpecialKey(TMessage& message) {
    TCustomEdit::CMWantSpecialKey(message);
    if (message.WParam == VK_RETURN)
        message.Result = 1;
}

TGridTransCombo::TGridTransCombo(TComponent* AOwner) : TCustomComboBox(AOwner) {}

// Same commit as the edit box, but never as the filter row: that row is always edited in the edit
// box.
bool TGridTransCombo::StopEdit() {
    auto* grid = dynamic_cast<TAdvStringGrid*>(Owner());
    if (grid == nullptr) {
        SetVisible(false);
        return true;
    }
    return CommitFixedText(this, grid, FCol, FRow, false);
}

// Handle() gives the combo a window if it has none yet; the width is read from and written to that
// window, so it is not kept across a window recreation.
Integer TGridTransCombo::DropWidth() {
    return static_cast<Integer>(SendMessageW(Handle(), CB_GETDROPPEDWIDTH, 0, 0));
}

void TGridTransCombo::SetDropWidth(Integer Value) {
    SendMessageW(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(Value), 0);
}

// Unlike the edit box, Enter is discarded without committing; the text is committed only when the
// combo is left.
void TGridTransCombo::KeyDown(Word& key, TShiftState shift) {
    if (key == VK_RETURN)
        key = 0;
    TCustomComboBox::KeyDown(key, shift);
}

void TGridTransCombo::KeyPress(Char& key) {
    if (key == VK_RETURN)
        key = 0;
    TCustomComboBox::KeyPress(key);
}

void TGridTransCombo::DoExit() {
    TCustomComboBox::DoExit();
    if (Visible())
        StopEdit();
}

void TGridTransCombo::CMWantSpecialKey(TMessage& message) {
    TCustomComboBox::CMWantSpecialKey(message);
    if (message.WParam == VK_RETURN)
        message.Result = 1;
}

// ---- The filter row

bool TAdvStringGrid::HasFilterEdit(Integer ACol, Integer ARow) {
    // With fdNormal only the scrolling columns qualify: with ColCount 10, FixedCols 1 and two
    // fixed right columns, columns 1 to 7. Any other Columns value lets every column of the row
    // qualify. OnHasFilterEdit is asked only when the result is still true, so it can veto a cell
    // but never add one.
    bool result = FFilterEdit->Enabled() && ARow == FFilterEdit->Row();
    if (result && FFilterEdit->Columns() == fdNormal)
        result = ACol >= FixedCols() && ACol < ColCount() - FFixedRightCols;
    if (result && OnHasFilterEdit)
        OnHasFilterEdit(this, ACol, result);
    return result;
}

// ---- The fixed-cell editors

void TAdvStringGrid::EditFixedCell(Integer ACol, Integer ARow, bool AFilter) {
    // A grid in design mode has no editors.
    if (EditTrans == nullptr || ComboTrans == nullptr)
        return;
    // An open editor commits first; a refused text keeps it open, and nothing else opens.
    if (EditTrans->Visible() && !EditTrans->StopEdit())
        return;
    // Either editor may be open; both are closed before a third cell opens, and a refusal by
    // either ends this call.
    if (ComboTrans->Visible() && !ComboTrans->StopEdit())
        return;

    // OnCanEditCell takes the row before the column.
    bool canEdit = true;
    if (OnCanEditCell)
        OnCanEditCell(this, ARow, ACol, canEdit);
    if (!canEdit)
        return;

    // The cell is stored before any event so FixedEditChange and FixedComboSelect report it; these
    // hold ACol as passed, while the editors hold the stored column from RealColIndex.
    FFixedColEdit = ACol;
    FFixedRowEdit = ARow;
    // Column 0 takes the fixed-columns editor kind; every other column takes the fixed-rows kind.
    TGridFixedCellEditor kind =
        ACol == 0 ? FMouseActions->FixedColsEditor() : FMouseActions->FixedRowsEditor();
    // The values are copied into the grid's own list, so OnFixedEdit may change them without
    // touching the mouse-action settings.
    FFixedComboItems->Assign(FMouseActions->FixedComboValues());
    // OnFixedEdit may change kind and the values through the references it receives.
    DoFixedEdit(ACol, ARow, kind, FFixedComboItems.get());

    // The box is inset one pixel on each side and lowered two more pixels from the top.
    RECT box = CellRect(ACol, ARow);
    InflateRect(&box, -1, -1);
    TRect r = box;
    const Integer realCol = RealColIndex(ACol);
    r.Top += 2;
    // In the filter row the edit leaves the cell's first 19 pixels uncovered and is always an edit
    // box, whatever kind OnFixedEdit chose.
    if (AFilter) {
        r.Left += 19;
        EditTrans->SetColor(FFilterEdit->Color());
        kind = fceEdit;
    }
    FFixedEditKind = kind;
    FFixedEditFilter = AFilter;

    if (kind == fceEdit) {
        TGridTransEdit& edit = *EditTrans;
        edit.SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        // The handlers are set on each opening, so they always report through this grid.
        edit.OnChange = [this](TObject* Sender) { FixedEditChange(Sender); };
        edit.SetText(Cells(realCol, ARow));
        edit.SetCol(realCol);
        edit.SetRow(ARow);
        edit.SetVisible(true);
        edit.SetFilterEdit(AFilter);
        // CanFocus fails while, for example, the form is hidden; the box is then shown without
        // focus.
        if (edit.CanFocus())
            edit.SetFocus();
        return;
    }
    TGridTransCombo& combo = *ComboTrans;
    // The combo starts one pixel up and left of the edit box's position and is one pixel wider, so
    // its frame covers the cell's inner edge.
    combo.SetBounds(r.Left - 1, r.Top - 1, r.Right - r.Left + 1, r.Bottom - r.Top);
    combo.SetStyle(kind == fceComboList ? csDropDownList : csDropDown);
    combo.Items()->Assign(FFixedComboItems.get());
    combo.OnChange = [this](TObject* /*Sender*/) { FixedEditChange(EditTrans.get()); };
    combo.OnSelect = [this](TObject* Sender) { FixedComboSelect(Sender); };
    const String text = Cells(realCol, ARow);
    combo.SetText(text);
    // A fixed-list combo can show only an item; a cell text not among them gives index -1 and an
    // empty selection.
    if (kind == fceComboList)
        combo.SetItemIndex(combo.Items()->IndexOf(text));
    combo.SetCol(realCol);
    combo.SetRow(ARow);
    combo.SetVisible(true);
    if (combo.CanFocus())
        combo.SetFocus();
}

void TAdvStringGrid::DoFixedEdit(Integer ACol, Integer ARow, TGridFixedCellEditor& AEditor,
                                 TStrings* Values) {
    if (OnFixedEdit)
        OnFixedEdit(this, ACol, ARow, AEditor, Values);
}

// Reports the text of whichever control is passed; a non-control sender or no handler does
// nothing.
void TAdvStringGrid::FixedEditChange(TObject* Sender) {
    auto* edit = dynamic_cast<TControl*>(Sender);
    if (OnEditChange && edit != nullptr)
        OnEditChange(this, FFixedColEdit, FFixedRowEdit, edit->Text());
}

// With no item selected the index is -1 and the selection text is empty.
void TAdvStringGrid::FixedComboSelect(TObject* Sender) {
    auto* combo = dynamic_cast<TCustomComboBox*>(Sender);
    if (!OnComboChange || combo == nullptr)
        return;
    const Integer index = combo->ItemIndex();
    const String selection = index >= 0 ? combo->Items()->Strings(index) : String();
    OnComboChange(this, FFixedColEdit, FFixedRowEdit, index, selection);
}

// ---- Filter drop-down events

void TAdvStringGrid::DoFilterShow(Integer ACol, bool& Allow) {
    if (OnFilterShow)
        OnFilterShow(this, ACol, Allow);
}

void TAdvStringGrid::DoFilterClose(Integer ACol) {
    if (OnFilterClose)
        OnFilterClose(this, ACol);
}

// ---- Filter-type choice

void TAdvStringGrid::ApplyFilterEditType(Integer ACol, TFilterType AType) {
    // The filter is switched off while its condition is rebuilt and on again at the end, so the
    // grid is refiltered from scratch. ftClear empties the cell and resets the column to
    // ftContains; ftNone keeps the column's type and only rereads the cell.
    SetFilterActive(false);
    const Integer editRow = FFilterEdit->Row();
    if (AType == ftClear) {
        SetCells(ACol, editRow, String());
        AType = ftContains;
    }
    TFilterData* condition = nullptr;
    for (Integer i = 0; i < FFilter->Count(); ++i)
        if (FFilter->Items(i)->Column() == ACol) {
            condition = FFilter->Items(i);
            break;
        }
    // A column without a condition gets one of type ftContains, so ftNone on a new column still
    // yields a contains filter.
    if (condition == nullptr) {
        condition = FFilter->Add();
        condition->SetFilterType(ftContains);
    }
    condition->SetColumn(ACol);
    if (AType != ftNone)
        condition->SetFilterType(AType);
    const String text = Cells(ACol, editRow);
    // Type ftStartsWith with cell text "ab" gives condition ab* and an enabled item; an empty cell
    // keeps the item but disables it, so it filters nothing.
    condition->BuildCondition(text);
    condition->SetEnabled(!text.empty());
    DoFilterEditUpdate(ACol, text, condition->FilterType());
    SetFilterActive(true);
    RepaintRow(0);
    DoFilterDone();
}

void TAdvStringGrid::FilterTypeMenuClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item == nullptr)
        return;
    // The pop-up's Tag carries the column it was opened for, each item's Tag the filter type set
    // in BuildFilterTypeMenu.
    ApplyFilterEditType(static_cast<Integer>(FFltrPopup->Tag()), static_cast<TFilterType>(item->Tag()));
}

// ---- The filter lists' opening, closing and messages

namespace {

// The shown part of a filter list entry: what stands before its first "=".
String EntryText(const String& entry) {
    // Entries read "shown text=condition"; "Large=>1000" shows as "Large", and an entry without
    // "=" shows whole.
    const size_t equals = entry.find(u'=');
    return equals == String::npos ? entry : entry.substr(0, equals);
}

String Quoted(const String& text) {
    return u"\"" + text + u"\"";
}

// Whether one of the "|"-separated friendly names of column's conditions is text; pieces with a blank
// are compared in double quotes, as the caller quotes text.
bool NamedByCondition(TFilter& filter, Integer column, const String& text) {
    for (Integer i = 0; i < filter.Count(); ++i) {
        TFilterData* item = filter.Items(i);
        if (item->Column() != column)
            continue;
        const String& names = item->FriendlyName();
        size_t start = 0;
        for (;;) {
            const size_t bar = names.find(u'|', start);
            String piece = names.substr(start, bar == String::npos ? String::npos : bar - start);
            if (piece.find(u' ') != String::npos)
                piece = Quoted(piece);
            if (SameText(piece, text))
                return true;
            if (bar == String::npos)
                break;
            start = bar + 1;
        }
    }
    return false;
}

} // namespace

// FFilterCol is set first, as the stored column, while ACol is passed on to DoFilterShow and to
// the placement by CellRect.
void TAdvStringGrid::ShowFilterList(Integer ACol, Integer realCol, const TRect& R) {
    FFilterCol = realCol;
    const bool check = FFilterDropDownCheck;
    TCustomListBox* list = check ? static_cast<TCustomListBox*>(FDropCheckList.get()) : FDropList.get();
    TFilterDropDown& look = *FFilterDropDown;
    // The check states live in the list's window.
    list->HandleNeeded();
    list->SetColor(look.Color());
    list->Font()->Assign(look.Font());
    list->Items()->Clear();

    // Entries are measured in the list's font on the grid's canvas, which the list's window may not have
    // yet.
    TCanvas* canvas = Canvas();
    auto savedFont = std::make_unique<TFont>();
    savedFont->Assign(canvas->Font());
    canvas->Font()->Assign(look.Font());
    Integer widest = 0;
    for (Integer i = 0; i < FFilterList->Count(); ++i) {
        String text = EntryText(FFilterList->Strings(i));
        const Integer index = list->Items()->Add(text);
        // Check marks are restored only while some filter exists; with none every item starts
        // unchecked.
        if (check && FFilter->Count() > 0) {
            // The quoted form is also what is measured, so a text with a blank is two quote widths
            // wider; 24 pixels are added for the check box, 8 otherwise.
            if (text.find(u' ') != String::npos)
                text = Quoted(text);
            if (NamedByCondition(*FFilter, FFilterCol, text))
                FDropCheckList->SetChecked(index, true);
        }
        widest = std::max(widest, canvas->TextWidth(text) + (check ? 24 : 8));
    }
    canvas->Font()->Assign(savedFont.get());
    // The value list preselects its first item, so Enter without moving picks it.
    if (!check)
        list->SetItemIndex(0);

    Integer width = look.Width();
    Integer height = look.Height();
    if (look.AutoSize()) {
        // The room is the grid's height below row 0, less a horizontal scroll bar's height when
        // not every scrolling column is visible. With 10 items of 16 pixels and 2-pixel edges, 164
        // pixels are wanted; with 120 of room the list is 120 high and the vertical scroll bar's
        // width is added.
        Integer room = Height() - RowHeights(0);
        if (VisibleColCount() < ColCount() - FixedCols())
            room -= GetSystemMetrics(SM_CYHSCROLL);
        const Integer wanted = list->Items()->Count() * list->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE);
        height = std::min(room, wanted);
        if (wanted > room)
            widest += GetSystemMetrics(SM_CXVSCROLL);
        width = widest + 2 * GetSystemMetrics(SM_CXEDGE);
    }
    // By default the list starts 16 pixels left of the cell's right edge and 16 pixels below its
    // top; with ColumnWidth it spans exactly the cell.
    Integer left = R.Right - 16;
    const Integer top = R.Top + 16;
    if (look.ColumnWidth()) {
        left = R.Left;
        width = R.Right - R.Left;
    }

    // The handler is asked after the list is filled and sized but before it shows; a refusal
    // leaves it filled but hidden and no column open.
    bool allow = true;
    DoFilterShow(ACol, allow);
    if (!allow) {
        FFilterCol = -1;
        return;
    }
    // A list past the grid's right edge is moved so its right edge meets the header cell's right
    // edge, and never left of the grid's own left edge.
    if (left + width > Width()) {
        left = CellRect(ACol, 0).Right - width;
        if (left < 0)
            left = 0;
    }
    // The list is a pop-up: it may reach past the grid and the form, so it is placed on the screen.
    const TPoint at = ClientToScreen(TPoint(left, top));
    list->SetBounds(at.X, at.Y, width, height);
    list->SetVisible(true);
    filter_list::LendFocus(list, true);
}

// Each list that is visible fires its own DoFilterClose with the open column; the column is reset
// afterwards in every case.
void TAdvStringGrid::HideFilterLists() {
    TWinControl* lists[] = {FDropList.get(), FDropCheckList.get()};
    for (TWinControl* list : lists) {
        if (list == nullptr || !list->Visible())
            continue;
        DoFilterClose(FFilterCol);
        filter_list::LendFocus(list, false);
        list->SetVisible(false);
    }
    FFilterCol = -1;
}

// True means the message is consumed and the grid must not handle it; only the visible list is
// served, the value list first.
bool TAdvStringGrid::FilterListMessage(TMessage& Message) {
    TWinControl* open = nullptr;
    if (FDropList != nullptr && FDropList->Visible())
        open = FDropList.get();
    else if (FDropCheckList != nullptr && FDropCheckList->Visible())
        open = FDropCheckList.get();
    if (open == nullptr)
        return false;
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // Keys are sent straight to the list's window and its result is returned, so the grid does
        // not move its own selection meanwhile.
        Message.Result = SendMessageW(open->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return true;
    case CM_CANCELMODE:
        // The grid keeps processing its own cancel mode after the list has checked the cursor.
        open->Perform(CM_CANCELMODE, Message.WParam, Message.LParam);
        return false;
    // A press on the grid is a press elsewhere too, also where the grid's own press handling goes no
    // further (beside the cells).
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // The list's cancel check tests the cursor, so a press on the filter button, inside the
        // band above the list, leaves it open for the button's own click.
        open->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
        return false;
    case WM_KILLFOCUS:
        // A list left open would float over whatever the user turned to.
        HideFilterLists();
        return false;
    default:
        return false;
    }
}

// ---- The check list's picks

void TAdvStringGrid::FilterCheckListSelect(TObject* /*Sender*/, Integer ItemIndex) {
    // A column out of range or a missing check list ends the pick with no column open and the
    // filter untouched.
    const Integer column = FFilterCol;
    if (column < 0 || column >= AllColCount() || FDropCheckList == nullptr) {
        FFilterCol = -1;
        return;
    }
    TDropCheckList& list = *FDropCheckList;
    const Integer count = list.Items()->Count();
    if (ItemIndex < 0 || ItemIndex >= count)
        return;
    BuildFilterList(column, false);
    // With automatic update the filter is off while the conditions are rebuilt and comes back on
    // only if any remain.
    if (FAutoFilterUpdate)
        SetFilterActive(false);
    // With several filtered columns only this column's conditions are replaced; otherwise the
    // whole filter gives way to this column's picks.
    if (FFilterDropDownMultiCol)
        FFilter->RemoveColumnFilter(column);
    else
        FFilter->Clear();

    const String& allCaption = FFilterDropDownCheckUnCheckAll;
    // The first item counts as the all item only when an all caption is set and the item's text
    // equals it.
    const bool hasAll = !allCaption.empty() && list.Items()->Strings(0) == allCaption;
    bool allChecked = false;
    // In auto mode unchecking any real item unchecks the all item, and when every real item is
    // checked no condition is added, which leaves the column unfiltered.
    if (FFilterDropDownAuto) {
        if (hasAll && ItemIndex > 0 && !list.Checked(ItemIndex))
            list.SetChecked(0, false);
        allChecked = true;
        for (Integer i = hasAll ? 1 : 0; i < count; ++i)
            allChecked = allChecked && list.Checked(i);
    }
    // A click on the all item copies its check state to every other item.
    if (hasAll && list.ItemIndex() == 0)
        for (Integer i = 1; i < count; ++i)
            list.SetChecked(i, list.Checked(0));
    if (OnFilterCheckClick)
        OnFilterCheckClick(this, column, ItemIndex, list.Checked(ItemIndex), &list);

    if (!allChecked) {
        String conditions;
        String names;
        for (Integer i = 0; i < count && i < FFilterList->Count(); ++i) {
            if (!list.Checked(i))
                continue;
            const String entry = FFilterList->Strings(i);
            const size_t equals = entry.find(u'=');
            String friendlyName = EntryText(entry);
            // An empty shown text is named as two double quotes, which is how NamedByCondition
            // later finds it.
            if (friendlyName.empty())
                friendlyName = u"\"\"";
            // The condition is the part after "="; an entry without one but holding "&" is quoted
            // whole, and any other entry is its own condition.
            String condition = entry;
            if (equals != String::npos)
                condition = entry.substr(equals + 1);
            else if (entry.find(u'&') != String::npos)
                condition = Quoted(entry);
            if (entry == FFilterDropDownClear || entry == allCaption)
                condition.clear();
            // The handler may rewrite both the shown name and the condition, or empty the
            // condition to drop the item.
            if (OnFilterCheck)
                OnFilterCheck(this, column, i, friendlyName, condition, &list);
            // An empty term would read as "or empty", matching rows nobody checked.
            if (condition.empty())
                continue;
            // Checked "Red" and "Dark blue=*blue*" give conditions Red|*blue* and names Red|Dark
            // blue, one item joined by "|".
            conditions += (conditions.empty() ? u"" : u"|") + condition;
            names += (names.empty() ? u"" : u"|") + friendlyName;
        }
        if (!conditions.empty()) {
            TFilterData* item = FFilter->Add();
            item->SetColumn(column);
            item->SetCondition(conditions);
            item->SetFriendlyName(names);
            // A condition holding "</" switches the item to fmLiteral.
            if (conditions.find(u"</") != String::npos)
                item->SetMethod(fmLiteral);
        }
    }
    // Conditions on other columns left in multi-column mode keep the filter active even when this
    // column's picks are all gone.
    SetFilterActive(FFilter->Count() > 0);
    DoFilterDone();
    // Repaints the list so check marks changed by the all item or a handler show.
    list.Invalidate();
}

// ---- The filter row's type menu

void TAdvStringGrid::BuildFilterTypeMenu() {
    // One resource name per filter type from ftStartsWith to ftClear, indexed by the type's value.
    static const Char* const icons[] = {u"QELGRDSTARTSWITH",  u"QELGRDENDSWITH", u"QELGRDCONTAINS",
                                        u"QELGRDNOTCONTAINS", u"QELGRDEQUAL",    u"QELGRDNOTEQUAL",
                                        u"QELGRDCLEAR"};
    RegisterFilterGlyphs();
    // The icons are loaded from the running executable's own resources.
    const auto instance = reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr));
    TStrings* names = FFilterEdit->TypeNames();
    for (Integer type = ftStartsWith; type <= ftClear; ++type) {
        TIcon icon;
        LoadIconResource(&icon, instance, icons[type]);
        FFltrList->AddIcon(&icon);
        auto* item = new TMenuItem(FFltrPopup.get());
        // A type without a name in TypeNames gets an empty caption rather than failing.
        item->SetCaption(type < names->Count() ? names->Strings(type) : String());
        // The tag is read back by FilterTypeMenuClick as the filter type to apply.
        item->SetTag(type);
        item->SetImageIndex(type);
        item->OnClick = [this](TObject* Sender) { FilterTypeMenuClick(Sender); };
        FFltrPopup->Items()->Add(item);
    }
}
