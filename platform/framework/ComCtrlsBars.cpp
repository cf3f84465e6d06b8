// TStatusBar and its panels on "msctls_statusbar32", TProgressBar on "msctls_progress32" and TUpDown on
// "msctls_updown32".
#include "platform/framework/ComCtrlsBars.h"

#include <algorithm>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/winctrl.h"

// Wraps three common-control window classes: the status bar, the progress bar and the up-down.
// Each control keeps its properties in fields and sends them to its window only when a handle
// exists. CreateWnd sends every field again to a new window, and a style that exists only at
// creation is changed through RecreateWnd. Status panels are collection items: their setters call
// Changed, which reaches TStatusPanels::Update and then TStatusBar::UpdatePanel or, for a change
// to the whole collection, UpdatePanels. The up-down wraps its associate's WindowProc to follow
// that control's window, and turns the window's notifications into OnChanging and OnClick.
DEFINE_CLASS(TStatusPanel, PROPERTY(Alignment).Default(taLeftJustify), PROPERTY(Bevel).Default(pbLowered),
             PROPERTY(Style).Default(psText), PROPERTY(Text), PROPERTY(Width).Default(50))
DEFINE_CLASS(TStatusPanels)
DEFINE_CLASS(TStatusBar, PROPERTY(Align).Default(alBottom), PROPERTY(AutoHint).Default(false),
             PROPERTY(Panels), PROPERTY(SimplePanel).Default(false), PROPERTY(SimpleText),
             PROPERTY(SizeGrip).Default(true), EVENT(OnHint), EVENT(OnDrawPanel))
DEFINE_CLASS(TProgressBar, PROPERTY(Max).Default(100), PROPERTY(Min).Default(0),
             PROPERTY(Orientation).Default(pbHorizontal), PROPERTY(Position).Default(0),
             PROPERTY(Smooth).Default(false), PROPERTY(Step).Default(10))
DEFINE_CLASS(TUpDown, PROPERTY(AlignButton).Default(udRight), PROPERTY(ArrowKeys).Default(true),
             PROPERTY(Associate), PROPERTY(Increment).Default(1), PROPERTY(Max).Default(100),
             PROPERTY(Min).Default(0), PROPERTY(Orientation).Default(udVertical),
             PROPERTY(Position).Default(0), PROPERTY(Thousands).Default(true), PROPERTY(Wrap).Default(false),
             EVENT(OnChanging), EVENT(OnClick))

// ---- TStatusPanel ----

void TStatusPanel::Assign(TPersistent* source) {
    // Copies all five panel fields from another panel and sends one change for this panel only.
    if (auto* panel = dynamic_cast<TStatusPanel*>(source)) {
        FText = panel->FText;
        FWidth = panel->FWidth;
        FStyle = panel->FStyle;
        FAlignment = panel->FAlignment;
        FBevel = panel->FBevel;
        Changed(false);
        return;
    }
    // Any other source goes to the collection item's Assign.
    TCollectionItem::Assign(source);
}

// Each setter returns early on an equal value, so nothing is sent again; Changed(false) reaches
// UpdatePanel with this panel's index unless an update is in progress.
void TStatusPanel::SetText(const String& value) {
    if (FText == value)
        return;
    FText = value;
    Changed(false);
}

// A width changes the edges of the panels after it too.
void TStatusPanel::SetWidth(Integer value) {
    if (FWidth == value)
        return;
    FWidth = value;
    // Changed(true) passes null to Update, which becomes index -1 and makes UpdatePanel rebuild
    // every part's edge through UpdatePanels.
    Changed(true);
}

void TStatusPanel::SetStyle(TStatusPanelStyle value) {
    if (FStyle == value)
        return;
    FStyle = value;
    Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment value) {
    if (FAlignment == value)
        return;
    FAlignment = value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel value) {
    if (FBevel == value)
        return;
    FBevel = value;
    Changed(false);
}

// ---- TStatusPanels ----

