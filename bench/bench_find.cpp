// Benchmarks of the full string grid's find and search footer, each in one run.
// Find: FindNext over 1,000,000 cells (8 columns of 125,000 rows) to a hit in the last cell of the
// column-by-column walk, against a plain scan making the same case-insensitive test over the same texts
// in walk order, and against a QString::contains loop over them.
// Fresh find: FindFirst on a newly filled grid of the same cells, its only hit in the last cell of the
// walk, against the QString::contains loop over the same texts from the first.
// Keystroke: one character typed into the search footer of a shown grid of the same cells, finding the
// only match in the last cell, against the plain scan to that match.
// Highlight: one paint of a screen whose matches of the footer's text are highlighted, against the same
// screen without highlighting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/qt/QtLoops.h"
#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridSearch.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

namespace {

using bench::SecondsSince;

constexpr Integer Columns = 8;
constexpr Integer Rows = 125000;
constexpr int Rounds = 3;
const String Needle = u"Needle";

// The scan's test: the text upper-cased (plain ASCII by a loop, anything else by the locale) holds
// the upper-cased needle.
bool Holds(StringView text, StringView upperNeedle, String& buffer) {
    buffer.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (c >= 0x80) {
            buffer = AnsiUpperCase(text);
            break;
        }
        buffer[i] = c >= u'a' && c <= u'z' ? static_cast<Char>(c - (u'a' - u'A')) : c;
    }
    return StringView(buffer).find(upperNeedle) != StringView::npos;
}

// Fills the data cells of a grid of Columns + 1 by Rows + 1 (one fixed row and column around them)
// column by column, the needle in the last cell of the walk and, with needleFirst, in its first; the
// texts in walk order.
std::vector<String> FillCells(TAdvStringGrid* grid, bool needleFirst) {
    grid->SetColCount(Columns + 1);
    grid->SetRowCount(Rows + 1);
    std::vector<String> walk;
    walk.reserve(static_cast<size_t>(Columns * Rows));
    for (Integer c = 1; c <= Columns; ++c) {
        for (Integer r = 1; r <= Rows; ++r) {
            const bool end = (needleFirst && c == 1 && r == 1) || (c == Columns && r == Rows);
            const String text = end ? u"a " + Needle : u"log " + IntToStr(r * Columns + c);
            grid->SetGridCell(c, r, text);
            walk.push_back(text);
        }
    }
    return walk;
}

// The plain scan: the index of the first text from `from` on holding the upper-cased needle.
size_t PlainScan(const std::vector<String>& walk, size_t from, const String& upperNeedle) {
    String buffer;
    for (size_t i = from; i < walk.size(); ++i)
        if (Holds(walk[i], upperNeedle, buffer))
            return i;
    return walk.size();
}

void BM_FindNextAgainstPlainScan(benchmark::State& state) {
    bench::StartPlatformOnce();

    // The needle in the first and the last cell of the column-by-column walk: FindNext goes from one
    // to the other. The scan reads the data texts in that order from a vector.
    auto* grid = new TAdvStringGrid(nullptr);
    const std::vector<String> walk = FillCells(grid, true);
    const String upperNeedle = AnsiUpperCase(Needle);

    const bench::qt::QtTexts qtTexts(walk);
    double scanBest = 0;
    double findBest = 0;
    double qtBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            const size_t hit = PlainScan(walk, 1, upperNeedle);
            benchmark::DoNotOptimize(hit);
            const double scan = SecondsSince(start);
            if (hit != walk.size() - 1)
                std::abort();

            const TPoint first = grid->FindFirst(Needle, {});
            if (first.X != 1 || first.Y != 1)
                std::abort();
            start = std::chrono::steady_clock::now();
            const TPoint next = grid->FindNext();
            const double find = SecondsSince(start);
            if (next.X != Columns || next.Y != Rows)
                std::abort();

            double qt = 0;
            if (qtTexts.FirstContaining(Needle, 1, qt) != walk.size() - 1)
                std::abort();

            scanBest = round == 0 ? scan : std::min(scanBest, scan);
            findBest = round == 0 ? find : std::min(findBest, find);
            qtBest = round == 0 ? qt : std::min(qtBest, qt);
        }
    }
    grid->Free();
    state.counters["plain_scan_ms"] = scanBest * 1000;
    state.counters["findnext_ms"] = findBest * 1000;
    state.counters["findnext_over_scan"] = scanBest > 0 ? findBest / scanBest : 0;
    bench::ReportBounded("FindNext over 1,000,000 cells against a plain scan",
                         state.counters["findnext_over_scan"], 2);
    state.counters["qt_contains_ms"] = qtBest * 1000;
    state.counters["findnext_over_qt"] = qtBest > 0 ? findBest / qtBest : 0;
}
BENCHMARK(BM_FindNextAgainstPlainScan)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each round fills a new grid, so that nothing a find leaves behind helps the next one.
void BM_FreshFindFirstAgainstQtContains(benchmark::State& state) {
    bench::StartPlatformOnce();
    double findBest = 0;
    double qtBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            auto* grid = new TAdvStringGrid(nullptr);
            const std::vector<String> walk = FillCells(grid, false);
            const auto start = std::chrono::steady_clock::now();
            const TPoint hit = grid->FindFirst(Needle, {});
            const double find = SecondsSince(start);
            if (hit.X != Columns || hit.Y != Rows)
                std::abort();
            grid->Free();

            const bench::qt::QtTexts qtTexts(walk);
            double qt = 0;
            if (qtTexts.FirstContaining(Needle, 0, qt) != walk.size() - 1)
                std::abort();
            findBest = round == 0 ? find : std::min(findBest, find);
            qtBest = round == 0 ? qt : std::min(qtBest, qt);
        }
    }
    state.counters["findfirst_ms"] = findBest * 1000;
    state.counters["qt_contains_ms"] = qtBest * 1000;
    bench::ReportBounded("FindFirst from a fresh start against a QString::contains loop", findBest / qtBest,
                         1);
}
BENCHMARK(BM_FreshFindFirstAgainstQtContains)->Iterations(1)->Unit(benchmark::kMillisecond);

