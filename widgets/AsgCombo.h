// The grid's styled combo box: a combo box with an optional flat border that lights up under the mouse or
// with the focus, custom border, focus-border and button colours, a themed or classic drop-down button, a
// focus colour and a caption label beside it. The grid's combo editor and the combo of form controls in
// cells derive from it. The painting routines the styled combo of the controls shares live here too.
#pragma once

#include <memory>

#include "platform/framework/StdButtons.h"
#include "platform/framework/StdLists.h"

namespace AsgCombo {
ZELMOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
            lpRighBottom)
} // namespace AsgCombo

// ---- Painting shared by the styled combo boxes ----

// The visual-style state of the drop-down button: disabled, pressed while a mouse button is held with the
// list dropped, hot while none is held over the button with the list closed, else normal.
int ComboButtonThemeState(bool enabled, bool held, bool dropped, bool hover);
// A drop-down button in custom colours: r filled (outline alike) one pixel up and left, a line in border
// colour along its left and the 7-pixel arrow in arrow colour.
void PaintComboColourButton(HDC dc, const RECT& r, TColor fill, TColor border, TColor arrow);
// Left or right mouse button held now.
bool ComboMouseButtonHeld();

// What a combo's border painting reads.
struct TComboFrameLook {
    bool enabled;
    bool themed;         // visual styles possible
    bool disabledBorder; // keep the normal border when disabled
    bool focused;
    bool hot; // mouse over or the active control, with FocusBorder
    bool flat;
    TColor borderColor;
    TColor focusBorderColor;
    TColor flatLineColor;
    TColor parentColor;
    TColor color;
    Integer buttonWidth;
    Integer height;
};
// Frames the window rectangle r: $B99D7F when disabled and themed without DisabledBorder, the focus or
// border colour, or the flat look's rings (sunken when hot) with the flat underline.
void PaintComboFrame(HDC dc, RECT r, const TComboFrameLook& look);

// A flat combo being disabled keeps its colour and parent-colour flag and shows its parent's colour;
// enabled again, it takes both back.
void SwapFlatComboColours(TControl* combo, bool enabling, TColor& oldColor, bool& oldParentColor);
// A combo's caption label: owned by the combo, on its parent, focusing it, in font, with the combo's
// ParentFont.
TLabel* CreateComboLabel(TWinControl* combo, TFont* font);

// ---- What the styled combo boxes share ----
// The base of the grid's and the controls' styled combo boxes: the settings they read the same way, the
// caption label's life, the hover tracking and the border painting on non-client paint. Each combo
// places its label, paints its button and takes the focus in its own way.
class TCustomStyledCombo : public TCustomComboBox {
    DECLARE_CLASS(TCustomStyledCombo, TCustomComboBox)

public:
    explicit TCustomStyledCombo(TComponent* owner);
    ~TCustomStyledCombo() override;
    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
    void SetEnabled(bool value) override;
    void SetParent(TWinControl* parent) override;

    bool AutoFocus() const { return FAutoFocus; }
    void SetAutoFocus(bool value) { FAutoFocus = value; }
    bool Flat() const { return FFlat; }
    bool Etched() const { return FEtched; }
    // Writes outside 14 to 32 are ignored.
    Integer ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(Integer value);
    bool FocusBorder() const { return FFocusBorder; }
    void SetFocusBorder(bool value) { FFocusBorder = value; }
    Integer DropWidth() const { return FDropWidth; }
    void SetDropWidth(Integer value);
    TColor FlatLineColor() const { return FFlatLineColor; }
    void SetFlatLineColor(TColor value);
    bool FlatParentColor() const { return FFlatParentColor; }
    void SetFlatParentColor(bool value);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor value) { FFocusColor = value; }
    TColor FocusBorderColor() const { return FFocusBorderColor; }
    void SetFocusBorderColor(TColor value) { FFocusBorderColor = value; }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    bool DisabledBorder() const { return FDisabledBorder; }
    void SetDisabledBorder(bool value) { FDisabledBorder = value; }
    bool FocusLabel() const { return FFocusLabel; }
    void SetFocusLabel(bool value) { FFocusLabel = value; }
    String LabelCaption() const;
    // The first caption makes the label.
    void SetLabelCaption(const String& value);
    Integer LabelMargin() const { return FLabelMargin; }
    void SetLabelMargin(Integer value);
    bool LabelTransparent() const { return FLabelTransparent; }
    void SetLabelTransparent(bool value);
    bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
    TFont* LabelFont() const { return FLabelFont.get(); }
    void SetLabelFont(TFont* value);
    TLabel* ComboLabel() const { return FLabel; }

    // Custom button painting applies when ButtonColor is not clNone.
    TColor ButtonColor = clNone;
    TColor ButtonColorHot = clNone;
    TColor ButtonColorDown = clNone;
    TColor ButtonBorderColor = clNone;
    TColor ButtonTextColor = clNone;
    TColor ButtonTextColorHot = clNone;
    TColor ButtonTextColorDown = clNone;

    TNotifyEvent OnDropUp;

