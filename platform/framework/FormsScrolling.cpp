// Scrolling windows: TControlScrollBar, TScrollingWinControl and TScrollBox, and TCustomFrame, a
// scrolling piece of a form read from its own description.
#include <algorithm>

#include "platform/framework/FormResources.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"

DEFINE_CLASS(TControlScrollBar, PROPERTY(Increment).Default(8), PROPERTY(Margin).Default(0),
             PROPERTY(Range).Default(0), PROPERTY(Position).Default(0), PROPERTY(Tracking).Default(false),
             PROPERTY(Visible).Default(true))
DEFINE_CLASS(TScrollingWinControl, PROPERTY(AutoScroll).Default(true), PROPERTY(HorzScrollBar),
             PROPERTY(VertScrollBar))
DEFINE_CLASS(TScrollBox, PROPERTY(BorderStyle).Default(bsSingle))
DEFINE_CLASS(TCustomFrame)
DEFINE_CLASS(TFrame)

// ---- TControlScrollBar ----

void TControlScrollBar::Assign(TPersistent* source) {
    if (auto* bar = dynamic_cast<TControlScrollBar*>(source)) {
        FIncrement = bar->FIncrement;
        FMargin = bar->FMargin;
        FTracking = bar->FTracking;
        FVisible = bar->FVisible;
        DoSetRange(bar->FRange);
        SetPosition(bar->FPosition);
        return;
    }
    TPersistent::Assign(source);
}

// The page length along this bar's direction: client width for a horizontal bar, client height for
// a vertical one. It is the step for page up and down and the page size given to the window.
Integer TControlScrollBar::ControlSize() const {
    return FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
}

// How far the position may go: the part of the range that does not fit in the client area, never
// below zero. For example, range 500 with client height 200 gives 300. A bar with FVisible false
// allows no scrolling.
Integer TControlScrollBar::ScrollRange() const {
    return FVisible ? std::max<Integer>(FRange - ControlSize(), 0) : 0;
}

