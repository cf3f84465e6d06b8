// The time-picker drop-down: its start, picking on the watch in the open window, what closing and
// Escape keep, the window's keys, stepping fields in the closed edit, typed times (also wrong ones),
// the seconds switch and the optional time picker.
#include <gtest/gtest.h>

#include "dropdown/AdvTimePickerDropDown.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/wininput.h"
#include "platform/win32/winuser.h"
#include "tests/dropdown/DropDownTesting.h"

namespace {

class TimePickerTest : public DropDownTest {
protected:
    void SetUp() override {
        DropDownTest::SetUp();
        FSaved = FormatSettings;
        FormatSettings.TimeSeparator = u':';
        AdvTimePickerDropDownStartup();
    }
    void TearDown() override {
        DropDownTest::TearDown();
        FormatSettings = FSaved;
    }
    TAdvTimePickerDropDown* ShownPicker() {
        auto* picker = Add<TAdvTimePickerDropDown>(40, 30, 200, 21);
        picker->OnTimeChange = [this](TObject*) { ++FTimeChanges; };
        ShowForm();
        picker->SetFocus();
        Pump();
        return picker;
    }
    // Runs the watch's glide to its end (its timer ticks at the window timers' 10 ms minimum).
    static void Glide(TAdvWatch* watch) {
        for (int i = 0; i < 100 && watch->Gliding(); ++i) {
            Clock::Advance(10);
            Pump();
        }
    }
    static void Type(const char16_t* text) {
        for (const char16_t* c = text; *c != 0; ++c)
            win32::input::TypeCharacter(*c);
        Pump();
    }
    static TDateTime At(Word hour, Word minute, Word second = 0) {
        return EncodeTime(hour, minute, second, 0);
    }
    // A click inside the dial at 3 o'clock, and a release right of the dial.
    static void ClickThreeOClock(TAdvWatch* watch) {
        const TRect face = watch->FaceRect();
        ClickAt(watch, (face.Left + face.Right) / 2 + face.Width() / 4, (face.Top + face.Bottom) / 2);
    }
    static void ClickRightOfTheDial(TAdvWatch* watch) {
        const TRect face = watch->FaceRect();
        ClickAt(watch, face.Right + 3, (face.Top + face.Bottom) / 2);
    }

    int FTimeChanges = 0;
    TFormatSettings FSaved;
};

TEST_F(TimePickerTest, ANewPickerShowsMidnight) {
    TAdvTimePickerDropDown picker(nullptr);
    EXPECT_EQ(picker.Text(), u"00:00:00");
    EXPECT_EQ(picker.Time(), 0);
    EXPECT_FALSE(picker.EditorEnabled());
    EXPECT_TRUE(picker.ShowSeconds());
    EXPECT_FALSE(picker.ShowTimePicker());
    EXPECT_FALSE(picker.DropDownHeader()->Visible());
    EXPECT_FALSE(picker.DropDownFooter()->Visible());
    ASSERT_NE(picker.AdvWatch(), nullptr);
    // The look's watch colours are applied from the start.
    EXPECT_EQ(picker.WatchAppearance()->HourPointer(), 0x723708);
}

// A click at 3 o'clock glides the hour hand and the text follows without OnTimeChange; a release right
// of the dial sets minute 15; a click outside closes the window and keeps the time.
TEST_F(TimePickerTest, PickingOnTheWatchSetsTheTextAndClickingOutsideKeepsIt) {
    TAdvTimePickerDropDown* picker = ShownPicker();
    picker->ShowDropDown();
    ASSERT_TRUE(picker->DroppedDown());
    TAdvWatch* watch = picker->AdvWatch();
    ClickThreeOClock(watch);
    EXPECT_TRUE(watch->Gliding());
    Glide(watch);
    EXPECT_EQ(picker->Text(), u"03:00:00");
    EXPECT_EQ(FTimeChanges, 0);
    ClickRightOfTheDial(watch);
    Glide(watch);
    EXPECT_EQ(picker->Text(), u"03:15:00");
    ClickAt(FForm, 380, 250);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->Time(), At(3, 15));
    EXPECT_EQ(picker->Text(), u"03:15:00");
}

// Escape gives back the time and the text of the moment the window opened.
TEST_F(TimePickerTest, EscapeRestoresTheOpeningTime) {
    TAdvTimePickerDropDown* picker = ShownPicker();
    picker->SetAnimation(false);
    picker->SetTime(At(10, 20));
    picker->ShowDropDown();
    ClickThreeOClock(picker->AdvWatch());
    EXPECT_EQ(picker->Text(), u"03:20:00");
    Press(VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->Text(), u"10:20:00");
    EXPECT_EQ(picker->Time(), At(10, 20));
    // Opened again, the watch starts from the restored time.
    picker->ShowDropDown();
    EXPECT_EQ(picker->AdvWatch()->Time(), At(10, 20));
}

