// The grid's time-picker editor over an edTimePickerDropDown cell: it opens on the cell's time without
// focus drawing, Up and Enter store the picked time, and Escape leaves the cell as it was.
#include "tests/grid/view/GridEditTesting.h"

#include "grid/view/AdvGridDropDowns.h"
#include "platform/rtl/DateTime.h"

namespace {

using namespace gridedit_fixtures;

class GridTimePickerTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        FormatSettings.TimeSeparator = u':';
        grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) {
            kind = edTimePickerDropDown;
        };
        grid->SetCells(1, 2, u"10:20:00");
        EditAt(1, 2);
        editor = grid->TimePickerDropDown();
    }
    static TDateTime At(Word hour, Word minute) { return EncodeTime(hour, minute, 0, 0); }

    TGridTimepickerDropDown* editor = nullptr;
};

TEST_F(GridTimePickerTest, OpensOnTheCellsTime) {
    EXPECT_EQ(grid->EffectiveEditorKind(edTimePickerDropDown), edTimePickerDropDown);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(GetFocus(), editor->Handle());
    EXPECT_EQ(editor->Text(), u"10:20:00");
    EXPECT_TRUE(editor->EditorEnabled());
    EXPECT_FALSE(editor->FocusDraw());
    EXPECT_EQ(editor, grid->TimePickerDropDown()) << "one editor for every cell";
}

// Enter stores the picked time and stays on the cell; Up stores it and moves up.
TEST_F(GridTimePickerTest, EnterAndUpStoreThePickedTime) {
    editor->SetTime(At(7, 5));
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(1, 2), u"07:05:00");
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(editor->Visible());

    EditAt(1, 2);
    editor->SetTime(At(8, 15));
    Press(VK_UP);
    EXPECT_EQ(grid->Cells(1, 2), u"08:15:00");
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridTimePickerTest, EscapeLeavesTheCell) {
    editor->SetTime(At(7, 5));
    Press(VK_ESCAPE);
    EXPECT_EQ(editor->Text(), u"10:20:00");
    EXPECT_EQ(grid->Cells(1, 2), u"10:20:00");
    EXPECT_EQ(GetFocus(), grid->Handle());
}

// A pick in the open window and a click on another cell: the window closes and the time is stored.
TEST_F(GridTimePickerTest, AnEditEndedWhileOpenStoresThePick) {
    editor->SetAnimation(false);
    editor->ShowDropDown();
    ASSERT_TRUE(editor->DroppedDown());
    editor->AdvWatch()->WatchKeyDown(VK_PRIOR);
    grid->HideInplaceEdit();
    EXPECT_FALSE(editor->DroppedDown());
    EXPECT_EQ(grid->Cells(1, 2), u"11:20:00");
}

} // namespace
