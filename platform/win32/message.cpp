// Message queues: sending (directly on the window's thread, queued and waited for across threads),
// posting, reading in Win32 order (sent, posted, input, quit, paint, timer), dispatch and translation.
#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/backend/windowing.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/UString.h"
#include "platform/win32/spy.h"
#include "platform/win32/sync.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winerror.h"

namespace win32 {

const Trace::Channel TraceMessage("message");

namespace {

// Finds a thread's queue by id for PostThreadMessageW and WakeAllQueues. Weak pointers let a queue
// die with its thread while its entry remains.
struct QueueRegistry {
    std::mutex lock;
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
    static QueueRegistry registry;
    return registry;
}

// Thread ids are handed out on first use, starting here and 4 apart.
std::atomic<DWORD> gNextThreadId{0x104};

// Answers a waiting SendAcross. The result and the wake flag are set under the sender's lock, the
// one SendAcross reads replied under. An answer already given through ReplyMessage, or one for a
// send that timed out and was marked notify, is dropped.
void Reply(SentMessage& sent, LRESULT result) {
    if (!sent.sender)
        return; // SendNotifyMessage: nobody waits
    {
        std::lock_guard<std::mutex> guard(sent.sender->lock);
        if (sent.replied || sent.notify)
            return;
        sent.result = result;
        sent.replied = true;
        sent.sender->woken = true;
    }
    sent.sender->wake.notify_all();
    // The host's event loop is woken as well whenever host windows are in use.
    if (backend::HostWindowsAvailable())
        backend::WakeEventLoop();
}

// Ends the thread's queue: sends still waiting are answered with 0, so that no sender waits for ever.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue)
            return;
        // The thread's windows are freed first. Erasing the registry entry then stops FindQueue
        // from handing the queue to new posters.
        FreeThreadWindows(queue->threadId);
        {
            std::lock_guard<std::mutex> guard(Registry().lock);
            Registry().queues.erase(queue->threadId);
        }
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard<std::mutex> guard(queue->lock);
            pending.swap(queue->sent);
            // ended is set under the same lock as the swap. A SendAcross that checks it under this
            // lock either queued its send before the swap, and is answered below, or sees ended
            // and does not wait.
            queue->ended = true;
        }
        for (auto& sent : pending)
            Reply(*sent, 0);
        HANDLE arrival;
        {
            std::lock_guard<std::mutex> guard(queue->lock);
            // The arrival event that MsgWaitForMultipleObjectsEx created is cleared under the
            // lock, so WakeQueue cannot signal it after it is closed.
            arrival = queue->arrival;
            queue->arrival = nullptr;
        }
        if (arrival)
            CloseHandle(arrival);
    }
};

thread_local DWORD tThreadId = 0;
// Destroyed when the thread exits, which ends its queue through ~QueueHolder.
thread_local QueueHolder tQueue;

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    // A 0,0 filter takes every message, and a reversed range takes everything outside the gap. For
    // example, min 0x200 and max 0x100 take 0x250 and 0x50 but not 0x150.
    if (filterMin == 0 && filterMax == 0)
        return true;
    if (filterMin <= filterMax)
        return message >= filterMin && message <= filterMax;
    return message >= filterMin || message <= filterMax;
}

bool MatchesWindow(HWND msgWindow, HWND filter) {
    // A null filter takes every window, -1 takes only messages with no window, and any other
    // handle takes that window and its descendants.
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
        return msgWindow == nullptr;
    return msgWindow == filter || IsChild(filter, msgWindow);
}

bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// The hooks may drop input messages the thread reads; true when the message is to be kept.
bool RunInputHooks(MSG& msg, bool remove) {
    // Peeks without removing are reported to the hooks as HC_NOREMOVE.
    int code = remove ? HC_ACTION : HC_NOREMOVE;
    if (IsMouseMessage(msg.message) && HasHooks(WH_MOUSE)) {
        // Client-area messages report HTCLIENT; non-client messages report the hit-test code they
        // carry in wParam.
        MOUSEHOOKSTRUCT info{msg.pt, msg.hwnd, static_cast<UINT>(HTCLIENT), 0};
        if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)
            info.wHitTestCode = static_cast<UINT>(msg.wParam);
        // A nonzero answer from the hooks drops the message.
        if (CallHooks(WH_MOUSE, code, msg.message, reinterpret_cast<LPARAM>(&info)))
            return false;
    }
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
         msg.message == WM_SYSKEYUP) &&
        HasHooks(WH_KEYBOARD)) {
        if (CallHooks(WH_KEYBOARD, code, msg.wParam, msg.lParam))
            return false;
    }
    return true;
}

