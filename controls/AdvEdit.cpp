// The typed edit's value model: reading and writing the value between prefix and suffix, number
// formatting, validation, the focus, error and modification colours, the URL look and the life cycle.
#include "controls/AdvEdit.h"

#include "controls/TypedText.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/shell.h"
#include "platform/win32/winctrl.h"

using namespace AdvEdit;

// The streaming table of properties and events with their declared defaults. Version is declared
// not stored.
DEFINE_CLASS(
    TAdvEdit, PROPERTY(EditType).Default(etString), PROPERTY(EditAlign).Default(eaLeft),
    PROPERTY(FocusAlign).Default(eaDefault), PROPERTY(Precision).Default(0),
    PROPERTY(PrecisionDisplay).Default(pdNormal), PROPERTY(Prefix), PROPERTY(Suffix),
    PROPERTY(Signed).Default(false), PROPERTY(AllowNumericNullValue).Default(false),
    PROPERTY(AutoThousandSeparator).Default(true), PROPERTY(ExcelStyleDecimalSeparator).Default(false),
    PROPERTY(LengthLimit).Default(0), PROPERTY(TabOnFullLength).Default(false), PROPERTY(ValidChars),
    PROPERTY(MinValue).Default(0), PROPERTY(MaxValue).Default(0), PROPERTY(MinFloatValue),
    PROPERTY(MaxFloatValue), PROPERTY(EditorEnabled).Default(true), PROPERTY(CanUndo).Default(true),
    PROPERTY(ReturnIsTab).Default(false), PROPERTY(AutoFocus).Default(false),
    PROPERTY(FocusColor).Type(TypeInfoColor()).Default(clNone),
    PROPERTY(FocusFontColor).Type(TypeInfoColor()).Default(clWindowText),
    PROPERTY(ErrorColor).Type(TypeInfoColor()).Default(clRed),
    PROPERTY(ErrorFontColor).Type(TypeInfoColor()).Default(clWhite), PROPERTY(ShowError).Default(false),
    PROPERTY(ModifiedColor).Type(TypeInfoColor()).Default(clHighlight), PROPERTY(ShowModified).Default(false),
    PROPERTY(ShowURL).Default(false), PROPERTY(URLColor).Type(TypeInfoColor()).Default(clBlue),
    PROPERTY(DisabledColor).Type(TypeInfoColor()).Default(clSilver),
    PROPERTY(HintShowLargeText).Default(false), PROPERTY(FocusWidthInc).Default(0),
    PROPERTY(Version).Stored(false), PROPERTY(OleDropSource).Default(false),
    PROPERTY(OleDropTarget).Default(false), PROPERTY(Color).Type(TypeInfoColor()).Default(clWindow),
    PROPERTY(AutoSelect).Default(true), PROPERTY(AutoSize).Default(true),
    PROPERTY(BorderStyle).Default(bsSingle), PROPERTY(CharCase).Default(ecNormal),
    PROPERTY(Ctl3D).Default(true), PROPERTY(HideSelection).Default(true), PROPERTY(MaxLength).Default(0),
    PROPERTY(ParentCtl3D).Default(true), PROPERTY(PasswordChar).Default(0), PROPERTY(ReadOnly).Default(false),
    PROPERTY(Text), PROPERTY(LabelCaption), PROPERTY(LabelPosition).Default(lpLeftTop),
    PROPERTY(LabelMargin).Default(4), PROPERTY(LabelTransparent).Default(false),
    PROPERTY(LabelAlwaysEnabled).Default(false), PROPERTY(LabelFont), PROPERTY(FocusLabel).Default(false),
    PROPERTY(Flat).Default(false), PROPERTY(FlatLineColor).Type(TypeInfoColor()).Default(clBlack),
    PROPERTY(FlatParentColor).Default(true), PROPERTY(SoftBorder).Default(false),
    PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(FocusBorder).Default(false),
    PROPERTY(FocusBorderColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(DisabledBorder).Default(true),
    PROPERTY(Transparent).Default(false), PROPERTY(EmptyText), PROPERTY(EmptyTextFocused).Default(false),
    PROPERTY(EmptyTextStyle), PROPERTY(ErrorMarkerPos).Default(0), PROPERTY(ErrorMarkerLen).Default(0),
    PROPERTY(FullTextSearch).Default(false), PROPERTY(Lookup), PROPERTY(Persistence), EVENT(OnChange),
    EVENT(OnValueValidate), EVENT(OnLookupSelect), EVENT(OnLookupIndexSelect), EVENT(OnLookupNeedData),
    EVENT(OnClipboardCopy), EVENT(OnClipboardCut), EVENT(OnClipboardPaste), EVENT(OnURLClick),
    EVENT(OnLabelClick), EVENT(OnLabelDblClick))

void AdvEditStartup() {
    // The function-local static is initialised only once, so every constructor can call
    // AdvEditStartup while the classes register a single time.
    static const bool started = [] {
        // A name another class took already ends the registration; the edit works without it.
        try {
            RegisterClasses({TAdvEdit::StaticClass(), TEditLabel::StaticClass()});
        } catch (const Exception&) {
        }
        return true;
    }();
    (void)started;
}

namespace {

String FormatNumber(const String& format, double value) {
    return Format(format, {static_cast<Extended>(value)});
}

} // namespace

TAdvEdit::TAdvEdit(TComponent* owner)
    : TCustomEdit(owner), FLabelFont(std::make_unique<TFont>()), FLookup(std::make_unique<TLookupSettings>()),
      FPersistence(std::make_unique<TPersistence>()) {
    AdvEditStartup();
    CreateLookupWindow();
    FFontColor = Font()->Color();
    FLabelFont->OnChange = [this](TObject*) { LabelFontChanged(); };
}

TAdvEdit::~TAdvEdit() {
    // The label leaves its parent before it goes with the edit's components.
    if (FLabel != nullptr)
        FLabel->SetParent(nullptr);
}

String TAdvEdit::Version() const {
    Integer nr = GetVersionNr();
    return IntToStr((nr >> 24) & 0xFF) + u"." + IntToStr((nr >> 16) & 0xFF) + u"." +
           IntToStr((nr >> 8) & 0xFF) + u"." + IntToStr(nr & 0xFF);
}

Integer TAdvEdit::GetVersionNr() const {
    return (3 << 24) | (3 << 16) | (2 << 8) | 8;
}

// The raw window text, prefix and suffix included. SetWindowText writes it without the typed
// formatting that SetText applies.
String TAdvEdit::WindowText() const {
    return TWinControl::GetText();
}

void TAdvEdit::SetWindowText(const String& text) {
    TControl::SetText(text);
}

// The prefix is recognised whatever its case; the suffix is taken off by length alone, so a suffix
// that was typed away costs the value its last characters. Callers rely on this reading.
String TAdvEdit::GetEditText() const {
    // The prefix is matched against upper-cased text. With prefix "$" and suffix " USD", the
    // window text "$12 USD" gives "12"; with prefix "USD", the text "usd5" gives "5".
    String s = WindowText();
    if (!FPrefix.empty() && UpperCase(s).starts_with(UpperCase(FPrefix)))
        s.erase(0, FPrefix.size());
    if (!FSuffix.empty() && s.size() >= FSuffix.size())
        s.erase(s.size() - FSuffix.size());
    return s;
}

// Empty numeric text becomes "0" unless null values are allowed. pdShortest uses %g. Money with
// precision 0 or more uses %n with separators; float uses %f only when precision is above 0. For
// example, etFloat with precision 2 turns "3.14159" into "3.14". The result is wrapped in the
// prefix and suffix, marked unmodified, and checked for the URL look.
void TAdvEdit::SetText(const String& value) {
    String v = value;
    if (v.empty() && !FAllowNumericNullValue &&
        (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex))
        v = u"0";
    if (FPrecisionDisplay == pdShortest && (FEditType == etFloat || FEditType == etMoney)) {
        v = FormatNumber(u"%g", TextToFloatValue(v));
    } else if (!v.empty()) {
        if (FEditType == etMoney && FPrecision >= 0)
            v = FormatNumber(u"%." + IntToStr(Integer(FPrecision)) + u"n", TextToFloatValue(v));
        else if (FEditType == etFloat && FPrecision > 0)
            v = FormatNumber(u"%." + IntToStr(Integer(FPrecision)) + u"f", TextToFloatValue(v));
    }
    if (FEditType == etHex)
        v = UpperCase(v);
    SetWindowText(FPrefix + v + FSuffix);
    SetModified(false);
    if (FShowURL)
        SetURLLook(IsURL());
}

void TAdvEdit::SetEditText(const String& value) {
    // FOrigText keeps the value as given, before SetText formats it.
    FOrigText = value;
    SetText(value);
}

void TAdvEdit::Clear() {
    SetText(String());
}

double TAdvEdit::FloatValue() const {
    String v = Text();
    switch (FEditType) {
    case etString:
        return TextToFloatValue(v);
    case etNumeric:
    case etFloat:
        // A lone "-" typed at the start of a negative number reads as 0, like empty text.
        return v.empty() || v == u"-" ? 0 : TextToFloatValue(v);
    case etMoney:
        return TypedText::MoneyValue(v);
    case etHex:
        return v.empty() ? 0 : HexTextToInt(v);
    default:
        return 0;
    }
}

void TAdvEdit::SetFloatValue(double value) {
    // When FloatValueText gives no text, the window is left unchanged, but the edit is still
    // marked modified. Money text also gets its thousand separators.
    if (const auto text = TypedText::FloatValueText(TypedText::NumberKindOf(FEditType), value, FPrecision)) {
        SetText(*text);
        if (FEditType == etMoney)
            ApplyThousandSeparators();
    }
    SetModified(true);
}

namespace {

// The framework's integer reading that ignores where it stopped: the digits up to the first character
// that does not belong to the number.
Integer ValInteger(StringView text) {
    // Reads leading spaces, an optional sign and then digits, and stops at anything else. For
    // example, " -12ab" gives -12, and "+" alone gives 0.
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i] - u'0');
    // The negation is done on the unsigned value.
    return static_cast<Integer>(negative ? 0u - value : value);
}

} // namespace

