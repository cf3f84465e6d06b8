// Hiding and showing rows and columns, the mapping between displayed and stored indexes, and the widths
// of stored columns, which hidden columns keep.
#include "grid/engine/AdvGrid.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

namespace {

// The highest stored column whose width the grid remembers.
constexpr Integer LastRememberedCol = VisibleColEntries - 1;

// The rows come back with the default height: only a record with a height of its own sets one.
bool KeepsOwnHeight(const THiddenRow& record, Integer defaultHeight) {
    return record.Height() > 0 && record.Height() != defaultHeight;
}

// Below this many hidden rows the mapping bisects the sorted rows; from it on, a bit table.
constexpr size_t BitsFrom = 64;

// The highest column index the hidden-column map honours.
constexpr Integer LastMappedCol = VisibleColEntries - 2;

// The number of values below value (Inclusive: at or below) in sorted[0 .. length). A bisection
// without branches on the comparison.
template <bool Inclusive> Integer CountBelow(const Integer* sorted, size_t length, Integer value) {
    if (length == 0)
        return 0;
    const Integer* base = sorted;
    while (length > 1) {
        const size_t half = length / 2;
        const bool right = Inclusive ? base[half - 1] <= value : base[half - 1] < value;
        base = right ? base + half : base;
        length -= half;
    }
    const bool last = Inclusive ? *base <= value : *base < value;
    return static_cast<Integer>(base - sorted) + (last ? 1 : 0);
}

// index + hidden, kept at the largest Integer: a displayed index that far out maps past every stored one.
Integer ShiftedIndex(Integer index, Integer hidden) {
    return static_cast<Integer>(std::min<Int64>(Int64(index) + hidden, std::numeric_limits<Integer>::max()));
}

// Makes room for count more records, growing the store geometrically: records are added by the
// hundred thousand and the store is walked whole afterwards, so it never grows by copying twice.
void ReserveHiddenRows(std::vector<THiddenRow>& store, size_t count) {
    if (store.capacity() - store.size() < count)
        store.reserve(std::max(store.size() + count, store.capacity() * 2));
}

// The place of the j-th restored row (ascending by real row) in the grown rows, before rows sharing a
// place are spread: before it lie the shown rows below its real row (that row less the records below
// it) and the rows restored before it.
Integer RestoredPlace(Integer idx, Integer recordsBelow, size_t j, Integer lastPlace) {
    return std::clamp(idx - recordsBelow, 0, lastPlace) + static_cast<Integer>(j);
}

} // namespace

// ---- The hidden-row lookup

const std::vector<Integer>& TAdvStringGrid::HiddenRowLookup() const {
    if (!FHiddenRowLookupValid) {
        const std::vector<THiddenRow>& store = FGridItems->Rows();
        FHiddenRowLookup.resize(store.size());
        for (size_t i = 0; i < store.size(); ++i)
            FHiddenRowLookup[i] = store[i].Idx();
        // HideRows keeps the records in order; only appended ones need a sort.
        if (!std::is_sorted(FHiddenRowLookup.begin(), FHiddenRowLookup.end()))
            std::sort(FHiddenRowLookup.begin(), FHiddenRowLookup.end());
        FHiddenRowLookupValid = true;
        FHiddenRowMappingValid = false;
    }
    return FHiddenRowLookup;
}

void TAdvStringGrid::HiddenRowMapping() const {
    HiddenRowLookup();
    if (FHiddenRowMappingValid)
        return;
    // Records of different filter levels may share an index; the mapping counts each row once.
    FHiddenRowSteps.clear();
    Integer distinct = 0;
    for (size_t i = 0; i < FHiddenRowLookup.size(); ++i) {
        if (i > 0 && FHiddenRowLookup[i] == FHiddenRowLookup[i - 1])
            continue;
        FHiddenRowSteps.push_back(FHiddenRowLookup[i] - distinct);
        ++distinct;
    }
    // One bit per real row up to the last hidden one, and the hidden rows before each word: the
    // mapping then costs the same however many rows are hidden.
    FHiddenRowBits.clear();
    FHiddenRowsBefore.clear();
    // A few hidden rows are bisected directly, as are records of different filter levels sharing a
    // row and rows below 0, which no word holds.
    // Rows hidden sparsely far down are bisected too: the table costs the rows up to the last hidden
    // one, not the hidden ones.
    if (FHiddenRowLookup.size() > BitsFrom && FHiddenRowSteps.size() == FHiddenRowLookup.size() &&
        FHiddenRowLookup.front() >= 0 &&
        static_cast<size_t>(FHiddenRowLookup.back()) / 64 < FHiddenRowLookup.size() * 16) {
        const size_t words = static_cast<size_t>(FHiddenRowLookup.back()) / 64 + 1;
        FHiddenRowBits.assign(words, 0);
        for (Integer idx : FHiddenRowLookup)
            if (idx >= 0)
                FHiddenRowBits[static_cast<size_t>(idx) / 64] |= std::uint64_t(1) << (idx % 64);
        FHiddenRowsBefore.resize(words);
        Integer before = 0;
        for (size_t w = 0; w < words; ++w) {
            FHiddenRowsBefore[w] = before;
            before += std::popcount(FHiddenRowBits[w]);
        }
    }
    FHiddenRowMappingValid = true;
}

