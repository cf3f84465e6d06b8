// Tests of the grid's combo, check-box and button in-place editors driven through the real input path:
// F2 brings each up over its cell, typing completes the combo's text, the keys commit, cancel and leave,
// and the button asks the application for its caption.
#include <string>
#include <utility>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "grid/view/AdvGridEditors.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wininput.h"

namespace {

using namespace gridedit_fixtures;

// Narrows each UTF-16 unit to one char by plain conversion, which keeps only ASCII texts readable.
// The tests compare only ASCII texts.
std::string NarrowCombo(const String& text) {
    return std::string(text.begin(), text.end());
}

using ComboReport = std::pair<Integer, std::string>;

class ComboEditTest : public EditTest {
protected:
    // These handlers are set by individual tests and capture the test's state, so they are removed
    // before the base fixture tears the grid down.
    void TearDown() override {
        grid->OnComboChange = nullptr;
        grid->OnComboObjectChange = nullptr;
        grid->OnEllipsClick = nullptr;
        EditTest::TearDown();
    }
    void UseKind(TEditorType kind) {
        grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind; };
    }
    // Every edit offers these items.
    void UseItems(std::vector<String> items) {
        // The items are copied into the handler. It clears the combo's list before adding them, so
        // each edit offers exactly these items and repeated edits do not pile them up.
        grid->OnGetEditorProp = [this, items](TObject*, Integer, Integer, TEditLink*) {
            grid->ClearComboString();
            for (const String& item : items)
                grid->AddComboString(item);
        };
    }
    void RecordComboChanges() {
        grid->OnComboChange = [this](TObject*, Integer, Integer, Integer index, const String& selection) {
            reports.emplace_back(index, NarrowCombo(selection));
        };
    }
    TGridCombo* Combo() const { return grid->Combobox(); }
    // Counts as shown only when the combo is both visible and enabled.
    bool ComboShown() const { return Combo()->Visible() && Combo()->Enabled(); }
    bool ComboFocused() const {
        const HWND focus = GetFocus();
        // The combo's edit field is a child window, so focus in that field also counts as the
        // combo being focused.
        return focus != nullptr &&
               (focus == Combo()->WindowHandle() || IsChild(Combo()->WindowHandle(), focus));
    }
    template <class T> T* ChildOf() const {
        // Returns the grid's first child control of type T, or nullptr when the grid has none.
        for (Integer i = 0; i < grid->ControlCount(); ++i)
            if (auto* control = dynamic_cast<T*>(grid->Controls(i)))
                return control;
        return nullptr;
    }
    HWND Field() const {
        // Asks the combo for its parts and returns the handle of its edit field, which the balloon
        // tip test listens on.
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        SendMessageW(Combo()->WindowHandle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info.hwndItem;
    }

    std::vector<ComboReport> reports;
};

TEST_F(ComboEditTest, F2ShowsTheComboOverTheCellAndEnterWritesItsText) {
    UseKind(edComboEdit);
    UseItems({u"red", u"green"});
    // The caret waits at the end of the text.
    grid->Navigation()->SetEditSelectAll(false);
    grid->SetCells(2, 3, u"blue");
    EditAt(2, 3);
    ASSERT_TRUE(ComboShown());
    EXPECT_TRUE(ComboFocused());
    EXPECT_FALSE(EditorShown()) << "the default text editor stays hidden";
    const TRect cell = grid->CellRect(2, 3);
    // The combo takes the cell's left and top, and is one pixel narrower than the cell.
    EXPECT_EQ(Combo()->Left(), cell.Left);
    EXPECT_EQ(Combo()->Top(), cell.Top);
    EXPECT_EQ(Combo()->Width(), cell.Right - cell.Left - 1);
    EXPECT_EQ(Combo()->Text(), u"blue");
    EXPECT_EQ(Combo()->Items()->Count(), 2);

    // The caret is at the end of "blue", so the typed x is appended and Enter writes "bluex".
    Type(u"x");
    Press(VK_RETURN);
    EXPECT_FALSE(ComboShown());
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(2, 3), u"bluex");
    EXPECT_EQ(GetFocus(), grid->WindowHandle());
}