// A shown grid of the bench's cells filling a form, with its search footer.
struct ShownGrid {
    TForm* form = nullptr;
    TAdvStringGrid* grid = nullptr;

    explicit ShownGrid(Integer width = 1000, Integer height = 800) {
        form = new TForm(nullptr, 0);
        form->SetBounds(0, 0, width + 40, height + 60);
        grid = new TAdvStringGrid(form);
        grid->SetScrollBars(ssNone);
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, width, height);
        grid->SetDefaultColWidth(width / (Columns + 1));
        grid->SearchFooter()->SetVisible(true);
        grid->SetParent(form);
        form->Show();
        Application->ProcessMessages();
    }
    ~ShownGrid() { form->Free(); }
    TRetEdit* Edit() const { return grid->SearchPanel()->Edit(); }
};

void BM_SearchFooterKeystrokeAgainstPlainScan(benchmark::State& state) {
    bench::StartPlatformOnce();
    // The needle only in the last cell: the keystroke's find walks every cell to it.
    ShownGrid shown;
    const std::vector<String> walk = FillCells(shown.grid, false);
    const String upperNeedle = AnsiUpperCase(Needle);
    const String typed = Needle.substr(0, 5);
    shown.Edit()->SetText(typed);
    shown.Edit()->SetText(u"");
    Application->ProcessMessages();

    double scanBest = 0;
    double keyBest = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            const size_t hit = PlainScan(walk, 0, AnsiUpperCase(typed));
            const double scan = SecondsSince(start);
            if (hit != walk.size() - 1)
                std::abort();

            // The edit holds the text but one character; typing the last one searches.
            shown.Edit()->SetText(typed.substr(0, typed.size() - 1));
            shown.grid->SetRow(1);
            shown.grid->SetCol(1);
            Application->ProcessMessages();
            start = std::chrono::steady_clock::now();
            shown.Edit()->SetText(typed);
            const double key = SecondsSince(start);
            if (shown.grid->Col() != Columns || shown.grid->Row() != Rows)
                std::abort();
            Application->ProcessMessages();

            scanBest = round == 0 ? scan : std::min(scanBest, scan);
            keyBest = round == 0 ? key : std::min(keyBest, key);
        }
    }
    state.counters["plain_scan_ms"] = scanBest * 1000;
    state.counters["keystroke_ms"] = keyBest * 1000;
    state.counters["keystroke_over_scan"] = scanBest > 0 ? keyBest / scanBest : 0;
    bench::ReportBounded("search-footer keystroke against a plain scan",
                         state.counters["keystroke_over_scan"], 2);
}
BENCHMARK(BM_SearchFooterKeystrokeAgainstPlainScan)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HighlightedScreenAgainstPlain(benchmark::State& state) {
    bench::StartPlatformOnce();
    ShownGrid shown;
    FillCells(shown.grid, false);
    shown.grid->SetTopRow(Rows / 2);
    // A text a part of the cells on the screen hold, some of them twice.
    shown.Edit()->SetText(u"12");
    shown.grid->SetTopRow(Rows / 2);
    Application->ProcessMessages();
    TBitmap bitmap{shown.grid->Width(), shown.grid->Height()};
    bitmap.SetPixelFormat(pf32bit);
    auto paint = [&] {
        shown.grid->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas()->Handle()), 0);
    };
    auto best = [&] {
        paint();
        double result = 0;
        for (int round = 0; round < 20; ++round) {
            const double seconds = bench::SecondsOf(paint);
            result = round == 0 ? seconds : std::min(result, seconds);
        }
        return result;
    };

    // The share of the screen's cells that show a match.
    Integer shownCells = 0;
    Integer marked = 0;
    for (Integer r = shown.grid->TopRow(); r < shown.grid->TopRow() + shown.grid->VisibleRowCount(); ++r)
        for (Integer c = 1; c <= Columns; ++c, ++shownCells)
            marked += shown.grid->Cells(c, r).find(u"12") != String::npos ? 1 : 0;

    // The screen as painted, to tell that highlighting changed it.
    auto picture = [&] {
        std::vector<char> bytes;
        const size_t line = static_cast<size_t>(bitmap.Width()) * 4;
        for (Integer y = 0; y < bitmap.Height(); ++y) {
            const char* scan = static_cast<const char*>(bitmap.ScanLine(y));
            bytes.insert(bytes.end(), scan, scan + line);
        }
        return bytes;
    };

    for (auto _ : state) {
        const double plain = best();
        const std::vector<char> plainPicture = picture();
        shown.grid->SearchPanel()->HiliteButton()->SetDown(true);
        const double highlighted = best();
        if (picture() == plainPicture)
            std::abort();
        shown.grid->SearchPanel()->HiliteButton()->SetDown(false);
        state.counters["plain_ms"] = plain * 1000;
        state.counters["highlighted_ms"] = highlighted * 1000;
        state.counters["highlighted_over_plain"] = plain > 0 ? highlighted / plain : 0;
        bench::ReportBounded("highlighted screen against the plain screen",
                             state.counters["highlighted_over_plain"], 1.3);
        state.counters["cells_marked_pct"] = shownCells > 0 ? 100.0 * marked / shownCells : 0;
    }
}
BENCHMARK(BM_HighlightedScreenAgainstPlain)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
