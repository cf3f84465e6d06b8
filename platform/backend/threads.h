// Scheduling of the calling thread: its niceness, from 19 (runs when nothing else wants to) down to -20.
#pragma once

namespace backend {

// Sets the calling thread's niceness; false with *error set (EACCES, EPERM) when the system refuses it:
// a thread may lower its own share without privileges, but raising it needs them.
bool SetCurrentThreadNiceness(int niceness, int* error);
// The calling thread's niceness.
int CurrentThreadNiceness();

} // namespace backend
