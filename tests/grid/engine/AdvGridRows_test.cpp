// Tests of the full string grid's rows and columns: counts and fixed lines, growing the grid, clearing
// ranges, and a log grid's life of appends, inserts, count changes and clears against a plain model.
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/grid/engine/AdvGridTesting.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/FormResources.h"
#include "platform/rtl/Convert.h"

namespace {

using advgrid_fixtures::gLiveGraphics;
using advgrid_fixtures::TCellGraphic;

// Opens up the fields the tests set and read.
class TRowsGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    // Sets the number of columns the grid treats as hidden beyond its displayed count. A test that
    // raises it sets it back to zero before the grid is destroyed.
    void SetNumHidden(Integer value) { FNumHidden = value; }
    // The highest row count the grid has had. The constructor's ten rows count toward it, so it is
    // never below 10 in these tests.
    Integer MaxRowCount() const { return FMaxRowCount; }
    // The fixed-row count last asked for. It is kept even while the row count is too small to
    // apply it, so the grid can apply it once the count is large enough.
    Integer FixedRowsMin() const { return FFixedRowsMin; }
};

// Gives the cell a record that counts itself through its cell graphic.
void GiveRecord(TAdvStringGrid& grid, Integer c, Integer r) {
    // Each call adds one to gLiveGraphics. The tests expect the count to fall again only when the
    // grid clears the cell or is deleted, so the grid is counted on to free the graphic.
    grid.SetGraphicObjects(c, r, new TCellGraphic);
}

class AdvGridRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A record left alive by an earlier test would throw off every count below, so each test
        // must start from zero.
        ASSERT_EQ(gLiveGraphics, 0);
        FGrid = new TRowsGrid(nullptr);
        // Keeps every change rectangle the grid reports, in order, so tests can inspect the last
        // one or check that none came.
        FGrid->OnCellsChanged = [this](TObject*, const TRect& R) { changes.push_back(R); };
    }
    void TearDown() override {
        delete FGrid;
        // Deleting the grid must free every record still held, including those in rows kept beyond
        // the count.
        EXPECT_EQ(gLiveGraphics, 0) << "every record is freed with the grid";
    }
    // Row r of column c reads "c,r".
    void Fill(Integer cols, Integer rows) {
        // Writes through SetGridCell, the stored cell, one row at a time. Fill(2, 2) gives "0,0",
        // "1,0", "0,1", "1,1".
        for (Integer r = 0; r < rows; ++r)
            for (Integer c = 0; c < cols; ++c)
                FGrid->SetGridCell(c, r, IntToStr(c) + u"," + IntToStr(r));
    }

    TRowsGrid* FGrid = nullptr;
    std::vector<TRect> changes;
};

// ---- Counts and fixed lines

TEST_F(AdvGridRowsTest, FixedRowAlwaysKeepsAFixedRowAndReappliesTheAskedCount) {
    TRowsGrid& g = *FGrid;
    // With this flag a grid keeps at least one fixed row even when it has a single row.
    g.SetFixedRowAlways(true);
    g.SetRowCount(1);
    EXPECT_EQ(g.FixedRows(), 1);
    g.SetRowCount(5);
    EXPECT_EQ(g.FixedRows(), 1);

    g.SetRowCount(2);
    // Three fixed rows don't fit in two rows, so one fixed row stays and the asked 3 is held as
    // the minimum.
    g.SetFixedRows(3);
    EXPECT_EQ(g.FixedRows(), 1) << "no room for 3 fixed rows in 2";
    EXPECT_EQ(g.FixedRowsMin(), 3);
    // A count equal to the asked number of fixed rows still keeps one fixed row; only 4 rows, one
    // more than asked, let all 3 apply.
    g.SetRowCount(3);
    EXPECT_EQ(g.FixedRows(), 1);
    g.SetRowCount(4);
    EXPECT_EQ(g.FixedRows(), 3) << "applied once the count exceeds it";
    // Every count set here is at most 5, so the 10 comes from the constructor's rows.
    EXPECT_EQ(g.MaxRowCount(), 10) << "the highest count ever set";
}

