// Benchmarks of the full string grid's sort over 1,000,000 rows of 21 columns: QSort by a column of
// distinct reals and by a column of distinct words, each against std::stable_sort over the same keys
// extracted from the same cells into a vector of (key, row) pairs, the extraction timed with the sort.
// The rows come back to their shuffled order (QUnSort, untimed) between rounds; each side keeps its
// best round, and each benchmark reports the two times and their ratio. A click on a column's header
// of the same grid, shown, is measured against Sort of that column. Sorts by columns that repeat their
// values, whose ties go on through the columns to their right, are measured against Sort of a column of
// nearly distinct numbers and against std::stable_sort over the tuples of the columns they compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <tuple>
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

constexpr Integer Rows = 1000000;
constexpr Integer NumberColumn = 1;
constexpr Integer WordColumn = 2;
// Columns 3 to 7 hold numbers that the benchmarks by distinct keys never reach. From NearlyDistinctColumn
// on, the columns of the sorts whose ties go on to the right: decimals that repeat rarely (about one row in
// 200), 1,000 quantities, 11 words, then ten columns of a few values each, numbers and codes in turn.
constexpr Integer NearlyDistinctColumn = 8;
constexpr Integer QtyColumn = 9;
constexpr Integer RepeatedWordColumn = 10;
constexpr Integer TieColumns = 10;
constexpr Integer Columns = RepeatedWordColumn + 1 + TieColumns;
constexpr int Rounds = 3;

const Char* const RepeatedWords[] = {u"alpha", u"bravo", u"charlie", u"delta",  u"echo", u"foxtrot",
                                     u"golf",  u"hotel", u"india",   u"juliet", u"kilo"};

// A value of row r and column c that looks random and does not follow any other column's.
std::uint32_t Scatter(Integer r, Integer c) {
    std::uint32_t h = static_cast<std::uint32_t>(r) * 2654435761u ^ static_cast<std::uint32_t>(c) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}

// The repeating columns of row r: even tie columns numbers of 3 values, odd ones codes of 2.
void FillRepeatingColumns(TAdvStringGrid& grid, Integer r) {
    grid.SetGridCell(NearlyDistinctColumn, r,
                     FloatToStr((Scatter(r, NearlyDistinctColumn) % 99000000) * 0.25));
    grid.SetGridCell(QtyColumn, r, IntToStr(static_cast<Integer>(Scatter(r, QtyColumn) % 1000) + 1));
    grid.SetGridCell(RepeatedWordColumn, r, RepeatedWords[Scatter(r, RepeatedWordColumn) % 11]);
    for (Integer t = 0; t < TieColumns; ++t) {
        const Integer c = RepeatedWordColumn + 1 + t;
        const std::uint32_t h = Scatter(r, c);
        if (t % 2 == 0)
            grid.SetGridCell(c, r, FloatToStr((h % 3) * 1.5));
        else
            grid.SetGridCell(c, r, h % 2 == 0 ? String(u"K-07") : String(u"K-12"));
    }
}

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
            for (Integer c = 3; c < NearlyDistinctColumn; ++c)
                grid->SetGridCell(c, r, IntToStr((r * c) % 1000));
            FillRepeatingColumns(*grid, r);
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

// A number cell as the grid reads it.
double NumberOf(StringView text) {
    Extended value = 0;
    Integer code = 0;
    Val(text, value, code);
    return value;
}

// The tuple of the cells Sort by a column compares, the key first and then every column to its right
// (numbers and codes in turn), with the row last.
template <class Key> auto TupleOf(TAdvStringGrid& grid, Integer r, Key key) {
    const auto number = [&](Integer c) { return NumberOf(grid.CellView(c, r)); };
    const auto text = [&](Integer c) { return grid.CellView(c, r); };
    constexpr Integer t = RepeatedWordColumn + 1;
    return std::make_tuple(key, number(t), text(t + 1), number(t + 2), text(t + 3), number(t + 4),
                           text(t + 5), number(t + 6), text(t + 7), number(t + 8), text(t + 9), r);
}

// The rows std::stable_sort puts first and last, sorting the tuples extracted from the grid by extract.
template <class Extract> double StableSortTuples(Extract extract, Integer& first, Integer& last) {
    const auto start = std::chrono::steady_clock::now();
    using Tuple = decltype(extract(Integer(1)));
    std::vector<Tuple> tuples;
    tuples.reserve(Rows);
    for (Integer r = 1; r <= Rows; ++r)
        tuples.push_back(extract(r));
    std::stable_sort(tuples.begin(), tuples.end());
    const double seconds = SecondsSince(start);
    benchmark::DoNotOptimize(tuples.data());
    first = std::get<std::tuple_size_v<Tuple> - 1>(tuples.front());
    last = std::get<std::tuple_size_v<Tuple> - 1>(tuples.back());
    return seconds;
}

