/*
 * Copies the shared top-left part of an image into a raw buffer, stepping through each side by its
 * own row length. The image's rows are tightly packed, whereas the buffer's may be padded. The
 * buffer's total size is not passed in, so the caller must make it large enough for the given
 * height and row spacing.
 */
#include "Components/Image/alg/vxImageCopyOut.h"

#include "Components/Image/defn/vxImageImage.h"

#include <algorithm>
#include <cstring>

namespace vxImage {

bool imageCopyOut(const Image& src, void* destination, int width, int height, std::size_t rowBytes)
{
    const std::size_t pixelSize = std::size_t(src.sizeofPixel());
    if (!destination || width < 1 || height < 1 || rowBytes < pixelSize * std::size_t(width) || !src.rawData())
        return false;
    const std::size_t srcRowBytes = pixelSize * std::size_t(src.width());
    const std::size_t copiedBytes = pixelSize * std::size_t(std::min(width, src.width()));
    const unsigned char* from = static_cast<const unsigned char*>(src.rawData());
    unsigned char* to = static_cast<unsigned char*>(destination);
    for (int r = 0; r < std::min(height, src.height()); ++r)
        std::memcpy(to + rowBytes * std::size_t(r), from + srcRowBytes * std::size_t(r), copiedBytes);
    return true;
}

}  // namespace vxImage
