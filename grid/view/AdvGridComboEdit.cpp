// The grid's combo in-place editor: filling it from a cell and bringing it up, the commit of its text,
// and the editor's keys, completion, wheel, focus and drop-down width.
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

// ---- The grid's side

namespace {

// The looks that show the combo flat and etched.
bool FlatComboLook(TGridLook look) {
    switch (look) {
    case glSoft:
    case glQEL:
    case glXP:
    case glListView:
    case glVista:
    case glWin7:
    case glOffice2007:
        return true;
    default:
        return false;
    }
}

} // namespace

void TAdvStringGrid::ShowComboEditor(Integer ACol, Integer ARow) {
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    const Integer realCol = RealColIndex(ACol);
    const bool list = FEditControlType == edComboList;
    TGridCombo* combo = EditCombo.get();
    FComboCancelled = false;
    DoGetEditorProp(realCol, ARow, FEditLink);

    // Filling the editor is the grid's change, not the user's: OnEditChange stays quiet.
    FNoEditChange = true;
    struct Quiet {
        TAdvStringGrid* grid;
        ~Quiet() { grid->FNoEditChange = false; }
    } quiet{this};
    combo->SetEnabled(true);
    if (combo->DroppedDown())
        combo->SetDroppedDown(false);
    combo->SetStyle(list ? csDropDownList : csDropDown);
    // For a drop-down style the selection field's height (wParam -1) follows the cell: a cell 22
    // pixels high gives a field 16 pixels high. A drop-down list skips this step.
    if (!list && combo->HandleAllocated())
        SendMessageW(combo->WindowHandle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), place.H - 6);
    combo->SetBounds(place.L, place.T, place.W, place.H);
    // The look may make the window again, which would lose a text set before it.
    combo->SetVisible(true);
    const bool flat = FlatComboLook(FLook);
    combo->SetFlat(flat);
    combo->SetEtched(flat);
    combo->SetColor(place.C);

    // Set only when a drop-down list opens with no FComboIdx and no item matching the cell, so its
    // fallback pick can be reported once the combo is focused and possibly dropped.
    bool reportSelection = false;
    if (!list) {
        combo->SetText(place.S);
        // A preset FComboIdx is applied only when the text set just before matched no item.
        if (FComboIdx != -1 && combo->ItemIndex() == -1)
            combo->SetItemIndex(FComboIdx);
        combo->SetMaxLength(FMaxComboLength);
    } else {
        combo->SetItemIndex(combo->Items()->IndexOf(Cells(realCol, ARow)));
        // Fallback order for a list: the cell's text, then the place text, then the first item if
        // AutoComboSelect is on and the list has items. Any of these may leave the index at -1.
        if (FComboIdx == -1 && combo->ItemIndex() == -1) {
            combo->SetItemIndex(combo->Items()->IndexOf(place.S));
            if (combo->ItemIndex() == -1 && FNavigation->AutoComboSelect() && combo->Items()->Count() > 0)
                combo->SetItemIndex(0);
            // The quiet flag is lifted early so Change reports this pick through OnEditChange. The
            // Quiet guard clears it again on return anyway.
            FNoEditChange = false;
            combo->Change();
            reportSelection = true;
        } else if (combo->ItemIndex() == -1) {
            combo->SetItemIndex(FComboIdx);
        }
    }

    // AutoComboDropSize sizes the list to its widest item. Otherwise a positive DropWidth is
    // applied as it stands, and zero or less keeps the window's current width.
    if (FNavigation->AutoComboDropSize())
        combo->SizeDropDownWidth();
    else if (combo->DropWidth() > 0)
        SendMessageW(combo->WindowHandle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(combo->DropWidth()), 0);

    EditCtrl = combo;
    if (combo->CanFocus())
        combo->SetFocus();
    // With DirectComboDrop or an always-visible drop button, the list opens as soon as the editor
    // has the focus.
    if (FMouseActions->DirectComboDrop() || FControlLook->DropDownAlwaysVisible())
        combo->SetDroppedDown(true);
    if (FMouseActions->DirectEdit() && FMouseActions->DirectComboDrop()) {
        const TGridRect sel = Selection();
        DoSelectionChanged(sel.Left, sel.Top, sel.Right, sel.Bottom);
    }
    // A list that opened on an item reports that item; one that opened on none reports nothing.
    if (reportSelection && combo->ItemIndex() >= 0)
        combo->FireComboChange(this, combo->ItemIndex(), combo->Items()->Strings(combo->ItemIndex()));
    PostStartChar(combo);
}