// Reads the window style rather than trusting FVisible, since UpdateScrollBars shows a bar only
// when its range needs more room than the client has. Without a handle there is no bar to show.
bool TControlScrollBar::IsScrollBarVisible() const {
    if (!FVisible || !FControl->HandleAllocated())
        return false;
    DWORD style = static_cast<DWORD>(GetWindowLongW(FControl->WindowHandle(), GWL_STYLE));
    return (style & (FKind == sbHorizontal ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// A range set by hand turns auto-scrolling off, so CalcAutoRange stops overwriting it. DoSetRange
// is the path that leaves AutoScroll as it is.
void TControlScrollBar::SetRange(Integer value) {
    FControl->FAutoScroll = false;
    DoSetRange(value);
}

void TControlScrollBar::DoSetRange(Integer value) {
    // Negative values become zero. UpdateScrollBars then chooses the bars again and pulls the
    // position back into the new range.
    FRange = std::max<Integer>(value, 0);
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetMargin(Integer value) {
    FMargin = value;
    // The margin only takes part through CalcAutoRange, which adds it to the measured range; with
    // AutoScroll off the range stays as it was.
    FControl->CalcAutoRange();
}

void TControlScrollBar::SetVisible(bool value) {
    FVisible = value;
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(Integer value) {
    // While the window is read its children come with the positions they had scrolled.
    if (FControl->ComponentState().Contains(csLoading)) {
        FPosition = value;
        return;
    }
    // The position is kept in 0..ScrollRange; with range 500, client 200 and value 350 it becomes
    // 300.
    value = std::clamp<Integer>(value, 0, ScrollRange());
    if (value != FPosition) {
        Integer old = FPosition;
        FPosition = value;
        // The content moves against the position: going from 0 to 30 scrolls the children by -30,
        // up or to the left.
        if (FKind == sbHorizontal)
            FControl->ScrollBy(old - value, 0);
        else
            FControl->ScrollBy(0, old - value);
    }
    // The window's thumb is brought to the position even when the position did not change, so
    // values set from code and clamped values are shown too. The call is skipped when the window
    // already shows that place.
    if (FControl->HandleAllocated()) {
        int bar = FKind == sbHorizontal ? SB_HORZ : SB_VERT;
        if (GetScrollPos(FControl->WindowHandle(), bar) != FPosition)
            SetScrollPos(FControl->WindowHandle(), bar, FPosition, TRUE);
    }
}

void TControlScrollBar::ScrollMessage(TMessage& message) {
    int page = ControlSize();
    // The low word of WParam is the request. Every case goes through SetPosition, so clamping,
    // scrolling and moving the thumb happen in one place.
    switch (LOWORD(message.WParam)) {
    case SB_LINEUP:
        SetPosition(FPosition - FIncrement);
        break;
    case SB_LINEDOWN:
        SetPosition(FPosition + FIncrement);
        break;
    case SB_PAGEUP:
        SetPosition(FPosition - page);
        break;
    case SB_PAGEDOWN:
        SetPosition(FPosition + page);
        break;
    case SB_THUMBPOSITION:
        // The high word of WParam carries the thumb position.
        SetPosition(static_cast<short>(HIWORD(message.WParam)));
        break;
    case SB_THUMBTRACK:
        // With Tracking off a drag moves nothing until the thumb is released and SB_THUMBPOSITION
        // arrives.
        if (FTracking)
            SetPosition(static_cast<short>(HIWORD(message.WParam)));
        break;
    case SB_TOP:
        SetPosition(0);
        break;
    case SB_BOTTOM:
        SetPosition(ScrollRange());
        break;
    default:
        break;
    }
    // A zero result marks the scroll message as handled.
    message.Result = 0;
}

// ---- TScrollingWinControl ----

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner), FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

// Both bars are held by unique_ptr members and are destroyed with the control.
TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // WS_CLIPCHILDREN keeps this window's own painting out of the areas its child windows cover.
    params.Style |= WS_CLIPCHILDREN;
}

void TScrollingWinControl::CreateWnd() {
    TWinControl::CreateWnd();
    // Bars can be shown only once a window exists, so ranges set before the handle was made take
    // effect here.
    UpdateScrollBars();
}

void TScrollingWinControl::Loaded() {
    TWinControl::Loaded();
    // CalcAutoRange does nothing while loading, so the range is first measured here, once every
    // child has been read.
    CalcAutoRange();
}

void TScrollingWinControl::SetAutoScroll(bool value) {
    if (FAutoScroll == value)
        return;
    FAutoScroll = value;
    // Turning auto-scroll on measures the children. Turning it off clears both ranges through
    // DoSetRange, which hides the bars and brings the positions back to zero.
    if (value) {
        CalcAutoRange();
    } else {
        FHorzScrollBar->DoSetRange(0);
        FVertScrollBar->DoSetRange(0);
    }
}

void TScrollingWinControl::EnableAutoRange() {
    // FAutoRangeCount counts the calls that hold off measuring. The range is measured again only
    // when the last matching enable brings the count to zero; an enable while the count is already
    // zero does nothing.
    if (FAutoRangeCount > 0 && --FAutoRangeCount == 0)
        CalcAutoRange();
}

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect) {
    // The range is measured before the children are aligned.
    CalcAutoRange();
    TWinControl::AlignControls(control, rect);
}

void TScrollingWinControl::AdjustClientRect(TRect& rect) {
    // The area children are aligned in starts at minus the scroll positions and is at least the
    // range in size, so aligned children lay out over the whole scrolled area. With vertical
    // position 40, range 600 and client height 200, the area starts at -40 and is 600 high.
    rect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition,
                  std::max<Integer>(FHorzScrollBar->FRange, ClientWidth()),
                  std::max<Integer>(FVertScrollBar->FRange, ClientHeight()));
    TWinControl::AdjustClientRect(rect);
}

// The range reaches the far edge of the furthest child that keeps its place from the near edge; children
// aligned to the far edge add their size, since they follow the far edge wherever it is.
void TScrollingWinControl::CalcAutoRange() {
    // Nothing is measured when AutoScroll is off, while measuring is held off, or during loading.
    if (!FAutoScroll || FAutoRangeCount > 0 || ComponentState().Contains(csLoading))
        return;
    Integer horz = 0;
    Integer vert = 0;
    Integer rightMargin = 0;
    Integer bottomMargin = 0;
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (!control->Visible())
            continue;
        switch (control->Align()) {
        case alLeft:
        case alNone:
            // An unaligned child counts only if it is anchored to the left and not to the right. A
            // child anchored to both sides stretches with the client width, so it is left out.
            if (control->Align() == alLeft ||
                (control->Anchors() * TAnchors{akLeft, akRight}) == TAnchors{akLeft})
                horz =
                    std::max<Integer>(horz, FHorzScrollBar->FPosition + control->Left() + control->Width());
            break;
        case alRight:
            rightMargin += control->Width();
            break;
        default:
            break;
        }
        switch (control->Align()) {
        case alTop:
        case alNone:
            if (control->Align() == alTop ||
                (control->Anchors() * TAnchors{akTop, akBottom}) == TAnchors{akTop})
                vert =
                    std::max<Integer>(vert, FVertScrollBar->FPosition + control->Top() + control->Height());
            break;
        case alBottom:
            bottomMargin += control->Height();
            break;
        default:
            break;
        }
    }
    // The margin is added last. For example, the furthest child reaching 300, right-aligned
    // children 50 wide and a margin of 10 give a range of 360.
    FHorzScrollBar->FRange = horz + rightMargin + FHorzScrollBar->FMargin;
    FVertScrollBar->FRange = vert + bottomMargin + FVertScrollBar->FMargin;
    UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
    // FUpdatingScrollBars stops re-entry. ShowScrollBar resizes the client and WMSize calls back
    // here, and CalcAutoRange inside the loop calls here too; those nested calls return at once.
    if (FUpdatingScrollBars || !HandleAllocated())
        return;
    FUpdatingScrollBars = true;
    try {
        HWND hwnd = WindowHandle();
        bool horz = false;
        bool vert = false;
        // Showing or hiding a bar gives the children another client area, and a child that follows it (a
        // list laying its rows out to the width) may then reach less or further: the bars are chosen
        // again for the range it reaches now, a few times at most.
        for (int round = 0; round < 3; ++round) {
            // The client area without any bar, then less each bar that its range needs; a bar taking room
            // may make the other one needed.
            DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
            RECT client;
            GetClientRect(hwnd, &client);
            // The bars the style already shows are added back. For example, a client 183 wide
            // beside a 17-wide vertical bar gives width 200.
            int width = client.right + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
            int height = client.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
            // Two passes settle how each bar depends on the other. With room 200 by 200,
            // horizontal range 190 and vertical range 250: the first pass gives no horizontal bar
            // and a vertical one. The second gives a horizontal bar too, since 190 is more than
            // 183 once the vertical bar takes 17.
            for (int pass = 0; pass < 2; ++pass) {
                horz = FHorzScrollBar->FVisible &&
                       FHorzScrollBar->FRange > width - (vert ? GetSystemMetrics(SM_CXVSCROLL) : 0);
                vert = FVertScrollBar->FVisible &&
                       FVertScrollBar->FRange > height - (horz ? GetSystemMetrics(SM_CYHSCROLL) : 0);
            }
            // Only a bar whose state differs from the style is shown or hidden.
            const bool horzChanges = horz != ((style & WS_HSCROLL) != 0);
            const bool vertChanges = vert != ((style & WS_VSCROLL) != 0);
            if (horzChanges)
                ShowScrollBar(hwnd, SB_HORZ, horz);
            if (vertChanges)
                ShowScrollBar(hwnd, SB_VERT, vert);
            // The rounds stop once the bars stay as they are or the measured ranges stay the same;
            // after three rounds the last choice stands.
            if (!horzChanges && !vertChanges)
                break;
            // Measured again only: the nested call of UpdateScrollBars returns at once.
            const Integer horzRange = FHorzScrollBar->FRange;
            const Integer vertRange = FVertScrollBar->FRange;
            CalcAutoRange();
            if (FHorzScrollBar->FRange == horzRange && FVertScrollBar->FRange == vertRange)
                break;
        }
        for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
            bool shown = bar->FKind == sbHorizontal ? horz : vert;
            // A hidden bar gets range 0..0 and page 0. A shown bar's scroll range is inclusive,
            // hence range - 1. With range 500 and page 200 the thumb reaches 0..300, which matches
            // ScrollRange.
            SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
            if (shown) {
                info.nMax = bar->FRange - 1;
                info.nPage = static_cast<UINT>(bar->ControlSize());
            }
            SetScrollInfo(hwnd, bar->FKind == sbHorizontal ? SB_HORZ : SB_VERT, &info, TRUE);
            // A smaller range or a larger window may leave the position past the end.
            bar->SetPosition(shown ? bar->FPosition : 0);
        }
    } catch (...) {
        // The flag is reset before the error goes on, or every later update would return at once.
        FUpdatingScrollBars = false;
        throw;
    }
    FUpdatingScrollBars = false;
}