// ---- Index mapping

Integer TAdvStringGrid::RealRowIndex(Integer ARow) const {
    if (FGridItems->Count() == 0)
        return ARow;
    HiddenRowMapping();
    if (FHiddenRowBits.empty())
        return ShiftedIndex(ARow, CountBelow<true>(FHiddenRowSteps.data(), FHiddenRowSteps.size(), ARow));
    const size_t words = FHiddenRowBits.size();
    const Integer hidden = static_cast<Integer>(FHiddenRowSteps.size());
    if (ARow < 0)
        return ARow;
    if (Int64(ARow) >= Int64(words) * 64 - hidden)
        return ShiftedIndex(ARow, hidden);
    // The last word with at most ARow shown rows before it (the shown counts never fall), then the
    // shown row inside it.
    size_t low = 0;
    size_t length = words;
    while (length > 1) {
        const size_t half = length / 2;
        const size_t mid = low + half;
        const bool right = static_cast<Integer>(mid * 64) - FHiddenRowsBefore[mid] <= ARow;
        low = right ? mid : low;
        length -= half;
    }
    Integer skip = ARow - (static_cast<Integer>(low * 64) - FHiddenRowsBefore[low]);
    std::uint64_t hiddenBits = FHiddenRowBits[low];
    if (std::popcount(hiddenBits) < 32) {
        // Few hidden rows in the word: step over each one at or before the candidate.
        Integer bit = skip;
        while (hiddenBits != 0 && std::countr_zero(hiddenBits) <= bit) {
            ++bit;
            hiddenBits &= hiddenBits - 1;
        }
        return static_cast<Integer>(low * 64) + bit;
    }
    std::uint64_t shown = ~hiddenBits;
    for (; skip > 0; --skip)
        shown &= shown - 1;
    return static_cast<Integer>(low * 64) + std::countr_zero(shown);
}

Integer TAdvStringGrid::DisplRowIndex(Integer ARow) const {
    if (FGridItems->Count() == 0)
        return ARow;
    HiddenRowMapping();
    if (FHiddenRowBits.empty() || ARow < 0)
        return ARow - CountBelow<false>(FHiddenRowLookup.data(), FHiddenRowLookup.size(), ARow);
    const size_t word = static_cast<size_t>(ARow) / 64;
    if (word >= FHiddenRowBits.size())
        return ARow - static_cast<Integer>(FHiddenRowLookup.size());
    const std::uint64_t below = FHiddenRowBits[word] & ((std::uint64_t(1) << (ARow % 64)) - 1);
    return ARow - FHiddenRowsBefore[word] - std::popcount(below);
}

Integer TAdvStringGrid::RealColIndex(Integer ACol) {
    if (FNumHidden == 0 || ACol < 0)
        return ACol;
    Integer shown = 0;
    for (Integer j = 0; j <= LastMappedCol; ++j) {
        if (!FVisibleCol[j])
            continue;
        if (shown == ACol)
            return j;
        ++shown;
    }
    // Every hidden column lies below 512, so a displayed column past the map is that far right.
    return ShiftedIndex(ACol, FNumHidden);
}

Integer TAdvStringGrid::DisplColIndex(Integer ACol) {
    if (FNumHidden == 0 || ACol < 0)
        return ACol;
    // Beyond the map every hidden column lies to the left; the map itself is never read there.
    const Integer last = std::min(ACol, LastMappedCol + 1);
    Integer hidden = 0;
    for (Integer j = 0; j < last; ++j)
        if (!FVisibleCol[j])
            ++hidden;
    return ACol - hidden;
}

bool TAdvStringGrid::IsHiddenRow(Integer Rowindex) const {
    if (FGridItems->Count() == 0)
        return false;
    const std::vector<Integer>& lookup = HiddenRowLookup();
    return std::binary_search(lookup.begin(), lookup.end(), Rowindex);
}

bool TAdvStringGrid::IsHiddenRow(Integer Rowindex, TIntList*& ListHidden) const {
    if (ListHidden == nullptr) {
        ListHidden = new TIntList(0, 0);
        for (Integer idx : HiddenRowLookup())
            ListHidden->Add(idx);
    }
    return ListHidden->SortedIndexOf(Rowindex) >= 0;
}

// ---- Row flags that travel with their rows

