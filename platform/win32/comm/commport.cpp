// The port object: the driver's side of a serial device (input queue, errors, event mask, pending
// reads, writes and waits, and their timeouts) above a termios or fake device.
//
// Contents: start and shutdown; completing operations and raising events; reads; writes; timeouts;
// the calls; the device's reports.
#include "platform/win32/comm/comm_private.h"

#include <atomic>
#include <chrono>
#include <set>
#include <utility>

#include "platform/rtl/Clock.h"
#include "platform/win32/sync.h"

namespace win32 {

// Named trace channel "serial"; SetState logs each accepted configuration on it and Lost warns on
// it when the device goes away.
const Trace::Channel TraceSerial("serial");

namespace {

// The open ports, so that an advance of the manual clock runs their timeouts.
struct LivePorts {
    // Guards the set, because Start and Shutdown on one port can run alongside the clock listener
    // walking every port.
    std::mutex mutex;
    // Raw pointers: a port is in the set only from Start until Shutdown erases it, and Shutdown
    // runs before the object is destroyed.
    std::set<CommPort*> ports;
};

// A function-local static, built on first use and shared by every port and by the single clock
// listener.
LivePorts& Live() {
    static LivePorts live;
    return live;
}

} // namespace

// The DCB is seeded from the device's current configuration, or from a default SerialConfig when
// GetConfig fails. Fields not set here stay zero, and so do FTimeouts: with all-zero timeouts
// StartReadLocked sets no deadline and no interval, so a read waits until it is full.
CommPort::CommPort(std::unique_ptr<backend::SerialDevice> device, bool canRead, bool canWrite,
                   bool overlappedIo)
    : FDevice(std::move(device)), FCanRead(canRead), FCanWrite(canWrite), FOverlappedIo(overlappedIo) {
    backend::SerialConfig config;
    int error = 0;
    if (!FDevice->GetConfig(config, &error))
        config = backend::SerialConfig{};
    FDcb.DCBlength = sizeof(DCB);
    FDcb.BaudRate = config.baudRate;
    FDcb.fBinary = 1;
    FDcb.fParity = config.parityCheck;
    FDcb.fOutxCtsFlow = config.ctsFlow;
    FDcb.fOutX = config.xonXoffOutput;
    FDcb.fInX = config.xonXoffInput;
    FDcb.fDtrControl = DTR_CONTROL_ENABLE;
    // RTS follows CTS flow: handshake when the device already uses CTS flow, otherwise held on.
    FDcb.fRtsControl = config.ctsFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    FDcb.ByteSize = static_cast<BYTE>(config.dataBits);
    FDcb.Parity = static_cast<BYTE>(config.parity);
    FDcb.StopBits = static_cast<BYTE>(config.stopBits);
    FDcb.XonChar = static_cast<char>(config.xonChar);
    FDcb.XoffChar = static_cast<char>(config.xoffChar);
}

// Shutdown returns at once when LastHandleClosed already ran it.
CommPort::~CommPort() {
    Shutdown();
}

// The order matters. FLines gets a baseline before the device can report, so the first
// LinesChanged compares against real lines. The timer thread exists before FDevice->Start, so
// timeouts armed by early reports are served.
void CommPort::Start() {
    int error = 0;
    if (!FDevice->GetLines(FLines, &error))
        FLines = 0;
    {
        LivePorts& live = Live();
        std::lock_guard lock(live.mutex);
        live.ports.insert(this);
    }
    // One listener serves every port for the whole process: each clock advance walks the live set
    // and runs each port's expiries.
    static std::once_flag listenerAdded;
    std::call_once(listenerAdded, [] {
        Clock::AddAdvanceListener([] {
            LivePorts& live = Live();
            std::lock_guard lock(live.mutex);
            // This takes live.mutex and then each port's FMutex. Shutdown never holds both at
            // once, so the two orders cannot deadlock.
            for (CommPort* port : live.ports)
                port->ClockAdvanced();
        });
    });
    // The thread captures this; Shutdown joins it before the object can go.
    FTimer = std::thread([this] { TimerLoop(); });
    FDevice->Start(this);
}

// Under the manual clock, timeouts end here on the advancing thread. A closed port is skipped
// because its queues are already aborted.
void CommPort::ClockAdvanced() {
    std::lock_guard lock(FMutex);
    if (!FClosed)
        ExpireLocked(Clock::TickCount64());
}

void CommPort::LastHandleClosed() {
    Shutdown();
}

// Runs once, guarded by FClosed. Pending operations are aborted under the lock. The notifications
// come after the lock is released, so woken threads can take it at once.
void CommPort::Shutdown() {
    {
        std::lock_guard lock(FMutex);
        if (FClosed)
            return;
        FClosed = true;
        AbortAllLocked(ERROR_OPERATION_ABORTED);
    }
    // Wakes any thread blocked in FinishCall or WaitCompleted, even when nothing was pending to
    // abort.
    FChanged.notify_all();
    // Wakes TimerLoop so it sees FClosed and returns; without this, join would wait until the next
    // deadline.
    FTimerWake.notify_all();
    {
        LivePorts& live = Live();
        std::lock_guard lock(live.mutex);
        // Leaves the set before join, so no later clock advance reaches this port.
        live.ports.erase(this);
    }
    if (FTimer.joinable())
        FTimer.join();
    // The device may be reporting on its own thread: it waits for the port's lock, which is free here.
    FDevice->Close();
}

// Closed is checked before gone, so a closed port whose device was lost reports
// ERROR_INVALID_HANDLE.
bool CommPort::UsableLocked() {
    if (FClosed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (FGone) {
        SetLastError(ERROR_BAD_COMMAND);
        return false;
    }
    return true;
}

BOOL CommPort::Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL CommPort::FailErrno(int error) {
    return Fail(Win32ErrorFromErrno(error));
}

// Completes an operation once: a later abort of something a timeout already ended changes nothing.
// Blocking callers are woken through FChanged. For overlapped callers the results go into the
// OVERLAPPED record.
void CommPort::CompleteLocked(const CommOperationPtr& operation, DWORD error) {
    if (operation->completed)
        return;
    operation->completed = true;
    operation->error = error;
    if (OVERLAPPED* overlapped = operation->overlapped) {
        // The caller may free the record once Internal shows the end: read the event first, publish
        // the results, and signal last.
        HANDLE event = overlapped->hEvent;
        if (operation->kind == CommOperationKind::Wait && operation->eventMask)
            *operation->eventMask = operation->events;
        std::atomic_ref<ULONG_PTR>(overlapped->InternalHigh)
            .store(operation->done, std::memory_order_relaxed);
        std::atomic_ref<ULONG_PTR>(overlapped->Internal)
            .store(error == ERROR_SUCCESS ? 0 : (kFailedFlag | error), std::memory_order_release);
        if (event)
            ::SetEvent(event);
    }
    FChanged.notify_all();
}

// Completes each operation in order with the same error, then empties the queue.
void CommPort::AbortQueueLocked(std::deque<CommOperationPtr>& queue, DWORD error) {
    for (const CommOperationPtr& operation : queue)
        CompleteLocked(operation, error);
    queue.clear();
}

void CommPort::AbortAllLocked(DWORD error) {
    // Only a started head write has bytes at the device; queued writes never reached it, so only
    // that case purges output.
    if (!FWrites.empty() && FWrites.front()->started)
        FDevice->PurgeOutput();
    AbortQueueLocked(FReads, error);
    AbortQueueLocked(FWrites, error);
    if (FWait) {
        CompleteLocked(FWait, error);
        FWait.reset();
    }
}

// Only events in the mask count. Example: with mask EV_RXCHAR|EV_CTS, raising EV_RXCHAR|EV_BREAK
// keeps EV_RXCHAR. A pending wait takes the events; otherwise they build up in FHistory for the
// next WaitEvent.
void CommPort::RaiseLocked(DWORD events) {
    events &= FMask;
    if (!events)
        return;
    if (FWait) {
        FWait->events = events;
        CompleteLocked(FWait, ERROR_SUCCESS);
        FWait.reset();
    } else {
        FHistory |= events;
    }
}

// Records CE_ flags for ClearError. The wait is not aborted, so it can still report EV_ERR or
// EV_BREAK through RaiseLocked.
void CommPort::ErrorLocked(DWORD errors, DWORD events) {
    FErrors |= errors;
    // With abort on error every read and write ends until the error is cleared.
    if (FDcb.fAbortOnError) {
        AbortQueueLocked(FReads, ERROR_OPERATION_ABORTED);
        if (!FWrites.empty() && FWrites.front()->started)
            FDevice->PurgeOutput();
        AbortQueueLocked(FWrites, ERROR_OPERATION_ABORTED);
    }
    RaiseLocked(events);
}

// Drop rules are checked in order. With fNull, null bytes vanish silently. With DSR sensitivity,
// bytes are dropped while DSR is off. On a full queue the byte is lost and CE_RXOVER set.
// EV_RX80FULL is raised once per crossing: capacity 4096 needs size*10 >= 32768, so it fires at
// byte 3277.
void CommPort::EnqueueLocked(std::uint8_t byte, DWORD& events) {
    if (FDcb.fNull && byte == 0)
        return;
    if (FDcb.fDsrSensitivity && !(FLines & backend::LineDsr))
        return;
    if (FInput.size() >= FInputCapacity) {
        FErrors |= CE_RXOVER;
        return;
    }
    FInput.push_back(byte);
    events |= EV_RXCHAR;
    if (byte == static_cast<std::uint8_t>(FDcb.EvtChar))
        events |= EV_RXFLAG;
    if (!FRx80Reported && FInput.size() * 10 >= static_cast<std::size_t>(FInputCapacity) * 8) {
        FRx80Reported = true;
        events |= EV_RX80FULL;
    }
}

// Moves queued bytes into the reads in order and ends those that are done.
void CommPort::FeedReadsLocked() {
    // Kept to tell afterwards whether any queued bytes were consumed.
    const std::size_t before = FInput.size();
    while (!FReads.empty()) {
        const CommOperationPtr read = FReads.front();
        // A read starts only when it reaches the head, so its timeouts count from then, not from
        // the call.
        if (!read->started)
            StartReadLocked(*read);
        const std::size_t take = std::min<std::size_t>(FInput.size(), read->count - read->done);
        if (take > 0) {
            std::copy_n(FInput.begin(), take, read->readBuffer + read->done);
            FInput.erase(FInput.begin(), FInput.begin() + static_cast<std::ptrdiff_t>(take));
            read->done += static_cast<DWORD>(take);
            // Each chunk of bytes restarts the gap allowed before the next byte.
            if (read->interval) {
                read->intervalDeadline = Clock::TickCount64() + read->interval;
                ArmTimerLocked(read->intervalDeadline);
            }
        }
        // The head stays pending unless it is full, is an immediate read (which ends even with 0
        // bytes), or is an any-byte read holding data. The loop stops here so later reads never
        // take bytes ahead of it.
        if (read->done < read->count && !read->immediate && !(read->anyByte && read->done > 0))
            break;
        CompleteLocked(read, ERROR_SUCCESS);
        FReads.pop_front();
    }
    // Falling back under 80% re-arms EV_RX80FULL for the next crossing.
    if (FInput.size() * 10 < static_cast<std::size_t>(FInputCapacity) * 8)
        FRx80Reported = false;
    // The device was told there was no room. Now that reads freed space, it is told to resume
    // delivery.
    if (FInput.size() < before && FRoomAsked) {
        FRoomAsked = false;
        FDevice->ReceiveRoomAvailable();
    }
    if (!FReads.empty() || FInput.size() < before)
        FChanged.notify_all();
}

// Chooses one of three read modes from FTimeouts. Interval MAXDWORD with both totals 0 returns at
// once. Interval and multiplier MAXDWORD with a finite constant returns on the first byte or at
// the constant. Otherwise the total is multiplier*count+constant: multiplier 10, count 50 and
// constant 100 give a 600 ms deadline.
void CommPort::StartReadLocked(CommOperation& read) {
    read.started = true;
    const COMMTIMEOUTS& t = FTimeouts;
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
        t.ReadTotalTimeoutConstant == 0) {
        read.immediate = true;
        return;
    }
    const UInt64 now = Clock::TickCount64();
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
        t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD) {
        read.anyByte = true;
        read.deadline = now + t.ReadTotalTimeoutConstant;
        ArmTimerLocked(read.deadline);
        return;
    }
    // Done in 64 bits, so MAXDWORD times MAXDWORD cannot overflow.
    const UInt64 total = UInt64(t.ReadTotalTimeoutMultiplier) * read.count + t.ReadTotalTimeoutConstant;
    if (total > 0) {
        read.deadline = now + total;
        ArmTimerLocked(read.deadline);
    }
    // The interval only counts once a byte arrived: NextDeadlineLocked and ExpireLocked both check
    // done > 0.
    if (t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD)
        read.interval = t.ReadIntervalTimeout;
}

