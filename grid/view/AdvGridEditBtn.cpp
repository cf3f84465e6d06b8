// The grid's edit-with-button and unit in-place editors: bringing them up over a cell, the commit of
// their text, and the wrappers' keys, character and paste filters, completion and cursor walk.
#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridNumberText.h"
#include "platform/framework/Clipbrd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

namespace {

bool IsNumericKind(TEditorType kind) {
    return kind == edNumericEditBtn || kind == edNumericUnitEditBtn;
}

bool IsFloatKind(TEditorType kind) {
    return kind == edFloatEditBtn || kind == edFloatUnitEditBtn;
}

bool IsDigitChar(Char c) {
    return c >= u'0' && c <= u'9';
}

bool HoldsMinus(StringView text) {
    return text.find(u'-') != StringView::npos;
}

using grid_editor::IsDecimalText;
using grid_editor::IsIntegerText;

// Whether text may stand in an editor of kind: numbers in the numeric and float kinds, anything else
// in the others.
bool FitsKind(TEditorType kind, StringView text) {
    if (IsNumericKind(kind))
        return IsIntegerText(text);
    if (IsFloatKind(kind))
        return IsDecimalText(text);
    return true;
}

// A numeric or float editor starts at 0 on a text that is no number of its kind; an empty text stays.
String StartText(TEditorType kind, const String& text) {
    if (text.empty() || FitsKind(kind, text))
        return text;
    return u"0";
}

// The numeric and float editors' filter of one typed character: whether it goes on to the edit. A
// refused minus or digit-less character of the numeric kinds beeps; doubled separators drop silently.
// The other kinds take every character.
bool NumberCharPasses(TCustomEdit* edit, TEditorType kind, Char key) {
    if (!IsNumericKind(kind) && !IsFloatKind(kind))
        return true;
    const String text = edit->Text();
    const Integer caret = edit->SelStart();
    const bool control = key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    if (IsNumericKind(kind)) {
        if (control || IsDigitChar(key))
            return true;
        // The clipboard and undo shortcuts arrive as control characters; the paste is checked itself.
        if (key < u' ' && GetKeyState(VK_CONTROL) < 0)
            return true;
        if (key == u'-' && caret == 0 && !HoldsMinus(text))
            return true;
        MessageBeep(0);
        return false;
    }
    const bool considered = control || key == u',' || key == u'-' || key == u'.' || IsDigitChar(key);
    if (!considered)
        return GetKeyState(VK_CONTROL) < 0;
    const String selected = edit->SelText();
    if (key == FormatSettings.DecimalSeparator && text.find(key) != String::npos &&
        selected.find(key) == String::npos)
        return false;
    if (key == FormatSettings.ThousandSeparator)
        return false;
    if (key == u'-' && (caret != 0 || HoldsMinus(text)) && !HoldsMinus(selected)) {
        MessageBeep(0);
        return false;
    }
    return true;
}

// The edit's text with value in place of its selection, and where the selection began.
String TextWithPaste(TCustomEdit* edit, const String& value, DWORD& selStart, DWORD& selEnd) {
    SendMessageW(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
    const String text = edit->Text();
    selStart = std::min<DWORD>(selStart, static_cast<DWORD>(text.size()));
    selEnd = std::min<DWORD>(std::max(selEnd, selStart), static_cast<DWORD>(text.size()));
    return text.substr(0, selStart) + value + text.substr(selEnd);
}

bool IsEditingKey(Word key) {
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
           key == VK_UP || key == VK_DOWN;
}

bool IsCommitKey(Word key) {
    return key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN;
}

// Filling an editor is the grid's change, not the user's: OnEditChange stays quiet meanwhile.
struct QuietEditChange {
    bool& flag;
    explicit QuietEditChange(bool& f) : flag(f) { flag = true; }
    ~QuietEditChange() { flag = false; }
};

} // namespace

// ---- The grid's side

void TAdvStringGrid::ShowEditBtnEditor(Integer ACol, Integer ARow) {
    TGridEditBtn* editor = EditBtn.get();
    if (editor == nullptr)
        return;
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    const Integer realCol = RealColIndex(ACol);
    editor->ReCreate();
    editor->SetBounds(place.L, place.T, place.W, editor->Height());
    {
        QuietEditChange quiet(FNoEditChange);
        // The mask comes first, so that the text is read through it.
        editor->SetEditMask(FEditControlType == edMaskEditBtn ? GetEditMask(realCol, ARow) : String());
        editor->SetText(StartText(FEditControlType, place.S));
    }
    editor->SetMaxLength(FMaxEditLength);
    editor->SetVisible(true);
    editor->SetEnabled(true);
    editor->SetColor(place.C);
    DoGetEditorProp(realCol, ARow, FEditLink);
    EditCtrl = editor;
    if (editor->CanFocus())
        editor->SetFocus();
    editor->SetHeight(place.H);
    PostStartChar(editor);
}

void TAdvStringGrid::ShowUnitEditBtnEditor(Integer ACol, Integer ARow) {
    TGridUnitEditBtn* editor = UnitEditBtn.get();
    if (editor == nullptr)
        return;
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    const Integer realCol = RealColIndex(ACol);
    editor->ReCreate();
    editor->SetBounds(place.L, place.T, place.W, editor->Height());
    editor->SetMaxLength(FMaxEditLength);
    {
        QuietEditChange quiet(FNoEditChange);
        editor->SetUnitID(String());
        editor->SetText(String());
        // The application's units for the cell are set in OnGetEditorProp, before the text is split.
        DoGetEditorProp(realCol, ARow, FEditLink);
        editor->SetTextAndUnit(place.S);
        editor->SetText(StartText(FEditControlType, editor->Text()));
    }
    editor->SetVisible(true);
    editor->SetEnabled(true);
    editor->SetColor(place.C);
    EditCtrl = editor;
    if (editor->CanFocus())
        editor->SetFocus();
    editor->SetHeight(place.H);
    PostStartChar(editor);
}

namespace {

// Hides an editor that ends its edit; an edit ended by the grid (a move of the current cell) leaves the
// focus with the grid, not with a hidden editor.
void HideEndedEditor(TAdvStringGrid* grid, TWinControl* editor) {
    if (editor->HandleAllocated() && GetFocus() == editor->WindowHandle() && grid->CanFocus())
        grid->SetFocus();
    editor->SetEnabled(false);
    editor->SetVisible(false);
}

} // namespace

void TAdvStringGrid::EndEditBtnEditor(Integer ACol, Integer ARow) {
    TGridEditBtn* editor = EditBtn.get();
    if (editor == nullptr || !FEditMode)
        return;
    FEditMode = false;
    if (!grid_editor::ForgetRefusedText(editor) && !KeepsCellAsOpened(ACol, ARow))
        SetEditTextReal(ACol, ARow, editor->Text());
    HideEndedEditor(this, editor);
}

void TAdvStringGrid::EndUnitEditBtnEditor(Integer ACol, Integer ARow) {
    TGridUnitEditBtn* editor = UnitEditBtn.get();
    // A second end of the same edit would write the hidden editor's stale value into the cell.
    if (editor == nullptr || !FEditMode)
        return;
    FEditMode = false;
    if (!KeepsCellAsOpened(ACol, ARow))
        SetEditTextReal(ACol, ARow, editor->TextAndUnit());
    HideEndedEditor(this, editor);
}

// ---- TGridEditBtn

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TAsgEditBtn(AOwner) {
    OnClickBtn = [this](TObject* sender) { ButtonClick(sender); };
}

TAdvStringGrid* TGridEditBtn::Grid() const {
    return grid_editor::OwnerGrid(this);
}

void TGridEditBtn::ButtonClick(TObject* /*sender*/) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    String S;
    grid->DoEllipsClick(Text(), S);
    SetText(S);
    SelectAll();
    Invalidate();
    if (FStopEditAfterClick) {
        grid_editor::ReturnToGrid(grid);
    }
}

