// Tests of the grid's window procedure through the message dispatch: the wheel and its settings, zoom,
// wheel panning on the manual clock, the registered edit-done message and the combo notifications.
#include <string>
#include <vector>

#include "tests/grid/engine/AdvGridWndProcTesting.h"

#include "grid/view/AdvGridEditors.h"
#include "platform/framework/StdCtrls.h"
#include "platform/framework/StdLists.h"

namespace {

using AdvGridWheelTest = WndProcTest;

// ---- The wheel

TEST_F(AdvGridWheelTest, ANotchMovesByTheGridsOwnStepOnly) {
    // One row of the table: the wheel settings, the starting current and top rows, the notches
    // turned (negative is downwards, as Wheel takes them) and the rows expected after. With
    // increment 0 the step is the three lines per notch set in SetUp, so row 1 turned down one
    // notch lands on row 4.
    struct Case {
        const char* name;
        TWheelAction action;
        Integer increment;
        // Number of fixed footer rows. With one footer, row 99 of the 100 is the footer, so a move
        // down from row 97 stops at 98 instead of going past it.
        Integer footers;
        Integer row;
        Integer topRow;
        int notches;
        Integer expectedRow;
        Integer expectedTop;
    };
    // Each case sets the action, the increment and the footers itself, so nothing carries over
    // from the case before. The scroll cases keep the row and move only TopRow. From top 88 no
    // further scroll is expected, because 88 is the last page's top.
    for (const Case& c : {
             Case{"move down three", waMoveSelection, 0, 0, 1, 1, -1, 4, 1},
             Case{"move up three", waMoveSelection, 0, 0, 10, 1, 1, 7, 1},
             Case{"move up stops at the first data row", waMoveSelection, 0, 0, 2, 1, 1, 1, 1},
             Case{"move down stops above the footer row", waMoveSelection, 0, 1, 97, 88, -1, 98, 88},
             Case{"increment of five", waMoveSelection, 5, 0, 1, 1, -1, 6, 1},
             Case{"scroll down keeps the row", waScroll, 0, 0, 1, 1, -1, 1, 4},
             Case{"scroll up by what is left", waScroll, 0, 0, 5, 2, 1, 5, 1},
             Case{"scroll down stops at the last page", waScroll, 0, 0, 95, 88, -1, 95, 88},
         }) {
        SCOPED_TRACE(c.name);
        FGrid->MouseActions()->SetWheelAction(c.action);
        FGrid->MouseActions()->SetWheelIncrement(c.increment);
        FGrid->SetFixedFooters(c.footers);
        // Column 2 is used so the check below can show that the wheel leaves the column alone.
        Place(2, c.row, c.topRow);
        // Fails the case early if Place could not set the top row, since every expected top is
        // measured from it.
        ASSERT_EQ(FGrid->TopRow(), c.topRow);
        int wheelEvents = 0;
        // Reassigned on each pass so the counter belongs to this case.
        FGrid->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++wheelEvents; };
        Wheel(c.notches);
        EXPECT_EQ(FGrid->Row(), c.expectedRow);
        EXPECT_EQ(FGrid->TopRow(), c.expectedTop);
        EXPECT_EQ(FGrid->Col(), 2);
        // The framework hears of the wheel, and the grid's handlers answer there without moving again.
        EXPECT_EQ(wheelEvents, 1);
    }
}

TEST_F(AdvGridWheelTest, RowsThatRefuseTheSelectionArePassedOrKeepTheRow) {
    // Rows refuseFrom to refuseTo refuse through OnSelectCell. Traced: one notch down from row 1
    // lands on 4. If 4 refuses, the expected 7 lies three rows further on. With 4 to 10 refusing,
    // 13 is expected. When every row in the direction refuses, the row stays where it was.
    struct Case {
        const char* name;
        Integer refuseFrom; // rows from here to refuseTo refuse the selection
        Integer refuseTo;
        Integer row;
        int notches;
        Integer expectedRow;
    };
    for (const Case& c : {
             Case{"one refusing row is passed by the shortfall", 4, 4, 1, -1, 7},
             Case{"a refusing block is passed by doubling", 4, 10, 1, -1, 13},
             Case{"upwards alike", 7, 7, 10, 1, 4},
             Case{"every row below refusing keeps the row", 6, 99, 5, -1, 5},
             Case{"every row above refusing keeps the row", 1, 9, 10, 1, 10},
         }) {
        SCOPED_TRACE(c.name);
        // Cleared before Place so the previous case's handler cannot refuse this case's starting
        // row.
        FGrid->OnSelectCell = nullptr;
        Place(2, c.row, 1);
        // Captures the case by reference, which is valid only for this pass; the next pass clears
        // it before moving again.
        FGrid->OnSelectCell = [&](TObject*, Integer, Integer row, bool& allow) {
            allow = row < c.refuseFrom || row > c.refuseTo;
        };
        Wheel(c.notches);
        EXPECT_EQ(FGrid->Row(), c.expectedRow);
    }
    // Cleared so that no handler referring to a finished loop case is left for teardown.
    FGrid->OnSelectCell = nullptr;
}

