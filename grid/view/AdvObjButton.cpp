// The grid's glyph button: a flat speed button with gradient looks for its states, rounded borders, a
// shadow under the glyph on hover, a split drop-down part and a check style.
#include "grid/view/AdvObjControls.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/ButtonGroups.h"
#include "platform/framework/Menus.h"
#include "platform/framework/StdButtons.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"
#include "render/VerIRID.h"
#include "widgets/AdvUtil.h"

// Registers both classes with the property system. Each Default here is the value the class treats
// as its stored default, so the defaults and the constructor's values have to be changed together.
DEFINE_CLASS(TAdvGridButtonActionLink)
DEFINE_CLASS(TAdvGridButton, PROPERTY(AllowAllUp).Default(false), PROPERTY(GroupIndex).Default(0),
             PROPERTY(Down).Default(false), PROPERTY(Glyph), PROPERTY(GlyphHot), PROPERTY(GlyphDown),
             PROPERTY(GlyphDisabled), PROPERTY(Layout).Default(blGlyphLeft), PROPERTY(Margin).Default(-1),
             PROPERTY(Spacing).Default(4), PROPERTY(Flat).Default(true), PROPERTY(ShowCaption).Default(true),
             PROPERTY(ColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorHot).Type(TypeInfoColor()).Default(TColor(0x00CAC7C7)),
             PROPERTY(ColorHotTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorDown).Type(TypeInfoColor()).Default(TColor(0x00D8D3D2)),
             PROPERTY(ColorDownTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorChecked).Type(TypeInfoColor()).Default(TColor(0x00808080)),
             PROPERTY(ColorCheckedTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(BorderDownColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(BorderHotColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(Shaded).Default(true),
             PROPERTY(Style).Default(tasButton), PROPERTY(Rounded).Default(false),
             PROPERTY(DropDownButton).Default(false), PROPERTY(AutoThemeAdapt).Default(false),
             PROPERTY(AutoXPStyle).Default(false))

namespace {

// The framework's control message that a look or theme setting changed.
constexpr UINT CM_THEMELOOKCHANGED = 0xB035;
// The width of the drop-down part at the right end.
constexpr Integer DropDownWidth = 12;

// One complete colour set for SetLook: the face, hot, down and checked colour pairs plus the down
// and hot border colours. A "To" value of clNone means a solid fill instead of a gradient.
struct PresetLook {
    TColor color, colorTo, colorHot, colorHotTo, colorDown, colorDownTo, colorChecked, colorCheckedTo;
    TColor borderDown, borderHot;
};

// Indexed by SetLook's look number, so its seven entries match the 0 to 6 range that SetLook
// accepts. A new entry also needs that bound raised.
constexpr PresetLook PresetLooks[] = {
    {0x00EDF1F1, 0x00DFEBEB, 0x00FAFCFC, 0x00E5ECED, 0x00E0E6E7, 0x00D8E0E1, 0x00FFFFFF, clNone, 0x00AF987A,
     0x00C3CECE},
    {clBtnFace, clNone, 0x00EED2C1, clNone, 0x00E2B598, clNone, 0x00E8E6E1, clNone, 0x00C56A31, 0x00C56A31},
    {0x00FDEADA, 0x00E4AE88, 0x00CCF4FF, 0x0091D0FF, 0x004E91FE, 0x008ED3FF, 0x008ED3FF, 0x0055ADFF,
     0x00000000, 0x00000000},
    {0x00CFF0EA, 0x008CC0B1, 0x00CCF4FF, 0x0091D0FF, 0x004E91FE, 0x008ED3FF, 0x008ED3FF, 0x0055ADFF,
     0x00000000, 0x00000000},
    {0x00ECE2E1, 0x00B39698, 0x00CCF4FF, 0x0091D0FF, 0x004E91FE, 0x008ED3FF, 0x008ED3FF, 0x0055ADFF,
     0x00000000, 0x00000000},
    {clBtnFace, clNone, clBtnFace, clNone, 0x00D8D3D2, clNone, 0x00CAC7C7, clNone, clNone, clNone},
    {0x00CAFFFF, 0x00A6FFFF, 0x00A8F0FD, 0x007CE9FC, 0x004DE0FB, 0x007AE9FC, 0x00B5E6F2, 0x009CDDED,
     0x00808080, 0x00808080},
};

// A negative amount shrinks the rectangle. For example, Inflated((0,0,22,23), -1) gives
// (1,1,21,22).
TRect Inflated(const TRect& r, Integer by) {
    return TRect(r.Left - by, r.Top - by, r.Right + by, r.Bottom + by);
}

// Draws bitmap with its bottom-left pixel's colour transparent.
void DrawGlyph(TCanvas* canvas, TBitmap* bitmap, const TPoint& position) {
    // An empty or missing glyph draws nothing. The copy is needed because SetTransparent would
    // otherwise change the caller's bitmap.
    if (bitmap == nullptr || bitmap->Empty())
        return;
    TBitmap piece;
    piece.Assign(bitmap);
    piece.SetTransparent(true);
    canvas->Draw(position.X, position.Y, &piece);
}

} // namespace

// Splits the rectangle into steps bands along one axis, each filled with a colour interpolated per
// channel. For example, a height of 23 with 16 steps gives bands about 1.44 pixels apart and 2
// pixels tall; band 5 starts at Top + 7. Band i gets from + i/steps of the difference, so the last
// band stops one step short of toColor. When frameColor is clNone, no outline is drawn.
void DrawButtonGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, const TRect& rect,
                        Integer steps, TColor frameColor) {
    if (steps <= 0)
        steps = 1;
    const COLORREF from = ColorToRGB(fromColor);
    const COLORREF to = ColorToRGB(toColor);
    const Integer extent = horizontal ? rect.Width() : rect.Height();
    const double band = static_cast<double>(extent) / steps;
    const Integer length = static_cast<Integer>(std::nearbyint(band)) + 1;
    const Integer far = horizontal ? rect.Right : rect.Bottom;
    for (Integer i = 0; i < steps; ++i) {
        TColor color = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const double c1 = static_cast<double>((from >> shift) & 0xFF);
            const double c2 = static_cast<double>((to >> shift) & 0xFF);
            color |= static_cast<TColor>(std::nearbyint(c1 + i * (c2 - c1) / steps)) << shift;
        }
        canvas->Pen()->SetColor(color);
        canvas->Brush()->SetColor(color);
        const Integer start =
            (horizontal ? rect.Left : rect.Top) + static_cast<Integer>(std::nearbyint(i * band));
        const Integer end = std::min(start + length, far);
        if (horizontal)
            canvas->Rectangle(start, rect.Top, end, rect.Bottom);
        else
            canvas->Rectangle(rect.Left, start, rect.Right, end);
    }
    if (frameColor == clNone)
        return;
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(frameColor);
    canvas->Rectangle(rect);
    canvas->Brush()->SetStyle(bsSolid);
}

// The button is 22 by 23 by default. Only the main glyph's OnChange repaints; the hot, down and
// disabled glyphs are drawn as they are at paint time.
TAdvGridButton::TAdvGridButton(TComponent* owner)
    : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()),
      FGlyphDisabled(std::make_unique<TBitmap>()), FGlyphHot(std::make_unique<TBitmap>()),
      FGlyphDown(std::make_unique<TBitmap>()), FGlyphShade(std::make_unique<TBitmap>()) {
    FIsComCtl6 = IsComCtl6OrLater();
    SetBounds(0, 0, 22, 23);
    FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
    FGlyph->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
    SetParentFont(true);
    SetColor(clBtnFace);
}

