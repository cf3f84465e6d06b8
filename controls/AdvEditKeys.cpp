// The typed edit's input: the character filter of each value type, the sign, separator and
// integer-part rules while typing, the keys around prefix and suffix, Escape and Enter, the caret kept
// inside the value by the mouse, and copy, cut and paste.
#include "controls/AdvEdit.h"

#include <cstdlib>

#include "controls/TypedText.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winctrl.h"

namespace {

// Control-character codes as WM_CHAR delivers them in WParam; WMChar compares the typed character
// against these.
constexpr Char Backspace = 8, Tab = 9, LineFeed = 10, Enter = 13, Escape = 27;

using TypedText::IsDigit;

// GetKeyState sets the high bit of its SHORT result while the key is held, so a negative value
// means Ctrl is down at the time the message is handled.
bool ControlDown() {
    return GetKeyState(VK_CONTROL) < 0;
}

bool ShiftDown() {
    return GetKeyState(VK_SHIFT) < 0;
}

// The selected part of the value, which the clipboard events receive.
String SelectedValue(TAdvEdit& edit) {
    return TypedText::SelectedPart(edit.Text(), edit.SelStart(), edit.SelLength(),
                                   static_cast<Integer>(edit.Prefix().size()));
}

} // namespace

// Copy, cut and paste go to this class's handlers instead of straight to the base. WMCopy and
// WMCut pass the message on themselves only when the event allows it, and WMPaste builds the new
// text itself.
void TAdvEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_COPY:
        WMCopy(message);
        break;
    case WM_CUT:
        WMCut(message);
        break;
    case WM_PASTE:
        WMPaste(message);
        break;
    case WM_NCPAINT:
        WMNCPaint(message);
        break;
    // The lookup list is closed before the base handles the cancel, so no list stays open when
    // another window takes the mouse or focus.
    case WM_CANCELMODE:
        CloseLookup();
        TCustomEdit::Dispatch(message);
        break;
    case WM_KEYUP:
        // The block only swallows further queries of the Escape that closed the list; the next Escape
        // restores the value.
        if (message.WParam == VK_ESCAPE)
            FBlockDefaultHandling = false;
        TCustomEdit::Dispatch(message);
        break;
    // Alt pressed alone closes the lookup list; the key still reaches the base so the menu works.
    case WM_SYSKEYDOWN:
        if (message.WParam == VK_MENU)
            CloseLookup();
        TCustomEdit::Dispatch(message);
        break;
    // The base chooses the colours first, and only then is the background mode set to transparent
    // on the DC passed in WParam, so the text is drawn without filling its background.
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
        TCustomEdit::Dispatch(message);
        if (FTransparent)
            SetBkMode(reinterpret_cast<HDC>(message.WParam), TRANSPARENT);
        break;
    default:
        TCustomEdit::Dispatch(message);
    }
}

// A minus sign counts as a sign only for the three numeric types, and only when FSigned is set.
bool TAdvEdit::SignAllowed() const {
    return FSigned && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney);
}

// Counts the digits before the decimal separator. For example, "-1,234.56" with '.' as decimal and
// ',' as thousand separator is cut to "-1,234", stripped to "-1234" and loses its sign, giving 4.
// When a sign is not allowed, a leading '-' is counted.
Integer TAdvEdit::IntegerPartLength(const String& value) const {
    String v = value;
    if (auto ds = v.find(FormatSettings.DecimalSeparator); ds != String::npos)
        v.erase(ds);
    v = StripThousandSeparators(v);
    if (SignAllowed() && !v.empty() && v[0] == u'-')
        v.erase(0, 1);
    return static_cast<Integer>(v.size());
}

