// The arrow button at the right edge of a drop-down edit: a windowed container of one speed button that
// paints a combo-box arrow (themed, classic, a glyph, or flat in the colour tones) or a push button.
#include "dropdown/AdvDropDown.h"

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/windraw.h"
#include "render/VerIRID.h"

using namespace AdvDropDown;

DEFINE_CLASS(TAdvDropDownSpeedButton)
DEFINE_CLASS(TDropDownEditButton, PROPERTY(Glyph), PROPERTY(ButtonCaption), PROPERTY(NumGlyphs),
             PROPERTY(Enabled).Default(true), PROPERTY(FocusControl), EVENT(OnEnter), EVENT(OnExit),
             EVENT(OnClick))

// ---- TAdvDropDownSpeedButton ----

TAdvDropDownSpeedButton::TAdvDropDownSpeedButton(TComponent* owner) : TSpeedButton(owner) {
    FIsWinXP = IsComCtl6OrLater();
    FUp = false;
}

// The setters repaint only when the value changes. FEtched is read only by the flat push-button
// path in PaintButton, where it picks an etched edge over a raised one.
void TAdvDropDownSpeedButton::SetEtched(bool value) {
    if (value == FEtched)
        return;
    FEtched = value;
    Invalidate();
}

void TAdvDropDownSpeedButton::SetFocused(bool value) {
    if (value == FFocused)
        return;
    FFocused = value;
    Invalidate();
}

// Unlike the other setters there is no equality check, so every call repaints, even with an
// unchanged style.
void TAdvDropDownSpeedButton::SetButtonStyle(AdvDropDown::TButtonStyle value) {
    FButtonStyle = value;
    Invalidate();
}

// Pressed reports false from here on, even while the inherited state is still down. The next
// WM_LBUTTONDOWN in Dispatch clears FUp again.
void TAdvDropDownSpeedButton::SetUp() {
    FUp = true;
}

// IsThemeActive is checked for null before it is called. With no such function, or with common
// controls older than version 6, themed drawing is skipped.
bool TAdvDropDownSpeedButton::IsThemed() const {
    return FIsWinXP && VerIRID::IsThemeActive != nullptr && VerIRID::IsThemeActive();
}

// For example, after SetUp with State() still bsDown this returns false, so the button is painted
// as released.
bool TAdvDropDownSpeedButton::Pressed() const {
    return (State() == bsDown || State() == bsExclusive) && !FUp;
}

// Mouse enter and leave set FHot after the inherited handling and repaint, so hot colours and the
// themed hot state follow the cursor. FUp is cleared before the inherited handler sees a
// left-button press, so a new press draws as pressed.
void TAdvDropDownSpeedButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        TSpeedButton::Dispatch(message);
        FHot = true;
        Invalidate();
        return;
    case CM_MOUSELEAVE:
        TSpeedButton::Dispatch(message);
        FHot = false;
        Invalidate();
        return;
    case WM_LBUTTONDOWN:
        FUp = false;
        TSpeedButton::Dispatch(message);
        return;
    default:
        TSpeedButton::Dispatch(message);
    }
}

void TAdvDropDownSpeedButton::Paint() {
    if (FButtonStyle == bsButton)
        PaintButton();
    else
        PaintArrow();
}

