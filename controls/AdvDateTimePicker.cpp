// The styled date-time picker: the flat base with automatic field moving, and the picker with its time
// part and caption label.
#include "controls/AdvDateTimePicker.h"

#include "platform/framework/Forms.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"

using namespace AdvDateTimePicker;

// TCustomDateTimePicker is registered with no published properties; the picker's table names each
// property and event that form descriptions carry, with the default each one declares.
DEFINE_CLASS(TCustomDateTimePicker)
DEFINE_CLASS(TAdvDateTimePicker, PROPERTY(AutoTab).Default(false), PROPERTY(AutoTabToNext).Default(true),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(ButtonColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorDown).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorDown).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(Kind).Default(dkDateTime), PROPERTY(MetroStyle).Default(false), PROPERTY(TimeFormat),
             PROPERTY(LabelCaption), PROPERTY(LabelPosition).Default(lpLeftTop),
             PROPERTY(LabelMargin).Default(4), PROPERTY(LabelTransparent).Default(false),
             PROPERTY(LabelAlwaysEnabled).Default(false), PROPERTY(FocusLabel).Default(false),
             PROPERTY(LabelFont), PROPERTY(NullDateIsToday).Default(false), PROPERTY(Version),
             EVENT(OnTimeChange), EVENT(OnLabelClick), EVENT(OnLabelDblClick))

namespace {

// "DTPShiftFocus": posted by a picker to itself after a typed digit, once the digit is in.
UINT ShiftFocusMessage() {
    // The id is registered on the first call and kept in a static for later calls; registration
    // yields 0 when it fails, which is why WndProc also tests for a non-zero id.
    static const UINT message = RegisterWindowMessageW(u"DTPShiftFocus");
    return message;
}

struct DateParts {
    Word year = 0, month = 0, day = 0;
};

// Splits only the day part of a value into year, month and day, so the value before a typed digit
// can be compared field by field with the value after it.
DateParts DecodeDay(TDateTime value) {
    DateParts parts;
    DecodeDate(value, parts.year, parts.month, parts.day);
    return parts;
}

// Matches the given lower-case letter or its upper-case form, e.g. 'm' - 'a' + 'A' gives 'M'; the
// letter passed must be lower case for the sum to hold.
bool IsLetter(Char c, Char letter) {
    return c == letter || c == letter - u'a' + u'A';
}

} // namespace

// After the first call has registered the class, later calls return at once.
void AdvDateTimePickerStartup() {
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterClasses({TAdvDateTimePicker::StaticClass()});
}

// Returns the label's top-left corner for a position. Example: control (100,50)-(200,71), label
// 40x13, margin 4, text width 36, border 2: lpLeftTop gives (60,50), lpTopLeft gives (100,33),
// lpBottomLeft gives (100,75), lpLeftBottom gives (60,58).
TPoint AdvDateTimePicker::LabelPlace(TLabelPosition position, const TRect& control, TPoint labelSize,
                                     Integer margin, Integer textWidth, Integer border) {
    const Integer width = control.Right - control.Left, height = control.Bottom - control.Top;
    const Integer labelWidth = labelSize.X, labelHeight = labelSize.Y;
    // Centred on each other, whichever of the two is the larger.
    const Integer middle = labelHeight < height ? control.Top + (height - border - labelHeight) / 2
                                                : control.Top - (border + labelHeight - height) / 2;
    // Example: width 100 and label width 40 gives 100 + 30 = 130.
    const Integer centre = width > labelWidth ? control.Left + (width - labelWidth) / 2
                                              : control.Left - (labelWidth - width) / 2;
    const Integer above = control.Top - labelHeight - margin;
    const Integer below = control.Bottom + margin;
    const Integer bottomAligned = control.Bottom - labelHeight;
    switch (position) {
    case lpLeftTop:
        // Left-hand places step back by the caption's measured text width, not by the label's own
        // width.
        return TPoint(control.Left - textWidth - margin, control.Top);
    case lpLeftCenter:
        return TPoint(control.Left - textWidth - margin, middle);
    case lpLeftBottom:
        return TPoint(control.Left - textWidth - margin, bottomAligned);
    case lpTopLeft:
        return TPoint(control.Left, above);
    case lpBottomLeft:
        return TPoint(control.Left, below);
    case lpLeftTopLeft:
        // The "Left" variants step back only by the margin, so the label's left edge starts margin
        // pixels before the control.
        return TPoint(control.Left - margin, control.Top);
    case lpLeftCenterLeft:
        return TPoint(control.Left - margin, middle);
    case lpLeftBottomLeft:
        return TPoint(control.Left - margin, bottomAligned);
    case lpTopCenter:
        return TPoint(centre, above);
    case lpBottomCenter:
        return TPoint(centre, below);
    case lpRightTop:
        return TPoint(control.Right + margin, control.Top);
    case lpRightCenter:
        return TPoint(control.Right + margin, middle);
    case lpRighBottom:
        return TPoint(control.Right + margin, bottomAligned);
    case lpTopRight:
        // Right-aligned places put the label's right edge on the control's right edge.
        return TPoint(control.Right - labelWidth, above);
    case lpBottomRight:
        return TPoint(control.Right - labelWidth, below);
    }
    // A position that none of the cases names falls back to the control's top-left corner.
    return TPoint(control.Left, control.Top);
}

