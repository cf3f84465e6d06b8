// Drag and drop with other programs: the desktop's drags over our windows reach the drop targets
// registered for them with a data object of what the other program offers, and a drag of ours that
// leaves our windows is carried on as the desktop's drag. The formats travel as the clipboard carries
// them.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/backend/dragdrop.h"
#include "platform/rtl/Trace.h"
#include "platform/win32/ole/dragdrop.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winuser.h"

namespace {

const Trace::Channel TraceDesktopDrag("ole");

// Allocates a movable block of the same size, but at least 1 byte so that an empty source still
// yields a handle; for a 0-byte source it allocates 1 byte and copies nothing. The bytes are
// copied only when both locks succeed, yet the new handle is returned even when a lock fails, so
// null means only that the allocation failed.
HGLOBAL CopyOfBlock(HGLOBAL memory) {
    const SIZE_T size = GlobalSize(memory);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, std::max<SIZE_T>(size, 1));
    if (copy == nullptr)
        return nullptr;
    void* to = GlobalLock(copy);
    const void* from = GlobalLock(memory);
    if (to != nullptr && from != nullptr && size > 0)
        std::memcpy(to, from, size);
    GlobalUnlock(memory);
    GlobalUnlock(copy);
    return copy;
}

// This is the one shape of format this file offers and asks for: content aspect, every page
// (lindex -1), no target device and global memory as the medium.
FORMATETC HGlobalFormat(UINT format) {
    return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// Enumerates its own copy of the format list, with FNext as the cursor; Clone passes both on, so a
// clone resumes where the original stands.
class FormatList : public ComObject<IEnumFORMATETC> {
public:
    FormatList(std::vector<FORMATETC> formats, std::size_t next)
        : FFormats(std::move(formats)), FNext(next) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IEnumFORMATETC)) {
            *object = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Copies until count entries are done or the list ends; fetched may be null. With 3 formats,
    // FNext at 2 and count 2, one entry is copied, *fetched is 1 and the answer is S_FALSE.
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        ULONG copied = 0;
        for (; copied < count && FNext < FFormats.size(); ++copied)
            formats[copied] = FFormats[FNext++];
        if (fetched != nullptr)
            *fetched = copied;
        return copied == count ? S_OK : S_FALSE;
    }
    // Clamps to the end: with 3 formats and FNext at 1, Skip(5) leaves FNext at 3 and answers
    // S_FALSE.
    HRESULT Skip(ULONG count) override {
        FNext += count;
        if (FNext > FFormats.size()) {
            FNext = FFormats.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT Reset() override {
        FNext = 0;
        return S_OK;
    }
    // The new enumerator starts with the single reference ComObject gives it, and that reference
    // becomes the caller's.
    HRESULT Clone(IEnumFORMATETC** clone) override {
        if (clone == nullptr)
            return E_POINTER;
        *clone = new FormatList(FFormats, FNext);
        return S_OK;
    }

private:
    std::vector<FORMATETC> FFormats;
    std::size_t FNext;
};

// What another program's drag offers, read once as our formats when the drag comes over our windows.
class DesktopDataObject : public ComObject<IDataObject> {
public:
    // Reads every offered type once into global blocks at construction; this object owns the
    // blocks until its destructor frees them.
    explicit DesktopDataObject(const backend::dragdrop::Offer& offer)
        : FBlocks(win32::BlocksOfDesktopItems(offer.types, offer.read)) {}
    ~DesktopDataObject() override {
        for (const win32::FormatBlock& block : FBlocks)
            GlobalFree(block.memory);
    }

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The medium is emptied first, so every failure leaves it at TYMED_NULL. Each success hands
    // out a fresh copy with pUnkForRelease null, so the caller owns it and frees it through
    // ReleaseStgMedium while this object's block stays intact.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format == nullptr || medium == nullptr)
            return E_INVALIDARG;
        medium->tymed = TYMED_NULL;
        medium->hGlobal = nullptr;
        medium->pUnkForRelease = nullptr;
        const win32::FormatBlock* block = Find(format);
        if (block == nullptr)
            return DV_E_FORMATETC;
        HGLOBAL copy = CopyOfBlock(block->memory);
        if (copy == nullptr)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT QueryGetData(FORMATETC* format) override {
        return Find(format) != nullptr ? S_OK : DV_E_FORMATETC;
    }
    // Only clears ptd and then reports that it is not implemented.
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC* formatOut) override {
        if (formatOut != nullptr)
            formatOut->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    // Builds one HGlobalFormat entry per block, in block order, with the cursor at the start; only
    // the get direction is served.
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
        if (enumerator == nullptr)
            return E_POINTER;
        *enumerator = nullptr;
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const win32::FormatBlock& block : FBlocks)
            formats.push_back(HGlobalFormat(block.format));
        *enumerator = new FormatList(std::move(formats), 0);
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) override {
        if (enumerator != nullptr)
            *enumerator = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    // A request matches only if it accepts global memory and asks for the content aspect; lindex
    // and ptd are not checked. The first block whose format matches is returned.
    const win32::FormatBlock* Find(const FORMATETC* format) const {
        if (format == nullptr || (format->tymed & TYMED_HGLOBAL) == 0 || format->dwAspect != DVASPECT_CONTENT)
            return nullptr;
        for (const win32::FormatBlock& block : FBlocks)
            if (block.format == format->cfFormat)
                return &block;
        return nullptr;
    }

    std::vector<win32::FormatBlock> FBlocks;
};