TAdvGridButton::~TAdvGridButton() = default;

void TAdvGridButton::GlyphChanged(TObject*) {
    Invalidate();
}

// Check style skips the group logic: it stores the value and repaints. For other styles, a button
// with group index 0 can never stay down.
void TAdvGridButton::SetDown(bool value) {
    if (FGroupIndex == 0 && FStyle == tasButton)
        value = false;
    if (FStyle == tasCheck) {
        FDown = value;
        Repaint();
        return;
    }
    if (value == FDown)
        return;
    // The down button of a group that must keep one down stays down.
    if (FDown && !FAllowAllUp)
        return;
    // Pressing sets the exclusive state and broadcasts to the group, which raises the other
    // buttons. Releasing only repaints this button.
    FDown = value;
    if (value) {
        if (FState == bsUp)
            Invalidate();
        FState = bsExclusive;
        UpdateExclusive();
    } else {
        FState = bsUp;
        Repaint();
    }
}

void TAdvGridButton::SetGroupIndex(Integer value) {
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    UpdateExclusive();
}

void TAdvGridButton::SetAllowAllUp(bool value) {
    if (FAllowAllUp == value)
        return;
    FAllowAllUp = value;
    UpdateExclusive();
}

// A disabled glyph is made only when none is set yet, so a glyph assigned earlier by the caller is
// kept. The shade is not rebuilt while loading, because Loaded builds it once the properties are
// in.
void TAdvGridButton::SetGlyph(TBitmap* value) {
    FGlyph->Assign(value);
    if (FGlyphDisabled->Empty() && !FGlyph->Empty()) {
        // The disabled glyph is a light grey picture of the glyph's brightness.
        TBitmap grey;
        grey.Assign(FGlyph.get());
        TCanvas* canvas = grey.Canvas();
        for (Integer y = 0; y < grey.Height(); ++y)
            for (Integer x = 0; x < grey.Width(); ++x) {
                const COLORREF rgb = ColorToRGB(canvas->Pixels(x, y));
                const Integer sum =
                    static_cast<Integer>((rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF));
                // Maps brightness onto 96 to 223. White gives a sum of 765, then 255, then 96 +
                // 127 = 223; black gives 96.
                const Integer level = 96 + static_cast<Integer>(std::nearbyint(sum / 3.0)) / 2;
                canvas->SetPixels(x, y, static_cast<TColor>(level | (level << 8) | (level << 16)));
            }
        FGlyphDisabled->Assign(&grey);
    }
    if (FShaded && !ComponentState().Contains(csLoading))
        BuildShade();
    Invalidate();
}

