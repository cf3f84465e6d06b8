// The grid's own 500 ms timer: incremental search expiry, select on hover and blinking text.
#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridSearch.h"
#include "platform/framework/StdButtons.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "render/AsgHTMLE.h"

namespace {

bool Blinks(const String& text) {
    return UpperCase(text).find(u"<BLI") != String::npos;
}

} // namespace

// ---- The grid timer

void TAdvStringGrid::WMTimer(TMessage& Message) {
    if (FGridTimerID == 0 || Message.WParam != FGridTimerID) {
        TBaseGrid::WMTimer(Message);
        return;
    }
    ++FTimerTicks;

    if (FNavigation->AutoGotoIncremental()) {
        // Typed search text is forgotten on the fourth tick without a key.
        if (SearchTics++ == 3) {
            SearchInc.clear();
            SearchTics = 0;
        }
    }

    if (FHovering && !IsDesigning()) {
        POINT cursor{};
        GetCursorPos(&cursor);
        if (HandleAllocated() && WindowFromPoint(cursor) == WindowHandle()) {
            const TPoint pos = ScreenToClient(TPoint(cursor.x, cursor.y));
            Integer c = -1;
            Integer r = -1;
            if (pos.X >= 0 && pos.Y >= 0 && pos.X < ClientWidth() && pos.Y < ClientHeight()) {
                MouseToCell(pos.X, pos.Y, c, r);
                if (c >= FixedCols() && c < ColCount() && r >= FixedRows() && r < RowCount()) {
                    if (CanFocus())
                        SetFocus();
                    SetRow(r);
                    SetCol(c);
                }
            }
        }
    }

    if (FEnableBlink) {
        FGridBlink = !FGridBlink;
        const Integer visibleCols = VisibleColCount();
        const Integer visibleRows = VisibleRowCount();
        const Integer hidden = NumHiddenColumns();
        // The fixed rows count the hidden columns as the normal rows do, so that blinking header cells
        // right of hidden columns repaint too. The corner cells are left to neither pass.
        RepaintBlinkingCells(LeftCol(), LeftCol() + visibleCols + hidden - 1, TopRow(),
                             TopRow() + visibleRows - 1);
        RepaintBlinkingCells(LeftCol(), LeftCol() + visibleCols + hidden - 1, 0, FixedRows() - 1);
        RepaintBlinkingCells(0, FixedCols() - 1, TopRow(), TopRow() + visibleRows - 1);
    }
}

void TAdvStringGrid::RepaintBlinkingCells(Integer FromCol, Integer ToCol, Integer FromRow, Integer ToRow) {
    ToCol = std::min(ToCol, ColCount() + NumHiddenColumns() - 1);
    ToRow = std::min(ToRow, RowCount() - 1);
    for (Integer r = std::max(0, FromRow); r <= ToRow; ++r)
        for (Integer c = std::max(0, FromCol); c <= ToCol; ++c)
            if (Blinks(Cells(c, r)))
                RepaintCell(DisplColIndex(c), r);
}
