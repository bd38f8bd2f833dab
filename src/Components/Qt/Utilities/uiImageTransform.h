// uiImageTransform, new pictures made from a picture for the screens:
// thumbnails, backgrounds, exported pictures and masks.
#pragma once

#include <QImage>

class QColor;
class QRectF;
class QSizeF;

/// Every operation returns a new image and leaves its source unchanged. Sizes
/// are in points (device-independent pixels: a size times the image's device
/// pixel ratio gives its pixels) unless a function says pixels. Results are
/// drawn into new, not opaque ARGB32 premultiplied images with the device
/// pixel ratio of the source (of the background for the blend). A null
/// source gives a null image. Main thread only, as the screens call them.
namespace uiImageTransform {

/// The image fitted into a square whose side m is the smaller of the rectangle's
/// width and height truncated to whole units: a bitmap of W × H pixels within
/// m × m is kept at its size, a wider one becomes (m, m × H / W), a taller
/// one (m × W / H, m).
QImage fitImage(const QImage& image, const QRectF& rect);

/// The image stretched to exactly `size`; the aspect ratio is not kept.
QImage imageByScalingToSize(const QImage& image, const QSizeF& size);

/// The image scaled to fit inside `size`, aspect ratio kept. With
/// `clipToAspectBounds` the result has the scaled size; without it the result
/// has `size`, the scaled picture centred on a transparent canvas.
QImage imageByScalingProportionallyToSize(const QImage& image, const QSizeF& size, bool clipToAspectBounds = false);

/// The image scaled to cover all of `size`, aspect ratio kept, centred and
/// cut at the size.
QImage imageByScalingProportionallyToMinimumSize(const QImage& image, const QSizeF& size);

/// The image rotated clockwise about its centre, on a canvas the size of the
/// rotated picture's bounding box.
QImage imageRotatedByDegrees(const QImage& image, qreal degrees);
QImage imageRotatedByRadians(const QImage& image, qreal radians);

/// The part of the image's bitmap inside `pixels` (a rectangle in the
/// bitmap's pixels, widened to whole pixels and cut at the bitmap's edges);
/// the result has a device pixel ratio of 1. A rectangle outside the bitmap
/// gives a null image.
QImage cropImageWithRect(const QImage& image, const QRectF& pixels);
inline QImage imageAtRect(const QImage& image, const QRectF& pixels)
{
    return cropImageWithRect(image, pixels);
}

/// The background at its own size with the image drawn over it, stretched to
/// the background's rectangle (source-over, full opacity).
QImage blendImageWithBackground(const QImage& image, const QImage& background);

/// A 1 × 1 image of the colour, with a device pixel ratio of 1.
QImage imageWithColor(const QColor& color);

}  // namespace uiImageTransform
