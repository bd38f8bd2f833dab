// vxImage::imageFlipVertical, turning an image upside down in place.
#pragma once

namespace vxImage {

class Image;

/// Reverses the order of the rows in place, the middle row of an odd height
/// staying; the border between bottom-first images and top-first pictures.
void imageFlipVertical(Image& image);
/// Reverses the order of `count` rows from row `first` in place, the rest
/// staying; a range outside the image's rows flips nothing.
void imageFlipVertical(Image& image, int first, int count);

}  // namespace vxImage
