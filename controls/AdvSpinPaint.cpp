// How the stand-alone spin edit looks: placement of its button and text, flat style, borders, focus,
// hover and disabled colours, transparency, the attached label, and its timer button's painting.
#include "controls/AdvSpin.h"

#include "platform/framework/Forms.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/windraw.h"
#include "render/AdvStyleIF.h"
#include "render/VerIRID.h"

using namespace AdvSpin;

namespace AdvSpin {

// Example: an edit at (100,50) that is 80×21, with a 40×13 label, margin 4 and text width 38.
// lpLeftTop gives (58,50), lpLeftCenter (58,54), lpTopCenter (120,33) and lpBottomCenter (120,75).
TPoint LabelPlace(TLabelPosition position, const TRect& edit, TPoint labelSize, Integer margin,
                  Integer textWidth) {
    Integer l = edit.Left, t = edit.Top, w = edit.Width(), h = edit.Height();
    Integer lw = labelSize.X, lh = labelSize.Y;
    switch (position) {
    case lpLeftTop:
        return TPoint(l - textWidth - margin, t);
    case lpLeftCenter:
        return TPoint(l - textWidth - margin, t + (h - lh) / 2);
    case lpLeftBottom:
        return TPoint(l - textWidth - margin, t + h - lh);
    case lpTopLeft:
        return TPoint(l, t - lh - margin);
    case lpBottomLeft:
        return TPoint(l, t + h + margin);
    case lpLeftTopLeft:
        return TPoint(l - margin, t);
    case lpLeftCenterLeft:
        return TPoint(l - margin, t + (h - lh) / 2);
    case lpLeftBottomLeft:
        return TPoint(l - margin, t + h - lh);
    case lpTopCenter:
        return TPoint(l + (w - lw) / 2, t - lh - margin);
    case lpBottomCenter:
    default:
        return TPoint(l + (w - lw) / 2, t + h + margin);
    }
}

// Where visual styles are active but the spin theme does not open, the classic arrows are drawn.
bool TAdvTimerSpeedButton::PaintThemed(HDC dc, const TRect& rect, bool pressed) {
    // The theme entry points can be null, so they are checked before any call. The theme is opened
    // against the parent's handle, so a parent is required.
    if (!IsWinXP() || VerIRID::IsThemeActive == nullptr || VerIRID::OpenThemeData == nullptr ||
        !VerIRID::IsThemeActive() || Parent() == nullptr)
        return false;
    HTHEME theme = VerIRID::OpenThemeData(Parent()->Handle(), u"spin");
    if (theme == nullptr)
        return false;
    TButtonDirection direction = ButtonDirection();
    // The part follows the direction in the order up, down, right, with anything else last. For
    // the state, disabled wins over pressed, and pressed wins over hover.
    int part = direction == asgspin::bdUp      ? 1
               : direction == asgspin::bdDown  ? 2
               : direction == asgspin::bdRight ? 3
                                               : 4;
    int state = !Enabled() ? 4 : pressed ? 3 : HasMouse() ? 2 : 1;
    RECT r = rect;
    // Only a local copy grows one pixel upward, and only for the up button; the caller's rect is
    // unchanged.
    if (direction == asgspin::bdUp)
        r.top -= 1;
    VerIRID::DrawThemeBackground(theme, dc, part, state, &r, nullptr);
    // The theme is opened and closed within each paint, so no handle is kept between paints.
    VerIRID::CloseThemeData(theme);
    return true;
}

void TAdvTimerSpeedButton::PaintClassic(HDC dc, const TRect& rect, bool pressed) {
    TButtonDirection direction = ButtonDirection();
    if (direction == asgspin::bdLeft || direction == asgspin::bdRight) {
        RECT r = rect;
        UINT state = direction == asgspin::bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
        if (pressed)
            state |= DFCS_PUSHED;
        if (Flat())
            state |= DFCS_FLAT;
        if (!Enabled())
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
        return;
    }
    // Up and down buttons keep the grid's classic arrow drawing.
    PaintInherited();
}

} // namespace AdvSpin

// ---- Window and placement ----

void TAdvSpinEdit::CreateParams(TCreateParams& params) {
    TCustomMaskEdit::CreateParams(params);
    // The styled spin edit's alignments are the grid's, in the same order.
    asgspin::AddSpinEditStyle(params.Style, static_cast<asgspin::TEditAlign>(FEditAlign));
}

