// The grid's spin editor, its repeating button pair and the stepping rules both spin edits share.
#include "widgets/asgspin.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/windraw.h"
#include "render/VerIRID.h"
#include "widgets/AdvUtil.h"

void RegisterSpinBitmaps();

using namespace asgspin;

// Every TSpinButtonPair colour defaults to clNone. Paint treats a clNone ButtonColor as "no owner
// colours" and falls back to theme or classic drawing.
DEFINE_CLASS(asgspin::TAdvTimerSpeedButton)
DEFINE_CLASS(asgspin::TSpinButtonPair, PROPERTY(ButtonColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorDown).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorDown).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(Direction).Default(spVertical), PROPERTY(UpNumGlyphs).Default(1),
             PROPERTY(DownNumGlyphs).Default(1), PROPERTY(FocusControl), EVENT(OnUpClick), EVENT(OnDownClick))
DEFINE_CLASS(TAsgSpinButton)
DEFINE_CLASS(TAsgSpinEdit, PROPERTY(ExcelStyleDecimalSeparator).Default(false),
             PROPERTY(Direction).Default(spVertical), PROPERTY(ReturnIsTab).Default(false),
             PROPERTY(Precision).Default(0), PROPERTY(SpinType).Default(sptNormal),
             PROPERTY(Value).Default(0), PROPERTY(FloatValue), PROPERTY(TimeValue), PROPERTY(DateValue),
             PROPERTY(ShowSeconds).Default(true), PROPERTY(SpinFlat).Default(false),
             PROPERTY(SpinTransparent).Default(false), PROPERTY(AllowEmptyValue).Default(false),
             PROPERTY(EditAlign).Default(eaLeft), PROPERTY(EditorEnabled).Default(true),
             PROPERTY(Increment).Default(1), PROPERTY(IncrementFloat), PROPERTY(IncrementFloatPage),
             PROPERTY(IncrementMinutes).Default(1), PROPERTY(IncrementSeconds).Default(1),
             PROPERTY(IncrementHours).Default(1), PROPERTY(MinValue).Default(0),
             PROPERTY(MaxValue).Default(0), PROPERTY(MinFloatValue), PROPERTY(MaxFloatValue),
             PROPERTY(MinDateValue), PROPERTY(MaxDateValue))

void AsgSpinStartup() {
    // The static flag makes every call after the first do nothing. Glyphs are registered before
    // the classes.
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterSpinGlyphs();
    RegisterClasses({TAsgSpinEdit::StaticClass(), TAsgSpinButton::StaticClass()});
}