// While a tracker runs, moves and left-button releases go to it, left presses and double clicks
// are swallowed, and Escape cancels it. true means the message was consumed and must not reach the
// caller.
bool FeedTracker(const MSG& msg) {
    Tracker* tracker = ActiveTracker();
    if (!tracker)
        return false;
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        tracker->MouseMove(msg.pt);
        return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        tracker->ButtonUp(msg.pt);
        return true;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            tracker->Cancel();
            return true;
        }
        return false;
    default:
        return false;
    }
}

enum class Found { None, Queued, Generated };

// Looks for the next message in Win32 order. Posted and input messages are taken out under the queue's
// lock; paint and timer messages are generated.
Found TakeQueued(ThreadQueue& queue, MSG& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                 bool& fromInput) {
    std::lock_guard<std::mutex> guard(queue.lock);
    // Posted messages are searched before input, each list in arrival order, and the first message
    // passing both filters is taken.
    for (std::deque<MSG>* list : {&queue.posted, &queue.input}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (!InRange(it->message, filterMin, filterMax) || !MatchesWindow(it->hwnd, filter))
                continue;
            msg = *it;
            fromInput = list == &queue.input;
            if (remove)
                list->erase(it);
            return Found::Queued;
        }
    }
    // WM_QUIT comes only once no posted or input message matches, whatever the filters; a peek
    // without PM_REMOVE leaves the flag set.
    if (queue.quit) {
        msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, MessageTick(), CursorPosition()};
        if (remove)
            queue.quit = false;
        return Found::Queued;
    }
    return Found::None;
}

// Returns true with msg filled, or false when nothing is found and wait is false. While waiting,
// it sleeps until the queue is woken or the next timer is due, then looks again.
bool NextMessage(MSG& msg, HWND filter, UINT filterMin, UINT filterMax, UINT flags, bool wait) {
    ThreadQueue& queue = CurrentQueue();
    bool remove = (flags & PM_REMOVE) != 0;
    for (;;) {
        // Sends from other threads are served before every look, so even a peek runs them.
        while (ServeSentMessages()) {
        }
        bool fromInput = false;
        bool found = TakeQueued(queue, msg, filter, filterMin, filterMax, remove, fromInput) != Found::None;
        // WM_PAINT is made up rather than queued, for a window FindWindowToPaint names, and only
        // when the filter range includes WM_PAINT.
        if (!found && InRange(WM_PAINT, filterMin, filterMax)) {
            if (HWND paint = FindWindowToPaint(queue.threadId, filter)) {
                msg = MSG{paint, WM_PAINT, 0, 0, MessageTick(), CursorPosition()};
                found = true;
            }
        }
        if (!found)
            found = TakeDueTimer(queue.threadId, filter, filterMin, filterMax, remove, msg);
        if (found) {
            // While the system tracks the mouse (a scroll bar, a moving or sizing window) it reads the
            // input queued before it started, as Win32's modal loops read it.
            if (fromInput && remove && FeedTracker(msg))
                continue;
            // Hooks run only for input messages.
            if (fromInput && !RunInputHooks(msg, remove)) {
                if (!remove) {
                    // A hook refused a message left in the queue: take it out, as Win32 does.
                    std::lock_guard<std::mutex> guard(queue.lock);
                    auto it = std::find_if(queue.input.begin(), queue.input.end(), [&](const MSG& m) {
                        return m.hwnd == msg.hwnd && m.message == msg.message && m.time == msg.time &&
                               m.wParam == msg.wParam && m.lParam == msg.lParam;
                    });
                    if (it != queue.input.end())
                        queue.input.erase(it);
                }
                continue;
            }
            // Time and position are recorded for GetMessageTime and GetMessagePos on peeks too.
            queue.messageTime = msg.time;
            queue.messagePos = msg.pt;
            // Key state changes only when an input message is removed, so peeking does not move
            // GetKeyState.
            if (fromInput && remove)
                UpdateKeyStateFromMessage(msg);
            // The hook receives a pointer to msg, so whatever it leaves there is what the caller
            // gets.
            if (HasHooks(WH_GETMESSAGE))
                CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
                          reinterpret_cast<LPARAM>(&msg));
            return true;
        }
        if (!wait)
            return false;
        // A negative delay means no timer is pending.
        Int64 delay = NextTimerDelay(queue.threadId);
        if (Clock::IsManual())
            delay = -1; // the manual clock wakes every queue when it is advanced
        // On a GUI thread with host windows, the wait happens in the host's event loop. A wake
        // that came before the wait is taken first so it is not slept through.
        if (backend::HostWindowsAvailable() && backend::IsGuiThread()) {
            {
                std::lock_guard<std::mutex> guard(queue.lock);
                if (queue.woken) {
                    queue.woken = false;
                    continue;
                }
            }
            // The delay is capped to what an int holds.
            backend::WaitForEvents(delay < 0 ? -1 : static_cast<int>(std::min<Int64>(delay, 0x7FFFFFFF)));
            std::lock_guard<std::mutex> guard(queue.lock);
            queue.woken = false;
        } else {
            std::unique_lock<std::mutex> guard(queue.lock);
            // The timed wait returns after the delay, so the due timer is found on the next pass;
            // the predicate makes a wake that came earlier return at once.
            if (delay < 0)
                queue.wake.wait(guard, [&] { return queue.woken; });
            else
                queue.wake.wait_for(guard, std::chrono::milliseconds(delay), [&] { return queue.woken; });
            queue.woken = false;
        }
    }
}

