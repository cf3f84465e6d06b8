// The window manager's input entry points: the desktop backend turns its keyboard and mouse events into
// these calls, and tests call them directly to type and click. Coordinates are screen pixels. Each call
// queues the messages Win32 would queue (and sends what Win32 sends at once: hit tests, WM_SETCURSOR,
// WM_MOUSEACTIVATE and activation); the messages arrive when the window's thread reads its queue.
#pragma once

#include "platform/win32/winuser.h"

namespace win32::input {

enum class Button { Left, Right, Middle, X1, X2 };

void MouseMove(int x, int y);
void MouseButton(Button button, bool down, int x, int y);
// A press and a release at one point.
void Click(Button button, int x, int y);
// delta in 1/120 of a notch (WHEEL_DELTA), positive away from the user or to the right.
void MouseWheel(int delta, bool horizontal, int x, int y);

// A key going down (again, for auto-repeat) or up. The scan code and the extended bit come from the
// virtual key unless given; keypad keys are VK_NUMPAD0..9, VK_DECIMAL and the rest with Num Lock on,
// and the cursor keys of the keypad (VK_HOME ... with extended false) with it off.
void Key(int virtualKey, bool down);
void Key(int virtualKey, bool down, int scanCode, bool extended);
// Down and up.
void PressKey(int virtualKey);
// A character typed without a key of its own (WM_KEYDOWN with VK_PACKET, which TranslateMessage turns
// into WM_CHAR).
void TypeCharacter(Char c);

// The mouse left the desktop window of the top-level window hwnd (null: every one of ours), or a window
// of the desktop's own took it: the tracked window inside hears WM_MOUSELEAVE, unless a window holds the
// capture, which still gets the mouse.
void MouseLeft(HWND hwnd);

// The desktop activated one of our top-level windows, or none of ours (the application lost the focus).
// A disabled window is not activated: the window that holds its input (the modal window it owns, else
// the active window) becomes active instead, and the desktop is asked to show that one in front.
void DesktopActivated(HWND hwnd);
// The desktop moved or sized the desktop window of a top-level window: shown is the screen rectangle it
// shows now (the client area of a window the desktop frames, else the whole window). A framed window
// without a sizing frame takes the position only.
void DesktopMoved(HWND hwnd, const RECT& shown);
// The desktop's close button (or close command) of a top-level window: WM_SYSCOMMAND SC_CLOSE is posted,
// unless the window has no close button (no WS_SYSMENU) or is disabled.
void DesktopCloseRequested(HWND hwnd);
// The desktop minimised or restored a top-level window: WM_SYSCOMMAND SC_MINIMIZE or SC_RESTORE is sent
// when the window is not already so, and the window's owned windows go or come with it.
void DesktopMinimized(HWND hwnd, bool minimized);

// Forgets pressed keys and buttons, the last click and mouse tracking: a fresh start for each test.
void Reset();

} // namespace win32::input
