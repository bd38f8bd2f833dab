// vxImage::TypedImage<T>, the image of one pixel element type, and the
// making of an image from its pixel type id.
#pragma once

#include "Components/Image/defn/vxImageImage.h"

namespace vxImage {

/// Owns its width x height array of T, which is null when the image holds
/// no pixels.
template <class T>
class TypedImage : public Image {
public:
    /// An empty image: 0 x 0, no pixels.
    TypedImage() : Image(PixelTraits<T>::id) {}
    /// Adopts `pixels`, a width x height array made with new[].
    TypedImage(T* pixels, int width, int height) : Image(PixelTraits<T>::id), mPixels(pixels)
    {
        setSize(width, height);
    }
    ~TypedImage() override { delete[] mPixels; }

    int sizeofPixel() const override { return sizeof(T); }
    int numBytesUsed() const override;
    Image* cloneType() const override { return new TypedImage; }
    Image* clone() const override;
    bool resize(int width, int height) override;
    const void* rawData() const override { return mPixels; }
    void* rawData() override { return mPixels; }

    T* pixels() { return mPixels; }
    const T* pixels() const { return mPixels; }
    T& at(int x, int y) { return mPixels[static_cast<long long>(y) * width() + x]; }
    const T& at(int x, int y) const { return mPixels[static_cast<long long>(y) * width() + x]; }

private:
    /// Pixels the array holds: width x height, or 0 without one.
    long long numPixels() const { return mPixels ? static_cast<long long>(width()) * height() : 0; }

    T* mPixels = nullptr;
};

extern template class TypedImage<unsigned char>;
extern template class TypedImage<Byte4>;
extern template class TypedImage<unsigned int>;
extern template class TypedImage<Int4>;
extern template class TypedImage<float>;
extern template class TypedImage<FloatPixel3<float>>;
extern template class TypedImage<FloatPixel4<float>>;

// TypedImage<FloatPixel4<half>> is declared with the half in vxImageHalf.h.

using ImageRGBA = TypedImage<Byte4>;

/// A new empty image of the pixel type, or null for an id that names none;
/// the caller takes the first reference.
Image* newImage(int pixelType);

}  // namespace vxImage
