// Benchmark of the full string grid's row growth, in one run of 32 columns: 1,000,000 rows appended
// with AddRow and every cell of each written, against the framework grid growing its RowCount by one
// with the same writes; and InsertRows of 100,000 rows amid 1,000,000 against InsertRows of one row
// there; HideRows and UnHideRows of 100,000 rows amid 1,000,000, HideRowList of every tenth row and
// UnHideRowsAll against RemoveRows of 100,000 rows there (the framework grid's block delete of as many
// rows is shown beside them for reference); RemoveRows of 100,000 rows amid 1,000,000 against
// RemoveRows of one row there; RealRowIndex and DisplRowIndex with
// 100,000 rows hidden against 10; and the floating footer's sum over 1,000,000 rows with 1,000 of them
// hidden against ColumnSum over the same stored rows; and a grid of 1,000,000 x 32 made and filled with
// Cells against a vector<u16string> of as many texts made and filled. Each reports the two times and
// their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/rtl/Convert.h"

namespace {

using bench::SecondsSince;

constexpr Integer Columns = 32;
constexpr Integer Rows = 1000000;
constexpr Integer Inserted = 100000;
constexpr int Rounds = 3;

struct Fixture {
    std::vector<String> texts; // short log values

    Fixture() {
        backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
        static char name[] = "bench_grid_rows";
        static char* argv[] = {name, nullptr};
        if (!backend::StartPlatform(1, argv))
            std::abort();
        for (int i = 0; i < 1000; ++i)
            texts.push_back(FloatToStr(i / 8.0));
    }
    const String& TextOf(Integer c, Integer r) const { return texts[static_cast<size_t>((r + c) % 1000)]; }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

template <class Grid, class Grow, class Write> double AppendRows(Grow grow, Write write) {
    auto* grid = new Grid(nullptr);
    grid->SetColCount(Columns);
    grid->SetRowCount(2);
    const auto start = std::chrono::steady_clock::now();
    for (Integer i = 0; i < Rows; ++i) {
        grow(grid);
        const Integer r = grid->RowCount() - 1;
        for (Integer c = 0; c < Columns; ++c)
            write(grid, c, r);
    }
    const double seconds = SecondsSince(start);
    grid->Free();
    return seconds;
}

// The two grids take turns on fresh stores, and each keeps its best round.
void BM_AddRowAgainstFrameworkRowCount(benchmark::State& state) {
    Fixture& f = TheFixture();
    double frameworkBest = 0;
    double gridBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const double framework = AppendRows<TStringGrid>(
                [](TStringGrid* g) { g->SetRowCount(g->RowCount() + 1); },
                [&](TStringGrid* g, Integer c, Integer r) { g->SetCells(c, r, f.TextOf(c, r)); });
            const double grid = AppendRows<TAdvStringGrid>(
                [](TAdvStringGrid* g) { g->AddRow(); },
                [&](TAdvStringGrid* g, Integer c, Integer r) { g->SetCells(c, r, f.TextOf(c, r)); });
            frameworkBest = round == 0 ? framework : std::min(frameworkBest, framework);
            gridBest = round == 0 ? grid : std::min(gridBest, grid);
        }
    }
    state.counters["framework_rowcount_ms"] = frameworkBest * 1000;
    state.counters["addrow_ms"] = gridBest * 1000;
    state.counters["addrow_over_framework"] = frameworkBest > 0 ? gridBest / frameworkBest : 0;
    bench::ReportBounded("AddRow x 1,000,000 against the framework grid's RowCount",
                         state.counters["addrow_over_framework"], 2);
}
BENCHMARK(BM_AddRowAgainstFrameworkRowCount)->Iterations(1)->Unit(benchmark::kMillisecond);