// ---- TCustomDateTimePicker ----

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* owner) : TFlatDateTimePicker(owner) {
    // The base picker starts flat, without 3D edges and without a frame border.
    SetDoubleBuffered(true);
    SetParentCtl3D(false);
    SetCtl3D(false);
    FFrame.borderStyle = bsNone;
    FFrame.borderColor = 0;
}

// A posted Right-arrow key-down makes the window class move to its next field; posting it queues
// it behind the message being handled.
void TCustomDateTimePicker::PostNextField() {
    if (HandleAllocated())
        PostMessageW(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
}

// WM_NEXTDLGCTL with both parameters 0 moves the form's focus to the next control in tab order;
// hidden or handle-less pickers do nothing.
void TCustomDateTimePicker::FocusNextControl() {
    if (!HandleAllocated() || !IsWindowVisible(Handle()))
        return;
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form->HandleAllocated())
        SendMessageW(form->Handle(), WM_NEXTDLGCTL, 0, 0);
}

// Compares the time after a typed digit with Fh, Fm and Fs saved in KeyPress. No change keeps the
// field. When only the seconds changed and FAutoTabToNext is set, focus leaves the control; every
// other change moves to the next field. Milliseconds are not compared.
void TCustomDateTimePicker::AutoTabTime() {
    if (Kind() != dtkTime)
        return;
    Word h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(TDateTimePicker::DateTime(), h, m, s, ms);
    if (h == Fh && m == Fm && s == Fs)
        return;
    if (h == Fh && m == Fm && FAutoTabToNext)
        FocusNextControl();
    else
        PostNextField();
}

// Only time pickers save the time here; a date's fields are saved by the derived picker's WndProc
// on WM_CHAR.
void TCustomDateTimePicker::KeyPress(Char& key) {
    const bool digit = key >= u'0' && key <= u'9';
    if (digit && FAutoTab && Kind() == dtkTime)
        DecodeTime(TDateTimePicker::DateTime(), Fh, Fm, Fs, Fms);
    TFlatDateTimePicker::KeyPress(key);
    // The message is posted rather than handled now, so AutoTabTime runs only after the window
    // class has taken the digit in.
    if (digit && FAutoTab && HandleAllocated())
        PostMessageW(Handle(), ShiftFocusMessage(), 0, 0);
}

void TCustomDateTimePicker::WndProc(TMessage& message) {
    // The base handler runs first, then the field move is decided on the value it leaves.
    if (message.Msg == ShiftFocusMessage() && message.Msg != 0) {
        TFlatDateTimePicker::WndProc(message);
        AutoTabTime();
        return;
    }
    switch (message.Msg) {
    case WM_SETFOCUS:
        TFlatDateTimePicker::WndProc(message);
        // The first field takes the input: a press at its left edge selects it.
        if (FAutoTab && HandleAllocated()) {
            FSelectingFirstField = true;
            PostMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                         ShowCheckbox() ? MAKELPARAM(24, 2) : MAKELPARAM(2, 2));
        }
        return;
    case WM_LBUTTONDOWN:
        // That press is the window class's only: no release follows it, so the control neither takes
        // the mouse nor reports a click.
        if (FSelectingFirstField) {
            // The flag is cleared first, so every later press takes the normal path below.
            FSelectingFirstField = false;
            DefaultHandler(message);
            return;
        }
        TFlatDateTimePicker::WndProc(message);
        return;
    case WM_GETDLGCODE: {
        TFlatDateTimePicker::WndProc(message);
        // A grid's editor keeps the Tab that moves between its parts: the time part takes Tab and the
        // date part Shift+Tab; the other way round the form moves the focus.
        if (FGridTabhandling) {
            // GetKeyState sets the high bit while the key is down, which makes the value negative.
            const bool shift = GetKeyState(VK_SHIFT) < 0;
            // Example: the time part without Shift gives true != false and wants Tab; the date
            // part with Shift gives false != true and wants it too.
            if (FIsTimePicker != shift)
                message.Result |= DLGC_WANTTAB;
        }
        return;
    }
    case WM_NCPAINT:
        TFlatDateTimePicker::WndProc(message);
        NCPaint();
        // A result of 0 reports the non-client paint as handled after the frame has been drawn
        // over the base's.
        message.Result = 0;
        return;
    default:
        TFlatDateTimePicker::WndProc(message);
        return;
    }
}

