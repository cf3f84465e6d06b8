// A grid's header filter list on a real X server, with or without a window manager, pressed through the
// server's test extension: the list pops up under its header cell as a window of its own, a press on one
// of its entries filters the rows, a press elsewhere closes it, and the grid's form stays the active
// window throughout. Without an X server or its test extension the test skips.
#include <gtest/gtest.h>

#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridFilter.h"
#include "platform/backend/windowing.h"
#include "platform/framework/Forms.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/PointerTesting.h"

namespace {

using display_testing::ServeUntil;
using display_testing::Settle;

class FilterListTest : public testing::Test {
protected:
    // The X server's pointer, driven through its test extension.
    display_testing::Pointer FPointer;

    void SetUp() override {
        if (!backend::HostWindowsAvailable())
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        if (!FPointer.Usable())
            GTEST_SKIP() << "the X server has no test extension";
        GridUnitStartup();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(200, 150, 420, 300);
        FGrid = new TAdvStringGrid(FForm);
        FGrid->SetBounds(10, 10, 380, 220);
        FGrid->SetColCount(4);
        FGrid->SetRowCount(8);
        const char16_t* texts[] = {u"red", u"green", u"red", u"blue", u"green", u"red", u"blue"};
        for (Integer r = 1; r < 8; ++r)
            FGrid->SetCells(1, r, texts[r - 1]);
        FGrid->SetFilterDropDownAuto(true);
        FGrid->OnFilterClose = [this](TObject*, Integer col) { FClosed.push_back(col); };
        FGrid->SetParent(FForm);
        FForm->Show();
        ASSERT_TRUE(ServeUntil([&] { return GetActiveWindow() == FForm->Handle(); }))
            << "the form never became active";
        FGrid->SetFocus();
        Settle(200);
    }
    void TearDown() override {
        if (FForm != nullptr)
            FForm->Free();
        Settle(50);
    }

    // The server presses and releases the left button at a point of the screen.
    void ClickAt(TPoint at) {
        FPointer.Move(at.X, at.Y);
        Settle(100);
        FPointer.Button(true);
        FPointer.Button(false);
    }
    TPoint FilterButton(Integer col) const {
        const TRect r = FGrid->CellRect(col, 0);
        return FGrid->ClientToScreen(TPoint(r.Right - 9, r.Top + 8));
    }
    Integer ShownRows() const { return FGrid->RowCount() - FGrid->FixedRows(); }

    TForm* FForm = nullptr;
    TAdvStringGrid* FGrid = nullptr;
    std::vector<Integer> FClosed;
};

TEST_F(FilterListTest, ListOpensUnderItsHeaderTakesAPickAndClosesOnAPressElsewhere) {
    TDropList* list = FGrid->DropList();
    ClickAt(FilterButton(1));
    ASSERT_TRUE(ServeUntil([&] { return list->Visible() && IsWindowVisible(list->Handle()); }))
        << "the list did not open";
    Settle(200);
    RECT window{};
    GetWindowRect(list->Handle(), &window);
    const TRect cell = FGrid->CellRect(1, 0);
    const TPoint under = FGrid->ClientToScreen(TPoint(cell.Right - 16, cell.Top + 16));
    EXPECT_EQ(window.left, under.X);
    EXPECT_EQ(window.top, under.Y);
    EXPECT_EQ(GetActiveWindow(), FForm->Handle());

    // "(All)", "blue", "green", "red": a press on "red" keeps three rows.
    const TRect item = list->ItemRect(3);
    ClickAt(list->ClientToScreen(TPoint(item.Left + 10, (item.Top + item.Bottom) / 2)));
    EXPECT_TRUE(ServeUntil([&] { return !list->Visible() && ShownRows() == 3; }))
        << "the pick did not filter";
    EXPECT_EQ(GetActiveWindow(), FForm->Handle());
    EXPECT_TRUE(FClosed.empty());

    Settle(600); // past the double-click time
    ClickAt(FilterButton(1));
    ASSERT_TRUE(ServeUntil([&] { return list->Visible(); })) << "the list did not open again";
    Settle(200);
    ClickAt(FGrid->ClientToScreen(TPoint(cell.Left + 5, FGrid->CellRect(1, 2).Top + 5)));
    EXPECT_TRUE(ServeUntil([&] { return !list->Visible(); })) << "a press elsewhere left the list open";
    EXPECT_EQ(FClosed, std::vector<Integer>{1});
    EXPECT_EQ(GetActiveWindow(), FForm->Handle());
}

} // namespace
