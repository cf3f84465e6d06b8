// Merged cells of the grid base: making and dissolving blocks, the queries the rest of the grid asks
// about them, and the cursor, wheel and scroll behaviour around them.
#include "grid/engine/BaseGrid.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/win32/winuser.h"

// ---- Making and dissolving blocks

void TBaseGrid::MergeCells(Integer c, Integer r, Integer spanx, Integer spany) {
    // The block is clipped to the stored cells: a base outside them makes no block, and a span past
    // them ends at the last column or row.
    if (spanx < 1 || spany < 1 || c < 0 || r < 0 || c >= TotalColCount() || r >= RowCount())
        return;
    spanx = std::min(spanx, TotalColCount() - c);
    spany = std::min(spany, RowCount() - r);
    const Integer lastCol = c + spanx - 1;
    const Integer lastRow = r + spany - 1;
    // A block that overlaps the new one is dissolved first, so every cell belongs to one block at most
    // and the count of blocks stays exact.
    for (Integer i = c; i <= lastCol; ++i)
        for (Integer j = r; j <= lastRow; ++j)
            if (IsMergedCell(i, j))
                SplitCells(i, j);
    for (Integer i = c; i <= lastCol; ++i) {
        for (Integer j = r; j <= lastRow; ++j) {
            TCellProperties* record = GetCellProperties(i, j);
            const bool isBase = i == c && j == r;
            record->FIsBaseCell = isBase;
            record->FCellSpanX = isBase ? spanx - 1 : i - c;
            record->FCellSpanY = isBase ? spany - 1 : j - r;
        }
    }
    // A block of one cell counts as not merged.
    if (spanx > 1 || spany > 1)
        ++FMergeCount;
    // The base's rectangle is the whole block's.
    RepaintCell(c, r);
}

void TBaseGrid::SplitCells(Integer c, Integer r) {
    // A cell without a record is not merged: splitting it would only store the default.
    TCellProperties* record = PeekCellProperties(c, r);
    if (record == nullptr)
        return;
    const TPoint base = BlockBaseOf(record, c, r);
    const TCellProperties* baseRecord = PeekCellProperties(base.X, base.Y);
    if (baseRecord == nullptr)
        baseRecord = record;
    const Integer spanX = baseRecord->FCellSpanX;
    const Integer spanY = baseRecord->FCellSpanY;
    const bool inBlock = baseRecord->FIsBaseCell && spanX != -1 && spanY != -1 &&
                         Int64(c) <= Int64(base.X) + spanX && Int64(r) <= Int64(base.Y) + spanY;
    if (!inBlock) {
        // Not merged, or a cell that a move separated from its block: its offsets describe no block
        // there, so only the cell itself becomes plain and the count stays.
        if (!record->FIsBaseCell || record->FCellSpanX != -1 || record->FCellSpanY != -1) {
            record->FIsBaseCell = true;
            record->FCellSpanX = -1;
            record->FCellSpanY = -1;
            RepaintCell(c, r);
        }
        return;
    }
    if (CountsAsBlock(baseRecord))
        --FMergeCount;
    // The block's rectangle is read before its cells forget it.
    RepaintCell(base.X, base.Y);
    // A cell of the block lies among the stored ones; spans reaching past them (a record given its
    // spans by hand) are walked no further, and a cell without a record holds the default already.
    const Integer lastCol = static_cast<Integer>(std::min<Int64>(Int64(base.X) + spanX, TotalColCount() - 1));
    const Integer lastRow = static_cast<Integer>(std::min<Int64>(Int64(base.Y) + spanY, RowCount() - 1));
    for (Integer i = std::max(base.X, 0); i <= lastCol; ++i) {
        for (Integer j = std::max(base.Y, 0); j <= lastRow; ++j) {
            if (TCellProperties* cell = PeekCellProperties(i, j)) {
                cell->FIsBaseCell = true;
                cell->FCellSpanX = -1;
                cell->FCellSpanY = -1;
            }
        }
    }
    // The cell asked for may lie outside the clipped walk.
    record->FIsBaseCell = true;
    record->FCellSpanX = -1;
    record->FCellSpanY = -1;
}