// True refuses a separator typed at value position caret: a decimal separator goes exactly three
// characters after a thousand separator, and no separator closer than three characters to one.
bool TAdvEdit::SeparatorSpacingRefuses(const String& value, Integer caret) const {
    // Each pass measures the caret's distance to the next thousand separator and then drops the
    // text up to and including it. For "1,234", caret 5 gives d = 3, so the typed separator is
    // allowed; caret 4 gives d = 2 and is refused.
    const Char ts = FormatSettings.ThousandSeparator;
    String t = value;
    if (t.find(ts) == String::npos)
        return false;
    Integer m = static_cast<Integer>(t.size());
    Integer k = caret;
    for (auto at = t.find(ts); at != String::npos; at = t.find(ts)) {
        Integer p = static_cast<Integer>(at) + 1;
        Integer d = std::abs(p - k);
        m = std::min(m, d);
        if (d < 3)
            return true;
        if (k > p)
            k -= p;
        t.erase(0, static_cast<std::size_t>(p));
    }
    return m > 3;
}

// Writes the value with its sign toggled, unformatted, and keeps the caret beside the same digit.
void TAdvEdit::ToggleSign(bool alwaysModified) {
    // The value is marked modified only when the toggle made it negative, unless the caller forces
    // it. The whole window text is rewritten with prefix and suffix, and the caret is placed where
    // the helper says.
    const TypedText::TSignToggle toggled =
        TypedText::ToggleSign(Text(), SelStart(), static_cast<Integer>(FPrefix.size()));
    if (toggled.negative || alwaysModified)
        SetModified(true);
    SetWindowText(FPrefix + toggled.value + FSuffix);
    SetSel(toggled.caret, toggled.caret);
}

// WM_NEXTDLGCTL with lParam 0 treats wParam as a direction: 1 moves to the previous control, 0 to
// the next.
void TAdvEdit::NextControl(bool previous) {
    if (TCustomForm* form = GetParentForm(this))
        form->Perform(WM_NEXTDLGCTL, previous ? 1 : 0, 0);
}

// The key is posted, not sent, so the parent handles it after the current message returns.
void TAdvEdit::PostKeyToParent(Word key, bool up) {
    if (Parent() != nullptr)
        PostMessage(Parent()->Handle(), up ? WM_KEYUP : WM_KEYDOWN, key, 0);
}

// Auto-tabs once the integer part has reached the limit and the caret, with nothing selected, sits
// just after the last allowed digit. With limit 4 and prefix "$", caret 5 moves focus on.
void TAdvEdit::CharTail() {
    if (FTabOnFullLength && FLengthLimit > 0 && IntegerPartLength(Text()) >= FLengthLimit &&
        SelLength() == 0 && SelStart() - static_cast<Integer>(FPrefix.size()) == FLengthLimit)
        NextControl(false);
    if (EditModified())
        SetModified(true);
    UpdateLookup();
}

