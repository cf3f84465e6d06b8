// The pointer of a real X server, moved and pressed through the server's test extension, reaching our
// windows as the desktop delivers it: leaving a window ends its hover though no move follows off the
// window, and a press on a control under a hint (a window that lets the mouse through) reaches the control.
// Without an X server the tests skip; without the test extension they skip too.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

#include "platform/backend/windowing.h"
#include "platform/win32/winbutton.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"

namespace {

using display_testing::ServeUntil;
using display_testing::Settle;

// What the test windows heard.
struct Heard {
    int leaves = 0;           // WM_MOUSELEAVE of the tracked window
    std::vector<HWND> clicks; // BN_CLICKED of the buttons, in order
};
Heard gHeard;

LRESULT FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        return 0;
    }
    case WM_MOUSELEAVE:
        ++gHeard.leaves;
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            gHeard.clicks.push_back(reinterpret_cast<HWND>(lParam));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// A hint: shown under the pointer, letting the mouse through to what lies beneath.
LRESULT HintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST)
        return HTTRANSPARENT;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class PointerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!backend::HostWindowsAvailable())
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        int event = 0, error = 0, major = 0, minor = 0;
        FDisplay = XOpenDisplay(nullptr);
        if (!FDisplay || !XTestQueryExtension(FDisplay, &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no test extension";
        static bool registered = [] {
            WNDCLASSW form{};
            form.lpfnWndProc = FormProc;
            form.lpszClassName = u"PointerForm";
            form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            WNDCLASSW hint{};
            hint.lpfnWndProc = HintProc;
            hint.lpszClassName = u"PointerHint";
            hint.hbrBackground = GetSysColorBrush(COLOR_INFOBK);
            return RegisterClassW(&form) != 0 && RegisterClassW(&hint) != 0;
        }();
        ASSERT_TRUE(registered);
        gHeard = Heard{};
    }
    void TearDown() override {
        for (HWND hwnd : FWindows)
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
        if (FDisplay) {
            XCloseDisplay(FDisplay);
            FDisplay = nullptr;
        }
        Settle(50);
    }

    HWND Window(LPCWSTR className, DWORD style, DWORD exStyle, const RECT& r, HWND parent = nullptr) {
        HWND hwnd = CreateWindowExW(exStyle, className, u"Save", style, r.left, r.top, r.right - r.left,
                                    r.bottom - r.top, parent, nullptr, nullptr, nullptr);
        EXPECT_TRUE(hwnd);
        if (!parent)
            FWindows.push_back(hwnd);
        return hwnd;
    }
    // The server moves the pointer as a mouse would and presses or releases the left button there.
    void MovePointer(int x, int y) {
        XTestFakeMotionEvent(FDisplay, -1, x, y, CurrentTime);
        XFlush(FDisplay);
    }
    void LeftButton(bool down) {
        XTestFakeButtonEvent(FDisplay, 1, down ? True : False, CurrentTime);
        XFlush(FDisplay);
    }

private:
    Display* FDisplay = nullptr;
    std::vector<HWND> FWindows;
};

// The pointer goes off the window in one step, onto the bare screen: no move reaches the window any more,
// yet it hears that the pointer left; coming back and leaving again tells it again.
TEST_F(PointerTest, LeavingTheWindowEndsItsHover) {
    HWND form = Window(u"PointerForm", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 400, 300});
    Settle(200);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        MovePointer(200, 200);
        ASSERT_TRUE(ServeUntil([&] {
            TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
            TrackMouseEvent(&query);
            return query.hwndTrack == form;
        })) << "the window never saw the pointer";
        MovePointer(900, 700);
        EXPECT_TRUE(ServeUntil([&] { return gHeard.leaves == round; })) << "no WM_MOUSELEAVE";
    }
}

// A hint shows over a button under the still pointer; the first press there is the button's.
TEST_F(PointerTest, APressUnderAHintReachesTheButton) {
    HWND form = Window(u"PointerForm", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 400, 300});
    HWND button = CreateWindowExW(0, u"BUTTON", u"Save", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 100, 100,
                                  40, form, nullptr, nullptr, nullptr);
    ASSERT_TRUE(button);
    Settle(200);
    MovePointer(250, 220);
    Settle(200);
    Window(u"PointerHint", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
           RECT{230, 210, 380, 230});
    Settle(200);
    LeftButton(true);
    LeftButton(false);
    EXPECT_TRUE(ServeUntil([&] { return !gHeard.clicks.empty(); })) << "the press was lost";
    EXPECT_EQ(gHeard.clicks, std::vector<HWND>{button});
}

} // namespace
