// Tests of the full string grid's range operations: trimming, colouring, merging runs of equal cells
// and splitting them, and finding cells by their text.
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/grid/engine/AdvGridTesting.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/win32/winuser.h"

namespace {

using advgrid_fixtures::gLiveGraphics;
using advgrid_fixtures::TCellGraphic;

// Counts the cell-change handling and opens up the hidden-cells flag.
class TRangesGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    // Exposes the protected flag; with it set, TrimRect reads its rectangle as displayed columns
    // and maps each to its stored column, as the TrimRect test shows.
    void SetSaveHiddenCells(bool value) { FSaveHiddenCells = value; }
    // As after an in-place edit changed the text: the grid swallows its next repaint.
    void SetEditChange(bool value) { FEditChange = value; }
    // Each (col, row) the grid reports through CellTextChanged, in call order; tests clear it just
    // before the operation they watch.
    std::vector<TPoint> changed;

protected:
    // Only records the call and does not call the base method, so the grid's own handling of a
    // text change is skipped in these tests.
    void CellTextChanged(Integer ACol, Integer ARow) override { changed.emplace_back(ACol, ARow); }
};

// Each test gets a fresh grid with no owner, created here and deleted in TearDown; gLiveGraphics
// counts the TCellGraphic objects alive.
class AdvGridRangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A leak left by an earlier test stops this one at once instead of being counted against
        // it.
        ASSERT_EQ(gLiveGraphics, 0);
        FGrid = new TRangesGrid(nullptr);
    }
    void TearDown() override {
        delete FGrid;
        EXPECT_EQ(gLiveGraphics, 0) << "every record is freed with the grid";
    }
    // Counts the cells, fixed ones included, that hold a property record, over the current
    // displayed row and column counts.
    Integer RecordCount() const {
        Integer count = 0;
        for (Integer r = 0; r < FGrid->RowCount(); ++r)
            for (Integer c = 0; c < FGrid->ColCount(); ++c)
                count += FGrid->CellPropsAssigned(c, r) ? 1 : 0;
        return count;
    }

    TRangesGrid* FGrid = nullptr;
};

// The vertical blocks of a column as "first-last" of each, joined by ",".
std::string ColumnBlocks(TAdvStringGrid& g, Integer col) {
    std::string out;
    for (Integer r = 0; r < g.RowCount(); ++r) {
        // Skips cells outside a vertical block and every block cell but the base row, so each
        // block is listed once.
        if (!g.IsYMergedCell(col, r) || g.BaseCell(col, r).Y != r)
            continue;
        // CellSpan counts the cells beyond the base, so a block over rows 1 and 2 has span 1 and
        // reads "1-2": the end is inclusive.
        out += (out.empty() ? "" : ",") + std::to_string(r) + "-" + std::to_string(r + g.CellSpan(col, r).Y);
    }
    return out;
}

// The horizontal blocks of a row, in the same form.
std::string RowBlocks(TAdvStringGrid& g, Integer row) {
    std::string out;
    for (Integer c = 0; c < g.ColCount(); ++c) {
        // As in ColumnBlocks: one entry per horizontal block, taken at its base column.
        if (!g.IsXMergedCell(c, row) || g.BaseCell(c, row).X != c)
            continue;
        out += (out.empty() ? "" : ",") + std::to_string(c) + "-" + std::to_string(c + g.CellSpan(c, row).X);
    }
    return out;
}

// ---- Trimming

TEST_F(AdvGridRangesTest, TrimAllKeepsInnerBlanksAndWritesBackEveryCell) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetCells(0, 0, u"  a b  ");
    // Tab, CR and LF count as blanks and are trimmed along with spaces.
    g.SetCells(1, 0, u"\tx\r\n");
    g.SetCells(0, 1, u"same");
    g.SetCells(1, 1, u"");
    // Records make the cell-change handling observable.
    for (Integer r = 0; r < 2; ++r)
        for (Integer c = 0; c < 2; ++c)
            g.CellProperties(c, r);
    g.changed.clear();

    g.TrimAll();

    EXPECT_EQ(g.Cells(0, 0), u"a b");
    EXPECT_EQ(g.Cells(1, 0), u"x");
    EXPECT_EQ(g.Cells(0, 1), u"same");
    // All four cells are reported, including "same" and the empty cell, whose texts did not
    // change.
    EXPECT_EQ(g.changed.size(), 4u) << "unchanged cells are written back too";
}

