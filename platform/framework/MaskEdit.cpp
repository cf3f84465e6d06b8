// TCustomMaskEdit: an EDIT window whose keys, paste and cut go through an edit mask, so that literals
// stay in place and each typed character overwrites the position under the one-character caret.
#include "platform/framework/Mask.h"

#include <algorithm>

#include "platform/framework/Clipbrd.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/winctrl.h"

// TCustomMaskEdit keeps the window's text (EditText) in the formatted form of FEditMask and
// derives Text from it. SetEditMask and ReformatText reduce the text to its field characters,
// cache the new mask's text length, save flag and blank, and lay the fields back in. Keys arrive
// through KeyDown (moves, Delete, Backspace) and KeyPress (CharKeys), and paste and cut through
// Dispatch; these edit by selecting a range and sending EM_REPLACESEL, so the window records each
// change as typing would. SetCursor and CheckCursor keep the caret as a one-character selection,
// FCaretPos follows the moving end of Shift selections, and focus entry stores FOldValue for Reset
// while focus exit runs ValidateEdit.
DEFINE_CLASS(TCustomMaskEdit)
DEFINE_CLASS(TMaskEdit, PROPERTY(Alignment).Default(taLeftJustify), PROPERTY(AutoSelect).Default(true),
             PROPERTY(AutoSize).Default(true), PROPERTY(Ctl3D).Default(true),
             PROPERTY(ParentCtl3D).Default(true), PROPERTY(BorderStyle).Default(bsSingle),
             PROPERTY(CharCase).Default(ecNormal), PROPERTY(EditMask), PROPERTY(MaxLength).Default(0),
             PROPERTY(PasswordChar).Default(0), PROPERTY(ReadOnly).Default(false), PROPERTY(Text),
             EVENT(OnChange))