namespace {

// Takes the entries of the listed places (ascending) out of list into values, absent ones reading as
// null, and closes the others up, in one pass.
void TakeListEntries(TList& list, const std::vector<Integer>& places, std::vector<void*>& values) {
    values.assign(places.size(), nullptr);
    const Integer count = list.Count();
    if (places.empty() || places.front() >= count)
        return;
    void** items = list.List();
    Integer write = places.front();
    size_t next = 0;
    for (Integer read = places.front(); read < count; ++read) {
        if (next < places.size() && places[next] == read)
            values[next++] = items[read];
        else
            items[write++] = items[read];
    }
    // The entries past the new end are stale copies: cleared first, so that shortening deletes nothing.
    for (Integer i = write; i < count; ++i)
        items[i] = nullptr;
    list.SetCount(write);
}

// Puts values at the listed places (ascending) of the grown lines, the old entries filling the other
// places in their order; the list reaches as far as its old entries or a value that is not null.
void PutListEntries(TList& list, const std::vector<Integer>& places, const std::vector<void*>& values) {
    const Integer old = list.Count();
    Integer needed = old > 0 ? ListInsertedIndex(old - 1, places) + 1 : 0;
    for (size_t i = 0; i < places.size(); ++i)
        if (values[i] != nullptr)
            needed = std::max(needed, places[i] + 1);
    if (needed == 0)
        return;
    const size_t inside =
        static_cast<size_t>(std::lower_bound(places.begin(), places.end(), needed) - places.begin());
    std::vector<void*> items(list.List(), list.List() + old);
    items.resize(static_cast<size_t>(needed) - inside, nullptr);
    const std::vector<Integer> placesInside(places.begin(),
                                            places.begin() + static_cast<std::ptrdiff_t>(inside));
    InsertListed(items, placesInside, static_cast<size_t>(needed),
                 [] { return static_cast<void*>(nullptr); });
    for (size_t i = 0; i < inside; ++i)
        items[static_cast<size_t>(places[i])] = values[i];
    list.SetCount(needed);
    std::copy(items.begin(), items.end(), list.List());
}

} // namespace

std::vector<std::pair<TList*, int>> TAdvStringGrid::RowFlagLists() const {
    std::vector<std::pair<TList*, int>> lists;
    if (ModifiedRowsKept())
        lists.emplace_back(FModifiedRows.get(), 0);
    if (FUseEnabledRows)
        lists.emplace_back(FEnabledRows.get(), 1);
    // With RowSelectPersistent the selection is kept by real row, which hiding does not change.
    if (FMouseActions->DisjunctRowSelect() && !FMouseActions->RowSelectPersistent())
        lists.emplace_back(FRowSelect.get(), 2);
    return lists;
}

void TAdvStringGrid::TakeRowFlags(const std::vector<Integer>& rows, THiddenRow* records) {
    std::vector<void*> values;
    for (auto [list, slot] : RowFlagLists()) {
        TakeListEntries(*list, rows, values);
        for (size_t i = 0; i < rows.size(); ++i)
            records[i].SetRowFlag(slot, values[i]);
    }
}

void TAdvStringGrid::PutRowFlags(const std::vector<Integer>& places, const std::vector<THiddenRow>& store,
                                 const std::vector<Integer>& records) {
    const std::vector<std::pair<TList*, int>> lists = RowFlagLists();
    if (lists.empty())
        return;
    std::vector<void*> values(places.size());
    for (auto [list, slot] : lists) {
        for (size_t i = 0; i < places.size(); ++i)
            values[i] = store[static_cast<size_t>(records[i])].RowFlag(slot);
        PutListEntries(*list, places, values);
    }
}

// ---- Hiding and showing rows
//
// A hidden row leaves the grid as a whole: its stored cells (texts and record references, hidden
// columns included), height and flags move into its record in one piece, and the rows below close up
// in one pass; showing rows puts them back the same way. No cell is copied on the way.

void TAdvStringGrid::HideRowRange(Integer FromRow, Integer ToRow, bool Append) {
    FromRow = std::max(FromRow, 0);
    ToRow = std::min(ToRow, TotalRowCount() - 1);
    // A visible floating footer's row is no data row: it stays shown, and last.
    if (FFloatingFooter->Visible() && RowCount() > 0)
        ToRow = std::min(ToRow, RealRowIndex(RowCount() - 1) - 1);
    if (FromRow > ToRow)
        return;
    const std::vector<Integer>& lookup = HiddenRowLookup();
    const auto below = std::lower_bound(lookup.begin(), lookup.end(), FromRow);
    const auto inRange = std::upper_bound(below, lookup.end(), ToRow);
    const Integer alreadyHidden = static_cast<Integer>(inRange - below);
    const Integer count = ToRow - FromRow + 1 - alreadyHidden;
    if (count <= 0)
        return;
    // The framework grid keeps at least one row, so the last displayed row is never hidden: the range
    // stops before it.
    if (count >= RowCount()) {
        if (RowCount() > 1)
            HideRowRange(FromRow, RealRowIndex(RowCount() - 2), Append);
        return;
    }
    // The rows of the range still shown are consecutive displayed rows from here.
    const Integer position = static_cast<Integer>(below - lookup.begin());
    const Integer first = FromRow - position;
    const std::vector<Integer> hiddenInRange(below, inRange);
    FreeHiddenRowLookup();

    std::vector<Integer> rows(static_cast<size_t>(count));
    std::iota(rows.begin(), rows.end(), first);
    // Each record is made whole as its row's cells leave, in one pass over the new records: they go
    // at the store's end first. HideRows keeps the records sorted by Idx: the new ones then go after
    // the records of lower rows.
    std::vector<THiddenRow>& store = FGridItems->Rows();
    const size_t at = Append ? store.size() : static_cast<size_t>(std::min(position, FGridItems->Count()));
    const size_t oldSize = store.size();
    ReserveHiddenRows(store, rows.size());
    Integer real = FromRow;
    size_t skip = 0;
    const Integer columns = TotalColCount();
    const bool heights = !Append && RowHeightsStored();
    const Integer height = Append ? 0 : DefaultRowHeight();
    TakeRowCells(rows, [&](size_t i, std::unique_ptr<TStringGrid::CellRow> cells) {
        // The real row of the next shown row of the range: past the rows of the range already hidden.
        while (skip < hiddenInRange.size() && hiddenInRange[skip] <= real)
            real += hiddenInRange[skip++] == real ? 1 : 0;
        THiddenRow& record = store.emplace_back();
        record.FIdx = real++;
        record.FHeight = heights ? RowHeights(first + static_cast<Integer>(i)) : height;
        record.SetShape(columns, false);
        record.FCells = std::move(cells);
    });
    if (at < oldSize)
        std::rotate(store.begin() + static_cast<std::ptrdiff_t>(at),
                    store.begin() + static_cast<std::ptrdiff_t>(oldSize), store.end());
    TakeRowFlags(rows, store.data() + at);
    // The records of the range already hidden follow the new ones in a sorted store: merged in.
    if (!Append && alreadyHidden > 0 && at + static_cast<size_t>(count + alreadyHidden) <= store.size()) {
        const auto from = store.begin() + static_cast<std::ptrdiff_t>(at);
        const auto middle = from + count;
        const auto last = middle + alreadyHidden;
        const auto byIdx = [](const THiddenRow& a, const THiddenRow& b) { return a.Idx() < b.Idx(); };
        if (std::is_sorted(middle, last, byIdx) && middle->Idx() >= FromRow && (last - 1)->Idx() <= ToRow)
            std::inplace_merge(from, middle, last, byIdx);
    }

    DeleteRowBlock(first, count);
    SetRowCount(RowCount());
    CellControlsUpdate(false);
    if (!ComponentState().Contains(csDestroying))
        DoCellsChanged(TRect(0, first, ColCount() - 1, RowCount()));
}

