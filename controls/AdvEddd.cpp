// The typed edit's OLE drag and drop: the format reader, the drop target and source, the data object
// and its format enumerator.
#include "controls/AdvEddd.h"

#include <algorithm>
#include <cstring>

#include "controls/AdvEdit.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winctrl.h"

namespace AdvEddd {

// The rich-text clipboard format id. It stays zero until a TEnumFormats registers the name, and
// SourceFormat offers it as the third format whatever its value.
UINT CF_RTF = 0;
// Rich text is accepted and offered only while this is true: DragEnter and Drop check it before
// taking RTF, and QueryGetData refuses CF_RTF while it is false.
bool RTFEnabled = false;

namespace {

// OLE for the GUI thread, for as long as the program runs.
struct OleStartup {
    OleStartup() { OleInitialize(nullptr); }
    ~OleStartup() { OleUninitialize(); }
};
// Built during this file's static initialisation and destroyed at exit, so OleInitialize runs
// before any drop target here registers or any drag starts.
const OleStartup Startup;

// The QueryInterface shared by the single-interface objects. It hands out self for IUnknown or the
// one wanted id and counts that reference, as COM requires. Any other id clears *object.
template <class Interface> HRESULT Answer(Interface* self, REFIID wanted, REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, wanted)) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Ctrl held means copy and anything else means move. For example, MK_LBUTTON | MK_CONTROL gives
// DROPEFFECT_COPY, and MK_LBUTTON alone gives DROPEFFECT_MOVE.
DWORD EffectFor(DWORD keyState) {
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// The drag's point passes through unchanged in screen coordinates; each target converts it to
// client coordinates itself.
TPoint PointOf(POINTL pt) {
    return TPoint(pt.x, pt.y);
}

// Two fixed formats plus rich text. The enumerator's Next and Skip never move past this count.
constexpr ULONG SourceFormatCount = 3;

// Index 0 gives CF_TEXT and 1 gives CF_UNICODETEXT; 2 and above give CF_RTF. Each is HGLOBAL
// content with no target device and lindex -1.
FORMATETC SourceFormat(ULONG index) {
    static const CLIPFORMAT fixed[] = {CF_TEXT, CF_UNICODETEXT};
    const CLIPFORMAT format = index < 2 ? fixed[index] : static_cast<CLIPFORMAT>(CF_RTF);
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// A movable, zeroed block holding bytes and then a terminating zero of terminatorSize bytes.
HGLOBAL BlockWith(const void* bytes, SIZE_T size, SIZE_T terminatorSize) {
    // GMEM_ZEROINIT makes the trailing terminatorSize bytes zero, so only size bytes are copied.
    // For example, three wide characters give size 6 plus terminator 2, which is an 8-byte block
    // whose last two bytes are zero.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size + terminatorSize);
    if (block == nullptr)
        return nullptr;
    void* memory = GlobalLock(block);
    // When locking fails the block is freed, so the caller sees nullptr for either failure and
    // owns nothing.
    if (memory == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    // Empty text still yields a block holding only the terminator, and the source pointer is not
    // read.
    if (size > 0)
        std::memcpy(memory, bytes, size);
    GlobalUnlock(block);
    return block;
}

} // namespace

// ---- TEnumFormats ----

TEnumFormats::TEnumFormats(IDataObject* dataObject) : FDataObject(dataObject) {
    if (FDataObject != nullptr)
        FDataObject->AddRef();
    // On any failure the constructor drops its reference and throws. A live object therefore
    // always has both interfaces, which the destructor releases without checks.
    if (FDataObject == nullptr || FAILED(FDataObject->EnumFormatEtc(DATADIR_GET, &FEnumerator)) ||
        FEnumerator == nullptr) {
        if (FDataObject != nullptr)
            FDataObject->Release();
        FEnumerator = nullptr;
        throw EAssertionFailed(String(u"Cannot get the format enumerator"));
    }
    Reset();
    FFiles = std::make_unique<TStringList>();
    // RegisterClipboardFormat returns the same id for the same name, so registering again on each
    // construction leaves CF_RTF unchanged.
    if (OpenClipboard(nullptr)) {
        CF_RTF = RegisterClipboardFormatW(u"Rich Text Format");
        CloseClipboard();
    }
}

TEnumFormats::~TEnumFormats() {
    FEnumerator->Release();
    FDataObject->Release();
}

// Clears the current entry, so Handle returns nothing until Next has fetched a format.
bool TEnumFormats::Reset() {
    FValid = false;
    FCount = 0;
    return SUCCEEDED(FEnumerator->Reset());
}

bool TEnumFormats::Next() {
    ULONG fetched = 0;
    // FValid records whether FFormatEtc now holds a fetched entry. FCount counts calls, whether or
    // not they fetched anything.
    FEnumerator->Next(1, &FFormatEtc, &fetched);
    ++FCount;
    FValid = fetched == 1;
    return FValid;
}

// Scans from the start. On true, FFormatEtc is left at the matching entry, which is the entry
// Handle reads next; on false, FValid is false and Handle returns nullptr.
bool TEnumFormats::HasFormat(CLIPFORMAT format) {
    Reset();
    while (Next())
        if (FFormatEtc.cfFormat == format)
            return true;
    return false;
}

HGLOBAL TEnumFormats::Handle(DWORD tymed) {
    // Only media that the current entry lists are asked for. An entry offering TYMED_HGLOBAL |
    // TYMED_ISTREAM, asked with TYMED_HGLOBAL, requests the HGLOBAL alone.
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
    // With no pUnkForRelease the receiver owns the block, so it is returned as is and the caller
    // must free it.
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

String TEnumFormats::FormatText(CLIPFORMAT format) {
    String text;
    // A format id of zero, such as CF_RTF before registration, gives empty text without asking the
    // data object.
    if (format == 0 || !HasFormat(format))
        return text;
    HGLOBAL block = GlobalHandle();
    if (block == nullptr)
        return text;
    if (const auto* memory = static_cast<const Char*>(GlobalLock(block))) {
        // A block without a terminating zero is read to its end and no further.
        const SIZE_T limit = GlobalSize(block) / sizeof(Char);
        text.assign(memory, std::find(memory, memory + limit, Char(0)));
        GlobalUnlock(block);
    }
    // Frees the block whether Handle returned the original or a copy.
    GlobalFree(block);
    return text;
}

bool TEnumFormats::ReadFiles() {
    FFiles->Clear();
    if (!HasFormat(CF_HDROP))
        return false;
    HGLOBAL block = GlobalHandle();
    if (block == nullptr)
        return false;
    const SIZE_T size = GlobalSize(block);
    if (const auto* memory = static_cast<const BYTE*>(GlobalLock(block))) {
        // The header is copied out, so the block's alignment does not matter. pFiles is the byte
        // offset from the block's start to the first name.
        DROPFILES head{};
        if (size >= sizeof head) {
            std::memcpy(&head, memory, sizeof head);
            SIZE_T at = head.pFiles;
            // Each name ends in a zero; an empty name or the block's end closes the list.
            while (at < size) {
                String name;
                if (head.fWide) {
                    // Each wide character is built from two bytes, low byte first. The loop stops
                    // at a zero or when fewer than two bytes remain, and the step of 2 that
                    // follows passes over the terminator.
                    for (; at + 1 < size; at += 2) {
                        Char c = static_cast<Char>(memory[at] | (memory[at + 1] << 8));
                        if (c == 0)
                            break;
                        name.push_back(c);
                    }
                    at += 2;
                } else {
                    AnsiString bytes;
                    // 8-bit names are gathered up to their zero byte and converted with
                    // AnsiToString.
                    for (; at < size && memory[at] != 0; ++at)
                        bytes.push_back(static_cast<char>(memory[at]));
                    ++at;
                    name = AnsiToString(bytes);
                }
                if (name.empty())
                    break;
                FFiles->Add(name);
            }
        }
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return FFiles->Count() > 0;
}

// ---- TAEDropTarget ----

HRESULT TAEDropTarget::QueryInterface(REFIID riid, void** object) {
    return Answer<IDropTarget>(this, IID_IDropTarget, riid, object);
}

// Acceptability is decided once per drag. DragOver and Drop reuse FOk because DragOver receives no
// data object.
HRESULT TAEDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
    FKeyState = keyState;
    FOk = false;
    if (data != nullptr) {
        TEnumFormats formats(data);
        FOk = formats.HasText() || formats.HasFile() || (RTFEnabled && formats.HasRTF());
    }
    if (effect != nullptr)
        *effect = FOk ? EffectFor(keyState) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TAEDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect) {
    FKeyState = keyState;
    // The effect is recomputed on every move, so pressing or releasing Ctrl mid-drag switches
    // between copy and move. DragMouseMove can veto the drop by clearing allow.
    DWORD answer = FOk ? EffectFor(keyState) : DROPEFFECT_NONE;
    bool allow = true;
    DragMouseMove(PointOf(pt), allow);
    if (!allow)
        answer = DROPEFFECT_NONE;
    if (effect != nullptr)
        *effect = answer;
    return S_OK;
}

HRESULT TAEDropTarget::DragLeave() {
    return S_OK;
}

HRESULT TAEDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    FKeyState = keyState;
    if (FOk && data != nullptr) {
        TEnumFormats formats(data);
        // Rich text, when enabled and offered, is dropped instead of plain text. Files are handed
        // over in addition to either.
        if (RTFEnabled && formats.HasRTF())
            DropRTF(PointOf(pt), formats.RTF());
        else if (formats.HasText())
            DropText(PointOf(pt), formats.Text());
        if (formats.HasFile() && formats.ReadFiles())
            DropFiles(PointOf(pt), formats.Files());
    }
    // The effect goes back to the source, which uses it to decide whether to remove the dragged
    // text.
    if (effect != nullptr)
        *effect = FOk ? EffectFor(keyState) : DROPEFFECT_NONE;
    return S_OK;
}

// The base hooks do nothing, so a plain TAEDropTarget accepts a drop without changing anything.
void TAEDropTarget::DropText(TPoint, const String&) {}

void TAEDropTarget::DropRTF(TPoint, const String&) {}

void TAEDropTarget::DropFiles(TPoint, TStrings*) {}

void TAEDropTarget::DragMouseMove(TPoint, bool& allow) {
    allow = true;
}

// ---- TEditDropTarget ----

void TEditDropTarget::DragMouseMove(TPoint pt, bool& allow) {
    // The base always allows the drop, so the edit never vetoes one; it only moves its drop caret.
    TAEDropTarget::DragMouseMove(pt, allow);
    FAdvEdit->UpdateDropCaret(pt);
}

HRESULT TEditDropTarget::DragLeave() {
    // A drag that passes over the edit leaves no drop caret behind.
    FAdvEdit->ClearDropCaret();
    return TAEDropTarget::DragLeave();
}

void TEditDropTarget::DropText(TPoint pt, const String& s) {
    String line = s;
    // Only the first line is kept: the text is cut at the first CR, then at the first LF. For
    // example, "ab\r\ncd" becomes "ab".
    line = line.substr(0, line.find(u'\r'));
    line = line.substr(0, line.find(u'\n'));
    if (FAdvEdit->FIsDragSource) {
        // The source must not remove the text a second time once it was moved here.
        FAdvEdit->FDroppedOnSource = true;
        Integer selStart = 0, selEnd = 0;
        FAdvEdit->GetSel(selStart, selEnd);
        const Integer at = FAdvEdit->CharAtScreenPoint(pt);
        // A drop inside the edit's own selection, ends included, inserts nothing. For example,
        // with selection 3..7, a drop at 5 only clears the caret.
        if (at >= selStart && at <= selEnd) {
            FAdvEdit->ClearDropCaret();
            return;
        }
        // Without Ctrl this is a move, so the selection is removed first. MoveCaretToMouse then
        // finds the character under the mouse in the shortened text.
        if ((FKeyState & MK_CONTROL) == 0)
            FAdvEdit->ClearSelection();
    }
    FAdvEdit->ClearDropCaret();
    FAdvEdit->MoveCaretToMouse(pt);
    FAdvEdit->SetSelText(line);
    FAdvEdit->Repaint();
}

// ---- TAEDropSource ----

HRESULT TAEDropSource::QueryInterface(REFIID riid, void** object) {
    return Answer<IDropSource>(this, IID_IDropSource, riid, object);
}

HRESULT TAEDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if ((keyState & MK_LBUTTON) != 0)
        return S_OK;
    return DRAGDROP_S_DROP;
}

HRESULT TAEDropSource::GiveFeedback(DWORD effect) {
    // Records whether the latest target refused. BeginTextDrag reads this after DoDragDrop
    // returns.
    FNoAccept = effect == DROPEFFECT_NONE;
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- TSourceDataObject ----

HRESULT TSourceDataObject::QueryInterface(REFIID riid, void** object) {
    return Answer<IDataObject>(this, IID_IDataObject, riid, object);
}

HRESULT TSourceDataObject::QueryGetData(FORMATETC* format) {
    // The aspect must be content and the medium exactly TYMED_HGLOBAL, so a request listing
    // several media together is refused.
    if (format == nullptr || format->dwAspect != DVASPECT_CONTENT || format->tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    const bool rtf = RTFEnabled && CF_RTF != 0 && format->cfFormat == CF_RTF;
    if (format->cfFormat != CF_TEXT && format->cfFormat != CF_UNICODETEXT && !rtf)
        return DV_E_FORMATETC;
    return S_OK;
}

HRESULT TSourceDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (medium == nullptr)
        return E_POINTER;
    *medium = STGMEDIUM{};
    if (QueryGetData(format) != S_OK)
        return DV_E_FORMATETC;
    HGLOBAL block = nullptr;
    if (format->cfFormat == CF_UNICODETEXT) {
        block = BlockWith(FText.data(), FText.size() * sizeof(Char), sizeof(Char));
    } else {
        // The 8-bit text takes as many bytes as the code page needs, which can be more than the
        // characters of the text.
        const AnsiString bytes = StringToAnsi(format->cfFormat == CF_TEXT ? FText : FRTF);
        block = BlockWith(bytes.data(), bytes.size(), 1);
    }
    if (block == nullptr)
        return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    // With no release object, the receiver owns the block and frees it.
    medium->pUnkForRelease = nullptr;
    return S_OK;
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
    if (direction != DATADIR_GET) {
        *enumerator = nullptr;
        return E_NOTIMPL;
    }
    *enumerator = new TSourceEnumFormatEtc();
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
    return Answer<IEnumFORMATETC>(this, IID_IEnumFORMATETC, riid, object);
}

HRESULT TSourceEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
    if (formats == nullptr && count > 0)
        return E_POINTER;
    ULONG copied = 0;
    // For example, with FIndex at 2 and count 3, one format is copied, *fetched is 1 and the
    // result is S_FALSE.
    while (copied < count && FIndex < SourceFormatCount)
        formats[copied++] = SourceFormat(FIndex++);
    if (fetched != nullptr)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG count) {
    // The sum is taken in 64 bits so that a huge count cannot wrap. For example, FIndex 1 and
    // count 5 clamp FIndex to 3 and give S_FALSE.
    if (static_cast<std::uint64_t>(FIndex) + count > SourceFormatCount) {
        FIndex = SourceFormatCount;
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
    auto* copy = new TSourceEnumFormatEtc();
    // The clone starts at this enumerator's position and then moves independently.
    copy->FIndex = FIndex;
    copy->AddRef();
    *clone = copy;
    return S_OK;
}

// ---- Dragging ----

HRESULT BeginTextDrag(const String& text, const String& rtf, DWORD allowedEffects, DWORD& effect) {
    // The source and the data object each hold one reference of their own across DoDragDrop, which
    // blocks until the drag ends, and both are released afterwards.
    auto* source = new TAEDropSource();
    source->AddRef();
    auto* data = new TSourceDataObject(text, rtf);
    data->AddRef();
    HRESULT result = DoDragDrop(data, source, allowedEffects, &effect);
    // A drop on a target that refused is reported as a cancel, so the caller will not remove the
    // text.
    if (source->NoAccept())
        result = DRAGDROP_S_CANCEL;
    data->Release();
    source->Release();
    return result;
}

} // namespace AdvEddd

// ---- The edit's side ----

void TAdvEdit::SetOleDropTarget(bool value) {
    FOleDropTarget = value;
    // The flag is stored in every state so that it streams, but registering and revoking happen
    // only at run time.
    if (ComponentState().Contains(csDesigning))
        return;
    if (value) {
        // Without a window yet, CreateWnd registers it.
        if (HandleAllocated())
            RegisterDropTarget();
    } else if (FOleDropTargetAssigned) {
        RevokeDragDrop(Handle());
        FOleDropTargetAssigned = false;
    }
}

void TAdvEdit::RegisterDropTarget() {
    if (FOleDropTargetAssigned || ComponentState().Contains(csDesigning))
        return;
    auto* target = new AdvEddd::TEditDropTarget(this);
    target->AddRef();
    // RegisterDragDrop keeps its own reference on success. Releasing this one leaves the
    // registration as the only owner, so revoking it frees the target.
    FOleDropTargetAssigned = SUCCEEDED(RegisterDragDrop(Handle(), target));
    target->Release();
}

Integer TAdvEdit::CharAtScreenPoint(TPoint screenPoint) {
    return CharFromPos(ScreenToClient(screenPoint));
}

// Invalidates a strip one pixel wide and as tall as the edit's font. The height is measured with
// the font selected into the window's DC.
void TAdvEdit::InvalidateDropCaret(TPoint clientPoint) {
    if (!HandleAllocated())
        return;
    TEXTMETRICW metrics{};
    HDC dc = GetDC(Handle());
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
    RECT r{clientPoint.X, clientPoint.Y, clientPoint.X + 1, clientPoint.Y + metrics.tmHeight};
    InvalidateRect(Handle(), &r, TRUE);
}

void TAdvEdit::UpdateDropCaret(TPoint screenPoint) {
    const TPoint caret = PosFromChar(CharAtScreenPoint(screenPoint));
    // Repaints only when the caret moves: the old spot is invalidated first, then the new one.
    // (-1,-1) means no caret is shown.
    if (caret == FCaretPos)
        return;
    if (FCaretPos.X != -1 || FCaretPos.Y != -1)
        InvalidateDropCaret(FCaretPos);
    InvalidateDropCaret(caret);
    FCaretPos = caret;
}

void TAdvEdit::ClearDropCaret() {
    if (FCaretPos.X != -1 || FCaretPos.Y != -1)
        InvalidateDropCaret(FCaretPos);
    FCaretPos = TPoint(-1, -1);
}

void TAdvEdit::MoveCaretToMouse(TPoint screenPoint) {
    const Integer at = CharAtScreenPoint(screenPoint);
    SetSel(at, at);
}

void TAdvEdit::WMMouseMove(TMessage& message) {
    TCustomEdit::WMMouseMove(message);
    Integer selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    // A drag starts only with a non-empty selection, a recorded button press and OleDropSource on.
    if (selEnd <= selStart || !FButtonDown || !FOleDropSource)
        return;
    const String text = SelText();
    // For the duration of the drag, the edit's own drop target can tell that the text comes from
    // this edit.
    FIsDragSource = true;
    FDroppedOnSource = false;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = AdvEddd::BeginTextDrag(text, String(), DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    FIsDragSource = false;
    FButtonDown = false;
    // A drop on this edit itself already moved the text (or left it where it was); a target that
    // copied it leaves the selection alone.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // The selection is removed only for a move that was dropped on another target. The Ctrl state
    // is read after the drag has ended.
    if (result == DRAGDROP_S_DROP && !control && effect == DROPEFFECT_MOVE && !FDroppedOnSource) {
        ClearSelection();
        ClearDropCaret();
        Repaint();
    }
}
