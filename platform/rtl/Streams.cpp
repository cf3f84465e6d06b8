// The framework's streams: the TStream helpers, handle and file streams, memory and string streams.
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/backend/file.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winerror.h"

namespace {

// Bytes moved per Read/Write call, which count in Integers.
constexpr Int64 kPiece = Int64(1) << 30;

// Splits the write so that each WriteBuffer count fits an Integer; for example, 3 GiB goes out as
// three pieces of 1 GiB, and a piece that falls short raises through WriteBuffer.
void WriteAll(TStream& stream, const void* data, Int64 size) {
    const Byte* p = static_cast<const Byte*>(data);
    while (size > 0) {
        const Int64 piece = std::min(size, kPiece);
        stream.WriteBuffer(p, static_cast<Integer>(piece));
        p += piece;
        size -= piece;
    }
}

// The reading counterpart of WriteAll: each piece goes through ReadBuffer, so a stream that ends
// before size bytes raises EReadError instead of leaving the rest of data unfilled.
void ReadAll(TStream& stream, void* data, Int64 size) {
    Byte* p = static_cast<Byte*>(data);
    while (size > 0) {
        const Int64 piece = std::min(size, kPiece);
        stream.ReadBuffer(p, static_cast<Integer>(piece));
        p += piece;
        size -= piece;
    }
}

} // namespace

// TStream

TStream::~TStream() = default;

// The older origins map onto TSeekOrigin by value: soFromBeginning 0, soFromCurrent 1 and
// soFromEnd 2 match soBeginning, soCurrent and soEnd.
Int64 TStream::Seek(Int64 offset, TSeekOriginWord origin) {
    return Seek(offset, static_cast<TSeekOrigin>(origin));
}

// A zero count never reaches Read. Any shorter answer raises, so callers can rely on the whole
// buffer being filled.
void TStream::ReadBuffer(void* buffer, Integer count) {
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(Consts::SReadError);
}

// Failure goes through the virtual RaiseWriteError, so a file stream can name its file and the
// system's reason instead of the bare message.
void TStream::WriteBuffer(const void* buffer, Integer count) {
    if (count != 0 && Write(buffer, count) != count)
        RaiseWriteError();
}

void TStream::RaiseWriteError() {
    throw EWriteError(Consts::SWriteError);
}

// With count <= 0 the source is rewound and its whole Size copied. The buffer is at most 0xF000
// bytes: a count of 100000 moves 61440 and then 38560. For an empty source, max(…, 1) still gives
// the vector one byte and the loop does not run.
Int64 TStream::CopyFrom(TStream& source, Int64 count) {
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const Int64 result = count;
    const Integer bufferSize = static_cast<Integer>(std::min<Int64>(count, 0xF000));
    std::vector<Byte> buffer(static_cast<size_t>(std::max(bufferSize, 1)));
    while (count > 0) {
        const Integer n = static_cast<Integer>(std::min<Int64>(count, bufferSize));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        count -= n;
    }
    // ReadBuffer and WriteBuffer raise on any shortfall, so returning here means every requested
    // byte was copied.
    return result;
}

// Seeks to the end to learn the size and then back, so the stream's position is the same
// afterwards.
Int64 TStream::Size() {
    const Int64 position = Seek(0, soCurrent);
    const Int64 size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

// A stream that cannot be resized ignores the request.
void TStream::SetSize(Int64) {}

// THandleStream

Integer THandleStream::Read(void* buffer, Integer count) {
    // A non-positive count never touches the handle. A failed read (negative) is answered as 0,
    // the same as the end of the file.
    if (count <= 0)
        return 0;
    const Integer n = FileRead(FHandle, buffer, static_cast<LongWord>(count));
    return n < 0 ? 0 : n;
}

Integer THandleStream::Write(const void* buffer, Integer count) {
    if (count <= 0)
        return 0;
    // The system error of a failed write is kept so that RaiseFileWriteError can report the
    // reason, such as a full disk.
    const Integer n = FileWrite(FHandle, buffer, static_cast<LongWord>(count));
    if (n < 0) {
        FWriteError = GetLastError();
        return 0;
    }
    return n;
}

// FileSeek answers the new position, which is what Seek promises.
Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin) {
    return FileSeek(FHandle, offset, origin);
}

void THandleStream::SetSize(Int64 newSize) {
    // The position moves to newSize before the file is cut, so it never points past the new end.
    Seek(newSize, soBeginning);
    int error = 0;
    if (!backend::TruncateFile(FHandle, newSize, &error))
        RaiseLastOSError(Win32ErrorFromErrno(error));
}

void THandleStream::RaiseFileWriteError(const String& fileName) {
    // With no recorded system error there is no reason to give, so the generic "Stream write
    // error" is raised instead.
    if (FWriteError == 0)
        TStream::RaiseWriteError();
    throw EWriteError(Consts::SFWriteErrorEx, {ExpandFileName(fileName), SysErrorMessage(FWriteError)});
}

// TFileStream

