// The stand-alone spin edit: registration, its values and ranges, stepping, smart steps, keys, the
// character filter, clipboard and exit rules, and its own spin button pair and timer button.
#include "controls/AdvSpin.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Clipbrd.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "render/AdvStyleIF.h"
#include "widgets/AdvUtil.h"

using namespace AdvSpin;

// Registers the spin edit, its button pair and its timer button with the property system, and
// implements the edit: typed value access, range clamping, stepping, key and character filtering,
// paste checks and exit handling. The text is the single source of truth. Each typed getter
// (integer, float, date, time, hex) parses Text() and each setter clamps, formats and writes it
// back. Buttons, arrow and page keys and the mouse wheel all funnel into Step or SmartStep, which
// then restore the caret and selection and fire the up or down click event. Exit and focus loss
// re-apply the ranges, and SetSpinType rewrites the text for the new type with OnChange detached.
DEFINE_CLASS(AdvSpin::TAdvTimerSpeedButton)
DEFINE_CLASS(TAdvSpinButton)
DEFINE_CLASS(TAdvSpinEdit, PROPERTY(AllowNullValue).Default(true), PROPERTY(AutoFocus).Default(false),
             PROPERTY(Direction).Default(asgspin::spVertical), PROPERTY(DisabledBorder).Default(true),
             PROPERTY(DisabledColor).Type(TypeInfoColor()).Default(0xC0C0C0),
             PROPERTY(ReturnIsTab).Default(false), PROPERTY(Precision).Default(0),
             PROPERTY(SpinType).Default(AdvSpin::sptNormal), PROPERTY(Value).Default(0), PROPERTY(FloatValue),
             PROPERTY(TimeValue), PROPERTY(DateValue), PROPERTY(HexValue).Default(0),
             PROPERTY(Flat).Default(false), PROPERTY(FlatLineColor).Type(TypeInfoColor()).Default(clBlack),
             PROPERTY(SpinFlat).Default(false), PROPERTY(SpinTransparent).Default(false),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(CheckMinValue).Default(false), PROPERTY(CheckMaxValue).Default(false),
             PROPERTY(EditAlign).Default(AdvSpin::eaLeft), PROPERTY(EditorEnabled).Default(true),
             PROPERTY(FocusBorder).Default(false),
             PROPERTY(FocusBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FocusColor).Type(TypeInfoColor()).Default(clWindow),
             PROPERTY(FocusFontColor).Type(TypeInfoColor()).Default(clWindowText),
             PROPERTY(FocusLabel).Default(false), PROPERTY(Increment).Default(1), PROPERTY(IncrementFloat),
             PROPERTY(IncrementPage).Default(10), PROPERTY(IncrementFloatPage),
             PROPERTY(IncrementSmart).Default(false), PROPERTY(IncrementMinutes).Default(1),
             PROPERTY(IncrementHours).Default(1), PROPERTY(LabelAlwaysEnabled).Default(false),
             PROPERTY(LabelCaption), PROPERTY(LabelPosition).Default(AdvSpin::lpLeftTop),
             PROPERTY(LabelMargin).Default(4), PROPERTY(LabelTransparent).Default(false), PROPERTY(LabelFont),
             PROPERTY(MinValue).Default(0), PROPERTY(MaxValue).Default(0), PROPERTY(MinFloatValue),
             PROPERTY(MaxFloatValue), PROPERTY(MinDateValue), PROPERTY(MaxDateValue),
             PROPERTY(Signed).Default(false), PROPERTY(ShowSeconds).Default(true),
             PROPERTY(Transparent).Default(false), PROPERTY(Version), PROPERTY(Anchors),
             PROPERTY(AutoSelect).Default(true), PROPERTY(AutoSize).Default(true),
             PROPERTY(BorderStyle).Default(bsSingle), PROPERTY(Color).Type(TypeInfoColor()).Default(clWindow),
             PROPERTY(Ctl3D), PROPERTY(Enabled).Default(true), PROPERTY(Font), PROPERTY(MaxLength).Default(0),
             PROPERTY(ParentColor).Default(false), PROPERTY(ParentCtl3D).Default(true),
             PROPERTY(ParentFont).Default(true), PROPERTY(ParentShowHint).Default(true),
             PROPERTY(ReadOnly).Default(false), PROPERTY(ShowHint), PROPERTY(TabOrder),
             PROPERTY(TabStop).Default(true), PROPERTY(Visible).Default(true), EVENT(OnChange),
             EVENT(OnClick), EVENT(OnDblClick), EVENT(OnEnter), EVENT(OnExit), EVENT(OnKeyDown),
             EVENT(OnKeyPress), EVENT(OnKeyUp), EVENT(OnMouseDown), EVENT(OnMouseMove), EVENT(OnMouseUp),
             EVENT(OnMouseEnter), EVENT(OnMouseLeave), EVENT(OnUpClick), EVENT(OnDownClick))