// The shade is the glyph's outline in one flat colour. DrawContent draws it offset under the hot
// glyph, so it must be rebuilt after every glyph change.
void TAdvGridButton::BuildShade() {
    FGlyphShade->Assign(FGlyph.get());
    if (FGlyphShade->Empty())
        return;
    TCanvas* canvas = FGlyphShade->Canvas();
    // The bottom-left pixel is the transparent colour, the same pixel DrawGlyph treats as
    // transparent. That keeps the shade's background transparent as well.
    const TColor transparent = canvas->Pixels(0, FGlyphShade->Height() - 1);
    for (Integer y = 0; y < FGlyphShade->Height(); ++y)
        for (Integer x = 0; x < FGlyphShade->Width(); ++x)
            if (canvas->Pixels(x, y) != transparent)
                canvas->SetPixels(x, y, 0x00808080);
}

void TAdvGridButton::SetLayout(TButtonLayout value) {
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

// Values below -1 are ignored, so -1 is the smallest margin CalcButtonLayout receives.
void TAdvGridButton::SetMargin(Integer value) {
    if (FMargin == value || value < -1)
        return;
    FMargin = value;
    Invalidate();
}

void TAdvGridButton::SetSpacing(Integer value) {
    if (FSpacing == value)
        return;
    FSpacing = value;
    Invalidate();
}

void TAdvGridButton::SetFlat(bool value) {
    if (FFlat == value)
        return;
    FFlat = value;
    Invalidate();
}

void TAdvGridButton::SetShowCaption(bool value) {
    if (FShowCaption == value)
        return;
    FShowCaption = value;
    Invalidate();
}

void TAdvGridButton::SetColorTo(TColor value) {
    FColorTo = value;
    Invalidate();
}

void TAdvGridButton::SetColorChecked(TColor value) {
    FColorChecked = value;
    Invalidate();
}

void TAdvGridButton::SetColorCheckedTo(TColor value) {
    FColorCheckedTo = value;
    Invalidate();
}

void TAdvGridButton::SetBorderColor(TColor value) {
    FBorderColor = value;
    Invalidate();
}

// This only rebuilds the shade and does not repaint. Turning shading off just stops DrawContent
// from drawing the old shade.
void TAdvGridButton::SetShaded(bool value) {
    FShaded = value;
    if (value && !ComponentState().Contains(csLoading))
        BuildShade();
}

void TAdvGridButton::SetStyle(TAdvGridButtonStyle value) {
    FStyle = value;
    Invalidate();
}

void TAdvGridButton::SetRounded(bool value) {
    FRounded = value;
    Invalidate();
}

void TAdvGridButton::SetDropDownButton(bool value) {
    FDropDownButton = value;
    Invalidate();
}

// Registers for free notification so Notification can clear the pointer when the menu is
// destroyed. The old menu is unregistered first.
void TAdvGridButton::SetDropDownMenu(TPopupMenu* value) {
    if (FDropDownMenu == value)
        return;
    if (FDropDownMenu != nullptr)
        FDropDownMenu->RemoveFreeNotification(this);
    FDropDownMenu = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

void TAdvGridButton::SetAutoThemeAdapt(bool value) {
    FAutoThemeAdapt = value;
    if (value)
        ApplyThemeLook();
}

// Writes the colour fields directly, then repaints once. Border colour is cleared, the button is
// made flat, and only look 0 is rounded. Look numbers outside 0 to 6 are ignored.
void TAdvGridButton::SetLook(Integer look) {
    if (look < 0 || look > 6)
        return;
    const PresetLook& preset = PresetLooks[look];
    SetColor(preset.color);
    FColorTo = preset.colorTo;
    FColorHot = preset.colorHot;
    FColorHotTo = preset.colorHotTo;
    FColorDown = preset.colorDown;
    FColorDownTo = preset.colorDownTo;
    FColorChecked = preset.colorChecked;
    FColorCheckedTo = preset.colorCheckedTo;
    FBorderDownColor = preset.borderDown;
    FBorderHotColor = preset.borderHot;
    FBorderColor = clNone;
    FFlat = true;
    FRounded = look == 0;
    Invalidate();
}

// Maps the colour scheme number 1, 2 or 3 to looks 2, 3 or 4. Any other value, including no
// scheme, gives look 1.
void TAdvGridButton::ApplyThemeLook() {
    switch (CurrentXPColorScheme()) {
    case 1:
        SetLook(2);
        break;
    case 2:
        SetLook(3);
        break;
    case 3:
        SetLook(4);
        break;
    default:
        SetLook(1);
        break;
    }
}

// Shade and theme work is held back during loading by the setters, and is done here once, after
// every property has been read.
void TAdvGridButton::Loaded() {
    TGraphicControl::Loaded();
    if (FShaded)
        BuildShade();
    if (FAutoThemeAdapt)
        ApplyThemeLook();
}

// Clears the drop-down menu pointer if that menu is being removed, so MouseDown never opens a
// freed menu.
void TAdvGridButton::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == FDropDownMenu)
        FDropDownMenu = nullptr;
}