void TAdvEdit::WMChar(TMessage& message) {
    // A disabled editor drops every character.
    if (!FEditorEnabled) {
        message.Result = 0;
        return;
    }
    Char c = static_cast<Char>(message.WParam);
    const Char ds = FormatSettings.DecimalSeparator;
    const Char ts = FormatSettings.ThousandSeparator;
    const Integer p = static_cast<Integer>(FPrefix.size());
    const String value = Text();
    const Integer caret = SelStart();
    const Integer selLength = SelLength();
    const bool ctrl = ControlDown();
    // Writes c back into WParam before calling the base, so a replaced character (the keypad
    // separator or a case conversion) is what the edit control inserts.
    auto base = [&] {
        message.WParam = c;
        TCustomEdit::WMChar(message);
    };

    // Typing over a selection is one change: the edit control reports the replacement once, so nothing is
    // swallowed here (and a key that changes nothing leaves nothing pending for the next change).
    if (c == Enter && ctrl) {
        message.Result = 1;
        return;
    }
    // Enter never reaches the edit control as text. KeyPress runs first. Without default handling,
    // the key-down goes to the parent; a previewing form then gets the base call with c set to 0,
    // and otherwise the parent also gets the key-up.
    if (c == Enter) {
        Char key = Enter;
        KeyPress(key);
        if (!FDefaultHandling && Parent() != nullptr) {
            PostKeyToParent(VK_RETURN, false);
            TCustomForm* form = GetParentForm(this);
            if (form != nullptr && form->KeyPreview()) {
                c = 0;
                base();
            } else {
                PostKeyToParent(VK_RETURN, true);
            }
        }
        return;
    }
    // Escape always goes on to the base. It is also posted to the parent as down and up, except
    // when default handling is on or the form previews keys.
    if (c == Escape) {
        if (!FDefaultHandling && Parent() != nullptr) {
            TCustomForm* form = GetParentForm(this);
            if (form != nullptr && form->KeyPreview()) {
                base();
                return;
            }
            PostKeyToParent(VK_ESCAPE, false);
            PostKeyToParent(VK_ESCAPE, true);
        }
        base();
        return;
    }
    // Ctrl+A arrives as character 1.
    if (ctrl && c == 1) {
        SelectAll();
        return;
    }
    // Ctrl+C, Ctrl+V and Ctrl+X arrive as 3, 22 and 24. They go straight to the base so the type
    // filters below cannot drop them.
    if (ctrl && (c == 3 || c == 22 || c == 24)) {
        base();
        return;
    }
    // The keypad's decimal key has bit 6 of its scan code set.
    if (FExcelStyleDecimalSeparator && (c == u'.' || c == u',') && (message.LParam & (1 << 22)) != 0)
        c = ds;
    // Backspace at or before the end of the prefix would erase prefix text, so it is dropped.
    if (c == Backspace && !FPrefix.empty() && caret <= p && selLength == 0)
        return;
    // Once the integer part is full, characters left of limit are refused. Limit is just after the
    // decimal separator, or past the whole window text when there is none. With limit 3 and
    // "123.4", a digit at caret 2 is refused, while one at caret 5 is accepted.
    if (FLengthLimit > 0 && IntegerPartLength(value) >= FLengthLimit && selLength == 0) {
        auto at = value.find(ds);
        Integer limit = at == String::npos ? static_cast<Integer>(WindowText().size()) + 1
                                           : p + static_cast<Integer>(at) + 1;
        if (caret < limit && c != Backspace && c != ds && !(c == u'-' && SignAllowed()))
            return;
    }
    if (c == Backspace) {
        // The flag is computed before the base deletes anything. It is set again after the money
        // reformatting, so it ends as computed whatever the reformatting does to it.
        bool modified = FIsModified || selLength > 0 || caret > p;
        SetModified(modified);
        base();
        if (FEditType == etMoney)
            ApplyThousandSeparators();
        SetModified(modified);
        UpdateLookup();
        return;
    }
    // Ctrl+Enter also produces a line feed character, which is dropped.
    if (c == LineFeed && ctrl)
        return;
    // An unsigned numeric type drops the minus here, so the sign handling below only runs for
    // signed values.
    if (c == u'-' && !FSigned && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney))
        return;

    // A type that does not call base drops the character; reaching the end of the switch still
    // runs CharTail.
    switch (FEditType) {
    case etString:
    case etPassword:
        SetModified(true);
        base();
        break;
    case etAlphaNumeric:
        if (c == Tab || c == Enter || TypedText::IsAlphaNumeric(c)) {
            SetModified(true);
            base();
        }
        break;
    case etValidChars:
        if (FValidChars.find(c) != String::npos) {
            SetModified(true);
            base();
        }
        break;
    case etHex:
        if (c == Tab || c == Enter || c == u'-' || TypedText::IsHexDigit(c)) {
            SetModified(true);
            base();
        }
        break;
    // No modified flag is set here; CharTail sets it if the edit control reports a change.
    case etUppercase:
        c = AnsiUpperCase(StringView(&c, 1))[0];
        base();
        break;
    case etLowerCase:
        c = AnsiLowerCase(StringView(&c, 1))[0];
        base();
        break;
    case etMixedCase: {
        // The caret is read before the insertion because the whole value is rewritten with
        // NameCase afterwards; the caret is put back one past it.
        Integer at = SelStart();
        base();
        SetWindowText(FPrefix + NameCase(Text()) + FSuffix);
        SetSel(at + 1, at + 1);
        break;
    }
    case etRange:
        if (c == Tab || c == Enter || IsDigit(c)) {
            SetModified(true);
            base();
        } else if (c == u',' || c == u'-' || c == u';') {
            // The range separators go through the helper, which judges them against the whole
            // window text.
            if (TypedText::RangeSeparatorRefused(WindowText(), caret, p))
                return;
            SetModified(true);
            base();
        }
        break;
    case etNumeric:
        if (c == u'-') {
            // A minus typed over the whole value replaces it with a lone "-". Any other minus
            // toggles the sign instead of being inserted.
            if (selLength == static_cast<Integer>(value.size())) {
                SetWindowText(FPrefix + u"-" + FSuffix);
                SetSel(p + 1, p + 1);
                return;
            }
            ToggleSign(false);
        } else if (c == Tab || c == Enter || IsDigit(c) || ctrl) {
            // Other characters pass with Ctrl held, so that shortcuts such as undo work.
            base();
        }
        break;
    case etFloat:
    case etMoney: {
        const bool money = FEditType == etMoney;
        // In a float, whichever of ',' and '.' is not the locale's decimal separator is dropped.
        if (!money && ((c == u',' && ds != u',') || (c == u'.' && ds != u'.')))
            return;
        if (money && c == ds) {
            // With the whole non-empty value selected, the text is reset and the caret is put
            // after the separator. A money value then never takes a second separator, nor any
            // separator at precision 0.
            if (FPrecision > 0 && selLength == static_cast<Integer>(value.size()) && !value.empty()) {
                SetText(u"0,0");
                SelectAfterDecimal();
            }
            if (Text().find(ds) != String::npos || FPrecision == 0)
                return;
        }
        bool accepted = c == Tab || c == Enter || c == u'-' || IsDigit(c) || c == ds ||
                        (!money && (c == u',' || c == u'.' || c == ts));
        if (!accepted)
            break;
        // The value offset caret - p is clamped to 0 and to the value's length before the
        // selection is cut out.
        const String selection = value.substr(std::min<std::size_t>(std::max(caret - p, 0), value.size()),
                                              static_cast<std::size_t>(selLength));
        // When a separator already exists outside the selection, the caret jumps past it instead
        // of inserting a second one.
        if (!money && c == ds && selection.find(ds) == String::npos &&
            (value.find(ds) != String::npos || FPrecision == 0)) {
            if (FPrecision > 0)
                SelectAfterDecimal();
            return;
        }
        if ((c == ts || c == ds) && SeparatorSpacingRefuses(value, caret - p))
            return;
        auto dsAt = value.find(ds);
        // For example, at precision 2 with "3.14", a digit typed between '1' and '4' selects the
        // '4' and replaces it, giving "3.19". At the end of the value the digit is dropped.
        if (FPrecision > 0 && dsAt != String::npos && caret - p > static_cast<Integer>(dsAt) &&
            static_cast<Integer>(value.size() - dsAt - 1) >= FPrecision && selLength == 0 &&
            (IsDigit(c) || c == ds)) {
            // The decimals are full: a digit overwrites the next one instead.
            if (IsDigit(c) && caret < p + static_cast<Integer>(value.size()))
                SetSel(caret, caret + 1);
            else
                return;
        }
        // A separator typed into an empty value becomes "0" plus the separator, with the caret
        // after both.
        if (value.empty() && caret <= p && c == ds) {
            SetWindowText(FPrefix + u"0" + String(1, ds) + FSuffix);
            SetSel(p + 2, p + 2);
            SetModified(true);
            return;
        }
        // A minus with a selection falls through to the base and replaces the selected text.
        if (c == u'-' && selLength == 0) {
            ToggleSign(true);
            return;
        }
        base();
        // The money value is regrouped after every accepted character except the decimal
        // separator, an empty value or a lone "-".
        if (money) {
            String now = Text();
            if (!now.empty() && now != u"-" && c != ds) {
                if (EditModified())
                    SetModified(true);
                ApplyThousandSeparators();
            }
        }
        break;
    }
    }
    // Returns above skip this tail, so only characters that reach the end of the switch can
    // trigger auto-tab and the lookup update.
    CharTail();
}