void QueueMessage(ThreadQueue& queue, const MSG& msg, bool input) {
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        std::deque<MSG>& list = input ? queue.input : queue.posted;
        // Mouse moves are merged, as Win32 merges them: only the latest position matters.
        if (input && msg.message == WM_MOUSEMOVE && !list.empty() && list.back().message == WM_MOUSEMOVE &&
            list.back().hwnd == msg.hwnd && list.back().wParam == msg.wParam)
            list.back() = msg;
        else
            list.push_back(msg);
    }
    // Woken after the lock is released, since WakeQueue takes the same non-recursive lock.
    WakeQueue(queue);
}

// Names are compared without ASCII case, and each new one takes the next number.
struct MessageNames {
    std::mutex lock;
    std::unordered_map<String, UINT> numbers;
    UINT next = 0xC000;
};

MessageNames& RegisteredMessages() {
    static MessageNames names;
    return names;
}

} // namespace

DWORD CurrentThreadId() {
    // Assigned on the first call and kept for the thread's life.
    if (!tThreadId)
        tThreadId = gNextThreadId.fetch_add(4);
    return tThreadId;
}

// The thread's queue lives as long as the thread: a reference to it needs no count of its own, and every
// message sent asks for it.
ThreadQueue& CurrentQueue() {
    // Fast path once the queue exists; the first call creates and registers it.
    if (tQueue.queue)
        return *tQueue.queue;
    return *CurrentQueueRef();
}

std::shared_ptr<ThreadQueue> CurrentQueueRef() {
    if (!tQueue.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = CurrentThreadId();
        std::lock_guard<std::mutex> guard(Registry().lock);
        Registry().queues[queue->threadId] = queue;
        tQueue.queue = queue;
    }
    return tQueue.queue;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) {
    std::lock_guard<std::mutex> guard(Registry().lock);
    auto it = Registry().queues.find(threadId);
    // Null for an unknown id, and for a queue whose thread has ended.
    return it == Registry().queues.end() ? nullptr : it->second.lock();
}

void WakeQueue(ThreadQueue& queue) {
    HANDLE arrival;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        // woken is set under the lock, so a waiter testing it in its predicate cannot miss it. The
        // notify, the event and the host wake follow outside the lock.
        queue.woken = true;
        arrival = queue.arrival;
    }
    queue.wake.notify_all();
    if (arrival)
        SetEvent(arrival);
    if (backend::HostWindowsAvailable())
        backend::WakeEventLoop();
}

void WakeAllQueues() {
    // Strong references are taken under the registry lock and the queues woken after it is
    // released, so no queue lock is taken inside it.
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    {
        std::lock_guard<std::mutex> guard(Registry().lock);
        for (auto& entry : Registry().queues)
            if (auto queue = entry.second.lock())
                queues.push_back(queue);
    }
    for (auto& queue : queues)
        WakeQueue(*queue);
}

