// Benchmarks of the full string grid's sort over 1,000,000 rows of 18 columns: QSort by a column of
// distinct reals and by a column of distinct words, each against std::stable_sort over the same keys
// extracted from the same cells into a vector of (key, row) pairs, the extraction timed with the sort.
// The rows come back to their shuffled order (QUnSort, untimed) between rounds; each side keeps its
// best round, and each benchmark reports the two times and their ratio. A click on a column's header
// of the same grid, shown, is measured against Sort of that column. Sorts by columns that repeat their
// values, whose ties go on through columns of few to a million distinct values, and index sorts by two
// such columns, are measured against the slower of Sort by nearly distinct numbers and by nearly
// distinct texts, and against std::stable_sort of an index array by the rows' records of the columns
// they compare, read from the grid beforehand and compared as tuples.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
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
// on, the columns of the sorts whose ties go on to the right: decimals and words that repeat rarely
// (about one row in 200); the key of repeated values (1,000 quantities or 11 words); the first tie
// column, of 2 to 1,000,000 distinct numbers or codes in turn; then tie columns of mixed counts.
constexpr Integer NearlyDistinctColumn = 8;
constexpr Integer NearlyDistinctWordColumn = 9;
constexpr Integer KeyColumn = 10;
constexpr Integer FirstTieColumn = 11;
constexpr Integer FurtherTieColumns = 6;
constexpr Integer Columns = FirstTieColumn + 1 + FurtherTieColumns;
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

// A distinct word for each number: letters only, 5 to 9 of them.
String WordOf(Integer n) {
    String word;
    for (Integer i = 0; i < 5 || n > 0; ++i) {
        word.push_back(static_cast<Char>(u'a' + n % 26));
        n /= 26;
    }
    return word;
}

// A code of a letter or three and a number of digits, zeros in front: codes share their heads, as
// article numbers and postcodes do.
String CodeOf(const Char* head, std::uint32_t n, Integer digits) {
    String code(head);
    String number = IntToStr(static_cast<Integer>(n));
    code.append(static_cast<size_t>(std::max<Integer>(0, digits - static_cast<Integer>(number.size()))),
                u'0');
    return code + number;
}

