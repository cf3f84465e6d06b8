// The up-down window class: two arrows that step a position in a range (wrapping or stopping at the
// ends), repeat while held with growing steps, write the position into a buddy window and hear the
// buddy's arrow keys.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/rtl/Trace.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/time.h"
#include "platform/win32/windraw.h"

namespace win32::controls {

namespace {

// Trace channel for messages in the up-down's own message range that the window procedure does not
// handle.
const Trace::Channel TraceUpDown("updown");

// A single timer id serves both the first delay and the later repeats, since SetTimer with the
// same id replaces the earlier interval.
constexpr UINT_PTR RepeatTimer = 1;
constexpr UINT FirstRepeatDelay = 500; // before a held arrow starts repeating
constexpr UINT RepeatDelay = 100;

enum class Arrow { None, Up, Down };

// The buddies whose arrow keys an up-down hears: the buddy's own procedure and its up-down.
struct BuddyHook {
    // The procedure that was installed before BuddyProc, to which every message the up-down does
    // not take is passed on.
    WNDPROC original = nullptr;
    // Null once the up-down lets go of a buddy it could not unhook, so BuddyProc then passes
    // everything on.
    HWND updown = nullptr;
};

// One map shared by all up-downs, keyed by buddy window, so each buddy is subclassed at most once
// whatever the number of up-downs pointing at it.
std::map<HWND, BuddyHook>& BuddyHooks() {
    static std::map<HWND, BuddyHook> hooks;
    return hooks;
}

LRESULT BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = BuddyHooks().find(hwnd);
    if (found == BuddyHooks().end())
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Copied by value because the WM_NCDESTROY branch erases the entry before the original
    // procedure is called.
    BuddyHook hook = found->second;
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && (wParam == VK_UP || wParam == VK_DOWN) &&
        IsWindow(hook.updown)) {
        // Up and down key messages go to the up-down instead of the buddy, and the buddy's own
        // procedure never sees them.
        SendMessageW(hook.updown, message, wParam, lParam);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // Restores the old procedure only if nobody subclassed the buddy after us; otherwise the
        // chain above BuddyProc is left alone.
        if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(BuddyProc))
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.original));
        BuddyHooks().erase(hwnd);
    }
    return CallWindowProcW(hook.original, hwnd, message, wParam, lParam);
}

void HookBuddy(HWND buddy, HWND updown) {
    auto found = BuddyHooks().find(buddy);
    // An already hooked buddy is only given its new up-down; subclassing it again would store
    // BuddyProc as the original and make it call itself.
    if (found != BuddyHooks().end()) {
        found->second.updown = updown;
        return;
    }
    BuddyHook hook;
    hook.updown = updown;
    hook.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc)));
    BuddyHooks().emplace(buddy, hook);
}

