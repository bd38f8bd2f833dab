// The pixel type ids and the pixel element types of images.
#pragma once

#include <cstdint>

namespace vxImage {

/// Numbers the pixel types; each has one TypedImage instance. Only the RGBA
/// byte type is implemented so far.
enum PixelTypeId : std::int32_t {
    PixelType_UChar = 0,
    PixelType_Byte4 = 1,  // red, green, blue, alpha bytes, in that order
};

/// One RGBA pixel of four bytes.
struct Byte4 {
    unsigned char r, g, b, a;

    friend bool operator==(const Byte4&, const Byte4&) = default;
};

}  // namespace vxImage