TFileStream::TFileStream(const String& fileName, Word mode) : THandleStream(-1), FFileName(fileName) {
    // fmCreate sets every bit of 0xFF00, so only a mode holding all of them creates the file; any
    // other mode opens an existing one.
    if ((mode & fmCreate) == fmCreate) {
        FHandle = FileCreate(fileName);
        if (FHandle < 0)
            throw EFCreateError(Consts::SFCreateErrorEx,
                                {ExpandFileName(fileName), SysErrorMessage(GetLastError())});
    } else {
        FHandle = FileOpen(fileName, mode);
        if (FHandle < 0)
            throw EFOpenError(Consts::SFOpenErrorEx,
                              {ExpandFileName(fileName), SysErrorMessage(GetLastError())});
    }
}

// -1 means no handle was obtained. A constructor that threw never reaches this destructor anyway.
TFileStream::~TFileStream() {
    if (FHandle >= 0)
        FileClose(FHandle);
}

void TFileStream::RaiseWriteError() {
    RaiseFileWriteError(FFileName);
}

// TAtomicFileStream

TAtomicFileStream::TAtomicFileStream(const String& fileName)
    : THandleStream(-1), FFileName(fileName), FSave(std::make_unique<backend::AtomicFile>()) {
    // On failure FSave is dropped so the destructor abandons nothing. The backend's errno becomes
    // the last error, so GetLastError gives the reason in the message.
    int error = 0;
    if (!backend::OpenAtomicFile(StringToUtf8(ExpandFileName(fileName)), *FSave, &error)) {
        FSave.reset();
        SetFileLastError(ExpandFileName(fileName), error);
        throw EFCreateError(Consts::SFCreateErrorEx,
                            {ExpandFileName(fileName), SysErrorMessage(GetLastError())});
    }
    // Writes go to the temporary file's descriptor. The target file is untouched until Commit.
    FHandle = FSave->fd;
}

TAtomicFileStream::~TAtomicFileStream() {
    // FSave is still set only when Commit never ran, so the temporary file is abandoned and the
    // old file stays as it was.
    if (FSave)
        backend::AbandonAtomicFile(*FSave);
}

void TAtomicFileStream::RaiseWriteError() {
    RaiseFileWriteError(FFileName);
}

// A large file goes to the disk while it is being written, a few megabytes at a time: the commit, which
// waits until the disk holds it all, then waits only for its last pieces.
Integer TAtomicFileStream::Write(const void* buffer, Integer count) {
    // Writeback is started every 8 MiB: with writes of 1 MiB each, the eighth one triggers it and
    // the count restarts.
    constexpr Int64 kSendBytes = Int64(8) << 20;
    const Integer n = THandleStream::Write(buffer, count);
    FUnsent += n;
    if (FUnsent >= kSendBytes && FHandle >= 0) {
        backend::StartWriteback(FHandle);
        FUnsent = 0;
    }
    return n;
}

void TAtomicFileStream::Commit() {
    // A second Commit does nothing.
    if (!FSave)
        return;
    // FSave is emptied before the commit is attempted, so the destructor abandons nothing whether
    // the commit succeeds or throws.
    const std::unique_ptr<backend::AtomicFile> save = std::move(FSave);
    // The descriptor no longer belongs to this stream. With -1, Write's writeback check is
    // skipped.
    FHandle = -1;
    int error = 0;
    if (!backend::CommitAtomicFile(*save, &error)) {
        SetLastError(Win32ErrorFromErrno(error));
        throw EFCreateError(Consts::SFCreateErrorEx,
                            {ExpandFileName(FFileName), SysErrorMessage(GetLastError())});
    }
}

// TCustomMemoryStream

