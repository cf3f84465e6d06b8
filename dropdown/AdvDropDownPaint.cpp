// The drop-down edit's own look and layout: the text rectangle beside the arrow button, the minimum
// height, the coloured and focus borders, the focus box of a non-editable edit and the attached label.
#include "dropdown/AdvDropDown.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

// The framework's creation parameters come first, then two style bits are added. WS_CLIPCHILDREN
// stops the edit's own painting from drawing over the areas of its child windows.
void TAdvCustomDropDown::CreateParams(TCreateParams& params) {
    TCustomMaskEdit::CreateParams(params);
    // Multi-line, so that the text rectangle can leave room for the button.
    params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
}

// SetEditRect needs the window handle, so it can only run once the base class has created the
// window. UpdateButtonBounds calls SetEditRect again after it places the button. The label is
// placed last, relative to the edit's final bounds.
void TAdvCustomDropDown::CreateWnd() {
    TCustomMaskEdit::CreateWnd();
    SetEditRect();
    UpdateButtonBounds();
    UpdateLabel();
}

// Edit controls accept a formatting rectangle only when they are multi-line, which is why
// CreateParams adds ES_MULTILINE. All four sides read from EM_GETRECT are overwritten below.
void TAdvCustomDropDown::SetEditRect() {
    if (!HandleAllocated())
        return;
    RECT rect{};
    SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    rect.bottom = ClientHeight() + 1;
    // The text stops 3 pixels before the button. FButtonWidth stands in when there is no button.
    // For example, a client width of 121 and a 17-pixel button give right = 121 - 17 - 3 = 101.
    rect.right = ClientWidth() - (FButton != nullptr ? FButton->Width() : FButtonWidth) - 3;
    if (BorderStyle() == bsSingle) {
        rect.left = 1;
        rect.top = 1;
    } else {
        rect.left = 2;
        rect.top = 3;
    }
    // The rectangle is saved before the one-pixel shift for a flat edit, so FEditRect never
    // includes that shift.
    FEditRect = rect;
    if (!Ctl3D())
        rect.left += 1;
    // EM_SETRECTNP sets the formatting rectangle without redrawing. The Invalidate calls in
    // UpdateButtonBounds and CMEnabledChanged, and Windows' own painting, take care of the
    // repaint.
    SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
}

void TAdvCustomDropDown::UpdateButtonBounds() {
    // The screen DC is only used to measure the system font and the edit's font. The old font is
    // put back before the DC is released.
    HDC dc = GetDC(nullptr);
    TEXTMETRICW metrics{};
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsW(dc, &metrics);
    Integer system = metrics.tmHeight;
    SelectObject(dc, Font()->Handle());
    GetTextMetricsW(dc, &metrics);
    Integer own = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The minimum height is the font height plus a quarter of the smaller of the two heights. A
    // 16-pixel font with a 16-pixel system font needs 16 + 4 = 20. A 13-pixel font needs 13 + 13 /
    // 4 = 16.
    Integer minimum = own + std::min(own, system) / 4;
    if (Height() < minimum) {
        // Raising the height resizes again, which places the button.
        SetHeight(minimum);
        return;
    }
    if (FButton == nullptr)
        return;
    Integer buttonWidth = FButton->Width();
    // With version 6 common controls, a 3D look and a single border, the button sits inside the
    // themed border. It is inset 3 pixels when flat and 4 otherwise. For example, Width 121, a
    // 17-pixel button and flat gives left = 101, top 2 and height Height - 3.
    if (IsComCtl6OrLater() && Ctl3D() && BorderStyle() == bsSingle) {
        Integer a = FFlat ? 3 : 4;
        FButton->SetBounds(Width() - buttonWidth - a, FFlat ? 2 : 0, buttonWidth, Height() - a);
    } else {
        FButton->SetBounds(Width() - buttonWidth - (Ctl3D() ? 0 : 2), 1, buttonWidth, Height() - 2);
    }
    // The button's width decides where the text must stop, so the text rectangle is recomputed
    // after every placement.
    SetEditRect();
    Invalidate();
}

void TAdvCustomDropDown::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // The label is a sibling of the edit, not a child, so it has to be moved whenever the edit
    // moves.
    TCustomMaskEdit::SetBounds(left, top, width, height);
    UpdateLabel();
}

