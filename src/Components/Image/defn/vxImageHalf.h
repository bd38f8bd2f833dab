// vxImage::half, the 16-bit float of half-float images, and the images of
// its pixels. Apart from the other pixel types because the float library's
// header is large and few files handle half pixels.
#pragma once

#include "Components/Image/defn/vxImageTypedImage.h"

#include <Imath/half.h>

namespace vxImage {

/// The image library's half: IEEE binary16 with its conversions to and from
/// float, the type EXR files store such pixels in. Like a built-in float it
/// is left undefined by default construction.
using half = Imath::half;

template <>
struct PixelTraits<FloatPixel4<half>> {
    static constexpr PixelTypeId id = PixelType_Half4;
};

static_assert(sizeof(FloatPixel4<half>) == 8);

extern template class TypedImage<FloatPixel4<half>>;

}  // namespace vxImage