// Sort of the grid by a column whose ties go on to the right, timed; the rows then go back to their
// shuffled order. Answers whether the first and last rows are the ones given.
double TimedSort(TAdvStringGrid& grid, Integer column, Integer& first, Integer& last) {
    const double seconds = bench::SecondsOf([&] { grid.Sort(column, sdAscending); });
    first = StrToInt(grid.GridCells(0, 1));
    last = StrToInt(grid.GridCells(0, Rows));
    grid.QUnSort();
    return seconds;
}

// Sorts by the 1,000 quantities and by the 11 words, each tie going on to the column of words (for the
// quantities) and the ten columns after it, against Sort by the nearly distinct decimals and against
// std::stable_sort over the tuples of the same cells; an indexed sort by quantity and then word,
// descending, against Sort by quantity. Each keeps its best round.
void BM_SortOfRepeatedKeys(benchmark::State& state) {
    TAdvStringGrid* grid = TheFixture().grid;
    double distinctBest = 0;
    double qtyBest = 0;
    double wordBest = 0;
    double qtyTuplesBest = 0;
    double wordTuplesBest = 0;
    double indexedBest = 0;
    const auto better = [](int round, double& best, double seconds) {
        best = round == 0 ? seconds : std::min(best, seconds);
    };
    for (auto _ : state) {
        // Two rounds: each takes seconds.
        for (int round = 0; round < 2; ++round) {
            Integer first = 0;
            Integer last = 0;
            better(round, distinctBest, TimedSort(*grid, NearlyDistinctColumn, first, last));

            better(round, qtyBest, TimedSort(*grid, QtyColumn, first, last));
            Integer tupleFirst = 0;
            Integer tupleLast = 0;
            better(round, qtyTuplesBest,
                   StableSortTuples(
                       [&](Integer r) {
                           return std::tuple_cat(std::make_tuple(NumberOf(grid->CellView(QtyColumn, r))),
                                                 TupleOf(*grid, r, grid->CellView(RepeatedWordColumn, r)));
                       },
                       tupleFirst, tupleLast));
            if (first != tupleFirst || last != tupleLast)
                state.SkipWithError("Sort by quantity differs from the plain sort of the tuples");

            better(round, wordBest, TimedSort(*grid, RepeatedWordColumn, first, last));
            better(round, wordTuplesBest,
                   StableSortTuples(
                       [&](Integer r) { return TupleOf(*grid, r, grid->CellView(RepeatedWordColumn, r)); },
                       tupleFirst, tupleLast));
            if (first != tupleFirst || last != tupleLast)
                state.SkipWithError("Sort by word differs from the plain sort of the tuples");

            grid->SortIndexes()->Clear();
            grid->SortIndexes()->AddIndex(QtyColumn, true);
            grid->SortIndexes()->AddIndex(RepeatedWordColumn, false);
            better(round, indexedBest, bench::SecondsOf([&] { grid->QSortIndexed(); }));
            grid->QUnSort();
            grid->SortIndexes()->Clear();
        }
    }
    state.counters["distinct_ms"] = distinctBest * 1000;
    state.counters["qty_ms"] = qtyBest * 1000;
    state.counters["words_ms"] = wordBest * 1000;
    state.counters["qty_tuples_ms"] = qtyTuplesBest * 1000;
    state.counters["words_tuples_ms"] = wordTuplesBest * 1000;
    state.counters["indexed_ms"] = indexedBest * 1000;
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    bench::ReportBounded("Sort of 1,000,000 rows by 1,000 repeated numbers against nearly distinct numbers",
                         ratio(qtyBest, distinctBest), 2);
    bench::ReportBounded("Sort of 1,000,000 rows by 11 repeated words against nearly distinct numbers",
                         ratio(wordBest, distinctBest), 2);
    bench::ReportBounded(
        "Sort of 1,000,000 rows by 1,000 repeated numbers against std::stable_sort of tuples",
        ratio(qtyBest, qtyTuplesBest), 3);
    bench::ReportBounded("Sort of 1,000,000 rows by 11 repeated words against std::stable_sort of tuples",
                         ratio(wordBest, wordTuplesBest), 3);
    bench::ReportBounded("Two-column index sort of 1,000,000 rows against Sort by its first column",
                         ratio(indexedBest, qtyBest), 2);
}
BENCHMARK(BM_SortOfRepeatedKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
