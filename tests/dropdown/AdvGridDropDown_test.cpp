// The grid drop-down: completion and lookup from the lookup column, narrowing the list down, the
// drop-down-list fallback, choosing and cancelling, sorting by a header click, an editable list, nodes,
// the list's painting, the window's height, and the relays of the list's events.
#include <gtest/gtest.h>

#include <functional>

#include "dropdown/AdvGridDropDown.h"
#include "platform/framework/Forms.h"
#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvGridDropDown;

namespace {

using Rows = std::initializer_list<std::initializer_list<const char16_t*>>;

// Fixture that places a TAdvGridDropDown on the DropDownTest form and drives it with real
// keystrokes and clicks. Each helper that acts pumps messages before returning, so the checks that
// follow see the state after the control has handled the input.
class GridDropDownTest : public DropDownTest {
protected:
    void SetUp() override {
        DropDownTest::SetUp();
        // AdvGridDropDownStartup runs after the base set-up and before any test adds a drop-down.
        AdvGridDropDownStartup();
    }
    // Adds one column per count, with headers "Col0", "Col1" and so on, then one item per row. A
    // row with fewer texts than columns leaves its later cells without a string. Each call adds a
    // new control and gives it the focus, so a second call in a test takes the typing away from
    // the first drop-down.
    TAdvGridDropDown* Shown(Rows rows, Integer columns = 3) {
        auto* edit = Add<TAdvGridDropDown>(40, 30, 200, 21);
        for (Integer c = 0; c < columns; ++c)
            edit->Columns()->Add()->SetHeader(u"Col" + IntToStr(c));
        // The items go in between BeginUpdate and EndUpdate, so the drop-down takes the whole list
        // as one change.
        edit->BeginUpdate();
        for (const auto& row : rows) {
            TDropDownItem* item = edit->Items()->Add();
            for (const char16_t* text : row)
                item->Text()->Add(text);
        }
        edit->EndUpdate();
        // The form must be shown and the edit focused before anything is typed: TypeCharacter
        // reaches only the focused window.
        ShowForm();
        edit->SetFocus();
        Pump();
        return edit;
    }
    // Five items in this order, so item i sits on list row i + 1 under the header row. For
    // example, Mango is item 2 and list row 3. The tests below rely on this mapping.
    TAdvGridDropDown* Fruits() {
        return Shown({{u"Banana", u"yellow", u"1"},
                      {u"Apple", u"red", u"2"},
                      {u"Mango", u"orange", u"3"},
                      {u"Apricot", u"orange", u"4"},
                      {u"Candy", u"pink", u"5"}});
    }
    static void Type(const char16_t* text) {
        // Each character goes through the platform's input layer as a real keystroke, and the
        // queue is pumped once after the whole string.
        for (const char16_t* c = text; *c != 0; ++c)
            win32::input::TypeCharacter(*c);
        Pump();
    }
    static String Selected(TAdvGridDropDown* edit) {
        // Cuts the selected part out of the text. For "Apple" with SelStart 2 and SelLength 3 the
        // result is "ple".
        return edit->Text().substr(static_cast<size_t>(edit->SelStart()),
                                   static_cast<size_t>(edit->SelLength()));
    }
    static void Open(TAdvGridDropDown* edit) {
        edit->ShowDropDown();
        Pump();
    }
    // The lookup cells of the list's data rows, top to bottom.
    static std::vector<String> ListColumn(TAdvGridDropDown* edit, Integer column = 0) {
        std::vector<String> cells;
        TAdvStringGrid* list = edit->GetGrid();
        // Starts at FixedRows so the header row is skipped. After narrowing, only the rows that
        // are left are returned.
        for (Integer r = list->FixedRows(); r < list->RowCount(); ++r)
            cells.push_back(list->Cells(column, r));
        return cells;
    }
    static TRect CellRect(TAdvGridDropDown* edit, Integer col, Integer row) {
        return edit->GetGrid()->CellRect(col, row);
    }
    static void ClickCell(TAdvGridDropDown* edit, Integer col, Integer row) {
        const TRect r = CellRect(edit, col, row);
        // Clicks the midpoint of the cell's rectangle, given in the grid's client coordinates.
        ClickAt(edit->GetGrid(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

TEST_F(GridDropDownTest, TypingCompletesAndLooksUpFromTheLookupColumn) {
    TAdvGridDropDown* edit = Fruits();
    // "ap" matches Apple, item 1, ahead of Apricot, item 3, because Apple comes first in item
    // order. The text is completed and the untyped tail is selected.
    Type(u"ap");
    EXPECT_EQ(edit->Text(), u"Apple");
    EXPECT_EQ(Selected(edit), u"ple") << "the part after the typed characters is selected";
    EXPECT_EQ(edit->ItemIndex(), 1);
    // "apr" no longer starts Apple, so the completion moves on to Apricot. LookupEntry keeps the
    // typed letters, lower case, not the completed text.
    Type(u"r");
    EXPECT_EQ(edit->Text(), u"Apricot");
    EXPECT_EQ(edit->ItemIndex(), 3);
    EXPECT_EQ(edit->LookupEntry(), u"apr");

    // The lookup column chooses what completes.
    auto* byColour = Shown({{u"Banana", u"yellow"}, {u"Apple", u"red"}}, 2);
    // From here the completion compares against column 1 ("yellow", "red"), so "r" finds item 1 by
    // its colour.
    byColour->SetLookupColumn(1);
    byColour->EndUpdate();
    Type(u"r");
    EXPECT_EQ(byColour->Text(), u"red");
    EXPECT_EQ(byColour->ItemIndex(), 1);
}

// A typed prefix that starts no lookup string cuts the completion at the caret.
TEST_F(GridDropDownTest, NoMatchLeavesTheTypedText) {
    TAdvGridDropDown* edit = Fruits();
    // "xy" starts no fruit, so the text keeps only the typed characters, the caret sits after them
    // and no item is chosen.
    Type(u"xy");
    EXPECT_EQ(edit->Text(), u"xy");
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->ItemIndex(), -1);
}

TEST_F(GridDropDownTest, AnItemWithoutALookupStringReadsAsEmpty) {
    // The Plum row has no text in column 1. Once lookup uses column 1, Plum has no lookup string,
    // and the list shows an empty cell for it.
    TAdvGridDropDown* edit = Shown({{u"Banana", u"yellow"}, {u"Plum"}, {u"Apple", u"red"}}, 2);
    edit->SetLookupColumn(1);
    edit->EndUpdate();
    // "r" passes over Plum's missing string and lands on "red", item 2.
    Type(u"r");
    EXPECT_EQ(edit->Text(), u"red");
    EXPECT_EQ(edit->ItemIndex(), 2);
    // Choosing Plum by index puts its missing lookup string into the edit as empty text.
    edit->SetItemIndex(1);
    EXPECT_EQ(edit->Text(), u"");
    Open(edit);
    ASSERT_TRUE(edit->DroppedDown());
    EXPECT_EQ(ListColumn(edit, 1), (std::vector<String>{u"yellow", u"", u"red"}));
}

TEST_F(GridDropDownTest, NarrowDownKeepsTheRowsContainingTheTypedText) {
    TAdvGridDropDown* edit = Fruits();
    // lmNarrowDown filters the rows instead of moving the selection.
    edit->SetLookupMethod(lmNarrowDown);
    Open(edit);
    // With the list open the grid has the focus, yet the typed characters still narrow the list.
    ASSERT_TRUE(edit->GetGrid()->Focused());
    // "an" appears inside Banana, Mango and Candy, so Apple and Apricot drop out. The match is on
    // containment, not on a prefix.
    Type(u"an");
    EXPECT_EQ(ListColumn(edit), (std::vector<String>{u"Banana", u"Mango", u"Candy"}));
    EXPECT_EQ(edit->Text(), u"Banana") << "the first row left shows in the edit";
    // With "a" left, all five rows are back. Apple and Apricot hold "a" only as a capital, so the
    // match ignores case.
    Press(VK_BACK);
    EXPECT_EQ(ListColumn(edit).size(), 5u) << "one letter left: every fruit but Apricot holds an a";
    Press(VK_BACK);
    EXPECT_EQ(ListColumn(edit).size(), 5u);
    EXPECT_EQ(edit->LookupEntry(), u"");
    // "xq" occurs in no row, so every data row goes and only the header stays.
    Type(u"xq");
    EXPECT_TRUE(ListColumn(edit).empty());
}

TEST_F(GridDropDownTest, NoLookupMethodNeverMovesTheListRow) {
    TAdvGridDropDown* edit = Fruits();
    // lmNone leaves both the grid's current row and LookupEntry untouched, whatever is typed.
    edit->SetLookupMethod(lmNone);
    Open(edit);
    const Integer row = edit->GetGrid()->Row();
    Type(u"ma");
    EXPECT_EQ(edit->GetGrid()->Row(), row);
    EXPECT_EQ(edit->LookupEntry(), u"");
}

TEST_F(GridDropDownTest, TheOpenListSearchesIncrementally) {
    TAdvGridDropDown* edit = Fruits();
    Open(edit);
    Type(u"ma");
    // "ma" finds Mango, item 2, which is list row 3 because of the header row. The edit shows the
    // item as well.
    EXPECT_EQ(edit->GetGrid()->Row(), 3);
    EXPECT_EQ(edit->ItemIndex(), 2);
    EXPECT_EQ(edit->Text(), u"Mango");
}

// Backspace in the open list reaches the edit's text: it takes off the completed part the search
// selected, or, with nothing selected (a list style selects nothing), the search's last character.
TEST_F(GridDropDownTest, BackspaceInTheOpenListShortensTheText) {
    struct Case {
        TDropDownStyle style;
        const char16_t* shown;
    };
    // Each style gets a fresh drop-down. In dsDropDown the search leaves "Mango" with "ngo"
    // selected, and Backspace removes that selection, leaving "Ma". In dsDropDownList nothing is
    // selected, so Backspace drops the last character of the search "ma", leaving "m".
    for (const Case& c : {Case{dsDropDown, u"Ma"}, Case{dsDropDownList, u"m"}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        TAdvGridDropDown* edit = Fruits();
        edit->SetStyle(c.style);
        Open(edit);
        Type(u"ma");
        ASSERT_EQ(edit->Text(), u"Mango");
        Press(VK_BACK);
        EXPECT_EQ(edit->Text(), c.shown);
        // After Backspace the caret sits at the end of the shown text with nothing selected, so
        // SelStart equals the text's length (2 or 1).
        EXPECT_EQ(edit->SelStart(), static_cast<Integer>(String(c.shown).size()));
        EXPECT_EQ(edit->SelLength(), 0);
        EXPECT_TRUE(edit->DroppedDown());
        // Escape closes the list before the next case builds its own drop-down.
        Press(VK_ESCAPE);
    }
}

// A list style tries the character alone when the longer text starts nothing.
TEST_F(GridDropDownTest, DropDownListFallsBackToTheLastCharacter) {
    TAdvGridDropDown* edit = Fruits();
    edit->SetStyle(dsDropDownList);
    // dsDropDownList disables typing into the edit itself, so the keys act only as a search.
    EXPECT_FALSE(edit->EditorEnabled());
    Open(edit);
    Type(u"a");
    EXPECT_EQ(edit->ItemIndex(), 1);
    // "ac" starts no fruit, so the search restarts from "c" alone. That finds Candy, item 4 on
    // list row 5, and LookupEntry becomes "c".
    Type(u"c");
    EXPECT_EQ(edit->ItemIndex(), 4) << "no fruit starts with ac: Candy starts with c";
    EXPECT_EQ(edit->LookupEntry(), u"c");
    EXPECT_EQ(edit->GetGrid()->Row(), 5);
    // Neither "cz" nor "z" starts a fruit, so the fallback fails too and LookupEntry is emptied.
    Type(u"z");
    EXPECT_EQ(edit->LookupEntry(), u"");
}

TEST_F(GridDropDownTest, EnterChoosesAndEscapeRestores) {
    TAdvGridDropDown* edit = Fruits();
    edit->SetItemIndex(1);
    Integer selected = 0;
    // OnSelect is assigned after SetItemIndex, so only the choices made in the open list can raise
    // it.
    edit->OnSelect = [&](TObject*) { ++selected; };
    Open(edit);
    EXPECT_EQ(edit->GetGrid()->Row(), 2) << "the list opens on the selected item";
    // The list row moves from 2 to 3, but Escape throws that move away and restores item 1 and its
    // text.
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(edit->Text(), u"Apple");

    Open(edit);
    // Two steps from row 2 reach row 4, which is item 3, Apricot. Enter chooses it and raises
    // OnSelect. A count of 1 shows that the Escape pass raised nothing.
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 3);
    EXPECT_EQ(edit->Text(), u"Apricot");
    EXPECT_EQ(selected, 1);
}

TEST_F(GridDropDownTest, AClickChoosesUnlessTheListIsEditable) {
    TAdvGridDropDown* edit = Fruits();
    Open(edit);
    // Row 3 maps to item 2, Mango. A click in any column chooses the row and closes a read-only
    // list.
    ClickCell(edit, 1, 3);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 2);
    EXPECT_EQ(edit->Text(), u"Mango");

    // An editable list takes the click as cell editing. The item index still follows the row (row
    // 5 is item 4), but the list stays open.
    edit->SetGridEditable(true);
    Open(edit);
    ClickCell(edit, 1, 5);
    EXPECT_TRUE(edit->DroppedDown()) << "an editable list stays open";
    EXPECT_EQ(edit->ItemIndex(), 4);
}

TEST_F(GridDropDownTest, SortingByAHeaderClickKeepsTheSelectedItem) {
    TAdvGridDropDown* edit = Fruits();
    edit->SetSorting(gsSingleColumn);
    edit->SetItemIndex(2);
    std::vector<TObject*> sorted;
    // The grid is the sender, not the drop-down, so the sort event is raised from the grid's
    // header click.
    edit->OnGridClickSort = [&](TObject* sender, Integer) { sorted.push_back(sender); };
    Open(edit);
    // Clicking the header cell of column 0 sorts that column ascending.
    ClickCell(edit, 0, 0);
    EXPECT_EQ(sorted, std::vector<TObject*>{edit->GetGrid()})
        << "the drop-down's sort handler raises the event";
    EXPECT_EQ(ListColumn(edit), (std::vector<String>{u"Apple", u"Apricot", u"Banana", u"Candy", u"Mango"}));
    // Sorting reorders the rows, not the items: ItemIndex stays 2 (Mango), and the current row
    // follows Mango to its new place, row 5.
    EXPECT_EQ(edit->ItemIndex(), 2);
    EXPECT_EQ(edit->GetGrid()->Cells(0, edit->GetGrid()->Row()), u"Mango");
    // Up reaches sorted row 4, which shows Candy. Choosing it gives Candy's original index 4, not
    // the row's position.
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_EQ(edit->Text(), u"Candy") << "a sorted row still maps back to its item";
    EXPECT_EQ(edit->ItemIndex(), 4);
}

// Without UseItems the application fills the grid; its rows are the items.
TEST_F(GridDropDownTest, TheApplicationFillsTheGridWithoutItems) {
    auto* edit = Add<TAdvGridDropDown>(40, 30, 200, 21);
    // Without UseItems the grid's own cells are the data. Row 0 is the header, so rows 1 to 3 are
    // items 0 to 2.
    edit->SetUseItems(false);
    TAdvStringGrid* grid = edit->GetGrid();
    ASSERT_NE(grid, nullptr);
    grid->SetColCount(2);
    grid->SetRowCount(4);
    const char16_t* names[] = {u"North", u"South", u"East"};
    for (Integer r = 0; r < 3; ++r)
        grid->SetCells(0, r + 1, names[r]);
    ShowForm();
    edit->SetFocus();
    Pump();
    edit->SetItemIndex(1);
    EXPECT_EQ(edit->Text(), u"South");
    // SetTextDirect changes the text without touching ItemIndex. Setting the same index again
    // therefore does not rewrite the text.
    edit->SetTextDirect(u"other");
    edit->SetItemIndex(1);
    EXPECT_EQ(edit->Text(), u"other") << "the same index again changes nothing";
    // On opening, the list is placed on the first row whose lookup cell begins with the current
    // text: "Ea" finds row 3, East.
    edit->SetTextDirect(u"Ea");
    Open(edit);
    EXPECT_EQ(grid->Row(), 3) << "the list opens on the row the text begins";
    EXPECT_EQ(edit->Columns()->Count(), 2) << "columns follow the grid's";
    Press(VK_RETURN);
    EXPECT_EQ(edit->Text(), u"East");
    EXPECT_EQ(edit->ItemIndex(), 2);
}

TEST_F(GridDropDownTest, ANodeClickExpandsWithoutChoosing) {
    auto* edit = Add<TAdvGridDropDown>(40, 30, 200, 21);
    edit->SetUseItems(false);
    TAdvStringGrid* grid = edit->GetGrid();
    grid->SetColCount(2);
    grid->SetRowCount(4);
    grid->SetCells(1, 1, u"Group");
    grid->SetCells(1, 2, u"One");
    grid->SetCells(1, 3, u"Two");
    edit->SetLookupColumn(1);
    // The node is added at column 1, row 3 of the grid before the form is shown. The test then
    // expects the rows to drop from 4 to 2 when the node is clicked.
    grid->AddNode(1, 3);
    ShowForm();
    edit->SetFocus();
    Pump();
    edit->SetItemIndex(1);
    Open(edit);
    ASSERT_EQ(grid->RowCount(), 4);
    ASSERT_EQ(edit->ItemIndex(), 1);
    const TRect r = CellRect(edit, 0, 1);
    // The click lands 6 pixels inside the left edge of column 0 on row 1. It changes the row count
    // but neither closes the list nor changes ItemIndex.
    ClickAt(grid, r.Left + 6, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(grid->RowCount(), 2) << "the click collapsed the node";
    EXPECT_TRUE(edit->DroppedDown());
    EXPECT_EQ(edit->ItemIndex(), 1);
}

TEST_F(GridDropDownTest, TheListPaintsTheColumnsColourAndFont) {
    TAdvGridDropDown* edit = Fruits();
    edit->Columns()->Items(1)->SetColor(0x00FF00);
    // Hover highlighting is turned off so the mouse position cannot repaint a row in another
    // colour.
    edit->SetHoverRow(false);
    Open(edit);
    TAdvStringGrid* list = edit->GetGrid();
    TBitmap bitmap(list->Width(), list->Height());
    // WM_PAINT gets the bitmap's device context as its wParam, so the list paints into the bitmap
    // and its pixels can be read back.
    list->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas()->Handle()), 0);
    // Row 3 is not the current row: its cells show their column's colour.
    const TRect r = list->CellRect(1, 3);
    // The sample is taken 3 pixels inside the cell's top-right corner, clear of the text drawn
    // from the left.
    EXPECT_EQ(bitmap.Canvas()->Pixels(r.Right - 3, r.Top + 3), TColor(0x00FF00));
    const TRect first = list->CellRect(0, 3);
    EXPECT_EQ(bitmap.Canvas()->Pixels(first.Right - 3, first.Top + 3), TColor(clWhite));
}

// Whole rows: the strips, the header row, as many rows as fit and 6 pixels.
TEST_F(GridDropDownTest, TheWindowHeightSnapsToWholeRows) {
    TAdvGridDropDown* edit = Fruits();
    // Both strips are hidden, so the height is made up of the header row, the data rows and the
    // 6-pixel allowance.
    edit->DropDownHeader()->SetVisible(false);
    edit->DropDownFooter()->SetVisible(false);
    edit->SetDropDownHeight(200);
    Open(edit);
    // With a 200-pixel limit, the 25-pixel header row plus 7 rows of 22 plus 6 makes 185. An
    // eighth row would make 207, so 7 rows fit. The count comes from the limit, not from the five
    // items.
    EXPECT_EQ(edit->DropDownForm()->Height(), 25 + 7 * 22 + 6);
    Press(VK_ESCAPE);

    // A row height of 0 turns the snapping off, so the requested height is used exactly.
    edit->SetDropDownRowHeight(0);
    edit->SetDropDownHeight(150);
    Open(edit);
    EXPECT_TRUE(edit->DroppedDown()) << "a row height of 0 does not snap";
    EXPECT_EQ(edit->DropDownForm()->Height(), 150);
}

// ---- The relays ----

struct RelayCase {
    // Gives the parameterised test its case name through PrintTo.
    const char* name;
    // Assigns the drop-down's event (recording into the log), raises the list's event and checks what
    // flowed back.
    std::function<void(TCustomAdvGridDropDown* edit, TAdvStringGrid* list, std::vector<TObject*>& senders)>
        run;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RelayCase& c, std::ostream* out) {
    *out << c.name;
}

class GridDropDownRelayTest : public GridDropDownTest, public ::testing::WithParamInterface<RelayCase> {};

// Each case assigns the drop-down's event, then calls the list's handler directly with the list as
// sender and with by-reference arguments. Values the drop-down's handler writes must come back
// through those arguments. The shared test then requires exactly one recorded sender, the list.
const RelayCase RelayCases[] = {
    {"AnchorHint",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridAnchorHint = [&](TObject* s, Integer, Integer, String& anchor) {
             senders.push_back(s);
             anchor = u"changed";
         };
         String anchor = u"a";
         list->OnAnchorHint(list, 1, 0, anchor);
         EXPECT_EQ(anchor, u"changed");
     }},
    {"ColumnSize",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridColumnSize = [&](TObject* s, Integer, bool& allow) {
             senders.push_back(s);
             allow = false;
         };
         bool allow = true;
         list->OnColumnSize(list, 0, allow);
         EXPECT_FALSE(allow);
     }},
    {"CellBalloon",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridCellBalloon = [&](TObject* s, Integer, Integer, String& title, String& text,
                                       Integer& icon) {
             senders.push_back(s);
             title = u"t";
             text = u"x";
             icon = 2;
         };
         String title, text;
         Integer icon = 0;
         list->OnCellBalloon(list, 0, 1, title, text, icon);
         EXPECT_EQ(title + text, u"tx");
         EXPECT_EQ(icon, 2);
     }},
    {"GetAlignment",
     [](auto* edit, auto* list, auto& senders) {
         // Column 1 is set to right alignment while the grid passes left. The handler seeing right
         // shows that the column's setting is applied before the event runs.
         edit->Columns()->Items(1)->SetAlignment(taRightJustify);
         TAlignment seen = taLeftJustify;
         edit->OnGridGetAlignment = [&](TObject* s, Integer, Integer, TAlignment& h, TVAlignment&) {
             senders.push_back(s);
             seen = h;
         };
         TAlignment h = taLeftJustify;
         TVAlignment v = vtaTop;
         list->OnGetAlignment(list, 1, 1, h, v);
         EXPECT_EQ(seen, taRightJustify) << "the column's alignment comes first";
     }},
    {"GetCellColor",
     [](auto* edit, auto* list, auto& senders) {
         // The brush the grid passes has no colour set, so the handler seeing column 2's colour
         // shows that the relay fills it in first. The font change flows back to the caller.
         edit->Columns()->Items(2)->SetColor(0x123456);
         TColor seen = clNone;
         edit->OnGridGetCellColor = [&](TObject* s, Integer, Integer, TGridDrawState, TBrush* brush,
                                        TFont* font) {
             senders.push_back(s);
             seen = brush->Color();
             font->SetColor(0x654321);
         };
         TBrush brush;
         TFont font;
         list->OnGetCellColor(list, 1, 2, TGridDrawState(), &brush, &font);
         EXPECT_EQ(seen, TColor(0x123456));
         EXPECT_EQ(font.Color(), TColor(0x654321));
     }},
    {"GetFloatFormat",
     [](auto* edit, auto* list, auto& senders) {
         String seen = u"unset";
         edit->OnGridGetFloatFormat = [&](TObject* s, Integer, Integer, bool& isFloat, String& format) {
             senders.push_back(s);
             seen = format;
             isFloat = true;
             format = u"%.1f";
         };
         bool isFloat = false;
         String format = u"%g";
         list->OnGetFloatFormat(list, 0, 1, isFloat, format);
         // The caller passes "%g", but the handler sees an empty format, so the relay clears it
         // before raising the event.
         EXPECT_EQ(seen, u"") << "the format is emptied before the event";
         EXPECT_TRUE(isFloat);
         EXPECT_EQ(format, u"%.1f");
     }},
    {"GetEditorType",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridGetEditorType = [&](TObject* s, Integer, Integer, TEditorType& kind) {
             senders.push_back(s);
             kind = edSpinEdit;
         };
         TEditorType kind = edNormal;
         list->OnGetEditorType(list, 0, 1, kind);
         EXPECT_EQ(kind, edSpinEdit);
     }},
    {"CanEditCell",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridCanEditCell = [&](TObject* s, Integer, Integer, bool& can) {
             senders.push_back(s);
             can = false;
         };
         bool can = true;
         list->OnCanEditCell(list, 1, 0, can);
         EXPECT_FALSE(can);
     }},
    {"GetDiplText",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridGetDiplText = [&](TObject* s, Integer, Integer, String& value) {
             senders.push_back(s);
             value += u"!";
         };
         String value = u"v";
         list->OnGetDisplText(list, 0, 1, value);
         EXPECT_EQ(value, u"v!");
     }},
    {"CanAddRow",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridCanAddRow = [&](TObject* s, bool& can) {
             senders.push_back(s);
             can = false;
         };
         bool can = true;
         list->OnCanAddRow(list, can);
         EXPECT_FALSE(can);
     }},
    {"SearchEditChange",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridSearchEditChange = [&](TObject* s, const String&, bool& defaultSearch) {
             senders.push_back(s);
             defaultSearch = false;
         };
         bool defaultSearch = true;
         list->OnSearchEditChange(list, u"x", defaultSearch);
         EXPECT_FALSE(defaultSearch);
     }},
    {"GetEditorProp, through the grid's editor set-up",
     [](auto* edit, auto* list, auto& senders) {
         Integer row = -1;
         edit->OnGridGetEditorProp = [&](TObject* s, Integer r, Integer) {
             senders.push_back(s);
             row = r;
         };
         // GetComboIndex runs the grid's editor set-up for row 2, and that set-up reaches
         // OnGridGetEditorProp with the row.
         list->GetComboIndex(0, 2);
         EXPECT_EQ(row, 2);
     }},
    {"MouseDown",
     [](auto* edit, auto* list, auto& senders) {
         edit->OnGridMouseDown = [&](TObject* s, TMouseButton, TShiftState, int, int) {
             senders.push_back(s);
         };
         list->OnMouseDown(list, mbLeft, TShiftState(), 1, 1);
     }},
};

