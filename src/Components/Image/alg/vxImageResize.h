// vxImage::resize, resampling an image to a new size.
#pragma once

namespace vxImage {

class Image;

/// A new width x height image of the source's pixel type, resampled from it
/// at the output pixels' centres: the nearest source pixel, or with bilinear
/// the BilinearInterpolator's value (RGBA bytes clamped to 255). The result
/// does not wrap, whatever the source does; the caller takes the first
/// reference. Null for pixel types 0, 2 and 3, which are not resampled, and
/// for a source without pixels.
Image* resize(const Image& source, int width, int height, bool bilinear);

}  // namespace vxImage
