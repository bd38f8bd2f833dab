#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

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

// A rounded figure: a head over a body, the browser's sign for a project.
void vornFigure(QPainter& painter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(90, 62), 24, 24);
    QPainterPath body;
    body.addRoundedRect(QRectF(56, 92, 68, 60), 26, 26);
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
        painter.drawLine(QPointF(90, 50), QPointF(90, 130));
        painter.drawLine(QPointF(50, 90), QPointF(130, 90));
    } else if (name == QLatin1String("LaunchGallery_DefaultModel_MyProjects.png")) {
        vornBackdrop(painter);
        vornFigure(painter, QColor(112, 160, 236));
    } else if (name == QLatin1String("LaunchGallery_DefaultModel_Community.png")) {
        vornBackdrop(painter);
        painter.translate(-30, 8);
        painter.scale(0.8, 0.8);
        vornFigure(painter, QColor(236, 160, 96));
        painter.resetTransform();
        painter.translate(60, 8);
        painter.scale(0.8, 0.8);
        vornFigure(painter, QColor(130, 200, 140));
    } else if (name == QLatin1String("Gallery_Icon_ProfileLoggedOut.png")) {
        // An outline: no member's picture to show.
        painter.setPen(QPen(QColor(200, 200, 200), 8));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(90, 90), 80, 80);
        vornFigure(painter, QColor(200, 200, 200));
    } else {
        return {};
    }
    painter.end();
    return picture;
}
