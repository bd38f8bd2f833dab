#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelPlates.h"
#include "Components/Qt/BladeController/TabHandlesImages.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/Utilities/uiPictureCanvas.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

void panelIconPen(QPainter& painter, const QColor& colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

void panelIconArrowHead(QPainter& painter, QPointF tip, QPointF back)
{
    const QPointF along = (tip - back) / std::hypot(tip.x() - back.x(), tip.y() - back.y());
    const QPointF across(-along.y(), along.x());
    painter.drawPolyline(QPolygonF({tip - along * 5 + across * 4, tip, tip - along * 5 - across * 4}));
}

using PanelGlyph = std::function<void(QPainter&)>;

// The glyphs on a 40 x 40 canvas.
const std::map<QString, PanelGlyph>& panelIconGlyphs()
{
    static const std::map<QString, PanelGlyph> glyphs = {
        {QStringLiteral("Create_Add"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(15, 25), 6, 6);
             p.drawLine(QPointF(20, 20), QPointF(26, 14));
             p.drawLine(QPointF(30, 5), QPointF(30, 15));
             p.drawLine(QPointF(25, 10), QPointF(35, 10));
         }},
        {QStringLiteral("Paint_Brush"),
         [](QPainter& p) {
             p.drawLine(QPointF(30, 6), QPointF(18, 24));
             p.drawEllipse(QPointF(14, 30), 5, 5);
         }},
        {QStringLiteral("Paint_AirBrush"),
         [](QPainter& p) {
             p.drawRect(QRectF(20, 8, 10, 16));
             p.drawLine(QPointF(25, 24), QPointF(25, 30));
             for (const QPointF dot : {QPointF(14, 34), QPointF(20, 36), QPointF(25, 35), QPointF(30, 36)})
                 p.drawPoint(dot);
         }},
        {QStringLiteral("Render_Lights"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(20, 17), 7, 7);
             p.drawLine(QPointF(17, 27), QPointF(23, 27));
             p.drawLine(QPointF(18, 31), QPointF(22, 31));
             for (const QPointF ray : {QPointF(20, 4), QPointF(8, 10), QPointF(32, 10)})
                 p.drawLine(ray, QPointF(20, 17) + (ray - QPointF(20, 17)) * 0.7);
         }},
        {QStringLiteral("Render_Background"),
         [](QPainter& p) {
             p.drawRect(QRectF(7, 8, 26, 24));
             p.drawPolyline(
                 QPolygonF({QPointF(7, 28), QPointF(15, 19), QPointF(22, 25), QPointF(27, 21), QPointF(33, 27)}));
         }},
        {QStringLiteral("Render_Effects"),
         [](QPainter& p) {
             p.drawLine(QPointF(10, 32), QPointF(26, 16));
             p.drawLine(QPointF(29, 5), QPointF(29, 13));
             p.drawLine(QPointF(25, 9), QPointF(33, 9));
             p.drawLine(QPointF(11, 8), QPointF(11, 14));
             p.drawLine(QPointF(8, 11), QPointF(14, 11));
         }},
        {QStringLiteral("Render_Orientation"),
         [](QPainter& p) {
             p.drawRect(QRectF(8, 6, 16, 24));
             p.drawRect(QRectF(14, 20, 20, 14));
         }},
        {QStringLiteral("Render_Share"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF(
                 {QPointF(14, 16), QPointF(9, 16), QPointF(9, 34), QPointF(31, 34), QPointF(31, 16), QPointF(26, 16)}));
             p.drawLine(QPointF(20, 5), QPointF(20, 25));
             panelIconArrowHead(p, {20, 5}, {20, 25});
         }},
        {QStringLiteral("Create_Move"),
         [](QPainter& p) {
             p.drawLine(QPointF(20, 6), QPointF(20, 34));
             p.drawLine(QPointF(6, 20), QPointF(34, 20));
             panelIconArrowHead(p, {20, 6}, {20, 20});
             panelIconArrowHead(p, {20, 34}, {20, 20});
             panelIconArrowHead(p, {6, 20}, {20, 20});
             panelIconArrowHead(p, {34, 20}, {20, 20});
         }},
        {QStringLiteral("Create_Shape"),
         [](QPainter& p) {
             p.drawEllipse(QRectF(7, 12, 26, 16));
             p.drawRect(QRectF(18, 9, 4, 4));
             p.drawRect(QRectF(18, 27, 4, 4));
         }},
        {QStringLiteral("Create_Pose"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(8, 32), QPointF(18, 16), QPointF(32, 12)}));
             p.drawEllipse(QPointF(18, 16), 3.5, 3.5);
             p.drawArc(QRectF(12, 10, 16, 16), 200 * 16, 80 * 16);
         }},
        {QStringLiteral("Create_Size"),
         [](QPainter& p) {
             p.drawRect(QRectF(8, 8, 24, 24));
             p.drawLine(QPointF(13, 27), QPointF(27, 13));
             panelIconArrowHead(p, {27, 13}, {13, 27});
             panelIconArrowHead(p, {13, 27}, {27, 13});
         }},
        {QStringLiteral("Sculpt_Add"),
         [](QPainter& p) {
             QPainterPath bump;
             bump.moveTo(4, 30);
             bump.cubicTo(14, 30, 13, 14, 20, 14);
             bump.cubicTo(27, 14, 26, 30, 36, 30);
             p.drawPath(bump);
             panelIconArrowHead(p, {20, 5}, {20, 11});
         }},
        {QStringLiteral("Sculpt_Push"),
         [](QPainter& p) {
             QPainterPath dent;
             dent.moveTo(4, 18);
             dent.cubicTo(14, 18, 13, 32, 20, 32);
             dent.cubicTo(27, 32, 26, 18, 36, 18);
             p.drawPath(dent);
             p.drawLine(QPointF(20, 5), QPointF(20, 22));
             panelIconArrowHead(p, {20, 22}, {20, 5});
         }},
        {QStringLiteral("Sculpt_Smooth"),
         [](QPainter& p) {
             QPainterPath wave;
             wave.moveTo(4, 16);
             wave.cubicTo(10, 8, 14, 24, 20, 16);
             wave.cubicTo(26, 8, 30, 24, 36, 16);
             p.drawPath(wave);
             p.drawLine(QPointF(4, 29), QPointF(36, 29));
         }},
        {QStringLiteral("Sculpt_SharpenEdge"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(4, 32), QPointF(20, 9), QPointF(36, 32)}));
             panelIconArrowHead(p, {13, 20}, {6, 20});
             panelIconArrowHead(p, {27, 20}, {34, 20});
         }},
        {QStringLiteral("Sculpt_Flatten"),
         [](QPainter& p) {
             p.drawLine(QPointF(4, 28), QPointF(36, 28));
             p.drawLine(QPointF(20, 6), QPointF(20, 22));
             panelIconArrowHead(p, {20, 22}, {20, 6});
             p.drawLine(QPointF(9, 33), QPointF(31, 33));
         }},
        {QStringLiteral("Sculpt_Grab"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(14, 24), 8, 8);
             p.drawLine(QPointF(20, 18), QPointF(33, 7));
             panelIconArrowHead(p, {33, 7}, {20, 18});
         }},
        {QStringLiteral("BrushSymmetry"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(11, 20), 6, 9);
             p.drawEllipse(QPointF(29, 20), 6, 9);
             p.setPen(QPen(p.pen().color(), 1.5, Qt::DashLine));
             p.drawLine(QPointF(20, 4), QPointF(20, 36));
         }},
    };
    return glyphs;
}