// The owner chain is expected to be button, then TDropDownEditButton, then the edit. Either cast
// may yield null, and the checks below then treat the missing control as enabled and not
// read-only.
void TAdvDropDownSpeedButton::PaintArrow() {
    TCanvas* canvas = Canvas();
    auto* container = dynamic_cast<TDropDownEditButton*>(Owner());
    auto* edit = container != nullptr ? dynamic_cast<TAdvCustomDropDown*>(container->Owner()) : nullptr;
    TRect client(0, 0, Width(), Height());
    bool pressed = Pressed();
    // The arrow triangle uses fixed pixel coordinates and is not scaled to Width or Height.
    static constexpr TPoint arrow[] = {TPoint(5, 7), TPoint(11, 7), TPoint(8, 10)};
    // With no container, or a ButtonColor of clNone, native drawing is used: glyph first, then
    // theme, then classic. Otherwise the container's colour tones are used.
    if (container == nullptr || container->ButtonColor() == clNone) {
        TBitmap* glyph = Glyph();
        if (glyph != nullptr && !glyph->Empty()) {
            canvas->Brush()->SetColor(clBtnFace);
            canvas->Pen()->SetColor(static_cast<TColor>(0x808080));
            canvas->Rectangle(client);
            // A glyph that fits is centred, otherwise drawn at the edge. For example, width 16 and
            // a 9-pixel glyph give x = 3.
            Integer x = glyph->Width() < Width() ? (Width() - glyph->Width()) / 2 : 0;
            Integer y = glyph->Height() < Height() ? (Height() - glyph->Height()) / 2 : 0;
            glyph->SetTransparent(true);
            canvas->Draw(x, y, glyph);
            return;
        }
        // The edit counts as inactive when the container or edit is disabled, or the edit is
        // read-only. This only affects the themed state; the classic path ignores it.
        bool active = (container == nullptr || container->Enabled()) &&
                      (edit == nullptr || edit->Enabled()) && (edit == nullptr || !edit->ReadOnly());
        if (IsThemed() && Parent() != nullptr && VerIRID::OpenThemeData != nullptr) {
            HTHEME theme = VerIRID::OpenThemeData(Parent()->Handle(), u"combobox");
            if (theme != nullptr) {
                // State priority is disabled, then pressed, then hot, then normal.
                int state = !active ? CBXS_DISABLED : pressed ? CBXS_PRESSED : FHot ? CBXS_HOT : CBXS_NORMAL;
                RECT r = client;
                // Vista or later shifts the rect right by one. Earlier systems grow it by one on
                // each side and shift it by two, so a 16x25 client becomes (1,-1)-(19,26).
                if (IsVistaOrLater()) {
                    OffsetRect(&r, 1, 0);
                } else {
                    InflateRect(&r, 1, 1);
                    OffsetRect(&r, 2, 0);
                }
                VerIRID::DrawThemeBackground(theme, canvas->Handle(), CP_DROPDOWNBUTTON, state, &r, nullptr);
                // If the theme cannot be opened, control falls through to the classic drawing
                // below.
                VerIRID::CloseThemeData(theme);
                return;
            }
        }
        // The inherited face is drawn first, then the top and left edges are overdrawn with
        // face-colour outer lines and white inner lines, and then the black arrow.
        TSpeedButton::Paint();
        canvas->Pen()->SetColor(clBtnFace);
        canvas->Polyline({TPoint(Width() - 2, 0), TPoint(0, 0), TPoint(0, Height() - 1)});
        canvas->Pen()->SetColor(clWhite);
        canvas->Polyline({TPoint(Width() - 3, 1), TPoint(1, 1), TPoint(1, Height() - 2)});
        canvas->Pen()->SetColor(clBlack);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBlack);
        canvas->Polygon(arrow);
        return;
    }
    // The background is the down colour when pressed, the hot colour when hot, else the normal
    // colour. A clNone down or hot colour falls back to ButtonColor.
    TColor background = pressed ? container->ButtonColorDown()
                        : FHot  ? container->ButtonColorHot()
                                : container->ButtonColor();
    if (background == clNone)
        background = container->ButtonColor();
    canvas->Brush()->SetColor(background);
    canvas->FillRect(client);
    // A one-pixel line in the edit's border colour runs down the left edge to separate the button
    // from the text area.
    if (edit != nullptr && edit->BorderColor() != clNone) {
        canvas->Pen()->SetColor(edit->BorderColor());
        canvas->MoveTo(0, 0);
        canvas->LineTo(0, Height());
    }
    TColor text = pressed ? container->ButtonTextColorDown()
                  : FHot  ? container->ButtonTextColorHot()
                          : container->ButtonTextColor();
    // The fallback order for the arrow colour is ButtonTextColor, then black.
    if (text == clNone)
        text = container->ButtonTextColor() != clNone ? container->ButtonTextColor() : clBlack;
    canvas->Pen()->SetColor(text);
    // Pen and brush share the text colour so the triangle is filled solid.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(text);
    canvas->Polygon(arrow);
}