TEST_F(AdvGridRangesTest, TrimRectMapsDisplayedColumnsOnlyWhenSavingHiddenCells) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(4);
    g.SetRowCount(2);
    for (Integer c = 0; c < 4; ++c)
        g.SetGridCell(c, 1, u" " + IntToStr(c) + u" ");
    // The hidden column's text stays stored and is still read through GridCells at stored index 1.
    g.HideColumn(1);

    // Without the flag the rectangle's column 1 is taken as the stored column, so the hidden cell
    // is trimmed.
    g.TrimRect(1, 1, 1, 1); // stored column 1, the hidden one
    EXPECT_EQ(g.GridCells(1, 1), u"1");
    EXPECT_EQ(g.GridCells(2, 1), u" 2 ");

    g.SetSaveHiddenCells(true);
    // With stored column 1 hidden, displayed columns 0, 1, 2 are stored 0, 2, 3; only stored
    // column 2 is trimmed.
    g.TrimRect(1, 1, 1, 1); // displayed column 1 is stored column 2
    EXPECT_EQ(g.GridCells(2, 1), u"2");
    EXPECT_EQ(g.GridCells(3, 1), u" 3 ");
}

// ---- Colouring

TEST_F(AdvGridRangesTest, ColorRectColoursExactlyTheRectangle) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(5);
    g.SetRowCount(6);
    // Arguments are left, top, right, bottom; left 3 past right 1 gives no cell, and the next call
    // has top 4 past bottom 2.
    g.ColorRect(3, 4, 1, 2, clRed);
    g.ColorRect(1, 4, 3, 2, clRed);
    EXPECT_EQ(RecordCount(), 0) << "a reversed rectangle does nothing";

    g.ColorRect(1, 2, 3, 4, clRed);
    // The bounds are inclusive: columns 1 to 3 by rows 2 to 4 make 3 × 3 = 9 records.
    EXPECT_EQ(RecordCount(), 9);
    for (Integer r = 2; r <= 4; ++r)
        for (Integer c = 1; c <= 3; ++c) {
            ASSERT_TRUE(g.CellPropsAssigned(c, r));
            EXPECT_EQ(g.PeekCellProperties(c, r)->BrushColor(), clRed) << c << "," << r;
        }

    // A cell object in a recoloured cell stays with its record.
    g.SetGraphicObjects(2, 3, new TCellGraphic);
    // The cell already holds a record, so it is recoloured in place and its graphic stays alive;
    // no tenth record appears.
    g.ColorRect(2, 3, 2, 3, clBlue);
    EXPECT_EQ(gLiveGraphics, 1);
    EXPECT_EQ(g.PeekCellProperties(2, 3)->BrushColor(), clBlue);
    EXPECT_EQ(RecordCount(), 9);
}