// FEditMode is cleared below, so a second call for the same edit returns at once without writing
// the cell again.
void TAdvStringGrid::EndComboEditor(Integer ACol, Integer ARow) {
    TGridCombo* combo = EditCombo.get();
    if (combo == nullptr || !FEditMode)
        return;
    // A list still dropped down closes with its combo; that close is no pick that ends the edit again.
    if (combo->DroppedDown()) {
        const bool directComboClose = FMouseActions->DirectComboClose();
        FMouseActions->SetDirectComboClose(false);
        combo->SetDroppedDown(false);
        FMouseActions->SetDirectComboClose(directComboClose);
    }
    FEditMode = false;
    // Escape in the combo sets FComboCancelled, so a cancelled edit never writes its text. The
    // flag is cleared here so the next edit starts fresh.
    const bool write = !FComboCancelled && !KeepsCellAsOpened(ACol, ARow);
    FComboCancelled = false;
    if (write)
        SetEditTextReal(ACol, ARow, combo->Text());
    // An edit ended by the grid leaves the focus with the grid, not with a hidden editor or its field.
    const HWND focus = GetFocus();
    // The focus can sit in the combo itself or in a child window of it, such as the text field of
    // a drop-down style. Both cases hand the focus back.
    if (combo->HandleAllocated() && focus != nullptr &&
        (focus == combo->WindowHandle() || IsChild(combo->WindowHandle(), focus)) && CanFocus())
        SetFocus();
    combo->SetEnabled(false);
    combo->SetVisible(false);
}

// ---- The editor's side

TGridCombo::TGridCombo(TComponent* owner) : TAsgComboBox(owner) {
    SetButtonWidth(16);
    // Completion follows the grid's Lookup settings alone.
    SetAutoComplete(false);
}

TAdvStringGrid* TGridCombo::Grid() const {
    return grid_editor::OwnerGrid(this);
}

// A drop-down style counts as a list while its list is open, so keys then act as they would in a
// drop-down list.
bool TGridCombo::ListMode() {
    return Style() == csDropDownList || DroppedDown();
}

// The event gets the grid's real column index. The object is looked up only for an index inside
// Items, so an index of -1 passes nullptr.
void TGridCombo::FireComboChange(TAdvStringGrid* grid, Integer index, const String& selection) {
    const Integer col = grid->RealColIndex(grid->Col());
    if (grid->OnComboChange)
        grid->OnComboChange(grid, col, grid->Row(), index, selection);
    if (grid->OnComboObjectChange)
        grid->OnComboObjectChange(grid, col, grid->Row(), index, selection,
                                  index >= 0 && index < Items()->Count() ? Items()->Objects(index) : nullptr);
}

// The cell takes the text before validation. On rejection the editor shows FNewCellText instead,
// and the caller keeps the edit open.
bool TGridCombo::StoreAndValidate(TAdvStringGrid* grid) {
    grid->SetCurrentCell(Text());
    if (grid->ValidateCell(Text()))
        return true;
    SetText(grid->FNewCellText);
    return false;
}

