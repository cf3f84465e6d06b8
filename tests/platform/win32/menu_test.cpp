// Tests of menus: items added, changed, found and removed; the popup menu loop chosen by keys and by
// the mouse from WM_ENTERIDLE, with the owner's notifications in order; submenus, owner-drawn items,
// alignment and cancelling.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/win32/spy.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/winerror.h"
#include "platform/win32/wininput.h"
#include "platform/win32/winmenu.h"
#include "tests/platform/win32/win_testing.h"

using namespace wintest;

namespace {

enum : UINT { IdOpen = 101, IdSave = 102, IdClose = 103, IdZoomIn = 201, IdZoomOut = 202 };

String ItemText(HMENU menu, UINT item, BOOL byPosition) {
    Char buffer[64]{};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = 64;
    if (!GetMenuItemInfoW(menu, item, byPosition, &info))
        return u"<none>";
    return buffer;
}

// SetUp and TearDown both reset the window manager, so windows, capture and menu state do not
// carry from one test into the next.
class Menus : public ::testing::Test {
protected:
    void SetUp() override { ResetWindowManager(); }
    void TearDown() override {
        // IsMenu skips menus a test has already destroyed itself, as
        // RemovingItemsAndDestroyingMenus does with its File menu.
        for (HMENU menu : FMenus)
            if (IsMenu(menu))
                DestroyMenu(menu);
        ResetWindowManager();
    }

    // File menu: Open, Save (checked), separator, Close (grayed), View >, with a View submenu.
    HMENU FileMenu() {
        FView = CreatePopupMenu();
        AppendMenuW(FView, MF_STRING, IdZoomIn, u"Zoom &in\tCtrl+I");
        AppendMenuW(FView, MF_STRING, IdZoomOut, u"Zoom &out");
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, IdOpen, u"&Open");
        AppendMenuW(menu, MF_STRING | MF_CHECKED, IdSave, u"&Save");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | MF_GRAYED, IdClose, u"&Close");
        // For MF_POPUP the ID argument carries the submenu handle, so this item has no command ID
        // and GetMenuItemID answers -1 for it.
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(FView), u"&View");
        FMenus.push_back(menu);
        return menu;
    }

    // An owner window whose WM_ENTERIDLE runs the test's steps, one per idle time, then ends the menu.
    HWND Owner(std::vector<std::function<void(HWND popup)>> steps) {
        // FStep is not reset here. A test that tracks a second time sets FStep back to 0 itself
        // before it replaces FSteps.
        FSteps = std::move(steps);
        Options options;
        options.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        options.rect = RECT{100, 100, 500, 400};
        options.handler = [this](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            // During a menu loop, lParam of WM_ENTERIDLE is the window that holds the menu, so
            // each step receives the popup window.
            if (message == WM_ENTERIDLE) {
                // Each idle time runs one step. After the last one, the next idle time ends the
                // loop, so a test whose keys or clicks choose nothing still returns. For example,
                // with two steps, idle times 1 and 2 run them and idle time 3 calls EndMenu, if
                // the loop is still open.
                if (FStep < FSteps.size()) {
                    FSteps[FStep++](reinterpret_cast<HWND>(lParam));
                    // The loop waits for a message after an idle time; this one brings the next.
                    PostMessageW(hwnd, WM_NULL, 0, 0);
                } else {
                    EndMenu();
                }
                return 0;
            }
            // Only the owner-drawn test sets FMeasure and FDraw. When they are empty, these
            // messages are not answered here.
            if (message == WM_MEASUREITEM && FMeasure)
                return FMeasure(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            if (message == WM_DRAWITEM && FDraw)
                return FDraw(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return std::nullopt;
        };
        HWND owner = Create(options);
        // Activation and focus send the simulated keys to the owner. Pump then drains the messages
        // from creating the window before a test starts its log.
        SetActiveWindow(owner);
        SetFocus(owner);
        Pump();
        return owner;
    }

    // With a null window, GetMenuItemRect answers screen coordinates, and the click lands at the
    // item's centre. For example, {150,150,250,170} is clicked at (200,160). ASSERT_TRUE here
    // returns only from ClickItem, not from the test.
    static void ClickItem(HMENU menu, UINT position) {
        RECT rect;
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, position, &rect));
        win32::input::Click(win32::input::Button::Left, (rect.left + rect.right) / 2,
                            (rect.top + rect.bottom) / 2);
    }

    // The owner's messages of the menu loop, without the idle ones and the keys.
    static std::vector<std::string> LoopMessages(const MessageLog& log) {
        // rfind with position 0 is a prefix test, so it drops every WM_KEY message, such as
        // WM_KEYDOWN and WM_KEYUP.
        std::vector<std::string> names;
        for (const std::string& name : log.Messages("owner"))
            if (name != "WM_ENTERIDLE" && name != "WM_NULL" && name.rfind("WM_KEY", 0) != 0 &&
                name != "WM_CHAR" && name != "WM_MEASUREITEM" && name != "WM_DRAWITEM")
                names.push_back(name);
        return names;
    }

    HMENU FView = nullptr;
    std::vector<HMENU> FMenus;
    std::vector<std::function<void(HWND)>> FSteps;
    // Index of the next step to run during idle time.
    std::size_t FStep = 0;
    std::function<LRESULT(MEASUREITEMSTRUCT*)> FMeasure;
    std::function<LRESULT(DRAWITEMSTRUCT*)> FDraw;
};

