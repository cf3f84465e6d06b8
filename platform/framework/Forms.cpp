// TCustomForm: a top-level window built from its description, its events in the framework's order
// (create, show, resize, activate, paint; close, hide, destroy), focus of its controls, dialog keys,
// ShowModal's nested loop and Close.
#include "platform/framework/Forms.h"

#include <utility>

#include "platform/framework/Application.h"
#include "platform/framework/ControlsInternal.h"
#include "platform/framework/FormResources.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"

// ClientWidth and ClientHeight are read and written through the Prop accessors, so a client size
// read before the window exists is held until CreateWnd can measure the frame.
DEFINE_CLASS(TCustomForm, PROPERTY(ActiveControl), PROPERTY(AlphaBlend).Default(false),
             PROPERTY(AlphaBlendValue).Default(255),
             PROPERTY(BorderIcons).Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}),
             PROPERTY(BorderStyle).Default(bsSizeable),
             PROPERTY_RW(ClientHeight, ClientHeightProp, SetClientHeightProp),
             PROPERTY_RW(ClientWidth, ClientWidthProp, SetClientWidthProp),
             PROPERTY(FormStyle).Default(fsNormal), PROPERTY(KeyPreview).Default(false),
             PROPERTY(OldCreateOrder), PROPERTY(PixelsPerInch), PROPERTY(Position).Default(poDesigned),
             PROPERTY(Scaled).Default(true), PROPERTY(WindowState).Default(wsNormal),
             PROPERTY(Visible).Default(false), EVENT(OnActivate), EVENT(OnClose), EVENT(OnCloseQuery),
             EVENT(OnCreate), EVENT(OnDeactivate), EVENT(OnDestroy), EVENT(OnHide), EVENT(OnPaint),
             EVENT(OnShow))
DEFINE_CLASS(TForm)

TCustomForm::TCustomForm(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    // The first form registers the framework classes too, so the description it reads in
    // AfterConstruction can name them.
    RegisterFrameworkClasses();
    FCanvas->SetControl(this);
    // A form starts hidden. A Visible read from its description is turned into fsVisible by
    // CMVisibleChanged and acted on at the end of AfterConstruction.
    FVisible = false;
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetColor(clBtnFace);
    FLeft = 0;
    FTop = 0;
    FWidth = 320;
    FHeight = 240;
    // The screen's list is what ShowModal walks to disable the other forms. The destructor takes
    // the form off it again.
    Screen()->AddForm(this);
}

// The Integer only selects this overload. FCreateNew makes AfterConstruction skip reading a
// description.
TCustomForm::TCustomForm(TComponent* owner, Integer) : TCustomForm(owner) {
    FCreateNew = true;
}

TCustomForm::~TCustomForm() {
    Screen()->RemoveForm(this);
}

void TCustomForm::AfterConstruction() {
    // fsCreating lasts while the description is read, so CMVisibleChanged defers showing until the
    // form is whole.
    FFormState.Include(fsCreating);
    try {
        // Only a class derived from TForm or TCustomForm, made without CreateNew, reads a
        // description. A TMyForm reads one, while a plain TForm does not. A false result from
        // InitInheritedComponent means no description exists, and the class name goes into
        // EResNotFound.
        if (!FCreateNew && ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass()) {
            if (!InitInheritedComponent(this, TForm::StaticClass()))
                throw EResNotFound(Consts::SResNotFound, {ClassName()});
        }
    } catch (...) {
        // The flag is cleared before rethrowing, so a form whose description fails does not stay
        // marked as creating.
        FFormState.Exclude(fsCreating);
        throw;
    }
    FFormState.Exclude(fsCreating);
    // OnCreate runs after the description, so its handler finds the components the description
    // made.
    DoCreate();
    // A form described as visible shows once it is whole.
    if (FFormState.Contains(fsVisible)) {
        // fsCreating is already gone here, so SetVisible reaches TWinControl::CMVisibleChanged and
        // really shows the form.
        FFormState.Exclude(fsVisible);
        SetVisible(true);
    }
}

void TCustomForm::BeforeDestruction() {
    // FDestroyed keeps OnDestroy to one run should BeforeDestruction be called again. The
    // inherited steps follow the handler.
    if (!FDestroyed) {
        FDestroyed = true;
        DoDestroy();
    }
    TWinControl::BeforeDestruction();
}

