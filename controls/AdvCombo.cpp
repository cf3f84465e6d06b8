// The styled combo box: its settings, label, focus and hover states and its painting.
#include "controls/AdvCombo.h"

#include <unordered_map>

#include "widgets/AsgCombo.h"

#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"
#include "render/ComboHover.h"

using namespace AdvEdit;

// Each PROPERTY names a published setting with its default, such as ButtonWidth 19 and LabelMargin
// 4; Version is marked not stored, since it is computed from GetVersionNr.
DEFINE_CLASS(TAdvCustomCombo)
DEFINE_CLASS(
    TAdvComboBox, PROPERTY(Flat).Default(false), PROPERTY(Etched).Default(false),
    PROPERTY(ButtonWidth).Default(19), PROPERTY(DropWidth).Default(0),
    PROPERTY(FlatLineColor).Type(TypeInfoColor()).Default(clBlack), PROPERTY(FlatParentColor).Default(true),
    PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(FocusBorder).Default(false),
    PROPERTY(FocusBorderColor).Type(TypeInfoColor()).Default(clNone),
    PROPERTY(FocusColor).Type(TypeInfoColor()).Default(clNone),
    PROPERTY(FocusFontColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(FocusLabel).Default(false),
    PROPERTY(DisabledBorder).Default(true), PROPERTY(AutoFocus).Default(false), PROPERTY(EmptyText),
    PROPERTY(EmptyTextFocused).Default(false), PROPERTY(EmptyTextStyle), PROPERTY(LabelCaption),
    PROPERTY(LabelPosition).Default(lpLeftTop), PROPERTY(LabelMargin).Default(4),
    PROPERTY(LabelTransparent).Default(false), PROPERTY(LabelAlwaysEnabled).Default(false),
    PROPERTY(LabelFont), PROPERTY(Color).Type(TypeInfoColor()).Default(clWindow),
    PROPERTY(Version).Stored(false), PROPERTY(Style).Default(csDropDown), PROPERTY(Items),
    PROPERTY(ItemIndex).Default(-1), PROPERTY(DropDownCount).Default(8), PROPERTY(Sorted).Default(false),
    PROPERTY(AutoComplete).Default(true), PROPERTY(AutoCloseUp).Default(false),
    PROPERTY(AutoDropDown).Default(false), PROPERTY(MaxLength).Default(0), EVENT(OnChange), EVENT(OnSelect),
    EVENT(OnDropDown), EVENT(OnCloseUp), EVENT(OnDropUp))

void AdvComboStartup() {
    // A function-local static is initialized once, on the first call, so the class is registered
    // once however many combos are built.
    static const bool started = [] {
        // A name another class took already ends the registration; the combo works without it.
        try {
            RegisterClass(TAdvComboBox::StaticClass());
        } catch (const Exception&) {
        }
        return true;
    }();
    (void)started;
}

namespace {

// The field windows hooked for placeholders, and their combo boxes.
std::unordered_map<HWND, TAdvCustomCombo*>& HookedFields() {
    // Maps each subclassed edit window to its combo, so that the static EditWndProc, which
    // receives only the HWND, can find the object; HookEditPart adds entries and UnhookEditPart
    // removes them.
    static std::unordered_map<HWND, TAdvCustomCombo*> fields;
    return fields;
}

// Takes the four edges of a RECT and removes that area from the DC's clipping region, so later
// drawing on the DC leaves it untouched.
void ExcludeRect(HDC dc, const RECT& r) {
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

} // namespace

// Every constructor calls AdvComboStartup, so the class is registered before any combo is used;
// FFontColor keeps the starting font colour that DoExit restores after a focus font colour.
TAdvCustomCombo::TAdvCustomCombo(TComponent* owner) : TCustomStyledCombo(owner) {
    AdvComboStartup();
    FIsWinXP = IsWinXPOrLater();
    FFlatLineColor = clBlack;
    FFontColor = Font()->Color();
}

// Puts back the edit window's procedure and drops its map entry, so no later message reaches
// EditWndProc with a pointer to this destroyed combo.
TAdvCustomCombo::~TAdvCustomCombo() {
    UnhookEditPart();
}

String TAdvCustomCombo::Version() const {
    Integer nr = GetVersionNr();
    return IntToStr((nr >> 24) & 0xFF) + u"." + IntToStr((nr >> 16) & 0xFF) + u"." +
           IntToStr((nr >> 8) & 0xFF) + u"." + IntToStr(nr & 0xFF);
}

Integer TAdvCustomCombo::GetVersionNr() const {
    return (1 << 24) | (5 << 16) | (1 << 8) | 1;
}

// IndexOf gives a negative index for a text that is not among the items; the selection then stays
// as it was and Change is not called.
void TAdvCustomCombo::SelectItem(const String& text) {
    Integer index = Items()->IndexOf(text);
    if (index < 0)
        return;
    SetItemIndex(index);
    Change();
}

// ---- Settings ----

void TAdvCustomCombo::SetFlat(bool value) {
    // TControl::SetColor is called directly, skipping this class's SetColor, so FNormalColor and
    // FLoadedColor keep their values; a flat combo with FlatParentColor takes its parent's brush
    // colour, and otherwise the colour recorded while loading comes back.
    if (FFlat == value)
        return;
    FFlat = value;
    SetCtl3D(!value);
    if (value && FFlatParentColor && Parent() != nullptr)
        TControl::SetColor(Parent()->Brush()->Color());
    else
        TControl::SetColor(FLoadedColor);
    Invalidate();
}

void TAdvCustomCombo::SetEtched(bool value) {
    FEtched = value;
    Invalidate();
}

// The edit window is invalidated as well, because PaintEmptyText draws the placeholder inside that
// child window, not in the combo's own paint.
void TAdvCustomCombo::SetEmptyText(const String& value) {
    FEmptyText = value;
    Invalidate();
    if (FEditPart != nullptr)
        InvalidateRect(FEditPart, nullptr, TRUE);
}

void TAdvCustomCombo::SetEmptyTextStyle(TFontStyles value) {
    FEmptyTextStyle = value;
    Invalidate();
}

// While loading, the value is kept as FLoadedColor for Loaded and SetFlat to apply again. Outside
// loading it becomes FNormalColor only when the combo lacks focus, so a colour set while focused
// never becomes the one that focus loss restores.
void TAdvCustomCombo::SetColor(TColor value) {
    if (ComponentState().Contains(csLoading))
        FLoadedColor = value;
    TControl::SetColor(value);
    if (!ComponentState().Contains(csLoading) && !FHasFocus) {
        FNormalColor = value;
        FNormalColorTaken = true;
    }
}

// ---- The label ----

void TAdvCustomCombo::UpdateLabel() {
    // The label uses the combo's font when FParentFnt is set and its own LabelFont otherwise; the
    // position is then computed again, because a new font can change the label's size.
    if (FLabel == nullptr)
        return;
    FLabel->SetTransparent(FLabelTransparent);
    FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
    UpdateLabelPos();
}

void TAdvCustomCombo::UpdateLabelPos() {
    if (FLabel == nullptr || FLabel->Parent() == nullptr)
        return;
    // The combo centres its label without the edit's border term.
    PlaceEditLabel(FLabel, this, FLabelPosition, FLabelMargin, 0);
}

void TAdvCustomCombo::SetLabelPosition(TLabelPosition value) {
    FLabelPosition = value;
    UpdateLabel();
}

// Turning the option on enables the label at once; turning it off does not disable it here.
void TAdvCustomCombo::SetLabelAlwaysEnabled(bool value) {
    FLabelAlwaysEnabled = value;
    if (FLabel != nullptr && value)
        FLabel->SetEnabled(true);
    UpdateLabel();
}

// Bold text changes the label's size, so the label is placed again.
void TAdvCustomCombo::SetLabelBold(bool bold) {
    if (FLabel == nullptr)
        return;
    SetLabelFontBold(FLabel->Font(), bold);
    UpdateLabelPos();
}

void TAdvCustomCombo::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // An aligned combo leaves room for its label, as the typed edit does.
    MakeLabelRoom(FLabelPosition, Align(), FLabel, FLabelMargin, left, top, width);
    TCustomStyledCombo::SetBounds(left, top, width, height);
}

// The base handler runs first, so Font already holds the parent's font when the label copies it.
void TAdvCustomCombo::CMParentFontChanged(TMessage& message) {
    TCustomStyledCombo::CMParentFontChanged(message);
    if (FLabel != nullptr && ParentFont()) {
        FLabel->Font()->Assign(Font());
        UpdateLabelPos();
    }
}

// The label's font size follows the scaled combo font only outside loading, so a label font stored
// with the form is not overwritten.
void TAdvCustomCombo::ChangeScale(Integer m, Integer d) {
    TCustomStyledCombo::ChangeScale(m, d);
    if (FLabel != nullptr && !ComponentState().Contains(csLoading))
        FLabel->Font()->SetSize(Font()->Size());
}

// ---- Life cycle ----

void TAdvCustomCombo::CreateWnd() {
    // CB_SETDROPPEDWIDTH and the hook both need the window handle, so they follow the base
    // CreateWnd; a DropWidth of 0 sends nothing.
    TCustomStyledCombo::CreateWnd();
    UpdateLabel();
    if (FDropWidth > 0)
        SendMessageW(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(FDropWidth), 0);
    HookEditPart();
}

// Unhooking comes before the base destroys the window, so the edit window still exists when its
// old procedure is put back.
void TAdvCustomCombo::DestroyWnd() {
    UnhookEditPart();
    TCustomStyledCombo::DestroyWnd();
}

// The drop width is sent here only if a handle already exists; otherwise CreateWnd sends it.
// FNormalColor is taken from the loaded colour and marked as taken, so CMEnter does not capture it
// again.
void TAdvCustomCombo::Loaded() {
    TCustomStyledCombo::Loaded();
    if (FDropWidth > 0 && HandleAllocated())
        SendMessageW(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(FDropWidth), 0);
    FOldColor = FLoadedColor;
    if (!FFlatParentColor || FFlat)
        TControl::SetColor(FLoadedColor);
    if (FLabel != nullptr && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(Enabled());
    FParentFnt = ParentFont();
    UpdateLabel();
    FNormalColor = Color();
    FNormalColorTaken = true;
}

// hwndItem is the combo's edit child, and a combo without one stays unhooked. Comparing against
// EditWndProc stops a second hook from saving EditWndProc as the previous procedure, which would
// then call itself. The map entry is set before the procedure is swapped, so the first message
// through EditWndProc finds its combo.
void TAdvCustomCombo::HookEditPart() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(Handle(), &info) || info.hwndItem == nullptr)
        return;
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(info.hwndItem, GWLP_WNDPROC));
    if (current == &EditWndProc)
        return;
    FEditPart = info.hwndItem;
    FWinProc = current;
    HookedFields()[FEditPart] = this;
    SetWindowLongPtrW(FEditPart, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditWndProc));
}

