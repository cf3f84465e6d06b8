// Tests of the full string grid's selection state: the disjunct row, column and cell selections, their
// events and errors, the selection's text, and the row flags kept in step with hidden and removed rows.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/grid/engine/AdvGridTesting.h"
#include "tests/grid/engine/HiddenStoreChecking.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Forms.h"
#include "platform/framework/RichEdit.h"
#include "platform/rtl/Convert.h"

namespace {

using advgrid_fixtures::CheckHiddenStore;
using advgrid_fixtures::gLiveGraphics;
using advgrid_fixtures::THiddenStoreGrid;

// Copies a TIntList's items into a vector in list order, so that gtest can compare and print a
// whole list in one assertion; an empty list gives an empty vector.
std::vector<Integer> Entries(const TIntList* list) {
    std::vector<Integer> entries;
    for (Integer i = 0; i < list->Count(); ++i)
        entries.push_back(list->Items(i));
    return entries;
}

// Each test gets a fresh grid. SetUp requires gLiveGraphics to be 0 before the grid is made, and
// TearDown expects it back at 0 after the grid is deleted, so a test whose grid leaves that count
// raised fails at its own end rather than in a later test.
class AdvGridSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(gLiveGraphics, 0);
        // The grid has no owner, so the fixture alone frees it in TearDown.
        FGrid = new THiddenStoreGrid(nullptr);
    }
    void TearDown() override {
        // The grid is deleted before gLiveGraphics is read, so whatever the grid held is already
        // released when the count is checked.
        delete FGrid;
        EXPECT_EQ(gLiveGraphics, 0);
    }
    // A grid of cols x rows (one fixed row and column) whose cell (c, r) reads "c,r".
    void Make(Integer cols, Integer rows) {
        FGrid->SetColCount(cols);
        FGrid->SetRowCount(rows);
        // Fixed cells are written too, so row 0 and column 0 also read "c,r"; Make(3, 10) puts
        // "2,9" in the bottom right cell.
        for (Integer r = 0; r < rows; ++r)
            for (Integer c = 0; c < cols; ++c)
                FGrid->SetGridCell(c, r, IntToStr(c) + u"," + IntToStr(r));
    }
    // The displayed rows whose disjunct flag is set.
    std::vector<Integer> Flagged() {
        // Starts at row 0, so the fixed row's flag is reported even though SelectedRowList leaves
        // that row out.
        std::vector<Integer> rows;
        for (Integer r = 0; r < FGrid->RowCount(); ++r)
            if (FGrid->RowSelect(r))
                rows.push_back(r);
        return rows;
    }
    // Column 1's texts of the displayed rows from row 1 on.
    std::vector<String> Column1() {
        std::vector<String> texts;
        // Reads through GridCells for displayed rows only, so hidden or removed rows drop out of
        // the result.
        for (Integer r = 1; r < FGrid->RowCount(); ++r)
            texts.push_back(FGrid->GridCells(1, r));
        return texts;
    }

    // Created in SetUp and deleted in TearDown.
    THiddenStoreGrid* FGrid = nullptr;
};

