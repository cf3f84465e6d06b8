// Benchmark of one in-place edit, in one run that reports its times and their ratio: F2, ten typed
// characters and Enter on a cell through the input entry points and the message loop (edit start, the
// editor's text, validation, the write-back and the repaints), on a 1,000,000-row grid with the cell in
// its middle against a 100-row grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridRichEdit.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/wininput.h"

namespace {

using bench::SecondsOf;
using bench::SecondsSince;
using bench::StartPlatformOnce;

constexpr int Rounds = 20;

// A focused, editable grid of rows x 16 columns on a shown form, its current cell at row.
struct EditedGrid {
    TForm* form = nullptr;
    TAdvStringGrid* grid = nullptr;
    bool endByFocus = false; // the edit ends by the grid taking the focus, not by Enter

    EditedGrid(Integer rows, Integer row) {
        form = new TForm(nullptr, 0);
        form->SetBounds(0, 0, 1000, 700);
        grid = new TAdvStringGrid(form);
        grid->SetScrollBars(ssNone);
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 960, 640);
        grid->SetColCount(16);
        grid->SetRowCount(rows);
        grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        // Every edit is checked, so that validation runs as in an application that checks its cells.
        grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
            valid = !value.empty();
        };
        grid->SetParent(form);
        form->Show();
        Application->ProcessMessages();
        grid->SetFocus();
        grid->SetRow(row);
        grid->SetCol(2);
        Application->ProcessMessages();
    }
    ~EditedGrid() {
        grid->OnCellValidate = nullptr;
        form->Free();
    }

    void Edit(int round) {
        win32::input::PressKey(VK_F2);
        Application->ProcessMessages();
        for (int i = 0; i < 10; ++i)
            win32::input::TypeCharacter(static_cast<Char>(u'a' + (round + i) % 26));
        Application->ProcessMessages();
        if (endByFocus) {
            // A rich-text editor takes Enter as a new line; the grid taking the focus back ends its edit.
            grid->SetFocus();
        } else {
            win32::input::PressKey(VK_RETURN);
        }
        Application->ProcessMessages();
    }
    double BestEdit() {
        Edit(0);
        double best = 0;
        for (int round = 0; round < Rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            Edit(round + 1);
            const double seconds = SecondsSince(start);
            best = round == 0 ? seconds : std::min(best, seconds);
        }
        return best;
    }
};

void BM_EditMillionRowsAgainstHundred(benchmark::State& state) {
    StartPlatformOnce();
    for (auto _ : state) {
        EditedGrid small(100, 50);
        const double smallBest = small.BestEdit();
        EditedGrid large(1000000, 500000);
        const double largeBest = large.BestEdit();
        if (large.grid->Cells(2, 500000).size() < 10 || small.grid->Cells(2, 50).size() < 10)
            state.SkipWithError("the edits did not reach the cells");
        state.counters["rows100_ms"] = smallBest * 1000;
        state.counters["rows1000000_ms"] = largeBest * 1000;
        state.counters["large_over_small"] = smallBest > 0 ? largeBest / smallBest : 0;
        bench::ReportBounded("edit cycle, 1,000,000 rows against 100", state.counters["large_over_small"],
                             1.2);
    }
}
BENCHMARK(BM_EditMillionRowsAgainstHundred)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same edit in the edit-with-button editor, which the grid brings up over the cell for each edit.
void UseEditButton(TAdvStringGrid* grid) {
    grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) { kind = edEditBtn; };
}