namespace asgspin {

void RegisterSpinGlyphs() {
    RegisterSpinBitmaps();
}

// ---- Shared stepping rules ----

std::array<DateField, 3> DateFieldOrder(StringView shortDateFormat, bool yearAware) {
    // Upper-casing lets m, d and y match either case. dd/MM/yyyy gives Day, Month, Year, and
    // MM/dd/yyyy gives Month, Day, Year. yyyy-MM-dd gives Year, Month, Day only when yearAware;
    // otherwise Month, Day, Year, because M comes before D. Year-first compares Y with M only.
    String format = UpperCase(shortDateFormat);
    auto m = format.find(u'M');
    auto d = format.find(u'D');
    auto y = format.find(u'Y');
    bool monthFirst = m != String::npos && (d == String::npos || m < d);
    bool yearFirst = yearAware && y != String::npos && (m == String::npos || y < m);
    if (monthFirst)
        return yearFirst ? std::array{DateField::Year, DateField::Month, DateField::Day}
                         : std::array{DateField::Month, DateField::Day, DateField::Year};
    return yearFirst ? std::array{DateField::Year, DateField::Day, DateField::Month}
                     : std::array{DateField::Day, DateField::Month, DateField::Year};
}

DateField DateFieldAtCaret(StringView text, Integer caret, Char separator,
                           const std::array<DateField, 3>& order) {
    // 1-based positions of the separators, 0 when missing, as the field rule counts them.
    auto first = text.find(separator);
    // For 12/05/2024 with '/': p1 3, p2 6. Carets 0 to 2 give order[0], 3 to 5 give order[1], and
    // 6 on give order[2].
    Integer p1 = first == StringView::npos ? 0 : static_cast<Integer>(first) + 1;
    Integer p2 = 0;
    if (p1 > 0) {
        auto second = text.find(separator, static_cast<size_t>(p1));
        p2 = second == StringView::npos ? 0 : static_cast<Integer>(second) + 1;
    }
    if (caret < p1)
        return order[0];
    if (caret < p2)
        return order[1];
    return order[2];
}

// Day adds delta straight to the value, time included. Month and Year keep the time of day, clamp
// the day to the new month's length and return the value unchanged when the result leaves years 1
// to 9999.
TDateTime StepDateField(TDateTime value, DateField field, Integer delta) {
    double timeOfDay = value - std::trunc(value);
    Word year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    switch (field) {
    case DateField::Day:
        return value + delta;
    case DateField::Month: {
        // Counts months from year 0. 31 Jan 2024 + 1 gives 2024*12 + 1, which decodes to February
        // 2024, and the day becomes min(31, 29) = 29.
        Integer months = year * 12 + (month - 1) + delta;
        if (months < 12 || months >= 10000 * 12)
            return value;
        Word newYear = static_cast<Word>(months / 12);
        Word newMonth = static_cast<Word>(months % 12 + 1);
        Word newDay = std::min<Word>(day, DaysInAMonth(newYear, newMonth));
        TDateTime date = EncodeDate(newYear, newMonth, newDay);
        return date + (date < 0 ? -timeOfDay : timeOfDay);
    }
    case DateField::Year:
    default: {
        Integer newYear = year + delta;
        if (newYear < 1 || newYear > 9999)
            return value;
        // 29 February of a leap year has no twin in the years around it: the step lands on the 28th.
        Word newDay = std::min<Word>(day, DaysInAMonth(static_cast<Word>(newYear), month));
        TDateTime date = EncodeDate(static_cast<Word>(newYear), month, newDay);
        return date + (date < 0 ? -timeOfDay : timeOfDay);
    }
    }
}

double TimeStepDays(Integer hours, Integer minutes, Integer seconds) {
    // Turns the step into a fraction of a day, for TDateTime: 1 h 30 min 0 s gives 1/24 + 30/1440
    // = 0.0625.
    return hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
}

bool ForeignSeparatorAllowed(Char separator, bool numberType) {
    // False for every character when numberType is false. Otherwise only the decimal and thousand
    // separators of FormatSettings, '-' and '+' are allowed.
    return numberType &&
           (separator == FormatSettings.DecimalSeparator || separator == FormatSettings.ThousandSeparator ||
            separator == u'-' || separator == u'+');
}

// Blank or whitespace-only text gives 0, not fallback. " 42 " gives 42, and "4x" gives fallback.
Integer IntegerFieldValue(const String& text, Integer fallback) {
    String trimmed = Trim(text);
    if (trimmed.empty())
        return 0;
    Integer value = 0;
    return TryStrToInt(trimmed, value) ? value : fallback;
}

bool DecimalsFull(StringView text, Integer precision, Integer selStart) {
    auto separator = text.find(FormatSettings.DecimalSeparator);
    if (precision <= 0 || separator == StringView::npos)
        return false;
    // p is the one-based position of the separator. For "3.14" with precision 2, p is 2 and 4 >= 2
    // + 2, so a caret from 2 on gives true. Every character after the separator counts as a
    // decimal.
    Integer p = static_cast<Integer>(separator) + 1;
    return selStart >= p && static_cast<Integer>(text.size()) >= p + precision;
}

// Returns 0 for hours, 1 for minutes and 2 for seconds. For 12:34:56, carets 0 to 2 give 0, 3 to 5
// give 1, and 6 on give 2. Without showSeconds, every caret from the first separator on gives 1.
Integer TimeFieldAtCaret(StringView text, Integer caret, Char separator, bool showSeconds) {
    auto first = text.find(separator);
    Integer p1 = first == StringView::npos ? 0 : static_cast<Integer>(first) + 1;
    Integer p2 = 0;
    if (p1 > 0) {
        auto second = text.find(separator, static_cast<size_t>(p1));
        p2 = second == StringView::npos ? 0 : static_cast<Integer>(second) + 1;
    }
    if (caret < p1)
        return 0;
    if (showSeconds && caret >= p2)
        return 2;
    return 1;
}

// ---- TAdvTimerSpeedButton ----

TAdvTimerSpeedButton::~TAdvTimerSpeedButton() = default;

// Repaints even when the state is unchanged.
void TAdvTimerSpeedButton::SetTimeBtnState(TTimeBtnState value) {
    FTimeBtnState = value;
    Invalidate();
}

// The timer is made on the first press and kept; each press restarts it at 400 ms before the first
// repeat. The parent is repainted so the pair shows the pressed look.
void TAdvTimerSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseDown(button, shift, x, y);
    if (FTimeBtnState.Contains(tbAllowTimer)) {
        if (!FRepeatTimer) {
            FRepeatTimer = std::make_unique<TTimer>(nullptr);
            FRepeatTimer->OnTimer = [this](TObject* sender) { TimerExpired(sender); };
        }
        FRepeatTimer->SetInterval(400);
        FRepeatTimer->SetEnabled(true);
    }
    if (Parent() != nullptr)
        Parent()->Invalidate();
}

