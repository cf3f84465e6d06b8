// The drop-down edit that shows, in its window, any control the application gives it.
#pragma once

#include "dropdown/AdvDropDown.h"

class TAdvControlDropDown : public TAdvDropDown {
    DECLARE_CLASS(TAdvControlDropDown, TAdvDropDown)

public:
    explicit TAdvControlDropDown(TComponent* AOwner);
    ~TAdvControlDropDown() override;

    // Not owned; outside a designer a new control is parented in the window below the header.
    using TAdvCustomDropDown::Control;
    using TAdvCustomDropDown::SetControl;

protected:
    // A control named in the form description ends up inside the window.
    void Loaded() override;
};

// Registers the control host for streaming, once.
void AdvControlDropDownStartup();
