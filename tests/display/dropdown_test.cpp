// A drop-down edit's window on a real X server, bare and under a window manager: it opens below the edit
// where the edit asked, keeps the activation while the desktop's focus events come and go, closes as a
// cancel when the user clicks the owner form (through the server's test extension, as a mouse would),
// and follows a drag of its footer's size grip; the rows of a list pop-up take every click, over another
// form or over the desktop, however quickly the list is reopened. Without an X server or its test extension
// the tests skip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "dropdown/AdvDropDown.h"
#include "dropdown/AdvGridDropDown.h"
#include "dropdown/AdvMultiColumnDropDown.h"
#include "platform/backend/windowing.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Grids.h"
#include "platform/rtl/Convert.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/PointerTesting.h"

namespace {

using display_testing::ServeUntil;
using display_testing::Settle;

class DropDownDisplayTest : public testing::Test {
protected:
    // The X server's pointer, driven through its test extension.
    display_testing::Pointer FPointer;

    void SetUp() override {
        SKIP_UNLESS_X_SERVER_DRIVES(FPointer);
        FForm = new TForm(nullptr, 0);
        FForm->SetCaption(u"Drop-down test");
        FForm->SetBounds(150, 150, 420, 300);
        FEdit = new TAdvDropDown(FForm);
        FEdit->SetParent(FForm);
        FEdit->SetBounds(40, 30, 200, 21);
        FEdit->DropDownHeader()->SetCaption(u"Header");
        FEdit->DropDownFooter()->SetCaption(u"Footer");
        FEdit->SetDropDownWidth(300);
        FEdit->SetDropDownHeight(200);
        FForm->Show();
        FEdit->SetFocus();
        ASSERT_TRUE(ServeUntil([&] { return GetActiveWindow() == FForm->Handle(); }))
            << "the form never became active";
        Settle(300);
    }
    void TearDown() override {
        delete FForm;
        Settle(50);
    }

    void MovePointer(TPoint screen) { FPointer.Move(screen.X, screen.Y); }
    void LeftButton(bool down) { FPointer.Button(down); }
    RECT DropDownRect() {
        RECT r{};
        GetWindowRect(FEdit->DropDownForm()->Handle(), &r);
        return r;
    }

