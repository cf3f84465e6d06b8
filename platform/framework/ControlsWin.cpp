// TWinControl: its window (class registration, creation, the window procedure that turns window
// messages into WndProc calls), its children, showing, and the reflection of notifications to the
// controls that sent them.
#include "platform/framework/Controls.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/framework/ControlsInternal.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Thread.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/RecentHandles.h"
#include "platform/win32/winctrl.h"

// Registers TWinControl's published properties and events; a TabOrder of -1 is the same "no order
// yet" value that Insert reads from FTabOrderPending.
DEFINE_CLASS(TWinControl, PROPERTY(TabOrder).Default(-1), PROPERTY(TabStop).Default(false), EVENT(OnEnter),
             EVENT(OnExit), EVENT(OnKeyDown), EVENT(OnKeyPress), EVENT(OnKeyUp))

namespace {

// Name of the window property that holds the TWinControl pointer; ControlWindowProc and
// CreateWindowHandle set it, and ForgetControl removes it.
const Char* const ControlProp = u"ZelmorControl";
// The control whose window is being created: its first messages arrive before CreateWindowEx returns.
thread_local TWinControl* CreationControl = nullptr;

// Every message a control's window receives finds the control through the window's property, so each
// thread remembers the controls it found until some control lets go of its window.
std::atomic<unsigned> ControlsGeneration{0};
// Keyed by window handle and read together with ControlsGeneration, so ControlOf can answer
// without a property lookup while no control has let go of a window.
thread_local TRecentHandles<HWND, TWinControl*> RecentControls;

TWinControl* ControlOf(HWND hwnd) {
    // The property lookup runs only when the thread's remembered controls have no answer for this
    // window under the current generation.
    if (TWinControl* known = RecentControls.Find(ControlsGeneration, hwnd))
        return known;
    // A window without the property (not ours, or already forgotten) yields null, and nothing is
    // remembered for it.
    auto* control = reinterpret_cast<TWinControl*>(GetPropW(hwnd, ControlProp));
    if (control != nullptr)
        RecentControls.Remember(ControlsGeneration, hwnd, control);
    return control;
}

// Called once a window is gone or going; bumping the generation makes every thread's remembered
// window-to-control pairs from before stale, so a reused handle cannot find the old control.
void ForgetControl(HWND hwnd) {
    RemovePropW(hwnd, ControlProp);
    ControlsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace

// Window procedure of every class RegisterWindowClass registers: it finds the control, lets its
// WindowProc handle the message, and returns the Result that handling leaves.
LRESULT ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = ControlOf(hwnd);
    if (control == nullptr) {
        // The first message of a window being created arrives before CreateWindowEx returns and
        // before the property exists; CreationControl binds that window to its control here, and
        // is cleared so that only one window is bound to it.
        control = CreationControl;
        if (control == nullptr)
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        CreationControl = nullptr;
        control->FHandle = hwnd;
        SetPropW(hwnd, ControlProp, reinterpret_cast<HANDLE>(control));
    }
    TMessage message{msg, wParam, lParam, 0};
    // Brackets the handling, so LeaveControlMessage can release the device contexts canvases took
    // while this message was handled.
    EnterControlMessage();
    try {
        control->WindowProc(message);
    } catch (...) {
        // An exception from the control's handling goes to the application handler here, and the
        // message still returns its Result.
        ApplicationHandleException(control);
    }
    LeaveControlMessage();
    // WM_NCDESTROY is a window's last message: the property goes and FHandle is cleared, but only
    // if it still names this window.
    if (msg == WM_NCDESTROY) {
        ForgetControl(hwnd);
        if (control->FHandle == hwnd)
            control->FHandle = nullptr;
    }
    return message.Result;
}

// A null handle gives null without a lookup.
TWinControl* TWinControl::FindControl(HWND hwnd) {
    return hwnd != nullptr ? ControlOf(hwnd) : nullptr;
}

TWinControl* FindControl(HWND hwnd) {
    return TWinControl::FindControl(hwnd);
}

// ---- Construction ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner), FBrush(std::make_unique<TBrush>()) {
    // The brush starts in the control's colour; CMColorChanged keeps it in step, and erasing and
    // colour replies use it.
    FBrush->SetColor(Color());
}

// A control deleted without Free still leaves its parent and lets its children go, while its own
// type is whole.
TWinControl::~TWinControl() {
    if (FHandle != nullptr)
        DestroyHandle();
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    // Children are cut loose by clearing their parent pointer directly, so nothing calls back into
    // this half-destroyed control.
    for (TControl* control : FControls)
        control->FParent = nullptr;
    for (TWinControl* control : FWinControls)
        control->FParent = nullptr;
    FControls.clear();
    FWinControls.clear();
    FTabList.clear();
}