TEST_F(Menus, ItemsAddedReadAndChanged) {
    HMENU menu = FileMenu();
    // The separator and the View popup count as items: five in all.
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(IdOpen));
    EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(menu, 4), FView);
    EXPECT_EQ(ItemText(menu, 1, TRUE), u"&Save");
    // By command, items of submenus are found too.
    EXPECT_EQ(ItemText(menu, IdZoomIn, FALSE), u"Zoom &in\tCtrl+I");
    EXPECT_EQ(GetMenuState(menu, IdSave, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_SEPARATOR);
    // For a popup item, the high byte holds the submenu's item count. View has 2 items, so the
    // result is MF_POPUP | 0x200.
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION), MF_POPUP | (2u << 8));
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

    // CheckMenuItem answers the state before the change: checked the first time, unchecked the
    // second time, and -1 for an unknown command.
    EXPECT_EQ(CheckMenuItem(menu, IdSave, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, IdSave, MF_UNCHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
    // EnableMenuItem also answers the previous state: Close was grayed, and Open, at position 0,
    // was enabled.
    EXPECT_EQ(EnableMenuItem(menu, IdClose, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_DISABLED), static_cast<BOOL>(MF_ENABLED));

    // InsertMenuItem before a position; the text is cut to the buffer, cch answers its length.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_ID | MIIM_DATA | MIIM_STATE;
    info.wID = 150;
    info.fState = MFS_DEFAULT;
    info.dwItemData = 0xABC;
    info.dwTypeData = const_cast<LPWSTR>(u"Print...");
    ASSERT_TRUE(InsertMenuItemW(menu, 2, TRUE, &info));
    Char small[4];
    MENUITEMINFOW read{};
    read.cbSize = sizeof read;
    read.fMask = MIIM_STRING | MIIM_ID | MIIM_DATA | MIIM_STATE;
    read.dwTypeData = small;
    // "Print..." has 8 characters. A buffer of 4 holds 3 of them plus the terminator, and cch
    // comes back as 8.
    read.cch = 4;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 150, FALSE, &read));
    EXPECT_EQ(String(small), u"Pri");
    EXPECT_EQ(read.cch, 8u);
    EXPECT_EQ(read.wID, 150u);
    EXPECT_EQ(read.dwItemData, 0xABCu);
    EXPECT_EQ(read.fState, MFS_DEFAULT);
    EXPECT_EQ(GetMenuItemID(menu, 2), 150u);

    // By command, ModifyMenu replaces the ID as well, so from here on the item is found as 151,
    // not 150.
    ASSERT_TRUE(ModifyMenuW(menu, 150, MF_BYCOMMAND | MF_STRING, 151, u"Print"));
    EXPECT_EQ(ItemText(menu, 151, FALSE), u"Print");
    // A cbSize of 3 is smaller than the structure, so the call is refused and sets
    // ERROR_INVALID_PARAMETER.
    info.cbSize = 3;
    EXPECT_FALSE(SetMenuItemInfoW(menu, 151, FALSE, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // CheckMenuRadioItem checks one of a range with a bullet.
    ASSERT_TRUE(CheckMenuRadioItem(FView, IdZoomIn, IdZoomOut, IdZoomOut, MF_BYCOMMAND));
    // The chosen item reports MFT_RADIOCHECK with its check, and the other item in the range is
    // left with state 0.
    EXPECT_EQ(GetMenuState(FView, IdZoomOut, MF_BYCOMMAND), MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_EQ(GetMenuState(FView, IdZoomIn, MF_BYCOMMAND), 0u);
}

TEST_F(Menus, RemovingItemsAndDestroyingMenus) {
    HMENU menu = FileMenu();
    // The handle is saved because the test later checks the submenu after it has been detached
    // from the File menu.
    HMENU view = FView;
    // RemoveMenu leaves the submenu to the caller; DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(view));
    // Inserting by command before Open puts View at position 0.
    ASSERT_TRUE(
        InsertMenuW(menu, IdOpen, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(view), u"&View"));
    EXPECT_EQ(GetSubMenu(menu, 0), view);
    ASSERT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(view));
    EXPECT_FALSE(DeleteMenu(menu, 999, MF_BYCOMMAND));
    // Open, Save, the separator and Close remain after View was removed.
    EXPECT_EQ(GetMenuItemCount(menu), 4);

    HMENU sub = CreatePopupMenu();
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(sub));
    // The destroyed handle is now unknown: calls on it fail with ERROR_INVALID_MENU_HANDLE, and
    // destroying it again fails.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_FALSE(DestroyMenu(menu));
    HMENU other = CreatePopupMenu();
    // Kept in FMenus so TearDown destroys it.
    FMenus.push_back(other);
    EXPECT_FALSE(AppendMenuW(other, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), u"Gone"));
}

