/*
 * Does the storage work of images held as arrays of pixels: measuring, copying and resizing them,
 * and making an empty one from a pixel type id. The pixel count is not stored but derived from
 * width, height and whether an array exists, so array and size must change together.
 */
#include "Components/Image/defn/vxImageTypedImage.h"

#include "Components/Image/defn/vxImageHalf.h"

#include <cstring>

namespace vxImage {

template <class T>
int TypedImage<T>::numBytesUsed() const
{
    return static_cast<int>(numPixels() * sizeof(T) + sizeof(*this));
}

template <class T>
Image* TypedImage<T>::clone() const
{
    TypedImage* copy = new TypedImage;
    const long long n = numPixels();
    if (n > 0) {
        // The raw copy needs a T that is trivially copyable.
        copy->mPixels = new T[n];
        std::memcpy(copy->mPixels, mPixels, n * sizeof(T));
    }
    copy->copyAttributes(*this);
    return copy;
}

template <class T>
bool TypedImage<T>::resize(int width, int height)
{
    const long long n = width > 0 && height > 0 ? static_cast<long long>(width) * height : 0;
    // An equal count keeps the array and its contents: 4 x 2 to 2 x 4 reuses the same 8 pixels in
    // new rows. Another count discards the old pixels.
    if (n == numPixels()) {
        setSize(width, height);
        return true;
    }
    delete[] mPixels;
    // Cleared first, so that a failed allocation leaves no dangling array.
    mPixels = nullptr;
    if (n > 0)
        mPixels = new T[n];
    setSize(width, height);
    return n > 0;
}

// The member bodies above are visible only here, so a new element type needs its own line.
template class TypedImage<unsigned char>;
template class TypedImage<Byte4>;
template class TypedImage<unsigned int>;
template class TypedImage<Int4>;
template class TypedImage<FloatPixel4<half>>;
template class TypedImage<float>;
template class TypedImage<FloatPixel3<float>>;
template class TypedImage<FloatPixel4<float>>;

Image* newImage(int pixelType)
{
    switch (pixelType) {
    case PixelType_UChar:
        return new TypedImage<unsigned char>;
    case PixelType_Byte4:
        return new TypedImage<Byte4>;
    case PixelType_UInt:
        return new TypedImage<unsigned int>;
    case PixelType_Int4:
        return new TypedImage<Int4>;
    case PixelType_Half4:
        return new TypedImage<FloatPixel4<half>>;
    case PixelType_Float:
        return new TypedImage<float>;
    case PixelType_Float3:
        return new TypedImage<FloatPixel3<float>>;
    case PixelType_Float4:
        return new TypedImage<FloatPixel4<float>>;
    default:
        return nullptr;
    }
}

}  // namespace vxImage