void TGridCombo::KeyDown(Word& key, TShiftState shift) {
    // The selection before the key is what CursorWalk in KeyUp compares against. It tells a caret
    // already at the text's edge from one this key just moved there.
    if (HandleAllocated() && Style() != csDropDownList) {
        FKeyDownSelStart = SelStart();
        FKeyDownSelLength = SelLength();
    }
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TAsgComboBox::KeyDown(key, shift);
        return;
    }
    // The grid's OnKeyDown sees every key here except these seven, which may end the edit.
    const bool commitKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR ||
                           key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    if (!commitKey && grid->OnKeyDown)
        grid->OnKeyDown(grid, key, shift);
    const TNavigation* nav = grid->Navigation();
    // WorkMode is false after Backspace and Delete, so DoChange does not complete the text the
    // user has just shortened.
    WorkMode = key != VK_BACK && key != VK_DELETE;

    // Up and Down on a closed list without ComboGetUpdown end the edit and move the grid one row.
    if ((key == VK_UP || key == VK_DOWN) && !nav->ComboGetUpDown() && !DroppedDown()) {
        // The editor hides before the grid takes the focus and the key, so the grid moves from an
        // uncovered cell. AlwaysEdit is off only while the focus moves and is restored before the
        // key is handled.
        grid->HideInplaceEdit();
        const bool alwaysEdit = nav->AlwaysEdit();
        grid->Navigation()->SetAlwaysEdit(false);
        if (grid->CanFocus())
            grid->SetFocus();
        grid->Navigation()->SetAlwaysEdit(alwaysEdit);
        Word moved = key;
        grid->KeyDown(moved, shift);
        key = 0;
        return;
    }

    const bool list = ListMode();
    // In a list, Left and Right leave the cell, while Up and Down fall to the base class and move
    // the selection. In a text field, Left and Right move the caret instead.
    bool editing =
        list ? key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT
             : key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
                   key == VK_END || key == VK_UP || key == VK_DOWN;
    // Alt+Down opens and closes the list.
    if (key == VK_DOWN && shift.Contains(ssAlt))
        editing = false;
    if (!editing) {
        TAsgComboBox::KeyDown(key, shift);
        return;
    }

    // Escape shows the cell's text in the editor again and marks the edit cancelled, so
    // EndComboEditor writes nothing.
    if (key == VK_ESCAPE) {
        // The cell keeps the text it had; the editor shows it until it hides.
        const String cell = grid->GetCurrentCell();
        SetText(cell);
        const Integer index = Items()->IndexOf(cell);
        if (index >= 0)
            SetItemIndex(index);
        grid->FComboCancelled = true;
        grid_editor::ReturnToGrid(grid);
        key = 0;
        return;
    }

    // Return and the vertical keys store the text first. A rejected text stays in the editor fully
    // selected (caret only in a list), and the key is swallowed so the edit stays open. An
    // accepted one is shown as the cell now holds it.
    if (key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
        if (!StoreAndValidate(grid)) {
            if (Style() != csDropDownList) {
                SetSelStart(0);
                SetSelLength(static_cast<Integer>(Text().size()));
            }
            Repaint();
            key = 0;
            return;
        }
        if (Style() == csDropDownList) {
            const Integer index = Items()->IndexOf(grid->GetCurrentCell());
            if (index >= 0)
                SetItemIndex(index);
        } else {
            SetText(grid->GetCurrentCell());
        }
    }

    // Tab when the editor takes Tab: if validation fails, the caret goes to the end. With goTabs
    // the grid advances itself, backwards while Shift is down (GetKeyState below zero). Otherwise
    // a Tab key-down is posted to the grid and the edit ends below.
    if (key == VK_TAB && grid->EditorWantsTab()) {
        if (!StoreAndValidate(grid)) {
            SetSelStart(static_cast<Integer>(Text().size()));
            Repaint();
            key = 0;
            return;
        }
        if (Style() == csDropDownList)
            SetItemIndex(Items()->IndexOf(grid->GetCurrentCell()));
        else
            SetText(grid->GetCurrentCell());
        if (grid->Options().Contains(goTabs)) {
            grid_editor::ReturnToGrid(grid);
            grid->TabAdvance(GetKeyState(VK_SHIFT) < 0);
            key = 0;
            return;
        }
        if (grid->HandleAllocated())
            PostMessageW(grid->WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
    }

    // Navigation keys are zeroed after the list hides, so they are not handled again. Tab and
    // Return still reach DoneInplaceEdit.
    if (list) {
        // A list leaves the cell: Left and Right move the grid one column.
        const bool directComboClose = grid->MouseActions()->DirectComboClose();
        grid->MouseActions()->SetDirectComboClose(false);
        grid->HideInplaceEdit();
        grid->MouseActions()->SetDirectComboClose(directComboClose);
        if (key == VK_LEFT || key == VK_RIGHT) {
            Word moved = key;
            if (grid->CanFocus())
                grid->SetFocus();
            grid->KeyDown(moved, shift);
        }
        if (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP || key == VK_RIGHT ||
            key == VK_DOWN)
            key = 0;
    } else if (key == VK_END) {
        TAsgComboBox::KeyDown(key, shift);
        return;
    }

    // The show request is posted, not sent, so the grid handles it after this key has finished
    // ending the edit.
    grid->DoneInplaceEdit(key, shift);
    key = 0;
    if (nav->AdvanceOnEnter() && nav->AdvanceAutoEdit() && WM_GRIDEDITSHOW != 0 && grid->HandleAllocated())
        PostMessageW(grid->WindowHandle(), WM_GRIDEDITSHOW, 0, 0);
    TAsgComboBox::KeyDown(key, shift);
}