namespace {

// Called inside a catch block: the application shows the exception; without one it goes on.
void HandleEventError(TObject* sender) {
    // A bare throw rethrows the exception being handled, which is why this may only be called from
    // inside a catch block.
    if (Application == nullptr)
        throw;
    Application->HandleException(sender);
}

} // namespace

// An exception in OnCreate is shown and the form is made all the same, with what the handler did
// before it; programs that load their settings in OnCreate rely on opening with a bad setting.
void TCustomForm::DoCreate() {
    // An empty std::function means no handler is assigned.
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        HandleEventError(this);
    }
}

// Shown, not passed on: it would otherwise leave a destructor.
void TCustomForm::DoDestroy() {
    if (!OnDestroy)
        return;
    try {
        OnDestroy(this);
    } catch (...) {
        HandleEventError(this);
    }
}

// After the inherited Loaded, an ActiveControl named by the description is kept only if it can
// take the focus or the form is hidden. This spares a visible form from focusing, say, a disabled
// edit.
void TCustomForm::Loaded() {
    TWinControl::Loaded();
    if (FActiveControl != nullptr) {
        TWinControl* control = FActiveControl;
        FActiveControl = nullptr;
        if (control->CanFocus() || !Visible())
            FActiveControl = control;
    }
}

void TCustomForm::CMVisibleChanged(TMessage& message) {
    // While the description is read, Visible only records the wish; AfterConstruction shows the form.
    if (FFormState.Contains(fsCreating) || ComponentState().Contains(csLoading)) {
        // FVisible is reset so the base never shows the window, and fsVisible keeps the wish for
        // AfterConstruction.
        if (FVisible) {
            FVisible = false;
            FFormState.Include(fsVisible);
        }
        return;
    }
    TWinControl::CMVisibleChanged(message);
}

// All three control pointers are cleared when their target is freed, so none of them is left
// pointing at a freed child.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove) {
        if (component == FActiveControl)
            FActiveControl = nullptr;
        if (component == FFocusedControl)
            FFocusedControl = nullptr;
        if (component == FLastActiveControl)
            FLastActiveControl = nullptr;
    }
}

// The base supplies the children by parent. This loop adds owned components that have no parent,
// such as non-visual ones, so a writer reaches them as well.
void TCustomForm::GetChildren(const TGetChildProc& proc, TComponent* root) {
    TWinControl::GetChildren(proc, root);
    for (Integer i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Components(i);
        if (!component->HasParent())
            proc(component);
    }
}

// Style is replaced rather than added to, so the base's style bits are dropped. A null WndParent
// makes the form top-level. For example, bsDialog yields WS_CLIPCHILDREN, WS_POPUP and WS_CAPTION
// with a modal frame.
void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style = WS_CLIPCHILDREN;
    params.ExStyle = 0;
    params.WndParent = nullptr;
    switch (FBorderStyle) {
    case bsNone:
        params.Style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION;
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        params.ExStyle |= WS_EX_TOOLWINDOW;
    // A bsNone form gets no system menu. Dialogs and tool windows may get the system menu but
    // never minimise or maximise boxes. bsSingle with the default icons gets caption, border,
    // system menu and both boxes.
    if (FBorderStyle != bsNone) {
        if (FBorderIcons.Contains(biSystemMenu))
            params.Style |= WS_SYSMENU;
        if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
            if (FBorderIcons.Contains(biMinimize))
                params.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons.Contains(biMaximize))
                params.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (FFormStyle == fsStayOnTop)
        params.ExStyle |= WS_EX_TOPMOST;
    // The window is layered from creation. ApplyAlphaBlend sets the alpha level after CreateWnd.
    if (FAlphaBlend)
        params.ExStyle |= WS_EX_LAYERED;
    if (!Enabled())
        params.Style |= WS_DISABLED;
    // CS_DBLCLKS is needed for the window to receive double-click messages.
    params.WindowClass.style = CS_DBLCLKS;
    // The default positions cascade over the work area; a default size is for sizeable frames only.
    if (FPosition == poDefault || FPosition == poDefaultPosOnly) {
        params.X = CW_USEDEFAULT;
        params.Y = CW_USEDEFAULT;
    }
    // For example, poDefault with bsDialog lets the system pick the position but keeps the
    // dialog's own size.
    if ((FPosition == poDefault || FPosition == poDefaultSizeOnly) &&
        (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin)) {
        params.Width = CW_USEDEFAULT;
        params.Height = CW_USEDEFAULT;
    }
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    // A default size replaces the one the description gives.
    if ((FPosition == poDefault || FPosition == poDefaultSizeOnly) &&
        (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin)) {
        // Pending client sizes are dropped so they do not override the size the system chose.
        FClientWidthPending = -1;
        FClientHeightPending = -1;
    }
    // The client size a description gives is the size inside the frame the window has now.
    if (FClientWidthPending >= 0)
        SetClientWidth(std::exchange(FClientWidthPending, -1));
    // std::exchange resets each pending value to -1 as it is used, so a later recreation of the
    // window does not apply it again.
    if (FClientHeightPending >= 0)
        SetClientHeight(std::exchange(FClientHeightPending, -1));
    // This runs on each window creation, so a recreated window gets its alpha level back.
    ApplyAlphaBlend();
}

