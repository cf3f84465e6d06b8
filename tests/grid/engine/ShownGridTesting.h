// A grid shown on a form, so that text is measured on its canvas and repaints leave an update region
// that a test can read.
#pragma once

#include "grid/engine/AdvGrid.h"
#include "platform/win32/winuser.h"
#include "tests/grid/GridFixture.h"

namespace advgrid_fixtures {

class ShownGridTest : public grid_testing::GridOnFormTest<TAdvStringGrid> {
protected:
    void SetUp() override {
        ShowGrid({.form = {0, 0, 600, 400},
                  .bounds = {0, 0, 500, 300},
                  .cols = 5,
                  .rows = 6,
                  .border = std::nullopt,
                  .focused = false});
    }
    // Forgets the repaints so far.
    void Settle() { ValidateRect(grid->Handle(), nullptr); }
    // The displayed cell lies in the region waiting to be repainted.
    bool Repainting(Integer ACol, Integer ARow) {
        const TRect cell = grid->CellRect(ACol, ARow);
        RECT update{};
        if (!GetUpdateRect(grid->Handle(), &update, FALSE))
            return false;
        return update.left <= cell.Left && update.top <= cell.Top && update.right >= cell.Right &&
               update.bottom >= cell.Bottom;
    }
    // Measured on the grid's canvas with the grid's font.
    Integer TextWidth(const String& text) {
        grid->Canvas()->Font()->Assign(grid->Font());
        return grid->Canvas()->TextWidth(text);
    }
    Integer LineHeight() {
        grid->Canvas()->Font()->Assign(grid->Font());
        return grid->Canvas()->TextHeight(u"gh");
    }

    // The names these tests use.
    TForm*& form = FForm;
    TAdvStringGrid*& grid = FGrid;
};

} // namespace advgrid_fixtures
