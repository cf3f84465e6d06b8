// The grid's styled combo box, and the painting its sibling in the controls shares.
#include "widgets/AsgCombo.h"

#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"
#include "render/ComboHover.h"
#include "widgets/EditLabel.h"

using namespace AsgCombo;

// Registers three combo classes and the published properties and defaults of the concrete one,
// then supplies free painting helpers shared with a sibling control and a two-level combo built on
// them. TCustomStyledCombo keeps the button width, the label font, the border colours and the
// mouse-hover flags, and redraws the frame through DrawFrame after each WM_NCPAINT when a special
// border applies; TAsgCustomCombo supplies DrawFrame, label placement and focus colouring. Client
// painting runs WMPaint, then DrawDropButton and PaintDropButton, then PaintWindow, then
// DrawFrame, PaintFrame and PaintComboFrame, with ExcludeClipRect keeping later steps off the
// button. The label is a separate TLabel created on the first caption set and placed beside the
// combo by UpdateLabel whenever bounds, parent, font or label settings change. Loaded restores the
// colour that SetColor captured while streaming, then calls Init so the colour used to undo focus
// colouring is the final one.
DEFINE_CLASS(TCustomStyledCombo)
DEFINE_CLASS(TAsgCustomCombo)
DEFINE_CLASS(TAsgComboBox, PROPERTY(AutoFocus).Default(false),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(ButtonWidth),
             PROPERTY(DisabledBorder).Default(true), PROPERTY(DropWidth).Default(0),
             PROPERTY(Etched).Default(false), PROPERTY(Flat).Default(false),
             PROPERTY(FlatLineColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FlatParentColor).Default(true), PROPERTY(FocusBorder).Default(false),
             PROPERTY(FocusBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FocusColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(FocusLabel).Default(false),
             PROPERTY(LabelCaption), PROPERTY(LabelPosition).Default(lpLeftTop),
             PROPERTY(LabelMargin).Default(4), PROPERTY(LabelTransparent).Default(false),
             PROPERTY(LabelAlwaysEnabled).Default(false), PROPERTY(LabelFont),
             PROPERTY(Color).Type(TypeInfoColor()).Default(clWindow), PROPERTY(Style).Default(csDropDown),
             PROPERTY(Items), PROPERTY(ItemIndex).Default(-1), PROPERTY(DropDownCount).Default(8),
             PROPERTY(Sorted).Default(false), PROPERTY(AutoComplete).Default(true),
             PROPERTY(MaxLength).Default(0), EVENT(OnChange), EVENT(OnSelect), EVENT(OnDropDown),
             EVENT(OnCloseUp), EVENT(OnDropUp))

// ---- Shared painting ----

int ComboButtonThemeState(bool enabled, bool held, bool dropped, bool hover) {
    // The order of tests matters: disabled wins over everything, pressed needs the button both
    // held and dropped, and hot needs hover with neither held nor dropped, so hovering over an
    // open list returns the normal state.
    if (!enabled)
        return CBXS_DISABLED;
    if (held && dropped)
        return CBXS_PRESSED;
    if (!held && hover && !dropped)
        return CBXS_HOT;
    return CBXS_NORMAL;
}

// The high bit 0x8000 of GetAsyncKeyState is set while the key is down at the moment of the call,
// so either the left or the right mouse button counts as held.
bool ComboMouseButtonHeld() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 || (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}

// The body is filled with pen and brush both in the fill colour, so it has no contrasting outline.
// It is shifted one pixel left and inset one pixel top and bottom, and its left side gets a line
// in the border colour.
void PaintComboColourButton(HDC dc, const RECT& r, TColor fill, TColor border, TColor arrow) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(fill));
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(fill));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, r.left - 1, r.top + 1, r.right - 1, r.bottom - 1);
    HPEN edge = CreatePen(PS_SOLID, 1, ColorToRGB(border));
    SelectObject(dc, edge);
    MoveToEx(dc, r.left - 1, r.top + 1, nullptr);
    LineTo(dc, r.left - 1, r.bottom - 1);
    HBRUSH arrowBrush = CreateSolidBrush(ColorToRGB(arrow));
    HPEN arrowPen = CreatePen(PS_SOLID, 1, ColorToRGB(arrow));
    SelectObject(dc, arrowBrush);
    SelectObject(dc, arrowPen);
    // Fixed offsets give a small down-pointing triangle that does not scale with the button: for
    // r.left 0 and r.top 0 the points are (4,7), (10,7) and (7,10).
    const POINT points[3] = {{r.left + 4, r.top + 7}, {r.left + 10, r.top + 7}, {r.left + 7, r.top + 10}};
    Polygon(dc, points, 3);
    // The original objects go back into the DC before the five created objects are deleted,
    // because GDI objects should not be deleted while still selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    for (HGDIOBJ object :
         {HGDIOBJ(brush), HGDIOBJ(pen), HGDIOBJ(edge), HGDIOBJ(arrowBrush), HGDIOBJ(arrowPen)})
        DeleteObject(object);
}