void TAdvSpinEdit::CreateWnd() {
    TCustomMaskEdit::CreateWnd();
    // The window may be made at its final size, with no size message to place the buttons.
    PlaceButton();
}

void TAdvSpinEdit::SetEditRect() {
    // EM_SETRECTNP needs a window; CreateWnd calls PlaceButton, which applies the rectangle once
    // the handle exists.
    if (!HandleAllocated())
        return;
    // A borderless edit keeps its text 2 pixels in from the left and top.
    Integer e = BorderStyle() == bsNone ? 2 : 0;
    // Example: client 120×21, button 17 wide, with a border: {0,0,101,22}. The right edge is
    // 120−17−2.
    RECT rect{e, e, ClientWidth() - FButton->Width() - 2 - e, ClientHeight() + 1};
    // Without Ctl3D the text moves 2 pixels right, or 3 at 120 DPI or more.
    if (!Ctl3D()) {
        rect.left += 2;
        if (Screen()->PixelsPerInch() >= 120)
            rect.left += 1;
    }
    // The NP form sets the rectangle without a redraw.
    SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
}

void TAdvSpinEdit::SetFlatRect() {
    if (!HandleAllocated())
        return;
    TRect client = ClientRect();
    Integer buttonWidth = FButton->Width();
    // Example: client 120×21, button 17. Flat gives {2,4,99,17}; not flat gives {0,0,101,21}.
    RECT rect = FFlat ? RECT{2, 4, client.Right - 2 - buttonWidth - 2, client.Bottom - 4}
                      : RECT{0, 0, client.Right - buttonWidth - 2, client.Bottom};
    if (!Ctl3D())
        rect.left += 2;
    SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
}

void TAdvSpinEdit::PlaceButton() {
    bool single = BorderStyle() == bsSingle;
    Integer minimum = asgspin::SpinEditMinHeight(Font(), single);
    // An auto-sized edit takes its height from its font and would answer a raise with that height
    // again; its buttons are placed in the height it keeps.
    if (Height() < minimum && !AutoSize()) {
        // SetHeight raises WM_SIZE, which calls PlaceButton again. That nested call either places
        // the buttons, if the new height already holds, or returns here. The outer call then stops
        // if the raise held, and otherwise places the buttons in the smaller height that was kept.
        if (FRaisingHeight)
            return;
        FRaisingHeight = true;
        SetHeight(minimum);
        FRaisingHeight = false;
        if (Height() >= minimum)
            return;
    }
    // Example: Ctl3D with a single border, Width 120, Height 21 and a 17-wide button gives bounds
    // (100,0,17,17). Without Ctl3D it gives (102,2,17,18).
    Integer d = single ? 4 : 1;
    Integer buttonWidth = FButton->Width();
    if (Ctl3D())
        FButton->SetBounds(Width() - buttonWidth - d + 1, 0, buttonWidth, Height() - d);
    else
        FButton->SetBounds(Width() - buttonWidth - 1, 2, buttonWidth, Height() - 3);
    SetEditRect();
}

void TAdvSpinEdit::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    if (FLabel != nullptr) {
        TAlign align = Align();
        // Only the three left-of-edit positions shift the edit; the lpLeft…Left ones do not.
        bool labelLeft =
            FLabelPosition == lpLeftTop || FLabelPosition == lpLeftCenter || FLabelPosition == lpLeftBottom;
        bool labelAbove = FLabelPosition == lpTopLeft || FLabelPosition == lpTopCenter;
        // Example: label 40 wide, margin 4, alTop, band at left 0 and 300 wide. The edit gets left
        // 44 and width 256.
        if (labelLeft && (align == alTop || align == alBottom || align == alClient)) {
            Integer shift = FLabel->Width() + FLabelMargin;
            left += shift;
            width -= shift;
        }
        if (labelAbove && (align == alTop || align == alLeft || align == alRight || align == alClient))
            top += FLabel->Height();
    }
    TCustomMaskEdit::SetBounds(left, top, width, height);
    // Placed after the base call so the label uses the final bounds.
    UpdateLabel();
}

// ---- Look setters ----

