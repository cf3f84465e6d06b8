// The time-picker drop-down: construction, the time and its masked text, the watch in the window, the
// keys that step a field under the caret, and parsing typed times.
#include "dropdown/AdvTimePickerDropDown.h"

#include <cmath>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

// The defaults given for the picker's own properties match the values the constructor sets.
DEFINE_CLASS(TAdvTimePickerDropDown, PROPERTY(Align), PROPERTY(Anchors), PROPERTY(Color), PROPERTY(Enabled),
             PROPERTY(Font), PROPERTY(TabOrder), PROPERTY(TabStop).Default(true),
             PROPERTY(Visible).Default(true), PROPERTY(ShowTimePicker).Default(false),
             PROPERTY(WatchAppearance), PROPERTY(WatchSettings), PROPERTY(ShowWatchAMPM).Default(true),
             PROPERTY(ShowWatchNumbers).Default(true), PROPERTY(Animation).Default(true),
             PROPERTY(AnimationFactor).Default(10), PROPERTY(Time), PROPERTY(ShowSeconds).Default(true),
             PROPERTY(DropDownColor).Type(TypeInfoColor()), PROPERTY(DropDownHeader),
             PROPERTY(DropDownFooter), PROPERTY(Version), EVENT(OnTimeChange), EVENT(OnChange),
             EVENT(OnEnter), EVENT(OnExit), EVENT(OnBeforeDropDown), EVENT(OnDropDown), EVENT(OnDropUp))

void AdvTimePickerDropDownStartup() {
    // The static initializer runs the lambda once, so repeated calls register nothing twice; the
    // drop-down and watch units are started before the class is registered.
    static const bool started = [] {
        AdvDropDownStartup();
        AdvWatchStartup();
        RegisterClass(TAdvTimePickerDropDown::StaticClass());
        return true;
    }();
    (void)started;
}

