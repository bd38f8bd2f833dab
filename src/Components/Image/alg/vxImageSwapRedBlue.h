// vxImage::imageSwapRedBlue, between RGBA and BGRA byte order.
#pragma once

namespace vxImage {

class Image;

/// Swaps the red and blue bytes of every pixel of an RGBA8 image (pixel type
/// 1) in place, as frame buffers read back in BGRA order need; images of
/// other types are left alone.
void imageSwapRedBlue(Image& image);

}  // namespace vxImage