Integer TCustomMemoryStream::Read(void* buffer, Integer count) {
    // A position before the start or at or past the end reads nothing. With FSize 10, position 7
    // and count 5, three bytes are copied and the position becomes 10.
    if (FPosition < 0 || count <= 0 || FPosition >= FSize)
        return 0;
    const Integer n = static_cast<Integer>(std::min<Int64>(FSize - FPosition, count));
    std::memcpy(buffer, static_cast<Byte*>(FMemory) + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

// The position is not clamped: it may go past the end, where a later Write fills the gap with
// zeros, or below zero, where reads and writes do nothing.
Int64 TCustomMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
    switch (origin) {
    case soBeginning:
        FPosition = offset;
        break;
    case soCurrent:
        FPosition += offset;
        break;
    case soEnd:
        FPosition = FSize + offset;
        break;
    }
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) {
    // Writes the whole contents regardless of the stream's position, in pieces that fit the
    // target's Integer counts.
    WriteAll(stream, FMemory, FSize);
}

// The file is replaced only once the whole of the stream is on the disk: a save that fails (a full disk)
// leaves the old file as it was and no part of the new one.
void TCustomMemoryStream::SaveToFile(const String& fileName) {
    TAtomicFileStream stream(fileName);
    SaveToStream(stream);
    stream.Commit();
}

// Only the memory and size change. The position is left for the caller to adjust.
void TCustomMemoryStream::SetPointer(void* memory, Int64 size) {
    FMemory = memory;
    FSize = size;
}

// TMemoryStream

namespace {
// Capacities are whole blocks of this size.
constexpr Int64 kMemoryDelta = 0x2000;
} // namespace

TMemoryStream::~TMemoryStream() = default;

// A negative position or a non-positive count writes nothing. Capacity example: at capacity 8192,
// a write ending at 8193 asks for max(8193, 12288), which SetCapacity rounds up to 16384.
Integer TMemoryStream::Write(const void* buffer, Integer count) {
    if (FPosition < 0 || count <= 0)
        return 0;
    const Int64 end = FPosition + count;
    if (end > FSize) {
        // Growing by half again each time keeps many small writes linear in the total size.
        if (end > Capacity())
            SetCapacity(std::max(end, Capacity() + Capacity() / 2));
        // A write past the end leaves a gap of zeros, not of bytes an earlier, larger size left behind.
        if (FPosition > FSize)
            std::memset(static_cast<Byte*>(FMemory) + FSize, 0, static_cast<size_t>(FPosition - FSize));
        FSize = end;
    }
    // This runs after any growth, because SetCapacity may have moved the block and FMemory now
    // points at the new one.
    std::memcpy(static_cast<Byte*>(FMemory) + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

void TMemoryStream::SetSize(Int64 newSize) {
    // A negative size is taken as zero. SetCapacity trims FSize when shrinking; bytes gained are
    // zeroed below.
    newSize = std::max<Int64>(newSize, 0);
    const Int64 oldPosition = FPosition;
    const Int64 oldSize = FSize;
    SetCapacity(newSize);
    if (newSize > oldSize)
        std::memset(static_cast<Byte*>(FMemory) + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    FSize = newSize;
    // A position left beyond the new end is moved to the end.
    if (oldPosition > newSize)
        Seek(0, soEnd);
}

void TMemoryStream::Clear() {
    // Frees the block; SetCapacity(0) also sets the memory pointer and size to null and 0.
    SetCapacity(0);
    FSize = 0;
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // The source is read from its start. SetSize zero-fills the block before ReadAll overwrites
    // it, and a source shorter than its Size raises.
    stream.SetPosition(0);
    const Int64 count = stream.Size();
    SetSize(count);
    FPosition = 0;
    ReadAll(stream, FMemory, count);
}

void TMemoryStream::LoadFromFile(const String& fileName) {
    // Others may read the file while it loads but not write it.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TMemoryStream::FreeBlock::operator()(void* p) const noexcept {
    // The block comes from realloc, so it must be released with free, not delete.
    std::free(p);
}

void TMemoryStream::SetCapacity(Int64 newCapacity) {
    // Capacities round up to whole 8 KiB blocks: 1 becomes 8192, 8192 stays 8192 and 8193 becomes
    // 16384.
    newCapacity = std::max<Int64>(newCapacity, 0);
    if (newCapacity > 0)
        newCapacity = (newCapacity + kMemoryDelta - 1) / kMemoryDelta * kMemoryDelta;
    if (newCapacity == 0) {
        FBuffer.reset();
    } else if (newCapacity != FCapacity) {
        // On a platform whose size_t is narrower than Int64, a capacity that does not fit is
        // refused before realloc sees a cut-down size.
        if (static_cast<std::uint64_t>(newCapacity) > std::numeric_limits<size_t>::max())
            throw EStreamError(Consts::SMemoryStreamError);
        // When realloc fails, the old block is still owned by FBuffer and the contents survive the
        // exception.
        void* grown = std::realloc(FBuffer.get(), static_cast<size_t>(newCapacity));
        if (!grown)
            throw EStreamError(Consts::SMemoryStreamError);
        (void)FBuffer.release();
        FBuffer.reset(static_cast<Byte*>(grown));
    }
    // This is set even when the block did not change, such as when the rounded size equals the old
    // one.
    FCapacity = newCapacity;
    // A smaller capacity cuts the contents short.
    SetPointer(FBuffer.get(), std::min(FSize, newCapacity));
}

// TStringStream

TStringStream::TStringStream() : FEncoding(TEncoding::Default()) {}

// A null encoding means the default one.
TStringStream::TStringStream(const String& text, TEncoding* encoding)
    : FEncoding(encoding ? encoding : TEncoding::Default()) {
    WriteString(text);
    // The text is written from position 0 and the position then rewound, so reads start at the
    // text's first byte.
    FPosition = 0;
}

String TStringStream::DataString() {
    // Decodes the whole contents, whatever the position.
    return FEncoding->GetString(static_cast<const Byte*>(FMemory), static_cast<size_t>(FSize));
}

// count is in bytes, not characters. Nothing is read from a position outside the contents, and at
// most the bytes up to the end are decoded.
String TStringStream::ReadString(Integer count) {
    if (FPosition < 0 || count <= 0 || FPosition >= FSize)
        return String();
    const Int64 n = std::min<Int64>(FSize - FPosition, count);
    const String text =
        FEncoding->GetString(static_cast<const Byte*>(FMemory) + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return text;
}

void TStringStream::WriteString(const String& text) {
    // Encodes and writes at the position, overwriting what is there and growing the stream past
    // its end as Write does.
    const TBytes bytes = FEncoding->GetBytes(text);
    WriteAll(*this, bytes.data(), static_cast<Int64>(bytes.size()));
}