TStatusPanels::TStatusPanels(TStatusBar* statusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(statusBar) {}

TPersistent* TStatusPanels::GetOwner() const {
    // The bar is the owner, so the collection's name path is built from the bar's.
    return FStatusBar;
}

void TStatusPanels::Update(TCollectionItem* item) {
    // A null item stands for the whole collection; -1 is out of range and makes UpdatePanel call
    // UpdatePanels.
    FStatusBar->UpdatePanel(item ? item->Index() : -1);
}

// ---- TStatusBar ----

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner), FPanels(std::make_unique<TStatusPanels>(this)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    // The canvas gets a device context only for the length of each owner-draw paint in Dispatch.
    FCanvas->SetControl(this);
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    // Starts at 150 by 19 and docked at the bottom, matching the published Align default.
    SetBounds(Left(), Top(), 150, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() {
    // SetAutoHint registers a lambda that captures this, so it is taken off before the bar goes.
    if (Application)
        Application->RemoveHintReceiver(this);
}

TCanvas* TStatusBar::Canvas() const {
    return FCanvas.get();
}

// SB_SIMPLE switches the window between one simple part and the panels; without a handle,
// CreateWnd sends it later.
void TStatusBar::SetSimplePanel(bool value) {
    if (FSimplePanel == value)
        return;
    FSimplePanel = value;
    if (HandleAllocated())
        SendMessageW(Handle(), SB_SIMPLE, value ? TRUE : FALSE, 0);
    Invalidate();
}

void TStatusBar::SetSimpleText(const String& value) {
    if (FSimpleText == value)
        return;
    FSimpleText = value;
    UpdateSimpleText();
}

void TStatusBar::SetAutoHint(bool value) {
    if (FAutoHint == value)
        return;
    FAutoHint = value;
    if (!Application)
        return;
    // The receiver's result is ExecuteHint's: false while AutoHint is off.
    if (value)
        Application->AddHintReceiver(this, [this](const String& hint) { return ExecuteHint(hint); });
    else
        Application->RemoveHintReceiver(this);
}

void TStatusBar::SetSizeGrip(bool value) {
    if (FSizeGrip == value)
        return;
    FSizeGrip = value;
    // SBARS_SIZEGRIP is a creation style, so only a new window shows the change.
    RecreateWnd();
}

// OnHint, when set, takes the hint instead of the bar; otherwise the hint goes to the simple text,
// or, with SimplePanel off and three panels, to panel 0.
bool TStatusBar::ExecuteHint(const String& hint) {
    if (!FAutoHint)
        return false;
    if (OnHint) {
        OnHint(this);
        return true;
    }
    if (FSimplePanel || FPanels->Count() == 0)
        SetSimpleText(hint);
    else
        FPanels->Items(0)->SetText(hint);
    return true;
}

void TStatusBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, STATUSCLASSNAMEW);
    // The framework places the bar by its Align; the window must not move itself.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE;
    // A grip on a form that cannot be sized would offer what the frame refuses.
    auto* form = dynamic_cast<TCustomForm*>(Parent());
    // A parent that is not a form counts as not sizeable, so it gets no grip.
    bool sizeable = form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin);
    if (FSizeGrip && sizeable)
        params.Style |= SBARS_SIZEGRIP;
}

// A new window knows none of the panels, so the parts, the simple text and simple mode are sent
// again once the base window exists.
void TStatusBar::CreateWnd() {
    TWinControl::CreateWnd();
    UpdatePanels();
    UpdateSimpleText();
    if (FSimplePanel)
        SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
}

void TStatusBar::UpdateSimpleText() {
    // SB_SIMPLEID addresses the text shown in simple mode, apart from panel 0's text.
    if (HandleAllocated())
        SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(FSimpleText.c_str()));
}

// Each panel's right edge is the sum of the widths so far; the last panel runs to the end of the bar.
void TStatusBar::UpdatePanels() {
    if (!HandleAllocated())
        return;
    Integer count = FPanels->Count();
    // With no panels the window keeps one part, running to the end (-1), with its text cleared.
    if (count == 0) {
        int edge = -1;
        SendMessageW(Handle(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&edge));
        SendMessageW(Handle(), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(u""));
        return;
    }
    // Widths 50, 80 and 60 give edges 50, 130 and -1.
    std::vector<int> edges(static_cast<std::size_t>(count));
    int right = 0;
    for (Integer i = 0; i < count; ++i) {
        right += FPanels->Items(i)->Width();
        edges[static_cast<std::size_t>(i)] = i == count - 1 ? -1 : right;
    }
    SendMessageW(Handle(), SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges.data()));
    // SB_SETPARTS only sets the edges; each part's text and flags are sent again.
    for (Integer i = 0; i < count; ++i)
        UpdatePanel(i);
}

