// What the grid's file savers and loaders share: the span of cells a save writes, and how far through a
// span a load or save is, in percent, for OnFileProgress.
#pragma once

#include <algorithm>
#include <cmath>

#include "grid/engine/AdvGrid.h"

namespace gridfile {

// The cells a save writes. Hidden columns are saved after the visible ones when SaveHiddenCells is set,
// so they widen the span on the right.
struct TSavedCells {
    Integer hidden = 0; // hidden columns saved
    Integer startCol = 0;
    Integer endCol = 0;
    Integer startRow = 0;
    Integer endRow = 0;
};

inline TSavedCells SavedCells(const TAdvStringGrid& grid) {
    TSavedCells cells;
    cells.hidden = grid.SaveHiddenCells() ? grid.NumHiddenColumns() : 0;
    cells.startCol = grid.SaveStartCol();
    cells.endCol = grid.SaveEndCol() + cells.hidden;
    cells.startRow = grid.SaveStartRow();
    cells.endRow = grid.SaveEndRow();
    return cells;
}

// done of 0..span as a percentage rounded half to even, kept within 0..100 whatever done is; a span below
// 1 counts as 1.
inline Integer Percentage(Int64 done, Int64 span) {
    const double value = std::nearbyint(double(done) * 100.0 / double(std::max<Int64>(1, span)));
    return static_cast<Integer>(std::clamp(value, 0.0, 100.0));
}

} // namespace gridfile
