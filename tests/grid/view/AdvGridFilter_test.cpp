// Tests of the grid's header filtering: the value and check lists a header's filter button opens, the
// filter row with its editor and type menu, the filter settings and the filter's condition list, and the
// never-activating pop-up form.
#include "tests/grid/view/GridMouseTesting.h"

#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridFilter.h"
#include "platform/framework/Menus.h"

namespace {

using gridmouse_fixtures::GridMouseTest;
using Strings = std::vector<std::string>;

// Column 1 holds a few repeated words and an empty cell; row 0 carries the filter buttons.
class GridFilterTest : public GridMouseTest {
protected:
    void SetUp() override {
        GridMouseTest::SetUp();
        const char16_t* texts[] = {u"ab", u"cd", u"ab", u"xy", u"abc", u"", u"cd"};
        for (Integer r = 1; r < 8; ++r)
            grid->SetCells(1, r, texts[r - 1]);
        grid->SetFilterDropDownAuto(true);
        grid->OnFilterClose = [this](TObject*, Integer col) { closed.push_back(col); };
    }
    // A point on the filter button of column col's header.
    TPoint Button(Integer col) const {
        const TRect r = grid->CellRect(col, 0);
        return TPoint(r.Right - 10, r.Top + 8);
    }
    // A point of item index of an open list (dx from the item's left), in grid coordinates.
    TPoint Item(TCustomListBox* list, Integer index, Integer dx) {
        const TRect r = list->ItemRect(index);
        return grid->ScreenToClient(list->ClientToScreen(TPoint(r.Left + dx, (r.Top + r.Bottom) / 2)));
    }
    static Strings Texts(TStrings* items) {
        Strings texts;
        for (Integer i = 0; i < items->Count(); ++i)
            texts.push_back(StringToUtf8(items->Strings(i)));
        return texts;
    }
    // The form keeps the activation and the grid the focus while a list is up.
    void ExpectFormKeepsFocus() {
        EXPECT_EQ(GetActiveWindow(), form->Handle());
        EXPECT_EQ(GetFocus(), grid->Handle());
    }