void AdvSpinStartup() {
    // Guards against repeated startup calls, so glyphs and classes are registered only once per
    // process.
    static bool started = false;
    if (started)
        return;
    started = true;
    asgspin::RegisterSpinGlyphs();
    RegisterClasses({TAdvSpinEdit::StaticClass(), TAdvSpinButton::StaticClass()});
}

// ---- Timer button and pair of this unit ----

namespace AdvSpin {

// Records whether the running OS reports version 5.1 or later, and starts with the mouse
// considered outside the button.
TAdvTimerSpeedButton::TAdvTimerSpeedButton(TComponent* owner) : asgspin::TAdvTimerSpeedButton(owner) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExW(&version);
    FIsWinXP = version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
    FHasMouse = false;
}

} // namespace AdvSpin

TAdvSpinButton::TAdvSpinButton(TComponent* owner) : TSpinButtonPair(owner) {
    // Builds the up and down buttons as this unit's timer button type rather than the base one.
    CreateButtons<AdvSpin::TAdvTimerSpeedButton>();
}

TAdvSpinButton::~TAdvSpinButton() = default;

String TAdvSpinButton::GlyphResourceName(bool up) const {
    return up ? u"AdvSpinUp" : u"AdvSpinDown";
}

// Horizontal layout is left to the base pair. Vertically the width is at least 15, and the height
// splits so the two buttons fill it exactly. For example, height 21 gives half 11: the up button
// is 10 high at y 0, the down button 11 high at y 10.
void TAdvSpinButton::LayoutButtons(Integer& width, Integer& height) {
    if (Direction() != asgspin::spVertical) {
        TSpinButtonPair::LayoutButtons(width, height);
        return;
    }
    width = std::max<Integer>(width, 15);
    Integer half = (height + 2) / 2;
    UpButton()->SetBounds(0, 0, width, half - 1);
    DownButton()->SetBounds(0, UpButton()->Height(), width, half);
}

// ---- TAdvSpinEdit ----

TAdvSpinEdit::TAdvSpinEdit(TComponent* owner)
    : TCustomMaskEdit(owner), FLabelFont(std::make_unique<TFont>()) {
    // Dropping csSetCaption keeps the component name from being copied into the text at design
    // time.
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
    FButton = new TAdvSpinButton(this);
    FButton->SetBounds(0, 0, 15, 17);
    FButton->SetVisible(true);
    FButton->SetParent(this);
    // Clicks on the buttons give focus to the edit, and the up and down clicks route into the same
    // Step path as the keys and the wheel.
    FButton->SetFocusControl(this);
    FButton->OnUpClick = [this](TObject*) { StepUp(); };
    FButton->OnDownClick = [this](TObject*) { StepDown(); };
    FLabelFont->OnChange = [this](TObject*) { UpdateLabel(); };
    FIsThemed = IsComCtl6OrLater();
    // True only while designing a freshly placed control; during streaming the owner is reading or
    // loading. DateValue uses this to show the current date for an empty field.
    FDesignTime = ComponentState().Contains(csDesigning) && owner != nullptr &&
                  !owner->ComponentState().Contains(csReading) &&
                  !owner->ComponentState().Contains(csLoading);
    // The initial text is "0", which Value reads as zero and DateValue treats as empty.
    SetText(u"0");
}

TAdvSpinEdit::~TAdvSpinEdit() {
    // Only the label is deleted here. The button was created with this control as its owner, so
    // its pointer is merely cleared.
    FButton = nullptr;
    delete FLabel;
    FLabel = nullptr;
}

Integer TAdvSpinEdit::GetVersionNr() const {
    // Packs four version parts into one integer, one byte each, most significant part first;
    // Version unpacks them in the same order.
    return (1 << 24) | (6 << 16) | (0 << 8) | 1;
}

String TAdvSpinEdit::Version() const {
    Integer nr = GetVersionNr();
    return IntToStr((nr >> 24) & 0xFF) + u"." + IntToStr((nr >> 16) & 0xFF) + u"." +
           IntToStr((nr >> 8) & 0xFF) + u"." + IntToStr(nr & 0xFF);
}

// ---- Ranges ----

bool TAdvSpinEdit::IntegerRangeActive() const {
    // The integer range is off only when both bounds are equal and neither check flag is set; any
    // other combination turns clamping on.
    return FMinValue != FMaxValue || FCheckMinValue != FCheckMaxValue || (FCheckMinValue && FCheckMaxValue);
}