TEST_F(AdvGridSelectionTest, RowFlagsFireTheirEventsOnlyForChangesAndListRowsInSelectionOrder) {
    Make(3, 10);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    std::vector<std::string> events;
    // Asked before each change; setting allow to false for row 7 vetoes that change.
    FGrid->OnRowDisjunctSelect = [&](TObject* sender, Integer row, bool state, bool& allow) {
        EXPECT_EQ(sender, FGrid);
        events.push_back("ask " + std::to_string(row) + (state ? " on" : " off"));
        allow = row != 7;
    };
    FGrid->OnRowDisjunctSelected = [&](TObject*, Integer row) {
        events.push_back("told " + std::to_string(row));
    };

    // A row beyond the flags reads unselected.
    EXPECT_FALSE(FGrid->RowSelect(9));
    FGrid->SetRowSelect(5, true);
    FGrid->SetRowSelect(2, true);
    FGrid->SetRowSelect(0, true);
    // The state a row has already fires nothing.
    FGrid->SetRowSelect(5, true);
    // Row 3 was never flagged, so clearing it is no change either: the expected events have no
    // "ask 3 off".
    FGrid->SetRowSelect(3, false);
    // A refusal keeps the row and tells nothing.
    FGrid->SetRowSelect(7, true);
    // Each accepted change gives "ask" then "told"; the vetoed row 7 gives "ask" alone.
    EXPECT_EQ(events, (std::vector<std::string>{"ask 5 on", "told 5", "ask 2 on", "told 2", "ask 0 on",
                                                "told 0", "ask 7 on"}));
    // Flagged lists rows in ascending order and includes the fixed row 0.
    EXPECT_EQ(Flagged(), (std::vector<Integer>{0, 2, 5}));
    // The fixed row is flagged but not listed.
    EXPECT_EQ(Entries(FGrid->SelectedRowList()), (std::vector<Integer>{5, 2}));
    // The count is 3 because it includes the fixed row 0, while the list has only 2 entries.
    EXPECT_EQ(FGrid->RowSelectCount(), 3);

    FGrid->SetRowSelect(5, false);
    EXPECT_EQ(Entries(FGrid->SelectedRowList()), (std::vector<Integer>{2}));
    // The fixed row's flag is cleared too, since Flagged checks row 0 as well.
    FGrid->ClearRowSelectAll();
    EXPECT_TRUE(Flagged().empty());
    EXPECT_TRUE(Entries(FGrid->SelectedRowList()).empty());
}

// With 100000 rows, any per-row search of the list shows up as run time; the assertions check only
// contents and order.
TEST_F(AdvGridSelectionTest, SelectingAndUnselectingManyRowsCostsAPass) {
    FGrid->SetColCount(2);
    FGrid->SetRowCount(100001);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    FGrid->SetRowSelect(7, true);
    // The second argument is a count, so this call flags rows 1..100000. Row 7 was already
    // flagged, so the total is 100000, not 100001, and row 7 keeps its first place.
    FGrid->SelectRows(1, 100000);
    EXPECT_EQ(FGrid->RowSelectCount(), 100000);
    ASSERT_EQ(FGrid->SelectedRowList()->Count(), 100000);
    EXPECT_EQ(FGrid->SelectedRowList()->Items(0), 7) << "the row selected first stays first";
    EXPECT_EQ(FGrid->SelectedRowList()->Items(1), 1);
    // Clears rows 1..60000, row 7 among them, so 40000 flags remain and the list now starts at row
    // 60001.
    FGrid->UnSelectRows(1, 60000);
    EXPECT_EQ(FGrid->RowSelectCount(), 40000);
    ASSERT_EQ(FGrid->SelectedRowList()->Count(), 40000);
    EXPECT_EQ(FGrid->SelectedRowList()->Items(0), 60001);
    // The rectangle is {Left, Top, Right, Bottom}, so it spans rows 10..20.
    FGrid->SetSelection(TGridRect{1, 10, 1, 20});
    FGrid->SelectionToRowSelect(true);
    // With All set, the 40000 earlier flags are dropped, leaving rows 10..20: 11 entries with row
    // 10 first.
    EXPECT_EQ(Entries(FGrid->SelectedRowList()).size(), 11u);
    EXPECT_EQ(FGrid->SelectedRowList()->Items(0), 10);
}