TEST_F(ComboEditTest, TypingCompletesFromTheItemsAndThenTheLookupItems) {
    UseKind(edComboEdit);
    UseItems({u"Abc", u"abd"});
    grid->SetLookup(true);
    grid->LookupItems()->Add(u"xylophone");
    EditAt(2, 2);
    // One backspace empties the cell's text, so completion starts from nothing.
    Press(VK_BACK);
    ASSERT_EQ(Combo()->Text(), u"");

    Type(u"ab");
    // "ab" matches "Abc" without regard to case, but only the missing "c" comes from the item. The
    // text is "abc", the caret stays after the typed 2 letters and the 1 completed letter is
    // selected.
    EXPECT_EQ(Combo()->Text(), u"abc") << "the typed letters keep their case";
    EXPECT_EQ(Combo()->SelStart(), 2);
    EXPECT_EQ(Combo()->SelLength(), 1) << "the completed part is selected";
    EXPECT_EQ(Combo()->ItemIndex(), 0);
    Type(u"d");
    EXPECT_EQ(Combo()->Text(), u"abd");
    EXPECT_EQ(Combo()->ItemIndex(), 1);

    // Backspace takes a letter back without completing it again.
    Press(VK_BACK);
    EXPECT_EQ(Combo()->Text(), u"ab");
    EXPECT_EQ(Combo()->SelLength(), 0);

    // No item starts with x: the lookup list completes, and the item index stays.
    Press(VK_BACK);
    Press(VK_BACK);
    Type(u"x");
    // After the two items fail, the lookup list completes "x" to "xylophone", selecting the 8
    // added letters.
    EXPECT_EQ(Combo()->Text(), u"xylophone");
    EXPECT_EQ(Combo()->SelLength(), 8);
    // The lookup list holds no item index, so the index left from "abd" remains 1.
    EXPECT_EQ(Combo()->ItemIndex(), 1);
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 2), u"xylophone");
}

TEST_F(ComboEditTest, EscapeHidesTheComboAndLeavesTheCellAsItWas) {
    UseKind(edComboEdit);
    UseItems({u"red", u"green"});
    grid->SetCells(2, 2, u"blue");
    EditAt(2, 2);
    Type(u"green");
    Press(VK_ESCAPE);
    EXPECT_FALSE(ComboShown());
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(2, 2), u"blue");
    EXPECT_EQ(GetFocus(), grid->WindowHandle());
    // Ending the edit again writes the hidden editor's text nowhere.
    grid->HideCellEdit();
    EXPECT_EQ(grid->Cells(2, 2), u"blue");
}

TEST_F(ComboEditTest, AListPicksWithTheArrowsAndLeftLeavesTheCell) {
    UseKind(edComboList);
    UseItems({u"one", u"two", u"three"});
    grid->SetCells(3, 2, u"one");
    EditAt(3, 2);
    ASSERT_TRUE(ComboShown());
    EXPECT_EQ(Combo()->ItemIndex(), 0);
    Press(VK_DOWN);
    EXPECT_EQ(Combo()->ItemIndex(), 1) << "in a list Down picks the next item";
    EXPECT_TRUE(ComboShown());
    Press(VK_LEFT);
    EXPECT_FALSE(ComboShown());
    EXPECT_EQ(grid->Cells(3, 2), u"two");
    // Left from column 3 writes the picked "two" and moves the grid to column 2 in the same row.
    EXPECT_EQ(grid->Col(), 2) << "the grid moves one column";
    EXPECT_EQ(grid->Row(), 2);

    // A list dropped down closes with the edit that Enter ends.
    EditAt(3, 2);
    // F4 opens the list. Down then moves within the open list, and Enter both closes it and ends
    // the edit.
    Press(VK_F4);
    ASSERT_TRUE(Combo()->DroppedDown());
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(Combo()->DroppedDown());
    EXPECT_FALSE(ComboShown());
    EXPECT_EQ(grid->Cells(3, 2), u"three");
}