bool TAdvSpinEdit::DateRangeActive() const {
    // The date range, which also bounds time values, is off when the bounds are equal and both
    // check flags agree.
    return FMinDateValue != FMaxDateValue || FCheckMinValue != FCheckMaxValue;
}

bool TAdvSpinEdit::FloatRangeActive() const {
    return FMinFloatValue != FMaxFloatValue || FCheckMinValue != FCheckMaxValue;
}

// Nothing is clamped while the component is streaming in, so bounds and value can load in any
// order. A bound applies only when its own check flag is set.
Integer TAdvSpinEdit::ClampInteger(Integer value) const {
    if (Loading() || !IntegerRangeActive())
        return value;
    if (value < FMinValue && FCheckMinValue)
        return FMinValue;
    if (value > FMaxValue && FCheckMaxValue)
        return FMaxValue;
    return value;
}

TDateTime TAdvSpinEdit::ClampDate(TDateTime value) const {
    if (Loading() || !DateRangeActive())
        return value;
    if (value < FMinDateValue && FCheckMinValue)
        return FMinDateValue;
    if (value > FMaxDateValue && FCheckMaxValue)
        return FMaxDateValue;
    return value;
}

// The float range applies both bounds whatever the check flags say; callers rely on it.
double TAdvSpinEdit::ClampFloat(double value) const {
    if (Loading() || !FloatRangeActive())
        return value;
    if (value < FMinFloatValue)
        return FMinFloatValue;
    if (value > FMaxFloatValue)
        return FMaxFloatValue;
    return value;
}

// ---- Values ----

Integer TAdvSpinEdit::Value() {
    // Text that is not an integer is read by the helper with FMinValue as the fallback.
    return asgspin::IntegerFieldValue(Text(), FMinValue);
}

void TAdvSpinEdit::SetValue(Integer value) {
    // The value is clamped before it becomes text, so the text never shows an out-of-range value
    // once loading is done.
    SetText(IntToStr(ClampInteger(value)));
    // With the editor disabled the text is only changed by stepping, so it is kept fully selected
    // when AutoSelect asks for it.
    if (!FEditorEnabled && AutoSelect() && HandleAllocated())
        SelectAll();
}

double TAdvSpinEdit::FloatValue() {
    if (Trim(Text()).empty())
        return 0.0;
    Extended value = 0;
    return TryStrToFloat(Text(), value) ? static_cast<double>(value) : FMinValue;
}

void TAdvSpinEdit::SetFloatValue(double value) {
    value = ClampFloat(value);
    // A positive precision gives fixed decimals, so 3.14159 with precision 2 becomes "3.14". Zero
    // gives the shortest form. A negative value gives general format with four significant digits.
    if (FPrecision > 0)
        SetText(FloatToStrF(value, ffFixed, 15, FPrecision));
    else if (FPrecision == 0)
        SetText(FloatToStr(value));
    else
        SetText(FloatToStrF(value, ffGeneral, 4, 0));
}

TDateTime TAdvSpinEdit::DateValue() {
    String text = Text();
    // Empty text and the initial "0" count as no date. Designing shows the current moment;
    // otherwise the stored value is returned.
    if (text == u"0" || text.empty())
        return FDesignTime ? Now() : FDateValue;
    TDateTime date = 0;
    if (!TryStrToDate(text, date))
        return FMinDateValue;
    // The day comes from the text and the time of day from the stored value. For example, stored
    // 45000.75 and text parsing to day 45010 gives 45010.75.
    return std::trunc(date) + (FDateValue - std::trunc(FDateValue));
}

void TAdvSpinEdit::SetDateValue(TDateTime value) {
    // The raw value is kept before the loading check, so a streamed value survives unclamped until
    // Loaded writes it as text.
    FDateValue = value;
    if (Loading())
        return;
    FDateValue = ClampDate(value);
    // The caret position is saved and restored around the rewrite, so repeated steps keep acting
    // on the same date field.
    Integer start = SelStart();
    SetText(DateToStr(FDateValue));
    SetSelStart(start);
}

String TAdvSpinEdit::TimeText(TDateTime value) const {
    return FormatDateTime(FShowSeconds ? u"h:nn:ss" : u"h:nn", value);
}

TDateTime TAdvSpinEdit::TimeValue() {
    String text = Trim(Text());
    if (text.empty())
        return 0;
    // Without seconds the text has only hours and minutes, so zero seconds are appended before
    // parsing.
    if (!FShowSeconds)
        text += String(1, FormatSettings.TimeSeparator) + u"00";
    TDateTime time = 0;
    if (!TryStrToTime(text, time))
        return 0;
    // Any whole-day part of the stored value is kept, and the parsed time of day is added to it.
    return std::trunc(FTimeValue) + time;
}