TEST_F(AdvGridWheelTest, WheelEventsFireOnceWithTheDirection) {
    std::vector<std::string> fired;
    FGrid->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { fired.push_back("down"); };
    FGrid->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { fired.push_back("up"); };
    int wheelEvents = 0;
    FGrid->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++wheelEvents; };
    Place(1, 10);
    // From row 10 one notch down gives 13, and the notch up brings it back to 10; each fires only
    // the event of its own sign.
    Wheel(-1);
    Wheel(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(wheelEvents, 2);
    // A hook that takes the wheel after a step of the grid's own increment: the grid answers and fires
    // the event itself, and the framework does not hear of it.
    FGrid->hookHandles = true;
    // With increment 2 and the hook claiming the wheel, the step from row 10 is 2, giving 12. One
    // more "down" is recorded while OnMouseWheel stays at 2.
    FGrid->MouseActions()->SetWheelIncrement(2);
    Wheel(-1);
    EXPECT_EQ(fired, (std::vector<std::string>{"down", "up", "down"}));
    EXPECT_EQ(wheelEvents, 2);
    EXPECT_EQ(FGrid->Row(), 12);
    // Without an increment nothing answers: the wheel stays consumed.
    FGrid->MouseActions()->SetWheelIncrement(0);
    // Increment 0 falls back to the three lines per notch, so row 12 becomes 15, but no wheel-down
    // event is added.
    Wheel(-1);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(FGrid->Row(), 15);
}

TEST_F(AdvGridWheelTest, DisabledWheelMovesNothingAndStaysFromTheFramework) {
    FGrid->SetEnableWheel(false);
    Place(1, 5);
    int wheelEvents = 0;
    FGrid->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++wheelEvents; };
    // Both directions are tried, so neither may move the row or the top.
    Wheel(-1);
    Wheel(1);
    EXPECT_EQ(FGrid->Row(), 5);
    EXPECT_EQ(FGrid->TopRow(), 1);
    EXPECT_EQ(wheelEvents, 0);
}

TEST_F(AdvGridWheelTest, MouseOverWheelIgnoresTurnsOutsideTheGrid) {
    FGrid->MouseActions()->SetWheelActive(waMouseOver);
    Place(1, 5);
    // The grid covers client points 0 to 399 by 0 to 299, so x 450 lies outside it and (399, 299)
    // is its last pixel inside.
    Wheel(-1, TPoint(450, 150));
    EXPECT_EQ(FGrid->Row(), 5);
    Wheel(-1, TPoint(399, 299));
    EXPECT_EQ(FGrid->Row(), 8);
    // Focus alone is enough otherwise.
    FGrid->MouseActions()->SetWheelActive(waFocus);
    // In focus mode the row moves from 8 to 11 even with the mouse outside the grid.
    Wheel(-1, TPoint(450, 150));
    EXPECT_EQ(FGrid->Row(), 11);
}

TEST_F(AdvGridWheelTest, CtrlWheelZoomsByTheLinesPerNotch) {
    int zoomEvents = 0;
    FGrid->OnIntelliZoom = [&](TObject* sender) {
        EXPECT_EQ(sender, FGrid);
        ++zoomEvents;
    };
    Place(1, 5);
    // Ctrl is held through the input entry point, so the wheel message carries it.
    win32::input::Key(VK_CONTROL, true);
    Wheel(-1);
    // One notch down zooms by minus the lines per notch, which is 3.
    EXPECT_EQ(FGrid->ZoomFactor(), -3);
    Wheel(1);
    win32::input::Key(VK_CONTROL, false);
    EXPECT_EQ(FGrid->zooms, (std::vector<Integer>{-3, 3}));
    // The steps of -3 and +3 cancel, and each one fires OnIntelliZoom.
    EXPECT_EQ(FGrid->ZoomFactor(), 0);
    EXPECT_EQ(zoomEvents, 2);
    EXPECT_EQ(FGrid->Row(), 5);

    // Without IntelliZoom Ctrl changes nothing: the wheel steps.
    FGrid->SetIntelliZoom(false);
    win32::input::Key(VK_CONTROL, true);
    // Without IntelliZoom the Ctrl wheel steps the row from 5 to 8, and Zoom is not called.
    Wheel(-1);
    win32::input::Key(VK_CONTROL, false);
    EXPECT_EQ(FGrid->zooms.size(), 2u);
    EXPECT_EQ(FGrid->Row(), 8);
}

