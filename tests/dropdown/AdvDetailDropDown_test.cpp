// The detail drop-down: completing typed text from the captions, Enter and Backspace, the selection's
// rules, and the list in its window with its keys, type-ahead, picking and cancelling.
#include <gtest/gtest.h>

#include "dropdown/AdvDetailDropDown.h"
#include "platform/rtl/Clock.h"
#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

// Fixture for the detail drop-down tests: every edit comes from ShownDetail, so each test starts
// with a focused edit on a shown form whose OnSelect writes "select" into FLog.
class DetailDropDownTest : public DropDownTest {
protected:
    // Adds one item per caption in the given order, so an item's index is its caption's position;
    // the Pump after SetFocus lets the focus take effect before the first key arrives.
    TAdvDetailDropDown* ShownDetail(std::initializer_list<const char16_t*> captions = {u"Apple", u"Apricot",
                                                                                       u"Banana"}) {
        auto* edit = Add<TAdvDetailDropDown>(40, 30, 200, 21);
        for (const char16_t* caption : captions)
            edit->Items()->Add()->SetCaption(caption);
        edit->OnSelect = [this](TObject*) { FLog.push_back("select"); };
        ShowForm();
        edit->SetFocus();
        Pump();
        return edit;
    }
    // Sends each character up to the terminating zero as a separate keystroke, then pumps once so
    // the edit has handled them all before the caller reads its state.
    static void Type(const char16_t* text) {
        for (const char16_t* c = text; *c != 0; ++c)
            win32::input::TypeCharacter(*c);
        Pump();
    }
    // Returns the selected part of the text: with text "apple", SelStart 2 and SelLength 3 it
    // gives "ple".
    static String Selected(TAdvDetailDropDown* edit) {
        return edit->Text().substr(static_cast<size_t>(edit->SelStart()),
                                   static_cast<size_t>(edit->SelLength()));
    }
};

TEST_F(DetailDropDownTest, TypingCompletesFromTheCaptions) {
    TAdvDetailDropDown* edit = ShownDetail();
    // "ap" first matches "Apple", and the completion keeps the typed lowercase prefix and appends
    // the rest, giving "apple" rather than "Apple".
    Type(u"ap");
    EXPECT_EQ(edit->Text(), u"apple");
    EXPECT_EQ(Selected(edit), u"ple") << "the completed part is selected";
    EXPECT_EQ(edit->ItemIndex(), 0);
    EXPECT_TRUE(FLog.empty()) << "a completion fires no OnSelect";
    // "apr" no longer matches "Apple", so the first match is "Apricot" at index 1.
    Type(u"r");
    EXPECT_EQ(edit->Text(), u"apricot");
    EXPECT_EQ(edit->ItemIndex(), 1);

    Press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"apr") << "Backspace removes the completion and does not complete again";
    // Text that matches no caption leaves ItemIndex at the last completed item instead of clearing
    // it.
    Type(u"x");
    EXPECT_EQ(edit->Text(), u"aprx") << "no caption starts so: the typed text stays";
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->ItemIndex(), 1);
}

TEST_F(DetailDropDownTest, CompletesACaptionOfAnyLength) {
    // The caption is "Long" plus 300 g's, 304 characters; typing "lo" should leave the other 302
    // selected.
    const String longCaption = u"Long" + String(300, u'g');
    TAdvDetailDropDown* edit = ShownDetail({longCaption.c_str()});
    Type(u"lo");
    EXPECT_EQ(edit->Text().size(), longCaption.size());
    EXPECT_EQ(edit->SelLength(), static_cast<Integer>(longCaption.size()) - 2);
}