// The target a desktop drag is over: the registered target of the window under the point or of its
// nearest ancestor that has one.
IDropTarget* RegisteredTargetAt(POINT pt) {
    // DropTargetOf hands back a referenced target, so the caller must release what this returns,
    // as Track does.
    for (HWND hwnd = WindowFromPoint(pt); hwnd != nullptr; hwnd = GetAncestor(hwnd, GA_PARENT))
        if (IDropTarget* target = win32::DropTargetOf(hwnd))
            return target;
    return nullptr;
}

// Follows one desktop drag over our windows as the drag loop follows ours: enter and leave as the target
// under the pointer changes, over in between, and the drop on the last one.
class DesktopDrops : public backend::dragdrop::DropSink {
public:
    std::uint32_t Enter(const backend::dragdrop::Offer& offer, int x, int y, std::uint32_t keys,
                        std::uint32_t allowed) override {
        // Leaving first drops any target and data left over from an earlier drag that never ended,
        // so at most one data object is held.
        Leave();
        FData = new DesktopDataObject(offer);
        return Track(x, y, keys, allowed);
    }
    std::uint32_t Over(int x, int y, std::uint32_t keys, std::uint32_t allowed) override {
        // Without a preceding Enter no data object exists, so the answer is no effect.
        return FData != nullptr ? Track(x, y, keys, allowed) : DROPEFFECT_NONE;
    }
    void Leave() override {
        // Setting a null target sends DragLeave to the current one and releases it.
        SetTarget(nullptr, 0, POINT{}, 0);
        if (FData != nullptr)
            FData->Release();
        FData = nullptr;
    }
    std::uint32_t Drop(const backend::dragdrop::Offer& offer, int x, int y, std::uint32_t keys,
                       std::uint32_t allowed) override {
        // A drop that arrives without an Enter still gets a data object to hand to the target.
        if (FData == nullptr)
            FData = new DesktopDataObject(offer);
        const POINT pt{x, y};
        DWORD effect = DROPEFFECT_NONE;
        // The target under the drop point has the last word on whether it takes the drop.
        Track(x, y, keys, allowed);
        if (FTarget != nullptr && FEffect != DROPEFFECT_NONE) {
            IDropTarget* target = FTarget;
            // FTarget is cleared before the drop so that the Leave below does not send DragLeave
            // to a target that has already received Drop. This local variable carries the
            // reference instead.
            FTarget = nullptr;
            effect = allowed;
            if (FAILED(target->Drop(FData, keys, POINTL{pt.x, pt.y}, &effect)))
                effect = DROPEFFECT_NONE;
            target->Release();
            // The effect a target answers is narrowed to what was allowed: with COPY|MOVE allowed
            // (3) and MOVE|LINK answered (6), the result is MOVE (2).
            effect &= allowed;
        }
        Leave();
        ZTRACE(TraceDesktopDrag, "desktop drop at %d,%d: effect %u", x, y, static_cast<unsigned>(effect));
        return effect;
    }

private:
    std::uint32_t Track(int x, int y, std::uint32_t keys, std::uint32_t allowed) {
        const POINT pt{x, y};
        // The found target arrives with a reference, which is released further down; SetTarget
        // takes a reference of its own when it keeps the target.
        IDropTarget* found = RegisteredTargetAt(pt);
        if (found != FTarget) {
            SetTarget(found, keys, pt, allowed);
        } else if (FTarget != nullptr) {
            // The effect is reset to the allowed set before every DragOver, so the target answers
            // afresh each time rather than narrowing its last answer.
            FEffect = allowed;
            if (FAILED(FTarget->DragOver(keys, POINTL{x, y}, &FEffect)))
                FEffect = DROPEFFECT_NONE;
        }
        if (found != nullptr)
            found->Release();
        if (FTarget == nullptr)
            FEffect = DROPEFFECT_NONE;
        FEffect &= allowed;
        return FEffect;
    }