void TAdvEdit::WMKeyDown(TMessage& message) {
    Word key = static_cast<Word>(message.WParam);
    if (!FEditorEnabled) {
        message.Result = 1;
        return;
    }
    // Up and Down without a visible list only raise KeyDown and are swallowed, so the edit control
    // does not move the caret.
    if ((key == VK_UP || key == VK_DOWN) && !LookupVisible()) {
        KeyDown(key, TShiftState());
        message.Result = 1;
        return;
    }
    if (key == VK_RETURN && LookupVisible()) {
        AcceptLookup();
        return;
    }
    if ((key == VK_TAB || key == VK_RETURN) && ControlDown()) {
        TCustomEdit::WMKeyDown(message);
        return;
    }
    // Keys the lookup list consumes go no further.
    if (LookupListKey(key)) {
        message.Result = 1;
        return;
    }
    // The key in the message is replaced and focus moves on. The replaced key still runs through
    // the checks below and reaches the base.
    if (key == VK_RETURN && FReturnIsTab) {
        key = FReturnAsTabKey;
        message.WParam = key;
        if (HandleAllocated() && IsWindowVisible(Handle()))
            NextControl(false);
    }
    const Integer p = static_cast<Integer>(FPrefix.size());
    const String value = Text();
    const Integer end = p + static_cast<Integer>(value.size());
    Integer selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    const bool shift = ShiftDown();
    // These checks keep the caret and deletions out of the suffix and the prefix. Right and Delete
    // stop at the value's end; Left stops at the prefix's end.
    if (key == VK_RIGHT && !FSuffix.empty() && selEnd >= end)
        return;
    if (key == VK_DELETE && !FSuffix.empty()) {
        if (selEnd >= end && selStart == selEnd)
            return;
        SetModified(true);
    }
    if (key == VK_LEFT && !FPrefix.empty() && selEnd <= p)
        return;
    if (key == VK_END && !FSuffix.empty()) {
        // With Shift, the selection runs from its start to the value's end; without it, the caret
        // goes to the value's end.
        SetSel(shift ? selStart : end, end);
        return;
    }
    if (key == VK_HOME && !FPrefix.empty()) {
        // With Shift the whole value is selected, anchored at its end; without it, the caret goes
        // to the value's start.
        if (shift)
            SetSel(end, p);
        else
            SetSel(p, p);
        return;
    }
    if (key == VK_BACK) {
        // Close to the prefix, only the KeyDown event runs and the base is not called.
        if (!FPrefix.empty() && selStart <= p + 1) {
            KeyDown(key, TShiftState());
            return;
        }
        SetModified(true);
    }
    // The deletion is tried on a copy first, one character when nothing is selected. With limit 3,
    // deleting the '.' of "123.4" would give "1234", so the key is refused.
    if (key == VK_DELETE && selStart >= p) {
        Integer from = selStart - p;
        Integer count = selEnd > selStart ? selEnd - selStart : 1;
        String rest = value;
        if (from < static_cast<Integer>(rest.size()))
            rest.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
        if (FLengthLimit > 0 && IntegerPartLength(rest) > FLengthLimit)
            return;
        SetModified(true);
    }
    TCustomEdit::WMKeyDown(message);
    if (key == VK_DELETE && FEditType == etMoney)
        ApplyThousandSeparators();
    // If the base left the caret inside the prefix, it is pushed to the start of the value.
    if (!FPrefix.empty() && SelStart() < p)
        SetSel(p, p);
}