// The grid's OnKeyPress gets the editor, not the grid, as sender. Escape, Return and Tab are
// dropped before the base class. Return first calls OnReturnKey.
void TGridCombo::KeyPress(Char& key) {
    TAdvStringGrid* grid = Grid();
    const Integer oldIndex = ItemIndex();
    if (grid != nullptr && grid->OnKeyPress)
        grid->OnKeyPress(this, key);
    if (key == VK_ESCAPE)
        key = 0;
    if (key == VK_RETURN) {
        if (OnReturnKey)
            OnReturnKey(this);
        key = 0;
    }
    if (key == VK_TAB)
        key = 0;
    TAsgComboBox::KeyPress(key);
    const Integer index = ItemIndex();
    if (grid != nullptr && index != oldIndex)
        FireComboChange(grid, index, Text());
}

// The caret must be at the edge both now and at key-down. For "abc" with the caret at 2, a first
// Right only moves the caret to 3. A second Right, pressed at 3 and still at 3, walks to the next
// cell.
void TGridCombo::CursorWalk(TAdvStringGrid* grid, Word& key, TShiftState shift) {
    const TNavigation* nav = grid->Navigation();
    if ((key != VK_LEFT && key != VK_RIGHT) || Style() != csDropDown || !nav->CursorWalkEditor() ||
        SelLength() != 0 || shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt))
        return;
    const bool forward = key == VK_RIGHT;
    const Integer edge = forward ? static_cast<Integer>(Text().size()) : 0;
    if (SelStart() != edge || FKeyDownSelStart != edge || FKeyDownSelLength != 0)
        return;
    key = 0;
    const Integer col = grid->Col();
    const Integer row = grid->Row();
    // A neighbouring click control takes no editor: the grid only moves onto it.
    const Integer target = forward ? col + grid->CellSpan(grid->RealColIndex(col), row).X + 1 : col - 1;
    // With ColCount 10 and no fixed right columns, a forward walk counts as inside up to column 8.
    // A backward walk counts as inside only beyond the fixed columns.
    const bool inside =
        forward ? col < grid->ColCount() - grid->FixedRightCols() - 1 : col > grid->FixedCols();
    if (inside && grid->IsClickControlCell(target, row)) {
        if (grid->ValidateCell(Text())) {
            grid->HideInplaceEdit();
            grid->SetCol(target);
        }
        return;
    }
    if (grid->CanFocus())
        grid->SetFocus();
    TNavigation* navigation = grid->Navigation();
    const TAdvanceDirection direction = navigation->AdvanceDirection();
    // A backward walk, or a direction that is not left-right, advances as adLeftRight. The saved
    // direction is restored right after.
    if (!forward || (direction != adLeftRight && direction != adLeftRightInRow))
        navigation->SetAdvanceDirection(adLeftRight);
    grid->AdvanceCell(grid->Col(), grid->Row(), true, false, forward, true, true);
    navigation->SetAdvanceDirection(direction);
    if (nav->CursorWalkAlwaysEdit())
        grid->ShowInplaceEdit();
}