TEST_F(AdvGridRangesTest, BulkChangesRepaintTheShownGridAndLeaveCellRepaintsWorking) {
    // A shown form gives the grid a window, so its pending repaints can be read with
    // GetUpdateRect.
    auto* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 400, 300);
    auto* grid = new TRangesGrid(form);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetParent(form);
    form->Show();
    Application->ProcessMessages();
    // True while the grid's window holds an invalid region not yet painted; FALSE asks for no
    // background erase.
    const auto pending = [&] {
        RECT rect{};
        return GetUpdateRect(grid->Handle(), &rect, FALSE) != FALSE;
    };
    // Nothing is pending after the messages are processed, so each later true comes from the
    // change just made.
    ASSERT_FALSE(pending());

    const std::function<void()> changes[] = {
        [&] { grid->ColorRect(1, 1, 3, 5, clRed); },
        [&] { grid->MergeColumnCells(0, true); },
        [&] { grid->SplitAllCells(); },
        [&] { grid->TrimRect(0, 0, 1, 1); },
    };
    // Equal texts in rows 2 and 3 of column 0 give MergeColumnCells a run to join and
    // SplitAllCells a block to undo.
    grid->SetCells(0, 2, u"a");
    grid->SetCells(0, 3, u"a");
    Application->ProcessMessages();
    for (const auto& change : changes) {
        // The one repaint stands for every cell held back, so it is not the one an edit swallows.
        grid->SetEditChange(true);
        change();
        EXPECT_TRUE(pending());
        Application->ProcessMessages();
        // A single cell's repaint still reaches the window afterwards.
        grid->CellProperties(2, 2)->SetBrushColor(clBlue);
        EXPECT_TRUE(pending());
        Application->ProcessMessages();
    }
    // The grid was created with the form as its owner and is not deleted on its own; the last
    // ProcessMessages drains what the destruction posted.
    form->Free();
    Application->ProcessMessages();
}

// ---- Merging runs

struct MergeCase {
    const char* name;
    std::vector<const char*> texts; // column 1 below one fixed row, or row 1 right of one fixed column
    Integer footers;                // fixed footer rows, or fixed right columns
    // The expected ColumnBlocks or RowBlocks string after merging; empty when nothing should join.
    const char* blocks;
};

// Texts fill rows 1 onward: in the first case rows 1–2 read A, 3–5 B and 6 C, giving "1-2,3-5".
// With one footer, the last row is fixed, so in the footer case the B at row 3 has no partner.
const MergeCase ColumnCases[] = {
    {"runs of two and three, single left alone", {"A", "A", "B", "B", "B", "C"}, 0, "1-2,3-5"},
    {"no equal neighbours", {"A", "B", "A", "B"}, 0, ""},
    {"the whole column", {"A", "A", "A"}, 0, "1-3"},
    {"run at the end", {"A", "B", "B"}, 0, "2-3"},
    {"the footer row stays out", {"A", "A", "B", "B"}, 1, "1-2"},
    {"case matters", {"a", "A"}, 0, ""},
};

const MergeCase RowCases[] = {
    {"only the two equal cells", {"x", "y", "y", "z"}, 0, "2-3"},
    {"the right fixed column stays out", {"x", "x", "y", "y"}, 1, "1-2"},
    {"the whole row", {"x", "x", "x"}, 0, "1-3"},
};

// Each parameter case runs on the fresh grid of AdvGridRangesTest.
class MergeColumnCellsTest : public AdvGridRangesTest, public ::testing::WithParamInterface<MergeCase> {};
class MergeRowCellsTest : public AdvGridRangesTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeColumnCellsTest, MergesRunsOfEqualTexts) {
    const MergeCase& c = GetParam();
    TRangesGrid& g = *FGrid;
    g.SetColCount(3);
    g.SetRowCount(1 + static_cast<Integer>(c.texts.size()));
    for (size_t i = 0; i < c.texts.size(); ++i)
        g.SetCells(1, 1 + static_cast<Integer>(i), String(c.texts[i], c.texts[i] + strlen(c.texts[i])));
    g.SetFixedFooters(c.footers);

    g.MergeColumnCells(1, true);
    EXPECT_EQ(ColumnBlocks(g, 1), c.blocks);

    g.SplitColumnCells(1);
    EXPECT_EQ(ColumnBlocks(g, 1), "");
    // The column's blocks were the only merges, so splitting it leaves none in the grid.
    EXPECT_EQ(g.MergeCount(), 0);
}

