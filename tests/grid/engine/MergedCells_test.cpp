// Tests of merged cells: the encoding in the cell records, the block queries, text through a block, the
// count of blocks, span comparisons of rows and columns, block rectangles and the cursor keys.
#include "tests/grid/engine/BaseGridTesting.h"

#include <chrono>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"

namespace {

// A cell after a change: what Cells reads there and the block it belongs to (FullCell); a block of one
// cell is a cell on its own.
struct CellAfter {
    TPoint cell;
    const char16_t* text;
    TRect full;
};

void ExpectCells(TBaseGrid* grid, const std::vector<CellAfter>& cells) {
    for (const CellAfter& e : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << e.cell.X << "," << e.cell.Y);
        EXPECT_EQ(grid->Cells(e.cell.X, e.cell.Y), String(e.text));
        EXPECT_EQ(grid->FullCell(e.cell.X, e.cell.Y), e.full);
        const bool alone = e.full.Left == e.full.Right && e.full.Top == e.full.Bottom;
        EXPECT_EQ(grid->IsMergedCell(e.cell.X, e.cell.Y), !alone);
        Integer bc = -1, br = -1;
        grid->ResolveBaseCell(e.cell.X, e.cell.Y, bc, br);
        EXPECT_EQ(TPoint(bc, br), TPoint(e.full.Left, e.full.Top));
    }
}

class MergedCells : public ::testing::Test {
protected:
    void SetUp() override {
        FGrid = new TTestBaseGrid(nullptr);
        FGrid->SetColCount(8);
        FGrid->SetRowCount(8);
    }
    void TearDown() override { FGrid->Free(); }

    TTestBaseGrid* FGrid = nullptr;
};

TEST_F(MergedCells, EncodingAndQueriesOfABlock) {
    FGrid->MergeCells(2, 3, 3, 2); // columns 2..4, rows 3..4
    const TCellProperties* base = FGrid->PeekCellProperties(2, 3);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->IsBaseCell());
    EXPECT_EQ(base->CellSpanX(), 2);
    EXPECT_EQ(base->CellSpanY(), 1);
    const TCellProperties* corner = FGrid->PeekCellProperties(4, 4);
    EXPECT_FALSE(corner->IsBaseCell());
    EXPECT_EQ(corner->CellSpanX(), 2);
    EXPECT_EQ(corner->CellSpanY(), 1);

    struct Case {
        Integer col, row;
        TPoint baseCell, span, ext;
        TRect full;
        bool merged, nonBase;
    };
    for (const Case& c : {
             Case{2, 3, {2, 3}, {2, 1}, {2, 1}, {2, 3, 4, 4}, true, false},
             Case{3, 3, {2, 3}, {2, 1}, {1, 1}, {2, 3, 4, 4}, true, true},
             Case{4, 4, {2, 3}, {2, 1}, {0, 0}, {2, 3, 4, 4}, true, true},
             Case{3, 4, {2, 3}, {2, 1}, {1, 0}, {2, 3, 4, 4}, true, true},
             Case{5, 3, {5, 3}, {0, 0}, {0, 0}, {5, 3, 5, 3}, false, false},
         }) {
        SCOPED_TRACE(testing::Message() << "cell " << c.col << "," << c.row);
        EXPECT_EQ(FGrid->BaseCell(c.col, c.row), c.baseCell);
        EXPECT_EQ(FGrid->CellSpan(c.col, c.row), c.span);
        EXPECT_EQ(FGrid->CellExt(c.col, c.row), c.ext);
        EXPECT_EQ(FGrid->FullCell(c.col, c.row), c.full);
        EXPECT_EQ(FGrid->IsMergedCell(c.col, c.row), c.merged);
        EXPECT_EQ(FGrid->IsMergedNonBaseCell(c.col, c.row), c.nonBase);
        EXPECT_EQ(FGrid->IsXMergedCell(c.col, c.row), c.merged);
        EXPECT_EQ(FGrid->IsYMergedCell(c.col, c.row), c.merged);
        Integer bc = -1, br = -1;
        EXPECT_EQ(FGrid->ResolveBaseCell(c.col, c.row, bc, br), !c.nonBase);
        EXPECT_EQ(TPoint(bc, br), c.baseCell);
    }
    EXPECT_EQ(FGrid->MinRowSpan(3), 1);
    EXPECT_EQ(FGrid->MaxRowSpan(4), 1);
    EXPECT_EQ(FGrid->MinRowSpan(0), FGrid->RowCount()) << "no vertical block in the row";
    EXPECT_EQ(FGrid->MaxRowSpan(0), 0);

    // One row only: merged across, not down.
    FGrid->MergeCells(0, 6, 3, 1);
    EXPECT_TRUE(FGrid->IsXMergedCell(1, 6));
    EXPECT_FALSE(FGrid->IsYMergedCell(1, 6));
}

