// Helpers that the backend's file calls and its whole-file saves share.
#pragma once

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace backend::file_internal {

// Stores the errno value of the failure in *error when it is given; answers false.
inline bool Fail(int* error) {
    if (error)
        *error = errno;
    return false;
}

inline std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The errno that refuses a path which is not a regular file: a folder is no file, and a FIFO, device or
// socket is none either (opening a FIFO would wait for its other end, a device has effects of its own).
inline int NotRegularFileError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : ENOTSUP;
}

// Flushes a folder's entries to the disk, so that a rename in it survives a crash.
bool SyncDirectory(const std::string& path, int* error);

} // namespace backend::file_internal
