// The typed edit's caption label and its painted look: flat line or soft rectangle, coloured, focus and
// 3D borders, the grey placeholder, the wavy error marker, the drop caret and a transparent background.
#include "controls/AdvEdit.h"

#include <algorithm>

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"

using namespace AdvEdit;

// TEditLabel is a label that can be kept enabled when its edit is disabled. TAdvEdit creates it on
// the first caption, places it on the edit's parent, and keeps its font, position and visibility
// in step from its own setters and message handlers. Most look settings store a value and
// invalidate. SetFlat swaps the colour and border style and keeps the old ones for restoring.
// After the base control paints, DrawEditExtras draws the flat line, drop caret, placeholder and
// error marker on the client DC. The frame is drawn on the window DC through PaintBorder, and
// Transparent makes background erasing paint the parent.
DEFINE_CLASS(TEditLabel, PROPERTY(AlwaysEnable).Default(false))

void TEditLabel::CMEnabledChanged(TMessage& message) {
    TLabel::CMEnabledChanged(message);
    // A label that was disabled along with its edit turns itself back on when AlwaysEnable is set.
    if (!Enabled() && FAlwaysEnable)
        SetEnabled(true);
}

// ---- The label ----

String TAdvEdit::LabelCaption() const {
    return FLabel != nullptr ? FLabel->Caption() : String();
}

void TAdvEdit::SetLabelCaption(const String& value) {
    // The label exists only once a caption has been set.
    if (FLabel == nullptr)
        CreateLabel();
    FLabel->SetCaption(value);
    UpdateLabel();
}

void TAdvEdit::CreateLabel() {
    // The edit owns the label, but the label sits on the edit's parent, next to the edit.
    FLabel = new TEditLabel(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->SetParentFont(ParentFont());
    FLabel->OnClick = [this](TObject*) {
        if (OnLabelClick)
            OnLabelClick(this);
    };
    FLabel->OnDblClick = [this](TObject*) {
        if (OnLabelDblClick)
            OnLabelDblClick(this);
    };
}

void TAdvEdit::UpdateLabel() {
    if (FLabel == nullptr || FLabel->Parent() == nullptr)
        return;
    FLabel->SetTransparent(FLabelTransparent);
    // The label uses the edit's font when FParentFnt is set and no error is shown; otherwise it
    // uses the separate label font.
    FLabel->Font()->Assign(FParentFnt && !FShowError ? Font() : FLabelFont.get());
    // Positioning waits until the parent has a handle. SetBounds and SetParent run UpdateLabel
    // again later.
    if (FLabel->Parent()->HandleAllocated())
        UpdateLabelPos();
}

void TAdvEdit::UpdateLabelPos() {
    if (FLabel != nullptr)
        PlaceEditLabel(FLabel, this, FLabelPosition, FLabelMargin, BorderStyle() == bsSingle ? 2 : 0);
}

void TAdvEdit::SetLabelPosition(TLabelPosition value) {
    FLabelPosition = value;
    UpdateLabel();
}

void TAdvEdit::SetLabelMargin(Integer value) {
    FLabelMargin = value;
    UpdateLabel();
}

void TAdvEdit::SetLabelTransparent(bool value) {
    FLabelTransparent = value;
    UpdateLabel();
}

void TAdvEdit::SetLabelAlwaysEnabled(bool value) {
    FLabelAlwaysEnabled = value;
    if (FLabel == nullptr)
        return;
    // The label is enabled here at once, because AlwaysEnable only acts on the next change of
    // enabled state.
    if (value)
        FLabel->SetEnabled(true);
    FLabel->SetAlwaysEnable(value);
    FLabel->Repaint();
}

void TAdvEdit::SetLabelFont(TFont* value) {
    // While ParentFont is set, the new font is ignored and the label is only refreshed.
    if (!ParentFont())
        FLabelFont->Assign(value);
    UpdateLabel();
}

void TAdvEdit::LabelFontChanged() {
    UpdateLabel();
    // Changing the label's font at design time, except while loading, turns ParentFont off.
    if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
        SetParentFont(false);
}

void TAdvEdit::SetLabelBold(bool bold) {
    if (FLabel == nullptr)
        return;
    SetLabelFontBold(FLabel->Font(), bold);
    UpdateLabelPos();
}

void TAdvEdit::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // An aligned edit leaves room for its label.
    MakeLabelRoom(FLabelPosition, Align(), FLabel, FLabelMargin, left, top, width);
    TCustomEdit::SetBounds(left, top, width, height);
    if (FLabel != nullptr && FLabel->Parent() != nullptr)
        UpdateLabel();
    UpdateEditRect(FFlat);
}

