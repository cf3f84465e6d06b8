// Tests of check boxes in cells: data check boxes and the checked texts, toggling each kind, the group
// check of outline nodes, states in hidden rows, whole columns, and removing checked rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"

namespace {

// Records one OnCheckBoxChange call. The defaulted == lets a test compare the whole ordered list
// of calls with a single EXPECT_EQ.
struct TChange {
    Integer col;
    Integer row;
    bool state;
    bool operator==(const TChange&) const = default;
};

// Uses a 3 x 8 grid whose column 0 labels each stored row, and records every check box change
// event in changes, in the order it fires.
class AdvGridCheckBoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FGrid = new TAdvStringGrid(nullptr);
        FGrid->SetColCount(3);
        FGrid->SetRowCount(8);
        // The labels show which stored row a displayed or surviving row is. For example, displayed
        // row 2 reads "r5" once rows 2 to 4 are hidden.
        for (Integer r = 0; r < 8; ++r)
            FGrid->SetCells(0, r, u"r" + IntToStr(r));
        FGrid->OnCheckBoxChange = [this](TObject*, Integer c, Integer r, bool s) {
            changes.push_back({c, r, s});
        };
    }
    void TearDown() override { delete FGrid; }

    // Reads the two-state form and fails the test, naming the cell, when there is no box to read.
    // In that case the false default is returned.
    bool State(Integer c, Integer r) {
        bool state = false;
        EXPECT_TRUE(FGrid->GetCheckBoxState(c, r, state)) << c << "," << r;
        return state;
    }
    // Same as State, but for the tri-state overload, with cbUnchecked as the fallback.
    TCheckBoxState TriState(Integer c, Integer r) {
        TCheckBoxState state = cbUnchecked;
        EXPECT_TRUE(FGrid->GetCheckBoxState(c, r, state)) << c << "," << r;
        return state;
    }
    // Makes displayed row ARow a node heading span rows, each of them at level 1.
    void MakeNode(Integer ARow, Integer span) { FGrid->AddNode(ARow, span); }

    TAdvStringGrid* FGrid = nullptr;
    std::vector<TChange> changes;
};

// Each case gives the prior text, the state passed in, the text afterwards and the state read
// back. A text that already means a state wins over the argument: "N" with true stays "N" and
// reads unchecked. A text meaning nothing, such as "" or "x", is replaced by the text of the
// passed state.
TEST_F(AdvGridCheckBoxesTest, DataCheckBoxesKeepATextThatMeansAStateAndWriteOneOtherwise) {
    struct Case {
        const char16_t* before;
        bool state;
        const char16_t* after;
        bool checked;
    };
    const Case cases[] = {{u"N", true, u"N", false},
                          {u"", true, u"Y", true},
                          {u"x", false, u"N", false},
                          {u"Y", false, u"Y", true}};
    // The cases fill rows 1 to 4 of column 1, which makes column 1 a data check box column.
    Integer r = 1;
    for (const Case& c : cases) {
        FGrid->SetCells(1, r, c.before);
        FGrid->AddCheckBox(1, r, c.state, true);
        EXPECT_EQ(FGrid->Cells(1, r), c.after) << r;
        EXPECT_EQ(State(1, r), c.checked) << r;
        EXPECT_TRUE(FGrid->HasDataCheckBox(1, r));
        ++r;
    }
    EXPECT_TRUE(FGrid->IsDataCheckBoxColumn(1));
    EXPECT_TRUE(IsDataCellType(FGrid, 1, 1));
    EXPECT_FALSE(FGrid->IsDataCheckBoxColumn(2));

    // A plain box keeps its state in its object; a text cell has none to read.
    FGrid->AddCheckBox(2, 1, true, false);
    EXPECT_TRUE(State(2, 1));
    EXPECT_EQ(FGrid->Cells(2, 1), u"");
    // Starts as true so the test can show that a failed read leaves the out-parameter as it was.
    bool untouched = true;
    EXPECT_FALSE(FGrid->GetCheckBoxState(2, 2, untouched));
    EXPECT_TRUE(untouched);
    EXPECT_FALSE(FGrid->IsChecked(2, 2));
}