void TAdvCustomDropDown::SetParent(TWinControl* parent) {
    TCustomMaskEdit::SetParent(parent);
    if (FLabel != nullptr) {
        // The label must share the edit's parent, because UpdateLabel positions it in the parent's
        // coordinates taken from Left and Top.
        FLabel->SetParent(parent);
        UpdateLabel();
    }
}

void TAdvCustomDropDown::SetEnabled(bool value) {
    TCustomMaskEdit::SetEnabled(value);
    if (FButton != nullptr)
        FButton->SetEnabled(value);
    // The label follows the enabled state unless FLabelAlwaysEnabled is set. While the form is
    // loading, the label keeps its own state.
    if (FLabel != nullptr && !FLabelAlwaysEnabled && !ComponentState().Contains(csLoading))
        FLabel->SetEnabled(value);
}

void TAdvCustomDropDown::CMEnabledChanged(TMessage& message) {
    TCustomMaskEdit::CMEnabledChanged(message);
    // The button mirrors the state the base class has just applied. The repaint lets WM_PAINT draw
    // or drop the disabled border.
    if (FButton != nullptr)
        FButton->SetEnabled(Enabled());
    Invalidate();
}

void TAdvCustomDropDown::CMVisibleChanged(TMessage& message) {
    TCustomMaskEdit::CMVisibleChanged(message);
    // Visibility is passed on only to a label that has a caption, so a captionless label is not
    // shown by this message.
    if (FLabel != nullptr && !FLabel->Caption().empty())
        FLabel->SetVisible(Visible());
}

void TAdvCustomDropDown::CMFontChanged(TMessage& message) {
    TCustomMaskEdit::CMFontChanged(message);
    // A different font height changes where the text fits, so the formatting rectangle is set
    // again.
    if (HandleAllocated())
        SetEditRect();
    if (FLabel != nullptr && ParentFont())
        FLabel->Font()->Assign(Font());
    UpdateLabel();
}

void TAdvCustomDropDown::WndProc(TMessage& message) {
    TCustomMaskEdit::WndProc(message);
    // The button shows a read-only edit as disabled.
    if (message.Msg == EM_SETREADONLY && FButton != nullptr)
        FButton->Button()->Invalidate();
}

void TAdvCustomDropDown::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // UpdateButtonBounds can raise the height, which sends a new WM_SIZE. On that second pass the
    // height meets the minimum and the button is placed.
    case WM_SIZE:
        TCustomMaskEdit::Dispatch(message);
        UpdateButtonBounds();
        return;
    case WM_NCPAINT:
        // The default non-client painting runs first, and the coloured border is then drawn over
        // it.
        TCustomMaskEdit::Dispatch(message);
        if (FBorderColor != clNone || FFocusBorderColor != clNone)
            DrawBorder();
        return;
    case WM_PAINT:
        TCustomMaskEdit::Dispatch(message);
        // A disabled edit with FDisabledBorder also gets its border repainted after the client
        // area. DrawFocus then covers a non-editable edit's text while it has the focus.
        if (FBorderColor != clNone || FFocusBorderColor != clNone || (!Enabled() && FDisabledBorder))
            DrawBorder();
        DrawFocus();
        return;
    case WM_PASTE:
        // Paste, cut and copy go to this class's own handlers and do not reach the base class's
        // dispatch here.
        WMPaste(message);
        return;
    case WM_CUT:
        WMCut(message);
        return;
    case WM_COPY:
        WMCopy(message);
        return;
    default:
        TCustomMaskEdit::Dispatch(message);
    }
}

// ---- Borders and focus ----

void TAdvCustomDropDown::DrawBorders() {
    if (!HandleAllocated())
        return;
    // An enabled, non-flat edit with no border colours keeps the standard border, and its button's
    // focus state is left alone.
    if (Enabled() && !FFlat && FBorderColor == clNone && FFocusBorderColor == clNone)
        return;
    DrawBorder();
    if (FButton != nullptr) {
        // At design time the button looks focused whenever the edit is enabled. At run time it
        // does so while the pointer is over the edit or the edit is the active control.
        bool focused = ComponentState().Contains(csDesigning)
                           ? Enabled()
                           : FMouseInControl || Screen()->ActiveControl() == this;
        FButton->Button()->SetFocused(focused);
    }
}

