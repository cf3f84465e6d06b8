// Benchmark of the grid's OLE drag and drop through the real drag loop, each against the grid's own
// routines doing the same work in the same run:
// - a 100,000-line text dropped on a grid, against PasteTextAt of the same text into the same grid;
// - 10,000 x 8 cells moved inside a grid with the cells format, against SaveRectToBinStream,
//   LoadAtPointFromBinStream and ClearRect of the same rectangle.
// The two sides of a figure run by turns, three times each, and the fastest run of each counts: whichever
// runs first after the heap shrank pays for its growth again.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridSettings.h"
#include "grid/engine/AdvObj.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Streams.h"
#include "platform/win32/wininput.h"
#include "widgets/AsgDD.h"

namespace {

using bench::SecondsOf;

constexpr Integer TextLines = 100000;
constexpr Integer MovedRows = 10000;
constexpr Integer MovedCols = 8;

void Report(const char* what, double seconds, double plainSeconds, double bound) {
    std::printf("%-60s %9.1f ms   own routines %9.1f ms   %s\n", what, seconds * 1e3, plainSeconds * 1e3,
                bench::Bounded(what, seconds / plainSeconds, bound).c_str());
}

// The grid's drag start, which the mouse move calls.
class TBenchGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::StartOleDrag;
    using TAdvStringGrid::TAdvStringGrid;
};

// A shown form with a grid that takes drops and drags its cells.
struct Scene {
    Scene(Integer cols, Integer rows) : form(new TForm(nullptr, 0)) {
        form->SetBounds(50, 50, 700, 500);
        grid = new TBenchGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 600, 400);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->Navigation()->SetAllowClipboardAlways(true);
        grid->DragDropSettings()->SetShowCells(false);
        grid->DragDropSettings()->SetOleDropSource(true);
        grid->DragDropSettings()->SetOleDropTarget(true);
        form->Show();
        Application->ProcessMessages();
    }
    ~Scene() { form->Free(); }

    // Holds the left button down on the form beside the grid, then queues the move onto the cell and the
    // release there, for the drag loop to read.
    void QueueDropOn(Integer col, Integer row) {
        const TPoint beside = form->ClientToScreen(TPoint(650, 450));
        win32::input::MouseButton(win32::input::Button::Left, true, beside.X, beside.Y);
        Application->ProcessMessages();
        const TRect r = grid->CellRect(col, row);
        const TPoint at = grid->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        win32::input::MouseMove(at.X, at.Y);
        win32::input::MouseButton(win32::input::Button::Left, false, at.X, at.Y);
    }

    TForm* form;
    TBenchGrid* grid;
};

String LinesOfText() {
    String text;
    for (Integer i = 0; i < TextLines; ++i)
        text += IntToStr(i) + u"\tvalue " + IntToStr(i % 977) + u"\t" + FloatToStr(i / 8.0) + u"\r\n";
    return text;
}

// The fastest of three turns of each side.
template <class A, class B> void ByTurns(const char* what, double bound, A a, B b) {
    double best[2] = {1e30, 1e30};
    for (int turn = 0; turn < 3; ++turn) {
        best[0] = std::min(best[0], a());
        best[1] = std::min(best[1], b());
    }
    Report(what, best[0], best[1], bound);
}

double TextDrop(const String& text) {
    double dropped = 0;
    {
        Scene scene(5, TextLines + 2);
        scene.QueueDropOn(1, 1);
        auto* source = new AsgDD::TASGDropSource();
        source->AddRef();
        DWORD effect = DROPEFFECT_NONE;
        dropped = SecondsOf([&] {
            AsgDD::StartDataDrag(source, text, String(), nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
        });
        source->Release();
        if (scene.grid->Cells(1, TextLines) != IntToStr(TextLines - 1))
            std::abort();
    }
    return dropped;
}

double TextPaste(const String& text) {
    double pasted = 0;
    {
        Scene scene(5, TextLines + 2);
        Integer lines = 0;
        Integer fields = 0;
        pasted = SecondsOf([&] { scene.grid->PasteTextAt(1, 1, lines, fields, text); });
        if (scene.grid->Cells(1, TextLines) != IntToStr(TextLines - 1))
            std::abort();
    }
    return pasted;
}

void Fill(TAdvStringGrid& grid) {
    for (Integer r = 1; r <= MovedRows; ++r)
        for (Integer c = 1; c <= MovedCols; ++c)
            grid.SetCells(c, r, IntToStr(r * 10 + c));
}

constexpr Integer DropRow = MovedRows + 1;

double CellMove() {
    const Integer dropRow = DropRow;
    double moved = 0;
    {
        Scene scene(MovedCols + 1, 2 * MovedRows + 2);
        scene.grid->Navigation()->SetAllowFmtClipboard(true);
        Fill(*scene.grid);
        scene.grid->SetTopRow(dropRow);
        scene.grid->SetSelection(TGridRect{1, 1, MovedCols, MovedRows});
        scene.QueueDropOn(1, dropRow);
        moved = SecondsOf([&] { scene.grid->StartOleDrag(10, 10, 1, dropRow); });
        if (scene.grid->Cells(1, 2 * MovedRows) != IntToStr(MovedRows * 10 + 1) ||
            !scene.grid->Cells(1, 1).empty())
            std::abort();
    }
    return moved;
}

double CellStreamRoutines() {
    const Integer dropRow = DropRow;
    double routines = 0;
    {
        Scene scene(MovedCols + 1, 2 * MovedRows + 2);
        Fill(*scene.grid);
        routines = SecondsOf([&] {
            TMemoryStream stream;
            scene.grid->SaveRectToBinStream(TRect(1, 1, MovedCols, MovedRows), &stream);
            stream.SetPosition(0);
            scene.grid->LoadAtPointFromBinStream(TPoint(1, dropRow), &stream);
            scene.grid->ClearRect(1, 1, MovedCols, MovedRows);
        });
        if (scene.grid->Cells(1, 2 * MovedRows) != IntToStr(MovedRows * 10 + 1))
            std::abort();
    }
    return routines;
}

} // namespace

int main() {
    bench::StartPlatformOnce();
    const String text = LinesOfText();
    ByTurns(
        "text drop of 100,000 lines through the drag loop", 1.3, [&] { return TextDrop(text); },
        [&] { return TextPaste(text); });
    ByTurns("move of 10,000 x 8 cells inside a grid", 1.3, CellMove, CellStreamRoutines);
    return EXIT_SUCCESS;
}
