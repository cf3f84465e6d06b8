// The rules the window scroll bars and the scroll-bar control both measure by: how long the arrows and
// the thumb are, where the thumb stands for a position, which position a dragged thumb means, and the
// notification code of each part. The track bar's thumb stands for its position by the same two rules.
#pragma once

#include <algorithm>

#include "platform/win32/winuser.h"

namespace win32 {

inline constexpr int MinimumScrollThumb = 8;

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// The highest position the thumb reaches: a page shows the last page entirely.
inline int ScrollMaxPosition(int max, UINT page) {
    return max - std::max<int>(static_cast<int>(page) - 1, 0);
}

// Where the thumb that stands for pos (kept within min .. maxPos) is, from the track's start, when it can
// travel room pixels: at the start for min, at room for maxPos, rounded down between.
inline int ThumbOffsetOf(int pos, int room, int min, int maxPos) {
    if (maxPos <= min)
        return 0;
    const Int64 along = static_cast<Int64>(std::clamp(pos, min, maxPos)) - min;
    return static_cast<int>(static_cast<Int64>(room) * along / (static_cast<Int64>(maxPos) - min));
}

// Where the parts of a bar stand along it.
struct ScrollGeometry {
    int arrow = 0;    // each arrow's length
    int thumbPos = 0; // from the bar's start
    int thumbLen = 0; // 0: no thumb
};

// A bar of length by thickness pixels; a disabled bar, one with nothing to scroll or one too short for
// a thumb has none.
inline ScrollGeometry MeasureScrollBar(int length, int thickness, int min, int max, UINT page, int trackPos,
                                       bool enabled) {
    ScrollGeometry geometry;
    geometry.arrow = std::min(thickness, length / 2);
    const int track = length - 2 * geometry.arrow;
    const Int64 range = static_cast<Int64>(max) - min + 1;
    const int maxPos = ScrollMaxPosition(max, page);
    if (track <= 0 || !enabled || maxPos <= min)
        return geometry;
    int thumb =
        page ? static_cast<int>(static_cast<Int64>(track) * page / std::max<Int64>(range, 1)) : thickness;
    thumb = std::max(thumb, MinimumScrollThumb);
    if (thumb > track)
        return geometry;
    geometry.thumbLen = thumb;
    geometry.thumbPos = geometry.arrow + ThumbOffsetOf(trackPos, track - thumb, min, maxPos);
    return geometry;
}

// The position a thumb dragged to offset (from the track's start; room is how far it can go, above 0)
// stands for, rounded to the nearest.
inline int ScrollPositionAt(int offset, int room, int min, int maxPos) {
    const Int64 thumb = std::clamp(offset, 0, room);
    return static_cast<int>(min + (thumb * (static_cast<Int64>(maxPos) - min) + room / 2) / room);
}

// What pressing a part sends; SB_ENDSCROLL for the thumb and none, which send nothing on a press.
inline WORD ScrollCodeOf(ScrollPart part) {
    switch (part) {
    case ScrollPart::LineUp:
        return SB_LINEUP;
    case ScrollPart::LineDown:
        return SB_LINEDOWN;
    case ScrollPart::PageUp:
        return SB_PAGEUP;
    case ScrollPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

} // namespace win32