// Hands the next write to the device when none is there.
void CommPort::StartWritesLocked() {
    // Starts only an unstarted head, and nothing once the device is gone. A write the device takes
    // whole ends at once, and FinishWriteLocked starts the next one. A zero-count write never
    // calls the device and ends with done 0.
    while (!FWrites.empty() && !FWrites.front()->started && !FGone) {
        const CommOperationPtr write = FWrites.front();
        write->started = true;
        const UInt64 total = UInt64(FTimeouts.WriteTotalTimeoutMultiplier) * write->count +
                             FTimeouts.WriteTotalTimeoutConstant;
        if (total > 0) {
            write->deadline = Clock::TickCount64() + total;
            ArmTimerLocked(write->deadline);
        }
        // With toggle control, RTS goes up before the bytes go out; FinishWriteLocked lowers it
        // when the queue empties.
        if (FDcb.fRtsControl == RTS_CONTROL_TOGGLE)
            FDevice->SetRts(true, nullptr);
        int error = 0;
        const long sent = write->count ? FDevice->Write(write->writeBuffer, write->count, &error) : 0;
        // A negative count means failure with errno in error. The write ends with the mapped Win32
        // error, and the next write starts.
        if (sent < 0) {
            FinishWriteLocked(Win32ErrorFromErrno(error));
            continue;
        }
        // A partial send stays at the head; the rest is counted down through Transmitted.
        write->done = static_cast<DWORD>(sent);
        if (write->done == write->count)
            FinishWriteLocked(ERROR_SUCCESS);
    }
    FChanged.notify_all();
}