void TAdvSpinEdit::SetTimeValue(TDateTime value) {
    FTimeValue = value;
    if (Loading())
        return;
    // Time values are clamped against the date bounds, not a separate time range.
    FTimeValue = ClampDate(value);
    Integer start = SelStart();
    SetText(TimeText(FTimeValue));
    SetSelStart(start);
}

namespace {

// A hexadecimal digit as the field reads it: letters upper-cased, other characters give what the
// arithmetic gives.
Cardinal HexDigit(Char c) {
    if (c >= u'a' && c <= u'z')
        c = static_cast<Char>(c - 32);
    Integer digit = static_cast<Integer>(c) - 48;
    if (digit > 10)
        digit -= 7;
    return static_cast<Cardinal>(digit);
}

} // namespace

Integer TAdvSpinEdit::HexValue() {
    String text = Text();
    // The first two characters are taken as the "0x" prefix and skipped. Text of two characters or
    // fewer reads as zero.
    String digits = text.size() > 2 ? text.substr(2) : String();
    // Wraps past eight digits rather than failing; the field reads such text as a meaningless number.
    Cardinal result = 0;
    size_t i = 0;
    // Digits are consumed in pairs, then any odd last digit. For example, "0x1A" gives 1*16+10 =
    // 26, and "0xABC" gives the pair AB = 171, then 171*16+12 = 2748.
    for (; i + 1 < digits.size(); i += 2)
        result = result * 256 + HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1]);
    if (i < digits.size())
        result = result * 16 + HexDigit(digits[i]);
    return static_cast<Integer>(result);
}

void TAdvSpinEdit::SetHexValue(Integer value) {
    // IntToHex with a minimum of one digit gives the shortest hex form, so zero becomes "0x0".
    String text = u"0x" + IntToHex(value, 1);
    // If the formatted text would exceed MaxLength, the value is refused and both the field and
    // the text stay as they were.
    if (MaxLength() > 0 && static_cast<Integer>(text.size()) > MaxLength())
        return;
    FHexValue = value;
    if (!Loading())
        SetText(text);
}

void TAdvSpinEdit::SetSpinType(TAdvSpinType value) {
    FSpinType = value;
    if (Loading())
        return;
    // The rewrite is no change of the user's.
    TNotifyEvent change = std::move(OnChange);
    OnChange = nullptr;
    try {
        switch (value) {
        case AdvSpin::sptNormal:
            // Each case reads the current text the way the new type reads it and writes it back in
            // that type's format.
            SetValue(Value());
            break;
        case AdvSpin::sptFloat:
            SetFloatValue(FloatValue());
            break;
        case AdvSpin::sptDate:
            SetDateValue(DateValue());
            break;
        case AdvSpin::sptTime:
            SetTimeValue(TimeValue());
            break;
        case AdvSpin::sptHex:
            SetHexValue(HexValue());
            break;
        }
    } catch (...) {
        OnChange = std::move(change);
        throw;
    }
    OnChange = std::move(change);
}

void TAdvSpinEdit::SetPrecision(Integer value) {
    FPrecision = value;
    // Only a float field is reformatted at once; other types just keep the precision for later.
    if (FSpinType == AdvSpin::sptFloat)
        SetFloatValue(FloatValue());
}

void TAdvSpinEdit::SetShowSeconds(bool value) {
    // The flag is accepted only while the spin type is time; otherwise the call is ignored and the
    // flag keeps its value.
    if (FSpinType != AdvSpin::sptTime)
        return;
    FShowSeconds = value;
    SetTimeValue(FTimeValue);
}

void TAdvSpinEdit::WidenAndNarrow() {
    // The width goes up by one and back, so the resize handling runs and re-lays out the button
    // while the final width stays the same.
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
}

void TAdvSpinEdit::SetDirection(AdvSpin::TSpinDirection value) {
    if (value == FDirection)
        return;
    FDirection = value;
    FButton->SetDirection(value);
    WidenAndNarrow();
}

void TAdvSpinEdit::SetSpinFlat(bool value) {
    FButton->UpButton()->SetFlat(value);
    FButton->DownButton()->SetFlat(value);
    FSpinFlat = value;
}

void TAdvSpinEdit::SetSpinTransparent(bool value) {
    FButton->UpButton()->SetTransparent(value);
    FButton->DownButton()->SetTransparent(value);
    FSpinTransparent = value;
    WidenAndNarrow();
}

void TAdvSpinEdit::SetEditAlign(TEditAlign value) {
    FEditAlign = value;
    // The alignment takes effect only through a new window handle, so the window is recreated.
    RecreateWnd();
}