void TAdvGridButton::UpdateExclusive() {
    BroadcastButtonPressed(this, FGroupIndex);
}

// Handles the group broadcast sent by UpdateExclusive. A null result from PressedGroupButton means
// the message is not for this group or came from this button.
void TAdvGridButton::CMButtonPressed(TMessage& message) {
    // Other buttons of the same group index (speed buttons among them) may broadcast too.
    TAdvGridButton* sender = PressedGroupButton(message, FGroupIndex, this);
    if (sender == nullptr)
        return;
    // Only one button of a group stays down: the new one raises this one and clears its linked
    // action's Checked state.
    if (sender->FDown && FDown) {
        FDown = false;
        FState = bsUp;
        if (auto* action = dynamic_cast<TCustomAction*>(Action()))
            action->SetChecked(false);
        Invalidate();
    }
    // AllowAllUp is copied from the sender, so the whole group follows the last pressed button's
    // setting.
    FAllowAllUp = sender->FAllowAllUp;
}

// The button-pressed message and a matched accelerator end here. Every other message still reaches
// the base class after the cases below.
void TAdvGridButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_BUTTONPRESSED:
        CMButtonPressed(message);
        return;
    case CM_DIALOGCHAR:
        // The accelerator acts only while the button can be seen and used, and Result 1 tells the
        // dialog the key was used.
        if (IsAccel(static_cast<Word>(message.WParam), Caption()) && Enabled() && Visible() &&
            Parent() != nullptr && Parent()->Showing()) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // LParam 0: the button's own enter or leave.
        if (message.LParam == 0) {
            if (message.Msg == CM_MOUSEENTER)
                MouseEntered();
            else
                MouseLeft();
        }
        break;
    case WM_THEMECHANGED:
    case CM_THEMELOOKCHANGED:
        if (FAutoThemeAdapt)
            ApplyThemeLook();
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(message);
}