TEST_F(MergedCells, ABlockOfOneCellIsNotMerged) {
    FGrid->MergeCells(1, 1, 1, 1);
    EXPECT_FALSE(FGrid->IsMergedCell(1, 1));
    EXPECT_EQ(FGrid->CellSpan(1, 1), TPoint(0, 0));
    EXPECT_EQ(FGrid->MergeCount(), 0);
    FGrid->MergeCells(1, 1, 0, 3);
    EXPECT_FALSE(FGrid->CellPropsAssigned(1, 2)) << "a span below one changes nothing";
}

TEST_F(MergedCells, SplittingAnyCellDissolvesTheWholeBlock) {
    for (const TPoint at : {TPoint(2, 3), TPoint(4, 4), TPoint(3, 4)}) {
        SCOPED_TRACE(testing::Message() << "split at " << at.X << "," << at.Y);
        FGrid->MergeCells(2, 3, 3, 2);
        FGrid->SplitCells(at.X, at.Y);
        for (Integer c = 2; c <= 4; ++c) {
            for (Integer r = 3; r <= 4; ++r) {
                const TCellProperties* record = FGrid->PeekCellProperties(c, r);
                EXPECT_TRUE(record->IsBaseCell());
                EXPECT_EQ(record->CellSpanX(), -1);
                EXPECT_EQ(record->CellSpanY(), -1);
            }
        }
        EXPECT_EQ(FGrid->MergeCount(), 0);
    }
}

TEST_F(MergedCells, TheCountFollowsTheBlocksThatExist) {
    struct Case {
        const char* name;
        void (*steps)(TBaseGrid* grid);
        Integer count;
    };
    for (const Case& c : {
             Case{"two blocks",
                  [](TBaseGrid* g) {
                      g->MergeCells(0, 0, 2, 2);
                      g->MergeCells(4, 4, 2, 1);
                  },
                  2},
             Case{"split twice",
                  [](TBaseGrid* g) {
                      g->MergeCells(0, 0, 2, 2);
                      g->SplitCells(0, 0);
                      g->SplitCells(1, 1);
                  },
                  0},
             Case{"split a plain cell", [](TBaseGrid* g) { g->SplitCells(5, 5); }, 0},
             Case{"merge over a block",
                  [](TBaseGrid* g) {
                      g->MergeCells(0, 0, 3, 3);
                      g->MergeCells(2, 2, 3, 3);
                  },
                  1},
             Case{"records freed",
                  [](TBaseGrid* g) {
                      g->MergeCells(1, 1, 2, 2);
                      g->FreeCellProperties(0, 0, 7, 1);
                  },
                  0},
             Case{"record replaced",
                  [](TBaseGrid* g) {
                      g->MergeCells(1, 1, 2, 2);
                      g->SetCellProperties(1, 1, new TCellProperties(g, 1, 1));
                  },
                  0},
         }) {
        SCOPED_TRACE(c.name);
        c.steps(FGrid);
        EXPECT_EQ(FGrid->MergeCount(), c.count);
        FGrid->FreeAllCellProperties();
        EXPECT_EQ(FGrid->MergeCount(), 0);
    }
}