// ---- Blocks across moves, sorts, inserts and removes

void TBaseGrid::BeginLineChange() {
    if (FLineChangeDepth == 0)
        LinesChanging();
    if (FLineChangeDepth++ > 0 || FMergeCount <= 0)
        return;
    NoteBlockOwners();
    FBlockOwnersNoted = true;
}

void TBaseGrid::EndLineChange() {
    if (--FLineChangeDepth > 0 || !FBlockOwnersNoted)
        return;
    FBlockOwnersNoted = false;
    const bool changed = KeepBlocksTogether();
    FBlockOwners.clear();
    if (changed && HandleAllocated())
        Invalidate();
}

namespace {

// Holds a move event back while the cells move, so that the application hears of the move once the
// blocks are whole again; it is back in place however the move ends.
class THeldEvent {
public:
    explicit THeldEvent(TMovedEvent& slot) : FSlot(slot), FHeld(std::exchange(slot, nullptr)) {}
    ~THeldEvent() { FSlot = std::move(FHeld); }
    THeldEvent(const THeldEvent&) = delete;
    THeldEvent& operator=(const THeldEvent&) = delete;

private:
    TMovedEvent& FSlot;
    TMovedEvent FHeld;
};

} // namespace

void TBaseGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) {
    {
        const THeldEvent held(OnColumnMoved);
        const TLineChangeScope change(*this);
        TObjStringGrid::ColumnMoved(FromIndex, ToIndex);
    }
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
}

void TBaseGrid::RowMoved(Integer FromIndex, Integer ToIndex) {
    {
        const THeldEvent held(OnRowMoved);
        const TLineChangeScope change(*this);
        TObjStringGrid::RowMoved(FromIndex, ToIndex);
    }
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
}

namespace {

constexpr Integer Everywhere = std::numeric_limits<Integer>::max();

bool HasBlockEncoding(const TCellProperties* record) {
    return !record->IsBaseCell() || record->CellSpanX() > 0 || record->CellSpanY() > 0;
}

} // namespace

void TBaseGrid::NoteBlockOwners() {
    FBlockOwners.clear();
    ForEachObjectSlot(0, 0, Everywhere, Everywhere, [this](Integer c, Integer r, TObject* slot) {
        const auto* record = static_cast<const TCellProperties*>(slot);
        if (!HasBlockEncoding(record))
            return;
        const TPoint base = BlockBaseOf(record, c, r);
        const TCellProperties* owner = base == TPoint(c, r) ? record : PeekCellProperties(base.X, base.Y);
        FBlockOwners.emplace(record, record->FIsBaseCell || owner != record ? owner : nullptr);
    });
}

