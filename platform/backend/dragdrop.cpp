// Drag and drop with other programs through Qt's drag support: the desktop's drag events of our windows go
// to the drop sink, and RunDesktopDrag runs a Qt drag of our data.
#include "platform/backend/dragdrop.h"

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QWindow>

#include <utility>

#include "platform/backend/dragdrop_p.h"
#include "platform/backend/mimedata_p.h"
#include "platform/backend/windowing.h"

namespace backend::dragdrop {

namespace {

// The Win32 MK_* bits of the drag's buttons and keys.
constexpr std::uint32_t MkLButton = 0x0001;
constexpr std::uint32_t MkRButton = 0x0002;
constexpr std::uint32_t MkShift = 0x0004;
constexpr std::uint32_t MkControl = 0x0008;
constexpr std::uint32_t MkMButton = 0x0010;
constexpr std::uint32_t MkAlt = 0x0020;

// The effect bits a drop sink answers and a drag allows, as Win32's DROPEFFECT values: copy 1,
// move 2, link 4, combined by or.
constexpr std::uint32_t EffectCopy = 1;
constexpr std::uint32_t EffectMove = 2;
constexpr std::uint32_t EffectLink = 4;

// Set by SetDropSink; while it is null, HandleHostDragEvent ignores every drag and drop on our
// windows.
DropSink* gDropSink = nullptr;

// Turns the buttons and modifiers Qt reports into the MK_ mask; for example, the left button with
// Ctrl gives 0x0001 | 0x0008 = 0x0009.
std::uint32_t KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::uint32_t keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MkLButton;
    if (buttons & Qt::RightButton)
        keys |= MkRButton;
    if (buttons & Qt::MiddleButton)
        keys |= MkMButton;
    if (modifiers & Qt::ShiftModifier)
        keys |= MkShift;
    if (modifiers & Qt::ControlModifier)
        keys |= MkControl;
    if (modifiers & Qt::AltModifier)
        keys |= MkAlt;
    return keys;
}

// Qt actions other than copy, move and link add no bit.
std::uint32_t EffectsOf(Qt::DropActions actions) {
    std::uint32_t effects = 0;
    if (actions & Qt::CopyAction)
        effects |= EffectCopy;
    if (actions & Qt::MoveAction)
        effects |= EffectMove;
    if (actions & Qt::LinkAction)
        effects |= EffectLink;
    return effects;
}

// Bits above link are dropped, so a mask holding none of the three low bits gives an empty action
// set.
Qt::DropActions ActionsOf(std::uint32_t effects) {
    Qt::DropActions actions;
    if (effects & EffectCopy)
        actions |= Qt::CopyAction;
    if (effects & EffectMove)
        actions |= Qt::MoveAction;
    if (effects & EffectLink)
        actions |= Qt::LinkAction;
    return actions;
}

// The one action a target answers: a move wins over a copy over a link, as the source would rank them.
Qt::DropAction ActionOf(std::uint32_t effect) {
    // For example, effect 3 (copy and move) gives MoveAction, and 0 gives IgnoreAction.
    if (effect & EffectMove)
        return Qt::MoveAction;
    if (effect & EffectCopy)
        return Qt::CopyAction;
    if (effect & EffectLink)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The reader captures the pointer itself and not a copy of the data, so it must be called while
// the event's MIME data still exists.
Offer OfferOf(const QMimeData* mime) {
    Offer offer;
    if (mime == nullptr)
        return offer;
    for (const QString& type : mime->formats())
        offer.types.push_back(type.toStdString());
    offer.read = [mime](const std::string& type, std::vector<std::uint8_t>& data) {
        // Cleared first, so a format that is not offered leaves data empty as well as answering
        // false.
        data.clear();
        const QString name = QString::fromStdString(type);
        if (!mime->hasFormat(name))
            return false;
        const QByteArray bytes = mime->data(name);
        data.assign(bytes.begin(), bytes.end());
        return true;
    };
    return offer;
}

void Answer(QDropEvent* event, std::uint32_t effect) {
    // The sink's answer is first cut down to what the source allows. If the sink says move or copy
    // and the source allows copy only, the result is CopyAction; when nothing is left, the event
    // is ignored and the drop is refused.
    const Qt::DropAction action = ActionOf(effect & EffectsOf(event->possibleActions()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace

// Every drag event type answers true, even when ignored, so the caller treats it as handled; other
// events answer false.
bool HandleHostDragEvent(QWindow* window, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (gDropSink == nullptr) {
            drop->ignore();
            return true;
        }
        // The sink gets screen coordinates, mapped from the window's own.
        const QPoint at = window->mapToGlobal(drop->position().toPoint());
        const std::uint32_t keys = KeysOf(drop->buttons(), drop->modifiers());
        const std::uint32_t allowed = EffectsOf(drop->possibleActions());
        std::uint32_t effect = 0;
        // Only Enter and Drop hand over the offer; Over gets position, keys and allowed effects
        // alone, so a sink that needs the data while hovering must keep it from Enter.
        if (event->type() == QEvent::DragEnter)
            effect = gDropSink->Enter(OfferOf(drop->mimeData()), at.x(), at.y(), keys, allowed);
        else if (event->type() == QEvent::DragMove)
            effect = gDropSink->Over(at.x(), at.y(), keys, allowed);
        else
            effect = gDropSink->Drop(OfferOf(drop->mimeData()), at.x(), at.y(), keys, allowed);
        Answer(drop, effect);
        return true;
    }
    case QEvent::DragLeave:
        if (gDropSink != nullptr)
            gDropSink->Leave();
        return true;
    default:
        return false;
    }
}

void SetDropSink(DropSink* sink) {
    gDropSink = sink;
}

bool DesktopDragAvailable() {
    return HostWindowsAvailable() && IsGuiThread();
}

// Answers the effect the target chose, or 0 when desktop drags are unavailable, nothing is allowed
// or the drag was cancelled.
std::uint32_t RunDesktopDrag(std::vector<clipboard::Item> items, std::uint32_t allowed) {
    if (!DesktopDragAvailable() || ActionsOf(allowed) == Qt::DropActions())
        return 0;
    auto* drag = new QDrag(qGuiApp);
    // The QDrag takes ownership of the MIME data.
    drag->setMimeData(new OfferedMimeData(std::move(items)));
    const Qt::DropActions actions = ActionsOf(allowed);
    // exec blocks until the drop or cancel; the default action ranks move over copy over link
    // among those allowed.
    const Qt::DropAction action = drag->exec(actions, ActionOf(allowed));
    // The drag is freed later from the event loop rather than at once.
    drag->deleteLater();
    switch (action) {
    case Qt::CopyAction:
        return EffectCopy;
    case Qt::MoveAction:
        return EffectMove;
    case Qt::LinkAction:
        return EffectLink;
    case Qt::TargetMoveAction:
        // The target moved the data itself: the source must not remove it again.
        return EffectCopy;
    default:
        return 0;
    }
}

} // namespace backend::dragdrop