    // Leaves the old target and enters the new one (referenced while it is the target).
    void SetTarget(IDropTarget* target, std::uint32_t keys, POINT pt, std::uint32_t allowed) {
        if (FTarget != nullptr) {
            FTarget->DragLeave();
            FTarget->Release();
        }
        FTarget = nullptr;
        FEffect = DROPEFFECT_NONE;
        // A target is entered only while a data object exists, so a SetTarget call made after the
        // data is gone only leaves the old target.
        if (target == nullptr || FData == nullptr)
            return;
        target->AddRef();
        FTarget = target;
        FEffect = allowed;
        // When DragEnter is refused, FTarget stays null, so the next move finds a target different
        // from FTarget and offers the drag to it again.
        if (FAILED(FTarget->DragEnter(FData, keys, POINTL{pt.x, pt.y}, &FEffect))) {
            FTarget->Release();
            FTarget = nullptr;
            FEffect = DROPEFFECT_NONE;
        }
    }

    IDataObject* FData = nullptr;    // referenced while a desktop drag is over our windows
    IDropTarget* FTarget = nullptr;  // referenced while the pointer is over it
    DWORD FEffect = DROPEFFECT_NONE; // the target's last answer
};

// Our drag's data as blocks of every format its object serves on global memory; freed by the caller.
std::vector<win32::FormatBlock> BlocksOf(IDataObject* data) {
    std::vector<win32::FormatBlock> blocks;
    IEnumFORMATETC* formats = nullptr;
    // A failed or null enumerator yields no blocks, so the desktop is offered nothing.
    if (FAILED(data->EnumFormatEtc(DATADIR_GET, &formats)) || formats == nullptr)
        return blocks;
    FORMATETC format{};
    // Reads one entry at a time and stops at the first answer that is not S_OK, which covers both
    // the end of the list and a failure.
    while (formats->Next(1, &format, nullptr) == S_OK) {
        if ((format.tymed & TYMED_HGLOBAL) == 0)
            continue;
        // A format listed more than once is fetched only at its first listing.
        bool seen = false;
        for (const win32::FormatBlock& block : blocks)
            seen = seen || block.format == format.cfFormat;
        // Asks for global memory and the content aspect whatever other fields the enumerator
        // reported.
        FORMATETC asked = HGlobalFormat(format.cfFormat);
        STGMEDIUM medium{};
        if (seen || FAILED(data->GetData(&asked, &medium)))
            continue;
        if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
            // The data is copied because the medium is released just below; the block then belongs
            // to the list that is returned.
            blocks.push_back({format.cfFormat, CopyOfBlock(medium.hGlobal)});
        }
        // Releases the medium whatever kind it turned out to be, including one that was not used.
        ReleaseStgMedium(&medium);
    }
    formats->Release();
    return blocks;
}

} // namespace

void win32::ConnectDesktopDrops() {
    // One sink lives for the whole program; it is handed to the backend only on the first call, so
    // later calls do nothing.
    static DesktopDrops sink;
    static bool connected = false;
    if (!connected) {
        connected = true;
        backend::dragdrop::SetDropSink(&sink);
    }
}

DWORD win32::RunDesktopDrag(IDataObject* data, DWORD allowedEffects) {
    // Without a desktop drag there is nothing to hand over, and no data is read.
    if (!backend::dragdrop::DesktopDragAvailable())
        return DROPEFFECT_NONE;
    std::vector<FormatBlock> blocks = BlocksOf(data);
    std::vector<backend::clipboard::Item> items = DesktopItemsOf(blocks);
    // The global blocks are freed once the items are built and before the desktop drag runs; the
    // effect is returned as the backend answers it.
    for (const FormatBlock& block : blocks)
        GlobalFree(block.memory);
    ZTRACE(TraceDesktopDrag, "drag handed to the desktop with %zu types", items.size());
    return backend::dragdrop::RunDesktopDrag(std::move(items), allowedEffects);
}
