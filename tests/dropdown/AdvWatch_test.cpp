// The analog watch: picking hours and minutes from points, gliding hands and their one change report,
// the minute's carry into the hour, AM and PM, the keys, automatic mode, coarse pixels of the face and
// the hands, and the style presets and look colours.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "dropdown/AdvWatch.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/win32/winuser.h"
#include "tests/dropdown/DropDownTesting.h"
#include "tests/support/TestSupport.h"

using namespace AdvWatch;

namespace {

// A 180 x 180 watch on the shown form: its face is the square (10, 10)-(170, 170), centre (90, 90),
// radius 80.
class WatchTest : public DropDownTest {
protected:
    TAdvWatch* ShownWatch() {
        auto* watch = Add<TAdvWatch>(20, 20, 180, 180);
        watch->OnChange = [this](TObject*) { ++FChanges; };
        ShowForm();
        return watch;
    }
    // One tick of the glide timer, which runs at the window timers' 10 ms minimum.
    static void Tick(UInt64 ms = 10) {
        Clock::Advance(ms);
        Pump();
    }
    static TDateTime At(Word hour, Word minute, Word second = 0) {
        return EncodeTime(hour, minute, second, 0);
    }
    static String HM(TAdvWatch* watch) { return FormatDateTime(u"hh:nn", watch->Time()); }
    // A pixel of the watch's window as it is on the surface now.
    static TColor SurfacePixel(TAdvWatch* watch, int x, int y) {
        HDC dc = GetDC(watch->Handle());
        const TColor color = static_cast<TColor>(GetPixel(dc, x, y));
        ReleaseDC(watch->Handle(), dc);
        return color;
    }
    static bool Near(TColor actual, TColor expected, int tolerance = 60) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }

    int FChanges = 0;
};

// Releases outside the dial pick the minute of their direction; inside, the hour of the nearest five
// minutes, in the half of the day the AM/PM box shows. Near 12 o'clock a release left of the centre
// rounds to 12 and so picks the other half of the day than one right of it.
TEST_F(WatchTest, PointsPickMinutesAndHours) {
    TAdvWatch* watch = ShownWatch();
    struct Case {
        const char* name;
        int x, y, minute;
    } minutes[] = {
        {"right", 175, 90, 15}, {"above", 90, 5, 0},      {"below", 90, 175, 30},
        {"left", 5, 90, 45},    {"upper left", 5, 5, 53}, {"lower right", 175, 175, 23},
    };
    for (const Case& c : minutes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(watch->XYToMinute(c.x, c.y), c.minute);
    }
    struct HourCase {
        const char* name;
        int x, y;
        bool pm;
        int hour;
    } hours[] = {
        {"3 o'clock, AM", 130, 90, false, 3},        {"3 o'clock, PM", 130, 90, true, 15},
        {"12 from the right, AM", 92, 40, false, 0}, {"12 from the right, PM", 92, 40, true, 12},
        {"12 from the left, AM", 80, 40, false, 12}, {"12 from the left, PM", 80, 40, true, 0},
    };
    for (const HourCase& c : hours) {
        SCOPED_TRACE(c.name);
        watch->SetTime(c.pm ? At(13, 0) : At(1, 0));
        EXPECT_EQ(watch->XYToHour(c.x, c.y), c.hour);
    }
    // Releases run the picks: right of the dial sets minute 15.
    watch->SetAnimation(false);
    watch->SetTime(At(1, 0));
    ClickAt(watch, 178, 90);
    EXPECT_EQ(HM(watch), u"01:15");
}

// With factor 10 the hour hand glides one hour per tick through every hour and reports the change once,
// when it lands; with factor 1 it jumps in one tick.
TEST_F(WatchTest, HandsGlideAndReportOnceWhenTheyLand) {
    TAdvWatch* watch = ShownWatch();
    watch->SetTime(At(3, 0));
    std::vector<Word> seen;
    watch->OnChange = [&](TObject*) { seen.push_back(watch->Hour()); };
    ClickAt(watch, 50, 90); // 9 o'clock inside the dial
    EXPECT_TRUE(watch->Gliding());
    std::vector<Word> path;
    for (int i = 0; i < 8; ++i) {
        Tick();
        path.push_back(watch->Hour());
    }
    EXPECT_EQ(path, (std::vector<Word>{4, 5, 6, 7, 8, 9, 9, 9}));
    EXPECT_EQ(seen, std::vector<Word>{9});
    EXPECT_FALSE(watch->Gliding());

    watch->SetAnimationFactor(1);
    seen.clear();
    ClickAt(watch, 130, 90); // 3 o'clock
    Tick();
    EXPECT_EQ(watch->Hour(), 3);
    EXPECT_EQ(seen, std::vector<Word>{3});
}