// The old procedure is put back only while the window exists and still runs EditWndProc, so a
// procedure installed after the hook is not replaced.
void TAdvCustomCombo::UnhookEditPart() {
    if (FEditPart == nullptr)
        return;
    if (IsWindow(FEditPart) &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrW(FEditPart, GWLP_WNDPROC)) == &EditWndProc)
        SetWindowLongPtrW(FEditPart, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FWinProc));
    HookedFields().erase(FEditPart);
    FEditPart = nullptr;
    FWinProc = nullptr;
}

// A window missing from the map goes to DefWindowProcW. The saved procedure paints first, and on
// WM_PAINT the placeholder is drawn over what it painted.
LRESULT TAdvCustomCombo::EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto found = HookedFields().find(hwnd);
    if (found == HookedFields().end())
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    TAdvCustomCombo* combo = found->second;
    LRESULT result = CallWindowProcW(combo->FWinProc, hwnd, msg, wParam, lParam);
    if (msg == WM_PAINT)
        combo->PaintEmptyText(hwnd);
    return result;
}

// Nothing is drawn when the combo has text, when no placeholder is set, or when the edit has focus
// and EmptyTextFocused is off. The canvas borrows the window DC and is detached before ReleaseDC,
// so the DC is released exactly once, by this method.
void TAdvCustomCombo::PaintEmptyText(HWND edit) {
    if (!Text().empty() || FEmptyText.empty() || (!FEmptyTextFocused && GetFocus() == edit))
        return;
    HDC dc = GetDC(edit);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->Assign(Font());
    canvas.Font()->SetStyle(FEmptyTextStyle);
    canvas.Font()->SetColor(clGray);
    canvas.TextOut(3, 1, FEmptyText);
    canvas.SetHandle(nullptr);
    ReleaseDC(edit, dc);
}