// The head write ended: the next one starts, and an output left empty is announced.
void CommPort::FinishWriteLocked(DWORD error) {
    // Needs a head write. EV_TXEMPTY is raised only when the queue is left empty by a write that
    // sent every byte of a nonzero count, so a failed, cut or empty write raises nothing.
    const CommOperationPtr write = FWrites.front();
    FWrites.pop_front();
    const bool sentAll = error == ERROR_SUCCESS && write->done == write->count && write->count > 0;
    CompleteLocked(write, error);
    if (FWrites.empty()) {
        if (FDcb.fRtsControl == RTS_CONTROL_TOGGLE)
            FDevice->SetRts(false, nullptr);
        if (sentAll)
            RaiseLocked(EV_TXEMPTY);
    }
    StartWritesLocked();
}

// remaining is what the device still holds: count 100 with 30 remaining gives done 70. A larger
// value is clamped, giving done 0. Reports with no started head are ignored.
void CommPort::WriteProgressLocked(std::size_t remaining) {
    if (FWrites.empty() || !FWrites.front()->started)
        return;
    CommOperation& write = *FWrites.front();
    write.done = write.count - static_cast<DWORD>(std::min<std::size_t>(remaining, write.count));
    if (write.done == write.count)
        FinishWriteLocked(ERROR_SUCCESS);
}

