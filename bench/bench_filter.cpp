// Benchmarks of the full string grid's filtering, in one run each: ApplyFilter on 1,000,000 rows of 8
// columns hiding every other row, against the same condition matched over the same texts in a plain
// loop; and opening the value list of a header's filter button over a column of 1,000,000 rows holding
// 1,000 distinct values, against building the sorted distinct list of the same texts in plain code. Each
// reports the two times and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridFilter.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "widgets/AdvUtil.h"

namespace {

using bench::SecondsSince;

constexpr Integer Columns = 8;
constexpr Integer Rows = 1000000;
constexpr int Rounds = 3;
constexpr Integer FilterColumn = 2;
const String Condition = u"alpha*";

// Even rows pass the condition, odd rows fail it.
String TextOf(Integer c, Integer r) {
    if (c == FilterColumn)
        return (r % 2 == 0 ? u"alpha " : u"beta ") + IntToStr(r);
    return IntToStr(r * Columns + c);
}

void BM_ApplyFilterAgainstMatcherLoop(benchmark::State& state) {
    bench::StartPlatformOnce();

    // The matcher's loop reads the same texts, kept in a plain vector.
    std::vector<String> column(static_cast<size_t>(Rows));
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCount(Columns);
    grid->SetRowCount(Rows + 1);
    grid->SetFixedRows(1);
    for (Integer r = 0; r < Rows; ++r) {
        for (Integer c = 0; c < Columns; ++c)
            grid->SetGridCell(c, r + 1, TextOf(c, r));
        column[static_cast<size_t>(r)] = TextOf(FilterColumn, r);
    }
    TFilterData* item = grid->Filter()->Add();
    item->SetColumn(FilterColumn);
    item->SetCondition(Condition);

    double loopBest = 0;
    double filterBest = 0;
    Integer hidden = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            Integer failing = 0;
            for (const String& text : column)
                failing += MatchFilterExpr(Condition, text, true) ? 0 : 1;
            benchmark::DoNotOptimize(failing);
            const double loop = SecondsSince(start);

            start = std::chrono::steady_clock::now();
            grid->ApplyFilter();
            const double filter = SecondsSince(start);
            hidden = grid->NumHiddenRows();
            if (hidden != failing)
                std::abort();
            grid->RemoveLastFilter();

            loopBest = round == 0 ? loop : std::min(loopBest, loop);
            filterBest = round == 0 ? filter : std::min(filterBest, filter);
        }
    }
    grid->Free();
    state.counters["hidden"] = hidden;
    state.counters["matcher_loop_ms"] = loopBest * 1000;
    state.counters["applyfilter_ms"] = filterBest * 1000;
    state.counters["applyfilter_over_loop"] = loopBest > 0 ? filterBest / loopBest : 0;
    bench::ReportBounded("ApplyFilter against the matcher in a loop", state.counters["applyfilter_over_loop"],
                         3);
}
BENCHMARK(BM_ApplyFilterAgainstMatcherLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr Integer Distinct = 1000;

// The grid with its list opening open to the benchmark.
class TBenchGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::ShowFilterList;
    using TAdvStringGrid::TAdvStringGrid;
};

void BM_OpenValueListAgainstDistinctSort(benchmark::State& state) {
    bench::StartPlatformOnce();
    // The values come in a scattered order, each 1,000 times.
    std::vector<String> column(static_cast<size_t>(Rows));
    for (Integer r = 0; r < Rows; ++r)
        column[static_cast<size_t>(r)] = u"value" + IntToStr((r % Distinct) * 7919 % Distinct);
    auto* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 400, 300);
    auto* grid = new TBenchGrid(form);
    grid->SetColCount(2);
    grid->SetRowCount(Rows + 1);
    grid->SetFixedRows(1);
    for (Integer r = 0; r < Rows; ++r)
        grid->SetGridCell(1, r + 1, column[static_cast<size_t>(r)]);
    grid->SetFilterDropDownAuto(true);
    grid->SetParent(form);
    form->Show();

    double plainBest = 0;
    double openBest = 0;
    Integer entries = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            double plain = bench::SecondsOf([&] {
                std::unordered_set<String> distinct(column.begin(), column.end());
                std::vector<String> sorted(distinct.begin(), distinct.end());
                std::sort(sorted.begin(), sorted.end());
                benchmark::DoNotOptimize(sorted.data());
            });
            double open = bench::SecondsOf([&] {
                if (grid->BuildFilterList(1, false))
                    grid->ShowFilterList(1, 1, grid->CellRect(1, 0));
            });
            entries = grid->DropList()->Items()->Count();
            if (entries != Distinct + 1)
                std::abort();
            grid->HideFilterLists();
            plainBest = round == 0 ? plain : std::min(plainBest, plain);
            openBest = round == 0 ? open : std::min(openBest, open);
        }
    }
    form->Free();
    state.counters["entries"] = entries;
    state.counters["distinct_sort_ms"] = plainBest * 1000;
    state.counters["open_list_ms"] = openBest * 1000;
    state.counters["open_over_plain"] = plainBest > 0 ? openBest / plainBest : 0;
    bench::ReportBounded("value list of 1,000,000 rows against a sorted distinct list",
                         state.counters["open_over_plain"], 3);
}
BENCHMARK(BM_OpenValueListAgainstDistinctSort)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