void TScrollingWinControl::WMSize(TMessage& message) {
    TWinControl::WMSize(message);
    // A new size changes the room for the bars, so the bars and the position are worked out again.
    UpdateScrollBars();
}

void TScrollingWinControl::WMScroll(TMessage& message) {
    // A nonzero LParam is the handle of a scroll bar control sending the message, and it goes to
    // the inherited handler. Only the window's own bars, with LParam zero, move the content.
    if (message.LParam != 0) {
        TWinControl::WMScroll(message);
        return;
    }
    (message.Msg == WM_HSCROLL ? FHorzScrollBar : FVertScrollBar)->ScrollMessage(message);
}

void TScrollingWinControl::ScrollInView(TControl* control) {
    // Only controls inside this one are scrolled to; a null control or one outside it is ignored.
    if (control == nullptr || !ContainsControl(control))
        return;
    TRect rect = control->ClientRect();
    rect.Left -= FHorzScrollBar->FMargin;
    rect.Right += FHorzScrollBar->FMargin;
    rect.Top -= FVertScrollBar->FMargin;
    rect.Bottom += FVertScrollBar->FMargin;
    // The corners go through screen coordinates into this control's client coordinates, so nested
    // parents and the current scroll are taken into account.
    TPoint topLeft = ScreenToClient(control->ClientToScreen(TPoint(rect.Left, rect.Top)));
    TPoint bottomRight = ScreenToClient(control->ClientToScreen(TPoint(rect.Right, rect.Bottom)));
    rect = TRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
    if (rect.Left < 0) {
        // A left edge at -20 with position 100 gives position 80.
        FHorzScrollBar->SetPosition(FHorzScrollBar->FPosition + rect.Left);
    } else if (rect.Right > ClientWidth()) {
        // A control wider than the window shows its left part.
        if (rect.Width() > ClientWidth())
            rect.Right = rect.Left + ClientWidth();
        // A right edge at 250 in a client 200 wide, with position 0, gives position 50.
        FHorzScrollBar->SetPosition(FHorzScrollBar->FPosition + rect.Right - ClientWidth());
    }
    if (rect.Top < 0) {
        FVertScrollBar->SetPosition(FVertScrollBar->FPosition + rect.Top);
    } else if (rect.Bottom > ClientHeight()) {
        // The same rule applies vertically: a control taller than the window shows its top part.
        if (rect.Height() > ClientHeight())
            rect.Bottom = rect.Top + ClientHeight();
        FVertScrollBar->SetPosition(FVertScrollBar->FPosition + rect.Bottom - ClientHeight());
    }
}