// Bounds are taken against stored rows, so with 8 rows, 2 of them hidden, row 7 is still accepted.
TEST_F(AdvGridCheckBoxesTest, AddingOutsideTheStoredCellsRaisesInvalidCell) {
    FGrid->HideRows(2, 3);
    // Rows count the hidden ones: 6 displayed and 2 hidden.
    EXPECT_NO_THROW(FGrid->AddCheckBox(1, 7, true, false));
    // The cases are one row past the stored rows, one column past the 3 columns, a negative column
    // and a negative row.
    for (const auto& [c, r] : {std::pair{1, 8}, std::pair{3, 1}, std::pair{-1, 1}, std::pair{1, -1}}) {
        try {
            FGrid->AddCheckBox(c, r, true, false);
            ADD_FAILURE() << c << "," << r;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"Invalid cell");
        }
        // The tri-state overload checks the same bounds.
        EXPECT_THROW(FGrid->AddCheckBox(c, r, cbChecked), Exception);
    }
}

TEST_F(AdvGridCheckBoxesTest, CheckedTextFromTheEventDecidesAndIsWrittenByToggling) {
    // Only column 1 gets "1" as its checked text. The later assertions show the unchecked text
    // written is still "N".
    FGrid->OnGetCheckTrue = [](TObject*, Integer ACol, Integer, String& Value) {
        if (ACol == 1)
            Value = u"1";
    };
    FGrid->SetCells(1, 1, u"Y");
    FGrid->AddCheckBox(1, 1, true, true);
    EXPECT_FALSE(State(1, 1)) << "\"Y\" is not the checked text of column 1";

    // Passing false does not ask whether the cell may be edited. Going from unchecked to checked
    // writes the column's checked text from the event.
    EXPECT_TRUE(FGrid->ToggleCheck(1, 1, false));
    EXPECT_EQ(FGrid->Cells(1, 1), u"1");
    EXPECT_TRUE(State(1, 1));
    EXPECT_TRUE(FGrid->ToggleCheckBox(1, 1));
    EXPECT_EQ(FGrid->Cells(1, 1), u"N");
    // Both toggles fire an event, in order, each carrying the new state.
    EXPECT_EQ(changes, (std::vector<TChange>{{1, 1, true}, {1, 1, false}}));

    EXPECT_FALSE(FGrid->ToggleCheck(2, 1, false)) << "no check box";
    EXPECT_EQ(changes.size(), 2u);
}

// Column 1 is a plain two-state box and column 2 a tri-state box that starts unchecked. The
// toggles alternate, so their events interleave. The tri-state box cycles unchecked, grayed,
// checked, unchecked, so after three toggles it is back to unchecked.
TEST_F(AdvGridCheckBoxesTest, ToggleReportsTheNewCheckedStateOfEveryKind) {
    FGrid->AddCheckBox(1, 1, false, false);
    FGrid->AddCheckBox(2, 1, cbUnchecked);
    for (int i = 0; i < 3; ++i) {
        FGrid->ToggleCheck(1, 1, false);
        FGrid->ToggleCheck(2, 1, false);
    }
    EXPECT_EQ(changes,
              (std::vector<TChange>{
                  {1, 1, true}, {2, 1, false}, {1, 1, false}, {2, 1, true}, {1, 1, true}, {2, 1, false}}))
        << "a tri-state box goes grayed, checked, unchecked and reports checked when it becomes so";
    EXPECT_EQ(TriState(2, 1), cbUnchecked);

    // The row check box is the row's selection: toggling it never writes column 0.
    FGrid->MouseActions()->SetHotmailRowSelect(true);
    EXPECT_TRUE(FGrid->ToggleCheck(0, 3, false));
    EXPECT_EQ(FGrid->Cells(0, 3), u"r3");
}

