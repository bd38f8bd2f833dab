/*
 * Picks a template instance by the source's pixel type, which walks the output row by row, turns
 * each pixel centre into a fraction of the width and height, and looks up the source there.
 * Nearest pixels are copied directly; bilinear samples pass through toPixel, which brings the
 * interpolator's result back to the pixel type.
 */
#include "Components/Image/alg/vxImageResize.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Image/alg/vxImageBilinearInterpolator.h"

#include <algorithm>

namespace vxImage {

namespace {

template <class T>
const T& toPixel(const T& value)
{
    return value;
}

// Being no template, this overload wins for an Int4 argument; other results pass through
// unchanged. A sum of 256 becomes 255 rather than wrapping to 0.
Byte4 toPixel(const Int4& sum)
{
    auto channel = [](std::int32_t c) { return static_cast<unsigned char>(std::min(c, 255)); };
    return Byte4{channel(sum.r), channel(sum.g), channel(sum.b), channel(sum.a)};
}

template <class T>
Image* resampled(const Image& source, int width, int height, bool bilinear)
{
    // The cast holds only because resize chooses T from pixelType().
    const TypedImage<T>& src = static_cast<const TypedImage<T>&>(source);
    if (!src.pixels())
        return nullptr;
    TypedImage<T>* out = new TypedImage<T>;
    out->resize(width, height);
    // A target size without pixels yields an empty image, not null.
    if (!out->pixels())
        return out;

    // Rounding may carry a coordinate to 1; the factor below 1 keeps the
    // index inside the source.
    const float keep = 1.0f - vxLinear::epsilonTolFlt;
    const BilinearInterpolator<T> interpolator(src);
    typename BilinearInterpolator<T>::Result sample;
    for (int j = 0; j < height; ++j) {
        const float v = (float(j) + 0.5f) * out->recipHeight();
        // Enlarging 2 rows to 4 gives v = 0.125, 0.375, 0.625, 0.875, hence source rows 0, 0, 1,
        // 1.
        const int row = int(v * keep * float(src.height()));
        T* to = &out->at(0, j);
        for (int i = 0; i < width; ++i) {
            const float u = (float(i) + 0.5f) * out->recipWidth();
            if (bilinear) {
                interpolator.evaluate(u, v, sample);
                to[i] = toPixel(sample);
            } else {
                to[i] = src.at(int(u * keep * float(src.width())), row);
            }
        }
    }
    return out;
}

}  // namespace

Image* resize(const Image& source, int width, int height, bool bilinear)
{
    switch (source.pixelType()) {
    case PixelType_Byte4:
        return resampled<Byte4>(source, width, height, bilinear);
    case PixelType_Half4:
        return resampled<FloatPixel4<half>>(source, width, height, bilinear);
    case PixelType_Float:
        return resampled<float>(source, width, height, bilinear);
    case PixelType_Float3:
        return resampled<FloatPixel3<float>>(source, width, height, bilinear);
    case PixelType_Float4:
        return resampled<FloatPixel4<float>>(source, width, height, bilinear);
    default:
        return nullptr;
    }
}

}  // namespace vxImage