TEST_F(DetailDropDownTest, EnterTakesOnlyAnExactCaptionAndIndexesFollowTheRules) {
    TAdvDetailDropDown* edit = ShownDetail();
    // Setting an index puts its caption into the text and fires OnSelect once.
    edit->SetItemIndex(2);
    EXPECT_EQ(edit->Text(), u"Banana");
    EXPECT_EQ(FLog, (std::vector<std::string>{"select"}));
    FLog.clear();
    edit->SetItemIndex(2);
    // With three items, index 3 lies one past the end and is ignored.
    edit->SetItemIndex(3);
    EXPECT_TRUE(FLog.empty()) << "the same index and one past the last change nothing";
    EXPECT_EQ(edit->ItemIndex(), 2);

    edit->SetItemIndex(-1);
    EXPECT_EQ(edit->Text(), u"");
    // Enter compares the text with the captions case-sensitively: "apple" differs from "Apple", so
    // no item is chosen, while "Apricot" gives index 1 and a single OnSelect.
    edit->SetTextDirect(u"apple");
    Press(VK_RETURN);
    EXPECT_EQ(edit->ItemIndex(), -1) << "case matters for Enter";
    edit->SetTextDirect(u"Apricot");
    Press(VK_RETURN);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(FLog, (std::vector<std::string>{"select"}));
}

TEST_F(DetailDropDownTest, TheOpenListMovesWithKeysAndPicksOnAClick) {
    TAdvDetailDropDown* edit = ShownDetail();
    edit->SetItemIndex(0);
    FLog.clear();
    // The Pump lets the list window appear before the assertion and the keys that follow.
    edit->ShowDropDown();
    Pump();
    ASSERT_TRUE(edit->DroppedDown());
    Press(VK_DOWN);
    EXPECT_TRUE(edit->DroppedDown()) << "keys move inside the open list";
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(edit->Text(), u"Apricot");
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 0) << "Escape restores the item of the moment of opening";
    EXPECT_EQ(edit->Text(), u"Apple");

    FLog.clear();
    edit->ShowDropDown();
    Pump();
    // Clicks 10 pixels in from the left edge of row 2's cell, halfway down it, inside the open
    // list's panel.
    TCustomItemSelector* panel = edit->ItemSelector()->SelectorPanel();
    TRect cell = panel->GetItemRect(2);
    ClickAt(panel, cell.Left + 10, (cell.Top + cell.Bottom) / 2);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 2);
    EXPECT_EQ(FLog, (std::vector<std::string>{"select"}));

    edit->ShowDropDown();
    Pump();
    // After the click picked index 2, Up reaches 1, and Enter closes the list keeping that item.
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 1) << "Enter keeps the item reached";

    edit->ShowDropDown();
    Pump();
    Press(VK_DOWN);
    // The point 380,250 is a point on the form that the open list does not cover.
    ClickAt(FForm, 380, 250);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 1) << "a click outside cancels";
}

// The list at the edit's width scrolls up and down only: its rows fit beside the vertical scroll bar when
// there is one, and the window's full width when there is none.
TEST_F(DetailDropDownTest, TheOpenListNeverScrollsSideways) {
    // Two rows should fit without a vertical scroll bar, while eight rows should need one; the
    // test checks both cases.
    const std::initializer_list<const char16_t*> few = {u"Apple", u"Apricot"};
    const std::initializer_list<const char16_t*> many = {u"Apple",  u"Apricot", u"Banana", u"Cherry",
                                                         u"Damson", u"Elder",   u"Fig",    u"Grape"};
    for (bool scrolls : {false, true}) {
        SCOPED_TRACE(scrolls ? "eight rows" : "two rows");
        TAdvDetailDropDown* edit = ShownDetail(scrolls ? many : few);
        edit->ShowDropDown();
        Pump();
        ASSERT_TRUE(edit->DroppedDown());
        TAdvCustomItemSelector* list = edit->ItemSelector();
        EXPECT_EQ(list->VertScrollBar()->IsScrollBarVisible(), scrolls);
        EXPECT_FALSE(list->HorzScrollBar()->IsScrollBarVisible());
        // The client width is at least the panel's width, so the rows never need a horizontal
        // scroll.
        EXPECT_GE(list->ClientWidth(), list->GetPanelSize().cx);
        // Closes the list before the next round builds another edit.
        edit->HideDropDown(true);
    }
}

// One row of the cancel test's parameters: the item to hold before opening, how far to move, and
// how to cancel.
struct CancelCase {
    const char* name;
    Integer openingItem;
    int moves; // Down presses in the open list before the cancel
    bool escape;
};

