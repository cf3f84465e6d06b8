// The month calendar window class ("SysMonthCal32"): one month of days with a title, navigation
// buttons, day names, week numbers and today's date; single or range selection by mouse and keys;
// bold days from the parent (MCS_DAYSTATE); a range of allowed dates.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Trace.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/windraw.h"

namespace win32::controls {

// Whole days as TDateTime counts them; the date controls keep their dates this way.
bool SystemTimeToDay(const SYSTEMTIME& st, int& day) {
    // Only the year, month and day are read; the time of day and wDayOfWeek are ignored. An
    // impossible date such as February 30 makes TryEncodeDate fail, and day is then left as it
    // was.
    TDateTime date = 0;
    if (!TryEncodeDate(st.wYear, st.wMonth, st.wDay, date))
        return false;
    day = static_cast<int>(date);
    return true;
}

// The time fields stay zero. wDayOfWeek counts from Sunday = 0, one less than DayOfWeek, which
// gives Sunday as 1 (WeekDay relies on the same count).
SYSTEMTIME DayToSystemTime(int day) {
    SYSTEMTIME st{};
    DecodeDate(day, st.wYear, st.wMonth, st.wDay);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(day) - 1);
    return st;
}

// range must hold two entries. An end whose flag is not set comes back as an all-zero SYSTEMTIME.
void GetDayRange(DWORD flags, int min, int max, SYSTEMTIME* range) {
    range[0] = (flags & GDTR_MIN) ? DayToSystemTime(min) : SYSTEMTIME{};
    range[1] = (flags & GDTR_MAX) ? DayToSystemTime(max) : SYSTEMTIME{};
}

// A null range is accepted only when neither flag is set. An end without its flag leaves its out
// value untouched. min > max is refused only when both ends are given.
bool ReadDayRange(DWORD flags, const SYSTEMTIME* range, int& min, int& max) {
    if ((flags & (GDTR_MIN | GDTR_MAX)) && !range)
        return false;
    if ((flags & GDTR_MIN) && !SystemTimeToDay(range[0], min))
        return false;
    if ((flags & GDTR_MAX) && !SystemTimeToDay(range[1], max))
        return false;
    return !((flags & GDTR_MIN) && (flags & GDTR_MAX) && min > max);
}

namespace {

// Used only to report MCM_ messages that the window procedure does not handle.
const Trace::Channel TraceMonthCal("monthcal");

// Every paint and hit test covers all 42 cells, so the last cell is FirstShownDay() + 41.
constexpr int CellCount = 42; // six weeks
// Pixels between the window edge and the parts that MakeLayout places.
constexpr int Margin = 4;
// The first day of the week when none is set: Sunday, as in the English (US) locale the format
// settings describe. Days of the week count from Monday = 0, as MCM_SETFIRSTDAYOFWEEK does.
constexpr int LocaleFirstDay = 6;

// Monday = 0 ... Sunday = 6.
int WeekDay(int day) {
    // DayOfWeek gives Sunday = 1 and Monday = 2, so Sunday becomes (1 + 5) % 7 = 6 and Monday
    // becomes (2 + 5) % 7 = 0.
    return (DayOfWeek(day) + 5) % 7;
}

int FirstOfMonth(int year, int month) {
    // The day number of the 1st of the month; the other helpers build month ends from it by adding
    // the month's length.
    return static_cast<int>(EncodeDate(static_cast<Word>(year), static_cast<Word>(month), 1));
}

// Drops the day of the month.
void YearMonth(int day, int& year, int& month) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    year = y;
    month = m;
}

// The calendar shows the years 1601 to 9999; dates outside are refused.
constexpr int EarliestDay = -109205; // 1601-01-01
constexpr int LatestDay = 2958465;   // 9999-12-31
// Every date coming in through a message and every cell drawn or hit is checked against these
// bounds.
bool Shown(int day) {
    return day >= EarliestDay && day <= LatestDay;
}

// IncMonth within the years the calendar shows: false past them, where IncMonth would raise.
bool AddMonths(int day, int months, int& result) {
    // Months are counted from year 0. For example, a day in January 1601 minus one month gives
    // total 1601 * 12 + 0 - 1 = 19211, which is year 1600, and is refused.
    Word y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    int total = y * 12 + (m - 1) + months;
    int year = total / 12, month = total % 12 + 1;
    if (year < 1601 || year > 9999)
        return false;
    Word last = DaysInAMonth(static_cast<Word>(year), static_cast<Word>(month));
    result =
        static_cast<int>(EncodeDate(static_cast<Word>(year), static_cast<Word>(month), std::min(d, last)));
    return true;
}

// Where the parts are, from the font and the styles.
struct Layout {
    // One day cell in pixels. The week-number column is one cell wide too.
    int cellWidth = 0;
    int cellHeight = 0;
    RECT title{};    // the month and year with the two buttons
    RECT prev{};     // the button to the month before
    RECT next{};     // the button to the month after
    RECT dayNames{}; // the row of day names
    RECT weekNums{}; // the column of week numbers, empty without MCS_WEEKNUMBERS
    RECT days{};     // the six rows of days
    RECT today{};    // the "Today:" line, empty with MCS_NOTODAY
    SIZE minimum{};  // the smallest window that shows all of it
};