// Enter, Tab, Up and Down hand the text to validation first; false when it was refused and editing goes
// on, with the text the grid gave back fully selected.
bool TGridEditBtn::CommitKey(Word& key) {
    TAdvStringGrid* grid = Grid();
    const TEditorType kind = grid->FEditControlType;
    grid->SetCurrentCell(Text());
    // A validation that does not run leaves the text as it is.
    grid->FNewCellText = Text();
    const bool valid = grid->ValidateCell(Text());
    SetText(grid->FNewCellText);
    if (valid)
        return true;
    SelectAll();
    Repaint();
    key = 0;
    grid->FEditControlType = kind;
    return false;
}

void TGridEditBtn::KeyDown(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TAsgEditBtn::KeyDown(key, shift);
        return;
    }
    const bool editing = IsEditingKey(key);
    if (!editing && grid->OnKeyDown)
        grid->OnKeyDown(grid, key, shift);
    WorkMode = key != VK_BACK && key != VK_DELETE;
    FSelKeyDown = SelStart();
    if (shift.Contains(ssCtrl) || !editing) {
        TAsgEditBtn::KeyDown(key, shift);
        return;
    }
    if (OnKeyDown)
        OnKeyDown(this, key, shift);

    // Every key but Escape ends the edit: a text the edit mask refuses raises here, before anything
    // reaches the cell, and the edit goes on with the input.
    if (key != VK_ESCAPE)
        ValidateEdit();
    if (IsCommitKey(key) && !CommitKey(key))
        return;
    if (key == VK_TAB && grid->EditorWantsTab()) {
        if (grid->Options().Contains(goTabs)) {
            grid_editor::ReturnToGrid(grid);
            grid->TabAdvance(GetKeyState(VK_SHIFT) < 0);
            return;
        }
        grid->SetCurrentCell(Text());
        PostMessageW(grid->WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
    }
    if (key == VK_ESCAPE) {
        // The commit that follows writes the text the cell had when the edit started, also over a text
        // a paste has already stored.
        QuietEditChange quiet(grid->FNoEditChange);
        SetText(grid->FCellCache);
    }
    const Word ended = key;
    grid->DoneInplaceEdit(ended, shift);
    // Enter moves on and edits there; Escape ends editing whatever the advance settings say.
    const TNavigation* nav = grid->Navigation();
    if (ended != VK_ESCAPE && nav->AdvanceOnEnter() && nav->AdvanceAutoEdit())
        grid->ShowInplaceEdit();
}