void TAdvDropDownSpeedButton::PaintButton() {
    TCanvas* canvas = Canvas();
    auto* container = dynamic_cast<TDropDownEditButton*>(Owner());
    auto* edit = container != nullptr ? dynamic_cast<TAdvCustomDropDown*>(container->Owner()) : nullptr;
    // The caption uses the edit's font, so both texts match.
    if (edit != nullptr)
        canvas->Font()->Assign(edit->Font());
    TRect client(0, 0, Width(), Height());
    bool down = Pressed();
    TBitmap* glyph = Glyph();
    bool hasGlyph = glyph != nullptr && !glyph->Empty();
    String caption = Caption();
    // The client is cleared with the current brush, then the push-button theme is drawn one pixel
    // past the right and bottom. If the theme fails to open, the glyph and caption are still
    // drawn.
    if (IsThemed() && Parent() != nullptr && VerIRID::OpenThemeData != nullptr) {
        canvas->FillRect(client);
        if (HTHEME theme = VerIRID::OpenThemeData(Parent()->Handle(), u"button"); theme != nullptr) {
            int state = !Enabled() ? PBS_DISABLED : down ? PBS_PRESSED : FHot ? PBS_HOT : PBS_NORMAL;
            RECT r{0, 0, Width() + 1, Height() + 1};
            VerIRID::DrawThemeBackground(theme, canvas->Handle(), BP_PUSHBUTTON, state, &r, nullptr);
            VerIRID::CloseThemeData(theme);
        }
        TRect inner(2, 2, Width() - 2, Height() - 2);
        Integer glyphRight = inner.Left;
        if (hasGlyph) {
            // With a caption the glyph sits at inner.Left + 2; without one it is centred. For
            // example, Width 16 gives inner width 12, so an 8-pixel glyph lands at x = 2 + 2 = 4.
            Integer x = !caption.empty()                 ? inner.Left + 2
                        : glyph->Width() < inner.Width() ? inner.Left + (inner.Width() - glyph->Width()) / 2
                                                         : inner.Left;
            Integer y = glyph->Height() < inner.Height() ? inner.Top + (inner.Height() - glyph->Height()) / 2
                                                         : inner.Top;
            if (down)
                ++x, ++y;
            glyph->SetTransparent(true);
            canvas->Draw(x, y, glyph);
            // glyphRight already includes the pressed offset, so the caption placed after it moves
            // with the glyph.
            glyphRight = x + glyph->Width();
        }
        if (!caption.empty()) {
            canvas->Brush()->SetStyle(bsClear);
            // Beside a glyph the caption starts 2 pixels to its right and is left aligned. Without
            // a glyph it is centred in the client, inset 3 horizontally and 1 vertically.
            RECT r = hasGlyph ? RECT{glyphRight + 2, inner.Top - 1, inner.Right, inner.Bottom - 1}
                              : RECT{3, 1, Width() - 3, Height() - 1};
            if (down && !hasGlyph)
                OffsetRect(&r, 1, 1);
            DrawTextW(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
                      DT_SINGLELINE | DT_VCENTER | (hasGlyph ? DT_LEFT : DT_CENTER));
            // The brush style is restored so later fills paint solid again.
            canvas->Brush()->SetStyle(bsSolid);
        }
        return;
    }
    // Unthemed, non-flat buttons are left entirely to the inherited painting.
    if (!Flat()) {
        TSpeedButton::Paint();
        return;
    }
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(client);
    RECT edge{0, 0, Width() + 1, Height() + 1};
    // When pressed, BF_FLAT flattens the edge and the glyph area shifts by one pixel to show the
    // press.
    DrawEdge(canvas->Handle(), &edge, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
    TRect inner(3, 3, Width() - 3, Height() - 3);
    if (down)
        inner = TRect(inner.Left + 1, inner.Top + 1, inner.Right + 1, inner.Bottom + 1);
    if (hasGlyph)
        DrawGlyphTransparent(canvas, glyph, clBtnFace, inner);
    if (!caption.empty()) {
        canvas->Brush()->SetStyle(bsClear);
        RECT r{3, 1, Width() - 3, Height() - 1};
        if (down)
            OffsetRect(&r, 1, 1);
        DrawTextW(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        canvas->Brush()->SetStyle(bsSolid);
    }
}

// ---- TDropDownEditButton ----

TDropDownEditButton::TDropDownEditButton(TComponent* owner) : TWinControl(owner) {
    // The container accepts no child controls, does not sync a caption and paints its whole area.
    TControlStyle style = ControlStyle();
    style.Exclude(csAcceptsControls);
    style.Exclude(csSetCaption);
    style.Include(csOpaque);
    SetControlStyle(style);
    // The speed button is owned and parented by this container. PaintArrow and PaintButton rely on
    // that ownership to find the colours and the edit.
    FButton = new TAdvDropDownSpeedButton(this);
    FButton->SetParent(this);
    FButton->SetButtonStyle(bsDropDown);
    FButton->SetVisible(true);
    FButton->SetEnabled(Enabled());
    FButton->SetCaption(String());
    // Only the mouse-up event is forwarded. ButtonMouseUp raises OnClick for the left button only.
    FButton->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        ButtonMouseUp(sender, button, shift, x, y);
    };
    // The 16x25 size is initial only: outside loading, SetBounds replaces the width with FBWidth.
    SetBounds(Left(), Top(), 16, 25);
}

TDropDownEditButton::~TDropDownEditButton() = default;

void TDropDownEditButton::ButtonMouseUp(TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft && OnClick)
        OnClick(this);
}

