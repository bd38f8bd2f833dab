/*
 * Turns a picture's name into an image painted at each call, without a cache, and prepares an
 * asset's large picture for the card. The public lookup compares names and hands the work to one
 * painter per family: the silhouette, the follow buttons or the row icons. A name no branch knows
 * ends as a null image, so a caller can test for it.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"
#include "Components/Qt/Utilities/uiImageTransform.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage silhouette()
{
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(90, 92, 98));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 162, 168));
    painter.drawEllipse(QPointF(32, 24), 12, 12);
    // The shoulders are a circle from y 40 to y 80 on a canvas 64 high, so the lower edge cuts it
    // and 24 rows of it show.
    painter.drawEllipse(QRectF(12, 40, 40, 40));
    return picture;
}

QImage followButton(const QString& title, const QColor& colour)
{
    QImage picture(96, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 95, 29), 8, 8);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, title);
    return picture;
}

// The action rows' icons: white line drawings on 60 x 60; the like already
// given is a filled heart.
QImage rowIcon(const QString& name)
{
    QImage picture(60, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The prefix covers both hearts, which share one outline; the exact name below decides whether
    // it is filled.
    if (name.startsWith(QLatin1String("Card_Icon_Like"))) {
        QPainterPath heart(QPointF(30, 50));
        // The two curves mirror each other about x = 30: control points 2 and 8 on the left answer
        // 58 and 52 on the right, and both halves meet at (30, 20) and (30, 50).
        heart.cubicTo(2, 30, 8, 6, 30, 20);
        heart.cubicTo(52, 6, 58, 30, 30, 50);
        if (name == QLatin1String("Card_Icon_Like_Active.png"))
            painter.setBrush(QColor(230, 70, 90));
        painter.drawPath(heart);
    } else if (name == QLatin1String("Card_Icon_Comment.png")) {
        painter.drawRoundedRect(QRectF(8, 10, 44, 30), 8, 8);
        painter.drawPolyline(QPolygonF({QPointF(18, 40), QPointF(16, 52), QPointF(28, 40)}));
    } else if (name == QLatin1String("Card_Icon_ShareSocial.png")) {
        painter.drawLine(QPointF(16, 30), QPointF(44, 14));
        painter.drawLine(QPointF(16, 30), QPointF(44, 46));
        painter.setBrush(Qt::white);
        for (const QPointF& node : {QPointF(16, 30), QPointF(44, 14), QPointF(44, 46)})
            painter.drawEllipse(node, 6, 6);
    } else if (name == QLatin1String("Card_Icon_Flag.png")) {
        painter.drawLine(QPointF(14, 8), QPointF(14, 54));
        painter.setBrush(Qt::white);
        painter.drawPolygon(QPolygonF({QPointF(14, 10), QPointF(48, 18), QPointF(14, 30)}));
    } else if (name == QLatin1String("Card_Icon_Download.png")) {
        painter.drawLine(QPointF(30, 8), QPointF(30, 40));
        painter.drawPolyline(QPolygonF({QPointF(18, 28), QPointF(30, 40), QPointF(42, 28)}));
        painter.drawLine(QPointF(10, 50), QPointF(50, 50));
    } else {
        return {};
    }
    return picture;
}

}  // namespace

QImage vornCommunityPicture(const QString& name)
{
    if (name == QLatin1String("NoImageFallback"))
        return silhouette();
    if (name == QLatin1String("Card_Follow"))
        return followButton(QStringLiteral("Follow"), QColor(60, 140, 220));
    if (name == QLatin1String("Card_Unfollow"))
        return followButton(QStringLiteral("Unfollow"), QColor(120, 122, 128));
    if (name.startsWith(QLatin1String("Card_Icon_")))
        return rowIcon(name);
    // The backdrop is the dashboard's smaller one enlarged; ignoring the aspect ratio makes the
    // result exactly 600 x 600.
    if (name == QLatin1String("Gallery_Model_Background_600.png"))
        return vornDashboardPicture(QStringLiteral("Gallery_Model_Background_180.png"))
            .scaled(600, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {};
}

QString vornLargePictureAddress(const QString& largeThumbnail)
{
    // The replacement works in place, so it is done on a copy and the caller's string stays as it
    // was.
    return QString(largeThumbnail).replace(u'\\', u'/');
}

QImage vornCardLeftPicture(const QImage& picture)
{
    const QImage canvas = uiImageTransform::imageByScalingProportionallyToSize(picture, vornCardPictureBox);
    // The cut takes the middle of the canvas: 64 + 384 = 448, which leaves 64 on the right as on
    // the left. Fitting to the canvas has to come first, since these numbers hold only for a width
    // of 512.
    return uiImageTransform::cropImageWithRect(canvas, QRectF(64, 0, 384, 512));
}