TAdvStringGrid::TRestoredRows::~TRestoredRows() {
    for (size_t j = 0; j < cells.size(); ++j)
        if (cells[j] != nullptr)
            store[static_cast<size_t>(records[j])].FCells.reset(cells[j]);
}

// The lists are sized for the whole store first, so that the pass writes through plain pointers and
// keeps its state in registers; only the few marked records can make a list grow in it.
template <class Pick> void TAdvStringGrid::TRestoredRows::GatherWhere(Pick pick) {
    const size_t size = store.size();
    records.resize(size);
    idxs.resize(size);
    cells.resize(size);
    THiddenRow* const from = store.data();
    Integer* const toRecord = records.data();
    Integer* const toIdx = idxs.data();
    TStringGrid::CellRow** const toCells = cells.data();
    size_t taken = 0;
    bool ascending = true;
    Int64 lastIdx = std::numeric_limits<Int64>::min();
    for (size_t i = 0; i < size; ++i) {
        THiddenRow& record = from[i];
        if (!pick(record))
            continue;
        const Integer idx = record.FIdx;
        ascending = ascending && idx > lastIdx;
        lastIdx = idx;
        if (KeepsOwnHeight(record, defaultHeight) || record.FExtras)
            marked.push_back(taken);
        toRecord[taken] = static_cast<Integer>(i);
        toIdx[taken] = idx;
        toCells[taken] = record.FCells.release();
        ++taken;
    }
    records.resize(taken);
    idxs.resize(taken);
    cells.resize(taken);
    rowsAscending = ascending;
}

void TAdvStringGrid::TRestoredRows::Gather(const std::vector<Integer>& at) {
    records = at;
    idxs.resize(at.size());
    cells.resize(at.size());
    Int64 lastIdx = std::numeric_limits<Int64>::min();
    for (size_t j = 0; j < at.size(); ++j) {
        THiddenRow& record = store[static_cast<size_t>(at[j])];
        idxs[j] = record.FIdx;
        rowsAscending = rowsAscending && record.FIdx > lastIdx;
        lastIdx = record.FIdx;
        if (KeepsOwnHeight(record, defaultHeight) || record.FExtras)
            marked.push_back(j);
        cells[j] = record.FCells.release();
    }
    recordsAscending = std::is_sorted(at.begin(), at.end());
}

void TAdvStringGrid::UnHideRows(Integer FromRow, Integer ToRow) {
    if (FromRow > ToRow || FGridItems->Count() == 0)
        return;
    // The records of the range, taken in on the way; every other record lies below or above all of
    // them, so the ones below are only counted.
    TRestoredRows rows(FGridItems->Rows(), DefaultRowHeight());
    Integer othersBelow = 0;
    rows.GatherWhere([&](const THiddenRow& record) {
        const Integer idx = record.Idx();
        othersBelow += idx < FromRow ? 1 : 0;
        return idx >= FromRow && idx <= ToRow;
    });
    RestoreRecords(rows, othersBelow);
}

void TAdvStringGrid::RestoreRecords(const std::vector<Integer>& records) {
    TRestoredRows rows(FGridItems->Rows(), DefaultRowHeight());
    rows.Gather(records);
    RestoreRecords(rows, -1);
}