// Holds all the state of one calendar window. MonthCalWndProc finds it through ControlState and
// turns each message into one call here.
class MonthCal {
public:
    MonthCal(HWND hwnd, HWND notify) : FHwnd(hwnd), FNotify(notify) {
        FColors[MCSC_BACKGROUND] = GetSysColor(COLOR_WINDOW);
        FColors[MCSC_TEXT] = GetSysColor(COLOR_WINDOWTEXT);
        FColors[MCSC_TITLEBK] = GetSysColor(COLOR_ACTIVECAPTION);
        FColors[MCSC_TITLETEXT] = GetSysColor(COLOR_CAPTIONTEXT);
        FColors[MCSC_MONTHBK] = GetSysColor(COLOR_WINDOW);
        FColors[MCSC_TRAILINGTEXT] = GetSysColor(COLOR_GRAYTEXT);
        // The selection and the month shown both start at today (the clock's, since FTodaySet is
        // still false).
        FSelStart = FSelEnd = Today();
        YearMonth(FSelStart, FYear, FMonth);
    }

    // Read on every call, so a style change takes effect on the next layout or paint without any
    // cached copy.
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(FHwnd, GWL_STYLE)); }
    bool Multi() const { return (Style() & MCS_MULTISELECT) != 0; }

    // Asks the parent for the bold days of the months around today's month, which the constructor
    // made the month shown.
    void WMCreate() { AskDayState(); }

    // ---- Messages ----
    LRESULT MCMGetCurSel(SYSTEMTIME* st) const {
        // With MCS_MULTISELECT a single date is refused; MCMGetSelRange gives the range instead.
        if (!st || Multi())
            return FALSE;
        *st = DayToSystemTime(FSelStart);
        return TRUE;
    }

    // Refused for a date that is not valid or lies outside the range; no notification.
    LRESULT MCMSetCurSel(const SYSTEMTIME* st) {
        int day = 0;
        // A date is refused when it is not a real date, lies outside the shown years, or lies
        // outside the allowed range, checked in that order.
        if (!st || Multi() || !SystemTimeToDay(*st, day) || !Shown(day) || !InRange(day))
            return FALSE;
        FSelStart = FSelEnd = day;
        // Changes the month shown, and asks for the day state again, only when the date lies in
        // another month.
        ShowMonthOf(day);
        Invalidate();
        return TRUE;
    }

    LRESULT MCMGetSelRange(SYSTEMTIME* range) const {
        if (!range || !Multi())
            return FALSE;
        range[0] = DayToSystemTime(FSelStart);
        range[1] = DayToSystemTime(FSelEnd);
        return TRUE;
    }

    // The ends may come in either order; a range longer than the largest selection is refused.
    LRESULT MCMSetSelRange(const SYSTEMTIME* range) {
        int first = 0, last = 0;
        // Refused outright without MCS_MULTISELECT or when either end is not a real date.
        if (!range || !Multi() || !SystemTimeToDay(range[0], first) || !SystemTimeToDay(range[1], last))
            return FALSE;
        if (first > last)
            std::swap(first, last);
        // Both ends count: the 3rd to the 9th is 7 days and passes the default limit of 7, while
        // the 3rd to the 10th is 8 days and is refused.
        if (last - first + 1 > FMaxSelCount || !Shown(first) || !Shown(last) || !InRange(first) ||
            !InRange(last))
            return FALSE;
        FSelStart = first;
        FSelEnd = last;
        // The month of the later end is shown.
        ShowMonthOf(last);
        Invalidate();
        return TRUE;
    }

    LRESULT MCMGetMaxSelCount() const { return FMaxSelCount; }
    // Only a multiple-selection calendar takes a new limit, and only a limit of at least 1.
    LRESULT MCMSetMaxSelCount(int count) {
        if (!Multi() || count < 1)
            return FALSE;
        FMaxSelCount = count;
        // A longer selection keeps its start and loses days at the end. For example, the 10th to
        // the 16th with a limit of 3 becomes the 10th to the 12th. The parent gets no
        // notification.
        if (FSelEnd - FSelStart + 1 > count) {
            FSelEnd = FSelStart + count - 1;
            Invalidate();
        }
        return TRUE;
    }

    LRESULT MCMGetToday(SYSTEMTIME* st) const {
        if (!st)
            return FALSE;
        *st = DayToSystemTime(Today());
        return TRUE;
    }
    // A null date goes back to the clock's today.
    LRESULT MCMSetToday(const SYSTEMTIME* st) {
        int day = 0;
        // FToday keeps its old value but is no longer read once FTodaySet is false.
        if (!st)
            FTodaySet = false;
        else if (SystemTimeToDay(*st, day) && Shown(day)) {
            FToday = day;
            FTodaySet = true;
        } else
            return FALSE;
        Invalidate();
        return TRUE;
    }

    // The size MakeLayout would use, with its origin at 0,0.
    LRESULT MCMGetMinReqRect(RECT* rect) const {
        if (!rect)
            return FALSE;
        Layout layout = MakeLayout();
        *rect = RECT{0, 0, layout.minimum.cx, layout.minimum.cy};
        return TRUE;
    }

    // which indexes FColors from MCSC_BACKGROUND to MCSC_TRAILINGTEXT. An index outside that gives
    // -1 and changes nothing; otherwise the old color is returned.
    LRESULT MCMSetColor(int which, COLORREF color) {
        if (which < 0 || which > MCSC_TRAILINGTEXT)
            return static_cast<LRESULT>(-1);
        COLORREF old = FColors[which];
        FColors[which] = color;
        Invalidate();
        return static_cast<LRESULT>(old);
    }
    LRESULT MCMGetColor(int which) const {
        if (which < 0 || which > MCSC_TRAILINGTEXT)
            return static_cast<LRESULT>(-1);
        return static_cast<LRESULT>(FColors[which]);
    }

    // The return value tells which ends are set, so a caller can tell a real end from the zeroed
    // SYSTEMTIME given for an unset one.
    LRESULT MCMGetRange(SYSTEMTIME* range) const {
        if (!range)
            return 0;
        GetDayRange(FRangeFlags, FMin, FMax, range);
        return static_cast<LRESULT>(FRangeFlags);
    }

    // The selection and the month shown move inside the new range.
    LRESULT MCMSetRange(DWORD flags, const SYSTEMTIME* range) {
        int minimum = 0, maximum = 0;
        // Each end that is set must also lie within the shown years.
        if (!ReadDayRange(flags, range, minimum, maximum) || ((flags & GDTR_MIN) && !Shown(minimum)) ||
            ((flags & GDTR_MAX) && !Shown(maximum)))
            return FALSE;
        // Only the two range bits are kept. An unset end still stores a value, but InRange and
        // Clamp ignore it.
        FRangeFlags = flags & (GDTR_MIN | GDTR_MAX);
        FMin = minimum;
        FMax = maximum;
        // The selection keeps its length where it can. For example, the 10th to the 14th with a
        // new minimum of the 12th becomes the 12th to the 16th. If the maximum is also the 13th,
        // the end is clamped and it becomes the 12th to the 13th.
        int length = FSelEnd - FSelStart;
        FSelStart = Clamp(FSelStart);
        FSelEnd = Clamp(std::max(FSelStart, FSelStart + length));
        ShowMonthOf(FSelStart);
        Invalidate();
        return TRUE;
    }

    // Low word: the first day; high word: whether it was set rather than the locale's.
    LRESULT MCMGetFirstDayOfWeek() const { return MAKELONG(FirstDay(), FFirstDay >= 0 ? 1 : 0); }
    // A day outside 0 to 6 returns to the locale's first day. The previous value comes back in the
    // same packed form as MCMGetFirstDayOfWeek.
    LRESULT MCMSetFirstDayOfWeek(int day) {
        LRESULT previous = MCMGetFirstDayOfWeek();
        FFirstDay = day >= 0 && day <= 6 ? day : -1;
        Invalidate();
        return previous;
    }

    // With any flag other than GMR_DAYSTATE the result is the month shown, from its 1st to its
    // last day, as one month.
    LRESULT MCMGetMonthRange(DWORD flag, SYSTEMTIME* range) const {
        int first = FirstOfMonth(FYear, FMonth);
        int count = 1;
        int start = first,
            end = first + DaysInAMonth(static_cast<Word>(FYear), static_cast<Word>(FMonth)) - 1;
        if (flag == GMR_DAYSTATE) {
            // FirstShownDay always lies before the 1st, so the month before always counts. For a
            // 31-day month starting on the first day of the week: start = first - 7 and last =
            // first + 34, which is past end = first + 30, so the count is 3.
            start = FirstShownDay();
            // In December 9999 the cells stop at LatestDay, which is also the month's end, so no
            // following month is counted and the count is 2.
            int last = std::min(start + CellCount - 1, LatestDay);
            count = (start < first ? 1 : 0) + 1 + (last > end ? 1 : 0);
            end = last;
        }
        // range may be null; the count is still returned.
        if (range) {
            range[0] = DayToSystemTime(start);
            range[1] = DayToSystemTime(end);
        }
        return count;
    }

    // The array is kept at whatever length the caller gives. Bold treats months beyond its end as
    // having no bold days.
    LRESULT MCMSetDayState(int count, const MONTHDAYSTATE* states) {
        if (count <= 0 || !states)
            return FALSE;
        FDayState.assign(states, states + count);
        Invalidate();
        return TRUE;
    }

    // An unset delta (0) scrolls by one month, the number shown.
    LRESULT MCMGetMonthDelta() const { return FMonthDelta > 0 ? FMonthDelta : 1; }
    LRESULT MCMSetMonthDelta(int delta) {
        LRESULT previous = FMonthDelta;
        // A negative delta is stored as 0. The raw previous value is returned, which may be 0
        // where MCMGetMonthDelta reports 1.
        FMonthDelta = std::max(0, delta);
        return previous;
    }

    LRESULT MCMGetMaxTodayWidth() const {
        // Measured in the control's font through the width cache.
        String text = TodayText();
        return TextWidth(text);
    }

    LRESULT MCMHitTest(MCHITTESTINFO* info) const {
        // cbSize must cover the whole structure; a smaller size gives -1 and leaves info
        // untouched.
        if (!info || info->cbSize < sizeof(MCHITTESTINFO))
            return static_cast<LRESULT>(-1);
        // Zeroed first, because HitTest fills st only when the point is on a date cell.
        info->st = SYSTEMTIME{};
        info->uHit = HitTest(info->pt, info->st);
        return static_cast<LRESULT>(info->uHit);
    }

    void WMSetFont(HFONT font, bool redraw) {
        // Widths and line height depend on the font, so both caches are dropped and measured again
        // on the next layout.
        FFont = font;
        FWidths.clear();
        FLineHeight = -1;
        if (redraw)
            Invalidate();
    }
    HFONT WMGetFont() const { return FFont; }

    // ---- Mouse ----
    void WMLButtonDown(POINT pt) {
        // Only a child window takes the focus on a click.
        if (GetFocus() != FHwnd && (GetWindowLongW(FHwnd, GWL_STYLE) & WS_CHILD))
            SetFocus(FHwnd);
        SYSTEMTIME st{};
        UINT hit = HitTest(pt, st);
        if (hit == MCHT_TITLEBTNPREV) {
            // The selection stays where it is; only the month shown moves.
            Scroll(-static_cast<int>(MCMGetMonthDelta()));
            return;
        }
        if (hit == MCHT_TITLEBTNNEXT) {
            Scroll(static_cast<int>(MCMGetMonthDelta()));
            return;
        }
        if (hit == MCHT_TODAYLINK) {
            // Picking today sends MCN_SELCHANGE and then MCN_SELECT at once, without waiting for
            // the button to be released.
            Pick(Today(), false);
            Select();
            return;
        }
        int day = 0;
        // The masked test also matches MCHT_CALENDARDATEPREV and MCHT_CALENDARDATENEXT, which
        // carry the MCHT_CALENDARDATE bits. Clicking a grey day of a neighbouring month selects
        // it, and Pick then shows that month.
        if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && SystemTimeToDay(st, day) && InRange(day)) {
            // The high bit of GetKeyState is set while Shift is held. Without MCS_MULTISELECT a
            // click always makes a single selection.
            bool extend = Multi() && (GetKeyState(VK_SHIFT) & 0x8000);
            Pick(day, extend);
            // MCN_SELECT waits for the button-up. Capture makes the button-up arrive even when the
            // mouse is released outside the window.
            FTracking = true;
            SetCapture(FHwnd);
        }
    }

    void WMLButtonUp() {
        // A press on a button, a title or a blank area sets no tracking, so its release sends
        // nothing.
        if (!FTracking)
            return;
        FTracking = false;
        if (GetCapture() == FHwnd)
            ReleaseCapture();
        Select();
    }

    // Losing the capture before the button is released ends the press without MCN_SELECT.
    void WMCaptureChanged() { FTracking = false; }

    // ---- Keys ----
    // Arrows move by a day or a week, Page Up and Down by a month, Home and End to the ends of the
    // month; with Shift a multiple selection grows from its anchor.
    bool WMKeyDown(int key) {
        // The end that is not the anchor moves. For example, with anchor 10 and selection 10 to 12
        // the keys start from 12; Shift+Left then gives 10 to 11.
        int day = FSelStart == FAnchor ? FSelEnd : FSelStart;
        int year = 0, month = 0;
        YearMonth(day, year, month);
        switch (key) {
        case VK_LEFT:
            day -= 1;
            break;
        case VK_RIGHT:
            day += 1;
            break;
        case VK_UP:
            day -= 7;
            break;
        case VK_DOWN:
            day += 7;
            break;
        case VK_PRIOR:
        case VK_NEXT:
            // Past the years the calendar shows, Page Up or Down is swallowed with no change;
            // AddMonths writes day only on success.
            if (!AddMonths(day, key == VK_NEXT ? 1 : -1, day))
                return true;
            break;
        case VK_HOME:
            day = FirstOfMonth(year, month);
            break;
        case VK_END:
            day = FirstOfMonth(year, month) +
                  DaysInAMonth(static_cast<Word>(year), static_cast<Word>(month)) - 1;
            break;
        case VK_RETURN:
            // Enter confirms the present selection with MCN_SELECT without moving it.
            Select();
            return true;
        default:
            // false sends the key on to DefWindowProcW.
            return false;
        }
        // Clamp keeps the moved day in range. Pressing Left on FMin therefore picks FMin again,
        // and the parent still gets MCN_SELCHANGE.
        Pick(Clamp(day), Multi() && (GetKeyState(VK_SHIFT) & 0x8000));
        return true;
    }

    // Erasing is requested, but WM_ERASEBKGND returns 1 without drawing; Paint fills the whole
    // client area itself.
    void Invalidate() { InvalidateRect(FHwnd, nullptr, TRUE); }

    void WMPaint(HDC given) {
        // given is the WM_PRINTCLIENT DC, or null for WM_PAINT, as the window procedure passes it.
        PaintControl(FHwnd, given, [this](HDC dc) { Paint(dc); });
    }