// CursorWalk may zero the key. Return never reaches the base KeyUp.
void TGridCombo::KeyUp(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TAsgComboBox::KeyUp(key, shift);
        return;
    }
    CursorWalk(grid, key, shift);
    if (key != VK_RETURN)
        TAsgComboBox::KeyUp(key, shift);
    // A key that ended the edit leaves the hidden editor as it is.
    if (grid->EditMode() && grid->EditCtrl == this && Visible())
        DoChange();
}

namespace {

// The index of the first entry of items that starts with typed (upper-cased unless caseSensitive), or -1.
Integer FindPrefix(const TStrings* items, const String& typed, bool caseSensitive) {
    // Entries shorter than the typed text are skipped. Without case sensitivity only the entry's
    // head is upper-cased, since typed arrives upper-cased: "AB" matches "abc".
    const size_t n = typed.size();
    const Integer count = items->Count();
    for (Integer i = 0; i < count; ++i) {
        const String& item = items->Strings(i);
        if (item.size() < n)
            continue;
        const StringView head = StringView(item).substr(0, n);
        if (caseSensitive ? head == StringView(typed) : AnsiUpperCase(head) == typed)
            return i;
    }
    return -1;
}

} // namespace

// Completion works on the text left of the caret, clamped to the text's length. Own items are
// searched first and also set ItemIndex; LookupItems only supply text. The typed part keeps its
// case: "AP" completed from "apple" gives "APple", with "ple" selected so the next key replaces
// it.
void TGridCombo::DoChange() {
    TAdvStringGrid* grid = Grid();
    if (!WorkMode || grid == nullptr || !grid->Lookup() || !HandleAllocated())
        return;
    const String text = Text();
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max(SelStart(), 0)), text.size());
    if (n == 0)
        return;
    const bool caseSensitive = grid->LookupCaseSensitive();
    const String typed = caseSensitive ? text.substr(0, n) : AnsiUpperCase(StringView(text).substr(0, n));
    auto complete = [&](const String& item) {
        // At most 255 characters are completed.
        const String completed = text.substr(0, n) + item.substr(n, 255);
        SetText(completed);
        SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(n, completed.size()));
    };
    const Integer index = FindPrefix(Items(), typed, caseSensitive);
    if (index >= 0) {
        const String item = Items()->Strings(index);
        SetItemIndex(index);
        complete(item);
        return;
    }
    const Integer lookup = FindPrefix(grid->LookupItems(), typed, caseSensitive);
    if (lookup >= 0)
        complete(grid->LookupItems()->Strings(lookup));
}

// OnEditChange stays quiet while the grid itself fills the editor (FNoEditChange).
void TGridCombo::Change() {
    TAsgComboBox::Change();
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && !grid->FNoEditChange && grid->OnEditChange)
        grid->OnEditChange(grid, grid->Col(), grid->Row(), Text());
}

void TGridCombo::DoExit() {
    TAdvStringGrid* grid = Grid();
    if (!grid_editor::FocusLostToTeardown(this, grid)) {
        const String text = Text();
        // With LookupHistory, a non-empty text missing from the list joins it before the editor
        // hides.
        if (grid->LookupHistory() && !text.empty() && Items()->IndexOf(text) < 0)
            Items()->Add(text);
        grid->HideInplaceEdit();
    }
    TAsgComboBox::DoExit();
}

