// Reading metafiles: the headers of enhanced and Windows metafiles, and the chain of records checked
// against the file before anything plays them.
#include "platform/codecs/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/codecs/Bytes.h"
#include "platform/rtl/Consts.h"

namespace codecs {

namespace {

using detail::ByteReader;
using detail::Fail;

constexpr std::uint32_t EnhancedHeaderType = 1; // EMR_HEADER
constexpr std::uint32_t EnhancedEofType = 14;   // EMR_EOF
constexpr std::uint32_t EnhancedSignature = 0x464D4520;
constexpr std::size_t EnhancedHeaderSize = 88; // up to and including the reference device's millimetres

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t WindowsHeaderSize = 18;
constexpr std::uint32_t WindowsEofFunction = 0x0000;
constexpr std::uint32_t SetWindowOrgFunction = 0x020B;
constexpr std::uint32_t SetWindowExtFunction = 0x020C;

std::uint16_t U16At(ByteSpan data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}
std::uint32_t U32At(ByteSpan data, std::size_t at) {
    return static_cast<std::uint32_t>(U16At(data, at)) |
           (static_cast<std::uint32_t>(U16At(data, at + 2)) << 16);
}

bool IsEnhanced(ByteSpan data) {
    return data.size() >= 44 && U32At(data, 0) == EnhancedHeaderType && U32At(data, 40) == EnhancedSignature;
}

bool IsPlaceable(ByteSpan data) {
    return data.size() >= 4 && U32At(data, 0) == PlaceableKey;
}

bool IsStandardWindows(ByteSpan data) {
    if (data.size() < 6)
        return false;
    const std::uint16_t type = U16At(data, 0), headerWords = U16At(data, 2), version = U16At(data, 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

[[noreturn]] void Corrupt() {
    Fail(CodecErrorKind::Corrupt, Consts::SInvalidMetafile);
}

// The records of an enhanced metafile from its header to the end record, which must be there.
std::size_t CheckEnhancedRecords(ByteSpan data, std::size_t first) {
    std::size_t at = first;
    for (;;) {
        if (data.size() - at < 8)
            Fail(CodecErrorKind::Truncated, Consts::SInvalidMetafile);
        const std::uint32_t type = U32At(data, at), size = U32At(data, at + 4);
        if (size < 8 || size % 4 != 0)
            Corrupt();
        if (size > data.size() - at)
            Fail(CodecErrorKind::Truncated, Consts::SInvalidMetafile);
        at += size;
        if (type == EnhancedEofType)
            return at;
    }
}

Metafile ReadEnhanced(ByteSpan data) {
    ByteReader reader(data, Consts::SInvalidMetafile);
    Metafile file;
    file.kind = MetafileKind::Enhanced;
    reader.U32();
    const std::uint32_t headerSize = reader.U32();
    if (headerSize < EnhancedHeaderSize || headerSize % 4 != 0)
        Corrupt();
    reader.Need(headerSize - 8);
    reader.Skip(16); // the bounds in reference device pixels: the frame says the same more exactly
    file.frame = {reader.I32(), reader.I32(), reader.I32(), reader.I32()};
    reader.Skip(8); // signature, version
    const std::uint32_t totalBytes = reader.U32();
    reader.Skip(4); // the record count: the end record ends the records, whatever this says
    file.handles = reader.U32() & 0xFFFF;
    reader.Skip(12); // description, palette entries
    file.deviceWidth = reader.I32();
    file.deviceHeight = reader.I32();
    file.millimetersWidth = reader.I32();
    file.millimetersHeight = reader.I32();
    if (file.deviceWidth <= 0 || file.deviceHeight <= 0 || file.millimetersWidth <= 0 ||
        file.millimetersHeight <= 0)
        Corrupt();
    // A frame is inclusive; one of no width or height, or a reversed one, shows nothing.
    if (std::int64_t{file.frame.right} - file.frame.left <= 0 ||
        std::int64_t{file.frame.bottom} - file.frame.top <= 0)
        Corrupt();
    // The header's byte count may leave out trailing bytes; one that claims more than is there is a cut file.
    if (totalBytes > data.size())
        Fail(CodecErrorKind::Truncated, Consts::SInvalidMetafile);
    const ByteSpan used = data.first(std::max<std::size_t>(totalBytes, headerSize));
    file.records = headerSize;
    const std::size_t end = CheckEnhancedRecords(used, headerSize);
    file.bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(end));
    return file;
}

// The records of a Windows metafile from start to the end record; the first window origin and extent
// set are kept for a standard metafile's box.
std::size_t CheckWindowsRecords(ByteSpan data, std::size_t start, Metafile& file, bool& hasExtent) {
    std::size_t at = start;
    bool hasOrigin = false;
    for (;;) {
        if (data.size() - at < 6)
            Fail(CodecErrorKind::Truncated, Consts::SInvalidMetafile);
        const std::uint64_t size = std::uint64_t{U32At(data, at)} * 2;
        const std::uint16_t function = U16At(data, at + 4);
        if (size < 6)
            Corrupt();
        if (size > data.size() - at)
            Fail(CodecErrorKind::Truncated, Consts::SInvalidMetafile);
        if (size >= 10 && (function == SetWindowOrgFunction || function == SetWindowExtFunction)) {
            // Both store y before x.
            const auto y = static_cast<std::int16_t>(U16At(data, at + 6));
            const auto x = static_cast<std::int16_t>(U16At(data, at + 8));
            if (function == SetWindowOrgFunction && !hasOrigin) {
                hasOrigin = true;
                file.box.left = x;
                file.box.top = y;
            } else if (function == SetWindowExtFunction && !hasExtent) {
                hasExtent = true;
                file.box.right = x;
                file.box.bottom = y;
            }
        }
        at += static_cast<std::size_t>(size);
        if (function == WindowsEofFunction)
            return at;
    }
}

Metafile ReadWindows(ByteSpan data, MetafileSize size) {
    ByteReader reader(data, Consts::SInvalidMetafile);
    Metafile file;
    file.kind = MetafileKind::Windows;
    const bool placeable = IsPlaceable(data);
    file.placeable = placeable;
    if (placeable) {
        reader.Skip(6);
        const auto left = static_cast<std::int16_t>(reader.U16());
        const auto top = static_cast<std::int16_t>(reader.U16());
        const auto right = static_cast<std::int16_t>(reader.U16());
        const auto bottom = static_cast<std::int16_t>(reader.U16());
        file.box = {left, top, right, bottom};
        file.unitsPerInch = reader.U16();
        reader.Skip(6); // reserved, checksum: files in use carry wrong checksums, so it decides nothing
        if (file.unitsPerInch == 0 || file.box.right == file.box.left || file.box.bottom == file.box.top)
            Corrupt();
    }
    const std::size_t header = reader.Position();
    reader.Need(WindowsHeaderSize);
    if (!IsStandardWindows(data.subspan(header)))
        Corrupt();
    reader.Skip(10);
    file.handles = reader.U16();
    file.records = header + WindowsHeaderSize;
    bool hasExtent = false;
    Metafile found; // the standard metafile's window, read as the records are checked
    const std::size_t end = CheckWindowsRecords(data, file.records, found, hasExtent);
    if (!placeable) {
        // Without a placeable header the window the records set is the picture, at screen resolution.
        const bool sized = hasExtent && found.box.right != 0 && found.box.bottom != 0;
        if (!sized && size == MetafileSize::Required)
            Corrupt();
        if (!sized)
            found.box = {};
        file.box = {found.box.left, found.box.top, found.box.left + found.box.right,
                    found.box.top + found.box.bottom};
        file.unitsPerInch = 96;
    }
    file.bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(end));
    return file;
}

int HimetricOf(std::int64_t units, std::int64_t perInch) {
    const double value =
        std::round(static_cast<double>(std::llabs(units)) * 2540.0 / static_cast<double>(perInch));
    return static_cast<int>(std::min(value, 2147483647.0));
}

} // namespace

int Metafile::HimetricWidth() const {
    if (kind == MetafileKind::Enhanced)
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{frame.right} - frame.left, 2147483647));
    return HimetricOf(std::int64_t{box.right} - box.left, unitsPerInch);
}