// Hot tracking is refused while any window holds the mouse capture or automatic dragging is set.
// OnMouseEnter still fires in those cases.
void TAdvGridButton::MouseEntered() {
    if (Enabled() && DragMode() != dmAutomatic && GetCapture() == nullptr) {
        FMouseInside = true;
        Repaint();
    }
    if (OnMouseEnter)
        OnMouseEnter(this);
}

// While the left button is held, the button keeps its hot state until the release.
void TAdvGridButton::MouseLeft() {
    if (!FDragging) {
        FMouseInside = false;
        Invalidate();
    }
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Compares the real cursor position with FMouseInside. This catches an enter that MouseEntered
// refused earlier because of capture, and a leave missed during a press. Only flat, enabled,
// parented buttons track.
void TAdvGridButton::UpdateTracking() {
    if (!FFlat || !Enabled() || Parent() == nullptr)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint local = ScreenToClient(TPoint(cursor));
    const bool inside = local.X >= 0 && local.X < Width() && local.Y >= 0 && local.Y < Height();
    if (inside != FMouseInside) {
        if (inside)
            MouseEntered();
        else
            MouseLeft();
    }
}

// A press in the drop-down part shows no pressed state and leaves FDragging unset, so MouseUp
// ignores it. Any other left press starts the drag that MouseMove and MouseUp follow.
void TAdvGridButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    // With a width of 22, the drop-down part covers x values from 10 upward.
    if (FDropDownButton && x >= Width() - DropDownWidth) {
        FState = bsUp;
        if (OnDropDown)
            OnDropDown(this);
        if (FDropDownMenu != nullptr) {
            // Opens the menu at the button's bottom-left corner in screen coordinates.
            const TPoint corner = ClientToScreen(TPoint(0, Height()));
            FDropDownMenu->Popup(corner.X, corner.Y);
        }
        return;
    }
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    if (FStyle == tasCheck) {
        FState = bsDown;
        Repaint();
    }
    FDragging = true;
}

void TAdvGridButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (FDragging) {
        const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
        TButtonState state = inside ? bsDown : bsUp;
        // A button that is already down keeps its down look while the pointer moves away. Check
        // style shows bsDown, group buttons show bsExclusive.
        if (FDown)
            state = FStyle == tasCheck ? bsDown : bsExclusive;
        if (state != FState) {
            FState = state;
            Invalidate();
        }
    } else if (!FMouseInside) {
        // Without a drag and while not hot, each move rechecks the cursor, so hovering starts even
        // when the enter message was refused.
        UpdateTracking();
    }
}

