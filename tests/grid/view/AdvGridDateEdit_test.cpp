// Tests of the grid's date and date-and-time in-place editors driven through the real input path: F2
// brings the picker up with the cell's date inside its range, digits move from field to field, the
// calendar picks, Enter and Tab commit through validation, Escape leaves the cell as it was, and only Tab
// leaves the date-and-time editor.
#include <string>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"
#include "tests/support/CalendarTesting.h"

#include "grid/view/AdvGridDateEditors.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wininput.h"

namespace {

using namespace gridedit_fixtures;

// Casts each UTF-16 unit to char, which is only faithful for the ASCII texts these tests use.
std::string Narrow(const String& text) {
    return std::string(text.begin(), text.end());
}

// A date at midnight, with no time part.
TDateTime Day(Word year, Word month, Word day) {
    return EncodeDate(year, month, day);
}

// Truncates to the whole day, so a picker value of 15/06/2020 07:45 compares equal to Day(2020, 6,
// 15).
TDateTime WholeDay(TDateTime value) {
    return static_cast<double>(static_cast<long long>(value));
}

class DateEditTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // Fixes today at 14/03/2031 09:26:53, the day the empty and non-date cases expect and the
        // value the date-and-time picker falls back to.
        Clock::UseManualClock(EncodeDateTime(2031, 3, 14, 9, 26, 53, 0));
        // Fixed separators and formats so cell texts such as 15/06/2020 parse, and results such as
        // "16/06/2020 07:45" format, the same on every machine.
        FormatSettings.DateSeparator = u'/';
        FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
        FormatSettings.TimeSeparator = u':';
        FormatSettings.LongTimeFormat = u"hh:nn:ss";
        FormatSettings.ShortTimeFormat = u"hh:nn";
    }
    void TearDown() override {
        // Clears handlers that tests set, before the base tear-down.
        grid->OnDatePickerCloseUp = nullptr;
        grid->OnDateTimeChange = nullptr;
        EditTest::TearDown();
    }
    // Makes every cell ask for the given editor type.
    void UseKind(TEditorType kind) {
        grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind; };
    }
    // The grid holds a date picker and a separate date-and-time picker with its own time part.
    TGridDatePicker* Picker() { return grid->DateTimePicker(); }
    TGridDateTimePicker* DateTimePicker() { return grid->DateAndTimePicker(); }
    static bool Shown(TControl* control) { return control->Visible() && control->Enabled(); }
    static bool HasFocus(const TWinControl* control) {
        // A control without a window handle cannot hold the focus, so the handle is checked before
        // comparing.
        return control->HandleAllocated() && GetFocus() == control->WindowHandle();
    }
};