// Callers first check that a started head exists. The write succeeds with the bytes that left:
// count 100 with 40 still pending gives done 60.
void CommPort::CutWriteLocked() {
    CommOperation& write = *FWrites.front();
    write.done =
        write.count - static_cast<DWORD>(std::min<std::size_t>(FDevice->OutputPending(), write.count));
    FDevice->PurgeOutput();
    FinishWriteLocked(ERROR_SUCCESS);
}

// Returns the earliest nonzero deadline of the started heads, or 0 when none is due. Only heads
// have timers, because queued operations have not started.
UInt64 CommPort::NextDeadlineLocked() const {
    UInt64 next = 0;
    auto consider = [&next](UInt64 deadline) {
        if (deadline && (!next || deadline < next))
            next = deadline;
    };
    if (!FReads.empty() && FReads.front()->started) {
        consider(FReads.front()->deadline);
        if (FReads.front()->done > 0)
            consider(FReads.front()->intervalDeadline);
    }
    if (!FWrites.empty() && FWrites.front()->started)
        consider(FWrites.front()->deadline);
    return next;
}

// Ends the reads and the write whose time is up; they succeed with what they moved.
void CommPort::ExpireLocked(UInt64 now) {
    // A timed-out read succeeds with what it holds. Feeding afterwards starts the next read, which
    // may finish at once from queued bytes, so the loop looks at the new head too.
    while (!FReads.empty() && FReads.front()->started) {
        const CommOperation& read = *FReads.front();
        const bool total = read.deadline && now >= read.deadline;
        const bool interval = read.done > 0 && read.intervalDeadline && now >= read.intervalDeadline;
        if (!total && !interval)
            break;
        CompleteLocked(FReads.front(), ERROR_SUCCESS);
        FReads.pop_front();
        FeedReadsLocked();
    }
    // A write timeout ends the write as a success with its partial count, not as an error.
    if (!FWrites.empty() && FWrites.front()->started && FWrites.front()->deadline &&
        now >= FWrites.front()->deadline) {
        CutWriteLocked();
    }
}

// The timer thread sleeps until FTimerDue: only a deadline before that needs to wake it. A deadline
// that moves later, or an operation that ends, lets it sleep on and look again when it wakes.
void CommPort::ArmTimerLocked(UInt64 deadline) {
    // FTimerDue of 0 means the thread sleeps with no deadline, so any deadline wakes it.
    if (deadline && (!FTimerDue || deadline < FTimerDue)) {
        FTimerDue = deadline;
        FTimerWake.notify_one();
    }
}

