#include "Components/Image/alg/vxImageFlipVertical.h"

#include "Components/Image/defn/vxImageImage.h"

#include <cstring>
#include <vector>

namespace vxImage {

void imageFlipVertical(Image& image)
{
    const int height = image.height();
    if (height < 2 || !image.rawData())
        return;
    const size_t rowBytes = static_cast<size_t>(image.sizeofPixel()) * image.width();
    unsigned char* pixels = static_cast<unsigned char*>(image.rawData());
    std::vector<unsigned char> scratch(rowBytes);
    for (int i = 0; i < height / 2; ++i) {
        unsigned char* low = pixels + rowBytes * i;
        unsigned char* high = pixels + rowBytes * (height - 1 - i);
        std::memcpy(scratch.data(), low, rowBytes);
        std::memcpy(low, high, rowBytes);
        std::memcpy(high, scratch.data(), rowBytes);
    }
}

}  // namespace vxImage
