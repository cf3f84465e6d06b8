// The grid's side of the drop-down editors: the control look's header and footer, and the link every
// drop-down wrapper shares, seen through the control editor placed over a cell: Escape gives the cell's
// text back, committing keys store and validate, Tab follows goTabs, text changes reach OnEditChange and
// Alt+Down stays the drop-down's own.
#include <string>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "dropdown/AdvDropDown.h"
#include "grid/view/AdvGridDropDowns.h"
#include "platform/framework/Messages.h"
#include "platform/win32/wininput.h"

namespace {

using namespace gridedit_fixtures;

TEST(ControlLookDropDowns, HoldsAHeaderAndFooterAndCopiesThem) {
    TControlLook source(nullptr), target(nullptr);
    ASSERT_NE(source.DropDownHeader(), nullptr);
    ASSERT_NE(source.DropDownFooter(), nullptr);
    EXPECT_EQ(source.DropDownHeader()->Height(), 22);
    EXPECT_EQ(source.DropDownHeader()->Font()->Name(), u"Tahoma");
    source.DropDownHeader()->SetCaption(u"Pick a module");
    source.DropDownFooter()->SetSizeGrip(false);
    source.DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    target.Assign(&source);
    EXPECT_EQ(target.DropDownHeader()->Caption(), u"Pick a module");
    EXPECT_FALSE(target.DropDownFooter()->SizeGrip());
    EXPECT_EQ(target.DropDownFooter()->Buttons()->Count(), 1);
    EXPECT_NE(target.DropDownHeader(), source.DropDownHeader()) << "copied, not shared";
    THeaderAppearance header(nullptr);
    header.SetHeight(30);
    target.SetDropDownHeader(&header);
    EXPECT_EQ(target.DropDownHeader()->Height(), 30);
}

class GridDropDownTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        grid->SetCells(1, 1, u"cell");
        grid->SetCells(2, 1, u"next");
        grid->SetCol(1);
        grid->SetRow(1);
        editor = new TGridControlDropDown(grid);
        editor->SetParent(grid);
        editor->SetBounds(64, 22, 64, 22);
        editor->SetVisible(true);
        editor->SetTextDirect(u"typed");
        editor->SetFocus();
        Pump();
    }
    void TearDown() override {
        grid->OnEditChange = nullptr;
        grid->OnCellValidate = nullptr;
        EditTest::TearDown();
    }
    bool Wants(Word key) { return editor->Perform(CM_WANTSPECIALKEY, key, 0) != 0; }

    TGridControlDropDown* editor = nullptr;
};

TEST_F(GridDropDownTest, OnlyAGridMayOwnAWrapper) {
    TForm owner(nullptr, 0);
    try {
        TGridControlDropDown wrong(&owner);
        FAIL() << "a form was taken for a grid";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), u"Invalid class typecast");
    }
    EXPECT_EQ(editor->Link().Grid(), grid);
}

// Escape puts the cell's text back into the editor and hands the focus to the grid; with the drop-down
// open it closes it as well, and the cell keeps its text.
TEST_F(GridDropDownTest, EscapeRestoresTheCellAndFocusesTheGrid) {
    Press(VK_ESCAPE);
    EXPECT_EQ(editor->Text(), u"cell");
    EXPECT_EQ(GetFocus(), grid->Handle());

    editor->SetFocus();
    editor->ShowDropDown();
    editor->SetTextDirect(u"typed");
    Press(VK_ESCAPE);
    EXPECT_FALSE(editor->DroppedDown());
    EXPECT_EQ(grid->Cells(1, 1), u"cell");
    EXPECT_EQ(GetFocus(), grid->Handle());
}

// Enter stores the text in the current cell; Up commits the same way.
TEST_F(GridDropDownTest, EnterAndUpStoreThroughValidation) {
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(1, 1), u"typed");
    EXPECT_EQ(grid->Row(), 1) << "the grid does not advance without AdvanceOnEnter";

    editor->SetFocus();
    editor->SetTextDirect(u"up");
    Press(VK_UP);
    EXPECT_EQ(grid->Cells(1, 1), u"up");
    EXPECT_NE(GetFocus(), editor->Handle());
}

// Tab belongs to the editor only when the grid wants it: with goTabs it stores and moves on.
TEST_F(GridDropDownTest, TabFollowsGoTabs) {
    EXPECT_FALSE(Wants(VK_TAB));
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    EXPECT_TRUE(Wants(VK_TAB));
    Press(VK_TAB);
    EXPECT_EQ(grid->Cells(1, 1), u"typed");
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_NE(GetFocus(), editor->Handle()) << "the grid edits on in the next cell";
}

// Changes of the text reach OnEditChange with the grid's current cell; Alt+Down opens the drop-down and
// the edit goes on.
TEST_F(GridDropDownTest, ChangesReachTheGridAndAltDownStaysTheDropDowns) {
    std::vector<std::u16string> changes;
    grid->OnEditChange = [&](TObject* sender, Integer col, Integer row, const String& value) {
        EXPECT_EQ(sender, grid);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 1);
        changes.push_back(value);
    };
    win32::input::TypeCharacter(u'!');
    Pump();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), editor->Text());
    win32::input::Key(VK_MENU, true);
    win32::input::PressKey(VK_DOWN);
    win32::input::Key(VK_MENU, false);
    Pump();
    EXPECT_TRUE(editor->DroppedDown());
    EXPECT_EQ(grid->Cells(1, 1), u"cell") << "opening stores nothing";
    editor->HideDropDown(false);
}

} // namespace