void TAdvCustomDropDown::DrawBorder() {
    if (!HandleAllocated() || ComponentState().Contains(csDesigning))
        return;
    // The window DC includes the non-client border, so the rectangle from (0, 0) to (Width,
    // Height) is the edit's outer frame.
    HDC dc = GetWindowDC(Handle());
    RECT rect{0, 0, Width(), Height()};
    auto frame = [&](TColor color, RECT r) {
        HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
    };
    bool focused = GetFocus() == Handle();
    // A disabled, themed edit with FDisabledBorder gets a fixed-colour frame whatever its border
    // colours are.
    if (!Enabled() && FIsThemed && FDisabledBorder) {
        frame(static_cast<TColor>(0xC0C0C0), rect);
    } else if (FBorderColor == clNone || (focused && FFocusBorderColor != clNone)) {
        if (FFocusBorderColor == clNone) {
            if (FMouseInControl || Screen()->ActiveControl() == this) {
                // BF_ADJUST shrinks the rectangle past the sunken edge, so the button-face frame
                // lands just inside it.
                DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
                frame(clBtnFace, rect);
            } else {
                // Two rings in the parent's colour paint over the standard border, so an idle edit
                // shows no frame.
                TColor parentColor = Parent() != nullptr ? Parent()->Color() : clBtnFace;
                frame(parentColor, rect);
                InflateRect(&rect, -1, -1);
                frame(parentColor, rect);
            }
        } else if (focused) {
            // An unfocused edit with only a focus colour gets no frame here.
            frame(FFocusBorderColor, rect);
        }
    } else {
        frame(FBorderColor, rect);
    }
    ReleaseDC(Handle(), dc);
}

