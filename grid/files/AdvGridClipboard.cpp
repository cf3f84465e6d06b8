// The grid's clipboard commands.
#include "grid/engine/AdvGrid.h"

// FIXME: the clipboard formats of the grid are not built yet, so the commands do nothing.
void TAdvStringGrid::CopySelectionToClipboard() {}

void TAdvStringGrid::CutSelectionToClipboard() {}

void TAdvStringGrid::PasteSelectionFromClipboard() {}