void TAdvEdit::SetParent(TWinControl* parent) {
    TCustomEdit::SetParent(parent);
    if (FLabel != nullptr) {
        FLabel->SetParent(parent);
        UpdateLabel();
    }
}

void TAdvEdit::CMVisibleChanged(TMessage& message) {
    TCustomEdit::CMVisibleChanged(message);
    if (FLabel != nullptr)
        FLabel->SetVisible(Visible());
}

void TAdvEdit::CMFontChanged(TMessage& message) {
    TCustomEdit::CMFontChanged(message);
    const TComponentState state = ComponentState();
    // The label follows a font change only while designing or loading, and only with ParentFont
    // set and no error shown.
    if (FLabel != nullptr && (state.Contains(csDesigning) || state.Contains(csLoading)) && ParentFont() &&
        !FShowError)
        FLabel->Font()->Assign(Font());
    UpdateEditRect(FFlat);
}

void TAdvEdit::CMParentFontChanged(TMessage& message) {
    TCustomEdit::CMParentFontChanged(message);
    if (FLabel != nullptr && !FShowError && ParentFont()) {
        FLabel->Font()->Assign(Font());
        UpdateLabel();
    }
}

void TAdvEdit::ChangeScale(Integer m, Integer d) {
    TCustomEdit::ChangeScale(m, d);
    if (FLabel != nullptr && !ComponentState().Contains(csLoading))
        FLabel->Font()->SetSize(Font()->Size());
}

// ---- The look's settings ----

