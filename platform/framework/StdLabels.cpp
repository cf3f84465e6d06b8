// TLabel, painted by its parent, and TStaticText on the STATIC window class.
#include "platform/framework/StdButtons.h"

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winbutton.h"
#include "platform/win32/windraw.h"

// Registers the published properties and their defaults for both kinds of label, then implements
// them. TCustomLabel has no window of its own and draws its caption with DrawTextW, while
// TCustomStaticText lives in a STATIC window whose look is fixed by CreateParams, so its setters
// recreate that window. With AutoSize on, each resizes itself to its caption through
// MeasureCaption, except while a form description is loading, when Loaded catches up. Both move
// the focus to FocusControl on their accelerator key and forget that control when it is freed.
DEFINE_CLASS(TCustomLabel, PROPERTY(Alignment).Default(taLeftJustify), PROPERTY(AutoSize).Default(true),
             PROPERTY(FocusControl), PROPERTY(Layout).Default(tlTop), PROPERTY(ShowAccelChar).Default(true),
             PROPERTY(Transparent).Default(false), PROPERTY(WordWrap).Default(false))
DEFINE_CLASS(TLabel)
DEFINE_CLASS(TCustomStaticText, PROPERTY(Alignment).Default(taLeftJustify), PROPERTY(AutoSize).Default(true),
             PROPERTY(BorderStyle).Default(sbsNone), PROPERTY(FocusControl),
             PROPERTY(ShowAccelChar).Default(true))
DEFINE_CLASS(TStaticText)

namespace {

// Indexed directly by FAlignment with no range check, so the entries must stay in the order of
// TAlignment's values: left, right, centre.
constexpr UINT AlignmentFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};

// The accelerator of a CM_DIALOGCHAR focuses control when it can take the focus.
bool FocusByAccel(TMessage& message, TWinControl* control, bool enabled, bool showAccelChar,
                  const String& caption) {
    // If any test fails, Result is left alone and the false answer sends the caller on to the
    // inherited Dispatch.
    if (control == nullptr || !enabled || !showAccelChar ||
        !IsAccel(static_cast<Word>(message.WParam), caption) || !control->CanFocus())
        return false;
    control->SetFocus();
    message.Result = 1;
    return true;
}

// A caption with nothing to measure still takes the height of a line.
String MeasuredText(const String& text, bool showAccelChar) {
    // A lone "&" is only a prefix marker and measures to nothing, so it too gets a trailing space;
    // DT_CALCRECT then reports one line's height instead of zero.
    if (text.empty() || (showAccelChar && text == u"&"))
        return text + u" ";
    return text;
}

// The rectangle DT_CALCRECT makes of a caption in font, starting from rect. It measures on a screen DC,
// since the control may have no parent window yet.
RECT MeasureCaption(TFont* font, const String& caption, bool showAccelChar, RECT rect, UINT flags) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font->Handle());
    String text = MeasuredText(caption, showAccelChar);
    // With DT_CALCRECT nothing is drawn and only rect's right and bottom move to fit the text; a
    // word-wrapped measure keeps the starting width and grows the height.
    DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_EXPANDTABS | (showAccelChar ? 0 : DT_NOPREFIX) | flags);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return rect;
}

// Points a label's FocusControl at value, asking to hear when it goes.
void ChangeFocusControl(TComponent* label, TWinControl*& focusControl, TWinControl* value) {
    // The previous control stops notifying this label first, so replacing it leaves no link back
    // to the label.
    if (focusControl != nullptr)
        focusControl->RemoveFreeNotification(label);
    focusControl = value;
    if (value != nullptr)
        value->FreeNotification(label);
}

} // namespace

// ---- TCustomLabel ----

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle.Include(csOpaque);
    FControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 65, 17);
    // The base setter is called, not SetAutoSize, so nothing is measured yet; the size to the
    // caption comes later from AdjustBounds.
    TControl::SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (FAlignment == value)
        return;
    FAlignment = value;
    Invalidate();
}

// Switching AutoSize on resizes at once; switching it off keeps the current bounds, since
// AdjustBounds then returns early.
void TCustomLabel::SetAutoSize(bool value) {
    if (AutoSize() == value)
        return;
    TGraphicControl::SetAutoSize(value);
    AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
    ChangeFocusControl(this, FFocusControl, value);
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (FShowAccelChar == value)
        return;
    FShowAccelChar = value;
    Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
    if (Transparent() == value)
        return;
    if (value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    AdjustBounds();
    Invalidate();
}

// Draws the caption into rect, or, with DT_CALCRECT in flags, measures it and writes the text's
// rectangle back into rect; Paint uses the measuring call to place the text for a layout other
// than top.
void TCustomLabel::DoDrawText(TRect& rect, UINT flags) {
    String text = Caption();
    if ((flags & DT_CALCRECT) != 0)
        text = MeasuredText(text, FShowAccelChar);
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    RECT r = rect;
    auto draw = [&](RECT& target) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &target, flags);
    };
    // Only real drawing is embossed; a measuring call takes the single pass below, so rect gets
    // exactly one DT_CALCRECT result.
    if (!Enabled() && (flags & DT_CALCRECT) == 0) {
        // Disabled text is embossed: a light copy one pixel down and right, the shadow on top.
        RECT light = r;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        draw(light);
        SetTextColor(dc, ColorToRGB(clBtnShadow));
        draw(r);
    } else {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        draw(r);
    }
    // Only a DT_CALCRECT call changes r, which is how a measuring caller learns the text's size.
    rect = r;
}