void TWinControl::BeforeDestruction() {
    TControl::BeforeDestruction();
    // Focus leaves this control in its form before the window goes; a form skips this for itself.
    if (auto* form = GetParentForm(this); form != nullptr && form != this)
        form->DefocusControl(this, true);
    if (FHandle != nullptr)
        DestroyHandle();
    // Children the control does not own leave it; owned ones were freed by the owner already.
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
    while (!FWinControls.empty())
        FWinControls.back()->SetParent(nullptr);
}

// Creates the window on demand, together with any ancestor windows it needs.
HWND TWinControl::Handle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (FHandle != nullptr)
        return;
    // The parent's window comes first because CreateParams passes FParent->Handle() as the parent
    // window, so windows are made from the top down.
    if (FParent != nullptr)
        FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::SetParentWindow(HWND value) {
    // Only a control without a parent control takes an outside parent window; an existing window
    // moves under the new one, and UpdateControlState may then show it, since such a root counts
    // as shown.
    if (FParent == nullptr && FParentWindow != value) {
        if (FHandle != nullptr && value != nullptr)
            ::SetParent(FHandle, value);
        FParentWindow = value;
        UpdateControlState();
    }
}

void TWinControl::CreateParams(TCreateParams& params) {
    // Starts from empty parameters, so nothing the caller put in them carries over.
    params = TCreateParams{};
    params.Caption = FText;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle.Contains(csAcceptsControls)) {
        // A container's window leaves its child windows out of its own painting, which is why
        // graphic children painted through the parent's DC end up under sibling windows.
        params.Style |= WS_CLIPCHILDREN;
        params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!Enabled())
        params.Style |= WS_DISABLED;
    if (FTabStop)
        params.Style |= WS_TABSTOP;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.WndParent = FParent != nullptr ? FParent->Handle() : FParentWindow;
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    // The default procedure recorded here becomes FDefWndProc in RegisterWindowClass, which is
    // where unhandled messages go.
    params.WindowClass.lpfnWndProc = &DefWindowProcW;
    params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Each control type registers its own window class, named after its class.
    params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& params, const Char* controlClassName) {
    WNDCLASSW info{};
    // Copies a registered class's data, so that its window procedure becomes FDefWndProc and the
    // window behaves as that control; when the class is not found, the parameters are left as they
    // are.
    if (GetClassInfoW(nullptr, controlClassName, &info)) {
        DWORD keep = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        params.WindowClass = info;
        params.WindowClass.style =
            (info.style & ~keep) | (params.WindowClass.style & keep) | (info.style & keep);
    }
}

void TWinControl::RegisterWindowClass(TCreateParams& params) {
    // The procedure is recorded before it is replaced by ControlWindowProc, since DefaultHandler
    // calls it for every message the control does not take.
    FDefWndProc =
        params.WindowClass.lpfnWndProc != nullptr ? params.WindowClass.lpfnWndProc : &DefWindowProcW;
    WNDCLASSW existing{};
    bool registered = GetClassInfoW(nullptr, params.WinClassName.c_str(), &existing);
    // A class of this name already routed through ControlWindowProc is reused as it is.
    if (registered && existing.lpfnWndProc == &ControlWindowProc)
        return;
    // A class of the same name with another procedure is unregistered, so it can be registered
    // again with ControlWindowProc.
    if (registered)
        UnregisterClassW(params.WinClassName.c_str(), nullptr);
    WNDCLASSW windowClass = params.WindowClass;
    windowClass.lpfnWndProc = &ControlWindowProc;
    windowClass.lpszClassName = params.WinClassName.c_str();
    windowClass.hInstance = nullptr;
    // A failed registration throws an EInvalidOperation, so no window is created with an unknown
    // class.
    if (RegisterClassW(&windowClass) == 0)
        throw EInvalidOperation(Consts::SUnkOSError);
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // A child-style window cannot exist without a parent window; the error names the control.
    if (params.WndParent == nullptr && (params.Style & WS_CHILD) != 0)
        throw EInvalidOperation(Consts::SParentRequired, {Name()});
    RegisterWindowClass(params);
    CreateWindowHandle(params);
    if (FHandle == nullptr)
        throw EInvalidOperation(Consts::SUnkOSError);
    // The bounds are read back from the new window, since the window manager can adjust what was
    // asked for.
    UpdateBounds();
    // The control's font goes to the window, with a redraw.
    Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 1);
    if (AutoSize())
        AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
    // Lets ControlWindowProc bind the window on its first message, which arrives inside
    // CreateWindowExW.
    CreationControl = this;
    HWND hwnd = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                                params.Style, params.X, params.Y, params.Width, params.Height,
                                params.WndParent, nullptr, nullptr, params.Param);
    CreationControl = nullptr;
    // When no message bound the window during creation, it is bound here instead.
    if (hwnd != nullptr && FHandle == nullptr) {
        FHandle = hwnd;
        SetPropW(hwnd, ControlProp, reinterpret_cast<HANDLE>(this));
    }
}

