// What the picture classes share: global-memory streams of their bytes, GDI+ decoding, loading from
// resources.
#include "render/PictureStream.h"

#include <cstring>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Object.h"
#include "platform/win32/winuser.h"

namespace render {

ComRef<IStream> NewPictureStream(TMemoryStream& bytes, HRESULT& result) {
    auto size = static_cast<SIZE_T>(bytes.Size());
    // CreateStreamOnHGlobal works on a block from GlobalAlloc with GMEM_MOVEABLE.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr)
        throw Exception(Consts::SImageAllocError);
    // Empty bytes skip the lock and copy; the block is still handed to the stream.
    if (size > 0) {
        void* memory = GlobalLock(block);
        if (memory == nullptr) {
            GlobalFree(block);
            throw Exception(Consts::SImageAllocError);
        }
        std::memcpy(memory, bytes.Memory(), size);
        GlobalUnlock(block);
    }
    ComRef<IStream> stream;
    // TRUE makes the stream free the block when its last reference is released; when the call
    // fails the stream has not taken the block, so it is freed here.
    result = CreateStreamOnHGlobal(block, TRUE, stream.Put());
    if (FAILED(result)) {
        stream.Reset();
        GlobalFree(block);
    }
    return stream;
}

std::unique_ptr<TGPImage> DecodePicture(TMemoryStream& bytes) {
    HRESULT result = S_OK;
    ComRef<IStream> stream = NewPictureStream(bytes, result);
    // The HRESULT is not looked at: only a missing stream gives null.
    if (!stream)
        return nullptr;
    // GDI+ reads the whole stream at once; the image keeps its own copy of the pixels.
    return std::unique_ptr<TGPImage>(new TGPImage(stream.Get()));
}

bool ReadRCData(NativeUInt instance, LPCWSTR name, TMemoryStream& bytes) {
    auto module = reinterpret_cast<HMODULE>(instance);
    // A resource belongs to its module and needs no freeing; LockResource only gives its address.
    HRSRC resource = FindResourceW(module, name, RT_RCDATA);
    if (resource == nullptr)
        return false;
    const void* data = LockResource(LoadResource(module, resource));
    DWORD size = SizeofResource(module, resource);
    // Bytes are cleared only once the resource exists, so a missing one leaves them untouched; an
    // empty resource still answers true with no bytes.
    bytes.Clear();
    if (data != nullptr && size > 0)
        bytes.WriteBuffer(data, static_cast<Integer>(size));
    // Rewound so that the loader reads from the first byte.
    bytes.SetPosition(0);
    return true;
}

void LoadResourcePicture(NativeUInt instance, Integer resID, const std::function<void(TStream&)>& load) {
    TMemoryStream bytes;
    // MAKEINTRESOURCEW turns the number into a resource name and needs it as a pointer-width
    // integer.
    if (!ReadRCData(instance, MAKEINTRESOURCEW(static_cast<std::uintptr_t>(resID)), bytes))
        throw EResNotFound(Consts::SResNotFound, {IntToStr(resID)});
    load(bytes);
}

void LoadResourcePicture(NativeUInt instance, const String& resName, MissingResource missing,
                         const std::function<void(TStream&)>& load) {
    TMemoryStream bytes;
    if (ReadRCData(instance, resName.c_str(), bytes))
        load(bytes);
    else if (missing == MissingResource::Raise)
        throw EResNotFound(Consts::SResNotFound, {resName});
}

UrlKind SplitPictureUrl(const String& url, String& rest) {
    auto startsWith = [&url](StringView prefix) {
        if (url.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            Char c = url[i];
            if (c >= u'a' && c <= u'z')
                c = static_cast<Char>(c - u'a' + u'A');
            if (c != prefix[i])
                return false;
        }
        return true;
    };
    if (startsWith(u"RES://")) {
        rest = url.substr(6);
        return UrlKind::Resource;
    }
    if (startsWith(u"FILE://")) {
        rest = url.substr(7);
        return UrlKind::File;
    }
    // Other addresses give an empty rest.
    rest.clear();
    return UrlKind::Other;
}

} // namespace render