void TAdvSpinEdit::Init() {
    // The enabled colors are remembered before a disabled control is switched to its disabled
    // color.
    FNormalColor = Color();
    FFontColor = Font()->Color();
    if (!Enabled())
        SetColor(FDisabledColor);
}

void TAdvSpinEdit::Loaded() {
    TCustomMaskEdit::Loaded();
    // The streamed color is saved before Init may replace it with the disabled color, then
    // restored as the normal color at the end.
    TColor color = Color();
    FBlockChange = true;
    Init();
    // Date, time and hex values were held back during loading; they are written as text here
    // before SetSpinType normalizes them.
    if (FSpinType == AdvSpin::sptDate)
        SetText(DateToStr(FDateValue));
    else if (FSpinType == AdvSpin::sptTime)
        SetText(TimeText(FTimeValue));
    else if (FSpinType == AdvSpin::sptHex)
        SetText(u"0x" + IntToHex(FHexValue, 1));
    SetSpinType(FSpinType);
    // The field is inverted and the original value passed to SetFlat, so the setter sees a value
    // that differs from the field and applies the streamed flat setting.
    FFlat = !FFlat;
    SetFlat(!FFlat);
    // Re-applying the current bounds lays the button and label out against the loaded size.
    SetBounds(Left(), Top(), Width(), Height());
    if (FLabel != nullptr && !Enabled() && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(false);
    if (FLabel != nullptr && ParentFont())
        FLabel->Font()->Assign(Font());
    UpdateLabel();
    if (!Ctl3D())
        WidenAndNarrow();
    FBlockChange = false;
    FNormalColor = color;
    FParentFnt = ParentFont();
    if (!Enabled()) {
        SetColor(FDisabledColor);
        UpdateLabel();
    }
}

// ---- Stepping ----

void TAdvSpinEdit::SmartStep(bool up) {
    Integer sign = up ? 1 : -1;
    String text = Text();
    Integer caret = SelStart();
    bool floatType = FSpinType == AdvSpin::sptFloat;
    // With the caret at the start, or just after a leading minus, the normal increment is used
    // instead of a digit step.
    if (caret == 0 || (text.find(u'-') != String::npos && caret == 1)) {
        if (floatType)
            SetFloatValue(FloatValue() + sign * FIncrementFloat);
        else
            SetValue(Value() + sign * FIncrement);
        return;
    }
    Integer n = static_cast<Integer>(text.size());
    Integer right = n - caret;
    auto separator = text.find(FormatSettings.DecimalSeparator);
    // Counts the digits after the decimal separator, or -1 when there is none, so an integer's
    // last digit is the units place.
    Integer fraction = separator == String::npos ? -1 : n - (static_cast<Integer>(separator) + 1);
    // The digit just left of the caret sets the step. For "123.45" with the caret at 2, right is 4
    // and fraction 2, so the exponent is 1 and the step is 10. With the caret at 5, right is 1, so
    // the step is 0.1. Integer text without a separator steps by a power of ten through SetValue.
    if (right >= fraction) {
        Integer exponent = right - fraction - 1;
        double step = 1;
        for (Integer i = 0; i < exponent; ++i)
            step *= 10;
        if (floatType)
            SetFloatValue(FloatValue() + sign * step);
        else
            SetValue(Value() + sign * static_cast<Integer>(step));
    } else {
        double step = 1;
        for (Integer i = 0; i < fraction - right; ++i)
            step /= 10;
        // A fractional step always goes through the float setter, whatever the spin type.
        SetFloatValue(FloatValue() + sign * step);
    }
}

void TAdvSpinEdit::IncSmart() {
    SmartStep(true);
}

void TAdvSpinEdit::DecSmart() {
    SmartStep(false);
}

void TAdvSpinEdit::Step(bool up) {
    // The selection and text are captured first, so the selection can be restored and a change
    // detected after the step.
    Integer start = SelStart();
    Integer length = SelLength();
    String before = Text();
    Integer sign = up ? 1 : -1;
    // A read-only control beeps and changes nothing, but selection restoring and the up or down
    // click event still follow.
    if (ReadOnly()) {
        MessageBeep(0);
    } else {
        switch (FSpinType) {
        case AdvSpin::sptNormal:
            if (FIncrementSmart)
                SmartStep(up);
            else
                SetValue(Value() + sign * FIncrement);
            break;
        case AdvSpin::sptFloat:
            if (FIncrementSmart)
                SmartStep(up);
            else
                SetFloatValue(FloatValue() + sign * FIncrementFloat);
            break;
        case AdvSpin::sptDate: {
            auto order = asgspin::DateFieldOrder(FormatSettings.ShortDateFormat, true);
            // The date field under the caret is found in the text as it was before the step, using
            // the order of the short date format.
            auto field = asgspin::DateFieldAtCaret(before, start, FormatSettings.DateSeparator, order);
            SetDateValue(asgspin::StepDateField(DateValue(), field, sign));
            break;
        }
        case AdvSpin::sptTime: {
            Integer part =
                asgspin::TimeFieldAtCaret(before, start, FormatSettings.TimeSeparator, FShowSeconds);
            // The caret field picks the step: the hours field uses the hours increment (or the
            // minutes increment when that is zero), the seconds field one second, and any other
            // field the minutes increment.
            double step = part == 0   ? (FIncrementHours != 0 ? asgspin::TimeStepDays(FIncrementHours, 0, 0)
                                                              : asgspin::TimeStepDays(0, FIncrementMinutes, 0))
                          : part == 2 ? asgspin::TimeStepDays(0, 0, 1)
                                      : asgspin::TimeStepDays(0, FIncrementMinutes, 0);
            TDateTime value = TimeValue();
            // Going down stops at midnight; going up keeps the whole days out of sight.
            if (up)
                SetTimeValue(value + step);
            else if (value >= step)
                SetTimeValue(value - step);
            break;
        }
        case AdvSpin::sptHex:
            SetHexValue(HexValue() + sign * FIncrement);
            break;
        }
    }
    String after = Text();
    // Adding or removing a leading minus shifts every character by one, so the caret moves with it
    // to stay on the same digit.
    bool hadSign = before.find(u'-') != String::npos;
    bool hasSign = after.find(u'-') != String::npos;
    if (hadSign && !hasSign)
        --start;
    else if (!hadSign && hasSign)
        ++start;
    if (HandleAllocated()) {
        SetSelStart(std::max<Integer>(start, 0));
        SetSelLength(length);
        // When stepping up changes the length of a number or hex text, the selection is widened
        // from the caret to the full text length.
        if (up && after.size() != before.size() && FSpinType != AdvSpin::sptDate &&
            FSpinType != AdvSpin::sptTime)
            SetSelLength(static_cast<Integer>(after.size()));
    }
    if (after != before)
        SetModified(true);
    TNotifyEvent& event = up ? OnUpClick : OnDownClick;
    if (event)
        event(this);
}

void TAdvSpinEdit::StepUp() {
    Step(true);
}

void TAdvSpinEdit::StepDown() {
    Step(false);
}

// ---- Keys ----

void TAdvSpinEdit::KeyDown(Word& key, TShiftState shift) {
    Integer start = SelStart();
    Integer length = SelLength();
    String before = Text();
    // The base handler runs first; the steps below then act on the selection captured before it.
    TCustomMaskEdit::KeyDown(key, shift);
    bool numberType = FSpinType == AdvSpin::sptNormal || FSpinType == AdvSpin::sptFloat;
    bool stepKey = false;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        // A smart step only happens with no selection and a numeric type; otherwise the arrows
        // make normal steps.
        if (FIncrementSmart && length == 0 && numberType)
            SmartStep(key == VK_UP);
        else if (key == VK_UP)
            StepUp();
        else
            StepDown();
        stepKey = true;
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        Integer sign = key == VK_PRIOR ? 1 : -1;
        // Page keys step by the page increments for integer and float. For date, time or hex
        // without a smart step, they change nothing but are still spent.
        if (FIncrementSmart && length == 0)
            SmartStep(key == VK_PRIOR);
        else if (FSpinType == AdvSpin::sptNormal)
            SetValue(Value() + sign * FIncrementPage);
        else if (FSpinType == AdvSpin::sptFloat)
            SetFloatValue(FloatValue() + sign * FIncrementFloatPage);
        stepKey = true;
        break;
    }
    case VK_DELETE:
        // With the editor disabled, or a hex caret inside the "0x" prefix, Delete is swallowed.
        if (!FEditorEnabled || (FSpinType == AdvSpin::sptHex && start < 2))
            key = 0;
        break;
    case VK_RETURN:
        if (FReturnIsTab) {
            key = VK_TAB;
            // Enter is turned into Tab, and a Tab key-down is posted, so focus moves on as with a
            // Tab press.
            PostMessageW(Handle(), WM_KEYDOWN, VK_TAB, 0);
        }
        break;
    default:
        break;
    }
    // The saved selection is restored after steps, Enter, Delete and swallowed keys, so a step or
    // a blocked edit does not move the caret.
    if (stepKey || key == VK_RETURN || key == VK_DELETE || key == 0) {
        SetSelStart(start);
        SetSelLength(length);
    }
    // The step keys are spent here; the edit's own caret movement would undo the restored selection.
    if (stepKey)
        key = 0;
    if (Text() != before)
        SetModified(true);
}