QPixmap panelIconGlyph(const PanelGlyph& glyph, const QColor& colour, bool lit)
{
    QPixmap picture = uiPictureCanvas(QSize(40, 40));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (lit) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor(vornPanelColours::kLit.red(), vornPanelColours::kLit.green(), vornPanelColours::kLit.blue(), 60));
        painter.drawRoundedRect(QRectF(0, 0, 40, 40), 8, 8);
    }
    panelIconPen(painter, colour);
    glyph(painter);
    return picture;
}

QPixmap panelIconConvert()
{
    QPixmap picture = uiPictureCanvas(QSize(110, 90));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 2, 0, 88);
    fill.setColorAt(0, QColor(232, 142, 52));
    fill.setColorAt(1, QColor(180, 88, 20));
    painter.setPen(QPen(QColor(250, 190, 120), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(4.5, 2.5, 101, 85), 10, 10);
    // A figure becoming a solid: the bake.
    panelIconPen(painter, Qt::white);
    painter.drawEllipse(QPointF(40, 26), 4, 4);
    painter.drawLine(QPointF(40, 30), QPointF(40, 42));
    painter.drawLine(QPointF(33, 35), QPointF(47, 35));
    painter.drawLine(QPointF(52, 32), QPointF(60, 32));
    panelIconArrowHead(painter, {60, 32}, {52, 32});
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(71, 32), 7, 10);
    return picture;
}