// Runs the timeouts on the system clock; under the manual clock ClockAdvanced runs them. It wakes
// for deadlines only, not for every byte and completion, so that it takes no processor time from
// the threads that deliver the bytes.
void CommPort::TimerLoop() {
    // Holds FMutex except while waiting. An early or spurious wake just loops: ExpireLocked finds
    // nothing due and the wait is recomputed. Example: next 1500 and now 1200 give a 300 ms wait.
    std::unique_lock lock(FMutex);
    while (!FClosed) {
        ExpireLocked(Clock::TickCount64());
        const UInt64 next = NextDeadlineLocked();
        // With no deadline, or under the manual clock where ClockAdvanced does the expiry, it
        // sleeps until ArmTimerLocked or Shutdown wakes it.
        if (!next || Clock::IsManual()) {
            FTimerDue = 0;
            FTimerWake.wait(lock);
            continue;
        }
        FTimerDue = next;
        const UInt64 now = Clock::TickCount64();
        if (next > now)
            FTimerWake.wait_for(lock, std::chrono::milliseconds(next - now));
    }
}

// A call without an OVERLAPPED, or on a handle opened without FILE_FLAG_OVERLAPPED, waits for the end.
BOOL CommPort::FinishCall(const CommOperationPtr& operation, std::unique_lock<std::mutex>& lock,
                          LPDWORD transferred) {
    // It blocks when there is no OVERLAPPED, and also when the handle was opened without
    // FILE_FLAG_OVERLAPPED even if one is given. Otherwise an unfinished operation returns
    // ERROR_IO_PENDING, and its result arrives later in the OVERLAPPED record.
    if (!operation->overlapped || !FOverlappedIo)
        FChanged.wait(lock, [&] { return operation->completed; });
    if (!operation->completed)
        return Fail(ERROR_IO_PENDING);
    // A failed operation still reports how many bytes it moved before failing.
    if (transferred)
        *transferred = operation->done;
    // An overlapped wait already got its mask in CompleteLocked; only a blocking wait is written
    // here.
    if (operation->kind == CommOperationKind::Wait && !operation->overlapped && operation->eventMask)
        *operation->eventMask = operation->events;
    if (operation->error != ERROR_SUCCESS)
        return Fail(operation->error);
    return TRUE;
}

namespace {

// An overlapped call resets its event first, whatever becomes of the call, so that a loop that waits
// for the event after a failed call blocks instead of spinning.
void ResetOverlappedEvent(LPOVERLAPPED overlapped) {
    if (overlapped && overlapped->hEvent)
        ::ResetEvent(overlapped->hEvent);
}

// The device took the operation: its record is pending until it completes.
void BeginOverlapped(LPOVERLAPPED overlapped) {
    // Set only after a call passed its checks, so a rejected call leaves Internal as the caller
    // had it.
    if (!overlapped)
        return;
    overlapped->InternalHigh = 0;
    std::atomic_ref<ULONG_PTR>(overlapped->Internal).store(STATUS_PENDING, std::memory_order_release);
}

} // namespace

// The checks run before any lock. A null buffer is allowed only for a zero count, and a call
// without OVERLAPPED must give a count pointer. That pointer is zeroed first, so every failure
// reports 0.
BOOL CommPort::Read(LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
    ResetOverlappedEvent(overlapped);
    if (!FCanRead)
        return Fail(ERROR_ACCESS_DENIED);
    if ((!buffer && count > 0) || (!overlapped && !read))
        return Fail(ERROR_INVALID_PARAMETER);
    if (read)
        *read = 0;
    auto operation = std::make_shared<CommOperation>();
    operation->kind = CommOperationKind::Read;
    operation->readBuffer = static_cast<std::uint8_t*>(buffer);
    operation->count = count;
    operation->overlapped = overlapped;
    return SubmitCall(operation, read);
}

// Same checks and order as Read, for the write queue.
BOOL CommPort::Write(LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    ResetOverlappedEvent(overlapped);
    if (!FCanWrite)
        return Fail(ERROR_ACCESS_DENIED);
    if ((!buffer && count > 0) || (!overlapped && !written))
        return Fail(ERROR_INVALID_PARAMETER);
    if (written)
        *written = 0;
    auto operation = std::make_shared<CommOperation>();
    operation->kind = CommOperationKind::Write;
    operation->writeBuffer = static_cast<const std::uint8_t*>(buffer);
    operation->count = count;
    operation->overlapped = overlapped;
    return SubmitCall(operation, written);
}

// While abort-on-error flags are set, every read and write is refused until ClearError clears
// them. A new read may finish at once from queued bytes; a new write goes to the device only if it
// is at the head.
BOOL CommPort::SubmitCall(const CommOperationPtr& operation, LPDWORD transferred) {
    std::unique_lock lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    if (FDcb.fAbortOnError && FErrors)
        return Fail(ERROR_OPERATION_ABORTED);
    BeginOverlapped(operation->overlapped);
    if (operation->kind == CommOperationKind::Read) {
        FReads.push_back(operation);
        FeedReadsLocked();
    } else {
        FWrites.push_back(operation);
        StartWritesLocked();
    }
    return FinishCall(operation, lock, transferred);
}

