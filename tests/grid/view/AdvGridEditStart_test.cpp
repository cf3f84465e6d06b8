// Tests of the edit start: which cells edit, with which kind, and through which editor.
#include <string>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "grid/engine/AdvGridUnit.h"
#include "platform/framework/StdEdit.h"

namespace {

using namespace gridedit_fixtures;
using EditStartTest = EditTest;

// Each case forces one editor kind through OnGetEditorType and starts an edit at column 2, row 3.
// It then checks two things apart: whether the default text editor appears, and whether EditMode
// is on. Kinds such as the check box or a spin cell turn EditMode on without showing the text
// editor.
TEST_F(EditStartTest, TheCellsKindDecidesWhetherAndHowItEdits) {
    struct Case {
        const char* name;
        TEditorType kind;
        bool textEditor; // the default text editor shows
        bool editMode;   // edit mode is on afterwards
    };
    const Case cases[] = {
        {"edNone never edits", edNone, false, false},
        {"edNormal edits as text", edNormal, true, true},
        {"edNumeric edits as text", edNumeric, true, true},
        {"a data check box shows no editor but edits", edDataCheckBox, false, true},
        {"edCustom without a link shows no editor but edits", edCustom, false, true},
        {"a spin cell opens the spin editor", edSpinEdit, false, true},
        {"a control drop-down cell opens its own editor", edControlDropDown, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures c by reference and is replaced on every pass, so each case sees
        // only its own kind.
        grid->OnGetEditorType = [&](TObject*, Integer, Integer, TEditorType& kind) { kind = c.kind; };
        // The cell holds "x" so that the text-editor cases can check that the editor loads the
        // cell's value.
        grid->SetCells(2, 3, u"x");
        EditAt(2, 3);
        EXPECT_EQ(EditorShown(), c.textEditor);
        EXPECT_EQ(grid->EditMode(), c.editMode);
        if (c.textEditor) {
            EXPECT_EQ(EditorText(), u"x");
        }
        // Moving on ends whatever edit there was.
        grid->SetRow(4);
        // Pump runs the queued messages, so the row change can end the edit before EditMode and
        // the editor are read. It also leaves the grid out of edit mode for the next case.
        Pump();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_FALSE(EditorShown());
    }
}

// With FocusHelper.Enabled an edit start rings the cell with the focus frame, for the text editor and
// for a special editor alike; an accepted value takes it away.
TEST_F(EditStartTest, AnEditRingsItsCellWithTheFocusFrame) {
    // Walks the top-level windows looking for a visible layered window around the cell. Its screen
    // rectangle reaches 4 pixels out at the top and left and 5 at the right and bottom. A cell at
    // screen (100,200), 64 by 20, wants {96,196,169,225}.
    auto ringShown = [&](Integer col, Integer row) {
        const TRect cell = grid->CellRect(col, row);
        const TPoint origin = grid->ClientToScreen(TPoint(cell.Left, cell.Top));
        const RECT want{origin.X - 4, origin.Y - 4, origin.X + cell.Width() + 5,
                        origin.Y + cell.Height() + 5};
        // GetTopWindow(nullptr) starts at the top of the z-order, and GW_HWNDNEXT steps to each
        // following window until it returns null.
        for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(w, &r);
            if (IsWindowVisible(w) && EqualRect(&r, &want) &&
                (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED))
                return true;
        }
        return false;
    };
    // The ring is checked once for the text editor and once for a special editor.
    for (const TEditorType kind : {edNormal, edSpinEdit}) {
        SCOPED_TRACE(static_cast<int>(kind));
        grid->OnGetEditorType = [&](TObject*, Integer, Integer, TEditorType& k) { k = kind; };
        EditAt(2, 3);
        // FocusHelper has not been enabled yet here, so no ring may show; Escape then cancels this
        // edit before the switch.
        EXPECT_FALSE(ringShown(2, 3)) << "FocusHelper off";
        Press(VK_ESCAPE);
        grid->FocusHelper()->SetEnabled(true);
        EditAt(2, 4);
        EXPECT_TRUE(ringShown(2, 4));
        EXPECT_EQ(FocusWindowGrid, grid);
        Press(VK_RETURN);
        EXPECT_FALSE(ringShown(2, 4)) << "accepted";
        // Switching it off again lets the next kind's first check start with no ring.
        grid->FocusHelper()->SetEnabled(false);
    }
}

TEST_F(EditStartTest, ClickControlCellsNeverOpenAnEditor) {
    // The check box makes the cell a click control, so EditAt there leaves both EditMode and the
    // editor off.
    grid->AddCheckBox(2, 3, false, false);
    EditAt(2, 3);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(EditorShown());
}

TEST_F(EditStartTest, DefaultEditorIsWhatTheHandlerStartsFrom) {
    grid->SetDefaultEditor(edPositiveNumeric);
    std::vector<TEditorType> seen;
    std::vector<std::pair<Integer, Integer>> cells;
    // The handler is handed the kind already set to the default editor, and it may change it. For
    // (2,2) it gets edPositiveNumeric and keeps it. For (3,2) it again gets edPositiveNumeric and
    // turns it into edUpperCase.
    grid->OnGetEditorType = [&](TObject*, Integer col, Integer row, TEditorType& kind) {
        seen.push_back(kind);
        cells.emplace_back(col, row);
        if (col == 3)
            kind = edUpperCase;
    };
    EditAt(2, 2);
    EXPECT_EQ(grid->EditControl(), edPositiveNumeric);
    EXPECT_EQ(grid->CurrentEditor(), edPositiveNumeric);
    // Only the column changes, so F2 starts the second edit at (3,2).
    grid->SetCol(3);
    Press(VK_F2);
    EXPECT_EQ(grid->EditControl(), edUpperCase);
    EXPECT_EQ(grid->CurrentEditor(), edUpperCase) << "the kind of the editor at work, not the default";
    // Both entries are the default, so each call starts from DefaultEditor and not from the kind
    // chosen the call before.
    EXPECT_EQ(seen, (std::vector<TEditorType>{edPositiveNumeric, edPositiveNumeric}));
    EXPECT_EQ(cells, (std::vector<std::pair<Integer, Integer>>{{2, 2}, {3, 2}}));
    // Without a handler the default kind edits.
    grid->OnGetEditorType = nullptr;
    // Row 5 of column 3; with no handler the column-3 change is gone and edPositiveNumeric edits.
    grid->SetRow(5);
    Press(VK_F2);
    EXPECT_EQ(grid->EditControl(), edPositiveNumeric);
}

TEST_F(EditStartTest, AMergedCellIsEditedThroughItsBase) {
    grid->SetOptions(grid->Options() - TGridOptions{goRangeSelect});
    grid->SetCells(2, 2, u"block");
    // As the moves below show, the merged block based at (2,2) covers (3,3). Editing goes through
    // the base: the handler is asked only for (2,2), and the typed text is stored there.
    grid->MergeCells(2, 2, 2, 2);
    std::vector<std::pair<Integer, Integer>> asked;
    grid->OnGetEditorType = [&](TObject*, Integer col, Integer row, TEditorType&) {
        asked.emplace_back(col, row);
    };
    grid->SetCol(3);
    grid->SetRow(3);
    EXPECT_EQ(grid->Col(), 2) << "the block's base becomes current";
    EXPECT_EQ(grid->Row(), 2);
    Press(VK_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(EditorText(), u"block");
    EXPECT_EQ(asked, (std::vector<std::pair<Integer, Integer>>{{2, 2}}));
    Type(u"!");
    // Enter accepts the editor's text with "!" appended and writes it to the base cell.
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 2), u"block!");
}

