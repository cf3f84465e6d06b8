// Tests of grouping the full string grid by a column: the shapes Group and SubGroup make, their round
// trips through UnGroup and SubUnGroup, the group calculations, and the guards that keep the grid whole
// while messages are processed or an exception passes.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/grid/engine/HiddenStoreChecking.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "tests/grid/GridFixture.h"

namespace {

using advgrid_fixtures::CheckHiddenStore;
using advgrid_fixtures::THiddenStoreGrid;

// A grid whose row insertions and removals can be made to fail, and whose window runs grouping calls
// when it gets WM_APP.
class TGroupGrid : public THiddenStoreGrid {
public:
    using THiddenStoreGrid::THiddenStoreGrid;

    // The counter is tested before it is decremented. With 1, the first call inserts and leaves 0.
    // The second call throws before the base inserts anything and leaves -1. Every later call
    // inserts normally. At -1 the counter is never touched.
    void InsertRows(Integer RowIndex, Integer RCount, bool UpdateCellControls = true) override {
        if (FailInsertAfter >= 0 && FailInsertAfter-- == 0)
            throw std::runtime_error("insert failed");
        THiddenStoreGrid::InsertRows(RowIndex, RCount, UpdateCellControls);
    }
    // While FailRemove is set, every removal throws before the base removes a row, so the grid's
    // rows stay as they were at the call.
    void RemoveRows(Integer RowIndex, Integer RCount) override {
        if (FailRemove)
            throw std::runtime_error("remove failed");
        THiddenStoreGrid::RemoveRows(RowIndex, RCount);
    }

    int FailInsertAfter = -1; // insertions that still succeed, -1 for all
    bool FailRemove = false;
    int Messages = 0; // WM_APP handled
    // GroupBusy() as read by the last WM_APP handled; the message test expects it true because the
    // message arrives while Group runs.
    bool BusySeen = false;

protected:
    // On WM_APP the window counts the message and records the busy flag, then calls each grouping
    // step and QSort in turn. The message test expects none of them to alter the grid the outer
    // Group produces. WM_APP is not passed on to the base window procedure, but every other
    // message is.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_APP) {
            ++Messages;
            BusySeen = GroupBusy();
            Group(1);
            UnGroup();
            SubGroup(1);
            SubUnGroup(1);
            QSort();
            return;
        }
        THiddenStoreGrid::WndProc(Message);
    }
};

// One fixed row and column. Columns: 1 name, 2 key, 3 sub key, 4 value; the rows of Rows() below.
class AdvGridGroupTest : public grid_testing::GridOnFormTest<TGroupGrid> {
protected:
    // One data row's texts for columns 1 to 4, in that order.
    struct Data {
        const char16_t* name;
        const char16_t* key;
        const char16_t* sub;
        const char16_t* value;
    };

    // The grid is shown on a form, unfocused and without border or scroll bars, so it has a window
    // handle that the message test posts WM_APP to.
    void SetUp() override {
        ShowGrid({.form = {0, 0, 600, 400},
                  .bounds = {0, 0, 500, 300},
                  .border = std::nullopt,
                  .scrollBars = std::nullopt,
                  .focused = false});
    }

