/*
 * Exchanges two channels in one pass over the gapless pixel array, so a second call restores the
 * image.
 */
#include "Components/Image/alg/vxImageSwapRedBlue.h"

#include "Components/Image/defn/vxImageTypedImage.h"

#include <utility>

namespace vxImage {

void imageSwapRedBlue(Image& image)
{
    if (image.pixelType() != PixelType_Byte4 || !image.rawData())
        return;
    Byte4* pixels = static_cast<ImageRGBA&>(image).pixels();
    // Widened before multiplying, so the product cannot overflow an int.
    const long long count = static_cast<long long>(image.width()) * image.height();
    for (long long i = 0; i < count; ++i)
        std::swap(pixels[i].r, pixels[i].b);
}

}  // namespace vxImage