// Only one wait may be pending, and a zero mask is refused. Events already in FHistory end the
// wait at once and are cleared.
BOOL CommPort::WaitEvent(LPDWORD mask, LPOVERLAPPED overlapped) {
    ResetOverlappedEvent(overlapped);
    if (!mask)
        return Fail(ERROR_INVALID_PARAMETER);
    std::unique_lock lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    if (FMask == 0 || FWait)
        return Fail(ERROR_INVALID_PARAMETER);
    auto operation = std::make_shared<CommOperation>();
    operation->kind = CommOperationKind::Wait;
    operation->eventMask = mask;
    operation->overlapped = overlapped;
    BeginOverlapped(overlapped);
    if (FHistory) {
        operation->events = std::exchange(FHistory, 0);
        CompleteLocked(operation, ERROR_SUCCESS);
    } else {
        FWait = operation;
    }
    return FinishCall(operation, lock, nullptr);
}

// Returns once Internal is no longer STATUS_PENDING. CompleteLocked stores it and then notifies
// FChanged under the same lock, so no completion is missed.
void CommPort::WaitCompleted(const OVERLAPPED* overlapped) {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] {
        return std::atomic_ref<const ULONG_PTR>(overlapped->Internal).load(std::memory_order_acquire) !=
               STATUS_PENDING;
    });
}

// Checks only FClosed, so it also works after the device was lost, ending all reads, writes and
// the wait.
BOOL CommPort::Cancel() {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return Fail(ERROR_INVALID_HANDLE);
    AbortAllLocked(ERROR_OPERATION_ABORTED);
    return TRUE;
}

// An inQueue of 0 keeps the current capacity. Shrinking below the queued count keeps those bytes,
// but further bytes are refused. Growing may release a device that was told there was no room.
BOOL CommPort::Setup(DWORD inQueue, DWORD outQueue) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    if (inQueue > 0) {
        FInputCapacity = inQueue;
        if (FRoomAsked && FInput.size() < FInputCapacity) {
            FRoomAsked = false;
            FDevice->ReceiveRoomAvailable();
        }
    }
    return TRUE;
}

BOOL CommPort::GetState(DCB& dcb) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    dcb = FDcb;
    return TRUE;
}

// Validation runs before taking the lock. Example: ByteSize 5 with TWOSTOPBITS is refused. FDcb
// changes only after the device took the configuration and the lines, so a failure keeps the old
// DCB. RTS toggle is on only while writes are queued.
BOOL CommPort::SetState(const DCB& dcb) {
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
        dcb.StopBits > TWOSTOPBITS)
        return Fail(ERROR_INVALID_PARAMETER);
    // The line can make one and a half stop bits only on five-bit words, and two only on longer ones.
    if ((dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) ||
        (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5))
        return Fail(ERROR_INVALID_PARAMETER);
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar)
        return Fail(ERROR_INVALID_PARAMETER);
    backend::SerialConfig config;
    config.baudRate = dcb.BaudRate;
    config.dataBits = dcb.ByteSize;
    config.parity = static_cast<backend::SerialParity>(dcb.Parity);
    config.stopBits = static_cast<backend::SerialStopBits>(dcb.StopBits);
    config.parityCheck = dcb.fParity;
    config.ctsFlow = dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE;
    config.dsrFlow = dcb.fOutxDsrFlow;
    config.xonXoffOutput = dcb.fOutX;
    config.xonXoffInput = dcb.fInX;
    config.xonChar = static_cast<std::uint8_t>(dcb.XonChar);
    config.xoffChar = static_cast<std::uint8_t>(dcb.XoffChar);
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    int error = 0;
    if (!FDevice->SetConfig(config, &error))
        return FailErrno(error);
    // DTR handshake has no control on this system: the line is simply kept on.
    const bool dtr = dcb.fDtrControl != DTR_CONTROL_DISABLE;
    const bool rts = dcb.fRtsControl == RTS_CONTROL_ENABLE || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE ||
                     (dcb.fRtsControl == RTS_CONTROL_TOGGLE && !FWrites.empty());
    if (!FDevice->SetDtr(dtr, &error) || !FDevice->SetRts(rts, &error))
        return FailErrno(error);
    ZTRACE(TraceSerial, "%p: %u baud, %d bits, parity %d, stop %d, cts %d, xon %d/%d",
           static_cast<void*>(this), dcb.BaudRate, dcb.ByteSize, dcb.Parity, dcb.StopBits, config.ctsFlow,
           dcb.fOutX, dcb.fInX);
    FDcb = dcb;
    FDcb.DCBlength = sizeof(DCB);
    // A new flow setting may release output that waited.
    WriteProgressLocked(FDevice->OutputPending());
    return TRUE;
}