TEST_F(EditStartTest, EditabilityFollowsTheGridsSwitchesAndTheCell) {
    // The handler is passed the row before the column. IsEditable takes the column first, so the
    // cells of column 4 are refused.
    grid->OnCanEditCell = [](TObject*, Integer ARow, Integer ACol, bool& CanEdit) { CanEdit = ACol != 4; };
    EXPECT_TRUE(grid->IsEditable(2, 2));
    EXPECT_FALSE(grid->IsEditable(4, 2));
    // The handler would accept column 0; it is the grid that refuses the fixed cell.
    EXPECT_FALSE(grid->IsEditable(0, 2)) << "fixed cells are not editable";
    grid->SetOptions(grid->Options() - TGridOptions{goEditing});
    // Without goEditing even a cell the handler accepts is not editable.
    EXPECT_FALSE(grid->IsEditable(2, 2));
    grid->MouseActions()->SetRangeSelectAndEdit(true);
    EXPECT_TRUE(grid->IsEditable(2, 2)) << "RangeSelectAndEdit still asks the cell";
    EXPECT_FALSE(grid->IsEditable(4, 2));
}

TEST_F(EditStartTest, ShowCellEditStartsEditingAsF2DoesAndDisableEditingStopsIt) {
    grid->SetCells(3, 4, u"here");
    grid->SetCol(3);
    grid->SetRow(4);
    // ShowCellEdit opens the text editor on the current cell (3,4) with that cell's text.
    grid->ShowCellEdit();
    Pump();
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(EditorText(), u"here");
    // Escape ends the first edit, so the second ShowCellEdit starts outside edit mode.
    Press(VK_ESCAPE);
    grid->DisableEditing();
    grid->ShowCellEdit();
    Pump();
    EXPECT_FALSE(EditorShown());
    EXPECT_FALSE(grid->EditMode());
}

