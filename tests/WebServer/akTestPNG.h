// A plain RGBA PNG picture of one colour, for the test servers' thumbnails
// and renders.
#pragma once

#include <cstdint>
#include <string>

namespace webtest {

/// The PNG file of a `width` by `height` picture filled with `rgba`
/// (0xRRGGBBAA); both sizes at least 1.
std::string solidPNG(int width, int height, uint32_t rgba);

}  // namespace webtest
