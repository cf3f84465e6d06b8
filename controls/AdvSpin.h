// TAdvSpinEdit: the spin edit forms place as an ordinary control. Integer, float, date, time and
// hexadecimal values with ranges under check flags, smart steps by the digit left of the caret, a sign
// toggle, and a look of its own: flat style, coloured, focus and 3-D borders, focus and disabled colours,
// transparency and an attached label.
#pragma once

#include <memory>

#include "platform/framework/StdButtons.h"
#include "widgets/asgspin.h"

namespace AdvSpin {
// LabelPlace turns each TLabelPosition into a point. The lpLeftTop, lpLeftCenter and lpLeftBottom
// values put the caption's text width plus the margin to the left of the edit. The lpLeft…Left
// values step back by the margin only. The top and bottom values sit a margin away above or below
// the edit. Any value outside the switch is placed as lpBottomCenter.
ZELMOR_ENUM(TAdvSpinType, sptNormal, sptFloat, sptDate, sptTime, sptHex)
ZELMOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter)
ZELMOR_ENUM(TEditAlign, eaLeft, eaRight, eaCenter)
using asgspin::TButtonDirection;
using asgspin::TSpinDirection;
using asgspin::TTimeBtnState;

// Where the label goes for an edit at edit (left, top, width, height), a label of labelSize, margin
// and caption text width textWidth.
TPoint LabelPlace(TLabelPosition position, const TRect& edit, TPoint labelSize, Integer margin,
                  Integer textWidth);

// This unit's timer button: the grid's, with the theme flag taken from the system version, a disabled
// themed state and a disabled classic arrow.
class TAdvTimerSpeedButton : public asgspin::TAdvTimerSpeedButton {
    DECLARE_CLASS(TAdvTimerSpeedButton, asgspin::TAdvTimerSpeedButton)

public:
    explicit TAdvTimerSpeedButton(TComponent* owner);

protected:
    // Returns false without drawing when the theme functions are absent, themes are off, there is
    // no parent, or the spin theme does not open. Returns true only after drawing through the
    // theme.
    bool PaintThemed(HDC dc, const TRect& rect, bool pressed) override;
    // Left and right buttons are drawn as scroll arrows, carrying their pushed, flat and disabled
    // states. Up and down buttons go to the inherited painting.
    void PaintClassic(HDC dc, const TRect& rect, bool pressed) override;
};
} // namespace AdvSpin

using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// Registers the spin edit for streaming, once.
void AdvSpinStartup();

// ---- TAdvSpinButton ----
// The pair of this unit: its vertical buttons do not overlap.
class TAdvSpinButton : public asgspin::TSpinButtonPair {
    DECLARE_CLASS(TAdvSpinButton, asgspin::TSpinButtonPair)

public:
    explicit TAdvSpinButton(TComponent* owner);
    ~TAdvSpinButton() override;

protected:
    String GlyphResourceName(bool up) const override;
    void LayoutButtons(Integer& width, Integer& height) override;
};

// PlaceButton sets the button pair at the right edge when the window is made and on each WM_SIZE,
// then narrows the text rectangle to leave room for it. The label is a separate TLabel on the
// edit's parent. UpdateLabel moves it after any change to bounds, parent, position or margin.
// Border drawing runs after the client and non-client paints, through a window DC.
class TAdvSpinEdit : public TCustomMaskEdit {
    DECLARE_CLASS(TAdvSpinEdit, TCustomMaskEdit)

public:
    explicit TAdvSpinEdit(TComponent* owner);
    ~TAdvSpinEdit() override;

    // The pair that PlaceButton sets at the right edge; its width decides where the text rectangle
    // ends.
    TAdvSpinButton* Button() const { return FButton; }
    // Null until the first SetLabelCaption, and null again once Notification sees the label freed.
    TLabel* SpinLabel() const { return FLabel; }

    // ---- Values ----
    Integer Value();
    void SetValue(Integer value);
    double FloatValue();
    void SetFloatValue(double value);
    TDateTime DateValue();
    void SetDateValue(TDateTime value);
    TDateTime TimeValue();
    void SetTimeValue(TDateTime value);
    Integer HexValue();
    void SetHexValue(Integer value);