// Integer values are read without the thousand separators that the FloatValue writer puts into an
// etNumeric value, so that such a value reads back as written.
Integer TAdvEdit::IntValue() const {
    switch (FEditType) {
    case etNumeric:
    case etFloat:
    case etMoney:
        // Float and money values give their integer part: "12.75" reads as 12 because reading
        // stops at the decimal separator.
        return ValInteger(StripThousandSeparators(Text()));
    case etHex: {
        String v = Text();
        return v.empty() ? 0 : HexTextToInt(v);
    }
    default:
        return 0;
    }
}

void TAdvEdit::SetIntValue(Integer value) {
    if (const auto text = TypedText::IntValueText(TypedText::NumberKindOf(FEditType), value)) {
        SetText(*text);
        if (FEditType == etMoney)
            ApplyThousandSeparators();
    }
    SetModified(true);
}

void TAdvEdit::SetModified(bool value) {
    // While loading or read-only, neither the base flag nor the modified colour changes.
    if (ComponentState().Contains(csLoading) || ReadOnly())
        return;
    // The modified colour replaces the font colour, and FFontColor brings the normal colour back.
    if (FShowModified)
        Font()->SetColor(value ? FModifiedColor : FFontColor);
    TCustomEdit::SetModified(value);
    FIsModified = value;
}