namespace {

// A character counts as a letter when its upper and lower case differ; digits, punctuation and
// characters without case are not letters.
bool IsLetter(Char c) {
    String s(1, c);
    return AnsiUpperCase(s) != AnsiLowerCase(s);
}

bool IsDigit(Char c) {
    return c >= u'0' && c <= u'9';
}

Char ToCase(Char c, TMaskDirectives directives) {
    // Upper case is tested first, so it wins if both directives are in the set.
    if (directives.Contains(mdUpperCase))
        return AnsiUpperCase(String(1, c))[0];
    if (directives.Contains(mdLowerCase))
        return AnsiLowerCase(String(1, c))[0];
    return c;
}

// Read without TClipboard, whose Open raises while another thread holds the clipboard: a paste that
// cannot reach it pastes nothing.
String ClipboardText(HWND owner) {
    if (!OpenClipboard(owner))
        return String();
    String text = ClipboardBlockText(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    return text;
}

} // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

TCustomMaskEdit::~TCustomMaskEdit() = default;

// ---- Mask and text ----

void TCustomMaskEdit::SetEditMask(const String& value) {
    // An unchanged mask leaves the text and the caret untouched.
    if (value == FEditMask)
        return;
    // A focused edit keeps its caret where it was under the old mask.
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    ReformatText(value);
    // msMasked is updated only after ReformatText, so the old text is read under the old state:
    // for an edit that had no mask, its whole text becomes the field characters.
    FMaskState.Exclude(msMasked);
    if (!FEditMask.empty())
        FMaskState.Include(msMasked);
    // For an empty mask FMaxChars is 0, which leaves the window with no limit.
    TCustomEdit::SetMaxLength(FMaxChars);
    if (HandleAllocated() && GetFocus() == Handle())
        SetCursor(start);
}

void TCustomMaskEdit::ReformatText(const String& newMask) {
    // Without a mask every character of the text is a field character.
    String fields = IsMasked() ? RemoveEditFormat(EditText()) : EditText();
    FEditMask = newMask;
    // The text offset after the last mask character, which is the length of the formatted text.
    FMaxChars = MaskOffsetToOffset(newMask, static_cast<Integer>(newMask.size()));
    FMaskSave = MaskGetMaskSave(newMask);
    FMaskBlank = MaskGetMaskBlank(newMask);
    SetEditText(AddEditFormat(fields, true));
}

String TCustomMaskEdit::EditText() const {
    return TCustomEdit::GetText();
}

void TCustomMaskEdit::SetEditText(const String& value) {
    // An unchanged text sends no CM_TEXTCHANGED, so FOldValue and the caret stay as they are.
    if (EditText() == value)
        return;
    TCustomEdit::SetTextBuf(value);
    Perform(CM_TEXTCHANGED, 0, 0);
    CheckCursor();
}

String TCustomMaskEdit::GetText() const {
    // FSavingText hands DestroyWnd the raw window text. Example with mask "00-00;1;_": EditText
    // "1_-__" gives the fields "1", which becomes "1 -  " with the literals put back; with ";0;"
    // Text would be just "1".
    if (!IsMasked() || FSavingText)
        return TCustomEdit::GetText();
    String result = RemoveEditFormat(EditText());
    if (FMaskSave)
        result = AddEditFormat(result, false);
    return result;
}

void TCustomMaskEdit::SetTextBuf(const String& value) {
    if (!IsMasked()) {
        TCustomEdit::SetTextBuf(value);
        return;
    }
    // With the save flag, value carries literals and must be aligned field by field; without it,
    // value is field characters only.
    String text = FMaskSave ? PadInputLiterals(FEditMask, value, FMaskBlank) : AddEditFormat(value, true);
    // Text shows empty positions as spaces; the window shows them as the mask's blank, so that
    // Text := Text leaves the edit as it was.
    for (Integer i = 0; i < static_cast<Integer>(text.size()); ++i)
        if (text[static_cast<size_t>(i)] == u' ' && !IsLiteralChar(FEditMask, i))
            text[static_cast<size_t>(i)] = FMaskBlank;
    TCustomEdit::SetTextBuf(text);
    CheckCursor();
}

String TCustomMaskEdit::AddEditFormat(const String& value, bool active) const {
    // Inactive formatting uses spaces, which is how Text shows empty positions.
    return MaskDoFormatText(FEditMask, value, active ? FMaskBlank : u' ');
}

String TCustomMaskEdit::RemoveEditFormat(const String& value) const {
    String result;
    for (Integer i = 0; i < static_cast<Integer>(value.size()); ++i)
        if (!IsLiteralChar(FEditMask, i))
            result += value[static_cast<size_t>(i)];
    // The directives at offset 1 include mdReverseDir whenever the mask holds '!', so this tests
    // the whole mask.
    if (MaskGetCurrentDirectives(FEditMask, 1).Contains(mdReverseDir)) {
        size_t first = result.find_first_not_of(FMaskBlank);
        result.erase(0, first == String::npos ? result.size() : first);
    } else {
        size_t last = result.find_last_not_of(FMaskBlank);
        result.resize(last == String::npos ? 0 : last + 1);
    }
    // Inner blanks remain as spaces: fields "1_3_" become "1_3" and then "1 3".
    std::replace(result.begin(), result.end(), FMaskBlank, u' ');
    return result;
}

void TCustomMaskEdit::SetMaxLength(Integer value) {
    TCustomEdit::SetMaxLength(IsMasked() ? FMaxChars : value);
}

void TCustomMaskEdit::DestroyWnd() {
    // The next window must get the formatted text back, not what Text answers.
    FSavingText = true;
    try {
        TCustomEdit::DestroyWnd();
    } catch (...) {
        FSavingText = false;
        throw;
    }
    FSavingText = false;
}

// ---- Validation ----

bool TCustomMaskEdit::Validate(const String& value, Integer& pos) {
    // An empty text is accepted: nothing was entered at all.
    if (value.empty())
        return true;
    // offset walks the text; directive and field-separator characters of the mask take no text
    // position and do not advance it.
    Integer offset = 0;
    for (Integer maskOffset = 1; maskOffset <= static_cast<Integer>(FEditMask.size()); ++maskOffset) {
        TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
        // Optional positions and literals are passed without a check.
        if (type == mcLiteral || type == mcIntlLiteral || type == mcMaskOpt) {
            ++offset;
        } else if (type == mcMask) {
            // A text shorter than the mask leaves the rest of its positions empty.
            Char c =
                offset < static_cast<Integer>(value.size()) ? value[static_cast<size_t>(offset)] : FMaskBlank;
            // A required position is empty when it holds the blank, or a space unless its mask
            // character is 'C'. Example with mask "00-00": text "12-_4" fails at pos 3.
            if (c == FMaskBlank ||
                (c == u' ' && FEditMask[static_cast<size_t>(maskOffset - 1)] != mMskAscii)) {
                pos = offset;
                return false;
            }
            ++offset;
        }
    }
    return true;
}

void TCustomMaskEdit::ValidateError() {
    // The beep comes before the exception, so it sounds even when a handler catches the exception.
    MessageBeep(0);
    throw EDBEditError(Consts::SMaskEditErr);
}

bool TCustomMaskEdit::RefusedAt(Integer& pos) {
    // Only text the user changed is checked: an untouched text passes even with empty required
    // positions.
    return IsMasked() && Modified() && !Validate(EditText(), pos);
}

bool TCustomMaskEdit::EditRefused() {
    Integer pos = 0;
    return RefusedAt(pos);
}

void TCustomMaskEdit::ValidateEdit() {
    Integer pos = 0;
    if (!RefusedAt(pos))
        return;
    if (!ComponentState().Contains(csDesigning) && HandleAllocated() && !Focused()) {
        // The focus comes back to the edit without taking the old value again.
        FMaskState.Include(msReEnter);
        SetFocus();
    }
    // The caret is put on the empty position before raising, so the user lands where the input is
    // missing.
    SetCursor(pos);
    ValidateError();
}

bool TCustomMaskEdit::EditCanModify() {
    // The keys, Backspace, Delete and typed characters consult this before they change the text.
    return true;
}

void TCustomMaskEdit::Reset() {
    if (!Modified())
        return;
    // SetEditText sends CM_TEXTCHANGED, which makes FOldValue this same text; clearing Modified
    // makes the next Escape do nothing and lets it reach the form again.
    SetEditText(FOldValue);
    SetModified(false);
}

// ---- Caret ----

void TCustomMaskEdit::GetSel(Integer& start, Integer& stop) const {
    DWORD first = 0;
    DWORD last = 0;
    // Without a window both ends read as 0.
    if (HandleAllocated())
        SendMessageW(WindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                     reinterpret_cast<LPARAM>(&last));
    start = static_cast<Integer>(first);
    stop = static_cast<Integer>(last);
}

void TCustomMaskEdit::SetSel(Integer anchor, Integer caret) {
    if (HandleAllocated())
        SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(anchor), caret);
}