TEST_F(AdvGridWheelTest, SelectionChangeIsReportedForAMove) {
    std::vector<TGridRect> reported;
    FGrid->OnSelectionChanged = [&](TObject*, Integer l, Integer t, Integer r, Integer b) {
        reported.push_back(TGridRect{l, t, r, b});
    };
    // Place's own moves are not recorded. The list expects only the wheel move from row 1 to row 4
    // in column 2. The scroll after it moves only the view and reports nothing.
    Place(2, 1);
    Wheel(-1);
    FGrid->MouseActions()->SetWheelAction(waScroll);
    Wheel(-1);
    EXPECT_EQ(reported, (std::vector<TGridRect>{TGridRect{2, 4, 2, 4}}));
}

// ---- Wheel panning

TEST_F(AdvGridWheelTest, PanningCursorsFollowTheMouseOutsideTheDeadZone) {
    struct Case {
        const char* name;
        TIntelliPan pan;
        int dx;
        int dy;
        int cursor;
    };
    // Registers the grid's resources so that the cursor ids below load; the loop asserts that each
    // one does.
    RegisterGridResources();
    FGrid->SetIntelliPan(ipBoth);
    const TPoint start(150, 120);
    const TPoint screen = ScreenPoint(start.X, start.Y);
    // Press and release at the same point: panning starts and stays on after the release.
    win32::input::MouseButton(win32::input::Button::Middle, true, screen.X, screen.Y);
    win32::input::MouseButton(win32::input::Button::Middle, false, screen.X, screen.Y);
    Pump();
    // Asserted, because everything after depends on panning being on.
    ASSERT_TRUE(FGrid->WheelPanning());
    EXPECT_EQ(GetCapture(), FGrid->WindowHandle());
    EXPECT_EQ(GetCursor(), LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8000)));
    // The marker: its background (the picture's top-left colour) white, its ring and centre black.
    HDC dc = GetDC(FGrid->WindowHandle());
    EXPECT_EQ(GetPixel(dc, start.X, start.Y), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, start.X + 13, start.Y + 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, start.X + 13, start.Y + 13), RGB(0, 0, 0));
    ReleaseDC(FGrid->WindowHandle(), dc);
    // Offsets are measured from the start point. Up to 5 pixels keeps the first cursor (the dead
    // zone) and 6 leaves it. A single-direction setting keeps only its own axis, so a diagonal
    // move of 6, 6 shows the same cursor as straight down or straight right.
    for (const Case& c : {
             Case{"in the dead zone", ipBoth, 5, -5, 8000},
             Case{"down", ipBoth, 0, 9, 8001},
             Case{"left", ipBoth, -6, 0, 8002},
             Case{"right", ipBoth, 6, 0, 8003},
             Case{"up", ipBoth, 0, -6, 8004},
             Case{"up-right", ipBoth, 6, -6, 8005},
             Case{"up-left", ipBoth, -6, -6, 8006},
             Case{"down-right", ipBoth, 6, 6, 8007},
             Case{"down-left", ipBoth, -6, 6, 8008},
             Case{"vertical only", ipVertical, 6, 6, 8001},
             Case{"horizontal only", ipHorizontal, 6, 6, 8003},
         }) {
        SCOPED_TRACE(c.name);
        const HCURSOR expected = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.cursor));
        ASSERT_NE(expected, nullptr);
        FGrid->SetIntelliPan(c.pan);
        // Reset in each case to a cell in the middle of the grid, with room to move in every
        // direction.
        Place(5, 50, 45);
        win32::input::MouseMove(screen.X + c.dx, screen.Y + c.dy);
        // One 10 ms tick on the manual clock lets the panning timer update the cursor.
        Advance(10);
        EXPECT_EQ(GetCursor(), expected);
    }
    // A middle click stops; the capture, the timer and the cursor go back.
    win32::input::MouseButton(win32::input::Button::Middle, true, screen.X, screen.Y);
    Pump();
    EXPECT_FALSE(FGrid->WheelPanning());
    EXPECT_NE(GetCapture(), FGrid->WindowHandle());
    // After stopping, moving 50 pixels down and letting 50 ms pass leaves the row where it was, so
    // no timer steps remain.
    const Integer row = FGrid->Row();
    win32::input::MouseMove(screen.X, screen.Y + 50);
    Advance(50);
    EXPECT_EQ(FGrid->Row(), row);
}

