// What the grid base tests share: a base grid that opens up its hooks and fields and records the text
// notifications, and a fixture that shows it on a form.
#pragma once

#include <utility>
#include <vector>

#include "grid/engine/BaseGrid.h"
#include "tests/grid/GridFixture.h"

class TTestBaseGrid : public TBaseGrid {
public:
    using TBaseGrid::KeyDown;
    using TBaseGrid::TBaseGrid;
    using TCustomGrid::MoveColumn;
    using TCustomGrid::MoveRow;

    void SetNormalRowCount(Integer value) { FNormalRowCount = value; }
    void SetHideLastRow(bool value) { FHideLastRow = value; }

    std::vector<std::pair<Integer, Integer>> textChanged; // cells CellTextChanged ran for
    int lastRowChanged = 0;

protected:
    void CellTextChanged(Integer ACol, Integer ARow) override { textChanged.emplace_back(ACol, ARow); }
    void LastRowChanged() override { ++lastRowChanged; }
};

// A 10 x 10 grid without scroll bars on a shown form, holding the focus.
class ShownGridTest : public grid_testing::GridOnFormTest<TTestBaseGrid> {
protected:
    void SetUp() override {
        ShowGrid({.form = {100, 100, 800, 400}, .bounds = {0, 0, 700, 300}, .cols = 10, .rows = 10});
    }
};
