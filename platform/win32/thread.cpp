// Thread priorities as the niceness of the thread, through the backend.
#include "platform/win32/thread.h"

#include <cstdint>
#include <cstdlib>

#include "platform/backend/threads.h"
#include "platform/win32/winerror.h"

namespace {

// The Win32 priorities with the niceness each becomes, lowest first.
struct PriorityLevel {
    // The Win32 priority value that SetThreadPriority looks for in the table.
    int priority;
    int niceness;
};
// The order runs from the lowest priority to the highest, and GetThreadPriority's tie rule depends
// on it.
constexpr PriorityLevel kLevels[] = {
    {THREAD_PRIORITY_IDLE, 19},           {THREAD_PRIORITY_LOWEST, 10},
    {THREAD_PRIORITY_BELOW_NORMAL, 5},    {THREAD_PRIORITY_NORMAL, 0},
    {THREAD_PRIORITY_ABOVE_NORMAL, -5},   {THREAD_PRIORITY_HIGHEST, -10},
    {THREAD_PRIORITY_TIME_CRITICAL, -20},
};

HANDLE CurrentThreadPseudoHandle() {
    // -2 cast to a handle, the value Win32 uses for the calling thread's pseudo handle.
    // GetCurrentThread returns it, and both priority calls accept no other handle.
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));
}

} // namespace

HANDLE GetCurrentThread() {
    return CurrentThreadPseudoHandle();
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    if (hThread != CurrentThreadPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The priorities are distinct, so at most one entry matches. A value between levels, such as
    // 3, matches none and fails with ERROR_INVALID_PARAMETER.
    const PriorityLevel* level = nullptr;
    for (const PriorityLevel& candidate : kLevels)
        if (candidate.priority == nPriority)
            level = &candidate;
    if (level == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int error = 0;
    // The backend's own error code is dropped: every refusal reports ERROR_ACCESS_DENIED.
    if (!backend::SetCurrentThreadNiceness(level->niceness, &error)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
    if (hThread != CurrentThreadPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    const int niceness = backend::CurrentThreadNiceness();
    // The strict comparison keeps the earlier, lower-priority entry on a tie. Niceness 3 is 2 from
    // 5 and 3 from 0, giving BELOW_NORMAL. Niceness -15 is 5 from both -10 and -20, and gives
    // HIGHEST.
    const PriorityLevel* nearest = &kLevels[0];
    for (const PriorityLevel& level : kLevels)
        if (std::abs(level.niceness - niceness) < std::abs(nearest->niceness - niceness))
            nearest = &level;
    return nearest->priority;
}