void TCustomMaskEdit::SetCursor(Integer pos) {
    if (!HandleAllocated())
        return;
    // Negative positions become 0; an unmasked edit only clamps to its text and places an empty
    // caret.
    pos = std::max<Integer>(pos, 0);
    if (!IsMasked()) {
        pos = std::min<Integer>(pos, static_cast<Integer>(EditText().size()));
        SetSel(pos, pos);
        return;
    }
    if (pos >= FMaxChars) {
        SetSel(FMaxChars, FMaxChars);
        FCaretPos = FMaxChars;
        return;
    }
    // The caret stands at the start of the selected character, so Shift+arrows extend from there.
    SetSel(pos + 1, pos);
    FCaretPos = pos;
}

void TCustomMaskEdit::CheckCursor() {
    if (!HandleAllocated() || !IsMasked())
        return;
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    // A real selection is kept; only an empty one becomes the masked caret.
    if (start == stop)
        SetCursor(start);
}

Integer TCustomMaskEdit::GetNextEditChar(Integer offset) const {
    // The first field position at or after offset, or FMaxChars if none. With mask "00-00", 2
    // gives 3.
    while (offset < FMaxChars && IsLiteralChar(FEditMask, offset))
        ++offset;
    return offset;
}

Integer TCustomMaskEdit::GetPriorEditChar(Integer offset) const {
    while (offset >= 0 && IsLiteralChar(FEditMask, offset))
        --offset;
    // When no field position precedes the offset, the first field position of the text is used.
    if (offset < 0)
        offset = GetNextEditChar(0);
    return offset;
}

