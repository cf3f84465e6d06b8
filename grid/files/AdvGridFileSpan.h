// What the grid's file savers and loaders share: the span of cells a save writes, how far through a
// span a load or save is, in percent, for OnFileProgress, and a load's refusal of what memory cannot hold.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Exhaustion.h"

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

// What a load's errors name: the file, or the stream when there is no file name.
inline String LoadSubject(const String& fileName, const Char* stream = u"The stream") {
    return fileName.empty() ? String(stream) : u"File " + fileName;
}

// Runs a load: memory it cannot have (a file's cells, or sizes it states, beyond what the heap gives)
// raises EAdvGridError "<subject> holds more than memory can take", so that the caller is told as of a
// file the grid cannot take, and the program goes on.
template <class Body> void LoadWithinMemory(const String& subject, Body&& body) {
    RaiseOnExhaustion(std::forward<Body>(body),
                      [&] { throw EAdvGridError(subject + u" holds more than memory can take"); });
}

} // namespace gridfile
