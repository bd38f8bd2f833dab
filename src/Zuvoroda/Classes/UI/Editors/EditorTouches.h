// editorTouches, the fingers of a Qt touch event as the editors' surfaces
// take them: the phase and the points still down.
#pragma once

#include <QList>
#include <QPointF>

#include <optional>

class QEvent;

struct EditorTouches {
    enum Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Began;
    /// Every finger still down, in the receiver's coordinates; empty once
    /// the last one lifted or the touches were cancelled.
    QList<QPointF> points;
};

/// The touches of a touch event, which is accepted; none for any other
/// event.
std::optional<EditorTouches> editorTouches(QEvent& event);
