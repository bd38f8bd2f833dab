#include "Components/Qt/Utilities/uiPictureCanvas.h"

#include <QGuiApplication>

QPixmap uiPictureCanvas(const QSize& points)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(points * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}