// A menu chosen by the keyboard: Down goes to Open, Down to Save, Enter chooses it; the owner hears
// the loop's messages in Win32's order and then gets the posted command.
TEST_F(Menus, ChosenByKeysInWin32Order) {
    // No item starts highlighted, so the first Down highlights Open and the second highlights
    // Save.
    HMENU menu = FileMenu();
    HWND owner = Owner({[](HWND) {
        win32::input::PressKey(VK_DOWN);
        win32::input::PressKey(VK_DOWN);
        win32::input::PressKey(VK_RETURN);
    }});
    MessageLog log;
    log.Name(owner, "owner");
    // Without TPM_RETURNCMD, TrackPopupMenu answers only success, and the choice arrives later as
    // WM_COMMAND.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 150, 150, 0, owner, nullptr));
    std::vector<std::string> expected = {"WM_ENTERMENULOOP",
                                         "WM_INITMENU",
                                         "WM_INITMENUPOPUP",
                                         "WM_MENUSELECT",
                                         "WM_MENUSELECT",
                                         "WM_CAPTURECHANGED",
                                         win32::MessageName(WM_UNINITMENUPOPUP),
                                         "WM_MENUSELECT",
                                         "WM_EXITMENULOOP"};
    EXPECT_EQ(LoopMessages(log), expected);
    std::vector<std::pair<WPARAM, LPARAM>> selects;
    for (const Record& r : log.Records()) {
        if (r.message == WM_MENUSELECT)
            selects.emplace_back(r.wParam, r.lParam);
        if (r.message == WM_ENTERMENULOOP || r.message == WM_EXITMENULOOP) {
            // For a popup opened by TrackPopupMenu, wParam is TRUE on both the enter and exit
            // messages of the loop.
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(TRUE));
        }
        if (r.message == WM_INITMENU || r.message == WM_INITMENUPOPUP || r.message == WM_UNINITMENUPOPUP) {
            EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(menu));
        }
    }
    ASSERT_EQ(selects.size(), 3u);
    EXPECT_EQ(selects[0], std::make_pair(MAKEWPARAM(IdOpen, MF_HILITE), reinterpret_cast<LPARAM>(menu)));
    EXPECT_EQ(selects[1],
              std::make_pair(MAKEWPARAM(IdSave, MF_HILITE | MF_CHECKED), reinterpret_cast<LPARAM>(menu)));
    // A low word of 0, a high word of 0xFFFF and a null menu mean the menu has closed.
    EXPECT_EQ(selects[2], std::make_pair(MAKEWPARAM(0, 0xFFFF), LPARAM{0}));
    EXPECT_EQ(GetCapture(), nullptr);

    // The command is posted, so it arrives when the owner reads its queue.
    log.Clear();
    Pump();
    // Enter typed no character: only its release is left for the owner.
    EXPECT_TRUE(log.Matches({{"owner", WM_COMMAND, Posted | WParam | LParam, IdSave, 0},
                             {"owner", WM_KEYUP, Posted | WParam | Optional, VK_RETURN}}));
}