void TStatusBar::UpdatePanel(Integer index) {
    if (!HandleAllocated())
        return;
    // Index -1, from a change to the whole collection, lands here and rebuilds every part.
    if (index < 0 || index >= FPanels->Count()) {
        UpdatePanels();
        return;
    }
    TStatusPanel* panel = FPanels->Items(index);
    // The part's index and its drawing flags share wParam.
    WPARAM flags = static_cast<WPARAM>(index);
    if (panel->Style() == psOwnerDraw)
        flags |= SBT_OWNERDRAW;
    if (panel->Bevel() == pbNone)
        flags |= SBT_NOBORDERS;
    else if (panel->Bevel() == pbRaised)
        flags |= SBT_POPOUT;
    // The window centres and right-aligns the text after one and two tabs.
    String text = panel->Text();
    // A right-justified "Ready" is sent as two tabs followed by "Ready".
    if (panel->Alignment() == taCenter)
        text = u"\t" + text;
    else if (panel->Alignment() == taRightJustify)
        text = u"\t\t" + text;
    SendMessageW(Handle(), SB_SETTEXTW, flags, reinterpret_cast<LPARAM>(text.c_str()));
}

void TStatusBar::DrawPanel(TStatusPanel* panel, const TRect& rect) {
    // Without a handler the rectangle is only filled with the brush that Dispatch set to the bar's
    // Color.
    if (OnDrawPanel)
        OnDrawPanel(this, panel, rect);
    else
        FCanvas->FillRect(rect);
}

void TStatusBar::Dispatch(TMessage& message) {
    // CN_DRAWITEM asks for a psOwnerDraw panel to be painted; every other message goes to the
    // base.
    if (message.Msg != CN_DRAWITEM) {
        TWinControl::Dispatch(message);
        return;
    }
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    // The result is TRUE before the range check, so an unknown part is also reported as handled.
    message.Result = TRUE;
    Integer index = static_cast<Integer>(item.itemID);
    if (index < 0 || index >= FPanels->Count())
        return;
    // Saving and restoring the DC undoes whatever the canvas selects into it, and clearing the
    // handle afterwards leaves the canvas with no DC between paints.
    int saved = SaveDC(item.hDC);
    FCanvas->SetHandle(item.hDC);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
    DrawPanel(FPanels->Items(index),
              TRect(item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom));
    FCanvas->SetHandle(nullptr);
    RestoreDC(item.hDC, saved);
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    // Starts at 150 by 16.
    SetBounds(Left(), Top(), 150, 16);
}

// Returns 0 without a window, so setters call it unconditionally; the fields carry the values
// until CreateWnd.
LRESULT TProgressBar::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    // Only an existing window is asked, so reading its handle changes nothing.
    return HandleAllocated() ? SendMessageW(const_cast<TProgressBar*>(this)->Handle(), msg, wParam, lParam)
                             : 0;
}