// Only stops the repeat; the timer stays for the next press.
void TAdvTimerSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseUp(button, shift, x, y);
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    if (Parent() != nullptr)
        Parent()->Invalidate();
}

// From the second tick on, repeats come every 100 ms. A click fires only while the button is still
// down and holds the capture. If Click throws, the timer is stopped before rethrowing, so a
// failing handler is not called again on every tick.
void TAdvTimerSpeedButton::TimerExpired(TObject*) {
    FRepeatTimer->SetInterval(100);
    if (State() == bsDown && MouseCapture()) {
        try {
            Click();
        } catch (...) {
            FRepeatTimer->SetEnabled(false);
            throw;
        }
    }
}

// The base handles the message first. FHasMouse then drives the hot colour and the themed hot
// state in Paint.
void TAdvTimerSpeedButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        TSpeedButton::Dispatch(message);
        FHasMouse = true;
        Invalidate();
        break;
    case CM_MOUSELEAVE:
        TSpeedButton::Dispatch(message);
        FHasMouse = false;
        Invalidate();
        break;
    default:
        TSpeedButton::Dispatch(message);
    }
}

// Fixed offsets from the right and top edges, not scaled to the button. For a rect 15 wide at the
// origin, bdUp gives (5,6) (11,6) (8,3), apex up.
std::array<TPoint, 3> HighContrastArrow(TButtonDirection direction, const TRect& rect) {
    int r = rect.Right;
    int t = rect.Top;
    switch (direction) {
    case bdLeft:
        return {TPoint(r - 3, t + 5), TPoint(r - 6, t + 7), TPoint(r - 3, t + 9)};
    case bdRight:
        return {TPoint(r - 6, t + 5), TPoint(r - 3, t + 7), TPoint(r - 6, t + 9)};
    case bdUp:
        return {TPoint(r - 10, t + 6), TPoint(r - 4, t + 6), TPoint(r - 7, t + 3)};
    case bdDown:
    default:
        return {TPoint(r - 10, t + 3), TPoint(r - 4, t + 3), TPoint(r - 7, t + 6)};
    }
}

// Anchored to the left and top edges instead. For a rect at the origin, bdUp gives (4,4) (8,4)
// (6,2).
std::array<TPoint, 3> ColoredArrow(TButtonDirection direction, const TRect& rect) {
    int l = rect.Left;
    int t = rect.Top;
    switch (direction) {
    case bdLeft:
        return {TPoint(l + 5, t + 5), TPoint(l + 3, t + 7), TPoint(l + 5, t + 9)};
    case bdRight:
        return {TPoint(l + 3, t + 5), TPoint(l + 5, t + 7), TPoint(l + 3, t + 9)};
    case bdUp:
        return {TPoint(l + 4, t + 4), TPoint(l + 8, t + 4), TPoint(l + 6, t + 2)};
    case bdDown:
    default:
        return {TPoint(l + 4, t + 2), TPoint(l + 8, t + 2), TPoint(l + 6, t + 4)};
    }
}