TEST_F(MergedCells, MergingOverABlockDissolvesItFirst) {
    FGrid->MergeCells(0, 0, 3, 3);
    FGrid->MergeCells(2, 2, 2, 2);
    EXPECT_FALSE(FGrid->IsMergedCell(0, 0)) << "the old block is gone as a whole";
    EXPECT_FALSE(FGrid->IsMergedCell(1, 2));
    EXPECT_EQ(FGrid->FullCell(3, 3), (TRect{2, 2, 3, 3}));
}

// Every cell holds its own "col,row" text from before the move, so a cell that reads or writes
// through the wrong base shows it.
TEST_F(MergedCells, AMoveKeepsOnlyWhatMovedTogetherInABlock) {
    struct Case {
        const char* name;
        void (*steps)(TTestBaseGrid* grid);
        std::vector<CellAfter> cells;
        Integer blocks;
    };
    for (const Case& c : std::vector<Case>{
             {"the second column of a pair dragged onto a column further right",
              [](TTestBaseGrid* g) {
                  g->MergeCells(1, 4, 2, 1);
                  g->MoveColumn(2, 4);
              },
              {{{4, 4}, u"2,4", {4, 4, 4, 4}},
               {{1, 4}, u"1,4", {1, 4, 1, 4}},
               {{3, 4}, u"4,4", {3, 4, 3, 4}}},
              0},
             {"the middle column of three dragged away",
              [](TTestBaseGrid* g) {
                  g->MergeCells(1, 6, 3, 1);
                  g->MoveColumn(2, 6);
              },
              {{{1, 6}, u"1,6", {1, 6, 1, 6}},
               {{2, 6}, u"3,6", {2, 6, 2, 6}},
               {{6, 6}, u"2,6", {6, 6, 6, 6}}},
              0},
             {"the right column of a 2 x 2 block dragged to the front",
              [](TTestBaseGrid* g) {
                  g->MergeCells(4, 2, 2, 2);
                  g->MoveColumn(5, 1);
              },
              {{{1, 2}, u"5,2", {1, 2, 1, 2}},
               {{1, 3}, u"5,3", {1, 3, 1, 3}},
               {{5, 3}, u"4,2", {5, 2, 5, 3}}, // the base's column stays merged down
               {{6, 2}, u"6,2", {6, 2, 6, 2}}},
              1},
             {"a block that moved whole",
              [](TTestBaseGrid* g) {
                  g->MergeCells(1, 1, 2, 2);
                  g->MoveColumn(6, 1);
                  g->MoveRow(6, 1);
              },
              {{{3, 3}, u"1,1", {2, 2, 3, 3}}, {{1, 2}, u"6,1", {1, 2, 1, 2}}},
              1},
             {"the lower row of a block moved to the top",
              [](TTestBaseGrid* g) {
                  g->MergeCells(1, 1, 2, 2);
                  g->MoveRow(2, 0);
              },
              {{{1, 0}, u"1,2", {1, 0, 1, 0}},
               {{2, 0}, u"2,2", {2, 0, 2, 0}},
               {{2, 2}, u"1,1", {1, 2, 2, 2}}, // no longer reaches the unrelated row below
               {{1, 3}, u"1,3", {1, 3, 1, 3}}},
              1},
         }) {
        SCOPED_TRACE(c.name);
        FGrid->FreeAllCellProperties();
        for (Integer col = 0; col < FGrid->ColCount(); ++col)
            for (Integer row = 0; row < FGrid->RowCount(); ++row)
                FGrid->SetGridCells(col, row, IntToStr(col) + u"," + IntToStr(row));
        c.steps(FGrid);
        ExpectCells(FGrid, c.cells);
        EXPECT_EQ(FGrid->MergeCount(), c.blocks);
    }
    // A cell that stands for itself takes its own text.
    FGrid->SetCellEx(1, 0, u"parted");
    EXPECT_EQ(FGrid->GridCells(1, 0), u"parted");
    EXPECT_EQ(FGrid->GridCells(1, 2), u"1,1");
}

