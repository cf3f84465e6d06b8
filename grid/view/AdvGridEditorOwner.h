// What the grid's in-place editors ask of the grid that owns them: the grid itself, and whether a focus
// loss is the user leaving the cell or a window going away.
#pragma once

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Mask.h"

namespace grid_editor {

// The grid that owns editor; null while the grid is being destroyed, when the editor behaves as a plain
// control.
inline TAdvStringGrid* OwnerGrid(const TComponent* editor) {
    auto* grid = dynamic_cast<TAdvStringGrid*>(editor->Owner());
    if (grid == nullptr || grid->ComponentState().Contains(csDestroying))
        return nullptr;
    return grid;
}

// A window going away (the form closing, the editor made again) takes the focus without the user leaving
// the cell: nothing is stored then.
inline bool FocusLostToTeardown(const TControl* editor, const TAdvStringGrid* grid) {
    return editor->ControlState().Contains(csDestroyingHandle) || grid == nullptr ||
           grid->ControlState().Contains(csDestroyingHandle);
}

// Hides the editor of the grid's cell and gives the focus back to the grid, where the user goes on.
inline void ReturnToGrid(TAdvStringGrid* grid) {
    grid->HideInplaceEdit();
    if (grid->CanFocus())
        grid->SetFocus();
}

// A press of the grid ends the edit of its cell: when the grid's editor has the input and holds a text
// its edit mask refuses, this raises the mask's error first, so that the press does nothing and the
// editor keeps the input and its text.
inline void ValidateFocusedEditor(TAdvStringGrid* grid) {
    auto* edit = dynamic_cast<TCustomMaskEdit*>(TWinControl::FindControl(GetFocus()));
    if (edit != nullptr && edit->Parent() == grid && edit->Visible())
        edit->ValidateEdit();
}

// The grid's keys and presses check the edit mask before they end an edit. An edit ended otherwise (by
// the program, a scroll) with a text the mask refuses keeps the cell as it was: true then, and the editor
// forgets the text, so that its losing the input raises nothing.
inline bool ForgetRefusedText(TCustomMaskEdit* edit) {
    if (!edit->EditRefused())
        return false;
    edit->SetModified(false);
    return true;
}

// Answers CM_WANTSPECIALKEY for an editor in a cell: Enter and Escape end the edit, so the editor keeps
// them from the dialog; Tab too when tabWanted, since the grid then moves on with it.
inline void WantCellKeys(TMessage& message, bool tabWanted) {
    if (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE || (message.WParam == VK_TAB && tabWanted))
        message.Result = 1;
}

} // namespace grid_editor