// A stored form's counts and sizes reach the grid's own setters: the rows past the constructor's ten
// take the display events as the grid's own rows do, and the footer follows the default row height.
TEST_F(AdvGridRowsTest, AStoredFormSetsTheCountsThroughTheGridsSetters) {
    // A fresh grid rather than the fixture's, because the stored form text sets all of its counts
    // and sizes from scratch.
    TAdvStringGrid grid(nullptr);
    ReadComponentText("object Grid: TAdvStringGrid\n"
                      "  ColCount = 7\n"
                      "  RowCount = 50\n"
                      "  FixedCols = 0\n"
                      "  FixedRows = 2\n"
                      "  DefaultRowHeight = 30\n"
                      "end\n",
                      &grid);
    EXPECT_EQ(grid.RowCount(), 50);
    EXPECT_EQ(grid.ColCount(), 7);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.FloatingFooter()->Height(), 30);
    grid.OnGetDisplText = [](TObject*, Integer, Integer, String& Value) { Value = u"shown"; };
    // Row 49 lies far past the constructor's ten rows, yet Cells still returns the display event's
    // text for it.
    EXPECT_EQ(grid.Cells(1, 49), u"shown");
}

TEST_F(AdvGridRowsTest, FixedSizesApplyToTheFixedLinesUnlessTheDefault) {
    TRowsGrid& g = *FGrid;
    g.SetFixedCols(2);
    // Column 1 is widened between two calls that pass the default width. It keeps 40 afterwards,
    // so passing the default leaves the fixed columns as they are rather than resetting them.
    g.SetFixedColWidth(g.DefaultColWidth());
    g.SetColWidths(1, 40);
    g.SetFixedColWidth(g.DefaultColWidth());
    EXPECT_EQ(g.ColWidths(1), 40) << "the default width changes no column";
    // A non-default width goes to both fixed columns, 0 and 1, and leaves normal column 2 at the
    // default.
    g.SetFixedColWidth(30);
    EXPECT_EQ(g.ColWidths(0), 30);
    EXPECT_EQ(g.ColWidths(1), 30);
    EXPECT_EQ(g.ColWidths(2), g.DefaultColWidth());

    g.SetFixedRows(2);
    // The same check for rows: row 1 keeps 50 across the default height, then fixed rows 0 and 1
    // take 40.
    g.SetFixedRowHeight(g.DefaultRowHeight());
    g.SetRowHeights(1, 50);
    g.SetFixedRowHeight(g.DefaultRowHeight());
    EXPECT_EQ(g.RowHeights(1), 50) << "the default height changes no row";
    g.SetFixedRowHeight(40);
    EXPECT_EQ(g.RowHeights(0), 40);
    EXPECT_EQ(g.RowHeights(1), 40);
    EXPECT_EQ(g.RowHeights(2), g.DefaultRowHeight());
}

TEST_F(AdvGridRowsTest, ColCountAppliesIntegralHeightAgainForTheScrollBar) {
    TRowsGrid& g = *FGrid;
    g.SetBorderStyle(bsNone);
    g.SetColCount(2);
    g.SetIntegralHeight(true);
    // With no border and integral height, 250 pixels is cut down to 242, eleven whole rows of 22
    // pixels.
    g.SetBounds(0, 0, 400, 250);
    ASSERT_EQ(g.Height(), 242);
    // The test expects 40 columns to bring a horizontal scroll bar. The height is then fitted
    // again: the bar's height plus whole 22-pixel rows in the rest. With a 17-pixel bar that gives
    // 17 + 225 / 22 * 22 = 17 + 220 = 237.
    g.SetColCount(40);
    const Integer scroll = GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(g.Height(), scroll + (242 - scroll) / 22 * 22);
    EXPECT_EQ(g.ColCount(), 40);
}

TEST_F(AdvGridRowsTest, WordWrapReachesTheBaseGridAndRepaintsOutsideAnUpdate) {
    // Counts Invalidate calls instead of painting. SetUpdateCount lets the test act as if it were
    // inside an update without calling the begin and end pair.
    struct TCountingGrid : TAdvStringGrid {
        using TAdvStringGrid::TAdvStringGrid;
        void SetUpdateCount(Integer value) { FUpdateCount = value; }
        int invalidates = 0;
        void Invalidate() override { ++invalidates; }
    } g(nullptr);
    g.SetWordWrap(false);
    EXPECT_FALSE(g.WordWrap());
    // The base grid's own flag must follow, not just the string grid's.
    EXPECT_FALSE(g.TBaseGrid::WordWrap());
    EXPECT_EQ(g.invalidates, 1);
    g.SetUpdateCount(1);
    g.SetWordWrap(true);
    EXPECT_TRUE(g.WordWrap());
    // Inside an update the change is stored but no repaint is asked for.
    EXPECT_EQ(g.invalidates, 1);
    // Restored to zero before the grid leaves scope, so it is not destroyed in the middle of an
    // update.
    g.SetUpdateCount(0);
}

