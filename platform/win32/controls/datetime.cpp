// The date-time picker window class ("SysDateTimePick32"): a date or time shown in fields of a format
// string and edited by digits and arrows, an optional check box (DTS_SHOWNONE), an up-down part or a
// drop-down month calendar, callback fields the parent formats, and text the parent parses
// (DTS_APPCANPARSE).
//
// Contents: format parsing; field text and editing rules; the control's state and handlers; painting;
// the window procedures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Trace.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/windraw.h"

namespace win32::controls {

namespace {

// Trace channel for DTM_ messages that the window procedure leaves unhandled.
const Trace::Channel TraceDateTime("datetime");

// ---- Format parsing ----

enum class FieldKind {
    // Literal is text drawn as it stands and never selected; every other kind can be selected, see
    // Editable.
    Literal,
    Day,
    DayName,
    Month,
    MonthName,
    // Year1, Year2 and Year4 show the last digit, the last two digits and the whole year; y gives
    // Year1, yy Year2, and three or more y Year4.
    Year1,
    Year2,
    Year4,
    // Hour12 shows 12 for both midnight and noon; the value itself always holds a 24-hour hour.
    Hour12,
    Hour24,
    Minute,
    Second,
    // AmPm shows the first character of the marker for t and the whole marker for tt or longer.
    AmPm,
    Callback
};

// One run of the format: a field kind with its letter count, or a literal with its text; literals
// made by ParseFormat carry count 0.
struct Field {
    FieldKind kind = FieldKind::Literal;
    int count = 1; // how many letters the format gave: d or dd, t or tt
    String text;   // a literal's text; a callback field's format ("XX")
};

// Only fields that pass this can be selected and keyed into; NextEditable and mouse hits skip
// literals.
bool Editable(const Field& field) {
    return field.kind != FieldKind::Literal;
}

// Splits a format of the control into fields: runs of d M y h H m s t X are fields, text in single quotes
// ('' is a quote) and every other character are literals.
std::vector<Field> ParseFormat(const String& format) {
    // A run of one letter becomes one field, so d MMM yyyy gives Day(1), literal space,
    // MonthName(3), literal space, Year4(4).
    std::vector<Field> fields;
    // Literal characters, quoted or not, join the last field when it is already a literal, so the
    // text between two fields stays one piece.
    auto literal = [&](Char c) {
        if (fields.empty() || fields.back().kind != FieldKind::Literal)
            fields.push_back(Field{FieldKind::Literal, 0, u""});
        fields.back().text += c;
    };
    size_t i = 0;
    while (i < format.size()) {
        Char c = format[i];
        // A quote opens text that runs to the next single quote, or to the end when none closes
        // it; '' inside it is one quote, so 'o''clock' gives the literal o'clock.
        if (c == u'\'') {
            ++i;
            while (i < format.size()) {
                if (format[i] == u'\'') {
                    if (i + 1 < format.size() && format[i + 1] == u'\'') {
                        literal(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(format[i++]);
            }
            continue;
        }
        // Counts how often the same letter repeats; dddd is one field of count 4, which FieldText
        // shows as a long day name because only exactly three letters pick the short name.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        int count = static_cast<int>(run);
        Field field;
        field.count = count;
        switch (c) {
        case u'd':
            field.kind = count >= 3 ? FieldKind::DayName : FieldKind::Day;
            break;
        case u'M':
            field.kind = count >= 3 ? FieldKind::MonthName : FieldKind::Month;
            break;
        case u'y':
            field.kind = count == 1 ? FieldKind::Year1 : count == 2 ? FieldKind::Year2 : FieldKind::Year4;
            break;
        case u'h':
            field.kind = FieldKind::Hour12;
            break;
        case u'H':
            field.kind = FieldKind::Hour24;
            break;
        case u'm':
            field.kind = FieldKind::Minute;
            break;
        case u's':
            field.kind = FieldKind::Second;
            break;
        case u't':
            field.kind = FieldKind::AmPm;
            break;
        case u'X':
            field.kind = FieldKind::Callback;
            // The callback field keeps its letters, e.g. XX, and they are handed to the parent as
            // pszFormat in DTN_FORMAT, DTN_FORMATQUERY and DTN_WMKEYDOWN.
            field.text = format.substr(i, run);
            break;
        // Any other character, repeated or not, becomes literal text one character at a time.
        default:
            for (size_t k = 0; k < run; ++k)
                literal(c);
            i += run;
            continue;
        }
        fields.push_back(field);
        i += run;
    }
    return fields;
}

// The framework's formats in the control's letters: AMPM, AM/PM and A/P become tt and t, "quoted" text
// 'quoted', n (minutes) m; without an AM/PM marker h is the 24-hour H.
String ControlFormat(const String& format) {
    // Case-insensitive match of an uppercase marker at position i, so ampm, AmPm and AMPM all
    // match; false when the marker would run past the end.
    auto startsAt = [&](size_t i, const char16_t* marker) {
        String m(marker);
        if (i + m.size() > format.size())
            return false;
        for (size_t k = 0; k < m.size(); ++k) {
            Char c = format[i + k];
            if (c >= u'a' && c <= u'z')
                c = static_cast<Char>(c - u'a' + u'A');
            if (c != m[k])
                return false;
        }
        return true;
    };
    // The whole format is scanned first, so a marker anywhere, even after the hours, keeps h as
    // 12-hour.
    bool twelveHour = false;
    for (size_t i = 0; i < format.size(); ++i)
        if (startsAt(i, u"AMPM") || startsAt(i, u"AM/PM") || startsAt(i, u"A/P"))
            twelveHour = true;
    String result;
    for (size_t i = 0; i < format.size();) {
        Char c = format[i];
        // Text in double or single quotes ends at the next quote of the same kind, or at the end,
        // and is rewritten in single quotes with any single quote inside doubled, so "it's"
        // becomes 'it''s'.
        if (c == u'"' || c == u'\'') {
            size_t end = format.find(c, i + 1);
            if (end == String::npos)
                end = format.size();
            result += u'\'';
            for (size_t k = i + 1; k < end; ++k) {
                if (format[k] == u'\'')
                    result += u'\'';
                result += format[k];
            }
            result += u'\'';
            // end + 1 passes the closing quote; when there was none it passes the end and the loop
            // stops.
            i = end + 1;
        } else if (startsAt(i, u"AMPM")) {
            result += u"tt";
            i += 4;
        } else if (startsAt(i, u"AM/PM")) {
            result += u"tt";
            i += 5;
        } else if (startsAt(i, u"A/P")) {
            result += u"t";
            i += 3;
        } else {
            // n, the framework's minute letter, becomes m; z and Z are dropped rather than left as
            // literal text.
            if (c == u'n')
                c = u'm';
            else if (c == u'h' && !twelveHour)
                c = u'H';
            else if (c == u'z' || c == u'Z') {
                ++i;
                continue;
            }
            result += c;
            ++i;
        }
    }
    return result;
}

// The format the styles choose when the parent set none.
String StyleFormat(DWORD style) {
    // Compared as a whole because DTS_TIMEFORMAT includes the DTS_UPDOWN bit, so an up-down date
    // picker is not read as a time picker.
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return ControlFormat(FormatSettings.LongTimeFormat);
    // Tested before DTS_LONGDATEFORMAT because DTS_SHORTDATECENTURYFORMAT includes that bit. The
    // short date gets a four-digit year: d/M/yy becomes d/M/yyyy, while a format already holding
    // yyy, or only a single y, is left as it is.
    if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) {
        String format = ControlFormat(FormatSettings.ShortDateFormat);
        if (format.find(u"yyy") == String::npos) {
            size_t at = format.find(u"yy");
            if (at != String::npos)
                format.replace(at, 2, u"yyyy");
        }
        return format;
    }
    if (style & DTS_LONGDATEFORMAT)
        return ControlFormat(FormatSettings.LongDateFormat);
    // No format style set: the short date.
    return ControlFormat(FormatSettings.ShortDateFormat);
}

// Zero-fills on the left up to width: Padded(7, 2) is 07, while Padded(123, 2) stays 123 since the
// text is never cut.
String Padded(int value, int width) {
    String text = IntToStr(value);
    while (static_cast<int>(text.size()) < width)
        text.insert(text.begin(), u'0');
    return text;
}

// A two-digit year as typed: 00-49 are 2000-2049 and 50-99 are 1950-1999, as the Gregorian calendar's
// two-digit year limit of 2049 has it.
int ExpandTwoDigitYear(int year) {
    return year < 50 ? 2000 + year : 1900 + year;
}

// The value the picker holds: a date and a time of day.
struct Value {
    // Starts at 2000-01-01 00:00:00; the picker's constructor replaces it with Now(). Milliseconds
    // are not held.
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // Date plus time as one TDateTime; year, month and day must already form a valid date for
    // EncodeDate, which Apply's FitDay and bounds keep true.
    TDateTime DateTime() const {
        return EncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day)) +
               EncodeTime(static_cast<Word>(hour), static_cast<Word>(minute), static_cast<Word>(second), 0);
    }
    // The date alone as a whole day number, the unit of the range, of ClampDay and of the
    // calendar's day conversions.
    int Day() const {
        return static_cast<int>(
            EncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day)));
    }
    int DaysInMonth() const { return DaysInAMonth(static_cast<Word>(year), static_cast<Word>(month)); }
    // After a change of month or year the day is kept inside the month.
    void FitDay() { day = std::min(day, DaysInMonth()); }
    // Replaces year, month and day from a whole day number and leaves the time of day as it was;
    // clamping and calendar picks change only the date this way.
    void SetDay(int whole) {
        Word y = 0, m = 0, d = 0;
        DecodeDate(whole, y, m, d);
        year = y;
        month = m;
        day = d;
    }
    SYSTEMTIME SystemTime() const {
        SYSTEMTIME st = DayToSystemTime(Day());
        st.wHour = static_cast<WORD>(hour);
        st.wMinute = static_cast<WORD>(minute);
        st.wSecond = static_cast<WORD>(second);
        return st;
    }
    // Fails, leaving value untouched, when SystemTimeToDay rejects the date or a time field is out
    // of range; milliseconds are checked but not kept.
    static bool FromSystemTime(const SYSTEMTIME& st, Value& value) {
        int whole = 0;
        if (!SystemTimeToDay(st, whole) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
            st.wMilliseconds > 999)
            return false;
        value.SetDay(whole);
        value.hour = st.wHour;
        value.minute = st.wMinute;
        value.second = st.wSecond;
        return true;
    }
    bool operator==(const Value&) const = default;
};

