// Benchmarks of the grid engine's services, each in one run that reports its times and their ratio.
// Undo: 1,000,000 RegisterChange with MaxLevel 100,000 (the oldest change freed at each one) against
// MaxLevel 0, and Undo of one sequence of 100,000 changes over a grid of 1,000,000 rows against one of
// 100,000 rows.
// Zoom: Zoom(1) on a shown grid of 1,000,000 rows against one of 100,000 rows, up to the grid painted again.
// Range operations: TrimAll, ColorRect over the normal cells and MergeColumnCells of one column, each on a
// shown grid of 1,000,000 rows against one of 100,000 rows, up to the grid painted again, with the paints.
// Wheel: a notch through the grid's window procedure (WM_MOUSEWHEEL sent to its window, then the repaint
// it causes) on a shown grid of 1,000,000 rows against one of 100 rows, alternating down and up around
// the middle row, so that both grids step and scroll alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"

namespace {

using bench::SecondsSince;
using bench::StartPlatformOnce;

constexpr int Rounds = 3;

// ---- Undo and redo

std::vector<String> UndoTexts() {
    std::vector<String> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(FloatToStr(i / 8.0));
    return texts;
}

double RegisterChanges(Integer maxLevel, const std::vector<String>& texts) {
    constexpr Integer Changes = 1000000;
    auto* undo = new ZOvoReziDoviRuzo(nullptr);
    undo->SetMaxLevel(maxLevel);
    const auto start = std::chrono::steady_clock::now();
    for (Integer i = 0; i < Changes; ++i)
        undo->RegisterChange(i % 8, i % 5000, texts[static_cast<size_t>(i % 1000)],
                             texts[static_cast<size_t>((i + 1) % 1000)]);
    const double seconds = SecondsSince(start);
    undo->Free();
    return seconds;
}

void BM_RegisterChangeBoundedAgainstUnbounded(benchmark::State& state) {
    StartPlatformOnce();
    const std::vector<String> texts = UndoTexts();
    double unboundedBest = 0;
    double boundedBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const double unbounded = RegisterChanges(0, texts);
            const double bounded = RegisterChanges(100000, texts);
            unboundedBest = round == 0 ? unbounded : std::min(unboundedBest, unbounded);
            boundedBest = round == 0 ? bounded : std::min(boundedBest, bounded);
        }
    }
    state.counters["maxlevel0_ms"] = unboundedBest * 1000;
    state.counters["maxlevel100000_ms"] = boundedBest * 1000;
    state.counters["bounded_over_unbounded"] = unboundedBest > 0 ? boundedBest / unboundedBest : 0;
    bench::ReportBounded("RegisterChange x 1,000,000, MaxLevel 100,000 against 0",
                         state.counters["bounded_over_unbounded"], 1.5);
}
BENCHMARK(BM_RegisterChangeBoundedAgainstUnbounded)->Iterations(1)->Unit(benchmark::kMillisecond);

// One sequence of 100,000 changes spread evenly over the rows of a grid, undone as one step.
double UndoSequence(Integer rows, const std::vector<String>& texts) {
    constexpr Integer Changes = 100000;
    constexpr Integer Columns = 8;
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCount(Columns);
    grid->SetRowCount(rows);
    auto* undo = new ZOvoReziDoviRuzo(nullptr);
    grid->SetUndoRedo(undo);
    undo->StartSequence();
    for (Integer i = 0; i < Changes; ++i) {
        const Integer r = 1 + static_cast<Integer>(static_cast<long long>(i) * (rows - 1) / Changes);
        const Integer c = 1 + i % (Columns - 1);
        const String& text = texts[static_cast<size_t>(i % 1000)];
        undo->RegisterChange(c, r, grid->Cells(c, r), text);
        grid->SetCells(c, r, text);
    }
    undo->StopSequence();
    const auto start = std::chrono::steady_clock::now();
    undo->Undo();
    const double seconds = SecondsSince(start);
    undo->Free();
    grid->Free();
    return seconds;
}

void BM_UndoSequenceLargeGridAgainstSmall(benchmark::State& state) {
    StartPlatformOnce();
    const std::vector<String> texts = UndoTexts();
    double smallBest = 0;
    double largeBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const double small = UndoSequence(100000, texts);
            const double large = UndoSequence(1000000, texts);
            smallBest = round == 0 ? small : std::min(smallBest, small);
            largeBest = round == 0 ? large : std::min(largeBest, large);
        }
    }
    state.counters["rows100000_ms"] = smallBest * 1000;
    state.counters["rows1000000_ms"] = largeBest * 1000;
    state.counters["large_over_small"] = smallBest > 0 ? largeBest / smallBest : 0;
    bench::ReportBounded("Undo of a 100,000-change sequence, 1,000,000 rows against 100,000",
                         state.counters["large_over_small"], 12);
}
BENCHMARK(BM_UndoSequenceLargeGridAgainstSmall)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Zoom

