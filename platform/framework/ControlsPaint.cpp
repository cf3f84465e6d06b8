// Painting of windowed controls and of the graphic controls their parent paints for them, in order and
// under the sibling windows; TGraphicControl, TCustomControl and TControlCanvas.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/ControlsInternal.h"
#include "platform/rtl/PropertyInfo.h"

DEFINE_CLASS(TGraphicControl)
DEFINE_CLASS(TCustomControl)
DEFINE_CLASS(TControlCanvas)

// ---- Painting ----

void TWinControl::Invalidate() {
    if (FHandle != nullptr)
        InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (FHandle != nullptr)
        UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::PaintWindow(HDC dc) {
    TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    DefaultHandler(message);
}

void TWinControl::PaintHandler(TMessage& message) {
    PAINTSTRUCT ps{};
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    bool ownDC = dc == nullptr;
    if (ownDC)
        dc = BeginPaint(FHandle, &ps);
    try {
        if (FControls.empty() && (ownDC || dc == FOwnPaintDC)) {
            // A DC of the window's own paint is let go right after it, and no graphic child paints after
            // the window: nothing needs the DC's state kept around the paint.
            PaintWindow(dc);
        } else {
            int saved = SaveDC(dc);
            // Opaque graphic children paint themselves fully; the window does not paint under them.
            for (TControl* control : FControls)
                if (control->Visible() && control->FControlStyle.Contains(csOpaque))
                    ExcludeClipRect(dc, control->FLeft, control->FTop, control->FLeft + control->FWidth,
                                    control->FTop + control->FHeight);
            PaintWindow(dc);
            RestoreDC(dc, saved);
            PaintControls(dc, nullptr);
        }
    } catch (...) {
        if (ownDC)
            EndPaint(FHandle, &ps);
        throw;
    }
    if (ownDC)
        EndPaint(FHandle, &ps);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
    // Graphic children paint from the back, through the parent's DC: the parent's DC leaves out the
    // child windows, so a graphic control is covered by its siblings' windows.
    auto it = first != nullptr ? std::find(FControls.begin(), FControls.end(), first) : FControls.begin();
    if (it == FControls.end())
        it = FControls.begin();
    for (; it != FControls.end(); ++it) {
        TControl* control = *it;
        if (!control->Visible() || control->FWidth <= 0 || control->FHeight <= 0)
            continue;
        RECT clip;
        if (GetClipBox(dc, &clip) == NULLREGION)
            continue;
        RECT bounds = control->BoundsRect();
        RECT both;
        if (!IntersectRect(&both, &bounds, &clip))
            continue;
        int saved = SaveDC(dc);
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        SetViewportOrgEx(dc, origin.x + control->FLeft, origin.y + control->FTop, nullptr);
        IntersectClipRect(dc, 0, 0, control->FWidth, control->FHeight);
        control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        RestoreDC(dc, saved);
    }
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
    int saved = SaveDC(dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x + x, origin.y + y, nullptr);
    IntersectClipRect(dc, 0, 0, FWidth, FHeight);
    TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, 0};
    WindowProc(erase);
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    WindowProc(paint);
    PaintChildrenTo(dc);
    RestoreDC(dc, saved);
}

void TWinControl::PaintChildrenTo(HDC dc) {
    for (TWinControl* child : FWinControls)
        if (child->Visible())
            child->PaintTo(dc, child->FLeft, child->FTop);
}

void TWinControl::WMPaint(TMessage& message) {
    if (!FDoubleBuffered || message.WParam != 0) {
        if (!FControlState.Contains(csCustomPaint) && ControlCount() == 0)
            DefaultHandler(message);
        else
            PaintHandler(message);
        return;
    }
    // Double buffered: the erase and the picture must reach the screen at once, so nothing flickers.
    // Every window of a tree paints into its top-level window's surface, whose pixels the desktop shows
    // only when the paint DC is released: erasing and painting straight into it does that already,
    // without a bitmap and a copy of the client area. The background is erased here, not when the
    // window manager asks.
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(FHandle, &ps);
    if (dc == nullptr)
        return;
    HDC outer = std::exchange(FOwnPaintDC, dc);
    try {
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
        message.WParam = reinterpret_cast<WPARAM>(dc);
        WMPaint(message);
        message.WParam = 0;
    } catch (...) {
        message.WParam = 0;
        FOwnPaintDC = outer;
        EndPaint(FHandle, &ps);
        throw;
    }
    FOwnPaintDC = outer;
    EndPaint(FHandle, &ps);
}