// Draws the flat outline only without 3D edges, then the frame borders when a themed picker is
// disabled without its own disabled border, or when a focus colour applies or a border colour is
// set; both tests can draw the borders twice.
void TCustomDateTimePicker::NCPaint() {
    if (!HandleAllocated())
        return;
    if (!Ctl3D()) {
        HDC dc = GetWindowDC(Handle());
        FFrame.DrawFlatOutline(dc, false);
        ReleaseDC(Handle(), dc);
    }
    if (!Enabled() && FFrame.isThemed && !FFrame.disabledBorder)
        FFrame.DrawBorders(Metro());
    if ((FFrame.focusBorderColor != clNone && Focused()) || FFrame.borderColor != clNone)
        FFrame.DrawBorders(Metro());
}

void TCustomDateTimePicker::WMPaint(TMessage& message) {
    // The window class paints the fields itself, into the given DC or its own; the picker's only
    // children are windows (the time part), which paint themselves.
    DefaultHandler(message);
    // Extra painting happens only on Vista or later, with a handle, and only for a flat or Metro
    // picker.
    if ((Ctl3D() && !Metro()) || !IsVistaOrLater() || !HandleAllocated())
        return;
    HDC dc = GetWindowDC(Handle());
    if (Metro() && Kind() != dtkTime) {
        // Metro date pickers get a 4-pixel button strip and a painted drop-down button; time
        // pickers have no drop-down.
        FFrame.FillButtonStrip(dc, 4);
        FFrame.PaintButton(dc);
    }
    if (!Ctl3D())
        FFrame.DrawFlatOutline(dc, !FFrame.ThemeActive());
    ReleaseDC(Handle(), dc);
    // The borders are drawn after the window DC has been released.
    FFrame.DrawBorders(Metro());
}

void TCustomDateTimePicker::CMMouseEnter(TMessage& message) {
    TFlatDateTimePicker::CMMouseEnter(message);
    // Borders are redrawn only when the frame reports the mouse entering as a change.
    if (!FFrame.MouseEnter())
        return;
    FFrame.DrawBorders(Metro());
    if (FFrame.isWinXP)
        Invalidate();
}

void TCustomDateTimePicker::CMMouseLeave(TMessage& message) {
    TFlatDateTimePicker::CMMouseLeave(message);
    if (FFrame.MouseLeave())
        FFrame.DrawBorders(Metro());
    // Unlike entering, leaving invalidates the XP frame whether or not MouseLeave reported a
    // change.
    if (FFrame.isWinXP)
        Invalidate();
}

// ---- TAdvDateTimePicker ----

TAdvDateTimePicker::TAdvDateTimePicker(TComponent* owner)
    : TCustomDateTimePicker(owner), FLabelFont(std::make_unique<TFont>()) {
    // The full picker differs from its base: a single border and 3D edges; changing the label font
    // repositions and restyles the label.
    FFrame.borderStyle = bsSingle;
    SetCtl3D(true);
    FLabelFont->OnChange = [this](TObject*) { UpdateLabel(); };
}

TAdvDateTimePicker::~TAdvDateTimePicker() {
    // The label is created without an owner, so the picker detaches it from its parent and deletes
    // it here.
    if (FLabel != nullptr) {
        FLabel->SetParent(nullptr);
        delete FLabel;
        FLabel = nullptr;
    }
    delete FTimePicker;
    FTimePicker = nullptr;
}

void TAdvDateTimePicker::Notification(TComponent* component, TOperation operation) {
    TCustomDateTimePicker::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Clearing the pointers when the label or time part is destroyed elsewhere keeps later calls
    // from touching freed objects.
    if (component == FLabel)
        FLabel = nullptr;
    if (component == FTimePicker)
        FTimePicker = nullptr;
}

