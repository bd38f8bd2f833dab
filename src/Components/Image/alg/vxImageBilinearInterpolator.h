// vxImage::BilinearInterpolator, sampling an image between its pixels.
#pragma once

#include "Components/Image/defn/vxImageHalf.h"

namespace vxImage {

/// What an interpolator of pixel type T yields: the pixel type itself, but
/// for RGBA bytes an integer accumulator, which the caller clamps.
template <class T>
struct BilinearResult {
    using type = T;
};
template <>
struct BilinearResult<Byte4> {
    using type = Int4;
};

/// Samples an image that holds pixels at texture coordinates (u, v) in
/// [0, 1], without a half-texel shift: texel x0 = trunc(u × width) carries
/// weight 1 − tx and its right neighbour tx, and likewise along v. The
/// neighbour past the last column or row wraps to the first when the image
/// wraps that way, else it is the last one. Instances exist for float,
/// FloatPixel3<float>, FloatPixel4<float> and FloatPixel4<half>, which
/// round every product and sum to half precision, and Byte4, whose products
/// are truncated to integers.
template <class T>
class BilinearInterpolator {
public:
    using Result = typename BilinearResult<T>::type;

    explicit BilinearInterpolator(const TypedImage<T>& image) : mImage(image) {}

    void evaluate(float u, float v, Result& result) const;

private:
    const TypedImage<T>& mImage;
};

extern template class BilinearInterpolator<float>;
extern template class BilinearInterpolator<FloatPixel3<float>>;
extern template class BilinearInterpolator<FloatPixel4<float>>;
extern template class BilinearInterpolator<FloatPixel4<half>>;
extern template class BilinearInterpolator<Byte4>;

}  // namespace vxImage
