// The X server's pointer through its test extension.
#include "tests/display/FakePointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace fake_pointer {
namespace {

// One connection is shared by all calls. Open makes it only when none exists, Close clears it so a
// later Open reconnects, and MoveTo and LeftButton rely on a successful Open.
Display* gDisplay = nullptr;

} // namespace

bool Open() {
    int event = 0, error = 0, major = 0, minor = 0;
    if (gDisplay == nullptr)
        gDisplay = XOpenDisplay(nullptr);
    return gDisplay != nullptr && XTestQueryExtension(gDisplay, &event, &error, &major, &minor);
}

void Close() {
    if (gDisplay != nullptr)
        XCloseDisplay(gDisplay);
    gDisplay = nullptr;
}

void MoveTo(int x, int y) {
    // Screen -1 means the pointer's current screen; XFlush sends the event at once instead of
    // leaving it buffered.
    XTestFakeMotionEvent(gDisplay, -1, x, y, CurrentTime);
    XFlush(gDisplay);
}

void LeftButton(bool down) {
    // Button 1 is the left button.
    XTestFakeButtonEvent(gDisplay, 1, down ? True : False, CurrentTime);
    XFlush(gDisplay);
}

} // namespace fake_pointer