// Row 1 is read-only and row 2 is refused by OnCanEditCell, whose second argument is the row.
// Asking (true) blocks both: no state, no text and no event changes.
TEST_F(AdvGridCheckBoxesTest, AskingToEditRefusesTheToggleOfACellThatMayNotBeEdited) {
    FGrid->SetOptions(FGrid->Options() + goEditing);
    FGrid->AddCheckBox(1, 1, false, false);
    FGrid->AddCheckBox(1, 2, false, true);
    FGrid->SetReadOnly(1, 1, true);
    FGrid->OnCanEditCell = [](TObject*, Integer ARow, Integer, bool& CanEdit) {
        if (ARow == 2)
            CanEdit = false;
    };

    EXPECT_FALSE(FGrid->ToggleCheck(1, 1, true));
    EXPECT_FALSE(FGrid->ToggleCheck(1, 2, true));
    EXPECT_FALSE(State(1, 1));
    EXPECT_EQ(FGrid->Cells(1, 2), u"N");
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(FGrid->ToggleCheck(1, 2, false)) << "without asking, the toggle goes through";
    EXPECT_EQ(FGrid->Cells(1, 2), u"Y");
}

TEST_F(AdvGridCheckBoxesTest, UndoingADataCheckBoxToggleWritesBackItsText) {
    // Wired in as the grid's undo/redo, so each toggle can be rewound with Undo.
    ZOvoReziDoviRuzo undo(nullptr);
    FGrid->SetUndoRedo(&undo);
    // Made checked: the toggles go unchecked and back, the registered texts following each toggle.
    FGrid->AddCheckBox(1, 1, true, true);
    // Two toggles from checked go "N" then "Y". Each Undo rewinds one toggle, giving "N" and then
    // "Y" again.
    FGrid->ToggleCheck(1, 1, false);
    FGrid->ToggleCheck(1, 1, false);
    EXPECT_EQ(FGrid->Cells(1, 1), u"Y");
    undo.Undo();
    EXPECT_EQ(FGrid->Cells(1, 1), u"N");
    undo.Undo();
    EXPECT_EQ(FGrid->Cells(1, 1), u"Y");
    // Detaches undo before it is destroyed at the end of the test, since the grid lives on until
    // TearDown.
    FGrid->SetUndoRedo(nullptr);
}

// With AutoCheckGroup on, the node row's tri-state box follows its children. One of three checked
// gives grayed, all three give checked, and unchecking the node unchecks every child.
TEST_F(AdvGridCheckBoxesTest, AutoCheckGroupCarriesTheNodeStateAndSumsTheChildrenUp) {
    FGrid->Grouping()->SetAutoCheckGroup(true);
    MakeNode(1, 4); // rows 2, 3, 4 are its children
    FGrid->AddCheckBox(1, 1, cbUnchecked);
    for (Integer r = 2; r <= 4; ++r)
        FGrid->AddCheckBox(1, r, false, false);
    FGrid->AddCheckBox(1, 5, false, false); // under no node

    // GetParentRow gives the node row for the node itself and for its children, and -1 for a row
    // outside any node.
    EXPECT_EQ(FGrid->GetParentRow(3), 1);
    EXPECT_EQ(FGrid->GetParentRow(1), 1);
    EXPECT_EQ(FGrid->GetParentRow(5), -1);

    FGrid->ToggleCheck(1, 3, false);
    EXPECT_EQ(TriState(1, 1), cbGrayed);
    FGrid->ToggleCheck(1, 2, false);
    FGrid->ToggleCheck(1, 4, false);
    EXPECT_EQ(TriState(1, 1), cbChecked);

    FGrid->ToggleCheck(1, 1, false); // checked node row goes unchecked, and its children with it
    EXPECT_EQ(TriState(1, 1), cbUnchecked);
    for (Integer r = 2; r <= 4; ++r)
        EXPECT_FALSE(State(1, r)) << r;
    FGrid->ToggleCheck(1, 5, false);
    EXPECT_EQ(TriState(1, 1), cbUnchecked) << "a row outside the block leaves the node alone";
}