TEST_F(Menus, ReturnCommandByMouseSkipsDisabledItems) {
    HMENU menu = FileMenu();
    // Close is at position 3 and grayed, so the first click leaves the loop running into the
    // second step.
    HWND owner = Owner({[menu](HWND) { ClickItem(menu, 3); }, [menu](HWND) { ClickItem(menu, 0); }});
    MessageLog log;
    log.Name(owner, "owner");
    // The click on the grayed Close leaves the menu open; the one on Open chooses it.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, owner, nullptr), static_cast<BOOL>(IdOpen));
    Pump();
    std::vector<std::string> messages = log.Messages("owner");
    // With TPM_RETURNCMD the choice is only returned, so the owner must never get WM_COMMAND.
    EXPECT_EQ(std::find(messages.begin(), messages.end(), "WM_COMMAND"), messages.end());
    // MF_MOUSESELECT marks highlights made by the mouse.
    bool mouse = false;
    // Later records overwrite earlier ones, so the last highlight of Open decides the result.
    for (const Record& r : log.Records())
        if (r.message == WM_MENUSELECT && LOWORD(r.wParam) == IdOpen)
            mouse = (HIWORD(r.wParam) & MF_MOUSESELECT) != 0;
    EXPECT_TRUE(mouse);
}

TEST_F(Menus, CancelledByEscapeOrAClickOutside) {
    HMENU menu = FileMenu();
    HWND owner = Owner({[](HWND) { win32::input::PressKey(VK_ESCAPE); }});
    MessageLog log;
    log.Name(owner, "owner");
    // Escape closes the menu with no choice, and TPM_RETURNCMD then answers 0.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, owner, nullptr), 0);
    // A second loop on the same owner needs the step index reset and a new step.
    FStep = 0;
    // The point is inside the owner's window, away from the popup's corner at (150,150).
    FSteps = {[](HWND) { win32::input::Click(win32::input::Button::Left, 480, 380); }};
    // Without TPM_RETURNCMD the call still reports success when the menu is cancelled.
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 150, 150, 0, owner, nullptr));
    // Pumping lets any posted WM_COMMAND arrive before the owner's messages are checked.
    Pump();
    for (const std::string& name : log.Messages("owner"))
        EXPECT_NE(name, "WM_COMMAND");
    EXPECT_EQ(GetCapture(), nullptr);
    // The popup windows are gone.
    EXPECT_EQ(FindWindowW(PopupMenuClassName, nullptr), nullptr);
}