// Offsets that name no block holding the cell (a base replaced, a record given its encoding by hand)
// leave the cell on its own.
TEST_F(MergedCells, OffsetsThatNameNoBlockLeaveTheCellOnItsOwn) {
    FGrid->MergeCells(4, 4, 2, 2);
    FGrid->FreeCellPropertiesAt(4, 4);
    FGrid->GetCellProperties(4, 4);
    EXPECT_EQ(FGrid->CellSpan(5, 5), TPoint(0, 0));
    EXPECT_EQ(FGrid->CellExt(5, 5), TPoint(0, 0));
    FGrid->SplitCells(5, 5);
    EXPECT_TRUE(FGrid->PeekCellProperties(5, 5)->IsBaseCell());
    EXPECT_EQ(FGrid->MergeCount(), 0);

    FGrid->SetGridCells(1, 1, u"base");
    FGrid->SetGridCells(3, 1, u"own");
    FGrid->MergeCells(1, 1, 2, 1);
    TCellProperties* far = FGrid->GetCellProperties(3, 1);
    far->SetIsBaseCell(false);
    far->SetCellSpanX(2); // names (1, 1), whose block ends at column 2
    far->SetCellSpanY(0);
    EXPECT_EQ(FGrid->BaseCell(3, 1), TPoint(3, 1));
    EXPECT_EQ(FGrid->GetCellEx(3, 1), u"own");
}

TEST_F(MergedCells, TextOfABlockIsTheBaseCellsText) {
    FGrid->SetCellEx(4, 4, u"hidden");
    FGrid->MergeCells(2, 3, 3, 2);
    FGrid->SetCellEx(4, 4, u"block");
    EXPECT_EQ(FGrid->GridCells(2, 3), u"block");
    EXPECT_EQ(FGrid->GetCellEx(3, 3), u"block");
    EXPECT_EQ(FGrid->GridCells(4, 4), u"hidden") << "a non-base cell keeps its own stored text";
    ASSERT_EQ(FGrid->textChanged.size(), 1u);
    EXPECT_EQ(FGrid->textChanged[0], std::make_pair(2, 3));

    // The display event gets the base cell.
    FGrid->SetNormalRowCount(8);
    std::pair<Integer, Integer> asked;
    FGrid->OnGetDisplText = [&](TObject*, Integer c, Integer r, String&) { asked = {c, r}; };
    FGrid->GetCellEx(4, 4);
    EXPECT_EQ(asked, std::make_pair(2, 3));

    FGrid->SplitCells(3, 4);
    EXPECT_EQ(FGrid->GetCellEx(4, 4), u"hidden") << "the stored text shows again";
}

TEST_F(MergedCells, SpanComparisonsOfRowsAndColumns) {
    EXPECT_FALSE(FGrid->RowSpanIdentical(2, 3)) << "no vertical blocks at all";
    FGrid->MergeCells(1, 2, 1, 3); // rows 2..4 in column 1
    EXPECT_TRUE(FGrid->RowSpanIdentical(2, 4));
    FGrid->MergeCells(3, 3, 1, 2); // rows 3..4 in column 3: rows 2 and 4 are apart there
    EXPECT_TRUE(FGrid->RowSpanIdentical(2, 4)) << "column 3 does not hold row 2 in a block";
    EXPECT_TRUE(FGrid->RowSpanIdentical(3, 4));
    FGrid->MergeCells(5, 2, 1, 2); // rows 2..3 and then 4..5 in column 5
    FGrid->MergeCells(5, 4, 1, 2);
    EXPECT_FALSE(FGrid->RowSpanIdentical(2, 4)) << "column 5 holds them in different blocks";

    FGrid->FreeAllCellProperties();
    FGrid->MergeCells(2, 1, 3, 1); // columns 2..4 in row 1
    EXPECT_TRUE(FGrid->ColSpanIdentical(2, 4));
    FGrid->MergeCells(2, 5, 2, 1); // columns 2..3 in row 5: column 4 differs there
    EXPECT_FALSE(FGrid->ColSpanIdentical(2, 4));
    EXPECT_TRUE(FGrid->ColSpanIdentical(2, 3));
    EXPECT_FALSE(FGrid->ColSpanIdentical(5, 6)) << "never inside a common block";
}

