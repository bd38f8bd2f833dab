// vxImage::fillWhite, the clearing of an image to white.
#pragma once

namespace vxImage {

class Image;

/// Sets every pixel to its type's white: 255 in each byte or integer
/// channel (a 32-bit word gets 255, not all bits set), 1.0 in each float
/// channel, half floats included.
void fillWhite(Image& image);

}  // namespace vxImage
