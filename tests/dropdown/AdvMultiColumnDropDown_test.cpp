// The multi-column drop-down: completing typed text from the lookup column, the edit's keys, the window's
// whole rows and column widths, the open list's clicks, wheel, keys and search, cancelling, painting and
// items without a lookup string.
#include <gtest/gtest.h>

#include "dropdown/AdvMultiColumnDropDown.h"
#include "platform/rtl/Convert.h"
#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

// A namespace of its own: the grid drop-down's tests, built in the same unit, use classes of the same
// names.
namespace multicolumn_test {

using namespace AdvDropDown;
using DIveVadArer = AdvMultiColumnDropDown::DIveVadArer;
using TDropDownColumn = AdvMultiColumnDropDown::TDropDownColumn;
using TDropDownItem = AdvMultiColumnDropDown::TDropDownItem;
using ItemRows = std::vector<std::vector<String>>;

class MultiColumnDropDownTest : public DropDownTest {
protected:
    void SetUp() override {
        DropDownTest::SetUp();
        // The startup call runs after the base set-up and before any drop-down of this kind is
        // made.
        AdvMultiColumnDropDownStartup();
    }
    // A focused drop-down of two columns (name, code) on the shown form, its lookup list built.
    TAdvMultiColumnDropDown* Shown(const ItemRows& rows = {
                                       {u"Abc", u"1"}, {u"abd", u"2"}, {u"Banana", u"3"}}) {
        auto* edit = Add<TAdvMultiColumnDropDown>(40, 30, 200, 21);
        // Two columns, name then code; by default the lookup column is the first, so typed text
        // completes names.
        Fill(edit, rows, 2);
        edit->OnSelect = [this](TObject*) { FLog.push_back("select"); };
        ShowForm();
        edit->SetFocus();
        Pump();
        return edit;
    }
    // Inside BeginUpdate and EndUpdate, makes columns columns headed "Column i", each 60 wide,
    // then one item per row with its strings in order; a row may hold fewer strings than there are
    // columns.
    static void Fill(TAdvMultiColumnDropDown* edit, const ItemRows& rows, Integer columns) {
        edit->BeginUpdate();
        for (Integer i = 0; i < columns; ++i) {
            TDropDownColumn* column = edit->Columns()->Add();
            column->SetHeader(u"Column " + IntToStr(i));
            column->SetWidth(60);
        }
        for (const auto& row : rows) {
            TDropDownItem* item = edit->Items()->Add();
            for (const String& text : row)
                item->Text()->Add(text);
        }
        edit->EndUpdate();
    }
    static void Type(const char16_t* text) {
        // Characters go one by one through simulated input, and a single pump afterwards delivers
        // them all to the focused control.
        for (const char16_t* c = text; *c != 0; ++c)
            win32::input::TypeCharacter(*c);
        Pump();
    }
    static String Selected(TAdvCustomDropDown* edit) {
        return edit->Text().substr(static_cast<size_t>(edit->SelStart()),
                                   static_cast<size_t>(edit->SelLength()));
    }
    static void Open(TAdvMultiColumnDropDown* edit) {
        edit->ShowDropDown();
        Pump();
        ASSERT_TRUE(edit->DroppedDown());
    }
    // The centre of a list row's first cell, in the list's client coordinates.
    static TPoint RowPoint(DIveVadArer* list, Integer row) {
        // Row 0 is the header row, so item i is drawn in row i + 1.
        TRect r = list->CellRect(0, row);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The list as painted now.
    static std::unique_ptr<TBitmap> ListShot(DIveVadArer* list) {
        Pump();
        // PaintTo draws the list into a bitmap of its client size, so pixels are read from the
        // painting itself rather than from the screen.
        auto shot = std::make_unique<TBitmap>();
        shot->SetSize(list->ClientWidth(), list->ClientHeight());
        list->PaintTo(shot->Canvas()->Handle(), 0, 0);
        return shot;
    }
    static void Wheel(TControl* control, int notches) {
        TPoint p = control->ClientToScreen(TPoint(5, 5));
        // Negative notches turn the wheel toward the user, one WHEEL_DELTA each, at a point 5
        // pixels inside the control.
        win32::input::MouseWheel(notches * WHEEL_DELTA, false, p.X, p.Y);
        Pump();
    }
};

TEST_F(MultiColumnDropDownTest, TypingCompletesFromTheLookupColumn) {
    TAdvMultiColumnDropDown* edit = Shown();
    // "ab" matches Abc first regardless of case; the text takes the item's own spelling, and the
    // completed "c" is left selected.
    Type(u"ab");
    EXPECT_EQ(edit->Text(), u"Abc") << "the item's lookup string, completed";
    EXPECT_EQ(Selected(edit), u"c") << "the completed part is selected";
    EXPECT_EQ(edit->ItemIndex(), 0);
    // The typed d replaces the selected "c"; "abd" then matches item 1.
    Type(u"d");
    EXPECT_EQ(edit->Text(), u"abd") << "the typed d replaced the completion";
    EXPECT_EQ(edit->ItemIndex(), 1);

    Press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"ab") << "Backspace does not bring the completion back";
    // "abx" matches no lookup string, so the text stays as typed with the caret at its end.
    Type(u"x");
    EXPECT_EQ(edit->Text(), u"abx") << "no lookup string starts so";
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_TRUE(FLog.empty()) << "completion is no selection";
}

TEST_F(MultiColumnDropDownTest, ANonMatchingPrefixCutsTheTextAtTheCaret) {
    TAdvMultiColumnDropDown* edit = Shown();
    // The caret at 2 with nothing selected; "Baz" matches nothing, so the rest of "Banana" past
    // the caret is dropped.
    edit->SetTextDirect(u"Banana");
    edit->SetSelStart(2);
    edit->SetSelLength(0);
    Type(u"z");
    EXPECT_EQ(edit->Text(), u"Baz");
    EXPECT_EQ(edit->SelStart(), 3);
}

TEST_F(MultiColumnDropDownTest, MatchCaseAndLookupColumnDecideWhatCompletes) {
    TAdvMultiColumnDropDown* edit = Shown();
    // With case counted, "ab" passes over Abc and matches abd as typed.
    edit->SetMatchCase(true);
    Type(u"ab");
    EXPECT_EQ(edit->Text(), u"abd") << "case counts: Abc is passed over";
    EXPECT_EQ(edit->ItemIndex(), 1);

    edit->SetItemIndex(-1);
    edit->SetMatchCase(false);
    // Lookup column 1 holds the codes, so "3" matches Banana's code.
    edit->SetLookupColumn(1);
    Type(u"3");
    EXPECT_EQ(edit->Text(), u"3");
    EXPECT_EQ(edit->ItemIndex(), 2) << "the second column completes";

    edit->SetItemIndex(-1);
    // With lookup column -1 neither typing nor Enter finds an item.
    edit->SetLookupColumn(-1);
    Type(u"b");
    EXPECT_EQ(edit->Text(), u"b") << "no lookup column, no completion";
    EXPECT_EQ(edit->ItemIndex(), -1);
    Press(VK_RETURN);
    EXPECT_EQ(edit->ItemIndex(), -1);
}

TEST_F(MultiColumnDropDownTest, EnterTakesALookupStringOfAnyCaseAndEscapeFindsTheText) {
    TAdvMultiColumnDropDown* edit = Shown();
    // Enter compares "BANANA" with the lookup strings regardless of case and puts the item's own
    // spelling in the edit.
    edit->SetTextDirect(u"BANANA");
    Press(VK_RETURN);
    EXPECT_EQ(edit->Text(), u"Banana") << "the lookup string exactly";
    EXPECT_EQ(edit->ItemIndex(), 2);

    edit->SetTextDirect(u"abd");
    // Escape in the closed edit looks the text up: "abd" finds item 1, and "none" finds nothing
    // and clears the index.
    Press(VK_ESCAPE);
    EXPECT_EQ(edit->ItemIndex(), 1);
    edit->SetTextDirect(u"none");
    Press(VK_ESCAPE);
    EXPECT_EQ(edit->ItemIndex(), -1);
    EXPECT_EQ(edit->Text(), u"none") << "Escape leaves the text";
}

TEST_F(MultiColumnDropDownTest, TheEditsKeysStepThroughTheItems) {
    ItemRows rows;
    for (int i = 0; i < 25; ++i)
        rows.push_back({u"Item " + IntToStr(i)});
    TAdvMultiColumnDropDown* edit = Shown(rows);
    struct Step {
        int key;
        Integer index;
    };
    // Down from no item selects 0 and Up stops at 0; Page Down steps by 10, 0 → 10 → 20, then
    // stops at the last item 24; Page Up goes 24 → 14 → 4 and stops at 0.
    const Step steps[] = {{VK_DOWN, 0},   {VK_DOWN, 1},  {VK_UP, 0},    {VK_UP, 0},
                          {VK_NEXT, 10},  {VK_NEXT, 20}, {VK_NEXT, 24}, {VK_NEXT, 24},
                          {VK_PRIOR, 14}, {VK_PRIOR, 4}, {VK_PRIOR, 0}};
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(edit->ItemIndex(), step.index) << "after key " << step.key;
    }
    EXPECT_EQ(edit->Text(), u"Item 0");
    edit->SetItemIndex(30);
    EXPECT_EQ(edit->ItemIndex(), 0) << "an index past the items is ignored";
    // With the editor off, End and Home go to the last and first items.
    edit->SetEditorEnabled(false);
    Press(VK_END);
    EXPECT_EQ(edit->ItemIndex(), 24) << "End and Home only when the edit is not editable";
    Press(VK_HOME);
    EXPECT_EQ(edit->ItemIndex(), 0);
}