// ---- Focus and mouse ----

void TAdvCustomCombo::CMEnter(TMessage& message) {
    // At design time focus changes no colours. If neither Loaded nor SetColor has recorded a
    // normal colour, it is captured on the first entry, so CMExit has one to restore.
    TCustomStyledCombo::CMEnter(message);
    if (ComponentState().Contains(csDesigning))
        return;
    if (!FNormalColorTaken) {
        FNormalColor = Color();
        FNormalColorTaken = true;
    }
    FHasFocus = true;
    DrawFrame();
    if (FFocusColor != clNone)
        TControl::SetColor(FFocusColor);
    if (FFocusLabel)
        SetLabelBold(true);
}

// The normal colour comes back only when a focus colour is set and a normal colour is known.
void TAdvCustomCombo::CMExit(TMessage& message) {
    TCustomStyledCombo::CMExit(message);
    if (ComponentState().Contains(csDesigning))
        return;
    FHasFocus = false;
    DrawFrame();
    if (FFocusColor != clNone && FNormalColor != clNone)
        TControl::SetColor(FNormalColor);
    if (FFocusLabel)
        SetLabelBold(false);
}

// The current font colour is saved before the focus font colour replaces it, and only when the two
// differ, so a repeated focus does not save the focus colour as the normal one.
void TAdvCustomCombo::WMSetFocus(TMessage& message) {
    TCustomStyledCombo::WMSetFocus(message);
    if (FFocusBorderColor != clNone)
        Invalidate();
    if (FFocusColor != clNone)
        TControl::SetColor(FFocusColor);
    if (FFocusFontColor != clNone && FFocusFontColor != Font()->Color()) {
        FFontColor = Font()->Color();
        Font()->SetColor(FFocusFontColor);
        UpdateLabel();
    }
    if (FFocusLabel)
        SetLabelBold(true);
}