void TAdvSpinEdit::KeyPress(Char& key) {
    // A refused character is zeroed so the base edit never inserts it, and the user hears a beep.
    if (!IsCharAllowed(key)) {
        key = 0;
        MessageBeep(0);
    }
    if (key != 0)
        TCustomMaskEdit::KeyPress(key);
}

bool TAdvSpinEdit::IsCharAllowed(Char& key) {
    const TFormatSettings& fs = FormatSettings;
    String text = Text();
    bool separator = key == fs.DecimalSeparator || key == fs.ThousandSeparator || key == fs.TimeSeparator ||
                     key == fs.DateSeparator;
    // Number characters count only without the vulgar fraction signs ¼ ½ ¾, which would otherwise
    // pass as numeric.
    bool number = IsNumberChar(key) && key != u'\u00BC' && key != u'\u00BD' && key != u'\u00BE';
    // Control characters pass except carriage return, which is handled in WMChar.
    bool allowed = separator || number || key == u'-' || key == u'+' || (key < 32 && key != 13);
    if (FSpinType == AdvSpin::sptNormal && separator)
        allowed = false;
    bool numberType = FSpinType == AdvSpin::sptNormal || FSpinType == AdvSpin::sptFloat;
    // A time or date separator typed into a field of another type is accepted only if the helper
    // allows it for that kind of field.
    if (key == fs.TimeSeparator && FSpinType != AdvSpin::sptTime)
        allowed = allowed && asgspin::ForeignSeparatorAllowed(key, numberType);
    if (key == fs.DateSeparator && FSpinType != AdvSpin::sptDate)
        allowed = allowed && asgspin::ForeignSeparatorAllowed(key, numberType);
    if (FSpinType == AdvSpin::sptFloat && key != VK_ESCAPE && key != VK_RETURN && key != u'\b') {
        // In a float field the thousands separator is typed as the decimal separator.
        if (key == fs.ThousandSeparator)
            key = fs.DecimalSeparator;
        bool holdsSeparator = text.find(fs.DecimalSeparator) != String::npos;
        if (key == fs.DecimalSeparator) {
            // A decimal separator is accepted when it replaces the whole text. Otherwise it is
            // refused if one is already present or the precision is zero.
            if (!text.empty() && SelLength() == static_cast<Integer>(text.size()))
                allowed = true;
            else if (holdsSeparator || FPrecision == 0)
                allowed = false;
        }
        // With no selection, a character is refused once the helper reports the decimals full for
        // the precision at the caret.
        if (allowed && SelLength() == 0 && asgspin::DecimalsFull(text, FPrecision, SelStart()))
            allowed = false;
    }
    if (FSpinType == AdvSpin::sptTime) {
        // In a time field a comma or period is typed as the time separator, and only one separator
        // can be typed.
        if (key == u',' || key == u'.')
            key = fs.TimeSeparator;
        if (key == fs.TimeSeparator && text.find(fs.TimeSeparator) != String::npos)
            allowed = false;
    }
    if (FSpinType == AdvSpin::sptHex) {
        bool hexDigit =
            (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'F') || (key >= u'a' && key <= u'f');
        // Hex text takes only hex digits and control characters, and only past the two-character
        // prefix. Backspace directly after the prefix is refused, so the prefix stays.
        allowed = (hexDigit || (key < 32 && key != 13)) && SelStart() >= 2;
        if (key == u'\b' && SelStart() == 2 && SelLength() == 0)
            allowed = false;
    }
    // A disabled editor refuses every printable character and backspace, leaving changes to
    // stepping alone.
    if (!FEditorEnabled && (key >= 32 || key == u'\b'))
        allowed = false;
    return allowed;
}