namespace {

// FrameRect paints a one-pixel border inside r; the temporary brush is deleted straight after.
void FrameWith(HDC dc, const RECT& r, TColor color) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

// Each test returns after it paints, so the first match wins: a disabled themed control without
// DisabledBorder gets a fixed colour, then the focus colour while focused, then BorderColor. If
// only a focus border colour is set and the control is not focused, nothing is painted.
void PaintComboFrame(HDC dc, RECT r, const TComboFrameLook& look) {
    if (!look.enabled && look.themed && !look.disabledBorder) {
        FrameWith(dc, r, static_cast<TColor>(0xB99D7F));
        return;
    }
    if (look.focused && look.focusBorderColor != clNone) {
        FrameWith(dc, r, look.focusBorderColor);
        return;
    }
    if (look.borderColor != clNone) {
        FrameWith(dc, r, look.borderColor);
        return;
    }
    if (look.focusBorderColor != clNone)
        return;
    // Hot uses the button-face colour for the outer ring, otherwise the parent's colour so the
    // frame blends into its surroundings.
    const TColor outer = look.hot ? clBtnFace : look.parentColor;
    if (look.hot) {
        // BF_ADJUST shrinks r past the one-pixel sunken edge, and the later InflateRect shrinks it
        // again, so in this branch r ends two pixels inside the window edge.
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        FrameWith(dc, r, outer);
        InflateRect(&r, -1, -1);
        FrameWith(dc, r, look.color);
    } else {
        // Example with a window 100 wide and buttonWidth 19: the outer ring spans 0 to 100, the
        // second ring 1 to 80 so it stops short of the button, and the third ring, in the
        // control's own colour, 2 to 79.
        FrameWith(dc, r, outer);
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        inner.right -= look.buttonWidth;
        FrameWith(dc, inner, outer);
        InflateRect(&inner, -1, -1);
        FrameWith(dc, inner, look.color);
    }
    // The flat underline runs along the bottom row at height - 1 and stops just left of the drop
    // button. In the hot branch r.left - 2 is the window's left edge again.
    if (look.flat && look.flatLineColor != clNone) {
        HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(look.flatLineColor));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, r.left - 2, look.height - 1, nullptr);
        LineTo(dc, r.right - look.buttonWidth - 1, look.height - 1);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

// Disabling saves the current colour and ParentColor and switches to the parent's colour; enabling
// puts ParentColor back before Color. The saved pair is only meaningful after a disable, and
// SetEnabled calls this only when the state really changes.
void SwapFlatComboColours(TControl* combo, bool enabling, TColor& oldColor, bool& oldParentColor) {
    if (!enabling) {
        oldColor = combo->Color();
        oldParentColor = combo->ParentColor();
        combo->SetParentColor(true);
    } else {
        combo->SetParentColor(oldParentColor);
        combo->SetColor(oldColor);
    }
}

// The label is given the combo as owner but the combo's parent as parent, so it sits beside the
// combo rather than inside it. When the combo has no parent yet, UpdateLabel does nothing until
// SetParent supplies one.
TLabel* CreateComboLabel(TWinControl* combo, TFont* font) {
    auto* label = new TLabel(combo);
    label->SetParent(combo->Parent());
    label->SetFocusControl(combo);
    label->Font()->Assign(font);
    label->SetParentFont(combo->ParentFont());
    return label;
}

// ---- TCustomStyledCombo ----

TCustomStyledCombo::TCustomStyledCombo(TComponent* owner)
    : TCustomComboBox(owner), FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 2),
      FLabelFont(std::make_unique<TFont>()), FIsThemed(IsComCtl6OrLater()) {
    // The initial button width is the system scroll-bar width plus 2, set without the 14 to 32
    // range check that SetButtonWidth applies. Every change to the label font re-places the label.
    FLabelFont->OnChange = [this](TObject*) { LabelFontChanged(); };
}

