// The typed edit's OLE drag and drop: its drop target, and its drag of the selected text.
#include "controls/AdvEddd.h"

#include "controls/AdvEdit.h"
#include "platform/win32/winctrl.h"

namespace AdvEddd {

bool RTFEnabled = false;

namespace {

// OLE for the GUI thread, for as long as the program runs.
struct OleStartup {
    OleStartup() { OleInitialize(nullptr); }
    ~OleStartup() { OleUninitialize(); }
};
const OleStartup Startup;

DWORD EffectFor(DWORD keyState) {
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

TPoint PointOf(POINTL pt) {
    return TPoint(pt.x, pt.y);
}

} // namespace

// ---- TAEDropTarget ----

HRESULT TAEDropTarget::QueryInterface(REFIID riid, void** object) {
    return AsgDD::AnswerInterface<IDropTarget>(this, IID_IDropTarget, riid, object);
}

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
        if (RTFEnabled && formats.HasRTF())
            DropRTF(PointOf(pt), formats.RTF());
        else if (formats.HasText())
            DropText(PointOf(pt), formats.Text());
        if (formats.HasFile() && formats.ReadFiles())
            DropFiles(PointOf(pt), formats.Files());
    }
    if (effect != nullptr)
        *effect = FOk ? EffectFor(keyState) : DROPEFFECT_NONE;
    return S_OK;
}

void TAEDropTarget::DropText(TPoint, const String&) {}

void TAEDropTarget::DropRTF(TPoint, const String&) {}

void TAEDropTarget::DropFiles(TPoint, TStrings*) {}

void TAEDropTarget::DragMouseMove(TPoint, bool& allow) {
    allow = true;
}

// ---- TEditDropTarget ----

void TEditDropTarget::DragMouseMove(TPoint pt, bool& allow) {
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
    line = line.substr(0, line.find(u'\r'));
    line = line.substr(0, line.find(u'\n'));
    if (FAdvEdit->FIsDragSource) {
        // The source must not remove the text a second time once it was moved here.
        FAdvEdit->FDroppedOnSource = true;
        Integer selStart = 0, selEnd = 0;
        FAdvEdit->GetSel(selStart, selEnd);
        const Integer at = FAdvEdit->CharAtScreenPoint(pt);
        if (at >= selStart && at <= selEnd) {
            FAdvEdit->ClearDropCaret();
            return;
        }
        if ((FKeyState & MK_CONTROL) == 0)
            FAdvEdit->ClearSelection();
    }
    FAdvEdit->ClearDropCaret();
    FAdvEdit->MoveCaretToMouse(pt);
    FAdvEdit->SetSelText(line);
    FAdvEdit->Repaint();
}

// ---- Dragging ----

HRESULT BeginTextDrag(const String& text, const String& rtf, DWORD allowedEffects, DWORD& effect) {
    return AsgDD::RunDrag(new TAEDropSource(), new TSourceDataObject(text, rtf), allowedEffects, effect);
}

} // namespace AdvEddd

// ---- The edit's side ----

void TAdvEdit::SetOleDropTarget(bool value) {
    FOleDropTarget = value;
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
    FOleDropTargetAssigned = SUCCEEDED(RegisterDragDrop(Handle(), target));
    target->Release();
}

Integer TAdvEdit::CharAtScreenPoint(TPoint screenPoint) {
    return CharFromPos(ScreenToClient(screenPoint));
}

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
    if (selEnd <= selStart || !FButtonDown || !FOleDropSource)
        return;
    const String text = SelText();
    FIsDragSource = true;
    FDroppedOnSource = false;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = AdvEddd::BeginTextDrag(text, String(), DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    FIsDragSource = false;
    FButtonDown = false;
    // A drop on this edit itself already moved the text (or left it where it was); a target that
    // copied it leaves the selection alone.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (result == DRAGDROP_S_DROP && !control && effect == DROPEFFECT_MOVE && !FDroppedOnSource) {
        ClearSelection();
        ClearDropCaret();
        Repaint();
    }
}
