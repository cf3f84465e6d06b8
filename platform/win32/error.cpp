// The calling thread's last error, the errno to Win32 mapping, and the texts of Win32 errors.
#include "platform/win32/winerror.h"

#include <cerrno>

#include "platform/rtl/UString.h"

namespace {
// Declared thread_local, so each thread reads and writes its own value; a thread that never calls
// SetLastError sees ERROR_SUCCESS.
thread_local DWORD tLastError = ERROR_SUCCESS;

// The reasons a file cannot be made, opened or written, each with a code of its own and the words the
// system gives it: an operator can tell a missing file from a file standing where a folder should be,
// and reads the same words here as in the settings file's messages.
struct FileSystemReason {
    // The errno that Win32ErrorFromErrno matches; the first entry with this errno decides the
    // code.
    int errnoValue;
    // The code for this reason. Two entries may share one code, as EACCES and EPERM do with
    // ERROR_ACCESS_DENIED, so mapping back from the code cannot tell which errno it came from.
    DWORD code;
    // The text Win32ErrorText returns for the code. It is found before the switch there, so these
    // words replace any longer text the switch might hold for the same code.
    const char* words;
};
// Both lookups read this table before their switch, so an entry here overrides the switch in both
// directions. The order of entries matters only where a code is shared: the first entry found
// wins.
constexpr FileSystemReason kFileSystemReasons[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND, "No such file or directory."},
    {ENOTDIR, ERROR_DIRECTORY, "Not a directory."},
    {EISDIR, ERROR_DIRECTORY_NOT_SUPPORTED, "Is a directory."},
    {EACCES, ERROR_ACCESS_DENIED, "Permission denied."},
    {EPERM, ERROR_ACCESS_DENIED, "Permission denied."},
    {EROFS, ERROR_WRITE_PROTECT, "Read-only file system."},
    {ENOSPC, ERROR_DISK_FULL, "No space left on device."},
};

} // namespace

// Reads only the calling thread's slot, so a failure on another thread never shows here.
DWORD GetLastError() {
    return tLastError;
}

// Overwrites the slot with any value, ERROR_SUCCESS included, so a successful call can clear an
// earlier failure.
void SetLastError(DWORD error) {
    tLastError = error;
}