    // These range setters only store the bound or flag; nothing here re-clamps the value already
    // shown.
    Integer MinValue() const { return FMinValue; }
    void SetMinValue(Integer value) { FMinValue = value; }
    Integer MaxValue() const { return FMaxValue; }
    void SetMaxValue(Integer value) { FMaxValue = value; }
    bool CheckMinValue() const { return FCheckMinValue; }
    void SetCheckMinValue(bool value) { FCheckMinValue = value; }
    bool CheckMaxValue() const { return FCheckMaxValue; }
    void SetCheckMaxValue(bool value) { FCheckMaxValue = value; }
    double MinFloatValue() const { return FMinFloatValue; }
    void SetMinFloatValue(double value) { FMinFloatValue = value; }
    double MaxFloatValue() const { return FMaxFloatValue; }
    void SetMaxFloatValue(double value) { FMaxFloatValue = value; }
    TDateTime MinDateValue() const { return FMinDateValue; }
    void SetMinDateValue(TDateTime value) { FMinDateValue = value; }
    TDateTime MaxDateValue() const { return FMaxDateValue; }
    void SetMaxDateValue(TDateTime value) { FMaxDateValue = value; }
    // Step setters only store; they take effect on the next step.
    Integer Increment() const { return FIncrement; }
    void SetIncrement(Integer value) { FIncrement = value; }
    double IncrementFloat() const { return FIncrementFloat; }
    void SetIncrementFloat(double value) { FIncrementFloat = value; }
    Integer IncrementPage() const { return FIncrementPage; }
    void SetIncrementPage(Integer value) { FIncrementPage = value; }
    double IncrementFloatPage() const { return FIncrementFloatPage; }
    void SetIncrementFloatPage(double value) { FIncrementFloatPage = value; }
    bool IncrementSmart() const { return FIncrementSmart; }
    void SetIncrementSmart(bool value) { FIncrementSmart = value; }
    Integer IncrementHours() const { return FIncrementHours; }
    void SetIncrementHours(Integer value) { FIncrementHours = value; }
    Integer IncrementMinutes() const { return FIncrementMinutes; }
    void SetIncrementMinutes(Integer value) { FIncrementMinutes = value; }
    // When this is false, WM_CUT is dropped in Dispatch, as it is for a read-only edit.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value) { FEditorEnabled = value; }
    AdvSpin::TSpinDirection Direction() const { return FDirection; }
    void SetDirection(AdvSpin::TSpinDirection value);
    AdvSpin::TAdvSpinType SpinType() const { return FSpinType; }
    void SetSpinType(AdvSpin::TAdvSpinType value);
    Integer Precision() const { return FPrecision; }
    void SetPrecision(Integer value);
    bool ReturnIsTab() const { return FReturnIsTab; }
    void SetReturnIsTab(bool value) { FReturnIsTab = value; }
    bool DefaultHandling() const { return FDefaultHandling; }
    void SetDefaultHandling(bool value) { FDefaultHandling = value; }
    bool SpinFlat() const { return FSpinFlat; }
    void SetSpinFlat(bool value);
    bool SpinTransparent() const { return FSpinTransparent; }
    void SetSpinTransparent(bool value);
    bool AutoFocus() const { return FAutoFocus; }
    void SetAutoFocus(bool value) { FAutoFocus = value; }
    bool ShowSeconds() const { return FShowSeconds; }
    void SetShowSeconds(bool value);
    bool Signed() const { return FSigned; }
    void SetSigned(bool value) { FSigned = value; }
    // FEditAlign reaches the window only through CreateParams, so it is applied when the window is
    // made.
    AdvSpin::TEditAlign EditAlign() const { return FEditAlign; }
    void SetEditAlign(AdvSpin::TEditAlign value);
    bool AllowNullValue() const { return FAllowNullValue; }
    void SetAllowNullValue(bool value) { FAllowNullValue = value; }
    String Version() const;
    // The argument is discarded; Version keeps whatever the getter reports.
    void SetVersion(const String&) {}