TEST_F(AdvGridSelectionTest, RowsAndColumnsOutsideTheGridRaise) {
    Make(4, 6);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    struct Case {
        const char* name;
        std::function<void()> call;
        const Char* message;
    };
    // Read errors on a row name the index, while write errors and column errors do not.
    const Case cases[] = {
        {"read row -1", [&] { FGrid->GetRowSelect(-1); }, u"Invalid row -1 accessed"},
        {"read row past the rows", [&] { FGrid->GetRowSelect(6); }, u"Invalid row 6 accessed"},
        {"write row -1", [&] { FGrid->SetRowSelect(-1, true); }, u"Invalid row accessed"},
        {"write row past the rows", [&] { FGrid->SetRowSelect(6, true); }, u"Invalid row accessed"},
        {"read column -1", [&] { FGrid->GetColSelect(-1); }, u"Invalid column accessed"},
        {"write column past the columns", [&] { FGrid->SetColSelect(4, true); }, u"Invalid column accessed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any exception other than EAdvGridError passes through the handler and fails the test.
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const EAdvGridError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // None of the failed writes left a flag behind.
    EXPECT_EQ(FGrid->RowSelectCount(), 0) << "nothing changed";
    // A hidden row still counts as a row.
    FGrid->HideRow(2);
    // Row 5 is the grid's last real row; writing it after hiding row 2 must still pass the bounds
    // check.
    EXPECT_NO_THROW(FGrid->SetRowSelect(5, true));
}

TEST_F(AdvGridSelectionTest, IsSelectedFollowsTheModeInUseAndNeverAFixedCell) {
    Make(5, 6);
    // Covers columns 1..2 and rows 1..3.
    FGrid->SetSelection(TGridRect{1, 1, 2, 3});
    EXPECT_TRUE(FGrid->IsSelected(2, 3));
    EXPECT_FALSE(FGrid->IsSelected(3, 3));

    // With two fixed columns, column 1 is fixed even though the rectangle still covers it.
    FGrid->SetFixedCols(2);
    EXPECT_FALSE(FGrid->IsSelected(1, 2)) << "a fixed column the rectangle covers";

    FGrid->MouseActions()->SetDisjunctColSelect(true);
    // Nine columns from column 3 are asked for, but only columns 3 and 4 exist in this 5-column
    // grid.
    FGrid->SelectCols(3, 9);
    EXPECT_TRUE(FGrid->IsSelected(4, 1));
    // In column mode the rectangle no longer decides, so cell (2,2), inside the old rectangle,
    // reads unselected.
    EXPECT_FALSE(FGrid->IsSelected(2, 2));
    EXPECT_EQ(FGrid->ColSelectCount(), 2) << "columns past the grid are skipped";
    // Clears one column from column 4, leaving only column 3.
    FGrid->UnSelectCols(4, 1);
    EXPECT_EQ(FGrid->ColSelectCount(), 1);

    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    FGrid->SelectRows(4, 5);
    EXPECT_TRUE(FGrid->IsSelected(2, 5));
    // Column 3 is still flagged but row 3 is not, and it is the row flag that decides.
    EXPECT_FALSE(FGrid->IsSelected(3, 3)) << "the row mode comes before the column mode";
    EXPECT_EQ(FGrid->RowSelectCount(), 2);

    FGrid->MouseActions()->SetDisjunctCellSelect(true);
    // Cells in columns 2..3 and rows 1..2 make four entries.
    FGrid->SelectCells(2, 1, 3, 2);
    EXPECT_TRUE(FGrid->IsSelected(3, 2));
    EXPECT_FALSE(FGrid->IsSelected(2, 5)) << "the cell mode comes first";
    EXPECT_EQ(FGrid->SelectedCellList()->Count(), 4);
    FGrid->ClearSelectedCells();
    EXPECT_EQ(FGrid->SelectedCellList()->Count(), 0);
}

TEST_F(AdvGridSelectionTest, ClearRowSelectLeavesNoCellShownSelected) {
    Make(4, 8);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    FGrid->SelectRows(2, 3);
    FGrid->ClearRowSelect();
    EXPECT_EQ(FGrid->RowSelectCount(), 0);
    // Turning the row mode off makes IsSelected consult the rectangle again, so every cell, fixed
    // ones included, must read unselected.
    FGrid->MouseActions()->SetDisjunctRowSelect(false);
    for (Integer r = 0; r < FGrid->RowCount(); ++r)
        for (Integer c = 0; c < FGrid->ColCount(); ++c)
            EXPECT_FALSE(FGrid->IsSelected(c, r)) << c << "," << r;
}

TEST_F(AdvGridSelectionTest, SelectionToRowSelectCopiesTheRectangleAboveTheFooters) {
    Make(4, 10);
    // In the 10-row grid, rows 8 and 9 become footers, so the rectangle's rows 5..9 copy only as
    // 5, 6 and 7.
    FGrid->SetFixedFooters(2);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    FGrid->SetRowSelect(2, true);
    FGrid->SetSelection(TGridRect{1, 5, 2, 9});
    FGrid->SelectionToRowSelect(false);
    EXPECT_EQ(Flagged(), (std::vector<Integer>{2, 5, 6, 7})) << "without All the rows outside stay";
    FGrid->SelectionToRowSelect(true);
    // With All set, row 2, which lies outside the rectangle, is unflagged.
    EXPECT_EQ(Flagged(), (std::vector<Integer>{5, 6, 7}));

    FGrid->MouseActions()->SetDisjunctColSelect(true);
    // Copies the rectangle's columns 1..2 as column flags.
    FGrid->SelectionToColSelect(true);
    EXPECT_TRUE(FGrid->ColSelect(1));
    EXPECT_TRUE(FGrid->ColSelect(2));
    EXPECT_FALSE(FGrid->ColSelect(3));
}

TEST_F(AdvGridSelectionTest, WritingRowMakesItTheDisjunctRowSelection) {
    Make(4, 10);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    // Moving the current row replaces the flags with that single row, so row 4 gives way to row 6.
    FGrid->SetRow(4);
    EXPECT_EQ(Flagged(), (std::vector<Integer>{4}));
    FGrid->SetRow(6);
    EXPECT_EQ(Flagged(), (std::vector<Integer>{6}));
    // The row check box of column 0 shows and sets the same flags.
    FGrid->MouseActions()->SetHotmailRowSelect(true);
    bool state = false;
    // Returns true when cell (0, 6) has a check box, and writes that box's state.
    ASSERT_TRUE(FGrid->GetCheckBoxState(0, 6, state));
    EXPECT_TRUE(state);
    // Unlike SetRow, toggling row 3's box adds it and leaves row 6 flagged.
    FGrid->ToggleCheckBox(0, 3);
    EXPECT_EQ(Flagged(), (std::vector<Integer>{3, 6}));
}

TEST_F(AdvGridSelectionTest, SelectedTextJoinsCellsByTabAndRowsByLineBreaks) {
    Make(4, 6);
    // The short texts keep the expected strings readable; cells left alone keep Make's "c,r".
    FGrid->SetCells(1, 1, u"a");
    FGrid->SetCells(2, 1, u"b");
    FGrid->SetCells(1, 2, u"c");
    FGrid->SetCells(2, 2, u"d");
    FGrid->SetSelection(TGridRect{1, 1, 2, 2});
    EXPECT_EQ(FGrid->SelectedText(), u"a\tb\r\nc\td") << "no line break after the last row";

    FGrid->DragDropSettings()->SetOleEntireRows(true);
    // Whole rows take every column, fixed column 0 included, so "0,1" and "3,1" come from Make.
    EXPECT_EQ(FGrid->SelectedText(), u"0,1\ta\tb\t3,1\r\n0,2\tc\td\t3,2");
    FGrid->DragDropSettings()->SetOleEntireRows(false);

    // A cell holding a line break, a tab or a double quote travels as the form spreadsheet programs
    // exchange: in double quotes, its own quotes doubled, so that a drop takes it as one cell; the
    // spreadsheet's own line break (character 11) only when asked.
    FGrid->SetMultilineCells(true);
    FGrid->SetCells(2, 2, u"d1\r\n\"d2\"");
    EXPECT_EQ(FGrid->SelectedText(), u"a\tb\r\nc\t\"d1\r\n\"\"d2\"\"\"");
    // A tab alone or a bare "\n" is also enough to quote a cell.
    FGrid->SetCells(1, 1, u"a\tb");
    FGrid->SetCells(2, 1, u"l1\nl2");
    EXPECT_EQ(FGrid->SelectedText(), u"\"a\tb\"\t\"l1\nl2\"\r\nc\t\"d1\r\n\"\"d2\"\"\"");
    FGrid->SetCells(1, 1, u"a");
    FGrid->SetCells(2, 1, u"b");
    FGrid->SetExcelClipboardFormat(true);
    // The CR LF pair inside the cell becomes a single \x0b; the literal is split so that the hex
    // escape ends at \x0b.
    EXPECT_EQ(FGrid->SelectedText(), u"a\tb\r\nc\t\"d1\x0b"
                                     u"\"\"d2\"\"\"");

    // Each flagged row is a line of its own, the last one too; hidden columns are left out.
    FGrid->SetExcelClipboardFormat(false);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    FGrid->SetRowSelect(1, true);
    FGrid->SetRowSelect(4, true);
    FGrid->HideColumn(2);
    FGrid->SetSelection(TGridRect{1, 1, 2, 1});
    // Row 1's line is "a" followed by real column 3's "3,1", with real column 2 skipped; row 4
    // reads the same columns.
    EXPECT_EQ(FGrid->SelectedText(), u"a\t3,1\r\n1,4\t3,4\r\n");
}

// Each cell gives the text it shows: a merged block's text once, in its base cell's place (the places it
// covers empty), and what a display-text event makes of it.
TEST_F(AdvGridSelectionTest, SelectedTextGivesWhatEachCellShows) {
    Make(4, 4);
    // Merges two columns by one row from (1,1), so (2,1) is covered and reads as empty text.
    FGrid->MergeCells(1, 1, 2, 1);
    FGrid->SetSelection(TGridRect{1, 1, 3, 2});
    EXPECT_EQ(FGrid->SelectedText(), u"1,1\t\t3,1\r\n1,2\t2,2\t3,2");
    // Wraps only column 3's texts, which shows that SelectedText passes each cell through this
    // event.
    FGrid->OnGetDisplText = [](TObject*, Integer c, Integer, String& value) {
        if (c == 3)
            value = u"[" + value + u"]";
    };
    EXPECT_EQ(FGrid->SelectedText(), u"1,1\t\t[3,1]\r\n1,2\t2,2\t[3,2]");
}

TEST_F(AdvGridSelectionTest, SelectedTextGivesRichTextAsPlainText) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 200);
    FGrid->SetParent(&form);
    Make(3, 3);
    auto* rich = new TRichEdit(&form);
    rich->SetParent(&form);
    rich->Lines()->Add(u"bold words");
    FGrid->RichToCell(1, 1, rich);
    // rfind with position 0 is a prefix test: the cell holds rich text that starts with "{\", so
    // the plain "bold words" below shows SelectedText converted it.
    ASSERT_EQ(FGrid->Cells(1, 1).rfind(u"{\\", 0), 0u);
    FGrid->SetSelection(TGridRect{1, 1, 2, 1});
    EXPECT_EQ(FGrid->SelectedText(), u"bold words\t2,1");
    // Detaches the grid before the form leaves scope, since the fixture, not the form, deletes the
    // grid in TearDown.
    FGrid->SetParent(nullptr);
}

