/*
 * Makes transparent pixmaps that are drawn on in points whatever the pixel ratio, and strokes a
 * folder whose corners are fractions of the given bounds.
 */
#include "Components/Qt/Utilities/uiPictureCanvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

QPixmap uiPictureCanvas(const QSize& points)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // 100 by 50 points at a ratio of 2 become 200 by 100 pixels; the ratio set next lets a painter
    // go on counting in points.
    QPixmap picture(points * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

void uiPictureFolder(QPainter& painter, const QRectF& bounds)
{
    const qreal tabTop = bounds.top() + bounds.height() * 0.16;
    QPainterPath folder;
    folder.moveTo(bounds.bottomLeft());
    folder.lineTo(bounds.topLeft());
    folder.lineTo(bounds.left() + bounds.width() * 0.33, bounds.top());
    folder.lineTo(bounds.left() + bounds.width() * 0.44, tabTop);
    folder.lineTo(bounds.right(), tabTop);
    folder.lineTo(bounds.bottomRight());
    folder.closeSubpath();
    painter.drawPath(folder);
    const qreal fold = bounds.top() + bounds.height() * 0.4;
    painter.drawLine(QPointF(bounds.left(), fold), QPointF(bounds.right(), fold));
}
