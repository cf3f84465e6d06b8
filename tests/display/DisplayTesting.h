// Serving our message queue and the desktop's events in real time, for the tests on a real X server,
// which answers in its own time.
#pragma once

#include <chrono>
#include <functional>

#include "platform/backend/windowing.h"
#include "platform/win32/winuser.h"

// Whether the test program started its platform on the X server (set by its main).
extern bool gDisplayStarted;

// In a fixture's SetUp: skips the test unless the windows show on an X server whose test extension
// drives `device` (the pointer or the keyboard).
#define SKIP_UNLESS_X_SERVER_DRIVES(device)                                                                  \
    if (!gDisplayStarted || !backend::HostWindowsAvailable())                                                \
        GTEST_SKIP() << "no X server (run under xvfb-run)";                                                  \
    if (!(device).Usable())                                                                                  \
    GTEST_SKIP() << "the X server has no test extension"

namespace display_testing {

// Serves both queues until done holds or the real-time deadline passes; answers whether done held.
inline bool ServeUntil(const std::function<bool()>& done, int milliseconds = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        backend::WaitForEvents(10);
    }
    return done();
}

// Serves both queues for the given real time.
inline void Settle(int milliseconds) {
    ServeUntil([] { return false; }, milliseconds);
}

} // namespace display_testing
