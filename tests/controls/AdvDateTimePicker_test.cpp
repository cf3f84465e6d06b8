// The styled date-time picker: its time part, the check box that switches the time part, automatic moving
// from field to field while digits are typed, the label at each of its places, and the flat and metro
// borders read from the window's pixels.
#include "controls/AdvDateTimePicker.h"

#include "platform/framework/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/wininput.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"
#include "tests/controls/ControlsTesting.h"

namespace {

using namespace AdvDateTimePicker;

class AdvDateTimePickerTest : public StyledControlsTest {
protected:
    void SetUp() override {
        StyledControlsTest::SetUp();
        FormatSettings.DateSeparator = u'/';
        FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
        FormatSettings.TimeSeparator = u':';
        FormatSettings.LongTimeFormat = u"hh:nn:ss";
        Clock::UseManualClock(EncodeDateTime(2031, 3, 14, 9, 26, 53, 0));
    }
    TAdvDateTimePicker* AddPicker(TAdvDateTimeKind kind = dkDateTime) {
        auto* picker = Add<TAdvDateTimePicker>(100, 40, 200, 24);
        picker->SetKind(kind);
        picker->SetDateTime(EncodeDateTime(2020, 6, 15, 7, 45, 10, 0));
        FNext = Add<TEdit>(100, 200, 80, 22);
        ShowForm();
        return picker;
    }
    static void Type(StringView text) {
        for (Char c : text)
            win32::input::TypeCharacter(c);
        Pump();
    }
    static bool HasFocus(const TWinControl* control) {
        return control->HandleAllocated() && GetFocus() == control->WindowHandle();
    }
    // A pixel of the window itself, borders included, as it is on the surface.
    static TColor WindowPixel(TWinControl* control, int x, int y) {
        Pump();
        HDC dc = GetWindowDC(control->Handle());
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(control->Handle(), dc);
        return static_cast<TColor>(color);
    }

    TEdit* FNext = nullptr;
};

TEST_F(AdvDateTimePickerTest, TheTimePartShowsTheTimeAndTheValueJoinsBothParts) {
    TAdvDateTimePicker* picker = AddPicker();
    TCustomDateTimePicker* time = picker->TimePicker();
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->Visible());
    EXPECT_EQ(time->Parent(), picker);
    EXPECT_LE(time->Left() + time->Width(), picker->Width()) << "inside the picker's right part";
    EXPECT_EQ(time->Text(), u"07:45:10");
    // The date part still paints its own fields beside the time part.
    Pump();
    HDC dc = GetWindowDC(picker->Handle());
    int dark = 0;
    for (int x = 2; x < time->Left(); ++x)
        for (int y = 4; y < picker->Height() - 4; ++y)
            if ((GetPixel(dc, x, y) & 0xFF) < 0x80)
                ++dark;
    ReleaseDC(picker->Handle(), dc);
    EXPECT_GT(dark, 0) << "the date's text shows";

    // The user changes only the time part: the value is the date with that time.
    time->SetFocus();
    Pump();
    StyledControlsTest::Press(VK_UP);
    EXPECT_EQ(picker->DateTime(), EncodeDateTime(2020, 6, 15, 8, 45, 10, 0));

    picker->SetKind(dkDate);
    EXPECT_EQ(picker->TimePicker(), nullptr) << "a date picker has no time part";
}

TEST_F(AdvDateTimePickerTest, AValueWithoutDateIsTodayWithNullDateIsTodayAndDropsMilliseconds) {
    TAdvDateTimePicker* picker = AddPicker();
    picker->SetNullDateIsToday(true);
    picker->SetDateTime(EncodeTime(18, 5, 30, 250));
    EXPECT_EQ(picker->DateTime(), EncodeDateTime(2031, 3, 14, 18, 5, 30, 0));
}

TEST_F(AdvDateTimePickerTest, ClearingTheCheckBoxDisablesTheTimePart) {
    TAdvDateTimePicker* picker = AddPicker();
    picker->SetShowCheckbox(true);
    Pump();
    ASSERT_NE(picker->TimePicker(), nullptr);
    EXPECT_TRUE(picker->TimePicker()->Enabled());
    picker->SetFocus();
    Pump();
    StyledControlsTest::Press(VK_SPACE);
    EXPECT_FALSE(picker->Checked());
    EXPECT_FALSE(picker->TimePicker()->Enabled());
    StyledControlsTest::Press(VK_SPACE);
    EXPECT_TRUE(picker->Checked());
    EXPECT_TRUE(picker->TimePicker()->Enabled());
}