void UnhookBuddy(HWND buddy, HWND updown) {
    auto found = BuddyHooks().find(buddy);
    // An up-down that no longer owns the hook leaves it to the one that does.
    if (found == BuddyHooks().end() || found->second.updown != updown)
        return;
    // Someone who subclassed the buddy after us still calls our procedure, which then passes everything on.
    found->second.updown = nullptr;
    if (GetWindowLongPtrW(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(BuddyProc)) {
        SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
        BuddyHooks().erase(found);
    }
}

class UpDown {
public:
    // The default single entry {0 seconds, step 1} gives a step of 1 from the moment an arrow is
    // held.
    explicit UpDown(HWND hwnd) : FHwnd(hwnd) { FAccel.push_back(UDACCEL{0, 1}); }
    // Gives the buddy back its procedure when the up-down goes away, so BuddyProc never sends keys
    // to a dead up-down.
    ~UpDown() {
        if (FBuddy)
            UnhookBuddy(FBuddy, FHwnd);
    }

    LRESULT WMCreate();
    LRESULT WMLButtonDown(POINT point);
    LRESULT WMLButtonUp();
    LRESULT WMCaptureChanged();
    LRESULT WMTimer(UINT_PTR id);
    LRESULT WMKeyDown(int key);
    LRESULT WMKeyUp(int key);
    LRESULT WMEnable() {
        InvalidateRect(FHwnd, nullptr, TRUE);
        return 0;
    }
    LRESULT WMPaint(HDC given);
    LRESULT UDMSetRange(int low, int high);
    LRESULT UDMGetRange() const { return MAKELRESULT(static_cast<WORD>(FHigh), static_cast<WORD>(FLow)); }
    LRESULT UDMGetRange32(int* low, int* high) const;
    LRESULT UDMSetPos(int pos);
    LRESULT UDMGetPos(BOOL* error, bool wide);
    LRESULT UDMSetBuddy(HWND buddy);
    LRESULT UDMGetBuddy() const { return reinterpret_cast<LRESULT>(FBuddy); }
    LRESULT UDMSetAccel(int count, const UDACCEL* accel);
    LRESULT UDMGetAccel(int count, UDACCEL* accel) const;
    LRESULT UDMSetBase(int base);
    LRESULT UDMGetBase() const { return FBase; }

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(FHwnd, GWL_STYLE)); }
    bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
    RECT ArrowRect(Arrow arrow) const;
    Arrow ArrowAt(POINT point) const;
    int Increment() const;
    void Step(Arrow arrow);
    void StartHold(Arrow arrow);
    void EndHold();
    void WriteBuddy();
    bool ReadBuddy();
    void Scroll(WORD code);
    void Align();

    HWND FHwnd;
    HWND FBuddy = nullptr;
    int FLow = 100; // the range starts reversed, as Win32's does: the up arrow lowers the position
    int FHigh = 0;
    int FPos = 0;
    int FBase = 10;
    std::vector<UDACCEL> FAccel;
    Arrow FHeld = Arrow::None; // the arrow the mouse or a key holds down
    // True when the hold came from WM_KEYDOWN, which has no mouse capture and no repeat timer of
    // its own.
    bool FKeyHeld = false;
    UInt64 FHoldStart = 0; // tick count when the arrow went down, for the acceleration
};

LRESULT UpDown::WMCreate() {
    DWORD style = Style();
    if (style & UDS_AUTOBUDDY)
        UDMSetBuddy(GetWindow(FHwnd, GW_HWNDPREV));
    return 0;
}

// The first half of the control (top, or right when horizontal) is the up arrow.
RECT UpDown::ArrowRect(Arrow arrow) const {
    RECT client;
    GetClientRect(FHwnd, &client);
    if (Horizontal()) {
        int middle = client.right / 2;
        return arrow == Arrow::Up ? RECT{middle, 0, client.right, client.bottom}
                                  : RECT{0, 0, middle, client.bottom};
    }
    // For a client height of 21, middle is 10: the up arrow covers rows 0 to 9 and the down arrow
    // rows 10 to 20, since RECT bottoms are exclusive.
    int middle = client.bottom / 2;
    return arrow == Arrow::Up ? RECT{0, 0, client.right, middle}
                              : RECT{0, middle, client.right, client.bottom};
}

Arrow UpDown::ArrowAt(POINT point) const {
    for (Arrow arrow : {Arrow::Up, Arrow::Down}) {
        RECT rect = ArrowRect(arrow);
        if (PtInRect(&rect, point))
            return arrow;
    }
    return Arrow::None;
}

// The step of the acceleration entry whose time has come.
int UpDown::Increment() const {
    // Not holding counts as zero seconds, so only entries with nSec 0 can apply.
    UInt64 seconds = FHeld == Arrow::None ? 0 : (GetTickCount64() - FHoldStart) / 1000;
    int inc = FAccel.empty() ? 1 : static_cast<int>(FAccel[0].nInc);
    // The last entry in array order whose time has come wins, so entries are expected in ascending
    // nSec: with {0,1},{2,5},{5,20} a hold of 3 seconds gives 5.
    for (const UDACCEL& entry : FAccel)
        if (entry.nSec <= seconds)
            inc = static_cast<int>(entry.nInc);
    return inc;
}