TEST_F(AdvGridSelectionTest, RowFlagsTravelWithHiddenRows) {
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "by displayed row");
        // The second pass reuses the grid, so rows are unhidden and flags cleared first.
        Make(3, 12);
        FGrid->UnHideRowsAll();
        FGrid->MouseActions()->SetDisjunctRowSelect(true);
        FGrid->MouseActions()->SetRowSelectPersistent(persistent);
        FGrid->ClearRowSelectAll();
        // Flags rows 3 and 4 (two rows from row 3); with row 8 as well, the flags sit on real rows
        // 3, 4 and 8.
        FGrid->SelectRows(3, 2);
        FGrid->SetRowSelect(8, true);
        // Here the arguments are a range, so real rows 2 and 3 are hidden and real rows from 4 on
        // move up by two.
        FGrid->HideRows(2, 3);
        CheckHiddenStore(*FGrid);
        // Displayed row 2 is real row 4, displayed row 6 real row 8.
        std::vector<Integer> selected;
        for (Integer d = 1; d < FGrid->RowCount(); ++d)
            if (FGrid->IsSelected(1, d))
                selected.push_back(d);
        EXPECT_EQ(selected, (std::vector<Integer>{2, 6}));
        // Both branches mean real row 5: persistent mode takes the real index from
        // RealRowIndex(3), the other mode displayed row 3 itself.
        FGrid->SetRowSelect(persistent ? FGrid->RealRowIndex(3) : 3, true);
        FGrid->UnHideRowsAll();
        CheckHiddenStore(*FGrid);
        // Real row 3 was hidden while flagged, and real row 5 was flagged through its displayed
        // place, so rows 3, 4, 5 and 8 read selected.
        for (Integer r = 1; r < FGrid->RowCount(); ++r)
            EXPECT_EQ(FGrid->IsSelected(1, r), r == 3 || r == 4 || r == 5 || r == 8) << "row " << r;
    }
}