// A filled grid of 1,000,000 rows takes one row, then 100,000, in its middle; the rounds alternate on
// the same grid, which grows as they go, and each kind keeps its best round.
void BM_InsertRowsBlockAgainstOneRow(benchmark::State& state) {
    Fixture& f = TheFixture();
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCount(Columns);
    grid->SetRowCount(Rows);
    for (Integer r = 0; r < Rows; ++r)
        for (Integer c = 0; c < Columns; ++c)
            grid->SetGridCell(c, r, f.TextOf(c, r));
    double oneBest = 0;
    double blockBest = 0;
    double blockFirst = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const Integer middle = grid->RowCount() / 2;
            auto start = std::chrono::steady_clock::now();
            grid->InsertRows(middle, 1, true);
            const double one = SecondsSince(start);
            start = std::chrono::steady_clock::now();
            grid->InsertRows(middle, Inserted, true);
            const double block = SecondsSince(start);
            oneBest = round == 0 ? one : std::min(oneBest, one);
            blockBest = round == 0 ? block : std::min(blockBest, block);
            if (round == 0)
                blockFirst = block;
        }
    }
    grid->Free();
    state.counters["one_row_ms"] = oneBest * 1000;
    state.counters["block_ms"] = blockBest * 1000;
    state.counters["block_over_one_row"] = oneBest > 0 ? blockBest / oneBest : 0;
    bench::ReportBounded("InsertRows of 100,000 amid 1,000,000 against one row",
                         state.counters["block_over_one_row"], 2);
    // The first block also pays for the row index growing past its capacity (doubling, once).
    state.counters["first_block_ms"] = blockFirst * 1000;
}
BENCHMARK(BM_InsertRowsBlockAgainstOneRow)->Iterations(1)->Unit(benchmark::kMillisecond);

// A filled grid of 1,000,000 rows loses one row, then 100,000, in its middle; after each round the rows
// come back filled (untimed), so every round removes rows full of text from a grid of the same size.
// Measured once a run: the hiding figures below are held to the same block.
struct RemoveRowsTimes {
    double oneBest = 0;
    double blockBest = 0;
    double blockFirst = 0;
};

RemoveRowsTimes MeasureRemoveRows(const Fixture& f) {
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCount(Columns);
    grid->SetRowCount(Rows);
    auto fill = [&](Integer from, Integer count) {
        for (Integer r = from; r < from + count; ++r)
            for (Integer c = 0; c < Columns; ++c)
                grid->SetGridCell(c, r, f.TextOf(c, r));
    };
    fill(0, Rows);
    RemoveRowsTimes times;
    for (int round = 0; round < Rounds; ++round) {
        const Integer middle = Rows / 2 - Inserted / 2;
        auto start = std::chrono::steady_clock::now();
        grid->RemoveRows(middle, 1);
        const double one = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        grid->RemoveRows(middle, Inserted);
        const double block = SecondsSince(start);
        grid->InsertRows(middle, Inserted + 1, true);
        fill(middle, Inserted + 1);
        times.oneBest = round == 0 ? one : std::min(times.oneBest, one);
        times.blockBest = round == 0 ? block : std::min(times.blockBest, block);
        if (round == 0)
            times.blockFirst = block;
    }
    grid->Free();
    return times;
}

const RemoveRowsTimes& RemoveRowsMeasured(const Fixture& f) {
    static const RemoveRowsTimes times = MeasureRemoveRows(f);
    return times;
}

void BM_RemoveRowsBlockAgainstOneRow(benchmark::State& state) {
    Fixture& f = TheFixture();
    RemoveRowsTimes times;
    for (auto _ : state)
        times = RemoveRowsMeasured(f);
    state.counters["one_row_ms"] = times.oneBest * 1000;
    state.counters["block_ms"] = times.blockBest * 1000;
    state.counters["block_over_one_row"] = times.oneBest > 0 ? times.blockBest / times.oneBest : 0;
    bench::ReportBounded("RemoveRows of 100,000 amid 1,000,000 against one row",
                         state.counters["block_over_one_row"], 2);
    // The first block also pays for the storage list of emptied rows growing to take it (once).
    state.counters["first_block_ms"] = times.blockFirst * 1000;
}
BENCHMARK(BM_RemoveRowsBlockAgainstOneRow)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opens up the framework grid's block delete, which hiding is shown beside: it only moves row pointers.
class TBlockGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::DeleteRowBlock;
    using TAdvStringGrid::TAdvStringGrid;
};

TBlockGrid* FilledGrid(const Fixture& f) {
    auto* grid = new TBlockGrid(nullptr);
    grid->SetColCount(Columns);
    grid->SetRowCount(Rows);
    for (Integer r = 0; r < Rows; ++r)
        for (Integer c = 0; c < Columns; ++c)
            grid->SetGridCell(c, r, f.TextOf(c, r));
    return grid;
}

