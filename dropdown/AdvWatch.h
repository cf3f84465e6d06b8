// The analog watch: a custom-drawn clock face on which a click sets the hour or the minute, with gliding
// hands, a rolling AM/PM box and an automatic mode that follows the system time; its appearance, its
// settings, and the style presets and look colours that restyle a whole face at once.
//
// Contents: enumerations - TWatchAppearance - TWatchSettings - TAdvWatch (AdvWatch.cpp: construction,
// properties, picking, gliding and keys; AdvWatchPaint.cpp: the face, its cache and the hands;
// AdvWatchStyles.cpp: style presets and look colours).
#pragma once

#include <memory>

#include "platform/framework/Controls.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/Graphics.h"
#include "render/AdvStyleIF.h"

class TGPGraphics;

// The watch's names that the framework and the grid use for other things live in the unit's namespace.
namespace AdvWatch {
ZELMOR_ENUM(TWatchShape, wsCircle, wsRect, wsRoundRect)
ZELMOR_ENUM(TWatchBorderStyle, wbLine, wbDoubleLine, wbNone)
ZELMOR_ENUM(THourMarkStyle, hmsLine, hmsQuartDblLine)
ZELMOR_ENUM(TTickMarks, tmAll, tmHours, tmQuartHours, tmNone)
ZELMOR_ENUM(TPointerStyle, psLine, psShortLine, psPointer, psLineArrow)
ZELMOR_ENUM(TAMPMFrame, apRect, apRoundRect)
ZELMOR_ENUM(TWatchGradient, wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward)
ZELMOR_ENUM(TWatchStyle, wsClassic, wsTower, wsFluorescent, wsEmerald, wsBlueStar, wsFuchsia, wsBlack,
            wsBlackWhite, wsGray, wsSuperNova, wsSports, wsSmooth)
} // namespace AdvWatch