TEST_P(MergeRowCellsTest, MergesRunsOfEqualTexts) {
    const MergeCase& c = GetParam();
    TRangesGrid& g = *FGrid;
    g.SetRowCount(3);
    g.SetColCount(1 + static_cast<Integer>(c.texts.size()));
    for (size_t i = 0; i < c.texts.size(); ++i)
        g.SetCells(1 + static_cast<Integer>(i), 1, String(c.texts[i], c.texts[i] + strlen(c.texts[i])));
    g.SetFixedRightCols(c.footers);

    g.MergeRowCells(1, true);
    EXPECT_EQ(RowBlocks(g, 1), c.blocks);

    g.SplitRowCells(1);
    EXPECT_EQ(RowBlocks(g, 1), "");
    EXPECT_EQ(g.MergeCount(), 0);
}

// Test names may hold only letters, digits and '_'; "run at the end" becomes "run_at_the_end". The
// cast keeps negative chars out of isalnum.
std::string CaseName(const ::testing::TestParamInfo<MergeCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != 0; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeColumnCellsTest, ::testing::ValuesIn(ColumnCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Cases, MergeRowCellsTest, ::testing::ValuesIn(RowCases), CaseName);

// The texts compared are the displayed ones: a display-text event's, and a merged block's base text in
// each of its cells.
TEST_F(AdvGridRangesTest, MergeColumnCellsComparesTheDisplayedTexts) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(3);
    g.SetRowCount(7);
    const char* texts[] = {"a1", "a2", "b", "x", "x", "c"};
    for (Integer i = 0; i < 6; ++i)
        g.SetCells(1, 1 + i, String(texts[i], texts[i] + strlen(texts[i])));
    g.SetCells(0, 5, u"q");
    // Row 5's block shows "q" in column 1 too, so rows 4 and 5 read "x" and "q" and do not join.
    g.MergeCells(0, 5, 2, 1); // row 5 of column 1 shows column 0's "q"
    g.MergeColumnCells(1, true);
    EXPECT_EQ(ColumnBlocks(g, 1), "");
    // Mapping "a1" and "a2" to "a" makes rows 1 and 2 equal; rows 4 and 5 still differ through the
    // block.
    g.OnGetDisplText = [](TObject*, Integer, Integer, String& value) {
        if (value.starts_with(u"a"))
            value = u"a";
    };
    g.MergeColumnCells(1, true);
    EXPECT_EQ(ColumnBlocks(g, 1), "1-2");
}

TEST_F(AdvGridRangesTest, SubColumnsMergeOnlyWithinTheMainColumnsMerges) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(3);
    g.SetRowCount(7);
    const char* main[] = {"A", "A", "A", "B", "B", "C"};
    const char* sub[] = {"x", "x", "y", "y", "y", "y"};
    for (Integer i = 0; i < 6; ++i) {
        g.SetCells(1, 1 + i, String(1, static_cast<Char>(main[i][0])));
        g.SetCells(2, 1 + i, String(1, static_cast<Char>(sub[i][0])));
    }

    // With false, column 2 joins only inside blocks already made in other columns.
    g.MergeColumnCells(2, false);
    EXPECT_EQ(ColumnBlocks(g, 2), "") << "without merges in other columns nothing joins";

    // Column 1 gives blocks A over rows 1–3 and B over 4–5; C at row 6 stays single.
    g.MergeColumnCells(1, true);
    g.MergeColumnCells(2, false);
    EXPECT_EQ(ColumnBlocks(g, 1), "1-3,4-5");
    // Rows 3 and 4 both read y but lie in different main blocks; row 6 has no main block at all.
    EXPECT_EQ(ColumnBlocks(g, 2), "1-2,4-5");
}