namespace {

// A click-control cell (a check box, a button) beside the edited one is entered directly, once the text
// validates: true when target is one, whether or not the text let the editor go.
bool WalkIntoClickControl(TAdvStringGrid* grid, Integer target, Integer row, const String& text) {
    if (!grid->IsClickControlCell(grid->RealColIndex(target), row))
        return false;
    if (grid->ValidateCell(text)) {
        grid->HideInplaceEdit();
        grid->SetCol(target);
    }
    return true;
}

// Moves on from (col, row) to the next cell in the row, or the previous one unless forward, whatever
// way Enter advances; editing goes on there when the cursor walk always edits.
void WalkAlongRow(TAdvStringGrid* grid, Integer col, Integer row, bool forward) {
    if (grid->CanFocus())
        grid->SetFocus();
    TNavigation* nav = grid->Navigation();
    const TAdvanceDirection direction = nav->AdvanceDirection();
    if (direction != adLeftRight && direction != adLeftRightInRow)
        nav->SetAdvanceDirection(adLeftRight);
    grid->AdvanceCell(col, row, true, false, forward, true, true);
    nav->SetAdvanceDirection(direction);
    if (nav->CursorWalkAlwaysEdit())
        grid->ShowInplaceEdit();
}

} // namespace

void TGridEditBtn::WalkRight() {
    TAdvStringGrid* grid = Grid();
    const Integer col = grid->Col();
    const Integer row = grid->Row();
    const TPoint span = grid->CellSpan(grid->RealColIndex(col), row);
    const Integer next = col + std::max<Integer>(span.X, 0) + 1;
    if (col < grid->ColCount() - grid->FixedRightCols() - 1 && WalkIntoClickControl(grid, next, row, Text()))
        return;
    if (grid->ValidateCell(Text()))
        WalkAlongRow(grid, col, row, true);
}

void TGridEditBtn::WalkLeft() {
    TAdvStringGrid* grid = Grid();
    const Integer col = grid->Col();
    const Integer row = grid->Row();
    if (col > grid->FixedCols() && WalkIntoClickControl(grid, col - 1, row, Text()))
        return;
    WalkAlongRow(grid, col, row, false);
}