TEST_P(GridDropDownRelayTest, PassesTheListsEventOnWithTheListAsSender) {
    TAdvGridDropDown* edit = Fruits();
    // The list is opened first so the relays are in place when the handlers are called.
    Open(edit);
    TAdvStringGrid* list = edit->GetGrid();
    std::vector<TObject*> senders;
    GetParam().run(edit, list, senders);
    EXPECT_EQ(senders, std::vector<TObject*>{list});
}

INSTANTIATE_TEST_SUITE_P(Relays, GridDropDownRelayTest, ::testing::ValuesIn(RelayCases));

TEST_F(GridDropDownTest, RelaysThatDiffer) {
    TAdvGridDropDown* edit = Fruits();
    std::vector<TObject*> senders;
    edit->OnGridTopLeftChanged = [&](TObject* s) { senders.push_back(s); };
    edit->OnGridKeyDown = [&](TObject* s, Word&, TShiftState) { senders.push_back(s); };
    edit->OnGridCustomCompare = [&](TObject* s, const String&, const String&, Integer&) {
        senders.push_back(s);
    };
    Open(edit);
    TAdvStringGrid* list = edit->GetGrid();
    // Unlike the cases above, these two relays report the drop-down as sender. The key relay is
    // triggered by a real Down press into the open list.
    list->OnTopLeftChanged(list);
    Press(VK_DOWN);
    EXPECT_EQ(senders, (std::vector<TObject*>{edit, edit})) << "top-left and keys name the drop-down";
    // The drop-down has a compare handler assigned, yet the list's OnCustomCompare stays empty.
    EXPECT_FALSE(list->OnCustomCompare) << "the compare relays stay unhooked";
    EXPECT_FALSE(list->OnCustomCellDraw) << "custom drawing is hooked only while assigned";
    Press(VK_ESCAPE);
    // The cell-draw handler is assigned while the list is closed. The next opening then hooks it
    // into the list.
    edit->OnGridCustomCellDraw = [](TObject*, TCanvas*, Integer, Integer, TGridDrawState, TRect, bool) {};
    Open(edit);
    EXPECT_TRUE(list->OnCustomCellDraw);
}

// A window opened from an anchor click takes the activation without closing the drop-down.
TEST_F(GridDropDownTest, ADialogFromAnAnchorClickKeepsTheDropDownOpen) {
    TAdvGridDropDown* edit = Fruits();
    TForm* dialog = nullptr;
    // The handler shows and hides another form from inside the anchor click, which moves the
    // activation away from the drop-down and back.
    edit->OnGridAnchorClick = [&](TObject*, Integer, Integer, const String&, bool&) {
        dialog = new TForm(FForm, 0);
        dialog->SetBounds(500, 400, 100, 80);
        dialog->Show();
        Pump();
        dialog->Hide();
        Pump();
    };
    Open(edit);
    TAdvStringGrid* list = edit->GetGrid();
    bool autoHandle = true;
    // The list's anchor handler is called directly, as a click on a link in cell (1, 0) would call
    // it.
    list->OnAnchorClick(list, 1, 0, u"link", autoHandle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(edit->DroppedDown());
    // After the dialog is gone, the drop-down is still open and BlockActivate is back to false.
    EXPECT_FALSE(edit->DropDownForm()->BlockActivate());
}

} // namespace
