// The flat look of a window's scroll bars (InitializeFlatSB and the FlatSB_ functions): the look and
// thickness each bar takes, kept with the window. The bars themselves stay the window's, so laying out,
// hit testing and operating them is the window scroll bars' own work; drawing asks the look.
#include "platform/win32/commctrl.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winerror.h"
#include "platform/win32/wingdi.h"

namespace win32 {

// Gives the flat width only while the look is on; otherwise it gives the system metric. After
// UninitializeFlatSB, the bars therefore measure as plain window bars again.
int VertScrollWidth(const Window* window) {
    return window->flatScroll.on ? window->flatScroll.vwidth : GetSystemMetrics(SM_CXVSCROLL);
}

int HorzScrollHeight(const Window* window) {
    return window->flatScroll.on ? window->flatScroll.hheight : GetSystemMetrics(SM_CYHSCROLL);
}

namespace {

// Only these three modes are accepted. For any other value, FlatSB_SetScrollProp returns FALSE
// without setting the last error.
bool IsFlatMode(LONG_PTR value) {
    return value == FSB_REGULAR_MODE || value == FSB_ENCARTA_MODE || value == FSB_FLAT_MODE;
}

// A change of thickness moves the client area's edge, as showing or hiding a bar does.
void LayOutFrame(HWND hwnd) {
    // Position and size are zero but ignored because of SWP_NOSIZE and SWP_NOMOVE. Only
    // SWP_FRAMECHANGED has an effect: it makes the frame be worked out again.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

} // namespace win32

using namespace win32;

// Calling it again keeps the properties already set. Only the first call resets the look and takes
// its thicknesses from the system metrics, so turning the look on does not move the client edge.
// FALSE only for a handle that is not a window.
BOOL InitializeFlatSB(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return FALSE;
    FlatScrollLook& flat = window->flatScroll;
    if (!flat.on) {
        // Sets colours and styles back to FlatScrollLook's defaults before the look is marked on.
        flat = FlatScrollLook{};
        flat.on = true;
        flat.vwidth = GetSystemMetrics(SM_CXVSCROLL);
        flat.hheight = GetSystemMetrics(SM_CYHSCROLL);
    }
    return TRUE;
}

// E_FAIL for a handle that is not a window, S_FALSE when the look was never on, S_OK otherwise.
// The layout and the repaint run after the guard's block ends, so the tree lock is not held while
// they run.
HRESULT UninitializeFlatSB(HWND hwnd) {
    bool thicknessChanged = false;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return E_FAIL;
        const FlatScrollLook old = window->flatScroll;
        if (!old.on)
            return S_FALSE;
        window->flatScroll = FlatScrollLook{};
        // After the reset, the bars measure by the system metrics, so the old flat thicknesses are
        // compared with those. For example, a vwidth of 10 against a system width of 17 lays out
        // the frame again.
        thicknessChanged =
            old.vwidth != GetSystemMetrics(SM_CXVSCROLL) || old.hheight != GetSystemMetrics(SM_CYHSCROLL);
    }
    if (thicknessChanged)
        LayOutFrame(hwnd);
    // The repaint is always done, because colours and styles can differ even when the thicknesses
    // do not.
    InvalidateFrame(hwnd);
    return S_OK;
}

// FALSE when InitializeFlatSB has not been called for the window, whatever the index.
BOOL FlatSB_SetScrollProp(HWND hwnd, UINT index, LONG_PTR value, BOOL redraw) {
    bool thicknessChanged = false;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return FALSE;
        FlatScrollLook& flat = window->flatScroll;
        if (!flat.on)
            return FALSE;
        switch (index) {
        case WSB_PROP_CXVSCROLL:
        case WSB_PROP_CYHSCROLL: {
            // The range 0 to 0xFFFF keeps the later cast to int exact. Negative values and, for
            // example, 70000 are refused, and the thickness stays as it was.
            if (value < 0 || value > 0xFFFF)
                return FALSE;
            int& thickness = index == WSB_PROP_CXVSCROLL ? flat.vwidth : flat.hheight;
            // Only a real change lays out the frame again; setting the same thickness skips
            // SetWindowPos.
            thicknessChanged = thickness != static_cast<int>(value);
            thickness = static_cast<int>(value);
            break;
        }
        case WSB_PROP_VBKGCOLOR:
            // Colours are stored without checks; the cast keeps only COLORREF's width of the
            // value.
            flat.vbackground = static_cast<COLORREF>(value);
            break;
        case WSB_PROP_HBKGCOLOR:
            flat.hbackground = static_cast<COLORREF>(value);
            break;
        case WSB_PROP_VSTYLE:
        case WSB_PROP_HSTYLE:
            if (!IsFlatMode(value))
                return FALSE;
            (index == WSB_PROP_VSTYLE ? flat.vstyle : flat.hstyle) = static_cast<int>(value);
            break;
        default:
            // Only an unknown index sets ERROR_INVALID_PARAMETER. A thickness out of range or a
            // bad mode returns FALSE and leaves the last error as it was.
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    if (thicknessChanged)
        LayOutFrame(hwnd);
    // redraw only controls the repaint. A change of thickness has already laid out the frame,
    // whatever redraw is.
    if (redraw)
        InvalidateFrame(hwnd);
    return TRUE;
}

// FALSE for a null output pointer, for a handle that is not a window, or when the look is off.
// Then *value is not written.
BOOL FlatSB_GetScrollProp(HWND hwnd, int index, LPINT value) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || !value)
        return FALSE;
    const FlatScrollLook& flat = window->flatScroll;
    if (!flat.on)
        return FALSE;
    // The index is cast to UINT, so a negative index matches no case and reaches the default.
    switch (static_cast<UINT>(index)) {
    case WSB_PROP_CXVSCROLL:
        *value = flat.vwidth;
        return TRUE;
    case WSB_PROP_CYHSCROLL:
        *value = flat.hheight;
        return TRUE;
    case WSB_PROP_VBKGCOLOR:
        *value = static_cast<int>(flat.vbackground);
        return TRUE;
    case WSB_PROP_HBKGCOLOR:
        *value = static_cast<int>(flat.hbackground);
        return TRUE;
    case WSB_PROP_VSTYLE:
        *value = flat.vstyle;
        return TRUE;
    case WSB_PROP_HSTYLE:
        *value = flat.hstyle;
        return TRUE;
    case WSB_PROP_WINSTYLE:
        *value = static_cast<int>(window->style & (WS_HSCROLL | WS_VSCROLL));
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

// The bars are the window's own, flat or not.

BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    // This and the functions below pass straight to the window scroll-bar calls. They work the
    // same whether or not InitializeFlatSB was called.
    return ShowScrollBar(hwnd, bar, show);
}

BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    return EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
}

int FlatSB_SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    return SetScrollInfo(hwnd, bar, info, redraw);
}

BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    return GetScrollInfo(hwnd, bar, info);
}

int FlatSB_SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    return SetScrollPos(hwnd, bar, pos, redraw);
}

int FlatSB_GetScrollPos(HWND hwnd, int bar) {
    return GetScrollPos(hwnd, bar);
}

BOOL FlatSB_SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    return SetScrollRange(hwnd, bar, minPos, maxPos, redraw);
}

BOOL FlatSB_GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    return GetScrollRange(hwnd, bar, minPos, maxPos);
}