    // A look at the screen for a person: a PPM of what it shows in the rectangle.
    static void WriteShot(const char* path, int left, int top, int width, int height) {
        std::vector<std::uint32_t> shot = backend::GrabScreen(left, top, width, height);
        FILE* f = std::fopen(path, "wb");
        if (f == nullptr)
            return;
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        for (std::uint32_t pixel : shot) {
            unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                    static_cast<unsigned char>(pixel >> 8),
                                    static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }

    TForm* FForm = nullptr;
    TAdvDropDown* FEdit = nullptr;
};

// Opened, the window lies below the edit over its bottom border and keeps the activation for half a
// second of the desktop's events; a click on the owner form closes it and brings the text back.
TEST_F(DropDownDisplayTest, OpensKeepsTheFocusAndClosesOnAClickElsewhere) {
    FEdit->SetText(u"Kept");
    FEdit->ShowDropDown();
    FEdit->SetTextDirect(u"Changed while open");
    ASSERT_TRUE(FEdit->DroppedDown());
    TPoint edit = FEdit->ClientToScreen(TPoint(0, 0));
    RECT outer{};
    GetWindowRect(FEdit->Handle(), &outer);
    RECT expected{outer.left, outer.bottom - 1, outer.left + 300, outer.bottom - 1 + 200};
    EXPECT_EQ(DropDownRect().left, expected.left);
    EXPECT_EQ(DropDownRect().top, expected.top);
    EXPECT_EQ(DropDownRect().right, expected.right);
    EXPECT_EQ(DropDownRect().bottom, expected.bottom);
    (void)edit;
    HWND dropDown = FEdit->DropDownForm()->Handle();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) {
        Settle(20);
        ASSERT_TRUE(FEdit->DroppedDown()) << "the drop-down closed by itself";
        ASSERT_EQ(GetActiveWindow(), dropDown) << "the drop-down lost the activation";
    }
    // A click on the form, away from the edit and the window.
    MovePointer(FForm->ClientToScreen(TPoint(380, 260)));
    Settle(100);
    LeftButton(true);
    LeftButton(false);
    EXPECT_TRUE(ServeUntil([&] { return !FEdit->DroppedDown(); })) << "the click did not close the drop-down";
    EXPECT_FALSE(IsWindowVisible(dropDown));
    EXPECT_EQ(FEdit->Text(), u"Kept") << "a cancel brings back the text last set";
}

// The footer's grip sizes the window as the pointer drags it back towards the edit, and the sizing ends
// with the release; the next opening keeps the size.
TEST_F(DropDownDisplayTest, TheSizeGripSizesTheWindow) {
    FEdit->ShowDropDown();
    ASSERT_TRUE(FEdit->DroppedDown());
    Settle(200);
    RECT before = DropDownRect();
    TPoint grip(before.right - 5, before.bottom - 5);
    MovePointer(grip);
    Settle(100);
    LeftButton(true);
    Settle(100);
    for (int step = 1; step <= 4; ++step) {
        MovePointer(TPoint(grip.X - 15 * step, grip.Y - 10 * step));
        Settle(50);
    }
    LeftButton(false);
    ASSERT_TRUE(ServeUntil([&] { return DropDownRect().right == before.right - 60; }))
        << "the window is " << DropDownRect().right - DropDownRect().left << " wide";
    EXPECT_EQ(DropDownRect().bottom, before.bottom - 40);
    EXPECT_TRUE(ServeUntil([] { return GetKeyState(VK_LBUTTON) >= 0; })) << "the sizing never ended";
    EXPECT_TRUE(FEdit->DroppedDown());
    if (const char* path = std::getenv("ZELMOR_DROPDOWN_SHOT"))
        WriteShot(path, before.left, before.top, 240, 160);
    FEdit->HideDropDown(false);
    EXPECT_TRUE(ServeUntil([&] { return !FEdit->DroppedDown(); }));
    FEdit->ShowDropDown();
    EXPECT_EQ(DropDownRect().right - DropDownRect().left, 240);
    EXPECT_EQ(DropDownRect().bottom - DropDownRect().top, 160);
    FEdit->HideDropDown(false);
}

// Dragged outwards, the pointer leaves the window before the window grows under it again; the release
// still ends the sizing there, and the window stays put when the pointer moves on.
TEST_F(DropDownDisplayTest, GrowingPastThePointerEndsWithTheRelease) {
    FEdit->ShowDropDown();
    ASSERT_TRUE(FEdit->DroppedDown());
    Settle(200);
    RECT before = DropDownRect();
    TPoint grip(before.right - 5, before.bottom - 5);
    MovePointer(grip);
    Settle(100);
    LeftButton(true);
    Settle(100);
    for (int step = 1; step <= 4; ++step) {
        MovePointer(TPoint(grip.X + 20 * step, grip.Y + 15 * step));
        Settle(50);
    }
    LeftButton(false);
    ASSERT_TRUE(ServeUntil([&] { return DropDownRect().right == before.right + 80; }))
        << "the window is " << DropDownRect().right - DropDownRect().left << " wide";
    EXPECT_EQ(DropDownRect().bottom, before.bottom + 60);
    EXPECT_TRUE(ServeUntil([] { return GetKeyState(VK_LBUTTON) >= 0; })) << "the release never came";
    MovePointer(TPoint(grip.X + 120, grip.Y + 90));
    Settle(200);
    EXPECT_EQ(DropDownRect().right, before.right + 80) << "the window still follows the pointer";
    EXPECT_EQ(DropDownRect().bottom, before.bottom + 60);
    EXPECT_TRUE(FEdit->DroppedDown());
    if (const char* path = std::getenv("ZELMOR_DROPDOWN_GROWN_SHOT"))
        WriteShot(path, before.left, before.top, 400, 280);
    FEdit->HideDropDown(false);
}

// The screen shows what the window painted along a short line through the point (screen coordinates).
bool ShowsOnScreen(HWND hwnd, TPoint at) {
    POINT client{at.X, at.Y};
    ScreenToClient(hwnd, &client);
    std::vector<std::uint32_t> shown = backend::GrabScreen(at.X - 10, at.Y, 21, 1);
    if (shown.size() != 21)
        return false;
    HDC dc = GetDC(hwnd);
    bool same = true;
    for (int i = 0; i < 21 && same; ++i) {
        COLORREF c = GetPixel(dc, client.x - 10 + i, client.y);
        same = shown[static_cast<size_t>(i)] ==
               static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
    ReleaseDC(hwnd, dc);
    return same;
}

// Rows of an open list pop-up clicked one after the other, as a user would: the list opened over
// another form of the program, or over the bare desktop. Every press and release is the list's: each
// click picks its row and closes the list, and the window behind never hears of it.
struct ListKind {
    const char* name;
    // Makes the drop-down on the form and fills it with rows; answers the drop-down.
    std::function<TAdvColumnListDropDown*(TForm*)> make;
    // The list control in the drop-down's window.
    std::function<TCustomGrid*(TAdvColumnListDropDown*)> list;
};

const ListKind ListKinds[] = {
    {"GridDropDown",
     [](TForm* form) -> TAdvColumnListDropDown* {
         AdvGridDropDownStartup();
         auto* edit = new TAdvGridDropDown(form);
         edit->SetParent(form);
         edit->Columns()->Add()->SetHeader(u"Name");
         edit->Columns()->Add()->SetHeader(u"Code");
         for (int i = 0; i < 6; ++i) {
             AdvGridDropDown::TDropDownItem* item = edit->Items()->Add();
             item->Text()->Add(u"Row " + IntToStr(i));
             item->Text()->Add(IntToStr(100 + i));
         }
         return edit;
     },
     [](TAdvColumnListDropDown* edit) -> TCustomGrid* {
         return static_cast<TAdvGridDropDown*>(edit)->GetGrid();
     }},
    {"MultiColumnDropDown",
     [](TForm* form) -> TAdvColumnListDropDown* {
         AdvMultiColumnDropDownStartup();
         auto* edit = new TAdvMultiColumnDropDown(form);
         edit->SetParent(form);
         for (const char16_t* header : {u"Name", u"Code"}) {
             AdvMultiColumnDropDown::TDropDownColumn* column = edit->Columns()->Add();
             column->SetHeader(header);
             column->SetWidth(90);
         }
         for (int i = 0; i < 6; ++i) {
             AdvMultiColumnDropDown::TDropDownItem* item = edit->Items()->Add();
             item->Text()->Add(u"Row " + IntToStr(i));
             item->Text()->Add(IntToStr(100 + i));
         }
         return edit;
     },
     [](TAdvColumnListDropDown* edit) -> TCustomGrid* {
         return static_cast<TAdvMultiColumnDropDown*>(edit)->List();
     }},
};

enum class Behind { AnotherForm, TheDesktop };

class PopupClickTest : public testing::TestWithParam<std::tuple<int, Behind>> {
protected:
    display_testing::Pointer FPointer;

    void SetUp() override { SKIP_UNLESS_X_SERVER_DRIVES(FPointer); }
    void TearDown() override {
        delete FForm;
        delete FOther;
        Settle(50);
    }

    TForm* FForm = nullptr;
    TForm* FOther = nullptr;
};

TEST_P(PopupClickTest, EveryClickOnARowPicksIt) {
    const ListKind& kind = ListKinds[std::get<0>(GetParam())];
    const Behind behind = std::get<1>(GetParam());
    // The edit's form is short: the list hangs below it, over the other form or over the desktop.
    if (behind == Behind::AnotherForm) {
        FOther = new TForm(nullptr, 0);
        FOther->SetCaption(u"Behind");
        FOther->SetBounds(100, 260, 500, 400);
        auto* grid = new TStringGrid(FOther);
        grid->SetParent(FOther);
        grid->SetAlign(alClient);
        FOther->Show();
        ASSERT_TRUE(ServeUntil([&] { return IsWindowVisible(FOther->Handle()) != FALSE; }));
    }
    FForm = new TForm(nullptr, 0);
    FForm->SetCaption(u"Pop-up clicks");
    FForm->SetBounds(150, 150, 320, 120);
    TAdvColumnListDropDown* edit = kind.make(FForm);
    edit->SetBounds(20, 20, 200, 21);
    edit->SetDropDownWidth(220);
    edit->SetDropDownHeight(260);
    FForm->Show();
    edit->SetFocus();
    ASSERT_TRUE(ServeUntil([&] { return GetActiveWindow() == FForm->Handle(); }));
    Settle(200);
    constexpr int Clicks = 15;
    for (int click = 0; click < Clicks; ++click) {
        SCOPED_TRACE(click);
        const int row = 1 + (click * 2) % 5;
        edit->ShowDropDown();
        ASSERT_TRUE(edit->DroppedDown());
        TCustomGrid* list = kind.list(edit);
        const TRect cell = list->CellRect(0, row);
        const TPoint at =
            list->ClientToScreen(TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        // A person clicks what the screen shows.
        ASSERT_TRUE(ServeUntil([&] { return ShowsOnScreen(list->Handle(), at); })) << "the list never showed";
        FPointer.Move(at.X, at.Y);
        Settle(30);
        FPointer.Button(true);
        FPointer.Button(false);
        ASSERT_TRUE(ServeUntil([&] { return !edit->DroppedDown(); })) << "the click never reached the list";
        EXPECT_EQ(edit->ItemIndex(), row - 1) << "the click did not pick its row";
        EXPECT_EQ(GetActiveWindow(), FForm->Handle()) << "the window behind took the click";
    }
}

INSTANTIATE_TEST_SUITE_P(ListsAndPlaces, PopupClickTest,
                         testing::Combine(testing::Values(0, 1),
                                          testing::Values(Behind::AnotherForm, Behind::TheDesktop)),
                         [](const testing::TestParamInfo<std::tuple<int, Behind>>& info) {
                             return std::string(ListKinds[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Behind::AnotherForm ? "OverAnotherForm"
                                                                                    : "OverTheDesktop");
                         });

} // namespace