// RemoveRows of 100,000 rows as measured above, on a grid of its own (the rows InsertRows brings back
// store their heights, which every later row operation on that grid moves too); then, on one filled
// grid, the framework's block delete of as many rows in the middle (the count then raised again, so the rows
// come back from beyond it), HideRows of 100,000 rows there and UnHideRows of them, then HideRowList of every
// tenth row (100,000 rows) and UnHideRowsAll; each kind keeps its best round. The hiding figures are held to
// the RemoveRows; their ratios to the block delete are reported beside.
void BM_HideRowsAgainstRemoveRows(benchmark::State& state) {
    Fixture& f = TheFixture();
    const double removeBest = RemoveRowsMeasured(f).blockBest;
    TBlockGrid* grid = FilledGrid(f);
    TIntList everyTenth(0, 0);
    for (Integer r = 0; r < Rows; r += 10)
        everyTenth.Add(r);
    double deleteBest = 0;
    double hideBest = 0;
    double unhideBest = 0;
    double listBest = 0;
    double allBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const Integer middle = Rows / 2 - Inserted / 2;
            auto start = std::chrono::steady_clock::now();
            grid->DeleteRowBlock(middle, Inserted);
            const double deleted = SecondsSince(start);
            grid->SetRowCount(Rows);
            start = std::chrono::steady_clock::now();
            grid->HideRows(middle, middle + Inserted - 1);
            const double hide = SecondsSince(start);
            start = std::chrono::steady_clock::now();
            grid->UnHideRows(middle, middle + Inserted - 1);
            const double unhide = SecondsSince(start);
            start = std::chrono::steady_clock::now();
            grid->HideRowList(&everyTenth);
            const double list = SecondsSince(start);
            if (grid->NumHiddenRows() != Rows / 10)
                std::abort();
            start = std::chrono::steady_clock::now();
            grid->UnHideRowsAll();
            const double all = SecondsSince(start);
            deleteBest = round == 0 ? deleted : std::min(deleteBest, deleted);
            hideBest = round == 0 ? hide : std::min(hideBest, hide);
            unhideBest = round == 0 ? unhide : std::min(unhideBest, unhide);
            listBest = round == 0 ? list : std::min(listBest, list);
            allBest = round == 0 ? all : std::min(allBest, all);
        }
    }
    grid->Free();
    const auto over = [](double t, double base) { return base > 0 ? t / base : 0; };
    state.counters["removerows_ms"] = removeBest * 1000;
    state.counters["block_delete_ms"] = deleteBest * 1000;
    struct Figure {
        const char* figure;
        const char* name;
        double seconds;
    };
    const Figure figures[] = {
        {"HideRows of 100,000 against RemoveRows of 100,000", "hiderows", hideBest},
        {"UnHideRows of 100,000 against RemoveRows of 100,000", "unhiderows", unhideBest},
        {"HideRowList of every tenth row against RemoveRows of 100,000", "hiderowlist", listBest},
        {"UnHideRowsAll against RemoveRows of 100,000", "unhiderowsall", allBest},
    };
    for (const Figure& figure : figures) {
        const std::string name = figure.name;
        state.counters[name + "_ms"] = figure.seconds * 1000;
        state.counters[name + "_over_remove"] = over(figure.seconds, removeBest);
        state.counters[name + "_over_delete"] = over(figure.seconds, deleteBest);
        bench::ReportBounded(figure.figure, state.counters[name + "_over_remove"], 3);
    }
}
BENCHMARK(BM_HideRowsAgainstRemoveRows)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000,000 lookups each way over a grid of 1,000,000 rows, with 10 rows hidden and then 100,000 (one
// block: the bisection runs over every hidden row, wherever they lie).
void BM_RowMappingManyHiddenAgainstFew(benchmark::State& state) {
    constexpr Integer Lookups = 1000000;
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCount(2);
    grid->SetRowCount(Rows);
    auto measure = [&] {
        Integer sum = 0;
        const Integer displayed = grid->RowCount();
        const auto start = std::chrono::steady_clock::now();
        for (Integer i = 0; i < Lookups; ++i) {
            const Integer at = static_cast<Integer>((static_cast<long long>(i) * 7919) % displayed);
            sum += grid->RealRowIndex(at);
            sum += grid->DisplRowIndex(at);
        }
        benchmark::DoNotOptimize(sum);
        return SecondsSince(start);
    };
    double fewBest = 0;
    double manyBest = 0;
    for (auto _ : state) {
        for (Integer r = 0; r < 10; ++r)
            grid->HideRow(Rows - 1 - r * 1000);
        for (int round = 0; round < Rounds; ++round)
            fewBest = round == 0 ? measure() : std::min(fewBest, measure());
        grid->UnHideRowsAll();
        grid->HideRows(Inserted, 2 * Inserted - 1);
        for (int round = 0; round < Rounds; ++round)
            manyBest = round == 0 ? measure() : std::min(manyBest, measure());
        state.counters["hidden"] = grid->NumHiddenRows();
    }
    grid->Free();
    state.counters["few_hidden_ms"] = fewBest * 1000;
    state.counters["many_hidden_ms"] = manyBest * 1000;
    state.counters["many_over_few"] = fewBest > 0 ? manyBest / fewBest : 0;
    bench::ReportBounded("row mapping with 100,000 hidden against 10", state.counters["many_over_few"], 2);
}
BENCHMARK(BM_RowMappingManyHiddenAgainstFew)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000,000 data rows of numbers above the floating footer's row, every 1,000th hidden: the footer's sum
// of its column, which reads every stored data row, against ColumnSum over the stored rows.
void BM_FooterSumWithHiddenRowsAgainstColumnSum(benchmark::State& state) {
    Fixture& f = TheFixture();
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCount(4);
    grid->SetRowCount(Rows + 2);
    for (Integer r = 1; r <= Rows; ++r)
        grid->SetGridCell(1, r, f.TextOf(1, r));
    TFloatingFooter* footer = grid->FloatingFooter();
    footer->SetVisible(true);
    TIntList hidden(0, 0);
    for (Integer r = 1000; r <= Rows; r += 1000)
        hidden.Add(r);
    grid->HideRowList(&hidden);
    footer->SetColumnCalc(1, acSUM);
    double sumBest = 0;
    double footerBest = 0;
    double checksum = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            checksum += grid->ColumnSum(1, grid->FixedRows(), grid->TotalRowCount() - 2);
            const double sum = SecondsSince(start);
            start = std::chrono::steady_clock::now();
            grid->CalcFooter(1);
            const double calc = SecondsSince(start);
            sumBest = round == 0 ? sum : std::min(sumBest, sum);
            footerBest = round == 0 ? calc : std::min(footerBest, calc);
        }
    }
    benchmark::DoNotOptimize(checksum);
    grid->Free();
    state.counters["column_sum_ms"] = sumBest * 1000;
    state.counters["footer_ms"] = footerBest * 1000;
    state.counters["footer_over_column_sum"] = sumBest > 0 ? footerBest / sumBest : 0;
}
BENCHMARK(BM_FooterSumWithHiddenRowsAgainstColumnSum)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both sides warm: a first untimed round of each leaves the memory they take mapped, so what compares is
// the filling, not how fast the system hands out fresh pages. Each side is timed from making its store to
// its last cell written; the best of the timed rounds.
void BM_WarmFillAgainstVector(benchmark::State& state) {
    Fixture& f = TheFixture();
    double vectorBest = 0;
    double gridBest = 0;
    for (auto _ : state) {
        for (int round = 0; round <= Rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            auto cells = std::make_unique<std::vector<std::u16string>>(static_cast<size_t>(Rows) * Columns);
            for (Integer r = 0; r < Rows; ++r)
                for (Integer c = 0; c < Columns; ++c)
                    (*cells)[static_cast<size_t>(r) * Columns + static_cast<size_t>(c)] = f.TextOf(c, r);
            const double plain = SecondsSince(start);
            benchmark::DoNotOptimize(cells->data());
            cells.reset();

            start = std::chrono::steady_clock::now();
            auto* grid = new TAdvStringGrid(nullptr);
            grid->SetColCount(Columns);
            grid->SetRowCount(Rows);
            for (Integer r = 0; r < Rows; ++r)
                for (Integer c = 0; c < Columns; ++c)
                    grid->SetCells(c, r, f.TextOf(c, r));
            const double filled = SecondsSince(start);
            grid->Free();
            if (round == 0)
                continue;
            vectorBest = round == 1 ? plain : std::min(vectorBest, plain);
            gridBest = round == 1 ? filled : std::min(gridBest, filled);
        }
    }
    state.counters["vector_ms"] = vectorBest * 1000;
    state.counters["grid_ms"] = gridBest * 1000;
    bench::ReportBounded("warm fill of 1,000,000 x 32 cells against a vector<u16string>",
                         gridBest / vectorBest, 1.5);
}
BENCHMARK(BM_WarmFillAgainstVector)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
