// The time-picker drop-down: a masked edit for a time of day whose window shows an analog watch (and, on
// request, a platform time picker below it); Up and Down step the field under the caret.
#pragma once

#include "dropdown/AdvDropDown.h"
#include "dropdown/AdvWatch.h"
#include "platform/framework/ComCtrlsDates.h"

class TAdvTimePickerDropDown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvTimePickerDropDown, TAdvCustomDropDown)

public:
    explicit TAdvTimePickerDropDown(TComponent* AOwner);
    ~TAdvTimePickerDropDown() override;

    TDateTime Time() const { return FTime; }
    // Shows the time in the edit (and, while open, on the watch); fires no OnTimeChange.
    void SetTime(TDateTime value);
    bool ShowSeconds() const { return FShowSeconds; }
    // Rebuilds the mask and the text in the new format; the time stays.
    void SetShowSeconds(bool value);
    bool ShowTimePicker() const { return FShowTimePicker; }
    void SetShowTimePicker(bool value) { FShowTimePicker = value; }
    TWatchAppearance* WatchAppearance() const { return FWatchAppearance.get(); }
    void SetWatchAppearance(TWatchAppearance* value) { FWatchAppearance->Assign(value); }
    TWatchSettings* WatchSettings() const { return FWatchSettings.get(); }
    void SetWatchSettings(TWatchSettings* value) { FWatchSettings->Assign(value); }
    bool ShowWatchAMPM() const { return FShowWatchAMPM; }
    void SetShowWatchAMPM(bool value) { FShowWatchAMPM = value; }
    bool ShowWatchNumbers() const { return FShowWatchNumbers; }
    void SetShowWatchNumbers(bool value) { FShowWatchNumbers = value; }
    bool Animation() const { return FAnimation; }
    void SetAnimation(bool value) { FAnimation = value; }
    Integer AnimationFactor() const { return FAnimationFactor; }
    void SetAnimationFactor(Integer value) { FAnimationFactor = value; }

    // A non-empty value re-applies the time mask first, an empty one removes it.
    void SetText(const String& value) override;
    void SetComponentStyle(TQELStyle AStyle) override;

    TAdvWatch* AdvWatch() const { return FAdvWatch; }
    TDateTimePicker* DateTimePicker() const { return FDateTimePicker; }
    // The time as the edit shows it: two-digit fields joined by the time separator.
    String TimeText(TDateTime value) const;

    TNotifyEvent OnTimeChange;

    // The grid's time editor calls these.
    void KeyDown(Word& key, TShiftState shift) override;
    void Change() override;

protected:
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void DropDownHidden() override;
    void DoHideDropDown(bool Cancel) override;
    void DropDownKeyDown(Word& key, TShiftState shift) override;
    void DropDownKeyUp(Word& key, TShiftState shift) override;
    void ControlKeyDown(Word& key, TShiftState shift) override;
    void ControlKeyUp(Word& key, TShiftState shift) override;
    void ControlKeyPress(Char& key) override;

private:
    String TimeMask() const;
    void ApplyMask();
    void WatchChanged(TObject* sender);
    void PickerChanged(TObject* sender);
    // Page Up, Page Down, Up and Down reach the edit from the window only with Alt.
    static bool PassesToEdit(Word key, TShiftState shift);
    // The text as a time, or false when it is not one (wrong shape, letters or a field out of range).
    bool ParseTypedTime(const String& text, TDateTime& value) const;
    void RestoreOpening();

    bool FShowTimePicker = false;
    TAdvWatch* FAdvWatch = nullptr;             // owned as a component of the edit
    TDateTimePicker* FDateTimePicker = nullptr; // owned as a component of the edit, made on first need
    TPanel* FPanelCtrl = nullptr;               // owned as a component of the edit
    std::unique_ptr<TWatchAppearance> FWatchAppearance;
    bool FShowWatchAMPM = true;
    bool FShowWatchNumbers = true;
    bool FAnimation = true;
    Integer FAnimationFactor = 10;
    TDateTime FTime = 0;
    std::unique_ptr<TWatchSettings> FWatchSettings;
    bool FInternalCall = false; // the control writes its own text or mask: Change does not parse it
    bool FShowSeconds = true;
    TDateTime FOpenTime = 0; // the time and text when the window opened, which Escape restores
    String FOpenText;
};

// Registers the time picker and its watch for streaming, once.
void AdvTimePickerDropDownStartup();