void TCustomForm::SetClientWidthProp(Integer value) {
    // Without a window there is no frame to measure. The outer width takes the value for now, and
    // CreateWnd sets the client width once the frame exists. With a ClientWidth of 400, Width is
    // 400 while loading, and the client area ends 400 wide.
    if (WindowHandle() == nullptr) {
        FClientWidthPending = value;
        SetWidth(value);
        return;
    }
    SetClientWidth(value);
}

void TCustomForm::SetClientHeightProp(Integer value) {
    if (WindowHandle() == nullptr) {
        FClientHeightPending = value;
        SetHeight(value);
        return;
    }
    SetClientHeight(value);
}

void TCustomForm::ApplyAlphaBlend() {
    if (WindowHandle() == nullptr)
        return;
    // The extended style is read and changed rather than overwritten, so its other bits stay. In
    // LWA_ALPHA, 255 is opaque and 0 is fully transparent.
    LONG ex = GetWindowLongW(WindowHandle(), GWL_EXSTYLE);
    if (FAlphaBlend) {
        SetWindowLongW(WindowHandle(), GWL_EXSTYLE, ex | static_cast<LONG>(WS_EX_LAYERED));
        SetLayeredWindowAttributes(WindowHandle(), 0, FAlphaBlendValue, LWA_ALPHA);
    } else if ((ex & WS_EX_LAYERED) != 0) {
        SetWindowLongW(WindowHandle(), GWL_EXSTYLE, ex & ~static_cast<LONG>(WS_EX_LAYERED));
    }
}

// Each setter returns early when nothing changes, so a repeated assignment makes no window call.
void TCustomForm::SetAlphaBlend(bool value) {
    if (FAlphaBlend == value)
        return;
    FAlphaBlend = value;
    ApplyAlphaBlend();
}

void TCustomForm::SetAlphaBlendValue(Byte value) {
    if (FAlphaBlendValue == value)
        return;
    FAlphaBlendValue = value;
    ApplyAlphaBlend();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (FBorderStyle == value)
        return;
    // Border style bits are only chosen in CreateParams, so a change needs a new window.
    FBorderStyle = value;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (FBorderIcons == value)
        return;
    FBorderIcons = value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (FFormStyle == value)
        return;
    FFormStyle = value;
    // A live window changes its z-order in place. Without a handle, CreateParams applies
    // WS_EX_TOPMOST when the window is made.
    if (WindowHandle() != nullptr)
        SetWindowPos(WindowHandle(), value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState value) {
    if (FWindowState == value)
        return;
    FWindowState = value;
    // A hidden form only records the state. CMShowingChanged turns it into the matching show
    // command when the form appears.
    if (WindowHandle() != nullptr && Showing())
        ShowWindow(WindowHandle(), value == wsMinimized   ? SW_MINIMIZE
                                   : value == wsMaximized ? SW_MAXIMIZE
                                                          : SW_RESTORE);
}

// ---- Showing ----

void TCustomForm::Show() {
    // SetVisible leads to CMShowingChanged when the form was hidden. BringToFront also raises a
    // form that is already showing.
    SetVisible(true);
    BringToFront();
}

void TCustomForm::ApplyPosition() {
    // center stays null for the screen and desktop positions, which centre over an area instead of
    // a form.
    TCustomForm* center = nullptr;
    TRect area = Screen()->WorkAreaRect();
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        break;
    case poMainFormCenter:
        // Application may be null, and the main form need not be a TCustomForm; either way center
        // stays null.
        center = dynamic_cast<TCustomForm*>(Application != nullptr ? Application->MainForm() : nullptr);
        break;
    case poOwnerFormCenter:
        center = dynamic_cast<TCustomForm*>(Owner());
        break;
    default:
        return;
    }
    // A form that is its own main form or owner is centred on the work area instead.
    if (center == this)
        center = nullptr;
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
        // poDesktopCenter uses the whole screen, while poScreenCenter uses the work area. For a
        // 1920×1040 work area at (0,0) and a 320×240 form, left is 800 and top is 400.
        TRect screen =
            FPosition == poDesktopCenter ? TRect(0, 0, Screen()->Width(), Screen()->Height()) : area;
        SetBounds(screen.Left + (screen.Width() - FWidth) / 2, screen.Top + (screen.Height() - FHeight) / 2,
                  FWidth, FHeight);
    } else if (center != nullptr) {
        int left = center->Left() + (center->Width() - FWidth) / 2;
        int top = center->Top() + (center->Height() - FHeight) / 2;
        // Kept on the work area.
        left = std::max<int>(area.Left, std::min<int>(left, area.Right - FWidth));
        top = std::max<int>(area.Top, std::min<int>(top, area.Bottom - FHeight));
        SetBounds(left, top, FWidth, FHeight);
    } else {
        // With no form to centre on, the form centres on the work area.
        SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth,
                  FHeight);
    }
}