bool TBaseGrid::KeepBlocksTogether() {
    struct Placed {
        Integer col;
        Integer row;
        TCellProperties* record;
    };
    std::vector<Placed> placed;
    ForEachObjectSlot(0, 0, Everywhere, Everywhere, [&placed](Integer c, Integer r, TObject* slot) {
        auto* record = static_cast<TCellProperties*>(slot);
        if (HasBlockEncoding(record))
            placed.push_back({c, r, record});
    });
    const auto ownerOf = [this](const TCellProperties* record) -> const TCellProperties* {
        const auto found = FBlockOwners.find(record);
        return found != FBlockOwners.end() ? found->second : nullptr;
    };
    // A cell (i, j) from the base belongs to the block when its record came from that block, at that
    // offset: a cell that only landed there from elsewhere does not.
    const auto member = [&](const TCellProperties* base, Int64 c, Int64 r, Integer i, Integer j) {
        if (c > Everywhere || r > Everywhere)
            return false;
        const TCellProperties* record = PeekCellProperties(static_cast<Integer>(c), static_cast<Integer>(r));
        return record != nullptr && !record->FIsBaseCell && record->FCellSpanX == i &&
               record->FCellSpanY == j && ownerOf(record) == base;
    };
    std::unordered_set<const TCellProperties*> kept;
    bool changed = false;
    for (const Placed& at : placed) {
        TCellProperties* base = at.record;
        if (!base->FIsBaseCell)
            continue;
        const Integer spanX = std::max<Integer>(base->FCellSpanX, 0);
        const Integer spanY = std::max<Integer>(base->FCellSpanY, 0);
        Integer width = 1;
        Integer height = 1;
        // A base that came from no block (its encoding copied onto it since) keeps no cells.
        if (ownerOf(base) == base) {
            while (width <= spanX && member(base, Int64(at.col) + width, at.row, width, 0))
                ++width;
            while (height <= spanY && member(base, at.col, Int64(at.row) + height, 0, height))
                ++height;
            // Lines move whole, so the first row and column decide; a row that still differs ends the
            // block above it.
            for (Integer j = 1; j < height; ++j) {
                for (Integer i = 1; i < width; ++i) {
                    if (!member(base, Int64(at.col) + i, Int64(at.row) + j, i, j)) {
                        height = j;
                        break;
                    }
                }
            }
        }
        for (Integer i = 0; i < width; ++i)
            for (Integer j = 0; j < height; ++j)
                if (i > 0 || j > 0)
                    kept.insert(PeekCellProperties(at.col + i, at.row + j));
        if (width - 1 == spanX && height - 1 == spanY)
            continue;
        changed = true;
        const bool wasBlock = CountsAsBlock(base);
        if (width == 1 && height == 1) {
            base->FCellSpanX = -1;
            base->FCellSpanY = -1;
        } else {
            base->FCellSpanX = width - 1;
            base->FCellSpanY = height - 1;
        }
        if (wasBlock && !CountsAsBlock(base))
            --FMergeCount;
    }
    // The cells of blocks that came apart stand for themselves.
    for (const Placed& at : placed) {
        TCellProperties* record = at.record;
        if (record->FIsBaseCell || kept.count(record) > 0)
            continue;
        record->FIsBaseCell = true;
        record->FCellSpanX = -1;
        record->FCellSpanY = -1;
        changed = true;
    }
    return changed;
}

// ---- Queries

TPoint TBaseGrid::BlockBaseOf(const TCellProperties* record, Integer ACol, Integer ARow) const {
    const TPoint base = record->BaseCellOf(ACol, ARow);
    if (base.X == ACol && base.Y == ARow)
        return base;
    const TCellProperties* baseRecord = AssignedProps(base.X, base.Y);
    if (baseRecord == nullptr || !baseRecord->FIsBaseCell ||
        Int64(ACol) > Int64(base.X) + std::max<Integer>(baseRecord->FCellSpanX, 0) ||
        Int64(ARow) > Int64(base.Y) + std::max<Integer>(baseRecord->FCellSpanY, 0))
        return TPoint(ACol, ARow);
    return base;
}

bool TBaseGrid::IsBaseCell(Integer ACol, Integer ARow) const {
    const TCellProperties* record = AssignedProps(ACol, ARow);
    return record == nullptr || record->FIsBaseCell;
}

bool TBaseGrid::ResolveBaseCell(Integer ACol, Integer ARow, Integer& BaseCol, Integer& BaseRow) const {
    BaseCol = ACol;
    BaseRow = ARow;
    const TCellProperties* record = AssignedProps(ACol, ARow);
    if (record == nullptr || record->FIsBaseCell)
        return true;
    const TPoint base = BlockBaseOf(record, ACol, ARow);
    BaseCol = base.X;
    BaseRow = base.Y;
    // A cell parted from its block by a move stands for itself and is painted as a cell of its own.
    return base.X == ACol && base.Y == ARow;
}

TPoint TBaseGrid::CellSpan(Integer ACol, Integer ARow) const {
    const TCellProperties* record = AssignedProps(ACol, ARow);
    if (record == nullptr || record->FCellSpanX == -1 || record->FCellSpanY == -1)
        return TPoint(0, 0);
    const TPoint base = BlockBaseOf(record, ACol, ARow);
    // A base whose record went (freed with its rows), was split or replaced since, or that a move left
    // in another block's cell leaves the cell without a block: no negative or borrowed extents for
    // the callers that walk or size a block.
    const TCellProperties* baseRecord = AssignedProps(base.X, base.Y);
    if (baseRecord == nullptr || !baseRecord->FIsBaseCell)
        return TPoint(0, 0);
    return TPoint(std::max<Integer>(baseRecord->FCellSpanX, 0), std::max<Integer>(baseRecord->FCellSpanY, 0));
}