// The colours, fonts, marks and hands of a watch face; every setter fires OnChange after a change.
class TWatchAppearance : public TPersistent {
    DECLARE_CLASS(TWatchAppearance, TPersistent)

public:
    TWatchAppearance();
    ~TWatchAppearance() override;
    void Assign(TPersistent* Source) override;

#define ZELMOR_WATCH_FIELD(Type, Name, Initial)                                                              \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type value) {                                                                             \
        if (F##Name == value)                                                                                \
            return;                                                                                          \
        F##Name = value;                                                                                     \
        Changed();                                                                                           \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Initial;

    // 0 fits the face to the control.
    ZELMOR_WATCH_FIELD(Integer, Size, 0)
    ZELMOR_WATCH_FIELD(TColor, HourPointer, 0)
    ZELMOR_WATCH_FIELD(TColor, BackgroundColor, 0xFFFFFF)
    ZELMOR_WATCH_FIELD(TColor, MinutePointerShadow, clBtnShadow)
    // clNone paints BackgroundColor alone.
    ZELMOR_WATCH_FIELD(TColor, BackgroundColorTo, clNone)
    ZELMOR_WATCH_FIELD(TColor, HourPointerShadow, clBtnShadow)
    // Kept and copied, never painted.
    ZELMOR_WATCH_FIELD(TColor, SecondPointerShadow, clBtnShadow)
    ZELMOR_WATCH_FIELD(TColor, SecondPointer, 0x0000FF)
    ZELMOR_WATCH_FIELD(TColor, BorderColor, 0)
    ZELMOR_WATCH_FIELD(TColor, MinutePointer, 0)
    ZELMOR_WATCH_FIELD(AdvWatch::TAMPMFrame, AMPMFrame, AdvWatch::apRect)
    ZELMOR_WATCH_FIELD(AdvWatch::TWatchShape, Shape, AdvWatch::wsCircle)
    ZELMOR_WATCH_FIELD(AdvWatch::TPointerStyle, PointerStyle, AdvWatch::psLine)
    ZELMOR_WATCH_FIELD(AdvWatch::TWatchBorderStyle, BorderStyle, AdvWatch::wbLine)
    // Pen widths of the hands.
    ZELMOR_WATCH_FIELD(Byte, HourPointerSize, 4)
    ZELMOR_WATCH_FIELD(Byte, SecondPointerSize, 1)
    ZELMOR_WATCH_FIELD(Byte, MinutePointerSize, 3)
    // Quarter and hour marks.
    ZELMOR_WATCH_FIELD(TColor, HourColor, 0)
    ZELMOR_WATCH_FIELD(TColor, MinuteColor, 0x808080)
    // Diameter in pixels.
    ZELMOR_WATCH_FIELD(Byte, CenterPointSize, 4)
    ZELMOR_WATCH_FIELD(TColor, CenterPointColor, 0)
    ZELMOR_WATCH_FIELD(TColor, CenterPointBorderColor, clNone)
    ZELMOR_WATCH_FIELD(AdvWatch::TWatchGradient, BackgroundGradient, AdvWatch::wgVertical)
    // Kept and copied, never painted.
    ZELMOR_WATCH_FIELD(Integer, Rounding, 5)
    // A length of 0 takes the proportional default.
    ZELMOR_WATCH_FIELD(Byte, HourMarkLength, 0)
    ZELMOR_WATCH_FIELD(Byte, HourMarkWidth, 1)
    ZELMOR_WATCH_FIELD(Byte, MinuteMarkLength, 0)
    ZELMOR_WATCH_FIELD(Byte, MinuteMarkWidth, 1)
    ZELMOR_WATCH_FIELD(Integer, BorderWidth, 4)
    ZELMOR_WATCH_FIELD(TColor, AMPMColor, 0xFFFFFF)
    ZELMOR_WATCH_FIELD(TColor, AMPMBorderColor, 0)
    ZELMOR_WATCH_FIELD(TColor, CenterPointOuterBorderColor, clNone)
    ZELMOR_WATCH_FIELD(AdvWatch::TTickMarks, TickMarks, AdvWatch::tmAll)
    ZELMOR_WATCH_FIELD(AdvWatch::THourMarkStyle, HourMarkStyle, AdvWatch::hmsLine)
#undef ZELMOR_WATCH_FIELD

public:
    TFont* HourFont() const {
        return FHourFont.get();
    }
    void SetHourFont(TFont* value) {
        FHourFont->Assign(value);
    }
    TFont* AMPMFont() const {
        return FAMPMFont.get();
    }
    void SetAMPMFont(TFont* value) {
        FAMPMFont->Assign(value);
    }
    TPicture* Picture() const {
        return FPicture.get();
    }
    void SetPicture(TPicture* value) {
        FPicture->Assign(value);
    }

    TNotifyEvent OnChange;

private:
    void Changed();

    std::unique_ptr<TFont> FHourFont;
    std::unique_ptr<TFont> FAMPMFont;
    std::unique_ptr<TPicture> FPicture;
};

// What the watch shows: the system time in automatic mode, with or without the second hand.
class TWatchSettings : public TPersistent {
    DECLARE_CLASS(TWatchSettings, TPersistent)

public:
    void Assign(TPersistent* Source) override;

    bool Auto() const { return FAuto; }
    void SetAuto(bool value);
    bool Second() const { return FSeconds; }
    void SetSecond(bool value);
    // Minutes added to the system time in automatic mode.
    Integer TimeOffset() const { return FTimeOffset; }
    void SetTimeOffset(Integer value);

    TNotifyEvent OnChange;

private:
    void Changed();

    bool FAuto = false;
    bool FSeconds = true;
    Integer FTimeOffset = 0;
};

// The clock control.
class TAdvWatch : public TCustomControl, public IQELStyle {
    DECLARE_CLASS(TAdvWatch, TCustomControl)

public:
    explicit TAdvWatch(TComponent* AOwner);
    ~TAdvWatch() override;

