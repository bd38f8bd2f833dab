/*
 * Paints the browser's icons and panels with QPainter at fixed pixel sizes. Most functions keep
 * their picture in a local static made at the first call and hand out copies, which share the
 * pixels; galleryIcon paints anew on each call, since its result depends on its arguments.
 */
#include "Components/Qt/ZelkDashboard/DashboardPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap blank(int width, int height)
{
    // A new pixmap's pixels are undefined until filled.
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

}  // namespace

namespace DashboardPictures {

QIcon navButtonFrameOverlay()
{
    // Made at the first call, not at program start: a QPixmap needs the application object to
    // exist.
    static const QIcon icon = [] {
        QPixmap picture = blank(150, 130);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 0, 130);
        shade.setColorAt(0, QColor(255, 255, 255, 40));
        shade.setColorAt(1, QColor(255, 255, 255, 10));
        painter.setBrush(shade);
        painter.setPen(QPen(QColor(255, 255, 255, 170), 2));
        // The inset of 2 leaves room for the pen, which reaches 1 pixel beyond the rectangle.
        painter.drawRoundedRect(QRectF(2, 2, 146, 126), 10, 10);
        return QIcon(picture);
    }();
    return icon;
}

QIcon galleryIcon(GalleryIconKind kind, bool active)
{
    QPixmap picture = blank(40, 28);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(active ? QColor(Qt::white) : QColor(150, 150, 150), 2));
    painter.setBrush(Qt::NoBrush);
    if (kind == Device) {
        painter.drawRoundedRect(QRectF(12, 3, 16, 22), 3, 3);
        painter.drawPoint(QPointF(20, 21.5));
    } else {
        QPainterPath cloud;
        cloud.moveTo(10, 22);
        // Angles run counter-clockwise from three o'clock, so negative sweeps go clockwise: the
        // left bump from (9, 22) up to (9, 12), the middle one over the top, the right one from
        // (29.5, 11) down to (29.5, 22). arcTo joins them with straight lines, and closing draws
        // the flat base.
        cloud.arcTo(QRectF(4, 12, 10, 10), 270, -180);
        cloud.arcTo(QRectF(10, 5, 16, 16), 180, -150);
        cloud.arcTo(QRectF(24, 11, 11, 11), 90, -180);
        cloud.closeSubpath();
        painter.drawPath(cloud);
    }
    return QIcon(picture);
}

QPixmap logo()
{
    static const QPixmap picture = [] {
        QPixmap logo = blank(136, 136);
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient glow(QPointF(68, 60), 60);
        glow.setColorAt(0, QColor(120, 170, 255));
        glow.setColorAt(1, QColor(40, 70, 150));
        painter.setBrush(glow);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(14, 14, 108, 108));
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(QRectF(46, 40, 44, 44));
        return logo;
    }();
    return picture;
}

QPixmap emptyGalleryLogo()
{
    static const QPixmap picture = [] {
        QPixmap empty = blank(128, 128);
        QPainter painter(&empty);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 4, Qt::DashLine));
        painter.drawRoundedRect(QRectF(8, 8, 112, 112), 12, 12);
        return empty;
    }();
    return picture;
}

QPixmap bottomPanel()
{
    static const QPixmap picture = [] {
        // Needs no transparent fill, as the gradient covers the whole panel.
        QPixmap panel(768, 220);
        QPainter painter(&panel);
        QLinearGradient shade(0, 0, 0, 220);
        shade.setColorAt(0, QColor(58, 62, 70));
        shade.setColorAt(1, QColor(26, 28, 32));
        painter.fillRect(panel.rect(), shade);
        painter.setPen(QPen(QColor(255, 255, 255, 40), 1));
        // Lies on the body's top edge in getMaskForBottomViewWithTriangle; above it the mask
        // leaves just the arrow.
        painter.drawLine(0, 20, 768, 20);
        return panel;
    }();
    return picture;
}

}  // namespace DashboardPictures