TEST_F(DateEditTest, TheDateEditorStartsAtTheCellsDateKeptInsideThePickersRange) {
    UseKind(edDateEdit);
    struct Case {
        const char* name;
        const char16_t* cell;
        TDateTime minDate;
        TDateTime maxDate;
        TDateTime shown;
    };
    const Case cases[] = {
        {"a date inside the range", u"15/06/2020", 0, 0, Day(2020, 6, 15)},
        {"a date past MaxDate shows the day before it", u"31/12/2099", 0, Day(2050, 1, 1), Day(2049, 12, 31)},
        {"an empty cell with a future MinDate shows MinDate", u"", Day(2040, 5, 1), 0, Day(2040, 5, 1)},
        {"an empty cell shows today", u"", 0, 0, Day(2031, 3, 14)},
        {"a text that is no date shows today", u"soon", 0, 0, Day(2031, 3, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both bounds are cleared before the case's own are set, so no bound left by the previous
        // case limits the new ones; 0 leaves a side unbounded.
        Picker()->SetMinDate(0);
        Picker()->SetMaxDate(0);
        Picker()->SetMinDate(c.minDate);
        Picker()->SetMaxDate(c.maxDate);
        grid->SetCells(2, 3, c.cell);
        EditAt(2, 3);
        ASSERT_TRUE(Shown(Picker()));
        EXPECT_TRUE(HasFocus(Picker()));
        EXPECT_FALSE(EditorShown()) << "the default text editor stays hidden";
        // The second case clamps to the day before MaxDate: 31/12/2099 shows as 31/12/2049.
        EXPECT_EQ(WholeDay(Picker()->Date()), c.shown);
        Press(VK_ESCAPE);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(Narrow(grid->Cells(2, 3)), Narrow(c.cell)) << "Escape leaves the cell as it was";
    }
}

TEST_F(DateEditTest, DigitsMoveOnFromTheDayAndMonthButNotFromTheYearThatEndsTheFormat) {
    UseKind(edDateEdit);
    grid->SetCells(2, 3, u"15/06/2020");
    EditAt(2, 3);
    ASSERT_TRUE(Shown(Picker()));
    // Expected as day 2, then month 5: 15/06/2020 becomes 02/05/2020.
    Type(u"2");
    Type(u"5");
    EXPECT_EQ(WholeDay(Picker()->Date()), Day(2020, 5, 2)) << "the day's digit moved the input to the month";
    Type(u"2031");
    EXPECT_EQ(WholeDay(Picker()->Date()), Day(2031, 5, 2)) << "the month's digit moved the input to the year";
    // Had the year moved on, this digit would go into the day field, which comes next.
    Type(u"9");
    EXPECT_EQ(WholeDay(Picker()->Date()), Day(2031, 5, 2));
}

TEST_F(DateEditTest, EscapeOnACellThatIsNoDateShowsTodayAndKeepsTheCell) {
    UseKind(edDateEdit);
    grid->SetCells(2, 3, u"next week");
    EditAt(2, 3);
    // The day field takes 4, so the picker moves from today, 14/03/2031, to 04/03/2031 before
    // Escape resets it.
    Type(u"4");
    ASSERT_EQ(WholeDay(Picker()->Date()), Day(2031, 3, 4));
    Press(VK_ESCAPE);
    EXPECT_EQ(WholeDay(Picker()->Date()), Day(2031, 3, 14)) << "the manual clock's day";
    EXPECT_FALSE(Shown(Picker()));
    EXPECT_TRUE(HasFocus(grid));
    EXPECT_EQ(Narrow(grid->Cells(2, 3)), "next week");
}

TEST_F(DateEditTest, F4OpensTheCalendarAndAPickEndsTheEditWithDirectDateClose) {
    UseKind(edDateEdit);
    grid->MouseActions()->SetDirectDateClose(true);
    // Checked below through the calendar's window styles: MCS_NOTODAY and MCS_WEEKNUMBERS set,
    // MCS_NOTODAYCIRCLE clear.
    Picker()->SetShowToday(false);
    Picker()->SetWeeknumbers(true);
    std::vector<std::string> events;
    grid->OnDatePickerDropDown = [&](TObject*, Integer row, Integer col) {
        events.push_back("drop-down " + std::to_string(col) + "," + std::to_string(row));
    };
    grid->OnDatePickerCloseUp = [&](TObject*, Integer row, Integer col) {
        events.push_back("close-up " + std::to_string(col) + "," + std::to_string(row) + " cell " +
                         Narrow(grid->Cells(col, row)));
    };
    grid->SetCells(2, 3, u"15/06/2020");
    EditAt(2, 3);
    Press(VK_F4);
    ASSERT_TRUE(Picker()->DroppedDown());
    EXPECT_TRUE(HasFocus(Picker())) << "the calendar takes no focus";
    // DTM_GETMONTHCAL hands back the drop-down calendar's window while it is open.
    const auto calendar = reinterpret_cast<HWND>(SendMessageW(Picker()->Handle(), DTM_GETMONTHCAL, 0, 0));
    const auto style = static_cast<DWORD>(GetWindowLongW(calendar, GWL_STYLE));
    EXPECT_EQ(style & (MCS_NOTODAY | MCS_NOTODAYCIRCLE | MCS_WEEKNUMBERS), MCS_NOTODAY | MCS_WEEKNUMBERS)
        << "the editor's calendar options";
    // Right moves the calendar from the 15th to the 16th; Enter picks it, giving 16/06/2020.
    Press(VK_RIGHT);
    Press(VK_RETURN);
    EXPECT_FALSE(Picker()->DroppedDown());
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(Narrow(grid->Cells(2, 3)), "16/06/2020");
    // The close-up handler still sees 15/06/2020 in the cell, so it runs before the picked day is
    // written.
    EXPECT_EQ(events, (std::vector<std::string>{"drop-down 2,3", "close-up 2,3 cell 15/06/2020"}));
    EXPECT_TRUE(HasFocus(grid));
}

// A click on a day of the date editors' calendar takes that day, as the keyboard does; a click on the
// next month's button before it leaves the calendar open on that month.
TEST_F(DateEditTest, AClickOnADayOfTheCalendarTakesTheDay) {
    struct Case {
        const char* name;
        TEditorType kind;
        const char16_t* cell;
    };
    const Case cases[] = {
        {"date", edDateEdit, u"15/06/2020"},
        {"date and time", edDateTimeEdit, u"15/06/2020 07:45:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseKind(c.kind);
        grid->SetCells(2, 3, c.cell);
        EditAt(2, 3);
        // Both pickers derive from TCommonCalendar, so one pointer serves both cases.
        TCommonCalendar* picker = c.kind == edDateEdit ? static_cast<TCommonCalendar*>(Picker())
                                                       : static_cast<TCommonCalendar*>(DateTimePicker());
        Press(VK_F4);
        auto calendar = reinterpret_cast<HWND>(SendMessageW(picker->Handle(), DTM_GETMONTHCAL, 0, 0));
        ASSERT_NE(calendar, nullptr);
        // The click goes through real mouse input, so the calendar's client point is turned into
        // screen coordinates below; a negative x means no such point was found.
        const POINT next = calendar_testing::PointOf(calendar, MCHT_TITLEBTNNEXT);
        ASSERT_GE(next.x, 0);
        POINT screen = next;
        ClientToScreen(calendar, &screen);
        win32::input::Click(win32::input::Button::Left, screen.x, screen.y);
        Pump();
        ASSERT_TRUE(IsWindow(calendar) && IsWindowVisible(calendar))
            << "the month's button closed the calendar";

        // After the next-month click the calendar shows July 2020, so day 20 is 20/07/2020.
        const POINT day = calendar_testing::PointOf(calendar, MCHT_CALENDARDATE, 20);
        ASSERT_GE(day.x, 0);
        screen = day;
        ClientToScreen(calendar, &screen);
        win32::input::Click(win32::input::Button::Left, screen.x, screen.y);
        Pump();
        EXPECT_FALSE(IsWindow(calendar));
        EXPECT_EQ(WholeDay(picker->Date()), Day(2020, 7, 20));
        // The pick closes only the calendar; Enter then commits.
        EXPECT_TRUE(grid->EditMode());
        Press(VK_RETURN);
        // Only the first ten characters, the date, are compared, since the date-and-time cell also
        // carries a time.
        EXPECT_EQ(Narrow(grid->Cells(2, 3)).substr(0, 10), "20/07/2020");
    }
}

// In a cell 150 pixels wide and wider the date-and-time editor shows the time whole: its text lies within
// the time part beside the part's spin button, and the part beside the date's text.
TEST_F(DateEditTest, TheTimeShowsWholeBesideItsSpinButton) {
    UseKind(edDateTimeEdit);
    grid->SetCells(2, 3, u"15/06/2020 17:37:36");
    for (Integer width : {150, 240}) {
        SCOPED_TRACE(width);
        grid->SetColWidths(2, width);
        EditAt(2, 3);
        TGridDateTimePicker* picker = DateTimePicker();
        TCustomDateTimePicker* time = picker->TimePicker();
        ASSERT_NE(time, nullptr);
        // The texts are measured in the picker's own font, as it draws them.
        HDC dc = GetDC(picker->Handle());
        HGDIOBJ old = SelectObject(dc, picker->Font()->Handle());
        auto widthOf = [dc](const String& text) {
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            return static_cast<Integer>(extent.cx);
        };
        // The date's text is taken to start 2 pixels in from the picker's left.
        const Integer dateRight = 2 + widthOf(picker->Text());
        const Integer timeText = widthOf(time->Text());
        SelectObject(dc, old);
        ReleaseDC(picker->Handle(), dc);
        EXPECT_GE(time->Left(), dateRight);
        // The time part's client area less the spin button's width must still hold its text plus
        // the same 2 pixels.
        EXPECT_GE(time->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL), 2 + timeText)
            << "the time's end lies under its spin button";
        EXPECT_LE(time->Left() + time->Width(), picker->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL));
        // Closes the editor before the next width is tried.
        Press(VK_ESCAPE);
    }
}

TEST_F(DateEditTest, TheEditorsChangesReachTheGridsEvents) {
    std::vector<std::string> events;
    grid->OnEditChange = [&](TObject*, Integer col, Integer row, const String& value) {
        events.push_back("edit change " + std::to_string(col) + "," + std::to_string(row) + " " +
                         Narrow(value));
    };
    grid->OnDateTimeChange = [&](TObject*, Integer col, Integer row, TDateTime value) {
        events.push_back("date-time change " + std::to_string(col) + "," + std::to_string(row) + " " +
                         Narrow(FormatDateTime(u"dd/mm/yyyy hh:nn:ss", value)));
    };
    UseKind(edDateEdit);
    grid->SetCells(2, 3, u"15/06/2020");
    EditAt(2, 3);
    // Only user changes are reported; loading the cell's value raises no event.
    EXPECT_TRUE(events.empty()) << "filling the editor is no change";
    // Up raises the day from 15 to 16; the date picker's value carries the manual clock's time,
    // 09:26:53, as the first expected event shows.
    Press(VK_UP);
    Press(VK_ESCAPE);

    UseKind(edDateTimeEdit);
    grid->SetCells(2, 4, u"15/06/2020 07:45:10");
    EditAt(2, 4);
    // Focusing the time part makes Up raise the hour, 07 to 08, instead of the day.
    DateTimePicker()->TimePicker()->SetFocus();
    Pump();
    Press(VK_UP);
    Press(VK_ESCAPE);
    // The grid hears the date picker's own change notification as well.
    EXPECT_EQ(events, (std::vector<std::string>{"date-time change 2,3 16/06/2020 09:26:53",
                                                "edit change 2,3 16/06/2020",
                                                "date-time change 2,4 15/06/2020 08:45:10"}));
}

TEST_F(DateEditTest, ARefusedDateKeepsTheEditorOpenOnTheValidatedText) {
    UseKind(edDateEdit);
    // Refuses 16/06/2020 and replaces the text with 01/01/2021, which the editor must then show.
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        valid = value != u"16/06/2020";
        if (!valid)
            value = u"01/01/2021";
    };
    grid->SetInvalidEntryText(u"Not that day");
    grid->SetCells(2, 3, u"15/06/2020");
    EditAt(2, 3);
    // The refusal's tip is sent to the open editor's own window, not to the hidden text editor.
    std::vector<std::string> tips;
    // Wraps the picker's window procedure to record balloon-tip texts, and passes every message on
    // to the original.
    TWndMethod own = Picker()->WindowProc;
    Picker()->WindowProc = [&](TMessage& message) {
        if (message.Msg == EM_SHOWBALLOONTIP)
            tips.push_back(Narrow(reinterpret_cast<const Char*>(
                reinterpret_cast<const EDITBALLOONTIP*>(message.LParam)->pszText)));
        own(message);
    };
    Press(VK_UP);
    Press(VK_RETURN);
    // Puts the original procedure back before the assertions, so a failure cannot leave the
    // wrapper in place.
    Picker()->WindowProc = own;
    grid->SetInvalidEntryText(u"");
    EXPECT_EQ(tips, (std::vector<std::string>{"Not that day"}));
    EXPECT_TRUE(grid->EditMode());
    EXPECT_TRUE(Shown(Picker()));
    EXPECT_EQ(WholeDay(Picker()->Date()), Day(2021, 1, 1));
    // 01/01/2021 passes validation, so this Enter commits it.
    Press(VK_RETURN);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(Narrow(grid->Cells(2, 3)), "01/01/2021");
}