// Looks in the table first and then in the switch, and gives ERROR_GEN_FAILURE for an errno found
// in neither. For example, ENOENT is matched by the table and gives ERROR_FILE_NOT_FOUND; EMFILE
// is not in the table and gives ERROR_TOO_MANY_OPEN_FILES through the switch.
DWORD Win32ErrorFromErrno(int errnoValue) {
    for (const FileSystemReason& reason : kFileSystemReasons)
        if (reason.errnoValue == errnoValue)
            return reason.code;
    switch (errnoValue) {
    // No errno means success, so a caller that passes errno after a call that set nothing gets
    // ERROR_SUCCESS, not a failure.
    case 0:
        return ERROR_SUCCESS;
    // The per-process limit and the system-wide limit both give one code, so the difference is
    // lost after mapping.
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
        return ERROR_BUSY;
    // EAGAIN is reported as a lock violation. Its text therefore speaks of another process locking
    // part of the file.
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    // EIO and every errno without a case both end at ERROR_GEN_FAILURE, so the code alone cannot
    // tell a device I/O failure from an errno that has no mapping.
    case EIO:
        return ERROR_GEN_FAILURE;
    case ENXIO:
    case ENODEV:
        return ERROR_DEVICE_NOT_CONNECTED;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case EINTR:
        return ERROR_OPERATION_ABORTED;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Looks in the table first, then in the switch, and otherwise builds a numbered text. For example,
// code 12345 matches neither and gives "Unknown error 12345.".
String Win32ErrorText(DWORD error) {
    // Codes in the table get their short words, not a longer sentence. For example,
    // ERROR_FILE_NOT_FOUND gives "No such file or directory.".
    for (const FileSystemReason& reason : kFileSystemReasons)
        if (reason.code == error)
            return ToString(reason.words);
    // Null means no case matched; every case below sets a non-null string literal.
    const char* text = nullptr;
    switch (error) {
    case ERROR_SUCCESS:
        text = "The operation completed successfully.";
        break;
    case ERROR_INVALID_FUNCTION:
        text = "Incorrect function.";
        break;
    case ERROR_PATH_NOT_FOUND:
        text = "The system cannot find the path specified.";
        break;
    case ERROR_TOO_MANY_OPEN_FILES:
        text = "The system cannot open the file.";
        break;
    case ERROR_INVALID_HANDLE:
        text = "The handle is invalid.";
        break;
    case ERROR_NOT_ENOUGH_MEMORY:
        text = "Not enough memory resources are available to process this command.";
        break;
    case ERROR_INVALID_DATA:
        text = "The data is invalid.";
        break;
    case ERROR_OUTOFMEMORY:
        text = "Not enough memory resources are available to complete this operation.";
        break;
    case ERROR_NOT_READY:
        text = "The device is not ready.";
        break;
    case ERROR_WRITE_FAULT:
        text = "The system cannot write to the specified device.";
        break;
    case ERROR_READ_FAULT:
        text = "The system cannot read from the specified device.";
        break;
    // Win32ErrorFromErrno gives this code for EIO and for any errno it does not know, so all of
    // those failures show this device text.
    case ERROR_GEN_FAILURE:
        text = "A device attached to the system is not functioning.";
        break;
    case ERROR_SHARING_VIOLATION:
        text = "The process cannot access the file because it is being used by another process.";
        break;
    case ERROR_LOCK_VIOLATION:
        text = "The process cannot access the file because another process has locked a portion of the file.";
        break;
    case ERROR_HANDLE_EOF:
        text = "Reached the end of the file.";
        break;
    case ERROR_NOT_SUPPORTED:
        text = "The request is not supported.";
        break;
    // This code is different from ERROR_ALREADY_EXISTS. Win32ErrorFromErrno maps EEXIST only to
    // ERROR_ALREADY_EXISTS, so text that comes from errno never reaches this case.
    case ERROR_FILE_EXISTS:
        text = "The file exists.";
        break;
    case ERROR_INVALID_PARAMETER:
        text = "The parameter is incorrect.";
        break;
    case ERROR_BROKEN_PIPE:
        text = "The pipe has been ended.";
        break;
    case ERROR_SEM_TIMEOUT:
        text = "The semaphore timeout period has expired.";
        break;
    case ERROR_INSUFFICIENT_BUFFER:
        text = "The data area passed to a system call is too small.";
        break;
    case ERROR_INVALID_NAME:
        text = "The filename, directory name, or volume label syntax is incorrect.";
        break;
    case ERROR_DIR_NOT_EMPTY:
        text = "The directory is not empty.";
        break;
    case ERROR_BUSY:
        text = "The requested resource is in use.";
        break;
    case ERROR_ALREADY_EXISTS:
        text = "Cannot create a file when that file already exists.";
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        text = "The filename or extension is too long.";
        break;
    case ERROR_MORE_DATA:
        text = "More data is available.";
        break;
    // WAIT_TIMEOUT is not named ERROR_, but it uses the same code space, so it is handled here
    // like the others.
    case WAIT_TIMEOUT:
        text = "The wait operation timed out.";
        break;
    case ERROR_NO_MORE_ITEMS:
        text = "No more data is available.";
        break;
    case ERROR_OPERATION_ABORTED:
        text =
            "The I/O operation has been aborted because of either a thread exit or an application request.";
        break;
    case ERROR_IO_INCOMPLETE:
        text = "Overlapped I/O event is not in a signaled state.";
        break;
    case ERROR_IO_PENDING:
        text = "Overlapped I/O operation is in progress.";
        break;
    case ERROR_BADDB:
        text = "The configuration registry database is corrupt.";
        break;
    case ERROR_BADKEY:
        text = "The configuration registry key is invalid.";
        break;
    case ERROR_CANTOPEN:
        text = "The configuration registry key could not be opened.";
        break;
    case ERROR_CANTREAD:
        text = "The configuration registry key could not be read.";
        break;
    case ERROR_CANTWRITE:
        text = "The configuration registry key could not be written.";
        break;
    case ERROR_NOT_ENOUGH_QUOTA:
        text = "Not enough quota is available to process this command.";
        break;
    case ERROR_REGISTRY_CORRUPT:
        text = "The structure of one of the files containing registry data is corrupt, or the system's "
               "memory image of the file is corrupt, or the file could not be recovered because the "
               "alternate copy or log was absent or corrupt.";
        break;
    case ERROR_REGISTRY_IO_FAILED:
        text =
            "An I/O operation initiated by the registry failed unrecoverably. The registry could not read "
            "in, or write out, or flush, one of the files that contain the system's image of the registry.";
        break;
    case ERROR_KEY_DELETED:
        text = "Illegal operation attempted on a registry key that has been marked for deletion.";
        break;
    case ERROR_DEVICE_NOT_CONNECTED:
        text = "The device is not connected.";
        break;
    case ERROR_NOT_FOUND:
        text = "Element not found.";
        break;
    case ERROR_INVALID_WINDOW_HANDLE:
        text = "Invalid window handle.";
        break;
    case ERROR_TIMEOUT:
        text = "This operation returned because the timeout period expired.";
        break;
    case ERROR_NO_MORE_FILES:
        text = "There are no more files.";
        break;
    case ERROR_BAD_UNIT:
        text = "The system cannot find the device specified.";
        break;
    case ERROR_BAD_COMMAND:
        text = "The device does not recognize the command.";
        break;
    case ERROR_CRC:
        text = "Data error (cyclic redundancy check).";
        break;
    case ERROR_BAD_LENGTH:
        text = "The program issued a command but the command length is incorrect.";
        break;
    case ERROR_HANDLE_DISK_FULL:
        text = "The disk is full.";
        break;
    case ERROR_PRINT_CANCELLED:
        text = "Your file waiting to be printed was deleted.";
        break;
    case ERROR_INVALID_LEVEL:
        text = "The system call level is not correct.";
        break;
    case ERROR_MOD_NOT_FOUND:
        text = "The specified module could not be found.";
        break;
    case ERROR_PROC_NOT_FOUND:
        text = "The specified procedure could not be found.";
        break;
    case ERROR_NEGATIVE_SEEK:
        text = "An attempt was made to move the file pointer before the beginning of the file.";
        break;
    case ERROR_NOACCESS:
        text = "Invalid access to memory location.";
        break;
    case ERROR_REGISTRY_RECOVERED:
        text = "One of the files in the registry database had to be recovered by use of a log or alternate "
               "copy. The recovery was successful.";
        break;
    case ERROR_CHILD_MUST_BE_VOLATILE:
        text = "Cannot create a stable subkey under a volatile parent key.";
        break;
    case ERROR_INVALID_CURSOR_HANDLE:
        text = "Invalid cursor handle.";
        break;
    case ERROR_INVALID_HOOK_HANDLE:
        text = "Invalid hook handle.";
        break;
    case ERROR_TLW_WITH_WSCHILD:
        text = "Cannot create a top-level child window.";
        break;
    case ERROR_CANNOT_FIND_WND_CLASS:
        text = "Cannot find window class.";
        break;
    case ERROR_WINDOW_OF_OTHER_THREAD:
        text = "Invalid window; it belongs to other thread.";
        break;
    case ERROR_CLASS_ALREADY_EXISTS:
        text = "Class already exists.";
        break;
    case ERROR_CLASS_DOES_NOT_EXIST:
        text = "Class does not exist.";
        break;
    case ERROR_CLASS_HAS_WINDOWS:
        text = "Class still has open windows.";
        break;
    case ERROR_INVALID_INDEX:
        text = "Invalid index.";
        break;
    case ERROR_INVALID_ICON_HANDLE:
        text = "Invalid icon handle.";
        break;
    case ERROR_INVALID_HOOK_FILTER:
        text = "Invalid hook procedure type.";
        break;
    case ERROR_INVALID_THREAD_ID:
        text = "Invalid thread identifier.";
        break;
    case ERROR_NO_SCROLLBARS:
        text = "The window does not have scroll bars.";
        break;
    case ERROR_INVALID_PRINTER_NAME:
        text = "The printer name is invalid.";
        break;
    case ERROR_RESOURCE_DATA_NOT_FOUND:
        text = "The specified image file did not contain a resource section.";
        break;
    case ERROR_RESOURCE_TYPE_NOT_FOUND:
        text = "The specified resource type cannot be found in the image file.";
        break;
    case ERROR_RESOURCE_NAME_NOT_FOUND:
        text = "The specified resource name cannot be found in the image file.";
        break;
    default:
        break;
    }
    if (text)
        return ToString(text);
    // DWORD is unsigned, so std::to_string prints the code in plain decimal with no sign. The
    // temporary string lives to the end of the full expression, so c_str stays valid while
    // ToString reads it.
    return ToString(("Unknown error " + std::to_string(error) + ".").c_str());
}
