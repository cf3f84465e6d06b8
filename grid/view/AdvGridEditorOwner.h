// What the grid's in-place editors ask of the grid that owns them: the grid itself, and whether a focus
// loss is the user leaving the cell or a window going away.
#pragma once

#include "grid/engine/AdvGrid.h"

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

} // namespace grid_editor
