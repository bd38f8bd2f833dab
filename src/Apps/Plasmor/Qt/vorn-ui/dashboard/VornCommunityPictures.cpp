#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"
#include "Components/Qt/Utilities/uiImageTransform.h"

#include <QPainter>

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

}  // namespace

QImage vornCommunityPicture(const QString& name)
{
    if (name == QLatin1String("NoImageFallback"))
        return silhouette();
    if (name == QLatin1String("Card_Follow"))
        return followButton(QStringLiteral("Follow"), QColor(60, 140, 220));
    if (name == QLatin1String("Card_Unfollow"))
        return followButton(QStringLiteral("Unfollow"), QColor(120, 122, 128));
    if (name == QLatin1String("Gallery_Model_Background_600.png"))
        return vornDashboardPicture(QStringLiteral("Gallery_Model_Background_180.png"))
            .scaled(600, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {};
}

QString vornLargePictureAddress(const QString& largeThumbnail)
{
    return QString(largeThumbnail).replace(u'\\', u'/');
}

QImage vornCardLeftPicture(const QImage& picture)
{
    const QImage canvas = uiImageTransform::imageByScalingProportionallyToSize(picture, QSizeF(512, 512));
    return uiImageTransform::cropImageWithRect(canvas, QRectF(64, 0, 384, 512));
}