void TCustomMaskEdit::CursorInc(Integer pos, Integer increment) {
    Integer next = GetNextEditChar(pos + increment);
    // Literals at the end of the mask leave the caret where it was.
    if (IsLiteralChar(FEditMask, next))
        next = pos;
    SetCursor(next);
}

void TCustomMaskEdit::CursorDec(Integer pos) {
    // Steps from the position before pos back over literals, onto the prior field position.
    SetCursor(GetPriorEditChar(pos - 1));
}

// ---- Keys ----

void TCustomMaskEdit::KeyDown(Word& key, TShiftState shift) {
    // The base class runs first, so an OnKeyDown handler that clears key keeps the mask from
    // acting on it.
    TCustomEdit::KeyDown(key, shift);
    if (!IsMasked() || key == 0 || shift.Contains(ssAlt))
        return;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        ArrowKeys(key, shift);
        // Shift and Ctrl moves are the window's own; the caret is put right when the key goes up.
        if (!shift.Contains(ssShift) && !shift.Contains(ssCtrl))
            key = 0;
        return;
    case VK_UP:
    // Up and Down are swallowed, so they do not move the caret.
    case VK_DOWN:
        key = 0;
        return;
    case VK_HOME:
    case VK_END:
        HomeEndKeys(key, shift);
        key = 0;
        return;
    case VK_DELETE:
    case VK_BACK:
        // Shift+Delete is the window's cut, which comes back here as WM_CUT.
        if (key == VK_DELETE && shift.Contains(ssShift))
            break;
        // The key is swallowed even when nothing may change, so the window never deletes
        // characters by itself.
        if (EditCanModify() && !ReadOnly())
            DeleteKeys(key);
        key = 0;
        return;
    default:
        break;
    }
    // Keys not handled here may have moved the window's caret, so it is made a one-character
    // selection again.
    CheckCursor();
}

void TCustomMaskEdit::KeyUp(Word& key, TShiftState shift) {
    TCustomEdit::KeyUp(key, shift);
    // Ctrl+Left and Ctrl+Right are left to the window's word moves, which leave an empty selection
    // for CheckCursor to widen.
    if (IsMasked() && key != 0 && (key == VK_LEFT || key == VK_RIGHT) && shift.Contains(ssCtrl))
        CheckCursor();
}

void TCustomMaskEdit::KeyPress(Char& key) {
    TCustomEdit::KeyPress(key);
    // Ctrl+C, Ctrl+V and Ctrl+X go on to the window, which turns them into clipboard messages.
    if (!IsMasked() || key == 0 || key == 0x03 || key == 0x16 || key == 0x18)
        return;
    // The key is cleared so the window never inserts it; CharKeys has already written any accepted
    // character.
    CharKeys(key);
    key = 0;
}

void TCustomMaskEdit::ArrowKeys(Word key, TShiftState shift) {
    // Ctrl moves are the window's own.
    if (shift.Contains(ssCtrl))
        return;
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    if (shift.Contains(ssShift)) {
        // The window extends the selection from its caret; the masked caret is at the start of its
        // one character, so Shift+Right must first move it past that character.
        if (key == VK_RIGHT && stop == start + 1 && FCaretPos == start)
            SetSel(start, start);
        // FCaretPos follows the moving end, clamped to 0..FMaxChars.
        FCaretPos = std::clamp<Integer>(FCaretPos + (key == VK_RIGHT ? 1 : -1), 0, FMaxChars);
        return;
    }
    // Left goes to the prior field position; Right leaves a wider selection at its last character,
    // otherwise it steps one position on.
    if (key == VK_LEFT)
        CursorDec(start);
    else if (stop - start > 1)
        CursorInc(stop - 1, 0);
    else
        CursorInc(start, 1);
}

