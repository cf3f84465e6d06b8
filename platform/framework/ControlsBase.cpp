// TControl: bounds, parent, visibility, enabling, colours and fonts with their parent inheritance,
// text, the message dispatch, and the size limits.
#include "platform/framework/Controls.h"

#include "platform/framework/Forms.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"

// Implements the base visual control: bounds checked against size constraints, anchor bookkeeping,
// attachment to a parent, and state properties whose setters announce each change by sending a CM_
// message through Perform. Every message goes from Perform through WindowProc, which is bound to
// WndProc by default, then to Dispatch, and falls back to DefaultHandler. Colour, font, Ctl3D,
// show-hint and bidi mode each pair a value with a Parent flag: an explicit set clears the flag,
// and the matching CMParent handler copies the parent's value and sets the flag again. Constraint
// changes re-run SetBounds so new limits apply at once, and an action link mirrors an action's
// caption and enabled state onto the control.
DEFINE_CLASS(TControlActionLink)
DEFINE_CLASS(TSizeConstraints, PROPERTY(MaxHeight).Default(0), PROPERTY(MaxWidth).Default(0),
             PROPERTY(MinHeight).Default(0), PROPERTY(MinWidth).Default(0))

DEFINE_CLASS(TControl, PROPERTY(Left), PROPERTY(Top), PROPERTY(Width), PROPERTY(Height),
             PROPERTY(Align).Default(alNone), PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}),
             PROPERTY(Caption), PROPERTY(Color).Type(TypeInfoColor()).Stored(&TControl::IsColorStored),
             PROPERTY(Constraints), PROPERTY(Cursor).Type(TypeInfoCursor()).Default(crDefault),
             PROPERTY(DragCursor).Type(TypeInfoCursor()).Default(crDrag),
             PROPERTY(DragMode).Default(dmManual), PROPERTY(Enabled).Default(true),
             PROPERTY(Font).Stored(&TControl::IsFontStored), PROPERTY(HelpContext).Default(0), PROPERTY(Hint),
             PROPERTY(ParentColor).Default(true), PROPERTY(ParentFont).Default(true),
             PROPERTY(ParentShowHint).Default(true), PROPERTY(PopupMenu), PROPERTY(ShowHint).Default(false),
             PROPERTY(Visible).Default(true), EVENT(OnClick), EVENT(OnDblClick), EVENT(OnMouseDown),
             EVENT(OnMouseMove), EVENT(OnMouseUp), EVENT(OnMouseEnter), EVENT(OnMouseLeave), EVENT(OnResize),
             EVENT(OnDragOver), EVENT(OnDragDrop), EVENT(OnEndDrag))

// ---- TSizeConstraints ----

void TSizeConstraints::Assign(TPersistent* source) {
    // Copies all four limits directly, skipping the setters' min/max adjustment, then fires a
    // single Change. Any other source goes to the base Assign.
    if (auto* other = dynamic_cast<TSizeConstraints*>(source)) {
        FMinHeight = other->FMinHeight;
        FMaxHeight = other->FMaxHeight;
        FMinWidth = other->FMinWidth;
        FMaxWidth = other->FMaxWidth;
        Change();
        return;
    }
    TPersistent::Assign(source);
}

void TSizeConstraints::SetMaxHeight(Integer value) {
    if (value == FMaxHeight)
        return;
    FMaxHeight = value;
    // Lowering a nonzero maximum below the minimum pulls the minimum down so that min never
    // exceeds max. Example: MinHeight 50, then SetMaxHeight(30) gives MinHeight 30. A maximum of 0
    // is unlimited and leaves the minimum alone.
    if (value > 0 && value < FMinHeight)
        FMinHeight = value;
    Change();
}

void TSizeConstraints::SetMaxWidth(Integer value) {
    if (value == FMaxWidth)
        return;
    FMaxWidth = value;
    // Same rule as for the height: a nonzero maximum below MinWidth pulls MinWidth down to it.
    if (value > 0 && value < FMinWidth)
        FMinWidth = value;
    Change();
}

void TSizeConstraints::SetMinHeight(Integer value) {
    if (value == FMinHeight)
        return;
    FMinHeight = value;
    // Raising the minimum above a nonzero maximum pushes the maximum up. Example: MaxHeight 40,
    // then SetMinHeight(60) gives MaxHeight 60. With MaxHeight 0 there is no ceiling to move.
    if (FMaxHeight > 0 && value > FMaxHeight)
        FMaxHeight = value;
    Change();
}