    // ---- Look and label ----
    bool Flat() const { return FFlat; }
    // While streaming, only the flag is stored. Otherwise going flat saves the current colour in
    // FNormalColor and removes the border. Leaving flat puts that colour back (unless it is
    // clNone) and restores a single border. The text rectangle is then reset for the new border.
    void SetFlat(bool value);
    TColor FlatLineColor() const { return FFlatLineColor; }
    // This colour draws the underline that WM_PAINT adds below the text in flat mode.
    void SetFlatLineColor(TColor value);
    TColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor value);
    bool DisabledBorder() const { return FDisabledBorder; }
    void SetDisabledBorder(bool value);
    TColor BorderColor() const { return FBorderColor; }
    // The border is painted in the non-client area, which Invalidate does not repaint, so
    // WM_NCPAINT is sent straight to the window.
    void SetBorderColor(TColor value);
    TColor FocusBorderColor() const { return FFocusBorderColor; }
    // Only stored; focus changes and DrawBorders read it. clNone turns the focus frame off.
    void SetFocusBorderColor(TColor value) { FFocusBorderColor = value; }
    bool FocusBorder() const { return FFocusBorder; }
    void SetFocusBorder(bool value);
    TColor FocusColor() const { return FFocusColor; }
    // Only stored; WM_SETFOCUS applies it, and WM_KILLFOCUS puts FNormalColor back.
    void SetFocusColor(TColor value) { FFocusColor = value; }
    TColor FocusFontColor() const { return FFocusFontColor; }
    // Applied on focus after the current font colour is saved in FFontColor, and undone on kill
    // focus.
    void SetFocusFontColor(TColor value) { FFocusFontColor = value; }
    bool FocusLabel() const { return FFocusLabel; }
    // When set, the label's font is bold while the edit has focus.
    void SetFocusLabel(bool value) { FFocusLabel = value; }
    bool Border3D() const { return FBorder3D; }
    void SetBorder3D(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    String LabelCaption() const;
    // The first call creates the label on the edit's current parent; every call re-places it.
    void SetLabelCaption(const String& value);
    AdvSpin::TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(AdvSpin::TLabelPosition value);
    Integer LabelMargin() const { return FLabelMargin; }
    void SetLabelMargin(Integer value);
    bool LabelTransparent() const { return FLabelTransparent; }
    void SetLabelTransparent(bool value);
    bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
    void SetLabelAlwaysEnabled(bool value);
    TFont* LabelFont() const { return FLabelFont.get(); }
    // The font is copied, not kept. UpdateLabel uses it only while FParentFnt is false.
    void SetLabelFont(TFont* value) { FLabelFont->Assign(value); }
    // The edit and its label together.
    virtual bool GetVisible() const { return Visible(); }
    // The label is shown or hidden with the edit.
    virtual void SetVisible(bool value);
    // The label follows only on a real change at run time, and not when LabelAlwaysEnabled is set.
    void SetEnabled(bool value) override;
    void SetParent(TWinControl* parent) override;
    // Under top, bottom or client alignment, room for a left label is cut from the given band.
    // Under top, left, right or client alignment, room for a label above it is cut as well.
    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
    // True from an enabled mouse enter until the next enabled mouse leave.
    bool MouseInControl() const { return FMouseInControl; }

    virtual Integer GetVersionNr() const;
    virtual bool IsCharAllowed(Char& key);
    virtual void StepUp();
    virtual void StepDown();
    void Init();
    void IncSmart();
    void DecSmart();

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;
    // Raised only on a real enter or leave while the edit is enabled.
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

protected:
    void Loaded() override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    // Adds this control's painting, focus colours, transparency, label following and cut/paste
    // rules around the base handling.
    void Dispatch(TMessage& message) override;
    void CMExit(TMessage& message) override;
    // Clears FLabel when the label is freed elsewhere.
    void Notification(TComponent* component, TOperation operation) override;
    void WMChar(TMessage& message) override;
    void CMEnabledChanged(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;

private:
    friend class AdvSpinPainter;
    void Step(bool up);
    void SmartStep(bool up);
    void WMPaste(TMessage& message);
    void KillFocus();
    // Run on WM_SETFOCUS after the base handling; WM_KILLFOCUS in Dispatch undoes each change.
    void SetFocusColors();
    void WidenAndNarrow();
    // Raises a short edit to the font's minimum height, then sets the buttons and the text
    // rectangle.
    void PlaceButton();
    // Text rectangle for the normal look; it ends 2 pixels left of the button.
    void SetEditRect();
    // Text rectangle with the flat insets; whichever of this and SetEditRect ran last decides the
    // rectangle.
    void SetFlatRect();
    // Draws through a window DC over the whole window, border included, so it must run after the
    // base paint of both areas.
    void DrawBorders();
    // Erases into dc as the parent would under the edit's client area, with the parent's graphic
    // controls, so that a transparent edit shows them behind its text.
    void PaintParentBehind(HDC dc);
    // Does nothing until the label exists and has a parent.
    void UpdateLabel();
    String TimeText(TDateTime value) const;
    bool IntegerRangeActive() const;
    bool DateRangeActive() const;
    bool FloatRangeActive() const;
    Integer ClampInteger(Integer value) const;
    double ClampFloat(double value) const;
    TDateTime ClampDate(TDateTime value) const;
    bool Loading() const { return ComponentState().Contains(csLoading); }

    bool FFlat = false;
    TColor FFlatLineColor = clBlack;
    // clNone leaves the colour unchanged when the edit is disabled.
    TColor FDisabledColor = 0xC0C0C0;
    // When set and the edit is disabled, DrawBorders frames it in a fixed colour, on common
    // controls 6 or later.
    bool FDisabledBorder = true;
    TLabel* FLabel = nullptr; // owned, made by the first LabelCaption
    // Used for the label only while FParentFnt is false.
    std::unique_ptr<TFont> FLabelFont;
    AdvSpin::TLabelPosition FLabelPosition = AdvSpin::lpLeftTop;
    Integer FLabelMargin = 4;
    bool FLabelTransparent = false;
    // Guards against repeated enter or leave handling, and makes the hover border show.
    bool FMouseInControl = false;
    Integer FMinValue = 0;
    Integer FMaxValue = 0;
    bool FCheckMinValue = false;
    bool FCheckMaxValue = false;
    double FMinFloatValue = 0.0;
    double FMaxFloatValue = 0.0;
    TDateTime FMinDateValue = 0;
    TDateTime FMaxDateValue = 0;
    TDateTime FDateValue = 0; // the last written date, with the part not shown
    TDateTime FTimeValue = 0; // the last written time, with the whole days not shown
    Integer FHexValue = 0;
    Integer FIncrement = 1;
    double FIncrementFloat = 0.1;
    Integer FIncrementPage = 10;
    double FIncrementFloatPage = 1.0;
    bool FIncrementSmart = false;
    TAdvSpinButton* FButton = nullptr; // owned as a child component
    bool FEditorEnabled = true;
    AdvSpin::TSpinDirection FDirection = asgspin::spVertical;
    AdvSpin::TAdvSpinType FSpinType = AdvSpin::sptNormal;
    Integer FPrecision = 0;
    bool FReturnIsTab = false;
    // Colour saved on going flat or disabled. Put back on leaving flat, on enabling and on losing
    // focus; clNone means there is nothing to put back.
    TColor FNormalColor = clWindow;
    bool FDefaultHandling = true;
    bool FSpinFlat = false;
    bool FSpinTransparent = false;
    bool FTransparent = false;
    bool FAutoFocus = false;
    Integer FIncrementHours = 1;
    Integer FIncrementMinutes = 1;
    bool FShowSeconds = true;
    bool FSigned = false;
    bool FLabelAlwaysEnabled = false;
    AdvSpin::TEditAlign FEditAlign = AdvSpin::eaLeft;
    // clNone means no focus frame. Otherwise the frame is drawn only while focused.
    TColor FFocusBorderColor = clNone;
    // clNone means no fixed frame. Otherwise it is drawn except while focused with a focus frame
    // colour set.
    TColor FBorderColor = clNone;
    bool FFocusBorder = false;
    TColor FFocusColor = clWindow;
    // Font colour saved at focus and restored at kill focus.
    TColor FFontColor = 0;
    bool FAllowNullValue = true;
    // While set, EN_CHANGE and CM_TEXTCHANGED are swallowed, so text written by the code raises no
    // change.
    bool FBlockChange = false;
    bool FFocusLabel = false;
    bool FBorder3D = false;
    bool FIsThemed = false;
    // Chooses the label's font in UpdateLabel: the edit's font when true, FLabelFont otherwise.
    bool FParentFnt = true;
    TColor FFocusFontColor = clWindowText;
    bool FDesignTime = false;
    bool FRaisingHeight = false; // PlaceButton is raising the height to the minimum
};