void TCustomForm::CMShowingChanged(TMessage&) {
    // ApplyPosition runs at each show, so a centred form is placed again every time it appears.
    // OnShow runs first, so the handler may still change the size.
    if (Showing()) {
        DoShow();
        ApplyPosition();
        int command = FWindowState == wsMinimized   ? SW_SHOWMINIMIZED
                      : FWindowState == wsMaximized ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
        // The size the window took while hidden reaches OnResize now, after OnShow and before activation.
        if (FResizePending) {
            FResizePending = false;
            Resize();
        }
        ShowWindow(WindowHandle(), command);
        if (FFormStyle == fsStayOnTop)
            SetWindowPos(WindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        // An active form deactivates before it hides, so OnDeactivate runs while its window still
        // exists.
        if (GetActiveWindow() == WindowHandle())
            SetActive(false);
        ShowWindow(WindowHandle(), SW_HIDE);
        // OnHide runs once the window has gone from the screen.
        DoHide();
    }
}

// OnShow and OnHide run in the middle of a change of visibility; an exception is shown there so that
// the window still ends up shown or hidden as asked.
void TCustomForm::DoShow() {
    if (!OnShow)
        return;
    try {
        OnShow(this);
    } catch (...) {
        HandleEventError(this);
    }
}

void TCustomForm::DoHide() {
    if (!OnHide)
        return;
    try {
        OnHide(this);
    } catch (...) {
        HandleEventError(this);
    }
}

void TCustomForm::WMSize(TMessage& message) {
    // The window manager may minimise, maximise or restore the window itself; WindowState follows.
    if (IsWindowVisible(WindowHandle()))
        FWindowState = message.WParam == SIZE_MINIMIZED   ? wsMinimized
                       : message.WParam == SIZE_MAXIMIZED ? wsMaximized
                                                          : wsNormal;
    // A hidden window updates its bounds and alignment now but defers the inherited handling, and
    // so OnResize, to the next show. WindowState only follows the system while the window is
    // visible, so a hidden form keeps the state set on it.
    if (WindowHandle() != nullptr && !IsWindowVisible(WindowHandle())) {
        UpdateBounds();
        Realign();
        FResizePending = true;
        return;
    }
    TWinControl::WMSize(message);
}

void TCustomForm::WMPaint(TMessage& message) {
    // A form always paints itself (OnPaint, its graphic controls), through a bitmap when double
    // buffered.
    WithStateFlag(FControlState, csCustomPaint, [&] { TWinControl::WMPaint(message); });
}

void TCustomForm::PaintWindow(HDC dc) {
    // Paint runs through PaintOnCanvas with the form's own canvas and the device context it is
    // given.
    PaintOnCanvas(FCanvas.get(), dc, [this] { Paint(); });
}

void TCustomForm::Paint() {
    if (OnPaint)
        OnPaint(this);
}

// ---- Activation and focus ----

void TCustomForm::Dispatch(TMessage& message) {
    // The messages below are handled here first. All others go to TWinControl::Dispatch.
    switch (message.Msg) {
    case WM_ACTIVATE:
        WMActivate(message);
        break;
    case WM_GETMINMAXINFO:
        WMGetMinMaxInfo(message);
        break;
    case WM_CLOSE:
        WMClose(message);
        break;
    case WM_SYSCOMMAND:
        WMSysCommand(message);
        break;
    case WM_NEXTDLGCTL:
        WMNextDlgCtl(message);
        break;
    case WM_ENABLE:
        WMEnable(message);
        break;
    case CM_ACTIVATE:
        CMActivate(message);
        break;
    case CM_DEACTIVATE:
        CMDeactivate(message);
        break;
    case CM_RELEASE:
        CMRelease(message);
        break;
    default:
        TWinControl::Dispatch(message);
        break;
    }
}

void TCustomForm::WMEnable(TMessage& message) {
    // The hint stays above every window, so it would stand over the modal window.
    if (message.WParam == 0 && Application)
        Application->CancelHint();
    // The message still goes on to the base once the hint is cancelled.
    TWinControl::Dispatch(message);
}

void TCustomForm::WMNextDlgCtl(TMessage& message) {
    // When lParam's low word is set, wParam carries a window handle. Otherwise wParam 0 means
    // forward in the tab order.
    if (LOWORD(message.LParam) != 0)
        ::SetFocus(reinterpret_cast<HWND>(message.WParam));
    else
        SelectNext(FActiveControl, message.WParam == 0, true);
}

// The user sizes the form within its constraints; the system's limits stand where there is none.
void TCustomForm::WMGetMinMaxInfo(TMessage& message) {
    // DefaultHandler fills in the system's limits first; each positive constraint then overrides
    // its own. With MinWidth 200 and MaxWidth 0, the minimum tracking width becomes 200 and the
    // maximum stays the system's.
    DefaultHandler(message);
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    if (info == nullptr)
        return;
    const TSizeConstraints& limits = *Constraints();
    if (limits.MinWidth() > 0)
        info->ptMinTrackSize.x = limits.MinWidth();
    if (limits.MinHeight() > 0)
        info->ptMinTrackSize.y = limits.MinHeight();
    if (limits.MaxWidth() > 0)
        info->ptMaxTrackSize.x = limits.MaxWidth();
    if (limits.MaxHeight() > 0)
        info->ptMaxTrackSize.y = limits.MaxHeight();
}

void TCustomForm::WMActivate(TMessage& message) {
    // WA_ACTIVE and WA_CLICKACTIVE both count as activation.
    SetActive(LOWORD(message.WParam) != WA_INACTIVE);
}

void TCustomForm::SetActive(bool value) {
    // A repeated message with the same state is ignored, so OnActivate runs once per activation.
    if (FActive == value)
        return;
    FActive = value;
    if (value) {
        // Only a tab stop takes the focus on activation; a form without one keeps it itself (a drop-down
        // window, whose header and footer strips must not swallow its keys).
        if (FActiveControl == nullptr && !ComponentState().Contains(csDesigning))
            SetActiveControl(FindNextControl(nullptr, true, true, false));
        // The screen learns the form and its control before OnActivate runs through CM_ACTIVATE.
        // The window focus moves last, so a handler that changes ActiveControl is respected.
        Screen()->SetFocusedForm(this, FActiveControl);
        Perform(CM_ACTIVATE, 0, 0);
        SetWindowFocus();
    } else {
        Perform(CM_DEACTIVATE, 0, 0);
    }
}

void TCustomForm::CMActivate(TMessage&) {
    Activate();
}

void TCustomForm::CMDeactivate(TMessage&) {
    Deactivate();
}

void TCustomForm::Activate() {
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::WMSetFocus(TMessage& message) {
    TWinControl::WMSetFocus(message);
    SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
    TWinControl* control = FActiveControl;
    // WMSetFocus calls this too. The GetFocus test keeps the form from starting another
    // WM_SETFOCUS for its own window when it already has the focus.
    if (control != nullptr && control->CanFocus())
        ::SetFocus(control->Handle());
    else if (WindowHandle() != nullptr && GetFocus() != WindowHandle())
        ::SetFocus(WindowHandle());
}

void TCustomForm::SetFocus() {
    if (!CanFocus())
        throw EInvalidOperation(Consts::SCannotFocus);
    SetWindowFocus();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (FActiveControl == control)
        return;
    // Outside loading, the control must lie on this form, must not be the form itself, and must be
    // able to take the focus if the form is visible. While loading, any control is accepted and
    // Loaded checks it afterwards.
    if (control != nullptr && !ComponentState().Contains(csLoading) &&
        (control == this || GetParentForm(control) != this || (Visible() && !control->CanFocus())))
        throw EInvalidOperation(Consts::SCannotFocus);
    FActiveControl = control;
    // Only an active form moves the window focus now. An inactive one takes it when SetActive
    // runs.
    if (!ComponentState().Contains(csLoading) && FActive)
        SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
    // SetActiveControl only focuses for an active form, so for a visible inactive form the
    // control's window is focused directly here.
    bool wasActive = FActive;
    SetActiveControl(control);
    if (!wasActive && control != nullptr && control->HandleAllocated() && Visible())
        ::SetFocus(control->Handle());
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    // When the control is removed and the focused control lies inside it, the focused control
    // moves up to its parent, outside the removed part.
    if (removing && control->ContainsControl(FFocusedControl))
        FFocusedControl = control->Parent();
    if (control->ContainsControl(FActiveControl)) {
        if (FActiveControl == control || removing)
            FActiveControl = nullptr;
        else
            FActiveControl = nullptr;
        // If the window focus is inside the control, the form's own window takes it.
        if (control->Focused() ||
            (control->HandleAllocated() && IsChild(control->WindowHandle(), GetFocus())))
            if (WindowHandle() != nullptr)
                ::SetFocus(WindowHandle());
    }
}

// Moves the focus: CM_EXIT goes to the controls being left, from the old focused control up to the one
// that holds both, and CM_ENTER to the controls entered, from there down to the new one.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    // A form being freed moves the focus away without telling controls that are going too.
    if (ComponentState().Contains(csDestroying))
        return true;
    // A control that already has the focus gets no CM_EXIT or CM_ENTER; only the screen is
    // refreshed.
    if (FFocusedControl == control) {
        Screen()->SetFocusedForm(this, control);
        return true;
    }
    // FFocusedControl stays null while the messages run and is set only once every one of them has
    // passed.
    FFocusedControl = nullptr;
    if (control != this)
        FActiveControl = control;
    // FLastActiveControl names the target before any message is sent. A handler that moves the
    // focus elsewhere changes it, and the check after each message stops the rest and answers
    // false. For an old edit in panel A and a new one in panel B, the old edit and A get CM_EXIT,
    // then B and the new edit get CM_ENTER. The common parent gets neither.
    TWinControl* old = FLastActiveControl;
    FLastActiveControl = control;
    if (old != nullptr) {
        for (TWinControl* c = old; c != nullptr && !c->ContainsControl(control); c = c->Parent()) {
            c->Perform(CM_EXIT, 0, 0);
            if (FLastActiveControl != control)
                return false;
        }
    }
    // The list is gathered upward from the new control and walked in reverse, so the outermost
    // control is entered first.
    std::vector<TWinControl*> entered;
    for (TWinControl* c = control; c != nullptr && c != this && (old == nullptr || !c->ContainsControl(old));
         c = c->Parent())
        entered.push_back(c);
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        (*it)->Perform(CM_ENTER, 0, 0);
        if (FLastActiveControl != control)
            return false;
    }
    FFocusedControl = control;
    Screen()->SetFocusedForm(this, control);
    // CM_FOCUSCHANGED carries the new control in lParam to the form's own handlers.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
    return true;
}