    std::vector<Integer> closed; // OnFilterClose's columns
};

// A click on a header's filter button opens the column's values in a pop-up under the button; a click
// on an entry closes it and filters the rows, and at no time does the form lose the activation.
TEST_F(GridFilterTest, ValueListOpensUnderTheButtonAndAPickFilters) {
    Click(Button(1));
    TDropList* list = grid->DropList();
    ASSERT_TRUE(list->Visible());
    RECT window{};
    GetWindowRect(list->Handle(), &window);
    const TRect cell = grid->CellRect(1, 0);
    const TPoint under = ToScreen(TPoint(cell.Right - 16, cell.Top + 16));
    EXPECT_EQ(TPoint(window.left, window.top), under);
    EXPECT_EQ(Texts(list->Items()), (Strings{"(All)", "", "ab", "abc", "cd", "xy"}));
    EXPECT_EQ(grid->FilterCol(), 1);
    ExpectFormKeepsFocus();

    // Enter picks from the keys the grid hands the list.
    Press(VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 1);

    Click(Item(list, 4, 10));
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(Column(1), (Strings{"cd", "cd"}));
    EXPECT_TRUE(closed.empty());
    ExpectFormKeepsFocus();

    // The keys pick too: "(All)" takes the column's condition away.
    Click(Button(1));
    ASSERT_TRUE(list->Visible());
    Press(VK_HOME);
    Press(VK_RETURN);
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(Column(1).size(), 7u);
    EXPECT_EQ(grid->Filter()->Count(), 0);
}

// A press just above an open list, on its header cell, keeps it; the release there on the button closes
// it as a second click on the button does. A click elsewhere closes it; both tell OnFilterClose.
TEST_F(GridFilterTest, ListClosesOnItsButtonAndOnAClickElsewhere) {
    TDropList* list = grid->DropList();
    Click(Button(1));
    ASSERT_TRUE(list->Visible());
    RECT window{};
    GetWindowRect(list->Handle(), &window);
    const TPoint above = grid->ScreenToClient(TPoint(window.left + 4, window.top - 10));
    MoveTo(above);
    Down(above);
    EXPECT_TRUE(list->Visible());
    EXPECT_TRUE(closed.empty());
    Up(above);
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(closed, (std::vector<Integer>{1}));
    Advance(GetDoubleClickTime() + 1);

    Click(Button(1));
    ASSERT_TRUE(list->Visible());
    Click(TPoint(20, 185));
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(closed, (std::vector<Integer>{1, 1}));
    EXPECT_EQ(grid->FilterCol(), -1);
    EXPECT_EQ(Column(1).size(), 7u);
}

// The check list applies each check at once and stays open; opened again it shows the checks of the
// column's condition. Its button closes it as the value list's does.
TEST_F(GridFilterTest, CheckListAppliesEachCheckAtOnce) {
    grid->SetFilterDropDownCheck(true);
    Click(Button(1));
    TDropCheckList* list = grid->DropCheckList();
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(Texts(list->Items()), (Strings{"", "ab", "abc", "cd", "xy"}));

    Click(Item(list, 1, 5));
    EXPECT_TRUE(list->Checked(1));
    EXPECT_EQ(Column(1), (Strings{"ab", "ab"}));
    Click(Item(list, 4, 5));
    EXPECT_EQ(Column(1), (Strings{"ab", "ab", "xy"}));
    EXPECT_TRUE(list->Visible());
    ExpectFormKeepsFocus();

    Click(Button(1));
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(closed, (std::vector<Integer>{1}));
    Click(Button(1));
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(list->Checked(1), true);
    EXPECT_EQ(list->Checked(3), false);
    EXPECT_EQ(list->Checked(4), true);
    Click(TPoint(20, 185));
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(Column(1), (Strings{"ab", "ab", "xy"}));
}

class GridFilterRowTest : public GridFilterTest {
protected:
    void SetUp() override {
        GridFilterTest::SetUp();
        grid->SetFilterDropDownAuto(false);
        grid->FilterEdit()->SetEnabled(true);
    }
    // Opens the filter-row editor of column col by a click right of its type button.
    TGridTransEdit* OpenEditor(Integer col) {
        Click(At(col, 0, 28, 10));
        for (Integer i = 0; i < grid->ControlCount(); ++i)
            if (auto* edit = dynamic_cast<TGridTransEdit*>(grid->Controls(i)))
                return edit->Visible() ? edit : nullptr;
        return nullptr;
    }
};

// Typed into the filter row, "ab" under the default "Contains" filters the column by "*ab*".
TEST_F(GridFilterRowTest, TypedValueFiltersByTheColumnsType) {
    TGridTransEdit* edit = OpenEditor(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->Focused());
    Type(u"ab");
    Press(VK_RETURN);
    EXPECT_FALSE(edit->Visible());
    ASSERT_EQ(grid->Filter()->Count(), 1);
    EXPECT_EQ(grid->Filter()->Items(0)->Condition(), u"*ab*");
    EXPECT_EQ(grid->Cells(1, 0), u"ab");
    EXPECT_EQ(Column(1), (Strings{"ab", "ab", "abc"}));
}

// A value OnCellValidate refuses keeps the editor open on its cell and changes neither the cell nor the
// filter.
TEST_F(GridFilterRowTest, RefusedValueKeepsTheEditorAndTheFilter) {
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        valid = value != u"zz";
    };
    TGridTransEdit* edit = OpenEditor(1);
    ASSERT_NE(edit, nullptr);
    Type(u"zz");
    Press(VK_RETURN);
    EXPECT_TRUE(edit->Visible());
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(grid->Cells(1, 0), u"");
    EXPECT_EQ(grid->Filter()->Count(), 0);
    EXPECT_EQ(Column(1).size(), 7u);
}