TEST_F(DateEditTest, TheTimeEditorShowsTheCellsTimeAndWritesItBack) {
    UseKind(edTimeEdit);
    grid->SetCells(2, 3, u"07:45:10");
    EditAt(2, 3);
    ASSERT_TRUE(Shown(Picker()));
    // The time editor is the same date picker switched to dtkTime.
    EXPECT_EQ(Picker()->Kind(), dtkTime);
    EXPECT_EQ(Narrow(Picker()->Text()), "07:45:10");
    // Up raises the hour, 07:45:10 becoming 08:45:10.
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_EQ(Narrow(grid->Cells(2, 3)), "08:45:10");
}

// ---- The date-and-time editor

TEST_F(DateEditTest, TabMovesFromTheDatePartToTheTimePartAndTabThereStoresDateAndTime) {
    UseKind(edDateTimeEdit);
    // goTabs lets Tab move between cells; with AdvanceAutoEdit off, no editor is expected to open
    // on the next cell.
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->Navigation()->SetAdvanceAutoEdit(false);
    grid->SetCells(2, 3, u"15/06/2020 07:45:10");
    EditAt(2, 3);
    ASSERT_TRUE(Shown(DateTimePicker()));
    EXPECT_TRUE(HasFocus(DateTimePicker()));
    EXPECT_EQ(GetCapture(), nullptr) << "selecting the first field leaves the mouse free";
    ASSERT_NE(DateTimePicker()->TimePicker(), nullptr);

    Press(VK_TAB);
    EXPECT_TRUE(grid->EditMode()) << "Tab in the date part stays in the editor";
    EXPECT_TRUE(HasFocus(DateTimePicker()->TimePicker()));
    // Up in the time part raises the hour from 07 to 08.
    Press(VK_UP);

    Press(VK_TAB);
    EXPECT_FALSE(grid->EditMode());
    // Leaving by Tab stores the seconds as well, unlike Enter, which writes the short time.
    EXPECT_EQ(Narrow(grid->Cells(2, 3)), "15/06/2020 08:45:10");
    EXPECT_EQ(grid->Col(), 3) << "the grid moved on";
}