// ---- Growing

TEST_F(AdvGridRowsTest, AddRowAppendsAnEmptyRowAndFreesWhatTheRowKept) {
    TRowsGrid& g = *FGrid;
    g.SetColCount(4);
    g.SetRowCount(4);
    Fill(4, 4);
    GiveRecord(g, 2, 3);
    GiveRecord(g, 1, 2);
    g.SetRowCount(2); // rows 2 and 3 are kept beyond the count, record and all
    EXPECT_EQ(gLiveGraphics, 2);

    changes.clear();
    // Growing to 3 reuses stored row 2. Its texts are emptied and the record at (1, 2) is freed,
    // leaving only the record at (2, 3).
    g.AddRow();
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(gLiveGraphics, 1) << "the kept record of row 2 is freed, not dropped";
    for (Integer c = 0; c < 4; ++c) {
        EXPECT_EQ(g.GridCells(c, 2), u"") << c;
        EXPECT_EQ(g.PeekCellProperties(c, 2), nullptr) << c;
        EXPECT_EQ(g.GridCells(c, 1), IntToStr(c) + u",1") << c;
    }
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(g.GridCells(0, 3), u"0,3") << "a row beyond the count keeps its data";
    g.SetRowCount(4);
    EXPECT_EQ(g.GridCells(2, 3), u"2,3") << "a grown count shows it again";
    // Row 3 was never reused, so its record is still there.
    EXPECT_NE(g.PeekCellProperties(2, 3), nullptr);
}

// Appending keeps a visible floating footer's row last. Only the footer that shows the grid's own last
// row clears the new row afterwards, which the clearing's change report shows.
TEST_F(AdvGridRowsTest, AddRowGoesAboveAVisibleFloatingFooterRow) {
    // Runs once per footer style. Both make the footer visible, but only the first is expected to
    // clear the new row afterwards.
    for (TFooterStyle style : {fsFixedLastRow, fsColumnPreview}) {
        SCOPED_TRACE(static_cast<int>(style));
        TRowsGrid g(nullptr);
        std::vector<TRect> reports;
        g.OnCellsChanged = [&](TObject*, const TRect& R) { reports.push_back(R); };
        g.SetColCount(3);
        g.SetRowCount(4);
        g.FloatingFooter()->SetFooterStyle(style);
        g.FloatingFooter()->SetVisible(true);
        const Integer rows = g.RowCount();
        for (Integer r = 0; r < rows - 1; ++r)
            g.SetGridCell(1, r, IntToStr(r));
        // The last row plays the footer's row, so a marked text shows where it ends up.
        g.SetGridCell(1, rows - 1, u"total");

        reports.clear();
        g.AddRow();
        ASSERT_EQ(g.RowCount(), rows + 1);
        EXPECT_EQ(g.GridCells(1, rows), u"total") << "the footer row stays the last";
        EXPECT_EQ(g.GridCells(1, rows - 1), u"") << "the new row is empty";
        EXPECT_EQ(g.GridCells(1, rows - 2), IntToStr(rows - 2));
        // The insertion reports the new row and the footer row below it; a clearing after it reports
        // the new row alone.
        ASSERT_FALSE(reports.empty());
        const TRect last = reports.back();
        // A report covering row rows - 1 alone, with 4 rows that is row 3, can only come from
        // clearing the new row, since the insertion's report also spans the footer row below it.
        const bool cleared = last.Top == rows - 1 && last.Bottom == rows - 1;
        EXPECT_EQ(cleared, style == fsFixedLastRow);
    }
}

struct InsertCase {
    // Shown by SCOPED_TRACE. index and count are passed as they stand to InsertRows.
    const char* name;
    Integer index;
    Integer count;
    Integer rowCount;            // after
    std::vector<String> column1; // texts of column 1, rows 0 .. rowCount - 1
    bool reported;               // a change was reported
};