class MergedCellsShown : public ShownGridTest {};

TEST_F(MergedCellsShown, BlockRectangleIsTheUnionOfItsCells) {
    FGrid->MergeCells(2, 3, 3, 2);
    const TRect first = FGrid->CalcCellRect(2, 3);
    const TRect last = FGrid->CalcCellRect(4, 4);
    const TRect block(first.Left, first.Top, last.Right, last.Bottom);
    EXPECT_EQ(FGrid->CellRect(3, 4), block);
    EXPECT_EQ(FGrid->CellRect(2, 3), block);
    EXPECT_EQ(FGrid->CellSize(4, 3), TPoint(block.Width(), block.Height()));
    EXPECT_EQ(FGrid->CellSize(6, 6), TPoint(FGrid->ColWidths(6), FGrid->RowHeights(6)));

    // Repainting any cell of the block repaints the whole block.
    ValidateRect(FGrid->Handle(), nullptr);
    FGrid->RepaintCell(4, 4);
    RECT update{};
    GetUpdateRect(FGrid->Handle(), &update, FALSE);
    EXPECT_EQ(TRect(update), block);

    // The computed rectangle of a plain cell is the framework's, also when it is scrolled.
    EXPECT_EQ(FGrid->CellRect(6, 6), FGrid->TCustomGrid::CellRect(6, 6));
    FGrid->SetColWidths(1, 30);
    FGrid->SetLeftCol(2);
    const TRect framework = FGrid->TCustomGrid::CellRect(3, 2);
    EXPECT_EQ(FGrid->CalcCellRect(3, 2),
              TRect(framework.Left, framework.Top, framework.Left + FGrid->ColWidths(3),
                    framework.Top + FGrid->RowHeights(2)));
    EXPECT_EQ(FGrid->CalcCellRect(0, 0).Left, 0) << "fixed cells do not scroll";
    EXPECT_EQ(FGrid->FixedColsWidth(), FGrid->ColWidths(0));
}

TEST_F(MergedCellsShown, BlockGeometryCostsTheSameAtTheBottomOfAHugeGrid) {
    constexpr Integer rows = 2000000;
    constexpr Integer bottom = 1999990;
    FGrid->SetRowCount(rows);
    FGrid->SetRowHeights(3, 30);
    FGrid->SetRowHeights(bottom + 1, 40);
    FGrid->MergeCells(2, 1, 2, 3);
    FGrid->MergeCells(2, bottom, 2, 3);
    FGrid->SetTopRow(bottom);
    // Column 2 follows the fixed column 0 and column 1; rows bottom.. follow the fixed row 0.
    EXPECT_EQ(FGrid->CellRect(3, bottom + 1), TRect(128, 24, 256, 24 + 24 + 40 + 24));
    EXPECT_EQ(FGrid->CellSize(3, bottom + 2), TPoint(128, 88));
    EXPECT_EQ(FGrid->CellSize(2, 1), TPoint(128, 24 + 24 + 30));

    // Every write repaints its block through its rectangle; the same writes cost the same at the top
    // and at the bottom (a sum from row 0 made the bottom thousands of times dearer). The view goes
    // back to the top, so only the row of the block differs.
    FGrid->SetTopRow(1);
    const auto writes = [this](Integer row) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            FGrid->SetCellEx(3, row + 1, IntToStr(i));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double top = writes(1);
    const double atBottom = writes(bottom);
    EXPECT_LT(atBottom, top * 20 + 0.05) << "top " << top << " s, bottom " << atBottom << " s";
    EXPECT_EQ(FGrid->GetCellEx(2, bottom), u"199");
}