QPixmap panelIconSculptTab()
{
    QPixmap picture = uiPictureCanvas(QSize(64, 64));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(26, 24), 28);
    shade.setColorAt(0, QColor(236, 214, 196));
    shade.setColorAt(1, QColor(150, 118, 100));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(30, 34), 20, 22);
    panelIconPen(painter, vornPanelColours::kLight);
    painter.drawLine(QPointF(44, 12), QPointF(58, 2));
    painter.drawEllipse(QPointF(42, 14), 3, 3);
    return picture;
}

QPixmap panelIconPaintTab()
{
    QPixmap picture = uiPictureCanvas(QSize(64, 64));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor blobs[] = {QColor(214, 64, 60), QColor(250, 196, 60), QColor(60, 150, 230)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(blobs[i]);
        painter.drawEllipse(QPointF(18 + i * 14, 40 - (i % 2) * 12), 10, 10);
    }
    panelIconPen(painter, vornPanelColours::kLight);
    painter.drawLine(QPointF(40, 20), QPointF(58, 4));
    return picture;
}

QPixmap panelIconRenderTab()
{
    QPixmap picture = uiPictureCanvas(QSize(64, 64));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    panelIconPen(painter, vornPanelColours::kLight);
    painter.drawRoundedRect(QRectF(8, 20, 48, 34), 5, 5);
    painter.drawRect(QRectF(22, 13, 20, 7));
    painter.setBrush(vornPanelColours::kLit);
    painter.drawEllipse(QPointF(32, 37), 10, 10);
    return picture;
}

QPixmap panelIconTogglePlate(bool active)
{
    QPixmap picture = uiPictureCanvas(QSize(20, 56));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 56);
    fill.setColorAt(0, active ? QColor(80, 156, 232) : QColor(70, 72, 78));
    fill.setColorAt(1, active ? QColor(36, 98, 170) : QColor(42, 43, 47));
    painter.setPen(QPen(active ? QColor(140, 196, 250) : QColor(96, 98, 104), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 55), 4, 4);
    return picture;
}

}  // namespace

QPixmap vornPanelIcon(const QString& fileName)
{
    if (QPixmap plate = vornPanelPlate(fileName); !plate.isNull())
        return plate;
    if (fileName == QLatin1String("Create_Convert.png"))
        return panelIconConvert();
    if (fileName == QLatin1String("ToolsetSwitcher_Sculpt.png"))
        return panelIconSculptTab();
    if (fileName == QLatin1String("ToolsetSwitcher_Paint.png"))
        return panelIconPaintTab();
    if (fileName == QLatin1String("ToolsetSwitcher_Render.png"))
        return panelIconRenderTab();
    if (fileName == QLatin1String("ToolButton_Inactive.png") || fileName == QLatin1String("ToolButton_Active.png"))
        return panelIconTogglePlate(fileName.contains(QLatin1String("_Active")));
    if (fileName == QLatin1String("BrushSymmetryOff.png"))
        return panelIconGlyph(panelIconGlyphs().at(QStringLiteral("BrushSymmetry")), QColor(130, 132, 138), false);
    if (!fileName.endsWith(QLatin1String(".png")))
        return {};
    QString name = fileName.chopped(4);
    const bool lit = name.endsWith(QLatin1String("_Active"));
    if (lit)
        name.chop(7);
    const auto glyph = panelIconGlyphs().find(name);
    if (glyph == panelIconGlyphs().end())
        return {};
    return panelIconGlyph(
        glyph->second,
        lit || name == QLatin1String("BrushSymmetry") ? vornPanelColours::kLit : vornPanelColours::kLight, lit);
}

QLabel* vornPanelCaption(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    uiComponentStyle::decorateLabelText(*label, 1);
    // The text element's dark text suits a light panel; ours are dark.
    QPalette light = label->palette();
    light.setColor(QPalette::WindowText, QColor(226, 228, 232));
    label->setPalette(light);
    return label;
}