TEST_F(AdvGridRowsTest, InsertRowsEdgeCases) {
    const InsertCase cases[] = {
        {"amid", 1, 2, 6, {u"1,0", u"", u"", u"1,1", u"1,2", u"1,3"}, true},
        {"at the end", 4, 1, 5, {u"1,0", u"1,1", u"1,2", u"1,3", u""}, true},
        {"count 0", 1, 0, 4, {u"1,0", u"1,1", u"1,2", u"1,3"}, false},
        {"count below 0", 1, -3, 4, {u"1,0", u"1,1", u"1,2", u"1,3"}, false},
        {"index before the grid", -5, 1, 5, {u"", u"1,0", u"1,1", u"1,2", u"1,3"}, true},
        {"index past the grid", 99, 1, 5, {u"1,0", u"1,1", u"1,2", u"1,3", u""}, true},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRowsGrid g(nullptr);
        std::vector<TRect> reported;
        g.OnCellsChanged = [&](TObject*, const TRect& R) { reported.push_back(R); };
        g.SetColCount(3);
        g.SetRowCount(4);
        for (Integer r = 0; r < 4; ++r)
            for (Integer col = 0; col < 3; ++col)
                g.SetGridCell(col, r, IntToStr(col) + u"," + IntToStr(r));
        // The record and the current row both sit on row 3, to show that insertion carries a row's
        // record and the cursor along with its text.
        GiveRecord(g, 1, 3);
        g.SetRow(3);
        reported.clear();
        g.InsertRows(c.index, c.count, true);
        EXPECT_EQ(g.RowCount(), c.rowCount);
        for (Integer r = 0; r < c.rowCount; ++r)
            EXPECT_EQ(g.GridCells(1, r), c.column1[r]) << "row " << r;
        EXPECT_EQ(reported.empty(), !c.reported);
        // The record and the current row move with row 3.
        const Integer row3 = c.rowCount - (c.column1.back().empty() ? 2 : 1);
        EXPECT_NE(g.PeekCellProperties(1, row3), nullptr);
        EXPECT_EQ(g.Row(), row3);
        // Still exactly one record, so insertion moved it without freeing or copying it.
        EXPECT_EQ(gLiveGraphics, 1);
    }
}

TEST_F(AdvGridRowsTest, InsertRowsCarriesHiddenColumnsWithTheirRows) {
    TRowsGrid& g = *FGrid;
    g.SetColCount(5);
    g.SetRowCount(4);
    Fill(5, 4);
    // Two columns hidden beyond the displayed count, as the hidden-column store keeps them.
    g.SetColCount(3);
    g.SetNumHidden(2);
    // Rows 1 and onward move down by 2, so "4,1" lands at (4, 3) and "3,3" at (3, 5), hidden
    // columns included.
    g.InsertRows(1, 2, true);
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.GridCells(4, 3), u"4,1");
    EXPECT_EQ(g.GridCells(3, 5), u"3,3");
    EXPECT_EQ(g.GridCells(4, 1), u"");
    // The report spans only the displayed columns 0 to 2, not the two hidden ones.
    EXPECT_EQ(changes.back(), TRect(0, 1, 2, 3));
    g.ClearNormalCells();
    EXPECT_EQ(g.GridCells(4, 3), u"") << "hidden columns are cleared too";
    g.SetNumHidden(0);
}

TEST_F(AdvGridRowsTest, InsertColsMovesColumnsRightAndReportsNoChange) {
    TRowsGrid& g = *FGrid;
    g.SetColCount(3);
    g.SetRowCount(3);
    Fill(3, 3);
    GiveRecord(g, 2, 1);
    g.SetColWidths(2, 33);
    changes.clear();
    // Columns 1 and 2 move to 3 and 4, taking their texts, column 2's width of 33 and its record
    // with them.
    g.InsertCols(1, 2);
    EXPECT_EQ(g.ColCount(), 5);
    // Unlike InsertRows, inserting columns sends no change report.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(g.GridCells(0, 1), u"0,1");
    EXPECT_EQ(g.GridCells(1, 1), u"");
    EXPECT_EQ(g.GridCells(2, 1), u"");
    EXPECT_EQ(g.GridCells(3, 1), u"1,1");
    EXPECT_EQ(g.GridCells(4, 1), u"2,1");
    EXPECT_EQ(g.ColWidths(4), 33);
    EXPECT_EQ(g.ColWidths(2), g.DefaultColWidth());
    EXPECT_EQ(g.PeekCellProperties(2, 1), nullptr) << "the new column holds no shared record";
    EXPECT_NE(g.PeekCellProperties(4, 1), nullptr);
    EXPECT_EQ(gLiveGraphics, 1);
    g.AddColumn();
    EXPECT_EQ(g.ColCount(), 6);
    EXPECT_EQ(g.GridCells(5, 1), u"");
}

