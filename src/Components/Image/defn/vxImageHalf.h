// vxImage::half, the 16-bit float of half-float images.
#pragma once

#include <Imath/half.h>

namespace vxImage {

/// The image library's half: IEEE binary16 with its conversions to and from
/// float, the type EXR files store such pixels in. Like a built-in float it
/// is left undefined by default construction.
using half = Imath::half;

}  // namespace vxImage
