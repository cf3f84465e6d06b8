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

Keyboard::Keyboard() : FDisplay(XOpenDisplay(nullptr)) {}

Keyboard::~Keyboard() {
    if (FDisplay != nullptr)
        XCloseDisplay(DisplayOf(FDisplay));
}

bool Keyboard::Usable() {
    int event = 0, error = 0, major = 0, minor = 0;
    return FDisplay != nullptr && XTestQueryExtension(DisplayOf(FDisplay), &event, &error, &major, &minor);
}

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

} // namespace display_testing