TEST_F(AdvGridRowsTest, InsertColsStopsAtTheLargestColumnCount) {
    TRowsGrid& g = *FGrid;
    g.SetColCount(3);
    g.SetRowCount(3);
    Fill(3, 3);
    constexpr Integer most = std::numeric_limits<Integer>::max();
    // Three columns short of the largest Integer, so the next insertion asks for far more room
    // than is left.
    g.SetColCount(most - 3);
    // Only 3 columns fit, so the count stops at the largest Integer and the existing cells are
    // left in place.
    g.InsertCols(g.ColCount(), most);
    EXPECT_EQ(g.ColCount(), most);
    EXPECT_EQ(g.GridCells(2, 1), u"2,1");
    EXPECT_EQ(g.ColWidths(most - 1), g.DefaultColWidth());
    // At the limit another insertion does nothing, and column 0 is not shifted.
    g.InsertCols(0, 1);
    EXPECT_EQ(g.ColCount(), most) << "no room for another";
    EXPECT_EQ(g.GridCells(0, 1), u"0,1");
}

// ---- Clearing

struct ClearCase {
    const char* name;
    // Called on a freshly filled 4 x 4 grid.
    std::function<void(TAdvStringGrid&)> clear;
    std::vector<std::pair<Integer, Integer>> emptied; // the cells of the 4 x 4 grid it empties
};

TEST_F(AdvGridRowsTest, ClearingRoutinesEmptyTheirRangeOnly) {
    using Cells = std::vector<std::pair<Integer, Integer>>;
    // Lists every cell of the inclusive rectangle from (c1, r1) to (c2, r2). block(1, 1, 2, 2)
    // gives (1, 1), (2, 1), (1, 2), (2, 2).
    auto block = [](Integer c1, Integer r1, Integer c2, Integer r2) {
        Cells cells;
        for (Integer r = r1; r <= r2; ++r)
            for (Integer c = c1; c <= c2; ++c)
                cells.emplace_back(c, r);
        return cells;
    };
    const ClearCase cases[] = {
        {"ClearRect", [](TAdvStringGrid& g) { g.ClearRect(1, 1, 2, 2); }, block(1, 1, 2, 2)},
        {"ClearRect reversed", [](TAdvStringGrid& g) { g.ClearRect(2, 2, 1, 1); }, {}},
        {"ClearRect past the grid", [](TAdvStringGrid& g) { g.ClearRect(-4, 2, 1000000, 1000000); },
         block(0, 2, 3, 3)},
        {"ClearRows", [](TAdvStringGrid& g) { g.ClearRows(1, 2); }, block(0, 1, 3, 2)},
        {"ClearRows count 0", [](TAdvStringGrid& g) { g.ClearRows(1, 0); }, {}},
        {"ClearCols", [](TAdvStringGrid& g) { g.ClearCols(2, 1); }, block(2, 0, 2, 3)},
        {"ClearNormalRows", [](TAdvStringGrid& g) { g.ClearNormalRows(2, 1); }, block(1, 2, 3, 2)},
        {"ClearNormalCols", [](TAdvStringGrid& g) { g.ClearNormalCols(0, 2); }, block(0, 1, 1, 3)},
        {"ClearNormalCells", [](TAdvStringGrid& g) { g.ClearNormalCells(); }, block(1, 1, 3, 3)},
        {"ClearNormalCells with footers",
         [](TAdvStringGrid& g) {
             // One fixed footer row and one fixed right column also stay untouched, which leaves
             // only the 2 x 2 middle.
             g.SetFixedFooters(1);
             g.SetFixedRightCols(1);
             g.ClearNormalCells();
         },
         block(1, 1, 2, 2)},
        {"Clear", [](TAdvStringGrid& g) { g.Clear(); }, block(0, 0, 3, 3)},
        {"ClearSelection",
         [](TAdvStringGrid& g) {
             // TGridRect is given as left, top, right, bottom: columns 1 to 2 and rows 1 to 3.
             g.SetSelection(TGridRect{1, 1, 2, 3});
             g.ClearSelection();
         },
         block(1, 1, 2, 3)},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRowsGrid g(nullptr);
        g.SetColCount(4);
        g.SetRowCount(4);
        for (Integer r = 0; r < 4; ++r)
            for (Integer col = 0; col < 4; ++col) {
                g.SetGridCell(col, r, u"x");
                // All 16 cells get a text and a record, so every clearing can be checked on both.
                GiveRecord(g, col, r);
            }
        c.clear(g);
        for (Integer r = 0; r < 4; ++r)
            for (Integer col = 0; col < 4; ++col) {
                const bool emptied =
                    std::find(c.emptied.begin(), c.emptied.end(), std::make_pair(col, r)) != c.emptied.end();
                EXPECT_EQ(g.GridCells(col, r), emptied ? u"" : u"x") << col << "," << r;
                // A cell loses its record exactly where it loses its text, no more and no fewer.
                EXPECT_EQ(g.PeekCellProperties(col, r) == nullptr, emptied) << col << "," << r;
            }
        // Each emptied cell's record must be freed, so the live count drops by exactly the number
        // emptied.
        EXPECT_EQ(gLiveGraphics, 16 - static_cast<int>(c.emptied.size()));
    }
}