TEST_F(ComboEditTest, AClosedComboCommitsOnDownAndMovesOneRow) {
    UseKind(edComboEdit);
    UseItems({u"red"});
    // Both settings of ComboGetUpDown are run, and they must give the same result for a closed
    // combo.
    for (bool getUpDown : {true, false}) {
        SCOPED_TRACE(getUpDown ? "ComboGetUpdown" : "without ComboGetUpdown");
        grid->Navigation()->SetComboGetUpDown(getUpDown);
        grid->SetCells(2, 2, u"");
        grid->SetCells(2, 3, u"below");
        EditAt(2, 2);
        Type(u"z");
        Press(VK_DOWN);
        EXPECT_FALSE(ComboShown());
        EXPECT_EQ(grid->Cells(2, 2), u"z");
        EXPECT_EQ(grid->Cells(2, 3), u"below") << "only the edited cell is written";
        EXPECT_EQ(grid->Row(), 3);
    }
}

TEST_F(ComboEditTest, TabWithGoTabsStoresTheTextAndMovesOn) {
    UseKind(edComboEdit);
    // goTabs makes Tab move between cells instead of leaving the grid, which is why focus must not
    // reach the other control.
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->SetCells(2, 2, u"");
    EditAt(2, 2);
    Type(u"tabbed");
    Press(VK_TAB);
    EXPECT_EQ(grid->Cells(2, 2), u"tabbed");
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_NE(GetFocus(), other->WindowHandle()) << "Tab stays in the grid";
    Press(VK_TAB, TShiftState{ssShift});
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(ComboEditTest, TheWheelStepsTheItemsAndReportsEvenAtTheLast) {
    UseKind(edComboList);
    UseItems({u"one", u"two"});
    RecordComboChanges();
    std::vector<std::string> edits;
    grid->OnEditChange = [&](TObject*, Integer, Integer, const String& value) {
        edits.push_back(NarrowCombo(value));
    };
    grid->SetCells(2, 2, u"one");
    EditAt(2, 2);
    // Opening the list may already report a change, so reports and edits are cleared to count only
    // the wheel's turns.
    reports.clear();
    edits.clear();
    const TPoint at = Combo()->ClientToScreen(TPoint(5, 5));
    for (int turn = 0; turn < 2; ++turn) {
        // -120 is one wheel notch down. Two notches over two items end on the last item, and the
        // second notch still reports it.
        win32::input::MouseWheel(-120, false, at.X, at.Y);
        Pump();
    }
    EXPECT_EQ(Combo()->ItemIndex(), 1);
    EXPECT_EQ(reports, (std::vector<ComboReport>{{1, "two"}, {1, "two"}}));
    EXPECT_EQ(edits, (std::vector<std::string>{"two", "two"}));
    win32::input::MouseWheel(120, false, at.X, at.Y);
    Pump();
    // One notch up returns to the first item, which Enter then writes to the cell.
    EXPECT_EQ(Combo()->ItemIndex(), 0);
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 2), u"one");
}

TEST_F(ComboEditTest, ALookupHistoryAddsALeftTextOnce) {
    UseKind(edComboEdit);
    grid->SetLookupHistory(true);
    // With no items handler, the only entries the list can hold come from the history.
    grid->OnGetEditorProp = nullptr;
    EditAt(2, 2);
    Type(u"new");
    // Moving focus to the other control ends the edit, stores "new" and adds it to the history.
    other->SetFocus();
    Pump();
    EXPECT_FALSE(ComboShown());
    EXPECT_EQ(grid->Cells(2, 2), u"new");
    grid->SetFocus();
    Pump();
    EditAt(2, 2);
    other->SetFocus();
    Pump();
    // The second edit leaves the same text, and the history still holds it only once.
    ASSERT_EQ(Combo()->Items()->Count(), 1);
    EXPECT_EQ(Combo()->Items()->Strings(0), u"new");
}

TEST_F(ComboEditTest, AListReportsTheItemItOpensOnAndNothingWithoutOne) {
    struct Case {
        const char* name;
        const char16_t* cell;
        bool autoSelect;
        std::vector<ComboReport> reported;
    };
    const Case cases[] = {
        {"an empty cell selects the first item", u"", true, {{0, "one"}}},
        {"without AutoComboSelect nothing is selected or reported", u"", false, {}},
        {"the cell's text without its tags picks its item", u"<b>two</b>", true, {{1, "two"}}},
    };
    // Every case uses the same list type, items and recorder. Escape after each one closes the
    // edit without writing.
    UseKind(edComboList);
    UseItems({u"one", u"two"});
    RecordComboChanges();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Navigation()->SetAutoComboSelect(c.autoSelect);
        grid->SetCells(2, 2, c.cell);
        reports.clear();
        EditAt(2, 2);
        EXPECT_EQ(reports, c.reported);
        Press(VK_ESCAPE);
    }
}