namespace {

// Sets a flag for the lifetime of the guard.
struct TFlagGuard {
    bool& flag;
    bool old;
    // The old value is put back on leaving the scope, so a nested guard on the same flag leaves it
    // still set.
    explicit TFlagGuard(bool& f) : flag(f), old(f) { flag = true; }
    ~TFlagGuard() { flag = old; }
};

// Pads to two digits: 7 gives 07, 12 stays 12.
String TwoDigits(Word value) {
    String text = IntToStr(value);
    if (text.empty())
        return u"00";
    if (text.size() == 1)
        text.insert(text.begin(), u'0');
    return text;
}

bool AltHeld(TShiftState shift) {
    // Alt counts as held when the shift state says so or the key state's high bit is set, which
    // covers callers passing an empty shift state.
    return shift.Contains(ssAlt) || (GetKeyState(VK_MENU) & 0x8000) != 0;
}

bool CtrlHeld(TShiftState shift) {
    return shift.Contains(ssCtrl) || (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

// ---- Construction ----

TAdvTimePickerDropDown::TAdvTimePickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner), FWatchAppearance(std::make_unique<TWatchAppearance>()),
      FWatchSettings(std::make_unique<TWatchSettings>()) {
    InitDropDown();
    FShowTimePicker = false;
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    FShowSeconds = true;
    {
        // Under the guard Change ignores the text set here, so the start text is not parsed as
        // typing.
        TFlagGuard internal(FInternalCall);
        ApplyMask();
        const String sep(1, FormatSettings.TimeSeparator);
        SetTextDirect(u"00" + sep + u"00" + sep + u"00");
    }
    FShowWatchAMPM = true;
    FShowWatchNumbers = true;
    FAnimation = true;
    FAnimationFactor = 10;
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
}

TAdvTimePickerDropDown::~TAdvTimePickerDropDown() {
    // The watch and picker are owned components that outlive this body, so their handlers, which
    // call back into this object, are removed first.
    if (FAdvWatch != nullptr)
        FAdvWatch->OnChange = nullptr;
    if (FDateTimePicker != nullptr)
        FDateTimePicker->OnChange = nullptr;
}

// ---- Text and mask ----

String TAdvTimePickerDropDown::TimeMask() const {
    const String sep(1, FormatSettings.TimeSeparator);
    // The seconds field is in the mask only when seconds show; the locale's time separator joins
    // the fields.
    if (FShowSeconds)
        return u"!90" + sep + u"00" + sep + u"00;1; ";
    return u"!90" + sep + u"00;1; ";
}

void TAdvTimePickerDropDown::ApplyMask() {
    SetEditMask(TimeMask());
}

// Each field is two digits: with ':' as separator, 9:05:07 gives 09:05:07, or 09:05 without
// seconds.
String TAdvTimePickerDropDown::TimeText(TDateTime value) const {
    Word hour, minute, second, msec;
    DecodeTime(value, hour, minute, second, msec);
    const String sep(1, FormatSettings.TimeSeparator);
    String text = TwoDigits(hour) + sep + TwoDigits(minute);
    if (FShowSeconds)
        text += sep + TwoDigits(second);
    return text;
}

void TAdvTimePickerDropDown::SetText(const String& value) {
    {
        TFlagGuard internal(FInternalCall);
        // An empty value clears the mask so the edit can be blank; any other value gets the time
        // mask, with Change kept from treating the change as typing.
        if (!value.empty())
            ApplyMask();
        else
            SetEditMask(String());
    }
    TAdvCustomDropDown::SetText(value);
}

void TAdvTimePickerDropDown::SetTime(TDateTime value) {
    // An equal time changes nothing; SetShowSeconds relies on this check by moving FTime first.
    if (value == FTime)
        return;
    TFlagGuard internal(FInternalCall);
    // A mask removed by an empty text is put back when a non-zero time is set with the editor
    // enabled.
    if (EditorEnabled() && value != 0 && EditMask().empty())
        ApplyMask();
    FTime = value;
    // The text is written under the guard, so Change does not parse it back; OnTimeChange is not
    // raised here.
    SetTextDirect(TimeText(value));
    // The watch and picker follow only while the window is open; DoBeforeDropDown loads them at
    // each opening.
    if (FDroppedDown) {
        if (FAdvWatch != nullptr)
            FAdvWatch->SetTime(value);
        if (FDateTimePicker != nullptr && FDateTimePicker->Visible())
            FDateTimePicker->SetTime(value);
    }
}

void TAdvTimePickerDropDown::SetShowSeconds(bool value) {
    if (value == FShowSeconds)
        return;
    FShowSeconds = value;
    {
        TFlagGuard internal(FInternalCall);
        // Mask and text are cleared first so the new mask is applied to an empty edit.
        SetEditMask(String());
        SetTextDirect(String());
        ApplyMask();
    }
    // The stored time is moved away so that SetTime rewrites the text in the new format.
    const TDateTime old = FTime;
    FTime = old + 1;
    SetTime(old);
}

void TAdvTimePickerDropDown::SetComponentStyle(TQELStyle AStyle) {
    TAdvCustomDropDown::SetComponentStyle(AStyle);
    // The watch's look follows the component style too.
    if (FWatchAppearance != nullptr)
        ApplyWatchLook(FWatchAppearance.get(), AStyle);
}

// ---- The window ----

void TAdvTimePickerDropDown::CreateDropDownForm() {
    TAdvCustomDropDown::CreateDropDownForm();
    // The panel and watch are created once and kept across openings; DoBeforeDropDown resizes the
    // panel.
    if (FPanelCtrl == nullptr) {
        FPanelCtrl = new TPanel(this);
        FPanelCtrl->SetParent(DropDownForm());
        FPanelCtrl->SetBevelOuter(bvNone);
        FPanelCtrl->SetBevelInner(bvNone);
        FPanelCtrl->SetBorderWidth(0);
    }
    FPanelCtrl->SetBounds(0, 0, FPanelCtrl->Width(), 180);
    if (FAdvWatch == nullptr) {
        FAdvWatch = new TAdvWatch(this);
        FAdvWatch->SetParent(FPanelCtrl);
    }
    FAdvWatch->SetAlign(alClient);
    SetControl(FPanelCtrl);
}

// The watch opens on the edit's time; a text that is no time leaves the time as it was.
void TAdvTimePickerDropDown::DoBeforeDropDown() {
    TAdvCustomDropDown::DoBeforeDropDown();
    TDropDownForm* form = DropDownForm();
    // The panel is 170 by 170 before the optional picker adds its height below the watch.
    FPanelCtrl->SetBounds(FPanelCtrl->Left(), FPanelCtrl->Top(), 170, 170);
    form->SetWidth(form->Width() + 1);
    form->SetWidth(form->Width() - 1);
    // The window is not cancelled when it loses activation.
    form->SetCancelOnDeActivate(false);
    FPanelCtrl->SetColor(DropDownColor());
    FAdvWatch->Appearance()->Assign(FWatchAppearance.get());
    FAdvWatch->Settings()->Assign(FWatchSettings.get());
    FAdvWatch->SetShowAMPM(FShowWatchAMPM);
    FAdvWatch->SetShowNumbers(FShowWatchNumbers);
    FAdvWatch->SetAnimation(FAnimation);
    FAdvWatch->SetAnimationFactor(FAnimationFactor);
    // The watch's handler is detached while its time is loaded, so loading runs no WatchChanged.
    FAdvWatch->OnChange = nullptr;
    // Without Auto the watch starts from FTime; an empty text then sets it to 0, a valid time to
    // that time, and any other text leaves it.
    if (!FWatchSettings->Auto())
        FAdvWatch->SetTime(FTime);
    const String text = Trim(GetText());
    TDateTime typed = 0;
    if (text.empty())
        FAdvWatch->SetTime(0);
    else if (TryStrToTime(text, typed))
        FAdvWatch->SetTime(typed);
    FAdvWatch->OnChange = [this](TObject* sender) { WatchChanged(sender); };
    // The time and raw text at opening are kept for RestoreOpening.
    FOpenTime = FTime;
    FOpenText = TCustomMaskEdit::GetText();
    // Without the picker an earlier one is only hidden, not freed.
    if (!FShowTimePicker) {
        if (FDateTimePicker != nullptr)
            FDateTimePicker->SetVisible(false);
        return;
    }
    if (FDateTimePicker == nullptr) {
        FDateTimePicker = new TDateTimePicker(this);
        FDateTimePicker->SetParent(FPanelCtrl);
        FDateTimePicker->SetKind(dtkTime);
    }
    // The handler is detached while the picker takes the watch's time, then hooked up with key
    // handlers that route its keys through this drop-down's rules.
    FDateTimePicker->OnChange = nullptr;
    FDateTimePicker->SetAlign(alBottom);
    FDateTimePicker->SetVisible(true);
    FDateTimePicker->SetTime(FAdvWatch->Time());
    FDateTimePicker->BringToFront();
    FDateTimePicker->OnChange = [this](TObject* sender) { PickerChanged(sender); };
    FDateTimePicker->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        ControlKeyDown(key, shift);
    };
    FDateTimePicker->OnKeyUp = [this](TObject*, Word& key, TShiftState shift) { ControlKeyUp(key, shift); };
    FDateTimePicker->OnKeyPress = [this](TObject*, Char& key) { ControlKeyPress(key); };
    FDateTimePicker->SetFormat(FShowSeconds ? u"HH:mm:ss" : u"HH:mm");
    // The panel grows by the picker's height.
    FPanelCtrl->SetHeight(170 + FDateTimePicker->Height());
}

void TAdvTimePickerDropDown::DropDownHidden() {
    TAdvCustomDropDown::DropDownHidden();
    // On hiding, the watch's time becomes the edit's time.
    if (FAdvWatch != nullptr)
        SetTime(FAdvWatch->Time());
}

void TAdvTimePickerDropDown::DoHideDropDown(bool Cancel) {
    // A closed window has nothing to keep or restore (Enter and Escape on the closed edit come here).
    const bool open = DropDownForm() != nullptr && DropDownForm()->Visible();
    TAdvCustomDropDown::DoHideDropDown(Cancel);
    if (!open)
        return;
    // Escape restores the opening state; any other close takes the watch's time.
    if (Cancel)
        RestoreOpening();
    else if (FAdvWatch != nullptr)
        SetTime(FAdvWatch->Time());
}

// Escape goes back to the time and the text the window opened with, whatever was picked meanwhile.
void TAdvTimePickerDropDown::RestoreOpening() {
    // FTime and the text are set directly under the guard, bypassing SetTime's equality check and
    // Change's parsing.
    TFlagGuard internal(FInternalCall);
    FTime = FOpenTime;
    if (FOpenText.empty())
        SetEditMask(String());
    else
        ApplyMask();
    SetTextDirect(FOpenText);
    if (FAdvWatch != nullptr) {
        // The handler is moved aside while the watch is reset, so WatchChanged cannot write the
        // time back or raise OnTimeChange.
        TNotifyEvent onChange = std::move(FAdvWatch->OnChange);
        FAdvWatch->OnChange = nullptr;
        FAdvWatch->SetTime(FOpenTime);
        FAdvWatch->OnChange = std::move(onChange);
    }
}

void TAdvTimePickerDropDown::WatchChanged(TObject*) {
    // OnTimeChange is raised here only when a visible picker shows another time; SetTime takes the
    // watch's time in every case.
    if (FDateTimePicker != nullptr && FDateTimePicker->Visible() &&
        FDateTimePicker->Time() != FAdvWatch->Time()) {
        FDateTimePicker->SetTime(FAdvWatch->Time());
        if (OnTimeChange)
            OnTimeChange(this);
    }
    SetTime(FAdvWatch->Time());
}

void TAdvTimePickerDropDown::PickerChanged(TObject*) {
    // With Auto the watch keeps its own time and is not moved by the picker.
    if (!FWatchSettings->Auto())
        FAdvWatch->SetTime(FDateTimePicker->Time());
    const String text = TimeText(FDateTimePicker->Time());
    // The text is replaced only when it differs, under the guard so Change does not parse it.
    if (text != TCustomMaskEdit::GetText()) {
        TFlagGuard internal(FInternalCall);
        SetText(text);
    }
}

// ---- Keys ----

bool TAdvTimePickerDropDown::PassesToEdit(Word key, TShiftState shift) {
    // Page Up, Page Down, Up and Down stay with this drop-down unless Alt is held; every other key
    // goes to the base handling.
    const bool stepping = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    return !stepping || AltHeld(shift);
}

void TAdvTimePickerDropDown::DropDownKeyDown(Word& key, TShiftState shift) {
    // The watch gets the key as pressed, even if the base handling changed it, whenever the window
    // is open.
    const Word original = key;
    if (PassesToEdit(key, shift))
        TAdvCustomDropDown::DropDownKeyDown(key, shift);
    if (DropDownForm() != nullptr && DropDownForm()->Visible() && FAdvWatch != nullptr)
        FAdvWatch->WatchKeyDown(original);
}

void TAdvTimePickerDropDown::DropDownKeyUp(Word& key, TShiftState shift) {
    if (PassesToEdit(key, shift))
        TAdvCustomDropDown::DropDownKeyUp(key, shift);
}

void TAdvTimePickerDropDown::ControlKeyDown(Word& key, TShiftState shift) {
    if (PassesToEdit(key, shift))
        TAdvCustomDropDown::ControlKeyDown(key, shift);
}

void TAdvTimePickerDropDown::ControlKeyUp(Word& key, TShiftState shift) {
    if (PassesToEdit(key, shift))
        TAdvCustomDropDown::ControlKeyUp(key, shift);
}

// The characters of Page Up, Page Down, Up and Down stay in the control unless Alt is held.
void TAdvTimePickerDropDown::ControlKeyPress(Char& key) {
    const bool stepping = key == 33 || key == 34 || key == 38 || key == 40;
    if (stepping && !AltHeld(TShiftState{}))
        return;
    TAdvCustomDropDown::ControlKeyPress(key);
}

// Up and Down step the field under the caret by one, wrapping within it and without carry.
void TAdvTimePickerDropDown::KeyDown(Word& key, TShiftState shift) {
    // The masked edit swallows Up and Down: what was pressed is read before.
    const Word pressed = key;
    TAdvCustomDropDown::KeyDown(key, shift);
    // Only plain Up and Down step a field; with Alt or Ctrl, or for other keys, the base handling
    // is all.
    if (AltHeld(shift) || CtrlHeld(shift) || (pressed != VK_UP && pressed != VK_DOWN))
        return;
    const String text = TCustomMaskEdit::GetText();
    const Integer caret = SelStart();
    const Char sep = FormatSettings.TimeSeparator;
    // The caret picks the field: before the first separator is the hour. With 12:34:56, first is 2
    // and p 3; a caret at 4 is 1 into the rest, before q = 3, so the minute; a caret at 6 gives
    // the second.
    const auto first = text.find(sep);
    if (first == String::npos)
        return;
    const Integer p = static_cast<Integer>(first) + 1;
    Word hour, minute, second, msec;
    DecodeTime(FTime, hour, minute, second, msec);
    Word* field = &hour;
    // Hours wrap at 23, minutes and seconds at 59.
    Word top = 23;
    if (caret >= p) {
        const String rest = text.substr(first + 1);
        const auto next = rest.find(sep);
        const Integer q = next == String::npos ? 0 : static_cast<Integer>(next) + 1;
        field = (q > 0 && caret - p >= q && FShowSeconds) ? &second : &minute;
        top = 59;
    }
    const Word old = *field;
    // Up lowers the field and Down raises it: Up from 0 gives the top, Down from the top gives 0,
    // and nothing carries into the next field.
    if (pressed == VK_UP)
        *field = old == 0 ? top : static_cast<Word>(old - 1);
    else
        *field = old >= top ? 0 : static_cast<Word>(old + 1);
    if (*field != old && *field <= top) {
        // The date part of FTime is kept and milliseconds are dropped.
        SetTime(std::floor(FTime) + EncodeTime(hour, minute, second, 0));
        if (OnTimeChange)
            OnTimeChange(this);
    }
    // The caret goes back where it was, with nothing selected.
    SetSelStart(caret);
    SetSelLength(0);
}

// ---- Typed times ----

// HH:mm, and HH:mm:ss when seconds show; each field one or two digits, blanks read as 0.
bool TAdvTimePickerDropDown::ParseTypedTime(const String& typed, TDateTime& value) const {
    const Char sep = FormatSettings.TimeSeparator;
    String text = typed;
    // Exactly one separator is required without seconds and exactly two with them.
    const auto first = text.find(sep);
    if (first == String::npos)
        return false;
    const auto second = text.find(sep, first + 1);
    if ((second != String::npos) != FShowSeconds)
        return false;
    if (second != String::npos && text.find(sep, second + 1) != String::npos)
        return false;
    // Blanks become zeros before the fields are read: 12:3 with a trailing blank reads as 12:30.
    for (Char& ch : text)
        if (ch == u' ')
            ch = u'0';
    // A field reads at most two leading digits and ignores the rest, so 123 reads 12; an empty
    // field reads 0, and one starting with no digit fails.
    auto field = [](const String& part, Word& result) {
        const String trimmed = Trim(part);
        size_t digits = 0;
        while (digits < trimmed.size() && digits < 2 && trimmed[digits] >= u'0' && trimmed[digits] <= u'9')
            ++digits;
        if (trimmed.empty()) {
            result = 0;
            return true;
        }
        if (digits == 0)
            return false;
        result = static_cast<Word>(StrToInt(trimmed.substr(0, digits)));
        return true;
    };
    Word hour = 0, minute = 0, secs = 0;
    // The minute field lies between the separators: with 12:34:56, first is 2 and second 5, a
    // length of 2, giving 34.
    const size_t minuteEnd = second == String::npos ? String::npos : second - first - 1;
    if (!field(text.substr(0, first), hour) || !field(text.substr(first + 1, minuteEnd), minute))
        return false;
    if (second != String::npos && !field(text.substr(second + 1), secs))
        return false;
    // A field out of range keeps the last valid time instead of raising.
    return TryEncodeTime(hour, minute, secs, 0, value);
}

void TAdvTimePickerDropDown::Change() {
    TAdvCustomDropDown::Change();
    // Text set by the drop-down itself under the guard is not parsed.
    if (FInternalCall)
        return;
    const String text = Trim(TCustomMaskEdit::GetText());
    // Texts of other lengths are ignored: only 5 characters, or 8 when seconds show, are parsed,
    // and ParseTypedTime still checks the separator count.
    const size_t fullLength = FShowSeconds ? 8 : 5;
    if (text.size() != 5 && text.size() != fullLength)
        return;
    TDateTime value = 0;
    if (!ParseTypedTime(text, value))
        return;
    // A parsed time is stored without rewriting the text, so typing is not disturbed, and
    // OnTimeChange is not raised.
    FTime = value;
    Word hour, minute, second, msec;
    DecodeTime(value, hour, minute, second, msec);
    const String shown = TimeText(value);
    // The text is rewritten to the formatted time only when it differs and the minute and second
    // are both zero.
    if (shown != text && minute == 0 && second == 0) {
        TFlagGuard internal(FInternalCall);
        SetText(shown);
    }
}