    TWatchAppearance* Appearance() const { return FAppearance.get(); }
    void SetAppearance(TWatchAppearance* value) { FAppearance->Assign(value); }
    TWatchSettings* Settings() const { return FSettings.get(); }
    void SetSettings(TWatchSettings* value) { FSettings->Assign(value); }
    TDateTime Time() const { return FTime; }
    void SetTime(TDateTime value);
    bool Animation() const { return FAnimation; }
    void SetAnimation(bool value) { FAnimation = value; }
    // The glide moves a hand by its remaining distance divided by this, at least one unit per tick.
    Integer AnimationFactor() const { return FAnimationFactor; }
    void SetAnimationFactor(Integer value) { FAnimationFactor = value; }
    bool ShowAMPM() const { return FShowAMPM; }
    void SetShowAMPM(bool value);
    bool ShowNumbers() const { return FShowNumbers; }
    void SetShowNumbers(bool value);
    AdvWatch::TWatchStyle Style() const { return FStyle; }
    // A different style resets the appearance and applies its preset; the same style changes nothing.
    void SetStyle(AdvWatch::TWatchStyle value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    String Version() const;
    void SetVersion(const String&) {}
    // Whether the AM/PM box shows "AM".
    bool AM() const { return FAM; }

    // Sets the hour (0-23) or the minute; with Animation on the hand glides there and OnChange fires when
    // it lands, otherwise at once. A minute of 60 or more raises EConvertError "Invalid time".
    void SetHour(Word value);
    void SetMinute(Word value);
    Word Hour() const;
    Word Minute() const;
    // A hand is gliding.
    bool Gliding() const { return FAnimationTimer->Enabled(); }

    // The keys the time-picker drop-down hands on (A, P, Page Up, Page Down, Home, End, Left, Right).
    void WatchKeyDown(Word key);
    // The minute and the hour a release at (X, Y) picks.
    Integer XYToMinute(Integer X, Integer Y);
    Integer XYToHour(Integer X, Integer Y);
    // The AM/PM box, (-1, -1, -1, -1) without one.
    TRect GetAMPMRect();
    // The square the face fills, centred in the client area.
    TRect FaceRect();

    void SetComponentStyle(TQELStyle AStyle) override;

    // Draws only the hands over the cached face.
    void RepaintHands();

    TNotifyEvent OnChange;

protected:
    virtual Cardinal GetVersionNr() const;
    void Paint() override;
    void Loaded() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void Dispatch(TMessage& message) override;

private:
    void AppearanceChanged(TObject* sender);
    void SettingsChanged(TObject* sender);
    void WatchTimerTick(TObject* sender);
    void AnimationTimerTick(TObject* sender);
    void RollTimerTick(TObject* sender);
    bool CanGlide() const;
    void DoChange();
    // The hour or minute put in place at once, without an event.
    void ApplyHour(Word value);
    void ApplyMinute(Word value);
    void ApplyTime(Word hour, Word minute);
    void SetAM(bool value, bool internal);
    void DecodeShownTime(Word& hour, Word& minute, Word& second) const;

    // Painting (AdvWatchPaint.cpp).
    void BuildFace(HDC surface);
    void DrawFace(TGPGraphics& g);
    void DrawTicks(TGPGraphics& g);
    void DrawNumbers(TCanvas* canvas);
    void DrawAMPM(TGPGraphics& g, Integer rollOffset);
    void DrawHands(TGPGraphics& g);
    void DrawCenterPoint(TGPGraphics& g);
    // Cache, optional rolling AM/PM box and hands, onto the control's surface.
    void ComposeOntoScreen(Integer rollOffset);

    std::unique_ptr<TWatchAppearance> FAppearance;
    std::unique_ptr<TWatchSettings> FSettings;
    TDateTime FTime = 0;
    std::unique_ptr<TBitmap> FBKGCache; // the painted face without the hands
    Word FOldHour = 0;                  // last drawn automatic time, bookkeeping only
    Word FOldMinute = 0;
    Word FOldSecond = 0;
    std::unique_ptr<TTimer> FWatchTimer; // follows the system time while Settings.Auto is on
    bool FAnimation = true;
    Integer FAnimationFactor = 10;
    std::unique_ptr<TTimer> FAnimationTimer; // ticks while a hand glides
    Byte FCurrentHourTo = 0;
    Byte FCurrentMinuteTo = 0;
    Byte FMinuteFrom = 0;
    bool FHourAnimating = false; // the glide moves the hour hand, else the minute hand
    bool FInternalCall = false;  // the control sets hour or minute itself: no glide
    bool FAM = true;
    bool FShowAMPM = true;
    bool FShowNumbers = true;
    bool FInternalSet = false; // AM/PM follows the time: no rolling effect
    AdvWatch::TWatchStyle FStyle = AdvWatch::wsClassic;
    bool FReadOnly = false;
    // The AM/PM roll advances one pixel per tick of its own timer, so that the GUI thread never sleeps.
    std::unique_ptr<TTimer> FRollTimer;
    Integer FRollStep = 0; // pixels rolled so far
    bool FFaceValid = false;
};

// The colour table of a look applied to a watch appearance (the watch and the time-picker drop-down).
void ApplyWatchLook(TWatchAppearance* appearance, TQELStyle look);

// Registers the watch for streaming, once.
void AdvWatchStartup();
