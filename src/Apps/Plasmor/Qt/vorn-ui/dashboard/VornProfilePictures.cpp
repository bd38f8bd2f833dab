/*
 * Paints the profile's row backdrop and its four activity marks by name. The marks share one
 * canvas size and one round badge, over which each branch draws its own sign; the backdrop has its
 * own size and returns early.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfilePictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

QImage vornProfileCanvas(int width, int height)
{
    // A new image's pixels are uninitialised, so they are cleared before anything is painted.
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// A round badge in the colour, its sign drawn over it by the caller.
void vornBadge(QPainter& painter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    // The painter is left with a white outline and no fill, ready for line signs; the heart and
    // the star set their own fill afterwards.
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

}  // namespace

QImage vornProfilePicture(const QString& name)
{
    QImage picture;
    if (name == QLatin1String("Card_Profile_FloatingStrip")) {
        picture = vornProfileCanvas(385, 62);
        QPainter painter(&picture);
        // An opacity of 18 in 255 is about 7 percent, a faint lightening of what lies behind.
        painter.fillRect(picture.rect(), QColor(255, 255, 255, 18));
        return picture;
    }
    picture = vornProfileCanvas(20, 20);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("Card_Profile_NotificationOfFollow")) {
        vornBadge(painter, QColor(52, 120, 200));
        painter.drawLine(QPointF(10, 5), QPointF(10, 15));
        painter.drawLine(QPointF(5, 10), QPointF(15, 10));
    } else if (name == QLatin1String("Card_Profile_NotificationOfComment")) {
        vornBadge(painter, QColor(80, 160, 90));
        painter.drawRoundedRect(QRectF(5, 6, 10, 6), 2, 2);
        painter.drawLine(QPointF(8, 12), QPointF(7, 15));
    } else if (name == QLatin1String("Card_Profile_NotificationOfLike")) {
        vornBadge(painter, QColor(200, 70, 80));
        QPainterPath heart(QPointF(10, 15));
        heart.cubicTo(QPointF(3, 10), QPointF(6, 4), QPointF(10, 8));
        heart.cubicTo(QPointF(14, 4), QPointF(17, 10), QPointF(10, 15));
        painter.setBrush(Qt::white);
        painter.drawPath(heart);
    } else if (name == QLatin1String("Card_Profile_NotificationOfFeatured")) {
        vornBadge(painter, QColor(220, 170, 50));
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between the outer radius 6 and the inner 2.5,
        // starting straight up: i = 0 gives (10, 4.5), i = 1 about (11.5, 8.5).
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 ? 2.5 : 6.0;
            const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            star << QPointF(10 + radius * std::cos(angle), 10.5 + radius * std::sin(angle));
        }
        painter.setBrush(Qt::white);
        // The badge's pen is 2 wide and would thicken the points of the star.
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(star);
    } else {
        return {};
    }
    return picture;
}