BOOL CommPort::GetTimeouts(COMMTIMEOUTS& timeouts) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    timeouts = FTimeouts;
    return TRUE;
}

// New timeouts apply to reads and writes that start later; started ones keep the deadlines they
// already computed.
BOOL CommPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    // Interval and multiplier MAXDWORD also need a constant below MAXDWORD.
    if (timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutMultiplier == MAXDWORD &&
        timeouts.ReadTotalTimeoutConstant == MAXDWORD)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    FTimeouts = timeouts;
    return TRUE;
}

// A new mask drops the events collected under the old one and ends a pending wait with success and
// no events.
BOOL CommPort::SetMask(DWORD mask) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    FMask = mask;
    FHistory = 0;
    if (FWait) {
        FWait->events = 0;
        CompleteLocked(FWait, ERROR_SUCCESS);
        FWait.reset();
    }
    return TRUE;
}

BOOL CommPort::GetMask(DWORD& mask) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    mask = FMask;
    return TRUE;
}

// Unknown flags are refused before the lock. With both TXABORT and TXCLEAR set, the abort empties
// the queue first, so the clear finds nothing. RXCLEAR empties the port's and the device's input,
// re-arms EV_RX80FULL and tells a waiting device there is room.
BOOL CommPort::Purge(DWORD flags) {
    if (flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    if (flags & PURGE_TXABORT) {
        if (!FWrites.empty() && FWrites.front()->started)
            FDevice->PurgeOutput();
        AbortQueueLocked(FWrites, ERROR_OPERATION_ABORTED);
    }
    if (flags & PURGE_RXABORT)
        AbortQueueLocked(FReads, ERROR_OPERATION_ABORTED);
    if ((flags & PURGE_TXCLEAR) && !FWrites.empty() && FWrites.front()->started) {
        // The write at the device ends with what left; the ones behind it go on.
        CutWriteLocked();
    }
    if (flags & PURGE_RXCLEAR) {
        FInput.clear();
        FDevice->PurgeInput();
        FRx80Reported = false;
        if (FRoomAsked) {
            FRoomAsked = false;
            FDevice->ReceiveRoomAvailable();
        }
    }
    return TRUE;
}

// Reading the errors also clears them, which lets calls run again under abort on error. Holds are
// reported only while writes are queued. cbOutQue adds the unsent bytes of every write: 100 with
// 30 done plus 50 queued gives 120.
BOOL CommPort::ClearError(LPDWORD errors, LPCOMSTAT stat) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    if (errors)
        *errors = FErrors;
    FErrors = 0;
    if (stat) {
        *stat = COMSTAT{};
        const bool writing = !FWrites.empty();
        stat->fCtsHold = writing && FDcb.fOutxCtsFlow && !(FLines & backend::LineCts);
        stat->fDsrHold = writing && FDcb.fOutxDsrFlow && !(FLines & backend::LineDsr);
        stat->fXoffHold = FXoffHold;
        stat->cbInQue = static_cast<DWORD>(FInput.size());
        DWORD out = 0;
        for (const CommOperationPtr& write : FWrites)
            out += write->count - write->done;
        stat->cbOutQue = out;
    }
    return TRUE;
}

// Asks the device for its lines now, rather than using FLines from the last report.
BOOL CommPort::GetModemStatus(DWORD& status) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    unsigned lines = 0;
    int error = 0;
    if (!FDevice->GetLines(lines, &error))
        return FailErrno(error);
    status = ((lines & backend::LineCts) ? MS_CTS_ON : 0) | ((lines & backend::LineDsr) ? MS_DSR_ON : 0) |
             ((lines & backend::LineRing) ? MS_RING_ON : 0) | ((lines & backend::LineRlsd) ? MS_RLSD_ON : 0);
    return TRUE;
}