// Serves one send from another thread: it is taken from the front under the lock, run with the
// lock released, then answered. Returns false when none waits, and callers loop until it does.
bool ServeSentMessages() {
    ThreadQueue& queue = CurrentQueue();
    std::shared_ptr<SentMessage> sent;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.sent.empty())
            return false;
        sent = queue.sent.front();
        queue.sent.pop_front();
    }
    // serving is a stack for nested sends; CallWindowProcedure, InSendMessage(Ex) and ReplyMessage
    // look at its top.
    queue.serving.push_back(sent);
    LRESULT result = 0;
    // A send to a window that has since gone is answered with 0.
    if (IsWindow(sent->hwnd))
        result = CallWindowProcedure(sent->hwnd, sent->message, sent->wParam, sent->lParam);
    queue.serving.pop_back();
    Reply(*sent, result);
    return true;
}

DWORD MessageTick() {
    // Truncated to 32 bits, so message times wrap every 2^32 milliseconds.
    return static_cast<DWORD>(Clock::TickCount64());
}

// Calls the window procedure on the current thread, between the WH_CALLWNDPROC and
// WH_CALLWNDPROCRET hooks. An unknown window, or one with no procedure, gives 0.
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return 0;
        // The procedure is read under the tree lock and called after it is released.
        proc = window->wndProc;
    }
    ThreadQueue& queue = CurrentQueue();
    // The hooks get 0 when this call serves another thread's send, recognised by the top of
    // serving having this window and message, and 1 otherwise.
    bool fromOtherThread = !queue.serving.empty() && queue.serving.back()->hwnd == hwnd &&
                           queue.serving.back()->message == message;
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT info{lParam, wParam, message, hwnd};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, fromOtherThread ? 0 : 1, reinterpret_cast<LPARAM>(&info));
    }
    ZTRACE(TraceMessage, "%p %s sent, w=%lx l=%lx", static_cast<void*>(hwnd),
           MessageName(message, hwnd).c_str(), static_cast<unsigned long>(wParam),
           static_cast<unsigned long>(lParam));
    LRESULT result = proc ? proc(hwnd, message, wParam, lParam) : 0;
    if (HasHooks(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT info{result, lParam, wParam, message, hwnd};
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, fromOtherThread ? 0 : 1, reinterpret_cast<LPARAM>(&info));
    }
    return result;
}

void PostInputMessage(const MSG& msg) {
    std::shared_ptr<ThreadQueue> queue;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(msg.hwnd);
        if (!window)
            return;
        // Input goes to the input list of the window's thread; input for an unknown window is
        // dropped.
        queue = window->queue;
    }
    ZTRACE(TraceMessage, "%p %s input, w=%lx l=%lx", static_cast<void*>(msg.hwnd),
           MessageName(msg.message, msg.hwnd).c_str(), static_cast<unsigned long>(msg.wParam),
           static_cast<unsigned long>(msg.lParam));
    QueueMessage(*queue, msg, true);
}

void SendToAllTopLevels(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<HWND> windows;
    {
        TreeGuard guard(TreeLock());
        // Handles are copied under the lock and sent to afterwards, each with a 5000 ms limit, so
        // one unanswering thread holds the broadcast up for at most that long.
        for (Window* top : Desktop()->children)
            windows.push_back(top->handle);
    }
    for (HWND hwnd : windows)
        SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, 5000, nullptr);
}

} // namespace win32

using namespace win32;

DWORD GetCurrentThreadId() {
    return CurrentThreadId();
}