// ---- Value ----

TDateTime TAdvDateTimePicker::DateTime() {
    // Writes the time part's hours, minutes and seconds onto the picker's own whole day, dropping
    // milliseconds. Example: own value 45000.25 with 14:30 in the time part becomes 45000 +
    // 14.5/24.
    if (FTimePicker != nullptr) {
        Word h = 0, m = 0, s = 0, ms = 0;
        DecodeTime(FTimePicker->TDateTimePicker::DateTime(), h, m, s, ms);
        TDateTimePicker::SetDateTime(
            static_cast<double>(static_cast<long long>(TDateTimePicker::DateTime())) +
            EncodeTime(h, m, s, 0));
    }
    return TDateTimePicker::DateTime();
}

void TAdvDateTimePicker::SetDateTime(TDateTime value) {
    Word h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(value, h, m, s, ms);
    // Truncating through long long keeps the whole day; negative values are cut toward zero.
    TDateTime day = static_cast<double>(static_cast<long long>(value));
    TDateTime own = day;
    // Example: value 0.5 with FNullDateIsToday gives the picker today at 12:00, while the time
    // part below still gets day 0 at 12:00.
    if (day == 0 && FNullDateIsToday)
        own = ::Date();
    TDateTimePicker::SetDateTime(own + EncodeTime(h, m, s, 0));
    // The time part is created on demand so a value set before it exists still reaches it.
    if (FKind == dkDateTime) {
        CreateTimePicker();
        if (FTimePicker != nullptr)
            FTimePicker->TDateTimePicker::SetDateTime(day + EncodeTime(h, m, s, 0));
    }
    if (ShowCheckbox())
        FollowCheckBox();
}

void TAdvDateTimePicker::SetDate(TDateTime value) {
    Word h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(DateTime(), h, m, s, ms);
    // Keeps the current merged time and replaces only the day.
    SetDateTime(static_cast<double>(static_cast<long long>(value)) + EncodeTime(h, m, s, 0));
}

TDateTime TAdvDateTimePicker::Time() const {
    // A combined picker answers with the time part's time, since that part is where the user edits
    // it.
    if (FKind == dkDateTime && FTimePicker != nullptr)
        return FTimePicker->TDateTimePicker::Time();
    return TDateTimePicker::Time();
}

void TAdvDateTimePicker::SetTime(TDateTime value) {
    TDateTimePicker::SetTime(value);
    TimePickerLayout();
}

void TAdvDateTimePicker::SetTimeFormat(const String& value) {
    if (FTimePicker != nullptr)
        FTimePicker->SetFormat(value);
    // The picker's own format takes the time format only when it shows a time alone.
    if (FKind == dkTime)
        SetFormat(value);
    FTimeFormat = value;
    TimePickerLayout();
}

void TAdvDateTimePicker::SetKind(TAdvDateTimeKind value) {
    // An equal kind returns at once; CreateWnd depends on this by setting FKind to dkDate before
    // reapplying the kind.
    if (FKind == value)
        return;
    FKind = value;
    // dkDateTime maps to the window class's date kind; the time then lives in the separate time
    // part.
    TDateTimePicker::SetKind(value == dkTime ? dtkTime : dtkDate);
    if (value == dkDateTime) {
        // The value is read before the time part exists and set again afterwards, so the new part
        // receives the current time.
        const TDateTime current = DateTime();
        CreateTimePicker();
        SetDateTime(current);
    }
    TimePickerLayout();
}

void TAdvDateTimePicker::SetAutoTab(bool value) {
    TCustomDateTimePicker::SetAutoTab(value);
    // The time part always follows the picker's auto-tab settings and tab stop.
    if (FTimePicker != nullptr)
        FTimePicker->SetAutoTab(value);
}

void TAdvDateTimePicker::SetAutoTabToNext(bool value) {
    TCustomDateTimePicker::SetAutoTabToNext(value);
    if (FTimePicker != nullptr)
        FTimePicker->SetAutoTabToNext(value);
}

void TAdvDateTimePicker::SetTabStop(bool value) {
    TCustomDateTimePicker::SetTabStop(value);
    if (FTimePicker != nullptr)
        FTimePicker->SetTabStop(value);
}

void TAdvDateTimePicker::SetBorderStyle(TBorderStyle value) {
    TCustomDateTimePicker::SetBorderStyle(value);
    TimePickerLayout();
}

// ---- The time part ----