void TScrollingWinControl::AutoScrollInView(TControl* control) {
    // Nothing scrolls when AutoScroll is off, while either control is loading, or while this one
    // is being destroyed.
    if (control == nullptr || !FAutoScroll || control->ComponentState().Contains(csLoading) ||
        ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
        return;
    ScrollInView(control);
}

// The form tells every control of a new focused control. Scrolling controls nested in this one scroll
// first, so that this one scrolls to where the control ends up.
void TScrollingWinControl::CMFocusChanged(TMessage& message) {
    TWinControl::CMFocusChanged(message);
    // LParam carries the newly focused control. Focus on this control itself scrolls nothing.
    auto* control = reinterpret_cast<TWinControl*>(message.LParam);
    if (control != nullptr && control != this && ContainsControl(control))
        AutoScrollInView(control);
}

// ---- TScrollBox ----

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // The current left and top are kept, and the box starts 185 wide and 41 high.
    SetBounds(FLeft, FTop, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle value) {
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    // The border is part of the window styles set when the window is made, so the window is made
    // again.
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& params) {
    TScrollingWinControl::CreateParams(params);
    if (FBorderStyle == bsSingle) {
        // With Ctl3D the box gets a sunken client edge, otherwise a plain border line.
        if (Ctl3D())
            params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            params.Style |= WS_BORDER;
    }
}

// ---- TCustomFrame ----

TCustomFrame::TCustomFrame(TComponent* owner) : TScrollingWinControl(owner) {
    RegisterFrameworkClasses();
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // The frame starts 320 wide and 240 high.
    FWidth = 320;
    FHeight = 240;
}

void TCustomFrame::AfterConstruction() {
    TScrollingWinControl::AfterConstruction();
    // Only classes derived from TFrame or TCustomFrame read their description, and not at design
    // time. If InitInheritedComponent reports failure, EResNotFound is thrown with the class name.
    if (ClassType() != TFrame::StaticClass() && ClassType() != TCustomFrame::StaticClass() &&
        !ComponentState().Contains(csDesigning))
        if (!InitInheritedComponent(this, TFrame::StaticClass()))
            throw EResNotFound(Consts::SResNotFound, {ClassName()});
}

void TCustomFrame::GetChildren(const TGetChildProc& proc, TComponent* root) {
    TScrollingWinControl::GetChildren(proc, root);
    // With this frame as root, the components it owns for which HasParent is false are passed to
    // proc as well. For any other root, only the inherited children are given.
    if (root == this)
        for (Integer i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent())
                proc(Components(i));
}
