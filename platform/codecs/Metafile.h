// Metafiles: enhanced metafiles and Windows metafiles (placeable or standard) checked and split into
// their records, with the size their headers give. Playing the records onto a DC is the GDI's part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/codecs/Image.h"

namespace codecs {

enum class MetafileKind {
    Enhanced, // a header record, then records of 32-bit type and size
    Windows,  // an optional placeable header, a metafile header, then records sized in 16-bit words
};

// The header a placeable Windows metafile has before the metafile itself.
inline constexpr std::size_t PlaceableHeaderSize = 22;

struct MetafileRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// One record: its type (an enhanced record type or a Windows metafile function number) and where its
// bytes are in the file, header included.
struct MetafileRecord {
    std::uint32_t type = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct Metafile {
    MetafileKind kind = MetafileKind::Enhanced;
    Bytes bytes;               // the file, up to its last record
    std::size_t records = 0;   // where the first record after the headers starts
    std::uint32_t handles = 0; // size of the object table the records index
    // Enhanced: the picture frame in 0.01 mm, inclusive, and the reference device it was recorded on.
    MetafileRect frame;
    std::int32_t deviceWidth = 0; // pixels
    std::int32_t deviceHeight = 0;
    std::int32_t millimetersWidth = 0;
    std::int32_t millimetersHeight = 0;
    // Windows: the picture's box in logical units and how many of them make an inch; a standard
    // metafile has its window as its box and is measured at 96 units an inch.
    MetafileRect box;
    int unitsPerInch = 0;
    bool placeable = false; // a Windows metafile with a placeable header before it

    // The picture's size in 0.01 mm.
    int HimetricWidth() const;
    int HimetricHeight() const;
    // The next record from offset (records to start with), or false after the last one. The records
    // were checked when the file was read: each lies wholly within bytes.
    bool NextRecord(std::size_t& offset, MetafileRecord& record) const;
    ByteSpan RecordBytes(const MetafileRecord& record) const {
        return ByteSpan(bytes).subspan(record.offset, record.size);
    }
};

// Whether the bytes start like an enhanced or a Windows metafile.
bool IsMetafile(ByteSpan data);

// Whether a standard Windows metafile must give its size by a window extent record. A picture needs it;
// a metafile handle, played through a DC's own mapping, does not, and then has an empty box.
enum class MetafileSize { Required, Optional };

// Reads a metafile: its headers, then every record's size checked against the file up to the end
// record. NotThisFormat for other bytes, Truncated when a record runs past the data or the end record
// is missing, Corrupt for a header that contradicts itself or a picture of no size.
Result<Metafile> DecodeMetafile(ByteSpan data, MetafileSize size = MetafileSize::Required);

} // namespace codecs