// The smallest and largest value of a numeric field, for the value given.
void FieldBounds(FieldKind kind, const Value& value, int& low, int& high) {
    // Only TypeDigit asks, and only for kinds that have a case here; Day's high follows the month,
    // e.g. 29 for February 2024.
    switch (kind) {
    case FieldKind::Day:
        low = 1;
        high = value.DaysInMonth();
        break;
    case FieldKind::Month:
    case FieldKind::MonthName:
        low = 1;
        high = 12;
        break;
    case FieldKind::Hour12:
        low = 1;
        high = 12;
        break;
    case FieldKind::Hour24:
        low = 0;
        high = 23;
        break;
    case FieldKind::Minute:
    case FieldKind::Second:
        low = 0;
        high = 59;
        break;
    default:
        low = 0;
        high = 0;
        break;
    }
}

// Earliest and latest dates the control takes, whatever the range says.
constexpr int EarliestDay = -109205; // 1601-01-01
constexpr int LatestDay = 2958465;   // 9999-12-31

// ---- Layout ----

struct Layout {
    RECT checkBox{}; // empty without DTS_SHOWNONE
    RECT text{};     // where the fields are drawn
    RECT button{};   // the drop-down button, or the whole up-down part
    RECT up{};       // the halves of the up-down part, empty without it
    RECT down{};
    std::vector<RECT> fields; // one per field of the format
};

// Which part of the button rectangle a click hit: DropDown only without DTS_UPDOWN, Up and Down
// only with it.
enum class ButtonPart { None, DropDown, Up, Down };

// State of one picker window: value, check state, parsed fields, typing progress, range, and the
// calendar and edit child windows while they exist. Styles are not copied but read from the window
// whenever needed.
class DateTime {
public:
    // The value starts at Now() with milliseconds dropped; every calendar color starts as
    // CLR_INVALID, meaning the system default McColor gives.
    DateTime(HWND hwnd, HWND notify) : FHwnd(hwnd), FNotify(notify) {
        TDateTime now = Now();
        Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
        DecodeDateTime(now, y, m, d, h, n, s, ms);
        FValue = Value{y, m, d, h, n, s};
        for (int i = 0; i <= MCSC_TRAILINGTEXT; ++i)
            FMcColors[i] = CLR_INVALID;
    }
    // A calendar still open when the state is freed is destroyed with it.
    ~DateTime() {
        if (FMonthCal && IsWindow(FMonthCal))
            DestroyWindow(FMonthCal);
    }