void TAdvEdit::CMWantSpecialKey(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    // Without a parent form the base is not called either.
    if (form == nullptr)
        return;
    // The block is one-shot: the first query after it is set is swallowed whole, base included.
    if (FBlockDefaultHandling) {
        FBlockDefaultHandling = false;
        return;
    }
    // Escape first closes an open list, and only a later Escape restores the value captured in
    // FOrigText. WParam is zeroed so the base no longer sees Escape.
    if (message.WParam == VK_ESCAPE && FCanUndo && !form->KeyPreview()) {
        if (LookupVisible()) {
            HideLookup();
            FBlockDefaultHandling = true;
        } else {
            SetText(FOrigText);
            SelectAll();
        }
        Font()->SetColor(FFocusFontColor);
        SetModified(false);
        message.WParam = 0;
        message.Result = 0;
        // A dialog's cancel button still sees the key.
        if (FDefaultHandling) {
            PostKeyToParent(VK_ESCAPE, false);
            PostKeyToParent(VK_ESCAPE, true);
        }
    } else if (message.WParam == VK_RETURN && FDefaultHandling && !form->KeyPreview() &&
               Parent() != nullptr && GetFocus() == Parent()->Handle()) {
        PostKeyToParent(VK_RETURN, false);
        PostKeyToParent(VK_RETURN, true);
    }
    TCustomEdit::CMWantSpecialKey(message);
}