void TAdvEdit::SetIsError(bool value) {
    // Acts only on a real change, so repeated validations that give the same result do not
    // repaint.
    if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading) || FError == value)
        return;
    FError = value;
    if (FShowError)
        ApplyErrorColors();
}

void TAdvEdit::SetColor(TColor value) {
    TControl::SetColor(value);
    // FNormalColor is the colour that focus, error and disabled states return to.
    FNormalColor = value;
}

void TAdvEdit::SetErrorColor(TColor value) {
    FErrorColor = value;
    if (FError && FShowError)
        ApplyErrorColors();
}

void TAdvEdit::SetErrorFontColor(TColor value) {
    FErrorFontColor = value;
    if (FError && FShowError)
        ApplyErrorColors();
}

void TAdvEdit::SetShowError(bool value) {
    FShowError = value;
    if (FError)
        ApplyErrorColors();
}

void TAdvEdit::SetShowURL(bool value) {
    FShowURL = value;
    SetURLLook(value && IsURL());
}

void TAdvEdit::SetEditType(TAdvEditType value) {
    if (FEditType == value)
        return;
    FEditType = value;
    // A password edit shows '*' and is never undoable. The window is made again to take the new
    // style.
    if (value == etPassword) {
        SetPasswordChar(u'*');
        FCanUndo = false;
        RecreateWnd();
    } else {
        SetPasswordChar(0);
    }
    String v = Text();
    if (v.empty() && FAllowNumericNullValue)
        return;
    TNumericTextKind kind = NumericTextKind(v);
    // The current text is kept when it suits the new type and is replaced by zero otherwise. For
    // example, "abc" switched to etNumeric becomes "0", and "1.5" switched to etHex also becomes
    // "0".
    if (value == etNumeric && kind != TNumericTextKind::Integer)
        SetIntValue(0);
    else if ((value == etFloat || value == etMoney) && kind != TNumericTextKind::Integer &&
             kind != TNumericTextKind::Decimal)
        SetFloatValue(0);
    else if (value == etHex && kind != TNumericTextKind::Integer && kind != TNumericTextKind::Hexadecimal)
        SetIntValue(0);
}

