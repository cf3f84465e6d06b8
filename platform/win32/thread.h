// Thread priorities: SetThreadPriority and GetThreadPriority for the calling thread.
#pragma once

#include "platform/win32/wintypes.h"

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The pseudo handle that stands for the calling thread.
HANDLE GetCurrentThread();
// Only the calling thread's pseudo handle is accepted (others fail with ERROR_INVALID_HANDLE). The
// priority becomes the thread's niceness: priorities below normal always apply; the system refuses the
// ones above normal to a program without the privilege to raise its threads, and the call then fails
// with ERROR_ACCESS_DENIED, the thread keeping the priority it had.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
// The priority nearest the thread's niceness; THREAD_PRIORITY_ERROR_RETURN for a handle not accepted.
int GetThreadPriority(HANDLE hThread);
