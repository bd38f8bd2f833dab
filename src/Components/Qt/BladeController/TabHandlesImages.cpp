/*
 * Draws the tab handles' artwork in code and hands it out by file name, so no image files are read
 * here. tabHandlesImage picks the drawing function; each call paints a new pixmap, and an unknown
 * name yields a null one.
 */
#include "Components/Qt/BladeController/TabHandlesImages.h"

#include "Components/Qt/Utilities/uiPictureCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap tabHandlesSwitcherButton()
{
    QPixmap picture = uiPictureCanvas(QSize(40, 110));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 110);
    fill.setColorAt(0, QColor(74, 76, 82));
    fill.setColorAt(1, QColor(40, 41, 45));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(100, 103, 110), 1));
    // A 1-wide outline centred on half pixels fills whole ones, here 0 to 40 across. The corners
    // end 8.5 in, which must stay within the 9-pixel margins TabButton stretches around.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 39, 109), 8, 8);
    return picture;
}

QPixmap tabHandlesWedge()
{
    QPixmap picture = uiPictureCanvas(QSize(18, 10));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath wedge;
    // The base lies on the picture's bottom edge, so the wedge joins whatever is right below it,
    // with its tip at the middle, 9 of 18.
    wedge.moveTo(0, 10);
    wedge.lineTo(9, 1);
    wedge.lineTo(18, 10);
    wedge.closeSubpath();
    painter.fillPath(wedge, QColor(64, 140, 220));
    return picture;
}

QPixmap tabHandlesToolBar()
{
    QPixmap picture = uiPictureCanvas(QSize(768, 96));
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, 0, 96);
    fill.setColorAt(0, QColor(58, 59, 64));
    // The light upper band fades within the first 8 percent, about 8 of 96 rows.
    fill.setColorAt(0.08, QColor(44, 45, 49));
    fill.setColorAt(1, QColor(24, 24, 27));
    painter.fillRect(QRect(0, 0, 768, 96), fill);
    // Drawn after the gradient, which would otherwise cover this highlight.
    painter.fillRect(QRect(0, 0, 768, 1), QColor(110, 112, 118));
    return picture;
}

// A rounded badge with the room's initial and an upward chevron: the way
// back to the rooms.
QPixmap tabHandlesToolset(const QString& tabId)
{
    QPixmap picture = uiPictureCanvas(QSize(90, 90));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(96, 98, 104), 1));
    painter.setBrush(QColor(52, 53, 58));
    painter.drawRoundedRect(QRectF(10.5, 10.5, 69, 69), 10, 10);
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(36, 26), QPointF(45, 18), QPointF(54, 26)}));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    // The box is centred on x = 45 like the chevron's tip and starts at 28, below the chevron's
    // feet at 26.
    painter.drawText(QRectF(10, 28, 70, 44), Qt::AlignCenter, tabId.left(1));
    return picture;
}

}  // namespace

QPixmap tabHandlesImage(const QString& fileName)
{
    if (fileName == QLatin1String("ToolsetSwitcher_Button.png"))
        return tabHandlesSwitcherButton();
    if (fileName == QLatin1String("ToolsViewWedge.png"))
        return tabHandlesWedge();
    if (fileName == QLatin1String("ToolBar_Background.png"))
        return tabHandlesToolBar();
    const QString toolsetSuffix = QStringLiteral("_Toolset.png");
    // "Kitchen_Toolset.png" gives the id "Kitchen" and the letter K; the bare suffix has no id and
    // falls through to the null pixmap.
    if (fileName.endsWith(toolsetSuffix) && fileName.size() > toolsetSuffix.size())
        return tabHandlesToolset(fileName.chopped(toolsetSuffix.size()));
    return {};
}