void TSizeConstraints::SetMinWidth(Integer value) {
    if (value == FMinWidth)
        return;
    FMinWidth = value;
    // Same rule as for the height: a minimum above a nonzero MaxWidth raises MaxWidth to match.
    if (FMaxWidth > 0 && value > FMaxWidth)
        FMaxWidth = value;
    Change();
}

// The control that owns these constraints sets OnChange in its constructor to re-apply its bounds.
void TSizeConstraints::Change() {
    if (OnChange)
        OnChange(this);
}

// ---- Shift states ----

TShiftState KeyDataToShiftState(LONG keyData) {
    // Shift and Ctrl are read from the current keyboard state, where GetKeyState is negative while
    // the key is down. Alt is read from the key message's data through AltMask.
    TShiftState result;
    if (GetKeyState(VK_SHIFT) < 0)
        result.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        result.Include(ssCtrl);
    if ((keyData & AltMask) != 0)
        result.Include(ssAlt);
    return result;
}

// Builds the state from the MK_ flags of a mouse message. Those flags carry no Alt bit, so Alt is
// queried from the keyboard instead.
TShiftState KeysToShiftState(UINT keys) {
    TShiftState result;
    if (keys & MK_SHIFT)
        result.Include(ssShift);
    if (keys & MK_CONTROL)
        result.Include(ssCtrl);
    if (keys & MK_LBUTTON)
        result.Include(ssLeft);
    if (keys & MK_RBUTTON)
        result.Include(ssRight);
    if (keys & MK_MBUTTON)
        result.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0)
        result.Include(ssAlt);
    return result;
}

TShortCut ShortCut(Word key, TShiftState shift) {
    // Only keys that fit in the low byte are accepted; any other key yields 0, meaning no
    // shortcut.
    if ((key & 0xFF00) != 0)
        return 0;
    // Each held modifier adds its sc value to the key code.
    TShortCut result = key;
    if (shift.Contains(ssShift))
        result += scShift;
    if (shift.Contains(ssCtrl))
        result += scCtrl;
    if (shift.Contains(ssAlt))
        result += scAlt;
    return result;
}

// ---- TControl ----

TControl::TControl(TComponent* owner)
    : TComponent(owner), FFont(std::make_unique<TFont>()),
      FConstraints(std::make_unique<TSizeConstraints>(this)) {
    // Any change to the font goes to FontChanged, which drops font inheritance. A constraint
    // change re-runs SetBounds with the current bounds so the new limits take effect, except while
    // the component is loading.
    FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
    FConstraints->OnChange = [this](TObject*) {
        if (!ComponentState().Contains(csLoading))
            SetBounds(FLeft, FTop, FWidth, FHeight);
    };
    FWidth = 0;
    FHeight = 0;
    // Perform calls WindowProc, so replacing it intercepts every message the control sends to
    // itself.
    WindowProc = [this](TMessage& message) { WndProc(message); };
}

TControl::~TControl() {
    // Freed with delete rather than Free, the control skipped BeforeDestruction.
    ForgetMouse(true);
    // SetParent(nullptr) in BeforeDestruction normally leaves no parent here. Removal at this
    // point covers the path where that step did not run.
    if (FParent != nullptr)
        FParent->RemoveControl(this);
}

void TControl::BeforeDestruction() {
    TComponent::BeforeDestruction();
    // Capture is released first so that the capture reference never outlives the control.
    if (GetCaptureControl() == this)
        SetCaptureControl(nullptr);
    ForgetMouse(false);
    // The parent forgets the control while its virtuals still work.
    SetParent(nullptr);
}

