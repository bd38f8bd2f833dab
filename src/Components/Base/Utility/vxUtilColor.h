// vxUtil::Color, Color8 and HSV, with conversions and the colour hash.
#pragma once

#include <cstdint>

namespace vxUtil {

/// Red, green, blue and alpha, nominally 0 to 1.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
};

/// Red, green, blue and alpha, 0 to 255.
struct Color8 {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 0;
};

/// Hue in degrees (0 to 360), saturation and value (0 to 1).
struct HSV {
    float hue = 0;
    float saturation = 0;
    float value = 0;
};

/// A grey colour has no hue of its own: it keeps the hue of the last
/// conversion that had one, so a colour that fades to grey and back keeps its
/// hue. That memory is process-wide; convert on one thread only.
void RGBtoHSV(const Color& c, HSV* out);

/// Sets red, green and blue; alpha is kept. Saturation is capped at 1, hue
/// 360 is hue 0, and a hue outside 0 to 360 gives black.
void HSVtoRGB(const HSV& in, Color& out);

/// The hash of the four channels, each truncated to a whole number first.
uint32_t hashValue(const Color& c);

}  // namespace vxUtil