// Only detaches the label from the parent window. The label object is not deleted here.
TCustomStyledCombo::~TCustomStyledCombo() {
    if (FLabel != nullptr)
        FLabel->SetParent(nullptr);
}

void TCustomStyledCombo::SetButtonWidth(Integer value) {
    // Widths outside 14 to 32 are silently ignored and cause no repaint.
    if (value < 14 || value > 32)
        return;
    FButtonWidth = value;
    Invalidate();
}

// The width is stored even when it is not positive. Without a handle no message is sent, but
// CreateWnd and Loaded send it again.
void TCustomStyledCombo::SetDropWidth(Integer value) {
    FDropWidth = value;
    if (value > 0 && HandleAllocated())
        SendMessageW(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(value), 0);
}

void TCustomStyledCombo::SetBorderColor(TColor value) {
    if (FBorderColor == value)
        return;
    FBorderColor = value;
    // A wParam of 1 asks for the whole non-client area, which Dispatch then finishes with
    // DrawFrame.
    if (HandleAllocated())
        SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

void TCustomStyledCombo::SetFlatLineColor(TColor value) {
    FFlatLineColor = value;
    Invalidate();
}

void TCustomStyledCombo::SetFlatParentColor(bool value) {
    FFlatParentColor = value;
    Invalidate();
}

void TCustomStyledCombo::SetEnabled(bool value) {
    const bool changed = value != Enabled();
    // The colour swap runs before the base SetEnabled, so the colour it saves is the one the
    // enabled control showed.
    if (changed && FFlat && !ComponentState().Contains(csLoading))
        SwapFlatComboColours(this, value, FOldColor, FOldParentColor);
    TCustomComboBox::SetEnabled(value);
    const TComponentState state = ComponentState();
    // While the control is loading or being designed, the label is not updated here; Loaded sets
    // the label's enabled state instead.
    if (!changed || state.Contains(csLoading) || state.Contains(csDesigning) || FLabel == nullptr)
        return;
    if (!FLabelAlwaysEnabled)
        FLabel->SetEnabled(value);
    UpdateLabel();
}

void TCustomStyledCombo::CMVisibleChanged(TMessage& message) {
    TCustomComboBox::CMVisibleChanged(message);
    if (FLabel != nullptr)
        FLabel->SetVisible(Visible());
}

// ---- The label ----

String TCustomStyledCombo::LabelCaption() const {
    // Reading the caption never creates the label; an empty string stands for no label.
    return FLabel != nullptr ? FLabel->Caption() : String();
}

void TCustomStyledCombo::SetLabelCaption(const String& value) {
    // Any caption, even an empty one, creates the label on first use.
    if (FLabel == nullptr)
        FLabel = CreateComboLabel(this, FLabelFont.get());
    FLabel->SetCaption(value);
    UpdateLabel();
}

void TCustomStyledCombo::SetLabelMargin(Integer value) {
    FLabelMargin = value;
    UpdateLabel();
}

void TCustomStyledCombo::SetLabelTransparent(bool value) {
    FLabelTransparent = value;
    UpdateLabel();
}

void TCustomStyledCombo::SetLabelFont(TFont* value) {
    // The label font is copied only when the combo does not use its parent's font; otherwise the
    // label follows the combo's font through the font-change handlers.
    if (!ParentFont())
        FLabelFont->Assign(value);
    UpdateLabel();
}

void TCustomStyledCombo::LabelFontChanged() {
    UpdateLabel();
    // Editing the label font at design time, outside loading, clears ParentFont so the separate
    // font takes effect.
    if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
        SetParentFont(false);
}

void TCustomStyledCombo::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    TCustomComboBox::SetBounds(left, top, width, height);
    // Skipped while the control is being destroyed, when the label may already be gone.
    if (!ComponentState().Contains(csDestroying))
        UpdateLabel();
}