void TCustomMaskEdit::HomeEndKeys(Word key, TShiftState shift) {
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    if (key == VK_HOME) {
        // Shift+Home selects from the selection's end back to 0, with the caret at 0; Shift+End
        // selects from its start to the end of the text.
        if (shift.Contains(ssShift))
            SetSel(stop, 0);
        else
            SetCursor(0);
        FCaretPos = 0;
    } else {
        if (shift.Contains(ssShift))
            SetSel(start, FMaxChars);
        else
            SetCursor(FMaxChars);
        FCaretPos = FMaxChars;
    }
}

void TCustomMaskEdit::DeleteSelection(String& value, Integer offset, Integer length) const {
    // The loop is bounded by the text as well, so a selection running past the end is cut off
    // there.
    for (Integer i = offset; i < offset + length && i < static_cast<Integer>(value.size()); ++i)
        if (!IsLiteralChar(FEditMask, i))
            value[static_cast<size_t>(i)] = FMaskBlank;
}

void TCustomMaskEdit::DeleteKeys(Word key) {
    if (ReadOnly())
        return;
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    // Backspace with only the caret selected goes back over literals: with mask "00-00", EditText
    // "12-34" and the caret at 3, index 2 is a literal, so index 1 is blanked and the text becomes
    // "1_-34" with the caret at 1.
    if (stop - start <= 1 && key == VK_BACK) {
        // Backspace empties the field position before the caret.
        Integer prior = start - 1;
        while (prior >= 0 && IsLiteralChar(FEditMask, prior))
            --prior;
        if (prior < 0) {
            MessageBeep(0);
            return;
        }
        start = prior;
        stop = prior + 1;
    }
    // Delete with an empty selection (the caret at the end of the text) has nothing to blank.
    if (stop - start < 1)
        return;
    String text = EditText();
    DeleteSelection(text, start, stop - start);
    // Only the changed range is replaced, so the window's undo and EN_CHANGE cover just that
    // range.
    String replacement =
        text.substr(static_cast<size_t>(std::min<Integer>(start, static_cast<Integer>(text.size()))),
                    static_cast<size_t>(stop - start));
    // Blanking what is already blank changes nothing and announces nothing.
    if (replacement != EditText().substr(static_cast<size_t>(start), replacement.size())) {
        SetSel(start, stop);
        SendMessageW(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(replacement.c_str()));
    }
    // After blanking a wider selection the caret goes to its first field position; otherwise it
    // stays on the emptied position.
    SetCursor(stop - start > 1 ? GetNextEditChar(start) : start);
}