void TAdvEdit::SetEditAlign(TEditAlign value) {
    FEditAlign = value;
    // The alignment is a window style, so it takes effect only in a new window.
    RecreateWnd();
}

void TAdvEdit::SetCanUndo(bool value) {
    // A password edit stays not undoable whatever is asked.
    FCanUndo = value && FEditType != etPassword;
}

void TAdvEdit::SetPrecision(SmallInt value) {
    // Only string, float and money edits take a precision. The current value is rewritten with it,
    // and text that is not a number becomes 0.
    if (FPrecision == value || (FEditType != etString && FEditType != etFloat && FEditType != etMoney))
        return;
    FPrecision = value;
    String v = Text();
    if (v.empty() && FAllowNumericNullValue)
        return;
    TNumericTextKind kind = NumericTextKind(v);
    SetFloatValue(kind == TNumericTextKind::Integer || kind == TNumericTextKind::Decimal ? FloatValue() : 0);
}

void TAdvEdit::SetPrecisionDisplay(TPrecisionDisplay value) {
    if (FPrecisionDisplay == value)
        return;
    FPrecisionDisplay = value;
    SetFloatValue(FloatValue());
}

void TAdvEdit::SetAutoThousandSeparator(bool value) {
    FAutoThousandSeparator = value;
    if (FEditType == etFloat || FEditType == etMoney)
        ApplyThousandSeparators();
}

void TAdvEdit::SetPrefix(const String& value) {
    // The value is read with the old prefix before the prefix changes. It is then written raw,
    // then formatted with the new prefix. For example, old "$" and new "EUR" turn "$5" into
    // "EUR5".
    String v = Text();
    FPrefix = value;
    SetWindowText(v);
    SetText(v);
}

void TAdvEdit::SetSuffix(const String& value) {
    String v = Text();
    FSuffix = value;
    SetWindowText(v);
    SetText(v);
}

void TAdvEdit::GetSel(Integer& start, Integer& end) {
    DWORD s = 0, e = 0;
    // Without a window, the selection reads as 0..0.
    if (HandleAllocated())
        Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<Integer>(s);
    end = static_cast<Integer>(e);
}