// One step: the parent may refuse or change it (UDN_DELTAPOS); the position stops at the ends or wraps;
// the parent always hears where it is now (WM_VSCROLL or WM_HSCROLL with SB_THUMBPOSITION).
void UpDown::Step(Arrow arrow) {
    // Takes up any number typed into the buddy first, so the step starts from what the user sees.
    if (Style() & UDS_SETBUDDYINT)
        ReadBuddy();
    int delta = Increment();
    if (arrow == Arrow::Down)
        delta = -delta;
    // With the default reversed range 100..0 the up arrow gives +1, then -1 here, so the position
    // falls.
    if (FLow > FHigh)
        delta = -delta;
    NMUPDOWN info{};
    info.iPos = FPos;
    info.iDelta = delta;
    // A nonzero answer refuses the step; a zero answer keeps info.iDelta, which the parent may
    // have changed.
    if (!SendNotify(FHwnd, GetParent(FHwnd), info.hdr, UDN_DELTAPOS)) {
        int low = std::min(FLow, FHigh);
        int high = std::max(FLow, FHigh);
        // Computed in 64 bits so a position near INT_MAX plus a large step cannot overflow before
        // the range check.
        long long next = static_cast<long long>(FPos) + info.iDelta;
        // With range 0..10 and position 10, a step of +1 gives 11: wrapping moves it to 0,
        // otherwise it stays at 10.
        if (next > high)
            next = (Style() & UDS_WRAP) ? low : high;
        else if (next < low)
            next = (Style() & UDS_WRAP) ? high : low;
        if (next != FPos) {
            FPos = static_cast<int>(next);
            if (Style() & UDS_SETBUDDYINT)
                WriteBuddy();
        }
    }
    // Sent even when the parent refused or the position did not change.
    Scroll(SB_THUMBPOSITION);
}

void UpDown::Scroll(WORD code) {
    HWND parent = GetParent(FHwnd);
    if (!parent)
        return;
    // The position travels in a WORD, so only its low 16 bits reach the parent here.
    SendMessageW(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(FPos)),
                 reinterpret_cast<LPARAM>(FHwnd));
}

void UpDown::StartHold(Arrow arrow) {
    FHeld = arrow;
    FHoldStart = GetTickCount64();
    InvalidateRect(FHwnd, nullptr, TRUE);
    // The first step happens at once; the timer only covers the repeats.
    Step(arrow);
    // The long first delay keeps a single click from stepping twice.
    SetTimer(FHwnd, RepeatTimer, FirstRepeatDelay, nullptr);
}

void UpDown::EndHold() {
    // Guards against a second SB_ENDSCROLL when both button-up and the capture loss that follows
    // it arrive.
    if (FHeld == Arrow::None)
        return;
    FHeld = Arrow::None;
    FKeyHeld = false;
    KillTimer(FHwnd, RepeatTimer);
    InvalidateRect(FHwnd, nullptr, TRUE);
    Scroll(SB_ENDSCROLL);
}

LRESULT UpDown::WMLButtonDown(POINT point) {
    Arrow arrow = ArrowAt(point);
    // A press on a disabled control or outside both arrows starts nothing and takes no capture.
    if (arrow == Arrow::None || !IsWindowEnabled(FHwnd))
        return 0;
    SetCapture(FHwnd);
    StartHold(arrow);
    return 0;
}

LRESULT UpDown::WMLButtonUp() {
    // Releasing capture sends WM_CAPTURECHANGED, whose EndHold finds FHeld already reset only
    // after the call below, so the hold ends once.
    if (GetCapture() == FHwnd)
        ReleaseCapture();
    EndHold();
    return 0;
}

LRESULT UpDown::WMCaptureChanged() {
    // Losing the mouse capture ends a mouse hold, but a key hold never took the capture and stays.
    if (!FKeyHeld)
        EndHold();
    return 0;
}

LRESULT UpDown::WMTimer(UINT_PTR id) {
    if (id != RepeatTimer || FHeld == Arrow::None)
        return 0;
    // A mouse-held arrow repeats only while the mouse is still over it.
    if (!FKeyHeld) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(FHwnd, &cursor);
        // The timer keeps running while the cursor is off the arrow, so stepping resumes if it
        // comes back while the button is still down.
        if (ArrowAt(cursor) != FHeld)
            return 0;
    }
    Step(FHeld);
    // After the first repeat the interval drops from FirstRepeatDelay to RepeatDelay.
    SetTimer(FHwnd, RepeatTimer, RepeatDelay, nullptr);
    return 0;
}

// The keyboard repeats by itself, so a held key steps on each WM_KEYDOWN.
LRESULT UpDown::WMKeyDown(int key) {
    if (!(Style() & UDS_ARROWKEYS) || (key != VK_UP && key != VK_DOWN))
        return 0;
    Arrow arrow = key == VK_UP ? Arrow::Up : Arrow::Down;
    // Auto-repeated key-downs of the same arrow keep FHoldStart, so the acceleration grows the
    // longer the key is held; switching arrows starts the count over.
    if (FHeld != arrow) {
        FHeld = arrow;
        FKeyHeld = true;
        FHoldStart = GetTickCount64();
        InvalidateRect(FHwnd, nullptr, TRUE);
    }
    Step(arrow);
    return 0;
}