void TAdvDateTimePicker::CreateTimePicker() {
    // Creates the time part only for dkDateTime and only once.
    if (FKind != dkDateTime || FTimePicker != nullptr)
        return;
    FTimePicker = new TCustomDateTimePicker(this);
    // FreeNotification makes Notification clear FTimePicker when the part is destroyed.
    FTimePicker->FreeNotification(this);
    FTimePicker->FIsTimePicker = true;
    // While a form is being loaded in the designer the part gets no parent; TimePickerLayout sets
    // it later.
    if (!(ComponentState().Contains(csDesigning) && ComponentState().Contains(csLoading)))
        FTimePicker->SetParent(this);
    // It starts hidden at a fixed size; TimePickerLayout shows it and gives it its real bounds.
    FTimePicker->SetBounds(0, 0, 90, 17);
    FTimePicker->SetVisible(false);
    FTimePicker->SetEnabled(Enabled());
    FTimePicker->SetTabStop(TabStop());
    FTimePicker->TDateTimePicker::SetKind(dtkTime);
    FTimePicker->TDateTimePicker::SetDateTime(TDateTimePicker::DateTime());
    FTimePicker->OnChange = [this](TObject*) {
        // The picker's own value takes the new time first, so that every reader of it sees the change.
        DateTime();
        DoChange();
        if (OnTimeChange)
            OnTimeChange(this);
    };
    FTimePicker->OnClick = [this](TObject*) { DoClick(); };
    // Keys from the time part run the picker's own KeyDown, so the picker's key handlers see them
    // too.
    FTimePicker->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { TimePartKeyDown(key, shift); };
    FTimePicker->SetAutoTab(FAutoTab);
    FTimePicker->SetAutoTabToNext(FAutoTabToNext);
    // The time part shares the grid Tab handling; FIsTimePicker above makes it take Tab rather
    // than Shift+Tab.
    FTimePicker->FGridTabhandling = FGridTabhandling;
}

void TAdvDateTimePicker::TimePartKeyDown(Word& key, TShiftState shift) {
    KeyDown(key, shift);
}

void TAdvDateTimePicker::TimePickerLayout() {
    if (FTimePicker == nullptr)
        return;
    // The time the user gave the time part is the picker's before both take it again.
    const TDateTime value = DateTime();
    FTimePicker->SetParent(this);
    FTimePicker->SetColor(Color());
    FTimePicker->SetEnabled(Enabled() && (Checked() || !ShowCheckbox()));
    FTimePicker->SetVisible(FKind == dkDateTime);
    FTimePicker->TDateTimePicker::SetDateTime(value);
    FTimePicker->SetFormat(FTimeFormat);
    FTimePicker->Font()->Assign(Font());
    // A hidden time part (kind not dkDateTime) is destroyed, except while loading at run time; the
    // pointer is cleared before delete so Notification finds nothing to clear.
    if (!FTimePicker->Visible() &&
        !(ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning))) {
        TCustomDateTimePicker* part = FTimePicker;
        FTimePicker = nullptr;
        delete part;
        return;
    }
    // Measuring needs both windows, so layout waits for both handles; the first WMPaint runs it
    // again.
    if (!HandleAllocated() || !FTimePicker->HandleAllocated())
        return;
    // Wide enough for its text in the picker's font, with room for its up-down part.
    const String text = FTimePicker->Text();
    const String dateText = Text();
    RECT measure{0, 0, 1000, 255};
    RECT dateMeasure{0, 0, 1000, 255};
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(dc, dateText.c_str(), static_cast<int>(dateText.size()), &dateMeasure,
              DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    // 31 pixels beyond the text leave room for the up-down part; e.g. 49 pixels of text gives W =
    // 80.
    const Integer W = measure.right - measure.left + 31;
    const Integer I = 0; // no bevels on this platform
    Integer left = 0, top = 0, height = 0;
    if (IsVistaOrLater()) {
        if (IsComCtl6OrLater() && FFrame.ThemeActive()) {
            // Example: Width 200, W 80, themed and not Metro: left = 200 - 80 - 34 = 86, top 1,
            // height Height - 2.
            left = Width() - W - (Metro() ? 21 : 34) - I;
            top = 1;
            height = Height() - 2 - I;
        } else if (IsComCtl6OrLater()) {
            left = Width() - W - 21 - I;
            top = 2;
            height = Height() - 4 - I;
        } else {
            left = Width() - W - 23 - I;
            top = -2;
            height = Height() - I;
        }
    } else {
        left = Width() - W - 21;
        top = -2;
        height = Height();
    }
    // The time part sits beside the date's text, never over it: the date's fields start two pixels in
    // (after the check box when there is one). A picker too narrow for both parts where the table puts
    // them keeps the date, and the time part takes the room up to the date's button (where the window
    // class puts it), so that the time's text shows whole beside the time part's own button where it
    // fits; only what is left is cut.
    const Integer dateRight = (ShowCheckbox() ? 17 : 0) + 2 + (dateMeasure.right - dateMeasure.left) + 4;
    Integer right = left + W;
    // Example: left 60 < 76 moves left to 76; with the button at 179, right = max(140, min(156,
    // 179)) = 156, keeping W = 80.
    if (left < dateRight) {
        left = dateRight;
        const Integer buttonLeft = ClientWidth() - GetSystemMetrics(SM_CXVSCROLL);
        right = std::max(right, std::min(left + W, buttonLeft));
    }
    // Clamping left to right keeps the width from going negative.
    left = std::min(left, right);
    FTimePicker->SetBounds(left, top, right - left, height);
}