TEST_F(AdvGridRangesTest, SplitAllCellsSplitsEveryBlock) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(5);
    g.SetRowCount(5);
    // Arguments are the top-left cell and the block's width and height in cells: 2×2 at (0,0), 2×3
    // at (3,1) and 2×1 at (1,3), none overlapping.
    g.MergeCells(0, 0, 2, 2);
    g.MergeCells(3, 1, 2, 3);
    g.MergeCells(1, 3, 2, 1);
    ASSERT_EQ(g.MergeCount(), 3);

    g.SplitAllCells();
    EXPECT_EQ(g.MergeCount(), 0);
    for (Integer r = 0; r < 5; ++r)
        for (Integer c = 0; c < 5; ++c)
            EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
}

TEST_F(AdvGridRangesTest, MergeColsJoinsTheTextsBelowTheFixedRowsAndRemovesTheSecondColumn) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(4);
    g.SetRowCount(4);
    const char16_t* texts[4][4] = {{u"h0", u"h1", u"h2", u"h3"},
                                   {u"r1", u"a", u"b", u"x1"},
                                   {u"r2", u" c", u"", u"x2"},
                                   {u"r3", u"", u"d ", u"x3"}};
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 4; ++c)
            g.SetCells(c, r, texts[r][c]);
    // This record sits in column 2, which MergeCols removes, so no graphic is alive afterwards.
    g.SetGraphicObjects(2, 1, new TCellGraphic); // the removed column's record goes with it

    // Each joined text is trimmed: " c" + ", " + "" gives "c," and "" + ", " + "d " gives ", d".
    // The fixed row keeps column 1's "h1".
    g.MergeCols(1, 2, u", ");

    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(gLiveGraphics, 0);
    const std::vector<String> expected[] = {
        {u"h0", u"h1", u"h3"}, {u"r1", u"a, b", u"x1"}, {u"r2", u"c,", u"x2"}, {u"r3", u", d", u"x3"}};
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 3; ++c)
            EXPECT_EQ(g.Cells(c, r), expected[r][static_cast<size_t>(c)]) << c << "," << r;
}

// ---- Finding

TEST_F(AdvGridRangesTest, IsCellFindsTheFirstExactRawTextInReadingOrder) {
    TRangesGrid& g = *FGrid;
    g.SetColCount(4);
    g.SetRowCount(4);
    // Rows are searched before columns within them, so (3,1) is found ahead of (0,2).
    g.SetGridCell(3, 1, u"key");
    g.SetGridCell(0, 2, u"key");
    g.SetGridCell(2, 0, u"Key");
    g.SetGridCell(1, 3, u"hidden");
    // Display events and merges do not change what is searched.
    g.OnGetDisplText = [](TObject*, Integer, Integer, String& value) { value = u"key"; };
    g.MergeCells(0, 3, 2, 1);

    Integer col = -1;
    Integer row = -1;
    ASSERT_TRUE(g.IsCell(u"key", col, row));
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 1);

    // The match is case-sensitive; only the fixed cell (2,0) holds "Key".
    ASSERT_TRUE(g.IsCell(u"Key", col, row));
    EXPECT_EQ(col, 2) << "fixed cells are searched too";
    EXPECT_EQ(row, 0);

    ASSERT_TRUE(g.IsCell(u"hidden", col, row)) << "a merged cell's own stored text";
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 3);

    // On a miss the out values are left as they were, which these sentinel values show.
    col = 7;
    row = 8;
    // The match is exact: the prefix "ke" matches no cell.
    EXPECT_FALSE(g.IsCell(u"ke", col, row));
    EXPECT_EQ(col, 7);
    EXPECT_EQ(row, 8);
}

TEST_F(AdvGridRangesTest, IsWideCellLooksForTheMarkerAtTheStartOnly) {
    TRangesGrid& g = *FGrid;
    g.SetCells(1, 1, u"|\\0041");
    g.SetCells(2, 1, u"a|\\0041");
    // The marker counts only at the start of the text; it is not found after another character,
    // nor in the empty cell (3,1).
    EXPECT_TRUE(g.IsWideCell(1, 1));
    EXPECT_FALSE(g.IsWideCell(2, 1));
    EXPECT_FALSE(g.IsWideCell(3, 1));
}

} // namespace
