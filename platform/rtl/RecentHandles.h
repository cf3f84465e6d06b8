// A thread's memory of what it last found for a few handles, for tables that are read far more often than
// they change (the window tree, the controls of windows). Handles are handed out in steps of four and never
// reused, so a remembered value stays right until something leaves the table: the table then bumps its
// generation, and a memory of an older generation is forgotten.
#pragma once

#include <atomic>
#include <cstdint>

template <class Handle, class Value, std::uintptr_t Size = 16> class TRecentHandles {
public:
    // The value remembered for handle under the table's current generation, or nullptr.
    Value Find(const std::atomic<unsigned>& generation, Handle handle) const {
        std::uintptr_t slot = Slot(handle);
        if (FGeneration == generation.load(std::memory_order_acquire) && FHandles[slot] == handle)
            return FValues[slot];
        return nullptr;
    }
    void Remember(const std::atomic<unsigned>& generation, Handle handle, Value value) {
        unsigned now = generation.load(std::memory_order_acquire);
        if (FGeneration != now) {
            *this = TRecentHandles();
            FGeneration = now;
        }
        std::uintptr_t slot = Slot(handle);
        FHandles[slot] = handle;
        FValues[slot] = value;
    }

private:
    // A handle's slot: a form and its children, made one after the other, each keep one of their own.
    static std::uintptr_t Slot(Handle handle) {
        return (reinterpret_cast<std::uintptr_t>(handle) >> 2) % Size;
    }
    unsigned FGeneration = 0;
    Handle FHandles[Size] = {};
    Value FValues[Size] = {};
};