// A grid that counts its paints.
class TPaintCountingGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        TAdvStringGrid::Paint();
    }
};

struct ZoomRun {
    double seconds = 0;
    int paints = 0;
};

// Zoom(1) on a shown grid of 8 columns and the given rows, timed until the grid has painted again; the
// best of three zooms.
ZoomRun ZoomShownGrid(Integer rows) {
    auto* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 800, 600);
    auto* grid = new TPaintCountingGrid(form);
    grid->SetColCount(8);
    grid->SetRowCount(rows);
    grid->SetBounds(0, 0, 780, 580);
    grid->SetParent(form);
    form->Show();
    Application->ProcessMessages();
    ZoomRun best;
    for (int round = 0; round < 3; ++round) {
        grid->paints = 0;
        const auto start = std::chrono::steady_clock::now();
        grid->Zoom(1);
        Application->ProcessMessages();
        const double seconds = SecondsSince(start);
        if (round == 0 || seconds < best.seconds)
            best = {seconds, grid->paints};
    }
    form->Free();
    Application->ProcessMessages();
    return best;
}

void BM_ZoomMillionRowsAgainstHundredThousand(benchmark::State& state) {
    StartPlatformOnce();
    ZoomRun small;
    ZoomRun large;
    for (auto _ : state) {
        small = ZoomShownGrid(100000);
        large = ZoomShownGrid(1000000);
    }
    state.counters["zoom_100k_ms"] = small.seconds * 1000;
    state.counters["zoom_1m_ms"] = large.seconds * 1000;
    state.counters["zoom_1m_over_100k"] = small.seconds > 0 ? large.seconds / small.seconds : 0;
    bench::ReportBounded("Zoom(1), 1,000,000 rows against 100,000", state.counters["zoom_1m_over_100k"], 12);
    state.counters["paints_per_zoom"] = large.paints;
}
BENCHMARK(BM_ZoomMillionRowsAgainstHundredThousand)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Range operations

constexpr Integer SmallRows = 100000;
constexpr Integer BigRows = 1000000;

struct Measured {
    double seconds = 0;
    int paints = 0;
};

// Shows a grid of rows x columns, lets fill write its cells, then times run together with serving the
// messages it left, so the repaint is counted in.
Measured OnShownGrid(Integer rows, Integer columns, const std::function<void(TPaintCountingGrid*)>& fill,
                     const std::function<void(TPaintCountingGrid*)>& run) {
    StartPlatformOnce();
    auto* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 800, 600);
    auto* grid = new TPaintCountingGrid(form);
    grid->SetBounds(0, 0, 760, 560);
    grid->SetColCount(columns);
    grid->SetRowCount(rows);
    fill(grid);
    grid->SetParent(form);
    form->Show();
    Application->ProcessMessages();
    grid->paints = 0;
    const auto start = std::chrono::steady_clock::now();
    run(grid);
    Application->ProcessMessages();
    Measured result{SecondsSince(start), grid->paints};
    form->Free();
    Application->ProcessMessages();
    return result;
}

// Runs the operation on the smaller grid first, then on the larger. Each size runs once untimed before:
// the memory the timed run takes is then mapped already, so the times compare the work on the cells, not
// how fast the system hands out fresh pages, which varies much from run to run on a virtual machine.
void Compare(benchmark::State& state, const char* figure,
             const std::function<void(TPaintCountingGrid*)>& fill,
             const std::function<void(TPaintCountingGrid*)>& run, Integer columns) {
    const Measured smallCold = OnShownGrid(SmallRows, columns, fill, run);
    const Measured small = OnShownGrid(SmallRows, columns, fill, run);
    const Measured bigCold = OnShownGrid(BigRows, columns, fill, run);
    const Measured big = OnShownGrid(BigRows, columns, fill, run);
    state.counters["cold_100k_ms"] = smallCold.seconds * 1000;
    state.counters["cold_1m_ms"] = bigCold.seconds * 1000;
    state.counters["rows_100k_ms"] = small.seconds * 1000;
    state.counters["rows_1m_ms"] = big.seconds * 1000;
    state.counters["1m_over_100k"] = small.seconds > 0 ? big.seconds / small.seconds : 0;
    bench::ReportBounded(figure, state.counters["1m_over_100k"], 12);
    state.counters["paints_100k"] = small.paints;
    state.counters["paints_1m"] = big.paints;
}