namespace {

// Queues a send to the window's thread and waits for its answer, serving sends to this thread meanwhile.
// timeout is in milliseconds of the platform clock, or -1.
bool SendAcross(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT message, WPARAM wParam,
                LPARAM lParam, Int64 timeout, LRESULT& result) {
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    // A non-null sender marks a send that waits, and tells Reply which queue to wake.
    sent->sender = CurrentQueueRef();
    {
        std::lock_guard<std::mutex> guard(target->lock);
        // A window whose thread has ended answers nothing: the send fails at once rather than waiting
        // for ever.
        if (target->ended) {
            result = 0;
            return true;
        }
        target->sent.push_back(sent);
    }
    // Woken after the lock is released, since WakeQueue takes it again.
    WakeQueue(*target);
    ThreadQueue& own = *sent->sender;
    UInt64 deadline = timeout < 0 ? 0 : Clock::TickCount64() + static_cast<UInt64>(timeout);
    for (;;) {
        // Sends to this thread are served while it waits, so two threads sending to each other
        // both get answers.
        while (ServeSentMessages()) {
        }
        std::unique_lock<std::mutex> guard(own.lock);
        // replied is read under this queue's lock, the sender lock Reply writes it under.
        if (sent->replied) {
            result = sent->result;
            return true;
        }
        // A send that arrived after the serving loop is served before sleeping.
        if (!own.sent.empty())
            continue;
        if (timeout >= 0 && Clock::TickCount64() >= deadline) {
            // The receiver may still serve it later; its answer then goes nowhere.
            sent->notify = true;
            return false;
        }
        if (!own.woken) {
            // The timed wait lasts until the deadline. Under the manual clock the wait is untimed,
            // and the deadline is checked again after each wake.
            if (timeout >= 0 && !Clock::IsManual())
                own.wake.wait_for(guard, std::chrono::milliseconds(deadline - Clock::TickCount64()));
            else
                own.wake.wait(guard, [&] { return own.woken; });
        }
        // The wake is consumed, and every wake, spurious or not, goes round the loop again.
        own.woken = false;
    }
}

// Sends to a window of the calling thread call its procedure directly; any other thread's window
// goes through SendAcross. An invalid window gives 0.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Int64 timeout, bool* timedOut) {
    std::shared_ptr<ThreadQueue> target;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return 0;
        if (!OnOwnThread(window))
            target = window->queue;
    }
    if (!target)
        return CallWindowProcedure(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    bool answered = SendAcross(target, hwnd, message, wParam, lParam, timeout, result);
    // timedOut is written only for sends across threads.
    if (timedOut)
        *timedOut = !answered;
    return result;
}

} // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A broadcast sends to each top-level window and returns 0.
    if (hwnd == HWND_BROADCAST) {
        SendToAllTopLevels(message, wParam, lParam);
        return 0;
    }
    return Send(hwnd, message, wParam, lParam, -1, nullptr);
}

// The flags are unused. The unsigned timeout widens to a non-negative Int64, so this send is
// always timed.
LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    bool timedOut = false;
    LRESULT value = Send(hwnd, message, wParam, lParam, timeout, &timedOut);
    if (timedOut) {
        SetLastError(ERROR_TIMEOUT);
        // On a timeout, *result is left as it was.
        return 0;
    }
    if (result)
        *result = static_cast<DWORD_PTR>(value);
    return 1;
}

// The send carries no sender, so the caller never waits and any answer is dropped; a window of the
// calling thread is called directly.
BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> target;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return FALSE;
        if (!OnOwnThread(window))
            target = window->queue;
    }
    if (!target) {
        CallWindowProcedure(hwnd, message, wParam, lParam);
        return TRUE;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->notify = true;
    {
        std::lock_guard<std::mutex> guard(target->lock);
        target->sent.push_back(sent);
    }
    WakeQueue(*target);
    return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A broadcast posts to each top-level window and returns TRUE.
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> windows;
        {
            TreeGuard guard(TreeLock());
            for (Window* top : Desktop()->children)
                windows.push_back(top->handle);
        }
        for (HWND top : windows)
            PostMessageW(top, message, wParam, lParam);
        return TRUE;
    }
    std::shared_ptr<ThreadQueue> queue;
    // A null window posts a thread message to the calling thread's own queue.
    if (!hwnd) {
        queue = CurrentQueueRef();
    } else {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return FALSE;
        queue = window->queue;
    }
    ZTRACE(TraceMessage, "%p %s posted, w=%lx l=%lx", static_cast<void*>(hwnd),
           MessageName(message, hwnd).c_str(), static_cast<unsigned long>(wParam),
           static_cast<unsigned long>(lParam));
    // The message is stamped with the time and cursor position at posting.
    QueueMessage(*queue, MSG{hwnd, message, wParam, lParam, MessageTick(), CursorPosition()}, false);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // Fails for an unknown id and for a thread whose queue has ended.
    std::shared_ptr<ThreadQueue> queue = FindQueue(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    QueueMessage(*queue, MSG{nullptr, message, wParam, lParam, MessageTick(), CursorPosition()}, false);
    return TRUE;
}