// Releasing outside cancels the press: no toggle and no Click.
void TAdvGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!FDragging)
        return;
    FDragging = false;
    const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
    // A grouped button outside check style only springs back up. A check-style button toggles when
    // released inside.
    if (FGroupIndex == 0) {
        FState = bsUp;
        // A release outside the button takes the press back, also for the check style.
        if (FStyle == tasCheck && inside)
            SetDown(!FDown);
        if (inside)
            Invalidate();
    } else if (inside) {
        // SetDown may refuse to raise a down button when AllowAllUp is false, so the Repaint tests
        // FDown after the call.
        SetDown(!FDown);
        if (FDown)
            Repaint();
    } else if (FDown) {
        // Outside the button, a down group button returns to its exclusive look after MouseMove
        // showed it up.
        FState = bsExclusive;
        Repaint();
    }
    if (inside)
        Click();
    // Resyncs the hot state, because the pointer may have left during the press.
    UpdateTracking();
}

TClass TAdvGridButton::GetActionLinkClass() {
    return TAdvGridButtonActionLink::StaticClass();
}

// ---- TAdvGridButtonActionLink ----

void TAdvGridButtonActionLink::AssignClient(TObject* client) {
    TControlActionLink::AssignClient(client);
    FButton = static_cast<TAdvGridButton*>(client);
}

// Checked is passed on only for grouped buttons that allow all up, and only while the button's
// Down still matches the action.
bool TAdvGridButtonActionLink::IsCheckedLinked() {
    auto* action = dynamic_cast<TCustomAction*>(FAction);
    return TControlActionLink::IsCheckedLinked() && FButton->GroupIndex() != 0 && FButton->AllowAllUp() &&
           FButton->Down() == action->Checked();
}

bool TAdvGridButtonActionLink::IsGroupIndexLinked() {
    auto* action = dynamic_cast<TCustomAction*>(FAction);
    return TControlActionLink::IsGroupIndexLinked() && FButton != nullptr &&
           FButton->GroupIndex() == action->GroupIndex();
}

// Forwards to SetDown only when IsCheckedLinked holds, so the action cannot change a button
// outside that case.
void TAdvGridButtonActionLink::SetChecked(bool value) {
    if (IsCheckedLinked())
        FButton->SetDown(value);
}

void TAdvGridButtonActionLink::SetGroupIndex(Integer value) {
    if (IsGroupIndexLinked())
        FButton->SetGroupIndex(value);
}

// The double-click event is raised only while the button is down.
void TAdvGridButton::WMLButtonDblClk(TMessage& message) {
    TGraphicControl::WMLButtonDblClk(message);
    if (FDown)
        DblClick();
}