void TCustomStyledCombo::SetParent(TWinControl* parent) {
    TCustomComboBox::SetParent(parent);
    if (FLabel != nullptr) {
        // The label moves to the new parent along with the combo and is placed again.
        FLabel->SetParent(parent);
        UpdateLabel();
    }
}

void TCustomStyledCombo::CMFontChanged(TMessage& message) {
    TCustomComboBox::CMFontChanged(message);
    const TComponentState state = ComponentState();
    // The combo's font is copied to the label only at design time or while loading.
    if (FLabel != nullptr && ParentFont() && (state.Contains(csDesigning) || state.Contains(csLoading)))
        FLabel->Font()->Assign(Font());
}

// ---- Mouse and painting ----

void TCustomStyledCombo::CMMouseEnter(TMessage& message) {
    TCustomComboBox::CMMouseEnter(message);
    // The shared helper updates the hover flags by reference and calls back into DrawFrame to
    // repaint.
    ComboMouseEnter(*this, FMouseInControl, FAutoFocus, FIsWinXP, [this] { DrawFrame(); });
}

void TCustomStyledCombo::CMMouseLeave(TMessage& message) {
    TCustomComboBox::CMMouseLeave(message);
    ComboMouseLeave(*this, FMouseInControl, FButtonHover, FIsWinXP, [this] { DrawFrame(); });
}

void TCustomStyledCombo::MouseMove(TShiftState shift, int x, int y) {
    TCustomComboBox::MouseMove(shift, x, y);
    ComboMouseMove(*this, FButtonHover, FButtonWidth, x);
}

void TCustomStyledCombo::CNCommand(TMessage& message) {
    TCustomComboBox::CNCommand(message);
    // OnDropUp fires only when the helper reports a drop-state change and a handler is assigned.
    if (ComboDropStateChanged(*this, FButtonWidth, message) && OnDropUp)
        OnDropUp(this);
}

bool TCustomStyledCombo::ThemesActive() const {
    // FIsThemed is checked once at construction, while IsThemeActive is asked again on each call,
    // so turning themes off at run time is picked up.
    return FIsThemed && IsThemeActive();
}

bool TCustomStyledCombo::BorderHot() {
    // The focus border is hot only when FocusBorder is on, outside design, and the mouse is over
    // the control or it is the screen's active control.
    return FFocusBorder && !ComponentState().Contains(csDesigning) &&
           (FMouseInControl || Screen()->ActiveControl() == this);
}

bool TCustomStyledCombo::ButtonAreaActive() {
    // At design time the button area counts as active whenever the control is enabled.
    if (ComponentState().Contains(csDesigning))
        return Enabled();
    return FMouseInControl || Screen()->ActiveControl() == this;
}

void TCustomStyledCombo::Dispatch(TMessage& message) {
    if (message.Msg == WM_NCPAINT) {
        // The default non-client paint runs first so the custom frame lands on top. When both
        // conditions hold, DrawFrame runs twice, and DrawFrame itself skips cases that need no
        // custom frame.
        TCustomComboBox::Dispatch(message);
        if (FFlat || (!Enabled() && ThemesActive() && !FDisabledBorder))
            DrawFrame();
        if ((FFocusBorderColor != clNone && Focused()) || FBorderColor != clNone)
            DrawFrame();
        return;
    }
    TCustomComboBox::Dispatch(message);
}

