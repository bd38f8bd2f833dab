// The conversions between the platform's images and colours and the
// engine's.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Utility/vxUtilColor.h"

class QColor;
class QImage;

namespace vxImage {
class Image;
}

/// Engine pixels at this boundary: vxImage::ImageRGBA, red, green, blue,
/// alpha bytes, rows from the bottom of the picture up.

/// A new upright, non-premultiplied RGBA picture of an RGBA engine image;
/// a null QImage for an image of another pixel type or none.
QImage copyAsQImage(const vxImage::Image* image);

/// A new RGBA engine image of the picture with premultiplied alpha, in device
/// pixels: the picture's size in points (pixels over its device pixel ratio)
/// times the primary screen's scale, resampled where the two differ. A null
/// picture gives an empty 0 x 0 image.
vx::Reference<vxImage::Image> copyAsVXImage(const QImage& picture);

QColor asQColor(const vxUtil::Color& color);
/// An invalid colour gives opaque black.
vxUtil::Color asVxUtilColor(const QColor& color);
