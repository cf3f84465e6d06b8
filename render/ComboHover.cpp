// Hover and drop-down bookkeeping the styled combo boxes share.
#include "render/ComboHover.h"

#include "platform/framework/Forms.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"

void ComboMouseEnter(TCustomComboBox& combo, bool& mouseInControl, bool autoFocus, bool repaintAll,
                     const std::function<void()>& drawFrame) {
    // Only an enabled combo records the entry and redraws its frame. The flag check keeps a second
    // enter from redrawing.
    if (!mouseInControl && combo.Enabled()) {
        mouseInControl = true;
        drawFrame();
    }
    if (autoFocus && !combo.ComponentState().Contains(csDesigning)) {
        TCustomForm* form = GetParentForm(&combo);
        // Focus is taken only when there is no parent form, or when that form's window exists and
        // is the active one. Hovering over an inactive form leaves the focus where it is.
        if ((form == nullptr || (form->HandleAllocated() && GetActiveWindow() == form->Handle())) &&
            combo.CanFocus())
            combo.SetFocus();
    }
    if (repaintAll)
        combo.Invalidate();
}

void ComboMouseLeave(TCustomComboBox& combo, bool& mouseInControl, bool& buttonHover, bool repaintAll,
                     const std::function<void()>& drawFrame) {
    if (mouseInControl && combo.Enabled()) {
        mouseInControl = false;
        drawFrame();
    }
    buttonHover = false;
    if (repaintAll)
        combo.Invalidate();
}

void ComboMouseMove(TCustomComboBox& combo, bool& buttonHover, Integer buttonWidth, int x) {
    // With Width 100 and buttonWidth 17, x from 84 to 99 is over the button; 83 and 100 are not.
    const bool over = combo.Width() - buttonWidth < x && x < combo.Width();
    // Repaints only when the flag flips.
    if (over != buttonHover) {
        buttonHover = over;
        combo.Invalidate();
    }
}

bool ComboDropStateChanged(TCustomComboBox& combo, Integer buttonWidth, const TMessage& message) {
    const WORD code = HIWORD(message.WParam);
    if (code != CBN_DROPDOWN && code != CBN_CLOSEUP)
        return false;
    const TRect client = combo.ClientRect();
    const RECT button{client.Right - buttonWidth, client.Top, client.Right, client.Bottom};
    // Only the button strip at the right of the client area is invalidated, and its background is
    // not erased.
    InvalidateRect(combo.Handle(), &button, FALSE);
    return code == CBN_CLOSEUP;
}