// XON and XOFF record the hold for ClearError and recount the head write's progress. Manual RTS is
// refused under handshake or toggle, and manual DTR under handshake. Unknown functions fail with
// ERROR_INVALID_PARAMETER.
BOOL CommPort::Escape(DWORD function) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    int error = 0;
    bool ok = true;
    switch (function) {
    case SETXOFF:
    case SETXON:
        ok = FDevice->SetOutputHold(function == SETXOFF, &error);
        if (ok) {
            FXoffHold = function == SETXOFF;
            WriteProgressLocked(FDevice->OutputPending());
        }
        break;
    case SETRTS:
    case CLRRTS:
        if (FDcb.fRtsControl == RTS_CONTROL_HANDSHAKE || FDcb.fRtsControl == RTS_CONTROL_TOGGLE)
            return Fail(ERROR_INVALID_PARAMETER);
        ok = FDevice->SetRts(function == SETRTS, &error);
        break;
    case SETDTR:
    case CLRDTR:
        if (FDcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
            return Fail(ERROR_INVALID_PARAMETER);
        ok = FDevice->SetDtr(function == SETDTR, &error);
        break;
    case SETBREAK:
    case CLRBREAK:
        ok = FDevice->SetBreak(function == SETBREAK, &error);
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return ok ? TRUE : FailErrno(error);
}

// Goes straight to the device, past the write queue and its timeouts.
BOOL CommPort::TransmitChar(char c) {
    std::lock_guard lock(FMutex);
    if (!UsableLocked())
        return FALSE;
    int error = 0;
    if (!FDevice->TransmitImmediate(static_cast<std::uint8_t>(c), &error))
        return FailErrno(error);
    return TRUE;
}

// Reads are fed before events are raised, so a wait that completes on EV_RXCHAR finds the bytes
// already moved. If queuing set a new error such as CE_RXOVER under abort on error, ErrorLocked(0,
// 0) aborts without adding flags.
void CommPort::Received(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return;
    DWORD events = 0;
    const DWORD errorsBefore = FErrors;
    for (std::size_t i = 0; i < count; ++i)
        EnqueueLocked(bytes[i], events);
    FeedReadsLocked();
    if (FDcb.fAbortOnError && (FErrors & ~errorsBefore))
        ErrorLocked(0, 0);
    RaiseLocked(events);
}

// A framing error always sets CE_FRAME. A parity error counts only when fParity is set, and may
// swap in ErrorChar. Either way the byte is still queued before EV_ERR is raised.
void CommPort::ReceivedInError(std::uint8_t byte, backend::ReceiveError error) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return;
    DWORD events = 0;
    DWORD flag = 0;
    if (error == backend::ReceiveError::Framing) {
        flag = CE_FRAME;
    } else if (FDcb.fParity) {
        flag = CE_RXPARITY;
        if (FDcb.fErrorChar)
            byte = static_cast<std::uint8_t>(FDcb.ErrorChar);
    }
    EnqueueLocked(byte, events);
    FeedReadsLocked();
    if (flag)
        ErrorLocked(flag, EV_ERR);
    RaiseLocked(events);
}

void CommPort::BreakReceived() {
    std::lock_guard lock(FMutex);
    if (!FClosed)
        ErrorLocked(CE_BREAK, EV_BREAK);
}

void CommPort::Overrun() {
    std::lock_guard lock(FMutex);
    if (!FClosed)
        ErrorLocked(CE_OVERRUN, EV_ERR);
}

// Changes are found by XOR with the last report. Ring counts only on its rising edge. Example:
// FLines CTS|DSR and lines DSR|Ring give EV_CTS|EV_RING.
void CommPort::LinesChanged(unsigned lines) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return;
    const unsigned changed = lines ^ FLines;
    FLines = lines;
    DWORD events = 0;
    if (changed & backend::LineCts)
        events |= EV_CTS;
    if (changed & backend::LineDsr)
        events |= EV_DSR;
    if (changed & backend::LineRlsd)
        events |= EV_RLSD;
    if ((changed & backend::LineRing) && (lines & backend::LineRing))
        events |= EV_RING;
    RaiseLocked(events);
}

void CommPort::Transmitted(std::size_t remaining) {
    std::lock_guard lock(FMutex);
    if (!FClosed)
        WriteProgressLocked(remaining);
}

// After this, UsableLocked refuses calls with ERROR_BAD_COMMAND and no new write starts; pending
// operations end aborted.
void CommPort::Lost(int error) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return;
    ZWARN(TraceSerial, "%p: the device went away (errno %d)", static_cast<void*>(this), error);
    FGone = true;
    AbortAllLocked(ERROR_OPERATION_ABORTED);
}

// room is capacity minus queued bytes, or 0 when the queue is at or over capacity. A 0 answer sets
// FRoomAsked, so FeedReadsLocked, Setup or Purge later calls ReceiveRoomAvailable once space
// appears.
std::size_t CommPort::ReceiveRoom() {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return 0;
    const std::size_t room = FInput.size() < FInputCapacity ? FInputCapacity - FInput.size() : 0;
    if (room == 0)
        FRoomAsked = true;
    return room;
}

// Sets ERROR_INVALID_HANDLE only when the handle does not reference a CommPort.
std::shared_ptr<CommPort> PortOf(HANDLE handle) {
    auto port = ReferenceHandleAs<CommPort>(handle);
    if (!port)
        SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

} // namespace win32