// The type menu holds one item per filter type, captioned from TypeNames, each with an icon of its own.
TEST_F(GridFilterRowTest, TypeMenuHasSevenItemsWithTheirIcons) {
    TMenuItem* items = grid->FilterTypeMenu()->Items();
    ASSERT_EQ(items->Count(), 7);
    TCustomImageList* images = grid->FilterTypeMenu()->Images();
    ASSERT_EQ(images->Count(), 7);
    std::vector<std::vector<TColor>> pictures;
    for (Integer i = 0; i < 7; ++i) {
        TMenuItem* item = items->Items(i);
        EXPECT_EQ(item->Caption(), grid->FilterEdit()->TypeNames()->Strings(i));
        EXPECT_EQ(item->Tag(), i);
        EXPECT_EQ(item->ImageIndex(), i);
        TBitmap bitmap;
        bitmap.SetWidth(16);
        bitmap.SetHeight(16);
        bitmap.Canvas()->Brush()->SetColor(clWhite);
        bitmap.Canvas()->FillRect(TRect(0, 0, 16, 16));
        images->Draw(bitmap.Canvas(), 0, 0, i);
        std::vector<TColor> pixels;
        for (Integer y = 0; y < 16; ++y)
            for (Integer x = 0; x < 16; ++x)
                pixels.push_back(bitmap.Canvas()->Pixels(x, y));
        pictures.push_back(pixels);
    }
    for (Integer i = 0; i < 7; ++i) {
        EXPECT_NE(std::count(pictures[i].begin(), pictures[i].end(), clWhite), 256) << "icon " << i;
        for (Integer j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << "icons " << j << " and " << i;
    }
    EXPECT_EQ(items->Items(2)->Caption(), u"Contains");
}

// Switching the filter row off (or on) drops every condition, shows every row and empties the row.
TEST_F(GridFilterRowTest, SwitchingTheRowClearsTheFilter) {
    grid->SetCells(1, 0, u"ab");
    grid->ApplyFilterEditType(1, ftContains);
    ASSERT_EQ(Column(1).size(), 3u);
    grid->FilterEdit()->SetEnabled(false);
    EXPECT_FALSE(grid->FilterActive());
    EXPECT_EQ(grid->Filter()->Count(), 0);
    EXPECT_EQ(Column(1).size(), 7u);
    EXPECT_EQ(grid->Cells(1, 0), u"");
    EXPECT_FALSE(grid->HasFilterEdit(1, 0));
}

// Insert puts the new condition at its index, with the operation it is created with.
TEST(FilterConditionsTest, InsertPutsTheConditionAtItsIndex) {
    TFilter filter(nullptr);
    filter.Add()->SetColumn(1);
    filter.Add()->SetColumn(2);
    TFilterData* first = filter.Insert(0);
    first->SetColumn(5);
    ASSERT_EQ(filter.Count(), 3);
    EXPECT_EQ(filter.Items(0), first);
    EXPECT_EQ(first->Operation(), foSHORT);
    EXPECT_EQ(filter.Items(1)->Column(), 1);
    EXPECT_EQ(filter.Items(2)->Column(), 2);
    EXPECT_THROW(filter.Insert(4), EListError);
    EXPECT_EQ(filter.Count(), 3);
}

// The never-activating form takes clicks while the form beneath keeps the activation and the focus.
TEST_F(GridMouseTest, NoActiveFormTakesClicksWithoutActivation) {
    auto* popup = new TNoActiveForm(form);
    popup->SetFormEnabled(true);
    popup->SetBorderStyle(bsNone);
    popup->SetBounds(500, 500, 200, 22);
    Integer presses = 0;
    popup->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    ShowWindow(popup->Handle(), SW_SHOWNOACTIVATE);
    Pump();
    win32::input::MouseMove(510, 510);
    win32::input::MouseButton(win32::input::Button::Left, true, 510, 510);
    win32::input::MouseButton(win32::input::Button::Left, false, 510, 510);
    Pump();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(GetFocus(), grid->Handle());
}

} // namespace

#include "tests/grid/view/GridViewTesting.h"

namespace {

using gridview_fixtures::GridViewTest;

// A header of the filter drop-down row shows the funnel at its top right when its column has values; a
// cell of the filter row takes the filter row's colour and, while empty, names its filter type.
TEST_F(GridViewTest, FilterButtonsAndFilterRowCellsPaint) {
    grid->SetLook(glClassic);
    grid->SetFixedRows(2);
    grid->SetColWidths(1, 100);
    grid->SetCells(1, 3, u"ab");
    grid->SetFilterDropDownAuto(true);
    grid->FilterEdit()->SetRow(1);
    grid->FilterEdit()->SetColor(0x00C0FFFF);
    grid->FilterEdit()->SetEnabled(true);
    grid->Repaint();

    // The funnel's frame starts 2 pixels into the button's square.
    const TRect header = grid->CellRect(1, 0);
    const COLORREF frame =
        Pixel(header.Right - 16 + 2 + grid->GridLineWidth(), header.Top + 2 + grid->GridLineWidth());
    EXPECT_EQ(frame, RGB(48, 48, 48));
    const TRect beside = grid->CellRect(0, 0);
    EXPECT_NE(Pixel(beside.Right - 14, beside.Top + 3), RGB(48, 48, 48)) << "a fixed column has no button";

    const TRect filterCell = grid->CellRect(1, 1);
    EXPECT_EQ(Pixel(filterCell.Right - 3, filterCell.Bottom - 3), RGB(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(Texts(PaintOne(1, 1)), (std::vector<std::string>{"Contains"}));
    grid->SetCells(1, 1, u"ab");
    EXPECT_EQ(Texts(PaintOne(1, 1)), (std::vector<std::string>{"ab"}));
}

} // namespace
