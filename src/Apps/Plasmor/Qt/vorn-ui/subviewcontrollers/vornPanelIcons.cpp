/*
 * Turns a picture's file name into a freshly painted pixmap and builds the panels' captions.
 * vornPanelIcon asks vornPanelPlate first, then compares the names that have a painter of their
 * own, and last reads the name as a tool glyph with an optional "_Active" ending. The painters use
 * fixed coordinates that fit the canvas size they ask for, so the two must change together. No
 * result is kept here: a repeated call paints again.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelPlates.h"
#include "Components/Qt/BladeController/TabHandlesImages.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/Utilities/uiPictureCanvas.h"
#include "Apps/Plasmor/Qt/ui/Help/uiToolGlyphs.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Also clears the brush, so a caller that wants a filled shape must set its brush after this call.
void panelIconPen(QPainter& painter, const QColor& colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

QPixmap panelIconGlyph(const QString& name, const QColor& colour, bool lit)
{
    QPixmap picture = uiPictureCanvas(QSize(40, 40));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lit plate has to be painted before the glyph to lie under it. Its alpha of 60 lets the
    // bar show through, and panelIconPen then replaces the pen and brush used for it.
    if (lit) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor(vornPanelColours::kLit.red(), vornPanelColours::kLit.green(), vornPanelColours::kLit.blue(), 60));
        painter.drawRoundedRect(QRectF(0, 0, 40, 40), 8, 8);
    }
    panelIconPen(painter, colour);
    uiDrawToolGlyph(painter, name);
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
    // The half coordinates put the outline, 1 wide, on whole units: the left edge at 4.5 covers 4
    // to 5.
    painter.drawRoundedRect(QRectF(4.5, 2.5, 101, 85), 10, 10);
    // A figure becoming a solid: the bake.
    panelIconPen(painter, Qt::white);
    painter.drawEllipse(QPointF(40, 26), 4, 4);
    painter.drawLine(QPointF(40, 30), QPointF(40, 42));
    painter.drawLine(QPointF(33, 35), QPointF(47, 35));
    painter.drawLine(QPointF(52, 32), QPointF(60, 32));
    uiPictureArrowHead(painter, {60, 32}, {52, 32});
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
        // The centres fall at (18, 40), (32, 28) and (46, 40). Neighbours are about 18.4 apart
        // with radii of 10, so they overlap slightly and the later blob covers the earlier one.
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
    // Set only now, so that the body and the box on top stay outlines and just the circle is
    // filled. The light pen still draws its rim.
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
    // Plates are looked up before the ending is tested, because "swatchimage64" has no ".png" and
    // would be turned away below.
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
    // The search for "_Active" is case-sensitive and includes the underscore, so
    // "ToolButton_Inactive.png" does not match it and gets the grey plate.
    if (fileName == QLatin1String("ToolButton_Inactive.png") || fileName == QLatin1String("ToolButton_Active.png"))
        return panelIconTogglePlate(fileName.contains(QLatin1String("_Active")));
    // The off state is the same glyph in grey. It needs its own case, since the general path would
    // look for a glyph called "BrushSymmetryOff".
    if (fileName == QLatin1String("BrushSymmetryOff.png"))
        return panelIconGlyph(QStringLiteral("BrushSymmetry"), QColor(130, 132, 138), false);
    if (!fileName.endsWith(QLatin1String(".png")))
        return {};
    // Four characters go for ".png" and seven for "_Active": "Sculpt_Add_Active.png" becomes
    // "Sculpt_Add" with lit set, while "Sculpt_Add.png" gives the same name with lit unset.
    QString name = fileName.chopped(4);
    const bool lit = name.endsWith(QLatin1String("_Active"));
    if (lit)
        name.chop(7);
    // An unknown glyph ends as a null pixmap, which a caller can tell from a blank picture.
    if (!uiHasToolGlyph(name))
        return {};
    // "BrushSymmetry" has no "_Active" ending, so it takes the lit colour but not the lit plate
    // behind it.
    return panelIconGlyph(
        name,
        lit || name == QLatin1String("BrushSymmetry") ? vornPanelColours::kLit : vornPanelColours::kLight, lit);
}

QLabel* vornPanelCaption(const QString& text, int pixelSize, QWidget* parent)
{
    // The parent owns the label; with a null parent the caller does.
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    uiComponentStyle::decorateLabelText(*label, 1);
    // The text element's dark text suits a light panel; ours are dark.
    QPalette light = label->palette();
    // The palette is read and changed after decorateLabelText, so the light colour has the last
    // word while the other palette roles stay as they were.
    light.setColor(QPalette::WindowText, QColor(226, 228, 232));
    label->setPalette(light);
    return label;
}