// All three stay clNone unless the button's Owner is a TSpinButtonPair.
void TAdvTimerSpeedButton::OwnerColors(TColor& normal, TColor& hot, TColor& down) const {
    normal = hot = down = clNone;
    if (auto* pair = dynamic_cast<TSpinButtonPair*>(Owner())) {
        normal = pair->ButtonColor();
        hot = pair->ButtonColorHot();
        down = pair->ButtonColorDown();
    }
}

// Returns false, so the caller paints classic, when XP mode is off, the theme entry point is
// missing, there is no parent, or no "spin" theme data opens. The theme data is opened and closed
// on every paint.
bool TAdvTimerSpeedButton::PaintThemed(HDC dc, const TRect& rect, bool pressed) {
    if (!FIsWinXP || VerIRID::OpenThemeData == nullptr || Parent() == nullptr)
        return false;
    HTHEME theme = VerIRID::OpenThemeData(Parent()->Handle(), u"spin");
    if (theme == nullptr)
        return false;
    // The direction picks the part: up 1, down 2, right 3, any other 4. The state is 3 when
    // pressed, 2 when hot, 1 otherwise.
    int part = FButtonDirection == bdUp      ? 1
               : FButtonDirection == bdDown  ? 2
               : FButtonDirection == bdRight ? 3
                                             : 4;
    int state = pressed ? 3 : FHasMouse ? 2 : 1;
    RECT r = rect;
    VerIRID::DrawThemeBackground(theme, dc, part, state, &r, nullptr);
    VerIRID::CloseThemeData(theme);
    return true;
}

// Horizontal buttons are drawn as scroll arrows, with the pushed and flat flags; vertical ones use
// the inherited speed-button painting with their glyph.
void TAdvTimerSpeedButton::PaintClassic(HDC dc, const TRect& rect, bool pressed) {
    if (FButtonDirection == bdLeft || FButtonDirection == bdRight) {
        RECT r = rect;
        UINT state = FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
        if (pressed)
            state |= DFCS_PUSHED;
        if (Flat())
            state |= DFCS_FLAT;
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
        return;
    }
    PaintInherited();
}

// The checks run in this order, and the first that applies wins: high contrast (black box, white
// arrow), then owner colours, then theme, then classic.
void TAdvTimerSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    TRect rect(0, 0, Width(), Height());
    bool pressed = Pressed();
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, 0, &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON)) {
        canvas->Brush()->SetColor(clBlack);
        canvas->Pen()->SetColor(clBlack);
        canvas->Rectangle(rect);
        canvas->Brush()->SetColor(clWhite);
        canvas->Pen()->SetColor(clWhite);
        auto points = HighContrastArrow(FButtonDirection, rect);
        canvas->Polygon(std::span<const TPoint>(points));
        return;
    }
    TColor normal = clNone, hot = clNone, down = clNone;
    OwnerColors(normal, hot, down);
    // Only ButtonColor decides whether owner colours are used; the hot and down colours are then
    // taken as they are set.
    if (normal != clNone) {
        TColor fill = pressed ? down : FHasMouse ? hot : normal;
        canvas->Brush()->SetColor(fill);
        canvas->Pen()->SetColor(fill);
        canvas->Rectangle(rect);
        canvas->Brush()->SetColor(clBlack);
        canvas->Pen()->SetColor(clBlack);
        auto points = ColoredArrow(FButtonDirection, rect);
        canvas->Polygon(std::span<const TPoint>(points));
        return;
    }
    if (PaintThemed(canvas->Handle(), rect, pressed))
        return;
    PaintClassic(canvas->Handle(), rect, pressed);
}

// ---- TSpinButtonPair ----

TSpinButtonPair::TSpinButtonPair(TComponent* owner) : TWinControl(owner) {
    // Calls the base SetBounds directly, since no buttons exist yet to lay out.
    SetControlStyle((ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption}) +
                    TControlStyle{csOpaque});
    TWinControl::SetBounds(0, 0, 15, 25);
}

TSpinButtonPair::~TSpinButtonPair() = default;