// An item with fewer strings than the lookup column has an empty lookup string: typing, the open list's
// search and the index lookups read it so instead of raising.
TEST_F(MultiColumnDropDownTest, AnItemWithoutALookupStringReadsAsEmpty) {
    // Item 1 has one string only, so with lookup column 1 it has no lookup string at all.
    TAdvMultiColumnDropDown* edit = Shown({{u"Abc", u"one"}, {u"short"}, {u"Bcd", u"two"}});
    edit->SetLookupColumn(1);
    // GetItemIndex reads the short item's lookup string as empty and finds it, while IndexInColumn
    // passes over short items.
    EXPECT_EQ(edit->GetItemIndex(u""), 1);
    EXPECT_EQ(edit->Items()->IndexInColumn(1, u""), -1) << "IndexInColumn skips short items";
    EXPECT_EQ(edit->Items()->IndexInColumn(1, u"two"), 2);
    // "t" completes from item 2's "two", passing over the short item.
    Type(u"t");
    EXPECT_EQ(edit->Text(), u"two");
    EXPECT_EQ(edit->ItemIndex(), 2);
    edit->SetItemIndex(1);
    EXPECT_EQ(edit->Text(), u"");
    EXPECT_EQ(edit->ItemIndex(), 1);

    Open(edit);
    DIveVadArer* list = edit->List();
    // Focusing the list sends the typed characters to the list's own search instead of the edit.
    list->SetFocus();
    Pump();
    Type(u"t");
    EXPECT_EQ(edit->ItemIndex(), 2) << "the search passed over the short item";
    EXPECT_EQ(edit->Text(), u"two");
}