// A non-editable edit shows its value in a highlighted box while it has the focus.
void TAdvCustomDropDown::DrawFocus() {
    // The box is drawn only for a non-editable edit that has the focus at run time with FFocusDraw
    // set. In every other case the edit's own text painting stands.
    if (IsEditable() || !HandleAllocated() || GetFocus() != Handle() ||
        ComponentState().Contains(csDesigning) || !FFocusDraw)
        return;
    HDC dc = GetWindowDC(Handle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    Integer buttonWidth = FButton != nullptr ? FButton->Width() : FButtonWidth;
    // The box runs from 2 pixels inside the frame up to 1 pixel before the button. Width 121, a
    // 17-pixel button and Height 21 give (2, 2, 103, 19).
    TRect box(2, 2, Width() - buttonWidth - 1, Height() - 2);
    canvas.Brush()->SetColor(clHighlight);
    canvas.Pen()->SetColor(clBlack);
    canvas.Rectangle(box);
    canvas.Font()->Assign(Font());
    canvas.Font()->SetColor(clHighlightText);
    canvas.Brush()->SetStyle(bsClear);
    String text = ValueText();
    // The value's text is inset 2 pixels on the left and 3 on the right, and is centred vertically
    // on one line.
    RECT r{box.Left + 2, box.Top, box.Right - 3, box.Bottom};
    DrawTextW(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // The canvas is detached before the DC is released, so it does not keep a released handle.
    canvas.SetHandle(nullptr);
    ReleaseDC(Handle(), dc);
}

// ---- Label ----

String TAdvCustomDropDown::LabelCaption() const {
    return FLabel != nullptr ? FLabel->Caption() : String();
}

void TAdvCustomDropDown::SetLabelCaption(const String& value) {
    if (FLabel == nullptr) {
        // Not a component of the edit's owner: the edit frees it, and it is never streamed on its own.
        FLabel = new TLabel(nullptr);
        // The label shares the edit's parent. FocusControl sends the label's accelerator to the
        // edit, and FreeNotification tells the edit when the label is freed.
        FLabel->SetParent(Parent());
        FLabel->SetFocusControl(this);
        FLabel->Font()->Assign(FLabelFont.get());
        FLabel->SetParentFont(ParentFont());
        FLabel->FreeNotification(this);
        // The label's clicks are passed on to the edit's OnLabelClick and OnLabelDblClick events.
        FLabel->OnClick = [this](TObject*) { DoLabelClick(); };
        FLabel->OnDblClick = [this](TObject*) { DoLabelDblClick(); };
    }
    FLabel->SetCaption(value);
    UpdateLabel();
}

void TAdvCustomDropDown::SetLabelPosition(TLabelPosition value) {
    // Each label setting stores its value and then moves or restyles the existing label straight
    // away.
    FLabelPosition = value;
    UpdateLabel();
}

void TAdvCustomDropDown::SetLabelMargin(Integer value) {
    FLabelMargin = value;
    UpdateLabel();
}

void TAdvCustomDropDown::SetLabelTransparent(bool value) {
    FLabelTransparent = value;
    UpdateLabel();
}

void TAdvCustomDropDown::SetLabelFont(TFont* value) {
    // The font is copied into FLabelFont only when the edit does not use its parent's font.
    // Otherwise only the label's position and font are refreshed.
    if (!ParentFont())
        FLabelFont->Assign(value);
    UpdateLabel();
}

void TAdvCustomDropDown::LabelFontChanged(TObject*) {
    if (FLabel == nullptr)
        return;
    UpdateLabel();
    // A label font chosen in the designer turns ParentFont off, so the chosen font is not
    // overwritten by the parent's font. This does not happen while the form is loading.
    if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
        SetParentFont(false);
}

void TAdvCustomDropDown::DoLabelClick() {
    if (OnLabelClick)
        OnLabelClick(this);
}

void TAdvCustomDropDown::DoLabelDblClick() {
    if (OnLabelDblClick)
        OnLabelDblClick(this);
}

void TAdvCustomDropDown::UpdateLabel() {
    if (FLabel == nullptr)
        return;
    FLabel->SetTransparent(FLabelTransparent);
    // The label's font comes either from the edit's font or from FLabelFont, depending on
    // FParentFnt.
    FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
    Integer w = 0;
    // The caption's width w can only be measured once the parent has a window. Until then w is 0,
    // and the left-side positions use only the margin.
    if (FLabel->Parent() != nullptr && FLabel->Parent()->HandleAllocated()) {
        RECT measure{0, 0, 1000, 255};
        String caption = FLabel->Caption();
        DrawTextW(FLabel->Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &measure,
                  DT_CALCRECT | DT_HIDEPREFIX);
        w = measure.right - measure.left;
    }
    Integer m = FLabelMargin;
    Integer lh = FLabel->Height();
    Integer lw = FLabel->Width();
    // The label is centred vertically on the edit. With Top 50, Height 21 and a 13-pixel label,
    // this gives 50 + (21 - 13) / 2 = 54.
    Integer centreTop = lh > Height() ? Top() - (lh - Height()) / 2 : Top() + (Height() - lh) / 2;
    Integer centreLeft = Left() + (Width() - lw) / 2;
    Integer top = Top();
    Integer left = Left();
    switch (FLabelPosition) {
    case lpLeftTop:
        // Left-side positions end the label m pixels before the edit, using the measured text
        // width. Left 100, w 40 and m 4 give left 56.
        top = Top(), left = Left() - w - m;
        break;
    case lpLeftCenter:
        top = centreTop, left = Left() - w - m;
        break;
    case lpLeftBottom:
        top = Top() + Height() - lh, left = Left() - w - m;
        break;
    case lpTopLeft:
        top = Top() - lh - m, left = Left();
        break;
    case lpBottomLeft:
        top = Top() + Height() + m, left = Left();
        break;
    case lpLeftTopLeft:
        // The LeftTopLeft, LeftCenterLeft and LeftBottomLeft positions subtract only the margin,
        // so the label starts at Left - m.
        top = Top(), left = Left() - m;
        break;
    case lpLeftCenterLeft:
        top = centreTop, left = Left() - m;
        break;
    case lpLeftBottomLeft:
        top = Top() + Height() - lh, left = Left() - m;
        break;
    case lpTopCenter:
        top = Top() - lh - m, left = centreLeft;
        break;
    case lpBottomCenter:
        top = Top() + Height() + m, left = centreLeft;
        break;
    case lpRightTop:
        top = Top(), left = Left() + Width() + m;
        break;
    case lpRightCenter:
        top = centreTop, left = Left() + Width() + m;
        break;
    case lpRighBottom:
        top = Top() + Height() - lh, left = Left() + Width() + m;
        break;
    case lpTopRight:
        // TopRight and BottomRight line up the right edges of the label and the edit, using the
        // label's own width.
        top = Top() - lh - m, left = Left() + Width() - lw;
        break;
    case lpBottomRight:
        top = Top() + Height() + m, left = Left() + Width() - lw;
        break;
    }
    // Only the label's position changes here. Its width and height stay as they are.
    FLabel->SetBounds(left, top, lw, lh);
    FLabel->SetVisible(Visible());
}