// Undoes what WMSetFocus applied: the saved font colour comes back and the label is updated so it
// follows the restored font.
void TAdvCustomCombo::DoExit() {
    TCustomStyledCombo::DoExit();
    if (FFocusColor != clNone && FNormalColor != clNone)
        TControl::SetColor(FNormalColor);
    if (FFocusFontColor != clNone) {
        Font()->SetColor(FFontColor);
        UpdateLabel();
    }
    if (FFocusLabel)
        SetLabelBold(false);
    Invalidate();
}

// ---- Painting ----

void TAdvCustomCombo::WMPaint(TMessage& message) {
    // The message's WParam may carry a DC from the caller; only when it is null does the method
    // pair BeginPaint with EndPaint itself. The drop button is drawn first and clipped out, so
    // PaintWindow cannot paint over it. DrawFrame runs last, on the window DC, to draw over the
    // border.
    if (!SpecialPaint()) {
        TCustomStyledCombo::WMPaint(message);
        return;
    }
    PAINTSTRUCT ps{};
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    const bool begun = dc == nullptr;
    if (begun)
        dc = BeginPaint(Handle(), &ps);
    if (Style() != csSimple) {
        TRect client = ClientRect();
        RECT r = client;
        FillRect(dc, &r, Brush()->Handle());
        DrawDropButton(dc);
    }
    PaintWindow(dc);
    if (begun)
        EndPaint(Handle(), &ps);
    DrawFrame();
}

// The button spans from 2 px inside the button width to the window's right and bottom edges,
// shrunk by 1 px on every side. For example, with a client right of 120 and ButtonWidth 19, its
// left edge is 103 and becomes 104 after the shrink; then x 97 to 122 is clipped out.
void TAdvCustomCombo::DrawDropButton(HDC dc) {
    const TRect client = ClientRect();
    RECT window{};
    GetWindowRect(Handle(), &window);
    RECT r{client.Right - FButtonWidth + 2, 0, window.right - window.left, window.bottom - window.top};
    InflateRect(&r, -1, -1);
    PaintDropButton(dc, r, r);
    ExcludeRect(dc, RECT{client.Right - FButtonWidth - 4, 0, client.Right + 2, client.Bottom});
}

// The frame is drawn by hand only when the combo is disabled or flat, or has a border or focus
// border colour; otherwise the system frame stays. The window DC is used so the non-client border
// can be reached, and under active themes on XP or later the button edge is not drawn.
void TAdvCustomCombo::DrawFrame() {
    if (!HandleAllocated())
        return;
    if (Enabled() && !FFlat && FBorderColor == clNone && FFocusBorderColor == clNone)
        return;
    HDC dc = GetWindowDC(Handle());
    PaintFrame(dc);
    if (Style() != csSimple && !(FIsWinXP && ThemesActive()))
        DrawButtonEdge(dc);
    ReleaseDC(Handle(), dc);
}

// The inner face is clipped out first, so the edge drawing leaves it alone. An active button gets
// a raised or etched edge, flat while dropped down; an inactive one is filled with the button face
// colour. The whole button area is then clipped out for later drawing on the DC.
void TAdvCustomCombo::DrawButtonEdge(HDC dc) {
    const TRect client = ClientRect();
    ExcludeRect(dc, RECT{client.Right - FButtonWidth + 4, 4, client.Right - 4, client.Bottom - 4});
    RECT window{};
    GetWindowRect(Handle(), &window);
    RECT r{client.Right - FButtonWidth - 2, 0, window.right - window.left, window.bottom - window.top};
    InflateRect(&r, -2, -2);
    if (ButtonAreaActive()) {
        UINT flags = BF_RECT | (DroppedDown() ? BF_FLAT : 0);
        DrawEdge(dc, &r, FEtched ? EDGE_ETCHED : EDGE_RAISED, flags);
    } else {
        RECT face{r.left, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    }
    ExcludeRect(dc, r);
}
