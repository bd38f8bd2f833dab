/*
 * Chooses the white value by pixel type and writes it over the whole array through one template.
 * An image without pixels, or of a type no case names, stays as it is.
 */
#include "Components/Image/defn/vxImageFillWhite.h"

#include "Components/Image/defn/vxImageHalf.h"

#include <algorithm>

namespace vxImage {

namespace {

template <class T>
void fill(Image& image, const T& white)
{
    // Valid only if T is the element type of the image's pixelType(), which the switch below
    // ensures.
    TypedImage<T>& typed = static_cast<TypedImage<T>&>(image);
    if (typed.pixels())
        std::fill_n(typed.pixels(), static_cast<long long>(typed.width()) * typed.height(), white);
}

}  // namespace

void fillWhite(Image& image)
{
    const half one(1.0f);
    switch (image.pixelType()) {
    case PixelType_UChar:
        // T is spelled out because a plain 255 would deduce int, which is not this image's element
        // type.
        fill<unsigned char>(image, 255);
        break;
    case PixelType_Byte4:
        fill(image, Byte4{255, 255, 255, 255});
        break;
    case PixelType_UInt:
        fill<unsigned int>(image, 255);
        break;
    case PixelType_Int4:
        fill(image, Int4{255, 255, 255, 255});
        break;
    case PixelType_Half4:
        fill(image, FloatPixel4<half>{one, one, one, one});
        break;
    case PixelType_Float:
        fill(image, 1.0f);
        break;
    case PixelType_Float3:
        fill(image, FloatPixel3<float>{1.0f, 1.0f, 1.0f});
        break;
    case PixelType_Float4:
        fill(image, FloatPixel4<float>{1.0f, 1.0f, 1.0f, 1.0f});
        break;
    }
}

}  // namespace vxImage