constexpr Integer RangeColumns = 8;

// Every cell holds a short value with blanks around it.
void FillPadded(TPaintCountingGrid* grid) {
    for (Integer r = 0; r < grid->RowCount(); ++r)
        for (Integer c = 0; c < grid->ColCount(); ++c)
            grid->SetGridCell(c, r, u" " + IntToStr((r + c) % 1000) + u" ");
}

// Column 1 holds runs of one to four equal texts.
void FillRuns(TPaintCountingGrid* grid) {
    for (Integer r = 0; r < grid->RowCount(); ++r) {
        grid->SetGridCell(0, r, IntToStr(r));
        grid->SetGridCell(1, r, IntToStr(r / (1 + r % 4)));
    }
}

void BM_TrimAll(benchmark::State& state) {
    const auto trim = [](TPaintCountingGrid* grid) { grid->TrimAll(); };
    for (auto _ : state)
        Compare(state, "TrimAll, 1,000,000 rows against 100,000", FillPadded, trim, RangeColumns);
}
BENCHMARK(BM_TrimAll)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ColorRect(benchmark::State& state) {
    const auto none = [](TPaintCountingGrid*) {};
    const auto colour = [](TPaintCountingGrid* grid) {
        grid->ColorRect(1, 1, grid->ColCount() - 1, grid->RowCount() - 1, clYellow);
    };
    for (auto _ : state)
        Compare(state, "ColorRect, 1,000,000 rows against 100,000", none, colour, RangeColumns);
}
BENCHMARK(BM_ColorRect)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MergeColumnCells(benchmark::State& state) {
    const auto merge = [](TPaintCountingGrid* grid) { grid->MergeColumnCells(1, true); };
    for (auto _ : state)
        Compare(state, "MergeColumnCells, 1,000,000 rows against 100,000", FillRuns, merge, RangeColumns);
}
BENCHMARK(BM_MergeColumnCells)->Iterations(1)->Unit(benchmark::kMillisecond);
// ---- The wheel

constexpr int WheelNotches = 4000;

// Seconds for the notches on a shown grid of that many rows, starting at its middle row.
double WheelNotchesOn(Integer rows) {
    auto* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 600, 500);
    auto* grid = new TAdvStringGrid(form);
    grid->SetBounds(0, 0, 560, 460);
    grid->SetColCount(8);
    grid->SetRowCount(rows);
    for (Integer r = 0; r < std::min<Integer>(rows, 200); ++r)
        grid->SetCells(1, r, u"value");
    grid->SetParent(form);
    form->Show();
    Application->ProcessMessages();
    grid->SetRow(rows / 2);
    grid->SetFocus();
    Application->ProcessMessages();
    const HWND window = grid->WindowHandle();
    const LPARAM at = MAKELPARAM(100, 100);
    // One notch down and back first, to be sure the notches step.
    const Integer middle = grid->Row();
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
    if (grid->Row() != middle + 3)
        std::abort();
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), at);
    Application->ProcessMessages();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < WheelNotches; ++i) {
        const short delta = i % 2 == 0 ? -WHEEL_DELTA : WHEEL_DELTA;
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), at);
        Application->ProcessMessages();
    }
    const double seconds = SecondsSince(start);
    form->Free();
    Application->ProcessMessages();
    return seconds;
}

void BM_WheelNotchMillionRowsAgainstHundred(benchmark::State& state) {
    StartPlatformOnce();
    double smallBest = 0;
    double largeBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const double small = WheelNotchesOn(100);
            const double large = WheelNotchesOn(1000000);
            smallBest = round == 0 ? small : std::min(smallBest, small);
            largeBest = round == 0 ? large : std::min(largeBest, large);
        }
    }
    state.counters["us_per_notch_100"] = smallBest / WheelNotches * 1e6;
    state.counters["us_per_notch_1M"] = largeBest / WheelNotches * 1e6;
    state.counters["notch_1M_over_100"] = smallBest > 0 ? largeBest / smallBest : 0;
    bench::ReportBounded("wheel notch, 1,000,000 rows against 100", state.counters["notch_1M_over_100"], 1.2);
}
BENCHMARK(BM_WheelNotchMillionRowsAgainstHundred)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
