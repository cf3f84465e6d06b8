// The calendar a grid's date cell drops down, on a real X server: it opens inside the screen's work area
// (above the cell when the cell is near the bottom), shows on the screen where it was placed, and opens
// and closes without taking the input from the grid's editor or the activation from the form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridDateEditors.h"
#include "platform/backend/process.h"
#include "platform/backend/windowing.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"

extern bool gDisplayStarted;

namespace {

using display_testing::ServeUntil;
using display_testing::Settle;

class GridCalendar : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!gDisplayStarted || !backend::HostWindowsAvailable())
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        GridUnitStartup();
        FSaved = FormatSettings;
        FormatSettings.DateSeparator = u'/';
        FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
    }
    void TearDown() override {
        if (FForm != nullptr)
            FForm->Free();
        Settle(50);
        GridUnitShutdown();
        FormatSettings = FSaved;
    }

    // A form whose top is at formTop, holding a grid of date cells, with the editor open on (1, 1).
    TAdvStringGrid* GridEditingADate(int formTop) {
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(200, formTop, 420, 200);
        auto* grid = new TAdvStringGrid(FForm);
        grid->SetParent(FForm);
        grid->SetAlign(alClient);
        grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& editor) { editor = edDateEdit; };
        grid->SetCells(1, 1, u"15/06/2020");
        FForm->Show();
        EXPECT_TRUE(ServeUntil([&] { return IsWindowVisible(FForm->Handle()); }));
        Settle(200);
        grid->SetFocus();
        grid->SetCol(1);
        grid->SetRow(1);
        SendMessageW(grid->Handle(), WM_KEYDOWN, VK_F2, 0);
        Settle(100);
        return grid;
    }

    TForm* FForm = nullptr;
    TFormatSettings FSaved;
};

RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The form's top decides whether the calendar fits below the cell: near the top it opens below, near the
// bottom of the screen above.
TEST_P(GridCalendar, OpensOnTheScreenAndClosesWithoutTakingTheInput) {
    const int formTop = GetParam();
    TAdvStringGrid* grid = GridEditingADate(formTop);
    TGridDatePicker* picker = grid->DateTimePicker();
    ASSERT_TRUE(picker->Visible());
    ASSERT_TRUE(ServeUntil([&] { return GetFocus() == picker->Handle(); })) << "the editor has the input";
    const HWND active = GetActiveWindow();

    SendMessageW(picker->Handle(), WM_KEYDOWN, VK_F4, 0);
    const auto calendar = reinterpret_cast<HWND>(SendMessageW(picker->Handle(), DTM_GETMONTHCAL, 0, 0));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(ServeUntil([&] { return IsWindowVisible(calendar) != FALSE; }));
    Settle(300);

    RECT placed{}, field{};
    GetWindowRect(calendar, &placed);
    GetWindowRect(picker->Handle(), &field);
    const RECT work = WorkArea();
    EXPECT_GE(placed.top, work.top);
    EXPECT_LE(placed.bottom, work.bottom) << "the calendar is inside the work area";
    EXPECT_GE(placed.left, work.left);
    EXPECT_LE(placed.right, work.right);
    if (field.bottom + (placed.bottom - placed.top) <= work.bottom)
        EXPECT_EQ(placed.top, field.bottom) << "room below: it opens under the cell";
    else
        EXPECT_EQ(placed.bottom, field.top) << "no room below: it opens above the cell";
    EXPECT_EQ(GetFocus(), picker->Handle()) << "the open calendar leaves the input with the editor";
    EXPECT_EQ(GetActiveWindow(), active);

    // The screen shows the calendar where it was placed: a row of its pixels there is the calendar's own.
    HDC dc = GetWindowDC(calendar);
    const int y = (placed.bottom - placed.top) / 2;
    std::vector<std::uint32_t> own;
    for (int x = 0; x < placed.right - placed.left; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        own.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
    ReleaseDC(calendar, dc);
    std::vector<std::uint32_t> shown =
        backend::GrabScreen(placed.left, placed.top + y, placed.right - placed.left, 1);
    for (std::uint32_t& pixel : shown)
        pixel &= 0xFFFFFF;
    EXPECT_EQ(shown, own) << "the screen shows the calendar where it was placed";

    // Escape closes the calendar; the edit goes on and the grid's editor keeps the input.
    SendMessageW(picker->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(ServeUntil([&] { return !IsWindow(calendar) || !IsWindowVisible(calendar); }));
    Settle(200);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(GetFocus(), picker->Handle());
    EXPECT_EQ(GetActiveWindow(), active);

    // Enter ends the edit: the grid has the input again.
    SendMessageW(picker->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(ServeUntil([&] { return GetFocus() == grid->Handle(); }));
    EXPECT_EQ(grid->Cells(1, 1), u"15/06/2020");
}

INSTANTIATE_TEST_SUITE_P(FormPlaces, GridCalendar, testing::Values(100, 880),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param < 500 ? std::string("NearTheTop")
                                                     : std::string("NearTheBottom");
                         });

} // namespace