TEST_F(AdvGridRowsTest, ClearRectOverTheWholeGridForgetsCellPropsAndReportsItsRange) {
    TRowsGrid& g = *FGrid;
    g.SetColCount(3);
    g.SetRowCount(3);
    GiveRecord(g, 1, 1);
    // Covers only part of the 3 x 3 grid, so the grid still holds cell properties; the report
    // gives the cleared range.
    g.ClearRect(0, 0, 1, 1);
    EXPECT_TRUE(g.HasCellProps()) << "a part of the grid";
    EXPECT_EQ(changes.back(), TRect(0, 0, 1, 1));
    // Covering the whole grid drops the cell properties altogether.
    g.ClearRect(0, 0, 2, 2);
    EXPECT_FALSE(g.HasCellProps());
}

TEST_F(AdvGridRowsTest, ClearAllReachesRowsBeyondTheCount) {
    TRowsGrid& g = *FGrid;
    g.SetColCount(3);
    g.SetRowCount(20);
    g.SetGridCell(1, 15, u"kept");
    GiveRecord(g, 2, 18);
    // Rows 5 to 19 are now kept beyond the count, still holding "kept" and the record at (2, 18).
    g.SetRowCount(5);
    // Clear reaches only the counted rows.
    g.Clear();
    EXPECT_EQ(g.GridCells(1, 15), u"kept");
    // ClearAll also reaches the kept rows, so the record at (2, 18) is freed.
    g.ClearAll();
    EXPECT_EQ(g.GridCells(1, 15), u"");
    EXPECT_EQ(gLiveGraphics, 0);
}

// ---- A log grid's life against a plain model

// The model keeps every stored row, also those beyond the count: a text per column and whether the
// cell has a record.
struct ModelCell {
    // The text the grid must return for this cell.
    String text;
    // Whether the grid must hold a record for this cell, which means one live graphic.
    bool record = false;
};
using ModelRow = std::vector<ModelCell>;

