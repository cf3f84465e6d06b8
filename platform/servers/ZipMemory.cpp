// minizip's file functions over bytes held in memory (ZipMemory.h).
#include "platform/servers/ZipMemory.h"

#include <algorithm>
#include <cstring>

namespace servers {

namespace {

// One open handle on the caller's string, with its own read and write position. Each open makes a
// new one, which MemoryClose deletes.
struct MemoryFile {
    std::string* bytes;
    ZPOS64_T position = 0;
    bool writable = false;
};

// Writes are allowed only when minizip opens with the create flag. Any other open makes a handle
// whose writes all return 0, so minizip sees them fail.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int mode) {
    return new MemoryFile{static_cast<std::string*>(opaque), 0, (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0};
}

// Any open that asks to write gets null, so minizip's open call fails before a write can reach the
// bytes.
voidpf ZCALLBACK MemoryOpenForReading(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0)
        return nullptr;
    return new MemoryFile{static_cast<std::string*>(opaque)};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    // The position is clamped to the size, so a position past the end reads nothing instead of
    // wrapping the unsigned subtraction. For example, size 10 and position 12 give 0 available
    // bytes.
    const ZPOS64_T available = file->bytes->size() - std::min<ZPOS64_T>(file->position, file->bytes->size());
    const uLong count = uLong(std::min<ZPOS64_T>(available, size));
    std::memcpy(buffer, file->bytes->data() + file->position, count);
    file->position += count;
    return count;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    if (!file->writable)
        return 0;
    // A write that runs past the end grows the string; one inside it overwrites in place. For
    // example, size 100, position 90 and 20 bytes resize the string to 110.
    if (file->position + size > file->bytes->size())
        file->bytes->resize(file->position + size);
    std::memcpy(file->bytes->data() + file->position, buffer, size);
    file->position += size;
    return size;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->position;
}

// The offset is unsigned, so a seek only moves forward from its base. A target beyond the end
// answers -1, and seeking exactly to the end is allowed. Checking the offset alone first keeps
// base + offset from wrapping round for a huge offset.
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->bytes->size();
    if (offset > file->bytes->size() || base + offset > file->bytes->size())
        return -1;
    file->position = base + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream) {
    delete static_cast<MemoryFile*>(stream);
    return 0;
}

// No error is ever recorded, so this always reports 0.
int ZCALLBACK MemoryError(voidpf, voidpf) {
    return 0;
}

// Both public entries use this, and they differ only in the open function.
zlib_filefunc64_def MemoryFunctions(open64_file_func open, const std::string& bytes) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = open;
    functions.zread_file = MemoryRead;
    functions.zwrite_file = MemoryWrite;
    functions.ztell64_file = MemoryTell;
    functions.zseek64_file = MemorySeek;
    functions.zclose_file = MemoryClose;
    functions.zerror_file = MemoryError;
    // Read-only callers are kept from writing by MemoryOpenForReading, not by the pointer's type.
    functions.opaque = const_cast<std::string*>(&bytes);
    return functions;
}

} // namespace

zlib_filefunc64_def ZipMemoryFunctions(std::string& bytes) {
    return MemoryFunctions(MemoryOpen, bytes);
}

zlib_filefunc64_def ZipMemoryReadFunctions(const std::string& bytes) {
    return MemoryFunctions(MemoryOpenForReading, bytes);
}

} // namespace servers
