// Balloon tips of the grid's cells: the tooltip window, its tools, and switching them on and off.
#include <cstring>

#include "grid/engine/AdvGrid.h"
#include "platform/win32/commctrl.h"
#include "widgets/AdvUtil.h"

namespace {

// The balloon window's style: always tip, no prefix, balloon.
constexpr DWORD BalloonStyle = TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON;

// Makes the window translucent. Both calls are looked up by name at each use, so that a system without
// layered windows simply keeps it opaque.
void SetLayeredAlpha(HWND Window, COLORREF Color, BYTE Alpha, const TRect& Rect) {
    SetWindowLongW(Window, GWL_EXSTYLE, GetWindowLongW(Window, GWL_EXSTYLE) | WS_EX_LAYERED);
    if (HMODULE user = GetModuleHandleW(u"USER32.DLL")) {
        using SetAttributes = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
        if (auto set = reinterpret_cast<SetAttributes>(GetProcAddress(user, "SetLayeredWindowAttributes")))
            set(Window, Color, Alpha, LWA_ALPHA);
    }
    SIZE size{Rect.Width(), Rect.Height()};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, Alpha, 0};
    UpdateLayeredWindowDyn(Window, nullptr, nullptr, &size, nullptr, nullptr, Color, &blend, ULW_ALPHA);
}

} // namespace

// ---- Balloons

// The tooltip window belongs to the grid's window: without one yet there is nothing to make, and the
// window's creation calls this again.
void TAdvStringGrid::BalloonInit() {
    if (FBalloonInitialised || !HandleAllocated())
        return;
    FBalloonInitialised = true;
    CreateToolTipWindow();
    AddToolTipTool(3, u"ToolTipText");
    // -1 leaves the system's delay.
    const std::pair<WPARAM, Integer> delays[] = {{TTDT_INITIAL, FBalloonSettings->InitialDelay()},
                                                 {TTDT_RESHOW, FBalloonSettings->ReshowDelay()},
                                                 {TTDT_AUTOPOP, FBalloonSettings->AutoHideDelay()}};
    for (const auto& [which, delay] : delays)
        if (delay != -1)
            SendMessageW(FHToolTip, TTM_SETDELAYTIME, which, MAKELPARAM(delay, 0));
    if (FBalloonSettings->Transparency() != 0)
        SetLayeredAlpha(FHToolTip, 0, static_cast<BYTE>(255 - FBalloonSettings->Transparency()),
                        TRect(0, 0, 100, 100));
}

void TAdvStringGrid::BalloonDone() {
    if (FBalloonInitialised)
        DestroyToolTipWindow();
    FBalloonInitialised = false;
}

void TAdvStringGrid::CreateToolTipWindow() {
    FHToolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, BalloonStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, WindowHandle(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (FHToolTip != nullptr)
        SetWindowPos(FHToolTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TAdvStringGrid::DestroyToolTipWindow() {
    // The window may be gone already with the grid's window, which owned it.
    if (FHToolTip != nullptr && IsWindow(FHToolTip))
        DestroyWindow(FHToolTip);
    FHToolTip = nullptr;
}

void TAdvStringGrid::AddToolTipTool(Integer Icon, const String& Title) {
    if (!HandleAllocated())
        return;
    RECT client{};
    if (!GetClientRect(WindowHandle(), &client))
        return;
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = WindowHandle();
    info.uId = reinterpret_cast<UINT_PTR>(WindowHandle());
    info.rect = client;
    info.hinst = GetModuleHandleW(nullptr);
    info.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(FHToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));

    // The title goes through a cleared buffer of 256 characters, cut to fit.
    Char buffer[256];
    std::memset(buffer, 0, sizeof(buffer));
    const size_t count = std::min<size_t>(Title.size(), std::size(buffer) - 1);
    std::memcpy(buffer, Title.data(), count * sizeof(Char));
    if (Icon < 0 || Icon > 3)
        Icon = 0;
    SendMessageW(FHToolTip, TTM_SETTITLEW, static_cast<WPARAM>(Icon), reinterpret_cast<LPARAM>(buffer));
}

void TAdvStringGrid::BalloonEnableChanged(TObject* /*Sender*/) {
    if (ComponentState().Contains(csLoading))
        return;
    if (FBalloonSettings->Enable())
        BalloonInit();
    else
        BalloonDone();
}