// The node is collapsed, so its children are hidden and displayed row 2 shows stored row 5.
// Toggling the node still reaches each hidden child: the plain box, the data box, whose text
// becomes "Y", and the grayed tri-state box.
TEST_F(AdvGridCheckBoxesTest, ToggledCollapsedNodeSetsItsHiddenChildren) {
    FGrid->Grouping()->SetAutoCheckGroup(true);
    MakeNode(1, 4);
    FGrid->AddCheckBox(1, 1, cbUnchecked);
    FGrid->AddCheckBox(1, 2, false, false);
    FGrid->AddCheckBox(1, 3, false, true);
    FGrid->AddCheckBox(1, 4, cbGrayed);
    FGrid->GetCellGraphic(0, 1)->SetCellBoolean(true); // contracted
    FGrid->HideRows(2, 4);
    ASSERT_EQ(FGrid->Cells(0, 2), u"r5");

    FGrid->ToggleCheck(1, 1, false);
    EXPECT_EQ(TriState(1, 1), cbChecked);
    // Real rows: the hidden children read from their own records and texts.
    EXPECT_TRUE(State(1, 2));
    EXPECT_TRUE(State(1, 3));
    EXPECT_EQ(FGrid->GetCellsEx(1, 3), u"Y");
    EXPECT_EQ(TriState(1, 4), cbChecked);
}

// Column 1 boxes are checked on even rows and are data boxes from row 4 on. So rows 2 to 5 hold:
// plain checked, plain unchecked, data checked, data unchecked.
TEST_F(AdvGridCheckBoxesTest, StatesOfHiddenRowsAreReadAndSetAtTheirRealRow) {
    for (Integer r = 1; r <= 6; ++r)
        FGrid->AddCheckBox(1, r, r % 2 == 0, r > 3);
    FGrid->AddCheckBox(2, 2, cbGrayed);
    FGrid->HideRows(2, 4);

    // Rows 2 to 4 are hidden; real indexes reach them, displayed row 2 is real row 5.
    EXPECT_TRUE(State(1, 2));
    EXPECT_FALSE(State(1, 3));
    EXPECT_TRUE(State(1, 4));
    EXPECT_FALSE(State(1, 5));
    EXPECT_EQ(TriState(2, 2), cbGrayed);

    // Setting a hidden data box writes its text at the stored row.
    EXPECT_TRUE(FGrid->SetCheckBoxState(1, 4, false));
    EXPECT_EQ(FGrid->GetCellsEx(1, 4), u"N");
    EXPECT_TRUE(FGrid->SetCheckBoxState(1, 3, true));
    EXPECT_TRUE(State(1, 3));
    EXPECT_TRUE(FGrid->SetCheckBoxState(2, 2, cbChecked));
    // Row 3 is a plain box, so the tri-state setter refuses it and returns false.
    EXPECT_FALSE(FGrid->SetCheckBoxState(1, 3, cbChecked)) << "the tri-state form sets tri-state boxes only";
    EXPECT_TRUE(changes.empty()) << "setting is silent";

    FGrid->UnHideRowsAll();
    EXPECT_FALSE(State(1, 4));
    EXPECT_TRUE(State(1, 3));
    EXPECT_EQ(TriState(2, 2), cbChecked);
}

