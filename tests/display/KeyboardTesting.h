// The X server's keyboard through its test extension, for tests whose other headers cannot live beside
// the X headers.
#pragma once

#include <string>

namespace display_testing {

class Keyboard {
public:
    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // There is an X server and it has the test extension.
    bool Usable();
    // Presses and releases the keys of the text's printable ASCII characters, with Shift where the
    // character needs it, as a user types them into the window that has the focus.
    void Type(const std::string& text);
    void Return();
    void Escape();
    // Alt and F4 pressed or let go on their own, for the chord Alt+F4.
    void Alt(bool down);
    void F4(bool down);
    // Lets Alt go where no window hears it, as when a window manager holds the keyboard meanwhile.
    void LetAltGoUnheard();

private:
    void Key(unsigned long keysym, bool shifted);
    void* FDisplay; // the connection, null without a server
};

} // namespace display_testing