    // Rebuilds the grid to five columns and one row more than given: row 0 holds the captions,
    // column 0 stays blank, and data row i lands in row i + 1. Loops call it again for each case,
    // so every case starts from the same texts.
    void Make(const std::vector<Data>& rows) {
        FGrid->SetColCount(5);
        FGrid->SetRowCount(static_cast<Integer>(rows.size()) + 1);
        const char16_t* captions[] = {u"", u"Name", u"Key", u"Sub", u"Value"};
        for (Integer c = 0; c < 5; ++c)
            FGrid->SetGridCell(c, 0, captions[c]);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Integer r = static_cast<Integer>(i) + 1;
            FGrid->SetGridCell(1, r, rows[i].name);
            FGrid->SetGridCell(2, r, rows[i].key);
            FGrid->SetGridCell(3, r, rows[i].sub);
            FGrid->SetGridCell(4, r, rows[i].value);
        }
    }
    // Keys A, A, A, B and sub keys x, x, y, z: grouping by key gives groups of three rows and one
    // row, and grouping by sub key gives groups of two, one and one.
    static std::vector<Data> Rows() {
        return {{u"n1", u"A", u"x", u"1"},
                {u"n2", u"A", u"x", u"2"},
                {u"n3", u"A", u"y", u"3"},
                {u"n4", u"B", u"z", u"4"}};
    }
    // The displayed rows below the fixed row: a node as "[<texts of columns 1 and 3>/<span>]", a
    // summary row as "()", any other row as the texts of its columns from 1 on, joined by commas.
    std::vector<std::string> Shape() {
        std::vector<std::string> shape;
        for (Integer r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r) {
            std::string line;
            // The span counts the node row with its rows, so group A over n1 to n3 reads "[A/4]",
            // with or without a summary row after it.
            if (FGrid->IsNode(r)) {
                // Columns 1 and 3 are joined because a group header shows its text in column 1 and
                // a subgroup header in column 3, so one format covers both.
                line = "[" + Utf8(FGrid->GridCells(1, r) + FGrid->GridCells(3, r)) + "/" +
                       std::to_string(FGrid->GetNodeSpan(r)) + "]";
            } else if (FGrid->IsSummary(r)) {
                line = "()";
            } else {
                for (Integer c = 1; c < FGrid->ColCount(); ++c)
                    line += (c > 1 ? "," : "") + Utf8(FGrid->GridCells(c, r));
            }
            shape.push_back(line);
        }
        return shape;
    }
    // Narrows each UTF-16 code unit to one char, which reads the ASCII texts used here as they
    // are.
    static std::string Utf8(const String& text) { return std::string(text.begin(), text.end()); }
};

