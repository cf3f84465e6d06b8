// The track-bar drop-down: the position through the open track bar, the keys and drags on the closed
// edit, typed text, and what closing keeps or restores.
#include "dropdown/AdvTrackBarDropDown.h"
#include "tests/dropdown/DropDownTesting.h"

namespace {

// Drags are driven through the control's own mouse handlers: a press on the closed edit opens the window,
// which would take the moves that follow.
class DraggedTrackBar : public TAdvTrackBarDropDown {
public:
    using TAdvTrackBarDropDown::MouseDown;
    using TAdvTrackBarDropDown::MouseMove;
    using TAdvTrackBarDropDown::MouseUp;
    using TAdvTrackBarDropDown::TAdvTrackBarDropDown;
};

class TrackBarTest : public DropDownTest {
protected:
    DraggedTrackBar* ShownTrackBar() {
        auto* edit = Add<DraggedTrackBar>(40, 30, 120, 21);
        ShowForm();
        edit->SetFocus();
        Pump();
        return edit;
    }
};

} // namespace

TEST_F(TrackBarTest, StartsAsANonEditableNumberFromZeroToTen) {
    auto* edit = new TAdvTrackBarDropDown(FForm);
    EXPECT_EQ(edit->Min(), 0);
    EXPECT_EQ(edit->Max(), 10);
    EXPECT_EQ(edit->Position(), 0);
    EXPECT_EQ(edit->PageSize(), 2);
    EXPECT_EQ(edit->Frequency(), 1);
    EXPECT_FALSE(edit->EditorEnabled());
    EXPECT_EQ(edit->EditType(), AdvDropDown::etNumeric);
    EXPECT_FALSE(edit->DropDownHeader()->Visible());
    EXPECT_FALSE(edit->DropDownFooter()->Visible());
    ASSERT_NE(edit->TrackBar(), nullptr);
    EXPECT_EQ(edit->TrackBar()->Height(), 40);
}

// The open track bar drives the edit; a click outside keeps what it chose; Escape goes back to the
// position of the moment of opening, also when it was reached with the keys and not set as text.
TEST_F(TrackBarTest, OpeningMovingAndClosing) {
    DraggedTrackBar* edit = ShownTrackBar();
    edit->SetMax(20);
    edit->SetPosition(30);
    EXPECT_EQ(edit->Position(), 20) << "the track bar clamps";
    int changes = 0;
    edit->OnTrackChange = [&](TObject*) { ++changes; };

    edit->ShowDropDown();
    ASSERT_TRUE(edit->DroppedDown());
    EXPECT_EQ(edit->TrackBar()->Max(), 20);
    edit->TrackBar()->SetPosition(7);
    EXPECT_EQ(edit->Text(), u"7");
    EXPECT_EQ(changes, 1);
    ClickAt(FForm, 380, 250);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Position(), 7) << "a click outside cancelled";

    Press(VK_DOWN);
    EXPECT_EQ(edit->Position(), 8);
    Press(VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    edit->TrackBar()->SetPosition(15);
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Position(), 8);
    EXPECT_EQ(edit->Text(), u"8");
}

// Up steps down and Down steps up by Frequency; a step past a limit does nothing.
TEST_F(TrackBarTest, KeysStepOnTheClosedEdit) {
    struct Row {
        Integer position, frequency;
        int key;
        Integer expected;
    };
    const Row rows[] = {{10, 1, VK_DOWN, 10}, {9, 2, VK_DOWN, 9}, {4, 2, VK_DOWN, 6},
                        {4, 3, VK_UP, 1},     {1, 2, VK_UP, 1},   {0, 1, VK_UP, 0}};
    DraggedTrackBar* edit = ShownTrackBar();
    for (const Row& row : rows) {
        edit->SetPosition(row.position);
        edit->SetFrequency(row.frequency);
        Press(row.key);
        EXPECT_EQ(edit->Position(), row.expected) << row.position << " step " << row.frequency;
    }
}

// Every movement moves by its own whole pages; the track bar clamps; a page of 0 pixels moves nothing.
TEST_F(TrackBarTest, DragsMoveByPages) {
    DraggedTrackBar* edit = ShownTrackBar();
    edit->SetPosition(5);
    edit->MouseDown(mbLeft, TShiftState(), 10, 5);
    edit->MouseMove(TShiftState(), 13, 5);
    EXPECT_EQ(edit->Position(), 6);
    edit->MouseMove(TShiftState(), 14, 5);
    EXPECT_EQ(edit->Position(), 6) << "a short movement was added up";
    edit->MouseMove(TShiftState(), -100, 5);
    EXPECT_EQ(edit->Position(), 0);
    edit->MouseUp(mbLeft, TShiftState(), -100, 5);
    edit->MouseMove(TShiftState(), 40, 5);
    EXPECT_EQ(edit->Position(), 0) << "moved after the release";

    edit->SetPageSize(0);
    edit->MouseDown(mbLeft, TShiftState(), 10, 5);
    edit->MouseMove(TShiftState(), 30, 5);
    EXPECT_EQ(edit->Position(), 0);
}

// A whole integer typed or set moves the position; other text leaves it and raises nothing.
TEST_F(TrackBarTest, TextMovesThePositionOnlyWhenItIsAnInteger) {
    DraggedTrackBar* edit = ShownTrackBar();
    edit->SetTextDirect(u"8");
    EXPECT_EQ(edit->Position(), 8);
    for (const char16_t* text : {u"", u"3.5", u"abc"}) {
        EXPECT_NO_THROW(edit->SetTextDirect(text));
        EXPECT_EQ(edit->Position(), 8) << String(text).size();
    }
}