void TAdvEdit::SetSel(Integer start, Integer end) {
    if (HandleAllocated())
        Perform(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

bool TAdvEdit::EditModified() {
    return HandleAllocated() && Perform(EM_GETMODIFY, 0, 0) != 0;
}

void TAdvEdit::SelectAll() {
    const Integer p = static_cast<Integer>(FPrefix.size());
    String v = Text();
    Integer start = p;
    if (FShowURL) {
        if (auto at = v.find(u"://"); at != String::npos)
            start = p + static_cast<Integer>(at) + 3;
        if (auto at = v.find(u"mailto:"); at != String::npos)
            start = p + static_cast<Integer>(at) + 7;
    }
    SetSel(start, start + static_cast<Integer>(v.size()));
}

void TAdvEdit::SelectBeforeDecimal() {
    const Integer p = static_cast<Integer>(FPrefix.size());
    auto at = Text().find(FormatSettings.DecimalSeparator);
    // The caret goes just before the decimal separator, or to the start of the value when there is
    // none.
    Integer pos = at == String::npos ? p : p + static_cast<Integer>(at);
    SetSel(pos, pos);
}

void TAdvEdit::SelectAfterDecimal() {
    const Integer p = static_cast<Integer>(FPrefix.size());
    auto at = Text().find(FormatSettings.DecimalSeparator);
    Integer pos = at == String::npos ? p : p + static_cast<Integer>(at) + 1;
    SetSel(pos, pos);
}

void TAdvEdit::ApplyThousandSeparators() {
    String v = Text();
    const Integer oldLength = static_cast<Integer>(v.size());
    // The caret is read before the rewrite. Adding the change in length keeps it after the same
    // digits. For example, "1234" with the caret at 4 becomes "1,234" with the caret at 5.
    Integer caret = HandleAllocated() ? SelStart() : 0;
    if (v.empty())
        return;
    const String text = FPrefix +
                        TypedText::ThousandSeparated(v, FloatValue(), FAutoThousandSeparator, String::npos) +
                        FSuffix;
    // The rewrite is no change of the user's: its change notification is swallowed.
    if (text != WindowText()) {
        FBlockChange = true;
        SetWindowText(text);
    }
    FBlockChange = false;
    caret += static_cast<Integer>(Text().size()) - oldLength;
    SetSel(caret, caret);
}

bool TAdvEdit::ValidateValue(const String& value) {
    // Guards against reentry: an OnValueValidate handler that changes the text triggers Change,
    // and the nested validation answers true.
    if (FIsValidating)
        return true;
    FIsValidating = true;
    bool valid = true;
    // A range applies only when either bound is nonzero. With Min 1 and Max 10, "1,000" strips to
    // 1000 and is invalid. Text that is not a number reads as 0. The handler has the last word.
    if (FEditType == etNumeric && (FMinValue != 0 || FMaxValue != 0)) {
        // Thousand separators are read past, as the FloatValue writer puts them in.
        Integer n = 0;
        if (!TryStrToInt(StripThousandSeparators(value), n))
            n = 0;
        valid = FMinValue <= n && n <= FMaxValue;
    } else if ((FEditType == etFloat || FEditType == etMoney) &&
               (FMinFloatValue != 0 || FMaxFloatValue != 0)) {
        double x = TextToFloatValue(value);
        valid = FMinFloatValue <= x && x <= FMaxFloatValue;
    }
    DoValueValidate(value, valid);
    FIsValidating = false;
    return valid;
}

void TAdvEdit::DoValueValidate(const String& value, bool& isValid) {
    if (OnValueValidate)
        OnValueValidate(this, value, isValid);
}

void TAdvEdit::ApplyErrorColors() {
    // Error colours take priority over focus colours, which take priority over the normal colours.
    // A focus colour of clNone keeps the normal colour.
    if (FError) {
        TControl::SetColor(FErrorColor);
        Font()->SetColor(FErrorFontColor);
    } else if (Focused()) {
        TControl::SetColor(FFocusColor == clNone ? FNormalColor : FFocusColor);
        if (FFocusFontColor != clNone)
            Font()->SetColor(FFocusFontColor);
    } else {
        TControl::SetColor(FNormalColor);
        Font()->SetColor(FFontColor);
    }
}

bool TAdvEdit::IsURL() const {
    String v = Text();
    if (v.find(u"://") != String::npos)
        return true;
    if (auto at = v.find(u'@'); at != String::npos && at >= 1)
        return true;
    return LowerCase(v).starts_with(u"www.");
}

void TAdvEdit::SetURLLook(bool on) {
    // Returns when the look is unchanged, so the font colour is not reset to FFontColor
    // needlessly.
    if (FIsUrl == on)
        return;
    FIsUrl = on;
    TFontStyles style = Font()->Style();
    if (on) {
        style.Include(fsUnderline);
        Font()->SetStyle(style);
        Font()->SetColor(FURLColor);
        SetCursor(crHandPoint);
    } else {
        style.Exclude(fsUnderline);
        Font()->SetStyle(style);
        Font()->SetColor(FFontColor);
        SetCursor(crDefault);
    }
    Invalidate();
}

void TAdvEdit::Change() {
    TCustomEdit::Change();
    // Validation runs on every change only while errors are shown, and never during loading.
    if (FShowError && !ComponentState().Contains(csLoading))
        SetIsError(!ValidateValue(Text()));
}

void TAdvEdit::Init() {
    // Colours and border are captured after loading, as the values that later states return to.
    FNormalColor = Color();
    FFontColor = Font()->Color();
    FOldBorder = BorderStyle();
    if (FFlat) {
        // FFlat is cleared first so that SetFlat(true) runs as a change from false.
        FFlat = false;
        SetFlat(true);
    }
    UpdateLabel();
    if (!Enabled())
        TControl::SetColor(FDisabledColor);
}

void TAdvEdit::Loaded() {
    TCustomEdit::Loaded();
    if (!ComponentState().Contains(csDesigning))
        Init();
    if (FLabel != nullptr) {
        if (!FLabelAlwaysEnabled)
            FLabel->SetEnabled(Enabled());
        FLabel->SetAlwaysEnable(FLabelAlwaysEnabled);
        if (ParentFont() && !FShowError)
            FLabel->Font()->Assign(Font());
    }
    FParentFnt = ParentFont();
    UpdateLabel();
    if (!ComponentState().Contains(csDesigning))
        LoadPersist();
    // The lookup font's size was given for 96 dots per inch.
    if (Screen()->PixelsPerInch() != 96)
        FLookup->Font()->SetSize(MulDiv(FLookup->Font()->Size(), Screen()->PixelsPerInch(), 96));
}

void TAdvEdit::CreateParams(TCreateParams& params) {
    TCustomEdit::CreateParams(params);
    // Both alignment bits are cleared first, so a window made again after an alignment change does
    // not keep the old bit.
    params.Style &= ~static_cast<DWORD>(ES_RIGHT | ES_CENTER);
    if (FEditAlign == eaRight)
        params.Style |= ES_RIGHT;
    else if (FEditAlign == eaCenter)
        params.Style |= ES_CENTER;
}

void TAdvEdit::CreateWnd() {
    TCustomEdit::CreateWnd();
    UpdateEditRect(FFlat);
    UpdateLabel();
    // The error state is recomputed for each new window from the current text.
    FError = !ValidateValue(Text());
    if (Enabled() && FShowError && FError)
        ApplyErrorColors();
    // A window made again registers its drop target again: destroying the old one revoked it.
    if (FOleDropTarget)
        RegisterDropTarget();
}

void TAdvEdit::DestroyWnd() {
    // Persistence is saved as the window goes, except while loading or designing.
    if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning))
        SavePersist();
    TCustomEdit::DestroyWnd();
    // Destroying the window ended its registration, so CreateWnd registers the drop target again.
    FOleDropTargetAssigned = false;
}