void TAdvSpinEdit::SetFlat(bool value) {
    // While streaming, no colour, border or rectangle change is made.
    if (Loading()) {
        FFlat = value;
        return;
    }
    FFlat = value;
    if (value) {
        // The colour is remembered here so that leaving flat mode can put it back.
        FNormalColor = Color();
        SetBorderStyle(bsNone);
    } else {
        if (FNormalColor != clNone)
            SetColor(FNormalColor);
        SetBorderStyle(bsSingle);
    }
    // The border change alters the client area, so the flat insets are applied again.
    SetFlatRect();
    Invalidate();
}

void TAdvSpinEdit::SetFlatLineColor(TColor value) {
    FFlatLineColor = value;
    Invalidate();
}

void TAdvSpinEdit::SetDisabledColor(TColor value) {
    if (value == FDisabledColor)
        return;
    FDisabledColor = value;
    Invalidate();
}

void TAdvSpinEdit::SetDisabledBorder(bool value) {
    if (value == FDisabledBorder)
        return;
    FDisabledBorder = value;
    Invalidate();
}

void TAdvSpinEdit::SetBorderColor(TColor value) {
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    if (HandleAllocated())
        SendMessageW(Handle(), WM_NCPAINT, 0, 0);
}

void TAdvSpinEdit::SetFocusBorder(bool value) {
    if (value == FFocusBorder)
        return;
    FFocusBorder = value;
    Invalidate();
}

void TAdvSpinEdit::SetBorder3D(bool value) {
    if (value == FBorder3D)
        return;
    FBorder3D = value;
    Invalidate();
}

void TAdvSpinEdit::SetTransparent(bool value) {
    if (value == FTransparent)
        return;
    FTransparent = value;
    Invalidate();
}

// ---- Label ----

String TAdvSpinEdit::LabelCaption() const {
    // Empty when no label has been made.
    return FLabel != nullptr ? FLabel->Caption() : String();
}

void TAdvSpinEdit::SetLabelCaption(const String& value) {
    if (FLabel == nullptr) {
        // Not a component of the edit's owner: the edit frees it, and it is never streamed on its own.
        FLabel = new TLabel(nullptr);
        // The parent may still be null here; SetParent moves the label along with the edit later.
        FLabel->SetParent(Parent());
        // The label's accelerator moves focus to this edit.
        FLabel->SetFocusControl(this);
        FLabel->Font()->Assign(Font());
        // Lets Notification clear FLabel if the label is freed elsewhere.
        FLabel->FreeNotification(this);
    }
    FLabel->SetCaption(value);
    UpdateLabel();
}

// A label freed with its parent before the edit is forgotten, so the edit never frees it again.
void TAdvSpinEdit::Notification(TComponent* component, TOperation operation) {
    TCustomMaskEdit::Notification(component, operation);
    if (operation == opRemove && component == FLabel)
        FLabel = nullptr;
}

void TAdvSpinEdit::SetLabelPosition(TLabelPosition value) {
    FLabelPosition = value;
    UpdateLabel();
}

void TAdvSpinEdit::SetLabelMargin(Integer value) {
    FLabelMargin = value;
    UpdateLabel();
}

void TAdvSpinEdit::SetLabelTransparent(bool value) {
    FLabelTransparent = value;
    UpdateLabel();
}

void TAdvSpinEdit::SetLabelAlwaysEnabled(bool value) {
    FLabelAlwaysEnabled = value;
    // Turning this on enables the label at once. Turning it off leaves the label as it is until
    // the next real SetEnabled change.
    if (value && FLabel != nullptr)
        FLabel->SetEnabled(true);
    Invalidate();
}

void TAdvSpinEdit::UpdateLabel() {
    // Without a parent there is nothing to place against; SetParent calls this again.
    if (FLabel == nullptr || FLabel->Parent() == nullptr)
        return;
    FLabel->SetTransparent(FLabelTransparent);
    FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
    // DT_CALCRECT only measures, in the label canvas's font. The width found, with the hidden
    // prefix character not counted, is the text width that the left positions need.
    RECT measure{0, 0, 1000, 255};
    String caption = FLabel->Caption();
    DrawTextW(FLabel->Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &measure,
              DT_CALCRECT | DT_HIDEPREFIX);
    TPoint place =
        LabelPlace(FLabelPosition, TRect(Left(), Top(), Left() + Width(), Top() + Height()),
                   TPoint(FLabel->Width(), FLabel->Height()), FLabelMargin, measure.right - measure.left);
    // The label keeps its own size; only its position changes.
    FLabel->SetBounds(place.X, place.Y, FLabel->Width(), FLabel->Height());
}