void TAdvDateTimePicker::FollowCheckBox() {
    // With a check box, the time part is enabled only while the picker is enabled and checked.
    if (FTimePicker != nullptr && ShowCheckbox())
        FTimePicker->SetEnabled(Enabled() && Checked());
}

void TAdvDateTimePicker::DoChange() {
    if (OnChange)
        OnChange(this);
}

void TAdvDateTimePicker::DoClick() {
    if (OnClick)
        OnClick(this);
}

void TAdvDateTimePicker::Change() {
    // The window class's change reports go through DoChange, the same path the time part's changes
    // take.
    DoChange();
}

// ---- Moving between the date fields ----

void TAdvDateTimePicker::AutoTabTime() {
    // A picker of time alone uses the hour, minute and second logic of the base.
    if (FKind == dkTime) {
        TCustomDateTimePicker::AutoTabTime();
        return;
    }
    // Compares day, month and year with Fd, Fmo and Fy saved on the digit's WM_CHAR.
    const DateParts now = DecodeDay(TDateTimePicker::DateTime());
    const bool dayChanged = now.day != Fd, monthChanged = now.month != Fmo, yearChanged = now.year != Fy;
    const String format = Format();
    if (!format.empty()) {
        // The format's last character names its last field; e.g. "dd/MM/yyyy" ends in 'y', so a
        // year change focuses the time part while a day change moves on to the month.
        const Char last = format.back();
        const bool lastFieldDone = (dayChanged && IsLetter(last, u'd')) ||
                                   (monthChanged && IsLetter(last, u'm')) ||
                                   (yearChanged && IsLetter(last, u'y'));
        if (lastFieldDone) {
            // With a format and no time part that can take the focus, finishing the last field
            // leaves the focus where it is.
            if (FTimePicker != nullptr && FTimePicker->CanFocus())
                FTimePicker->SetFocus();
        } else if (dayChanged || monthChanged || yearChanged) {
            PostNextField();
        }
        return;
    }
    // Without a format, the year is taken as the last field: a day or month change moves on, and a
    // year change leaves a date picker or focuses the time part.
    if (dayChanged || monthChanged) {
        PostNextField();
    } else if (yearChanged) {
        if (FKind == dkDate)
            FocusNextControl();
        else if (FTimePicker != nullptr && FTimePicker->CanFocus())
            FTimePicker->SetFocus();
    }
}

void TAdvDateTimePicker::WndProc(TMessage& message) {
    // A digit remembers the date it changes, for the field move its "DTPShiftFocus" makes.
    if (message.Msg == WM_CHAR && FAutoTab && message.WParam >= u'0' && message.WParam <= u'9') {
        // The day part is saved before the base handles the digit, so AutoTabTime can tell which
        // field changed.
        const DateParts before = DecodeDay(TDateTimePicker::DateTime());
        Fy = before.year, Fmo = before.month, Fd = before.day;
    }
    if (message.Msg == DTM_SETSYSTEMTIME) {
        TCustomDateTimePicker::WndProc(message);
        // GDT_NONE clears the value, as unchecking the check box does; the time part then follows
        // the check state.
        if (message.WParam == GDT_NONE && !ComponentState().Contains(csDesigning))
            FollowCheckBox();
        return;
    }
    if (message.Msg == CN_NOTIFY && ShowCheckbox()) {
        // The header is read before the base handler, and its notification code decides below
        // whether the time part follows the check box.
        const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
        TCustomDateTimePicker::WndProc(message);
        if (header->code == DTN_DATETIMECHANGE && !FIgnoreTimePickerCheck && FTimePicker != nullptr) {
            const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(header);
            // A change with GDT_NONE means the box was just cleared, so the time part is disabled
            // even when Checked has not yet changed.
            FTimePicker->SetEnabled(Enabled() && Checked() && change->dwFlags != GDT_NONE);
        }
        // The flag is reset after each notification, so setting it skips the time part's update
        // for one change only.
        FIgnoreTimePickerCheck = false;
        return;
    }
    TCustomDateTimePicker::WndProc(message);
}

