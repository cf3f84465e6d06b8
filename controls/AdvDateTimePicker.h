// TAdvDateTimePicker: a date, a time or both in one control (the time in a part of its own inside the
// date), with a flat or metro border, a custom-coloured drop-down button, an attached caption label at
// one of fifteen places, and automatic moving from field to field while digits are typed.
#pragma once

#include <functional>
#include <memory>

#include "platform/framework/StdButtons.h"
#include "widgets/AsgDateTimePicker.h"

namespace AdvDateTimePicker {
ZELMOR_ENUM(TAdvDateTimeKind, dkDate, dkTime, dkDateTime)
ZELMOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
            lpRighBottom, lpTopRight, lpBottomRight)

// Where the label's top-left goes for a control at control, a label of labelSize, margin, caption
// width textWidth and border width border (2 for a single border).
TPoint LabelPlace(TLabelPosition position, const TRect& control, TPoint labelSize, Integer margin,
                  Integer textWidth, Integer border);
} // namespace AdvDateTimePicker

// Registers the picker for streaming, once.
void AdvDateTimePickerStartup();

// ---- The flat picker base ----
// The base of TAdvDateTimePicker and the class of its time part. With AutoTab a typed digit that
// completes a field moves the input on: to the next field, and after the seconds (AutoTabToNext) to the
// next control.
class TCustomDateTimePicker : public TFlatDateTimePicker {
    DECLARE_CLASS(TCustomDateTimePicker, TFlatDateTimePicker)

public:
    explicit TCustomDateTimePicker(TComponent* owner);

    bool AutoTab() const { return FAutoTab; }
    virtual void SetAutoTab(bool value) { FAutoTab = value; }
    bool AutoTabToNext() const { return FAutoTabToNext; }
    virtual void SetAutoTabToNext(bool value) { FAutoTabToNext = value; }

protected:
    friend class TAdvDateTimePicker;
    // Moves on after a typed digit: for a time, to the next field when the hour or minute changed, and
    // to the next control when only the second did (AutoTabToNext).
    virtual void AutoTabTime();
    // False for pickers that paint their own border.
    virtual bool UseNativeBorder() const { return true; }
    bool Metro() const override { return FFrame.metroStyle && !UseNativeBorder(); }

    void KeyPress(Char& key) override;
    void WndProc(TMessage& message) override;
    void WMPaint(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    // Posts a Right key to the picker: its next field takes the input.
    void PostNextField();
    // Hands the focus to the next control of the form, when the picker is visible.
    void FocusNextControl();

    bool FAutoTab = false;
    bool FAutoTabToNext = true;
    Word Fh = 0, Fm = 0, Fs = 0, Fms = 0; // the time before the last typed digit
    bool FIsTimePicker = false;           // the time part of a TAdvDateTimePicker
    bool FGridTabhandling = false;        // a grid's in-place editor: the parts take their own Tab
    bool FSelectingFirstField = false;    // the press that selects the first field is on its way

private:
    void NCPaint();
};

// ---- The picker with label and time part ----
class TAdvDateTimePicker : public TCustomDateTimePicker {
    DECLARE_CLASS(TAdvDateTimePicker, TCustomDateTimePicker)

public:
    explicit TAdvDateTimePicker(TComponent* owner);
    ~TAdvDateTimePicker() override;

    AdvDateTimePicker::TAdvDateTimeKind Kind() const { return FKind; }
    void SetKind(AdvDateTimePicker::TAdvDateTimeKind value);
    // The date with the time part's time, when there is a time part.
    TDateTime DateTime();
    void SetDateTime(TDateTime value) override;
    TDateTime Date() const { return TDateTimePicker::Date(); }
    // Keeps the time of day.
    void SetDate(TDateTime value);
    TDateTime Time() const;
    void SetTime(TDateTime value);
    String TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(const String& value);
    void SetAutoTab(bool value) override;
    void SetAutoTabToNext(bool value) override;
    void SetBorderStyle(TBorderStyle value) override;
    void SetTabStop(bool value);
    bool NullDateIsToday() const { return FNullDateIsToday; }
    void SetNullDateIsToday(bool value) { FNullDateIsToday = value; }
    // The embedded time part; null unless the kind is dkDateTime and the picker has been laid out.
    TCustomDateTimePicker* TimePicker() const { return FTimePicker; }
    // "1.2.2.0"; writing it changes nothing.
    String Version() const { return u"1.2.2.0"; }
    void SetVersion(const String&) {}
    static constexpr Integer GetVersionNr() { return 0x01020200; }

    // The caption label: made by the first LabelCaption, placed beside the picker by LabelPosition.
    TLabel* PickerLabel() const { return FLabel; }
    String LabelCaption() const;
    void SetLabelCaption(const String& value);
    AdvDateTimePicker::TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(AdvDateTimePicker::TLabelPosition value);
    Integer LabelMargin() const { return FLabelMargin; }
    void SetLabelMargin(Integer value);
    bool LabelTransparent() const { return FLabelTransparent; }
    void SetLabelTransparent(bool value);
    bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
    void SetLabelAlwaysEnabled(bool value);
    bool FocusLabel() const { return FFocusLabel; }
    void SetFocusLabel(bool value) { FFocusLabel = value; }
    TFont* LabelFont() const { return FLabelFont.get(); }
    void SetLabelFont(TFont* value) { FLabelFont->Assign(value); }

    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
    void SetParent(TWinControl* parent) override;
    void SetEnabled(bool value) override;

    TNotifyEvent OnTimeChange;
    TNotifyEvent OnLabelClick;
    TNotifyEvent OnLabelDblClick;

protected:
    virtual void DoChange();
    virtual void DoClick();
    void Change() override;
    void AutoTabTime() override;
    bool UseNativeBorder() const override { return false; }
    void CreateWnd() override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void WndProc(TMessage& message) override;
    void WMPaint(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void DoEnter() override;
    void DoExit() override;
    // The time part's keys reach the picker's own key handling.
    void TimePartKeyDown(Word& key, TShiftState shift);
    void CreateTimePicker();
    // Places, colours and sizes the time part; frees it once the kind no longer shows it.
    void TimePickerLayout();
    void UpdateLabel();
    // The time part follows the check box: enabled while the picker is enabled and checked.
    void FollowCheckBox();

    TCustomDateTimePicker* FTimePicker = nullptr; // owned
    Word Fy = 0, Fmo = 0, Fd = 0;                 // the date before the last typed digit

private:
    AdvDateTimePicker::TAdvDateTimeKind FKind = AdvDateTimePicker::dkDateTime;
    String FTimeFormat;
    TLabel* FLabel = nullptr; // owned, made by the first LabelCaption
    std::unique_ptr<TFont> FLabelFont;
    AdvDateTimePicker::TLabelPosition FLabelPosition = AdvDateTimePicker::lpLeftTop;
    Integer FLabelMargin = 4;
    bool FLabelTransparent = false;
    bool FFocusLabel = false;
    bool FLabelAlwaysEnabled = false;
    bool FParentFnt = true; // the label follows the picker's font
    bool FNullDateIsToday = false;
    bool FIgnoreTimePickerCheck = false;
    bool FFirstRun = true; // until the first paint
};
