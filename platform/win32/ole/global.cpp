// OLE's per-thread start-up, global memory blocks and the stream on a block (CreateStreamOnHGlobal).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/win32/ole/ole.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winerror.h"

namespace {

// OleInitialize calls of this thread not yet matched by OleUninitialize.
thread_local int tOleInitCount = 0;

// No block is allowed beyond this: the largest picture file anyone hands to a stream is far smaller.
constexpr SIZE_T MaxBlock = SIZE_T{1} << 31;

// Raw memory from malloc: a large block grows in place or moves without a copy (realloc), and its bytes
// are not zeroed unless asked.
struct FreeBytes {
    // Frees with free because Allocate takes the bytes from malloc or calloc and GlobalReAlloc
    // resizes them with realloc, so the deleter must match those calls.
    void operator()(std::uint8_t* p) const noexcept { std::free(p); }
};
using Bytes = std::unique_ptr<std::uint8_t, FreeBytes>;

// One global block as the handle calls see it. Once it is in byHandle, the map owns it, and its
// fields are read and written only under the Blocks mutex.
struct Block {
    Bytes data;
    // The byte count the caller asked for. It may be 0 while one byte is really held, and it may
    // be lowered without giving memory back when the block may not move.
    SIZE_T size = 0;
    // Set when GMEM_MOVEABLE was absent. Such a block's handle is its data pointer, and it keeps
    // no lock count.
    bool fixed = false;
    // Lock count of a movable block. While it is above 0, GlobalReAlloc will not move the block.
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    // Keyed by handle, which is a fixed block's data address or a movable block's own Block
    // address, so one lookup serves both kinds.
    std::unordered_map<const void*, std::unique_ptr<Block>> byHandle;
};

Blocks& TheBlocks() {
    static Blocks* blocks = new Blocks; // outlives static destruction: streams may be released late
    return *blocks;
}

// Allocates size bytes (at least one, so that every block has an address); null when memory is short.
Bytes Allocate(SIZE_T size, bool zero) {
    // A size above MaxBlock answers null, which GlobalAlloc reports as ERROR_NOT_ENOUGH_MEMORY.
    if (size > MaxBlock)
        return nullptr;
    const SIZE_T bytes = size == 0 ? 1 : size;
    return Bytes(static_cast<std::uint8_t*>(zero ? std::calloc(bytes, 1) : std::malloc(bytes)));
}

// Callers must already hold the Blocks mutex. A freed or unknown handle finds null.
Block* FindBlock(HGLOBAL memory) {
    auto it = TheBlocks().byHandle.find(memory);
    return it == TheBlocks().byHandle.end() ? nullptr : it->second.get();
}

} // namespace