void TAdvStringGrid::RestoreRecords(TRestoredRows& rows, Integer othersBelow) {
    if (rows.records.empty())
        return;
    std::vector<THiddenRow>& store = rows.store;
    std::vector<Integer>& records = rows.records;
    std::vector<Integer>& idxs = rows.idxs;
    const size_t n = records.size();
    // The rows come back in order of their real rows; records of one row keep their order.
    if (!rows.rowsAscending && !std::is_sorted(idxs.begin(), idxs.end())) {
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&idxs](size_t a, size_t b) { return idxs[a] < idxs[b]; });
        std::vector<Integer> sortedRecords(n);
        std::vector<Integer> sortedIdxs(n);
        std::vector<TStringGrid::CellRow*> sortedCells(n);
        std::vector<size_t> placeOf(n);
        for (size_t j = 0; j < n; ++j) {
            sortedRecords[j] = records[order[j]];
            sortedIdxs[j] = idxs[order[j]];
            placeOf[order[j]] = j;
        }
        for (size_t j = 0; j < n; ++j)
            sortedCells[j] = rows.cells[order[j]];
        records = std::move(sortedRecords);
        idxs = std::move(sortedIdxs);
        rows.cells = std::move(sortedCells);
        for (size_t& j : rows.marked)
            j = placeOf[j];
        std::sort(rows.marked.begin(), rows.marked.end());
        rows.recordsAscending = false;
    }
    const Integer oldCount = RowCount();
    const Integer newCount = oldCount + static_cast<Integer>(n);

    // Where each row goes in the grown rows: ascending, so that one pass spreads the rows apart. Each
    // row takes its place among the real rows: before it lie the shown rows below its Idx (its Idx
    // less every record below it, these included) and the rows of these restored before it. Records
    // of other origins may lie between these; each is counted where it lies.
    std::vector<Integer> places(n);
    // A visible floating footer's row stays last: a row stored past it comes back above it.
    const Integer lastPlace = FFloatingFooter->Visible() && oldCount > 0 ? oldCount - 1 : oldCount;
    if (othersBelow >= 0 && rows.rowsAscending) {
        // Rows all apart: below the j-th lie the others counted by the caller and the j restored before
        // it, and the places ascend as they are, clamped or not, each computed on its own.
        const Integer count = static_cast<Integer>(n);
        for (Integer j = 0; j < count; ++j)
            places[static_cast<size_t>(j)] = RestoredPlace(idxs[static_cast<size_t>(j)], othersBelow + j,
                                                           static_cast<size_t>(j), lastPlace);
    } else {
        // Records of different filter levels may share a row: those come back one after another, and
        // the rows after them go below them, as do rows clamped to the end. Each place stays at most
        // the old count + j. Apart from those the places ascend already, and the step changes nothing.
        // The last place is carried along rather than read back from the array, so that one row's
        // place does not wait for the store of the one before.
        Integer previous = std::numeric_limits<Integer>::min();
        const auto place = [&places, &previous, lastPlace](size_t j, Integer idx, Integer recordsBelow) {
            const Integer at = RestoredPlace(idx, recordsBelow, j, lastPlace);
            previous = j > 0 && at <= previous ? previous + 1 : at;
            places[j] = previous;
        };
        if (othersBelow >= 0) {
            // Below each record lie the others counted by the caller and the restored ones of lower
            // rows.
            size_t runStart = 0;
            for (size_t j = 0; j < n; ++j) {
                if (j > 0 && idxs[j] != idxs[j - 1])
                    runStart = j;
                place(j, idxs[j], othersBelow + static_cast<Integer>(runStart));
            }
        } else {
            const std::vector<Integer>& lookup = HiddenRowLookup();
            size_t allBelow = 0; // records of the whole store below the j-th one's Idx
            for (size_t j = 0; j < n; ++j) {
                while (allBelow < lookup.size() && lookup[allBelow] < idxs[j])
                    ++allBelow;
                place(j, idxs[j], static_cast<Integer>(allBelow));
            }
        }
    }
    FreeHiddenRowLookup();
    // The rows the count takes in may keep records from before; the restored rows replace them.
    FreeRowRecords(oldCount, newCount - 1);
    // The rows' cells go in with the rows; should the insert fail, rows hands back those it kept.
    PutRowList(places, rows.cells);
    rows.cells.clear();
    // The rows come back with the default height; only other heights are set. A record whose cells
    // were asked for as a list gives them back from the list.
    std::vector<Integer> heightRows;
    std::vector<Integer> heights;
    for (size_t j : rows.marked) {
        const THiddenRow& restored = store[static_cast<size_t>(records[j])];
        if (KeepsOwnHeight(restored, rows.defaultHeight)) {
            heightRows.push_back(places[j]);
            heights.push_back(restored.Height());
        }
        const TStringList* items = restored.ItemsList();
        if (items == nullptr)
            continue;
        for (Integer c = 0; c < items->Count(); ++c) {
            SetGridCell(c, places[j], items->Strings(c));
            PutCellProperties(c, places[j], static_cast<TCellProperties*>(items->Objects(c)));
        }
    }
    SetRowHeightList(heightRows, heights);
    PutRowFlags(places, store, records);

    // The records handed their cells to the rows: out of the store, the others closing up in order.
    if (!rows.recordsAscending)
        std::sort(records.begin(), records.end());
    if (records.back() - records.front() + 1 == static_cast<Integer>(n)) {
        store.erase(store.begin() + records.front(), store.begin() + records.back() + 1);
    } else {
        DeleteListed(store, records, store.size());
        store.resize(store.size() - n);
    }

    SetRowCount(RowCount());
    CellControlsUpdate(false);
    if (!ComponentState().Contains(csDestroying))
        DoCellsChanged(TRect(0, places.front(), ColCount() - 1, RowCount() - 1));
}

