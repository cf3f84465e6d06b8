// The grid's drop-down in-place editors (track bar, memo, calculator, time, detail, colour and image
// pickers, grid and control drop-downs) are made by the drop-down family, which stands above the grid: it
// registers them here as its program starts, and the grid reaches them only through this.
#pragma once

#include <optional>

#include "grid/Forward.h"
#include "platform/rtl/Types.h"
#include "render/AdvStyleIF.h"

class TGridDropDownEditors {
public:
    // Fills the editor of the current cell's kind (ACol displayed) from the cell, brings it up over the
    // cell and focuses it.
    virtual void Show(TAdvStringGrid& grid, Integer ACol, Integer ARow) = 0;
    // Ends the edit (ACol stored): the editor's value is written unless Escape ended it; the editor hides.
    virtual void End(TAdvStringGrid& grid, Integer ACol, Integer ARow) = 0;
    // What the current kind's editor would store; nothing while it is not made.
    virtual std::optional<String> Value(TAdvStringGrid& grid) = 0;
    // Pass a style, or the colour tones, to the editors made so far.
    virtual void ApplyStyle(TAdvStringGrid& grid, TQELStyle style) = 0;
    virtual void ApplyTones(TAdvStringGrid& grid, const TColorTones& tones) = 0;

protected:
    ~TGridDropDownEditors() = default;
};

// Registers the drop-down editors; the family does it once, before main().
void RegisterGridDropDownEditors(TGridDropDownEditors* editors);
// The registered editors; null in a program without the drop-down family, whose drop-down cells then
// open no editor.
TGridDropDownEditors* GridDropDownEditors();