bool TCustomMaskEdit::CharKeys(Char c) {
    // Escape is checked before ReadOnly, so it resets even a read-only edit.
    if (c == VK_ESCAPE) {
        Reset();
        return false;
    }
    if (!EditCanModify() || ReadOnly())
        return false;
    if (c == VK_RETURN) {
        ValidateEdit();
        return false;
    }
    // Other control characters are no input.
    if (c < u' ')
        return false;
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    // Typing over a wider selection blanks it first, then writes at its first field position.
    if (stop - start > 1) {
        DeleteKeys(VK_DELETE);
        start = GetNextEditChar(start);
        SetCursor(start);
    }
    if (IsLiteralChar(FEditMask, start)) {
        // Typing a literal over itself steps past it; anything else goes to the next field position.
        Char literal =
            MaskIntlLiteralToChar(FEditMask[static_cast<size_t>(OffsetToMaskOffset(FEditMask, start) - 1)]);
        if (c == literal) {
            CursorInc(start, 1);
            return true;
        }
        start = GetNextEditChar(start);
    }
    // InputChar may change c, for example to the case that the mask requires.
    if (!InputChar(c, start))
        return false;
    String text(1, c);
    // Overwrites one character through the window, so the change marks the text modified and
    // raises EN_CHANGE.
    SetSel(start, start + 1);
    SendMessageW(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The window leaves its caret after the new character; from there the caret moves on to the
    // next field position.
    GetSel(start, stop);
    CursorInc(start, 0);
    return true;
}

bool TCustomMaskEdit::DoInputChar(Char& c, Integer maskOffset) const {
    TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
    // At a literal position c becomes the literal and is accepted.
    if (type == mcLiteral || type == mcIntlLiteral) {
        c = MaskIntlLiteralToChar(FEditMask[static_cast<size_t>(maskOffset - 1)]);
        return true;
    }
    TMaskDirectives directives = MaskGetCurrentDirectives(FEditMask, maskOffset);
    switch (FEditMask[static_cast<size_t>(maskOffset - 1)]) {
    case mMskNumeric:
    case mMskNumericOpt:
        return IsDigit(c);
    case mMskNumSymOpt:
        return IsDigit(c) || c == u' ' || c == u'+' || c == u'-';
    case mMskAscii:
    case mMskAsciiOpt:
        c = ToCase(c, directives);
        return true;
    case mMskAlpha:
    case mMskAlphaOpt:
    case mMskAlphaNum:
    case mMskAlphaNumOpt: {
        Char kind = FEditMask[static_cast<size_t>(maskOffset - 1)];
        if (IsLetter(c)) {
            c = ToCase(c, directives);
            return true;
        }
        return (kind == mMskAlphaNum || kind == mMskAlphaNumOpt) && IsDigit(c);
    }
    default:
        // Any other mask character takes any character unchanged.
        return true;
    }
}

Integer TCustomMaskEdit::FindLiteralChar(Integer maskOffset, Char c) const {
    // Only the first literal after maskOffset is compared. With mask "00-00", from mask offset 1
    // and c '-', the answer is 3; a different c gives -1.
    while (maskOffset < static_cast<Integer>(FEditMask.size())) {
        ++maskOffset;
        TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
        if (type == mcLiteral || type == mcIntlLiteral)
            return MaskIntlLiteralToChar(FEditMask[static_cast<size_t>(maskOffset - 1)]) == c ? maskOffset
                                                                                              : -1;
    }
    return -1;
}

bool TCustomMaskEdit::InputChar(Char& c, Integer offset) {
    Integer maskOffset = OffsetToMaskOffset(FEditMask, offset);
    // Positions outside the text map to -1 and are refused with a beep.
    if (maskOffset > 0) {
        TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
        Char typed = c;
        if (DoInputChar(c, maskOffset))
            return true;
        // Typing the literal that ends a field skips the field's remaining positions.
        if (type == mcMask || type == mcMaskOpt) {
            // Example with mask "99-00" and the caret at 0: typing '-' finds the literal at mask
            // offset 3, and the caret jumps to text offset 3, past the literal, without typing
            // anything and without a beep.
            Integer literal = FindLiteralChar(maskOffset, typed);
            if (literal > 0) {
                SetCursor(MaskOffsetToOffset(FEditMask, literal));
                return false;
            }
        }
    }
    MessageBeep(0);
    return false;
}

Integer TCustomMaskEdit::InputString(String& value, const String& text, Integer offset) const {
    size_t next = 0;
    // The loop stops at the end of the text, at FMaxChars, or when the pasted characters run out.
    while (offset < static_cast<Integer>(value.size()) && offset < FMaxChars && next < text.size()) {
        Integer maskOffset = OffsetToMaskOffset(FEditMask, offset);
        TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
        Char c = text[next];
        if (type == mcLiteral || type == mcIntlLiteral) {
            // A literal of the text that matches the mask's is used up; any other character waits
            // for the next field position.
            Char literal = MaskIntlLiteralToChar(FEditMask[static_cast<size_t>(maskOffset - 1)]);
            value[static_cast<size_t>(offset)] = literal;
            if (c == literal)
                ++next;
        } else {
            // A rejected character still takes its position, which is left blank.
            value[static_cast<size_t>(offset)] = DoInputChar(c, maskOffset) ? c : FMaskBlank;
            ++next;
        }
        ++offset;
    }
    // Example with mask "00-00": pasting "1234" at 0 puts '-' at index 2 without using up '3',
    // which gives "12-34" and answers 5.
    return offset;
}

// ---- Messages ----

void TCustomMaskEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // Paste and cut are caught before the window handles them; all other messages take the usual
    // route.
    case WM_PASTE:
        WMPaste(message);
        break;
    case WM_CUT:
        WMCut(message);
        break;
    default:
        TCustomEdit::Dispatch(message);
    }
}