TEST_F(AdvGridWheelTest, PanningStepsOncePerTick) {
    struct Case {
        const char* name;
        TWheelAction action;
        int dx;
        int dy;
        Integer col; // after three ticks
        Integer row;
        Integer leftCol;
        Integer topRow;
    };
    FGrid->SetIntelliPan(ipBoth);
    // Three ticks at one step each. 6 pixels right takes the column from 5 to 8 and the left
    // column from 1 to 4 when the selection moves. With waScroll only TopRow moves, from 10 to 13.
    // 4 pixels stays within the dead zone.
    for (const Case& c : {
             Case{"4 pixels right moves nothing", waMoveSelection, 4, 0, 5, 20, 1, 10},
             Case{"6 pixels right: a column a tick", waMoveSelection, 6, 0, 8, 20, 4, 10},
             Case{"up: a row a tick", waMoveSelection, 0, -6, 5, 17, 1, 10},
             Case{"scroll down: the top row a tick", waScroll, 0, 6, 5, 20, 1, 13},
             Case{"scroll left stops at the first column", waScroll, -6, 0, 5, 20, 1, 10},
         }) {
        SCOPED_TRACE(c.name);
        FGrid->MouseActions()->SetWheelAction(c.action);
        Place(5, 20, 10);
        // The mouse is put at the start point before the press, so the later offset is measured
        // from where panning began.
        const TPoint screen = ScreenPoint(150, 120);
        win32::input::MouseMove(screen.X, screen.Y);
        win32::input::MouseButton(win32::input::Button::Middle, true, screen.X, screen.Y);
        win32::input::MouseButton(win32::input::Button::Middle, false, screen.X, screen.Y);
        Pump();
        ASSERT_TRUE(FGrid->WheelPanning());
        win32::input::MouseMove(screen.X + c.dx, screen.Y + c.dy);
        // Pumped so the move is taken in before the ticks start.
        Pump();
        for (int tick = 0; tick < 3; ++tick)
            Advance(10);
        EXPECT_EQ(FGrid->Col(), c.col);
        EXPECT_EQ(FGrid->Row(), c.row);
        EXPECT_EQ(FGrid->LeftCol(), c.leftCol);
        EXPECT_EQ(FGrid->TopRow(), c.topRow);
        // A key stops panning.
        win32::input::PressKey(VK_SHIFT);
        Pump();
        EXPECT_FALSE(FGrid->WheelPanning());
    }
}

TEST_F(AdvGridWheelTest, PanningEndsWithTheWindow) {
    RegisterGridResources();
    FGrid->SetIntelliPan(ipBoth);
    Application->SetShowHint(true);
    const HCURSOR panning = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8000));
    const TPoint screen = ScreenPoint(150, 120);
    // Click is a press and a release, which is enough to start panning.
    win32::input::Click(win32::input::Button::Middle, screen.X, screen.Y);
    Pump();
    ASSERT_TRUE(FGrid->WheelPanning());
    // Application hints are switched off while panning.
    EXPECT_FALSE(Application->ShowHint());
    EXPECT_EQ(GetCursor(), panning);
    // Taking the grid off its form ends panning; hints, the cursor and the capture come back.
    FGrid->SetParent(nullptr);
    Pump();
    EXPECT_FALSE(FGrid->WheelPanning());
    EXPECT_TRUE(Application->ShowHint());
    EXPECT_NE(GetCursor(), panning);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(AdvGridWheelTest, NoPanningWithoutDirections) {
    const TPoint screen = ScreenPoint(150, 120);
    // With no pan direction set, a middle click does not start panning.
    FGrid->SetIntelliPan(ipNone);
    win32::input::Click(win32::input::Button::Middle, screen.X, screen.Y);
    Pump();
    EXPECT_FALSE(FGrid->WheelPanning());
}

// ---- Edit-done message

