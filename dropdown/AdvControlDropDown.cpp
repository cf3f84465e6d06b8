// The control host: the published drop-down with a Control of the application's in its window.
#include "dropdown/AdvControlDropDown.h"

#include "platform/rtl/PropertyInfo.h"

DEFINE_CLASS(TAdvControlDropDown, PROPERTY(Control))

void AdvControlDropDownStartup() {
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClass(TAdvControlDropDown::StaticClass());
        return true;
    }();
    (void)started;
}

TAdvControlDropDown::TAdvControlDropDown(TComponent* AOwner) : TAdvDropDown(AOwner) {}

TAdvControlDropDown::~TAdvControlDropDown() = default;

void TAdvControlDropDown::Loaded() {
    TAdvDropDown::Loaded();
    if (!ComponentState().Contains(csDesigning))
        PlaceDropDownControl();
}