TEST_F(MergedCellsShown, ABlockSizeDoesNotDependOnTheScrollPosition) {
    FGrid->MergeCells(0, 1, 3, 1); // the fixed column 0 and the scrolling columns 1 and 2
    const TPoint size = FGrid->CellSize(1, 1);
    EXPECT_EQ(size, TPoint(3 * FGrid->DefaultColWidth(), FGrid->DefaultRowHeight()));
    FGrid->SetLeftCol(3);
    EXPECT_EQ(FGrid->CellSize(1, 1), size);
    EXPECT_EQ(FGrid->CellSize(0, 1), size);
}

TEST_F(MergedCellsShown, TheEditorEditsABlockAtItsBaseOverTheWholeBlock) {
    FGrid->SetOptions(FGrid->Options() + TGridOptions{goEditing});
    FGrid->MergeCells(2, 2, 3, 2); // columns 2..4, rows 2..3
    FGrid->SetCellEx(2, 2, u"block");
    FGrid->textChanged.clear();
    // The cursor set straight onto a cell inside the block, where no key moved it to the base.
    FGrid->SetCol(3);
    FGrid->SetRow(3);
    FGrid->SetEditorMode(true);
    TInplaceEdit* editor = FGrid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), u"block");
    EXPECT_EQ(editor->BoundsRect(), FGrid->CellRect(2, 2)) << "over the whole block";

    editor->SetText(u"edited");
    EXPECT_EQ(FGrid->GetCellEx(4, 3), u"edited");
    EXPECT_EQ(FGrid->GridCells(3, 3), u"") << "the slot under the block stays empty";
    ASSERT_FALSE(FGrid->textChanged.empty());
    EXPECT_EQ(FGrid->textChanged.back(), std::make_pair(2, 2));

    // A plain cell keeps the framework's rectangle, and the editor follows the block when it scrolls.
    FGrid->SetEditorMode(false);
    FGrid->SetCol(6);
    FGrid->SetRow(6);
    FGrid->SetEditorMode(true);
    EXPECT_EQ(editor->BoundsRect(), FGrid->TCustomGrid::CellRect(6, 6));
    FGrid->SetEditorMode(false);
    FGrid->SetCol(2);
    FGrid->SetRow(2);
    FGrid->SetEditorMode(true);
    FGrid->SetLeftCol(2);
    EXPECT_EQ(editor->BoundsRect(), FGrid->CellRect(2, 2));
    EXPECT_EQ(editor->BoundsRect().Left, FGrid->ColWidths(0));
}

TEST_F(MergedCellsShown, ArrowKeysStepOverBlocks) {
    FGrid->MergeCells(2, 2, 3, 2); // columns 2..4, rows 2..3
    struct Case {
        const char* name;
        TPoint start;
        int key;
        TPoint expected;
    };
    for (const Case& c : {
             Case{"right from the base leaves the block", {2, 2}, VK_RIGHT, {5, 2}},
             Case{"down from the base leaves the block", {2, 2}, VK_DOWN, {2, 4}},
             Case{"right into a block lands on its base", {1, 3}, VK_RIGHT, {2, 2}},
             Case{"up into a block lands on its base", {3, 4}, VK_UP, {2, 2}},
             Case{"left from the base", {2, 2}, VK_LEFT, {1, 2}},
             Case{"up from the base", {2, 2}, VK_UP, {2, 1}},
         }) {
        SCOPED_TRACE(c.name);
        FGrid->SetCol(c.start.X);
        FGrid->SetRow(c.start.Y);
        Press(c.key);
        EXPECT_EQ(TPoint(FGrid->Col(), FGrid->Row()), c.expected);
    }

    // Inside the block (the cursor set there directly), left and up leave it on its near side.
    for (const auto& [key, expected] : {std::pair{VK_LEFT, TPoint(1, 3)}, std::pair{VK_UP, TPoint(4, 1)}}) {
        FGrid->SetCol(4);
        FGrid->SetRow(3);
        Press(key);
        EXPECT_EQ(TPoint(FGrid->Col(), FGrid->Row()), expected);
    }
}

} // namespace