TEST_F(AdvDateTimePickerTest, AutoTabMovesThroughTheDateIntoTheTimePartAndOnToTheNextControl) {
    TAdvDateTimePicker* picker = AddPicker();
    picker->SetFormat(u"dd/MM/yyyy");
    picker->SetAutoTab(true);
    picker->SetFocus();
    Pump();
    Type(u"2");
    Type(u"5");
    Type(u"2031");
    EXPECT_EQ(picker->Date(), EncodeDate(2031, 5, 2));
    ASSERT_TRUE(HasFocus(picker->TimePicker())) << "completing the year moved on to the time part";

    // The time part: hour, then minute, then the second that moves to the next control.
    Type(u"1");
    Type(u"4");
    EXPECT_TRUE(HasFocus(picker->TimePicker())) << "the minute moved on to the seconds";
    Type(u"5");
    EXPECT_EQ(picker->DateTime(), EncodeDateTime(2031, 5, 2, 1, 4, 5, 0));
    EXPECT_TRUE(HasFocus(FNext)) << "the second moved on to the next control";
}

TEST_F(AdvDateTimePickerTest, TheLabelTakesEachOfItsFifteenPlaces) {
    TAdvDateTimePicker* picker = AddPicker(dkDate);
    picker->SetLabelCaption(u"Due");
    TLabel* label = picker->PickerLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->Parent(), FForm);
    const int L = 100, T = 40, R = 300, B = 64, M = 4;
    const int w = label->Width(), h = label->Height();
    // The picker's border is single: centring leaves its 2 pixels out.
    const int middle = h < 24 ? T + (24 - 2 - h) / 2 : T - (2 + h - 24) / 2;
    const int centre = L + (200 - w) / 2;
    const struct {
        TLabelPosition position;
        int left;
        int top;
    } cases[] = {
        {lpLeftTop, L - w - M, T},
        {lpLeftCenter, L - w - M, middle},
        {lpLeftBottom, L - w - M, B - h},
        {lpTopLeft, L, T - h - M},
        {lpBottomLeft, L, B + M},
        {lpLeftTopLeft, L - M, T},
        {lpLeftCenterLeft, L - M, middle},
        {lpLeftBottomLeft, L - M, B - h},
        {lpTopCenter, centre, T - h - M},
        {lpBottomCenter, centre, B + M},
        {lpRightTop, R + M, T},
        {lpRightCenter, R + M, middle},
        {lpRighBottom, R + M, B - h},
        {lpTopRight, R - w, T - h - M},
        {lpBottomRight, R - w, B + M},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        picker->SetLabelPosition(c.position);
        EXPECT_EQ(label->Left(), c.left);
        EXPECT_EQ(label->Top(), c.top);
    }
}

TEST_F(AdvDateTimePickerTest, ATallLabelCentredBesideThePickerRisesAboveIt) {
    TAdvDateTimePicker* picker = AddPicker(dkDate);
    // The label follows the picker's font.
    picker->Font()->SetSize(28);
    picker->SetLabelCaption(u"Due");
    picker->SetLabelPosition(lpLeftCenter);
    TLabel* label = picker->PickerLabel();
    ASSERT_GT(label->Height(), 24);
    EXPECT_LT(label->Top(), 40);
    EXPECT_EQ(label->Top(), 40 - (2 + label->Height() - 24) / 2);
}

TEST_F(AdvDateTimePickerTest, FlatAndMetroBordersShowInTheWindowsOuterPixels) {
    TAdvDateTimePicker* picker = AddPicker(dkDate);
    // Flat: without the 3-D look the picker draws a one-pixel outline in its border colour.
    // (With version 6 of the common controls the outline takes the themed frame colour.)
    picker->SetCtl3D(false);
    picker->SetBorderColor(0x000000FF);
    picker->Invalidate();
    const TColor outline = IsComCtl6OrLater() ? 0x00B99D7F : 0x000000FF;
    EXPECT_EQ(WindowPixel(picker, 0, 5), outline);
    EXPECT_EQ(WindowPixel(picker, picker->Width() - 1, 5), outline);

    // Metro: the border colour frames the window and the button takes its colours.
    picker->SetCtl3D(true);
    picker->SetMetroStyle(true);
    picker->SetBorderColor(0x00008000);
    picker->SetButtonColor(0x00FF0000);
    picker->SetButtonBorderColor(0x00FF0000);
    picker->Invalidate();
    EXPECT_EQ(WindowPixel(picker, 0, 5), 0x00008000);
    EXPECT_EQ(WindowPixel(picker, picker->Width() / 2, 0), 0x00008000);
    EXPECT_EQ(WindowPixel(picker, picker->Width() - 17, 5), 0x00FF0000) << "the button's face";

    // A focus-border colour alone frames only the focused picker.
    picker->SetBorderColor(clNone);
    picker->SetFocusBorderColor(0x00808000);
    FNext->SetFocus();
    picker->Invalidate();
    EXPECT_NE(WindowPixel(picker, 0, 5), 0x00808000);
    picker->SetFocus();
    picker->Invalidate();
    EXPECT_EQ(WindowPixel(picker, 0, 5), 0x00808000);
}

} // namespace