// A negative delta moves to the next item and a positive one to the previous, stopping at the
// list's ends. From index -1, a step down picks item 0. Both events fire on every step, even one
// that changed nothing.
void TGridCombo::MouseWheelStep(TMessage& message) {
    message.Result = 0;
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    const Integer index = ItemIndex();
    if (GET_WHEEL_DELTA_WPARAM(message.WParam) < 0) {
        if (index + 1 < Items()->Count())
            SetItemIndex(index + 1);
    } else if (index > 0) {
        SetItemIndex(index - 1);
    }
    const Integer now = ItemIndex();
    const String item = now >= 0 && now < Items()->Count() ? Items()->Strings(now) : String();
    if (grid->OnEditChange)
        grid->OnEditChange(grid, grid->RealColIndex(grid->Col()), grid->Row(), item);
    FireComboChange(grid, now, item);
}

void TGridCombo::WndProc(TMessage& message) {
    // Wheel messages never reach the base combo; each one is one MouseWheelStep.
    if (message.Msg == WM_MOUSEWHEEL) {
        MouseWheelStep(message);
        return;
    }
    TAsgComboBox::WndProc(message);
}

void TGridCombo::WMSetFocus(TMessage& message) {
    TAsgComboBox::WMSetFocus(message);
    TAdvStringGrid* grid = Grid();
    // With EditSelectAll, or any style but drop-down, the base focus handling stands as it is.
    if (grid == nullptr || grid->Navigation()->EditSelectAll() || Style() != csDropDown)
        return;
    // The caret waits at the end of the text, or where the press that started the edit was.
    SetSelStart(static_cast<Integer>(Text().size()));
    SetSelLength(0);
    // LButFlg marks a press that started the edit. It is cleared only once the caret lands at the
    // pressed character, so it is used for a single focus.
    if (!grid->LButFlg)
        return;
    POINT point{};
    GetCursorPos(&point);
    ::ScreenToClient(WindowHandle(), &point);
    if (point.x < 0 || point.x > Width() || point.y < 0 || point.y > Height())
        return;
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!SendMessageW(WindowHandle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) ||
        info.hwndItem == nullptr)
        return;
    // EM_CHARFROMPOS puts the character index in the low word of the result.
    const LRESULT at = SendMessageW(info.hwndItem, EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y));
    if (at != -1) {
        SetSelStart(LOWORD(at));
        SetSelLength(0);
        grid->LButFlg = false;
    }
}

void TGridCombo::CMWantSpecialKey(TMessage& message) {
    TAsgComboBox::CMWantSpecialKey(message);
    TAdvStringGrid* grid = Grid();
    // The base answer comes first. WantCellKeys may then override it, told whether the grid wants
    // Tab in its editor.
    grid_editor::WantCellKeys(message, grid != nullptr && grid->EditorWantsTab());
}

// The width grows only when the widest item, measured with the grid canvas's font, would not fit.
// With a width of 100 and a scrolling list, an item 90 wide gives 115, leaving room for the scroll
// bar. Without scrolling, an item 97 wide gives 105. The width is sent even when it is unchanged.
void TGridCombo::SizeDropDownWidth() {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr || !HandleAllocated())
        return;
    Integer w = Width();
    const bool scrolls = Items()->Count() > DropDownCount();
    TCanvas* canvas = grid->Canvas();
    Integer widest = 0;
    const Integer count = Items()->Count();
    for (Integer i = 0; i < count; ++i)
        widest = std::max(widest, canvas->TextWidth(Items()->Strings(i)));
    if (scrolls) {
        if (widest > w - 25)
            w = widest + 25;
    } else if (widest > w - 5) {
        w = widest + 8;
    }
    SendMessageW(WindowHandle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(w), 0);
}