// FParent is never assigned here; it follows from the old parent's RemoveControl and the new
// parent's InsertControl. Anchor rules are then measured against the new parent's client area.
// Making a control its own parent throws.
void TControl::SetParent(TWinControl* parent) {
    if (FParent == parent)
        return;
    if (parent == this)
        throw EInvalidOperation(Consts::SControlParentSetToSelf);
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    if (parent != nullptr) {
        parent->InsertControl(this);
        UpdateAnchorRules();
    }
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

void TControl::SetParentComponent(TComponent* parent) {
    // Only windowed controls can become parents; any other component is ignored without error.
    if (auto* win = dynamic_cast<TWinControl*>(parent))
        SetParent(win);
}

void TControl::ReadState(TReader* reader) {
    // csReadingState stays set while the base ReadState runs and is cleared on both normal and
    // exceptional exit.
    FControlState.Include(csReadingState);
    try {
        TComponent::ReadState(reader);
    } catch (...) {
        FControlState.Exclude(csReadingState);
        throw;
    }
    FControlState.Exclude(csReadingState);
    // The setters skip parent notifications while reading. These messages, each sent with WParam
    // 0, let every property whose Parent flag is still set pull the parent's current value now.
    if (FParent != nullptr) {
        Perform(CM_PARENTFONTCHANGED, 0, 0);
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
        Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        Perform(CM_PARENTCTL3DCHANGED, 0, 0);
        Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    }
}

void TControl::Loaded() {
    TComponent::Loaded();
    // UpdateAnchorRules returns early while loading, so the anchor rules are first computed here,
    // before the parent is asked to realign.
    UpdateAnchorRules();
    RequestAlign();
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Both references are registered through FreeNotification, in SetPopupMenu and SetAction.
    // Clearing them here keeps them from pointing at freed components.
    if (operation == opRemove && component == FPopupMenu)
        FPopupMenu = nullptr;
    if (operation == opRemove && FActionLink != nullptr && component == FActionLink->Action())
        SetAction(nullptr);
}

// ---- Action ----

TBasicAction* TControl::Action() const {
    return FActionLink != nullptr ? FActionLink->Action() : nullptr;
}

void TControl::SetAction(TBasicAction* value) {
    // A null action stops the free notification, destroys the link and clears csActionClient.
    if (value == nullptr) {
        if (FActionLink != nullptr && FActionLink->Action() != nullptr)
            FActionLink->Action()->RemoveFreeNotification(this);
        FActionLink.reset();
        FControlStyle -= TControlStyle{csActionClient};
        return;
    }
    if (FActionLink == nullptr) {
        // The link is created on first use from GetActionLinkClass, so a subclass can supply its
        // own link class. The static_cast requires that class to derive from TControlActionLink.
        TObject* link = GetActionLinkClass()->Create();
        FActionLink.reset(static_cast<TControlActionLink*>(link));
        FActionLink->AssignClient(this);
    }
    // The old action's notification is removed only when it is being replaced by a different
    // action.
    if (FActionLink->Action() != nullptr && FActionLink->Action() != value)
        FActionLink->Action()->RemoveFreeNotification(this);
    FActionLink->SetAction(value);
    FActionLink->OnChange = [this](TObject* sender) {
        // Inside a description the control's own stored values win over the action's defaults.
        ActionChange(sender, ComponentState().Contains(csLoading));
    };
    // Initial sync. While the action is itself loading, checkDefaults is true, so values already
    // held by the control win, as ActionChange describes.
    ActionChange(value, value->ComponentState().Contains(csLoading));
    value->FreeNotification(this);
    FControlStyle += TControlStyle{csActionClient};
}

void TControl::ActionChange(TObject* sender, bool checkDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (action == nullptr)
        return;
    // With checkDefaults, the caption is taken only when the control's caption is empty. Enabled
    // is taken only while the control is still enabled, so an explicitly disabled control stays
    // disabled. Example: Caption "OK" and action caption "Save" keep "OK".
    if (!checkDefaults || Caption().empty())
        SetCaption(action->Caption());
    if (!checkDefaults || Enabled())
        SetEnabled(action->Enabled());
}

TClass TControl::GetActionLinkClass() {
    // SetAction instantiates whatever class this returns.
    return TControlActionLink::StaticClass();
}

// ---- TControlActionLink ----

void TControlActionLink::AssignClient(TObject* client) {
    FClient = static_cast<TControl*>(client);
}

bool TControlActionLink::IsCaptionLinked() {
    auto* action = dynamic_cast<TCustomAction*>(FAction);
    // The caption counts as linked only while the base link agrees and the control's caption still
    // equals the action's. A control whose caption was changed separately stops following the
    // action.
    return TActionLink::IsCaptionLinked() && FClient->Caption() == action->Caption();
}

bool TControlActionLink::IsEnabledLinked() {
    auto* action = dynamic_cast<TCustomAction*>(FAction);
    // Same rule for Enabled: it stays linked only while the control's value still matches the
    // action's.
    return TActionLink::IsEnabledLinked() && FClient->Enabled() == action->Enabled();
}

void TControlActionLink::SetCaption(const String& value) {
    // A caption pushed by the action reaches the control only while the two are still linked.
    if (IsCaptionLinked())
        FClient->SetCaption(value);
}

void TControlActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked())
        FClient->SetEnabled(value);
}

void TControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // CheckNewSize can veto the change or clamp width and height. After clamping, nothing happens
    // if the bounds end up unchanged.
    if (CheckNewSize(width, height) &&
        (left != FLeft || top != FTop || width != FWidth || height != FHeight)) {
        // The old rectangle is invalidated before the fields change and the new one after, so both
        // areas repaint.
        InvalidateControl(Visible(), false);
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        UpdateAnchorRules();
        Invalidate();
        // The change is sent through Perform so that WindowProc hooks also see the move.
        Perform(WM_WINDOWPOSCHANGED, 0, 0);
        RequestAlign();
        // OnResize is suppressed while loading.
        if (!ComponentState().Contains(csLoading))
            Resize();
    }
}

bool TControl::CheckNewSize(Integer& width, Integer& height) {
    int w = width;
    int h = height;
    // OnCanResize may veto or adjust the size, and the constraints then clamp it. The caller's
    // values are written back only when the resize is accepted. Example: MaxWidth 200 and a
    // request of 250 returns width 200.
    if (!CanResize(w, h))
        return false;
    DoConstrainedResize(w, h);
    width = w;
    height = h;
    return true;
}

void TControl::UpdateBoundsRect(const TRect& rect) {
    // Anchor rules are taken from the bounds as they were before this update, because they are
    // recomputed before the fields change. Nothing is invalidated, aligned or resized.
    UpdateAnchorRules();
    FLeft = rect.Left;
    FTop = rect.Top;
    FWidth = rect.Width();
    FHeight = rect.Height();
}