void TAdvStringGrid::HideRowsEx(Integer FromRow, Integer ToRow) {
    HideRowRange(FromRow, ToRow, true);
}

void TAdvStringGrid::HideRowList(TIntList* RowList) {
    if (RowList == nullptr)
        return;
    // One pass over the list as TIntList stores it (an integer in each pointer slot): a list in order,
    // as filtering makes it, needs no sort.
    // A visible floating footer's row is no data row: it stays shown, and last.
    const Integer count = FFloatingFooter->Visible() && RowCount() > 0 ? RowCount() - 1 : RowCount();
    const Integer listed = RowList->Count();
    void* const* slots = RowList->List();
    std::vector<Integer> rows(static_cast<size_t>(listed));
    size_t kept = 0;
    Integer last = -1; // the row kept last; every row kept is at least 0
    bool sorted = true;
    for (Integer i = 0; i < listed; ++i) {
        const Integer row = static_cast<Integer>(reinterpret_cast<NativeInt>(slots[i]));
        if (row < 0 || row >= count)
            continue;
        if (row <= last) {
            sorted = sorted && row == last;
            if (row == last)
                continue;
        }
        rows[kept++] = row;
        last = row;
    }
    rows.resize(kept);
    if (!sorted) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    // The framework grid keeps at least one row, so the last displayed row stays.
    if (!rows.empty() && static_cast<Integer>(rows.size()) >= RowCount())
        rows.pop_back();
    const Integer level = FFilterLevel++;
    if (rows.empty())
        return;
    // Displayed to real before the store grows: the mapping is built from the records as they are.
    // The records keep the rows' real indexes, read before any of them leaves; the rows ascend, so
    // one walk over the hidden rows maps them all, and each record is made whole as its row's cells
    // leave.
    HiddenRowMapping();
    // The heights go with the rows: read before the rows leave, unless every row has the default.
    std::vector<Integer> heights;
    if (RowHeightsStored()) {
        heights.reserve(rows.size());
        for (Integer row : rows)
            heights.push_back(RowHeights(row));
    }
    std::vector<THiddenRow>& store = FGridItems->Rows();
    const size_t base = store.size();
    ReserveHiddenRows(store, rows.size());
    const Integer defaultHeight = DefaultRowHeight();
    const Integer columns = TotalColCount();
    // The steps are read through locals: the records written in the pass could otherwise be the list's
    // own bounds, to be read again at every row.
    const Integer* const steps = FHiddenRowSteps.data();
    const size_t stepCount = FHiddenRowSteps.size();
    size_t below = 0;
    // One pass: every row that stays moves up to the next free place, and each listed row's cells
    // leave into its record on the way.
    TakeRowList(rows, [&](size_t i, std::unique_ptr<TStringGrid::CellRow> cells) {
        const Integer row = rows[i];
        while (below < stepCount && steps[below] <= row)
            ++below;
        store.emplace_back(ShiftedIndex(row, static_cast<Integer>(below)),
                           heights.empty() ? defaultHeight : heights[i], level, columns, true,
                           std::move(cells));
    });
    FreeHiddenRowLookup();
    // The flag lists are the grid's own: the rows' entries leave them now, into the records.
    TakeRowFlags(rows, store.data() + base);
    SetRowCount(RowCount());
    CellControlsUpdate(false);
    if (!ComponentState().Contains(csDestroying))
        DoCellsChanged(TRect(0, rows.front(), ColCount() - 1, RowCount()));
}

void TAdvStringGrid::UnHideRowList() {
    // Only the last level's records: rows hidden otherwise (HideRow, collapsed nodes) and lower levels
    // stay hidden, whatever the level.
    const Integer level = FFilterLevel - 1;
    TRestoredRows rows(FGridItems->Rows(), DefaultRowHeight());
    rows.GatherWhere(
        [level](const THiddenRow& record) { return record.Filtered() && record.Level() == level; });
    RestoreRecords(rows, -1);
}

void TAdvStringGrid::UnHideRowsAll() {
    if (FGridItems->Count() == 0)
        return;
    // Every record comes back, and no other lies between them.
    TRestoredRows rows(FGridItems->Rows(), DefaultRowHeight());
    rows.GatherWhere([](const THiddenRow&) { return true; });
    RestoreRecords(rows, 0);
}

