// Grouped buttons' broadcast.
#include "platform/framework/ButtonGroups.h"

#include "platform/framework/Messages.h"

void BroadcastButtonPressed(TControl* button, Integer groupIndex) {
    // Group 0 means ungrouped, and a button without a parent has no sibling controls to reach, so
    // either case sends nothing.
    if (groupIndex == 0 || button->Parent() == nullptr)
        return;
    TMessage message{};
    message.Msg = CM_BUTTONPRESSED;
    message.WParam = static_cast<WPARAM>(groupIndex);
    message.LParam = reinterpret_cast<LPARAM>(button);
    button->Parent()->Broadcast(message);
}