void TAdvEdit::CNCommand(TMessage& message) {
    if (HIWORD(message.WParam) == EN_CHANGE) {
        // One-shot: a single change notification is swallowed before the base sees it.
        if (FBlockChange) {
            FBlockChange = false;
            return;
        }
        if (FShowURL)
            SetURLLook(IsURL());
    }
    TCustomEdit::CNCommand(message);
}

// A click inside the focused selection is held back from the base, so dragging text is not started
// and the selection stays until the button is released.
void TAdvEdit::WMLButtonDown(TMessage& message) {
    Integer selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    if (selEnd > selStart && Focused()) {
        // For an edit control, EM_CHARFROMPOS returns the character index in its low word.
        LRESULT hit = Perform(EM_CHARFROMPOS, 0, message.LParam);
        Integer at = LOWORD(hit);
        if (at >= selStart && at <= selEnd) {
            FButtonDown = true;
            return;
        }
    }
    TCustomEdit::WMLButtonDown(message);
}

void TAdvEdit::WMLButtonUp(TMessage& message) {
    // A held-back click places the caret where the button came up and raises Click.
    if (FButtonDown) {
        Integer at = LOWORD(Perform(EM_CHARFROMPOS, 0, message.LParam));
        SetSel(at, at);
        Click();
    }
    FButtonDown = false;
    TCustomEdit::WMLButtonUp(message);
    if (URLClick())
        return;
    // The caret stays inside the value.
    const Integer p = static_cast<Integer>(FPrefix.size());
    const Integer end = p + static_cast<Integer>(Text().size());
    Integer selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    // A caret before the value selects the whole value; one past the end goes to the end; a
    // selection running into the suffix is cut at the value's end.
    if (selStart < p)
        SetSel(p, end);
    else if (selStart > end)
        SetSel(end, end);
    else if (selEnd > end)
        SetSel(selStart, end);
}

void TAdvEdit::WMCopy(TMessage& message) {
    bool allow = true;
    // FBlockCopy is set only while WMCut runs, so a copy during a cut raises no copy event. It is
    // cleared after every copy.
    if (OnClipboardCopy && !FBlockCopy)
        OnClipboardCopy(this, SelectedValue(*this), allow);
    FBlockCopy = false;
    if (allow)
        TCustomEdit::Dispatch(message);
}

void TAdvEdit::WMCut(TMessage& message) {
    FBlockCopy = true;
    bool allow = true;
    if (OnClipboardCut)
        OnClipboardCut(this, SelectedValue(*this), allow);
    // The edit control reports the text the cut leaves; a cut that was refused changes nothing.
    if (allow)
        TCustomEdit::Dispatch(message);
    FBlockCopy = false;
}

