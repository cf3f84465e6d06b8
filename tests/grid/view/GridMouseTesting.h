// What the grid's mouse tests share: a shown form with a small full string grid, and presses, moves and
// releases sent through the window manager's input entry points at points of the grid's own cells.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvObjControls.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "tests/grid/GridFixture.h"

namespace gridmouse_fixtures {

// The protected state the tests look at.
class TMouseGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::DragOver;
    using TAdvStringGrid::FDragTmr;
    using TAdvStringGrid::TAdvStringGrid;
    bool DoubleClickPending() const { return FDblClk; }
    Integer HoverRowIndex() const { return FHoverRowIdx; }
    // What a move shows beside the grid's own pixels, by name while shown: the header button, the
    // snapshot of the moved cells and the drop arrows.
    std::vector<std::string> MoveFeedback() {
        std::vector<std::string> shown;
        if (MoveButton != nullptr && MoveButton->Visible())
            shown.push_back("button");
        // The snapshot of the moved cells: a top-level window of the thread that takes no activation.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM found) -> BOOL {
                if (IsWindowVisible(hwnd) && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0)
                    reinterpret_cast<std::vector<std::string>*>(found)->push_back("snapshot");
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown));
        const std::pair<TControl*, const char*> arrows[] = {
            {ArwU.get(), "up"}, {ArwD.get(), "down"}, {ArwL.get(), "left"}, {ArwR.get(), "right"}};
        for (const auto& [arrow, name] : arrows)
            if (arrow != nullptr && arrow->Visible())
                shown.push_back(name);
        return shown;
    }
    // The screen rectangle of a drop arrow (ArwU, ArwD, ArwL, ArwR by their first letter) while shown.
    std::optional<TRect> ArrowAt(char which) const {
        TControl* arrow = which == 'U'   ? static_cast<TControl*>(ArwU.get())
                          : which == 'D' ? ArwD.get()
                          : which == 'L' ? ArwL.get()
                                         : ArwR.get();
        if (arrow == nullptr || !arrow->Visible())
            return std::nullopt;
        return arrow->BoundsRect();
    }
};

// A 6 x 8 grid of 40 x 20 cells with one fixed row and column, 300 x 200 pixels without border or scroll
// bars, focused on a shown form.
class GridMouseTest : public grid_testing::GridOnFormTest<TMouseGrid> {
protected:
    void SetUp() override {
        ShowGrid({.form = {100, 100, 400, 300},
                  .bounds = {0, 0, 300, 200},
                  .cols = 6,
                  .rows = 8,
                  .colWidth = 40,
                  .rowHeight = 20,
                  .unit = true});
    }

    TPoint ToScreen(TPoint client) const { return grid->ClientToScreen(client); }
    // A point of a cell: its centre, or its top-left moved by (dx, dy).
    TPoint Centre(Integer col, Integer row) const {
        const TRect r = grid->CellRect(col, row);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    TPoint At(Integer col, Integer row, Integer dx, Integer dy) const {
        const TRect r = grid->CellRect(col, row);
        return TPoint(r.Left + dx, r.Top + dy);
    }
    void Down(TPoint p, win32::input::Button button = win32::input::Button::Left) {
        const TPoint s = ToScreen(p);
        win32::input::MouseButton(button, true, s.X, s.Y);
        Pump();
    }
    void Up(TPoint p, win32::input::Button button = win32::input::Button::Left) {
        const TPoint s = ToScreen(p);
        win32::input::MouseButton(button, false, s.X, s.Y);
        Pump();
    }
    void MoveTo(TPoint p) {
        const TPoint s = ToScreen(p);
        win32::input::MouseMove(s.X, s.Y);
        Pump();
    }
    void Click(TPoint p, win32::input::Button button = win32::input::Button::Left) {
        MoveTo(p);
        Down(p, button);
        Up(p, button);
        // Past the double-click time, so that the next click is a click of its own.
        Advance(GetDoubleClickTime() + 1);
    }
    void DoubleClick(TPoint p) {
        MoveTo(p);
        Down(p);
        Up(p);
        Down(p);
        Up(p);
        Advance(GetDoubleClickTime() + 1);
    }
    // Holds the modifier key while f runs.
    template <class F> void With(int key, F f) {
        win32::input::Key(key, true);
        Pump();
        f();
        win32::input::Key(key, false);
        Pump();
    }
    // A pixel of the grid's window as its surface shows it.
    COLORREF Pixel(Integer x, Integer y) {
        HDC windowDC = GetDC(grid->Handle());
        const COLORREF color = GetPixel(windowDC, x, y);
        ReleaseDC(grid->Handle(), windowDC);
        return color;
    }
    std::vector<std::string> Column(Integer col) {
        std::vector<std::string> texts;
        for (Integer r = grid->FixedRows(); r < grid->RowCount(); ++r)
            texts.push_back(StringToUtf8(grid->Cells(col, r)));
        return texts;
    }

    // The names these tests use.
    TForm*& form = FForm;
    TMouseGrid*& grid = FGrid;
};

} // namespace gridmouse_fixtures