void TWinControl::CreateHandle() {
    if (FHandle != nullptr)
        return;
    // csCreating marks the control for the whole of CreateWnd and is cleared even when CreateWnd
    // throws.
    FControlState.Include(csCreating);
    try {
        CreateWnd();
    } catch (...) {
        FControlState.Exclude(csCreating);
        throw;
    }
    FControlState.Exclude(csCreating);
    if (FParent != nullptr) {
        // Keep the window's place among its siblings' windows.
        auto& siblings = FParent->FWinControls;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        // Finds the next sibling after this one that has a window and puts this window just below
        // it, so window stacking follows the FWinControls order, where later means higher. For
        // example, with siblings [A, B, C], this control A, and only C having a window, A goes
        // directly below C; with no such sibling it goes on top.
        HWND after = HWND_TOP;
        for (auto next = it; next != siblings.end() && ++next != siblings.end();)
            if ((*next)->FHandle != nullptr) {
                after = (*next)->FHandle;
                break;
            }
        SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Anchor rules are refreshed for all children now that the control has a window and a client
    // area.
    for (TControl* control : FControls)
        control->UpdateAnchorRules();
    for (TWinControl* control : FWinControls)
        control->UpdateAnchorRules();
}

void TWinControl::DestroyWindowHandle() {
    // csDestroyingHandle is set only while DestroyWindow runs, so handlers can tell that the
    // window is going.
    FControlState.Include(csDestroyingHandle);
    HWND hwnd = FHandle;
    DestroyWindow(hwnd);
    FControlState.Exclude(csDestroyingHandle);
    // If WM_NCDESTROY went through ControlWindowProc, FHandle is already cleared and the window
    // already forgotten; otherwise both happen here.
    if (FHandle == hwnd) {
        ForgetControl(hwnd);
        FHandle = nullptr;
    }
}

void TWinControl::DestroyWnd() {
    // The window's text is kept in FText before the window goes, so a new window starts with it as
    // its caption.
    FText = GetText();
    DestroyWindowHandle();
}

void TWinControl::DestroyHandle() {
    if (FHandle == nullptr)
        return;
    // Child windows are destroyed first, depth first, so each child saves its text and clears its
    // own handle before the system would destroy it with this window.
    for (TWinControl* child : FWinControls)
        if (child->FHandle != nullptr)
            child->DestroyHandle();
    DestroyWnd();
    // Without a window nothing shows; a new window shows again through UpdateShowing.
    FShowing = false;
}

void TWinControl::RecreateWnd() {
    // Goes through CM_RECREATEWND, so the work happens in CMRecreateWnd; without a window there is
    // nothing to recreate.
    if (FHandle != nullptr)
        Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
    // Focus is noted before the window goes and given back to the new window if one was made.
    bool wasFocused = Focused();
    UpdateBounds();
    DestroyHandle();
    // A new window is made only if the control is showing under a form or outside parent window.
    UpdateControlState();
    if (wasFocused && FHandle != nullptr)
        ::SetFocus(FHandle);
}

void TWinControl::UpdateBounds() {
    if (FHandle == nullptr)
        return;
    RECT rect;
    GetWindowRect(FHandle, &rect);
    HWND parent = GetParent(FHandle);
    // A child window's screen rectangle is turned into its parent's client coordinates, with both
    // corners mapped; a top-level window keeps screen coordinates.
    if ((GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) != 0 && parent != nullptr)
        MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
    TControl::UpdateBoundsRect(TRect(rect));
}

// ---- Children ----

TControl* TWinControl::Controls(Integer index) const {
    // The index runs over graphic children first, then windowed ones. With 2 graphic and 3
    // windowed children, index 3 is FWinControls[1], and index 5 throws.
    if (index < 0 || index >= ControlCount())
        throw EListError(Consts::SListIndexError, {index});
    auto graphic = static_cast<Integer>(FControls.size());
    return index < graphic ? FControls[index] : FWinControls[index - graphic];
}

void TWinControl::InsertControl(TControl* control) {
    // With lParam 1 this marks an insertion; RemoveControl sends 0. The list-change notice comes
    // before the insertion and the control-change notice after it.
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
    Insert(control);
    // While the control is being read from a stream, it takes no parent settings and is not
    // aligned yet.
    if (!control->ComponentState().Contains(csReading)) {
        control->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        control->Perform(CM_PARENTFONTCHANGED, 0, 0);
        control->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        control->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        control->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
        if (auto* win = dynamic_cast<TWinControl*>(control)) {
            win->UpdateControlState();
        } else if (FHandle != nullptr) {
            // A graphic child is repainted only when the parent has a window to paint it on.
            control->Invalidate();
        }
        AlignControl(control);
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
    // The order is the reverse of InsertControl's: the control-change notice first, the
    // list-change notice once the control has gone.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        win->RemoveFocus(true);
        if (win->FHandle != nullptr)
            win->DestroyHandle();
    } else if (FHandle != nullptr) {
        // The graphic child's area is invalidated while it is still in the list.
        control->InvalidateControl(control->Visible(), false);
    }
    Remove(control);
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
    Realign();
}

void TWinControl::Insert(TControl* control) {
    // The parent comes first: a tab order kept from before the control had one is applied in its list.
    control->FParent = this;
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        FWinControls.push_back(win);
        FTabList.push_back(win);
        // A pending tab order of -1 means none; it is cleared before it is applied, so it is
        // applied only once.
        if (win->FTabOrderPending >= 0) {
            Integer order = win->FTabOrderPending;
            win->FTabOrderPending = -1;
            win->UpdateTabOrder(order);
        }
    } else {
        FControls.push_back(control);
    }
}