void TCustomLabel::Paint() {
    TCanvas* canvas = Canvas();
    if (!Transparent()) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(ClientRect());
    }
    canvas->Brush()->SetStyle(bsClear);
    TRect rect = ClientRect();
    UINT flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | AlignmentFlags[FAlignment];
    if (FLayout != tlTop) {
        // Measure first, then move the text down by the space it leaves.
        TRect calc = rect;
        DoDrawText(calc, flags | DT_CALCRECT);
        // Example: a 40-pixel-high client with one 16-pixel line gives offset 24; tlBottom moves
        // the text down 24, any other non-top layout moves it down 12.
        int offset = rect.Height() - calc.Height();
        rect.Top += FLayout == tlBottom ? offset : offset / 2;
    }
    DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds() {
    // While loading, the caption and font may not be set yet; Loaded calls this again afterwards.
    if (ComponentState().Contains(csLoading) || !AutoSize())
        return;
    RECT r = MeasureCaption(Font(), Caption(), FShowAccelChar, ClientRect(),
                            (FWordWrap ? DT_WORDBREAK : 0) | AlignmentFlags[FAlignment]);
    int left = Left();
    // Right-justified text keeps its right edge where it was.
    if (FAlignment == taRightJustify && !FWordWrap)
        left += Width() - (r.right - r.left);
    SetBounds(left, Top(), r.right - r.left, r.bottom - r.top);
}

void TCustomLabel::Dispatch(TMessage& message) {
    // An unclaimed CM_DIALOGCHAR and CM_TEXTCHANGED fall through to the inherited handler at the
    // end; CM_FONTCHANGED calls it before measuring and returns so it is not called twice.
    switch (message.Msg) {
    case CM_DIALOGCHAR:
        if (FocusByAccel(message, FFocusControl, Enabled(), FShowAccelChar, Caption()))
            return;
        break;
    case CM_TEXTCHANGED:
        Invalidate();
        AdjustBounds();
        break;
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(message);
        AdjustBounds();
        return;
    default:
        break;
    }
    TGraphicControl::Dispatch(message);
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // Cleared when the focus control is freed, so a later accelerator finds nullptr and
    // FocusByAccel does nothing.
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

// ---- TCustomStaticText ----

TCustomStaticText::TCustomStaticText(TComponent* owner) : TWinControl(owner) {
    FControlStyle =
        TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable, csDoubleClicks};
    SetBounds(0, 0, 65, 17);
    TControl::SetAutoSize(true);
}

// Alignment, border style and ShowAccelChar are STATIC window styles set only in CreateParams, so
// each of their setters recreates the window instead of repainting.
void TCustomStaticText::SetAlignment(TAlignment value) {
    if (FAlignment == value)
        return;
    FAlignment = value;
    RecreateWnd();
}

void TCustomStaticText::SetAutoSize(bool value) {
    if (AutoSize() == value)
        return;
    TWinControl::SetAutoSize(value);
    AdjustBounds();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle value) {
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    RecreateWnd();
}

void TCustomStaticText::SetFocusControl(TWinControl* value) {
    ChangeFocusControl(this, FFocusControl, value);
}

void TCustomStaticText::SetShowAccelChar(bool value) {
    if (FShowAccelChar == value)
        return;
    FShowAccelChar = value;
    RecreateWnd();
}

void TCustomStaticText::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"STATIC");
    // Both tables are indexed directly by the enum values; sbsNone takes no frame, the other two
    // styles a plain or a sunken one.
    static constexpr DWORD Alignments[] = {SS_LEFT, SS_RIGHT, SS_CENTER};
    static constexpr DWORD Borders[] = {0, WS_BORDER, SS_SUNKEN};
    params.Style |= SS_NOTIFY | Alignments[FAlignment] | Borders[FBorderStyle];
    if (!FShowAccelChar)
        params.Style |= SS_NOPREFIX;
}

void TCustomStaticText::AdjustBounds() {
    if (ComponentState().Contains(csLoading) || !AutoSize())
        return;
    RECT r = MeasureCaption(Font(), Caption(), FShowAccelChar, RECT{0, 0, 0, 0}, 0);
    // The border is the window's non-client frame: one pixel each side for either style.
    int border = FBorderStyle == sbsNone ? 0 : 2;
    if (HandleAllocated())
        border = Width() - ClientWidth();
    int width = r.right - r.left + border;
    int height = r.bottom - r.top + border;
    int left = Left();
    if (FAlignment == taRightJustify)
        left += Width() - width;
    SetBounds(left, Top(), width, height);
}

// Unlike the label, text changes run the inherited handler first and then return, so each message
// reaches TWinControl::Dispatch once.
void TCustomStaticText::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_DIALOGCHAR:
        if (FocusByAccel(message, FFocusControl, Enabled(), FShowAccelChar, Caption()))
            return;
        break;
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(message);
        Invalidate();
        AdjustBounds();
        return;
    case CM_FONTCHANGED:
        TWinControl::Dispatch(message);
        AdjustBounds();
        return;
    default:
        break;
    }
    TWinControl::Dispatch(message);
}

void TCustomStaticText::Loaded() {
    TWinControl::Loaded();
    AdjustBounds();
}

void TCustomStaticText::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}