void TCustomStyledCombo::PaintFrame(HDC dc) {
    RECT window{};
    // The window rectangle is shifted to start at 0,0 because a window DC is addressed from the
    // window's top-left corner. Without a parent the button-face colour stands in for the parent
    // colour.
    GetWindowRect(Handle(), &window);
    PaintComboFrame(dc, RECT{0, 0, window.right - window.left, window.bottom - window.top},
                    {Enabled(), FIsThemed, FDisabledBorder, Focused(), BorderHot(), FFlat, FBorderColor,
                     FFocusBorderColor, FFlatLineColor,
                     Parent() != nullptr ? Parent()->Brush()->Color() : clBtnFace, Color(), FButtonWidth,
                     Height()});
}

bool TCustomStyledCombo::SpecialPaint() {
    // WMPaint uses this to choose between the default paint and the custom one.
    return FFlat || ButtonColor != clNone || FBorderColor != clNone ||
           (FFocusBorderColor != clNone && Focused()) || (!Enabled() && ThemesActive() && !FDisabledBorder);
}

void TCustomStyledCombo::PaintDropButton(HDC dc, const RECT& r, const RECT& classicArrow) {
    if (ButtonColor != clNone) {
        // A mouse button only counts as pressing the drop button while the pointer is over it.
        const bool held = ComboMouseButtonHeld() && FButtonHover;
        PaintComboColourButton(dc, r,
                               held           ? ButtonColorDown
                               : FButtonHover ? ButtonColorHot
                                              : ButtonColor,
                               ButtonBorderColor, held ? ButtonTextColorDown : ButtonTextColor);
    } else if (ThemesActive()) {
        // The theme handle is opened and closed on every paint, and nothing is drawn if it cannot
        // be opened.
        if (HTHEME theme = OpenThemeData(Handle(), u"combobox"); theme != nullptr) {
            DrawThemeBackground(
                theme, dc, CP_DROPDOWNBUTTON,
                ComboButtonThemeState(Enabled(), ComboMouseButtonHeld(), DroppedDown(), FButtonHover), &r,
                nullptr);
            CloseThemeData(theme);
        }
    } else {
        // A copy is needed because DrawFrameControl takes a non-const rectangle.
        RECT arrow = classicArrow;
        DrawFrameControl(dc, &arrow, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
    }
}

// ---- The combo ----

TAsgCustomCombo::TAsgCustomCombo(TComponent* owner) : TCustomStyledCombo(owner) {}

void TAsgCustomCombo::Init() {
    // Records the colour that focus colouring falls back to; Loaded calls this last.
    FNormalColor = Color();
}

void TAsgCustomCombo::SelectItem(const String& text) {
    Integer index = Items()->IndexOf(text);
    // Text that is not in the list leaves the current selection unchanged.
    if (index >= 0)
        SetItemIndex(index);
}

void TAsgCustomCombo::SetFlat(bool value) {
    if (FFlat == value)
        return;
    FFlat = value;
    // Flat mode turns off the 3D border and, with FlatParentColor, takes the parent's brush
    // colour. Turning flat off restores the colour saved while loading, through TControl::SetColor
    // so this class's SetColor is bypassed.
    SetCtl3D(!value);
    if (FFlatParentColor && value) {
        if (Parent() != nullptr)
            TControl::SetColor(Parent()->Brush()->Color());
    } else {
        TControl::SetColor(FLoadedColor);
    }
    Invalidate();
}

void TAsgCustomCombo::SetEtched(bool value) {
    if (FEtched == value)
        return;
    FEtched = value;
    Invalidate();
}

void TAsgCustomCombo::SetColor(TColor value) {
    // The streamed colour is remembered so that Loaded and SetFlat can put it back later.
    if (ComponentState().Contains(csLoading))
        FLoadedColor = value;
    TControl::SetColor(value);
}

// ---- The label ----

void TAsgCustomCombo::UpdateLabel() {
    // Nothing happens until the label exists and has a parent.
    if (FLabel == nullptr || FLabel->Parent() == nullptr)
        return;
    FLabel->SetTransparent(FLabelTransparent);
    if (!ParentFont())
        FLabel->Font()->Assign(FLabelFont.get());
    // The thirteen places are the first thirteen of the typed edit's table, centred without a border term.
    PlaceEditLabel(FLabel, this, static_cast<AdvEdit::TLabelPosition>(FLabelPosition), FLabelMargin, 0);
}

void TAsgCustomCombo::SetLabelPosition(TLabelPosition value) {
    FLabelPosition = value;
    UpdateLabel();
}

void TAsgCustomCombo::SetLabelAlwaysEnabled(bool value) {
    FLabelAlwaysEnabled = value;
    UpdateLabel();
}

void TAsgCustomCombo::SetLabelBold(bool bold) {
    if (FLabel == nullptr)
        return;
    // Has no effect without a label.
    SetLabelFontBold(FLabel->Font(), bold);
}

void TAsgCustomCombo::CMParentFontChanged(TMessage& message) {
    TCustomStyledCombo::CMParentFontChanged(message);
    if (FLabel != nullptr && ParentFont()) {
        FLabel->Font()->Assign(Font());
        UpdateLabel();
    }
}

// ---- Life cycle ----

void TAsgCustomCombo::CreateWnd() {
    TCustomStyledCombo::CreateWnd();
    // A freshly created window does not have the drop width, so it is sent again.
    if (FDropWidth > 0)
        SendMessageW(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(FDropWidth), 0);
    UpdateLabel();
}

void TAsgCustomCombo::Loaded() {
    TCustomStyledCombo::Loaded();
    if (FDropWidth > 0 && HandleAllocated())
        SendMessageW(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(FDropWidth), 0);
    // Seeds the colour that a later disable or enable swap restores.
    FOldColor = FLoadedColor;
    // The loaded colour is reapplied in every case except FlatParentColor on with Flat off.
    if (!(FFlatParentColor && !FFlat))
        TControl::SetColor(FLoadedColor);
    if (FLabel != nullptr && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(Enabled());
    if (FLabel != nullptr && ParentFont())
        FLabel->Font()->Assign(Font());
    UpdateLabel();
    // Init comes last so the normal colour is the one left after all the restoring above.
    Init();
}

// ---- Focus and mouse ----

void TAsgCustomCombo::CMEnter(TMessage& message) {
    TCustomStyledCombo::CMEnter(message);
    if (ComponentState().Contains(csDesigning))
        return;
    FHasFocus = true;
    DrawFrame();
    // Focus colouring is applied both here and in WMSetFocus, and both are skipped only here at
    // design time.
    if (FFocusColor != clNone)
        TControl::SetColor(FFocusColor);
    if (FFocusLabel)
        SetLabelBold(true);
}

void TAsgCustomCombo::FocusLost() {
    // The normal colour is restored only if one was recorded.
    if (FFocusColor != clNone && FNormalColor != clNone)
        TControl::SetColor(FNormalColor);
    if (FFocusLabel)
        SetLabelBold(false);
}

void TAsgCustomCombo::CMExit(TMessage& message) {
    TCustomStyledCombo::CMExit(message);
    if (ComponentState().Contains(csDesigning))
        return;
    FHasFocus = false;
    DrawFrame();
    FocusLost();
}

void TAsgCustomCombo::WMSetFocus(TMessage& message) {
    TCustomStyledCombo::WMSetFocus(message);
    // If no normal colour was recorded yet, the current one is taken before the focus colour
    // replaces it.
    if (FNormalColor == clNone)
        FNormalColor = Color();
    // A repaint is needed so the focus border colour appears.
    if (FFocusBorderColor != clNone)
        Invalidate();
    if (FFocusColor != clNone)
        TControl::SetColor(FFocusColor);
    if (FFocusLabel)
        SetLabelBold(true);
}

void TAsgCustomCombo::WMKillFocus(TMessage& message) {
    TCustomStyledCombo::WMKillFocus(message);
    FocusLost();
    Invalidate();
}

// ---- Painting ----

void TAsgCustomCombo::WMPaint(TMessage& message) {
    // The default paint is used on Vista when no button colour is set, and whenever SpecialPaint
    // finds nothing custom to draw.
    if ((FIsVista && ButtonColor == clNone) || !SpecialPaint()) {
        TCustomStyledCombo::WMPaint(message);
        return;
    }
    PAINTSTRUCT ps{};
    // A DC passed in WParam is used as is; BeginPaint and EndPaint are called only when none was
    // supplied.
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    const bool begun = dc == nullptr;
    if (begun)
        dc = BeginPaint(Handle(), &ps);
    // Right-to-left layouts get neither the custom drop button nor the custom frame.
    const bool leftToRight = BiDiMode() == bdLeftToRight;
    if (Style() != csSimple) {
        RECT client = ClientRect();
        FillRect(dc, &client, Brush()->Handle());
        // DrawDropButton clips the button out of the DC, so PaintWindow cannot paint over it.
        if (leftToRight)
            DrawDropButton(dc);
    }
    PaintWindow(dc);
    if (begun)
        EndPaint(Handle(), &ps);
    if (leftToRight)
        DrawFrame();
}

void TAsgCustomCombo::DrawDropButton(HDC dc) {
    const TRect client = ClientRect();
    RECT window{};
    GetWindowRect(Handle(), &window);
    // Example: client right 100, FButtonWidth 19 and a window of 104 by 24 give {83,0,104,24},
    // which becomes {84,1,103,23} after the inset, so the classic arrow box is {80,2,103,22}.
    RECT r{client.Right - FButtonWidth + 2, 0, window.right - window.left, window.bottom - window.top};
    InflateRect(&r, -1, -1);
    // The grid's combo draws its classic arrow over the edge of the button's surround.
    PaintDropButton(dc, r, RECT{r.left - 4, r.top + 1, r.right, r.bottom - 1});
    // Removes columns 77 to 102 in the example from the clip region before the text is painted.
    ExcludeClipRect(dc, client.Right - FButtonWidth - 4, 0, client.Right + 2, client.Bottom);
}

void TAsgCustomCombo::DrawFrame() {
    if (!HandleAllocated())
        return;
    // Returns early when nothing custom is needed: an enabled, non-flat control with no border
    // colours, or Vista without a border colour.
    if ((Enabled() && !FFlat && FBorderColor == clNone && FFocusBorderColor == clNone) ||
        (FIsVista && FBorderColor == clNone))
        return;
    // A window DC covers the non-client border as well as the client area.
    HDC dc = GetWindowDC(Handle());
    PaintFrame(dc);
    if (Style() != csSimple && !(FIsWinXP && ThemesActive())) {
        // The button's surround.
        RECT window{};
        GetWindowRect(Handle(), &window);
        const RECT r{0, 0, window.right - window.left, window.bottom - window.top};
        const TRect client = ClientRect();
        // Clips out the button's interior, columns 85 to 96 in the example with client right 100
        // and FButtonWidth 19, so only the surround ring can be painted.
        ExcludeClipRect(dc, client.Right - FButtonWidth + 4, 4, client.Right - 4, client.Bottom - 4);
        RECT area{client.Right - FButtonWidth - 2, 0, r.right, r.bottom};
        InflateRect(&area, -2, -2);
        // An inactive control gets the ring filled with the button-face colour.
        if (!ButtonAreaActive()) {
            RECT face{area.left, area.top + 1, area.right - 1, area.bottom - 1};
            FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
        }
        ExcludeClipRect(dc, area.left, area.top, area.right, area.bottom);
    }
    // Every DC from GetWindowDC is released here.
    ReleaseDC(Handle(), dc);
}