void TProgressBar::SetMin(Integer value) {
    if (FMin == value)
        return;
    FMin = value;
    // The position is pulled into the new range, whichever limit is larger: with Min 0 and
    // Position 70, SetMax(50) leaves Position 50.
    FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
    // PBM_SETRANGE32 takes the low limit in wParam and the high one in lParam, so both are sent
    // each time.
    Send(PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

void TProgressBar::SetMax(Integer value) {
    if (FMax == value)
        return;
    FMax = value;
    FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
    Send(PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

// The window keeps the position once it exists; StepIt moves it there.
Integer TProgressBar::Position() const {
    // StepIt moves the position inside the window, so the window is asked rather than the field.
    return HandleAllocated() ? static_cast<Integer>(Send(PBM_GETPOS, 0, 0)) : FPosition;
}

void TProgressBar::SetPosition(Integer value) {
    // While loading, the limits may not be read yet, so the value is kept as given; CreateWnd
    // clamps it against the limits then in force.
    FPosition = ComponentState().Contains(csLoading)
                    ? value
                    : std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
    Send(PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetStep(Integer value) {
    // No equality check: the step is always stored and sent.
    FStep = value;
    Send(PBM_SETSTEP, static_cast<WPARAM>(value), 0);
}

void TProgressBar::SetSmooth(bool value) {
    if (FSmooth == value)
        return;
    FSmooth = value;
    // PBS_SMOOTH is a creation style.
    RecreateWnd();
}

// Turned on its side, the bar keeps its shape turned too.
void TProgressBar::SetOrientation(TProgressBarOrientation value) {
    if (FOrientation == value)
        return;
    FOrientation = value;
    // While loading, the bounds come from the description and are left as given.
    if (!ComponentState().Contains(csLoading))
        SetBounds(Left(), Top(), Height(), Width());
    RecreateWnd();
}

void TProgressBar::StepIt() {
    // With a window, the window steps and the field is read back from it.
    if (HandleAllocated()) {
        Send(PBM_STEPIT, 0, 0);
        FPosition = static_cast<Integer>(Send(PBM_GETPOS, 0, 0));
        return;
    }
    // Without a window the step is reckoned here: Min 0, Max 100, Position 95 and Step 10 give
    // next 105, which is past Max, so Position becomes 0 + 105 % 100 = 5; a result at or below Max
    // is clamped instead.
    Integer span = FMax - FMin;
    Integer next = FPosition + FStep;
    FPosition =
        span > 0 && next > FMax ? FMin + (next - FMin) % span : std::clamp(next, FMin, std::max(FMin, FMax));
}

void TProgressBar::StepBy(Integer delta) {
    // Starts from Position(), the window's value once it exists, and SetPosition clamps the sum.
    SetPosition(Position() + delta);
}

void TProgressBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, PROGRESS_CLASSW);
    if (FSmooth)
        params.Style |= PBS_SMOOTH;
    if (FOrientation == pbVertical)
        params.Style |= PBS_VERTICAL;
}

void TProgressBar::CreateWnd() {
    TWinControl::CreateWnd();
    // Range goes before position so that the window does not clamp the position to its own default
    // range.
    FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
    Send(PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
    Send(PBM_SETSTEP, static_cast<WPARAM>(FStep), 0);
    Send(PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

// ---- TUpDown ----

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) {
    // Starts at 17 by 25.
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csFixedWidth};
    SetBounds(Left(), Top(), 17, 25);
}

TUpDown::~TUpDown() {
    // Clearing the associate disables the hook on its WindowProc and drops the free notification,
    // so the associate keeps no live way to reach this up-down.
    SetAssociate(nullptr);
}

LRESULT TUpDown::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return HandleAllocated() ? SendMessageW(const_cast<TUpDown*>(this)->Handle(), msg, wParam, lParam) : 0;
}

void TUpDown::SetAssociate(TWinControl* value) {
    if (value == FAssociate)
        return;
    // The old associate is unhooked before its free notification goes; the new one gets its
    // notification, then its hook.
    if (FAssociate) {
        UnhookAssociate();
        FAssociate->RemoveFreeNotification(this);
    }
    FAssociate = value;
    if (FAssociate) {
        FAssociate->FreeNotification(this);
        HookAssociate();
    }
    // Runs even for null, so the window's buddy is cleared too.
    AttachAssociate();
}

// The associate gets a new window when a property of it needs one (RecreateWnd); the up-down's window
// must then hear the new window, or it would write into one that is gone.
void TUpDown::HookAssociate() {
    // Only the shared pointer holds this; the wrapper keeps a weak copy, so once UnhookAssociate
    // empties it the wrapper left on the associate calls nothing.
    FAssociateHook = std::make_shared<TUpDown*>(this);
    std::weak_ptr<TUpDown*> hook = FAssociateHook;
    TWndMethod original = FAssociate->WindowProc;
    FAssociate->WindowProc = [hook, original](TMessage& message) {
        // The associate handles the message first, so a new window is already in place when the
        // up-down looks at it.
        original(message);
        if (auto updown = hook.lock(); updown && *updown)
            (*updown)->AssociateMessage(message);
    };
}

void TUpDown::UnhookAssociate() {
    // The wrapper stays on the associate's WindowProc; nulling the pointer and dropping the shared
    // pointer both leave it with nothing to call.
    if (FAssociateHook)
        *FAssociateHook = nullptr;
    FAssociateHook.reset();
}

// Runs after every message the associate's WindowProc handles.
void TUpDown::AssociateMessage(const TMessage& message) {
    if (!FAssociate || !HandleAllocated())
        return;
    if (message.Msg == WM_NCDESTROY) {
        // The buddy's window is gone: the up-down's window lets go of it too.
        if (FBuddyHandle) {
            FBuddyHandle = nullptr;
            Send(UDM_SETBUDDY, 0, 0);
        }
        return;
    }
    // Attaches again only for a window it does not know yet, and not in the middle of creating or
    // destroying one; FBuddyHandle, set in AttachAssociate before anything moves, stops the
    // resulting messages from looping.
    TControlState state = FAssociate->ControlState();
    HWND current = FAssociate->WindowHandle();
    if (current && current != FBuddyHandle && !state.Contains(csCreating) &&
        !state.Contains(csDestroyingHandle))
        AttachAssociate();
}

void TUpDown::AttachAssociate() {
    if (!HandleAllocated())
        return;
    // An associate placed on a form gets its window now; one without a parent cannot have one yet.
    HWND buddy = FAssociate && (FAssociate->HandleAllocated() || FAssociate->Parent()) ? FAssociate->Handle()
                                                                                       : nullptr;
    // Known before the associate moves, so the messages that brings do not attach it again.
    FBuddyHandle = buddy;
    // The window takes its width from the buddy whenever it is given one; an associate the up-down
    // already sits beside (a new window of either) first gets that width back, so it does not narrow
    // again each time.
    if (buddy && FAssociate->Parent() == Parent() && Top() == FAssociate->Top() &&
        Height() == FAssociate->Height()) {
        // With an up-down 17 wide at Left 117 and an associate at Left 0 and 100 wide, the
        // associate is widened to 117 so the buddy width the window takes leaves it at 100.
        if (FAlignButton == udRight && Left() == FAssociate->Left() + FAssociate->Width())
            FAssociate->SetBounds(FAssociate->Left(), FAssociate->Top(), FAssociate->Width() + Width(),
                                  FAssociate->Height());
        else if (FAlignButton == udLeft && FAssociate->Left() == Left() + Width())
            FAssociate->SetBounds(Left(), FAssociate->Top(), FAssociate->Width() + Width(),
                                  FAssociate->Height());
    }
    // A null buddy detaches the window.
    Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    if (buddy) {
        // The window moved itself beside the associate; the framework's bounds follow it.
        RECT rect;
        GetWindowRect(Handle(), &rect);
        // Two points, the rectangle's corners, go from screen to parent-client coordinates.
        MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&rect), 2);
        SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        RECT other;
        GetWindowRect(buddy, &other);
        MapWindowPoints(nullptr, GetParent(buddy), reinterpret_cast<POINT*>(&other), 2);
        FAssociate->SetBounds(other.left, other.top, other.right - other.left, other.bottom - other.top);
        // The buddy shows the position as text (UDS_SETBUDDYINT), so it gets the current one.
        Send(UDM_SETPOS32, 0, FPosition);
    }
}

void TUpDown::SetMin(SmallInt value) {
    // UDM_SETRANGE32 takes both limits, so each setter sends the pair.
    FMin = value;
    Send(UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

void TUpDown::SetMax(SmallInt value) {
    FMax = value;
    Send(UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

// The window's position, which the user may have typed into the associate.
SmallInt TUpDown::Position() const {
    // The user may have typed into the associate, so the window's value is read while it exists.
    if (!HandleAllocated())
        return FPosition;
    return static_cast<SmallInt>(Send(UDM_GETPOS32, 0, 0));
}

void TUpDown::SetPosition(SmallInt value) {
    // Stored, then sent; without a window CreateWnd sends it.
    FPosition = value;
    Send(UDM_SETPOS32, 0, value);
}

void TUpDown::SetIncrement(Integer value) {
    if (FIncrement == value)
        return;
    FIncrement = value;
    if (HandleAllocated()) {
        // The step is at least 1: Increment 0 sends 1, so the arrows always move the value.
        UDACCEL accel{0, static_cast<UINT>(std::max(1, value))};
        Send(UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    }
}

void TUpDown::SetWrap(bool value) {
    if (FWrap == value)
        return;
    FWrap = value;
    // UDS_WRAP, UDS_ARROWKEYS and UDS_NOTHOUSANDS are creation styles, so these setters recreate
    // the window.
    RecreateWnd();
}

void TUpDown::SetArrowKeys(bool value) {
    if (FArrowKeys == value)
        return;
    FArrowKeys = value;
    RecreateWnd();
}

void TUpDown::SetThousands(bool value) {
    if (FThousands == value)
        return;
    FThousands = value;
    RecreateWnd();
}

void TUpDown::SetOrientation(TUDOrientation value) {
    if (FOrientation == value)
        return;
    FOrientation = value;
    // As on the progress bar, loading keeps the bounds as given.
    if (!ComponentState().Contains(csLoading))
        SetBounds(Left(), Top(), Height(), Width());
    RecreateWnd();
}

void TUpDown::SetAlignButton(TUDAlignButton value) {
    if (FAlignButton == value)
        return;
    FAlignButton = value;
    // The side the window attaches to is a creation style.
    RecreateWnd();
}

void TUpDown::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, UPDOWN_CLASSW);
    // UDS_SETBUDDYINT makes the window write its position into the buddy's text.
    params.Style |= UDS_SETBUDDYINT;
    params.Style |= FAlignButton == udRight ? UDS_ALIGNRIGHT : UDS_ALIGNLEFT;
    if (FOrientation == udHorizontal)
        params.Style |= UDS_HORZ;
    if (FArrowKeys)
        params.Style |= UDS_ARROWKEYS;
    if (!FThousands)
        params.Style |= UDS_NOTHOUSANDS;
    if (FWrap)
        params.Style |= UDS_WRAP;
}

void TUpDown::CreateWnd() {
    TWinControl::CreateWnd();
    // A new window starts with its own defaults, so range, step and position are sent, and the
    // associate is attached last since attaching sends the position.
    Send(UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
    UDACCEL accel{0, static_cast<UINT>(std::max(1, FIncrement))};
    Send(UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    Send(UDM_SETPOS32, 0, FPosition);
    if (FAssociate)
        AttachAssociate();
}

void TUpDown::Loaded() {
    TWinControl::Loaded();
    // The associate may be set before either window or its parent exists, so it is attached again
    // once loading ends.
    if (FAssociate)
        AttachAssociate();
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The associate is being freed and its WindowProc goes with it; the up-down only forgets it
    // and detaches the window.
    if (operation == opRemove && component == FAssociate) {
        // The hook goes with the associate's WindowProc.
        UnhookAssociate();
        FAssociate = nullptr;
        FBuddyHandle = nullptr;
        Send(UDM_SETBUDDY, 0, 0);
    }
}

bool TUpDown::CanChange() {
    // The change is allowed unless the handler sets the flag to false.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TUpDown::Click(TUDBtnType button) {
    if (OnClick)
        OnClick(this, button);
}

// The window asks (UDN_DELTAPOS) before each step, and tells the new position afterwards with a scroll
// message; OnClick hears of each step that was made.
void TUpDown::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(message.LParam);
        if (header->code != UDN_DELTAPOS) {
            TWinControl::Dispatch(message);
            return;
        }
        // The delta's sign decides Click's button once the step has been made; a result of 1
        // cancels the step.
        FLastDelta = reinterpret_cast<NMUPDOWN*>(message.LParam)->iDelta;
        message.Result = CanChange() ? 0 : 1;
        return;
    }
    case CN_HSCROLL:
    case CN_VSCROLL: {
        message.Result = 0;
        // Only SB_THUMBPOSITION carries the position the step ended at.
        if (LOWORD(message.WParam) != SB_THUMBPOSITION)
            return;
        // The new position comes in the high word.
        SmallInt position = static_cast<SmallInt>(HIWORD(message.WParam));
        // An unchanged position raises no Click.
        if (position == FPosition)
            return;
        FPosition = position;
        // A positive delta is btNext; zero or negative is btPrev.
        Click(FLastDelta > 0 ? btNext : btPrev);
        return;
    }
    default:
        TWinControl::Dispatch(message);
        return;
    }
}