TEST_F(MultiColumnDropDownTest, TheWindowShowsWholeRows) {
    ItemRows rows(30, {u"x"});
    TAdvMultiColumnDropDown* edit = Shown(rows);
    // With both strips hidden, the window's height is only the list's header row, the item rows
    // and the borders.
    edit->DropDownHeader()->SetVisible(false);
    edit->DropDownFooter()->SetVisible(false);
    Open(edit);
    EXPECT_EQ(edit->DropDownForm()->Height(), 181) << "25 for the header row, 7 rows of 22 and 2";
    edit->HideDropDown(false);
    Pump();

    edit->DropDownHeader()->SetVisible(true);
    // The room for item rows is 200 minus the strip, the header row of 25 and 2 of borders, cut
    // down to whole rows of 22; a strip of 20 would give (200 − 47) / 22 = 6 rows and a height of
    // 20 + 25 + 132 + 2 = 179.
    edit->SetDropDownHeight(200);
    Open(edit);
    const Integer strip = edit->DropDownHeader()->Height();
    EXPECT_EQ(edit->DropDownForm()->Height(), strip + 25 + (200 - strip - 27) / 22 * 22 + 2);
    edit->HideDropDown(false);
    Pump();

    // Rows of no height cannot be counted: the height stays as asked, and nothing divides by zero.
    edit->SetDropDownRowHeight(0);
    edit->SetDropDownHeight(150);
    Open(edit);
    EXPECT_EQ(edit->DropDownForm()->Height(), 150);
}