// The base paste never runs; the new text is built here and filtered by type.
void TAdvEdit::WMPaste(TMessage&) {
    if (ReadOnly())
        return;
    const Integer p = static_cast<Integer>(FPrefix.size());
    if (Clipboard()->HasFormat(CF_TEXT)) {
        // Only the first line of the clipboard's text is pasted.
        String t = Clipboard()->AsText();
        if (auto lineEnd = t.find_first_of(u"\r\n"); lineEnd != String::npos)
            t.erase(lineEnd);
        String value = Text();
        Integer selStart = 0, selEnd = 0;
        GetSel(selStart, selEnd);
        // The helper merges the first clipboard line into the value at the selection.
        String v = TypedText::WithPaste(value, t, selStart, selEnd - selStart, p);
        const bool hadSelection = selEnd > selStart;
        // Afterwards a replaced selection is covered by the pasted text; otherwise the caret goes
        // after it. With selStart 3 and "45" pasted, both are 5.
        const Integer newStart = hadSelection ? selStart : selStart + static_cast<Integer>(t.size());
        const Integer newEnd = selStart + static_cast<Integer>(t.size());

        bool allow = true;
        // The event sees the merged value and may change or refuse it before truncation and
        // filtering.
        if (OnClipboardPaste)
            OnClipboardPaste(this, v, allow);
        if (!allow)
            return;
        // Truncation happens after the event, so the event's text is cut to MaxLength too.
        if (MaxLength() > 0 && static_cast<Integer>(v.size()) > MaxLength())
            v.erase(static_cast<std::size_t>(MaxLength()));
        const bool unsignedOk = FSigned || v.find(u'-') == String::npos;
        TNumericTextKind kind = NumericTextKind(v);
        switch (FEditType) {
        case etString:
        case etPassword:
            SetText(v);
            break;
        case etNumeric:
            if (kind == TNumericTextKind::Integer && unsignedOk) {
                SetText(v);
                SetModified(true);
            }
            break;
        case etFloat:
        case etMoney: {
            // The value is trimmed before it is checked. A clipboard text with a decimal separator
            // is refused at precision 0. SetFloatValue(FloatValue()) rewrites an accepted value in
            // the control's own format.
            v = Trim(v);
            kind = NumericTextKind(v);
            bool separatorOk = FPrecision != 0 || t.find(FormatSettings.DecimalSeparator) == String::npos;
            if ((kind == TNumericTextKind::Integer || kind == TNumericTextKind::Decimal) && separatorOk &&
                (FSigned || v.find(u'-') == String::npos)) {
                SetText(v);
                SetFloatValue(FloatValue());
                SetModified(true);
            }
            break;
        }
        case etUppercase:
            SetText(AnsiUpperCase(v));
            break;
        case etLowerCase:
            SetText(AnsiLowerCase(v));
            break;
        case etMixedCase:
            SetText(NameCase(v));
            break;
        // Pasting into a range is ignored.
        case etRange:
            break;
        case etHex:
            if (kind == TNumericTextKind::Integer || kind == TNumericTextKind::Hexadecimal)
                SetText(v);
            break;
        case etAlphaNumeric:
            if (TypedText::IsAlphaNumericText(v)) {
                SetText(v);
                SetModified(true);
            }
            break;
        case etValidChars:
            if (TypedText::ConsistsOf(v, FValidChars)) {
                SetText(v);
                SetModified(true);
            }
            break;
        }
        // Whatever the filter did, the selection is still set; a money value longer than three
        // characters is selected whole instead.
        if (FEditType == etMoney && Text().size() > 3)
            SelectAll();
        else
            SetSel(newStart, newEnd);
        // The free-text types are marked modified whether or not the text changed.
        if (FEditType == etString || FEditType == etUppercase || FEditType == etMixedCase ||
            FEditType == etLowerCase || FEditType == etPassword)
            SetModified(true);
    }
    UpdateLookup();
    // A value filled up by a paste moves on to the next control, as one filled up by typing does.
    if (FTabOnFullLength && FLengthLimit > 0 && static_cast<Integer>(Text().size()) == FLengthLimit)
        NextControl(false);
}
