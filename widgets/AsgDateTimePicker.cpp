// The grid's flat date-time picker, and the flat look the controls' date-time picker shares with it.
#include "widgets/AsgDateTimePicker.h"

#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"
#include "widgets/AsgCombo.h"

// Registers both classes for the property system. Each colour of the grid's picker defaults to
// clNone, which the frame reads as "no colour of its own", so painting falls back to the theme or
// system look until a colour is set.
DEFINE_CLASS(TFlatDateTimePicker)
DEFINE_CLASS(TAsgDateTimePicker, PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorDown).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorDown).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(MetroStyle).Default(false), PROPERTY(Version))

namespace {

// The frame of a themed picker that is disabled or has no colours of its own.
constexpr TColor ThemedFrameColor = 0x00B99D7F;

// Makes a brush for this one frame and deletes it at once, so no GDI brush outlives the call.
void FramePickerRect(HDC dc, const RECT& r, TColor color) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// Moves the window rectangle to the origin so it can be used with a window DC. For example, a
// window at (100,50)-(220,71) gives {0,0,120,21}.
RECT PickerWindowRect(HWND hwnd) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    return RECT{0, 0, window.right - window.left, window.bottom - window.top};
}

} // namespace

// ---- TPickerFrame ----

TPickerFrame::TPickerFrame(TDateTimePicker* picker)
    : buttonWidth(GetSystemMetrics(SM_CXVSCROLL) + 2), isWinXP(IsWinXPOrLater()),
      isThemed(IsComCtl6OrLater()), FPicker(picker) {}

// While designing, hot simply follows Enabled. At run time the picker is hot when the mouse is
// inside it or it is the screen's active control.
bool TPickerFrame::Hot() const {
    if (FPicker->ComponentState().Contains(csDesigning))
        return FPicker->Enabled();
    return mouseInControl || Screen()->ActiveControl() == FPicker;
}

bool TPickerFrame::FocusBorderActive() const {
    return !FPicker->ComponentState().Contains(csDesigning) && Hot() && focusBorder;
}

bool TPickerFrame::ThemeActive() const {
    return isThemed && IsThemeActive();
}

// Nothing is drawn unless the picker is metro and has a window, or when it is enabled with no
// border colours. A disabled themed picker without disabledBorder keeps ThemedFrameColor.
// Otherwise the border colour is used, switching to the focus colour when the border colour is
// none or the picker is focused.
void TPickerFrame::DrawBorders(bool metro) {
    if (!FPicker->HandleAllocated() || !metro)
        return;
    const bool enabled = FPicker->Enabled();
    if (enabled && borderColor == clNone && focusBorderColor == clNone)
        return;
    const HWND hwnd = FPicker->Handle();
    // Every exit path below releases this window DC.
    HDC dc = GetWindowDC(hwnd);
    RECT r = PickerWindowRect(hwnd);
    const bool focused = FPicker->Focused();
    TColor color = ThemedFrameColor;
    bool frame = true;
    if (enabled || !isThemed || disabledBorder) {
        color = borderColor;
        // Example: border red and focus blue give blue while focused and red otherwise. Border
        // none and focus blue on an unfocused picker picks blue, and the frame is then skipped.
        if (color == clNone || (focused && focusBorderColor != clNone))
            color = focusBorderColor;
        // Reaching this point needs a disabled picker, since an enabled one with both colours none
        // has already returned.
        if (color == clNone) {
            // No colours at all: two rings, the outer in the parent's colour (a sunken edge while the
            // focus border shows), the inner in the picker's own.
            const TColor parentColor =
                FocusBorderActive()
                    ? clBtnFace
                    : (FPicker->Parent() != nullptr ? FPicker->Parent()->Brush()->Color() : clBtnFace);
            if (FocusBorderActive()) {
                DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
                FramePickerRect(dc, r, parentColor);
                InflateRect(&r, -1, -1);
            } else {
                FramePickerRect(dc, r, parentColor);
                InflateRect(&r, -1, -1);
                // The second ring stops at the button strip's left edge. For a 120-pixel window
                // with a 19-pixel button, its right edge goes from 119 to 100.
                r.right -= buttonWidth;
                FramePickerRect(dc, r, parentColor);
                InflateRect(&r, -1, -1);
            }
            FramePickerRect(dc, r, FPicker->Color());
            ReleaseDC(hwnd, dc);
            return;
        }
        // A focus-border colour frames only the focused picker.
        if (color == focusBorderColor && !focused)
            frame = false;
    }
    if (!frame) {
        ReleaseDC(hwnd, dc);
        return;
    }
    FramePickerRect(dc, r, color);
    // The classic button surround is drawn only when visual styles are not painting the button.
    if (!(isWinXP && ThemeActive())) {
        const TRect client = FPicker->ClientRect();
        // Clips out the button's interior, where the arrow lies, so the edge and fill below leave
        // it untouched.
        ExcludeClipRect(dc, client.Right - buttonWidth + 4, 4, client.Right - 4, client.Bottom - 4);
        RECT edge = r;
        edge.left = client.Right - buttonWidth - 2;
        InflateRect(&edge, -2, -2);
        // A hot picker shows a raised edge, flattened while the calendar is dropped down.
        // Otherwise the face is filled one pixel inside the edge.
        if (Hot()) {
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | (FPicker->DroppedDown() ? BF_FLAT : 0));
        } else {
            RECT face{edge.left, edge.top + 1, edge.right - 1, edge.bottom - 1};
            FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
        }
        ExcludeClipRect(dc, edge.left, edge.top, edge.right, edge.bottom);
    }
    ReleaseDC(hwnd, dc);
}