TEST_F(MultiColumnDropDownTest, ColumnWidthsFollowTheWindow) {
    TAdvMultiColumnDropDown* edit = Add<TAdvMultiColumnDropDown>(40, 30, 200, 21);
    Fill(edit, {{u"a", u"b", u"c", u"d"}}, 4);
    // With auto width off the window takes the asked 102 pixels, and the columns are fitted to
    // that width.
    edit->SetDropDownAutoWidth(false);
    edit->SetDropDownWidth(102);
    ShowForm();
    Open(edit);
    ASSERT_EQ(edit->DropDownForm()->Width(), 102);
    DIveVadArer* list = edit->List();
    EXPECT_EQ(std::vector<Integer>(
                  {list->ColWidths(0), list->ColWidths(1), list->ColWidths(2), list->ColWidths(3)}),
              std::vector<Integer>({25, 25, 26, 25}))
        << "the rounding error is carried from column to column";
    edit->HideDropDown(false);
    Pump();

    // Auto width with a width of 0 sizes the window from the columns: 4 × 60 plus 2 for the
    // borders.
    edit->SetDropDownAutoWidth(true);
    edit->SetDropDownWidth(0);
    Open(edit);
    EXPECT_EQ(edit->DropDownForm()->Width(), 4 * 60 + 2) << "the columns' width and the window's borders";
}

// A list without items is its header row alone: it paints, and a click on it chooses nothing.
TEST_F(MultiColumnDropDownTest, AListWithoutItemsShowsItsHeader) {
    TAdvMultiColumnDropDown* edit = Shown({});
    edit->SetTextDirect(u"kept");
    // A header end colour of clNone makes the header fill flat, so one pixel shows the header
    // colour.
    edit->SetHeaderColorTo(clNone);
    edit->SetHeaderColor(0x0000FF);
    Open(edit);
    DIveVadArer* list = edit->List();
    EXPECT_EQ(list->RowCount(), 1);
    auto shot = ListShot(list);
    EXPECT_EQ(shot->Canvas()->Pixels(5, 5), 0x0000FF);
    const TPoint header = RowPoint(list, 0);
    ClickAt(list, header.X, header.Y);
    EXPECT_EQ(edit->Text(), u"kept");
    EXPECT_TRUE(FLog.empty());
}

TEST_F(MultiColumnDropDownTest, OpeningShowsTheItemAndAClickPicksARow) {
    ItemRows rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({u"Item " + IntToStr(i)});
    TAdvMultiColumnDropDown* edit = Shown(rows);
    Open(edit);
    DIveVadArer* list = edit->List();
    // Forty items plus the header row give 41 rows.
    EXPECT_EQ(list->RowCount(), 41);
    EXPECT_EQ(list->Row(), 1) << "no item: the first row";
    edit->HideDropDown(true);
    Pump();

    // Item 30 is row 31; opening scrolls that row into view.
    edit->SetItemIndex(30);
    Open(edit);
    EXPECT_EQ(list->Row(), 31);
    EXPECT_GE(31, list->TopRow());
    EXPECT_LT(31, list->TopRow() + list->VisibleRowCount()) << "the item's row is in view";

    FLog.clear();
    // A click on the row under the top row picks its item, row − 1, closes the window and logs one
    // select.
    const Integer row = list->TopRow() + 1;
    const TPoint p = RowPoint(list, row);
    ClickAt(list, p.X, p.Y);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), row - 1);
    EXPECT_EQ(edit->Text(), u"Item " + IntToStr(row - 1));
    EXPECT_EQ(FLog, std::vector<std::string>{"select"});
}

TEST_F(MultiColumnDropDownTest, EscapeRestoresTheItemOfTheOpening) {
    TAdvMultiColumnDropDown* edit = Shown();
    edit->SetItemIndex(0);
    Open(edit);
    // Down while the window is open moves the edit's item and the list's row together: item 1 is
    // row 2.
    Press(VK_DOWN);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(edit->List()->Row(), 2) << "the list follows the edit's keys";
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 0);
    EXPECT_EQ(edit->Text(), u"Abc");

    // With no item at opening, Down and then Escape give back -1 and an empty text.
    edit->SetItemIndex(-1);
    Open(edit);
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    EXPECT_EQ(edit->ItemIndex(), -1) << "no item at the opening, none after";
    EXPECT_EQ(edit->Text(), u"");
}