// The full string grid's sorts, inserts and removes, each cell holding its own "col,row" text (the sort
// keys in column 1 excepted): a 2 x 2 block over columns 2-3, rows 3-4, and a block of columns 4-5 in
// row 6.
class MergedCellsAcrossChanges : public grid_testing::GridOnFormTest<TAdvStringGrid> {
protected:
    void SetUp() override {
        ShowGrid({.cols = 6, .rows = 8});
        const char16_t* keys[] = {u"", u"5", u"4", u"1", u"9", u"3", u"2", u"6"};
        for (Integer col = 0; col < 6; ++col)
            for (Integer row = 0; row < 8; ++row)
                FGrid->SetCells(col, row,
                                col == 1 ? String(keys[row]) : IntToStr(col) + u"," + IntToStr(row));
        FGrid->MergeCells(2, 3, 2, 2);
        FGrid->MergeCells(4, 6, 2, 1);
    }
};

TEST_F(MergedCellsAcrossChanges, BlocksSpanOnlyTheLinesThatMovedTogether) {
    struct Case {
        const char* name;
        void (*change)(TAdvStringGrid* grid);
        std::vector<CellAfter> cells;
        Integer blocks;
    };
    for (const Case& c : std::vector<Case>{
             // Ascending by column 1 the rows come as 3, 6, 5, 2, 1, 7, 4.
             {"sorted apart",
              [](TAdvStringGrid* g) { g->Sort(1, sdAscending); },
              {{{3, 1}, u"2,3", {2, 1, 3, 1}},
               {{2, 2}, u"2,6", {2, 2, 2, 2}}, // was taken into the block below its base
               {{5, 2}, u"4,6", {4, 2, 5, 2}},
               {{2, 7}, u"2,4", {2, 7, 2, 7}},
               {{3, 7}, u"3,4", {3, 7, 3, 7}}},
              2},
             {"a row inserted into the block",
              [](TAdvStringGrid* g) { g->InsertRows(4, 1); },
              {{{3, 3}, u"2,3", {2, 3, 3, 3}},
               {{2, 5}, u"2,4", {2, 5, 2, 5}},
               {{5, 7}, u"4,6", {4, 7, 5, 7}}},
              2},
             {"the base's row removed",
              [](TAdvStringGrid* g) { g->RemoveRows(3, 1); },
              {{{2, 3}, u"2,4", {2, 3, 2, 3}},
               {{3, 3}, u"3,4", {3, 3, 3, 3}},
               {{5, 5}, u"4,6", {4, 5, 5, 5}}},
              1},
             {"a column of the block removed",
              [](TAdvStringGrid* g) { g->RemoveCols(3, 1); },
              {{{2, 4}, u"2,3", {2, 3, 2, 4}},
               {{3, 3}, u"4,3", {3, 3, 3, 3}},
               {{4, 6}, u"4,6", {3, 6, 4, 6}}},
              2},
             {"a column inserted into the block",
              [](TAdvStringGrid* g) { g->InsertCols(3, 1); },
              {{{2, 4}, u"2,3", {2, 3, 2, 4}},
               {{4, 3}, u"3,3", {4, 3, 4, 3}},
               {{6, 6}, u"4,6", {5, 6, 6, 6}}},
              2},
         }) {
        SCOPED_TRACE(c.name);
        TearDown(); // each case on a grid of its own
        SetUp();
        c.change(FGrid);
        ExpectCells(FGrid, c.cells);
        EXPECT_EQ(FGrid->MergeCount(), c.blocks);
    }
}

// A selected block whose column is dragged away: the cells left behind and the one that went copy their
// own texts.
TEST_F(MergedCellsAcrossChanges, ASplitOffCellCopiesItsOwnText) {
    FGrid->MergeCells(2, 1, 2, 1);
    FGrid->SetSelection(TGridRect{2, 1, 3, 1});
    FGrid->MoveColumn(3, 5);
    FGrid->SetSelection(TGridRect{5, 1, 5, 1});
    EXPECT_EQ(FGrid->GetSelectionAsText(), u"3,1");
    FGrid->SetSelection(TGridRect{2, 1, 3, 1});
    EXPECT_EQ(FGrid->GetSelectionAsText(), u"2,1\t4,1");
}