void TGridEditBtn::KeyUp(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TAsgEditBtn::KeyUp(key, shift);
        return;
    }
    if (grid->OnKeyUp)
        grid->OnKeyUp(grid, key, shift);
    const bool plain = !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    const bool walk = plain && SelLength() == 0 && grid->Navigation()->CursorWalkEditor();
    // A walk hides this editor: nothing more happens in it.
    if (walk && key == VK_RIGHT && SelStart() == static_cast<Integer>(Text().size())) {
        key = 0;
        WalkRight();
        return;
    }
    if (walk && key == VK_LEFT && FSelKeyDown == 0) {
        key = 0;
        WalkLeft();
        return;
    }
    if (key != VK_RETURN)
        TAsgEditBtn::KeyUp(key, shift);
    AutoComplete();
}

void TGridEditBtn::AutoComplete() {
    TAdvStringGrid* grid = Grid();
    if (!WorkMode || SelLength() != 0 || !grid->Lookup())
        return;
    TStringList* items = grid->LookupItems();
    if (items == nullptr || items->Count() == 0)
        return;
    const bool caseSensitive = grid->LookupCaseSensitive();
    const String text = Text();
    const size_t caret = std::min<size_t>(static_cast<size_t>(SelStart()), text.size());
    // Nothing typed completes nothing: a key at the start of the text would otherwise replace it all.
    if (caret == 0)
        return;
    const String typed = caseSensitive ? text.substr(0, caret) : AnsiUpperCase(text.substr(0, caret));
    for (Integer i = 0; i < items->Count(); ++i) {
        const String entry = items->Strings(i);
        const String compared = caseSensitive ? entry : AnsiUpperCase(entry);
        if (compared.size() < typed.size() || compared.compare(0, typed.size(), typed) != 0)
            continue;
        const String completed = text.substr(0, caret) + entry.substr(std::min(caret, entry.size()), 255);
        SetText(completed);
        SendMessageW(Handle(), EM_SETSEL, caret, completed.size());
        return;
    }
}

void TGridEditBtn::KeyPress(Char& key) {
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && grid->OnKeyPress)
        grid->OnKeyPress(grid, key);
    if (key != VK_TAB)
        TAsgEditBtn::KeyPress(key);
}

void TGridEditBtn::WMPaste() {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    TClipboard* clipboard = Clipboard();
    bool allow = clipboard->HasFormat(CF_UNICODETEXT) || clipboard->HasFormat(CF_TEXT);
    String value = allow ? clipboard->AsText() : String();
    if (grid->OnClipboardPaste)
        grid->OnClipboardPaste(this, allow);
    if (allow && grid->OnClipboardBeforePasteCell)
        grid->OnClipboardBeforePasteCell(this, grid->Col(), grid->Row(), value, allow);
    if (!allow)
        return;
    // One line break closing the text is the end of a copied cell, not part of its value.
    const size_t lineBreak = value.find(u"\r\n");
    if (lineBreak != String::npos && lineBreak + 2 == value.size())
        value.resize(lineBreak);
    DWORD selStart = 0;
    DWORD selEnd = 0;
    const String pasted = TextWithPaste(this, value, selStart, selEnd);
    // A numeric or float cell takes a paste only when the result is still a number, as typing keeps it.
    if (!FitsKind(grid->FEditControlType, pasted)) {
        MessageBeep(0);
        return;
    }
    SetText(pasted);
    grid->SetCurrentEditText(Text());
    if (selStart != selEnd)
        SendMessageW(Handle(), EM_SETSEL, selStart, selStart + value.size());
    else
        SendMessageW(Handle(), EM_SETSEL, selStart + value.size(), selStart + value.size());
}

void TGridEditBtn::Dispatch(TMessage& message) {
    TAdvStringGrid* grid = Grid();
    switch (message.Msg) {
    case WM_CHAR: {
        const Char key = static_cast<Char>(message.WParam);
        if (key == VK_TAB || key == VK_RETURN) {
            message.Result = 1;
            return;
        }
        if (grid != nullptr && !NumberCharPasses(this, grid->FEditControlType, key))
            return;
        TAsgEditBtn::Dispatch(message);
        break;
    }
    case WM_PASTE:
        WMPaste();
        break;
    default:
        TAsgEditBtn::Dispatch(message);
    }
}

void TGridEditBtn::CMWantSpecialKey(TMessage& message) {
    TAsgEditBtn::CMWantSpecialKey(message);
    TAdvStringGrid* grid = Grid();
    grid_editor::WantCellKeys(message, grid != nullptr && grid->EditorWantsTab());
}

void TGridEditBtn::Change() {
    TAsgEditBtn::Change();
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && !grid->FNoEditChange && grid->OnEditChange)
        grid->OnEditChange(grid, grid->Col(), grid->Row(), Text());
}

