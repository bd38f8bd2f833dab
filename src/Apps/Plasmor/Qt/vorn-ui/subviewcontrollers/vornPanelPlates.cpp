/*
 * Paints the panels' plates and small pictures from a table keyed by file name. An entry pairs a
 * size with a drawing function; vornPanelPlate finds the entry, makes a canvas of that size, turns
 * antialiasing on and runs the function on it. The functions draw in fixed coordinates, so a size
 * in the table and the numbers in its function have to change together. panelPlateFrame and
 * panelPlateOutline do not paint themselves: they return a function with their arguments captured,
 * which lets one drawing serve several entries.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelPlates.h"

#include "Components/Qt/Utilities/uiPictureCanvas.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <functional>
#include <map>

namespace {

using PanelPlateDrawing = std::function<void(QPainter&)>;

// One picture of the table. The painter reaches draw with antialiasing on and otherwise in its
// initial state, so a drawing sets the pen and brush it needs.
struct PanelPlate {
    QSize size;
    PanelPlateDrawing draw;
};

// The side of a square cell plate. The ground and the highlight are computed from it, but the
// figures drawn over the ground have coordinates meant for 92 and would not follow a change.
constexpr int kPanelPlateCell = 92;

// Also clears the brush, so a fill must be set after this call, as panelPlateCamera does for its
// lens.
void panelPlatePen(QPainter& painter, const QColor& colour, qreal width)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

// A rounded plate with a soft top-to-bottom shade, the ground of every cell.
void panelPlateGround(QPainter& painter, const QColor& top, const QColor& bottom, const QColor& edge)
{
    QLinearGradient shade(0, 0, 0, kPanelPlateCell);
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(shade);
    // With a pen 1 wide, the outline covers 1 to 2 on the near sides and 90 to 91 on the far ones,
    // which leaves a clear margin of 1 all round.
    painter.drawRoundedRect(QRectF(1.5, 1.5, kPanelPlateCell - 3, kPanelPlateCell - 3), 8, 8);
}

void panelPlateCellGround(QPainter& painter)
{
    panelPlateGround(painter, QColor(58, 60, 66), QColor(34, 35, 39), QColor(96, 98, 104));
}

// A lamp over a dark stage and the pool of light it throws; the lower half
// stays dark for the cell's name.
void panelPlateLightRig(QPainter& painter)
{
    panelPlateGround(painter, QColor(30, 31, 36), QColor(12, 12, 14), QColor(80, 82, 88));
    const QColor warm(255, 244, 220);
    QLinearGradient beam(0, 12, 0, 46);
    // The beam fades from alpha 110 at the lamp to 15 at y 46. The polygon ends at 44, so its
    // lower edge is still faintly visible where it meets the pool.
    beam.setColorAt(0, QColor(warm.red(), warm.green(), warm.blue(), 110));
    beam.setColorAt(1, QColor(warm.red(), warm.green(), warm.blue(), 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(beam);
    painter.drawPolygon(QPolygonF({QPointF(42, 12), QPointF(50, 12), QPointF(72, 44), QPointF(20, 44)}));
    QRadialGradient pool(QPointF(46, 44), 28);
    pool.setColorAt(0, QColor(warm.red(), warm.green(), warm.blue(), 180));
    pool.setColorAt(0.6, QColor(warm.red(), warm.green(), warm.blue(), 50));
    pool.setColorAt(1, Qt::transparent);
    QBrush flattened(pool);
    // Flattens the round gradient about its own centre. A point is moved so that (46, 44) is the
    // origin, scaled, and moved back, so the radius of 28 becomes 8.4 in height, the same as the
    // ellipse below. Scaling without the two moves would shift the centre from y 44 to 13.2.
    flattened.setTransform(QTransform().translate(46, 44).scale(1, 0.3).translate(-46, -44));
    painter.setBrush(flattened);
    painter.drawEllipse(QPointF(46, 44), 28, 8.4);
    painter.setBrush(vornPanelColours::kLight);
    painter.drawRoundedRect(QRectF(39, 6, 14, 7), 2, 2);
}

// A picture in the frame's orientation, with or without its white border.
PanelPlateDrawing panelPlateFrame(bool landscape, bool border)
{
    // The flags are captured by value because the function is kept in the static table, long after
    // this call has returned.
    return [landscape, border](QPainter& painter) {
        panelPlateCellGround(painter);
        // Both pages are centred on (46, 26) and end no lower than 46, half of the cell.
        const QRectF page = landscape ? QRectF(23, 10, 46, 32) : QRectF(31, 6, 30, 40);
        painter.setPen(Qt::NoPen);
        if (border) {
            painter.setBrush(Qt::white);
            painter.drawRect(page);
        }
        // The border is the white page left showing around a picture 3 smaller on each side: the
        // portrait page of 30 x 40 holds a picture of 24 x 34. Without a border the picture fills
        // the page.
        const QRectF picture = border ? page.adjusted(3, 3, -3, -3) : page;
        QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
        sky.setColorAt(0, vornPanelColours::kLit);
        sky.setColorAt(1, QColor(30, 70, 130));
        painter.setBrush(sky);
        painter.drawRect(picture);
        // The figure standing in it.
        const qreal h = picture.height();
        painter.setBrush(vornPanelColours::kLight);
        // The figure scales with the picture. For the portrait without a border the height is 40,
        // so the centre lies 12.8 above the bottom and the radii are 5.6 and 8.
        painter.drawEllipse(QPointF(picture.center().x(), picture.bottom() - h * 0.32), h * 0.14, h * 0.2);
    };
}

// A stack of two photos, a landscape on the front one.
void panelPlatePhotos(QPainter& painter)
{
    panelPlateCellGround(painter);
    panelPlatePen(painter, vornPanelColours::kLight, 2);
    // Saving and restoring keeps the shift and the tilt to the rear photo; otherwise the front one
    // would be drawn moved and tilted too.
    painter.save();
    painter.translate(42, 24);
    painter.rotate(-12);
    painter.drawRect(QRectF(-17, -12, 34, 24));
    painter.restore();
    // An opaque fill, so the front photo hides the part of the rear one that it overlaps.
    painter.setBrush(QColor(40, 42, 48));
    painter.drawRect(QRectF(30, 16, 34, 25));
    painter.drawPolyline(
        QPolygonF({QPointF(32, 38), QPointF(41, 28), QPointF(48, 34), QPointF(53, 30), QPointF(62, 38)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(vornPanelColours::kLit);
    painter.drawEllipse(QPointF(55, 23), 3, 3);
}

void panelPlateCamera(QPainter& painter)
{
    panelPlateCellGround(painter);
    panelPlatePen(painter, vornPanelColours::kLight, 2);
    painter.drawRoundedRect(QRectF(24, 16, 44, 28), 4, 4);
    painter.drawRect(QRectF(38, 11, 16, 5));
    painter.setBrush(vornPanelColours::kLit);
    painter.drawEllipse(QPointF(46, 30), 8, 8);
    painter.setBrush(QColor(40, 42, 48));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(46, 30), 3.5, 3.5);
}

// The opened folder's plate: lit in blue, an open folder over its name.
void panelPlateOpenFolder(QPainter& painter)
{
    panelPlateGround(painter, QColor(44, 62, 86), QColor(24, 34, 48), vornPanelColours::kLit);
    panelPlatePen(painter, vornPanelColours::kLight, 2);
    uiPictureFolder(painter, QRectF(28, 14, 36, 26));
}

void panelPlateHighlight(QPainter& painter)
{
    painter.setPen(QPen(vornPanelColours::kLit, 3));
    painter.setBrush(
        QColor(vornPanelColours::kLit.red(), vornPanelColours::kLit.green(), vornPanelColours::kLit.blue(), 40));
    // The pen is 3 wide and centred on 2.5, so it covers 1 to 4 and its outer edge lines up with
    // that of the ground's outline. The fill's alpha of 40 keeps the cell beneath visible.
    painter.drawRoundedRect(QRectF(2.5, 2.5, kPanelPlateCell - 5, kPanelPlateCell - 5), 8, 8);
}

// A tile of the name plate's pattern, as tall as a cell's plate.
void panelPlateNamePlate(QPainter& painter)
{
    // The shade changes only from top to bottom, so tiles set side by side join without a seam.
    QLinearGradient shade(0, 0, 0, 39);
    shade.setColorAt(0, QColor(0, 0, 0, 110));
    shade.setColorAt(1, QColor(0, 0, 0, 190));
    painter.fillRect(QRectF(0, 0, 8, 39), shade);
    painter.fillRect(QRectF(0, 0, 8, 1), QColor(255, 255, 255, 40));
}

// Checks behind a texture's thumbnail, so that its clear parts read as clear.
void panelPlateSampleBackdrop(QPainter& painter)
{
    // Four checks of 11 fill the 44 of the picture exactly. An even sum of x and y gives the
    // darker grey, so the top left check is dark and its neighbours are lighter.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            painter.fillRect(QRectF(x * 11, y * 11, 11, 11), (x + y) % 2 ? QColor(70, 72, 78) : QColor(46, 47, 52));
}

// A light outline around a sample of the size given.
PanelPlateDrawing panelPlateOutline(QSizeF size)
{
    return [size](QPainter& painter) {
        panelPlatePen(painter, vornPanelColours::kLight, 1.5);
        // The inset of 0.75 is half the pen's width, which keeps the whole stroke on the canvas.
        // For 72 x 44 the rectangle is 70.5 x 42.5 and the stroke ends exactly at 72 and 44.
        painter.drawRoundedRect(QRectF(QPointF(0.75, 0.75), size - QSizeF(1.5, 1.5)), 4, 4);
    };
}

// The effects' sample picture: a wheel of hues.
void panelPlateSwatch(QPainter& painter)
{
    // Seven stops carry six hues: i % 6 gives the last stop, at 1, the hue of the first, at 0, so
    // the wheel closes without a visible break.
    QConicalGradient hues(32, 32, 0);
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6, 0.8f, 1.0f));
    painter.setBrush(hues);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, 60, 60));
}

// The dark stand of the light-rotation slider and its caption.
void panelPlateSliderStand(QPainter& painter)
{
    QLinearGradient shade(0, 0, 0, 110);
    shade.setColorAt(0, QColor(40, 41, 46, 230));
    shade.setColorAt(1, QColor(20, 21, 24, 230));
    painter.setPen(QPen(QColor(80, 82, 88), 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(1.5, 6.5, 197, 97), 10, 10);
}

const std::map<QString, PanelPlate>& panelPlates()
{
    const QSize cell(kPanelPlateCell, kPanelPlateCell);
    // Built on the first call and kept, so the returned reference and the iterators into the map
    // stay valid between calls.
    static const std::map<QString, PanelPlate> plates = {
        {QStringLiteral("Render_LightRigBackplate.png"), {cell, panelPlateLightRig}},
        {QStringLiteral("Render_LightRotationSliderBackplate.png"), {QSize(200, 110), panelPlateSliderStand}},
        {QStringLiteral("Render_Orientation_PortraitBorder.png"), {cell, panelPlateFrame(false, true)}},
        {QStringLiteral("Render_Orientation_Portrait.png"), {cell, panelPlateFrame(false, false)}},
        {QStringLiteral("Render_Orientation_LandscapeBorder.png"), {cell, panelPlateFrame(true, true)}},
        {QStringLiteral("Render_Orientation_Landscape.png"), {cell, panelPlateFrame(true, false)}},
        {QStringLiteral("Paint_Properties_TextureImportFromPhotos.png"), {cell, panelPlatePhotos}},
        {QStringLiteral("Paint_Properties_TextureImportFromCamera.png"), {cell, panelPlateCamera}},
        {QStringLiteral("Paint_Properties_TextureBackground.png"), {cell, panelPlateCellGround}},
        {QStringLiteral("Paint_Properties_TextureNavBackground.png"), {cell, panelPlateOpenFolder}},
        {QStringLiteral("BladeCollection_Highlight.png"), {cell, panelPlateHighlight}},
        {QStringLiteral("Paint_Properties_TextureFolderNamePlate.png"), {QSize(8, 39), panelPlateNamePlate}},
        {QStringLiteral("Paint_Toolbar_TextureSampleBackdrop.png"), {QSize(44, 44), panelPlateSampleBackdrop}},
        {QStringLiteral("Paint_Toolbar_TextureSampleFrame.png"), {QSize(44, 44), panelPlateOutline(QSizeF(44, 44))}},
        {QStringLiteral("Paint_Toolbar_ColorFrame.png"), {QSize(72, 44), panelPlateOutline(QSizeF(72, 44))}},
        {QStringLiteral("swatchimage64"), {QSize(64, 64), panelPlateSwatch}},
    };
    return plates;
}

}  // namespace

QPixmap vornPanelPlate(const QString& fileName)
{
    // The name must match exactly, ending included. An unknown one gives a null pixmap, which
    // vornPanelIcon takes as the sign to try its own names.
    const auto plate = panelPlates().find(fileName);
    if (plate == panelPlates().end())
        return {};
    QPixmap picture = uiPictureCanvas(plate->second.size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    plate->second.draw(painter);
    return picture;
}