TEST_F(Menus, SubmenuByKeysAndMnemonics) {
    HMENU menu = FileMenu();
    HWND owner = Owner({[](HWND) {
                            // "v" goes to View and opens it with its first item highlighted; Down, Enter
                            // chooses Zoom out.
                            win32::input::TypeCharacter(u'v');
                        },
                        [](HWND) {
                            win32::input::PressKey(VK_DOWN);
                            win32::input::PressKey(VK_RETURN);
                        }});
    MessageLog log;
    log.Name(owner, "owner");
    // The first step opens View through its mnemonic, and the second moves from Zoom in to Zoom
    // out and chooses it.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, owner, nullptr), static_cast<BOOL>(IdZoomOut));
    std::vector<std::pair<WPARAM, LPARAM>> popups;
    // WM_INITMENUPOPUP's lParam holds the item's position and whether the menu is a window menu.
    // The top popup gets 0, and View, at position 4, gets MAKELPARAM(4, 0). Uninit records are
    // marked with -1 because only their order and menu are checked.
    for (const Record& r : log.Records())
        if (r.message == WM_INITMENUPOPUP || r.message == WM_UNINITMENUPOPUP)
            popups.emplace_back(r.wParam, r.message == WM_INITMENUPOPUP ? r.lParam : -1);
    std::vector<std::pair<WPARAM, LPARAM>> expected = {
        {reinterpret_cast<WPARAM>(menu), 0},
        {reinterpret_cast<WPARAM>(FView), MAKELPARAM(4, 0)},
        {reinterpret_cast<WPARAM>(FView), -1},
        {reinterpret_cast<WPARAM>(menu), -1},
    };
    // The submenu is uninitialised before its parent.
    EXPECT_EQ(popups, expected);
}

TEST_F(Menus, AlignmentAndTheScreenEdge) {
    HMENU menu = FileMenu();
    RECT placed[3]{};
    int run = 0;
    // With no steps, the first idle time ends the loop. track replaces the steps for each run.
    HWND owner = Owner({});
    auto track = [&](UINT flags, int x, int y) {
        FStep = 0;
        // The step reads run during the loop, before ++run, so each run fills its own rectangle.
        FSteps = {[&](HWND popup) { GetWindowRect(popup, &placed[run]); }};
        TrackPopupMenuEx(menu, flags | TPM_RETURNCMD, x, y, owner, nullptr);
        ++run;
    };
    track(TPM_LEFTALIGN | TPM_TOPALIGN, 200, 150);
    track(TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 200, 150);
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The point is 5 pixels from the bottom right corner, so the popup cannot open right of it or
    // below it.
    track(TPM_LEFTALIGN | TPM_TOPALIGN, screen.cx - 5, screen.cy - 5);
    EXPECT_EQ(placed[0].left, 200);
    EXPECT_EQ(placed[0].top, 150);
    EXPECT_EQ(placed[1].right, 200);
    EXPECT_EQ(placed[1].bottom, 150);
    // No room right and below: it opens to the left and above the point.
    EXPECT_EQ(placed[2].right, screen.cx - 5);
    EXPECT_EQ(placed[2].bottom, screen.cy - 5);
}