// Paint also fixes the state before drawing. A disabled control is forced to bsDisabled and any
// drag ends. When it is enabled again, it goes back to exclusive or up, and a down check box
// always paints as bsDown.
void TAdvGridButton::Paint() {
    TCanvas* canvas = Canvas();
    const bool designing = ComponentState().Contains(csDesigning);
    if (!Enabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
    if (FStyle == tasCheck && FDown)
        FState = bsDown;
    canvas->Font()->Assign(Font());
    const bool hot = FMouseInside && Enabled() && !designing;
    const bool down = FState == bsDown || FState == bsExclusive;

    TRect r = ClientRect();
    if (FFlat) {
        // Without a down-border colour, or for rounded buttons, the face is inset by one pixel.
        // That leaves room for the rounded outline drawn at r inflated by one.
        if (FBorderDownColor == clNone || FRounded)
            r = Inflated(r, -1);
        TColor fill = Color();
        TColor fillTo = FColorTo;
        TColor border = down ? FBorderDownColor : FBorderColor;
        // Hot colours are chosen in this order: checked and not pressing, then pressed, then plain
        // hot. When not hot, only a down check box changes from the normal face.
        if (hot) {
            if (FStyle == tasCheck && FDown && !FDragging) {
                fill = FColorChecked;
                fillTo = FColorCheckedTo;
                border = FBorderDownColor;
            } else if (down) {
                fill = FColorDown;
                fillTo = FColorDownTo;
                border = FBorderDownColor;
            } else {
                fill = FColorHot;
                fillTo = FColorHotTo;
                border = FBorderHotColor;
            }
        } else if (FStyle == tasCheck && FDown) {
            fill = FColorChecked;
            fillTo = FColorCheckedTo;
            border = FBorderDownColor;
        }
        const bool checkedLook = FStyle == tasCheck && FDown;
        // A solid fill is outlined only when hot or checked. A rounded button, or one with no
        // border colour, gets a pen in the face colour, so Rectangle leaves no visible frame.
        if (fillTo == clNone) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(fill);
            if (hot || checkedLook) {
                canvas->Pen()->SetColor(border != clNone && !FRounded ? border : fill);
                canvas->Rectangle(r);
            } else {
                canvas->FillRect(r);
            }
        } else {
            // Rounded buttons pass no frame to the gradient, because their outline is the round
            // rectangle drawn below.
            DrawButtonGradient(canvas, fill, fillTo, false, r, 16, FRounded ? clNone : border);
        }
        // When hot, a rounded outline and the drop-down separator line are drawn. When not hot,
        // only BorderColor is drawn, and not on the checked look.
        if (hot) {
            if (FRounded && border != clNone) {
                canvas->Brush()->SetStyle(bsClear);
                canvas->Pen()->SetColor(border);
                canvas->RoundRect(Inflated(r, 1), 8, 8);
                canvas->Brush()->SetStyle(bsSolid);
            }
            // The separator is at Width - 12, the left edge of the part MouseDown treats as the
            // drop-down.
            if (FDropDownButton && border != clNone) {
                canvas->Pen()->SetColor(border);
                canvas->MoveTo(Width() - DropDownWidth, r.Top);
                canvas->LineTo(Width() - DropDownWidth, r.Bottom);
            }
        } else if (FBorderColor != clNone && !checkedLook) {
            canvas->Brush()->SetStyle(bsClear);
            canvas->Pen()->SetColor(FBorderColor);
            if (FRounded)
                canvas->RoundRect(Inflated(r, 1), 8, 8);
            else
                canvas->Rectangle(r);
            canvas->Brush()->SetStyle(bsSolid);
        }
        // The content area is inset one more pixel inside the border.
        r = Inflated(r, -1);
    } else {
        HTHEME theme = nullptr;
        // The theme API is used only when its entry points were found and a theme is active.
        // Otherwise a classic push frame is drawn.
        if (IsWinXPOrLater() && FAutoXPStyle && FIsComCtl6 && VerIRID::IsThemeActive != nullptr &&
            VerIRID::IsThemeActive() && VerIRID::OpenThemeData != nullptr)
            theme = VerIRID::OpenThemeData(nullptr, u"button");
        if (theme != nullptr) {
            RECT rect = r;
            VerIRID::DrawThemeBackground(theme, canvas->Handle(), BP_PUSHBUTTON,
                                         down  ? PBS_PRESSED
                                         : hot ? PBS_HOT
                                               : PBS_NORMAL,
                                         &rect, nullptr);
            VerIRID::CloseThemeData(theme);
        } else {
            RECT rect = r;
            DrawFrameControl(canvas->Handle(), &rect, DFC_BUTTON,
                             DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? DFCS_PUSHED : 0));
            // DFCS_ADJUSTRECT has shrunk the rectangle to the frame's inside, and the content is
            // laid out there.
            r = rect;
        }
    }

    // A button held down in its group shows the checked colours under its content.
    if (FState == bsExclusive && !(FFlat && hot)) {
        // A flat hot button keeps its hot colours instead. Inflated by one, this fill covers the
        // area of the flat face again.
        if (FColorCheckedTo == clNone) {
            canvas->Brush()->SetColor(FColorChecked);
            canvas->FillRect(Inflated(r, 1));
        } else {
            DrawButtonGradient(canvas, FColorChecked, FColorCheckedTo, false, Inflated(r, 1), 16, clNone);
        }
    }
    // r is the inside area, without the border.
    DrawContent(canvas, r, hot);
}