TEST_F(EditStartTest, TheInplaceCombosListOperations) {
    grid->AddComboString(u"red");
    grid->AddComboString(u"green");
    // RemoveComboString and SetComboSelectionString report whether the string is in the list.
    // GetComboIndex gives the cell text's position in the list, or -1 for "purple". SetComboIndex
    // writes the list entry into the cell. Index 5 of a two-entry list raises EStringListError.
    EXPECT_FALSE(grid->RemoveComboString(u"blue"));
    EXPECT_EQ(grid->GetComboCount(), 2);
    EXPECT_FALSE(grid->SetComboSelectionString(u"blue"));
    EXPECT_TRUE(grid->SetComboSelectionString(u"green"));
    grid->SetCells(2, 2, u"purple");
    EXPECT_EQ(grid->GetComboIndex(2, 2), -1);
    grid->SetComboIndex(2, 2, 1);
    EXPECT_EQ(grid->Cells(2, 2), u"green");
    EXPECT_EQ(grid->GetComboIndex(2, 2), 1);
    EXPECT_THROW(grid->SetComboIndex(2, 2, 5), EStringListError);
    EXPECT_TRUE(grid->RemoveComboString(u"red"));
    EXPECT_EQ(grid->GetComboCount(), 1);
}

TEST_F(EditStartTest, ARightToLeftGridPlacesSpecialEditorsOnePixelIn) {
    const TRect cell = grid->CellRect(2, 2);
    // SpecialEditorPlace gives a left edge L, width W, height H and rectangle R. Left to right it
    // starts at the cell's left, one pixel short in width and height. Right to left, R moves one
    // pixel in: for a cell from 40 to 80, ltr L is 40 and W is 39, while rtl R.Left is 41.
    const auto ltr = grid->SpecialEditorPlace(2, 2);
    EXPECT_EQ(ltr.L, cell.Left);
    EXPECT_EQ(ltr.W, cell.Right - cell.Left - 1);
    EXPECT_EQ(ltr.H, cell.Bottom - cell.Top - 1);
    grid->SetBiDiMode(bdRightToLeft);
    const auto rtl = grid->SpecialEditorPlace(2, 2);
    EXPECT_EQ(rtl.L, rtl.R.Left);
    EXPECT_EQ(rtl.R.Left, grid->CellRect(2, 2).Left + 1);
    EXPECT_EQ(rtl.W, rtl.R.Right - rtl.R.Left - 1);
}

} // namespace
