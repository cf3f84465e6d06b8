// The drop-down edit's keys, mouse and focus: opening and closing from the keyboard and the mouse, the
// special keys a form would take, and what focus gain and loss do to the text.
#include "dropdown/AdvDropDown.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

namespace {

// GetKeyState reports the key as of the message now being handled; the high bit is set while the
// key is down.
bool AltDown() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

bool CtrlDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// A click into the prefix selects the value; a caret or selection past the value stops at its end.
void KeepClickInValue(TAdvCustomDropDown* edit) {
    // Without a prefix or suffix the whole text is the value, so there is nothing to clamp.
    if (!edit->HandleAllocated() || (edit->Prefix().empty() && edit->Suffix().empty()))
        return;
    // The text is read as prefix, then GetText(), then suffix: with a 2-character prefix and a
    // 3-character GetText() the value spans indexes 2 to 5.
    const Integer prefixEnd = static_cast<Integer>(edit->Prefix().size());
    const Integer valueEnd = prefixEnd + static_cast<Integer>(edit->GetText().size());
    if (edit->SelStart() < prefixEnd) {
        edit->SelectAll();
        return;
    }
    // Both ends are cut back to the value's end: with valueEnd 5, SelStart 4 and SelLength 3 give
    // start 4 and end 5, one character selected; a click at 7 in the suffix leaves the caret at 5.
    const Integer start = std::min(edit->SelStart(), valueEnd);
    const Integer end = std::min(edit->SelStart() + edit->SelLength(), valueEnd);
    edit->SetSelStart(start);
    edit->SetSelLength(end - start);
}

} // namespace

// Alt+Up or Alt+Down opens or closes the list after the base edit has handled the key.
void TAdvCustomDropDown::KeyDown(Word& key, TShiftState shift) {
    TCustomMaskEdit::KeyDown(key, shift);
    if (shift.Contains(ssAlt) && (key == VK_UP || key == VK_DOWN))
        ToggleDropDown();
}

void TAdvCustomDropDown::KeyPress(Char& key) {
    // A non-editable edit takes no characters.
    if (!IsEditable() && key != VK_RETURN && key != VK_ESCAPE && key != VK_TAB)
        key = 0;
    // A key cleared above reaches the base class as 0, so nothing is typed; Enter, Esc and Tab
    // still get through so the base handling can act on them.
    TCustomMaskEdit::KeyPress(key);
    // The edit never inserts or beeps on Enter.
    if (key == u'\r')
        key = 0;
}

// Enter, Esc and F4 on the window; answers whether the key was one of them.
bool TAdvCustomDropDown::HandleClosedKey(Word key) {
    switch (key) {
    case VK_RETURN:
        DoHideDropDown(false);
        return true;
    case VK_ESCAPE:
        DoHideDropDown(true);
        return true;
    case VK_F4:
        ToggleDropDown();
        return true;
    default:
        return false;
    }
}

