// Thread niceness on Linux: every thread has a niceness of its own, set through its kernel thread id.
#include "platform/backend/threads.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace backend {

bool SetCurrentThreadNiceness(int niceness, int* error) {
    const id_t self = static_cast<id_t>(::gettid());
    if (::setpriority(PRIO_PROCESS, self, niceness) == 0)
        return true;
    if (error != nullptr)
        *error = errno;
    return false;
}

int CurrentThreadNiceness() {
    // -1 is also a niceness: errno tells a failure apart.
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    return errno == 0 ? niceness : 0;
}

} // namespace backend