const CancelCase kCancelCases[] = {
    {"EscapeWithoutAMove", 0, 0, true},
    {"ClickOutsideWithoutAMove", 0, 0, false},
    {"EscapeAfterMovesFromNoItem", -1, 2, true},
    {"ClickOutsideAfterMovesFromNoItem", -1, 2, false},
};

// Makes gtest print a case by its name rather than by its bytes.
void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.name;
}

class DetailCancelTest : public DetailDropDownTest, public ::testing::WithParamInterface<CancelCase> {};

// A cancel, by Escape or by a click outside, puts back the text and the item the edit held when the list
// opened, whatever the keys did in between; the next opening starts from there.
TEST_P(DetailCancelTest, RestoresTheTextAndItemOfTheOpening) {
    const CancelCase& c = GetParam();
    TAdvDetailDropDown* edit = ShownDetail();
    edit->SetItemIndex(c.openingItem);
    const String opening = edit->Text();
    // A second round checks that a cancel also restores the state that the next opening starts
    // from.
    for (int round = 0; round < 2; ++round) {
        // Alt+Down opens the list from the keyboard.
        PressAlt(VK_DOWN);
        ASSERT_TRUE(edit->DroppedDown());
        for (int i = 0; i < c.moves; ++i)
            Press(VK_DOWN);
        if (c.escape)
            Press(VK_ESCAPE);
        else
            ClickAt(FForm, 380, 250);
        ASSERT_FALSE(edit->DroppedDown());
        EXPECT_EQ(edit->Text(), opening) << "round " << round;
        EXPECT_EQ(edit->ItemIndex(), c.openingItem) << "round " << round;
    }
    // Reopening and pressing Down moves one item past the opening item: from 0 to 1, or from -1
    // (no item) to 0.
    PressAlt(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(edit->ItemIndex(), c.openingItem + 1) << "the reopened list moves from the opening item";
}

// Names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, DetailCancelTest, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailDropDownTest, TheOpenListSearchesTypedLetters) {
    TAdvDetailDropDown* edit = ShownDetail({u"Apple", u"Banana", u"Berry", u"Cherry"});
    edit->ShowDropDown();
    Pump();
    // 'B' selects "Banana" at 1; 'E' extends the search to "BE", which selects "Berry" at 2.
    Press('B');
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_TRUE(edit->DroppedDown());
    Press('E');
    EXPECT_EQ(edit->ItemIndex(), 2) << "\"BE\" within the search's 500 ms";
    // Moving the clock on by 500 ms ends the running search, so 'C' starts a new one and selects
    // "Cherry" at 3.
    Clock::Advance(500);
    Pump();
    Press('C');
    EXPECT_EQ(edit->ItemIndex(), 3) << "a new search";
}

// Rows of no height show no whole item: paging does nothing and raises nothing.
TEST_F(DetailDropDownTest, RowsOfNoHeightPageNowhere) {
    TAdvDetailDropDown* edit = ShownDetail();
    // With an item height of zero, Page Down (VK_NEXT) must leave item 0 selected and the list
    // open.
    edit->SetItemHeight(0);
    edit->SetItemIndex(0);
    edit->ShowDropDown();
    Pump();
    Press(VK_NEXT);
    EXPECT_EQ(edit->ItemIndex(), 0);
    EXPECT_TRUE(edit->DroppedDown());
}

// Home and End of the closed list belong to the editable text; the open list takes them.
TEST_F(DetailDropDownTest, HomeAndEndMoveTheCaretUnlessTheListIsOpen) {
    // While the list is closed, Home moves the caret to 0 and End moves it to 7, the length of
    // "Apricot", without changing the item; while it is open, End selects the last item (2) and
    // Home the first (0).
    TAdvDetailDropDown* edit = ShownDetail();
    edit->SetItemIndex(1);
    Press(VK_HOME);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 0);
    Press(VK_END);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(edit->SelStart(), 7);

    edit->ShowDropDown();
    Pump();
    Press(VK_END);
    EXPECT_EQ(edit->ItemIndex(), 2);
    Press(VK_HOME);
    EXPECT_EQ(edit->ItemIndex(), 0);
    EXPECT_TRUE(edit->DroppedDown());
}

} // namespace