TEST_F(AdvGridWheelTest, GridEditDoneFiresAfterTheCurrentMessage) {
    std::vector<std::string> fired;
    FGrid->OnEditingDone = [&](TObject*) { fired.push_back("editing done"); };
    FGrid->OnEditCellDone = [&](TObject* sender, Integer col, Integer row) {
        EXPECT_EQ(sender, FGrid);
        fired.push_back("cell done " + std::to_string(col) + "," + std::to_string(row));
    };
    FGrid->SetOptions(FGrid->Options() + TGridOptions{goEditing});
    // EditDonePost fires OnEditingDone at once and posts the cell-done part. Only the Pump below
    // delivers it, with the column and row it was given.
    FGrid->EditDonePost(3, 7);
    EXPECT_EQ(fired, (std::vector<std::string>{"editing done"}));
    Pump();
    EXPECT_EQ(fired, (std::vector<std::string>{"editing done", "cell done 3,7"}));
    // With double-click-only editing not yet set, the edit-done path leaves goEditing on.
    EXPECT_TRUE(FGrid->Options().Contains(goEditing));

    // Editing on double click only ends the edit and switches editing off again.
    FGrid->MouseActions()->SetEditOnDblClickOnly(true);
    Place(2, 3);
    // Selecting the cell took editing off; the double click puts it back.
    FGrid->SetOptions(FGrid->Options() + TGridOptions{goEditing});
    FGrid->ShowInplaceEdit();
    ASSERT_TRUE(FGrid->EditMode());
    // wParam carries column 2 and lParam row 3, as the cell-done report shows.
    PostMessageW(FGrid->WindowHandle(), WM_GRIDEDITDONE, 2, 3);
    Pump();
    EXPECT_EQ(fired.back(), "cell done 2,3");
    EXPECT_FALSE(FGrid->EditMode());
    // With EditOnDblClickOnly set, the edit-done path ends edit mode and takes goEditing off
    // again.
    EXPECT_FALSE(FGrid->Options().Contains(goEditing));
}

// ---- Combo notifications

// A combo box the application links into a cell.
class TComboLink : public TEditLink {
public:
    // The base is built with nullptr. The link only points to the control; the form owns it.
    explicit TComboLink(TWinControl* control) : TEditLink(nullptr), FControl(control) {}
    TWinControl* GetEditControl() override { return FControl; }

private:
    TWinControl* FControl;
};

// The defaulted == compares every field, the object pointer included. Close-up and drop-down
// records carry index 0, empty text and no object, so only the kind, column and row tell them
// apart.
struct ComboEvent {
    std::string kind;
    Integer col;
    Integer row;
    Integer index;
    String text;
    TObject* object;
    bool operator==(const ComboEvent&) const = default;
};

class AdvGridComboTest : public WndProcTest {
protected:
    void SetUp() override {
        WndProcTest::SetUp();
        // The combo editor is one of the grid's own components and is found by its class.
        FCombo = FGrid->Inner<TGridCombo>();
        ASSERT_NE(FCombo, nullptr);
        // Forces the combo's window, so Notify can pass its handle and the items are added to a
        // live control.
        FCombo->HandleNeeded();
        FCombo->Items()->AddObject(u"one", &FFirst);
        FCombo->Items()->AddObject(u"two", &FSecond);
        FGrid->OnComboChange = [this](TObject*, Integer col, Integer row, Integer index, const String& text) {
            events.push_back({"change", col, row, index, text, nullptr});
        };
        FGrid->OnComboObjectChange = [this](TObject*, Integer col, Integer row, Integer index,
                                            const String& text, TObject* object) {
            events.push_back({"object", col, row, index, text, object});
        };
        // The close-up and drop-down events give the row before the column; the record puts them
        // back in column, row order.
        FGrid->OnComboCloseUp = [this](TObject*, Integer row, Integer col) {
            events.push_back({"closeup", col, row, 0, String(), nullptr});
        };
        FGrid->OnComboDropDown = [this](TObject*, Integer row, Integer col) {
            events.push_back({"dropdown", col, row, 0, String(), nullptr});
        };
        // Counts the combo's own OnChange, so a test can show that one notification reaches it
        // exactly once.
        FCombo->OnChange = [this](TObject*) { ++comboChanges; };
        // Column 1 is hidden: stored column 3 shows as column 2.
        FGrid->HideColumn(1);
        // The current cell shows at column 2, which is stored column 3, in row 4.
        Place(2, 4);
    }
    // Sends WM_COMMAND with the code in the high word, control id 0 and the control's window in
    // lParam. Pump then delivers anything the handler posts.
    void Notify(HWND from, UINT code) {
        SendMessageW(FGrid->WindowHandle(), WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(from));
        Pump();
    }

