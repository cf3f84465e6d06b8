// What every grid test that shows a grid shares: a grid of the test's own class on a form of its own,
// laid out as the test asks, driven through the window manager's input entry points and the message loop
// on the manual clock, and closed again with the unit and the input state as they were.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "grid/engine/AdvGridUnit.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/win32/wininput.h"
#include "tests/platform/framework/input_testing.h"

namespace grid_testing {

// A control's place: its left and top, width and height.
struct Box {
    Integer left = 0;
    Integer top = 0;
    Integer width = 0;
    Integer height = 0;
};

// Where the form and the grid stand and what the grid holds. A count or size of 0 keeps the grid's own.
struct GridLayout {
    Box form{100, 100, 600, 400}; // on the screen
    Box bounds{0, 0, 400, 300};   // the grid's, on the form
    Integer cols = 0;
    Integer rows = 0;
    Integer colWidth = 0;
    Integer rowHeight = 0;
    std::optional<TBorderStyle> border = bsNone; // nothing keeps the grid's own
    std::optional<TScrollStyle> scrollBars = ssNone;
    bool focused = true; // the grid holds the focus once the form shows
    bool unit = false;   // the grid unit is started (hooks, classes, resources) for the test
};

// G: the grid class the test opens up; the form owns it.
template <class G> class GridOnFormTest : public ::testing::Test {
protected:
    // Makes the form and the grid on it, not yet shown, so that a test can put more controls beside it.
    void MakeGrid(const GridLayout& layout) {
        FLayout = layout;
        win32::input::Reset();
        if (layout.unit)
            GridUnitStartup();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(layout.form.left, layout.form.top, layout.form.width, layout.form.height);
        FGrid = new G(FForm);
        if (layout.border)
            FGrid->SetBorderStyle(*layout.border);
        if (layout.scrollBars)
            FGrid->SetScrollBars(*layout.scrollBars);
        FGrid->SetBounds(layout.bounds.left, layout.bounds.top, layout.bounds.width, layout.bounds.height);
        if (layout.colWidth > 0)
            FGrid->SetDefaultColWidth(layout.colWidth);
        if (layout.rowHeight > 0)
            FGrid->SetDefaultRowHeight(layout.rowHeight);
        if (layout.cols > 0)
            FGrid->SetColCount(layout.cols);
        if (layout.rows > 0)
            FGrid->SetRowCount(layout.rows);
        FGrid->SetParent(FForm);
    }
    // Shows the form and, as the layout says, focuses the grid.
    void ShowForm() {
        FForm->Show();
        Pump();
        if (FLayout.focused) {
            FGrid->SetFocus();
            Pump();
        }
    }
    void ShowGrid(const GridLayout& layout) {
        MakeGrid(layout);
        ShowForm();
    }
    void TearDown() override {
        if (FForm != nullptr)
            FForm->Free();
        FForm = nullptr;
        FGrid = nullptr;
        Pump();
        if (FLayout.unit)
            GridUnitShutdown();
        win32::input::Reset();
    }

    static void Pump() { Application->ProcessMessages(); }
    static void Advance(UInt64 milliseconds) {
        Clock::Advance(milliseconds);
        Pump();
    }
    static void Press(int key, TShiftState shift = TShiftState{}) {
        input_testing::PressWith(key, shift);
        Pump();
    }
    static void Type(const std::u16string& text) {
        input_testing::TypeText(text);
        Pump();
    }
    TPoint ScreenPoint(int x, int y) const { return FGrid->ClientToScreen(TPoint(x, y)); }

    TForm* FForm = nullptr;
    G* FGrid = nullptr;

private:
    GridLayout FLayout;
};

} // namespace grid_testing
