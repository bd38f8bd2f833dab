/*
 * Paints the workspace's button pictures in code, at whatever pixel ratio the caller's screen has.
 * Each picture is a transparent pixmap with its ratio set before painting, so the coordinates are
 * points throughout. The corner pictures share a disc and a white pen, and then differ in the
 * glyph alone.
 */
#include "Apps/Plasmor/Qt/scpCornerButtonImages.h"

#include "Apps/Plasmor/Qt/ui/Help/uiToolGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cornerSide = 44;

// A quarter-turn arrow, pointing left; the redo glyph is its mirror.
void cornerDrawUndo(QPainter& painter)
{
    QPainterPath arc;
    arc.moveTo(14, 20);
    arc.cubicTo(20, 12, 33, 13, 32, 25);
    arc.cubicTo(31, 31, 26, 33, 21, 32);
    painter.drawPath(arc);
    QPainterPath head;
    head.moveTo(11, 13);
    head.lineTo(13, 22);
    head.lineTo(21, 19);
    painter.drawPath(head);
}

}  // namespace

QPixmap scpCornerButtonImage(scpCornerButton button, qreal pixelRatio)
{
    // At a ratio of 2 the pixmap holds 88 x 88 pixels, and the ratio set on it maps them back to
    // 44 x 44 points.
    QPixmap picture(QSize(cornerSide, cornerSide) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    // A new pixmap's contents are undefined, so it is cleared before anything is blended onto it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawEllipse(QRectF(2, 2, cornerSide - 4, cornerSide - 4));
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (button) {
    case scpCornerButton::Undo:
        cornerDrawUndo(painter);
        break;
    case scpCornerButton::Redo:
        // Moving by 44 and then flipping maps x to 44 - x: the arc that starts at x = 14 starts at
        // 30 instead.
        painter.translate(cornerSide, 0);
        painter.scale(-1, 1);
        cornerDrawUndo(painter);
        break;
    // The help's topics of these buttons show the same figures.
    case scpCornerButton::Skeleton:
        painter.translate(2, 2);
        uiDrawToolGlyph(painter, QStringLiteral("Skeleton"));
        break;
    case scpCornerButton::LookAt:
        painter.translate(2, 2);
        uiDrawToolGlyph(painter, QStringLiteral("LookAt"));
        break;
    }
    return picture;
}

QPixmap scpProjectButtonGlyph(qreal pixelRatio)
{
    QPixmap picture(QSize(24, 24) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    // Frames of 9 points at a step of 11 cover 2 to 11 and 13 to 22, which leaves 2 points between
    // them and at the edges.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawRoundedRect(QRectF(2 + column * 11, 2 + row * 11, 9, 9), 1.5, 1.5);
    return picture;
}