// ---- Dialog keys and short cuts ----

bool TCustomForm::IsShortCut(TMessage& message) {
    // Without a handler, handled stays false and the key goes on.
    bool handled = false;
    if (OnShortCut) {
        TWMKey key(message);
        OnShortCut(key, handled);
    }
    return handled;
}

void TCustomForm::CMDialogKey(TMessage& message) {
    // A GetKeyState value of 0 or more means the key is up, so these keys count only without Alt.
    // Tab moves forward, or backward with Shift. Ctrl+Tab falls through to the base.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (message.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Arrow keys move among the siblings of the active control. Without a parent, the key
            // is consumed with no move and no base handling.
            if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr) {
                FActiveControl->Parent()->SelectNext(
                    FActiveControl, message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
                message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TWinControl::CMDialogKey(message);
}

// ---- Closing ----

bool TCustomForm::CloseQuery() {
    // Without a handler, the form may close.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose)
        OnClose(this, action);
}

void TCustomForm::Close() {
    // A modal form only records mrCancel here. ShowModal's loop notices it and runs CloseModal,
    // which asks OnCloseQuery and OnClose.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    // caHide stands unless OnClose changes it.
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // The main form ends its application (the one that made it, or the program's).
    auto* application = dynamic_cast<TApplication*>(Owner());
    // When the owner is not an application, the program's global Application is used.
    if (application == nullptr)
        application = Application;
    // The main form ends the application for every action except caNone, which has already
    // returned.
    if (application != nullptr && application->MainForm() == this)
        application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::WMClose(TMessage&) {
    Close();
}

void TCustomForm::WMSysCommand(TMessage& message) {
    if ((message.WParam & 0xFFF0) == SC_CLOSE) {
        Close();
        return;
    }
    DefaultHandler(message);
}

void TCustomForm::Release() {
    // The release is posted, so the form is freed only after the messages queued before it, not
    // from inside its own handler.
    PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&) {
    // Free runs from message dispatch, outside any of the form's own handlers.
    Free();
}

void TCustomForm::CloseModal() {
    // A refused CloseQuery leaves caNone and resets ModalResult to mrNone, so the loop goes on.
    // With caFree, ModalResult stays set, the loop ends, the form hides, and it is freed when
    // CM_RELEASE is served.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
    case caNone:
        FModalResult = mrNone;
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

TModalResult TCustomForm::ShowModal() {
    // A visible, disabled or already modal form cannot be shown modal.
    if (Visible() || !Enabled() || FFormState.Contains(fsModal))
        throw EInvalidOperation(Consts::SCannotShowModal);
    // Drags and mouse capture are cancelled, so no other window keeps hold of the mouse while the
    // form is modal.
    CancelDrag();
    if (GetCapture() != nullptr)
        SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    FFormState.Include(fsModal);
    // The active window is remembered so it can be reactivated when the form closes.
    HWND activeWindow = GetActiveWindow();
    // The program's other windows take no input while the form is up.
    std::vector<HWND> disabled;
    for (Integer i = 0; i < Screen()->FormCount(); ++i) {
        TCustomForm* form = Screen()->Forms(i);
        // Only windows enabled here are recorded. One that was already disabled stays disabled
        // afterwards, and IsWindow skips any window destroyed in the meantime.
        if (form != this && form->HandleAllocated() && IsWindowEnabled(form->WindowHandle())) {
            EnableWindow(form->WindowHandle(), FALSE);
            disabled.push_back(form->WindowHandle());
        }
    }
    auto restore = [&] {
        for (HWND hwnd : disabled)
            if (IsWindow(hwnd))
                EnableWindow(hwnd, TRUE);
        // restore also clears fsModal, on the normal path and on an exception alike.
        FFormState.Exclude(fsModal);
    };
    try {
        Show();
        // CM_ACTIVATE is sent directly, so OnActivate runs as the modal session starts.
        SendMessageW(Handle(), CM_ACTIVATE, 0, 0);
        FModalResult = mrNone;
        do {
            // HandleMessage serves one message per turn. Termination ends the loop with mrCancel
            // and skips CloseModal. When a button sets mrOk and OnCloseQuery refuses, CloseModal
            // resets mrNone and the loop continues.
            Application->HandleMessage();
            if (Application->Terminated())
                FModalResult = mrCancel;
            else if (FModalResult != mrNone)
                CloseModal();
        } while (FModalResult == mrNone);
        SendMessageW(Handle(), CM_DEACTIVATE, 0, 0);
    } catch (...) {
        // On an exception, the other windows are enabled again and the form is hidden before the
        // exception goes on.
        restore();
        Hide();
        throw;
    }
    restore();
    Hide();
    // The window active before the modal session takes the activation back if it still exists.
    if (activeWindow != nullptr && IsWindow(activeWindow))
        SetActiveWindow(activeWindow);
    // The result is whatever ModalResult holds, for example mrCancel after Close or mrOk from a
    // button.
    return FModalResult;
}