TPoint TBaseGrid::CellExt(Integer ACol, Integer ARow) const {
    const TCellProperties* record = AssignedProps(ACol, ARow);
    if (record == nullptr || record->FCellSpanX == -1 || record->FCellSpanY == -1)
        return TPoint(0, 0);
    const TPoint base = BlockBaseOf(record, ACol, ARow);
    const TPoint span = CellSpan(ACol, ARow);
    // A cell past its block's far corner (the block was separated) is at its own corner.
    return TPoint(std::max<Integer>(base.X + span.X - ACol, 0), std::max<Integer>(base.Y + span.Y - ARow, 0));
}

TRect TBaseGrid::FullCell(Integer c, Integer r) const {
    const TPoint base = BaseCell(c, r);
    const TPoint span = CellSpan(c, r);
    return TRect(base.X, base.Y, base.X + span.X, base.Y + span.Y);
}

bool TBaseGrid::IsMergedCell(Integer ACol, Integer ARow) const {
    const TCellProperties* record = AssignedProps(ACol, ARow);
    return record != nullptr && (record->FCellSpanX > 0 || record->FCellSpanY > 0);
}

bool TBaseGrid::IsMergedNonBaseCell(Integer ACol, Integer ARow) const {
    const TCellProperties* record = AssignedProps(ACol, ARow);
    return record != nullptr && (record->FCellSpanX > 0 || record->FCellSpanY > 0) && !record->FIsBaseCell;
}

bool TBaseGrid::IsXMergedCell(Integer ACol, Integer ARow) const {
    return AssignedProps(ACol, ARow) != nullptr && CellSpan(ACol, ARow).X > 0;
}

bool TBaseGrid::IsYMergedCell(Integer ACol, Integer ARow) const {
    return AssignedProps(ACol, ARow) != nullptr && CellSpan(ACol, ARow).Y > 0;
}

Integer TBaseGrid::MinRowSpan(Integer ARow) const {
    Integer result = RowCount();
    for (Integer col = 0; col < ColCount(); ++col) {
        const Integer span = CellSpan(col, ARow).Y;
        if (span > 0 && span < result)
            result = span;
    }
    return result;
}

Integer TBaseGrid::MaxRowSpan(Integer ARow) const {
    Integer result = 0;
    for (Integer col = 0; col < ColCount(); ++col)
        result = std::max(result, CellSpan(col, ARow).Y);
    return result;
}

bool TBaseGrid::RowSpanIdentical(Integer ARow1, Integer ARow2) const {
    bool result = false;
    for (Integer col = 0; col < ColCount(); ++col) {
        if (CellSpan(col, ARow1).Y > 0 && CellSpan(col, ARow2).Y > 0) {
            result = true;
            if (BaseCell(col, ARow1).Y != BaseCell(col, ARow2).Y)
                return false;
        }
    }
    return result;
}

bool TBaseGrid::ColSpanIdentical(Integer ACol1, Integer ACol2) const {
    bool found = false;
    for (Integer row = 0; row < RowCount(); ++row) {
        const Integer span1 = CellSpan(ACol1, row).X;
        const Integer span2 = CellSpan(ACol2, row).X;
        if (span1 > 0 && span2 > 0) {
            found = true;
            if (BaseCell(ACol1, row).X != BaseCell(ACol2, row).X)
                return false;
        } else if (span1 != span2) {
            return false;
        }
    }
    return found;
}

// ---- Cursor, wheel and scrolling

void TBaseGrid::SnapToBaseCell(bool moveAnchor) {
    if (AssignedProps(Col(), Row()) == nullptr)
        return;
    const TPoint base = BaseCell(Col(), Row());
    if (base.X != Col() || base.Y != Row())
        FocusCell(base.X, base.Y, moveAnchor);
}

