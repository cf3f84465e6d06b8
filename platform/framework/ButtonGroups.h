// How grouped buttons (the speed button, the grid's button) release each other: the button that goes
// down broadcasts CM_BUTTONPRESSED with its group index and itself to the controls beside it.
#pragma once

#include "platform/framework/Controls.h"

// Sends CM_BUTTONPRESSED for a button of a group (not 0) that has a parent; nothing otherwise.
void BroadcastButtonPressed(TControl* button, Integer groupIndex);

// The button of the same kind as self that a CM_BUTTONPRESSED of groupIndex comes from, or nullptr for
// another group, self, or a button of another kind (whose group is its own).
template <class Button>
Button* PressedGroupButton(const TMessage& message, Integer groupIndex, const Button* self) {
    if (static_cast<Integer>(message.WParam) != groupIndex)
        return nullptr;
    auto* sender = dynamic_cast<Button*>(reinterpret_cast<TControl*>(message.LParam));
    return sender == self ? nullptr : sender;
}
