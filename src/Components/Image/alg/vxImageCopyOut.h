// vxImage::imageCopyOut, the copying of an image into a caller's pixel buffer.
#pragma once

#include <cstddef>

namespace vxImage {

class Image;

/// Copies src into the buffer at `destination` of `width` by `height` pixels
/// of src's pixel size whose rows start `rowBytes` apart: src's row 0 into
/// the buffer's first row, and so on. Only the part that both share is
/// copied, so a smaller buffer takes the first rows and columns and a larger
/// one keeps the rest of its bytes; the bytes between the end of a row and
/// the start of the next are left alone. False, copying nothing, for no
/// destination, a size that is not positive, rows shorter than `width`
/// pixels, or an image without pixels.
bool imageCopyOut(const Image& src, void* destination, int width, int height, std::size_t rowBytes);

}  // namespace vxImage