TEST_F(AdvGridGroupTest, GroupShapesAndUnGroupRestores) {
    struct Case {
        const char* name;
        bool summary;
        bool merge;
        std::vector<std::string> shape;
    };
    const Case cases[] = {
        {"plain", false, false, {"[A/4]", "n1,x,1", "n2,x,2", "n3,y,3", "[B/2]", "n4,z,4"}},
        {"summaries", true, false, {"[A/4]", "n1,x,1", "n2,x,2", "n3,y,3", "()", "[B/2]", "n4,z,4", "()"}},
        {"merged", true, true, {"[A/4]", "n1,x,1", "n2,x,2", "n3,y,3", "()", "[B/2]", "n4,z,4", "()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(Rows());
        // Column 2 is the one grouped away; its width of 77 is expected back after UnGroup.
        FGrid->SetColWidths(2, 77);
        FGrid->Grouping()->SetSummary(c.summary);
        FGrid->Grouping()->SetMergeHeader(c.merge);
        FGrid->Grouping()->SetMergeSummary(c.merge);
        FGrid->Grouping()->SetHeaderColor(clYellow);
        // Grouping by the key column removes it, so ColCount drops from 5 to 4 and the key text
        // shows only in the headers.
        FGrid->Group(2);
        EXPECT_EQ(FGrid->GroupColumn(), 2);
        EXPECT_EQ(FGrid->ColCount(), 4) << "the grouped column is gone";
        EXPECT_EQ(Shape(), c.shape);
        // Row 1 is group A's header; its cells are merged only when merging is on.
        EXPECT_EQ(FGrid->IsMergedCell(1, 1), c.merge);
        // Row 5 is group A's summary row when summaries are on, and group B's header in the plain
        // case, where merging is off as well.
        EXPECT_EQ(FGrid->IsMergedCell(1, 5), c.merge) << "the summary row or the second header";
        EXPECT_EQ(FGrid->Colors(1, 1), clYellow);
        EXPECT_EQ(FGrid->Row(), 1);
        CheckHiddenStore(*FGrid);

        // Group A is collapsed before ungrouping, so UnGroup must also bring back rows hidden
        // under a node.
        FGrid->ContractNode(1);
        FGrid->UnGroup();
        EXPECT_EQ(FGrid->GroupColumn(), -1);
        EXPECT_EQ(FGrid->GetNodeCount(), 0);
        EXPECT_EQ(FGrid->ColCount(), 5);
        EXPECT_EQ(FGrid->ColWidths(2), 77);
        EXPECT_EQ(FGrid->GridCells(2, 0), u"Key");
        EXPECT_EQ(Shape(), (std::vector<std::string>{"n1,A,x,1", "n2,A,x,2", "n3,A,y,3", "n4,B,z,4"}));
        // Merges made for headers and summaries must be gone from every row, the fixed row
        // included.
        for (Integer r = 0; r < FGrid->RowCount(); ++r)
            EXPECT_FALSE(FGrid->IsMergedCell(1, r)) << "row " << r;
        CheckHiddenStore(*FGrid);
    }
}

TEST_F(AdvGridGroupTest, GroupColumnSetterAndColumnsThatDoNotGroup) {
    Make(Rows());
    // Zero and negative columns are ignored by the setter, and Group(0) likewise leaves the five
    // rows ungrouped.
    for (Integer column : {0, -2}) {
        FGrid->SetGroupColumn(column);
        EXPECT_EQ(FGrid->GroupColumn(), -1) << column;
    }
    FGrid->Group(0);
    EXPECT_EQ(FGrid->GroupColumn(), -1);
    EXPECT_EQ(FGrid->RowCount(), 5);

    FGrid->SetGroupColumn(2);
    EXPECT_EQ(FGrid->GroupColumn(), 2);
    // An invalid column given to a grouped grid keeps the current grouping.
    FGrid->SetGroupColumn(0);
    EXPECT_EQ(FGrid->GroupColumn(), 2);
    // Grouping a grouped grid ungroups it first.
    FGrid->Group(3);
    EXPECT_EQ(FGrid->GroupColumn(), 3);
    // Column 3 is counted in the ungrouped grid, so the groups come from the sub keys x, y and z,
    // and the key column stays: name, key, value.
    EXPECT_EQ(Shape(),
              (std::vector<std::string>{"[x/3]", "n1,A,1", "n2,A,2", "[y/2]", "n3,A,3", "[z/2]", "n4,B,4"}));
    // Setting -1 ungroups and brings back the fifth column.
    FGrid->SetGroupColumn(-1);
    EXPECT_EQ(FGrid->GroupColumn(), -1);
    EXPECT_EQ(FGrid->ColCount(), 5);

    // A grid without data rows between its fixed and footer rows is not grouped.
    FGrid->SetRowCount(2);
    FGrid->SetFixedFooters(1);
    FGrid->Group(2);
    EXPECT_EQ(FGrid->GroupColumn(), -1);
    EXPECT_EQ(FGrid->ColCount(), 5);
}

TEST_F(AdvGridGroupTest, GroupCalculationsWriteIntoHeadersOrSummaries) {
    std::vector<std::vector<Integer>> calls;
    // The handler logs each call's column and row range and returns FromRow * 10 + ToRow, so the
    // written value shows which rows were passed.
    FGrid->OnGroupCalc = [&](TObject*, Integer ACol, Integer FromRow, Integer ToRow, double& Res) {
        calls.push_back({ACol, FromRow, ToRow});
        Res = FromRow * 10 + ToRow;
    };
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary);
        Make(Rows());
        FGrid->Grouping()->SetSummary(summary);
        FGrid->Group(2);
        // With summaries the group of B starts one row further down.
        const Integer b = summary ? 6 : 5;
        // Without summaries results go into a group's header row; with summaries they go into its
        // summary row. A's target is row 1 or 5, B's is row 5 or 8.
        const Integer aTarget = summary ? 5 : 1;
        const Integer bTarget = summary ? 8 : 5;
        // Column 3 is the value column once the key column is gone, so group A counts values 1, 2
        // and 3.
        FGrid->GroupCount(3);
        EXPECT_EQ(FGrid->GridCells(3, aTarget), u"3") << "three data rows";
        EXPECT_EQ(FGrid->GridCells(3, bTarget), u"1");

        // The sums are 1 + 2 + 3 = 6 for A and 4 for B, written with two decimals.
        FGrid->GroupSum(3);
        EXPECT_EQ(FGrid->GridCells(3, aTarget), u"6.00");
        EXPECT_EQ(FGrid->GridCells(3, bTarget), u"4.00");

        calls.clear();
        FGrid->GroupCustomCalc(3);
        // Ranges cover data rows only. Group A passes rows 2 to 4, so the handler returns 2 * 10 +
        // 4 = 24; group B passes its single row b + 1.
        EXPECT_EQ(calls, (std::vector<std::vector<Integer>>{{3, 2, 4}, {3, b + 1, b + 1}}));
        EXPECT_EQ(FGrid->GridCells(3, aTarget), u"24.00") << "written with the float format";

        // A contracted group is left out.
        FGrid->ContractNode(1);
        calls.clear();
        FGrid->GroupCustomCalc(2);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0][1], FGrid->DisplRowIndex(b) + 1);
        // Ungrouping leaves a flat grid for the next pass's Make.
        FGrid->UnGroup();
    }
}

