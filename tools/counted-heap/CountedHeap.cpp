// Replaces the program's operators new and delete with ones that count the bytes they hand out. Each
// block carries its size in front of it.
#include "tools/counted-heap/CountedHeap.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gAskedBytes{0};
std::atomic<long long> gPeakBytes{0};
// Per thread, so a test's limit leaves other threads alone; 0 means no limit.
thread_local long long gLargestRequest = 0;
// Each block starts 16 bytes before the returned address and keeps its requested size there, which
// keeps malloc's alignment up to 16 bytes.
constexpr std::size_t Header = 16;

void* CountedAlloc(std::size_t size) {
    // With a limit of 1000, a request of 1001 bytes throws and one of 1000 goes through.
    if (gLargestRequest > 0 && static_cast<long long>(size) > gLargestRequest)
        throw std::bad_alloc();
    auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    gAskedBytes += static_cast<long long>(size);
    // The atomic += returns the new total, so the peak is compared against this thread's own
    // result.
    const long long live = gLiveBytes += static_cast<long long>(size);
    long long peak = gPeakBytes.load();
    // On failure compare_exchange_weak reloads peak, so the loop ends once another thread has
    // stored a higher peak or this one stores live.
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
    return block + Header;
}

void CountedFree(void* pointer) noexcept {
    if (pointer == nullptr)
        return;
    // The pointer must have come from CountedAlloc, since the size is read from the header before
    // it.
    auto* block = static_cast<unsigned char*>(pointer) - Header;
    gLiveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
// The limit's bad_alloc becomes null here, like a real out-of-memory failure.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept {
    CountedFree(pointer);
}
void operator delete[](void* pointer) noexcept {
    CountedFree(pointer);
}
// The caller's size is ignored; the header's recorded size is what gets subtracted.
void operator delete(void* pointer, std::size_t) noexcept {
    CountedFree(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    CountedFree(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    CountedFree(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    CountedFree(pointer);
}

long long counted_heap::LiveBytes() {
    return gLiveBytes.load();
}

long long counted_heap::AskedBytes() {
    return gAskedBytes.load();
}

long long counted_heap::PeakBytes() {
    return gPeakBytes.load();
}

void counted_heap::ResetPeak() {
    gPeakBytes = gLiveBytes.load();
}

void counted_heap::SetLargestRequest(long long bytes) {
    gLargestRequest = bytes;
}