// A popup that would cover the caller's excluded rectangle goes beside it: below or above first with
// TPM_VERTICAL, right or left first without, on the side its alignment opens towards unless the screen's
// edge is in the way. A popup clear of the rectangle stays where its alignment puts it.
TEST_F(Menus, ExcludedRectangleIsKeptClear) {
    // The destructor restores the screen size even when an ASSERT leaves the test early.
    struct ScreenGuard {
        SIZE kept{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        ~ScreenGuard() { win32::SetScreenSize(kept.cx, kept.cy); }
    } screenGuard;
    // A 640 by 480 screen puts the edges used in the cases below at known coordinates.
    win32::SetScreenSize(640, 480);
    HMENU menu = FileMenu();
    HWND owner = Owner({});
    RECT placed{};
    auto track = [&](UINT flags, int x, int y, const RECT* exclude) {
        FStep = 0;
        FSteps = {[&](HWND popup) { GetWindowRect(popup, &placed); }};
        // With no rectangle, nullptr is passed instead of a record, as in the first measuring run.
        TPMPARAMS params{sizeof params, exclude ? *exclude : RECT{}};
        return TrackPopupMenuEx(menu, flags | TPM_RETURNCMD, x, y, owner, exclude ? &params : nullptr);
    };
    // An unconstrained popup at (0,0) gives the width and height the cases are built from.
    track(0, 0, 0, nullptr);
    const int w = placed.right - placed.left;
    const int h = placed.bottom - placed.top;
    ASSERT_GT(w, 20);
    // These bounds keep every expected corner on screen. With w below 200, 580 - w stays above
    // 380, and with h below 200, 450 - h stays above 250.
    ASSERT_LT(w, 200);
    ASSERT_LT(h, 200);

    struct Case {
        const char* name;
        UINT flags;
        RECT exclude;
        POINT at;       // the point the popup is aligned at
        POINT expected; // the popup's top left corner
    };
    // For example, in "at the bottom edge", a popup at y 474 would run past 480, so it goes above
    // the rectangle at 450 - h. When the rectangle spans the full height, 0 to 480, it goes to the
    // right at x 180.
    const Case cases[] = {
        {"vertical, room below", TPM_VERTICAL, {100, 100, 180, 124}, {100, 124}, {100, 124}},
        {"vertical, aligned inside: below", TPM_VERTICAL, {100, 100, 180, 124}, {100, 100}, {100, 124}},
        {"vertical, at the bottom edge: above",
         TPM_VERTICAL,
         {100, 450, 180, 474},
         {100, 474},
         {100, 450 - h}},
        {"vertical, bottom-aligned: above",
         TPM_VERTICAL | TPM_BOTTOMALIGN,
         {100, 300, 180, 324},
         {100, 324},
         {100, 300 - h}},
        {"vertical, bottom-aligned at the top edge: below",
         TPM_VERTICAL | TPM_BOTTOMALIGN,
         {100, 5, 180, 30},
         {100, 5},
         {100, 30}},
        {"vertical, no room above or below: right", TPM_VERTICAL, {100, 0, 180, 480}, {100, 10}, {180, 10}},
        {"horizontal, aligned inside: right", TPM_LEFTALIGN, {100, 100, 120, 300}, {100, 100}, {120, 100}},
        {"horizontal, at the right edge: left",
         TPM_LEFTALIGN,
         {580, 100, 630, 300},
         {630, 100},
         {580 - w, 100}},
        {"horizontal, right-aligned: left", TPM_RIGHTALIGN, {300, 100, 320, 300}, {320, 100}, {300 - w, 100}},
        {"horizontal, right-aligned at the left edge: right",
         TPM_RIGHTALIGN,
         {5, 100, 25, 300},
         {25, 100},
         {25, 100}},
        {"horizontal, no room left or right: below", 0, {0, 100, 640, 130}, {0, 100}, {0, 130}},
        {"clear of the rectangle: unmoved", TPM_VERTICAL, {400, 400, 450, 450}, {50, 50}, {50, 50}},
        {"no room on any side: unmoved", TPM_VERTICAL, {0, 0, 640, 480}, {50, 50}, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        track(c.flags, c.at.x, c.at.y, &c.exclude);
        EXPECT_EQ(placed.left, c.expected.x);
        EXPECT_EQ(placed.top, c.expected.y);
        // The width is unchanged, so the popup was moved and not squeezed.
        EXPECT_EQ(placed.right - placed.left, w);
    }

    // A record too small to hold the rectangle is refused.
    TPMPARAMS small{4, RECT{}};
    EXPECT_FALSE(TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, &small));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Menus, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
    HMENU menu = CreatePopupMenu();
    FMenus.push_back(menu);
    // For MF_OWNERDRAW the last argument is the item's data, not text, so 0x5A comes back in
    // itemData.
    AppendMenuW(menu, MF_OWNERDRAW, 7, reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(0x5A)));
    AppendMenuW(menu, MF_STRING, 8, u"Plain");
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    // The owner answers 120 by 40. Only the owner-drawn item is measured, so there must be exactly
    // one record.
    FMeasure = [&](MEASUREITEMSTRUCT* item) {
        measured.push_back(*item);
        item->itemWidth = 120;
        item->itemHeight = 40;
        return TRUE;
    };
    FDraw = [&](DRAWITEMSTRUCT* item) {
        drawn.push_back(*item);
        return TRUE;
    };
    RECT rect{};
    // The rectangle is read before Down highlights the item, so the later draw with ODS_SELECTED
    // comes from that key.
    HWND owner = Owner({[&](HWND) {
        GetMenuItemRect(nullptr, menu, 0, &rect);
        win32::input::PressKey(VK_DOWN);
    }});
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, owner, nullptr);
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].CtlType, ODT_MENU);
    EXPECT_EQ(measured[0].itemID, 7u);
    EXPECT_EQ(measured[0].itemData, 0x5Au);
    EXPECT_EQ(rect.bottom - rect.top, 40);
    // Only a lower bound is checked for the width. The height must equal the 40 the owner gave.
    EXPECT_GE(rect.right - rect.left, 120);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn.front().CtlType, ODT_MENU);
    // For ODT_MENU, hwndItem carries the menu handle, not a window.
    EXPECT_EQ(drawn.front().hwndItem, reinterpret_cast<HWND>(menu));
    EXPECT_EQ(drawn.front().itemState & ODS_SELECTED, 0u);
    // Highlighted by Down, it is drawn again as selected.
    EXPECT_EQ(drawn.back().itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
}

