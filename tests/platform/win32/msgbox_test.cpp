// The message box window of the dialog service: its text keeps a margin from every edge of the box,
// whatever the text, and its icon shows; it is modal for its owner or for the whole program.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/UString.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/wininput.h"
#include "tests/platform/win32/win_testing.h"

namespace {

// Runs step inside the modal loop of a message box, on the box's window, then closes the box.
void WithMessageBox(const win32::MessageRequest& request, std::function<void(HWND)> step) {
    static std::function<void(HWND)> pending;
    pending = std::move(step);
    wintest::Options options;
    options.style = WS_POPUP;
    options.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        HWND box = FindWindowW(u"#32770", nullptr);
        if (box) {
            UpdateWindow(box);
            pending(box);
            PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            ADD_FAILURE() << "no message box";
        }
        return 0;
    };
    HWND helper = wintest::Create(options);
    PostMessageW(helper, WM_USER, 0, 0);
    win32::WindowDialogService().ShowMessage(request);
    DestroyWindow(helper);
    pending = nullptr;
}

struct TextCase {
    const char* name;
    const Char* text;
};

TEST(MessageBoxWindow, TextKeepsItsMarginFromTheEdges) {
    const TextCase cases[] = {
        {"short", u"Saved."},
        {"wrapped",
         u"The measurement module has not answered for a while. Check the radio link and the module's "
         u"power supply, then try again."},
        {"one long word",
         u"C:\\Measurements\\Station-North\\Archive\\2026\\December\\readings-of-the-whole-week.csv"},
        {"lines", u"First line\r\nSecond line, a little longer than the first\r\nThird"},
        {"tab", u"Name:\tNorth station"},
        {"wide characters", u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    };
    for (const TextCase& c : cases) {
        for (win32::DialogIcon icon : {win32::DialogIcon::None, win32::DialogIcon::Information}) {
            SCOPED_TRACE(std::string(c.name) + (icon == win32::DialogIcon::None ? "" : ", with an icon"));
            win32::MessageRequest request;
            request.caption = u"Message";
            request.text = c.text;
            request.icon = icon;
            request.buttons = {win32::DialogButton::Ok};
            int rightmost = -1;
            int width = 0;
            WithMessageBox(request, [&](HWND box) {
                RECT client{};
                GetClientRect(box, &client);
                width = client.right;
                HDC dc = GetDC(box);
                COLORREF face = GetPixel(dc, 1, 1);
                // Above the buttons only the icon and the text are drawn.
                int bottom = client.bottom - 12 - 23;
                for (int y = 0; y < bottom; ++y)
                    for (int x = 0; x < client.right; ++x)
                        if (GetPixel(dc, x, y) != face)
                            rightmost = std::max(rightmost, x);
                ReleaseDC(box, dc);
            });
            ASSERT_GE(rightmost, 0) << "no text drawn";
            EXPECT_GE(width - 1 - rightmost, 10) << "the text ends at " << rightmost << " of " << width;
        }
    }
}

// A box with a short text and a long title is as wide as its title, with room for the caption's
// buttons, so that the desktop's frame shows the title whole.
TEST(MessageBoxWindow, IsAtLeastAsWideAsItsTitle) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    for (const Char* title : {u"Error", u"Cannot create file \"/home/operator/logs/module-3/print.pdf\""}) {
        SCOPED_TRACE(StringToUtf8(title));
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE text{};
        GetTextExtentPoint32W(dc, title, static_cast<int>(std::u16string_view(title).size()), &text);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        win32::MessageRequest request;
        request.caption = title;
        request.text = u"Saved.";
        request.buttons = {win32::DialogButton::Ok};
        RECT box{};
        WithMessageBox(request, [&](HWND hwnd) { GetWindowRect(hwnd, &box); });
        EXPECT_GE(box.right - box.left, text.cx + 2 * GetSystemMetrics(SM_CXSIZE));
    }
    DeleteObject(font);
}

