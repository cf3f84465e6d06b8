// The X server's pointer moved and pressed through its test extension, as a mouse would, for the tests
// whose code cannot include Xlib beside the framework's headers (their names clash).
#pragma once

namespace xpointer {

// Opens the display of $DISPLAY; false without one or without the test extension.
bool Open();
void Close();
void Move(int x, int y);
void LeftButton(bool down);

} // namespace xpointer
