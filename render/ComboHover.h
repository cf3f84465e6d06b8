// What the styled combo boxes (the controls' and the grid's) do alike as the mouse comes, moves over the
// button and goes, and as the list drops down or closes up. Each combo keeps its own flags and passes
// them in; drawFrame draws its frame anew.
#pragma once

#include <functional>

#include "platform/framework/StdLists.h"

// After CM_MOUSEENTER: the mouse is in the control (the frame shows it at once), and with autoFocus the
// combo takes the focus when its form is the active window or it has none. repaintAll repaints the whole
// combo, for looks whose button shows the hover too.
void ComboMouseEnter(TCustomComboBox& combo, bool& mouseInControl, bool autoFocus, bool repaintAll,
                     const std::function<void()>& drawFrame);
// After CM_MOUSELEAVE: neither the control nor its button is under the mouse.
void ComboMouseLeave(TCustomComboBox& combo, bool& mouseInControl, bool& buttonHover, bool repaintAll,
                     const std::function<void()>& drawFrame);
// After a mouse move at x: whether the drop-down button, the last buttonWidth pixels, is under it.
void ComboMouseMove(TCustomComboBox& combo, bool& buttonHover, Integer buttonWidth, int x);
// After CN_COMMAND: the button is repainted when the list drops down or closes up. True at a close-up,
// when the combo fires its OnDropUp.
bool ComboDropStateChanged(TCustomComboBox& combo, Integer buttonWidth, const TMessage& message);
