// Images for the tests of the image operations, packing and atlas saving.
#pragma once

#include "Components/Image/defn/vxImageTypedImage.h"

namespace vxTest {

/// An RGBA image whose pixel (x, y) is (x, y, tag, 255 - tag), so that any
/// pixel found elsewhere tells which image and which position it came from.
inline vx::Reference<vxImage::ImageRGBA> patternImage(int width, int height, unsigned char tag = 0)
{
    vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
    image->resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->at(x, y) = vxImage::Byte4{static_cast<unsigned char>(x), static_cast<unsigned char>(y), tag,
                                             static_cast<unsigned char>(255 - tag)};
    return image;
}

/// A width x height image of T holding the given pixels, bottom row first.
template <class T>
vx::Reference<vxImage::TypedImage<T>> imageOf(int width, int height, std::initializer_list<T> pixels)
{
    vx::Reference<vxImage::TypedImage<T>> image = new vxImage::TypedImage<T>;
    image->resize(width, height);
    int i = 0;
    for (const T& p : pixels)
        image->pixels()[i++] = p;
    return image;
}

}  // namespace vxTest
