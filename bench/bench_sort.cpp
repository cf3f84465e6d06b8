// Benchmarks of the full string grid's sort over 1,000,000 rows of 8 columns: QSort by a column of
// distinct reals and by a column of distinct words, each against std::stable_sort over the same keys
// extracted from the same cells into a vector of (key, row) pairs, the extraction timed with the sort.
// The rows come back to their shuffled order (QUnSort, untimed) between rounds; each side keeps its
// best round, and each benchmark reports the two times and their ratio. A click on a column's header
// of the same grid, shown, is measured against Sort of that column.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/win32/wininput.h"

namespace {

using bench::SecondsSince;

constexpr Integer Columns = 8;
constexpr Integer Rows = 1000000;
constexpr Integer NumberColumn = 1;
constexpr Integer WordColumn = 2;
constexpr int Rounds = 3;

// A distinct word for each number: letters only, 5 to 9 of them.
String WordOf(Integer n) {
    String word;
    for (Integer i = 0; i < 5 || n > 0; ++i) {
        word.push_back(static_cast<Char>(u'a' + n % 26));
        n /= 26;
    }
    return word;
}

struct Fixture {
    TAdvStringGrid* grid = nullptr;

    Fixture() {
        backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
        static char name[] = "bench_sort";
        static char* argv[] = {name, nullptr};
        if (!backend::StartPlatform(1, argv))
            std::abort();
        std::vector<Integer> order(Rows);
        for (Integer i = 0; i < Rows; ++i)
            order[static_cast<size_t>(i)] = i;
        std::mt19937 random(1234);
        std::shuffle(order.begin(), order.end(), random);
        grid = new TAdvStringGrid(nullptr);
        grid->SetColCount(Columns);
        grid->SetRowCount(Rows + 1);
        grid->SetFixedRows(1);
        for (Integer r = 1; r <= Rows; ++r) {
            const Integer n = order[static_cast<size_t>(r - 1)];
            grid->SetGridCell(0, r, IntToStr(r));
            grid->SetGridCell(NumberColumn, r, FloatToStr(n * 1.25 + 0.125));
            // Shuffled apart from the numbers, so neither sort finds the other's order.
            grid->SetGridCell(
                WordColumn, r,
                WordOf(static_cast<Integer>(Int64(order[static_cast<size_t>(Rows - r)]) * 7919 % Rows)));
            for (Integer c = 3; c < Columns; ++c)
                grid->SetGridCell(c, r, IntToStr((r * c) % 1000));
        }
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// The grid's sort and the plain one take turns, the grid returning to its shuffled order in between.
template <class Key, class Extract>
void CompareWithStableSort(benchmark::State& state, const char* figure, double bound, Integer column,
                           Extract extract) {
    TAdvStringGrid* grid = TheFixture().grid;
    double plainBest = 0;
    double gridBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            std::vector<std::pair<Key, Integer>> keys;
            keys.reserve(Rows);
            for (Integer r = 1; r <= Rows; ++r)
                keys.emplace_back(extract(grid->CellView(column, r)), r);
            std::stable_sort(keys.begin(), keys.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const double plain = SecondsSince(start);
            benchmark::DoNotOptimize(keys.data());

            const Integer compares = grid->Compares;
            start = std::chrono::steady_clock::now();
            grid->Sort(column, sdAscending);
            const double sorted = SecondsSince(start);
            if (grid->GridCells(0, 1) != IntToStr(keys.front().second))
                state.SkipWithError("the grid's first row differs from the plain sort's");
            state.counters["compares"] = grid->Compares - compares;
            grid->QUnSort();

            plainBest = round == 0 ? plain : std::min(plainBest, plain);
            gridBest = round == 0 ? sorted : std::min(gridBest, sorted);
        }
    }
    state.counters["stable_sort_ms"] = plainBest * 1000;
    state.counters["qsort_ms"] = gridBest * 1000;
    state.counters["qsort_over_stable_sort"] = plainBest > 0 ? gridBest / plainBest : 0;
    bench::ReportBounded(figure, state.counters["qsort_over_stable_sort"], bound);
}

void BM_QSortRealsAgainstStableSort(benchmark::State& state) {
    CompareWithStableSort<double>(state, "QSort of 1,000,000 rows by reals against std::stable_sort", 1.5,
                                  NumberColumn, [](StringView text) {
                                      Extended value = 0;
                                      Integer code = 0;
                                      Val(text, value, code);
                                      return value;
                                  });
}
BENCHMARK(BM_QSortRealsAgainstStableSort)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QSortWordsAgainstStableSort(benchmark::State& state) {
    CompareWithStableSort<StringView>(state, "QSort of 1,000,000 rows by words against std::stable_sort", 2,
                                      WordColumn, [](StringView text) { return text; });
}
BENCHMARK(BM_QSortWordsAgainstStableSort)->Iterations(1)->Unit(benchmark::kMillisecond);

// A click on a column's header of the same grid, shown on a form, against Sort of that column in the
// same direction: the click is pressed and released through the window manager's input and timed until
// the message loop is idle, the repaint it causes included. Rows come back to their shuffled order in
// between, as above, and the sort column and indexes are forgotten, so every click sorts ascending afresh.
void BM_HeaderClickSortAgainstSort(benchmark::State& state) {
    TAdvStringGrid* grid = TheFixture().grid;
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 840, 520);
    grid->SetBounds(0, 0, 800, 480);
    grid->SetParent(&form);
    grid->SortSettings()->SetShow(true);
    // As a console's grid has it: a fixed column, and sorting on several columns offered, so that a
    // click sorts through the index list.
    grid->SetFixedCols(1);
    grid->SortSettings()->SetIndexShow(true);
    form.Show();
    Application->ProcessMessages();
    const TRect header = grid->CellRect(NumberColumn, 0);
    const TPoint click = grid->ClientToScreen(TPoint((header.Left + header.Right) / 2, header.Top + 6));
    double sortBest = 0;
    double clickBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const double sorted = bench::SecondsOf([&] { grid->Sort(NumberColumn, sdAscending); });
            const String first = grid->GridCells(0, 1);
            grid->QUnSort();
            Application->ProcessMessages();

            // Clicks in turn left and right of the middle never make a double click.
            const int x = click.X + (round % 2 == 0 ? -12 : 12);
            const double clicked = bench::SecondsOf([&] {
                win32::input::Click(win32::input::Button::Left, x, click.Y);
                Application->ProcessMessages();
            });
            if (grid->GridCells(0, 1) != first)
                state.SkipWithError("the click did not sort as Sort does");
            grid->QUnSort();
            grid->SortIndexes()->Clear();
            grid->SortSettings()->SetColumn(-1);
            Application->ProcessMessages();

            sortBest = round == 0 ? sorted : std::min(sortBest, sorted);
            clickBest = round == 0 ? clicked : std::min(clickBest, clicked);
        }
    }
    grid->SetParent(nullptr);
    state.counters["sort_ms"] = sortBest * 1000;
    state.counters["click_ms"] = clickBest * 1000;
    state.counters["click_over_sort"] = sortBest > 0 ? clickBest / sortBest : 0;
    bench::ReportBounded("Header-click sort of 1,000,000 rows against Sort of the same column",
                         state.counters["click_over_sort"], 2);
}
BENCHMARK(BM_HeaderClickSortAgainstSort)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
