// The grid's check-box and button in-place editors: bringing them up over a cell, hiding them, and their
// keys, clicks and focus loss.
#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/win32/winbutton.h"
#include "platform/win32/winuser.h"

// ---- The grid's side

void TAdvStringGrid::ShowCheckBoxEditor(Integer ACol, Integer ARow) {
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    TGridCheckBox* check = EditCheck.get();
    check->RecreateWnd();
    check->SetBounds(place.L, place.T, place.W, place.H);
    check->SetCaption(place.S);
    check->SetEnabled(true);
    check->SetState(cbUnchecked);
    check->SetVisible(true);
    EditCtrl = check;
    if (check->CanFocus())
        check->SetFocus();
}

void TAdvStringGrid::ShowButtonEditor(Integer ACol, Integer ARow) {
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    TGridButton* button = GridButton.get();
    button->RecreateWnd();
    // The button covers the grid lines around its cell.
    button->SetBounds(place.L - 1, place.T - 1, place.W + 2, place.H + 2);
    button->SetCaption(place.S);
    DoGetEditorProp(RealColIndex(ACol), ARow, FEditLink);
    button->SetVisible(true);
    button->SetEnabled(true);
    EditCtrl = button;
    if (button->CanFocus())
        button->SetFocus();
}

void TAdvStringGrid::HideClickEditor(TWinControl* Editor) {
    FEditMode = false;
    if (Editor == nullptr)
        return;
    if (Editor->HandleAllocated() && GetFocus() == Editor->WindowHandle() && CanFocus())
        SetFocus();
    Editor->SetEnabled(false);
    Editor->SetVisible(false);
}

// ---- The check box

TAdvStringGrid* TGridCheckBox::Grid() const {
    return grid_editor::OwnerGrid(this);
}

void TGridCheckBox::KeyDown(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    if (key == VK_SPACE) {
        Toggle();
        FToggled = true;
    }
    if (grid == nullptr) {
        TCheckBox::KeyDown(key, shift);
        return;
    }
    switch (key) {
    case VK_ESCAPE:
        // Escape ends the edit as Enter does, with the cell's text as it was before the edit.
        if (grid->GetCurrentCell() != grid->FCellCache)
            grid->RestoreCellCache();
        grid_editor::ReturnToGrid(grid);
        key = 0;
        return;
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        grid_editor::ReturnToGrid(grid);
        if (key == VK_RETURN) {
            grid->AdvanceCell(grid->Col(), grid->Row(), true, false, true, true, false);
        } else if (key == VK_UP || key == VK_DOWN) {
            Word moved = key;
            grid->KeyDown(moved, shift);
        }
        key = 0;
        return;
    }
    default:
        TCheckBox::KeyDown(key, shift);
        return;
    }
}

void TGridCheckBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        Toggle();
        FToggled = true;
        break;
    case CN_COMMAND:
        // The click that ends a press or Space already toggled the box.
        if (FToggled && HIWORD(message.WParam) == BN_CLICKED) {
            FToggled = false;
            message.Result = 1;
            return;
        }
        break;
    case WM_LBUTTONUP:
    case WM_KEYUP:
        TCheckBox::Dispatch(message);
        FToggled = false;
        return;
    default:
        break;
    }
    TCheckBox::Dispatch(message);
}

// The keys that end the edit are the box's own, not the form's focus moves.
void TGridCheckBox::CMWantSpecialKey(TMessage& message) {
    const WPARAM key = message.WParam;
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_UP || key == VK_RIGHT ||
        key == VK_DOWN) {
        message.Result = 1;
        return;
    }
    TCheckBox::CMWantSpecialKey(message);
}

void TGridCheckBox::DoExit() {
    TAdvStringGrid* grid = Grid();
    if (!grid_editor::FocusLostToTeardown(this, grid))
        grid->HideInplaceEdit();
    TCheckBox::DoExit();
}

// ---- The button

TAdvStringGrid* TGridButton::Grid() const {
    return grid_editor::OwnerGrid(this);
}

void TGridButton::TakeCaptionFromGrid() {
    auto* grid = dynamic_cast<TAdvStringGrid*>(Parent());
    if (grid == nullptr)
        return;
    String caption;
    grid->DoEllipsClick(Caption(), caption);
    SetCaption(caption);
    grid->SetCurrentCell(caption);
}

void TGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft)
        TakeCaptionFromGrid();
    TButton::MouseUp(button, shift, x, y);
}

void TGridButton::KeyUp(Word& key, TShiftState /*shift*/) {
    if (key != VK_SPACE)
        return;
    TakeCaptionFromGrid();
    if (CanFocus())
        SetFocus();
    Invalidate();
}

void TGridButton::LeaveToGrid(TAdvStringGrid* grid) {
    grid_editor::ReturnToGrid(grid);
}

void TGridButton::KeyDown(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TButton::KeyDown(key, shift);
        return;
    }
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
        // The edit ends first, so that the grid moves from a cell no editor covers.
        const Word moved = key;
        LeaveToGrid(grid);
        if (grid->HandleAllocated()) {
            SendMessageW(grid->WindowHandle(), WM_KEYDOWN, moved, 0);
            SendMessageW(grid->WindowHandle(), WM_KEYUP, moved, 0);
        }
        key = 0;
        return;
    }
    if (key == VK_ESCAPE) {
        // A click may have changed the cell already: it gets its text from before the edit back, which
        // leaving the editor would otherwise take as the cell's text.
        const String cache = grid->FCellCache;
        LeaveToGrid(grid);
        grid->FCellCache = cache;
        grid->RestoreCellCache();
        if (grid->HandleAllocated())
            SendMessageW(grid->WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
        key = 0;
        return;
    }
    TButton::KeyDown(key, shift);
}

void TGridButton::CMWantSpecialKey(TMessage& message) {
    const WPARAM key = message.WParam;
    if (key == VK_ESCAPE || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
        message.Result = 1;
        return;
    }
    TButton::CMWantSpecialKey(message);
}

void TGridButton::DoExit() {
    TAdvStringGrid* grid = Grid();
    if (!grid_editor::FocusLostToTeardown(this, grid))
        grid->HideInplaceEdit();
    TButton::DoExit();
}