void TDropDownEditButton::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // Outside loading, any requested width is overridden by FBWidth. The speed button then always
    // fills the full height at that width.
    if (!ComponentState().Contains(csLoading))
        width = FBWidth;
    TWinControl::SetBounds(left, top, width, height);
    if (FButton != nullptr)
        FButton->SetBounds(0, 0, FBWidth, height);
}

void TDropDownEditButton::Resize() {
    TWinControl::Resize();
    // If the width has drifted from FBWidth, bounds are reset, which also sizes the button.
    // Otherwise only the button is refitted to the current height.
    if (Width() != FBWidth && !ComponentState().Contains(csLoading))
        SetBounds(Left(), Top(), FBWidth, Height());
    else if (FButton != nullptr)
        FButton->SetBounds(0, 0, FBWidth, Height());
}

void TDropDownEditButton::Loaded() {
    TWinControl::Loaded();
    // During loading SetBounds kept the streamed width, so FBWidth is applied once loading ends.
    SetBounds(Left(), Top(), FBWidth, Height());
}

void TDropDownEditButton::SetButtonWidth(Integer value) {
    // FBWidth must be stored before SetBounds, because SetBounds reads it to choose the width.
    FBWidth = value;
    SetBounds(Left(), Top(), value, Height());
}

void TDropDownEditButton::SetButtonColor(TColor value) {
    FButtonColor = value;
    // Only the inner button is repainted, since it does all the drawing.
    if (FButton != nullptr)
        FButton->Invalidate();
}

void TDropDownEditButton::CMEnabledChanged(TMessage& message) {
    TWinControl::CMEnabledChanged(message);
    // The speed button's enabled state is kept equal to the container's.
    if (FButton != nullptr)
        FButton->SetEnabled(Enabled());
}

void TDropDownEditButton::SetFocusControl(TWinControl* value) {
    FFocusControl = value;
    // FreeNotification makes Notification run when the focus control is destroyed, so
    // FFocusControl is cleared rather than left pointing at it.
    if (value != nullptr)
        value->FreeNotification(this);
}

void TDropDownEditButton::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
    // FButton is set to null on removal, and the methods above test for null before using it.
    if (operation == opRemove && component == FButton)
        FButton = nullptr;
}