// Row 1 is already checked, so CheckAll fires only for row 2. The tri-state row 3 goes from grayed
// to checked without an event. UnCheckAll then fires for the two two-state rows only.
TEST_F(AdvGridCheckBoxesTest, NotifyingSettersFireOnlyOnAChange) {
    FGrid->AddCheckBox(1, 1, true, false);
    FGrid->AddCheckBox(1, 2, false, true);
    FGrid->AddCheckBox(1, 3, cbGrayed);
    FGrid->CheckAll(1);
    EXPECT_EQ(changes, (std::vector<TChange>{{1, 2, true}}));
    EXPECT_EQ(TriState(1, 3), cbChecked) << "set, but without an event";
    changes.clear();
    FGrid->UnCheckAll(1);
    EXPECT_EQ(changes, (std::vector<TChange>{{1, 1, false}, {1, 2, false}}));
    EXPECT_FALSE(FGrid->SetCheckBoxStateNotify(1, 3, true));
}

// The last row, 7, is a footer, rows 2 and 3 form a node, and row 5 is typed as a summary through
// its column 0 graphic. AddCheckBoxColumn skips the fixed, summary and footer rows, and gives the
// node row a tri-state box in the passed state.
TEST_F(AdvGridCheckBoxesTest, ColumnsOfCheckBoxesSkipSummariesAndFootersAndGiveNodesTriStateBoxes) {
    FGrid->SetFixedFooters(1);
    MakeNode(2, 2);
    FGrid->CreateCellGraphic(0, 5)->SetCellType(ctSummary);
    FGrid->AddCheckBoxColumn(1, true, false);
    EXPECT_EQ(FGrid->GetCellType(1, 0), ctEmpty) << "fixed row";
    EXPECT_EQ(FGrid->GetCellType(1, 1), ctCheckBox);
    EXPECT_EQ(FGrid->GetCellType(1, 2), ctTriStateCheckBox);
    EXPECT_EQ(TriState(1, 2), cbChecked);
    EXPECT_EQ(FGrid->GetCellType(1, 5), ctEmpty) << "summary row";
    EXPECT_EQ(FGrid->GetCellType(1, 6), ctCheckBox);
    EXPECT_EQ(FGrid->GetCellType(1, 7), ctEmpty) << "footer row";

    // With CheckAllCheck, the tri-state column also puts boxes in the fixed header row and the
    // footer row.
    FGrid->MouseActions()->SetCheckAllCheck(true);
    FGrid->AddTriStateCheckBoxColumn(2, cbGrayed);
    EXPECT_EQ(TriState(2, 0), cbGrayed);
    EXPECT_EQ(TriState(2, 7), cbGrayed);

    // Removing leaves radio buttons and a data box's text.
    FGrid->AddCheckBox(1, 3, true, true);
    FGrid->CreateCellGraphic(1, 4)->SetRadioButton(true, true, haLeft, vaTop, rgCol);
    FGrid->RemoveCheckBox(1, 4);
    EXPECT_EQ(FGrid->GetCellType(1, 4), ctRadioButton);
    FGrid->RemoveCheckBoxColumn(1);
    EXPECT_FALSE(FGrid->HasCheckBox(1, 1));
    EXPECT_FALSE(FGrid->HasCheckBox(1, 2));
    EXPECT_EQ(FGrid->Cells(1, 3), u"Y");
    EXPECT_EQ(FGrid->GetCellType(1, 4), ctRadioButton);
    EXPECT_TRUE(FGrid->IsClickControlCell(1, 4));
    EXPECT_FALSE(FGrid->IsClickControlCell(1, 5));
    EXPECT_TRUE(FGrid->IsInCheckBox(1, 4, 0, 0));
    // Column 2 still holds its tri-state boxes, and without PreciseCheckBoxCheck the given point
    // is not tested, even one outside the cell.
    EXPECT_TRUE(FGrid->IsInCheckBox(2, 4, 500, 500));
    EXPECT_FALSE(FGrid->IsInCheckBox(1, 5, 0, 0)) << "a cell without a box";
}

