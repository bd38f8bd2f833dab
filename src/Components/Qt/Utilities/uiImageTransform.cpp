/*
 * Makes new pictures by painting a source onto a fresh transparent canvas; only the crop copies
 * pixels directly. The canvas carries a device pixel ratio, so the painter works in points while
 * the bitmap keeps the source's resolution. The scaling functions work out a target rectangle and
 * leave the painting to transformDrawn(), whereas rotation and blending set up their own painter.
 * Null sources are turned away before their sizes are used as divisors.
 */
#include "Components/Qt/Utilities/uiImageTransform.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// A transparent canvas of `points` at `scale` pixels per point. A size a
// rounding error above a whole number of pixels gains no extra pixel.
QImage transformCanvas(const QSizeF& points, qreal scale)
{
    // 10.3 points at scale 2 are 20.6 and give 21 pixels; 30.0000000001 pixels stay 30. A negative
    // length gives 0, and a side of 0 makes a null image.
    const auto pixels = [scale](qreal length) { return std::max(0, qCeil(length * scale - 1e-9)); };
    QImage canvas(pixels(points.width()), pixels(points.height()), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    return canvas;
}

// Paints on a canvas in points; smooth, as pictures are scaled here.
void transformBegin(QPainter& painter, QImage& canvas)
{
    painter.begin(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Where the picture lands when scaled by the smaller (fit) or larger (fill)
// of the two ratios to the target, centred along the other axis.
QRectF transformScaledRect(const QSizeF& from, const QSizeF& to, bool fill)
{
    // Example: 200 × 100 into 100 × 100 has ratios 0.5 and 1. Fit takes 0.5 and draws 100 × 50;
    // fill takes 1 and draws 200 × 100. The source must not be empty, as its sides are divisors.
    const qreal rx = to.width() / from.width();
    const qreal ry = to.height() / from.height();
    const qreal k = fill ? std::max(rx, ry) : std::min(rx, ry);
    QRectF drawn(0, 0, from.width() * k, from.height() * k);
    if (rx == ry)
        return drawn;
    // True when the drawn width equals the target's, so that only the height needs centring. In
    // the example, fit lands at (0, 25), and fill lands at (-50, 0), where the overhang is cut.
    const bool spansWidth = (rx < ry) != fill;
    drawn.moveTo(spansWidth ? 0 : (to.width() - drawn.width()) / 2,
                 spansWidth ? (to.height() - drawn.height()) / 2 : 0);
    return drawn;
}

QImage transformDrawn(const QImage& image, const QSizeF& canvasSize, const QRectF& target)
{
    // Declared before the painter, so that the painter is destroyed first: it must not outlive the
    // image it paints on.
    QImage canvas = transformCanvas(canvasSize, image.devicePixelRatio());
    QPainter painter;
    transformBegin(painter, canvas);
    painter.drawImage(target, image);
    return canvas;
}

}  // namespace

QImage uiImageTransform::fitImage(const QImage& image, const QRectF& rect)
{
    if (image.isNull())
        return {};
    const qreal W = image.width();
    const qreal H = image.height();
    // Measured against the bitmap's pixels, not its points. A 400 × 300 bitmap in 120.7 × 90.2
    // gives m = 90, an aspect of 1.33 and a target of 90 × 67.5; a square takes the second branch
    // and becomes m × m.
    const qreal m = std::trunc(std::min(rect.width(), rect.height()));
    QSizeF target(W, H);
    if (W > m || H > m) {
        const qreal a = W / H;
        target = a > 1 ? QSizeF(m, m / a) : QSizeF(m * a, m);
    }
    // The bitmap scaled by target width / W in both directions fills the
    // target; QPainter draws it upright, so no flip is needed.
    return transformDrawn(image, target, QRectF(QPointF(0, 0), target));
}

QImage uiImageTransform::imageByScalingToSize(const QImage& image, const QSizeF& size)
{
    if (image.isNull())
        return {};
    return transformDrawn(image, size, QRectF(QPointF(0, 0), size));
}

QImage uiImageTransform::imageByScalingProportionallyToSize(const QImage& image, const QSizeF& size,
                                                            bool clipToAspectBounds)
{
    if (image.isNull())
        return {};
    QRectF drawn = transformScaledRect(image.deviceIndependentSize(), size, false);
    if (!clipToAspectBounds)
        return transformDrawn(image, size, drawn);
    // The canvas is now only as large as the scaled picture, so the centring offset must go or
    // part of it would fall outside. 200 × 100 into 100 × 100 gives 100 × 50 here, but 100 × 100
    // with 25 clear points above and below without clipping.
    drawn.moveTo(0, 0);
    return transformDrawn(image, drawn.size(), drawn);
}

QImage uiImageTransform::imageByScalingProportionallyToMinimumSize(const QImage& image, const QSizeF& size)
{
    if (image.isNull())
        return {};
    return transformDrawn(image, size, transformScaledRect(image.deviceIndependentSize(), size, true));
}

QImage uiImageTransform::imageRotatedByDegrees(const QImage& image, qreal degrees)
{
    if (image.isNull())
        return {};
    const QSizeF size = image.deviceIndependentSize();
    // Only the size of the box is used, as rotating about the origin also shifts its corner. 100 ×
    // 50 turned by 90 degrees needs 50 × 100.
    const QSizeF box = QTransform().rotate(degrees).mapRect(QRectF(QPointF(0, 0), size)).size();
    QImage canvas = transformCanvas(box, image.devicePixelRatio());
    QPainter painter;
    transformBegin(painter, canvas);
    // The order matters: the origin moves to the canvas's middle, the axes turn there, and the
    // picture is drawn centred on the origin. Rotating first would swing the middle itself away.
    painter.translate(box.width() / 2, box.height() / 2);
    painter.rotate(degrees);
    painter.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), image);
    return canvas;
}

QImage uiImageTransform::imageRotatedByRadians(const QImage& image, qreal radians)
{
    return imageRotatedByDegrees(image, qRadiansToDegrees(radians));
}

QImage uiImageTransform::cropImageWithRect(const QImage& image, const QRectF& pixels)
{
    // QRect's second corner is inclusive, hence the -1: left 1.2 and right 4.5 cover columns 1 to
    // 4.
    const QRect whole(QPoint(qFloor(pixels.left()), qFloor(pixels.top())),
                      QPoint(qCeil(pixels.right()) - 1, qCeil(pixels.bottom()) - 1));
    const QRect inside = whole & image.rect();
    // A null image has an empty rectangle, so it ends here as well.
    if (inside.isEmpty())
        return {};
    QImage cropped = image.copy(inside);
    // The copy takes over the source's ratio, but this result is measured in pixels.
    cropped.setDevicePixelRatio(1);
    return cropped;
}

QImage uiImageTransform::blendImageWithBackground(const QImage& image, const QImage& background)
{
    if (background.isNull())
        return {};
    const QRectF area(QPointF(0, 0), background.deviceIndependentSize());
    QImage canvas = transformCanvas(area.size(), background.devicePixelRatio());
    QPainter painter;
    transformBegin(painter, canvas);
    painter.drawImage(area, background);
    painter.drawImage(area, image);
    return canvas;
}

QImage uiImageTransform::imageWithColor(const QColor& color)
{
    QImage pixel = transformCanvas(QSizeF(1, 1), 1);
    // fill() replaces the pixel instead of blending, so the colour's own alpha is kept.
    pixel.fill(color);
    return pixel;
}