// Builds the Block and its bytes first and takes the mutex only to insert it, so the allocation
// runs outside the lock. For example, GHND gives a zeroed movable block whose handle is the
// Block's address.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    auto block = std::make_unique<Block>();
    block->data = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!block->data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->size = bytes;
    block->fixed = !(flags & GMEM_MOVEABLE);
    HGLOBAL handle =
        block->fixed ? static_cast<HGLOBAL>(block->data.get()) : static_cast<HGLOBAL>(block.get());
    std::lock_guard lock(TheBlocks().mutex);
    TheBlocks().byHandle[handle] = std::move(block);
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
    // The mutex is held for the whole call, so no lock or free can come between the lookup and the
    // move.
    std::lock_guard lock(TheBlocks().mutex);
    Block* block = FindBlock(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A fixed block may only move when the caller allows it; a locked movable block may not move.
    bool mayMove = block->fixed ? (flags & GMEM_MOVEABLE) != 0 : block->locks == 0;
    // Example: a movable block of 100 bytes that is locked once fails here when asked for 200 and
    // keeps its 100 bytes. Asked for 50, it takes the next branch and keeps its memory.
    if (!mayMove && bytes > block->size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bytes <= block->size && !mayMove) {
        block->size = bytes;
        return memory;
    }
    // Only a block that may move gets this far, whether it grows or shrinks.
    if (bytes > MaxBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Zero bytes still reallocates to one so the block keeps an address. When realloc fails, it
    // leaves the old bytes alone and the block stays as it was.
    void* moved = std::realloc(block->data.get(), bytes == 0 ? 1 : bytes);
    if (!moved) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    (void)block->data.release();
    block->data.reset(static_cast<std::uint8_t*>(moved));
    // Only the new tail is zeroed, since realloc leaves those bytes undefined.
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(block->data.get() + block->size, 0, bytes - block->size);
    block->size = bytes;
    if (!block->fixed)
        return memory;
    // A fixed block's handle is its memory: it moves with it.
    auto entry = TheBlocks().byHandle.extract(memory);
    HGLOBAL handle = block->data.get();
    entry.key() = handle;
    TheBlocks().byHandle.insert(std::move(entry));
    return handle;
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard lock(TheBlocks().mutex);
    Block* block = FindBlock(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Fixed blocks are not counted, so locking one never stops it moving, and GlobalUnlock refuses
    // it.
    if (!block->fixed)
        ++block->locks;
    return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard lock(TheBlocks().mutex);
    Block* block = FindBlock(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->fixed || block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // Example: after two locks, the first unlock leaves 1 and answers TRUE. The second leaves 0
    // and answers FALSE with NO_ERROR, so callers can tell it from a failure.
    if (--block->locks > 0)
        return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    // The block is taken out of the map under the mutex but destroyed at return, after the
    // lock_guard's scope, so its bytes are freed outside the lock.
    std::unique_ptr<Block> block;
    {
        std::lock_guard lock(TheBlocks().mutex);
        auto it = TheBlocks().byHandle.find(memory);
        if (it == TheBlocks().byHandle.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            // Failure answers the handle itself and success answers null, the reverse of
            // GlobalAlloc.
            return memory;
        }
        block = std::move(it->second);
        TheBlocks().byHandle.erase(it);
    }
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard lock(TheBlocks().mutex);
    Block* block = FindBlock(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A live zero-size block also answers 0 but leaves the last error untouched, which is how
    // callers tell it from a dead handle.
    return block->size;
}

// ---- The stream on a block ----

namespace {

// The block and whether to free it, shared by a stream and its clones.
struct SharedBlock {
    HGLOBAL memory = nullptr;
    bool deleteOnRelease = false;
    // Reads and writes are bounded by this, not by GlobalSize. A shrink through SetSize lowers it
    // while the block keeps its bytes.
    ULONGLONG size = 0; // the stream's size; the block may be larger
    // Runs when the last stream or clone holding this goes, so a clone keeps the block alive after
    // the original is released.
    ~SharedBlock() {
        if (deleteOnRelease)
            GlobalFree(memory);
    }
};

class HGlobalStream : public ComObject<IStream> {
public:
    explicit HGlobalStream(std::shared_ptr<SharedBlock> block) : FBlock(std::move(block)) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        ULONG done = 0;
        // A position at or past the size reads nothing and still answers S_OK with *read set to 0.
        if (FPosition < FBlock->size) {
            done = static_cast<ULONG>(std::min<ULONGLONG>(count, FBlock->size - FPosition));
            // Locks, copies and unlocks on every call because the block is movable and a write in
            // between may have moved it.
            auto data = static_cast<const std::uint8_t*>(GlobalLock(FBlock->memory));
            if (!data)
                return E_UNEXPECTED;
            std::memcpy(buffer, data + FPosition, done);
            GlobalUnlock(FBlock->memory);
            FPosition += done;
        }
        if (read)
            *read = done;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        if (written)
            *written = 0;
        // A zero-byte write ends here without growing the block, even when the position is past
        // the end.
        if (count == 0)
            return S_OK;
        // Example: position 10 and count 20 on a 16-byte stream give end 30, so Resize grows the
        // block and the size to 30 before the copy.
        ULONGLONG end = FPosition + count;
        if (end > FBlock->size) {
            HRESULT hr = Resize(end);
            if (FAILED(hr))
                return hr;
        }
        auto data = static_cast<std::uint8_t*>(GlobalLock(FBlock->memory));
        if (!data)
            return E_UNEXPECTED;
        std::memcpy(data + FPosition, buffer, count);
        GlobalUnlock(FBlock->memory);
        FPosition = end;
        if (written)
            *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(FPosition);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(FBlock->size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // A position past the end is allowed, and the next write grows the stream to reach it. A
        // negative target fails and leaves the position unchanged.
        LONGLONG target = base + move.QuadPart;
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        FPosition = static_cast<ULONGLONG>(target);
        if (newPosition)
            newPosition->QuadPart = FPosition;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER newSize) override { return Resize(newSize.QuadPart); }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (!target)
            return STG_E_INVALIDPOINTER;
        // Example: size 100, position 40 and count 1000 give n 60. The Read below moves the
        // position by what it read, even if the target's Write then fails.
        ULONGLONG available = FPosition < FBlock->size ? FBlock->size - FPosition : 0;
        auto n = static_cast<ULONG>(std::min<ULONGLONG>({count.QuadPart, available, 0xFFFFFFFFull}));
        std::vector<std::uint8_t> bytes(n);
        ULONG got = 0, put = 0;
        HRESULT hr = Read(bytes.data(), n, &got);
        if (SUCCEEDED(hr))
            hr = target->Write(bytes.data(), got, &put);
        if (read)
            read->QuadPart = got;
        if (written)
            written->QuadPart = put;
        return hr;
    }

    // Writes go straight to the block, so there is nothing to commit or revert.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = FBlock->size;
        return S_OK;
    }

    HRESULT Clone(IStream** stream) override {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        // The clone shares the SharedBlock, and so the bytes and the size, but keeps its own
        // position, which starts as a copy of this one.
        auto clone = new (std::nothrow) HGlobalStream(FBlock);
        if (!clone)
            return E_OUTOFMEMORY;
        clone->FPosition = FPosition;
        *stream = clone;
        return S_OK;
    }

    HGLOBAL Memory() const { return FBlock->memory; }

private:
    // Grows the block only when the new size exceeds its GlobalSize. A smaller size just lowers
    // the stream's size and keeps the bytes. A locked movable block cannot grow, and that answers
    // E_OUTOFMEMORY.
    HRESULT Resize(ULONGLONG size) {
        if (size > MaxBlock)
            return STG_E_MEDIUMFULL;
        if (size > GlobalSize(FBlock->memory) &&
            !GlobalReAlloc(FBlock->memory, static_cast<SIZE_T>(size), GMEM_MOVEABLE))
            return E_OUTOFMEMORY;
        FBlock->size = size;
        return S_OK;
    }

    std::shared_ptr<SharedBlock> FBlock;
    ULONGLONG FPosition = 0;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    // Records whether this call allocated the block, so the failure path below frees only a block
    // of its own.
    bool made = !memory;
    if (!memory) {
        memory = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!memory)
            return E_OUTOFMEMORY;
    } else if (GlobalSize(memory) == 0 && !GlobalLock(memory)) {
        return E_INVALIDARG;
    } else if (GlobalSize(memory) == 0) {
        GlobalUnlock(memory);
    }
    auto block = std::make_shared<SharedBlock>();
    block->memory = memory;
    // Without deleteOnRelease the block outlives the stream, a new one too: its owner reaches it through
    // GetHGlobalFromStream (the clipboard takes blocks made that way).
    block->deleteOnRelease = deleteOnRelease != FALSE;
    block->size = GlobalSize(memory);
    auto created = new (std::nothrow) HGlobalStream(block);
    if (!created) {
        block->deleteOnRelease = made; // a failed call takes no block of the caller's
        return E_OUTOFMEMORY;
    }
    *stream = created;
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* memory) {
    if (!stream || !memory)
        return E_INVALIDARG;
    // Only CreateStreamOnHGlobal and Clone make HGlobalStream objects. Any other IStream fails the
    // cast and answers E_INVALIDARG.
    auto ours = dynamic_cast<HGlobalStream*>(stream);
    if (!ours)
        return E_INVALIDARG;
    *memory = ours->Memory();
    return S_OK;
}

HRESULT OleInitialize(LPVOID) {
    // The count is thread_local, so each thread gets S_OK from its own first call.
    return tOleInitCount++ == 0 ? S_OK : S_FALSE;
}

bool win32::OleInitializedOnThread() {
    return tOleInitCount > 0;
}

void OleUninitialize() {
    if (tOleInitCount > 0)
        --tOleInitCount;
}
