// The drop-down edit of one integer between Min and Max, with a track bar in its window, the Up and Down
// keys and a sideways mouse drag on the closed edit.
#pragma once

#include "dropdown/AdvDropDown.h"
#include "platform/framework/ComCtrlsTabs.h"

class TAdvTrackBarDropDown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvTrackBarDropDown, TAdvCustomDropDown)

public:
    explicit TAdvTrackBarDropDown(TComponent* AOwner);

    // Min, Max and Position are what the track bar keeps: it clamps and orders them.
    Integer Min() const { return FMin; }
    void SetMin(Integer value);
    Integer Max() const { return FMax; }
    void SetMax(Integer value);
    Integer Position() const { return FPosition; }
    void SetPosition(Integer value);
    // The tick spacing, and the step of the Up and Down keys.
    Integer Frequency() const { return FFrequency; }
    void SetFrequency(Integer value);
    // The track bar's page step, and the pixels a drag on the edit takes per step.
    Integer PageSize() const { return FPageSize; }
    void SetPageSize(Integer value);
    TTrackBar* TrackBar() const { return FTrackBar; }

    TNotifyEvent OnTrackChange;

protected:
    void Loaded() override;
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void CancelChanges() override;
    void Change() override;
    void WMKeyDown(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool Reading() const;
    void TrackBarChanged(TObject* sender);
    void ShowPosition();

    TTrackBar* FTrackBar = nullptr; // owned (a component of the edit)
    Integer FMin = 0;
    Integer FFrequency = 1;
    Integer FPageSize = 2;
    Integer FMax = 10;
    Integer FPosition = 0;
    bool FMouseDraging = false;
    Integer FMouseX = 0;
    Integer FOpenPosition = 0; // what a cancelled close goes back to
};

// Registers the track-bar drop-down for streaming, once.
void AdvTrackBarDropDownStartup();