void TWinControl::WMEraseBkgnd(TMessage& message) {
    // A double-buffered window erases only in its own paint (the erase it sends itself carries the
    // paint DC in both parameters); an erase from outside could show before the picture.
    if (!FDoubleBuffered || message.WParam == static_cast<WPARAM>(message.LParam)) {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        RECT rect = ClientRect();
        FillRect(dc, &rect, FBrush->Handle());
    }
    message.Result = 1;
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        WMPaint(message);
        return;
    }
    TControl::Dispatch(message);
}

void TGraphicControl::WMPaint(TMessage& message) {
    if (message.WParam == 0)
        return;
    PaintOnCanvas(FCanvas.get(), reinterpret_cast<HDC>(message.WParam), [this] { Paint(); });
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
    FCanvas->FreeHandle();
}

void TCustomControl::WMPaint(TMessage& message) {
    WithStateFlag(FControlState, csCustomPaint, [&] { TWinControl::WMPaint(message); });
}

void TCustomControl::PaintWindow(HDC dc) {
    PaintOnCanvas(FCanvas.get(), dc, [this] { Paint(); });
}

// ---- TControlCanvas ----

namespace {

// A canvas that took a window's DC outside a paint, and how deep in control messages it took it.
struct HeldCanvas {
    TControlCanvas* canvas;
    int depth;
};
thread_local std::vector<HeldCanvas> HeldCanvases;
thread_local int ControlMessageDepth = 0;

} // namespace

void EnterControlMessage() {
    ++ControlMessageDepth;
}

// What a control drew on its window outside a paint reaches the screen when the DC goes back, so the DCs
// taken while a message was handled go back when it is done; one taken by an outer message stays for it.
// A locked canvas is still drawing and keeps its DC.
void LeaveControlMessage() {
    const int depth = ControlMessageDepth;
    std::vector<TControlCanvas*> done;
    for (const HeldCanvas& held : HeldCanvases)
        if ((held.depth >= depth || depth == 1) && held.canvas->LockCount() == 0)
            done.push_back(held.canvas);
    for (TControlCanvas* canvas : done)
        canvas->FreeHandle();
    --ControlMessageDepth;
}

TControlCanvas::~TControlCanvas() {
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* control) {
    if (FControl == control)
        return;
    FreeHandle();
    FControl = control;
}

void TControlCanvas::FreeHandle() {
    if (FDeviceContext == nullptr)
        return;
    SetHandle(nullptr);
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
    std::erase_if(HeldCanvases, [this](const HeldCanvas& held) { return held.canvas == this; });
}

void TControlCanvas::CreateHandle() {
    if (FControl == nullptr)
        return;
    if (FDeviceContext == nullptr) {
        if (auto* win = dynamic_cast<TWinControl*>(FControl)) {
            FWindowHandle = win->Handle();
            FDeviceContext = GetDC(FWindowHandle);
        } else if (FControl->Parent() != nullptr) {
            // A graphic control draws on its parent's window, moved and clipped to its bounds.
            FWindowHandle = FControl->Parent()->Handle();
            FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
            SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
            IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
        } else {
            return;
        }
        HeldCanvases.push_back(HeldCanvas{this, ControlMessageDepth});
    }
    SetHandle(FDeviceContext);
    UpdateTextFlags();
}

void TControlCanvas::UpdateTextFlags() {
    if (FControl != nullptr && FControl->UseRightToLeftReading())
        SetTextFlags(TextFlags() | ETO_RTLREADING);
    else
        SetTextFlags(TextFlags() & ~static_cast<Integer>(ETO_RTLREADING));
}