// With PreciseCheckBoxCheck only the 15-pixel square hits, right and bottom edges outside: at the top
// left of a left-aligned cell 2 pixels in, centred across a centred cell, and centred down for a box
// placed at the centre.
TEST_F(AdvGridCheckBoxesTest, PreciseCheckBoxCheckHitsOnlyTheBox) {
    FGrid->AddCheckBox(1, 2, false, false);
    FGrid->SetVAlignment(vtaCenter);
    FGrid->AddCheckBox(2, 3, false, false);
    FGrid->OnGetAlignment = [](TObject*, Integer, Integer ACol, TAlignment& HAlign, TVAlignment&) {
        if (ACol == 2)
            HAlign = taCenter;
    };
    // The left-aligned square spans Left+2 to Left+16, so Left+17 and Left+1 miss. For a
    // 64-pixel-wide centred cell, across is Left+24 and the square spans across to across+14.
    const TRect left = FGrid->CellRect(1, 2);
    const TRect centred = FGrid->CellRect(2, 3);
    const Integer across = centred.Left + (centred.Width() - 15) / 2;
    const Integer down = centred.Top + (centred.Height() - 15) / 2;
    struct Case {
        Integer col, row, x, y;
        bool hit;
    };
    const Case cases[] = {
        {1, 2, left.Left + 2, left.Top + 2, true},
        {1, 2, left.Left + 16, left.Top + 16, true},
        {1, 2, left.Left + 17, left.Top + 2, false},
        {1, 2, left.Left + 1, left.Top + 2, false},
        {1, 2, left.Left + 2, left.Top + 17, false},
        {1, 2, left.Left + 40, left.Top + 10, false},
        {2, 3, across, down, true},
        {2, 3, across + 14, down + 14, true},
        {2, 3, centred.Left + 2, centred.Top + 2, false},
        {2, 3, across, down - 1, false},
    };
    for (const Case& c : cases) {
        // Every case is checked both ways: without the option, any point in the cell hits.
        FGrid->MouseActions()->SetPreciseCheckBoxCheck(false);
        EXPECT_TRUE(FGrid->IsInCheckBox(c.col, c.row, c.x, c.y)) << "anywhere in the cell without it";
        FGrid->MouseActions()->SetPreciseCheckBoxCheck(true);
        EXPECT_EQ(FGrid->IsInCheckBox(c.col, c.row, c.x, c.y), c.hit)
            << c.col << "," << c.row << " at " << c.x << "," << c.y;
    }
    EXPECT_FALSE(FGrid->IsInCheckBox(1, 3, left.Left + 2, left.Top + 24)) << "a cell without a box";
}

// Checked rows are 2, 3 and 6, and data boxes are rows 5 and 6. Removing the checked rows leaves
// the fixed row 0 whatever its state, and row 7, which has no box.
TEST_F(AdvGridCheckBoxesTest, RemoveCheckedRowsRemovesExactlyTheRowsInTheAskedState) {
    FGrid->SetFixedRows(1);
    FGrid->AddCheckBox(1, 0, true, false); // fixed row: stays whatever its state
    for (Integer r = 1; r <= 6; ++r)
        FGrid->AddCheckBox(1, r, r == 2 || r == 3 || r == 6, r > 4);
    // Row 7 has no check box.
    FGrid->RemoveCheckedRows(1, true);
    std::vector<String> left;
    for (Integer r = 0; r < FGrid->RowCount(); ++r)
        left.push_back(FGrid->Cells(0, r));
    EXPECT_EQ(left, (std::vector<String>{u"r0", u"r1", u"r4", u"r5", u"r7"}));

    // Rows 1, 4 and 5 are the unchecked ones, so only the fixed row and row 7 remain.
    FGrid->RemoveCheckedRows(1, false);
    left.clear();
    for (Integer r = 0; r < FGrid->RowCount(); ++r)
        left.push_back(FGrid->Cells(0, r));
    EXPECT_EQ(left, (std::vector<String>{u"r0", u"r7"}));
}

} // namespace
