/*
 * Draws the rooms' tool glyphs from one table that maps a name to a small drawing function.
 * uiHasToolGlyph and uiDrawToolGlyph look in the same table, so they agree on which names exist.
 * The functions use plain 40 x 40 coordinates and the painter's pen, which leaves place, size and
 * colour to the caller. Drawing is wrapped in a save and restore, so a function may change the pen
 * or brush for its own needs. Arrows share uiPictureArrowHead, which takes a tip and a point
 * behind it.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiToolGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <functional>
#include <map>

namespace {

using ToolGlyph = std::function<void(QPainter&)>;

// Built on the first call and kept for the life of the program. Names are exact keys, and of two
// entries with the same name only one would survive. The reference is to the same map each time,
// so iterators from separate calls can be compared.
const std::map<QString, ToolGlyph>& toolGlyphs()
{
    static const std::map<QString, ToolGlyph> glyphs = {
        {QStringLiteral("Skeleton"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(20, 9), 3.5, 3.5);
             p.drawLine(QPointF(20, 13), QPointF(20, 24));
             p.drawLine(QPointF(11, 16), QPointF(29, 16));
             p.drawLine(QPointF(20, 24), QPointF(13, 33));
             p.drawLine(QPointF(20, 24), QPointF(27, 33));
         }},
        // An eye: the look at the figure.
        {QStringLiteral("LookAt"),
         [](QPainter& p) {
             QPainterPath eye;
             eye.moveTo(7, 20);
             // A curve of this kind reaches only halfway to its control point: the upper lid peaks
             // at y = 13.5, not 7, and the lower one at 26.5. The pupil, from 16 to 24, fits
             // between them.
             eye.quadTo(20, 7, 33, 20);
             eye.quadTo(20, 33, 7, 20);
             p.drawPath(eye);
             // Set only after the outline is drawn, so the pupil is filled and the rest of the eye
             // keeps the caller's brush.
             p.setBrush(p.pen().color());
             p.drawEllipse(QPointF(20, 20), 4, 4);
         }},
        {QStringLiteral("Create_Add"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(15, 25), 6, 6);
             // Starts about 7 units from the circle's centre, just clear of its radius of 6.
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
             // Points have no size of their own; the pen's width and cap decide how large and how
             // round the dots are.
             for (const QPointF dot : {QPointF(14, 34), QPointF(20, 36), QPointF(25, 35), QPointF(30, 36)})
                 p.drawPoint(dot);
         }},
        {QStringLiteral("Render_Lights"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(20, 17), 7, 7);
             p.drawLine(QPointF(17, 27), QPointF(23, 27));
             p.drawLine(QPointF(18, 31), QPointF(22, 31));
             // Each ray runs from its outer point 30 percent of the way towards the bulb's centre.
             // From (20, 4) the offset of -13 shrinks to -9.1, so the ray ends at y = 7.9, short
             // of the bulb's top at 10.
             for (const QPointF ray : {QPointF(20, 4), QPointF(8, 10), QPointF(32, 10)})
                 p.drawLine(ray, QPointF(20, 17) + (ray - QPointF(20, 17)) * 0.7);
         }},
        {QStringLiteral("Render_Background"),
         [](QPainter& p) {
             p.drawRect(QRectF(7, 8, 26, 24));
             // The first and last points lie on the frame's sides, x = 7 and x = 33, so the
             // skyline meets the frame without a gap.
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
             // The outline starts at x = 14 and ends at x = 26, leaving the top open for the arrow
             // at x = 20.
             p.drawPolyline(QPolygonF(
                 {QPointF(14, 16), QPointF(9, 16), QPointF(9, 34), QPointF(31, 34), QPointF(31, 16), QPointF(26, 16)}));
             p.drawLine(QPointF(20, 5), QPointF(20, 25));
             uiPictureArrowHead(p, {20, 5}, {20, 25});
         }},
        {QStringLiteral("Create_Move"),
         [](QPainter& p) {
             p.drawLine(QPointF(20, 6), QPointF(20, 34));
             p.drawLine(QPointF(6, 20), QPointF(34, 20));
             // All four heads take the centre as their back point, so each points outwards along
             // its own arm.
             uiPictureArrowHead(p, {20, 6}, {20, 20});
             uiPictureArrowHead(p, {20, 34}, {20, 20});
             uiPictureArrowHead(p, {6, 20}, {20, 20});
             uiPictureArrowHead(p, {34, 20}, {20, 20});
         }},
        {QStringLiteral("Create_Shape"),
         [](QPainter& p) {
             p.drawEllipse(QRectF(7, 12, 26, 16));
             // The squares sit across the ellipse's edge like handles: it spans y = 12 to 28, and
             // they span 9 to 13 and 27 to 31.
             p.drawRect(QRectF(18, 9, 4, 4));
             p.drawRect(QRectF(18, 27, 4, 4));
         }},
        {QStringLiteral("Create_Pose"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(8, 32), QPointF(18, 16), QPointF(32, 12)}));
             p.drawEllipse(QPointF(18, 16), 3.5, 3.5);
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
             // This one starts at 200 degrees, a little below the left, and sweeps 80 degrees to
             // just past the bottom.
             p.drawArc(QRectF(12, 10, 16, 16), 200 * 16, 80 * 16);
         }},
        {QStringLiteral("Create_Size"),
         [](QPainter& p) {
             p.drawRect(QRectF(8, 8, 24, 24));
             p.drawLine(QPointF(13, 27), QPointF(27, 13));
             uiPictureArrowHead(p, {27, 13}, {13, 27});
             uiPictureArrowHead(p, {13, 27}, {27, 13});
         }},
        {QStringLiteral("Sculpt_Add"),
         [](QPainter& p) {
             QPainterPath bump;
             bump.moveTo(4, 30);
             // The control points beside the crest (20, 14) are level with it, at x = 13 and x =
             // 27, so the two halves meet without a kink.
             bump.cubicTo(14, 30, 13, 14, 20, 14);
             bump.cubicTo(27, 14, 26, 30, 36, 30);
             p.drawPath(bump);
             uiPictureArrowHead(p, {20, 5}, {20, 11});
         }},
        {QStringLiteral("Sculpt_Push"),
         [](QPainter& p) {
             QPainterPath dent;
             dent.moveTo(4, 18);
             // The same x values as the bump of "Sculpt_Add", with the middle below the ends
             // instead of above; keep the two alike when changing either.
             dent.cubicTo(14, 18, 13, 32, 20, 32);
             dent.cubicTo(27, 32, 26, 18, 36, 18);
             p.drawPath(dent);
             p.drawLine(QPointF(20, 5), QPointF(20, 22));
             uiPictureArrowHead(p, {20, 22}, {20, 5});
         }},
        {QStringLiteral("Sculpt_Smooth"),
         [](QPainter& p) {
             QPainterPath wave;
             wave.moveTo(4, 16);
             // The controls on either side of (20, 16) lie in one line through it, (14, 24) and
             // (26, 8), which keeps the wave smooth where the curves join.
             wave.cubicTo(10, 8, 14, 24, 20, 16);
             wave.cubicTo(26, 8, 30, 24, 36, 16);
             p.drawPath(wave);
             p.drawLine(QPointF(4, 29), QPointF(36, 29));
         }},
        {QStringLiteral("Sculpt_SharpenEdge"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(4, 32), QPointF(20, 9), QPointF(36, 32)}));
             // Heads without shafts: each back point lies further out than its tip, so both point
             // inwards at the peak.
             uiPictureArrowHead(p, {13, 20}, {6, 20});
             uiPictureArrowHead(p, {27, 20}, {34, 20});
         }},
        {QStringLiteral("Sculpt_Flatten"),
         [](QPainter& p) {
             p.drawLine(QPointF(4, 28), QPointF(36, 28));
             p.drawLine(QPointF(20, 6), QPointF(20, 22));
             uiPictureArrowHead(p, {20, 22}, {20, 6});
             p.drawLine(QPointF(9, 33), QPointF(31, 33));
         }},
        {QStringLiteral("Sculpt_Grab"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(14, 24), 8, 8);
             p.drawLine(QPointF(20, 18), QPointF(33, 7));
             uiPictureArrowHead(p, {33, 7}, {20, 18});
         }},
        {QStringLiteral("BrushSymmetry"),
         [](QPainter& p) {
             p.drawEllipse(QPointF(11, 20), 6, 9);
             p.drawEllipse(QPointF(29, 20), 6, 9);
             // Replaces the pen only after both ellipses are drawn. The dashes keep the caller's
             // colour but have a fixed width of 1.5.
             p.setPen(QPen(p.pen().color(), 1.5, Qt::DashLine));
             p.drawLine(QPointF(20, 4), QPointF(20, 36));
         }},
    };
    return glyphs;
}

}  // namespace

bool uiDrawToolGlyph(QPainter& painter, const QString& name)
{
    const auto glyph = toolGlyphs().find(name);
    // Leaves before the save, so an unknown name does not touch the painter.
    if (glyph == toolGlyphs().end())
        return false;
    // "LookAt" changes the brush and "BrushSymmetry" the pen; without the save and restore those
    // changes would reach whatever the caller draws next.
    painter.save();
    glyph->second(painter);
    painter.restore();
    return true;
}

bool uiHasToolGlyph(const QString& name)
{
    return toolGlyphs().count(name) > 0;
}

// Only the direction from `back` to `tip` counts, not the distance, so heads come out the same
// size on long and short arrows. The two points must differ, as their distance is the divisor.
void uiPictureArrowHead(QPainter& painter, QPointF tip, QPointF back)
{
    const QPointF along = (tip - back) / std::hypot(tip.x() - back.x(), tip.y() - back.y());
    const QPointF across(-along.y(), along.x());
    // Both wings end 5 units behind the tip and 4 to the side. For tip (20, 5) and back (20, 25),
    // along is (0, -1) and across is (1, 0), which puts the wings at (24, 10) and (16, 10).
    painter.drawPolyline(QPolygonF({tip - along * 5 + across * 4, tip, tip - along * 5 - across * 4}));
}