void TCustomMaskEdit::WMPaste(TMessage& message) {
    // A read-only or unmasked edit leaves paste to the window.
    if (!IsMasked() || ReadOnly()) {
        TCustomEdit::Dispatch(message);
        return;
    }
    String pasted = ClipboardText(Handle());
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    String text = EditText();
    // The selection is blanked first; pasted characters beyond it overwrite the positions that
    // follow.
    DeleteSelection(text, start, stop - start);
    Integer after = InputString(text, pasted, start);
    if (text != EditText()) {
        // One replacement of the whole text, so that the change is one EN_CHANGE and marks the
        // text modified as typing does.
        SetSel(0, static_cast<Integer>(EditText().size()));
        SendMessageW(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The caret ends on the position after the last written character.
    SetCursor(after);
}

void TCustomMaskEdit::WMCut(TMessage& message) {
    if (!IsMasked() || ReadOnly()) {
        TCustomEdit::Dispatch(message);
        return;
    }
    CopyToClipboard();
    // After copying, the selection is blanked as Delete would blank it, which keeps the literals.
    DeleteKeys(VK_DELETE);
}

void TCustomMaskEdit::WMLButtonDown(TMessage& message) {
    if (IsMasked())
        FBtnDownX = GET_X_LPARAM(message.LParam);
    TCustomEdit::WMLButtonDown(message);
}

void TCustomMaskEdit::WMLButtonUp(TMessage& message) {
    TCustomEdit::WMLButtonUp(message);
    if (!IsMasked())
        return;
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    FCaretPos = start;
    // Only a rightward drag that leaves a selection puts the moving end at the selection's end.
    if (start != stop && GET_X_LPARAM(message.LParam) > FBtnDownX)
        FCaretPos = stop;
    // A plain click leaves an empty selection, which becomes the masked caret.
    CheckCursor();
}

void TCustomMaskEdit::CMEnter(TMessage& message) {
    if (!IsMasked() || ComponentState().Contains(csDesigning)) {
        TCustomEdit::CMEnter(message);
        return;
    }
    // msReEnter, set by ValidateEdit, skips storing FOldValue so that Reset still returns to the
    // text from before the user's edit; the flag is cleared on every entry.
    if (!FMaskState.Contains(msReEnter)) {
        FOldValue = EditText();
        TCustomEdit::CMEnter(message);
    }
    FMaskState.Exclude(msReEnter);
    CheckCursor();
}

void TCustomMaskEdit::CMTextChanged(TMessage& message) {
    TCustomEdit::CMTextChanged(message);
    // Every text change, including one made by Reset, becomes what Escape returns to.
    FOldValue = EditText();
    if (!HandleAllocated() || !IsMasked())
        return;
    Integer start = 0;
    Integer stop = 0;
    GetSel(start, stop);
    Integer next = GetNextEditChar(start);
    // A caret landing on a literal moves on to the next field position.
    if (next != start)
        SetCursor(next);
}

void TCustomMaskEdit::CMWantSpecialKey(TMessage& message) {
    TCustomEdit::CMWantSpecialKey(message);
    if (message.WParam == VK_ESCAPE && IsMasked() && Modified())
        message.Result = 1;
}

void TCustomMaskEdit::CMExit(TMessage& message) {
    // A window that goes (RecreateWnd, freeing) loses the focus without the user leaving the text.
    if (IsMasked() && !ComponentState().Contains(csDesigning) &&
        !ControlState().Contains(csDestroyingHandle)) {
        // If validation raises, TCustomEdit::CMExit is not reached.
        ValidateEdit();
        CheckCursor();
    }
    TCustomEdit::CMExit(message);
}