void TAdvStringGrid::HideRowsBySelection(bool Selected) {
    std::vector<bool> chosen;
    for (Integer r = FixedRows(); r < RowCount(); ++r)
        chosen.push_back(GetRowSelect(RowSelectIndex(r)) == Selected);
    BeginUpdate();
    struct EndScope {
        TAdvStringGrid& grid;
        ~EndScope() { grid.EndUpdate(); }
    } endScope{*this};
    // From the bottom up, so that the displayed rows above a hidden run keep their indexes.
    for (Integer last = static_cast<Integer>(chosen.size()) - 1; last >= 0; --last) {
        if (!chosen[static_cast<size_t>(last)])
            continue;
        Integer first = last;
        while (first > 0 && chosen[static_cast<size_t>(first - 1)])
            --first;
        HideRows(RealRowIndex(FixedRows() + first), RealRowIndex(FixedRows() + last));
        last = first;
    }
}

void TAdvStringGrid::ShiftHiddenRows(Integer FromRow, Integer Count) {
    if (Count == 0 || FGridItems->Count() == 0)
        return;
    for (THiddenRow& record : FGridItems->Rows())
        if (record.Idx() >= FromRow)
            record.SetIdx(record.Idx() + Count);
    FreeHiddenRowLookup();
}

void TAdvStringGrid::ClearHiddenRowStrings() {
    for (THiddenRow& record : FGridItems->Rows()) {
        TStrings* items = record.Items();
        for (Integer c = 0; c < items->Count(); ++c)
            items->SetStrings(c, String());
    }
}

// ---- Hiding and showing columns

void TAdvStringGrid::HideColumns(Integer FromCol, Integer ToCol) {
    FromCol = std::max(FromCol, 0);
    ToCol = std::min(ToCol, LastMappedCol);
    if (FromCol > ToCol)
        return;
    HideEditor();
    for (Integer c = FromCol; c <= ToCol; ++c) {
        if (c >= ColCount() + FNumHidden || ColCount() <= 1)
            break;
        if (!FVisibleCol[c])
            continue;
        const Integer position = DisplColIndex(c);
        FAllColWidths[c] = ColWidths(position);
        for (Integer p = position; p < ColCount() - 1; ++p)
            SetColWidths(p, ColWidths(p + 1));
        ++FNumHidden;
        FVisibleCol[c] = false;
        if (Col() == ColCount() - 1 && Col() > 0)
            SetCol(Col() - 1);
        SetColCount(ColCount() - 1);
    }
    Invalidate();
    CellControlsUpdate(false);
}

void TAdvStringGrid::UnHideColumns(Integer FromCol, Integer ToCol) {
    FromCol = std::max(FromCol, 0);
    ToCol = std::min(ToCol, LastMappedCol);
    if (FromCol > ToCol || FNumHidden == 0)
        return;
    HideEditor();
    for (Integer c = FromCol; c <= ToCol; ++c) {
        if (FVisibleCol[c])
            continue;
        --FNumHidden;
        FVisibleCol[c] = true;
        SetColCount(ColCount() + 1);
        // A column the count shrank past has no displayed place to take its width back to.
        const Integer position = DisplColIndex(c);
        if (position >= ColCount())
            continue;
        for (Integer p = ColCount() - 1; p > position; --p)
            SetColWidths(p, ColWidths(p - 1));
        SetColWidths(position, FAllColWidths[c]);
    }
    Invalidate();
    CellControlsUpdate(false);
}

void TAdvStringGrid::UnHideColumnsAll() {
    // Every entry of the map: a count that shrank may have left hidden columns past the stored ones.
    UnHideColumns(0, LastMappedCol);
}

void TAdvStringGrid::CheckHiddenRowsReach(Integer FromCol, Integer Count) const {
    for (const THiddenRow& record : FGridItems->Rows())
        if (std::max(FromCol, 0) <= record.Count())
            CheckLineArray(Int64(record.Count()) + Count);
}

void TAdvStringGrid::ShiftHiddenColumns(Integer FromCol, Integer Count) {
    if (Count <= 0)
        return;
    FromCol = std::max(FromCol, 0);
    // The hidden rows' cells make room too, each row as far as it reaches: the cells from FromCol on
    // are taken off, the room added and the cells put back after it, each cell moved once.
    for (THiddenRow& record : FGridItems->Rows()) {
        TStrings* items = record.Items();
        if (FromCol > items->Count())
            continue;
        std::vector<std::pair<String, TObject*>> tail;
        for (Integer i = FromCol; i < items->Count(); ++i)
            tail.emplace_back(items->Strings(i), items->Objects(i));
        while (items->Count() > FromCol)
            items->Delete(items->Count() - 1);
        for (Integer i = 0; i < Count; ++i)
            items->AddObject(String(), nullptr);
        for (const auto& [text, object] : tail)
            items->AddObject(text, object);
    }
    if (FNumHidden == 0 || FromCol > LastMappedCol)
        return;
    for (Integer c = LastMappedCol; c >= FromCol; --c) {
        const Integer to = c + Count;
        if (to <= LastMappedCol) {
            FVisibleCol[to] = FVisibleCol[c];
            FAllColWidths[to] = FAllColWidths[c];
        } else if (!FVisibleCol[c]) {
            // A hidden column pushed past the map cannot stay hidden there: it is shown again.
            ShowColumnPastMap(to, FAllColWidths[c]);
        }
    }
    for (Integer c = FromCol; c < std::min(FromCol + Count, LastMappedCol + 1); ++c)
        FVisibleCol[c] = true;
}