// A box centred on an owner at the edge of the screen, or wider than its owner, stays on the work area.
TEST(MessageBoxWindow, StaysOnTheWorkArea) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const RECT owners[] = {
        {work.left, work.top, work.left + 60, work.top + 40},
        {work.right - 60, work.bottom - 40, work.right, work.bottom},
    };
    for (const RECT& at : owners) {
        wintest::Options options;
        options.style = WS_POPUP | WS_VISIBLE;
        options.rect = at;
        HWND owner = wintest::Create(options);
        win32::MessageRequest request;
        request.owner = owner;
        request.caption = u"Message";
        request.text =
            u"The measurement module has not answered for a while. Check the radio link and the module's "
            u"power supply, then try again.";
        request.buttons = {win32::DialogButton::Ok};
        RECT box{};
        WithMessageBox(request, [&](HWND hwnd) { GetWindowRect(hwnd, &box); });
        EXPECT_GE(box.left, work.left);
        EXPECT_GE(box.top, work.top);
        EXPECT_LE(box.right, work.right);
        EXPECT_LE(box.bottom, work.bottom);
        DestroyWindow(owner);
    }
}

// While a box is up its owner takes no input, and with taskModal none of the program's shown windows
// does; the desktop activating one of them (a click on it) leaves the box active. Afterwards what the
// box disabled is enabled again, and the owner is active.
TEST(MessageBoxWindow, IsModalForItsOwnerOrTheWholeProgram) {
    for (bool taskModal : {false, true}) {
        SCOPED_TRACE(taskModal ? "task modal" : "owner only");
        wintest::Options options;
        options.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        HWND owner = wintest::Create(options);
        options.rect = RECT{450, 100, 700, 300};
        HWND other = wintest::Create(options);
        HWND disabled = wintest::Create(options);
        EnableWindow(disabled, FALSE);
        SetActiveWindow(owner);
        win32::MessageRequest request;
        request.owner = owner;
        request.taskModal = taskModal;
        request.caption = u"Message";
        request.text = u"Comport is NOT connected !";
        request.buttons = {win32::DialogButton::Ok};
        bool ownerEnabled = true;
        bool otherEnabled = false;
        bool boxStayedActive = false;
        WithMessageBox(request, [&](HWND box) {
            ownerEnabled = IsWindowEnabled(owner);
            otherEnabled = IsWindowEnabled(other);
            win32::input::DesktopActivated(owner);
            boxStayedActive = GetActiveWindow() == box;
            if (taskModal) {
                win32::input::DesktopActivated(other);
                boxStayedActive = boxStayedActive && GetActiveWindow() == box;
            }
        });
        EXPECT_FALSE(ownerEnabled);
        EXPECT_EQ(otherEnabled, !taskModal);
        EXPECT_TRUE(boxStayedActive) << "the desktop's activation went to a disabled window";
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowEnabled(other));
        EXPECT_FALSE(IsWindowEnabled(disabled)) << "a window disabled before stays disabled";
        EXPECT_EQ(GetActiveWindow(), owner);
        for (HWND hwnd : {owner, other, disabled})
            DestroyWindow(hwnd);
    }
}

// The keys a box takes from the keyboard: Return and Space choose the focused button, Tab moves on to the
// next, Escape cancels.
TEST(MessageBoxWindow, TakesItsKeys) {
    using win32::DialogButton;
    struct Case {
        const char* name;
        std::vector<int> keys;
        DialogButton answer;
    };
    const Case cases[] = {
        {"Return", {VK_RETURN}, DialogButton::Ok},
        {"Space", {VK_SPACE}, DialogButton::Ok},
        {"Tab, Return", {VK_TAB, VK_RETURN}, DialogButton::Cancel},
        {"Tab, Space", {VK_TAB, VK_SPACE}, DialogButton::Cancel},
        {"Tab, Tab, Return", {VK_TAB, VK_TAB, VK_RETURN}, DialogButton::Ok},
        {"Escape", {VK_ESCAPE}, DialogButton::Cancel},
    };
    static std::vector<int> pressed;
    wintest::Options options;
    options.style = WS_POPUP;
    options.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        if (FindWindowW(u"#32770", nullptr) == nullptr)
            ADD_FAILURE() << "no message box";
        for (int key : pressed)
            win32::input::PressKey(key);
        return 0;
    };
    HWND helper = wintest::Create(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pressed = c.keys;
        win32::MessageRequest request;
        request.caption = u"Message";
        request.text = u"Store the settings?";
        request.buttons = {DialogButton::Ok, DialogButton::Cancel};
        request.cancelButton = DialogButton::Cancel;
        PostMessageW(helper, WM_USER, 0, 0);
        EXPECT_EQ(win32::WindowDialogService().ShowMessage(request), c.answer);
    }
    DestroyWindow(helper);
}

} // namespace