// Dereferences both button pointers, so they must exist before this runs. The up button starts as
// the focused one. The width LayoutButtons may widen is kept in locals here, so the control's own
// bounds do not change.
void TSpinButtonPair::SetUpButtons() {
    RegisterSpinGlyphs();
    for (TAdvTimerSpeedButton* button : {FUpButton, FDownButton}) {
        button->SetVisible(true);
        button->SetEnabled(true);
        button->SetTimeBtnState(TTimeBtnState{tbAllowTimer});
        button->SetParent(this);
        button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
        button->OnMouseDown = [this](TObject* sender, TMouseButton mb, TShiftState shift, int x, int y) {
            ButtonMouseDown(sender, mb, shift, x, y);
        };
    }
    FUpButton->SetButtonDirection(bdUp);
    FDownButton->SetButtonDirection(bdDown);
    LoadDefaultGlyph(FUpButton, true);
    LoadDefaultGlyph(FDownButton, false);
    FFocusedButton = FUpButton;
    Integer width = Width();
    Integer height = Height();
    LayoutButtons(width, height);
}

String TSpinButtonPair::GlyphResourceName(bool up) const {
    return up ? u"AsgSpinUp" : u"AsgSpinDown";
}

void TSpinButtonPair::LoadDefaultGlyph(TAdvTimerSpeedButton* button, bool up) {
    TBitmap bitmap;
    // Loaded from resource name "AsgSpinUp" or "AsgSpinDown" with instance 0, and set as a
    // single-image glyph.
    bitmap.LoadFromResourceName(0, GlyphResourceName(up));
    button->SetGlyph(&bitmap);
    button->SetNumGlyphs(1);
    button->Invalidate();
}

// Null restores the default glyph. A given bitmap keeps the button's current NumGlyphs.
void TSpinButtonPair::SetUpGlyph(TBitmap* value) {
    if (value != nullptr)
        FUpButton->SetGlyph(value);
    else
        LoadDefaultGlyph(FUpButton, true);
}

void TSpinButtonPair::SetDownGlyph(TBitmap* value) {
    if (value != nullptr)
        FDownButton->SetGlyph(value);
    else
        LoadDefaultGlyph(FDownButton, false);
}

// Widens width to the minimum (15 vertical, 20 horizontal) and writes it back to the caller.
// Vertically, a height of 25 gives the up button rows 0 to 11 and the down button y 11, height 14,
// so the two share one row. Horizontally, the down button is on the left.
void TSpinButtonPair::LayoutButtons(Integer& width, Integer& height) {
    if (FDirection == spVertical) {
        width = std::max<Integer>(width, 15);
        Integer upHeight = height / 2;
        FUpButton->SetBounds(0, 0, width, upHeight);
        FDownButton->SetBounds(0, upHeight - 1, width, height - upHeight + 1);
    } else {
        width = std::max<Integer>(width, 20);
        FDownButton->SetBounds(0, 0, width / 2, height);
        FUpButton->SetBounds(width / 2 + 1, 0, width / 2, height);
    }
}

// While loading, layout is skipped and width is not clamped; Loaded applies both afterwards.
void TSpinButtonPair::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    if (FUpButton != nullptr && !ComponentState().Contains(csLoading))
        LayoutButtons(width, height);
    TWinControl::SetBounds(left, top, width, height);
}

// The base Loaded runs first, so the csLoading check in SetBounds no longer blocks the layout.
void TSpinButtonPair::Loaded() {
    TWinControl::Loaded();
    SetBounds(Left(), Top(), Width(), Height());
}

// An equal value does nothing. Otherwise the arrows swap, the width is reset to that direction's
// minimum (20 or 15) with the height kept, and then the window is recreated.
void TSpinButtonPair::SetDirection(TSpinDirection value) {
    if (value == FDirection)
        return;
    FDirection = value;
    if (value == spHorizontal) {
        FUpButton->SetButtonDirection(bdRight);
        FDownButton->SetButtonDirection(bdLeft);
        SetBounds(Left(), Top(), 20, Height());
    } else {
        FUpButton->SetButtonDirection(bdUp);
        FDownButton->SetButtonDirection(bdDown);
        SetBounds(Left(), Top(), 15, Height());
    }
    RecreateWnd();
}