TEST_F(ComboEditTest, TheDropDownListIsSizedToTheLongestItem) {
    UseKind(edComboEdit);
    const String longItem = u"a rather long item text for the list";
    const String shortItem = u"ab";
    grid->Navigation()->SetAutoComboDropSize(true);
    grid->SetColWidths(2, 101);
    struct Case {
        const char* name;
        Integer items; // copies of the item; the list scrolls beyond DropDownCount (8)
        bool longOne;
        Integer extra; // the room beyond the item's width, or -1 for the combo's own width
    };
    const Case cases[] = {
        {"a scrolling list leaves room for its scroll bar", 9, true, 25},
        {"a list that does not scroll", 8, true, 8},
        {"short items keep the combo's width", 9, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String item = c.longOne ? longItem : shortItem;
        UseItems(std::vector<String>(static_cast<size_t>(c.items), item));
        EditAt(2, 2);
        ASSERT_TRUE(ComboShown());
        const Integer itemWidth = grid->Canvas()->TextWidth(item);
        // The column is 101 wide, so the long item must be wider than 100 for the drop-down to
        // grow past the combo.
        ASSERT_GT(itemWidth, c.longOne ? 100 : 0);
        const auto dropped =
            static_cast<Integer>(SendMessageW(Combo()->WindowHandle(), CB_GETDROPPEDWIDTH, 0, 0));
        // For long items the drop-down width is the item's width plus the room the case expects;
        // for short items it stays at the combo's width.
        EXPECT_EQ(dropped, c.extra < 0 ? Combo()->Width() : itemWidth + c.extra);
        Press(VK_ESCAPE);
    }
}

TEST_F(ComboEditTest, ARefusedValueKeepsTheComboOpenWithItsTipOnTheField) {
    UseKind(edComboEdit);
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        // The value is valid only when it is shorter than 4 characters, so the 4-letter "cdef" is
        // refused.
        valid = value.size() < 4;
    };
    grid->SetInvalidEntryText(u"Too long");
    grid->SetCells(2, 2, u"ab");
    EditAt(2, 2);
    // These are static because the window procedure below is a lambda without captures, turned
    // into a plain function pointer that cannot capture anything.
    static std::vector<std::string> balloons;
    static WNDPROC fieldProc = nullptr;
    balloons.clear();
    const HWND field = Field();
    ASSERT_NE(field, nullptr);
    // Hooks the combo's edit field to record the text of each balloon tip it is asked to show,
    // then hands every message to the old procedure.
    fieldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        field, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg == EM_SHOWBALLOONTIP) {
                const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lp);
                balloons.push_back(NarrowCombo(reinterpret_cast<const Char*>(tip->pszText)));
            }
            return CallWindowProcW(fieldProc, hwnd, msg, wp, lp);
        })));
    // The typed text replaces "ab", so "cdef" is what validation sees when Enter is pressed.
    Type(u"cdef");
    Press(VK_RETURN);
    // The old window procedure is put back before the checks, so a failing check cannot leave the
    // field hooked.
    SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fieldProc));
    EXPECT_EQ(balloons, (std::vector<std::string>{"Too long"}));
    EXPECT_TRUE(ComboShown());
    EXPECT_TRUE(grid->EditMode());
    // The refused value leaves the cell's "ab" untouched, and the combo stays open with its text.
    EXPECT_EQ(grid->Cells(2, 2), u"ab");
    EXPECT_EQ(Combo()->Text(), u"cdef");
    EXPECT_EQ(Combo()->SelLength(), 4) << "the refused text is selected for retyping";
    Press(VK_ESCAPE);
}