void TBaseGrid::KeyDown(Word& Key, TShiftState Shift) {
    const Integer startCol = Col();
    const Integer startRow = Row();
    const TCellProperties* record = AssignedProps(Col(), Row());
    const TPoint base = BaseCell(Col(), Row());
    const TPoint span = CellSpan(Col(), Row());
    // Shift extends the selection (but walks back with Tab): every step of the move keeps its anchor, as
    // the framework's own does.
    const bool moveAnchor = !Shift.Contains(ssShift) || Key == VK_TAB;
    const auto moveTo = [&](Integer ACol, Integer ARow) {
        if (ACol != Col() || ARow != Row())
            FocusCell(ACol, ARow, moveAnchor);
    };
    // The cursor first goes to the edge of its block that faces the move, so the framework's one-cell
    // move leaves the block.
    switch (Key) {
    case VK_NEXT:
        // The page move must not land on the hidden carrier row.
        if (FHideLastRow && RowCount() > 1 && VisibleRowCount() + TopRow() - FixedRows() == RowCount() - 1 &&
            RowCount() - 2 >= FixedRows())
            moveTo(Col(), RowCount() - 2);
        break;
    case VK_RIGHT:
        if (record != nullptr) {
            const Integer v = base.X + span.X;
            if (v >= Col() && Col() < ColCount() - 1 && base.X < ColCount() - 1 && v < ColCount())
                moveTo(v, Row());
        }
        break;
    case VK_DOWN:
        if (record != nullptr) {
            const Integer v = base.Y + span.Y;
            if (v >= Row() && Row() < RowCount() - 1 && base.Y < RowCount() - 1 && v < RowCount())
                moveTo(Col(), v);
        }
        break;
    case VK_LEFT:
        // From inside a block the move starts at its left edge, so the cursor lands just left of it.
        if (record != nullptr && Col() > base.X && base.X >= FixedCols())
            moveTo(base.X, Row());
        break;
    case VK_UP:
        if (record != nullptr && Row() > base.Y && base.Y >= FixedRows())
            moveTo(Col(), base.Y);
        break;
    default:
        break;
    }
    TObjStringGrid::KeyDown(Key, Shift);
    // A key that moved the cursor brings it to the base of the block it landed in. One that left it where
    // it was (a modifier, a shortcut such as Ctrl+C) leaves the selection alone too: snapping would make
    // a block the whole selection whenever the current cell stood on a place the block covers.
    if (Col() != startCol || Row() != startRow)
        SnapToBaseCell(moveAnchor);
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    const bool result = TObjStringGrid::DoMouseWheelDown(Shift, MousePos);
    if (FHideLastRow && Row() < RowCount() - 1 && Row() - TopRow() > VisibleRowCount())
        SetTopRow(TopRow() + 1);
    SnapToBaseCell();
    return result;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    const bool result = TObjStringGrid::DoMouseWheelUp(Shift, MousePos);
    SnapToBaseCell();
    return result;
}

void TBaseGrid::TopLeftChanged() {
    TObjStringGrid::TopLeftChanged();
    RepaintMergedFixedCols();
    RepaintMergedFixedRows();
}

// The loops run over displayed columns; the store and RepaintCell take stored ones.
void TBaseGrid::RepaintMergedFixedCols() {
    if (FixedCols() == 0)
        return;
    const Integer last = TopRow() + VisibleRowCount();
    for (Integer row = TopRow(); row <= last; ++row)
        for (Integer col = 0; col < FixedCols(); ++col)
            if (IsMergedCell(RealColIndex(col), row))
                RepaintCell(RealColIndex(col), row);
}

void TBaseGrid::RepaintMergedFixedRows() {
    if (FixedRows() == 0)
        return;
    const Integer last = LeftCol() + VisibleColCount();
    for (Integer col = LeftCol(); col <= last; ++col)
        for (Integer row = 0; row < FixedRows(); ++row)
            if (IsMergedCell(RealColIndex(col), row))
                RepaintCell(RealColIndex(col), row);
}