void TAdvDateTimePicker::WMPaint(TMessage& message) {
    TCustomDateTimePicker::WMPaint(message);
    // The first paint lays out the time part once, when both handles exist for measuring text.
    if (FFirstRun) {
        FFirstRun = false;
        TimePickerLayout();
    }
}

// ---- Lifecycle ----

void TAdvDateTimePicker::CreateWnd() {
    TCustomDateTimePicker::CreateWnd();
    // The kind is applied afresh: the time part comes with the window.
    const TAdvDateTimeKind kind = FKind;
    // Setting FKind to dkDate first stops SetKind's equality test from returning, so the kind and
    // time part are applied to the new window.
    FKind = dkDate;
    SetKind(kind);
    UpdateLabel();
}

void TAdvDateTimePicker::Loaded() {
    TCustomDateTimePicker::Loaded();
    // At run time the time part is built and placed after loading; an unchecked picker also
    // disables it.
    if (!ComponentState().Contains(csDesigning)) {
        CreateTimePicker();
        TimePickerLayout();
        if (ShowCheckbox() && !Checked()) {
            SetChecked(false);
            if (FTimePicker != nullptr)
                FTimePicker->SetEnabled(false);
        }
    }
    if (FLabel != nullptr && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(Enabled());
    UpdateLabel();
    if (FLabel != nullptr && ParentFont())
        FLabel->Font()->Assign(Font());
    // FParentFnt records ParentFont at load; later, UpdateLabel and CMFontChanged use it to choose
    // the label's font.
    FParentFnt = ParentFont();
}

void TAdvDateTimePicker::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    // An aligned picker is given bounds that include room for the label, so they are narrowed to
    // leave that room. Example: label 50 wide, margin 4, on the left, alTop: left += 54 and width
    // -= 54.
    if (FLabel != nullptr) {
        const TAlign align = Align();
        const bool labelLeft =
            FLabelPosition == lpLeftTop || FLabelPosition == lpLeftCenter || FLabelPosition == lpLeftBottom;
        const bool labelAbove =
            FLabelPosition == lpTopLeft || FLabelPosition == lpTopCenter || FLabelPosition == lpTopRight;
        const bool labelRight =
            FLabelPosition == lpRightTop || FLabelPosition == lpRightCenter || FLabelPosition == lpRighBottom;
        const bool acrossAlign = align == alTop || align == alBottom || align == alClient;
        if (labelLeft && acrossAlign) {
            left += FLabel->Width() + FLabelMargin;
            width -= FLabel->Width() + FLabelMargin;
        }
        // A label above moves the picker down by the label's height only, without the margin.
        if (labelAbove && (align == alTop || align == alLeft || align == alRight || align == alClient))
            top += FLabel->Height();
        if (labelRight && acrossAlign)
            width -= FLabel->Width() + FLabelMargin;
    }
    TCustomDateTimePicker::SetBounds(left, top, width, height);
    UpdateLabel();
    // The label and the time part are both placed again for the new size.
    TimePickerLayout();
}

void TAdvDateTimePicker::SetParent(TWinControl* parent) {
    TCustomDateTimePicker::SetParent(parent);
    if (FLabel != nullptr) {
        // The label shares the picker's parent because its position is computed in that parent's
        // coordinates.
        FLabel->SetParent(parent);
        UpdateLabel();
    }
}

void TAdvDateTimePicker::SetEnabled(bool value) {
    // The change is measured before the base call, since afterwards Enabled already holds the new
    // value.
    const bool changed = value != Enabled();
    TCustomDateTimePicker::SetEnabled(value);
    if (FTimePicker != nullptr)
        FTimePicker->SetEnabled(value && (Checked() || !ShowCheckbox()));
    // The label follows only real changes, and only when it is not always enabled and not loading.
    if (changed && FLabel != nullptr && !FLabelAlwaysEnabled && !Loading())
        FLabel->SetEnabled(value);
}

