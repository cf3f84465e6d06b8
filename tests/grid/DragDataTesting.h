// A data object for the drag-and-drop tests that serves the blocks the test gives it, well-formed or not,
// as another program's drag would; and the blocks of files, columns and cells such drags carry.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/Interfaced.h"
#include "platform/rtl/UString.h"
#include "platform/win32/ole/dragdrop.h"

namespace drag_testing {

using Bytes = std::vector<BYTE>;

// Each call to GetData hands out a new copy of a block; reference counting comes from
// TInterfacedObject. Only GetData and EnumFormatEtc ever answer with data, and the other
// IDataObject methods refuse.
class TTestDataObject : public TInterfacedObject, public IDataObject {
public:
    // Formats in the order given; a block of the format 0 makes EnumFormatEtc fail.
    explicit TTestDataObject(std::vector<std::pair<UINT, Bytes>> blocks) : FBlocks(std::move(blocks)) {}

    // Only IUnknown and IDataObject are answered, both with the same IDataObject pointer. The
    // reference is counted before the pointer is handed out. Any other interface gets null and
    // E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return InterfaceAddRef(); }
    ULONG Release() override { return InterfaceRelease(); }
    // The medium is cleared first, so on failure the caller holds an empty medium. The first block
    // whose id matches is served, so a later block with the same id is never reached. Each call
    // allocates a new movable global block for the caller to free. An empty block still answers
    // S_OK, with a zero-byte block and no copy.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        *medium = STGMEDIUM{};
        for (const auto& [id, bytes] : FBlocks)
            if (id == format->cfFormat) {
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
                if (!bytes.empty())
                    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
                GlobalUnlock(block);
                medium->tymed = TYMED_HGLOBAL;
                medium->hGlobal = block;
                return S_OK;
            }
        return DV_E_FORMATETC;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    // This refuses even formats the object holds, so a reader that checks with QueryGetData before
    // calling GetData finds nothing.
    HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    // A block of format 0 anywhere in the list fails the whole enumeration and leaves the
    // enumerator null. Otherwise a new enumerator gets a snapshot of every block's format,
    // duplicates included.
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** enumerator) override {
        *enumerator = nullptr;
        for (const auto& block : FBlocks)
            if (block.first == 0)
                return E_FAIL;
        *enumerator = new TList(FBlocks);
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // Enumerates the formats taken at construction, each as content aspect, every index -1 and
    // HGLOBAL storage. FNext is the cursor that Next moves and Reset rewinds.
    class TList : public ComObject<IEnumFORMATETC> {
    public:
        explicit TList(const std::vector<std::pair<UINT, Bytes>>& blocks) {
            for (const auto& block : blocks)
                FFormats.push_back(FORMATETC{static_cast<CLIPFORMAT>(block.first), nullptr, DVASPECT_CONTENT,
                                             -1, TYMED_HGLOBAL});
        }
        // No interface is answered, not even IUnknown.
        HRESULT QueryInterface(REFIID, void** object) override {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Copies up to count formats from the cursor. For example, with 3 formats, Next(2) gives 2
        // and S_OK, the next Next(2) gives 1 and S_FALSE, and later calls give 0 and S_FALSE. The
        // fetched pointer may be null.
        HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
            ULONG copied = 0;
            while (copied < count && FNext < FFormats.size())
                formats[copied++] = FFormats[FNext++];
            if (fetched != nullptr)
                *fetched = copied;
            return copied == count ? S_OK : S_FALSE;
        }
        // Skip and Clone are unsupported, so only Next and Reset move the cursor.
        HRESULT Skip(ULONG) override { return E_NOTIMPL; }
        HRESULT Reset() override {
            FNext = 0;
            return S_OK;
        }
        HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

    private:
        std::vector<FORMATETC> FFormats;
        std::size_t FNext = 0;
    };

    std::vector<std::pair<UINT, Bytes>> FBlocks;
};

// A data object the caller releases.
inline TTestDataObject* DataObject(std::vector<std::pair<UINT, Bytes>> blocks) {
    // The one AddRef here is the caller's reference.
    auto* data = new TTestDataObject(std::move(blocks));
    data->AddRef();
    return data;
}

inline Bytes UnicodeText(const String& text) {
    // The buffer holds one Char more than the text, zero-filled, so the text ends in a zero Char;
    // "abc" takes 4 Chars, 8 bytes.
    Bytes bytes((text.size() + 1) * sizeof(Char), 0);
    std::memcpy(bytes.data(), text.data(), text.size() * sizeof(Char));
    return bytes;
}

// A CF_HDROP block of the names (UTF-16, or 8-bit), each ending in a zero and the list in one more.
inline Bytes FileList(const std::vector<std::string>& names, bool wide = true) {
    DROPFILES head{};
    // The names start right after the header, since pFiles is the header's own size.
    head.pFiles = sizeof head;
    head.fWide = wide ? TRUE : FALSE;
    Bytes bytes(sizeof head);
    std::memcpy(bytes.data(), &head, sizeof head);
    auto add = [&](const std::string& name) {
        if (wide) {
            for (Char c : Utf8ToString(name)) {
                // Each UTF-16 unit is written low byte first, and two zero bytes end the name.
                bytes.push_back(static_cast<BYTE>(c & 0xFF));
                bytes.push_back(static_cast<BYTE>(c >> 8));
            }
            bytes.push_back(0);
            bytes.push_back(0);
        } else {
            // 8-bit names are copied as the string's bytes, unconverted, and one zero byte ends
            // each.
            bytes.insert(bytes.end(), name.begin(), name.end());
            bytes.push_back(0);
        }
    };
    for (const std::string& name : names)
        add(name);
    // The empty name adds the list's closing zero; with no names the block is the header and that
    // zero alone.
    add(std::string());
    return bytes;
}

// The drag's cells block: the size it declares, four zero bytes, then the payload.
inline Bytes CellsBlock(const Bytes& payload, std::uint32_t declared) {
    // The declared size is written little-endian and need not match the payload, so a test can
    // declare more or less than it carries; 0x0102 gives 02 01 00 00.
    Bytes bytes = {
        BYTE(declared), BYTE(declared >> 8), BYTE(declared >> 16), BYTE(declared >> 24), 0, 0, 0, 0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

} // namespace drag_testing