// The old control is unregistered before the new one registers, so Notification clears
// FFocusControl when the current control is freed.
void TSpinButtonPair::SetFocusControl(TWinControl* value) {
    if (FFocusControl != nullptr)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

void TSpinButtonPair::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

// Moves only when the pair is a tab stop that can take focus. The focus rect leaves the old button
// at once, and shows on the new one only while the pair holds the window focus.
void TSpinButtonPair::SetFocusBtn(TAdvTimerSpeedButton* button) {
    if (!TabStop() || !CanFocus() || button == FFocusedButton)
        return;
    auto state = FFocusedButton->TimeBtnState();
    state.Exclude(tbFocusRect);
    FFocusedButton->SetTimeBtnState(state);
    FFocusedButton = button;
    if (HandleAllocated() && GetFocus() == Handle()) {
        state = FFocusedButton->TimeBtnState();
        state.Include(tbFocusRect);
        FFocusedButton->SetTimeBtnState(state);
        Invalidate();
    }
}

// Left button only. The pressed button becomes the focused one, then focus goes to FFocusControl
// when it can take it, else to the pair itself.
void TSpinButtonPair::ButtonMouseDown(TObject* sender, TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft)
        return;
    SetFocusBtn(static_cast<TAdvTimerSpeedButton*>(sender));
    if (FFocusControl != nullptr && FFocusControl->TabStop() && FFocusControl->CanFocus() &&
        !FFocusControl->Focused())
        FFocusControl->SetFocus();
    else if (TabStop() && !Focused() && CanFocus())
        SetFocus();
}

// Any sender other than the up button counts as the down button.
void TSpinButtonPair::ButtonClick(TObject* sender) {
    if (sender == FUpButton) {
        if (OnUpClick)
            OnUpClick(this);
    } else if (OnDownClick) {
        OnDownClick(this);
    }
}

// Space clicks the focused button. Up and down move the focus and click; other keys go to the
// base.
void TSpinButtonPair::KeyDown(Word& key, TShiftState shift) {
    switch (key) {
    case VK_SPACE:
        FFocusedButton->Click();
        break;
    case VK_UP:
        SetFocusBtn(FUpButton);
        FUpButton->Click();
        break;
    case VK_DOWN:
        SetFocusBtn(FDownButton);
        FDownButton->Click();
        break;
    default:
        TWinControl::KeyDown(key, shift);
    }
}

void TSpinButtonPair::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_GETDLGCODE:
        // Asking for arrow keys stops dialog navigation from taking them, which lets KeyDown see
        // VK_UP and VK_DOWN.
        message.Result = DLGC_WANTARROWS;
        break;
    case WM_SIZE:
        TWinControl::Dispatch(message);
        // After the base has resized, the buttons are laid out again, except while loading.
        if (FUpButton != nullptr && !ComponentState().Contains(csLoading)) {
            Integer width = Width();
            Integer height = Height();
            LayoutButtons(width, height);
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        TWinControl::Dispatch(message);
        auto state = FFocusedButton->TimeBtnState();
        if (message.Msg == WM_SETFOCUS)
            state.Include(tbFocusRect);
        else
            state.Exclude(tbFocusRect);
        FFocusedButton->SetTimeBtnState(state);
        FFocusedButton->Invalidate();
        break;
    }
    default:
        TWinControl::Dispatch(message);
    }
}

} // namespace asgspin

// ---- TAsgSpinButton ----

TAsgSpinButton::TAsgSpinButton(TComponent* owner) : TSpinButtonPair(owner) {
    // The pair's two buttons are made as TAdvTimerSpeedButton.
    CreateButtons<TAdvTimerSpeedButton>();
}

TAsgSpinButton::~TAsgSpinButton() = default;

// PaintThemed checks each button's own flag, so the value is passed on to both buttons.
void TAsgSpinButton::SetIsWinXP(bool value) {
    FIsWinXP = value;
    UpButton()->SetIsWinXP(value);
    DownButton()->SetIsWinXP(value);
}
