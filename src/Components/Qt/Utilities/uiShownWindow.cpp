/*
 * Climbs from a window embedded in a graphics scene to the first view of that scene, and again
 * from there, until a window is not embedded.
 */
#include "Components/Qt/Utilities/uiShownWindow.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

QWidget& uiShownWindow(QWidget& widget)
{
    QWidget* window = widget.window();
    const QGraphicsProxyWidget* proxy = window->graphicsProxyWidget();
    if (proxy && proxy->scene() && !proxy->scene()->views().isEmpty())
        return uiShownWindow(*proxy->scene()->views().first());
    return *window;
}
