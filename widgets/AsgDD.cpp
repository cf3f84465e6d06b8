// The OLE drag-and-drop layer: the format reader, the drop-target and drop-source bases, the data object
// and its format enumerator, and the drag runners.
#include "widgets/AsgDD.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/framework/Application.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Trace.h"
#include "platform/rtl/UString.h"
#include "platform/win32/clipboard.h"

bool RTFDropEnabled = false;

namespace AsgDD {

namespace {

const Trace::Channel TraceGridDrag("grid");

} // namespace

// Registered at start-up, so that a format test never compares with 0 before some reader registered them.
const UINT CF_RTF = RegisterClipboardFormatW(u"Rich Text Format");
const UINT CF_GRIDCOLUMN = RegisterClipboardFormatW(u"Grid Column");
const UINT CF_GRIDCELLS = RegisterClipboardFormatW(u"TAdvStringGrid Cells");
const UINT CF_URL = RegisterClipboardFormatW(u"UniformResourceLocator");

namespace {

// The cells block: the stream's size, four zero bytes, then the stream.
constexpr std::size_t CellsHeadSize = 8;

// Ctrl copies; otherwise a move where the source allows one. Shift and Alt play no part.
DWORD EffectRule(DWORD keyState, DWORD allowed) {
    if ((keyState & MK_CONTROL) != 0)
        return DROPEFFECT_COPY;
    return (allowed & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

TPoint PointOf(POINTL pt) {
    return TPoint(pt.x, pt.y);
}

// An exception must not cross the drag loop's COM boundary: the application shows it as its message
// loop would, and the call answers as if nothing could be done.
void ShowCallbackException() {
    if (Application != nullptr) {
        Application->HandleException(nullptr);
        return;
    }
    ZTRACE(TraceGridDrag, "a drag and drop callback failed with no application to show it");
}

HGLOBAL BlockWith(const void* bytes, SIZE_T size, SIZE_T terminatorSize) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size + terminatorSize);
    if (block == nullptr)
        return nullptr;
    void* memory = GlobalLock(block);
    if (memory == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    if (size > 0)
        std::memcpy(memory, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Hands a medium back when its reader is done, however the read ends: ReleaseStgMedium frees a block the
// reader was given, and only releases the owner of one it was lent (pUnkForRelease).
class TMediumReturn {
public:
    explicit TMediumReturn(STGMEDIUM& medium) : FMedium(medium) {}
    ~TMediumReturn() { ReleaseStgMedium(&FMedium); }
    TMediumReturn(const TMediumReturn&) = delete;
    TMediumReturn& operator=(const TMediumReturn&) = delete;

private:
    STGMEDIUM& FMedium;
};

// Reads the entry's global block where it lies, given or lent, without a copy of its own; false when the
// object does not give it.
template <class Read> bool ReadGlobalBlock(IDataObject* data, const FORMATETC& entry, Read read) {
    if ((entry.tymed & TYMED_HGLOBAL) == 0)
        return false;
    FORMATETC format = entry;
    format.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium)))
        return false;
    TMediumReturn giveBack(medium);
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr)
        return false;
    const auto* memory = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
    if (memory == nullptr)
        return false;
    struct Unlock {
        HGLOBAL block;
        ~Unlock() { GlobalUnlock(block); }
    } unlock{medium.hGlobal};
    read(memory, GlobalSize(medium.hGlobal));
    return true;
}

// A global block's bytes read where they lie, for as long as the block is held.
class TBlockStream : public TCustomMemoryStream {
public:
    TBlockStream(const BYTE* bytes, std::size_t size) {
        SetPointer(const_cast<BYTE*>(bytes), static_cast<Int64>(size));
    }
    Integer Write(const void*, Integer) override { return 0; }
};

// The number of characters before the first zero, at most count: four at a time, since a dropped text
// may run to millions of them.
std::size_t LengthBeforeZero(const Char* chars, std::size_t count) {
    constexpr std::uint64_t ones = 0x0001000100010001;
    constexpr std::uint64_t highs = 0x8000800080008000;
    std::size_t length = 0;
    for (; length + 4 <= count; length += 4) {
        std::uint64_t four;
        std::memcpy(&four, chars + length, sizeof four);
        // Nonzero exactly when one of the four characters is zero.
        if (((four - ones) & ~four & highs) != 0)
            break;
    }
    while (length < count && chars[length] != 0)
        ++length;
    return length;
}

FORMATETC HGlobalFormat(UINT format) {
    return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

std::uint32_t ReadUInt32(const BYTE* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The names of a CF_HDROP block; false for a list that does not fit in its block.
bool FileNamesOf(const std::vector<BYTE>& block, TStringList* files) {
    DROPFILES head{};
    if (block.size() < sizeof head)
        return false;
    std::memcpy(&head, block.data(), sizeof head);
    std::size_t at = head.pFiles;
    if (at < sizeof head || at > block.size())
        return false;
    const std::size_t unit = head.fWide ? 2 : 1;
    for (;;) {
        // Every name, the last empty one included, must end in a zero inside the block.
        std::size_t end = at;
        while (end + unit <= block.size()) {
            const bool zero = head.fWide ? (block[end] == 0 && block[end + 1] == 0) : block[end] == 0;
            if (zero)
                break;
            end += unit;
        }
        if (end + unit > block.size())
            return false;
        if (end == at)
            return true;
        String name;
        if (head.fWide) {
            for (std::size_t i = at; i < end; i += 2)
                name.push_back(static_cast<Char>(block[i] | (block[i + 1] << 8)));
        } else {
            name = AnsiToString(AnsiString(reinterpret_cast<const char*>(block.data() + at), end - at));
        }
        files->Add(name);
        at = end + unit;
    }
}

} // namespace

// ---- TEnumFormats ----

namespace {

// The reader of a drag's data object; null for an object that cannot list its formats, which offers
// nothing a target could take.
std::unique_ptr<TEnumFormats> FormatsOf(IDataObject* data) {
    if (data == nullptr)
        return nullptr;
    try {
        return std::make_unique<TEnumFormats>(data);
    } catch (EAssertionFailed&) {
        ZTRACE(TraceGridDrag, "a dragged object without a format enumerator is refused");
        return nullptr;
    }
}

} // namespace

TEnumFormats::TEnumFormats(IDataObject* dataObject) : FDataObject(dataObject) {
    if (FDataObject != nullptr)
        FDataObject->AddRef();
    if (FDataObject == nullptr || FAILED(FDataObject->EnumFormatEtc(DATADIR_GET, &FEnumerator)) ||
        FEnumerator == nullptr) {
        if (FDataObject != nullptr)
            FDataObject->Release();
        throw EAssertionFailed(String(u"Cannot get the format enumerator"));
    }
    Reset();
    FFiles = std::make_unique<TStringList>();
}

TEnumFormats::~TEnumFormats() {
    FEnumerator->Release();
    FDataObject->Release();
}

bool TEnumFormats::Reset() {
    FValid = false;
    FCount = 0;
    return SUCCEEDED(FEnumerator->Reset());
}

bool TEnumFormats::Next() {
    ULONG fetched = 0;
    ++FCount;
    FValid = FEnumerator->Next(1, &FFormatEtc, &fetched) == S_OK && fetched == 1;
    return FValid;
}

bool TEnumFormats::HasFormat(CLIPFORMAT format) {
    if (format == 0 || !Reset())
        return false;
    while (Next())
        if (FFormatEtc.cfFormat == format)
            return true;
    return false;
}

HGLOBAL TEnumFormats::Handle(DWORD tymed) {
    if (!FValid || (FFormatEtc.tymed & tymed) == 0)
        return nullptr;
    FORMATETC format = FFormatEtc;
    format.tymed = tymed;
    STGMEDIUM medium{};
    if (FAILED(FDataObject->GetData(&format, &medium)))
        return nullptr;
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    if (medium.pUnkForRelease == nullptr)
        return medium.hGlobal;
    // The block stays its owner's: hand back a copy the caller can free.
    HGLOBAL copy = nullptr;
    if (const void* memory = GlobalLock(medium.hGlobal)) {
        copy = BlockWith(memory, GlobalSize(medium.hGlobal), 0);
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return copy;
}

bool TEnumFormats::BlockBytes(CLIPFORMAT format, std::vector<BYTE>& bytes) {
    bytes.clear();
    if (!HasFormat(format))
        return false;
    return ReadGlobalBlock(FDataObject, FFormatEtc,
                           [&](const BYTE* memory, SIZE_T size) { bytes.assign(memory, memory + size); });
}

String TEnumFormats::Text() {
    String text;
    ReadText([&](StringView chars) { text.assign(chars); });
    return text;
}

void TEnumFormats::ReadText(const std::function<void(StringView)>& read) {
    bool given = false;
    if (HasFormat(CF_UNICODETEXT))
        given = ReadGlobalBlock(FDataObject, FFormatEtc, [&](const BYTE* memory, SIZE_T size) {
            const auto* chars = reinterpret_cast<const Char*>(memory);
            read(StringView(chars, LengthBeforeZero(chars, size / sizeof(Char))));
        });
    if (!given)
        read(StringView());
}

String TEnumFormats::RTF() {
    std::vector<BYTE> bytes;
    if (!BlockBytes(static_cast<CLIPFORMAT>(CF_RTF), bytes))
        return String();
    const auto end = std::find(bytes.begin(), bytes.end(), BYTE(0));
    return AnsiToString(AnsiString(bytes.begin(), end));
}

Integer TEnumFormats::Col() {
    std::vector<BYTE> bytes;
    if (!BlockBytes(static_cast<CLIPFORMAT>(CF_GRIDCOLUMN), bytes) || bytes.size() < 4)
        return -1;
    return static_cast<Integer>(ReadUInt32(bytes.data()));
}

std::unique_ptr<TMemoryStream> TEnumFormats::Stream() {
    std::unique_ptr<TMemoryStream> stream;
    ReadStream([&](TCustomMemoryStream& cells) {
        stream = std::make_unique<TMemoryStream>();
        stream->LoadFromStream(cells);
    });
    return stream;
}

bool TEnumFormats::ReadStream(const std::function<void(TCustomMemoryStream&)>& read) {
    if (!HasFormat(static_cast<CLIPFORMAT>(CF_GRIDCELLS)))
        return false;
    // Cells dragged from this program's own data object are read from its stream where it lies: the
    // block the format hands out would be a copy of it made only to be read once.
    if (const auto* own = dynamic_cast<const TSourceDataObject*>(FDataObject); own != nullptr) {
        TMemoryStream* stream = own->CellsStream();
        if (stream != nullptr && stream->Size() <= std::numeric_limits<Integer>::max()) {
            TBlockStream cells(static_cast<const BYTE*>(stream->Memory()), std::size_t(stream->Size()));
            read(cells);
            return true;
        }
    }
    bool valid = false;
    ReadGlobalBlock(FDataObject, FFormatEtc, [&](const BYTE* memory, SIZE_T blockSize) {
        if (blockSize < CellsHeadSize)
            return;
        const std::size_t size = ReadUInt32(memory);
        if (size > blockSize - CellsHeadSize ||
            size > static_cast<std::size_t>(std::numeric_limits<Integer>::max())) {
            ZTRACE(TraceGridDrag, "cells block of %zu bytes declares %zu",
                   static_cast<std::size_t>(blockSize), size);
            return;
        }
        valid = true;
        TBlockStream cells(memory + CellsHeadSize, size);
        read(cells);
    });
    return valid;
}

bool TEnumFormats::ReadFiles() {
    FFiles->Clear();
    std::vector<BYTE> bytes;
    if (!BlockBytes(CF_HDROP, bytes))
        return false;
    if (!FileNamesOf(bytes, FFiles.get())) {
        ZTRACE(TraceGridDrag, "malformed file list of %zu bytes refused", bytes.size());
        FFiles->Clear();
        return false;
    }
    return FFiles->Count() > 0;
}

// ---- TASGDropTarget ----

HRESULT TASGDropTarget::QueryInterface(REFIID riid, void** object) {
    return AnswerInterface<IDropTarget>(this, IID_IDropTarget, riid, object);
}

bool TASGDropTarget::Enter(IDataObject* data) {
    std::unique_ptr<TEnumFormats> formats = FormatsOf(data);
    if (formats == nullptr)
        return false;
    const bool text = formats->HasText();
    const bool file = formats->HasFile();
    const bool rtf = formats->HasRTF();
    const bool col = formats->HasCol();
    const bool url = formats->HasURL();
    const bool cells = formats->HasGridCells();
    FDropFormats = TDropFormats();
    if (text)
        FDropFormats.Include(dfText);
    if (file)
        FDropFormats.Include(dfFile);
    if (rtf)
        FDropFormats.Include(dfRTF);
    if (col)
        FDropFormats.Include(dfCol);
    if (url)
        FDropFormats.Include(dfURL);
    if (cells)
        FDropFormats.Include(dfGridCells);
    // A drag that carries grid cells is always accepted.
    return (text && FAcceptText) || (file && FAcceptFiles) || (rtf && RTFDropEnabled && FAcceptText) ||
           (col && FAcceptCols) || (url && FAcceptURLs) || cells;
}

HRESULT TASGDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
    const DWORD allowed = effect != nullptr ? *effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
    FOk = false;
    FDropFormats = TDropFormats();
    try {
        FOk = Enter(data);
        if (effect != nullptr)
            *effect = FOk ? EffectRule(keyState, allowed) : DROPEFFECT_NONE;
        DragMouseEnter();
    } catch (...) {
        FOk = false;
        if (effect != nullptr)
            *effect = DROPEFFECT_NONE;
        ShowCallbackException();
    }
    return S_OK;
}

HRESULT TASGDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect) {
    const DWORD allowed = effect != nullptr ? *effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
    DWORD answer = FOk ? EffectRule(keyState, allowed) : DROPEFFECT_NONE;
    try {
        bool allow = answer != DROPEFFECT_NONE;
        DragMouseMove(PointOf(pt), allow, FDropFormats);
        if (!allow)
            answer = DROPEFFECT_NONE;
    } catch (...) {
        answer = DROPEFFECT_NONE;
        ShowCallbackException();
    }
    if (effect != nullptr)
        *effect = answer;
    return S_OK;
}

HRESULT TASGDropTarget::DragLeave() {
    try {
        DragMouseLeave();
    } catch (...) {
        ShowCallbackException();
    }
    return S_OK;
}

bool TASGDropTarget::DropData(IDataObject* data, TPoint pt) {
    std::unique_ptr<TEnumFormats> reader = FormatsOf(data);
    if (reader == nullptr)
        return false;
    TEnumFormats& formats = *reader;
    if (formats.HasCol()) {
        // A column block too short to hold a column is no column drop.
        const Integer column = formats.Col();
        return column != -1 && DropCol(pt, column);
    }
    bool taken = false;
    if (formats.HasGridCells()) {
        // A cells block that cannot be had, or that is shorter than it says, is no drop.
        formats.ReadStream([&](TCustomMemoryStream& stream) { taken = DropStream(pt, stream); });
    } else if (formats.HasRTF() && RTFDropEnabled) {
        taken = DropRTF(pt, formats.RTF());
    } else if (formats.HasText()) {
        formats.ReadText([&](StringView text) { taken = DropText(pt, text); });
    }
    if (formats.HasFile() && formats.ReadFiles())
        taken = DropFiles(pt, formats.Files()) || taken;
    if (formats.HasURL())
        taken = DropURL(pt, formats.Text()) || taken;
    return taken;
}

HRESULT TASGDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    const DWORD allowed = effect != nullptr ? *effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
    DWORD answer = DROPEFFECT_NONE;
    if (FOk && data != nullptr) {
        try {
            // The effect tells the source what became of its data: a drop that took nothing has none, so
            // that a move never deletes what was refused.
            if (DropData(data, PointOf(pt)))
                answer = EffectRule(keyState, allowed);
        } catch (...) {
            answer = DROPEFFECT_NONE;
            ShowCallbackException();
        }
    }
    if (effect != nullptr)
        *effect = answer;
    return S_OK;
}