void TAdvGridButton::DrawContent(TCanvas* canvas, const TRect& rect, bool hot) {
    TRect content = rect;
    const bool down = FState == bsDown || FState == bsExclusive;
    // Only raised, non-flat buttons at run time move their content by one pixel when pressed.
    TPoint offset = down && !FFlat && !ComponentState().Contains(csDesigning) ? TPoint(1, 1) : TPoint(0, 0);
    // With a height of 23 and a width of 22, the middle is 11 and the triangle is (14,10),
    // (18,10), (16,12). Content then loses the 12-pixel drop-down part.
    if (FDropDownButton) {
        const Integer middle = Height() / 2;
        const TColor color = Font()->Color();
        canvas->Pen()->SetColor(color);
        canvas->Brush()->SetColor(color);
        canvas->Polygon({TPoint(Width() - 8, middle - 1), TPoint(Width() - 4, middle - 1),
                         TPoint(Width() - 6, middle + 1)});
        content.Right -= DropDownWidth;
    }

    const String caption = FShowCaption ? Caption() : String();
    TBitmap* glyph = FGlyph.get();
    // Glyphs are chosen in this order: hot, then down, then disabled. Each falls back to the main
    // glyph when empty.
    if (hot && !FGlyphHot->Empty())
        glyph = FGlyphHot.get();
    else if (down && !FGlyphDown->Empty())
        glyph = FGlyphDown.get();
    else if (FState == bsDisabled && !FGlyphDisabled->Empty())
        glyph = FGlyphDisabled.get();
    const TSize glyphSize = glyph->Empty() ? TSize{} : TSize{glyph->Width(), glyph->Height()};
    const TSize textSize = caption.empty() ? TSize{} : canvas->TextExtent(caption);
    TButtonLayout layout = FLayout;
    // Right-to-left reading swaps the glyph between left and right. Top and bottom layouts are
    // kept.
    if (UseRightToLeftReading()) {
        if (layout == blGlyphLeft)
            layout = blGlyphRight;
        else if (layout == blGlyphRight)
            layout = blGlyphLeft;
    }
    const TButtonLayoutResult where =
        CalcButtonLayout(content, offset, glyphSize, textSize, layout, FMargin, FSpacing);
    // Without a caption, the glyph goes at the content's top-left corner (plus the press offset),
    // and CalcButtonLayout's glyph position is not used.
    TPoint glyphPos =
        caption.empty() ? TPoint(content.Left + offset.X, content.Top + offset.Y) : where.glyphPos;

    // When hot, the glyph rises one pixel up and left. The shade is drawn first, one pixel down
    // and right of the glyph's resting place, so the glyph covers part of it.
    const bool shade = FFlat && hot && Enabled() && FShaded && !FDown;
    if (shade) {
        glyphPos = TPoint(glyphPos.X - 1, glyphPos.Y - 1);
        const TPoint shadePos = caption.empty() ? glyphPos : TPoint(glyphPos.X + 2, glyphPos.Y + 2);
        DrawGlyph(canvas, FGlyphShade.get(), shadePos);
    }
    DrawGlyph(canvas, glyph, glyphPos);

    if (caption.empty())
        return;
    canvas->Brush()->SetStyle(bsClear);
    HDC dc = canvas->Handle();
    const UINT format =
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | (UseRightToLeftReading() ? DT_RTLREADING : 0);
    RECT text = where.textBounds;
    // Disabled text is drawn twice: once in highlight colour one pixel down and right, then in
    // shadow colour on top, which gives an engraved look.
    if (FState == bsDisabled) {
        RECT shifted{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &shifted, format);
        SetTextColor(dc, ColorToRGB(clBtnShadow));
    } else {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
    }
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format);
    canvas->Brush()->SetStyle(bsSolid);
}
