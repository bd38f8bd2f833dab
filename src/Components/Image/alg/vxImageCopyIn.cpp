/*
 * Pastes one image into another by copying raw rows, after checking that the whole source fits and
 * the pixel types agree. The images must not share pixel memory, since memcpy does not allow
 * overlap.
 */
#include "Components/Image/alg/vxImageCopyIn.h"

#include "Components/Image/defn/vxImageImage.h"

#include <cstring>

namespace vxImage {

void imageCopyIn(const Image& src, Image& dst, int x, int y)
{
    // The sums are widened to long long so that a large x or y cannot overflow int and slip past
    // the test.
    if (x < 0 || y < 0 || static_cast<long long>(x) + src.width() > dst.width() ||
        static_cast<long long>(y) + src.height() > dst.height())
        return;
    if (src.pixelType() != dst.pixelType() || !src.rawData() || !dst.rawData())
        return;
    const size_t pixelSize = src.sizeofPixel();
    const size_t rowBytes = pixelSize * src.width();
    const unsigned char* from = static_cast<const unsigned char*>(src.rawData());
    unsigned char* to = static_cast<unsigned char*>(dst.rawData());
    for (int r = 0; r < src.height(); ++r)
        std::memcpy(to + pixelSize * (x + static_cast<size_t>(y + r) * dst.width()), from + rowBytes * r, rowBytes);
}

}  // namespace vxImage
