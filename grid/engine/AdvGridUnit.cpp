// The grid unit's process-wide start-up and shutdown, its window hook and its shared small routines.
#include "grid/engine/AdvGridUnit.h"

#include <vector>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/ExitProc.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/ole/ole.h"
#include "widgets/AdvUtil.h"

// Defines the grid unit's process-wide state and brings it up and down. GridUnitStartup is guarded
// by gStarted: it initialises OLE, installs a thread hook, registers classes, resources, a
// clipboard format and messages, then queues GridUnitShutdown as an exit procedure that undoes OLE
// and the hook. While the hook is installed, GridCallWndProcHook keeps the focus frame of
// FocusWindowGrid in step with window moves. The remaining routines load icon resources, read a
// library's version and forward the locale queries.
HHOOK GridHookHandle = nullptr;
TAdvStringGrid* FocusWindowGrid = nullptr;
Word GridCellsClipboardFormat = 0;
Word WM_GRIDEDITDONE = 0;
Word WM_GRIDEDITSHOW = 0;
Word WM_GRIDEDITPROP = 0;
Word WM_DTPSHIFTFOCUS = 0;
bool ComCtl470OrLater = false;
TCursor LinkCursor = crHandPoint;
String HintFontName;

// Generated from resources/ at build time.
void RegisterWheelPanBitmaps();
void RegisterWheelPanCursors();
void RegisterSelectCursors();
void RegisterFilterBitmaps();
void RegisterFilterIcons();

void RegisterFilterGlyphs() {
    RegisterFilterBitmaps();
    RegisterFilterIcons();
}

// Looks the name up as an icon group and copies the locked resource bytes into a memory stream.
// Any failed lookup or empty resource returns and leaves the icon untouched.
void LoadIconResource(TIcon* icon, NativeUInt instance, const String& resName) {
    auto* module = reinterpret_cast<HMODULE>(instance);
    HRSRC resource = FindResourceW(module, resName.c_str(), RT_GROUP_ICON);
    if (resource == nullptr)
        return;
    const auto* bytes = static_cast<const Byte*>(LockResource(LoadResource(module, resource)));
    const DWORD size = SizeofResource(module, resource);
    if (bytes == nullptr || size == 0)
        return;
    TMemoryStream stream;
    stream.WriteBuffer(bytes, static_cast<Integer>(size));
    // Without the rewind, LoadFromStream would start at the end of what was just written and read
    // nothing.
    stream.SetPosition(0);
    icon->LoadFromStream(stream);
}

void RegisterGridResources() {
    RegisterWheelPanBitmaps();
    RegisterWheelPanCursors();
    RegisterSelectCursors();
}

namespace {

bool gStarted = false;

Word RegisterMessage(const Char* name) {
    return static_cast<Word>(RegisterWindowMessage(name));
}

} // namespace

void GridUnitStartup() {
    // The flag is set before any work, so a second call returns at once and the shutdown is queued
    // only once per start-up.
    if (gStarted)
        return;
    gStarted = true;
    OleInitialize(nullptr);
    FocusWindowGrid = nullptr;
    // With no module handle and the current thread id, the hook sees only this thread's window
    // calls.
    if (GridHookHandle == nullptr)
        GridHookHandle = SetWindowsHookEx(WH_CALLWNDPROC, GridCallWndProcHook, nullptr, GetCurrentThreadId());
    RegisterGridClasses();
    RegisterGridResources();
    // A signed comparison: -1 for a missing version counts as too old.
    ComCtl470OrLater = GetDllFileVersion(u"comctl32.dll") >= ((4 << 16) | 70);
    GridCellsClipboardFormat = static_cast<Word>(RegisterClipboardFormat(u"TAdvStringGrid Cells"));
    WM_GRIDEDITDONE = RegisterMessage(u"GridEditDone");
    WM_GRIDEDITSHOW = RegisterMessage(u"GridEditShow");
    WM_GRIDEDITPROP = RegisterMessage(u"GridEditProp");
    WM_DTPSHIFTFOCUS = RegisterMessage(u"DTPShiftFocus");
    // The hook and OLE are released when the program ends, before the units started earlier finish.
    AddExitProc(GridUnitShutdown);
}

void GridUnitShutdown() {
    // Without a prior start-up nothing is undone; clearing gStarted lets a later GridUnitStartup
    // run again.
    if (!gStarted)
        return;
    gStarted = false;
    OleUninitialize();
    if (GridHookHandle != nullptr) {
        UnhookWindowsHookEx(GridHookHandle);
        GridHookHandle = nullptr;
    }
    HintFontName.clear();
}

LRESULT GridCallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    // For WH_CALLWNDPROC, lParam points at the message record. Only the two window-position
    // messages, for any window of the thread, move the frame.
    const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
    const bool moved = record != nullptr &&
                       (record->message == WM_WINDOWPOSCHANGING || record->message == WM_WINDOWPOSCHANGED);
    if (moved && FocusWindowGrid != nullptr)
        FocusWindowGrid->UpdateFocusFrame();
    // The call is passed on whatever the message, so later hooks in the chain still see it.
    return CallNextHookEx(GridHookHandle, code, wParam, lParam);
}

// Asks for the version block's size, fills a buffer of that size, then queries the root block;
// each failing step yields -1. For version 6.10 the result is (6 << 16) | 10 = 393226.
Integer GetDllFileVersion(const String& fileName) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &handle);
    if (size == 0)
        return -1;
    std::vector<Byte> buffer(size);
    if (!GetFileVersionInfoW(fileName.c_str(), handle, size, buffer.data()))
        return -1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(buffer.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length))
        return -1;
    if (fixed == nullptr || fixed->dwSignature != 0xFEEF04BD)
        return -1;
    return static_cast<Integer>(fixed->dwFileVersionMS);
}

void SetTransparentExStyle(HWND hwnd) {
    // Reads the current extended style and ORs the flag in, so the other extended bits stay set.
    SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_TRANSPARENT));
}

namespace AdvGrid {

// Each wrapper forwards to the global routine of the same name, except the two time formats, which
// read FormatSettings directly.
Char GetTimeSeparator() {
    return ::GetTimeSeparator();
}

Char GetDateSeparator() {
    return ::GetDateSeparator();
}

Char GetThousandSeparator() {
    return ::GetThousandSeparator();
}

Char GetDecimalSeparator() {
    return ::GetDecimalSeparator();
}

String GetShortDateFormat() {
    return ::GetShortDateFormat();
}

String GetShortTimeFormat() {
    return FormatSettings.ShortTimeFormat;
}

String GetLongTimeFormat() {
    return FormatSettings.LongTimeFormat;
}

} // namespace AdvGrid