TEST_F(MultiColumnDropDownTest, TheWheelMovesTheRowWithoutChoosing) {
    TAdvMultiColumnDropDown* edit = Shown();
    edit->SetItemIndex(0);
    Open(edit);
    DIveVadArer* list = edit->List();
    // A click on the header row gives the list the focus and chooses nothing.
    const TPoint header = RowPoint(list, 0);
    ClickAt(list, header.X, header.Y);
    ASSERT_TRUE(edit->DroppedDown());
    ASSERT_TRUE(list->Focused());

    // One notch down moves the row from 1 to 2; a click on the form outside the window closes it.
    Wheel(list, -1);
    EXPECT_EQ(list->Row(), 2);
    EXPECT_EQ(edit->ItemIndex(), 0) << "the wheel chose nothing";
    ClickAt(FForm, 380, 250);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 0) << "a close after the wheel alone keeps the item";

    Open(edit);
    ClickAt(list, header.X, header.Y);
    // Reopened at item 0, row 1; two notches reach row 3, which is item 2, and Enter makes that
    // row the choice.
    Wheel(list, -2);
    EXPECT_EQ(edit->ItemIndex(), 0);
    Press(VK_RETURN);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 2) << "Enter chooses the row the wheel reached";
    EXPECT_EQ(edit->Text(), u"Banana");
}

TEST_F(MultiColumnDropDownTest, TheOpenListSearchesTypedCharacters) {
    TAdvMultiColumnDropDown* edit = Shown({{u"Apple"}, {u"Banana"}, {u"Berry"}, {u"Cherry"}});
    Open(edit);
    DIveVadArer* list = edit->List();
    list->SetFocus();
    Pump();
    // The search gathers typed characters: "b" finds Banana at row 2 and selects the rest of its
    // text after the match.
    Type(u"b");
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(list->Row(), 2);
    EXPECT_EQ(edit->Text(), u"Banana");
    EXPECT_EQ(Selected(edit), u"anana") << "the part after the search is selected";
    Type(u"e");
    EXPECT_EQ(edit->ItemIndex(), 2) << "\"be\"";
    EXPECT_EQ(Selected(edit), u"rry");
    // "bec" matches nothing, so the search starts again from the "c" alone and finds Cherry.
    Type(u"c");
    EXPECT_EQ(edit->ItemIndex(), 3) << "no item starts with \"bec\": the character alone";
    EXPECT_EQ(edit->Text(), u"Cherry");
    Type(u"z");
    EXPECT_EQ(edit->ItemIndex(), 3) << "nothing found moves nothing";
    EXPECT_TRUE(edit->DroppedDown());

    // With case counted, lower-case "a" matches none of the capitalised items; "A" finds Apple.
    edit->SetCaseSensitive(true);
    Type(u"a");
    EXPECT_EQ(edit->ItemIndex(), 3) << "case counts";
    Type(u"A");
    EXPECT_EQ(edit->ItemIndex(), 0);
}

TEST_F(MultiColumnDropDownTest, CellsArePaintedFromColumnsAndItems) {
    TAdvMultiColumnDropDown* edit = Shown();
    edit->Columns()->Items(1)->SetColor(0x00FF00);
    edit->SetHeaderColor(0x0000FF);
    edit->SetHeaderColorTo(clNone);
    edit->SetItemIndex(0);
    Open(edit);
    DIveVadArer* list = edit->List();
    auto shot = ListShot(list);
    // CellRect takes column then row: row 0 is the header, row 1 is item 0 (selected) and row 2 is
    // item 1 (plain).
    const TRect header = list->CellRect(1, 0);
    const TRect plain = list->CellRect(1, 2);
    const TRect selected = list->CellRect(1, 1);
    EXPECT_EQ(shot->Canvas()->Pixels(header.Left + 3, header.Top + 3), 0x0000FF)
        << "a header end colour clNone fills flat";
    EXPECT_EQ(shot->Canvas()->Pixels(plain.Right - 3, plain.Top + 3), 0x00FF00) << "the column's colour";
    EXPECT_NE(shot->Canvas()->Pixels(selected.Right - 3, selected.Top + 3), 0x00FF00) << "the selection";
    edit->HideDropDown(false);
    Pump();

    std::vector<std::string> asked;
    // OnDropDownGetItemText may change a cell's text before it is drawn; here it empties column 0
    // of row 2 only, and OnDropDownDrawItem is cleared so the list paints its cells itself.
    edit->OnDropDownGetItemText = [&](TObject*, Integer column, Integer row, String& text) {
        if (column == 0 && row == 2)
            text.clear();
    };
    edit->OnDropDownDrawItem = nullptr;
    Open(edit);
    shot = ListShot(list);
    const TRect emptied = list->CellRect(0, 2);
    const TRect kept = list->CellRect(0, 3);
    // Looks 2 pixels inside the cell, past the grid lines, for any pixel that is not white.
    auto inked = [&](const TRect& r) {
        for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
            for (int x = r.Left + 2; x < r.Right - 2; ++x)
                if (shot->Canvas()->Pixels(x, y) != clWhite)
                    return true;
        return false;
    };
    EXPECT_FALSE(inked(emptied)) << "OnDropDownGetItemText emptied the cell's text";
    EXPECT_TRUE(inked(kept));
    edit->HideDropDown(false);
    Pump();

    // Once OnDropDownDrawItem is set, the handler paints the cells: it fills each asked cell and
    // records it as "column,row", and cell 1,3 must be among them.
    edit->OnDropDownDrawItem = [&](TObject* sender, Integer column, Integer row, TCanvas* canvas,
                                   TRect rect) {
        EXPECT_EQ(sender, edit);
        asked.push_back(std::to_string(column) + "," + std::to_string(row));
        canvas->Brush()->SetColor(0xFF0000);
        canvas->FillRect(rect);
    };
    Open(edit);
    shot = ListShot(list);
    EXPECT_EQ(shot->Canvas()->Pixels(plain.Left + 3, plain.Top + 3), 0xFF0000);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "1,3"), asked.end());
}