    // Read from the window each time, so a style set with SetWindowLong counts at once.
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(FHwnd, GWL_STYLE)); }
    bool ShowNone() const { return (Style() & DTS_SHOWNONE) != 0; }
    bool UpDown() const { return (Style() & DTS_UPDOWN) != 0; }

    // Chooses the format from the creation styles.
    void WMCreate() { StyleChanged(); }

    // Styles decide the default format; the child windows of the picker (the edit of DTS_APPCANPARSE,
    // the calendar) exist only while in use, so nothing else depends on the style.
    void StyleChanged() {
        // A format given by DTM_SETFORMAT survives style changes; only a style-chosen format is
        // rebuilt.
        if (!FCustomFormat)
            SetFields(StyleFormat(Style()));
        Invalidate();
    }

    // ---- DTM_ messages ----
    LRESULT DTMGetSystemTime(SYSTEMTIME* st) const {
        // GDT_ERROR for a null buffer; with the box cleared the answer is GDT_NONE and the buffer
        // is not written.
        if (!st)
            return GDT_ERROR;
        if (ShowNone() && !FChecked)
            return GDT_NONE;
        *st = FValue.SystemTime();
        return GDT_VALID;
    }

    // A valid date outside the range is taken at the nearest end of the range and answers TRUE.
    LRESULT DTMSetSystemTime(DWORD flag, const SYSTEMTIME* st) {
        // GDT_NONE only clears the check box; the value is kept for when it is checked again, and
        // no change is notified.
        if (flag == GDT_NONE) {
            if (!ShowNone())
                return FALSE;
            FChecked = false;
            Invalidate();
            return TRUE;
        }
        Value value;
        // A flag other than GDT_NONE or GDT_VALID, a null pointer, or a date or time that does not
        // convert fails without changing anything.
        if (flag != GDT_VALID || !st || !Value::FromSystemTime(*st, value))
            return FALSE;
        FValue = Clamped(value);
        FChecked = true;
        // Half-typed digits are dropped rather than committed, so they cannot overwrite the value
        // just set.
        FTyped.clear();
        FPending = -1;
        // An open calendar moves its selection to the new date.
        if (FMonthCal) {
            SYSTEMTIME date = DayToSystemTime(FValue.Day());
            SendMessageW(FMonthCal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
        }
        Invalidate();
        return TRUE;
    }

    LRESULT DTMGetRange(SYSTEMTIME* range) const {
        // The range is written only when a buffer is given; the return is the GDTR_ flags of the
        // ends that are set.
        if (range)
            GetDayRange(FRangeFlags, FMin, FMax, range);
        return static_cast<LRESULT>(FRangeFlags);
    }

    // The value moves inside a new range at once.
    LRESULT DTMSetRange(DWORD flags, const SYSTEMTIME* range) {
        int low = 0, high = 0;
        // A range ReadDayRange cannot read fails and leaves the old range in force.
        if (!ReadDayRange(flags, range, low, high))
            return FALSE;
        // Bits other than GDTR_MIN and GDTR_MAX are dropped; an end whose flag is clear is ignored
        // by ClampDay even though FMin or FMax is stored.
        FRangeFlags = flags & (GDTR_MIN | GDTR_MAX);
        FMin = low;
        FMax = high;
        // Clamped without a notification to the parent, unlike a change the user makes through
        // Apply.
        FValue = Clamped(FValue);
        Invalidate();
        return TRUE;
    }

    LRESULT DTMSetFormat(LPCWSTR format) {
        // A null format returns to the style's format and lets later style changes choose it
        // again.
        FCustomFormat = format != nullptr;
        SetFields(format ? String(format) : StyleFormat(Style()));
        Invalidate();
        return TRUE;
    }

    LRESULT DTMSetMcColor(int which, COLORREF color) {
        // An index outside 0..MCSC_TRAILINGTEXT returns -1 and stores nothing.
        if (which < 0 || which > MCSC_TRAILINGTEXT)
            return static_cast<LRESULT>(-1);
        // The old color returned is the one in effect, the system default when none was set.
        COLORREF old = McColor(which);
        // Kept for later drop-downs as well, since each drop-down creates a new calendar.
        FMcColors[which] = color;
        if (FMonthCal)
            SendMessageW(FMonthCal, MCM_SETCOLOR, static_cast<WPARAM>(which), static_cast<LPARAM>(color));
        return static_cast<LRESULT>(old);
    }
    LRESULT DTMGetMcColor(int which) const {
        if (which < 0 || which > MCSC_TRAILINGTEXT)
            return static_cast<LRESULT>(-1);
        return static_cast<LRESULT>(McColor(which));
    }
    // Null unless the calendar is dropped down.
    HWND DTMGetMonthCal() const { return FMonthCal; }
    void DTMSetMcFont(HFONT font, bool redraw) {
        // Kept for every calendar created later, and passed to the one open now.
        FMcFont = font;
        if (FMonthCal)
            SendMessageW(FMonthCal, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
    HFONT DTMGetMcFont() const { return FMcFont; }

    void WMSetFont(HFONT font, bool redraw) {
        // Only stored; MakeLayout measures with it at the next paint or click.
        FFont = font;
        if (redraw)
            Invalidate();
    }
    HFONT WMGetFont() const { return FFont; }

    // The window text is the value as shown.
    LRESULT WMGetText(int size, LPWSTR buffer) const {
        // Copies at most size - 1 characters and always terminates; e.g. size 5 and text
        // 12/31/2024 copy 12/3 and return 4. Partly typed year digits are included, as shown.
        if (!buffer || size <= 0)
            return 0;
        String text = Text();
        int count = std::min(static_cast<int>(text.size()), size - 1);
        std::copy_n(text.data(), count, buffer);
        buffer[count] = 0;
        return count;
    }
    // Builds the full text each time, which asks the parent again for any callback field.
    LRESULT WMGetTextLength() const { return static_cast<LRESULT>(Text().size()); }

    // ---- Focus ----
    void WMSetFocus() {
        // The last selected field survives focus changes; with none, the first editable field is
        // selected.
        if (FSelected < 0)
            FSelected = NextEditable(-1, 1);
        NotifySimple(NM_SETFOCUS);
        Invalidate();
    }
    void WMKillFocus(HWND to) {
        // A half-typed year is completed before focus leaves, e.g. 7 becomes 2007.
        CommitTyped();
        // Focus moving into the calendar keeps it open; moving anywhere else cancels it without
        // taking its day.
        if (FDropped && to != FMonthCal)
            CloseUp(false);
        // Focus moving into the edit is the edit starting; moving anywhere else hands the typed
        // text to the parent.
        if (FEdit && to != FEdit)
            EndUserString(true);
        NotifySimple(NM_KILLFOCUS);
        Invalidate();
    }

    // ---- Keys ----
    bool WMKeyDown(int key) {
        // Alt is read from the key state because WM_SYSKEYDOWN for Up and Down also arrives here.
        bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        // While dropped every key is consumed: Escape cancels, Enter, F4 and Alt+Up or Alt+Down
        // take the calendar's selection, and the rest go to the calendar for its own navigation.
        if (FDropped) {
            switch (key) {
            case VK_ESCAPE:
                CloseUp(false);
                return true;
            case VK_RETURN:
            case VK_F4:
                CloseUp(true);
                return true;
            case VK_UP:
            case VK_DOWN:
                if (alt) {
                    CloseUp(true);
                    return true;
                }
                break;
            default:
                break;
            }
            SendMessageW(FMonthCal, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
            return true;
        }
        // Alt with any key but Down is left to the default processing.
        if (alt && key != VK_DOWN)
            return false;
        // With DTS_UPDOWN there is no calendar, so F4 and Alt+Down fall through; Alt+Down then
        // reaches the switch and steps the field down.
        if ((key == VK_F4 || (alt && key == VK_DOWN)) && !UpDown()) {
            DropDown();
            return true;
        }
        // F2 opens the parse edit showing the whole current text, all selected.
        if (key == VK_F2 && (Style() & DTS_APPCANPARSE)) {
            BeginUserString(u"");
            return true;
        }
        // A callback field keeps only Left and Right for moving; every other key, Up and Down
        // included, goes to the parent through DTN_WMKEYDOWN.
        if (FSelected >= 0 && FFields[static_cast<size_t>(FSelected)].kind == FieldKind::Callback) {
            if (key == VK_LEFT || key == VK_RIGHT) {
                Move(key == VK_LEFT ? -1 : 1);
                return true;
            }
            CallbackKey(key);
            return true;
        }
        // Keys returning false are passed on to DefWindowProcW by the window procedure.
        switch (key) {
        case VK_LEFT:
            Move(-1);
            return true;
        case VK_RIGHT:
            Move(1);
            return true;
        case VK_UP:
            Step(1);
            return true;
        case VK_DOWN:
            Step(-1);
            return true;
        case VK_HOME:
            StepToEnd(false);
            return true;
        case VK_END:
            StepToEnd(true);
            return true;
        default:
            return false;
        }
    }

    void WMChar(Char c) {
        // Characters belong to the calendar or the edit while either is open.
        if (FDropped || FEdit)
            return;
        // Space toggles the check box even with no field selected, and notifies the parent.
        if (c == u' ' && ShowNone()) {
            SetChecked(!FChecked);
            return;
        }
        if (FSelected < 0)
            return;
        const Field& field = FFields[static_cast<size_t>(FSelected)];
        // Every digit goes to the selected field; kinds that take no digits ignore it in
        // TypeDigit.
        if (c >= u'0' && c <= u'9') {
            TypeDigit(field, c - u'0');
            return;
        }
        if (field.kind == FieldKind::AmPm) {
            TypeAmPm(c);
            return;
        }
        // A letter that starts no month name falls through to DTS_APPCANPARSE.
        if (field.kind == FieldKind::MonthName && TypeMonthLetter(c))
            return;
        // Text the fields cannot take goes to the parent to parse.
        if ((Style() & DTS_APPCANPARSE) && c >= u' ')
            BeginUserString(String(1, c));
    }

    // ---- Mouse ----
    void WMLButtonDown(POINT pt) {
        // The picker holds the capture while dropped, so clicks anywhere arrive here; those over
        // the calendar are turned into its client coordinates and forwarded.
        if (FDropped) {
            POINT screen = pt;
            ClientToScreen(FHwnd, &screen);
            RECT calendar{};
            GetWindowRect(FMonthCal, &calendar);
            if (PtInRect(&calendar, screen)) {
                POINT local = screen;
                ScreenToClient(FMonthCal, &local);
                SendMessageW(FMonthCal, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
                return;
            }
            // A click outside the calendar closes it and does nothing else.
            CloseUp(false);
            return;
        }
        // Focus is taken first, so WMSetFocus has chosen a field before this click may choose
        // another.
        if (GetFocus() != FHwnd)
            SetFocus(FHwnd);
        Layout layout = MakeLayout();
        // The check box toggles and notifies; a click on it selects no field.
        if (ShowNone() && PtInRect(&layout.checkBox, pt)) {
            SetChecked(!FChecked);
            return;
        }
        switch (PartAt(layout, pt)) {
        case ButtonPart::DropDown:
            DropDown();
            return;
        case ButtonPart::Up:
            Step(1);
            return;
        case ButtonPart::Down:
            Step(-1);
            return;
        case ButtonPart::None:
            break;
        }
        // Clicks on literals or past the last field select nothing and keep the current field.
        for (size_t i = 0; i < layout.fields.size(); ++i) {
            if (Editable(FFields[i]) && PtInRect(&layout.fields[i], pt)) {
                Select(static_cast<int>(i));
                return;
            }
        }
    }

    void WMLButtonUp(POINT pt) {
        // Only used while dropped: the calendar gets the release matching a forwarded press;
        // releases outside it are dropped.
        if (!FDropped)
            return;
        POINT screen = pt;
        ClientToScreen(FHwnd, &screen);
        RECT calendar{};
        GetWindowRect(FMonthCal, &calendar);
        if (PtInRect(&calendar, screen)) {
            ScreenToClient(FMonthCal, &screen);
            SendMessageW(FMonthCal, WM_LBUTTONUP, 0, MAKELPARAM(screen.x, screen.y));
        }
    }

    // The calendar takes the mouse while a day is pressed; it is given back after.
    void WMCaptureChanged(HWND to) {
        // Capture passing between picker and calendar is the normal handoff; any other owner, or
        // none, cancels the drop-down. CloseUp's own release lands here too but finds the calendar
        // already closing.
        if (FDropped && to != FHwnd && to != FMonthCal && !FClosing)
            CloseUp(false);
    }

    LRESULT WMNotify(const NMHDR* header) {
        // Only the picker's own calendar is listened to; notifications from other children are
        // answered 0.
        if (!header || header->hwndFrom != FMonthCal || !FMonthCal)
            return 0;
        if (header->code == MCN_SELECT) {
            const auto* select = reinterpret_cast<const NMSELECT*>(header);
            int day = 0;
            // A day that does not convert records nothing new, and the posted close then uses the
            // calendar's selection through MCM_GETCURSEL unless an earlier pick is recorded.
            if (SystemTimeToDay(select->stSelStart, day)) {
                FCalendarDay = day;
                FCalendarPicked = true;
            }
            // Close after the calendar has finished with its click.
            PostMessageW(FHwnd, PickerCloseUp, TRUE, 0);
        } else if (header->code == MCN_SELCHANGE && GetCapture() != FHwnd && GetCapture() != FMonthCal) {
            // When the capture belongs to neither window, the picker takes it back so clicks
            // outside the calendar still reach WMLButtonDown.
            SetCapture(FHwnd);
        }
        return 0;
    }

    // A picker going away tells nothing more: neither the calendar nor the text being typed is taken.
    void WMDestroy() {
        // Makes EndUserString, which the edit's destruction can trigger through WM_KILLFOCUS, do
        // nothing from here on.
        FDestroying = true;
        if (FMonthCal) {
            HWND calendar = FMonthCal;
            // Cleared before the destroy, so handlers running during it see no calendar; no
            // DTN_CLOSEUP is sent.
            FMonthCal = nullptr;
            FDropped = false;
            if (GetCapture() == FHwnd || GetCapture() == calendar)
                ReleaseCapture();
            DestroyWindow(calendar);
        }
    }

    // Hidden (also on the way to being destroyed), the picker takes its calendar and the text being
    // typed away without a change.
    void Hidden() {
        // Both are cancels: the calendar's day and the edit's text are discarded.
        if (FDropped)
            CloseUp(false);
        EndUserString(false);
    }

    void PickerCloseUpMessage(bool apply) {
        // The posted close may arrive after the calendar was closed another way; it is then
        // ignored.
        if (FDropped)
            CloseUp(apply);
    }

    // ---- The edit of DTS_APPCANPARSE ----
    LRESULT EditKey(HWND edit, WNDPROC original, UINT message, WPARAM wParam, LPARAM lParam) {
        // Enter accepts and Escape cancels the text; both keys are consumed.
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            EndUserString(wParam == VK_RETURN);
            return 0;
        }
        // Their WM_CHAR, a carriage return or an escape character, is swallowed so the edit never
        // receives it.
        if (message == WM_CHAR && (wParam == u'\r' || wParam == 27))
            return 0;
        // Asks for all keys so that a dialog does not take Enter or Escape for its default or
        // cancel button.
        if (message == WM_GETDLGCODE)
            return CallWindowProcW(original, edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
        // The edit's own handling runs first; then focus going anywhere but the picker hands the
        // text to the parent, while focus going to the picker leaves the edit open.
        if (message == WM_KILLFOCUS && FEdit == edit) {
            LRESULT result = CallWindowProcW(original, edit, message, wParam, lParam);
            if (reinterpret_cast<HWND>(wParam) != FHwnd)
                EndUserString(true);
            return result;
        }
        return CallWindowProcW(original, edit, message, wParam, lParam);
    }
    WNDPROC EditProc() const { return FEditProc; }

    // Erase is requested, but WM_ERASEBKGND does nothing and Paint fills the whole client itself.
    void Invalidate() { InvalidateRect(FHwnd, nullptr, TRUE); }

    void WMPaint(HDC given) {
        // given is the DC of WM_PRINTCLIENT, or null for WM_PAINT; PaintControl supplies the DC
        // that Paint draws on.
        PaintControl(FHwnd, given, [this](HDC dc) { Paint(dc); });
    }

    // Posted by the picker to itself to close the calendar once its click is over; wParam says whether
    // the picked day is taken.
    static constexpr UINT PickerCloseUp = WM_USER + 0x0F00;

private:
    // ---- Fields and their text ----
    void SetFields(const String& format) {
        // A half-typed year is finished under the old format before the fields change.
        CommitTyped();
        FFormat = format;
        FFields = ParseFormat(format);
        // The selected index is kept while it still names an editable field, even if that field's
        // kind changed; otherwise it is cleared.
        if (FSelected >= static_cast<int>(FFields.size()) ||
            (FSelected >= 0 && !Editable(FFields[static_cast<size_t>(FSelected)])))
            FSelected = -1;
        // A focused picker gets a field back, the first editable one.
        if (FSelected < 0 && GetFocus() == FHwnd)
            FSelected = NextEditable(-1, 1);
    }

    String FieldText(size_t index) const {
        const Field& field = FFields[index];
        const Value& v = FValue;
        // While year digits are being gathered, the selected field shows them instead of the
        // value, e.g. 20 after two digits of a yyyy field.
        if (static_cast<int>(index) == FSelected && !FTyped.empty())
            return FTyped;
        switch (field.kind) {
        case FieldKind::Literal:
            return field.text;
        case FieldKind::Day:
            return Padded(v.day, field.count >= 2 ? 2 : 1);
        case FieldKind::DayName: {
            // DayOfWeek's result less one indexes the name tables; exactly three d letters give
            // the short name, four or more the long one.
            int dow = DayOfWeek(v.Day()) - 1;
            return field.count == 3 ? FormatSettings.ShortDayNames[dow] : FormatSettings.LongDayNames[dow];
        }
        case FieldKind::Month:
            return Padded(v.month, field.count >= 2 ? 2 : 1);
        case FieldKind::MonthName:
            return field.count == 3 ? FormatSettings.ShortMonthNames[v.month - 1]
                                    : FormatSettings.LongMonthNames[v.month - 1];
        case FieldKind::Year1:
            // Year1 is the last digit, 2024 showing 4; Year2 keeps two, 2005 showing 05.
            return IntToStr(v.year % 10);
        case FieldKind::Year2:
            return Padded(v.year % 100, 2);
        case FieldKind::Year4:
            return IntToStr(v.year);
        case FieldKind::Hour12:
            // Hours 0 and 12 both show 12, 13 shows 1.
            return Padded(v.hour % 12 == 0 ? 12 : v.hour % 12, field.count >= 2 ? 2 : 1);
        case FieldKind::Hour24:
            return Padded(v.hour, field.count >= 2 ? 2 : 1);
        case FieldKind::Minute:
            return Padded(v.minute, field.count >= 2 ? 2 : 1);
        case FieldKind::Second:
            return Padded(v.second, field.count >= 2 ? 2 : 1);
        case FieldKind::AmPm: {
            const String& marker = v.hour < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString;
            // t shows only the first character of the marker; an empty marker shows nothing.
            return field.count == 1 ? marker.substr(0, 1) : marker;
        }
        case FieldKind::Callback:
            return CallbackText(field);
        }
        return String();
    }

    String Text() const {
        // Every field's text in order, literals included: the window text and the parse edit's
        // starting text.
        String text;
        for (size_t i = 0; i < FFields.size(); ++i)
            text += FieldText(i);
        return text;
    }

    // The parent says what a callback field shows.
    String CallbackText(const Field& field) const {
        // The parent either writes into szDisplay through pszDisplay or points pszDisplay at a
        // string of its own.
        NMDATETIMEFORMATW nm{};
        nm.pszFormat = field.text.c_str();
        nm.st = FValue.SystemTime();
        nm.pszDisplay = nm.szDisplay;
        SendNotify(FHwnd, FNotify, nm.nmhdr, DTN_FORMATW);
        // A null pointer from the parent shows the field empty.
        if (!nm.pszDisplay)
            return String();
        String text;
        // Read up to the terminating zero; from the control's own buffer at most 63 characters are
        // taken.
        for (int i = 0; nm.pszDisplay[i] && (nm.pszDisplay != nm.szDisplay || i < 63); ++i)
            text += nm.pszDisplay[i];
        return text;
    }

    // Searches round the fields from from in direction; with from below 0 it begins at the first
    // field (direction 1) or the last (-1). From 2 of 5 fields going right it visits 3, 4, 0, 1,
    // 2, so the starting field is checked last and a sole editable field stays selected. -1 when
    // none is editable.
    int NextEditable(int from, int direction) const {
        int count = static_cast<int>(FFields.size());
        if (count == 0)
            return -1;
        int index = from;
        for (int tries = 0; tries < count; ++tries) {
            index = from < 0 && tries == 0 ? (direction > 0 ? 0 : count - 1)
                                           : (index + direction + count) % count;
            if (Editable(FFields[static_cast<size_t>(index)]))
                return index;
        }
        return -1;
    }

    void Select(int index) {
        // Reselecting the same field keeps its half-typed digits; moving commits them first.
        if (index == FSelected)
            return;
        CommitTyped();
        FSelected = index;
        Invalidate();
    }

    // Left and Right go round the editable fields.
    void Move(int direction) {
        // With no field selected, Right picks the first editable field and Left the last.
        if (FSelected < 0) {
            Select(NextEditable(-1, direction));
            return;
        }
        Select(NextEditable(FSelected, direction));
    }

    // ---- Changing the value ----
    int ClampDay(int day) const {
        // The fixed limits apply first, then each end of the range whose flag is set; with only
        // GDTR_MAX set at day D, any later day becomes D.
        day = std::clamp(day, EarliestDay, LatestDay);
        if ((FRangeFlags & GDTR_MIN) && day < FMin)
            day = FMin;
        if ((FRangeFlags & GDTR_MAX) && day > FMax)
            day = FMax;
        return day;
    }
    Value Clamped(Value value) const {
        // Only the date moves; a value clamped to the range keeps its time of day.
        int day = value.Day();
        int clamped = ClampDay(day);
        if (clamped != day)
            value.SetDay(clamped);
        return value;
    }

    // Takes a value the user made: within the range, checked, and told to the parent when it changed.
    void Apply(Value value) {
        // The year is bounded before Day() runs, so EncodeDate only ever gets 1601 to 9999; a year
        // stepped to 10000 stays 9999.
        if (value.year < 1601 || value.year > 9999)
            value.year = std::clamp(value.year, 1601, 9999);
        // After a year change the day is fitted: 29 February 2024 moved to 2023 becomes the 28th.
        value.FitDay();
        value = Clamped(value);
        // An unchecked picker counts as changed even with the same value, so checking it by
        // editing always notifies.
        bool changed = !(value == FValue) || !FChecked;
        FValue = value;
        FChecked = true;
        Invalidate();
        // The parent hears DTN_DATETIMECHANGE after the new value is stored and a repaint
        // requested.
        if (changed)
            NotifyChange();
    }

    void SetChecked(bool checked) {
        // Notifies on every call, even when the check state did not change.
        CommitTyped();
        FChecked = checked;
        Invalidate();
        NotifyChange();
    }

    // Up and Down: a field goes round within its bounds; the year and the names of days step the date.
    void Step(int delta) {
        // Unlike Home and End, Up and Down with nothing selected select the first editable field
        // and step it.
        if (FSelected < 0)
            FSelected = NextEditable(-1, 1);
        if (FSelected < 0)
            return;
        // A half-typed year is committed first, so Up steps the year the user typed.
        CommitTyped();
        const Field& field = FFields[static_cast<size_t>(FSelected)];
        Value v = FValue;
        // wrap goes round low..high; adding the span again corrects C++'s negative remainder:
        // wrap(0, 1, 31) = 1 + ((-1 % 31) + 31) % 31 = 31.
        auto wrap = [](int value, int low, int high) {
            return low + ((value - low) % (high - low + 1) + (high - low + 1)) % (high - low + 1);
        };
        switch (field.kind) {
        case FieldKind::Day:
            // The day goes round within its month: the 31st plus one is the 1st of the same month.
            v.day = wrap(v.day + delta, 1, v.DaysInMonth());
            break;
        case FieldKind::DayName:
            // A day name steps the whole date, crossing months and years, e.g. Friday 31 January
            // up gives Saturday 1 February.
            v.SetDay(std::clamp(v.Day() + delta, EarliestDay, LatestDay));
            break;
        case FieldKind::Month:
        case FieldKind::MonthName:
            // December up gives January of the same year; the day is fitted to the new month.
            v.month = wrap(v.month + delta, 1, 12);
            v.FitDay();
            break;
        case FieldKind::Year1:
        case FieldKind::Year2:
        case FieldKind::Year4:
            // Years do not go round; Apply holds them between 1601 and 9999.
            v.year += delta;
            v.FitDay();
            break;
        case FieldKind::Hour12:
        case FieldKind::Hour24:
            // Both hour kinds step the 24-hour value, so 11 AM up is 12 PM and the AM/PM field
            // follows.
            v.hour = wrap(v.hour + delta, 0, 23);
            break;
        case FieldKind::Minute:
            v.minute = wrap(v.minute + delta, 0, 59);
            break;
        case FieldKind::Second:
            v.second = wrap(v.second + delta, 0, 59);
            break;
        case FieldKind::AmPm:
            // Adds twelve hours modulo 24: 9 becomes 21 and 21 becomes 9.
            v.hour = (v.hour + 12) % 24;
            break;
        case FieldKind::Callback:
            // The parent steps a callback field as if Up or Down had been pressed.
            CallbackKey(delta > 0 ? VK_UP : VK_DOWN);
            return;
        case FieldKind::Literal:
            return;
        }
        Apply(v);
    }

    // Home and End: the first and last value of the field.
    void StepToEnd(bool last) {
        // With nothing selected, Home and End do nothing.
        if (FSelected < 0)
            return;
        CommitTyped();
        const Field& field = FFields[static_cast<size_t>(FSelected)];
        Value v = FValue;
        switch (field.kind) {
        case FieldKind::Day:
            v.day = last ? v.DaysInMonth() : 1;
            break;
        case FieldKind::Month:
        case FieldKind::MonthName:
            v.month = last ? 12 : 1;
            v.FitDay();
            break;
        case FieldKind::Hour12:
        case FieldKind::Hour24:
            v.hour = last ? 23 : 0;
            break;
        case FieldKind::Minute:
            v.minute = last ? 59 : 0;
            break;
        case FieldKind::Second:
            v.second = last ? 59 : 0;
            break;
        case FieldKind::AmPm:
            // Home keeps the hour in the AM half and End in the PM half: 15 gives 3 for Home and
            // 15 for End.
            v.hour = last ? v.hour % 12 + 12 : v.hour % 12;
            break;
        // Year, day-name and callback fields have no ends here and ignore Home and End.
        default:
            return;
        }
        Apply(v);
    }

    // Sets one numeric field from a typed number; Apply then fits the day and clamps the date to
    // the range.
    void SetField(FieldKind kind, int number) {
        Value v = FValue;
        switch (kind) {
        case FieldKind::Day:
            v.day = number;
            break;
        case FieldKind::Month:
        case FieldKind::MonthName:
            v.month = number;
            v.FitDay();
            break;
        case FieldKind::Hour12:
            // A typed 12-hour value keeps the current half of the day: 12 gives 12 in the
            // afternoon and 0 in the morning, 9 gives 21 or 9.
            v.hour = number % 12 + (v.hour >= 12 ? 12 : 0);
            break;
        case FieldKind::Hour24:
            v.hour = number;
            break;
        case FieldKind::Minute:
            v.minute = number;
            break;
        case FieldKind::Second:
            v.second = number;
            break;
        default:
            return;
        }
        Apply(v);
    }

    // A digit in a numeric field: a first digit that could begin a two-digit value waits for a second;
    // a pair that makes no valid value starts again with its second digit. Years gather their digits.
    void TypeDigit(const Field& field, int digit) {
        switch (field.kind) {
        case FieldKind::Year1: {
            Value v = FValue;
            // A y field replaces only the year's last digit, e.g. 2024 and 7 give 2027, and takes
            // effect at once.
            v.year = v.year / 10 * 10 + digit;
            Apply(v);
            return;
        }
        case FieldKind::Year2:
        case FieldKind::Year4: {
            // yy and yyyy gather digits in FTyped, shown in place of the year, and commit when
            // full or when a selection change, focus loss or other edit ends the typing.
            FTyped += static_cast<Char>(u'0' + digit);
            size_t wanted = field.kind == FieldKind::Year2 ? 2 : 4;
            if (FTyped.size() >= wanted)
                CommitTyped();
            else
                Invalidate();
            return;
        }
        case FieldKind::DayName:
        case FieldKind::AmPm:
        case FieldKind::Callback:
        case FieldKind::Literal:
            return;
        default:
            break;
        }
        int low = 0, high = 0;
        FieldBounds(field.kind, FValue, low, high);
        if (field.kind == FieldKind::Day)
            high = 31; // a day is typed before a shorter month is known to matter; it is fitted after
        // A waiting first digit joins this one: month 1 then 2 gives 12. A day of 31 typed in
        // February is cut to 28 or 29 by the min below.
        if (FPending >= 0) {
            int pair = FPending * 10 + digit;
            FPending = -1;
            // A pair out of bounds falls through and the second digit starts again: month 1 then 5
            // makes 15, so 5 alone is set.
            if (pair >= low && pair <= high) {
                SetField(field.kind,
                         std::min(pair, field.kind == FieldKind::Day ? FValue.DaysInMonth() : high));
                return;
            }
        }
        // A digit waits only when its tens value still fits: for a month 0 and 1, for minutes 0 to
        // 5; 3 in a month is final at once.
        if (digit * 10 <= high)
            FPending = digit;
        // The digit also takes effect alone at once, so 1 in a month shows January until a second
        // digit comes; 0 waits but sets nothing, being below the month's low of 1, and 0 then 7
        // gives July.
        if (digit >= low && digit <= high)
            SetField(field.kind, digit);
    }

    // Ends the digits of a year typed so far: one or two digits are a two-digit year.
    void CommitTyped() {
        // A waiting first digit is cleared too, so every caller that commits also ends two-digit
        // entry.
        FPending = -1;
        if (FTyped.empty())
            return;
        int typed = static_cast<int>(StrToIntDef(FTyped, 0));
        size_t digits = FTyped.size();
        FTyped.clear();
        Value v = FValue;
        // One or two digits are a two-digit year, 7 giving 2007 and 75 giving 1975; three or four
        // digits are taken as written, and Apply bounds them to 1601..9999.
        v.year = digits <= 2 ? ExpandTwoDigitYear(typed) : typed;
        v.FitDay();
        Apply(v);
    }

    void TypeAmPm(Char c) {
        auto upper = [](Char ch) {
            return ch >= u'a' && ch <= u'z' ? static_cast<Char>(ch - u'a' + u'A') : ch;
        };
        const String& am = FormatSettings.TimeAMString;
        const String& pm = FormatSettings.TimePMString;
        Value v = FValue;
        // Compares the first character of each marker, case-folded for a to z only; when both
        // markers start with the same letter AM wins, and other characters are ignored.
        if (!am.empty() && upper(am[0]) == upper(c))
            v.hour %= 12;
        else if (!pm.empty() && upper(pm[0]) == upper(c))
            v.hour = v.hour % 12 + 12;
        else
            return;
        Apply(v);
    }

    // A letter picks the next month whose name starts with it.
    bool TypeMonthLetter(Char c) {
        auto upper = [](Char ch) {
            return ch >= u'a' && ch <= u'z' ? static_cast<Char>(ch - u'a' + u'A') : ch;
        };
        // The search starts at the month after the current one and wraps, so repeated presses
        // cycle: with English names J from January gives June, then July, then January.
        for (int k = 1; k <= 12; ++k) {
            int month = (FValue.month - 1 + k) % 12 + 1;
            // Long names are searched even when the field shows short ones.
            const String& name = FormatSettings.LongMonthNames[month - 1];
            if (!name.empty() && upper(name[0]) == upper(c)) {
                SetField(FieldKind::Month, month);
                return true;
            }
        }
        return false;
    }

    // A key in a callback field: the parent may change the value.
    void CallbackKey(int key) {
        // Needs a selected field; the parent gets the key, the format letters and the value, and
        // may rewrite nm.st.
        const Field& field = FFields[static_cast<size_t>(FSelected)];
        NMDATETIMEWMKEYDOWNW nm{};
        nm.nVirtKey = key;
        nm.pszFormat = field.text.c_str();
        nm.st = FValue.SystemTime();
        SendNotify(FHwnd, FNotify, nm.nmhdr, DTN_WMKEYDOWNW);
        Value v;
        // Only a valid and different value is applied, so a parent that ignores the key causes no
        // notification.
        if (Value::FromSystemTime(nm.st, v) && !(v == FValue))
            Apply(v);
    }

    // ---- Notifications ----
    void NotifySimple(UINT code) {
        // A notification that is only a header, such as NM_SETFOCUS, DTN_DROPDOWN or DTN_CLOSEUP.
        NMHDR nm{};
        SendNotify(FHwnd, FNotify, nm, code);
    }

    void NotifyChange() {
        NMDATETIMECHANGE nm{};
        // GDT_NONE when the box is cleared, with st left zeroed; otherwise the current value.
        nm.dwFlags = ShowNone() && !FChecked ? GDT_NONE : GDT_VALID;
        if (nm.dwFlags == GDT_VALID)
            nm.st = FValue.SystemTime();
        SendNotify(FHwnd, FNotify, nm.nmhdr, DTN_DATETIMECHANGE);
    }

    // ---- The drop-down calendar ----
    void DropDown() {
        // Already open: nothing happens.
        if (FDropped)
            return;
        CommitTyped();
        // A non-activating topmost popup owned by the picker, so the picker's window stays active
        // while the calendar is shown.
        FMonthCal = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, MONTHCAL_CLASSW, u"",
                                    WS_POPUP | WS_BORDER, 0, 0, 0, 0, FHwnd, nullptr, nullptr, nullptr);
        // If creation fails nothing changes and the picker stays closed.
        if (!FMonthCal)
            return;
        // Font and colors from DTM_SETMCFONT and DTM_SETMCCOLOR are replayed, since each drop-down
        // creates a new calendar.
        if (FMcFont)
            SendMessageW(FMonthCal, WM_SETFONT, reinterpret_cast<WPARAM>(FMcFont), FALSE);
        for (int i = 0; i <= MCSC_TRAILINGTEXT; ++i)
            if (FMcColors[i] != CLR_INVALID)
                SendMessageW(FMonthCal, MCM_SETCOLOR, static_cast<WPARAM>(i),
                             static_cast<LPARAM>(FMcColors[i]));
        // The picker's range and current date are passed on, so the calendar opens on the value
        // within the same limits.
        SYSTEMTIME range[2]{};
        DTMGetRange(range);
        SendMessageW(FMonthCal, MCM_SETRANGE, FRangeFlags, reinterpret_cast<LPARAM>(range));
        SYSTEMTIME date = DayToSystemTime(FValue.Day());
        SendMessageW(FMonthCal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
        RECT need{};
        SendMessageW(FMonthCal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
        RECT window{};
        GetWindowRect(FHwnd, &window);
        // The calendar's minimum size plus two pixels each way; with DTS_RIGHTALIGN its right edge
        // meets the picker's.
        int width = need.right + 2, height = need.bottom + 2;
        int left = (Style() & DTS_RIGHTALIGN) ? window.right - width : window.left;
        // The calendar opens below the field; when the work area ends before it does, it opens above,
        // and it is kept inside the work area sideways.
        int top = window.bottom;
        RECT work{};
        if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
            // E.g. picker bottom 700, height 180, work-area bottom 800: 880 passes the end, so the
            // top becomes the picker's top minus 180, but never above the work area.
            if (top + height > work.bottom)
                top = std::max<int>(window.top - height, work.top);
            // Sideways the calendar is pushed left to end at the work area's right edge, then
            // right to start at its left edge.
            left = std::max<int>(std::min<int>(left, work.right - width), work.left);
        }
        SetWindowPos(FMonthCal, HWND_TOPMOST, left, top, width, height, SWP_NOACTIVATE);
        FDropped = true;
        // Cleared so that only a day picked in this drop-down counts in CloseUp.
        FCalendarPicked = false;
        Invalidate();
        // The parent may restyle or resize the calendar before it shows.
        NotifySimple(DTN_DROPDOWN);
        // The parent's DTN_DROPDOWN handler may have closed the calendar; then nothing is shown.
        if (!FDropped || !FMonthCal)
            return;
        ShowWindow(FMonthCal, SW_SHOWNOACTIVATE);
        // The capture brings clicks outside the calendar to WMLButtonDown, which closes it.
        SetCapture(FHwnd);
    }

    // Closes the calendar; with apply, the day picked in it (or its selection) becomes the date.
    void CloseUp(bool apply) {
        // FClosing stops re-entry from the capture and focus messages that releasing and
        // destroying the calendar send.
        if (!FDropped || FClosing)
            return;
        FClosing = true;
        int day = FValue.Day();
        bool picked = false;
        // A day picked with the mouse wins over the calendar's current selection.
        if (FCalendarPicked) {
            day = FCalendarDay;
            picked = true;
        } else if (apply) {
            SYSTEMTIME st{};
            if (SendMessageW(FMonthCal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)) &&
                SystemTimeToDay(st, day))
                picked = true;
        }
        FDropped = false;
        HWND calendar = FMonthCal;
        FMonthCal = nullptr;
        // Capture is released before the calendar goes, whichever of the two held it.
        if (GetCapture() == FHwnd || GetCapture() == calendar)
            ReleaseCapture();
        DestroyWindow(calendar);
        FClosing = false;
        Invalidate();
        // DTN_CLOSEUP comes after the calendar is gone, so DTM_GETMONTHCAL answers null in it, and
        // before any change notification.
        NotifySimple(DTN_CLOSEUP);
        if (apply && picked) {
            Value v = FValue;
            // Only the date changes and the time of day is kept; Apply notifies if the value
            // differs.
            v.SetDay(day);
            Apply(v);
        }
    }

    COLORREF McColor(int which) const {
        // Colors never set fall back to one system color per MCSC_ index; callers have already
        // bounded which.
        if (FMcColors[which] != CLR_INVALID)
            return FMcColors[which];
        static const int defaults[] = {COLOR_WINDOW,      COLOR_WINDOWTEXT, COLOR_ACTIVECAPTION,
                                       COLOR_CAPTIONTEXT, COLOR_WINDOW,     COLOR_GRAYTEXT};
        return GetSysColor(defaults[which]);
    }

    // ---- DTS_APPCANPARSE ----
    void BeginUserString(const String& start) {
        // Only one edit exists at a time.
        if (FEdit)
            return;
        // A half-typed year is committed so the starting text shows the real value.
        CommitTyped();
        Layout layout = MakeLayout();
        RECT r = layout.text;
        // F2 passes an empty start and gets the whole current text, all selected; a typed
        // character starts the text alone with the caret after it.
        String text = start.empty() ? Text() : start;
        FEdit =
            CreateWindowExW(0, EditClassName, text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left,
                            r.top, r.right - r.left, r.bottom - r.top, FHwnd, nullptr, nullptr, nullptr);
        // If the edit cannot be created the picker goes on as before.
        if (!FEdit)
            return;
        SendMessageW(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
        // The edit is subclassed: UserEditProc routes its messages through EditKey, which passes
        // everything it does not take to the saved FEditProc.
        FEditProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(FEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DateTime::UserEditProc)));
        if (start.empty())
            SendMessageW(FEdit, EM_SETSEL, 0, -1);
        else
            SendMessageW(FEdit, EM_SETSEL, static_cast<WPARAM>(text.size()),
                         static_cast<LPARAM>(text.size()));
        // The picker's WMKillFocus sees focus going to FEdit and keeps the edit open.
        SetFocus(FEdit);
    }

    // With accept, the parent parses the text (DTN_USERSTRING) and its answer is taken.
    void EndUserString(bool accept) {
        // FEnding stops re-entry: taking focus back and destroying the edit send it WM_KILLFOCUS,
        // which calls here again; after WMDestroy nothing happens at all.
        if (!FEdit || FEnding || FDestroying)
            return;
        FEnding = true;
        // The text is read before the edit is destroyed.
        String text = WindowText(FEdit);
        HWND edit = FEdit;
        bool hadFocus = GetFocus() == edit;
        // Focus returns to the picker only when the edit had it, so a click elsewhere keeps its
        // focus.
        if (hadFocus)
            SetFocus(FHwnd);
        FEdit = nullptr;
        DestroyWindow(edit);
        FEnding = false;
        // A cancel ends here: value and check state stay and no notification is sent.
        if (!accept)
            return;
        NMDATETIMESTRINGW nm{};
        nm.pszUserString = text.c_str();
        nm.st = FValue.SystemTime();
        // dwFlags starts as GDT_ERROR, so a parent that does not answer leaves the value as it
        // was.
        nm.dwFlags = static_cast<DWORD>(GDT_ERROR);
        SendNotify(FHwnd, FNotify, nm.nmhdr, DTN_USERSTRINGW);
        // GDT_NONE clears the check box when DTS_SHOWNONE gives one; without it GDT_NONE changes
        // nothing.
        if (nm.dwFlags == GDT_NONE && ShowNone()) {
            if (FChecked)
                SetChecked(false);
            return;
        }
        Value v;
        // GDT_VALID with a date or time that does not convert is ignored in the same way.
        if (nm.dwFlags == GDT_VALID && Value::FromSystemTime(nm.st, v))
            Apply(v);
        Invalidate();
    }

    static String WindowText(HWND hwnd) {
        int length = GetWindowTextLengthW(hwnd);
        // One extra character for the terminator; the string is then cut to what was copied, or to
        // empty when nothing was.
        String text(static_cast<size_t>(length) + 1, u'\0');
        int copied = GetWindowTextW(hwnd, text.data(), length + 1);
        text.resize(static_cast<size_t>(std::max(0, copied)));
        return text;
    }

    static LRESULT UserEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
        // The state is found through the edit's parent, the picker; without it, or before the
        // original procedure is saved, the edit falls back to DefWindowProcW.
        HWND picker = GetParent(edit);
        DateTime* state = picker ? GetState<DateTime>(picker) : nullptr;
        if (!state || !state->EditProc())
            return DefWindowProcW(edit, message, wParam, lParam);
        return state->EditKey(edit, state->EditProc(), message, wParam, lParam);
    }

    // ---- Layout and painting ----
    Layout MakeLayout() const {
        Layout l;
        RECT client{};
        GetClientRect(FHwnd, &client);
        // The button is as wide as a vertical scroll bar and spans the client's height at the
        // right; the text area ends where it starts.
        int buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
        l.text = client;
        l.button = RECT{client.right - buttonWidth, client.top, client.right, client.bottom};
        l.text.right = l.button.left;
        // The up-down part is split at the middle, the upper half being Up.
        if (UpDown()) {
            int middle = (client.top + client.bottom) / 2;
            l.up = RECT{l.button.left, client.top, l.button.right, middle};
            l.down = RECT{l.button.left, middle, l.button.right, client.bottom};
        }
        if (ShowNone()) {
            // The check box is 13 pixels square, smaller when the client is shorter, and centred
            // vertically; the text starts two pixels after it.
            int box = std::min<int>(13, client.bottom - client.top);
            int top = (client.top + client.bottom - box) / 2;
            l.checkBox = RECT{client.left + 2, top, client.left + 2 + box, top + box};
            l.text.left = l.checkBox.right + 2;
        }
        // A DC is taken only to measure field text with the control's font.
        HDC dc = GetDC(FHwnd);
        {
            SelectGuard font(dc, ControlFont(FFont));
            int x = l.text.left + 2;
            std::vector<int> widths;
            int total = 0;
            for (size_t i = 0; i < FFields.size(); ++i) {
                // Measuring calls FieldText, so every layout, on each paint and click, asks the
                // parent for callback text and width again.
                String text = FieldText(i);
                SIZE size{};
                GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
                if (FFields[i].kind == FieldKind::Callback)
                    size.cx = std::max<LONG>(size.cx, CallbackWidth(FFields[i]));
                widths.push_back(size.cx);
                total += size.cx;
            }
            // Right alignment moves the fields to end two pixels before the button, but never
            // starts them left of the usual position.
            if (Style() & DTS_RIGHTALIGN)
                x = std::max<int>(x, l.text.right - 2 - total);
            // Fields lie edge to edge, literals included, so layout.fields[i] matches FFields[i].
            for (int width : widths) {
                l.fields.push_back(RECT{x, l.text.top, x + width, l.text.bottom});
                x += width;
            }
        }
        ReleaseDC(FHwnd, dc);
        return l;
    }

    // The widest text the parent says a callback field can show.
    LONG CallbackWidth(const Field& field) const {
        // The parent answers DTN_FORMATQUERY in szMax; left unanswered it stays 0 and the measured
        // text decides the width.
        NMDATETIMEFORMATQUERYW nm{};
        nm.pszFormat = field.text.c_str();
        SendNotify(FHwnd, FNotify, nm.nmhdr, DTN_FORMATQUERYW);
        return nm.szMax.cx;
    }

    ButtonPart PartAt(const Layout& l, POINT pt) const {
        // With DTS_UPDOWN, any point in the button outside the upper half counts as Down.
        if (!PtInRect(&l.button, pt))
            return ButtonPart::None;
        if (!UpDown())
            return ButtonPart::DropDown;
        return PtInRect(&l.up, pt) ? ButtonPart::Up : ButtonPart::Down;
    }

    void Paint(HDC dc) {
        Layout l = MakeLayout();
        RECT client{};
        GetClientRect(FHwnd, &client);
        bool enabled = IsWindowEnabled(FHwnd) != FALSE;
        // Enabled, the background brush comes from ControlColor with WM_CTLCOLOREDIT; disabled, it
        // is the button face.
        HBRUSH background = enabled ? ControlColor(FHwnd, GetParent(FHwnd), dc, WM_CTLCOLOREDIT)
                                    : GetSysColorBrush(COLOR_BTNFACE);
        // Read after ControlColor, so the DC's text color at that point is the one used for normal
        // fields.
        COLORREF textColor = GetTextColor(dc);
        FillRect(dc, &client, background);
        SelectGuard font(dc, ControlFont(FFont));
        SetBkMode(dc, TRANSPARENT);
        bool focused = GetFocus() == FHwnd;
        // Everything is gray when disabled or when the check box is cleared, and a gray picker
        // shows no selected field.
        bool grayed = !enabled || (ShowNone() && !FChecked);
        for (size_t i = 0; i < FFields.size(); ++i) {
            RECT rect = l.fields[i];
            String text = FieldText(i);
            // The highlight appears only with focus and while the calendar is closed.
            bool selected = focused && !grayed && static_cast<int>(i) == FSelected && !FDropped;
            if (selected) {
                FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, grayed ? GetSysColor(COLOR_GRAYTEXT) : textColor);
            }
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        PaintParts(dc, l, enabled);
    }

    // The check box, the drop-down button and the up-down part, themed or classic.
    void PaintParts(HDC dc, const Layout& l, bool enabled) {
        // Each part uses its visual-style class when PaintTheme yields a theme, and the classic
        // frame control otherwise.
        bool themed = GetSystemSettings().themesActive;
        if (ShowNone()) {
            PaintTheme button(FHwnd, u"BUTTON", themed);
            if (button) {
                int state = FChecked ? (enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                                     : (enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
                DrawThemeBackground(button, dc, BP_CHECKBOX, state, &l.checkBox, nullptr);
            } else {
                RECT box = l.checkBox;
                UINT state = DFCS_BUTTONCHECK | (FChecked ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE);
                DrawFrameControl(dc, &box, DFC_BUTTON, state);
            }
        }
        // An up-down picker draws its two arrows and stops here: it has no drop-down button.
        if (UpDown()) {
            PaintTheme spin(FHwnd, u"SPIN", themed);
            if (spin) {
                DrawThemeBackground(spin, dc, SPNP_UP, enabled ? UPS_NORMAL : UPS_DISABLED, &l.up, nullptr);
                DrawThemeBackground(spin, dc, SPNP_DOWN, enabled ? DNS_NORMAL : DNS_DISABLED, &l.down,
                                    nullptr);
            } else {
                RECT up = l.up, down = l.down;
                UINT inactive = enabled ? 0 : DFCS_INACTIVE;
                DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | inactive);
                DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | inactive);
            }
            return;
        }
        PaintTheme combo(FHwnd, u"COMBOBOX", themed);
        if (combo) {
            // The drop-down button shows pressed while the calendar is open.
            int state = !enabled ? CBXS_DISABLED : FDropped ? CBXS_PRESSED : CBXS_NORMAL;
            DrawThemeBackground(combo, dc, CP_DROPDOWNBUTTON, state, &l.button, nullptr);
        } else {
            RECT rect = l.button;
            UINT state = DFCS_SCROLLCOMBOBOX | (FDropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                         (enabled ? 0 : DFCS_INACTIVE);
            DrawFrameControl(dc, &rect, DFC_SCROLL, state);
        }
    }

    // The picker window itself.
    HWND FHwnd;
    HWND FNotify; // the window notifications go to: the parent given at creation
    HFONT FFont = nullptr;
    Value FValue;
    bool FChecked = true; // with DTS_SHOWNONE: the check box is set (the value counts)
    // The format the current fields were parsed from.
    String FFormat;
    bool FCustomFormat = false; // DTM_SETFORMAT gave a format; otherwise the styles choose it
    std::vector<Field> FFields;
    int FSelected = -1; // the field keys go to
    int FPending = -1;  // a first digit waiting for a second in the selected field
    String FTyped;      // digits of a year typed so far
    // GDTR_MIN and GDTR_MAX: which of FMin and FMax are in force.
    DWORD FRangeFlags = 0;
    int FMin = 0; // the range, as whole days
    int FMax = 0;
    HWND FMonthCal = nullptr; // the calendar, while dropped down
    bool FDropped = false;
    // Set while CloseUp runs, so the capture changes it causes start no second close.
    bool FClosing = false;
    bool FCalendarPicked = false; // a day was picked in the calendar, FCalendarDay
    int FCalendarDay = 0;
    HFONT FMcFont = nullptr;
    // One entry per MCSC_ index; CLR_INVALID means not set.
    COLORREF FMcColors[MCSC_TRAILINGTEXT + 1]{};
    HWND FEdit = nullptr; // the edit of DTS_APPCANPARSE, while the user types text
    // The edit's own procedure, saved when it was subclassed.
    WNDPROC FEditProc = nullptr;
    // Set while EndUserString takes the edit down, to ignore the calls that causes.
    bool FEnding = false;
    // Set by WMDestroy; from then on EndUserString does nothing.
    bool FDestroying = false;
};

LRESULT DateTimeWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // ControlState gives the window's state, creating it with the creating parent as the
    // notification target; a null state sends the message to DefWindowProcW.
    DateTime* control = ControlState<DateTime>(hwnd, message, [&] {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        return new DateTime(hwnd, create ? create->hwndParent : nullptr);
    });
    if (!control)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // lParam read as a SYSTEMTIME pointer, used only by the DTM_ cases below.
    auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
    switch (message) {
    case WM_CREATE:
        control->WMCreate();
        return 0;
    case WM_DESTROY:
        control->WMDestroy();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_STYLECHANGED:
        control->StyleChanged();
        return 0;
    case WM_GETDLGCODE:
        // Arrows and characters stay with the picker inside a dialog instead of moving between
        // controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
        // Nonzero tells the system the background is erased; Paint fills it.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        control->WMPaint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
        return 0;
    case WM_ENABLE:
        // Disabling cancels an open calendar and the parse edit, as hiding does.
        if (!wParam)
            control->Hidden();
        control->Invalidate();
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam)
            control->Hidden();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
        // A hide through SetWindowPos is caught here as well.
        if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW))
            control->Hidden();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        control->WMSetFont(reinterpret_cast<HFONT>(wParam), lParam != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(control->WMGetFont());
    case WM_GETTEXT:
        return control->WMGetText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return control->WMGetTextLength();
    case WM_SETFOCUS:
        control->WMSetFocus();
        return 0;
    case WM_KILLFOCUS:
        control->WMKillFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (control->WMKeyDown(static_cast<int>(wParam)))
            return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up open and close the calendar; other system keys are the system's.
        if ((wParam == VK_DOWN || wParam == VK_UP) && control->WMKeyDown(static_cast<int>(wParam)))
            return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
        control->WMChar(static_cast<Char>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A double-click arrives as WM_LBUTTONDBLCLK and is handled as another press, so a quick
        // second click acts again.
        control->WMLButtonDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        control->WMLButtonUp(PointOf(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        control->WMCaptureChanged(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY:
        return control->WMNotify(reinterpret_cast<const NMHDR*>(lParam));
    // The private close message posted by WMNotify after a calendar pick.
    case DateTime::PickerCloseUp:
        control->PickerCloseUpMessage(wParam != 0);
        return 0;
    case DTM_GETSYSTEMTIME:
        return control->DTMGetSystemTime(st);
    case DTM_SETSYSTEMTIME:
        return control->DTMSetSystemTime(static_cast<DWORD>(wParam), st);
    case DTM_GETRANGE:
        return control->DTMGetRange(st);
    case DTM_SETRANGE:
        return control->DTMSetRange(static_cast<DWORD>(wParam), st);
    case DTM_SETFORMATW:
        return control->DTMSetFormat(reinterpret_cast<LPCWSTR>(lParam));
    case DTM_SETMCCOLOR:
        return control->DTMSetMcColor(static_cast<int>(wParam), static_cast<COLORREF>(lParam));
    case DTM_GETMCCOLOR:
        return control->DTMGetMcColor(static_cast<int>(wParam));
    case DTM_GETMONTHCAL:
        return reinterpret_cast<LRESULT>(control->DTMGetMonthCal());
    case DTM_SETMCFONT:
        control->DTMSetMcFont(reinterpret_cast<HFONT>(wParam), lParam != 0);
        return 0;
    case DTM_GETMCFONT:
        return reinterpret_cast<LRESULT>(control->DTMGetMcFont());
    default:
        // Other DTM_ messages are traced and passed on.
        if (message >= DTM_FIRST && message <= DTM_LAST)
            ZFIXME(TraceDateTime, "message %#x is not handled", message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterDateTimeClass() {
    // CS_GLOBALCLASS makes the class usable from any module of the process; CS_DBLCLKS is why
    // WM_LBUTTONDBLCLK reaches the window procedure.
    RegisterControlClass(DATETIMEPICK_CLASSW, DateTimeWndProc, CS_DBLCLKS | CS_GLOBALCLASS);
}

} // namespace win32::controls