TEST_F(AdvGridSelectionTest, HidingByTheSelectionKeepsTheStoreSound) {
    Make(3, 12);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    for (Integer r : {2, 3, 6, 10})
        FGrid->SetRowSelect(r, true);
    FGrid->HideSelectedRows();
    CheckHiddenStore(*FGrid);
    // Rows 2, 3, 6 and 10 are gone from the display, and the rest keep their order.
    EXPECT_EQ(Column1(), (std::vector<String>{u"1,1", u"1,4", u"1,5", u"1,7", u"1,8", u"1,9", u"1,11"}));
    EXPECT_EQ(FGrid->RowSelectCount(), 0) << "the hidden rows' flags went with them";
    FGrid->UnHideRowsAll();
    CheckHiddenStore(*FGrid);
    EXPECT_EQ(FGrid->RowSelectCount(), 4);
    // Only the four flagged rows stay visible; the fixed row 0 also stays, but Column1 skips it.
    FGrid->HideUnSelectedRows();
    CheckHiddenStore(*FGrid);
    EXPECT_EQ(Column1(), (std::vector<String>{u"1,2", u"1,3", u"1,6", u"1,10"}));
    FGrid->UnHideRowsAll();
    CheckHiddenStore(*FGrid);
    EXPECT_EQ(FGrid->RowCount(), 12);
}