// A borderless picker with a parent blends into the parent's brush colour. Otherwise a themed
// picker uses the fixed frame colour and an unthemed one uses borderColor.
TColor TPickerFrame::OutlineColor() const {
    if (borderStyle == bsNone && FPicker->Parent() != nullptr)
        return FPicker->Parent()->Brush()->Color();
    return isThemed ? ThemedFrameColor : borderColor;
}

void TPickerFrame::DrawFlatOutline(HDC dc, bool inner) {
    const RECT r = PickerWindowRect(FPicker->Handle());
    const Integer width = r.right, height = r.bottom;
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(OutlineColor()));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, height, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, width - 1, 0);
    LineTo(dc, width - 1, height - 1);
    LineTo(dc, 0, height - 1);
    // The top-left inner line uses the parent's colour only for bsSingle. Otherwise it keeps the
    // outline pen.
    if (FPicker->Parent() != nullptr) {
        HPEN second = borderStyle == bsSingle
                          ? CreatePen(PS_SOLID, 1, ColorToRGB(FPicker->Parent()->Brush()->Color()))
                          : nullptr;
        if (second != nullptr)
            SelectObject(dc, second);
        MoveToEx(dc, 1, height - 2, nullptr);
        LineTo(dc, 1, 1);
        LineTo(dc, width - 1, 1);
        // Reselects the outline pen before deleting the second pen, because a pen still selected
        // into a DC must not be deleted.
        SelectObject(dc, pen);
        if (second != nullptr)
            DeleteObject(second);
    }
    if (inner) {
        MoveToEx(dc, 1, height - 1, nullptr);
        LineTo(dc, 1, 1);
        LineTo(dc, width - 2, 1);
        LineTo(dc, width - 2, height - 2);
        LineTo(dc, 1, height - 2);
    }
    // The old object is restored before the pen is deleted, for the same reason.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Only comctl6 pickers get the strip. With visual styles it runs from `left` pixels before the
// button to the client's right edge. For example, left 15, button 19 and client right 120 give x
// from 86 to 120. Without visual styles it is inset from the edges instead.
void TPickerFrame::FillButtonStrip(HDC dc, Integer left) {
    if (!isThemed)
        return;
    const TRect client = FPicker->ClientRect();
    RECT strip = ThemeActive()
                     ? RECT{client.Right - buttonWidth - left, 1, client.Right, FPicker->Height()}
                     : RECT{client.Right - buttonWidth - 2, 4, client.Right - 2, FPicker->Height() - 4};
    FillRect(dc, &strip, FPicker->Brush()->Handle());
}

