// The Win32 communications API: opening serial devices and the calls on their handles, which the port
// object (comm_private.h) carries out.
#include "platform/win32/comm/comm.h"

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/backend/devices.h"
#include "platform/rtl/UString.h"
#include "platform/win32/comm/comm_private.h"
#include "platform/win32/sync.h"

namespace {

// Carries a call out on the port behind a handle; a handle that is no port fails as PortOf set it.
template <class... Params, class... Args>
BOOL OnPort(HANDLE handle, BOOL (win32::CommPort::*call)(Params...), Args&&... args) {
    // Params and Args are deduced apart, so an argument of another type, such as a literal,
    // converts at the member call instead of failing deduction.
    auto port = win32::PortOf(handle);
    return port ? ((*port).*call)(std::forward<Args>(args)...) : FALSE;
}

// The same for a call on a record the caller must give.
template <class Param, class Record>
BOOL OnPortRecord(HANDLE handle, BOOL (win32::CommPort::*call)(Param&), Record* record) {
    // The record is checked before the handle is looked up, so a null record with a bad handle
    // reports ERROR_INVALID_PARAMETER.
    if (!record) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return OnPort(handle, call, *record);
}

} // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    // Only a null or empty name fails here; the sharing mode, security attributes and template
    // handle are never read.
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Any disposition but OPEN_EXISTING fails before a device is touched.
    if (dwCreationDisposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string name = StringToUtf8(lpFileName);
    // For example \\.\ttyS0 leaves the device name ttyS0, tried first as a fake port and then as
    // ttyS0 in the device folder.
    const std::string prefix = "\\\\.\\";
    std::unique_ptr<backend::SerialDevice> device;
    int error = 0;
    if (name.starts_with(prefix)) {
        const std::string deviceName = name.substr(prefix.size());
        device = backend::OpenFakeSerialDevice(deviceName, &error);
        // A null device with error 0 means no fake port is registered under the name; an error
        // from the fake open is kept and reported.
        if (!device && error == 0) {
            // An empty name or one with a slash is refused with ENOENT, so only a single entry
            // directly in the device folder opens this way.
            if (deviceName.empty() || deviceName.find('/') != std::string::npos)
                error = ENOENT;
            else
                device =
                    backend::OpenTermiosDevice(backend::GetDeviceFolders().dev + "/" + deviceName, &error);
        }
    } else {
        // Without the prefix the name is taken as a path as it stands, with no fake-port lookup.
        device = backend::OpenTermiosDevice(name, &error);
    }
    if (!device) {
        ZTRACE(win32::TraceSerial, "open %s failed (errno %d)", name.c_str(), error);
        DWORD win32Error;
        // EBUSY is taken as a port already open elsewhere and ENOTTY as a file that is not a
        // terminal; every other errno goes through the general mapping.
        switch (error) {
        case EBUSY:
            win32Error = ERROR_ACCESS_DENIED;
            break;
        case ENOTTY:
            win32Error = ERROR_INVALID_FUNCTION;
            break;
        default:
            win32Error = Win32ErrorFromErrno(error);
            break;
        }
        SetLastError(win32Error);
        return INVALID_HANDLE_VALUE;
    }
    // Only the read and write rights and the overlapped flag reach the port; other access or flag
    // bits are dropped.
    auto port = std::make_shared<win32::CommPort>(std::move(device), (dwDesiredAccess & GENERIC_READ) != 0,
                                                  (dwDesiredAccess & GENERIC_WRITE) != 0,
                                                  (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0);
    // The port is started before its handle exists, so no caller can reach a port that has not
    // started.
    port->Start();
    ZTRACE(win32::TraceSerial, "open %s: %p", name.c_str(), static_cast<void*>(port.get()));
    SetLastError(ERROR_SUCCESS);
    return win32::AllocateHandle(port);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
    return OnPort(hFile, &win32::CommPort::Read, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead,
                  lpOverlapped);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
    return OnPort(hFile, &win32::CommPort::Write, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                  lpOverlapped);
}

BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred,
                         BOOL bWait) {
    if (!lpOverlapped || !lpNumberOfBytesTransferred) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Internal is loaded atomically with acquire order, as another thread may complete the
    // operation and store to it while this call waits; InternalHigh is read only after such a
    // load.
    auto internal = [lpOverlapped] {
        return std::atomic_ref<ULONG_PTR>(lpOverlapped->Internal).load(std::memory_order_acquire);
    };
    if (internal() == STATUS_PENDING) {
        if (!bWait) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        if (lpOverlapped->hEvent)
            WaitForSingleObject(lpOverlapped->hEvent, INFINITE);
        // Internal is checked again after the event wait; when there is no event or the operation
        // still reads pending, the port waits for this OVERLAPPED itself.
        if (internal() == STATUS_PENDING) {
            auto port = win32::PortOf(hFile);
            if (!port)
                return FALSE;
            port->WaitCompleted(lpOverlapped);
        }
    }
    const ULONG_PTR status = internal();
    *lpNumberOfBytesTransferred = static_cast<DWORD>(lpOverlapped->InternalHigh);
    if (status != 0) {
        // A nonzero status is an error code, stored with kFailedFlag possibly set; the flag is
        // masked off before it becomes the last error.
        SetLastError(static_cast<DWORD>(status & ~win32::kFailedFlag));
        return FALSE;
    }
    return TRUE;
}