bool TASGDropTarget::DropText(TPoint, StringView) {
    return false;
}

bool TASGDropTarget::DropStream(TPoint, TCustomMemoryStream&) {
    return false;
}

bool TASGDropTarget::DropCol(TPoint, Integer) {
    return false;
}

bool TASGDropTarget::DropRTF(TPoint, const String&) {
    return false;
}

bool TASGDropTarget::DropFiles(TPoint, TStringList*) {
    return false;
}

bool TASGDropTarget::DropURL(TPoint, const String&) {
    return false;
}

void TASGDropTarget::DragMouseMove(TPoint, bool&, TDropFormats) {}

void TASGDropTarget::DragMouseEnter() {}

void TASGDropTarget::DragMouseLeave() {}

// ---- TASGDropSource ----

HRESULT TASGDropSource::QueryInterface(REFIID riid, void** object) {
    return AnswerInterface<IDropSource>(this, IID_IDropSource, riid, object);
}

HRESULT TASGDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    HRESULT result = S_OK;
    try {
        if (escapePressed) {
            DragFinished();
            result = DRAGDROP_S_CANCEL;
        } else if ((keyState & MK_LBUTTON) == 0) {
            DragFinished();
            result = DRAGDROP_S_DROP;
        }
        QueryDrag();
    } catch (...) {
        ShowCallbackException();
        result = DRAGDROP_S_CANCEL;
    }
    return result;
}