void TAdvSpinEdit::WMChar(TMessage& message) {
    Char key = static_cast<Char>(message.WParam);
    // Plus is dropped at the message level, before KeyPress sees it.
    if (key == u'+')
        return;
    // Minus toggles the sign instead of being typed, unless it is the date separator of a date
    // field.
    if (key == u'-' && !(FSpinType == AdvSpin::sptDate && FormatSettings.DateSeparator == u'-')) {
        if (FSigned && FEditorEnabled) {
            Integer start = SelStart();
            Integer length = SelLength();
            String text = Text();
            if (!text.empty() && text[0] == u'-') {
                SetText(text.substr(1));
                start = std::max<Integer>(start - 1, 0);
            } else {
                SetText(u"-" + text);
                ++start;
            }
            SetSelStart(start);
            SetSelLength(length);
        }
        Char minus = u'-';
        // After any toggle the minus is still passed to the base KeyPress, so the edit's own key
        // handling runs for it.
        TCustomMaskEdit::KeyPress(minus);
        return;
    }
    if (key == VK_RETURN) {
        // The key press event hears Enter directly, since KeyPress's filter refuses carriage
        // return.
        if (OnKeyPress) {
            Char enter = VK_RETURN;
            OnKeyPress(this, enter);
        }
        // Unless default handling is set, Enter is sent to the parent as a key-down. A form with
        // key preview gets the base character handling; otherwise the parent also receives the
        // matching key-up.
        if (!FDefaultHandling && Parent() != nullptr) {
            PostMessageW(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
            TCustomForm* form = GetParentForm(this);
            if (form != nullptr && form->KeyPreview())
                TCustomMaskEdit::WMChar(message);
            else
                PostMessageW(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
        }
        return;
    }
    TCustomMaskEdit::WMChar(message);
}

void TAdvSpinEdit::WMPaste(TMessage& message) {
    if (!FEditorEnabled || ReadOnly())
        return;
    String text = Text();
    // The caret and selection are clamped to the text, so the splice indices stay in range even if
    // they are stale.
    Integer start = std::clamp<Integer>(SelStart(), 0, static_cast<Integer>(text.size()));
    Integer length = std::clamp<Integer>(SelLength(), 0, static_cast<Integer>(text.size()) - start);
    String result = text.substr(0, start) + Clipboard()->AsText() + text.substr(start + length);
    Extended value = 0;
    // A paste that would leave no number is dropped silently.
    if (!TryStrToFloat(result, value))
        return;
    // The message reaches the base edit only when the spliced text parses as a float.
    TCustomMaskEdit::Dispatch(message);
}

bool TAdvSpinEdit::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    // Returns true whatever happens, so the wheel never scrolls the parent. Unless a handler sets
    // handled, it steps down; at design time it does not step.
    TCustomMaskEdit::DoMouseWheelDown(shift, mousePos);
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, shift, mousePos, handled);
    if (!handled && !ComponentState().Contains(csDesigning))
        StepDown();
    return true;
}

