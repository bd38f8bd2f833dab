// A plain RGBA PNG picture of one colour, for the test servers' thumbnails
// and renders.
#pragma once

#include <cstdint>
#include <string>

namespace webtest {

/// The PNG file of a `width` by `height` picture filled with `rgba`
/// (0xRRGGBBAA); both sizes at least 1. An interlaced one sends its pixels
/// in the seven passes of Adam7, which a reader can only show whole.
std::string solidPNG(int width, int height, uint32_t rgba, bool interlaced = false);

/// A PNG file whose header promises a `width` by `height` RGBA picture of
/// `bitDepth` (8 or 16) bits a channel, but whose data ends after its first
/// row: what a reader allocates for it comes from the header alone.
std::string promisingPNG(int width, int height, int bitDepth);

}  // namespace webtest