void BM_EditButtonMillionRowsAgainstHundred(benchmark::State& state) {
    StartPlatformOnce();
    for (auto _ : state) {
        EditedGrid small(100, 50);
        UseEditButton(small.grid);
        const double smallBest = small.BestEdit();
        EditedGrid large(1000000, 500000);
        UseEditButton(large.grid);
        const double largeBest = large.BestEdit();
        if (large.grid->Cells(2, 500000).size() < 10 || small.grid->Cells(2, 50).size() < 10)
            state.SkipWithError("the edits did not reach the cells");
        state.counters["rows100_ms"] = smallBest * 1000;
        state.counters["rows1000000_ms"] = largeBest * 1000;
        state.counters["large_over_small"] = smallBest > 0 ? largeBest / smallBest : 0;
        bench::ReportBounded("edit-button cell cycle, 1,000,000 rows against 100",
                             state.counters["large_over_small"], 1.2);
    }
}
BENCHMARK(BM_EditButtonMillionRowsAgainstHundred)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same edit on a combo cell: the combo opens over the cell, takes the characters and writes its text.
void BM_ComboEditMillionRowsAgainstHundred(benchmark::State& state) {
    StartPlatformOnce();
    auto comboCells = [](EditedGrid& edited) {
        edited.grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) {
            kind = edComboEdit;
        };
    };
    for (auto _ : state) {
        EditedGrid small(100, 50);
        comboCells(small);
        const double smallBest = small.BestEdit();
        EditedGrid large(1000000, 500000);
        comboCells(large);
        const double largeBest = large.BestEdit();
        if (large.grid->Cells(2, 500000).size() < 10 || small.grid->Cells(2, 50).size() < 10)
            state.SkipWithError("the edits did not reach the cells");
        small.grid->OnGetEditorType = nullptr;
        large.grid->OnGetEditorType = nullptr;
        state.counters["rows100_ms"] = smallBest * 1000;
        state.counters["rows1000000_ms"] = largeBest * 1000;
        state.counters["large_over_small"] = smallBest > 0 ? largeBest / smallBest : 0;
        bench::ReportBounded("combo cell cycle, 1,000,000 rows against 100",
                             state.counters["large_over_small"], 1.2);
    }
}
BENCHMARK(BM_ComboEditMillionRowsAgainstHundred)->Iterations(1)->Unit(benchmark::kMillisecond);

// A date edit cycle: F2 brings the date picker up over a date cell, Up steps its day and Enter writes the
// date back through validation.
void BM_DateEditMillionRowsAgainstHundred(benchmark::State& state) {
    StartPlatformOnce();
    // The grid unit's start-up finds the common controls the date editor needs.
    GridUnitStartup();
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DateSeparator = u'/';
    FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
    auto dateCell = [](EditedGrid& edited, Integer row) {
        edited.grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) {
            kind = edDateEdit;
        };
        edited.grid->SetCells(2, row, u"15/06/2020");
    };
    auto bestDateEdit = [](EditedGrid& edited) {
        auto cycle = [&] {
            win32::input::PressKey(VK_F2);
            Application->ProcessMessages();
            win32::input::PressKey(VK_UP);
            Application->ProcessMessages();
            win32::input::PressKey(VK_RETURN);
            Application->ProcessMessages();
        };
        cycle();
        double best = 0;
        for (int round = 0; round < Rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            cycle();
            const double seconds = SecondsSince(start);
            best = round == 0 ? seconds : std::min(best, seconds);
        }
        return best;
    };
    for (auto _ : state) {
        EditedGrid small(100, 50);
        dateCell(small, 50);
        const double smallBest = bestDateEdit(small);
        EditedGrid large(1000000, 500000);
        dateCell(large, 500000);
        const double largeBest = bestDateEdit(large);
        if (large.grid->Cells(2, 500000) == u"15/06/2020" || small.grid->Cells(2, 50) == u"15/06/2020")
            state.SkipWithError("the edits did not reach the cells");
        small.grid->OnGetEditorType = nullptr;
        large.grid->OnGetEditorType = nullptr;
        state.counters["rows100_ms"] = smallBest * 1000;
        state.counters["rows1000000_ms"] = largeBest * 1000;
        state.counters["large_over_small"] = smallBest > 0 ? largeBest / smallBest : 0;
        bench::ReportBounded("date cell cycle, 1,000,000 rows against 100",
                             state.counters["large_over_small"], 1.2);
    }
    FormatSettings = saved;
    GridUnitShutdown();
}
BENCHMARK(BM_DateEditMillionRowsAgainstHundred)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same edit on a rich-text cell: the rich editor loads the cell's rich text, takes the characters and
// writes rich text back when the grid takes the focus.
void BM_RichEditMillionRowsAgainstHundred(benchmark::State& state) {
    StartPlatformOnce();
    auto richCells = [](EditedGrid& edited) {
        edited.grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) {
            kind = edRichEdit;
        };
        edited.endByFocus = true;
    };
    for (auto _ : state) {
        EditedGrid small(100, 50);
        richCells(small);
        const double smallBest = small.BestEdit();
        EditedGrid large(1000000, 500000);
        richCells(large);
        const double largeBest = large.BestEdit();
        if (large.grid->Cells(2, 500000).rfind(u"{\\rtf", 0) != 0 ||
            small.grid->Cells(2, 50).rfind(u"{\\rtf", 0) != 0)
            state.SkipWithError("the edits did not reach the cells as rich text");
        small.grid->OnGetEditorType = nullptr;
        large.grid->OnGetEditorType = nullptr;
        state.counters["rows100_ms"] = smallBest * 1000;
        state.counters["rows1000000_ms"] = largeBest * 1000;
        state.counters["large_over_small"] = smallBest > 0 ? largeBest / smallBest : 0;
        bench::ReportBounded("rich-text cell cycle, 1,000,000 rows against 100",
                             state.counters["large_over_small"], 1.2);
    }
}
BENCHMARK(BM_RichEditMillionRowsAgainstHundred)->Iterations(1)->Unit(benchmark::kMillisecond);

