// vxImage::imageCopyIn, the copying of an image into a larger one.
#pragma once

namespace vxImage {

class Image;

/// Copies src into dst with src's row 0, column 0 at column x, row y of dst,
/// a whole row at a time. Does nothing when src does not fit there, when the
/// pixel types differ or when either image holds no pixels.
void imageCopyIn(const Image& src, Image& dst, int x, int y);

}  // namespace vxImage
