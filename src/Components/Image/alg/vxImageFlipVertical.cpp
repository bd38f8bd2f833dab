/*
 * Turns rows of an image upside down by swapping them pairwise from the outside in, through a
 * scratch buffer of one row.
 */
#include "Components/Image/alg/vxImageFlipVertical.h"

#include "Components/Image/defn/vxImageImage.h"

#include <cstring>
#include <vector>

namespace vxImage {

void imageFlipVertical(Image& image)
{
    imageFlipVertical(image, 0, image.height());
}

void imageFlipVertical(Image& image, int first, int count)
{
    // Subtracting first from the height, instead of adding it to count, avoids integer overflow
    // for large arguments.
    if (count < 2 || first < 0 || count > image.height() - first || !image.rawData())
        return;
    const size_t rowBytes = static_cast<size_t>(image.sizeofPixel()) * image.width();
    unsigned char* pixels = static_cast<unsigned char*>(image.rawData()) + rowBytes * static_cast<size_t>(first);
    std::vector<unsigned char> scratch(rowBytes);
    // Five rows need two swaps, 0 with 4 and 1 with 3.
    for (int i = 0; i < count / 2; ++i) {
        unsigned char* low = pixels + rowBytes * i;
        unsigned char* high = pixels + rowBytes * (count - 1 - i);
        std::memcpy(scratch.data(), low, rowBytes);
        std::memcpy(low, high, rowBytes);
        std::memcpy(high, scratch.data(), rowBytes);
    }
}

}  // namespace vxImage