HRESULT TASGDropSource::GiveFeedback(DWORD effect) {
    FNoAccept = effect == DROPEFFECT_NONE;
    try {
        CurrentEffect(effect);
    } catch (...) {
        ShowCallbackException();
    }
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

void TASGDropSource::DragFinished() {}

void TASGDropSource::CurrentEffect(DWORD) {}

void TASGDropSource::QueryDrag() {}

// ---- TSourceDataObject ----

TSourceDataObject::TSourceDataObject(const String& text, const String& rtf, Integer column,
                                     TMemoryStream* cells)
    : rtfdata(rtf), scolidx(column), memstr(cells) {
    // No text offers no text formats; neither does a text that finds no memory.
    if (!text.empty()) {
        FTextBlock = BlockWith(text.data(), text.size() * sizeof(Char), sizeof(Char));
        FTextLength = FTextBlock != nullptr ? text.size() : 0;
    }
}

TSourceDataObject::~TSourceDataObject() {
    if (FTextBlock != nullptr)
        GlobalFree(FTextBlock);
    if (FCellsBlock != nullptr)
        GlobalFree(FCellsBlock);
}

HRESULT TSourceDataObject::QueryInterface(REFIID riid, void** object) {
    return AnswerInterface<IDataObject>(this, IID_IDataObject, riid, object);
}

HRESULT TSourceDataObject::QueryGetData(FORMATETC* format) {
    if (format == nullptr || format->dwAspect != DVASPECT_CONTENT || format->tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    const UINT asked = format->cfFormat;
    const bool text = asked == CF_TEXT || asked == CF_UNICODETEXT || (asked == CF_RTF && OffersRTF());
    if (FTextBlock != nullptr && text)
        return S_OK;
    if (memstr != nullptr && asked == CF_GRIDCELLS)
        return S_OK;
    if (scolidx != -1 && asked == CF_GRIDCOLUMN)
        return S_OK;
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (medium == nullptr)
        return E_POINTER;
    *medium = STGMEDIUM{};
    if (QueryGetData(format) != S_OK)
        return DV_E_FORMATETC;
    const UINT asked = format->cfFormat;
    if (asked == CF_UNICODETEXT) {
        Lend(FTextBlock, medium);
        return S_OK;
    }
    if (asked == CF_GRIDCELLS) {
        HGLOBAL cells = CellsBlock();
        if (cells == nullptr)
            return DV_E_FORMATETC;
        Lend(cells, medium);
        return S_OK;
    }
    HGLOBAL block = nullptr;
    if (asked == CF_TEXT) {
        // The 8-bit text takes as many bytes as the code page needs.
        const auto* chars = static_cast<const Char*>(GlobalLock(FTextBlock));
        if (chars != nullptr) {
            const AnsiString bytes = StringToAnsi(StringView(chars, FTextLength));
            GlobalUnlock(FTextBlock);
            block = BlockWith(bytes.data(), bytes.size(), 1);
        }
    } else if (asked == CF_RTF) {
        const AnsiString bytes = StringToAnsi(rtfdata);
        block = BlockWith(bytes.data(), bytes.size(), 1);
    } else if (asked == CF_GRIDCOLUMN) {
        const std::uint32_t value = static_cast<std::uint32_t>(scolidx);
        const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        block = BlockWith(bytes, sizeof bytes, 0);
    }
    if (block == nullptr)
        return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

void TSourceDataObject::Lend(HGLOBAL block, STGMEDIUM* medium) {
    // Lent, not given: the receiver reads the block in place and its ReleaseStgMedium releases this
    // object instead of freeing the block, which lives as long as any medium that holds it.
    AddRef();
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = static_cast<IDataObject*>(this);
}

HGLOBAL TSourceDataObject::CellsBlock() {
    if (FCellsBlock != nullptr)
        return FCellsBlock;
    const auto size = static_cast<std::uint32_t>(memstr->Size());
    // Not zeroed as a whole: every byte is written below, and zeroing megabytes of cells first only to
    // copy over them doubles the work.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size + CellsHeadSize);
    if (block == nullptr)
        return nullptr;
    auto* memory = static_cast<BYTE*>(GlobalLock(block));
    if (memory == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    const BYTE head[CellsHeadSize] = {BYTE(size), BYTE(size >> 8), BYTE(size >> 16), BYTE(size >> 24)};
    std::memcpy(memory, head, sizeof head);
    if (size > 0)
        std::memcpy(memory + CellsHeadSize, memstr->Memory(), size);
    GlobalUnlock(block);
    FCellsBlock = block;
    return FCellsBlock;
}

bool TSourceDataObject::OffersRTF() const {
    return RTFDropEnabled;
}

HRESULT TSourceDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* formatOut) {
    if (formatOut != nullptr)
        formatOut->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT TSourceDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
    if (enumerator == nullptr)
        return E_POINTER;
    *enumerator = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    *enumerator = new TSourceEnumFormatEtc(scolidx != -1, memstr != nullptr);
    (*enumerator)->AddRef();
    return S_OK;
}

HRESULT TSourceDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceDataObject::EnumDAdvise(IEnumSTATDATA** enumerator) {
    if (enumerator != nullptr)
        *enumerator = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

// ---- TSourceEnumFormatEtc ----

HRESULT TSourceEnumFormatEtc::QueryInterface(REFIID riid, void** object) {
    return AnswerInterface<IEnumFORMATETC>(this, IID_IEnumFORMATETC, riid, object);
}

ULONG TSourceEnumFormatEtc::Entries() const {
    return 3 + (FHasCol ? 1 : 0) + (FHasGridCells ? 1 : 0);
}

HRESULT TSourceEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
    if (formats == nullptr && count > 0)
        return E_POINTER;
    std::vector<UINT> list = {CF_TEXT, CF_UNICODETEXT, CF_RTF};
    if (FHasCol)
        list.push_back(CF_GRIDCOLUMN);
    if (FHasGridCells)
        list.push_back(CF_GRIDCELLS);
    ULONG copied = 0;
    while (copied < count && FIndex < list.size())
        formats[copied++] = HGlobalFormat(list[FIndex++]);
    if (fetched != nullptr)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG count) {
    if (static_cast<std::uint64_t>(FIndex) + count > Entries()) {
        FIndex = Entries();
        return S_FALSE;
    }
    FIndex += count;
    return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
    FIndex = 0;
    return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** clone) {
    if (clone == nullptr)
        return E_POINTER;
    auto* copy = new TSourceEnumFormatEtc(FHasCol, FHasGridCells);
    copy->FIndex = FIndex;
    copy->AddRef();
    *clone = copy;
    return S_OK;
}

// ---- Drag runners ----

HRESULT RunDrag(TASGDropSource* dropSource, TSourceDataObject* data, DWORD okEffects, DWORD& effect) {
    dropSource->AddRef();
    data->AddRef();
    HRESULT result = DoDragDrop(data, dropSource, okEffects, &effect);
    if (dropSource->NoAccept())
        result = DRAGDROP_S_CANCEL;
    data->Release();
    dropSource->Release();
    return result;
}

HRESULT StartDataDrag(TASGDropSource* dropSource, const String& text, const String& rtf, TMemoryStream* cells,
                      DWORD okEffects, DWORD& effect) {
    return RunDrag(dropSource, new TSourceDataObject(text, rtf, -1, cells), okEffects, effect);
}

HRESULT StartColumnDrag(TASGDropSource* dropSource, Integer column, DWORD okEffects, DWORD& effect) {
    return RunDrag(dropSource, new TSourceDataObject(String(), String(), column, nullptr), okEffects, effect);
}

} // namespace AsgDD