TRect TControl::ClientRect() {
    return TRect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(Integer value) {
    // The difference between full and client width is kept. Example: Width 100 and ClientWidth 96,
    // then SetClientWidth(200) gives Width 204.
    SetWidth(FWidth - ClientWidth() + value);
}

void TControl::SetClientHeight(Integer value) {
    SetHeight(FHeight - ClientHeight() + value);
}

TPoint TControl::ClientOrigin() {
    // Offsets are summed up the parent chain. A control with no parent throws, passing its own
    // Name.
    if (FParent == nullptr)
        throw EInvalidOperation(Consts::SParentRequired, {Name()});
    TPoint origin = FParent->ClientOrigin();
    return TPoint(origin.X + FLeft, origin.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& point) {
    TPoint origin = ClientOrigin();
    return TPoint(point.X + origin.X, point.Y + origin.Y);
}

TPoint TControl::ScreenToClient(const TPoint& point) {
    TPoint origin = ClientOrigin();
    return TPoint(point.X - origin.X, point.Y - origin.Y);
}

void TControl::SetAlign(TAlign value) {
    if (FAlign == value)
        return;
    TAlign old = FAlign;
    FAlign = value;
    // Anchors are reset to the edges the new alignment sticks to; alClient and any other remaining
    // value get all four edges.
    FAnchors = (value == alNone || value == alCustom) ? TAnchors{akLeft, akTop}
               : value == alTop                       ? TAnchors{akLeft, akTop, akRight}
               : value == alBottom                    ? TAnchors{akLeft, akRight, akBottom}
               : value == alLeft                      ? TAnchors{akLeft, akTop, akBottom}
               : value == alRight                     ? TAnchors{akTop, akRight, akBottom}
                                                      : TAnchors{akLeft, akTop, akRight, akBottom};
    // Width and height are swapped when the alignment moves to the other axis. Example: a 200x20
    // alTop bar switched to alLeft becomes 20x200. Between alTop and alBottom, or between alLeft
    // and alRight, the test is false. alClient, alNone, loading, or having no parent also skip the
    // swap.
    if (!ComponentState().Contains(csLoading) && old != alNone && value != alNone && FParent != nullptr &&
        ((old == alTop || old == alBottom) == (value == alRight || value == alLeft)) && old != alClient &&
        value != alClient)
        SetBounds(FLeft, FTop, FHeight, FWidth);
    RequestAlign();
}

void TControl::SetAnchors(TAnchors value) {
    if (FAnchors == value)
        return;
    FAnchors = value;
    // While loading, Loaded computes the rules instead.
    if (!ComponentState().Contains(csLoading))
        UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
    // Records the parent's client size and the control's distances from its edges. No rules are
    // taken while loading or without a parent.
    if (ComponentState().Contains(csLoading) || FParent == nullptr)
        return;
    // Rules are also left alone while the parent is aligning (FAlignLevel > 0), unless the parent
    // is loading, so alignment's own moves do not overwrite them.
    if (FParent->FAlignLevel > 0 && !FParent->ComponentState().Contains(csLoading))
        return;
    TRect parentRect = FParent->ClientRect();
    FOriginalParentSize = TPoint(parentRect.Width(), parentRect.Height());
    // Distance to the right and bottom edges for a control that keeps them; its size otherwise.
    FAnchorRules.X = FAnchors.Contains(akRight) ? FOriginalParentSize.X - (FLeft + FWidth) : FLeft;
    FAnchorRules.Y = FAnchors.Contains(akBottom) ? FOriginalParentSize.Y - (FTop + FHeight) : FTop;
    // Without a horizontal anchor the centre is stored instead. Example: Left 40, Width 100 gives
    // X = 90. The vertical case works the same way.
    if (!FAnchors.Contains(akLeft) && !FAnchors.Contains(akRight))
        FAnchorRules.X = FLeft + FWidth / 2;
    if (!FAnchors.Contains(akTop) && !FAnchors.Contains(akBottom))
        FAnchorRules.Y = FTop + FHeight / 2;
}

void TControl::SetAutoSize(bool value) {
    if (FAutoSize == value)
        return;
    FAutoSize = value;
    // Turning AutoSize on resizes at once; turning it off keeps the current size.
    if (value)
        AdjustSize();
}

bool TControl::CanResize(int& newWidth, int& newHeight) {
    // The default answer is yes. OnCanResize can change the size through its references or set the
    // result to false.
    bool result = true;
    if (OnCanResize)
        OnCanResize(this, newWidth, newHeight, result);
    return result;
}

bool TControl::CanAutoSize(int&, int&) {
    // The base accepts the current size unchanged, so AdjustSize in the base simply re-applies it.
    return true;
}

void TControl::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
    // The handler receives copies of the stored limits and can change them for this one resize;
    // the constraints object itself is unchanged.
    if (OnConstrainedResize)
        OnConstrainedResize(this, minWidth, minHeight, maxWidth, maxHeight);
}

void TControl::DoConstrainedResize(int& newWidth, int& newHeight) {
    int minWidth = FConstraints->MinWidth();
    int minHeight = FConstraints->MinHeight();
    int maxWidth = FConstraints->MaxWidth();
    int maxHeight = FConstraints->MaxHeight();
    ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
    // The maximum is tested first, and the minimum only when the maximum was not exceeded; zero on
    // either side means unlimited. Example: min 50, max 200 turns 30 into 50 and 250 into 200.
    if (maxWidth > 0 && newWidth > maxWidth)
        newWidth = maxWidth;
    else if (minWidth > 0 && newWidth < minWidth)
        newWidth = minWidth;
    if (maxHeight > 0 && newHeight > maxHeight)
        newHeight = maxHeight;
    else if (minHeight > 0 && newHeight < minHeight)
        newHeight = minHeight;
}

void TControl::AdjustSize() {
    // Nothing happens while loading or when AutoSize is off.
    if (ComponentState().Contains(csLoading) || !FAutoSize)
        return;
    int w = FWidth;
    int h = FHeight;
    if (CanAutoSize(w, h))
        SetBounds(FLeft, FTop, w, h);
}

void TControl::RequestAlign() {
    // Alignment is the parent's job; an unparented control does nothing.
    if (FParent != nullptr)
        FParent->AlignControl(this);
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

void TControl::Changed() {
    // The control passes itself in LParam.
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
}

// ---- Visibility and state ----

void TControl::SetVisible(bool value) {
    if (FVisible == value)
        return;
    // VisibleChanging runs before the field changes, and CM_VISIBLECHANGED carries the new value
    // as 1 or 0. Realignment follows because a hidden control takes no space.
    VisibleChanging();
    FVisible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
    RequestAlign();
}

bool TControl::IsVisible() {
    // True only when every control up the chain is Visible and the topmost ancestor is a windowed
    // control with an allocated handle whose window Windows reports as visible.
    for (TControl* control = this; control != nullptr; control = control->FParent) {
        if (!control->FVisible)
            return false;
        if (control->FParent == nullptr) {
            auto* win = dynamic_cast<TWinControl*>(control);
            return win != nullptr && win->HandleAllocated() && IsWindowVisible(win->WindowHandle());
        }
    }
    return false;
}

void TControl::Show() {
    // Parents are shown first, recursively, so the whole chain becomes visible. At design time
    // only the parents' Show calls run.
    if (FParent != nullptr)
        FParent->Show();
    if (!ComponentState().Contains(csDesigning))
        SetVisible(true);
}

void TControl::Hide() {
    SetVisible(false);
}

void TControl::SetEnabled(bool value) {
    if (FEnabled == value)
        return;
    FEnabled = value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

bool TControl::IsColorStored() const {
    return !FParentColor;
}

bool TControl::IsFontStored() const {
    return !FParentFont;
}

void TControl::SetColor(TColor value) {
    // Any explicit assignment, even of the same colour, stops inheritance. CM_COLORCHANGED is sent
    // only on a real change.
    if (FColor != value) {
        FColor = value;
        FParentColor = false;
        Perform(CM_COLORCHANGED, 0, 0);
    } else {
        FParentColor = false;
    }
}

void TControl::SetParentColor(bool value) {
    if (FParentColor == value)
        return;
    FParentColor = value;
    // Turning the flag on makes the control fetch the parent's colour. During reading the message
    // waits for ReadState to send it.
    if (FParent != nullptr && !ComponentState().Contains(csReading))
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
    // This runs for every font change, including the Assign done by CMParentFontChanged, which
    // sets the flag back afterwards.
    FParentFont = false;
    if (!ComponentState().Contains(csReading))
        Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool value) {
    if (FParentFont == value)
        return;
    FParentFont = value;
    if (FParent != nullptr && !ComponentState().Contains(csReading))
        Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCtl3D(bool value) {
    // Same pattern as SetColor: an explicit set always ends Ctl3D inheritance.
    if (FCtl3D != value) {
        FCtl3D = value;
        FParentCtl3D = false;
        Perform(CM_CTL3DCHANGED, 0, 0);
    } else {
        FParentCtl3D = false;
    }
}

void TControl::SetParentCtl3D(bool value) {
    if (FParentCtl3D == value)
        return;
    FParentCtl3D = value;
    // Sends only when attached and not reading, like the other Parent setters.
    if (FParent != nullptr && !ComponentState().Contains(csReading))
        Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor value) {
    if (FCursor == value)
        return;
    FCursor = value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool value) {
    // Same pattern as SetColor, here for the show-hint flag.
    if (FShowHint != value) {
        FShowHint = value;
        FParentShowHint = false;
        Perform(CM_SHOWHINTCHANGED, 0, 0);
    } else {
        FParentShowHint = false;
    }
}

void TControl::SetParentShowHint(bool value) {
    if (FParentShowHint == value)
        return;
    FParentShowHint = value;
    if (FParent != nullptr && !ComponentState().Contains(csReading))
        Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TComponent* value) {
    // The registration lets Notification clear FPopupMenu when the menu is freed.
    FPopupMenu = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

void TControl::SetBiDiMode(TBiDiMode value) {
    // Same pattern as SetColor, here for the bidi mode.
    if (FBiDiMode != value) {
        FBiDiMode = value;
        FParentBiDiMode = false;
        Perform(CM_BIDIMODECHANGED, 0, 0);
    } else {
        FParentBiDiMode = false;
    }
}

void TControl::SetParentBiDiMode(bool value) {
    if (FParentBiDiMode == value)
        return;
    FParentBiDiMode = value;
    if (FParent != nullptr && !ComponentState().Contains(csReading))
        Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

bool TControl::UseRightToLeftAlignment() const {
    // Alignment flips only for bdRightToLeft, while reading is right-to-left for every mode except
    // bdLeftToRight.
    return FBiDiMode == bdRightToLeft;
}

bool TControl::UseRightToLeftReading() const {
    return FBiDiMode != bdLeftToRight;
}

String TControl::GetText() const {
    return FText;
}

void TControl::SetText(const String& value) {
    // Compares and stores through GetText and SetTextBuf. CM_TEXTCHANGED is sent only when the
    // text actually changes.
    if (GetText() != value) {
        SetTextBuf(value);
        Perform(CM_TEXTCHANGED, 0, 0);
    }
}

void TControl::SetTextBuf(const String& value) {
    FText = value;
}

// ---- Painting and order ----

void TControl::InvalidateControl(bool isVisible, bool isOpaque) {
    // The control's rectangle is invalidated in the parent's window, and only when visible or
    // designing and the parent has a handle. Erasing is requested unless the control is opaque or
    // the parent is double-buffered.
    if ((isVisible || ComponentState().Contains(csDesigning)) && FParent != nullptr &&
        FParent->HandleAllocated()) {
        RECT rect = BoundsRect();
        InvalidateRect(FParent->WindowHandle(), &rect, !(isOpaque || FParent->DoubleBuffered()));
    }
}

void TControl::Invalidate() {
    InvalidateControl(Visible(), FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
    // Update goes to the parent; an unparented control does nothing.
    if (FParent != nullptr)
        FParent->Update();
}

void TControl::Repaint() {
    if (!Visible() || FParent == nullptr || !FParent->HandleAllocated())
        return;
    // An opaque control is painted at once on the parent's DC, clipped to its bounds. Others are
    // invalidated and the parent updated, so whatever lies beneath repaints too.
    if (FControlStyle.Contains(csOpaque)) {
        HDC dc = GetDC(FParent->WindowHandle());
        // The DC state is saved so that the clip rectangle is undone by RestoreDC before the DC is
        // released.
        SaveDC(dc);
        IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
        FParent->PaintControls(dc, this);
        RestoreDC(dc, -1);
        ReleaseDC(FParent->WindowHandle(), dc);
    } else {
        Invalidate();
        Update();
    }
}

void TControl::BringToFront() {
    SetZOrder(true);
}

void TControl::SendToBack() {
    SetZOrder(false);
}

void TControl::SetZOrder(bool topMost) {
    if (FParent == nullptr)
        return;
    // Order in the parent's FControls list is the z-order: the end is the top and the front is the
    // bottom. A control missing from the list is left alone.
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    if (topMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    Invalidate();
}

TColor TControl::ParentColorValue() const {
    // Falls back to the control's own colour when it has no parent.
    return FParent != nullptr ? FParent->Color() : FColor;
}

// ---- Messages ----

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Result starts at 0, so an unhandled message returns 0.
    TMessage message{msg, wParam, lParam, 0};
    if (WindowProc)
        WindowProc(message);
    else
        WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message) {
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) {
        // While the control is dragged the mouse belongs to the drag: moves move it and the left
        // button's release drops it; the control sees none of it.
        if (Dragging()) {
            if (message.Msg == WM_MOUSEMOVE)
                DragTo(ClientToScreen(TPoint(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam))));
            else if (message.Msg == WM_LBUTTONUP)
                EndDrag(true);
            return;
        }
        // Without csDoubleClicks, each double-click becomes its button's down message by
        // subtracting the gap between WM_LBUTTONDBLCLK and WM_LBUTTONDOWN. Windows spaces the
        // right and middle button pairs the same way.
        if (!FControlStyle.Contains(csDoubleClicks)) {
            switch (message.Msg) {
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
                message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                break;
            default:
                break;
            }
        }
        switch (message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Automatic dragging starts on a left press and consumes the message. Otherwise
            // csLButtonDown records the press until WM_LBUTTONUP.
            if (FDragMode == dmAutomatic && FDragKind == dkDrag) {
                BeginAutoDrag();
                return;
            }
            FControlState.Include(csLButtonDown);
            break;
        case WM_LBUTTONUP:
            FControlState.Exclude(csLButtonDown);
            break;
        default:
            break;
        }
    }
    Dispatch(message);
}

void TControl::Dispatch(TMessage& message) {
    // Each listed message goes to its own handler; anything else goes to DefaultHandler.
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        WMLButtonDown(message);
        break;
    case WM_LBUTTONDBLCLK:
        WMLButtonDblClk(message);
        break;
    case WM_LBUTTONUP:
        WMLButtonUp(message);
        break;
    case WM_RBUTTONDOWN:
        WMRButtonDown(message);
        break;
    case WM_RBUTTONUP:
        WMRButtonUp(message);
        break;
    case WM_MBUTTONDOWN:
        WMMButtonDown(message);
        break;
    case WM_MBUTTONUP:
        WMMButtonUp(message);
        break;
    case WM_MOUSEMOVE:
        WMMouseMove(message);
        break;
    case WM_MOUSEWHEEL:
        WMMouseWheel(message);
        break;
    case WM_CANCELMODE:
        WMCancelMode(message);
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(message);
        break;
    case WM_WINDOWPOSCHANGED:
        WMWindowPosChanged(message);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(message);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(message);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(message);
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(message);
        break;
    case CM_PARENTCTL3DCHANGED:
        CMParentCtl3DChanged(message);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(message);
        break;
    case CM_PARENTBIDIMODECHANGED:
        CMParentBiDiModeChanged(message);
        break;
    case CM_TEXTCHANGED:
        CMTextChanged(message);
        break;
    case CM_MOUSEENTER:
        CMMouseEnter(message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(message);
        break;
    case CM_MOUSEWHEEL:
        CMMouseWheel(message);
        break;
    case CM_HINTSHOW:
        CMHintShow(message);
        break;
    case CM_HITTEST:
        CMHitTest(message);
        break;
    case CM_DRAG:
        CMDrag(message);
        break;
    default:
        DefaultHandler(message);
        break;
    }
}

void TControl::DefaultHandler(TMessage& message) {
    switch (message.Msg) {
    case WM_GETTEXT: {
        String text = FText;
        auto* buffer = reinterpret_cast<Char*>(message.LParam);
        // WParam is the buffer size including the terminator, so at most WParam - 1 characters are
        // copied. Example: WParam 4 and text "Hello" write "Hel" and return 3. WParam 0 writes
        // nothing and returns 0.
        std::size_t count = std::min<std::size_t>(text.size(), message.WParam > 0 ? message.WParam - 1 : 0);
        if (buffer != nullptr && message.WParam > 0) {
            std::copy_n(text.data(), count, buffer);
            buffer[count] = 0;
        }
        message.Result = static_cast<LRESULT>(count);
        break;
    }
    case WM_GETTEXTLENGTH:
        message.Result = static_cast<LRESULT>(FText.size());
        break;
    case WM_SETTEXT:
        // FText is replaced directly, without CM_TEXTCHANGED; a null LParam clears it.
        FText = message.LParam != 0 ? String(reinterpret_cast<const Char*>(message.LParam)) : String();
        message.Result = 1;
        break;
    default:
        break;
    }
}

// The default procedure turns a window's WM_WINDOWPOSCHANGED into WM_SIZE and WM_MOVE.
void TControl::WMWindowPosChanged(TMessage& message) {
    DefaultHandler(message);
}

void TControl::WMCancelMode(TMessage&) {
    // Cancel mode ends any drag and releases capture held by this control.
    if (Dragging())
        CancelDrag();
    if (GetCaptureControl() == this)
        SetCaptureControl(nullptr);
}

void TControl::CMVisibleChanged(TMessage&) {
    // The area is invalidated whether the control is shown or hidden, so hiding erases it. It is
    // treated as opaque only when becoming visible with csOpaque.
    InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
}

void TControl::CMEnabledChanged(TMessage&) {
    Invalidate();
}

void TControl::CMFontChanged(TMessage&) {
    Invalidate();
}

void TControl::CMColorChanged(TMessage&) {
    Invalidate();
}

void TControl::CMParentFontChanged(TMessage& message) {
    if (!FParentFont)
        return;
    // A nonzero WParam means LParam carries the font to use; otherwise the parent's font is taken.
    // The Assign clears FParentFont through FontChanged, so the flag is set back afterwards.
    TFont* source = message.WParam != 0 ? reinterpret_cast<TFont*>(message.LParam)
                                        : (FParent != nullptr ? FParent->Font() : nullptr);
    if (source == nullptr)
        return;
    FFont->Assign(source);
    FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage& message) {
    if (!FParentColor)
        return;
    // A nonzero WParam means LParam holds the colour. With WParam 0 and no parent there is nothing
    // to inherit. SetColor clears the flag, so it is restored after the call.
    TColor color = message.WParam != 0 ? static_cast<TColor>(message.LParam)
                                       : (FParent != nullptr ? FParent->Color() : FColor);
    if (FParent == nullptr && message.WParam == 0)
        return;
    SetColor(color);
    FParentColor = true;
}

void TControl::CMParentCtl3DChanged(TMessage&) {
    // Same pattern for Ctl3D: the setter clears the flag and it is restored afterwards; without a
    // parent nothing changes.
    if (FParentCtl3D && FParent != nullptr) {
        SetCtl3D(FParent->Ctl3D());
        FParentCtl3D = true;
    }
}

void TControl::CMParentShowHintChanged(TMessage&) {
    // Same pattern for show-hint, restoring the flag after SetShowHint clears it.
    if (FParentShowHint && FParent != nullptr) {
        SetShowHint(FParent->ShowHint());
        FParentShowHint = true;
    }
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
    // Same pattern for the bidi mode, restoring the flag after SetBiDiMode clears it.
    if (FParentBiDiMode && FParent != nullptr) {
        SetBiDiMode(FParent->BiDiMode());
        FParentBiDiMode = true;
    }
}