void TAdvSpinEdit::SetVisible(bool value) {
    TCustomMaskEdit::SetVisible(value);
    if (FLabel != nullptr)
        FLabel->SetVisible(value);
}

void TAdvSpinEdit::SetEnabled(bool value) {
    // Read before the base call, because afterwards Enabled() already equals value.
    bool changed = value != Enabled();
    TCustomMaskEdit::SetEnabled(value);
    // At load and design time the label is left alone.
    if (!changed || Loading() || ComponentState().Contains(csDesigning) || FLabel == nullptr)
        return;
    if (!FLabelAlwaysEnabled)
        FLabel->SetEnabled(value);
}

void TAdvSpinEdit::SetParent(TWinControl* parent) {
    TCustomMaskEdit::SetParent(parent);
    if (FLabel != nullptr) {
        FLabel->SetParent(parent);
        UpdateLabel();
    }
}

// ---- Focus, enabled and hover ----

void TAdvSpinEdit::SetFocusColors() {
    if (FFocusBorderColor != clNone)
        Invalidate();
    if (FFocusColor != clNone) {
        SetColor(FFocusColor);
        // UpButton returns the base button type; the cast reaches IsWinXP on this unit's button.
        if (static_cast<AdvSpin::TAdvTimerSpeedButton*>(FButton->UpButton())->IsWinXP())
            WidenAndNarrow();
    }
    if (FFocusFontColor != clNone) {
        // Saved so WM_KILLFOCUS can put the colour back.
        FFontColor = Font()->Color();
        Font()->SetColor(FFocusFontColor);
        UpdateLabel();
    }
    if (FFocusLabel && FLabel != nullptr) {
        FLabel->Font()->SetStyle(FLabel->Font()->Style() + TFontStyles{fsBold});
        UpdateLabel();
    }
    // With AutoSelect on, the whole text is selected on each focus gain.
    if (AutoSelect())
        SelectAll();
}

void TAdvSpinEdit::CMEnabledChanged(TMessage& message) {
    // The buttons are enabled or disabled before the base handling runs.
    FButton->UpButton()->SetEnabled(Enabled());
    FButton->DownButton()->SetEnabled(Enabled());
    TCustomMaskEdit::CMEnabledChanged(message);
    if (Loading() || ComponentState().Contains(csDesigning))
        return;
    if (Enabled()) {
        if (Color() != FNormalColor && FNormalColor != clNone)
            SetColor(FNormalColor);
    } else {
        // Example: a clWindow edit being disabled saves clWindow here and shows FDisabledColor.
        // Enabling it restores clWindow.
        FNormalColor = Color();
        if (FDisabledColor != clNone)
            SetColor(FDisabledColor);
    }
}

void TAdvSpinEdit::CMFontChanged(TMessage& message) {
    // Only at load or design time, and only while the label takes the parent font, does the label
    // copy the new font here.
    if ((Loading() || ComponentState().Contains(csDesigning)) && FLabel != nullptr && FParentFnt)
        FLabel->Font()->Assign(Font());
    TCustomMaskEdit::CMFontChanged(message);
    // The text rectangle depends on the font's height, so it is set again.
    SetFlatRect();
}

void TAdvSpinEdit::CMMouseEnter(TMessage& message) {
    TCustomMaskEdit::CMMouseEnter(message);
    if (FAutoFocus && !ComponentState().Contains(csDesigning)) {
        TCustomForm* form = GetParentForm(this);
        // Auto focus happens only when there is no form, or when the form is the active window.
        // Hovering over an inactive form does not steal focus.
        if (form == nullptr || (form->HandleAllocated() && GetActiveWindow() == form->Handle())) {
            if (CanFocus())
                SetFocus();
        }
    }
    // A disabled edit shows no hover border and raises no enter event.
    if (!FMouseInControl && Enabled()) {
        FMouseInControl = true;
        if (FFocusBorder)
            DrawBorders();
        if (OnMouseEnter)
            OnMouseEnter(this);
    }
}

