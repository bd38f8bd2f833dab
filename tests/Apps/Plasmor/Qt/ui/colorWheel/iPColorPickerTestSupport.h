// The colour picker's tests: mouse events sent straight to a widget.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

/// Presses, moves (with the button held) or releases the left button at `at`.
inline void iPSendMouse(QWidget* widget, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