void TAdvEdit::WMSetFocus(TMessage& message) {
    TCustomEdit::WMSetFocus(message);
    // The window made again for the focus alignment takes the focus back: the steps ran already.
    if (ComponentState().Contains(csLoading) || FAlignChanging)
        return;
    // Records the value the edit had at focus time.
    FOrigText = Text();
    // The focus colour is used only when the value is valid, so an invalid value keeps its
    // colours.
    if (FFocusColor != clNone && ValidateValue(Text()))
        TControl::SetColor(FFocusColor);
    if (!(FError && FShowError) && !FShowModified) {
        // The font colour in force before focus is remembered, so losing focus can restore it.
        FFontColor = Font()->Color();
        if (FFocusFontColor != clNone && !FIsUrl)
            Font()->SetColor(FFocusFontColor);
    }
    if (FFocusLabel)
        SetLabelBold(true);
    if (FFocusWidthInc > 0) {
        // The exact width added is remembered, so losing focus takes back the same amount even if
        // FocusWidthInc changes meanwhile.
        FFocusWidthAdded = FFocusWidthInc;
        SetWidth(Width() + FFocusWidthAdded);
    }
    ApplyFocusAlign();
    if ((!FEmptyText.empty() && Text().empty()) || FFocusBorder) {
        if (BorderStyle() == bsNone)
            UpdateEditRect(true);
        Invalidate();
    }
}

