// The X server's pointer through its test extension.
#include "tests/display/PointerTesting.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace display_testing {

namespace {

// The header keeps the connection as void* so it need not include Xlib; this turns it back.
Display* DisplayOf(void* connection) {
    return static_cast<Display*>(connection);
}

} // namespace

// XOpenDisplay(nullptr) opens the display $DISPLAY names, or gives null, which Usable reports.
Pointer::Pointer() : FDisplay(XOpenDisplay(nullptr)) {}

Pointer::~Pointer() {
    if (FDisplay != nullptr)
        XCloseDisplay(DisplayOf(FDisplay));
}

bool Pointer::Usable() {
    int event = 0, error = 0, major = 0, minor = 0;
    // Only the extension's presence counts; the numbers it fills in are dropped.
    return FDisplay != nullptr && XTestQueryExtension(DisplayOf(FDisplay), &event, &error, &major, &minor);
}

void Pointer::Move(int x, int y) {
    XTestFakeMotionEvent(DisplayOf(FDisplay), -1, x, y, CurrentTime);
    // Flushed so the fake event reaches the server now, not with some later request.
    XFlush(DisplayOf(FDisplay));
}

void Pointer::Button(bool down) {
    XTestFakeButtonEvent(DisplayOf(FDisplay), 1, down ? True : False, CurrentTime);
    XFlush(DisplayOf(FDisplay));
}

unsigned long Pointer::ScreenColor(int x, int y) {
    Display* display = DisplayOf(FDisplay);
    // The server handles this connection's earlier requests before the pixel is read.
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return ~0ul;
    // Red and blue are swapped below: 0x00112233 here returns as 0x00332211.
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // A 24-bit screen holds 0x00RRGGBB.
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

} // namespace display_testing
