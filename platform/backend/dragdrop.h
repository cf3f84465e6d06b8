// Drag and drop with other programs through the desktop's drag protocol: drags that other programs bring
// over our windows go to the drop sink, and a drag of ours that leaves our windows goes on as the
// desktop's. Effects are the Win32 DROPEFFECT bits (1 copy, 2 move, 4 link); key states the MK_* bits.
// Without a display no drag reaches the desktop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/clipboard.h"

namespace backend::dragdrop {

// What another program's drag carries: its MIME types, and their bytes, read on demand. The reader is
// valid only during the sink call it is passed to.
struct Offer {
    std::vector<std::string> types;
    std::function<bool(const std::string& mimeType, std::vector<std::uint8_t>& data)> read;
};

// Told, on the GUI thread, what a drag does over our windows; points are screen points. Enter and Over
// answer the effect a drop would have now (0: none), Drop the effect the drop had.
class DropSink {
public:
    virtual ~DropSink() = default;
    virtual std::uint32_t Enter(const Offer& offer, int x, int y, std::uint32_t keys,
                                std::uint32_t allowed) = 0;
    virtual std::uint32_t Over(int x, int y, std::uint32_t keys, std::uint32_t allowed) = 0;
    virtual void Leave() = 0;
    virtual std::uint32_t Drop(const Offer& offer, int x, int y, std::uint32_t keys,
                               std::uint32_t allowed) = 0;
};

void SetDropSink(DropSink* sink);

// Whether drags can go to other programs (a real display).
bool DesktopDragAvailable();
// Carries the items as the desktop's drag from where the pointer is now, while the left button is held,
// until the user drops or cancels; answers the effect the drop target took (0 when refused, cancelled,
// or without a display). Our own windows take part through the drop sink meanwhile.
std::uint32_t RunDesktopDrag(std::vector<clipboard::Item> items, std::uint32_t allowed);

} // namespace backend::dragdrop