void TAdvEdit::CMEnter(TMessage& message) {
    // The base would select the prefix and suffix too; only the value is selected.
    TWinControl::CMEnter(message);
    if (AutoSelect() && !ControlState().Contains(csLButtonDown))
        SelectAll();
}

void TAdvEdit::WMKillFocus(TMessage& message) {
    // The window goes away for the focus alignment and its successor takes the focus at once.
    if (ComponentState().Contains(csLoading) || FAlignChanging) {
        TCustomEdit::WMKillFocus(message);
        return;
    }
    // The list keeps showing while the focus goes into it.
    HWND next = reinterpret_cast<HWND>(message.WParam);
    if (FLookupWindow == nullptr || !FLookupWindow->HandleAllocated() || next == nullptr ||
        (next != FLookupWindow->Handle() && !IsChild(FLookupWindow->Handle(), next)))
        CloseLookup();
    if (!FError)
        TControl::SetColor(FNormalColor);
    if (!(FError && FShowError) && !FShowModified && !FIsUrl)
        Font()->SetColor(FFontColor);
    String v = Text();
    const bool nullValue = v.empty() && FAllowNumericNullValue;
    if ((FEditType == etFloat || FEditType == etMoney) && FPrecision > 0 && !nullValue) {
        // SetFloatValue marks the edit modified, so the earlier flag is put back after
        // reformatting.
        bool modified = FIsModified;
        SetFloatValue(FloatValue());
        SetModified(modified);
    }
    // An empty value becomes zero unless null values are allowed.
    if (v.empty() && !FAllowNumericNullValue) {
        if (FEditType == etNumeric)
            SetText(u"0");
        else if (FEditType == etFloat || FEditType == etMoney)
            SetFloatValue(0);
    }
    ValidateValue(Text());
    if (FFocusLabel)
        SetLabelBold(false);
    TCustomEdit::WMKillFocus(message);
    if (FFocusWidthAdded > 0) {
        SetWidth(Width() - FFocusWidthAdded);
        FFocusWidthAdded = 0;
    }
    RestoreEditAlign();
    if (Text().empty() && !FEmptyText.empty())
        Invalidate();
    // Trimmed text is added to the history when focus leaves.
    AddToHistory(Trim(Text()));
    if ((FFocusBorderColor != clNone || FBorderColor != clNone) && HandleAllocated())
        SendMessageW(Handle(), WM_NCPAINT, 1, 0);
    if (FErrorMarkerLen > 0)
        Invalidate();
}

namespace {

// Marks an alignment change for the focus while the window is made again.
class AlignChangeScope {
public:
    // The flag is cleared on every way out, including when making the window again throws.
    explicit AlignChangeScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~AlignChangeScope() { FFlag = false; }
    AlignChangeScope(const AlignChangeScope&) = delete;
    AlignChangeScope& operator=(const AlignChangeScope&) = delete;

private:
    bool& FFlag;
};

} // namespace