private:
    int Today() const {
        if (FTodaySet)
            return FToday;
        // floor rather than a cast, so a fractional day before day 0 still rounds to the earlier
        // whole day.
        return static_cast<int>(std::floor(Date()));
    }
    int FirstDay() const { return FFirstDay >= 0 ? FFirstDay : LocaleFirstDay; }
    // Each end limits only when its flag is set, so with no flags every day is in range.
    bool InRange(int day) const {
        return !((FRangeFlags & GDTR_MIN) && day < FMin) && !((FRangeFlags & GDTR_MAX) && day > FMax);
    }
    // The allowed range comes first, then the shown years. A day beyond both is therefore pulled
    // to the shown years.
    int Clamp(int day) const {
        if ((FRangeFlags & GDTR_MIN) && day < FMin)
            day = FMin;
        if ((FRangeFlags & GDTR_MAX) && day > FMax)
            day = FMax;
        return std::clamp(day, EarliestDay, LatestDay);
    }

    // The first day of the six weeks shown: a whole week of the month before shows when the month
    // starts on the first day of the week.
    int FirstShownDay() const {
        // For example, a month starting on a Wednesday (WeekDay 2) with Sunday first (6) gives
        // offset (2 - 6 + 7) % 7 = 3, so the grid starts 3 days earlier, on a Sunday.
        int first = FirstOfMonth(FYear, FMonth);
        int offset = (WeekDay(first) - FirstDay() + 7) % 7;
        return first - (offset == 0 ? 7 : offset);
    }

    // The parent is asked for the day state only when the month actually changes. Moving within
    // the month causes no MCN_GETDAYSTATE.
    void ShowMonthOf(int day) {
        int year = 0, month = 0;
        YearMonth(day, year, month);
        if (year == FYear && month == FMonth)
            return;
        FYear = year;
        FMonth = month;
        AskDayState();
    }

    // Scrolls from the 1st of the month shown. The selection is not touched.
    void Scroll(int months) {
        int day = 0;
        if (!AddMonths(FirstOfMonth(FYear, FMonth), months, day))
            return;
        // A month whose 1st is 31 or more days before FMin ends before FMin, so scrolling to it is
        // refused. A month whose 1st is after FMax is refused too.
        if ((FRangeFlags & GDTR_MIN) && day + 31 <= FMin)
            return;
        if ((FRangeFlags & GDTR_MAX) && day > FMax)
            return;
        ShowMonthOf(day);
        Invalidate();
    }

    // Moves the selection to day (or from the anchor to day) and tells the parent.
    void Pick(int day, bool extend) {
        // A day outside the range leaves everything as it was and sends no notification.
        if (!InRange(day))
            return;
        if (extend) {
            int first = std::min(FAnchor, day), last = std::max(FAnchor, day);
            // The range is cut to FMaxSelCount days on the side away from the anchor. For example,
            // anchor 20, limit 7 and day 5 give 14 to 20; anchor 20 and day 30 give 20 to 26.
            if (last - first + 1 > FMaxSelCount) {
                if (day < FAnchor)
                    first = FAnchor - FMaxSelCount + 1;
                else
                    last = FAnchor + FMaxSelCount - 1;
            }
            FSelStart = first;
            FSelEnd = last;
        } else {
            // A plain pick also moves the anchor, so a later Shift selection grows from this day.
            FSelStart = FSelEnd = FAnchor = day;
        }
        // The month of the day just reached is shown, even when the range was cut short of it.
        ShowMonthOf(day);
        Invalidate();
        NotifySelection(MCN_SELCHANGE);
    }

    void Select() { NotifySelection(MCN_SELECT); }

    // MCN_SELCHANGE and MCN_SELECT carry the same start and end of the present selection.
    void NotifySelection(UINT code) {
        NMSELCHANGE nm{};
        nm.stSelStart = DayToSystemTime(FSelStart);
        nm.stSelEnd = DayToSystemTime(FSelEnd);
        SendNotify(FHwnd, FNotify, nm.nmhdr, code);
    }

    // With MCS_DAYSTATE the parent says which days of the months with days shown are bold.
    void AskDayState() {
        // Cleared first, so without MCS_DAYSTATE Bold finds no states and draws no day bold.
        FDayState.clear();
        if (!(Style() & MCS_DAYSTATE))
            return;
        SYSTEMTIME range[2]{};
        // The range and count cover every month that has a cell in the grid, usually three.
        int count = static_cast<int>(MCMGetMonthRange(GMR_DAYSTATE, range));
        std::vector<MONTHDAYSTATE> states(static_cast<size_t>(count), 0);
        NMDAYSTATE nm{};
        nm.stStart = range[0];
        // The first cell is moved back to the 1st of its month, so states[0] holds that month's
        // bits.
        nm.stStart.wDay = 1;
        nm.cDayState = count;
        nm.prgDayState = states.data();
        SendNotify(FHwnd, FNotify, nm.nmhdr, MCN_GETDAYSTATE);
        // Whatever the parent wrote is kept; entries it left alone stay 0 and draw nothing bold.
        FDayState = std::move(states);
    }

    // The states are indexed by month from the first cell's month, and bit d - 1 stands for day d.
    // For example, when March is shown with a first cell in February, the 5th of March is bit 4 of
    // entry 1.
    bool Bold(int day) const {
        if (FDayState.empty())
            return false;
        int firstYear = 0, firstMonth = 0, year = 0, month = 0;
        YearMonth(FirstShownDay(), firstYear, firstMonth);
        YearMonth(day, year, month);
        int index = (year - firstYear) * 12 + month - firstMonth;
        if (index < 0 || index >= static_cast<int>(FDayState.size()))
            return false;
        Word y = 0, m = 0, d = 0;
        DecodeDate(day, y, m, d);
        return (FDayState[static_cast<size_t>(index)] >> (d - 1)) & 1u;
    }

    // Hit tests run the layout often, so the measures are kept until the font changes.
    int TextWidth(const String& text) const {
        if (auto found = FWidths.find(text); found != FWidths.end())
            return found->second;
        // Measured on a window DC with the control's font selected. The cache is mutable so that
        // const layout code can fill it.
        HDC dc = GetDC(FHwnd);
        SIZE size{};
        {
            SelectGuard font(dc, ControlFont(FFont));
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        }
        ReleaseDC(FHwnd, dc);
        FWidths[text] = size.cx;
        return size.cx;
    }

    int LineHeight() const {
        // -1 marks the height as not yet measured; WM_SETFONT resets it.
        if (FLineHeight < 0)
            FLineHeight = FontLineHeight(FFont);
        return FLineHeight;
    }

    String TodayText() const { return u"Today: " + DateToStr(Today()); }

    // All positions derive from the line height and the widest cell text. For example, a cell 24
    // pixels wide with week numbers gives width 8 * 24 + 2 * 4 = 200.
    Layout MakeLayout() const {
        Layout l;
        int line = LineHeight();
        // A cell fits a two-digit day or a three-letter day name, each with padding.
        l.cellWidth = std::max(TextWidth(u"00") + 8, TextWidth(u"Wed") + 4);
        l.cellHeight = line + 2;
        bool weeks = (Style() & MCS_WEEKNUMBERS) != 0;
        int columns = 7 + (weeks ? 1 : 0);
        int width = columns * l.cellWidth + 2 * Margin;
        int titleHeight = line + 8;
        l.title = RECT{Margin, Margin, width - Margin, Margin + titleHeight};
        // Both buttons sit inside the title, two pixels in from its edges, each about as wide as
        // the title is high.
        l.prev = RECT{l.title.left + 2, l.title.top + 2, l.title.left + titleHeight - 2, l.title.bottom - 2};
        l.next =
            RECT{l.title.right - titleHeight + 2, l.title.top + 2, l.title.right - 2, l.title.bottom - 2};
        // With week numbers, the day columns start one cell to the right.
        int left = Margin + (weeks ? l.cellWidth : 0);
        l.dayNames =
            RECT{left, l.title.bottom + 2, left + 7 * l.cellWidth, l.title.bottom + 2 + l.cellHeight};
        l.days = RECT{left, l.dayNames.bottom + 2, left + 7 * l.cellWidth,
                      l.dayNames.bottom + 2 + 6 * l.cellHeight};
        if (weeks)
            l.weekNums = RECT{Margin, l.days.top, left, l.days.bottom};
        int bottom = l.days.bottom;
        if (!(Style() & MCS_NOTODAY)) {
            l.today = RECT{Margin, bottom + 2, width - Margin, bottom + 2 + l.cellHeight};
            bottom = l.today.bottom;
            // A long today line widens only minimum. The title and the grid keep the width
            // computed above.
            width = std::max<int>(width, TextWidth(TodayText()) + l.cellWidth + 2 * Margin);
        }
        l.minimum = SIZE{width, bottom + Margin};
        return l;
    }

    RECT CellRect(const Layout& l, int index) const {
        // Cells run in rows of seven: index 9 is row 1, column 2.
        int x = l.days.left + (index % 7) * l.cellWidth;
        int y = l.days.top + (index / 7) * l.cellHeight;
        return RECT{x, y, x + l.cellWidth, y + l.cellHeight};
    }

    UINT HitTest(POINT pt, SYSTEMTIME& st) const {
        Layout l = MakeLayout();
        // The buttons lie inside the title rectangle, so they must be tested before it.
        if (PtInRect(&l.prev, pt))
            return MCHT_TITLEBTNPREV;
        if (PtInRect(&l.next, pt))
            return MCHT_TITLEBTNNEXT;
        if (PtInRect(&l.title, pt)) {
            int middle = (l.title.left + l.title.right) / 2;
            // The title is split a space's width right of its middle: points left of that hit the
            // month name, the rest the year.
            return pt.x < middle + TextWidth(u" ") ? MCHT_TITLEMONTH : MCHT_TITLEYEAR;
        }
        if (PtInRect(&l.dayNames, pt))
            return MCHT_CALENDARDAY;
        // The week-number rectangle stays empty without MCS_WEEKNUMBERS.
        if (!IsRectEmpty(&l.weekNums) && PtInRect(&l.weekNums, pt))
            return MCHT_CALENDARWEEKNUM;
        if (PtInRect(&l.days, pt)) {
            // For example, 30 pixels below the top of the days with cells 18 high is row 1; 50
            // pixels in with cells 24 wide is column 2; that gives index 9. PtInRect excludes the
            // right and bottom edges, so the index stays within 0 to 41.
            int index = (pt.y - l.days.top) / l.cellHeight * 7 + (pt.x - l.days.left) / l.cellWidth;
            int day = FirstShownDay() + index;
            // Cells beyond the shown years report background, and st stays zeroed.
            if (!Shown(day))
                return MCHT_CALENDARBK;
            st = DayToSystemTime(day);
            int first = FirstOfMonth(FYear, FMonth);
            if (day < first)
                return MCHT_CALENDARDATEPREV;
            if (day >= first + DaysInAMonth(static_cast<Word>(FYear), static_cast<Word>(FMonth)))
                return MCHT_CALENDARDATENEXT;
            return MCHT_CALENDARDATE;
        }
        if (!IsRectEmpty(&l.today) && PtInRect(&l.today, pt))
            return MCHT_TODAYLINK;
        RECT client{};
        GetClientRect(FHwnd, &client);
        // Any other point in the client area is background; points outside it are nowhere.
        return PtInRect(&client, pt) ? MCHT_CALENDARBK : MCHT_NOWHERE;
    }

    // The week number of the row starting on day: ISO weeks when weeks start on Monday, else week 1
    // is the one that holds January 1.
    int WeekNumber(int rowStart) const {
        int year = 0, month = 0;
        if (FirstDay() == 0) {
            // The Thursday of the row decides the ISO year. If it falls on that year's fourth day,
            // (3) / 7 + 1 gives week 1.
            int thursday = rowStart + 3;
            YearMonth(thursday, year, month);
            return (thursday - FirstOfMonth(year, 1)) / 7 + 1;
        }
        // The year comes from the row's last day, so a December row that holds January 1 counts as
        // week 1. The cap keeps the last row of December 9999 inside the shown years.
        YearMonth(std::min(rowStart + 6, LatestDay), year, month);
        int january1 = FirstOfMonth(year, 1);
        // The first day of the row that holds January 1. For example, January 1 on a Wednesday
        // with Sunday first lies (2 - 6 + 7) % 7 = 3 days after it, and a row starting 14 days
        // later is week 14 / 7 + 1 = 3.
        int weekOfJanuary1 = january1 - (WeekDay(january1) - FirstDay() + 7) % 7;
        return (rowStart - weekOfJanuary1) / 7 + 1;
    }

    void Paint(HDC dc) {
        // The window background and the month area are filled first, then each part is drawn over
        // them.
        Layout l = MakeLayout();
        RECT client{};
        GetClientRect(FHwnd, &client);
        SelectGuard font(dc, ControlFont(FFont));
        // Text is drawn transparently, so the fills beneath show around it.
        SetBkMode(dc, TRANSPARENT);
        FillColor(dc, client, FColors[MCSC_BACKGROUND]);
        // Starts at Margin, so the month background also covers the week-number column.
        RECT month{Margin, l.dayNames.top, l.title.right, l.days.bottom};
        FillColor(dc, month, FColors[MCSC_MONTHBK]);
        PaintTitle(dc, l);
        PaintDayNames(dc, l);
        PaintDays(dc, l);
        if (!IsRectEmpty(&l.weekNums))
            PaintWeekNumbers(dc, l);
        if (!IsRectEmpty(&l.today))
            PaintToday(dc, l);
    }

    // One brush is created and deleted for each fill.
    static void FillColor(HDC dc, const RECT& rect, COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    void PaintTitle(HDC dc, const Layout& l) {
        FillColor(dc, l.title, FColors[MCSC_TITLEBK]);
        DrawFrameControl(dc, const_cast<RECT*>(&l.prev), DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_FLAT);
        DrawFrameControl(dc, const_cast<RECT*>(&l.next), DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_FLAT);
        // Months count from 1, so LongMonthNames is indexed with FMonth - 1.
        String text = FormatSettings.LongMonthNames[FMonth - 1] + u" " + IntToStr(FYear);
        SetTextColor(dc, FColors[MCSC_TITLETEXT]);
        RECT rect = l.title;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    void PaintDayNames(HDC dc, const Layout& l) {
        // Day names and, in PaintWeekNumbers, week numbers are drawn in the title's background
        // color.
        SetTextColor(dc, FColors[MCSC_TITLEBK]);
        for (int i = 0; i < 7; ++i) {
            // ShortDayNames count from Sunday.
            const String& name = FormatSettings.ShortDayNames[(FirstDay() + i + 1) % 7];
            RECT rect{l.dayNames.left + i * l.cellWidth, l.dayNames.top,
                      l.dayNames.left + (i + 1) * l.cellWidth, l.dayNames.bottom};
            DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &rect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        // A one-pixel line in the text color under the row of day names.
        HPEN pen = CreatePen(PS_SOLID, 1, FColors[MCSC_TEXT]);
        {
            SelectGuard select(dc, pen);
            MoveToEx(dc, l.dayNames.left, l.dayNames.bottom, nullptr);
            LineTo(dc, l.dayNames.right, l.dayNames.bottom);
        }
        DeleteObject(pen);
    }

    void PaintDays(HDC dc, const Layout& l) {
        int first = FirstShownDay();
        int monthFirst = FirstOfMonth(FYear, FMonth);
        // One past the month's last day; cells from here on are trailing days.
        int monthEnd = monthFirst + DaysInAMonth(static_cast<Word>(FYear), static_cast<Word>(FMonth));
        int today = Today();
        // Created on the first bold day of each paint and deleted after the loop.
        HFONT bold = nullptr;
        for (int i = 0; i < CellCount; ++i) {
            int day = first + i;
            if (!Shown(day))
                continue;
            RECT cell = CellRect(l, i);
            bool selected = day >= FSelStart && day <= FSelEnd;
            bool trailing = day < monthFirst || day >= monthEnd;
            // Days of the neighbouring months are never highlighted, even when they lie inside the
            // selection.
            if (selected && !trailing)
                FillColor(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
            // Trailing days and days outside the allowed range share the trailing color.
            COLORREF color = trailing || !InRange(day) ? FColors[MCSC_TRAILINGTEXT]
                             : selected                ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                       : FColors[MCSC_TEXT];
            SetTextColor(dc, color);
            Word y = 0, m = 0, d = 0;
            DecodeDate(day, y, m, d);
            String text = IntToStr(d);
            HGDIOBJ old = nullptr;
            if (Bold(day)) {
                if (!bold)
                    bold = BoldFont();
                old = SelectObject(dc, bold);
            }
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            // The normal font is put back after each bold day.
            if (old)
                SelectObject(dc, old);
            // Today is circled even on a trailing cell, unless MCS_NOTODAYCIRCLE is set.
            if (day == today && !(Style() & MCS_NOTODAYCIRCLE))
                Circle(dc, cell);
        }
        if (bold)
            DeleteObject(bold);
    }

    void PaintWeekNumbers(HDC dc, const Layout& l) {
        SetTextColor(dc, FColors[MCSC_TITLEBK]);
        int first = FirstShownDay();
        for (int row = 0; row < 6; ++row) {
            // Each row's number comes from the first day of that row.
            String text = IntToStr(WeekNumber(first + row * 7));
            RECT rect{l.weekNums.left, l.days.top + row * l.cellHeight, l.weekNums.right,
                      l.days.top + (row + 1) * l.cellHeight};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }

    void PaintToday(HDC dc, const Layout& l) {
        SetTextColor(dc, FColors[MCSC_TEXT]);
        // A mark one cell wide sits at the left, and the text starts after it.
        RECT mark{l.today.left + 2, l.today.top + 2, l.today.left + l.cellWidth - 2, l.today.bottom - 2};
        if (!(Style() & MCS_NOTODAYCIRCLE))
            Circle(dc, mark);
        RECT rect = l.today;
        rect.left += l.cellWidth;
        String text = TodayText();
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }

    void Circle(HDC dc, const RECT& rect) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0, 0));
        {
            SelectGuard selectPen(dc, pen);
            // A hollow brush keeps the day number inside the ellipse visible.
            SelectGuard selectBrush(dc, GetStockObject(NULL_BRUSH));
            Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
        }
        DeleteObject(pen);
    }

    // A copy of the control's font with only the weight changed. The caller owns it and must
    // delete it.
    HFONT BoldFont() const {
        LOGFONTW lf{};
        GetObjectW(ControlFont(FFont), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        return CreateFontIndirectW(&lf);
    }

    HWND FHwnd;
    HWND FNotify; // the window notifications go to: the parent given at creation
    HFONT FFont = nullptr;
    int FYear = 0; // the month shown
    int FMonth = 0;
    int FSelStart = 0; // the selected days, as whole TDateTime days
    int FSelEnd = 0;
    int FAnchor = 0; // the end a Shift selection grows from
    // The largest selection, counted in days with both ends included.
    int FMaxSelCount = 7;
    int FToday = 0;
    bool FTodaySet = false; // MCM_SETTODAY fixed today; otherwise it comes from the clock
    // GDTR_MIN and GDTR_MAX only. FMin and FMax are read only when their bit is set.
    DWORD FRangeFlags = 0;
    int FMin = 0;
    int FMax = 0;
    int FFirstDay = -1;  // -1: the locale's
    int FMonthDelta = 0; // 0: the months shown
    // Set from a press on a date until the button-up or the loss of capture.
    bool FTracking = false;
    // Indexed by the MCSC_ values handled by MCMSetColor and MCMGetColor.
    COLORREF FColors[MCSC_TRAILINGTEXT + 1]{};
    std::vector<MONTHDAYSTATE> FDayState; // one per month from the first shown day's month
    // Text widths in the current font, keyed by the text.
    mutable std::map<String, int> FWidths;
    mutable int FLineHeight = -1;
};

LRESULT MonthCalWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // ControlState builds the MonthCal from this lambda. The create structure may be null, and
    // then the parent is null too.
    MonthCal* control = ControlState<MonthCal>(hwnd, message, [&] {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        return new MonthCal(hwnd, create ? create->hwndParent : nullptr);
    });
    // Until there is a state, messages take the default handling.
    if (!control)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Cast once here, but used only by the MCM_ messages that pass SYSTEMTIME pointers.
    auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
    switch (message) {
    case WM_CREATE:
        control->WMCreate();
        return 0;
    case WM_GETDLGCODE:
        // Keeps the arrow keys in the calendar instead of letting a dialog use them to move the
        // focus.
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; Paint fills it instead.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        control->WMPaint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
        return 0;
    case WM_SETFONT:
        control->WMSetFont(reinterpret_cast<HFONT>(wParam), lParam != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(control->WMGetFont());
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS, the second press of a double click arrives as WM_LBUTTONDBLCLK and is
    // handled as a press.
    case WM_LBUTTONDBLCLK:
        control->WMLButtonDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        control->WMLButtonUp();
        return 0;
    case WM_CAPTURECHANGED:
        control->WMCaptureChanged();
        return 0;
    case WM_KEYDOWN:
        if (control->WMKeyDown(static_cast<int>(wParam)))
            return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        control->Invalidate();
        return 0;
    case WM_STYLECHANGED:
        control->Invalidate();
        return 0;
    case MCM_GETCURSEL:
        return control->MCMGetCurSel(st);
    case MCM_SETCURSEL:
        return control->MCMSetCurSel(st);
    case MCM_GETMAXSELCOUNT:
        return control->MCMGetMaxSelCount();
    case MCM_SETMAXSELCOUNT:
        return control->MCMSetMaxSelCount(static_cast<int>(wParam));
    case MCM_GETSELRANGE:
        return control->MCMGetSelRange(st);
    case MCM_SETSELRANGE:
        return control->MCMSetSelRange(st);
    case MCM_GETMONTHRANGE:
        return control->MCMGetMonthRange(static_cast<DWORD>(wParam), st);
    case MCM_SETDAYSTATE:
        return control->MCMSetDayState(static_cast<int>(wParam),
                                       reinterpret_cast<const MONTHDAYSTATE*>(lParam));
    case MCM_GETMINREQRECT:
        return control->MCMGetMinReqRect(reinterpret_cast<RECT*>(lParam));
    case MCM_SETCOLOR:
        return control->MCMSetColor(static_cast<int>(wParam), static_cast<COLORREF>(lParam));
    case MCM_GETCOLOR:
        return control->MCMGetColor(static_cast<int>(wParam));
    case MCM_SETTODAY:
        return control->MCMSetToday(st);
    case MCM_GETTODAY:
        return control->MCMGetToday(st);
    case MCM_HITTEST:
        return control->MCMHitTest(reinterpret_cast<MCHITTESTINFO*>(lParam));
    case MCM_SETFIRSTDAYOFWEEK:
        // The day of the week comes in lParam, not wParam.
        return control->MCMSetFirstDayOfWeek(static_cast<int>(lParam));
    case MCM_GETFIRSTDAYOFWEEK:
        return control->MCMGetFirstDayOfWeek();
    case MCM_GETRANGE:
        return control->MCMGetRange(st);
    case MCM_SETRANGE:
        return control->MCMSetRange(static_cast<DWORD>(wParam), st);
    case MCM_GETMONTHDELTA:
        return control->MCMGetMonthDelta();
    case MCM_SETMONTHDELTA:
        return control->MCMSetMonthDelta(static_cast<int>(wParam));
    case MCM_GETMAXTODAYWIDTH:
        return control->MCMGetMaxTodayWidth();
    default:
        // Other calendar messages are traced and then take the default handling.
        if (message >= MCM_FIRST && message <= MCM_LAST)
            ZFIXME(TraceMonthCal, "message %#x is not handled", message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterMonthCalClass() {
    // CS_DBLCLKS lets double clicks arrive as WM_LBUTTONDBLCLK, which the window procedure treats
    // as presses.
    RegisterControlClass(MONTHCAL_CLASSW, MonthCalWndProc, CS_DBLCLKS | CS_GLOBALCLASS);
}

} // namespace win32::controls