TEST_F(AdvGridRowsTest, RandomLogSequenceLosesDoublesAndLeaksNoRow) {
    constexpr Integer cols = 4;
    TRowsGrid& g = *FGrid;
    g.SetColCount(cols);
    g.SetRowCount(2);
    // The model starts with the constructor's 10 rows, as they are kept beyond a count of 2. count
    // and maxCount mirror RowCount and MaxRowCount.
    std::vector<ModelRow> stored(10, ModelRow(cols)); // the constructor's 10 rows are kept
    Integer count = 2;
    Integer maxCount = 10;
    // Numbers every text written, so each text is unique and a row that is lost, moved wrongly or
    // doubled shows up.
    Integer serial = 0;
    // A fixed seed makes the same 400 steps run every time.
    std::mt19937 random(1234);
    auto pick = [&](Integer lo, Integer hi) {
        // Both bounds are included.
        return std::uniform_int_distribution<Integer>(lo, hi)(random);
    };
    auto ensure = [&](Integer rows) {
        // Rows that first appear at a grown count start empty.
        if (static_cast<Integer>(stored.size()) < rows)
            stored.resize(rows, ModelRow(cols));
    };
    auto writeRow = [&](Integer r) {
        for (Integer c = 0; c < cols; ++c) {
            const String text = u"e" + IntToStr(++serial);
            g.SetCells(c, r, text);
            stored[r][c].text = text;
            // About one cell in six gets a record. A cell that already has one is skipped, so the
            // model never expects two records on one cell.
            if (pick(0, 5) == 0 && !stored[r][c].record) {
                GiveRecord(g, c, r);
                stored[r][c].record = true;
            }
        }
    };
    auto clearCells = [&](Integer c1, Integer r1, Integer c2, Integer r2) {
        for (Integer r = r1; r <= r2; ++r)
            for (Integer c = c1; c <= c2; ++c)
                stored[r][c] = ModelCell{};
    };
    // Models an insertion. The rows at count .. count + k - 1 are made empty, replacing any data
    // kept there, then rotated to at. With count 4, at 1 and k 2, rows 4 and 5 are emptied and the
    // order becomes 0, new, new, 1, 2, 3. Rows past count + k keep their data.
    auto insert = [&](Integer at, Integer k) {
        ensure(count + k);
        for (Integer r = count; r < count + k; ++r)
            stored[r] = ModelRow(cols);
        std::rotate(stored.begin() + at, stored.begin() + count, stored.begin() + count + k);
        count += k;
        maxCount = std::max(maxCount, count);
    };

    for (int step = 0; step < 400; ++step) {
        // 0 to 3 is AddRow, 4 and 5 InsertRows, 6 and 7 a new count, 8 clears the normal cells, 9
        // ClearRows.
        const int op = pick(0, 9);
        std::string what;
        if (op <= 3) {
            what = "AddRow";
            g.AddRow();
            insert(count, 1);
            writeRow(count - 1);
        } else if (op <= 5) {
            const Integer at = pick(0, count);
            // k runs from -1 to 4, so counts of 0 or less are tried too, and at can equal count,
            // which appends.
            const Integer k = pick(-1, 4);
            what = "InsertRows " + std::to_string(at) + " " + std::to_string(k);
            g.InsertRows(at, k, true);
            // The grid ignores counts of 0 or less, so the model is left alone for them.
            if (k > 0)
                insert(at, k);
        } else if (op <= 7) {
            // Can shrink or grow the grid by up to 6. Rows regained within the stored rows show
            // their kept data again.
            const Integer n = pick(2, count + 6);
            what = "RowCount " + std::to_string(n);
            g.SetRowCount(n);
            ensure(n);
            count = n;
            maxCount = std::max(maxCount, n);
        } else if (op == 8) {
            what = "ClearNormalCells and RowCount 2";
            g.ClearNormalCells();
            // The model clears only rows 1 to count - 1 and columns 1 to cols - 1, leaving fixed
            // row 0, fixed column 0 and the rows beyond the count as they were.
            clearCells(1, 1, cols - 1, count - 1);
            g.SetRowCount(2);
            count = 2;
        } else {
            const Integer at = pick(0, count - 1);
            what = "ClearRows " + std::to_string(at);
            g.ClearRows(at, 2);
            // The second row is expected to be cleared even past the count, but not past the
            // highest count ever set.
            clearCells(0, at, cols - 1, std::min(at + 1, maxCount - 1));
        }
        // Placed after the operation, so every check below names the step and what it did.
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        ASSERT_EQ(g.RowCount(), count);
        ASSERT_EQ(g.MaxRowCount(), maxCount);
        int records = 0;
        // Checks every stored row, including those beyond the count.
        for (Integer r = 0; r < static_cast<Integer>(stored.size()); ++r)
            for (Integer c = 0; c < cols; ++c) {
                ASSERT_EQ(g.GridCells(c, r), stored[r][c].text) << c << "," << r;
                ASSERT_EQ(g.PeekCellProperties(c, r) != nullptr, stored[r][c].record) << c << "," << r;
                records += stored[r][c].record ? 1 : 0;
            }
        // Comparing with the model's record count shows that no record was leaked or freed twice.
        ASSERT_EQ(gLiveGraphics, records) << "every record is held by exactly one cell";
    }
    // The grid goes with rows kept beyond its count; TearDown checks that every record went with it.
    g.SetRowCount(2);
}

} // namespace
