// Metafile handles: enhanced and Windows metafiles kept as GDI objects, their bytes given and taken
// back, copied, and played through the metafile player.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/backend/file.h"
#include "platform/codecs/Metafile.h"
#include "platform/rtl/UString.h"
#include "platform/win32/gdi_private.h"
#include "platform/win32/metafile.h"

namespace gdi {

namespace {

// A metafile's bytes as read: every record was checked to lie within them when they were set.
struct MetafileObject : Object {
    codecs::Metafile metafile;
};

HGDIOBJ AddMetafile(const BYTE* data, UINT size, codecs::MetafileKind kind) {
    if (!data || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // SetMetaFileBitsEx takes the metafile after a placeable header, never the header itself.
    auto read = codecs::DecodeMetafile(codecs::ByteSpan(data, size), codecs::MetafileSize::Optional);
    if (!read || read.Value().kind != kind || read.Value().placeable) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto object = std::make_shared<MetafileObject>();
    object->type = kind == codecs::MetafileKind::Enhanced ? OBJ_ENHMETAFILE : OBJ_METAFILE;
    object->metafile = std::move(read.Value());
    return AddObject(std::move(object));
}

std::shared_ptr<MetafileObject> FindMetafile(HGDIOBJ handle, DWORD type) {
    return Find<MetafileObject>(handle, type);
}

// Up to size bytes of data into buffer; with no buffer, how many there are.
UINT Give(const void* data, std::size_t dataSize, UINT size, void* buffer) {
    if (!buffer)
        return static_cast<UINT>(dataSize);
    const std::size_t count = std::min<std::size_t>(size, dataSize);
    std::memcpy(buffer, data, count);
    return static_cast<UINT>(count);
}

// A copy of the metafile, in memory or written to the file named first.
HGDIOBJ CopyMetafile(HGDIOBJ handle, DWORD type, LPCWSTR fileName) {
    std::shared_ptr<MetafileObject> source = FindMetafile(handle, type);
    if (!source)
        return nullptr;
    const codecs::Bytes& bytes = source->metafile.bytes;
    if (fileName) {
        int error = 0;
        if (!backend::WriteFileAtomically(StringToUtf8(StringView(fileName)),
                                          std::string(bytes.begin(), bytes.end()), &error)) {
            SetLastError(Win32ErrorFromErrno(error));
            return nullptr;
        }
    }
    auto copy = std::make_shared<MetafileObject>();
    copy->type = type;
    copy->metafile = source->metafile;
    return AddObject(std::move(copy));
}

BOOL DeleteMetafile(HGDIOBJ handle, DWORD type) {
    if (!FindMetafile(handle, type))
        return FALSE;
    RemoveObject(handle);
    return TRUE;
}

} // namespace

} // namespace gdi

using namespace gdi;

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
    return static_cast<HENHMETAFILE>(AddMetafile(data, size, codecs::MetafileKind::Enhanced));
}

UINT GetEnhMetaFileBits(HENHMETAFILE handle, UINT size, LPBYTE buffer) {
    std::shared_ptr<MetafileObject> object = FindMetafile(handle, OBJ_ENHMETAFILE);
    if (!object)
        return 0;
    const codecs::Bytes& bytes = object->metafile.bytes;
    return Give(bytes.data(), bytes.size(), size, buffer);
}

UINT GetEnhMetaFileHeader(HENHMETAFILE handle, UINT size, ENHMETAHEADER* header) {
    std::shared_ptr<MetafileObject> object = FindMetafile(handle, OBJ_ENHMETAFILE);
    if (!object)
        return 0;
    // The header record is the first; its size was checked against the file when it was read.
    const codecs::Bytes& bytes = object->metafile.bytes;
    std::uint32_t recordSize = 0;
    std::memcpy(&recordSize, bytes.data() + 4, 4);
    const std::size_t available = std::min<std::size_t>({recordSize, bytes.size(), sizeof(ENHMETAHEADER)});
    if (header && size > available)
        std::memset(header, 0, std::min<std::size_t>(size, sizeof(ENHMETAHEADER)));
    return Give(bytes.data(), available, size, header);
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE handle, const RECT* rect) {
    std::shared_ptr<MetafileObject> object = FindMetafile(handle, OBJ_ENHMETAFILE);
    if (!object || !rect)
        return FALSE;
    return PlayMetafile(dc, object->metafile, *rect);
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE handle, LPCWSTR fileName) {
    return static_cast<HENHMETAFILE>(CopyMetafile(handle, OBJ_ENHMETAFILE, fileName));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE handle) {
    return DeleteMetafile(handle, OBJ_ENHMETAFILE);
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
    return static_cast<HMETAFILE>(AddMetafile(data, size, codecs::MetafileKind::Windows));
}

UINT GetMetaFileBitsEx(HMETAFILE handle, UINT size, LPVOID buffer) {
    std::shared_ptr<MetafileObject> object = FindMetafile(handle, OBJ_METAFILE);
    if (!object)
        return 0;
    const codecs::Bytes& bytes = object->metafile.bytes;
    return Give(bytes.data(), bytes.size(), size, buffer);
}

BOOL PlayMetaFile(HDC dc, HMETAFILE handle) {
    std::shared_ptr<MetafileObject> object = FindMetafile(handle, OBJ_METAFILE);
    if (!object)
        return FALSE;
    return PlayMetafileInDCMapping(dc, object->metafile);
}

HMETAFILE CopyMetaFileW(HMETAFILE handle, LPCWSTR fileName) {
    return static_cast<HMETAFILE>(CopyMetafile(handle, OBJ_METAFILE, fileName));
}

BOOL DeleteMetaFile(HMETAFILE handle) {
    return DeleteMetafile(handle, OBJ_METAFILE);
}