BOOL CancelIo(HANDLE hFile) {
    return OnPort(hFile, &win32::CommPort::Cancel);
}

BOOL SetupComm(HANDLE hFile, DWORD dwInQueue, DWORD dwOutQueue) {
    return OnPort(hFile, &win32::CommPort::Setup, dwInQueue, dwOutQueue);
}

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) {
    return OnPortRecord(hFile, &win32::CommPort::GetState, lpDCB);
}

BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) {
    return OnPortRecord(hFile, &win32::CommPort::SetState, lpDCB);
}

BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
    return OnPortRecord(hFile, &win32::CommPort::GetTimeouts, lpCommTimeouts);
}

BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
    return OnPortRecord(hFile, &win32::CommPort::SetTimeouts, lpCommTimeouts);
}

BOOL SetCommMask(HANDLE hFile, DWORD dwEvtMask) {
    return OnPort(hFile, &win32::CommPort::SetMask, dwEvtMask);
}

BOOL GetCommMask(HANDLE hFile, LPDWORD lpEvtMask) {
    return OnPortRecord(hFile, &win32::CommPort::GetMask, lpEvtMask);
}

BOOL WaitCommEvent(HANDLE hFile, LPDWORD lpEvtMask, LPOVERLAPPED lpOverlapped) {
    return OnPort(hFile, &win32::CommPort::WaitEvent, lpEvtMask, lpOverlapped);
}

BOOL PurgeComm(HANDLE hFile, DWORD dwFlags) {
    return OnPort(hFile, &win32::CommPort::Purge, dwFlags);
}

BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat) {
    return OnPort(hFile, &win32::CommPort::ClearError, lpErrors, lpStat);
}

BOOL GetCommModemStatus(HANDLE hFile, LPDWORD lpModemStat) {
    return OnPortRecord(hFile, &win32::CommPort::GetModemStatus, lpModemStat);
}

BOOL EscapeCommFunction(HANDLE hFile, DWORD dwFunc) {
    return OnPort(hFile, &win32::CommPort::Escape, dwFunc);
}

BOOL TransmitCommChar(HANDLE hFile, char cChar) {
    return OnPort(hFile, &win32::CommPort::TransmitChar, cChar);
}

BOOL SetCommBreak(HANDLE hFile) {
    // Breaks go through EscapeCommFunction, so they share its handle and function checks.
    return EscapeCommFunction(hFile, SETBREAK);
}

BOOL ClearCommBreak(HANDLE hFile) {
    return EscapeCommFunction(hFile, CLRBREAK);
}
