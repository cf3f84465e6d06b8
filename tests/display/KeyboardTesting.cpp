// The X server's keyboard through its test extension.
#include "tests/display/KeyboardTesting.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace display_testing {

namespace {

Display* DisplayOf(void* connection) {
    return static_cast<Display*>(connection);
}

} // namespace

// Each Keyboard opens its own connection, which may be null; Usable reports that, and the
// destructor closes only a connection that opened.
Keyboard::Keyboard() : FDisplay(XOpenDisplay(nullptr)) {}

Keyboard::~Keyboard() {
    if (FDisplay != nullptr)
        XCloseDisplay(DisplayOf(FDisplay));
}

bool Keyboard::Usable() {
    int event = 0, error = 0, major = 0, minor = 0;
    return FDisplay != nullptr && XTestQueryExtension(DisplayOf(FDisplay), &event, &error, &major, &minor);
}

// Presses and releases one key, wrapped in a held left Shift when shifted, in the order Shift
// down, key down, key up, Shift up.
void Keyboard::Key(unsigned long keysym, bool shifted) {
    Display* display = DisplayOf(FDisplay);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XFlush(display);
}

void Keyboard::Type(const std::string& text) {
    Display* display = DisplayOf(FDisplay);
    for (char c : text) {
        // Latin-1 keysyms are the characters' codes; the key's first level tells whether Shift is needed.
        const KeySym keysym = static_cast<unsigned char>(c);
        const KeyCode code = XKeysymToKeycode(display, keysym);
        // The key's first-level keysym is what it gives without modifiers. For 'A' that level
        // holds 'a', which differs, so Shift is held; for 'a' it matches, so Shift is not held.
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
        Key(keysym, shifted);
    }
}

void Keyboard::Return() {
    Key(XK_Return, false);
}

void Keyboard::Escape() {
    Key(XK_Escape, false);
}

// Alt and F4 are held and released separately, so a test can build combinations such as Alt held
// while F4 goes down.
void Keyboard::Alt(bool down) {
    Display* display = DisplayOf(FDisplay);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Alt_L), down ? True : False, CurrentTime);
    XFlush(display);
}

void Keyboard::F4(bool down) {
    Display* display = DisplayOf(FDisplay);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_F4), down ? True : False, CurrentTime);
    XFlush(display);
}

// Sends an Alt release while the input focus is set to no window, so no window receives it, then
// restores the earlier focus and revert mode.
void Keyboard::LetAltGoUnheard() {
    Display* display = DisplayOf(FDisplay);
    Window focus = None;
    int revert = RevertToNone;
    XGetInputFocus(display, &focus, &revert);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Alt_L), False, CurrentTime);
    // XSync waits until the server has handled the release before the focus goes back; without it,
    // the release could reach the restored window.
    XSync(display, False);
    XSetInputFocus(display, focus, revert, CurrentTime);
    XFlush(display);
}

} // namespace display_testing
