// The track-bar drop-down: the position follows the track bar, the keys and drags on the closed edit, and
// typed text that is a whole integer.
#include "dropdown/AdvTrackBarDropDown.h"

#include <algorithm>

#include "dropdown/AdvDropDownPublishedPrivate.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

DEFINE_CLASS(TAdvTrackBarDropDown, ZELMOR_DROPDOWN_PROPERTIES(false), PROPERTY(Min).Default(0),
             PROPERTY(Max).Default(10), PROPERTY(Frequency).Default(1), PROPERTY(Position).Default(0),
             PROPERTY(PageSize).Default(2), EVENT(OnTrackChange))

void AdvTrackBarDropDownStartup() {
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClass(TAdvTrackBarDropDown::StaticClass());
        return true;
    }();
    (void)started;
}

TAdvTrackBarDropDown::TAdvTrackBarDropDown(TComponent* AOwner) : TAdvCustomDropDown(AOwner) {
    InitDropDown();
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    SetEditType(etNumeric);
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
    SetForceShadow(true);
}

void TAdvTrackBarDropDown::CreateDropDownForm() {
    TAdvCustomDropDown::CreateDropDownForm();
    if (FTrackBar == nullptr && DropDownForm() != nullptr) {
        FTrackBar = new TTrackBar(this);
        FTrackBar->SetParent(DropDownForm());
        FTrackBar->SetBounds(0, 0, FTrackBar->Width(), 40);
    }
    if (FTrackBar != nullptr)
        FTrackBar->OnChange = [this](TObject* sender) { TrackBarChanged(sender); };
}

void TAdvTrackBarDropDown::DoBeforeDropDown() {
    TAdvCustomDropDown::DoBeforeDropDown();
    DropDownForm()->SetCancelOnDeActivate(false);
    FOpenPosition = FPosition;
    if (FTrackBar == nullptr)
        return;
    FTrackBar->SetMin(FMin);
    FTrackBar->SetMax(FMax);
    FTrackBar->SetPosition(FPosition);
    FTrackBar->SetPageSize(FPageSize);
    FTrackBar->SetFrequency(FFrequency);
    FTrackBar->SetWidth(Width());
    SetControl(FTrackBar);
}

// The position of the moment of opening comes back, whatever text was last set.
void TAdvTrackBarDropDown::CancelChanges() {
    SetPosition(FOpenPosition);
    ShowPosition();
}

void TAdvTrackBarDropDown::SetMin(Integer value) {
    FMin = value;
    if (FTrackBar != nullptr && !Reading()) {
        FTrackBar->SetMin(value);
        FMin = FTrackBar->Min();
    }
}

void TAdvTrackBarDropDown::SetMax(Integer value) {
    FMax = value;
    if (FTrackBar != nullptr && !Reading()) {
        FTrackBar->SetMax(value);
        FMax = FTrackBar->Max();
    }
}

void TAdvTrackBarDropDown::SetPosition(Integer value) {
    FPosition = value;
    if (FTrackBar != nullptr && !Reading()) {
        FTrackBar->SetPosition(value);
        FPosition = FTrackBar->Position();
    }
}

// A form names Min, Max and Position in that order, whatever their values: a Min above the default Max
// would be refused by the track bar if it were passed on at once, so the three wait for the end of
// reading and go to the track bar in an order it accepts.
bool TAdvTrackBarDropDown::Reading() const {
    return ComponentState().Contains(csLoading);
}

void TAdvTrackBarDropDown::Loaded() {
    TAdvCustomDropDown::Loaded();
    if (FTrackBar == nullptr)
        return;
    const Integer low = FMin;
    const Integer high = std::max(FMin, FMax);
    const Integer position = FPosition;
    if (low <= FTrackBar->Max()) {
        SetMin(low);
        SetMax(high);
    } else {
        SetMax(high);
        SetMin(low);
    }
    SetPosition(position);
}

void TAdvTrackBarDropDown::SetFrequency(Integer value) {
    FFrequency = value;
    if (FTrackBar != nullptr)
        FTrackBar->SetFrequency(value);
}

void TAdvTrackBarDropDown::SetPageSize(Integer value) {
    FPageSize = value;
    if (FTrackBar != nullptr)
        FTrackBar->SetPageSize(value);
}

void TAdvTrackBarDropDown::ShowPosition() {
    SetTextDirect(IntToStr(FPosition));
}

void TAdvTrackBarDropDown::TrackBarChanged(TObject*) {
    FPosition = FTrackBar->Position();
    ShowPosition();
    if (OnTrackChange)
        OnTrackChange(this);
}

// Typed text moves the position only when it is a whole integer; other text leaves it where it was.
void TAdvTrackBarDropDown::Change() {
    TAdvCustomDropDown::Change();
    Integer value = 0;
    if (TryStrToInt(Text(), value))
        SetPosition(value);
}

// On the closed edit Up steps down and Down steps up by Frequency, never past the limits.
void TAdvTrackBarDropDown::WMKeyDown(TMessage& message) {
    TAdvCustomDropDown::WMKeyDown(message);
    if (EditorEnabled() || (GetKeyState(VK_MENU) & 0x8000) != 0)
        return;
    if (message.WParam == VK_UP && FPosition - FFrequency >= FMin)
        SetPosition(FPosition - FFrequency);
    else if (message.WParam == VK_DOWN && FPosition + FFrequency <= FMax)
        SetPosition(FPosition + FFrequency);
}

void TAdvTrackBarDropDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TAdvCustomDropDown::MouseDown(button, shift, x, y);
    if (DropDownEnabled() && !EditorEnabled()) {
        FMouseX = x;
        FMouseDraging = true;
    }
}

// Each movement moves by its own whole pages: shorter movements are lost, not added up. A page of 0 pixels
// has no steps, so such a drag does nothing.
void TAdvTrackBarDropDown::MouseMove(TShiftState shift, int x, int y) {
    TAdvCustomDropDown::MouseMove(shift, x, y);
    if (!FMouseDraging || !DropDownEnabled() || EditorEnabled() || FPageSize == 0)
        return;
    SetPosition(FPosition + (x - FMouseX) / FPageSize);
    FMouseX = x;
}

void TAdvTrackBarDropDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TAdvCustomDropDown::MouseUp(button, shift, x, y);
    FMouseDraging = false;
}