// There are three looks: custom colours (a flat fill, a left border line and a triangle arrow),
// the theme's combobox drop-down part, or the classic scroll frame control.
void TPickerFrame::PaintButton(HDC dc) {
    const TRect client = FPicker->ClientRect();
    RECT r = PickerWindowRect(FPicker->Handle());
    r.left = client.Right - buttonWidth + 2;
    InflateRect(&r, -1, -1);
    const bool held = ComboMouseButtonHeld();
    if (buttonColor != clNone) {
        // Held while hovering gives the down colour, hovering alone gives the hot colour, and
        // otherwise the normal colour is used.
        const TColor fill = held && buttonHover ? buttonColorDown
                            : buttonHover       ? buttonColorHot
                                                : buttonColor;
        RECT face{r.left + 2, r.top, r.right, r.bottom};
        HBRUSH brush = CreateSolidBrush(ColorToRGB(fill));
        FillRect(dc, &face, brush);
        DeleteObject(brush);
        HPEN edge = CreatePen(PS_SOLID, 1, ColorToRGB(buttonBorderColor));
        HGDIOBJ oldPen = SelectObject(dc, edge);
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.left, r.bottom);
        const TColor arrow = held ? buttonTextColorDown : buttonTextColor;
        HBRUSH arrowBrush = CreateSolidBrush(ColorToRGB(arrow));
        HPEN arrowPen = CreatePen(PS_SOLID, 1, ColorToRGB(arrow));
        HGDIOBJ oldBrush = SelectObject(dc, arrowBrush);
        SelectObject(dc, arrowPen);
        // A downward triangle six pixels wide and three tall, placed from the button's top-left
        // corner.
        const POINT points[3] = {{r.left + 5, r.top + 7}, {r.left + 11, r.top + 7}, {r.left + 8, r.top + 10}};
        Polygon(dc, points, 3);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(edge);
        DeleteObject(arrowBrush);
        DeleteObject(arrowPen);
    } else if (isWinXP && ThemeActive()) {
        if (HTHEME theme = OpenThemeData(FPicker->Handle(), u"combobox"); theme != nullptr) {
            DrawThemeBackground(
                theme, dc, CP_DROPDOWNBUTTON,
                ComboButtonThemeState(FPicker->Enabled(), held, FPicker->DroppedDown(), buttonHover), &r,
                nullptr);
            CloseThemeData(theme);
        }
    } else {
        DrawFrameControl(dc, &r, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (FPicker->Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
    }
    // Clips the whole button column out of dc so later drawing on it cannot paint over the button.
    ExcludeClipRect(dc, client.Right - buttonWidth - 4, 0, client.Right + 2, client.Bottom);
}

// Returns true only on the first entry of an enabled picker, so repeated enter messages do not
// repaint.
bool TPickerFrame::MouseEnter() {
    if (!FPicker->Enabled() || mouseInControl)
        return false;
    mouseInControl = true;
    return true;
}

bool TPickerFrame::MouseLeave() {
    const bool was = FPicker->Enabled() && mouseInControl;
    if (was)
        mouseInControl = false;
    // Button hover is cleared on every leave, even when disabled, so the button never stays hot.
    buttonHover = false;
    return was;
}

bool TPickerFrame::MouseMove(Integer x) {
    // The test is strict at both ends. With width 120 and a 19-pixel button, x from 102 to 119
    // counts as over the button.
    const bool hover = FPicker->Width() - buttonWidth < x && x < FPicker->Width();
    // Reports only a change, so the caller repaints just when the mouse crosses the button's edge.
    const bool changed = hover != buttonHover;
    buttonHover = hover;
    return changed;
}

// ---- TFlatDateTimePicker ----

void TFlatDateTimePicker::SetBorderStyle(TBorderStyle value) {
    FFrame.borderStyle = value;
    Invalidate();
}

void TFlatDateTimePicker::SetMetroStyle(bool value) {
    FFrame.metroStyle = value;
    Invalidate();
}

// Every colour setter goes through here so that each change repaints.
void TFlatDateTimePicker::SetFrameColor(TColor& field, TColor value) {
    field = value;
    Invalidate();
}

void TFlatDateTimePicker::MouseMove(TShiftState shift, int x, int y) {
    TDateTimePicker::MouseMove(shift, x, y);
    if (FFrame.MouseMove(x))
        Invalidate();
}

void TFlatDateTimePicker::DoEnter() {
    TDateTimePicker::DoEnter();
    // The focus flag is set before the borders are drawn, so the drawing sees the new focus.
    FFrame.hasFocus = true;
    if (!ComponentState().Contains(csDesigning))
        FFrame.DrawBorders(Metro());
}

void TFlatDateTimePicker::DoExit() {
    TDateTimePicker::DoExit();
    FFrame.hasFocus = false;
    if (!ComponentState().Contains(csDesigning))
        FFrame.DrawBorders(Metro());
}

// ---- TAsgDateTimePicker ----

TAsgDateTimePicker::TAsgDateTimePicker(TComponent* owner) : TFlatDateTimePicker(owner) {
    // Made single and then kept as none: the framework's own client edge stays the picker's border.
    FFrame.borderStyle = bsSingle;
    FFrame.borderStyle = bsNone;
    SetCtl3D(true);
}

String TAsgDateTimePicker::Version() const {
    return u"1.0.0.0";
}

// The metro look never shows at design time.
bool TAsgDateTimePicker::Metro() const {
    return FFrame.metroStyle && !ComponentState().Contains(csDesigning);
}

// For non-client paint, the framework paints first and the flat look is drawn over it. A result of
// 0 marks the message handled.
void TAsgDateTimePicker::Dispatch(TMessage& message) {
    if (message.Msg != WM_NCPAINT) {
        TFlatDateTimePicker::Dispatch(message);
        return;
    }
    TFlatDateTimePicker::Dispatch(message);
    // The flat outline is drawn only without the 3-D look and only when a border colour is set.
    if (!Ctl3D() && FFrame.borderColor != clNone && HandleAllocated()) {
        HDC dc = GetWindowDC(Handle());
        FFrame.DrawFlatOutline(dc, false);
        ReleaseDC(Handle(), dc);
    }
    if (!Enabled() && FFrame.isThemed && !FFrame.disabledBorder)
        FFrame.DrawBorders(Metro());
    if ((FFrame.focusBorderColor != clNone && Focused()) || FFrame.borderColor != clNone)
        FFrame.DrawBorders(Metro());
    message.Result = 0;
}

void TAsgDateTimePicker::WMPaint(TMessage& message) {
    TFlatDateTimePicker::WMPaint(message);
    // Painting is skipped for a 3-D picker that is not metro, for a system before Vista, or for a
    // picker without a window.
    if ((Ctl3D() && !Metro()) || !IsVistaOrLater() || !HandleAllocated())
        return;
    HDC dc = GetWindowDC(Handle());
    // A time picker has no drop-down button, so only date pickers get the strip and button. The 15
    // is the grid picker's strip offset.
    if (Metro() && Kind() != dtkTime) {
        FFrame.FillButtonStrip(dc, 15);
        FFrame.PaintButton(dc);
    }
    ReleaseDC(Handle(), dc);
    // Called after ReleaseDC, because DrawBorders takes its own window DC.
    FFrame.DrawBorders(Metro());
}

void TAsgDateTimePicker::CMMouseEnter(TMessage& message) {
    TFlatDateTimePicker::CMMouseEnter(message);
    // Designing, or an enter that changed nothing, draws nothing.
    if (ComponentState().Contains(csDesigning) || !FFrame.MouseEnter())
        return;
    FFrame.DrawBorders(Metro());
    // On 5.1 or later the whole control is also invalidated on enter, and likewise on leave below.
    if (FFrame.isWinXP)
        Invalidate();
}

void TAsgDateTimePicker::CMMouseLeave(TMessage& message) {
    TFlatDateTimePicker::CMMouseLeave(message);
    if (ComponentState().Contains(csDesigning))
        return;
    if (FFrame.MouseLeave())
        FFrame.DrawBorders(Metro());
    if (FFrame.isWinXP)
        Invalidate();
}