// The key handling goes in order: design time, Alt+arrow, non-editable edits, Ctrl+Tab or
// Ctrl+Enter, Enter as Tab, the key guards, the base handler and then the closing keys.
void TAdvCustomDropDown::WMKeyDown(TMessage& message) {
    if (ComponentState().Contains(csDesigning)) {
        TCustomMaskEdit::WMKeyDown(message);
        return;
    }
    Word key = static_cast<Word>(message.WParam);
    // Alt+Up or Alt+Down is consumed here and never reaches the base handler.
    if (AltDown() && (key == VK_UP || key == VK_DOWN)) {
        ToggleDropDown();
        return;
    }
    if (!IsEditable()) {
        // A disabled, non-editable edit swallows every key; a read-only one does not open or close
        // the list but still passes Tab, Enter and Esc on.
        if (!Enabled())
            return;
        if (!ReadOnly())
            HandleClosedKey(key);
        // Only Tab, Enter and Esc go on to the form; every other key is swallowed.
        if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
            TCustomMaskEdit::WMKeyDown(message);
        return;
    }
    // Ctrl+Tab and Ctrl+Enter go straight to the base class, skipping the key guards and the
    // closing keys.
    if (CtrlDown() && (key == VK_TAB || key == VK_RETURN)) {
        TCustomMaskEdit::WMKeyDown(message);
        return;
    }
    // The base handler sees Tab instead of Enter, and a real Tab key-down is posted to the edit so
    // that focus moves on.
    if (FReturnIsTab && key == VK_RETURN) {
        message.WParam = VK_TAB;
        if (Visible() && HandleAllocated())
            PostMessageW(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // Key guards apply only when the edit can be changed; a rejected key is dropped here.
    if (!ReadOnly() && !PassesKeyGuards(key))
        return;
    TCustomMaskEdit::WMKeyDown(message);
    // Deleting a digit shifts the digit groups, so the separators are laid out again.
    if (key == VK_DELETE && FEditType == etMoney)
        ApplyThousandSeparators();
    KeepCaretInValue();
    // A rewritten Enter passes 0, so it moves focus without also closing the list.
    HandleClosedKey(static_cast<Word>(message.WParam == VK_TAB ? 0 : key));
}

void TAdvCustomDropDown::CMWantSpecialKey(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    if (form == nullptr)
        return;
    Word key = static_cast<Word>(message.WParam);
    // When the form previews keys it sees Esc and Enter itself, so nothing is reposted to the
    // parent.
    if (!form->KeyPreview()) {
        if (key == VK_ESCAPE && FCanUndo) {
            SelectAll();
            SetModified(false);
            message.Result = 0;
            if (Parent() != nullptr && FDefaultHandling && Parent()->HandleAllocated()) {
                PostMessageW(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                PostMessageW(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
            }
        }
        if (key == VK_RETURN && FDefaultHandling && Parent() != nullptr && Parent()->HandleAllocated() &&
            GetFocus() == Parent()->Handle()) {
            PostMessageW(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
            PostMessageW(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
        }
    }
    TCustomMaskEdit::CMWantSpecialKey(message);
    // Esc is claimed while the list is open, so it closes the list instead of going to the form.
    if (key == VK_ESCAPE && FDroppedDown)
        message.Result = 1;
}

void TAdvCustomDropDown::WMSetFocus(TMessage& message) {
    // While loading, the focus message is dropped and the base class never sees it.
    if (ComponentState().Contains(csLoading))
        return;
    TCustomMaskEdit::WMSetFocus(message);
    if (IsEditable()) {
        // The text at focus gain is kept in FOldString.
        FOldString = GetText();
        if (AutoSelect())
            SelectAll();
        return;
    }
    HideCaret(Handle());
    Invalidate();
}

void TAdvCustomDropDown::WMLButtonDown(TMessage& message) {
    if (!IsEditable()) {
        TCustomMaskEdit::WMLButtonDown(message);
        DropDownButtonClick();
        return;
    }
    // A press inside the selection keeps it until the release, which places the caret there.
    if (Focused() && SelLength() > 0) {
        // EM_CHARFROMPOS gives the character index under the point in its low word.
        LRESULT hit = SendMessageW(Handle(), EM_CHARFROMPOS, 0, message.LParam);
        Integer index = LOWORD(hit);
        if (hit != -1 && index >= SelStart() && index <= SelStart() + SelLength()) {
            // The base press is skipped, so the selection survives until WMLButtonUp sets the
            // caret at the released position.
            FButtonDown = true;
            return;
        }
    }
    TCustomMaskEdit::WMLButtonDown(message);
}

void TAdvCustomDropDown::WMLButtonUp(TMessage& message) {
    if (!IsEditable() || ReadOnly())
        DrawFocus();
    if (FButtonDown) {
        FButtonDown = false;
        LRESULT hit = SendMessageW(Handle(), EM_CHARFROMPOS, 0, message.LParam);
        if (hit != -1) {
            SetSelStart(LOWORD(hit));
            SetSelLength(0);
        }
    }
    TCustomMaskEdit::WMLButtonUp(message);
    // Runs after the base handler so that the click's final selection is clamped.
    KeepClickInValue(this);
}

bool TAdvCustomDropDown::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    bool handled = TCustomMaskEdit::DoMouseWheelDown(shift, mousePos);
    // The next item is selected whether or not the base class handled the wheel.
    SelectNextItem();
    return handled;
}

bool TAdvCustomDropDown::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    bool handled = TCustomMaskEdit::DoMouseWheelUp(shift, mousePos);
    SelectPreviousItem();
    return handled;
}

void TAdvCustomDropDown::DoEnter() {
    // When focus arrives by a left click, select-all is skipped so the click can place the caret.
    if (AutoSelect() && (GetKeyState(VK_LBUTTON) & 0x8000) == 0)
        SelectAll();
    TCustomMaskEdit::DoEnter();
    SetEditRect();
    DrawBorders();
}

void TAdvCustomDropDown::DoExit() {
    TCustomMaskEdit::DoExit();
    DrawBorders();
    if (!IsEditable())
        Invalidate();
}

void TAdvCustomDropDown::CMMouseEnter(TMessage& message) {
    TCustomMaskEdit::CMMouseEnter(message);
    // A disabled edit ignores hover and keeps its last FMouseInControl.
    if (!Enabled())
        return;
    FMouseInControl = true;
    DrawBorders();
}

void TAdvCustomDropDown::CMMouseLeave(TMessage& message) {
    TCustomMaskEdit::CMMouseLeave(message);
    if (!Enabled())
        return;
    FMouseInControl = false;
    DrawBorders();
}