void TAdvDateTimePicker::CMVisibleChanged(TMessage& message) {
    TCustomDateTimePicker::CMVisibleChanged(message);
    if (FLabel != nullptr)
        FLabel->SetVisible(Visible());
}

void TAdvDateTimePicker::CMFontChanged(TMessage& message) {
    TCustomDateTimePicker::CMFontChanged(message);
    // Font changes reach the label only while loading or designing with the parent font; at run
    // time UpdateLabel assigns the font.
    if ((Loading() || ComponentState().Contains(csDesigning)) && FLabel != nullptr && FParentFnt)
        FLabel->Font()->Assign(Font());
}

void TAdvDateTimePicker::DoEnter() {
    TCustomDateTimePicker::DoEnter();
    // With FocusLabel set, entering and leaving restyles the label bold or normal.
    if (FFocusLabel && !Loading())
        UpdateLabel();
}

void TAdvDateTimePicker::DoExit() {
    TCustomDateTimePicker::DoExit();
    if (FFocusLabel && !Loading())
        UpdateLabel();
}

// ---- Label ----

String TAdvDateTimePicker::LabelCaption() const {
    // No label yet means an empty caption.
    return FLabel != nullptr ? FLabel->Caption() : String();
}

void TAdvDateTimePicker::SetLabelCaption(const String& value) {
    if (FLabel == nullptr) {
        // The label is created on the first caption, without an owner, and freed in the
        // destructor.
        FLabel = new TLabel(nullptr);
        FLabel->FreeNotification(this);
        FLabel->SetParent(Parent());
        // The picker is named as the label's focus control, and the label's clicks are raised as
        // the picker's label events.
        FLabel->SetFocusControl(this);
        FLabel->Font()->Assign(Font());
        FLabel->OnClick = [this](TObject*) {
            if (OnLabelClick)
                OnLabelClick(this);
        };
        FLabel->OnDblClick = [this](TObject*) {
            if (OnLabelDblClick)
                OnLabelDblClick(this);
        };
    }
    FLabel->SetCaption(value);
    UpdateLabel();
}

void TAdvDateTimePicker::SetLabelPosition(TLabelPosition value) {
    FLabelPosition = value;
    UpdateLabel();
}

void TAdvDateTimePicker::SetLabelMargin(Integer value) {
    FLabelMargin = value;
    UpdateLabel();
}

void TAdvDateTimePicker::SetLabelTransparent(bool value) {
    FLabelTransparent = value;
    UpdateLabel();
}

void TAdvDateTimePicker::SetLabelAlwaysEnabled(bool value) {
    // Turning the option off leaves the label enabled until the picker's enabled state next
    // changes.
    FLabelAlwaysEnabled = value;
    if (value && FLabel != nullptr)
        FLabel->SetEnabled(true);
    Invalidate();
}

void TAdvDateTimePicker::UpdateLabel() {
    // A label without a parent cannot be placed, so nothing is updated until SetParent gives it
    // one.
    if (FLabel == nullptr || FLabel->Parent() == nullptr)
        return;
    FLabel->SetTransparent(FLabelTransparent);
    // The label takes the picker's font while the parent font was in use at load, otherwise its
    // own label font.
    FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
    // The label is bold while the picker has the focus.
    if (FFocusLabel && FFrame.hasFocus)
        FLabel->Font()->SetStyle(FLabel->Font()->Style() + TFontStyles{fsBold});
    RECT measure{0, 0, 1000, 255};
    const String caption = FLabel->Caption();
    // DT_CALCRECT measures without drawing, and DT_HIDEPREFIX keeps an accelerator's '&' out of
    // the width.
    DrawTextW(FLabel->Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &measure,
              DT_CALCRECT | DT_SINGLELINE | DT_HIDEPREFIX);
    // The control's rectangle is in parent coordinates, and a single border passes 2 to the
    // centring in LabelPlace.
    const TPoint place = LabelPlace(FLabelPosition, TRect(Left(), Top(), Left() + Width(), Top() + Height()),
                                    TPoint(FLabel->Width(), FLabel->Height()), FLabelMargin,
                                    measure.right - measure.left, BorderStyle() == bsSingle ? 2 : 0);
    FLabel->SetBounds(place.X, place.Y, FLabel->Width(), FLabel->Height());
    // The label is shown only while the picker is visible.
    FLabel->SetVisible(Visible());
}