void TWinControl::Remove(TControl* control) {
    // The mouse tracking must not keep a control that has gone.
    if (FMouseControl == control)
        FMouseControl = nullptr;
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        std::erase(FTabList, win);
        std::erase(FWinControls, win);
    } else {
        std::erase(FControls, control);
    }
    // Clearing the parent last leaves the control detached whichever list it was in.
    control->FParent = nullptr;
}

// Walks up the parent chain, so a control contains itself and all of its descendants.
bool TWinControl::ContainsControl(TControl* control) const {
    for (TControl* c = control; c != nullptr; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& pos, bool allowDisabled, bool allWinControls) {
    // The point is in this control's client coordinates; CM_HITTEST gets it relative to the child
    // and counts as a hit when it answers nonzero.
    auto hits = [&](TControl* control) {
        return control->Visible() && (allowDisabled || control->Enabled()) && pos.X >= control->FLeft &&
               pos.X < control->FLeft + control->FWidth && pos.Y >= control->FTop &&
               pos.Y < control->FTop + control->FHeight &&
               control->Perform(CM_HITTEST, 0,
                                MAKELPARAM(static_cast<WORD>(pos.X - control->FLeft),
                                           static_cast<WORD>(pos.Y - control->FTop))) != 0;
    };
    // Windowed children are tried only when asked for, and before graphic ones; in each list the
    // last (topmost) child is tried first. With no hit the result is null.
    if (allWinControls)
        for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
            if (hits(*it))
                return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (hits(*it))
            return *it;
    return nullptr;
}

void TWinControl::Broadcast(TMessage& message) {
    for (Integer i = 0; i < ControlCount(); ++i) {
        Controls(i)->WindowProc(message);
        // The first child that sets a nonzero Result stops the broadcast; graphic children are
        // asked before windowed ones.
        if (message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(UINT msg) {
    TMessage message{msg, 0, 0, 0};
    Broadcast(message);
}

void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        // Only children owned by root are reported, in the same order as Controls.
        if (control->Owner() == root)
            proc(control);
    }
}

void TWinControl::SetChildOrder(TComponent* child, Integer order) {
    auto* control = dynamic_cast<TControl*>(child);
    if (control == nullptr)
        return;
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        auto& list = FWinControls;
        std::erase(list, win);
        // The order counts over the combined list, as Controls does, so a windowed child's index
        // is offset by the number of graphic children and clamped. With 2 graphic children, order
        // 3 becomes position 1 in FWinControls.
        order = std::clamp<Integer>(order - static_cast<Integer>(FControls.size()), 0,
                                    static_cast<Integer>(list.size()));
        list.insert(list.begin() + order, win);
    } else {
        auto& list = FControls;
        std::erase(list, control);
        order = std::clamp<Integer>(order, 0, static_cast<Integer>(list.size()));
        list.insert(list.begin() + order, control);
    }
}

void TWinControl::SetZOrder(bool topMost) {
    // A control without a parent control only restacks its window.
    if (FParent == nullptr) {
        if (FHandle != nullptr)
            SetWindowPos(FHandle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    // The end of the sibling list is the top and its start the bottom, the same order CreateHandle
    // uses to stack windows.
    auto& list = FParent->FWinControls;
    std::erase(list, this);
    if (topMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    if (FHandle != nullptr)
        SetWindowPos(FHandle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::ReadState(TReader* reader) {
    // Alignment waits until reading is done, and is enabled again even when reading throws.
    DisableAlign();
    try {
        TControl::ReadState(reader);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Bounds are read back from the window before realigning.
    if (FHandle != nullptr)
        UpdateBounds();
    Realign();
}

// ---- Showing ----

void TWinControl::UpdateControlState() {
    TWinControl* control = this;
    // Walks up to the root; any ancestor that is not showing stops the update.
    while (control->FParent != nullptr) {
        control = control->FParent;
        if (!control->FShowing)
            return;
    }
    // Only a root that is a form or sits in an outside parent window makes its tree show.
    if (dynamic_cast<TCustomForm*>(control) != nullptr || control->FParentWindow != nullptr)
        UpdateShowing();
}

void TWinControl::UpdateShowing() {
    bool show =
        FVisible && !FControlState.Contains(csReadingState) && !ComponentState().Contains(csDestroying);
    if (show) {
        if (FHandle == nullptr)
            CreateHandle();
        // Children are updated only while showing; on hiding they are not walked, and only this
        // control's flag changes.
        for (std::size_t i = 0; i < FWinControls.size(); ++i)
            FWinControls[i]->UpdateShowing();
    }
    // CM_SHOWINGCHANGED is sent only for a real change and only with a window; if it throws,
    // FShowing goes back to its old value.
    if (FHandle != nullptr && FShowing != show) {
        FShowing = show;
        try {
            Perform(CM_SHOWINGCHANGED, 0, 0);
        } catch (...) {
            FShowing = !show;
            throw;
        }
    }
}

void TWinControl::CMShowingChanged(TMessage&) {
    // Shows or hides the window without moving, sizing, restacking or activating it.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
    // A control that becomes hidden or disabled gives up focus, if it has a parent.
    if (!FVisible && FParent != nullptr)
        RemoveFocus(false);
    UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
    if (!Enabled() && FParent != nullptr)
        RemoveFocus(false);
    if (FHandle != nullptr)
        EnableWindow(FHandle, Enabled());
}

void TWinControl::CMColorChanged(TMessage& message) {
    // The brush changes first, so erasing and colour replies from children already use the new
    // colour.
    FBrush->SetColor(Color());
    TControl::CMColorChanged(message);
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& message) {
    TControl::CMFontChanged(message);
    // The window gets the new font without an immediate redraw.
    if (FHandle != nullptr)
        Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
    // The window is built again with the new style, and children that follow this setting are
    // told.
    if (FHandle != nullptr)
        RecreateWnd();
    NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::SetParentBackground(bool value) {
    // Only the style flag changes; the invalidation has the window repainted under it.
    if (value)
        FControlStyle.Include(csParentBackground);
    else
        FControlStyle.Exclude(csParentBackground);
    Invalidate();
}

// ---- Bounds ----

void TWinControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // If CheckNewSize refuses the size, nothing changes.
    if (!CheckNewSize(width, height))
        return;
    // Unchanged bounds leave everything as it is, including alignment.
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    if (FHandle != nullptr && !ComponentState().Contains(csLoading)) {
        // The window manager answers with WM_WINDOWPOSCHANGED, WM_SIZE and WM_MOVE; the bounds follow.
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // If the window manager's messages did not bring the fields up to date, they are set here.
        if (FLeft != left || FTop != top || FWidth != width || FHeight != height) {
            FLeft = left;
            FTop = top;
            FWidth = width;
            FHeight = height;
        }
    } else {
        // While loading, or without a window, the fields are set first, and an existing window
        // follows them.
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        if (FHandle != nullptr)
            SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UpdateAnchorRules();
    RequestAlign();
    // Without a window no WM_SIZE arrives, so realigning and the resize notice happen here, except
    // while loading.
    if (FHandle == nullptr && !ComponentState().Contains(csLoading)) {
        Realign();
        Resize();
    }
}

TRect TWinControl::ClientRect() {
    // Without a window the client area comes from the control's own bounds.
    if (FHandle == nullptr)
        return TControl::ClientRect();
    RECT rect;
    GetClientRect(FHandle, &rect);
    return TRect(rect);
}

TPoint TWinControl::ClientOrigin() {
    POINT origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    return TPoint(origin);
}

// The window class hears of its new size too: an edit lays its text out again for it.
void TWinControl::WMSize(TMessage& message) {
    // Bounds are updated before the window class and the children see the new size, and Resize is
    // not called while loading.
    UpdateBounds();
    DefaultHandler(message);
    Realign();
    if (!ComponentState().Contains(csLoading))
        Resize();
}

void TWinControl::WMMove(TMessage&) {
    UpdateBounds();
}

void TWinControl::SetBorderWidth(Integer value) {
    if (FBorderWidth == value)
        return;
    // The border width narrows the area children align in, and the frame is repainted.
    FBorderWidth = value;
    Realign();
    Invalidate();
}

namespace {

// a * m / d rounded to the nearest whole number, halves away from zero (d > 0).
Integer Scale(Integer a, Integer m, Integer d) {
    // The product is taken in 64 bits so it does not overflow; adding d/2 before dividing rounds
    // the magnitude. For example, Scale(5, 3, 2) gives (15 + 1) / 2 = 8, and Scale(-5, 3, 2) gives
    // -8.
    long long product = static_cast<long long>(a) * m;
    long long magnitude = (std::abs(product) + d / 2) / d;
    return static_cast<Integer>(product < 0 ? -magnitude : magnitude);
}

} // namespace

void TControl::ChangeScale(Integer m, Integer d) {
    Integer left = Scale(FLeft, m, d);
    Integer top = Scale(FTop, m, d);
    // Width and height come from the scaled right and bottom edges minus the scaled left and top,
    // so controls that touch before scaling still touch after it. Left 5 and width 5 scaled by 3/2
    // give left 8 and right 15, so width 7, where scaling the width alone would give 8.
    Integer width = Scale(FLeft + FWidth, m, d) - left;
    Integer height = Scale(FTop + FHeight, m, d) - top;
    SetBounds(left, top, width, height);
    // A font taken from the parent is left to the parent's own change.
    if (!FParentFont)
        FFont->SetSize(Scale(FFont->Size(), m, d));
}

void TWinControl::ScaleControls(Integer m, Integer d) {
    for (Integer i = 0; i < ControlCount(); ++i)
        Controls(i)->ChangeScale(m, d);
}

void TWinControl::ChangeScale(Integer m, Integer d) {
    // Children are scaled first, then the control itself, with alignment held back until both are
    // done.
    DisableAlign();
    try {
        ScaleControls(m, d);
        TControl::ChangeScale(m, d);
    } catch (...) {
        --FAlignLevel;
        throw;
    }
    EnableAlign();
}

void TWinControl::ScaleBy(Integer m, Integer d) {
    // Equal factors and non-positive ones change nothing.
    if (m == d || d <= 0 || m <= 0)
        return;
    DisableAlign();
    try {
        ScaleControls(m, d);
        // Unlike ChangeScale, the position stays put: only the size and the children scale. Width
        // 100 scaled by 3/2 becomes 150.
        SetBounds(FLeft, FTop, Scale(FWidth, m, d), Scale(FHeight, m, d));
        if (!ParentFont())
            Font()->SetSize(Scale(Font()->Size(), m, d));
    } catch (...) {
        --FAlignLevel;
        throw;
    }
    EnableAlign();
}

void TWinControl::ScrollBy(Integer deltaX, Integer deltaY) {
    if (deltaX == 0 && deltaY == 0)
        return;
    DisableAlign();
    try {
        for (Integer i = 0; i < ControlCount(); ++i) {
            TControl* control = Controls(i);
            auto* win = dynamic_cast<TWinControl*>(control);
            if (win != nullptr && win->FHandle != nullptr)
                // The window's WM_MOVE brings its bounds up to date.
                SetWindowPos(win->FHandle, nullptr, win->FLeft + deltaX, win->FTop + deltaY, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            else {
                // Graphic children, and windowed ones without a window, move by their fields
                // alone.
                control->FLeft += deltaX;
                control->FTop += deltaY;
            }
        }
    } catch (...) {
        --FAlignLevel;
        throw;
    }
    --FAlignLevel;
    // The whole client area is repainted, graphic children included.
    Invalidate();
}

// ---- The message procedure ----

void TWinControl::DefaultHandler(TMessage& message) {
    // A window class asking for its colours (reflected back to the control by its parent) draws in the
    // control's font colour on the control's brush.
    if (message.Msg >= CN_CTLCOLORMSGBOX && message.Msg <= CN_CTLCOLORSTATIC) {
        // Sets the DC's text and background colours from the control and returns the control's
        // brush handle as the reply to the colour request.
        auto dc = reinterpret_cast<HDC>(message.WParam);
        SetTextColor(dc, ColorToRGB(FFont->Color()));
        SetBkColor(dc, ColorToRGB(FBrush->Color()));
        message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
        return;
    }
    // Without a window there is no class procedure to call.
    if (FHandle == nullptr) {
        TControl::DefaultHandler(message);
        return;
    }
    if (message.Msg == WM_CONTEXTMENU && FParent != nullptr) {
        message.Result = FParent->Perform(message.Msg, message.WParam, message.LParam);
        // The parent chain has had the request. The window classes have no context menus of their own:
        // their default procedure would only send it to the parent window a second time.
        return;
    }
    // Colour requests of a child window go back to the child as CN_CTLCOLOR*.
    if (message.Msg >= WM_CTLCOLORMSGBOX && message.Msg <= WM_CTLCOLORSTATIC) {
        message.Result = SendMessageW(reinterpret_cast<HWND>(message.LParam), CN_BASE + message.Msg,
                                      message.WParam, message.LParam);
        return;
    }
    // Everything else goes to the class procedure recorded when the class was registered.
    message.Result = CallWindowProcW(FDefWndProc != nullptr ? FDefWndProc : &DefWindowProcW, FHandle,
                                     message.Msg, message.WParam, message.LParam);
}

void TWinControl::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS:
        // The form can refuse focus to this control; the message then goes no further.
        if (auto* form = GetParentForm(this); form != nullptr && !form->SetFocusedControl(this))
            return;
        break;
    case WM_NCHITTEST: {
        TControl::WndProc(message);
        // A point the window would let through is claimed when a graphic child is under it, so the
        // window receives the mouse for that child.
        if (message.Result == HTTRANSPARENT) {
            POINT pt{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            ::ScreenToClient(FHandle, &pt);
            if (ControlAtPos(TPoint(pt), false) != nullptr)
                message.Result = HTCLIENT;
        }
        return;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // When IsControlMouseMsg returns true, the message does not reach TControl::WndProc; with
        // a zero Result the default window procedure still gets it.
        if (IsControlMouseMsg(message)) {
            if (message.Result == 0 && FHandle != nullptr)
                DefWindowProcW(FHandle, message.Msg, message.WParam, message.LParam);
            return;
        }
        break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // A press on the frame or a scroll bar is a press elsewhere too.
        SendCancelMode(this);
        break;
    case WM_CANCELMODE:
        // When this window holds the capture for one of its graphic children, that child is told
        // to cancel too.
        if (GetCapture() == FHandle && GetCaptureControl() != nullptr &&
            GetCaptureControl()->Parent() == this)
            GetCaptureControl()->Perform(WM_CANCELMODE, 0, 0);
        break;
    default:
        // Keys are dropped while the control is being dragged.
        if (message.Msg >= WM_KEYFIRST && message.Msg <= WM_KEYLAST && Dragging())
            return;
        break;
    }
    TControl::WndProc(message);
}

void TWinControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_PAINT:
        WMPaint(message);
        break;
    case WM_ERASEBKGND:
        WMEraseBkgnd(message);
        break;
    case WM_PRINTCLIENT: {
        // A child that borrows this window's background asks for the client area in its own DC: the
        // window paints there as it paints itself, graphic children included.
        constexpr LPARAM checkVisible = 0x1; // PRF_CHECKVISIBLE
        // With the visible-check flag set, a hidden control does not paint.
        const bool hidden = (message.LParam & checkVisible) != 0 && !Visible();
        // PaintHandler uses the DC passed in WParam instead of BeginPaint; without a DC, the
        // default procedure takes the message.
        if (message.Result != 1 && !hidden && message.WParam != 0)
            PaintHandler(message);
        else
            DefaultHandler(message);
        break;
    }
    case WM_SIZE:
        WMSize(message);
        break;
    case WM_MOVE:
        WMMove(message);
        break;
    case WM_SETFOCUS:
        WMSetFocus(message);
        break;
    case WM_KILLFOCUS:
        WMKillFocus(message);
        break;
    case WM_KEYDOWN:
        WMKeyDown(message);
        break;
    case WM_SYSKEYDOWN:
        WMSysKeyDown(message);
        break;
    case WM_KEYUP:
        WMKeyUp(message);
        break;
    case WM_SYSKEYUP:
        WMSysKeyUp(message);
        break;
    case WM_CHAR:
        WMChar(message);
        break;
    case WM_SETCURSOR:
        WMSetCursor(message);
        break;
    case WM_COMMAND:
        WMCommand(message);
        break;
    case WM_NOTIFY:
        WMNotify(message);
        break;
    case WM_DRAWITEM:
        WMDrawItem(message);
        break;
    case WM_MEASUREITEM:
        WMMeasureItem(message);
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        WMScroll(message);
        break;
    case WM_NCDESTROY:
        WMNCDestroy(message);
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(message);
        break;
    case WM_MOUSELEAVE:
        WMMouseLeave(message);
        break;
    case WM_CAPTURECHANGED:
        WMCaptureChanged(message);
        break;
    case CN_KEYDOWN:
        CNKeyDown(message);
        break;
    case CN_KEYUP:
        CNKeyUp(message);
        break;
    case CN_CHAR:
        CNChar(message);
        break;
    case CN_SYSKEYDOWN:
        CNSysKeyDown(message);
        break;
    case CN_SYSCHAR:
        CNSysChar(message);
        break;
    case CM_DIALOGKEY:
        CMDialogKey(message);
        break;
    case CM_DIALOGCHAR:
        CMDialogChar(message);
        break;
    case CM_WANTSPECIALKEY:
        CMWantSpecialKey(message);
        break;
    case CM_ENTER:
        CMEnter(message);
        break;
    case CM_EXIT:
        CMExit(message);
        break;
    case CM_FOCUSCHANGED:
        CMFocusChanged(message);
        break;
    case CM_SHOWINGCHANGED:
        CMShowingChanged(message);
        break;
    case CM_CTL3DCHANGED:
        CMCtl3DChanged(message);
        break;
    case CM_SYSCOLORCHANGE:
        CMSysColorChange(message);
        break;
    case CM_STYLECHANGED:
        CMStyleChanged(message);
        break;
    case CM_RECREATEWND:
        CMRecreateWnd(message);
        break;
    case CM_INVALIDATE:
        CMInvalidate(message);
        break;
    case CM_CHILDKEY:
        CMChildKey(message);
        break;
    // Settings children take from their parent follow it.
    case CM_SHOWHINTCHANGED:
        // Each child is told, so children that take the parent's setting can pick up the change.
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    case CM_BIDIMODECHANGED:
        NotifyControls(CM_PARENTBIDIMODECHANGED);
        break;
    default:
        TControl::Dispatch(message);
        break;
    }
}

void TWinControl::WMNCDestroy(TMessage& message) {
    // Only the default handling runs here; ControlWindowProc forgets the window after this
    // message.
    DefaultHandler(message);
}

void TWinControl::CMInvalidate(TMessage& message) {
    if (FHandle != nullptr) {
        // The parent chain hears of it with WParam 1, so each ancestor only passes the notice on;
        // the window that started it is the only one invalidated.
        if (FParent != nullptr)
            FParent->Perform(CM_INVALIDATE, 1, 0);
        if (message.WParam == 0)
            InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
    }
}

void TWinControl::WMSetCursor(TMessage& message) {
    // Only the client area of this control's own window is handled here; other requests go to the
    // default handling.
    if (reinterpret_cast<HWND>(message.WParam) == FHandle &&
        LOWORD(static_cast<std::uintptr_t>(message.LParam)) == HTCLIENT) {
        // A cursor set on the screen wins; otherwise the graphic child under the pointer, or this
        // control, chooses.
        TCursor cursor = Screen()->Cursor();
        if (cursor == crDefault) {
            POINT pt;
            GetCursorPos(&pt);
            ::ScreenToClient(FHandle, &pt);
            TControl* control = ControlAtPos(TPoint(pt), false);
            cursor = control != nullptr ? control->Cursor() : Cursor();
        }
        // When no one chooses a cursor, the default handling sets it.
        if (cursor != crDefault) {
            ::SetCursor(Screen()->Cursors(cursor));
            message.Result = 1;
            return;
        }
    }
    DefaultHandler(message);
}

// Notifications go back to the child that sent them, which handles them as CN_*.
void TWinControl::WMCommand(TMessage& message) {
    HWND child = reinterpret_cast<HWND>(message.LParam);
    // A child that answers zero, or a command without a child window, gets the default handling.
    if (child == nullptr || SendMessageW(child, CN_COMMAND, message.WParam, message.LParam) == 0)
        DefaultHandler(message);
}

void TWinControl::WMNotify(TMessage& message) {
    // Every notification header starts with the sending window.
    HWND from = message.LParam != 0 ? *reinterpret_cast<const HWND*>(message.LParam) : nullptr;
    // Only windows that belong to controls get the notification back; the rest go to the default
    // handling.
    if (from == nullptr || FindControl(from) == nullptr) {
        DefaultHandler(message);
        return;
    }
    message.Result = SendMessageW(from, CN_NOTIFY, message.WParam, message.LParam);
}

void TWinControl::WMDrawItem(TMessage& message) {
    auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    // An owner-draw request goes back to the item's window only when that window belongs to a
    // control.
    if (item == nullptr || item->hwndItem == nullptr || FindControl(item->hwndItem) == nullptr) {
        DefaultHandler(message);
        return;
    }
    message.Result = SendMessageW(item->hwndItem, CN_DRAWITEM, message.WParam, message.LParam);
}

void TWinControl::WMMeasureItem(TMessage& message) {
    // The item's window is not known from the record: the child with that control id gets it.
    HWND child = nullptr;
    // No break: the last child window with a matching id gets the request.
    for (TWinControl* control : FWinControls)
        if (control->FHandle != nullptr &&
            GetWindowLongW(control->FHandle, GWL_ID) == static_cast<LONG>(message.WParam))
            child = control->FHandle;
    if (child == nullptr) {
        DefaultHandler(message);
        return;
    }
    message.Result = SendMessageW(child, CN_MEASUREITEM, message.WParam, message.LParam);
}

void TWinControl::WMScroll(TMessage& message) {
    // A scroll message from the window's own scroll bars carries no child window and takes the
    // default path.
    HWND child = reinterpret_cast<HWND>(message.LParam);
    if (child == nullptr || FindControl(child) == nullptr) {
        DefaultHandler(message);
        return;
    }
    message.Result = SendMessageW(child, CN_BASE + message.Msg, message.WParam, message.LParam);
}

void TWinControl::WMContextMenu(TMessage& message) {
    // A context menu already handled further down is not shown again.
    if (message.Result != 0)
        return;
    TPoint pos(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
    // (-1, -1) marks a request from the keyboard, which has no point to look up a child at;
    // otherwise the child under the point gets the first chance.
    if (FHandle != nullptr && !(pos.X == -1 && pos.Y == -1))
        if (TControl* child = ControlAtPos(ScreenToClient(pos), false))
            message.Result = child->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
    if (message.Result == 0)
        TControl::WMContextMenu(message);
}

String TWinControl::GetText() const {
    // The window text is read only from windows whose class procedure is not DefWindowProcW, since
    // only such a procedure can change the text by itself; otherwise FText is the text.
    if (FHandle != nullptr && FDefWndProc != nullptr && FDefWndProc != &DefWindowProcW) {
        int length = GetWindowTextLengthW(FHandle);
        // One extra character for the terminator; the string is cut to the count actually copied,
        // and a negative count gives an empty string.
        String text(static_cast<std::size_t>(length) + 1, u'\0');
        int got = GetWindowTextW(FHandle, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(std::max(got, 0)));
        return text;
    }
    return FText;
}

void TWinControl::SetTextBuf(const String& value) {
    // FText keeps the text for a window made later or made again.
    FText = value;
    if (FHandle != nullptr)
        SetWindowTextW(FHandle, value.c_str());
}
