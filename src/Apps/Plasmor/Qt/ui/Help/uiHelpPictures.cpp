/*
 * Draws the help's pictures in code and hands them out by file name, so that callers can ask for
 * them as if they were image files. uiHelpPicture matches whole names first, then splits a name
 * into a prefix, which picks the icon or the page card, and a subject, which picks the glyph from
 * a table. The glyphs are plain functions that rely on a pen set beforehand, so one glyph serves
 * icons, cards and outside painters alike.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPictures.h"

#include "Apps/Plasmor/Qt/ui/Help/uiToolGlyphs.h"
#include "Components/Qt/Utilities/uiPictureCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>

// `draw` runs before this returns, so it may safely refer to the caller's locals.
QPixmap uiHelpPictureCanvas(const QSize& size, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture = uiPictureCanvas(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

namespace {

using PictureGlyph = void (*)(QPainter&);

// The glyphs, drawn with a white pen in a 44 x 44 box.

// A limb being drawn: joints linked by bones, the last one still open.
void pictureCreate(QPainter& painter)
{
    // The bones run through the joints' centres and stay visible inside the circles, as the glyph
    // pen has no fill.
    const QPointF joints[] = {{11, 33}, {20, 18}, {33, 13}};
    painter.drawPolyline(joints, 3);
    for (const QPointF& joint : joints)
        painter.drawEllipse(joint, 3.5, 3.5);
    painter.drawLine(QPointF(30, 27), QPointF(36, 27));
    painter.drawLine(QPointF(33, 24), QPointF(33, 30));
}

// A brush's ring over a bulging surface.
void pictureSculpt(QPainter& painter)
{
    QPainterPath surface;
    surface.moveTo(8, 33);
    // Both curves have control points at height 22 where they meet, so the crest is smooth. The
    // ring, centred at 15 with radius 7, just touches it.
    surface.cubicTo(16, 33, 16, 22, 22, 22);
    surface.cubicTo(28, 22, 28, 33, 36, 33);
    painter.drawPath(surface);
    painter.drawEllipse(QPointF(22, 15), 7, 7);
}

// A drop of paint.
void picturePaint(QPainter& painter)
{
    QPainterPath drop;
    drop.moveTo(22, 8);
    drop.cubicTo(30, 19, 32, 23, 32, 27);
    // The arc starts at (32, 27), where the curve before it ends. The negative sweep goes
    // clockwise through the bottom to (12, 27), where the last curve begins.
    drop.arcTo(QRectF(12, 17, 20, 20), 0, -180);
    drop.cubicTo(12, 23, 14, 19, 22, 8);
    painter.drawPath(drop);
}

// A light and its rays.
void pictureRender(QPainter& painter)
{
    painter.drawEllipse(QPointF(22, 22), 6, 6);
    for (int ray = 0; ray < 8; ++ray) {
        // Each ray starts from the saved transform; without the restore, the shifts and turns
        // would pile up.
        painter.save();
        painter.translate(22, 22);
        painter.rotate(45 * ray);
        painter.drawLine(QPointF(0, 10), QPointF(0, 14));
        painter.restore();
    }
}

void pictureCamera(QPainter& painter)
{
    // The body's centre is (22, 24), which is also the lens's, and the small box stands on its top
    // edge at 15.
    painter.drawRoundedRect(QRectF(9, 15, 26, 18), 3, 3);
    painter.drawRect(QRectF(17, 11, 10, 4));
    painter.drawEllipse(QPointF(22, 24), 5, 5);
}

void pictureProjects(QPainter& painter)
{
    uiPictureFolder(painter, QRectF(9, 13, 26, 19));
}

void pictureMail(QPainter& painter)
{
    painter.drawRect(QRectF(9, 14, 26, 17));
    // The flap runs from one top corner of the envelope to the other, dipping to (22, 24).
    painter.drawPolyline(QPolygonF({QPointF(9, 14), QPointF(22, 24), QPointF(35, 14)}));
}

PictureGlyph pictureGlyph(const QString& subject)
{
    // An entry here is enough to give a subject its icon, its page picture and its uiHelpDrawGlyph
    // glyph. The names are compared exactly, case included.
    static const std::pair<const char*, PictureGlyph> glyphs[] = {
        {"Create", pictureCreate}, {"Sculpt", pictureSculpt},     {"Paint", picturePaint}, {"Render", pictureRender},
        {"Camera", pictureCamera}, {"Projects", pictureProjects}, {"Mail", pictureMail},
    };
    for (const auto& [name, glyph] : glyphs)
        if (subject == QLatin1String(name))
            return glyph;
    return nullptr;
}

void pictureGlyphPen(QPainter& painter, qreal width)
{
    painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Clears the brush left by a background, which would otherwise fill the glyph's closed shapes.
    painter.setBrush(Qt::NoBrush);
}

// A topic's icon: a dark disc holding the glyph.
QPixmap pictureIcon(const std::function<void(QPainter&)>& glyph)
{
    return uiHelpPictureCanvas(QSize(44, 44), [glyph](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawEllipse(QRectF(1, 1, 42, 42));
        pictureGlyphPen(painter, 2.5);
        glyph(painter);
    });
}

// A help page's picture: a card with the glyph at four times its size.
QPixmap picturePage(PictureGlyph glyph)
{
    return uiHelpPictureCanvas(QSize(300, 200), [glyph](QPainter& painter) {
        QLinearGradient shade(0, 0, 0, 200);
        shade.setColorAt(0, QColor(70, 110, 160));
        shade.setColorAt(1, QColor(30, 45, 70));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(0, 0, 300, 200), 12, 12);
        // The shift is (62, 12), so the box's middle (22, 22), scaled to 88, lands at (150, 100),
        // the card's centre. It comes before the scaling, which would otherwise multiply it by
        // four.
        painter.translate(150 - 2 * 44, 100 - 2 * 44);
        painter.scale(4, 4);
        // The pen is scaled as well, so the lines come out 8 wide.
        pictureGlyphPen(painter, 2);
        glyph(painter);
    });
}

QPixmap pictureHeader()
{
    return uiHelpPictureCanvas(QSize(540, 150), [](QPainter& painter) {
        QLinearGradient shade(0, 0, 0, 150);
        shade.setColorAt(0, QColor(60, 95, 140));
        shade.setColorAt(1, QColor(35, 38, 44));
        painter.fillRect(QRectF(0, 0, 540, 150), shade);
        pictureGlyphPen(painter, 3);
        painter.drawEllipse(QPointF(75, 75), 34, 34);
        QFont font = painter.font();
        font.setPixelSize(40);
        font.setBold(true);
        painter.setFont(font);
        // This rectangle is the square around the circle of radius 34 at (75, 75), which centres
        // the mark in it.
        painter.drawText(QRectF(41, 41, 68, 68), Qt::AlignCenter, QStringLiteral("?"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.drawText(QRectF(130, 40, 390, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Help"));
        font.setPixelSize(16);
        font.setBold(false);
        painter.setFont(font);
        painter.drawText(QRectF(130, 80, 390, 30), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Tools, rooms and projects, one topic at a time"));
    });
}

QPixmap pictureBackplate()
{
    // Wide enough for the bake's closing message in two lines.
    return uiHelpPictureCanvas(QSize(560, 55), [](QPainter& painter) {
        painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
        painter.setBrush(QColor(20, 22, 26, 200));
        // The half-unit inset centres the one-unit outline on the outermost row of pixels, so it
        // is neither cut off nor blurred.
        painter.drawRoundedRect(QRectF(0.5, 0.5, 559, 54), 12, 12);
    });
}

QPixmap pictureInfoMark()
{
    return uiHelpPictureCanvas(QSize(16, 16), [](QPainter& painter) {
        pictureGlyphPen(painter, 1.5);
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.drawLine(QPointF(8, 7), QPointF(8, 12));
        // The round cap turns the point into a dot as wide as the pen.
        painter.drawPoint(QPointF(8, 4.5));
    });
}

}  // namespace

// Draws with the pen and transform the painter already has, in a 44 x 44 box. For an unknown
// subject it draws nothing and returns false.
bool uiHelpDrawGlyph(QPainter& painter, const QString& subject)
{
    const PictureGlyph glyph = pictureGlyph(subject);
    if (glyph)
        glyph(painter);
    return glyph != nullptr;
}

QPixmap uiHelpPicture(const QString& name)
{
    if (name == QLatin1String("HelpHeader.png"))
        return pictureHeader();
    if (name == QLatin1String("Inscreen_Help_Backplate.png"))
        return pictureBackplate();
    if (name == QLatin1String("Inscreen_Help_InfoIcon.png"))
        return pictureInfoMark();
    if (!name.endsWith(QLatin1String(".png")))
        return {};
    // "Help_Paint.png" becomes "Help_Paint" and then the subject "Paint". The check for the ending
    // guarantees the four characters dropped here.
    const QString stem = name.chopped(4);
    if (stem.startsWith(QLatin1String("Help_"))) {
        const QString subject = stem.mid(5);
        // The subjects of the table win over a tool of the same name.
        if (PictureGlyph glyph = pictureGlyph(subject))
            return pictureIcon(glyph);
        // A tool's topic shows the glyph of the tool's button.
        if (uiHasToolGlyph(subject))
            return pictureIcon([subject](QPainter& painter) {
                painter.translate(2, 2);
                uiDrawToolGlyph(painter, subject);
            });
    }
    // Page pictures have no tool glyph to fall back on, so an unknown subject gives a null
    // picture.
    if (stem.startsWith(QLatin1String("HelpPage_")))
        if (PictureGlyph glyph = pictureGlyph(stem.mid(9)))
            return picturePage(glyph);
    return {};
}