void TAdvStringGrid::ShowColumnPastMap(Integer StoredCol, Integer Width) {
    // Every hidden column lies left of it, so its displayed place is its stored one less all of them.
    --FNumHidden;
    SetColCount(ColCount() + 1);
    const Integer position = std::clamp(StoredCol - FNumHidden, 0, ColCount() - 1);
    for (Integer p = ColCount() - 1; p > position; --p)
        SetColWidths(p, ColWidths(p - 1));
    SetColWidths(position, Width);
}

void TAdvStringGrid::MoveHiddenColumn(Integer FromCol, Integer ToCol) {
    if (FromCol == ToCol || FromCol < 0 || ToCol < 0)
        return;
    // The hidden rows' cells move as the displayed rows' did, each row as far as it reaches.
    const Integer reach = std::max(FromCol, ToCol) + 1;
    for (THiddenRow& record : FGridItems->Rows()) {
        TStrings* items = record.Items();
        if (items->Count() <= std::min(FromCol, ToCol))
            continue;
        while (items->Count() < reach)
            items->Add(String());
        items->Move(FromCol, ToCol);
    }
    if (FNumHidden == 0)
        return;
    // The flags and widths of the stored columns between move with the cells; past the map's end a
    // column reads as shown.
    const Integer lo = std::min(FromCol, ToCol);
    const Integer hi = std::max(FromCol, ToCol);
    if (lo > LastMappedCol)
        return;
    std::vector<std::pair<bool, Integer>> moved(static_cast<size_t>(hi - lo + 1));
    for (Integer c = lo; c <= hi; ++c) {
        const bool visible = c > LastMappedCol || FVisibleCol[c];
        const Integer width = c > LastMappedCol ? 0 : FAllColWidths[c];
        moved[static_cast<size_t>(BlockMovedIndex(c, FromCol, 1, ToCol) - lo)] = {visible, width};
    }
    std::vector<Integer> pushedOut;
    for (Integer c = lo; c <= hi; ++c) {
        const auto [visible, width] = moved[static_cast<size_t>(c - lo)];
        if (c <= LastMappedCol) {
            FVisibleCol[c] = visible;
            FAllColWidths[c] = width;
        } else if (!visible) {
            pushedOut.push_back(width);
        }
    }
    // A hidden column pushed past the map cannot stay hidden there: it is shown again.
    for (Integer width : pushedOut)
        ShowColumnPastMap(LastMappedCol + 1, width);
}

// ---- The save range and the used cells

Integer TAdvStringGrid::SaveStartCol() const {
    return FSaveFixedCells || FSaveFixedCols ? 0 : FixedCols();
}

Integer TAdvStringGrid::SaveStartRow() const {
    return FSaveFixedCells || FSaveFixedRows ? 0 : FixedRows();
}

Integer TAdvStringGrid::SaveEndCol() const {
    return FSaveFixedCells || FSaveFixedCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
}

Integer TAdvStringGrid::SaveEndRow() const {
    return FSaveFixedCells || FSaveFixedRows ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
}

Integer TAdvStringGrid::SaveColCount() const {
    return FSaveFixedCells || FSaveFixedCols ? ColCount() : ColCount() - FixedCols() - FFixedRightCols;
}

Integer TAdvStringGrid::SaveRowCount() const {
    return FSaveFixedCells || FSaveFixedRows ? RowCount() : RowCount() - FixedRows() - FFixedFooters;
}

TRect TAdvStringGrid::GetUsedCells() {
    TRect used(0, 0, 0, 0);
    bool found = false;
    auto take = [&](Integer c, Integer r) {
        if (!found) {
            used = TRect(c, r, c, r);
            found = true;
            return;
        }
        used.Left = std::min(used.Left, c);
        used.Top = std::min(used.Top, r);
        used.Right = std::max(used.Right, c);
        used.Bottom = std::max(used.Bottom, r);
    };
    if (!DisplayTextIsStored()) {
        // The display events may give any cell a text: every displayed cell is asked.
        for (Integer c = 0; c < ColCount(); ++c) {
            const Integer real = RealColIndex(c);
            for (Integer r = 0; r < RowCount(); ++r)
                if (!Cells(real, r).empty())
                    take(c, r);
        }
        return used;
    }
    // Otherwise only a cell that holds something can show a text (every cell of a merged block holds
    // its record), so a wide or long grid costs what it holds.
    ForEachStoredCell(0, 0, TotalColCount() - 1, RowCount() - 1, [&](Integer real, Integer r) {
        const Integer c = DisplColIndex(real);
        if (!IsHiddenColumn(real) && c < ColCount() && !BaseCellView(real, r).empty())
            take(c, r);
    });
    return used;
}

// ---- The widths of stored columns

Integer TAdvStringGrid::AllColWidths(Integer i) {
    if (i < 0)
        return 0;
    if (IsHiddenColumn(i))
        return FAllColWidths[i];
    return ColWidths(DisplColIndex(i));
}

void TAdvStringGrid::SetAllColWidths(Integer i, Integer Value) {
    if (i < 0 || i > LastRememberedCol)
        return;
    FAllColWidths[i] = Value;
    if (IsHiddenColumn(i))
        return;
    const Integer displayed = DisplColIndex(i);
    if (displayed < ColCount())
        SetColWidths(displayed, Value);
}