TEST_F(ComboEditTest, CursorWalkLeavesTheComboAtTheEndsOfItsText) {
    UseKind(edComboEdit);
    grid->Navigation()->SetCursorWalkEditor(true);
    grid->Navigation()->SetEditSelectAll(false);
    grid->SetCells(3, 2, u"ab");
    EditAt(3, 2);
    Press(VK_LEFT);
    EXPECT_EQ(grid->Col(), 3) << "the caret moves inside the text first";
    // Right from the caret position after Left brings the caret to the end of "ab". Only a further
    // Right at the end moves to the next cell.
    Press(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 3) << "a key that brings the caret to the end stays";
    Press(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_TRUE(ComboShown()) << "the walk edits the next cell";
    // Walking away from the cell writes nothing new, because the text was not changed.
    EXPECT_EQ(grid->Cells(3, 2), u"ab");
    Press(VK_LEFT);
    EXPECT_EQ(grid->Col(), 3) << "an empty text is at both ends";
    EXPECT_TRUE(ComboShown());
    Press(VK_ESCAPE);
}

TEST_F(ComboEditTest, TheCheckBoxTogglesOnceAndEndsItsEditOnEnterAndEscape) {
    UseKind(edCheckBox);
    grid->Navigation()->SetAdvanceOnEnter(true);
    grid->SetCells(2, 2, u"ticked");
    EditAt(2, 2);
    auto* check = ChildOf<TGridCheckBox>();
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->Visible());
    EXPECT_EQ(check->Caption(), u"ticked");
    EXPECT_EQ(GetFocus(), check->WindowHandle());
    Press(VK_SPACE);
    EXPECT_TRUE(check->Checked());
    Press(VK_SPACE);
    EXPECT_FALSE(check->Checked());
    // The click lands 6 pixels into the box, at its mid-height, and must toggle it exactly once.
    const TPoint at = check->ClientToScreen(TPoint(6, check->Height() / 2));
    win32::input::Click(win32::input::Button::Left, at.X, at.Y);
    Pump();
    EXPECT_TRUE(check->Checked()) << "a click toggles once";

    // AdvanceOnEnter moves to column 3 and edits that cell with a check box again.
    Press(VK_RETURN);
    EXPECT_EQ(grid->Col(), 3) << "Enter advances and edits the next cell";
    EXPECT_TRUE(check->Visible());
    EXPECT_EQ(check->Left(), grid->CellRect(3, 2).Left);
    EXPECT_EQ(grid->Cells(2, 2), u"ticked") << "the box writes nothing";

    // Escape ends the edit and gives the cell its text from before the edit back.
    grid->SetCells(3, 2, u"changed");
    Press(VK_ESCAPE);
    EXPECT_FALSE(check->Visible());
    EXPECT_FALSE(grid->EditMode());
    // Column 3's text before its edit was empty, so Escape undoes the "changed" written during the
    // edit.
    EXPECT_EQ(grid->Cells(3, 2), u"");
    EXPECT_EQ(GetFocus(), grid->WindowHandle());
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(ComboEditTest, TheButtonTakesItsCaptionFromTheApplicationAndEscapeRestoresTheCell) {
    UseKind(edButton);
    // The click handler gets the cell's text and prefixes it. The result becomes both the button's
    // caption and the cell's text.
    grid->OnEllipsClick = [](TObject*, Integer, Integer, String& s) { s = u"picked " + s; };
    grid->SetCells(2, 2, u"go");
    EditAt(2, 2);
    auto* button = ChildOf<TGridButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Visible());
    const TRect cell = grid->CellRect(2, 2);
    // The button reaches one pixel beyond the cell on the left and top; its right and bottom match
    // the cell's edges.
    EXPECT_EQ(button->BoundsRect(), TRect(cell.Left - 1, cell.Top - 1, cell.Right, cell.Bottom))
        << "one pixel larger on every side";
    const TPoint at = button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2));
    win32::input::Click(win32::input::Button::Left, at.X, at.Y);
    Pump();
    EXPECT_EQ(button->Caption(), u"picked go");
    EXPECT_EQ(grid->Cells(2, 2), u"picked go");
    Press(VK_ESCAPE);
    EXPECT_FALSE(button->Visible());
    EXPECT_FALSE(grid->EditMode());
    // Escape gives back the cell's text from before the click, "go".
    EXPECT_EQ(grid->Cells(2, 2), u"go");
    EXPECT_EQ(GetFocus(), grid->WindowHandle());

    // An arrow leaves the button and moves the grid.
    EditAt(2, 2);
    Press(VK_DOWN);
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(grid->Row(), 3);
}

} // namespace