// The minute hand passing 12 o'clock forwards carries into the hour; going back to 0 from the first half
// of the hour does not. Without animation every pick is reported at once.
TEST_F(WatchTest, MinuteZeroFromTheSecondHalfAdvancesTheHour) {
    TAdvWatch* watch = ShownWatch();
    watch->SetAnimation(false);
    watch->SetTime(At(23, 45));
    watch->SetMinute(0);
    EXPECT_EQ(HM(watch), u"00:00");
    watch->SetTime(At(10, 15));
    watch->SetMinute(0);
    EXPECT_EQ(HM(watch), u"10:00");
    EXPECT_EQ(FChanges, 2);
    EXPECT_THROW(watch->SetMinute(60), Exception);

    // A glide from 45 to 0 goes forwards and lands in the next hour.
    watch->SetAnimation(true);
    watch->SetTime(At(10, 45));
    ClickAt(watch, 90, 3);
    for (int i = 0; i < 20 && watch->Gliding(); ++i)
        Tick();
    EXPECT_EQ(HM(watch), u"11:00");
    EXPECT_EQ(FChanges, 3);
}

// A release on the AM/PM box moves the time by twelve hours, reports it, and rolls the box from one label
// to the other on its own timer.
TEST_F(WatchTest, TheAMPMBoxSwitchesTheHalfOfTheDay) {
    TAdvWatch* watch = ShownWatch();
    watch->SetTime(At(9, 20));
    EXPECT_TRUE(watch->AM());
    const TRect box = watch->GetAMPMRect();
    ClickAt(watch, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    EXPECT_EQ(HM(watch), u"21:20");
    EXPECT_FALSE(watch->AM());
    EXPECT_EQ(FChanges, 1);
    for (int i = 0; i < box.Height() + 1; ++i)
        Tick(10);
    ClickAt(watch, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    EXPECT_EQ(HM(watch), u"09:20");
    EXPECT_TRUE(watch->AM());
    watch->SetShowAMPM(false);
    EXPECT_EQ(watch->GetAMPMRect(), TRect(-1, -1, -1, -1));
}

TEST_F(WatchTest, KeysMoveTheHands) {
    TAdvWatch* watch = ShownWatch();
    watch->SetAnimation(false);
    struct Case {
        const char* name;
        Word hour, minute, key;
        const char16_t* expected;
    } cases[] = {
        {"A", 15, 30, 'A', u"03:30"},
        {"A in the morning", 3, 30, 'A', u"03:30"},
        {"P", 3, 30, 'P', u"15:30"},
        {"Page Up wraps", 23, 30, VK_PRIOR, u"00:30"},
        {"Page Down wraps", 0, 30, VK_NEXT, u"23:30"},
        {"Home", 9, 30, VK_HOME, u"12:30"},
        {"End carries", 9, 45, VK_END, u"10:00"},
        {"Left", 9, 0, VK_LEFT, u"08:59"},
        {"Left at midnight", 0, 0, VK_LEFT, u"23:59"},
        {"Right", 9, 30, VK_RIGHT, u"09:31"},
        {"Right carries", 9, 59, VK_RIGHT, u"10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        watch->SetTime(At(c.hour, c.minute));
        watch->WatchKeyDown(c.key);
        EXPECT_EQ(HM(watch), String(c.expected));
    }
}

// Automatic mode follows the clock: a second later the second hand has moved, and clicks and keys change
// nothing.
TEST_F(WatchTest, AutomaticModeFollowsTheClock) {
    TAdvWatch* watch = ShownWatch();
    watch->Appearance()->SetSecondPointer(0x0000FF);
    watch->Appearance()->SetSecondPointerSize(3);
    Clock::UseManualClock(EncodeDateTime(2031, 3, 14, 15, 0, 15, 0));
    watch->Settings()->SetAuto(true);
    Pump();
    EXPECT_FALSE(watch->AM());
    // At 15 seconds the second hand points right.
    EXPECT_TRUE(Near(SurfacePixel(watch, 150, 90), 0x0000FF));
    Tick(1000);
    EXPECT_FALSE(Near(SurfacePixel(watch, 150, 90), 0x0000FF));
    const double angle = 16 * 6 * M_PI / 180;
    EXPECT_TRUE(Near(SurfacePixel(watch, 90 + int(std::lround(std::sin(angle) * 60)),
                                  90 - int(std::lround(std::cos(angle) * 60))),
                     0x0000FF));
    const TDateTime time = watch->Time();
    ClickAt(watch, 130, 90);
    watch->WatchKeyDown(VK_PRIOR);
    EXPECT_EQ(watch->Time(), time);
    EXPECT_EQ(FChanges, 0);
    watch->Settings()->SetSecond(false);
    watch->Invalidate();
    Pump();
    EXPECT_FALSE(Near(SurfacePixel(watch, 90 + int(std::lround(std::sin(angle) * 60)),
                                   90 - int(std::lround(std::cos(angle) * 60))),
                      0x0000FF));
    watch->Settings()->SetAuto(false);
    Clock::UseManualClock(testing_support::TestEpoch());
}

// The centre point, the rim and each hand along its angle; moving the hands repaints them over the
// cached face.
TEST_F(WatchTest, PaintsTheFaceAndTheHandsAlongTheirAngles) {
    TAdvWatch* watch = ShownWatch();
    TWatchAppearance* a = watch->Appearance();
    a->SetBorderColor(0x00A000);
    a->SetHourPointer(0x0000FF);
    a->SetMinutePointer(0xFF0000);
    a->SetHourPointerShadow(clNone);
    a->SetMinutePointerShadow(clNone);
    a->SetCenterPointColor(0x00FFFF);
    a->SetCenterPointSize(6);
    watch->SetTime(At(3, 0));
    Pump();
    EXPECT_TRUE(Near(SurfacePixel(watch, 90, 90), 0x00FFFF)) << "centre";
    EXPECT_TRUE(Near(SurfacePixel(watch, 94, 10), 0x00A000)) << "rim";
    EXPECT_TRUE(Near(SurfacePixel(watch, 115, 90), 0x0000FF)) << "hour hand at 3";
    EXPECT_TRUE(Near(SurfacePixel(watch, 90, 45), 0xFF0000)) << "minute hand at 12";
    EXPECT_TRUE(Near(SurfacePixel(watch, 60, 60), 0xFFFFFF)) << "face";

    // Only the hands are drawn again, over the cached face.
    watch->SetTime(At(6, 0));
    EXPECT_TRUE(Near(SurfacePixel(watch, 115, 90), 0xFFFFFF)) << "the old hour hand went";
    EXPECT_TRUE(Near(SurfacePixel(watch, 90, 115), 0x0000FF)) << "hour hand at 6";
    EXPECT_TRUE(Near(SurfacePixel(watch, 90, 45), 0xFF0000)) << "minute hand at 12";
    EXPECT_TRUE(Near(SurfacePixel(watch, 94, 10), 0x00A000)) << "the face stays";
}

// ---- Styles and looks ----

// The appearance's published values as name=value, and those that differ from another appearance.
std::map<std::string, std::string> Values(TWatchAppearance* a) {
    std::map<std::string, std::string> values;
    auto add = [&](const char* name, Int64 value) { values[name] = std::to_string(value); };
    add("Size", a->Size());
    add("HourPointer", a->HourPointer());
    add("BackgroundColor", a->BackgroundColor());
    add("MinutePointerShadow", a->MinutePointerShadow());
    add("BackgroundColorTo", a->BackgroundColorTo());
    add("HourPointerShadow", a->HourPointerShadow());
    add("SecondPointer", a->SecondPointer());
    add("BorderColor", a->BorderColor());
    add("MinutePointer", a->MinutePointer());
    add("AMPMFrame", a->AMPMFrame());
    add("Shape", a->Shape());
    add("PointerStyle", a->PointerStyle());
    add("BorderStyle", a->BorderStyle());
    add("HourPointerSize", a->HourPointerSize());
    add("SecondPointerSize", a->SecondPointerSize());
    add("MinutePointerSize", a->MinutePointerSize());
    add("HourColor", a->HourColor());
    add("MinuteColor", a->MinuteColor());
    add("CenterPointSize", a->CenterPointSize());
    add("CenterPointColor", a->CenterPointColor());
    add("CenterPointBorderColor", a->CenterPointBorderColor());
    add("BackgroundGradient", a->BackgroundGradient());
    add("HourMarkLength", a->HourMarkLength());
    add("HourMarkWidth", a->HourMarkWidth());
    add("MinuteMarkLength", a->MinuteMarkLength());
    add("MinuteMarkWidth", a->MinuteMarkWidth());
    add("BorderWidth", a->BorderWidth());
    add("AMPMColor", a->AMPMColor());
    add("AMPMBorderColor", a->AMPMBorderColor());
    add("CenterPointOuterBorderColor", a->CenterPointOuterBorderColor());
    add("TickMarks", a->TickMarks());
    add("HourMarkStyle", a->HourMarkStyle());
    for (auto [name, font] : {std::pair{"HourFont", a->HourFont()}, std::pair{"AMPMFont", a->AMPMFont()}}) {
        const String face = font->Name();
        values[std::string(name) + ".Name"] = std::string(face.begin(), face.end());
        add((std::string(name) + ".Size").c_str(), font->Size());
        add((std::string(name) + ".Bold").c_str(), font->Style().Contains(fsBold));
        add((std::string(name) + ".Color").c_str(), font->Color());
    }
    return values;
}

std::string Differences(TWatchAppearance* a, TWatchAppearance* from) {
    const auto base = Values(from);
    std::string text;
    for (const auto& [name, value] : Values(a))
        if (base.at(name) != value)
            text += name + "=" + value + " ";
    return text;
}

std::string Hex(TColor c) {
    return std::to_string(static_cast<Int64>(c));
}

// Each style sets exactly its row of the preset table on top of the appearance's defaults (the hands'
// default shadow is the presets' clBtnShadow, and the fonts' default colour their clWindowText).
TEST_F(WatchTest, EachStyleSetsExactlyItsRow) {
    const std::string none = Hex(clNone);
    const std::string ms = "AMPMFont.Name=MS Sans Serif ";
    struct Case {
        TWatchStyle style;
        std::string row;
        bool ampm, numbers;
    } cases[] = {
        {wsClassic,
         ms + "HourFont.Bold=1 HourFont.Name=Comic Sans MS HourFont.Size=10 HourMarkLength=8 "
              "HourPointerSize=5 "
              "MinuteMarkLength=4 ",
         true, true},
        {wsTower,
         "AMPMColor=" + Hex(0xB1F0FE) + " " + ms + "BackgroundColor=" + Hex(0xB1F0FE) +
             " BackgroundColorTo=" + Hex(0x5BCCE8) +
             " BackgroundGradient=2 BorderWidth=1 CenterPointColor=" + Hex(0x002BD5) +
             " CenterPointSize=6 HourFont.Bold=1 HourFont.Name=Century HourPointerSize=5 PointerStyle=2 "
             "SecondPointer=" +
             Hex(0x002BD5) + " Shape=1 TickMarks=1 ",
         false, false},
        {wsFluorescent,
         ms + "AMPMFrame=1 BackgroundColor=0 BorderColor=" + Hex(0xFF3E3E) +
             " CenterPointBorderColor=0 CenterPointColor=" + Hex(0xFF3E3E) +
             " CenterPointOuterBorderColor=0 CenterPointSize=20 HourColor=" + Hex(0xFF3E3E) +
             " HourFont.Name=MS Sans Serif HourMarkLength=10 HourMarkStyle=1 "
             "HourMarkWidth=2 HourPointer=" +
             Hex(0xFF3E3E) + " HourPointerSize=2 MinuteColor=" + Hex(0xFF3E3E) +
             " MinutePointer=" + Hex(0xFF3E3E) + " MinutePointerSize=2 Shape=2 TickMarks=1 ",
         false, false},
        {wsEmerald,
         "AMPMColor=" + none + " AMPMFont.Color=" + Hex(0xA00000) + " " + ms +
             "AMPMFrame=1 BackgroundColor=" + Hex(0x3AE800) +
             " BackgroundColorTo=0 BackgroundGradient=2 BorderColor=" + Hex(0x3AE800) +
             " CenterPointBorderColor=" + Hex(0x40FF00) + " CenterPointColor=" + Hex(0x38E100) +
             " CenterPointOuterBorderColor=0 CenterPointSize=16 HourColor=" + Hex(0x3AE800) +
             " HourFont.Color=" + Hex(0x3AE800) + " HourMarkStyle=1 HourPointer=" + Hex(0x40FF00) +
             " HourPointerSize=5 MinutePointer=" + Hex(0x40FF00) +
             " PointerStyle=2 SecondPointer=" + Hex(0x00FFFF) + " Shape=1 TickMarks=1 ",
         false, false},
        {wsBlueStar,
         "AMPMBorderColor=" + none + " AMPMColor=" + none + " AMPMFont.Color=" + Hex(0xA00000) + " " + ms +
             "AMPMFrame=1 BackgroundColor=" + Hex(0xFFD5D5) + " BackgroundColorTo=" + Hex(0xA00000) +
             " BackgroundGradient=0 BorderColor=" + Hex(0xFFD5D5) + " HourFont.Color=" + Hex(0xFFD5D5) +
             " HourFont.Name=MS Sans Serif HourPointer=" + Hex(0xA00000) +
             " HourPointerSize=5 MinutePointer=" + Hex(0xA00000) + " PointerStyle=2 Shape=2 ",
         true, true},
        {wsFuchsia,
         ms + "AMPMFrame=1 BackgroundColor=0 BorderColor=" + Hex(0xFFD0FF) +
             " CenterPointBorderColor=" + Hex(0xDD68DD) +
             " CenterPointOuterBorderColor=0 CenterPointSize=20 "
             "HourColor=" +
             Hex(0xFFD0FF) +
             " HourFont.Name=MS Sans Serif HourMarkLength=10 HourMarkStyle=1 HourMarkWidth=2 HourPointer=" +
             Hex(0xFFD0FF) + " HourPointerSize=2 MinutePointer=" + Hex(0xFFD0FF) +
             " MinutePointerSize=2 SecondPointer=" + Hex(0xDD68DD) + " Shape=1 TickMarks=2 ",
         false, false},
        {wsBlack,
         ms + "BackgroundColor=" + Hex(0x202020) + " CenterPointBorderColor=" + Hex(0xFFFFFF) +
             " CenterPointColor=" + Hex(0xFFFFFF) + " CenterPointOuterBorderColor=" + Hex(0xFFFFFF) +
             " HourColor=" + Hex(0x585858) + " HourFont.Color=" + Hex(0xFFFFFF) +
             " HourFont.Name=Century Gothic HourFont.Size=11 HourPointer=" + Hex(0xFFFFFF) +
             " HourPointerSize=5 MinuteColor=" + Hex(0x585858) +
             " MinuteMarkLength=4 MinutePointer=" + Hex(0xFFFFFF) + " ",
         false, true},
        {wsBlackWhite,
         "BorderWidth=8 CenterPointBorderColor=0 CenterPointOuterBorderColor=0 CenterPointSize=8 HourColor=" +
             Hex(0x585858) +
             " HourFont.Bold=1 HourFont.Color=0 HourFont.Name=Century Gothic HourFont.Size=14 "
             "HourPointerSize=5 "
             "MinuteMarkLength=4 PointerStyle=2 SecondPointer=" +
             Hex(0x000080) + " TickMarks=2 ",
         false, true},
        {wsGray,
         ms + "BackgroundColor=" + Hex(0xD1D1D1) + " BackgroundColorTo=" + Hex(0x6C6C6C) +
             " BackgroundGradient=0 BorderColor=" + Hex(0x454545) + " CenterPointBorderColor=" +
             Hex(0x454545) + " HourFont.Name=Comic Sans MS HourPointer=" + Hex(0x4E4E4E) +
             " HourPointerShadow=" + none + " HourPointerSize=1 MinutePointer=" + Hex(0x4E4E4E) +
             " MinutePointerShadow=" + none + " MinutePointerSize=1 ",
         true, true},
        {wsSuperNova,
         "BackgroundColorTo=" + Hex(0xD1D3D3) +
             " BorderStyle=2 CenterPointOuterBorderColor=0 "
             "CenterPointSize=10 HourMarkLength=40 MinuteMarkLength=60 ",
         false, false},
        {wsSports,
         "BackgroundColor=0 BorderWidth=1 CenterPointBorderColor=" + Hex(0xFF0000) + " CenterPointColor=" +
             Hex(0x191919) + " CenterPointOuterBorderColor=0 CenterPointSize=50 HourColor=" + Hex(0xABB0B1) +
             " HourFont.Color=" + Hex(0x797979) +
             " HourFont.Name=Times New Roman HourFont.Size=9 HourPointer=" + Hex(0x0000FF) +
             " HourPointerShadow=" + none +
             " HourPointerSize=2 MinuteMarkLength=1 "
             "MinutePointer=" +
             Hex(0x00FFFF) + " MinutePointerShadow=" + none +
             " MinutePointerSize=2 SecondPointer=" + Hex(0x188BFE) + " TickMarks=2 ",
         false, true},
        {wsSmooth,
         "BackgroundColorTo=" + Hex(0xABB0B1) + " BorderColor=" + Hex(0x585858) +
             " BorderWidth=1 CenterPointBorderColor=0 CenterPointColor=" + Hex(0xFFFFFF) +
             " CenterPointOuterBorderColor=" + Hex(0x4A4A4A) +
             " CenterPointSize=6 HourColor=" + Hex(0xABB0B1) + " HourFont.Color=" + Hex(0x797979) +
             " HourFont.Name=Times New Roman HourFont.Size=9 HourPointer=" + Hex(0x4A4A4A) +
             " HourPointerShadow=" + Hex(0xB2B2B2) + " HourPointerSize=2 MinuteMarkLength=1 MinutePointer=" +
             Hex(0x4A4A4A) + " MinutePointerShadow=" + Hex(0xB2B2B2) +
             " MinutePointerSize=2 SecondPointer=" + Hex(0x4A4A4A) + " TickMarks=2 ",
         false, true},
    };
    TWatchAppearance defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        TAdvWatch watch(nullptr);
        watch.SetShowAMPM(false);
        // From another style, so that the setter sees a change.
        watch.SetStyle(c.style == wsGray ? wsSmooth : wsGray);
        watch.Appearance()->SetSize(33);
        watch.SetStyle(c.style);
        EXPECT_EQ(Differences(watch.Appearance(), &defaults), c.row);
        if (c.style != wsTower) {
            EXPECT_EQ(watch.ShowAMPM(), c.ampm);
        }
        EXPECT_EQ(watch.ShowNumbers(), c.numbers);
    }
}

// The same style again changes nothing, also after a hand edit; the tower keeps ShowAMPM; the sized
// styles measure the control as it is.
TEST_F(WatchTest, StyleSetterEdgeCases) {
    TAdvWatch watch(nullptr);
    watch.SetStyle(wsTower);
    watch.Appearance()->SetBorderWidth(9);
    watch.SetShowAMPM(true);
    watch.SetStyle(wsTower);
    EXPECT_EQ(watch.Appearance()->BorderWidth(), 9);
    watch.SetStyle(wsGray);
    watch.SetShowAMPM(false);
    watch.SetStyle(wsTower);
    EXPECT_FALSE(watch.ShowAMPM());
    watch.SetBounds(0, 0, 90, 120);
    watch.SetStyle(wsSports);
    EXPECT_EQ(watch.Appearance()->CenterPointSize(), 25);
    watch.SetStyle(wsSuperNova);
    EXPECT_EQ(watch.Appearance()->HourMarkLength(), 20);
    EXPECT_EQ(watch.Appearance()->MinuteMarkLength(), 30);
}

// A look sets its row's colours, the hands' colour on marks and pointers and the shadows' on both
// shadows; the Office 2003 looks give a white second hand, Obsidian light fonts; a look without a row
// only blackens the outer centre border and the fonts.
TEST_F(WatchTest, LooksSetTheirRowOfColours) {
    struct Case {
        TQELStyle look;
        TColor ampmBorder, ampm, background, backgroundTo, border, centerBorder, center, hands, shadows,
            second, fonts;
    } cases[] = {
        {tsOffice2003Blue, 0x962D00, 0xD68759, 0xFFD2AF, 0xFFD2AF, 0xD68759, 0xD68759, 0xD68759, 0xD68759,
         0xFFFFFF, 0xFFFFFF, 0},
        {tsOffice2007Obsidian, 0xF2F1F0, 0x5C534C, 0x5C534C, 0x5C534C, 0xF2F1F0, 0xFFEFE3, 0xFFEFE3, 0xF2F1F0,
         0xFFFFFF, 0xF2F1F0, 0xF2F1F0},
        {tsWindowsVista, 0xFEDF9A, 0xFFFDF9, 0xFFFDF9, 0xFFFAF0, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A,
         0xFFFFFF, 0xFEDF9A, 0},
        {tsOffice2010Silver, 0xD2CDC8, 0xEDE5E0, 0xFFFFFF, 0xFFFFFF, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8,
         0xC0C0C0, 0xD2CDC8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.look));
        TWatchAppearance a;
        ApplyWatchLook(&a, c.look);
        EXPECT_EQ(a.AMPMBorderColor(), c.ampmBorder);
        EXPECT_EQ(a.AMPMColor(), c.ampm);
        EXPECT_EQ(a.BackgroundColor(), c.background);
        EXPECT_EQ(a.BackgroundColorTo(), c.backgroundTo);
        EXPECT_EQ(a.BorderColor(), c.border);
        EXPECT_EQ(a.CenterPointBorderColor(), c.centerBorder);
        EXPECT_EQ(a.CenterPointColor(), c.center);
        for (TColor hand : {a.HourColor(), a.MinuteColor(), a.HourPointer(), a.MinutePointer()})
            EXPECT_EQ(hand, c.hands);
        EXPECT_EQ(a.HourPointerShadow(), c.shadows);
        EXPECT_EQ(a.MinutePointerShadow(), c.shadows);
        EXPECT_EQ(a.SecondPointer(), c.second);
        EXPECT_EQ(a.CenterPointOuterBorderColor(), 0);
        EXPECT_EQ(a.HourFont()->Color(), c.fonts);
        EXPECT_EQ(a.AMPMFont()->Color(), c.fonts);
    }
    for (TQELStyle look : {tsCustom, tsWindows8, tsOffice2013Gray}) {
        TWatchAppearance a, defaults;
        a.HourFont()->SetColor(clRed);
        ApplyWatchLook(&a, look);
        EXPECT_EQ(Differences(&a, &defaults),
                  "AMPMFont.Color=0 CenterPointOuterBorderColor=0 HourFont.Color=0 ");
    }
}

} // namespace

namespace {

// A picture fills the face; its top-left pixel's colour is transparent and lets the face's surface show.
TEST_F(WatchTest, APicturesTopLeftColourIsTransparent) {
    TAdvWatch* watch = ShownWatch();
    TBitmap picture(2, 2);
    HDC dc = picture.Canvas()->Handle();
    SetPixel(dc, 0, 0, 0x0000FF);
    SetPixel(dc, 1, 0, 0x0000FF);
    SetPixel(dc, 0, 1, 0xFF0000);
    SetPixel(dc, 1, 1, 0xFF0000);
    watch->Appearance()->Picture()->SetBitmap(&picture);
    Pump();
    EXPECT_FALSE(Near(SurfacePixel(watch, 60, 50), 0x0000FF)) << "the top half is transparent";
    EXPECT_TRUE(Near(SurfacePixel(watch, 60, 125), 0xFF0000)) << "the bottom half is drawn";
}

} // namespace