LRESULT UpDown::WMKeyUp(int key) {
    if (FKeyHeld && (key == VK_UP || key == VK_DOWN))
        EndHold();
    return 0;
}

LRESULT UpDown::UDMSetRange(int low, int high) {
    FLow = low;
    FHigh = high;
    // Keeps the current position inside the new range; with position 50 and a new range of 0..10
    // it becomes 10. The buddy's text is not rewritten.
    FPos = std::clamp(FPos, std::min(FLow, FHigh), std::max(FLow, FHigh));
    return 0;
}

LRESULT UpDown::UDMGetRange32(int* low, int* high) const {
    if (low)
        *low = FLow;
    if (high)
        *high = FHigh;
    return 0;
}

// Answers the old position; the new one is kept within the range.
LRESULT UpDown::UDMSetPos(int pos) {
    int old = FPos;
    // Clamped against the ordered ends, so a reversed range such as 100..0 still allows 0 to 100.
    FPos = std::clamp(pos, std::min(FLow, FHigh), std::max(FLow, FHigh));
    if (Style() & UDS_SETBUDDYINT)
        WriteBuddy();
    return old;
}

// With a buddy that holds the number, the number is read from it first; text that is no number is an
// error (the high word of the 16-bit answer, or *error).
LRESULT UpDown::UDMGetPos(BOOL* error, bool wide) {
    bool ok = true;
    if (FBuddy && (Style() & UDS_SETBUDDYINT))
        ok = ReadBuddy();
    if (wide) {
        if (error)
            *error = ok ? FALSE : TRUE;
        return FPos;
    }
    // In the 16-bit answer the low word is the position and the high word 1 marks a failed read.
    return MAKELRESULT(static_cast<WORD>(FPos), ok ? 0 : 1);
}

LRESULT UpDown::UDMSetBuddy(HWND buddy) {
    HWND old = FBuddy;
    // The old buddy is released before the new one is hooked, which matters when they are the same
    // window.
    if (old)
        UnhookBuddy(old, FHwnd);
    // An invalid handle clears the buddy instead of hooking it.
    FBuddy = IsWindow(buddy) ? buddy : nullptr;
    if (FBuddy) {
        HookBuddy(FBuddy, FHwnd);
        Align();
        if (Style() & UDS_SETBUDDYINT)
            WriteBuddy();
    }
    return reinterpret_cast<LRESULT>(old);
}