void TAdvEdit::UpdateEditRect(bool flat) {
    if (!HandleAllocated())
        return;
    // Without 3D, s indents both sides by a third of the font size; for example, a 9-point font
    // gives 3 pixels. Flat mode also keeps 4 pixels left and right, 3 at the top and 4 at the
    // bottom for the line. EM_SETRECTNP sets the text rectangle without a redraw.
    const Integer s = Ctl3D() ? 0 : Font()->Size() / 3;
    TRect client = ClientRect();
    RECT r{};
    if (flat)
        r = RECT{s + FIndentL + 4, 3, client.Right - 4 - FIndentR - s, client.Bottom - 4};
    else
        r = RECT{s + FIndentL, 0, client.Right - FIndentR - s, client.Bottom};
    if (!Ctl3D()) {
        r.left += 1;
        r.right -= 1;
    }
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAdvEdit::SetFlat(bool value) {
    // While loading, the flag is only stored and the colour and border swap is skipped.
    if (ComponentState().Contains(csLoading)) {
        FFlat = value;
        return;
    }
    if (FFlat == value)
        return;
    FFlat = value;
    if (value) {
        // The colour is kept to restore later. With FFlatParentColor, the parent's colour becomes
        // both the shown colour and the focus colour.
        FNormalColor = Color();
        if (FFlatParentColor && Parent() != nullptr) {
            TControl::SetColor(Parent()->Color());
            FFocusColor = Parent()->Color();
        } else {
            TControl::SetColor(FNormalColor);
        }
        // The old border style is kept so turning Flat off restores it.
        FOldBorder = BorderStyle();
        SetBorderStyle(bsNone);
        UpdateEditRect(true);
    } else {
        TControl::SetColor(FNormalColor);
        SetBorderStyle(FOldBorder);
        UpdateEditRect(false);
    }
    Invalidate();
}

void TAdvEdit::SetFlatLineColor(TColor value) {
    FFlatLineColor = value;
    Invalidate();
}

void TAdvEdit::SetFlatParentColor(bool value) {
    FFlatParentColor = value;
    Invalidate();
}

void TAdvEdit::SetSoftBorder(bool value) {
    FSoftBorder = value;
    Invalidate();
}

void TAdvEdit::SetBorderColor(TColor value) {
    if (FBorderColor == value)
        return;
    FBorderColor = value;
    if (HandleAllocated())
        SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

void TAdvEdit::SetFocusBorder(bool value) {
    FFocusBorder = value;
    Invalidate();
}

void TAdvEdit::SetBorder3D(bool value) {
    FBorder3D = value;
    Invalidate();
}

void TAdvEdit::SetDisabledBorder(bool value) {
    if (FDisabledBorder == value)
        return;
    FDisabledBorder = value;
    Invalidate();
}

void TAdvEdit::SetTransparent(bool value) {
    FTransparent = value;
    Invalidate();
}

void TAdvEdit::SetEmptyText(const String& value) {
    if (FEmptyText == value)
        return;
    FEmptyText = value;
    Invalidate();
}

void TAdvEdit::SetEmptyTextStyle(TFontStyles value) {
    FEmptyTextStyle = value;
    Invalidate();
}

void TAdvEdit::SetErrorMarkerPos(Integer value) {
    if (FErrorMarkerPos == value)
        return;
    FErrorMarkerPos = value;
    Invalidate();
}

void TAdvEdit::SetErrorMarkerLen(Integer value) {
    if (FErrorMarkerLen == value)
        return;
    FErrorMarkerLen = value;
    Invalidate();
}

void TAdvEdit::CMMouseEnter(TMessage& message) {
    TCustomEdit::CMMouseEnter(message);
    FMouseInControl = true;
    // Hovering draws the focus border at once. Leaving invalidates and repaints the frame to
    // remove it.
    if (FFocusBorder)
        DrawBorder();
}

void TAdvEdit::CMMouseLeave(TMessage& message) {
    TCustomEdit::CMMouseLeave(message);
    FMouseInControl = false;
    if (FFocusBorder) {
        Invalidate();
        if (HandleAllocated())
            SendMessageW(Handle(), WM_NCPAINT, 1, 0);
    }
}

// ---- Painting ----

bool TAdvEdit::EmptyTextShown() {
    // The placeholder shows only when the text is empty and a placeholder is set, and only while
    // unfocused unless FEmptyTextFocused allows it.
    return Text().empty() && !FEmptyText.empty() && (FEmptyTextFocused || !Focused());
}

void TAdvEdit::WMPaint(TMessage& message) {
    TCustomEdit::WMPaint(message);
    DrawEditExtras();
}

void TAdvEdit::WMNCPaint(TMessage& message) {
    // The base draws its standard frame first, and the custom border is painted over it. Border3D
    // alone does not trigger this here; DrawEditExtras passes true for that.
    TCustomEdit::Dispatch(message);
    if (BorderWanted(false))
        DrawBorder();
}

void TAdvEdit::DrawEditExtras() {
    if (!HandleAllocated())
        return;
    // The client DC is taken after the base paint, so everything here lands on top of the text.
    HDC dc = GetDC(Handle());
    const Integer width = Width(), height = Height();
    if (FFlat) {
        // A focused flat edit with a focus border gets a frame instead of the line. The line is
        // gray while disabled.
        if (FFocusBorder && Focused()) {
            PaintBorder(dc);
        } else if (FFlatLineColor != clNone) {
            HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(Enabled() ? FFlatLineColor : clGray));
            HGDIOBJ old = SelectObject(dc, pen);
            RECT r{};
            Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
            // The soft border is a rectangle from 4 pixels left of the indented text rectangle to
            // the right and bottom edges; otherwise only a bottom line is drawn.
            if (FSoftBorder) {
                const Integer left = r.left + FIndentL - 4;
                MoveToEx(dc, left, height - 1, nullptr);
                LineTo(dc, width - 1, height - 1);
                LineTo(dc, width - 1, r.top - 3);
                LineTo(dc, left, r.top - 3);
                LineTo(dc, left, height - 1);
            } else {
                MoveToEx(dc, r.left + FIndentL - 2, height - 1, nullptr);
                LineTo(dc, width - FIndentR, height - 1);
            }
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
    // FCaretPos at (-1, -1) means no drop caret. Otherwise a 1-pixel black bar, one text line
    // high, is drawn there.
    if (FCaretPos.X != -1 || FCaretPos.Y != -1) {
        TEXTMETRICW metrics{};
        HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, oldFont);
        RECT caret{FCaretPos.X, FCaretPos.Y, FCaretPos.X + 1, FCaretPos.Y + metrics.tmHeight};
        FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (EmptyTextShown()) {
        TCanvas canvas;
        // The canvas borrows the DC and is detached again before the DC is released.
        canvas.SetHandle(dc);
        canvas.Brush()->SetColor(Color());
        canvas.Font()->Assign(Font());
        canvas.Font()->SetStyle(FEmptyTextStyle);
        canvas.Font()->SetColor(clGray);
        // The placeholder is drawn 3 pixels in with 3D and 6 pixels in without.
        canvas.TextOut(Ctl3D() ? 3 : 6, 2, FEmptyText);
        canvas.SetHandle(nullptr);
    }
    // The error marker is drawn only while the edit is unfocused.
    if (!Focused() && FErrorMarkerLen > 0)
        DrawErrorMarker(dc, FErrorMarkerPos, FErrorMarkerLen);
    ReleaseDC(Handle(), dc);
    if (BorderWanted(true))
        DrawBorder();
}

void TAdvEdit::DrawErrorMarker(HDC dc, Integer pos, Integer len) {
    // For a 10-character text with pos 4 and len 3, the marker runs from character 4 to character
    // 6. A range that reaches past the end stops at the last character, 4 pixels further right,
    // and stays on the start's row. The red pen zigzags in 3-pixel steps, between h and h + 3
    // below the end row.
    const Integer length = static_cast<Integer>(WindowText().size());
    if (length == 0)
        return;
    auto at = [&](Integer index) {
        LRESULT r = Perform(EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        return TPoint(static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r)));
    };
    TPoint start = pos >= length ? at(length - 1) : at(pos);
    if (pos >= length)
        start.X += 4;
    TPoint end = pos + len >= length ? at(length - 1) : at(pos + len - 1);
    if (pos + len >= length) {
        end.X += 4;
        end.Y = start.Y;
    }
    SIZE gh{};
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    GetTextExtentPoint32W(dc, u"gh", 2, &gh);
    SelectObject(dc, oldFont);
    const Integer h = gh.cy - 1;
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    Integer x = start.X;
    bool low = true;
    MoveToEx(dc, x, start.Y + h + 3, nullptr);
    while (x <= end.X) {
        x += 3;
        LineTo(dc, x, low ? end.Y + h : end.Y + h + 3);
        low = !low;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// withBorder3D is true on the client paint path, so Border3D also asks for a border there.
bool TAdvEdit::BorderWanted(bool withBorder3D) const {
    return (withBorder3D && FBorder3D) || FFocusBorderColor != clNone || FBorderColor != clNone ||
           (!Enabled() && FDisabledBorder);
}

bool TAdvEdit::IsBorderHot() {
    // At design time, the border looks hot only for an enabled edit with FocusBorder set.
    if (ComponentState().Contains(csDesigning))
        return FFocusBorder && Enabled();
    return FBorder3D || (FFocusBorder && (FMouseInControl || Focused()));
}

void TAdvEdit::DrawBorder() {
    if (!HandleAllocated())
        return;
    // Nothing is drawn unless at least one of these conditions asks for a border.
    if (!(!Enabled() || FFlat || FBorderColor != clNone || (FFocusBorder && FMouseInControl) || FBorder3D ||
          FFocusBorderColor != clNone))
        return;
    // The window DC covers the non-client frame that PaintBorder draws on.
    HDC dc = GetWindowDC(Handle());
    PaintBorder(dc);
    ReleaseDC(Handle(), dc);
}

void TAdvEdit::PaintBorder(HDC dc) {
    // At design time, nothing is drawn without a border colour.
    if (ComponentState().Contains(csDesigning) && FBorderColor == clNone)
        return;
    RECT window{};
    GetWindowRect(Handle(), &window);
    // The rectangle covers the whole window in window coordinates.
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    const bool themed = IsComCtl6OrLater() && IsThemeActive();
    TColor c = FBorderColor;
    // Colour priority: silver for a disabled, themed edit with DisabledBorder; then the focus
    // colour while focused; otherwise BorderColor.
    if (!Enabled() && themed && FDisabledBorder)
        c = clSilver;
    else if (Focused() && FFocusBorderColor != clNone)
        c = FFocusBorderColor;
    if (c != clNone) {
        HBRUSH brush = CreateSolidBrush(ColorToRGB(c));
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
        return;
    }
    // No frame is drawn when the edit is disabled, or when it has a focus border under a theme.
    if (!Enabled() || (FFocusBorder && themed))
        return;
    if (IsBorderHot()) {
        // BF_ADJUST shrinks r past the sunken edge, so the button-face frame is drawn just inside
        // it.
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FrameRect(dc, &r, face);
    } else {
        // The parent's colour over the standard border hides it.
        HBRUSH brush = CreateSolidBrush(ColorToRGB(Parent() != nullptr ? Parent()->Color() : clBtnFace));
        FrameRect(dc, &r, brush);
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
    }
}

void TAdvEdit::PaintParentBackground(HDC dc) {
    TWinControl* parent = Parent();
    if (parent == nullptr)
        return;
    // Shifting the origin by the edit's position lines the parent's painting up under the edit.
    // The parent erases and paints into this DC, and the saved DC state then undoes the shift.
    int saved = SaveDC(dc);
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    SetWindowOrgEx(dc, origin.x + Left(), origin.y + Top(), nullptr);
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
}

void TAdvEdit::WMEraseBkgnd(TMessage& message) {
    if (!FTransparent) {
        TCustomEdit::WMEraseBkgnd(message);
        return;
    }
    PaintParentBackground(reinterpret_cast<HDC>(message.WParam));
    // Returning 1 tells the caller the background has been erased.
    message.Result = 1;
}