void TAdvSpinEdit::CMMouseLeave(TMessage& message) {
    TCustomMaskEdit::CMMouseLeave(message);
    if (FMouseInControl && Enabled()) {
        FMouseInControl = false;
        // The hover border is drawn by DrawBorders, so leaving invalidates the window to paint it
        // away.
        if (FFocusBorder)
            Invalidate();
        if (OnMouseLeave)
            OnMouseLeave(this);
    }
}

// ---- Borders ----

void TAdvSpinEdit::DrawBorders() {
    if (!HandleAllocated() || ComponentState().Contains(csDesigning))
        return;
    // Returns early when no case below would draw anything.
    bool paints = !Enabled() || FFlat || (FMouseInControl && FFocusBorder) || FBorder3D ||
                  FFocusBorderColor != clNone || FBorderColor != clNone;
    if (!paints)
        return;
    // The window DC covers the border too, so the rect is the full window size.
    HDC dc = GetWindowDC(Handle());
    RECT rect{0, 0, Width(), Height()};
    bool focused = GetFocus() == Handle();
    auto frame = [&](TColor color, RECT r) {
        HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
    };
    // The checks run in order. First, disabled with a disabled border. Next, the fixed border
    // colour, unless focused with a focus colour set. Next, the focus colour, which draws only
    // while focused. Last, when enabled, a hover or 3-D sunken edge, or otherwise two rings in the
    // parent's colour.
    if (!Enabled() && IsComCtl6OrLater() && FDisabledBorder) {
        frame(static_cast<TColor>(0xC0C0C0), rect);
    } else if (FBorderColor != clNone && (!focused || FFocusBorderColor == clNone)) {
        frame(FBorderColor, rect);
    } else if (FFocusBorderColor != clNone) {
        if (focused)
            frame(FFocusBorderColor, rect);
    } else if (Enabled()) {
        bool active = ((FMouseInControl || Screen()->ActiveControl() == this) && FFocusBorder) || FBorder3D;
        if (active) {
            // BF_ADJUST shrinks the rect by the edge, so the button-face frame goes just inside
            // it.
            DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
            frame(clBtnFace, rect);
        } else {
            TColor parentColor = Parent() != nullptr ? Parent()->Color() : clBtnFace;
            frame(parentColor, rect);
            InflateRect(&rect, -1, -1);
            frame(parentColor, rect);
        }
    }
    ReleaseDC(Handle(), dc);
}

namespace {

// Reaches the parent's painting of its graphic controls, which the framework keeps for its controls.
struct ParentPainter : TWinControl {
    using TWinControl::PaintControls;
};

} // namespace

void TAdvSpinEdit::PaintParentBehind(HDC dc) {
    TWinControl* parent = Parent();
    // The client area lies inside the border: the shift is where it starts in the parent.
    POINT clientOrigin{0, 0};
    // Mapping the client origin takes the border into account. Without handles, Left and Top are
    // used, and they do not include it. Example: an edit at (10,20) with a 2-pixel border maps to
    // (12,22).
    if (HandleAllocated() && parent->HandleAllocated())
        MapWindowPoints(Handle(), parent->Handle(), &clientOrigin, 1);
    else
        clientOrigin = POINT{Left(), Top()};
    // The saved state undoes the viewport shift after the parent has painted.
    int saved = SaveDC(dc);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    // With origin (12,22), the parent's point (12,22) lands at (0,0) in this DC.
    SetViewportOrgEx(dc, origin.x - clientOrigin.x, origin.y - clientOrigin.y, nullptr);
    // The parent erases first, then its graphic controls are drawn over that background.
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    (parent->*&ParentPainter::PaintControls)(dc, nullptr);
    RestoreDC(dc, saved);
}

// ---- Messages ----

void TAdvSpinEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_KEYDOWN:
        TCustomMaskEdit::Dispatch(message);
        // After the base handling, Ctrl+Enter posts a VK_UP key down, so it acts as an Up key
        // press once the current key is done.
        if (message.WParam == VK_RETURN && (GetKeyState(VK_CONTROL) & 0x8000) != 0 && HandleAllocated())
            PostMessageW(Handle(), WM_KEYDOWN, VK_UP, 0);
        break;
    case WM_PASTE:
        // Paste goes only to WMPaste; the base handler does not see it here.
        WMPaste(message);
        break;
    case WM_CUT:
        // In a read-only or editor-disabled edit the cut is dropped, so the text and clipboard are
        // left unchanged.
        if (FEditorEnabled && !ReadOnly())
            TCustomMaskEdit::Dispatch(message);
        break;
    case WM_SIZE:
        TCustomMaskEdit::Dispatch(message);
        PlaceButton();
        break;
    case WM_PAINT: {
        TCustomMaskEdit::Dispatch(message);
        // Example: ClientWidth 120 and button 17 draw the line on the bottom row from x 0 to 101.
        if (FFlat && HandleAllocated()) {
            HDC dc = GetDC(Handle());
            HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(FFlatLineColor));
            HGDIOBJ old = SelectObject(dc, pen);
            Integer right = ClientWidth() - FButton->Width() - 2;
            MoveToEx(dc, 0, Height() - 1, nullptr);
            LineTo(dc, right, Height() - 1);
            SelectObject(dc, old);
            DeleteObject(pen);
            ReleaseDC(Handle(), dc);
        }
        // The client paint covers what DrawBorders drew, so the borders are redrawn after it.
        if (FBorder3D || FFocusBorderColor != clNone || FBorderColor != clNone ||
            (!Enabled() && FDisabledBorder))
            DrawBorders();
        // Paints the buttons now, so they are drawn over the freshly painted edit.
        FButton->Update();
        break;
    }
    case WM_NCPAINT:
        TCustomMaskEdit::Dispatch(message);
        if (FFocusBorderColor != clNone || FBorderColor != clNone || (!Enabled() && FDisabledBorder))
            DrawBorders();
        break;
    case WM_SETFOCUS:
        TCustomMaskEdit::Dispatch(message);
        SetFocusColors();
        break;
    case WM_KILLFOCUS:
        TCustomMaskEdit::Dispatch(message);
        // The normal colour is put back only if a focus colour was in use.
        if (FFocusColor != clNone && FNormalColor != clNone)
            SetColor(FNormalColor);
        if (FFocusLabel && FLabel != nullptr) {
            FLabel->Font()->SetStyle(FLabel->Font()->Style() - TFontStyles{fsBold});
            UpdateLabel();
        }
        if (FFocusFontColor != clNone) {
            Font()->SetColor(FFontColor);
            UpdateLabel();
        }
        KillFocus();
        // On the XP path WidenAndNarrow is called; the classic path repaints the whole control.
        if (static_cast<AdvSpin::TAdvTimerSpeedButton*>(FButton->UpButton())->IsWinXP())
            WidenAndNarrow();
        else
            Invalidate();
        break;
    case WM_ERASEBKGND:
        // With a transparent edit, the parent's painting becomes the background. A result of 1
        // reports the background as erased.
        if (FTransparent && Parent() != nullptr) {
            PaintParentBehind(reinterpret_cast<HDC>(message.WParam));
            message.Result = 1;
            break;
        }
        TCustomMaskEdit::Dispatch(message);
        break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
        TCustomMaskEdit::Dispatch(message);
        if (FTransparent) {
            // The text is drawn without its own background box.
            SetBkMode(reinterpret_cast<HDC>(message.WParam), TRANSPARENT);
            // The edit window fills its background with this brush before its text: a hollow one keeps
            // what the erase put there.
            message.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        break;
    case CN_COMMAND:
        // A swallowed EN_CHANGE never reaches the base handling. A transparent edit with a hollow
        // brush does not clear old text, so each change repaints it fully.
        if (HIWORD(message.WParam) == EN_CHANGE) {
            if (FBlockChange)
                break;
            if (FTransparent)
                Invalidate();
        }
        TCustomMaskEdit::Dispatch(message);
        break;
    case CM_TEXTCHANGED:
        if (!FBlockChange)
            TCustomMaskEdit::Dispatch(message);
        break;
    case CM_SHOWINGCHANGED:
        TCustomMaskEdit::Dispatch(message);
        // The label's visibility follows Showing, so it hides with a hidden parent too.
        if (FLabel != nullptr)
            FLabel->SetVisible(Showing());
        break;
    case CM_PARENTFONTCHANGED:
        TCustomMaskEdit::Dispatch(message);
        // The label takes the new font only while the edit itself uses its parent's font.
        if (FLabel != nullptr && ParentFont()) {
            FLabel->Font()->Assign(Font());
            UpdateLabel();
        }
        break;
    default:
        TCustomMaskEdit::Dispatch(message);
    }
}
