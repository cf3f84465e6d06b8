// Locks of one word for the platform's tables that nearly every call takes for a moment (the window tree,
// the GDI handles): taking and releasing one uncontended is one inline atomic operation each, where a
// standard mutex costs two library calls. A thread that finds one held sleeps on the word until it is
// released, as with a mutex.
#pragma once

#include <atomic>

namespace win32 {

class WordLock {
public:
    void lock() {
        int free = 0;
        if (!FState.compare_exchange_strong(free, Held, std::memory_order_acquire))
            LockContended();
    }
    bool try_lock() {
        int free = 0;
        return FState.compare_exchange_strong(free, Held, std::memory_order_acquire);
    }
    void unlock() {
        if (FState.exchange(0, std::memory_order_release) == HeldWithWaiters)
            FState.notify_one();
    }

private:
    static constexpr int Held = 1;
    static constexpr int HeldWithWaiters = 2; // unlock must wake a sleeper
    void LockContended() {
        while (FState.exchange(HeldWithWaiters, std::memory_order_acquire) != 0)
            FState.wait(HeldWithWaiters, std::memory_order_relaxed);
    }
    std::atomic<int> FState{0};
};

// A word lock its holder may take again: a call that holds the window tree calls others that take it too.
class RecursiveWordLock {
public:
    void lock() {
        const void* self = Self();
        if (FOwner.load(std::memory_order_relaxed) == self) {
            ++FDepth;
            return;
        }
        FLock.lock();
        FOwner.store(self, std::memory_order_relaxed);
        FDepth = 1;
    }
    bool try_lock() {
        const void* self = Self();
        if (FOwner.load(std::memory_order_relaxed) == self) {
            ++FDepth;
            return true;
        }
        if (!FLock.try_lock())
            return false;
        FOwner.store(self, std::memory_order_relaxed);
        FDepth = 1;
        return true;
    }
    void unlock() {
        if (--FDepth > 0)
            return;
        FOwner.store(nullptr, std::memory_order_relaxed);
        FLock.unlock();
    }

private:
    // Only the holder finds its own mark in the owner word, so a relaxed read tells a thread whether it
    // holds the lock.
    static const void* Self() {
        static thread_local char mark;
        return &mark;
    }
    WordLock FLock;
    std::atomic<const void*> FOwner{nullptr};
    unsigned FDepth = 0;
};

} // namespace win32
