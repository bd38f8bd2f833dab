// vxImage::TypedImage<T>, the image of one pixel element type.
#pragma once

#include "Components/Image/vxImageImage.h"

namespace vxImage {

template <class T>
struct PixelTraits;

template <>
struct PixelTraits<Byte4> {
    static constexpr PixelTypeId id = PixelType_Byte4;
};

/// Owns its width x height array of T, which may be null.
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

    /// Gives the image a new size; the pixels are kept only when the count is
    /// unchanged, else they are undefined. False when the new size is empty.
    bool resize(int width, int height)
    {
        const long long n = static_cast<long long>(width) * height;
        if (n != static_cast<long long>(this->width()) * this->height()) {
            delete[] mPixels;
            mPixels = n > 0 ? new T[n] : nullptr;
        }
        setSize(width, height);
        return mPixels != nullptr;
    }

    int sizeofPixel() const override { return sizeof(T); }
    const void* rawData() const override { return mPixels; }
    void* rawData() override { return mPixels; }

    T* pixels() { return mPixels; }
    const T* pixels() const { return mPixels; }
    T& at(int x, int y) { return mPixels[y * width() + x]; }
    const T& at(int x, int y) const { return mPixels[y * width() + x]; }

private:
    T* mPixels = nullptr;
};

using ImageRGBA = TypedImage<Byte4>;

}  // namespace vxImage