TEST_F(AdvGridSelectionTest, RemovalsAndClearingFollowTheDisjunctSelections) {
    Make(5, 10);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    for (Integer r : {2, 5, 6})
        FGrid->SetRowSelect(r, true);
    // With rows flagged, clearing empties the flagged rows' cells (row 5) and leaves the others
    // (row 4).
    FGrid->ClearSelection();
    EXPECT_EQ(FGrid->Cells(1, 5), u"");
    EXPECT_EQ(FGrid->Cells(1, 4), u"1,4");
    // Row 5's text is put back so the removal checks below read Make's texts.
    FGrid->SetCells(1, 5, u"1,5");

    // Removes rows 2, 5 and 6; the remaining rows close up in their old order.
    FGrid->RemoveSelectedRows();
    EXPECT_EQ(Column1(), (std::vector<String>{u"1,1", u"1,3", u"1,4", u"1,7", u"1,8", u"1,9"}));
    EXPECT_EQ(FGrid->RowSelectCount(), 0);
    // The removal must not leave updates locked.
    EXPECT_FALSE(FGrid->LockUpdate());

    // After the removal, displayed row 3 holds old row 4 and displayed row 5 holds old row 8.
    FGrid->SetRowSelect(3, true);
    FGrid->SetRowSelect(5, true);
    FGrid->RemoveUnSelectedRows();
    EXPECT_EQ(Column1(), (std::vector<String>{u"1,4", u"1,8"}));
    EXPECT_EQ(FGrid->RowSelectCount(), 0);

    FGrid->MouseActions()->SetDisjunctRowSelect(false);
    FGrid->MouseActions()->SetDisjunctColSelect(true);
    FGrid->SetColSelect(1, true);
    FGrid->SetColSelect(3, true);
    // Removing columns 1 and 3 of 5 leaves 0, 2 and 4; row 1 now holds old row 4's texts, so it
    // reads "2,4" and "4,4".
    FGrid->RemoveSelectedCols();
    EXPECT_EQ(FGrid->ColCount(), 3);
    EXPECT_EQ(FGrid->GridCells(1, 1), u"2,4");
    EXPECT_EQ(FGrid->GridCells(2, 1), u"4,4");
    EXPECT_EQ(FGrid->ColSelectCount(), 0);
    FGrid->SetColSelect(2, true);
    // Keeping column 2 (old column 4) leaves the fixed column 0 and that one column.
    FGrid->RemoveUnSelectedCols();
    EXPECT_EQ(FGrid->ColCount(), 2);
    EXPECT_EQ(FGrid->GridCells(1, 1), u"4,4");
    EXPECT_EQ(FGrid->ColSelectCount(), 0);
}

} // namespace