void TGridEditBtn::DoEnter() {
    TAsgEditBtn::DoEnter();
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && !grid->Navigation()->EditSelectAll()) {
        SetSelStart(static_cast<Integer>(Text().size()));
        SetSelLength(0);
    }
}

void TGridEditBtn::DblClick() {
    TAsgEditBtn::DblClick();
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && grid->OnDblClickCell)
        grid->OnDblClickCell(grid, grid->Row(), grid->Col());
}

void TGridEditBtn::DoExit() {
    TAdvStringGrid* grid = Grid();
    if (!grid_editor::FocusLostToTeardown(this, grid))
        grid->HideInplaceEdit();
    TAsgEditBtn::DoExit();
}

// ---- TGridUnitEditBtn

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TAsgUnitEditBtn(AOwner) {
    OnClickBtn = [this](TObject* sender) { ButtonClick(sender); };
}

TAdvStringGrid* TGridUnitEditBtn::Grid() const {
    return grid_editor::OwnerGrid(this);
}

void TGridUnitEditBtn::ButtonClick(TObject* /*sender*/) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    String S;
    grid->DoEllipsClick(Text(), S);
    SetText(S);
    SelectAll();
    Invalidate();
}

void TGridUnitEditBtn::KeyDown(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr || !IsEditingKey(key)) {
        TAsgUnitEditBtn::KeyDown(key, shift);
        return;
    }
    if (IsCommitKey(key)) {
        const String value = TextAndUnit();
        grid->SetCurrentCell(value);
        const bool valid = grid->ValidateCell(value);
        // Refused or not, the editor shows the cell's value as it now stands, split again so that the
        // value never takes the unit: a refusal has put back the value from before the edit, or the
        // validation's correction.
        SetTextAndUnit(grid->GetCurrentCell());
        if (!valid)
            return;
    }
    if (key == VK_RETURN && grid->Navigation()->AdvanceOnEnter()) {
        grid_editor::ReturnToGrid(grid);
        key = 0;
        grid->AdvanceCell(grid->Col(), grid->Row(), true, false, true, true, false);
        return;
    }
    if (key == VK_TAB && grid->Options().Contains(goTabs)) {
        grid_editor::ReturnToGrid(grid);
        grid->TabAdvance(GetKeyState(VK_SHIFT) < 0);
        return;
    }
    if (key == VK_ESCAPE) {
        QuietEditChange quiet(grid->FNoEditChange);
        SetUnitID(String());
        SetText(grid->GetCurrentCell());
    }
    grid->DoneInplaceEdit(key, shift);
}

void TGridUnitEditBtn::Dispatch(TMessage& message) {
    TAdvStringGrid* grid = Grid();
    switch (message.Msg) {
    case WM_CHAR: {
        const Char key = static_cast<Char>(message.WParam);
        if (key == VK_RETURN) {
            message.Result = 0;
            return;
        }
        if (grid != nullptr && !NumberCharPasses(this, grid->FEditControlType, key))
            return;
        TAsgUnitEditBtn::Dispatch(message);
        break;
    }
    case WM_PASTE: {
        // A numeric or float value takes a paste only when the result is still a number.
        TClipboard* clipboard = Clipboard();
        if (grid != nullptr && clipboard->HasFormat(CF_UNICODETEXT)) {
            DWORD selStart = 0;
            DWORD selEnd = 0;
            if (!FitsKind(grid->FEditControlType,
                          TextWithPaste(this, clipboard->AsText(), selStart, selEnd))) {
                MessageBeep(0);
                return;
            }
        }
        TAsgUnitEditBtn::Dispatch(message);
        break;
    }
    default:
        TAsgUnitEditBtn::Dispatch(message);
    }
}

void TGridUnitEditBtn::CMWantSpecialKey(TMessage& message) {
    TAsgUnitEditBtn::CMWantSpecialKey(message);
    TAdvStringGrid* grid = Grid();
    grid_editor::WantCellKeys(message, grid != nullptr && grid->Options().Contains(goTabs));
}

void TGridUnitEditBtn::DoExit() {
    TAdvStringGrid* grid = Grid();
    if (!grid_editor::FocusLostToTeardown(this, grid))
        grid->HideInplaceEdit();
    TAsgUnitEditBtn::DoExit();
}