// Sets a flag rather than queuing, so a later call replaces the exit code. NextMessage produces
// WM_QUIT only once no matching posted or input message is left.
void PostQuitMessage(int exitCode) {
    ThreadQueue& queue = CurrentQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        queue.quit = true;
        queue.quitCode = exitCode;
    }
    WakeQueue(queue);
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // Errors return -1, and FALSE means WM_QUIT was read.
        return -1;
    }
    if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // With wait set, this returns only with a message.
    NextMessage(*msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    MSG local;
    // A null msg peeks into a local.
    return NextMessage(msg ? *msg : local, hwnd, filterMin, filterMax, removeFlags, false) ? TRUE : FALSE;
}

namespace win32 {

void PaintPendingWindows() {
    backend::ShowPendingPaint();
    // A window that leaves its update region as it is would be offered for painting again and again.
    constexpr int MaxPaints = 256;
    MSG msg;
    // At most MaxPaints WM_PAINT messages are dispatched per call, with backend::ShowPendingPaint
    // called before and after.
    for (int i = 0; i < MaxPaints && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageW(&msg);
    backend::ShowPendingPaint();
}

} // namespace win32

BOOL WaitMessage() {
    MSG msg;
    // Peeks with PM_NOREMOVE, so the message that ends the wait stays queued; sends are served
    // meanwhile.
    NextMessage(msg, nullptr, 0, 0, PM_NOREMOVE, true);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg)
        return FALSE;
    // Key ups return TRUE and post nothing; other messages return FALSE.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    Char c;
    bool dead = false;
    // VK_PACKET carries its character in wParam's high word.
    if (LOWORD(msg->wParam) == VK_PACKET)
        c = static_cast<Char>(HIWORD(msg->wParam));
    else
        c = CharFromKey(msg->wParam, dead);
    if (c) {
        // System key downs make WM_SYSCHAR or WM_SYSDEADCHAR.
        UINT message = msg->message == WM_KEYDOWN ? (dead ? WM_DEADCHAR : WM_CHAR)
                                                  : (dead ? WM_SYSDEADCHAR : WM_SYSCHAR);
        // Posted, so the character arrives after the key down has been handled; it keeps the key's
        // lParam.
        PostMessageW(msg->hwnd, message, c, msg->lParam);
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam) {
        // The timer procedure is called in place of the window's.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, msg->message, msg->wParam, MessageTick());
        return 0;
    }
    // A thread message has no window to go to and returns 0.
    if (!msg->hwnd)
        return 0;
    WNDPROC proc;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(msg->hwnd);
        if (!window)
            return 0;
        // A window of another thread is not dispatched here.
        if (!OnOwnThread(window)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        proc = window->wndProc;
    }
    ZTRACE(TraceMessage, "%p %s dispatched, w=%lx l=%lx", static_cast<void*>(msg->hwnd),
           MessageName(msg->message, msg->hwnd).c_str(), static_cast<unsigned long>(msg->wParam),
           static_cast<unsigned long>(msg->lParam));
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    MessageNames& names = RegisteredMessages();
    std::lock_guard<std::mutex> guard(names.lock);
    // The same name in any ASCII case gives the same number. For example, the first "Foo" gets
    // 0xC000, "FOO" later gets 0xC000 again, and the next new name gets 0xC001.
    String key = LowerASCII(name);
    auto it = names.numbers.find(key);
    if (it != names.numbers.end())
        return it->second;
    // Once 0xFFFF has been handed out, new names fail.
    if (names.next > 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    UINT number = names.next++;
    names.numbers[key] = number;
    return number;
}

BOOL InSendMessage() {
    ThreadQueue& queue = CurrentQueue();
    // True while serving any other thread's send, notify sends included.
    return !queue.serving.empty() ? TRUE : FALSE;
}

DWORD InSendMessageEx(LPVOID) {
    ThreadQueue& queue = CurrentQueue();
    if (queue.serving.empty())
        return ISMEX_NOSEND;
    SentMessage& sent = *queue.serving.back();
    if (!sent.sender)
        return 0x00000002; // ISMEX_NOTIFY
    bool replied;
    {
        std::lock_guard<std::mutex> guard(sent.sender->lock);
        replied = sent.replied;
    }
    // ISMEX_REPLIED shows once ReplyMessage has answered the send.
    return ISMEX_SEND | (replied ? ISMEX_REPLIED : 0);
}

// Answers the innermost send early, so its sender goes on while the procedure keeps running. The
// Reply after the procedure returns then finds replied set and drops its result.
BOOL ReplyMessage(LRESULT result) {
    ThreadQueue& queue = CurrentQueue();
    if (queue.serving.empty())
        return FALSE;
    SentMessage& sent = *queue.serving.back();
    if (!sent.sender)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(sent.sender->lock);
        if (sent.replied || sent.notify)
            return FALSE;
    }
    Reply(sent, result);
    return TRUE;
}

