// The X server's pointer moved and pressed through the server's test extension, for tests whose other
// headers cannot live beside the X headers. Each object has a connection of its own, so that each thread
// that drives the pointer uses its own.
#pragma once

namespace display_testing {

class Pointer {
public:
    Pointer();
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // There is an X server and it has the test extension.
    bool Usable();
    void Move(int x, int y);
    // The left button.
    void Button(bool down);
    // The colour the screen shows at (x, y), whatever window shows it, as a COLORREF (0x00BBGGRR).
    unsigned long ScreenColor(int x, int y);

private:
    void* FDisplay; // the connection, null without a server
};

} // namespace display_testing