bool TAdvSpinEdit::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    // Mirrors the wheel-down handler: steps up unless handled or designing, and always reports the
    // wheel as consumed.
    TCustomMaskEdit::DoMouseWheelUp(shift, mousePos);
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, shift, mousePos, handled);
    if (!handled && !ComponentState().Contains(csDesigning))
        StepUp();
    return true;
}

// ---- Leaving ----

void TAdvSpinEdit::CMExit(TMessage& message) {
    // An empty field is left empty when null values are allowed; otherwise the current value is
    // checked on exit.
    if (!FAllowNullValue || !Text().empty()) {
        switch (FSpinType) {
        case AdvSpin::sptNormal: {
            Integer value = Value();
            // Integer, date and time values are rewritten only when clamping would change them, so
            // valid text is not reformatted.
            if (ClampInteger(value) != value)
                SetValue(value);
            break;
        }
        case AdvSpin::sptFloat:
            // Float text is always rewritten, which both clamps it and reformats it to the
            // precision.
            SetFloatValue(FloatValue());
            break;
        case AdvSpin::sptDate: {
            TDateTime value = DateValue();
            if (ClampDate(value) != value)
                SetDateValue(value);
            break;
        }
        case AdvSpin::sptTime: {
            TDateTime value = TimeValue();
            if (ClampDate(value) != value)
                SetTimeValue(value);
            break;
        }
        case AdvSpin::sptHex:
            // Hex values are clamped against the integer range and always rewritten in hex form.
            SetHexValue(ClampInteger(HexValue()));
            break;
        }
    }
    // The base exit handling runs after the value is fixed, so exit handlers see the clamped text.
    TCustomMaskEdit::CMExit(message);
}

void TAdvSpinEdit::KillFocus() {
    // Only an empty field with null values disallowed and a checked minimum is filled in; every
    // other case keeps the text.
    if (FAllowNullValue || !Text().empty() || !FCheckMinValue)
        return;
    switch (FSpinType) {
    case AdvSpin::sptNormal:
        // The empty field receives the type's minimum, but only when that type's range is active.
        if (IntegerRangeActive())
            SetValue(FMinValue);
        break;
    case AdvSpin::sptFloat:
        if (FloatRangeActive())
            SetFloatValue(FMinFloatValue);
        break;
    case AdvSpin::sptDate:
        if (DateRangeActive())
            SetDateValue(FMinDateValue);
        break;
    case AdvSpin::sptTime:
        // A time field is filled from the minimum date value, since time shares the date bounds.
        if (DateRangeActive())
            SetTimeValue(FMinDateValue);
        break;
    case AdvSpin::sptHex:
        // Hex fields use the integer minimum, as hex values share the integer range.
        if (IntegerRangeActive())
            SetHexValue(FMinValue);
        break;
    }
}