// With UDS_ALIGNRIGHT or UDS_ALIGNLEFT the up-down takes the buddy's height and its place beside the
// buddy, the buddy giving up the width.
void UpDown::Align() {
    DWORD style = Style();
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !FBuddy)
        return;
    HWND parent = GetParent(FHwnd);
    RECT buddy;
    GetWindowRect(FBuddy, &buddy);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
    RECT own;
    GetWindowRect(FHwnd, &own);
    int width = own.right - own.left;
    // A control not yet given a size takes the width of a standard vertical scroll bar.
    if (width <= 0)
        width = GetSystemMetrics(SM_CXVSCROLL);
    // With a buddy 100 wide and an up-down 16 wide, the buddy shrinks to 84 and the up-down sits
    // in the freed 16 pixels; a buddy narrower than the up-down shrinks to 0.
    int buddyWidth = std::max(0, static_cast<int>(buddy.right - buddy.left) - width);
    int height = buddy.bottom - buddy.top;
    if (style & UDS_ALIGNRIGHT) {
        // SWP_NOMOVE keeps the buddy's left edge, so only its right side gives up the width.
        SetWindowPos(FBuddy, nullptr, 0, 0, buddyWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(FHwnd, nullptr, buddy.left + buddyWidth, buddy.top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // For left alignment the buddy moves right by the up-down's width, which then takes the
        // buddy's old left edge.
        SetWindowPos(FBuddy, nullptr, buddy.left + width, buddy.top, buddyWidth, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(FHwnd, nullptr, buddy.left, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT UpDown::UDMSetAccel(int count, const UDACCEL* accel) {
    // An empty or missing table is refused and the previous one kept, so FAccel is never emptied
    // this way.
    if (count <= 0 || !accel)
        return FALSE;
    // The caller's table is copied, so it need not live after the message.
    FAccel.assign(accel, accel + count);
    return TRUE;
}

LRESULT UpDown::UDMGetAccel(int count, UDACCEL* accel) const {
    if (accel)
        std::copy_n(FAccel.begin(),
                    std::min<std::size_t>(static_cast<std::size_t>(std::max(0, count)), FAccel.size()),
                    accel);
    return static_cast<LRESULT>(FAccel.size());
}

LRESULT UpDown::UDMSetBase(int base) {
    // Only bases 10 and 16 are taken; any other answers 0 and leaves the base unchanged, and the
    // buddy's text is not rewritten.
    if (base != 10 && base != 16)
        return 0;
    int old = FBase;
    FBase = base;
    return old;
}

// Decimal with thousands separators (unless UDS_NOTHOUSANDS), or hexadecimal as 0x.
void UpDown::WriteBuddy() {
    if (!FBuddy)
        return;
    String text;
    if (FBase == 16) {
        char buffer[16];
        // A value below 0x10000 shows at least four digits, for example 26 as 0x001A.
        std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(FPos));
        for (const char* c = buffer; *c; ++c)
            text += static_cast<Char>(*c);
    } else {
        // Widened so negating the position cannot overflow.
        long long value = FPos;
        bool negative = value < 0;
        unsigned long long magnitude =
            negative ? static_cast<unsigned long long>(-value) : static_cast<unsigned long long>(value);
        int digits = 0;
        // Digits are built from the right, with a comma before every fourth, so 1234567 becomes
        // 1,234,567; the do loop writes 0 for a position of 0.
        do {
            if (digits > 0 && digits % 3 == 0 && !(Style() & UDS_NOTHOUSANDS))
                text.insert(text.begin(), u',');
            text.insert(text.begin(), static_cast<Char>(u'0' + magnitude % 10));
            magnitude /= 10;
            ++digits;
        } while (magnitude);
        if (negative)
            text.insert(text.begin(), u'-');
    }
    SetWindowTextW(FBuddy, text.c_str());
}

// Reads the number in the buddy; answers false (and keeps the position) when there is none.
bool UpDown::ReadBuddy() {
    if (!FBuddy)
        return false;
    int length = GetWindowTextLengthW(FBuddy);
    // One extra character leaves room for the terminator GetWindowTextW writes; the string is then
    // cut to the count it reports.
    String text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(FBuddy, text.data(), length + 1)));
    std::size_t i = 0;
    bool negative = false;
    // A minus sign is read only in base 10; in base 16 it is not a digit and makes the read fail.
    if (FBase == 10 && i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    // In base 16 a leading 0x or 0X is skipped, so "0x1A" reads as 26.
    if (FBase == 16 && text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        i = 2;
    long long value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        Char c = text[i];
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (FBase == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (FBase == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c == u',' && FBase == 10)
            continue;
        if (digit < 0)
            return false;
        value = value * FBase + digit;
        // Stops as soon as the value passes INT_MAX, which keeps the 64-bit accumulator from
        // growing further.
        if (value > 0x7FFFFFFFLL)
            return false;
        any = true;
    }
    // Empty text or a lone "-" is no number.
    if (!any)
        return false;
    if (negative)
        value = -value;
    // A number outside the range is refused, leaving FPos unchanged.
    if (value < std::min(FLow, FHigh) || value > std::max(FLow, FHigh))
        return false;
    FPos = static_cast<int>(value);
    return true;
}

LRESULT UpDown::WMPaint(HDC given) {
    PaintControl(FHwnd, given, [this](HDC dc) {
        bool enabled = IsWindowEnabled(FHwnd) != FALSE;
        // A theme handle that evaluates to false falls back to the classic frame-control drawing
        // below.
        PaintTheme theme(FHwnd, u"Spin", GetSystemSettings().themesActive);
        for (Arrow arrow : {Arrow::Up, Arrow::Down}) {
            RECT rect = ArrowRect(arrow);
            bool pressed = FHeld == arrow;
            if (theme) {
                int part = arrow == Arrow::Up ? (Horizontal() ? SPNP_UPHORZ : SPNP_UP)
                                              : (Horizontal() ? SPNP_DOWNHORZ : SPNP_DOWN);
                // Disabled wins over pressed, so a disabled control never shows a pushed arrow.
                int state = !enabled ? UPS_DISABLED : pressed ? UPS_PRESSED : UPS_NORMAL;
                DrawThemeBackground(theme, dc, part, state, &rect, nullptr);
                continue;
            }
            // The horizontal up arrow is the right half and is drawn pointing right, matching
            // ArrowRect.
            UINT kind = arrow == Arrow::Up ? (Horizontal() ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP)
                                           : (Horizontal() ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN);
            DrawFrameControl(dc, &rect, DFC_SCROLL,
                             kind | (pressed ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
        }
    });
    return 0;
}

LRESULT UpDownWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state object is made by the lambda; a null answer leaves the message to the default
    // procedure.
    UpDown* control = ControlState<UpDown>(hwnd, message, [&] { return new UpDown(hwnd); });
    if (!control)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return control->WMCreate();
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a quick second click arrives as a double-click, and handling it as a press
    // keeps fast clicking stepping each time.
    case WM_LBUTTONDBLCLK:
        return control->WMLButtonDown(PointOf(lParam));
    case WM_LBUTTONUP:
        return control->WMLButtonUp();
    case WM_CAPTURECHANGED:
        return control->WMCaptureChanged();
    case WM_TIMER:
        return control->WMTimer(wParam);
    case WM_KEYDOWN:
        return control->WMKeyDown(static_cast<int>(wParam));
    case WM_KEYUP:
        return control->WMKeyUp(static_cast<int>(wParam));
    case WM_ENABLE:
        return control->WMEnable();
    case WM_ERASEBKGND:
        // The arrows cover the whole client area, so no separate erase is needed.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        // A WM_PAINT carrying a DC paints into it, as for a parent drawing through a bitmap.
        return control->WMPaint(reinterpret_cast<HDC>(wParam));
    case UDM_SETRANGE:
        // The 16-bit form packs the upper end in the low word and the lower end in the high word;
        // the short casts sign-extend, so 0xFFFF becomes -1.
        return control->UDMSetRange(static_cast<short>(HIWORD(lParam)), static_cast<short>(LOWORD(lParam)));
    case UDM_GETRANGE:
        return control->UDMGetRange();
    case UDM_SETRANGE32:
        return control->UDMSetRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case UDM_GETRANGE32:
        return control->UDMGetRange32(reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
    case UDM_SETPOS:
        // Only the low word of lParam is used, sign-extended as for the 16-bit range.
        return control->UDMSetPos(static_cast<short>(LOWORD(lParam)));
    case UDM_GETPOS:
        return control->UDMGetPos(nullptr, false);
    case UDM_SETPOS32:
        return control->UDMSetPos(static_cast<int>(lParam));
    case UDM_GETPOS32:
        return control->UDMGetPos(reinterpret_cast<BOOL*>(lParam), true);
    case UDM_SETBUDDY:
        return control->UDMSetBuddy(reinterpret_cast<HWND>(wParam));
    case UDM_GETBUDDY:
        return control->UDMGetBuddy();
    case UDM_SETACCEL:
        return control->UDMSetAccel(static_cast<int>(wParam), reinterpret_cast<const UDACCEL*>(lParam));
    case UDM_GETACCEL:
        return control->UDMGetAccel(static_cast<int>(wParam), reinterpret_cast<UDACCEL*>(lParam));
    case UDM_SETBASE:
        return control->UDMSetBase(static_cast<int>(wParam));
    case UDM_GETBASE:
        return control->UDMGetBase();
    default:
        // Messages in this range that reach the default branch are traced, then passed to the
        // default procedure.
        if (message >= WM_USER + 100 && message < WM_USER + 120)
            ZFIXME(TraceUpDown, "%p: message %#x is not handled", static_cast<void*>(hwnd), message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterUpDownClass() {
    // CS_VREDRAW and CS_HREDRAW repaint on every resize because both arrow halves depend on the
    // client size; CS_DBLCLKS makes the double-click case above reachable.
    RegisterControlClass(UPDOWN_CLASSW, UpDownWndProc, CS_DBLCLKS | CS_GLOBALCLASS | CS_VREDRAW | CS_HREDRAW);
}

} // namespace win32::controls
