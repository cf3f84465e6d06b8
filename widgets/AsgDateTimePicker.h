// The grid's flat date-time picker: the framework's picker with a flat or metro border, a drop-down
// button in custom colours and hover tracking. The grid's date editor derives from it; the painting it
// shares with the styled date-time picker of the controls lives here too.
#pragma once

#include "platform/framework/ComCtrlsDates.h"
#include "platform/framework/Controls.h"

// ---- What the flat pickers share ----

// The look a flat picker paints on its window after the framework's picker has painted. Each picker
// owns one and fills the fields that differ between them.
class TPickerFrame {
public:
    explicit TPickerFrame(TDateTimePicker* picker);

    TBorderStyle borderStyle = bsNone;
    TColor borderColor = clNone;
    TColor focusBorderColor = clNone;
    bool focusBorder = false;
    bool disabledBorder = false;
    TColor buttonColor = clNone;
    TColor buttonColorHot = clNone;
    TColor buttonColorDown = clNone;
    TColor buttonTextColor = clNone;
    TColor buttonTextColorHot = clNone;
    TColor buttonTextColorDown = clNone;
    TColor buttonBorderColor = clNone;
    Integer buttonWidth = 0;  // the system's scroll-bar width + 2
    bool buttonHover = false; // the mouse is over the button strip
    bool mouseInControl = false;
    bool hasFocus = false;
    bool metroStyle = false;
    bool isWinXP = false;  // the system is 5.1 or later
    bool isThemed = false; // common controls 6

    // Metro: MetroStyle, and the picker paints its own border (the caller's test).
    // Hot: designing, the control is enabled; otherwise the mouse is in it or it is the active control.
    bool Hot() const;
    bool FocusBorderActive() const;
    bool ThemeActive() const;

    // Frames the window in the border or focus-border colour (metro only), then the classic button
    // surround unless visual styles paint the button.
    void DrawBorders(bool metro);
    // The one-pixel outline of a picker without 3-D look, on the window DC; inner adds the second outline
    // of an unthemed system.
    void DrawFlatOutline(HDC dc, bool inner);
    // The drop-down button at the right of the client area, then clipped out of dc.
    void PaintButton(HDC dc);
    // The background strip behind the button of a metro date picker; left is its offset from the
    // button's left edge (4 for the controls' picker, 15 for the grid's).
    void FillButtonStrip(HDC dc, Integer left);
    // Mouse enter, leave and move; true when the picker needs painting again.
    bool MouseEnter();
    bool MouseLeave();
    bool MouseMove(Integer x);

private:
    TColor OutlineColor() const;
    TDateTimePicker* FPicker;
};

// The base of the flat pickers: the border and button settings their frame paints with, and the hover
// and focus states that repaint it.
class TFlatDateTimePicker : public TDateTimePicker {
    DECLARE_CLASS(TFlatDateTimePicker, TDateTimePicker)

public:
    explicit TFlatDateTimePicker(TComponent* owner) : TDateTimePicker(owner), FFrame(this) {}

    TBorderStyle BorderStyle() const { return FFrame.borderStyle; }
    virtual void SetBorderStyle(TBorderStyle value);
    bool MetroStyle() const { return FFrame.metroStyle; }
    void SetMetroStyle(bool value);
    TColor BorderColor() const { return FFrame.borderColor; }
    void SetBorderColor(TColor value) { SetFrameColor(FFrame.borderColor, value); }
    TColor FocusBorderColor() const { return FFrame.focusBorderColor; }
    void SetFocusBorderColor(TColor value) { SetFrameColor(FFrame.focusBorderColor, value); }
    TColor ButtonColor() const { return FFrame.buttonColor; }
    void SetButtonColor(TColor value) { SetFrameColor(FFrame.buttonColor, value); }
    TColor ButtonColorHot() const { return FFrame.buttonColorHot; }
    void SetButtonColorHot(TColor value) { SetFrameColor(FFrame.buttonColorHot, value); }
    TColor ButtonColorDown() const { return FFrame.buttonColorDown; }
    void SetButtonColorDown(TColor value) { SetFrameColor(FFrame.buttonColorDown, value); }
    TColor ButtonTextColor() const { return FFrame.buttonTextColor; }
    void SetButtonTextColor(TColor value) { SetFrameColor(FFrame.buttonTextColor, value); }
    TColor ButtonTextColorHot() const { return FFrame.buttonTextColorHot; }
    void SetButtonTextColorHot(TColor value) { SetFrameColor(FFrame.buttonTextColorHot, value); }
    TColor ButtonTextColorDown() const { return FFrame.buttonTextColorDown; }
    void SetButtonTextColorDown(TColor value) { SetFrameColor(FFrame.buttonTextColorDown, value); }
    TColor ButtonBorderColor() const { return FFrame.buttonBorderColor; }
    void SetButtonBorderColor(TColor value) { SetFrameColor(FFrame.buttonBorderColor, value); }
    bool FocusBorder() const { return FFrame.focusBorder; }
    void SetFocusBorder(bool value) { FFrame.focusBorder = value; }
    bool DisabledBorder() const { return FFrame.disabledBorder; }
    void SetDisabledBorder(bool value) { FFrame.disabledBorder = value; }

protected:
    // Whether the frame paints the metro look.
    virtual bool Metro() const = 0;

    void MouseMove(TShiftState shift, int x, int y) override;
    void DoEnter() override;
    void DoExit() override;

    TPickerFrame FFrame;

private:
    void SetFrameColor(TColor& field, TColor value);
};

// ---- The grid's picker ----
class TAsgDateTimePicker : public TFlatDateTimePicker {
    DECLARE_CLASS(TAsgDateTimePicker, TFlatDateTimePicker)

public:
    explicit TAsgDateTimePicker(TComponent* owner);

    // "1.0.0.0"; writing it changes nothing.
    String Version() const;
    void SetVersion(const String&) {}
    static constexpr Integer GetVersionNr() { return 0x01000000; }

protected:
    void Dispatch(TMessage& message) override;
    void WMPaint(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    bool Metro() const override;
};
