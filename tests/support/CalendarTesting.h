// Finding the parts of a month calendar window through its own hit test, for tests that click them.
#pragma once

#include "platform/win32/commctrl.h"
#include "platform/win32/winuser.h"

namespace calendar_testing {

// The first client point of calendar where its hit test answers hit (and, for a day, shows day of the
// month); (-1, -1) when there is none.
inline POINT PointOf(HWND calendar, UINT hit, WORD day = 0) {
    RECT client{};
    GetClientRect(calendar, &client);
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2) {
            MCHITTESTINFO info{};
            info.cbSize = sizeof info;
            info.pt = POINT{x, y};
            if (static_cast<UINT>(SendMessageW(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))) ==
                    hit &&
                (day == 0 || info.st.wDay == day))
                return info.pt;
        }
    return POINT{-1, -1};
}

} // namespace calendar_testing
