/*
 * Reduces a Qt touch event to a phase and the fingers still down, accepting it so that Qt goes on
 * delivering the rest of the touch sequence.
 */
#include "Zuvoroda/Classes/UI/Editors/EditorTouches.h"

#include <QTouchEvent>

std::optional<EditorTouches> editorTouches(QEvent& event)
{
    EditorTouches touches;
    switch (event.type()) {
    case QEvent::TouchBegin:
        touches.phase = EditorTouches::Began;
        break;
    case QEvent::TouchUpdate:
        touches.phase = EditorTouches::Moved;
        break;
    case QEvent::TouchEnd:
        touches.phase = EditorTouches::Ended;
        break;
    case QEvent::TouchCancel:
        event.accept();
        return EditorTouches{EditorTouches::Cancelled, {}};
    default:
        return std::nullopt;
    }
    // Only begin, update and end get this far, so the cast to QTouchEvent holds.
    for (const QEventPoint& point : static_cast<QTouchEvent&>(event).points())
        if (point.state() != QEventPoint::Released)
            touches.points << point.position();
    event.accept();
    return touches;
}