// About 20 KB of rich text: paragraphs of plain, bold, italic and coloured words.
String TwentyKilobytesOfRichText() {
    String rtf =
        u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20 ";
    for (int paragraph = 0; rtf.size() < 20000; ++paragraph) {
        rtf += u"Reading " + IntToStr(paragraph) +
               u" of the module: {\\b bold value} and {\\i an italic note} with ";
        rtf += u"{\\cf1 a coloured warning} before the plain rest of the line.\\par ";
    }
    return rtf + u"}";
}

// Opening a 20 KB rich-text cell in the rich editor (F2 to the editor shown and painted) against loading
// the same rich text into a platform rich edit of the cell's size on the same form.
void BM_OpenRichCellAgainstRichEditLoad(benchmark::State& state) {
    StartPlatformOnce();
    for (auto _ : state) {
        EditedGrid edited(100, 50);
        TAdvStringGrid* grid = edited.grid;
        grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) { kind = edRichEdit; };
        const String rtf = TwentyKilobytesOfRichText();
        grid->SetCells(2, 50, rtf);
        const TRect cell = grid->CellRect(2, 50);
        auto* direct = new TRichEdit(edited.form);
        direct->SetBorderStyle(bsNone);
        direct->SetBounds(cell.Left, cell.Top, cell.Width() - 1, cell.Height() - 1);
        direct->SetParent(edited.form);
        Application->ProcessMessages();

        double opened = 0;
        double loaded = 0;
        for (int round = 0; round < Rounds; ++round) {
            const double open = SecondsOf([&] {
                win32::input::PressKey(VK_F2);
                Application->ProcessMessages();
            });
            if (!grid->InplaceRichEdit()->Visible())
                state.SkipWithError("the rich editor did not open");
            grid->SetFocus();
            Application->ProcessMessages();
            const double load = SecondsOf([&] {
                TStringStream stream(rtf);
                stream.SetPosition(0);
                direct->Lines()->LoadFromStream(stream);
                Application->ProcessMessages();
            });
            opened = round == 0 ? open : std::min(opened, open);
            loaded = round == 0 ? load : std::min(loaded, load);
        }
        grid->OnGetEditorType = nullptr;
        state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
        state.counters["richedit_load_ms"] = loaded * 1000;
        state.counters["cell_open_ms"] = opened * 1000;
        state.counters["open_over_load"] = loaded > 0 ? opened / loaded : 0;
        bench::ReportBounded("opening a 20 KB rich cell against a TRichEdit load",
                             state.counters["open_over_load"], 1.3);
    }
}
BENCHMARK(BM_OpenRichCellAgainstRichEditLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int ComboItems = 10000;

// A grid whose combo holds ComboItems items of different lengths, the one to complete last.
struct FilledCombo : EditedGrid {
    FilledCombo() : EditedGrid(100, 50) {
        for (int i = 0; i < ComboItems - 1; ++i)
            grid->AddComboString(u"item " + IntToStr(i) + String(static_cast<size_t>(i % 40), u'x'));
        grid->AddComboString(u"zebra crossing");
        TGridCombo* combo = grid->Combobox();
        combo->SetVisible(true);
        combo->SetEnabled(true);
        combo->HandleNeeded();
    }
};

template <class F> double BestOf(int rounds, F&& run) {
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = SecondsSince(start);
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// SizeDropDownWidth against measuring the same items with the grid's canvas in a plain loop.
void BM_SizeDropDownWidthAgainstMeasuring(benchmark::State& state) {
    StartPlatformOnce();
    for (auto _ : state) {
        FilledCombo filled;
        TGridCombo* combo = filled.grid->Combobox();
        TCanvas* canvas = filled.grid->Canvas();
        Integer widest = 0;
        const double plain = BestOf(5, [&] {
            for (Integer i = 0; i < combo->Items()->Count(); ++i)
                widest = std::max(widest, canvas->TextWidth(combo->Items()->Strings(i)));
        });
        const double sized = BestOf(5, [&] { combo->SizeDropDownWidth(); });
        if (widest <= 0)
            state.SkipWithError("nothing was measured");
        state.counters["plain_ms"] = plain * 1000;
        state.counters["sized_ms"] = sized * 1000;
        state.counters["sized_over_plain"] = plain > 0 ? sized / plain : 0;
        bench::ReportBounded("SizeDropDownWidth over 10,000 items against measuring",
                             state.counters["sized_over_plain"], 1.5);
    }
}
BENCHMARK(BM_SizeDropDownWidthAgainstMeasuring)->Iterations(1)->Unit(benchmark::kMillisecond);

// One key's completion, found at the last item, against a plain upper-cased prefix scan of the items.
void BM_CompletionAgainstPrefixScan(benchmark::State& state) {
    StartPlatformOnce();
    for (auto _ : state) {
        FilledCombo filled;
        filled.grid->SetLookup(true);
        TGridCombo* combo = filled.grid->Combobox();
        const String typed = u"ZE";
        Integer found = -1;
        const double plain = BestOf(20, [&] {
            for (Integer i = 0; i < combo->Items()->Count(); ++i) {
                const String& item = combo->Items()->Strings(i);
                if (item.size() >= typed.size() &&
                    AnsiUpperCase(StringView(item).substr(0, typed.size())) == typed) {
                    found = i;
                    break;
                }
            }
        });
        double completed = 0;
        for (int round = 0; round < 20; ++round) {
            combo->SetText(u"ze");
            combo->SetSelStart(2);
            const auto start = std::chrono::steady_clock::now();
            combo->DoChange();
            const double seconds = SecondsSince(start);
            completed = round == 0 ? seconds : std::min(completed, seconds);
        }
        if (found != ComboItems - 1 || combo->Text() != u"zebra crossing")
            state.SkipWithError("the completion did not find the last item");
        state.counters["plain_ms"] = plain * 1000;
        state.counters["completion_ms"] = completed * 1000;
        state.counters["completion_over_plain"] = plain > 0 ? completed / plain : 0;
        bench::ReportBounded("completion per key over 10,000 items against a prefix scan",
                             state.counters["completion_over_plain"], 2);
    }
}
BENCHMARK(BM_CompletionAgainstPrefixScan)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