DWORD GetMessageTime() {
    // The time of the last message read, peeked ones included.
    return CurrentQueue().messageTime;
}

DWORD GetMessagePos() {
    POINT p = CurrentQueue().messagePos;
    // Each coordinate keeps its low 16 bits, so GET_X_LPARAM and GET_Y_LPARAM recover negative
    // values.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LPARAM GetMessageExtraInfo() {
    return 0;
}

DWORD GetQueueStatus(UINT flags) {
    ThreadQueue& queue = CurrentQueue();
    DWORD status = 0;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (!queue.posted.empty())
            status |= QS_POSTMESSAGE;
        if (!queue.sent.empty())
            status |= QS_SENDMESSAGE;
        // Key messages count as QS_KEY, WM_MOUSEMOVE as QS_MOUSEMOVE, and every other input,
        // WM_NCMOUSEMOVE included, as QS_MOUSEBUTTON.
        for (const MSG& msg : queue.input)
            status |= IsKeyMessage(msg.message)     ? QS_KEY
                      : msg.message == WM_MOUSEMOVE ? QS_MOUSEMOVE
                                                    : QS_MOUSEBUTTON;
    }
    if (FindWindowToPaint(queue.threadId, nullptr))
        status |= QS_PAINT;
    // Timers count only when one is due now.
    if (NextTimerDelay(queue.threadId) == 0)
        status |= QS_TIMER;
    status &= flags;
    // Both halves carry the same current status. For example, flags QS_POSTMESSAGE with a message
    // posted gives that bit in each half.
    return (status << 16) | status;
}

BOOL GetInputState() {
    return (GetQueueStatus(QS_INPUT) & QS_INPUT) != 0;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
    // One wait slot is kept for the arrival event, so fewer than MAXIMUM_WAIT_OBJECTS handles are
    // accepted.
    if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    ThreadQueue& queue = CurrentQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        // An auto-reset event, created on the first call and signalled by WakeQueue whenever
        // something arrives for the queue; QueueHolder closes it.
        if (!queue.arrival)
            queue.arrival = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    bool waitAll = (flags & MWMO_WAITALL) != 0;
    // Sends from other threads are served while waiting, as Win32 serves them.
    while (ServeSentMessages()) {
    }
    // A queue that already matches the mask ends the wait at once with WAIT_OBJECT_0 + count.
    if (!waitAll && (GetQueueStatus(wakeMask) & 0xFFFF))
        return WAIT_OBJECT_0 + count;
    std::vector<HANDLE> all(handles, handles + count);
    if (waitAll) {
        // Every object, then a message: wait for the objects first.
        DWORD result = count ? WaitForMultipleObjects(count, all.data(), TRUE, milliseconds) : WAIT_OBJECT_0;
        if (result != WAIT_OBJECT_0)
            return result;
        return WAIT_OBJECT_0 + count;
    }
    // The arrival event goes last, so its index is count.
    all.push_back(queue.arrival);
    UInt64 start = Clock::TickCount64();
    for (;;) {
        // The time left is recomputed on every pass from the start of the wait.
        DWORD left = milliseconds;
        if (milliseconds != INFINITE) {
            UInt64 spent = Clock::TickCount64() - start;
            left = spent >= milliseconds ? 0 : static_cast<DWORD>(milliseconds - spent);
        }
        DWORD result = WaitForMultipleObjects(count + 1, all.data(), FALSE, left);
        // A signalled object, a timeout or a failure is returned as it is.
        if (result != WAIT_OBJECT_0 + count)
            return result;
        // Something arrived: a send is served here; anything else of the mask ends the wait.
        while (ServeSentMessages()) {
        }
        // Arrivals outside the mask go back to waiting.
        if (GetQueueStatus(wakeMask) & 0xFFFF)
            return WAIT_OBJECT_0 + count;
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    // The BOOL is turned into MWMO_WAITALL.
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}