// Sum, average, minimum, maximum and count also put their calculation on a visible floating footer;
// the other group calculations, and every one while the footer is hidden, leave the footer alone.
TEST_F(AdvGridGroupTest, GroupCalculationsSetTheFloatingFootersCalculation) {
    using Calc = void (*)(TAdvStringGrid&, Integer);
    struct Case {
        const char* name;
        Calc calc;
        TColumnCalcType footer;
    };
    // Only the five calculations with a footer counterpart map to one; custom, distinct and
    // standard deviation expect acNONE even with the footer shown.
    const Case cases[] = {
        {"sum", [](TAdvStringGrid& g, Integer c) { g.GroupSum(c); }, acSUM},
        {"average", [](TAdvStringGrid& g, Integer c) { g.GroupAvg(c); }, acAVG},
        {"minimum", [](TAdvStringGrid& g, Integer c) { g.GroupMin(c); }, acMIN},
        {"maximum", [](TAdvStringGrid& g, Integer c) { g.GroupMax(c); }, acMAX},
        {"count", [](TAdvStringGrid& g, Integer c) { g.GroupCount(c); }, acCOUNT},
        {"custom", [](TAdvStringGrid& g, Integer c) { g.GroupCustomCalc(c); }, acNONE},
        {"distinct", [](TAdvStringGrid& g, Integer c) { g.GroupDistinct(c); }, acNONE},
        {"standard deviation", [](TAdvStringGrid& g, Integer c) { g.GroupStdDev(c); }, acNONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(Rows());
        FGrid->Group(2);
        // The footer is read once per case; the first call runs while it is not visible, which
        // leaves its column calculation at acNONE.
        TFloatingFooter* footer = FGrid->FloatingFooter();
        c.calc(*FGrid, 3);
        EXPECT_EQ(footer->ColumnCalc(3), acNONE) << "no footer shows";

        footer->SetVisible(true);
        c.calc(*FGrid, 3);
        EXPECT_EQ(footer->ColumnCalc(3), c.footer);
        // All cases share one grid, so resetting the column calculation and hiding the footer
        // makes each case start from the same footer state.
        footer->SetColumnCalc(3, acNONE);
        footer->SetVisible(false);
        FGrid->UnGroup();
    }
}

TEST_F(AdvGridGroupTest, SubGroupSplitsGroupsAndSubUnGroupRefills) {
    Make(Rows());
    FGrid->Group(2);
    // Columns now: 1 name, 2 sub key, 3 value; the subgroup headers' texts go into column 3.
    FGrid->SubGroup(2);
    // SubGroup keeps the outer group column at 2.
    EXPECT_EQ(FGrid->GroupColumn(), 2);
    // Group A's span of 6 counts its header, the x and y subgroup headers and three data rows. The
    // data rows' sub key cells read empty, although the column itself stays.
    EXPECT_EQ(Shape(), (std::vector<std::string>{"[A/6]", "[x/3]", "n1,,1", "n2,,2", "[y/2]", "n3,,3",
                                                 "[B/3]", "[z/2]", "n4,,4"}));
    // Row 2 is subgroup x's header, one level below group A.
    EXPECT_EQ(FGrid->GetNodeLevel(2), 2);
    EXPECT_EQ(FGrid->GetParentRow(3), 2);
    EXPECT_EQ(FGrid->GetParentRow(2), 1);
    CheckHiddenStore(*FGrid);

    // Collapsing the outer group hides its subgroups, expanding shows them again.
    FGrid->ContractNode(2);
    FGrid->ContractNode(1);
    EXPECT_EQ(FGrid->RowCount(), 5);
    FGrid->ExpandAll();
    // Ten rows are the fixed row and all nine shape rows, including the x subgroup that had been
    // collapsed.
    EXPECT_EQ(FGrid->RowCount(), 10);

    // SubUnGroup puts the sub keys back into column 2 and drops the subgroup nodes, leaving the
    // shape of a plain Group.
    FGrid->SubUnGroup(2);
    EXPECT_EQ(Shape(), (std::vector<std::string>{"[A/4]", "n1,x,1", "n2,x,2", "n3,y,3", "[B/2]", "n4,z,4"}));
    EXPECT_EQ(FGrid->GetSubNodeCount(1), 0);
    EXPECT_EQ(FGrid->GetNodeLevel(1), 1);
    // The former n1 row is indented like any row directly under a node.
    EXPECT_EQ(FGrid->GetRowIndent(2), FGrid->CellNode()->NodeIndent());
    CheckHiddenStore(*FGrid);
}

// With a single data row there is nothing to split, so the grid is neither grouped nor changed.
TEST_F(AdvGridGroupTest, SubGroupOverOneDataRowDoesNothing) {
    Make({{u"n1", u"A", u"x", u"1"}});
    FGrid->SubGroup(2);
    EXPECT_EQ(FGrid->GroupColumn(), -1);
    EXPECT_EQ(Shape(), (std::vector<std::string>{"n1,A,x,1"}));
}

TEST_F(AdvGridGroupTest, NothingGroupsOrSortsWhileGroupProcessesMessages) {
    Make(Rows());
    // The message is queued before Group so it is waiting when Group lets the application process
    // messages.
    PostMessageW(FGrid->WindowHandle(), WM_APP, 0, 0);
    FGrid->Group(2);
    // WndProc ran exactly once, inside Group.
    EXPECT_EQ(FGrid->Messages, 1) << "Group let the application process its messages";
    // During Group the busy flag reads true, and the nested grouping and sort calls leave the grid
    // as the outer Group makes it, as the shape below shows.
    EXPECT_TRUE(FGrid->BusySeen);
    EXPECT_FALSE(FGrid->GroupBusy());
    EXPECT_EQ(FGrid->GroupColumn(), 2);
    EXPECT_EQ(Shape(), (std::vector<std::string>{"[A/4]", "n1,x,1", "n2,x,2", "n3,y,3", "[B/2]", "n4,z,4"}));
}

TEST_F(AdvGridGroupTest, AFailedGroupLeavesNoBusyFlagOrUpdateLockBehind) {
    Make(Rows());
    // The first InsertRows inside Group succeeds and the second throws.
    FGrid->FailInsertAfter = 1;
    EXPECT_THROW(FGrid->Group(2), std::runtime_error);
    // Once the exception leaves Group, the busy flag and the update lock are both released, and
    // the hidden store still keeps its rules.
    EXPECT_FALSE(FGrid->GroupBusy());
    EXPECT_FALSE(FGrid->LockUpdate());
    CheckHiddenStore(*FGrid);
}

TEST_F(AdvGridGroupTest, AFailedUnGroupPutsExpandOneBack) {
    Make(Rows());
    FGrid->Group(2);
    // ExpandOne is set so its value can be checked after UnGroup throws on its first row removal.
    FGrid->CellNode()->SetExpandOne(true);
    FGrid->FailRemove = true;
    EXPECT_THROW(FGrid->UnGroup(), std::runtime_error);
    // ExpandOne reads true again after the exception, and the busy flag and update lock are
    // released as well.
    EXPECT_TRUE(FGrid->CellNode()->ExpandOne());
    EXPECT_FALSE(FGrid->GroupBusy());
    EXPECT_FALSE(FGrid->LockUpdate());
    CheckHiddenStore(*FGrid);
}

} // namespace