int Metafile::HimetricHeight() const {
    if (kind == MetafileKind::Enhanced)
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{frame.bottom} - frame.top, 2147483647));
    return HimetricOf(std::int64_t{box.bottom} - box.top, unitsPerInch);
}

bool Metafile::NextRecord(std::size_t& offset, MetafileRecord& record) const {
    const bool enhanced = kind == MetafileKind::Enhanced;
    const std::size_t headerSize = enhanced ? 8 : 6;
    if (offset >= bytes.size() || bytes.size() - offset < headerSize)
        return false;
    const ByteSpan data(bytes);
    record.offset = offset;
    if (enhanced) {
        record.type = U32At(data, offset);
        record.size = U32At(data, offset + 4);
    } else {
        record.type = U16At(data, offset + 4);
        record.size = static_cast<std::size_t>(std::uint64_t{U32At(data, offset)} * 2);
    }
    // Checked when the file was read; checked again so that a record can never reach past the bytes.
    if (record.size < headerSize || record.size > bytes.size() - offset)
        return false;
    offset += record.size;
    return true;
}

bool IsMetafile(ByteSpan data) {
    return IsEnhanced(data) || IsPlaceable(data) || IsStandardWindows(data);
}

Result<Metafile> DecodeMetafile(ByteSpan data, MetafileSize size) {
    return detail::Guarded<Metafile>(Consts::SInvalidMetafile, [&] {
        if (IsEnhanced(data))
            return ReadEnhanced(data);
        if (IsPlaceable(data) || IsStandardWindows(data))
            return ReadWindows(data, size);
        Fail(CodecErrorKind::NotThisFormat, Consts::SInvalidMetafile);
    });
}

} // namespace codecs