    TGridCombo* FCombo = nullptr;
    TObject FFirst;
    TObject FSecond;
    std::vector<ComboEvent> events;
    int comboChanges = 0;
};

TEST_F(AdvGridComboTest, PickInTheComboEditorReachesTheGridsEventsAndTheComboOnce) {
    // Sets the edit flags directly; no editor is opened.
    FGrid->SetEditing(true, edComboList);
    FCombo->SetItemIndex(1);
    Notify(FCombo->WindowHandle(), CBN_SELCHANGE);
    // The grid's events report stored column 3, and the object event carries the item's object for
    // index 1.
    EXPECT_EQ(events, (std::vector<ComboEvent>{{"change", 3, 4, 1, u"two", nullptr},
                                               {"object", 3, 4, 1, u"two", &FSecond}}));
    EXPECT_EQ(comboChanges, 1) << "the combo hears of its own notification once";

    // Outside edit mode the grid's events stay quiet.
    events.clear();
    FGrid->SetEditing(false, edNormal);
    Notify(FCombo->WindowHandle(), CBN_SELCHANGE);
    EXPECT_TRUE(events.empty());
}

TEST_F(AdvGridComboTest, TypingInTheComboReportsItsText) {
    FGrid->SetEditing(true, edComboEdit);
    // Index -1, so the text matches no item and the object comes out null.
    FCombo->SetItemIndex(-1);
    FCombo->SetText(u"typed");
    events.clear();
    Notify(FCombo->WindowHandle(), CBN_EDITCHANGE);
    // The editor's report at the stored column, then the edit change at the displayed one.
    EXPECT_EQ(events, (std::vector<ComboEvent>{{"change", 3, 4, -1, u"typed", nullptr},
                                               {"object", 3, 4, -1, u"typed", nullptr},
                                               {"change", 2, 4, -1, u"typed", nullptr}}));
}

TEST_F(AdvGridComboTest, CloseUpAndDropDown) {
    FGrid->SetEditing(true, edComboList);
    // The drop-down goes first; then the index is set and the events cleared, so only the close-up
    // is checked.
    Notify(FCombo->WindowHandle(), CBN_DROPDOWN);
    FCombo->SetItemIndex(0);
    events.clear();
    Notify(FCombo->WindowHandle(), CBN_CLOSEUP);
    EXPECT_EQ(events, (std::vector<ComboEvent>{{"closeup", 3, 4, 0, String(), nullptr}}));
    EXPECT_TRUE(FGrid->EditMode()) << "a plain close-up leaves the edit open";

    // DirectComboClose takes the pick and ends the edit.
    FGrid->MouseActions()->SetDirectComboClose(true);
    FCombo->SetItemIndex(1);
    events.clear();
    Notify(FCombo->WindowHandle(), CBN_CLOSEUP);
    EXPECT_EQ(events, (std::vector<ComboEvent>{{"change", 3, 4, 1, u"two", nullptr},
                                               {"object", 3, 4, 1, u"two", &FSecond},
                                               {"closeup", 3, 4, 0, String(), nullptr}}));
    EXPECT_EQ(FCombo->Text(), u"two");
    EXPECT_FALSE(FGrid->EditMode());
    EXPECT_EQ(FGrid->EditControl(), edComboEdit);
}

TEST_F(AdvGridComboTest, EditLinkComboItemOfAnyLengthArrivesWhole) {
    // The form owns the combo; the link only points to it.
    auto* linked = new TComboBox(FForm);
    linked->SetParent(FForm);
    linked->SetStyle(csDropDownList);
    // 600 characters plus "!" make an item 601 long; the trailing "!" shows that its end arrived.
    const String longItem(600, u'x');
    linked->Items()->Add(u"short");
    linked->Items()->Add(longItem + u"!");
    TComboLink link(linked);
    FGrid->SetEditLink(&link);
    // The picks go long, short, then none, so each shorter reading follows a longer one; -1
    // expects empty text.
    for (Integer pick : {1, 0, -1}) {
        SCOPED_TRACE(pick);
        linked->SetItemIndex(pick);
        events.clear();
        Notify(linked->WindowHandle(), CBN_SELCHANGE);
        const String expected = pick == 1 ? longItem + u"!" : pick == 0 ? u"short" : String();
        // For a linked combo only "change" fires, at displayed column 2, with no object event.
        EXPECT_EQ(events, (std::vector<ComboEvent>{{"change", 2, 4, pick, expected, nullptr}}));
    }
    // Unhooked before the link, held on the stack, goes out of scope.
    FGrid->SetEditLink(nullptr);
}

} // namespace
