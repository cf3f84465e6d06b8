// The desktop windows' share of drag and drop: they hand the desktop's drag events to the drop sink.
#pragma once

class QEvent;
class QWindow;

namespace backend::dragdrop {

// Handles a drag enter, move, leave or drop event of one of our desktop windows; false for other events.
bool HandleHostDragEvent(QWindow* window, QEvent* event);

} // namespace backend::dragdrop
