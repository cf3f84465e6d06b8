// Registers the system's control classes at start-up, once for the whole process.
#include "platform/win32/winctrl.h"

#include <mutex>

#include "platform/win32/controls/controls_private.h"
#include "platform/win32/menu_private.h"

namespace win32 {

// Registers the listed control classes, among them the progress and rich edit classes, and the
// popup menu class. std::call_once runs the list exactly once per process, even when several
// threads call at the same time. Any later call returns without registering anything again.
void RegisterSystemControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        controls::RegisterButtonClass();
        controls::RegisterComboBoxClass();
        controls::RegisterDateTimeClass();
        controls::RegisterEditClass();
        controls::RegisterListBoxClass();
        controls::RegisterRichEditClass();
        controls::RegisterProgressClass();
        controls::RegisterMonthCalClass();
        controls::RegisterScrollBarClass();
        controls::RegisterStaticClass();
        controls::RegisterTabControlClass();
        controls::RegisterTrackBarClass();
        controls::RegisterStatusClass();
        controls::RegisterTooltipsClass();
        controls::RegisterUpDownClass();
        menus::RegisterPopupMenuClass();
    });
}

} // namespace win32