// The tie columns after the first, of mixed counts: 7 sizes, 300 codes, 20,000 numbers, 2 states, 3
// grades and 5,000 codes.
String FurtherTieCell(Integer t, Integer r) {
    const std::uint32_t h = Scatter(r, FirstTieColumn + 1 + t);
    switch (t) {
    case 0:
        return FloatToStr((h % 7) * 2.5);
    case 1:
        return CodeOf(u"K", h % 300, 3);
    case 2:
        return IntToStr(static_cast<Integer>(h % 20000));
    case 3:
        return h % 2 == 0 ? String(u"open") : String(u"closed");
    case 4:
        return IntToStr(static_cast<Integer>(h % 3));
    default:
        return CodeOf(u"R", h % 5000, 4);
    }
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
            grid->SetGridCell(NearlyDistinctColumn, r,
                              FloatToStr((Scatter(r, NearlyDistinctColumn) % 99000000) * 0.25));
            grid->SetGridCell(NearlyDistinctWordColumn, r,
                              WordOf(static_cast<Integer>(Scatter(r, NearlyDistinctWordColumn) % 99000000)));
            for (Integer t = 0; t < FurtherTieColumns; ++t)
                grid->SetGridCell(FirstTieColumn + 1 + t, r, FurtherTieCell(t, r));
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

// 1,000,000 for 1000000.
std::string Thousands(Integer n) {
    std::string digits = std::to_string(n);
    for (Integer at = static_cast<Integer>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// A number cell as the grid reads it.
double NumberOf(StringView text) {
    Extended value = 0;
    Integer code = 0;
    Val(text, value, code);
    return value;
}

// The best of rounds of a call, in seconds; after(round) runs untimed after each. A call of over a second
// is measured well enough by one round.
template <class Call, class After> double Best(int rounds, Call&& call, After&& after) {
    double best = 0;
    for (int round = 0; round < rounds && (round == 0 || best < 1); ++round) {
        const double seconds = bench::SecondsOf(call);
        after(round);
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// Whether the grid's rows stand in the order of the 0-based row offsets given.
bool RowsInOrder(TAdvStringGrid& grid, const std::vector<std::uint32_t>& order) {
    for (Integer r = 1; r <= Rows; ++r)
        if (grid.CellView(0, r) != IntToStr(static_cast<Integer>(order[static_cast<size_t>(r - 1)]) + 1))
            return false;
    return true;
}

// One row's cells that Sort by the key column compares, read from the grid beforehand: numbers parsed
// to doubles, texts as views of the cells.
template <class Key, class First> struct Record {
    Key key;
    First first;
    double sizes;
    StringView kinds;
    double counts;
    StringView states;
    double grades;
    StringView regions;

    auto Tied() const { return std::tie(key, first, sizes, kinds, counts, states, grades, regions); }
};

template <class Key, class First> struct Pair {
    Key key;
    First first;

    auto Tied() const { return std::tie(key, first); }
};

template <class T> T CellAs(TAdvStringGrid& grid, Integer c, Integer r) {
    if constexpr (std::is_same_v<T, double>)
        return NumberOf(grid.CellView(c, r));
    else
        return grid.CellView(c, r);
}

// std::stable_sort of the rows' offsets by their records compared as tuples, timed alone: the best of
// the rounds, and the order it makes.
template <class R>
double StableSortRecords(const std::vector<R>& records, std::vector<std::uint32_t>& order) {
    std::vector<std::uint32_t> offsets(records.size());
    std::iota(offsets.begin(), offsets.end(), 0u);
    return Best(
        2,
        [&] {
            std::stable_sort(offsets.begin(), offsets.end(), [&](std::uint32_t a, std::uint32_t b) {
                return records[a].Tied() < records[b].Tied();
            });
        },
        [&](int) {
            order = offsets;
            std::iota(offsets.begin(), offsets.end(), 0u);
        });
}

// Sort by the key column and the index sort by it and the first tie column, each against the sorts of
// distinct keys (distinct, the slower of the two) and against std::stable_sort of the same cells'
// records; the figures are named after what the key and first tie columns hold.
template <class Key, class First>
void MeasureRepeatedKeys(benchmark::State& state, TAdvStringGrid& grid, double distinct,
                         const std::string& name) {
    std::vector<Record<Key, First>> records;
    std::vector<Pair<Key, First>> pairs;
    records.reserve(Rows);
    pairs.reserve(Rows);
    for (Integer r = 1; r <= Rows; ++r) {
        records.push_back(
            {CellAs<Key>(grid, KeyColumn, r), CellAs<First>(grid, FirstTieColumn, r),
             CellAs<double>(grid, FirstTieColumn + 1, r), CellAs<StringView>(grid, FirstTieColumn + 2, r),
             CellAs<double>(grid, FirstTieColumn + 3, r), CellAs<StringView>(grid, FirstTieColumn + 4, r),
             CellAs<double>(grid, FirstTieColumn + 5, r), CellAs<StringView>(grid, FirstTieColumn + 6, r)});
        pairs.push_back({records.back().key, records.back().first});
    }
    std::vector<std::uint32_t> recordOrder;
    std::vector<std::uint32_t> pairOrder;
    const double recordsSorted = StableSortRecords(records, recordOrder);
    const double pairsSorted = StableSortRecords(pairs, pairOrder);

    const double sorted = Best(
        2, [&] { grid.Sort(KeyColumn, sdAscending); },
        [&](int round) {
            if (round == 0 && !RowsInOrder(grid, recordOrder))
                state.SkipWithError("Sort differs from std::stable_sort of the records");
            grid.QUnSort();
        });
    grid.SortIndexes()->Clear();
    grid.SortIndexes()->AddIndex(KeyColumn, true);
    grid.SortIndexes()->AddIndex(FirstTieColumn, true);
    const double indexed = Best(
        2, [&] { grid.QSortIndexed(); },
        [&](int round) {
            if (round == 0 && !RowsInOrder(grid, pairOrder))
                state.SkipWithError("The index sort differs from std::stable_sort of the pairs");
            grid.QUnSort();
        });
    grid.SortIndexes()->Clear();

    std::printf("%s: Sort %.0f ms, index sort %.0f ms, stable_sort of records %.0f ms, of pairs %.0f ms\n",
                name.c_str(), sorted * 1000, indexed * 1000, recordsSorted * 1000, pairsSorted * 1000);
    bench::ReportBounded("Sort, " + name + ", against nearly distinct keys", sorted / distinct, 2);
    bench::ReportBounded("Sort, " + name + ", against stable_sort of records", sorted / recordsSorted, 1.5);
    bench::ReportBounded("Index sort, " + name + ", against nearly distinct keys", indexed / distinct, 2);
    bench::ReportBounded("Index sort, " + name + ", against stable_sort of pairs", indexed / pairsSorted,
                         1.5);
}

// The first tie column holding count distinct values, numbers or codes, each as often as the others; the
// rows take the values in a shuffled order of their own.
void FillFirstTieColumn(TAdvStringGrid& grid, Integer count, bool numbers) {
    static const std::vector<std::uint32_t> shuffled = [] {
        std::vector<std::uint32_t> order(Rows);
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), std::mt19937(4321));
        return order;
    }();
    for (Integer r = 1; r <= Rows; ++r) {
        const std::uint32_t value = shuffled[static_cast<size_t>(r - 1)] % static_cast<std::uint32_t>(count);
        grid.SetGridCell(FirstTieColumn, r,
                         numbers ? FloatToStr(value * 0.25 + 0.5) : CodeOf(u"SKU", value, 7));
    }
}

// Sorts by a key of 1,000 repeated numbers and by one of 11 repeated words, each with a first tie column
// of 2 to 1,000,000 distinct numbers or codes and the tie columns of mixed counts after it, each Sort and
// index sort against the slower of Sort by nearly distinct numbers and by nearly distinct words, and
// against std::stable_sort of the records of the same cells.
void BM_SortByRepeatedKeys(benchmark::State& state) {
    TAdvStringGrid* grid = TheFixture().grid;
    const auto unsort = [&](int) { grid->QUnSort(); };
    for (auto _ : state) {
        const double numbers = Best(
            Rounds, [&] { grid->Sort(NearlyDistinctColumn, sdAscending); }, unsort);
        const double words = Best(
            Rounds, [&] { grid->Sort(NearlyDistinctWordColumn, sdAscending); }, unsort);
        const double distinct = std::max(numbers, words);
        std::printf("Sort by nearly distinct numbers %.0f ms, by nearly distinct words %.0f ms\n",
                    numbers * 1000, words * 1000);
        for (const bool numberKey : {true, false}) {
            for (Integer r = 1; r <= Rows; ++r)
                grid->SetGridCell(KeyColumn, r,
                                  numberKey ? IntToStr(static_cast<Integer>(Scatter(r, KeyColumn) % 1000) + 1)
                                            : String(RepeatedWords[Scatter(r, KeyColumn) % 11]));
            for (const bool numberTies : {true, false})
                for (const Integer count : {2, 100, 4096, 10000, 100000, 1000000}) {
                    FillFirstTieColumn(*grid, count, numberTies);
                    const std::string name = std::string("key of ") +
                                             (numberKey ? "1,000 numbers" : "11 words") + ", first tie of " +
                                             Thousands(count) + (numberTies ? " numbers" : " codes");
                    if (numberKey && numberTies)
                        MeasureRepeatedKeys<double, double>(state, *grid, distinct, name);
                    else if (numberKey)
                        MeasureRepeatedKeys<double, StringView>(state, *grid, distinct, name);
                    else if (numberTies)
                        MeasureRepeatedKeys<StringView, double>(state, *grid, distinct, name);
                    else
                        MeasureRepeatedKeys<StringView, StringView>(state, *grid, distinct, name);
                }
        }
    }
}
BENCHMARK(BM_SortByRepeatedKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
