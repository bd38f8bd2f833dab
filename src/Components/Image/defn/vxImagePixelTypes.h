// The pixel type ids and the pixel element types of images; the half-float
// element, whose header is large, is in vxImageHalf.h.
#pragma once

#include <cstdint>

namespace vxImage {

/// Numbers the pixel types; each has one TypedImage instance. The ids are
/// stored in files.
enum PixelTypeId : std::int32_t {
    PixelType_UChar = 0,   // unsigned char: grey or mask
    PixelType_Byte4 = 1,   // Byte4: red, green, blue, alpha bytes
    PixelType_UInt = 2,    // unsigned int: one 32-bit word
    PixelType_Int4 = 3,    // Int4: four 32-bit signed integers
    PixelType_Half4 = 4,   // FloatPixel4<half>
    PixelType_Float = 5,   // float (two per pixel in the bump map)
    PixelType_Float3 = 6,  // FloatPixel3<float>
    PixelType_Float4 = 7,  // FloatPixel4<float>
};

constexpr int kNumPixelTypes = 8;

/// Whether a number read from outside names a pixel type.
constexpr bool isPixelType(int id)
{
    return id >= 0 && id < kNumPixelTypes;
}

/// One RGBA pixel of four bytes.
struct Byte4 {
    unsigned char r, g, b, a;

    friend bool operator==(const Byte4&, const Byte4&) = default;
};

/// Four signed channels; also the accumulator of RGBA byte interpolation.
struct Int4 {
    std::int32_t r, g, b, a;

    friend bool operator==(const Int4&, const Int4&) = default;
};

template <class T>
struct FloatPixel3 {
    T r, g, b;

    friend bool operator==(const FloatPixel3&, const FloatPixel3&) = default;
};

template <class T>
struct FloatPixel4 {
    T r, g, b, a;

    friend bool operator==(const FloatPixel4&, const FloatPixel4&) = default;
};

/// The pixel type of each element type.
template <class T>
struct PixelTraits;

template <>
struct PixelTraits<unsigned char> {
    static constexpr PixelTypeId id = PixelType_UChar;
};
template <>
struct PixelTraits<Byte4> {
    static constexpr PixelTypeId id = PixelType_Byte4;
};
template <>
struct PixelTraits<unsigned int> {
    static constexpr PixelTypeId id = PixelType_UInt;
};
template <>
struct PixelTraits<Int4> {
    static constexpr PixelTypeId id = PixelType_Int4;
};
template <>
struct PixelTraits<float> {
    static constexpr PixelTypeId id = PixelType_Float;
};
template <>
struct PixelTraits<FloatPixel3<float>> {
    static constexpr PixelTypeId id = PixelType_Float3;
};
template <>
struct PixelTraits<FloatPixel4<float>> {
    static constexpr PixelTypeId id = PixelType_Float4;
};

/// Bytes per pixel of a pixel type; 0 for an id that names none.
constexpr int pixelSize(int id)
{
    constexpr int sizes[kNumPixelTypes] = {1, 4, 4, 16, 8, 4, 12, 16};
    return isPixelType(id) ? sizes[id] : 0;
}

static_assert(sizeof(Byte4) == 4 && sizeof(Int4) == 16 && sizeof(FloatPixel3<float>) == 12 &&
              sizeof(FloatPixel4<float>) == 16);

}  // namespace vxImage