TEST_F(DateEditTest, OnlyTabLeavesTheDateAndTimeEditor) {
    UseKind(edDateTimeEdit);
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->Navigation()->SetAdvanceAutoEdit(false);
    grid->SetCells(2, 3, u"15/06/2020 07:45:10");
    EditAt(2, 3);
    const struct {
        const char* name;
        int key;
        TShiftState shift;
    } staying[] = {
        {"PgUp", VK_PRIOR, {}},
        {"Shift+PgUp", VK_PRIOR, {ssShift}},
        {"Shift+PgDn", VK_NEXT, {ssShift}},
        {"Shift+End", VK_END, {ssShift}},
        {"End", VK_END, {}},
    };
    for (const auto& key : staying) {
        SCOPED_TRACE(key.name);
        Press(key.key, key.shift);
        EXPECT_TRUE(grid->EditMode());
        EXPECT_TRUE(Shown(DateTimePicker()));
    }
    // Shift+Tab from column 2 is expected to land on column 1.
    Press(VK_TAB, TShiftState{ssShift});
    EXPECT_FALSE(grid->EditMode()) << "Shift+Tab from the date part leaves the editor backward";
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(DateEditTest, EnterCommitsTheDateAndTimeAndEscapeKeepsTheCell) {
    UseKind(edDateTimeEdit);
    grid->SetCells(2, 3, u"15/06/2020 07:45:10");
    grid->SetCells(2, 4, u"");
    EditAt(2, 3);
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_FALSE(grid->EditMode());
    // 15/06/2020 07:45:10 plus one day, written as dd/MM/yyyy, a space and hh:nn, so the seconds
    // are dropped.
    EXPECT_EQ(Narrow(grid->Cells(2, 3)), "16/06/2020 07:45") << "short date, one space, short time";

    EditAt(2, 4);
    // The empty cell starts the picker at the manual clock's value, which Up changes and Escape
    // must restore.
    Press(VK_UP);
    Press(VK_ESCAPE);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(Narrow(grid->Cells(2, 4)), "") << "Escape writes nothing into the empty cell";
    EXPECT_EQ(DateTimePicker()->DateTime(), EncodeDateTime(2031, 3, 14, 9, 26, 53, 0))
        << "the picker is back at the value the edit started with";
}

TEST_F(DateEditTest, TheDateAndTimePartsEachAskForTheTabTheyKeep) {
    UseKind(edDateTimeEdit);
    grid->SetCells(2, 3, u"15/06/2020 07:45:10");
    EditAt(2, 3);
    TWinControl* datePart = DateTimePicker();
    TWinControl* timePart = DateTimePicker()->TimePicker();
    ASSERT_NE(timePart, nullptr);
    const struct {
        const char* name;
        TWinControl* part;
        bool shift;
        bool wantsTab;
    } cases[] = {
        {"date part, Tab", datePart, false, false},
        {"date part, Shift+Tab", datePart, true, true},
        {"time part, Tab", timePart, false, true},
        {"time part, Shift+Tab", timePart, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parts read Shift as the key messages leave it.
        win32::input::Key(VK_SHIFT, c.shift);
        Pump();
        const LRESULT codes = SendMessageW(c.part->Handle(), WM_GETDLGCODE, VK_TAB, 0);
        win32::input::Key(VK_SHIFT, false);
        Pump();
        EXPECT_EQ((codes & DLGC_WANTTAB) != 0, c.wantsTab);
    }
}

TEST_F(DateEditTest, ColourTonesGiveThePickersTheMetroLook) {
    TColorTones tones;
    // Each tone holds three colours; the asserts below expect the first as button colour and the
    // second as border colour.
    tones.Background = {0x00F0F0F0, 0x00808080, 0x00202020};
    tones.Hover = {0x00E0E0E0, 0x00707070, 0x00101010};
    tones.Selected = {0x00C0C0C0, 0x00606060, 0x00000000};
    grid->SetColorTones(tones);
    // The pickers are made after the tones and take them as they are made.
    EXPECT_TRUE(Picker()->MetroStyle());
    // Background gives the normal button colour, Hover the hot one, Selected the pressed one, and
    // Background's second colour the border.
    EXPECT_EQ(Picker()->ButtonColor(), 0x00F0F0F0);
    EXPECT_EQ(Picker()->ButtonColorHot(), 0x00E0E0E0);
    EXPECT_EQ(Picker()->ButtonColorDown(), 0x00C0C0C0);
    EXPECT_EQ(Picker()->BorderColor(), 0x00808080);
    EXPECT_TRUE(DateTimePicker()->MetroStyle());
    EXPECT_EQ(DateTimePicker()->ButtonColor(), 0x00F0F0F0);
    // The spin editor's button takes the same tones.
    EXPECT_EQ(grid->SpinEdit()->Button()->ButtonColor(), 0x00F0F0F0);
    EXPECT_EQ(grid->SpinEdit()->Button()->ButtonBorderColor(), 0x00808080);
}

} // namespace
