// The X server's pointer, moved and pressed through its test extension, for tests whose code includes the
// framework's headers (whose names the X headers would take).
#pragma once

namespace fake_pointer {

// Opens the display and checks for the test extension; false when either is missing.
bool Open();
void Close();
// Moves the pointer to a point of the screen.
void MoveTo(int x, int y);
// Presses or releases the left button where the pointer is.
void LeftButton(bool down);

} // namespace fake_pointer
