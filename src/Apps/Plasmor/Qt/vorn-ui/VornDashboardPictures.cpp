#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr int pictureSide = 180;

QImage vornCanvas()
{
    QImage canvas(pictureSide, pictureSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

void vornBackdrop(QPainter& painter)
{
    QLinearGradient shade(0, 0, 0, pictureSide);
    shade.setColorAt(0, QColor(70, 72, 78));
    shade.setColorAt(1, QColor(34, 35, 39));
    painter.fillRect(QRect(0, 0, pictureSide, pictureSide), shade);
}

// The header tile's frame, drawn over the upper part of its picture with
// the title below it: the tiles' symbols stand inside it.
constexpr QPointF frameCentre(90, 66);

// A rounded figure: a head over a body, the browser's sign for a project.
void vornFigure(QPainter& painter, const QColor& colour, QPointF centre = frameCentre)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre + QPointF(0, -22), 20, 20);
    QPainterPath body;
    body.addRoundedRect(QRectF(centre + QPointF(-30, 4), QSizeF(60, 52)), 22, 22);
    painter.drawPath(body);
}

}  // namespace

QImage vornDashboardPicture(const QString& name)
{
    QImage picture = vornCanvas();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("Gallery_Model_Background_180.png")) {
        vornBackdrop(painter);
    } else if (name == QLatin1String("Gallery_Header_CreateNewSymbol.png")) {
        painter.setPen(QPen(QColor(230, 230, 230), 14, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(frameCentre + QPointF(0, -36), frameCentre + QPointF(0, 36));
        painter.drawLine(frameCentre + QPointF(-36, 0), frameCentre + QPointF(36, 0));
    } else if (name == QLatin1String("LaunchGallery_DefaultModel_MyProjects.png")) {
        vornBackdrop(painter);
        vornFigure(painter, QColor(112, 160, 236));
    } else if (name == QLatin1String("LaunchGallery_DefaultModel_Community.png")) {
        vornBackdrop(painter);
        // Two smaller figures side by side, each scaled about its own centre.
        for (const auto& [shift, colour] : {std::pair{-40.0, QColor(236, 160, 96)}, {40.0, QColor(130, 200, 140)}}) {
            painter.resetTransform();
            painter.translate(frameCentre + QPointF(shift, 0));
            painter.scale(0.8, 0.8);
            painter.translate(-frameCentre);
            vornFigure(painter, colour);
        }
    } else if (name == QLatin1String("Gallery_Icon_ProfileLoggedOut.png")) {
        // An outline: no member's picture to show.
        painter.setPen(QPen(QColor(200, 200, 200), 8));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(90, 90), 80, 80);
        vornFigure(painter, QColor(200, 200, 200), QPointF(90, 83));
    } else {
        return {};
    }
    painter.end();
    return picture;
}