// Checked items show their mark in the left column, radio items a bullet; a separator is an etched line.
TEST_F(Menus, CheckMarksAndSeparatorsAreDrawn) {
    HMENU menu = FileMenu();
    // Zoom in gets a radio check in the submenu. The appended Radio item takes position 5, making
    // six items in all.
    CheckMenuRadioItem(FView, IdZoomIn, IdZoomOut, IdZoomIn, MF_BYCOMMAND);
    AppendMenuW(menu, MF_STRING | MF_CHECKED | MFT_RADIOCHECK, 300, u"Radio");
    // Dark pixels in the check column of each item, and the separator's two colours.
    std::vector<int> dark;
    COLORREF separatorTop = 0;
    COLORREF separatorBottom = 0;
    HWND owner = Owner({[&](HWND popup) {
        // The popup is painted before its pixels are read.
        UpdateWindow(popup);
        HDC dc = GetDC(popup);
        for (UINT i = 0; i < 6; ++i) {
            RECT rect;
            GetMenuItemRect(nullptr, menu, i, &rect);
            // The screen rectangle is turned into client coordinates of the popup. The two points
            // are its corners.
            MapWindowPoints(nullptr, popup, reinterpret_cast<LPPOINT>(&rect), 2);
            int count = 0;
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.left + GetSystemMetrics(SM_CXMENUCHECK) + 6; ++x)
                    count += GetPixel(dc, x, y) == RGB(0, 0, 0);
            dark.push_back(count);
            // Position 2 is the separator. Two rows at its middle are read, for example rows 43
            // and 44 for an item from 40 to 48. Its dark count is not checked.
            if (i == 2) {
                int middle = (rect.top + rect.bottom) / 2 - 1;
                separatorTop = GetPixel(dc, (rect.left + rect.right) / 2, middle);
                separatorBottom = GetPixel(dc, (rect.left + rect.right) / 2, middle + 1);
            }
        }
        ReleaseDC(popup, dc);
    }});
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, owner, nullptr);
    ASSERT_EQ(dark.size(), 6u);
    EXPECT_EQ(dark[0], 0); // Open
    EXPECT_GT(dark[1], 5); // Save, checked
    EXPECT_EQ(dark[3], 0); // Close
    EXPECT_EQ(dark[4], 0); // View: its arrow is at the right
    EXPECT_GT(dark[5], 3); // Radio
    EXPECT_EQ(separatorTop, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(separatorBottom, GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(Menus, OnlyOneLoopAtATime) {
    HMENU menu = FileMenu();
    // Starting at TRUE makes the test fail if the step never ran.
    BOOL nested = TRUE;
    DWORD error = 0;
    HWND owner = Owner({});
    FSteps = {[&](HWND) {
        // The nested call is made from inside the running loop's idle time, so it must be refused
        // with ERROR_POPUP_ALREADY_ACTIVE.
        nested = TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr);
        error = GetLastError();
    }};
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, owner, nullptr);
    EXPECT_FALSE(nested);
    EXPECT_EQ(error, ERROR_POPUP_ALREADY_ACTIVE);
    // A window handle is not a menu, so the call fails with ERROR_INVALID_MENU_HANDLE.
    EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(owner), 0, 0, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

} // namespace