// The look's lines win over the selection preset it applies.
TEST_F(MultiColumnDropDownTest, ALookSetsTheListsColours) {
    TAdvMultiColumnDropDown* edit = Shown();
    // tsWindowsXP sets the grid lines and takes the system highlight for the selection.
    edit->SetComponentStyle(tsWindowsXP);
    EXPECT_EQ(edit->LineColor(), static_cast<TColor>(0xC0C0C0));
    EXPECT_EQ(edit->FixedLineColor(), clBlack);
    EXPECT_EQ(edit->SelectionTextColor(), clHighlightText);
    EXPECT_EQ(edit->SelectionColor(), clHighlight);
    // tsOffice2003Blue sets its own lines, header font and header end colour.
    edit->SetComponentStyle(tsOffice2003Blue);
    EXPECT_EQ(edit->LineColor(), static_cast<TColor>(0x962D00));
    EXPECT_EQ(edit->HeaderFont()->Color(), clWhite);
    EXPECT_EQ(edit->HeaderColorTo(), static_cast<TColor>(0x933803));
}

TEST_F(MultiColumnDropDownTest, ColumnsAndItemsSurviveTheFormDescription) {
    TAdvMultiColumnDropDown* edit = Shown();
    edit->SetName(u"Picker");
    edit->Columns()->Items(1)->SetAlignment(taRightJustify);
    edit->Items()->Items(2)->SetImageIndex(4);
    edit->SetLookupColumn(1);
    // The edit is written to a form description and read back as a new component, which must be of
    // the same class.
    std::unique_ptr<TComponent> copy = ReadDescription(WriteDescription(edit));
    auto* read = dynamic_cast<TAdvMultiColumnDropDown*>(copy.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Columns()->Count(), 2);
    EXPECT_EQ(read->Columns()->Items(1)->Alignment(), taRightJustify);
    EXPECT_EQ(read->Columns()->Items(0)->Header(), u"Column 0");
    ASSERT_EQ(read->Items()->Count(), 3);
    EXPECT_EQ(read->Items()->Items(2)->Text()->Strings(0), u"Banana");
    EXPECT_EQ(read->Items()->Items(2)->ImageIndex(), 4);
    EXPECT_EQ(read->LookupColumn(), 1);
    // The copy finds "3" at item 2, so the lookup column and the items' strings were read back
    // together.
    EXPECT_EQ(read->GetItemIndex(u"3"), 2);
}

// An item's strings are copied from a list: a missing one is refused with the framework's error, not read
// through a null pointer, and the strings stay.
TEST_F(MultiColumnDropDownTest, AnItemRefusesAMissingStringList) {
    TAdvMultiColumnDropDown* edit = Shown();
    TDropDownItem* item = edit->Items()->Items(0);
    // SetText(nullptr) throws EConvertError, and the item still holds its two strings.
    EXPECT_THROW(item->SetText(nullptr), EConvertError);
    ASSERT_EQ(item->Text()->Count(), 2);
    EXPECT_EQ(item->Text()->Strings(0), u"Abc");
}

} // namespace multicolumn_test
