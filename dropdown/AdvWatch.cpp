// The analog watch: its appearance and settings, construction, properties, picking with the mouse,
// gliding hands, the AM/PM roll and the keys the time picker hands on.
#include "dropdown/AdvWatch.h"

#include <cmath>
#include <cstdlib>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvWatch;

// Only the properties listed in these three tables are streamed. TWatchAppearance::Assign also
// copies fields that are absent from its table, such as FRounding, FBorderStyle and
// FSecondPointerShadow, so a copy carries more than a form stores.
DEFINE_CLASS(TWatchAppearance, PROPERTY(Size).Default(0),
             PROPERTY(HourPointer).Type(TypeInfoColor()).Default(0),
             PROPERTY(BackgroundColor).Type(TypeInfoColor()).Default(0xFFFFFF),
             PROPERTY(MinutePointerShadow).Type(TypeInfoColor()).Default(clBtnShadow),
             PROPERTY(BackgroundColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(HourPointerShadow).Type(TypeInfoColor()).Default(clBtnShadow),
             PROPERTY(SecondPointer).Type(TypeInfoColor()).Default(0x0000FF),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(MinutePointer).Type(TypeInfoColor()).Default(0), PROPERTY(HourFont), PROPERTY(AMPMFont),
             PROPERTY(Picture), PROPERTY(AMPMFrame).Default(apRect), PROPERTY(Shape).Default(wsCircle),
             PROPERTY(PointerStyle).Default(psLine), PROPERTY(HourPointerSize).Default(4),
             PROPERTY(SecondPointerSize).Default(1), PROPERTY(MinutePointerSize).Default(3),
             PROPERTY(HourColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(MinuteColor).Type(TypeInfoColor()).Default(0x808080),
             PROPERTY(CenterPointSize).Default(4),
             PROPERTY(CenterPointColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(CenterPointBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(BackgroundGradient).Default(wgVertical), PROPERTY(HourMarkLength).Default(0),
             PROPERTY(HourMarkWidth).Default(1), PROPERTY(MinuteMarkLength).Default(0),
             PROPERTY(MinuteMarkWidth).Default(1), PROPERTY(BorderWidth).Default(4),
             PROPERTY(AMPMColor).Type(TypeInfoColor()).Default(0xFFFFFF),
             PROPERTY(AMPMBorderColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(CenterPointOuterBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(TickMarks).Default(tmAll), PROPERTY(HourMarkStyle).Default(hmsLine))
DEFINE_CLASS(TWatchSettings, PROPERTY(Auto).Default(false), PROPERTY(Second).Default(true),
             PROPERTY(TimeOffset).Default(0))
DEFINE_CLASS(TAdvWatch, PROPERTY(Align), PROPERTY(Anchors), PROPERTY(Appearance), PROPERTY(Settings),
             PROPERTY(Time), PROPERTY(Animation).Default(true), PROPERTY(AnimationFactor).Default(10),
             PROPERTY(ShowAMPM).Default(true), PROPERTY(ShowNumbers).Default(true),
             PROPERTY(Style).Default(wsClassic), PROPERTY(Version), PROPERTY(Visible).Default(true),
             PROPERTY(TabStop), PROPERTY(TabOrder), EVENT(OnChange))

void AdvWatchStartup() {
    // A function-local static is initialised once, even with concurrent callers, so repeated
    // startup calls register TAdvWatch a single time; TWatchAppearance and TWatchSettings are not
    // registered here.
    static const bool started = [] {
        RegisterClass(TAdvWatch::StaticClass());
        return true;
    }();
    (void)started;
}

// ---- TWatchAppearance ----

TWatchAppearance::TWatchAppearance()
    : FHourFont(std::make_unique<TFont>()), FAMPMFont(std::make_unique<TFont>()),
      FPicture(std::make_unique<TPicture>()) {
    FHourFont->SetName(u"Tahoma");
    FHourFont->SetSize(8);
    FAMPMFont->SetName(u"Tahoma");
    FAMPMFont->SetSize(10);
    // Changes inside the fonts and the picture are forwarded through Changed, so an owner
    // listening on OnChange hears about them as it would about a direct property change.
    FHourFont->OnChange = [this](TObject*) { Changed(); };
    FAMPMFont->OnChange = [this](TObject*) { Changed(); };
    FPicture->OnChange = [this](TObject*) { Changed(); };
}

TWatchAppearance::~TWatchAppearance() {
    // The fonts and picture live on until the unique_ptrs are destroyed after this body; detaching
    // their handlers first keeps them from calling Changed on an object being torn down.
    FHourFont->OnChange = nullptr;
    FAMPMFont->OnChange = nullptr;
    FPicture->OnChange = nullptr;
}

void TWatchAppearance::Changed() {
    if (OnChange)
        OnChange(this);
}

void TWatchAppearance::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TWatchAppearance*>(Source);
    // Anything that is not a TWatchAppearance, including null, goes to the base class, which
    // decides whether it can be assigned.
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // One notification for the whole copy.
    TNotifyEvent onChange = std::move(OnChange);
    OnChange = nullptr;
    FSize = source->FSize;
    FHourPointer = source->FHourPointer;
    FBackgroundColor = source->FBackgroundColor;
    FMinutePointerShadow = source->FMinutePointerShadow;
    FBackgroundColorTo = source->FBackgroundColorTo;
    FHourPointerShadow = source->FHourPointerShadow;
    FSecondPointerShadow = source->FSecondPointerShadow;
    FSecondPointer = source->FSecondPointer;
    FBorderColor = source->FBorderColor;
    FMinutePointer = source->FMinutePointer;
    // The fonts and picture are copied through their own Assign, which fires their OnChange into
    // Changed; with OnChange parked above, those calls reach no listener.
    FHourFont->Assign(source->FHourFont.get());
    FAMPMFont->Assign(source->FAMPMFont.get());
    FPicture->Assign(source->FPicture.get());
    FAMPMFrame = source->FAMPMFrame;
    FShape = source->FShape;
    FPointerStyle = source->FPointerStyle;
    FBorderStyle = source->FBorderStyle;
    FHourPointerSize = source->FHourPointerSize;
    FSecondPointerSize = source->FSecondPointerSize;
    FMinutePointerSize = source->FMinutePointerSize;
    FHourColor = source->FHourColor;
    FMinuteColor = source->FMinuteColor;
    FCenterPointSize = source->FCenterPointSize;
    FCenterPointColor = source->FCenterPointColor;
    FCenterPointBorderColor = source->FCenterPointBorderColor;
    FBackgroundGradient = source->FBackgroundGradient;
    FRounding = source->FRounding;
    FHourMarkLength = source->FHourMarkLength;
    FHourMarkWidth = source->FHourMarkWidth;
    FMinuteMarkLength = source->FMinuteMarkLength;
    FMinuteMarkWidth = source->FMinuteMarkWidth;
    FBorderWidth = source->FBorderWidth;
    FAMPMColor = source->FAMPMColor;
    FAMPMBorderColor = source->FAMPMBorderColor;
    FCenterPointOuterBorderColor = source->FCenterPointOuterBorderColor;
    FTickMarks = source->FTickMarks;
    FHourMarkStyle = source->FHourMarkStyle;
    // The handler is put back before the single Changed call, so the listener hears the copy
    // exactly once, after every field is in place.
    OnChange = std::move(onChange);
    Changed();
}

// ---- TWatchSettings ----

void TWatchSettings::Changed() {
    if (OnChange)
        OnChange(this);
}

void TWatchSettings::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TWatchSettings*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Seconds and offset are copied without notification; only SetAuto can notify, and only when
    // the Auto value differs, so copying settings with an equal Auto fires no OnChange.
    FSeconds = source->FSeconds;
    FTimeOffset = source->FTimeOffset;
    SetAuto(source->FAuto);
}

void TWatchSettings::SetAuto(bool value) {
    // Each setter returns early on an equal value, so a listener such as
    // TAdvWatch::SettingsChanged runs only on a real change.
    if (FAuto == value)
        return;
    FAuto = value;
    Changed();
}

void TWatchSettings::SetSecond(bool value) {
    if (FSeconds == value)
        return;
    FSeconds = value;
    Changed();
}

void TWatchSettings::SetTimeOffset(Integer value) {
    if (FTimeOffset == value)
        return;
    FTimeOffset = value;
    Changed();
}

// ---- Construction ----

TAdvWatch::TAdvWatch(TComponent* AOwner)
    : TCustomControl(AOwner), FAppearance(std::make_unique<TWatchAppearance>()),
      FSettings(std::make_unique<TWatchSettings>()), FBKGCache(std::make_unique<TBitmap>()),
      FWatchTimer(std::make_unique<TTimer>(nullptr)), FAnimationTimer(std::make_unique<TTimer>(nullptr)),
      FRollTimer(std::make_unique<TTimer>(nullptr)) {
    // The watch listens to its own appearance and settings: an appearance change repaints the
    // face, a settings change starts or stops automatic mode.
    FAppearance->OnChange = [this](TObject* sender) { AppearanceChanged(sender); };
    FSettings->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
    // The three timers have no owner component; the unique_ptrs own them. The watch timer ticks
    // every 100 ms so the second hand follows the system time closely, and it runs only in
    // automatic mode.
    FWatchTimer->SetInterval(100);
    FWatchTimer->SetEnabled(FSettings->Auto());
    FWatchTimer->OnTimer = [this](TObject* sender) { WatchTimerTick(sender); };
    // The glide and roll timers stay off until a pick or an AM/PM switch starts them; each stops
    // itself when its hand or label arrives.
    FAnimationTimer->SetInterval(1);
    FAnimationTimer->SetEnabled(false);
    FAnimationTimer->OnTimer = [this](TObject* sender) { AnimationTimerTick(sender); };
    FRollTimer->SetInterval(10);
    FRollTimer->SetEnabled(false);
    FRollTimer->OnTimer = [this](TObject* sender) { RollTimerTick(sender); };
    FAM = true;
    FShowAMPM = true;
    FShowNumbers = true;
    SetBounds(Left(), Top(), 180, 180);
    SetStyle(wsClassic);
}

TAdvWatch::~TAdvWatch() {
    // Stopping the timers and detaching the handlers first means no tick or notification calls
    // back into members while they are being destroyed.
    FWatchTimer->SetEnabled(false);
    FAnimationTimer->SetEnabled(false);
    FRollTimer->SetEnabled(false);
    FAppearance->OnChange = nullptr;
    FSettings->OnChange = nullptr;
}

Cardinal TAdvWatch::GetVersionNr() const {
    // Four one-byte fields packed most significant first; Version below unpacks them in the same
    // order into a dotted string.
    return (1u << 24) | (1u << 16) | (1u << 8) | 2u;
}

String TAdvWatch::Version() const {
    Cardinal n = GetVersionNr();
    return IntToStr(Integer(n >> 24)) + u"." + IntToStr(Integer((n >> 16) & 0xFF)) + u"." +
           IntToStr(Integer((n >> 8) & 0xFF)) + u"." + IntToStr(Integer(n & 0xFF));
}

void TAdvWatch::Loaded() {
    TCustomControl::Loaded();
    // Auto may have been set while loading; enabling the timer again here makes it match the
    // loaded setting.
    FWatchTimer->SetEnabled(FSettings->Auto());
}

void TAdvWatch::AppearanceChanged(TObject*) {
    // Appearance values affect the drawn face, so the face is flagged stale as well as the window
    // invalidated.
    FFaceValid = false;
    Invalidate();
}

// Automatic mode takes the system time at once and keeps following it.
void TAdvWatch::SettingsChanged(TObject*) {
    FWatchTimer->SetEnabled(FSettings->Auto());
    if (!FSettings->Auto())
        return;
    FTime = Clock::Now();
    Word hour, minute, second, msec;
    DecodeTime(FTime, hour, minute, second, msec);
    // The AM flag follows the system hour; internal is true, so this switch never starts the AM/PM
    // roll.
    SetAM(hour < 12, true);
    FFaceValid = false;
    Invalidate();
}

// Runs only in automatic mode, as the timer is enabled only then; each tick records the shown time
// and redraws the hands.
void TAdvWatch::WatchTimerTick(TObject*) {
    Word hour, minute, second;
    DecodeShownTime(hour, minute, second);
    FOldHour = hour;
    FOldMinute = minute;
    FOldSecond = second;
    RepaintHands();
}

// ---- Properties ----

void TAdvWatch::SetTime(TDateTime value) {
    // Setting the same value does nothing. A new value repaints the hands and updates AM/PM
    // without a roll, and, unlike a pick, fires no OnChange.
    if (value == FTime)
        return;
    FTime = value;
    Word hour, minute, second, msec;
    DecodeTime(FTime, hour, minute, second, msec);
    SetAM(hour < 12, true);
    RepaintHands();
}

void TAdvWatch::SetShowAMPM(bool value) {
    if (FShowAMPM == value)
        return;
    FShowAMPM = value;
    FFaceValid = false;
    Invalidate();
}

void TAdvWatch::SetShowNumbers(bool value) {
    if (FShowNumbers == value)
        return;
    FShowNumbers = value;
    FFaceValid = false;
    Invalidate();
}

// Hour and Minute read FTime, not the system-based time that the hands show in automatic mode.
Word TAdvWatch::Hour() const {
    Word hour, minute, second, msec;
    DecodeTime(FTime, hour, minute, second, msec);
    return hour;
}

Word TAdvWatch::Minute() const {
    Word hour, minute, second, msec;
    DecodeTime(FTime, hour, minute, second, msec);
    return minute;
}

// In automatic mode the hands show the system time moved by TimeOffset minutes.
void TAdvWatch::DecodeShownTime(Word& hour, Word& minute, Word& second) const {
    Word msec;
    if (FSettings->Auto()) {
        // TimeOffset is in minutes, and a TDateTime day has 1440 of them: an offset of 90 adds
        // 0.0625, one and a half hours.
        TDateTime now = Clock::Now() + FSettings->TimeOffset() / 1440.0;
        DecodeTime(now, hour, minute, second, msec);
    } else {
        DecodeTime(FTime, hour, minute, second, msec);
    }
}

void TAdvWatch::DoChange() {
    if (OnChange)
        OnChange(this);
}

// ---- Hour and minute ----

bool TAdvWatch::CanGlide() const {
    // The hand jumps at once instead of gliding during direct key changes (FInternalCall), at
    // design time and while loading.
    return FAnimation && !FInternalCall && !ComponentState().Contains(csDesigning) &&
           !ComponentState().Contains(csLoading);
}

void TAdvWatch::ApplyTime(Word hour, Word minute) {
    Word h, m, second, msec;
    DecodeTime(FTime, h, m, second, msec);
    // Only hour and minute change: the date part and the seconds and milliseconds are kept. For
    // example 2.5, noon of day 2, with 8 and 15 becomes day 2 at 08:15:00.
    const TDateTime date = std::floor(FTime);
    FTime = date + EncodeTime(hour, minute, second, msec);
}

void TAdvWatch::ApplyHour(Word value) {
    ApplyTime(value, Minute());
    // AM follows the new hour internally, so moving a hand never rolls the label.
    SetAM(value < 12, true);
    RepaintHands();
}

// A change to minute 0 from the second half of the hour is the hand passing 12 o'clock forwards: the hour
// advances with it. Going backwards past 12 o'clock leaves the hour.
void TAdvWatch::ApplyMinute(Word value) {
    Word hour = Hour();
    // Example: at 10:45 a minute of 0 gives 11:00; at 23:50 it gives 00:00 on the same date, since
    // only the time part is rebuilt.
    if (value == 0 && Minute() > 30)
        hour = static_cast<Word>(hour == 23 ? 0 : hour + 1);
    ApplyTime(hour, value);
    SetAM(hour < 12, true);
    RepaintHands();
}

// Every pick fires OnChange once: at once without gliding, and when a gliding hand lands.
void TAdvWatch::SetHour(Word value) {
    if (value == Hour())
        return;
    if (!CanGlide()) {
        // FCurrentHourTo holds the last requested hour whether or not it glides.
        FCurrentHourTo = static_cast<Byte>(value);
        ApplyHour(value);
        DoChange();
        return;
    }
    FCurrentHourTo = static_cast<Byte>(value);
    // One timer serves both hands, and the mode flag chooses which one a tick moves, so a new pick
    // takes over any glide in progress.
    FHourAnimating = true;
    FAnimationTimer->SetEnabled(true);
}

void TAdvWatch::SetMinute(Word value) {
    // Minutes of 60 or more are refused with an exception before anything changes.
    if (value >= 60)
        throw Exception(u"Invalid time");
    if (value == Minute())
        return;
    if (!CanGlide()) {
        FCurrentMinuteTo = static_cast<Byte>(value);
        ApplyMinute(value);
        DoChange();
        return;
    }
    FCurrentMinuteTo = static_cast<Byte>(value);
    FMinuteFrom = static_cast<Byte>(Minute());
    FHourAnimating = false;
    FAnimationTimer->SetEnabled(true);
}

// One glide step per tick; a factor below 1 counts as 1, so that a hand always moves.
void TAdvWatch::AnimationTimerTick(TObject*) {
    if (!FAnimation || ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning))
        return;
    // Each step is the remaining distance divided by the factor, rounded, and at least 1; with a
    // factor of at least 1 the step never exceeds the distance, so the hand lands exactly on its
    // target. With factor 10, going from hour 2 to 20 gives a first step of 2 (18/10 rounded).
    const Integer factor = std::max<Integer>(1, FAnimationFactor);
    if (FHourAnimating) {
        const Integer hour = Hour();
        const Integer target = FCurrentHourTo;
        if (hour == target) {
            FAnimationTimer->SetEnabled(false);
            return;
        }
        const Integer step = std::max<Integer>(
            1, static_cast<Integer>(Round(std::abs(target - hour) / static_cast<double>(factor))));
        // Hours glide along the numbers 0 to 23, not around the dial: from 23 to 1 the hand passes
        // back through 22, 21 and so on.
        const Integer next = hour < target ? hour + step : hour - step;
        ApplyHour(static_cast<Word>(next));
        if (next == target)
            DoChange();
        return;
    }
    const Integer minute = Minute();
    const Integer target = FCurrentMinuteTo;
    if (minute == target) {
        FAnimationTimer->SetEnabled(false);
        return;
    }
    // Towards 0 from the second half of the hour the hand goes on forwards to 60.
    const bool forwardToTop = target == 0 && minute > 30;
    // Example with factor 10: from minute 50 to 0 the distance is 10, so steps of 1 run through 51
    // to 59; the next value, 60, wraps to 0, and ApplyMinute, seeing 59, moves the hour on. From
    // minute 20 to 0 the hand goes back in steps of 2.
    const Integer distanceTarget = forwardToTop ? 60 : target;
    const Integer step = std::max<Integer>(
        1, static_cast<Integer>(Round(std::abs(distanceTarget - minute) / static_cast<double>(factor))));
    Integer next;
    if (minute > target && !forwardToTop)
        next = minute - step;
    else
        next = minute + step;
    if (next >= 60)
        next = 0;
    ApplyMinute(static_cast<Word>(next));
    // OnChange fires only on the landing tick, so a gliding minute pick reports once, as an hour
    // pick does.
    if (next == target)
        DoChange();
}

// ---- AM and PM ----

void TAdvWatch::SetAM(bool value, bool internal) {
    if (FAM == value)
        return;
    FAM = value;
    // The label rolls only for a visible AM/PM switch: not for internal updates or while
    // FInternalSet is set, and only when animation is on, the label is shown with a colour and the
    // control has a visible window.
    const bool roll = !internal && !FInternalSet && FAnimation && FShowAMPM &&
                      FAppearance->AMPMColor() != clNone && HandleAllocated() && Visible();
    FFaceValid = false;
    // A roll leaves the full repaint to the last tick of RollTimerTick; without one the face is
    // repainted at once.
    if (roll) {
        FRollStep = 0;
        FRollTimer->SetEnabled(true);
        return;
    }
    Invalidate();
}

// Each tick moves the strip of both labels by one pixel; the last one repaints the whole face.
void TAdvWatch::RollTimerTick(TObject*) {
    const TRect box = GetAMPMRect();
    const Integer height = box.Bottom - box.Top;
    // Example: with a label box 16 pixels high, steps 1 to 15 compose partly rolled frames, and
    // step 16 stops the timer and repaints.
    ++FRollStep;
    if (FRollStep >= height) {
        FRollTimer->SetEnabled(false);
        FRollStep = 0;
        Invalidate();
        return;
    }
    ComposeOntoScreen(FRollStep);
}

// ---- Picking ----

Integer TAdvWatch::XYToMinute(Integer X, Integer Y) {
    const TRect face = FaceRect();
    // The angle from the horizontal through the face centre is found within one quadrant, at 6
    // degrees per minute, and then placed by quadrant; screen y grows downwards, so the lower
    // right quadrant covers minutes 15 to 30.
    const Integer cx = (face.Left + face.Right) / 2;
    const Integer cy = (face.Top + face.Bottom) / 2;
    Integer dy = std::abs(cy - Y);
    Integer dx = std::abs(cx - X);
    // dx must not be 0 for the division, and dy is treated alike. Example: 20 pixels straight
    // below the centre makes dx 1; atan(20) is about 87 degrees, 14.5 minutes, which rounds to 15
    // and gives 30.
    if (dy == 0)
        dy = 1;
    if (dx == 0)
        dx = 1;
    const Integer a =
        static_cast<Integer>(Round(std::atan(static_cast<double>(dy) / dx) * 180.0 / M_PI / 6.0));
    Integer result;
    if (X >= cx && Y >= cy)
        result = a + 15;
    else if (X <= cx && Y >= cy)
        result = 45 - a;
    else if (X <= cx && Y <= cy)
        result = a + 45;
    else
        result = 15 - a;
    // In the upper left quadrant the value reaches 60 straight above the centre, and it folds to
    // 0.
    if (result < 0 || result > 59)
        result = 0;
    return result;
}

// Near 12 o'clock a point left of the centre rounds to 12 and gives the other half of the day than one
// right of it; the watch has always picked so.
Integer TAdvWatch::XYToHour(Integer X, Integer Y) {
    // Example: minute 20 rounds to dial position 4, which is hour 4 in AM and 16 in PM; position
    // 12 in PM becomes 24 and wraps to 0.
    Integer k = static_cast<Integer>(Round(XYToMinute(X, Y) / 5.0));
    if (k <= 0)
        return FAM ? 0 : 12;
    if (!FAM)
        k += 12;
    if (k == 24)
        k = 0;
    return k;
}

TRect TAdvWatch::FaceRect() {
    const Integer width = ClientWidth();
    const Integer height = ClientHeight();
    Integer side;
    // A positive Size caps the face at that size and at the client area; otherwise the face leaves
    // a 10-pixel margin on the shorter side. A 180 by 180 client with Size 0 gives a 160-pixel
    // square starting at 10,10.
    if (FAppearance->Size() > 0)
        side = std::min({FAppearance->Size(), width, height});
    else
        side = std::min(width, height) - 20;
    const Integer left = (width - side) / 2;
    const Integer top = (height - side) / 2;
    return TRect(left, top, left + side, top + side);
}

static bool InEllipse(const TRect& r, Integer x, Integer y) {
    const double rx = r.Width() / 2.0;
    const double ry = r.Height() / 2.0;
    // A face of zero or negative width or height contains no point.
    if (rx <= 0 || ry <= 0)
        return false;
    const double dx = (x - (r.Left + rx)) / rx;
    const double dy = (y - (r.Top + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

static bool InRect(const TRect& r, Integer x, Integer y) {
    // Right and bottom edges are excluded, as in a half-open rectangle.
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

void TAdvWatch::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (FReadOnly || FSettings->Auto())
        return;
    const TRect face = FaceRect();
    // A click outside the round face, even inside its square box, picks a minute from its angle; a
    // click inside the face picks the AM/PM label or an hour.
    if (!InEllipse(face, x, y)) {
        SetMinute(static_cast<Word>(XYToMinute(x, y)));
        return;
    }
    if (InRect(GetAMPMRect(), x, y)) {
        // A click on the label moves the time by twelve hours at once, without gliding; internal
        // is false, so it may start the roll.
        const Word hour = Hour();
        const Word other = static_cast<Word>(hour >= 12 ? hour - 12 : hour + 12);
        FCurrentHourTo = static_cast<Byte>(other);
        ApplyTime(other, Minute());
        SetAM(other < 12, false);
        RepaintHands();
        DoChange();
        return;
    }
    SetHour(static_cast<Word>(XYToHour(x, y)));
}

void TAdvWatch::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (ComponentState().Contains(csDesigning))
        return;
    SetCursor(InRect(GetAMPMRect(), x, y) ? crHandPoint : crDefault);
}

// The arrow keys and all others come to the watch when it is a tab stop.
void TAdvWatch::Dispatch(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE && TabStop()) {
        // Answering WM_GETDLGCODE with these flags keeps the dialog manager from taking the arrow
        // and other keys for navigation.
        message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        return;
    }
    TCustomControl::Dispatch(message);
}

// ---- Keys ----

void TAdvWatch::WatchKeyDown(Word key) {
    if (FSettings->Auto())
        return;
    const Word hour = Hour();
    const Word minute = Minute();
    // Direct changes set the time without gliding and report it once.
    auto direct = [this](Word h, Word m) {
        // FInternalCall keeps CanGlide false while the time is set directly; OnChange fires only
        // after the flag is cleared.
        FInternalCall = true;
        FCurrentHourTo = static_cast<Byte>(h);
        ApplyTime(h, m);
        SetAM(h < 12, true);
        RepaintHands();
        FInternalCall = false;
        DoChange();
    };
    switch (key) {
    case 'A':
        // A and P move to the same hour in the other half of the day through SetHour, so they may
        // glide like a pick.
        if (hour >= 12)
            SetHour(static_cast<Word>(hour - 12));
        break;
    case 'P':
        if (hour < 12)
            SetHour(static_cast<Word>(hour + 12));
        break;
    case VK_PRIOR:
        // Page Up and Page Down step the hour by one, wrapping between 23 and 0 without changing
        // the date.
        direct(static_cast<Word>(hour == 23 ? 0 : hour + 1), minute);
        break;
    case VK_NEXT:
        direct(static_cast<Word>(hour == 0 ? 23 : hour - 1), minute);
        break;
    case VK_HOME:
        // Home sets hour 12, keeping the minute.
        if (hour != 12)
            direct(12, minute);
        break;
    case VK_END:
        // End sets minute 0; from the second half of the hour that also moves the hour on, by
        // ApplyMinute's rule.
        SetMinute(0);
        break;
    case VK_LEFT:
        // Left from minute 0 goes directly to minute 59 of the previous hour, because ApplyMinute
        // would keep the hour. Example: 10:00 becomes 09:59.
        if (minute == 0)
            direct(static_cast<Word>(hour == 0 ? 23 : hour - 1), 59);
        else
            SetMinute(static_cast<Word>(minute - 1));
        break;
    case VK_RIGHT:
        // Right from 59 goes through SetMinute(0), so 10:59 becomes 11:00.
        SetMinute(static_cast<Word>(minute == 59 ? 0 : minute + 1));
        break;
    default:
        break;
    }
}