protected:
    // Places the label beside the combo and gives it the combo's look.
    virtual void UpdateLabel() = 0;
    // Paints the border and the button's surround on the window.
    virtual void DrawFrame() = 0;

    void Dispatch(TMessage& message) override;
    void CNCommand(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void MouseMove(TShiftState shift, int x, int y) override;

    bool ThemesActive() const;
    // The border looks hot: FocusBorder, with the mouse over the combo or the combo active.
    bool BorderHot();
    // The button's surround shows: at design time while enabled, else with the mouse over the combo or
    // the combo active.
    bool ButtonAreaActive();
    // Frames the window's rectangle in the combo's border look.
    void PaintFrame(HDC dc);
    // The combo paints itself rather than leaving it to the window class: a flat or coloured look, a
    // border colour, a focus border while focused, or a disabled combo without its border under a theme.
    bool SpecialPaint();
    // Paints the drop button in r: in the button colours when ButtonColor is set, else as the theme's
    // part, else as a classic scroll arrow in classicArrow.
    void PaintDropButton(HDC dc, const RECT& r, const RECT& classicArrow);

    bool FAutoFocus = false;
    bool FFlat = false;
    bool FEtched = false;
    Integer FButtonWidth;
    Integer FDropWidth = 0;
    TColor FFlatLineColor = clNone;
    bool FFlatParentColor = true;
    TColor FBorderColor = clNone;
    bool FFocusBorder = false;
    TColor FFocusBorderColor = clNone;
    TColor FFocusColor = clNone;
    bool FFocusLabel = false;
    bool FDisabledBorder = true;
    TLabel* FLabel = nullptr; // owned, made by the first LabelCaption
    std::unique_ptr<TFont> FLabelFont;
    Integer FLabelMargin = 4;
    bool FLabelTransparent = false;
    bool FLabelAlwaysEnabled = false;

    TColor FOldColor = clWindow; // saved while a flat combo is disabled
    bool FOldParentColor = false;
    TColor FLoadedColor = clWindow;
    bool FMouseInControl = false;
    bool FIsWinXP = false;
    bool FIsThemed;
    bool FButtonHover = false;
    TColor FNormalColor = clNone; // background to restore after focus
    bool FHasFocus = false;

private:
    void LabelFontChanged();
};

// ---- The combo ----
class TAsgCustomCombo : public TCustomStyledCombo {
    DECLARE_CLASS(TAsgCustomCombo, TCustomStyledCombo)

public:
    explicit TAsgCustomCombo(TComponent* owner);
    void Init();
    // Selects the item with exactly this text; nothing when there is none.
    void SelectItem(const String& text);

    void SetFlat(bool value);
    void SetEtched(bool value);
    AsgCombo::TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(AsgCombo::TLabelPosition value);
    void SetLabelAlwaysEnabled(bool value);
    // Remembered as the loaded colour while loading.
    void SetColor(TColor value);
    // Set by the owner.
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool value) { FIsWinXP = value; }
    bool IsVista() const { return FIsVista; }
    void SetIsVista(bool value) { FIsVista = value; }

protected:
    void UpdateLabel() override;
    void DrawFrame() override;
    void CreateWnd() override;
    void Loaded() override;
    void WMPaint(TMessage& message) override;
    void CMEnter(TMessage& message) override;
    void CMExit(TMessage& message) override;
    void WMSetFocus(TMessage& message) override;
    void WMKillFocus(TMessage& message) override;
    void CMParentFontChanged(TMessage& message) override;

private:
    void SetLabelBold(bool bold);
    void DrawDropButton(HDC dc);
    void FocusLost();

    AsgCombo::TLabelPosition FLabelPosition = AsgCombo::lpLeftTop;
    bool FIsVista = false;
};

class TAsgComboBox : public TAsgCustomCombo {
    DECLARE_CLASS(TAsgComboBox, TAsgCustomCombo)

public:
    using TAsgCustomCombo::TAsgCustomCombo;
};