// The window's keys move the watch and the text follows each of them.
TEST_F(TimePickerTest, TheOpenWindowsKeysMoveTheWatch) {
    TAdvTimePickerDropDown* picker = ShownPicker();
    picker->SetAnimation(false);
    picker->SetTime(At(10, 30));
    picker->ShowDropDown();
    struct Step {
        Word key;
        const char16_t* text;
    } steps[] = {{VK_PRIOR, u"11:30:00"}, {'P', u"23:30:00"},    {'A', u"11:30:00"},
                 {VK_HOME, u"12:30:00"},  {VK_END, u"12:00:00"}, {VK_LEFT, u"11:59:00"},
                 {VK_RIGHT, u"12:00:00"}, {VK_NEXT, u"11:00:00"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Press(step.key);
        EXPECT_TRUE(picker->DroppedDown());
        EXPECT_EQ(picker->Text(), String(step.text));
    }
    Press(VK_RETURN);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->Time(), At(11, 0));
}

// In the closed edit Up and Down step the field under the caret, wrap within it, report the change and
// leave the caret where it was.
TEST_F(TimePickerTest, UpAndDownStepTheFieldUnderTheCaret) {
    TAdvTimePickerDropDown* picker = ShownPicker();
    picker->SetEditorEnabled(true);
    struct Case {
        const char* name;
        TDateTime start;
        Integer caret;
        Word key;
        const char16_t* text;
    } cases[] = {
        {"hours wrap up", At(0, 0), 0, VK_UP, u"23:00:00"},
        {"hours wrap down", At(23, 0), 1, VK_DOWN, u"00:00:00"},
        {"minutes wrap down", At(10, 59, 30), 4, VK_DOWN, u"10:00:30"},
        {"minutes up", At(10, 59, 30), 3, VK_UP, u"10:58:30"},
        {"seconds", At(10, 59, 30), 7, VK_DOWN, u"10:59:31"},
        {"seconds wrap up", At(10, 0, 0), 6, VK_UP, u"10:00:59"},
    };
    int expectedChanges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picker->SetTime(c.start);
        picker->SetSelStart(c.caret);
        picker->SetSelLength(0);
        Press(c.key);
        EXPECT_EQ(picker->Text(), String(c.text));
        EXPECT_EQ(picker->SelStart(), c.caret);
        EXPECT_EQ(FTimeChanges, ++expectedChanges);
    }
}

// Typed complete times become the time, with or without seconds; out-of-range or letter times leave the
// last valid time and raise nothing, also when the window opens over them.
TEST_F(TimePickerTest, TypedTimesAndWrongOnes) {
    TAdvTimePickerDropDown* picker = ShownPicker();
    picker->SetEditorEnabled(true);
    picker->SetShowSeconds(false);
    picker->SetSelStart(0);
    Type(u"0930");
    EXPECT_EQ(picker->Text(), u"09:30");
    EXPECT_EQ(picker->Time(), At(9, 30));

    picker->SetShowSeconds(true);
    picker->SetSelStart(0);
    Type(u"093015");
    EXPECT_EQ(picker->Time(), At(9, 30, 15));

    picker->SetShowSeconds(false);
    picker->SetSelStart(0);
    EXPECT_NO_THROW(Type(u"2500"));
    EXPECT_EQ(picker->Time(), At(9, 30, 15));

    picker->SetText(String());
    EXPECT_NO_THROW(picker->SetTextDirect(u"ab:cd"));
    EXPECT_EQ(picker->Time(), At(9, 30, 15));
    EXPECT_NO_THROW(picker->ShowDropDown());
    EXPECT_EQ(picker->AdvWatch()->Time(), At(9, 30, 15));
}

TEST_F(TimePickerTest, SecondsOffShortensTheTextAndKeepsTheTime) {
    TAdvTimePickerDropDown* picker = ShownPicker();
    picker->SetTime(At(12, 34, 56));
    EXPECT_EQ(picker->Text(), u"12:34:56");
    picker->SetShowSeconds(false);
    EXPECT_EQ(picker->Text(), u"12:34");
    EXPECT_EQ(picker->Time(), At(12, 34, 56));
    picker->SetShowSeconds(true);
    EXPECT_EQ(picker->Text(), u"12:34:56");
}

// With ShowTimePicker the window holds a time picker below the watch on the same time; a pick on the
// watch moves it and, because it shows, reports the change.
TEST_F(TimePickerTest, TheOptionalTimePickerFollowsTheWatch) {
    TAdvTimePickerDropDown* picker = ShownPicker();
    picker->SetAnimation(false);
    picker->SetShowTimePicker(true);
    picker->SetTime(At(8, 10));
    picker->ShowDropDown();
    TDateTimePicker* timePicker = picker->DateTimePicker();
    ASSERT_NE(timePicker, nullptr);
    EXPECT_TRUE(timePicker->Visible());
    EXPECT_EQ(timePicker->Format(), u"HH:mm:ss");
    EXPECT_GT(picker->AdvWatch()->Parent()->Height(), 170);
    ClickThreeOClock(picker->AdvWatch());
    EXPECT_EQ(picker->Text(), u"03:10:00");
    EXPECT_NEAR(timePicker->Time(), At(3, 10), 1e-6);
    EXPECT_EQ(FTimeChanges, 1);
    Press(VK_RETURN);
    picker->SetShowTimePicker(false);
    picker->ShowDropDown();
    EXPECT_FALSE(timePicker->Visible());
}

} // namespace