void TAdvEdit::ApplyFocusAlign() {
    // Records the alignment in force before focus, which RestoreEditAlign returns to. For example,
    // eaLeft with FocusAlign eaRight is right-aligned only while focused.
    FOldEditAlign = FEditAlign;
    if (FFocusAlign == eaDefault || FFocusAlign == FEditAlign)
        return;
    AlignChangeScope changing(FAlignChanging);
    SetEditAlign(FFocusAlign);
}

void TAdvEdit::RestoreEditAlign() {
    if (FFocusAlign == eaDefault || FEditAlign == FOldEditAlign)
        return;
    AlignChangeScope changing(FAlignChanging);
    SetEditAlign(FOldEditAlign);
}

Integer TAdvEdit::GetTextSize() {
    // Measures the value's width in pixels in the edit's font on the screen DC. CMHintShow
    // compares this width with the control's width.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    const String value = Text();
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, value.c_str(), static_cast<int>(value.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

Integer TAdvEdit::CharFromPos(TPoint pos) {
    // The low word of the answer is the character index, so an index above 65535 is lost.
    return LOWORD(Perform(EM_CHARFROMPOS, 0, MAKELPARAM(pos.X, pos.Y)));
}

TPoint TAdvEdit::PosFromChar(Integer index) {
    const String text = WindowText();
    const Integer length = static_cast<Integer>(text.size());
    if (length == 0)
        return TPoint(0, 0);
    auto at = [this](Integer i) {
        const LRESULT r = Perform(EM_POSFROMCHAR, static_cast<WPARAM>(i), 0);
        // The coordinates are signed 16-bit, so the casts keep negative X when the text is
        // scrolled.
        return TPoint(static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r)));
    };
    if (index < length)
        return at(index);
    // The edit knows no position past the last character: it is that character's, moved right by its
    // width. The width is measured after a "w", so that a character's overhang counts as in the text.
    TPoint last = at(length - 1);
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    const String pair = String(u"w") + text.back();
    SIZE w{0, 0}, both{0, 0};
    GetTextExtentPoint32W(dc, u"w", 1, &w);
    GetTextExtentPoint32W(dc, pair.c_str(), 2, &both);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    // For example, if "w" is 8 px and "wa" is 15 px, the last character adds 7 px to its own X.
    last.X += both.cx - w.cx;
    return last;
}

void TAdvEdit::CMHintShow(TMessage& message) {
    // A value too wide for the edit shows whole in the hint, laid over the edit.
    auto* info = reinterpret_cast<THintInfo*>(message.LParam);
    // The hint changes only when HintShowLargeText is on and the value's pixel width exceeds the
    // control's.
    if (info != nullptr && FHintShowLargeText && GetTextSize() > Width()) {
        info->HintStr = Text();
        info->HintPos = Parent() != nullptr ? Parent()->ClientToScreen(TPoint(Left(), Top()))
                                            : ClientToScreen(TPoint(0, 0));
    }
    message.Result = 0;
}

void TAdvEdit::CMEnabledChanged(TMessage& message) {
    TCustomEdit::CMEnabledChanged(message);
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning))
        return;
    if (!Enabled()) {
        // The current colour is remembered only outside an error, because during an error Color()
        // holds the error colour.
        if (!FError)
            FNormalColor = Color();
        TControl::SetColor(FDisabledColor);
    } else {
        TControl::SetColor(FNormalColor);
        if (FError)
            ApplyErrorColors();
    }
    if (FLabel != nullptr && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(Enabled());
}

// A click on a value that shows the URL look opens it with the desktop's opener, unless OnURLClick
// says no.
bool TAdvEdit::URLClick() {
    // Without the URL look, with ShowURL off or without focus, the click is left to other handling
    // and false is returned.
    if (!FIsUrl || !FShowURL || !Focused())
        return false;
    bool show = true;
    String url = Text();
    if (OnURLClick)
        OnURLClick(this, url, show);
    if (show)
        ShellExecuteW(nullptr, u"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}
