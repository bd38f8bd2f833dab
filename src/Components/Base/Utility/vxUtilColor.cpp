/*
 * Converts colours between RGB and HSV and hashes them. RGBtoHSV() records each hue it computes in
 * gPreviousHue and reads it back for greys, so its result can depend on earlier calls; HSVtoRGB()
 * and hashValue() do not use that memory.
 */
#include "Components/Base/Utility/vxUtilColor.h"

#include "Components/Base/Root/vxHashFunction.h"

#include <algorithm>
#include <cmath>

namespace vxUtil {

namespace {

float gPreviousHue = 0;

// Truncation toward zero; what has no unsigned value (negative, NaN) is 0 and
// what is too large saturates, where a plain cast would be undefined.
uint32_t truncated(float channel)
{
    // Written as a negated test because NaN fails every ordered comparison, so it ends up here as
    // well.
    if (!(channel > 0))
        return 0;
    if (channel >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(channel);
}

}  // namespace

void RGBtoHSV(const Color& c, HSV* out)
{
    const float max = std::max({c.red, c.green, c.blue});
    const float min = std::min({c.red, c.green, c.blue});
    const float range = max - min;
    out->value = max;
    out->saturation = max > 0 ? range / max : 0;
    if (range == 0) {
        out->hue = gPreviousHue;
        return;
    }

    // Each value is the channel's distance from the maximum as a share of the range: 0 for the
    // largest channel, 1 for the smallest.
    const float r = (max - c.red) / range;
    const float g = (max - c.green) / range;
    const float b = (max - c.blue) / range;
    float hue;
    // The hue is built in sectors of 60 degrees. Red 1, green 0.5, blue 0 gives 1 - 0.5 = 0.5, or
    // 30 degrees; pure red gives 5 + 1 = 6, or 360, which is folded to 0 below.
    if (c.red == max)
        hue = c.green == min ? 5 + b : 1 - g;
    else if (c.green == max)
        hue = c.blue == min ? 1 + r : 3 - b;
    else
        hue = c.red == min ? 3 + g : 5 - r;
    hue *= 60;
    if (hue == 360)
        hue = 0;
    out->hue = hue;
    gPreviousHue = hue;
}

void HSVtoRGB(const HSV& in, Color& out)
{
    const float v = in.value;
    // Grey returns before the hue is looked at, so even a hue out of range gives grey here and not
    // black.
    if (in.saturation == 0) {
        out.red = out.green = out.blue = v;
        return;
    }
    const float h = (in.hue == 360 ? 0 : in.hue) / 60;
    const float sector = std::floor(h);
    // f is the position within the sector. Hue 90 with saturation and value 1 gives sector 1 and f
    // 0.5, so q is 0.5, p is 0 and the colour is (0.5, 1, 0).
    const float f = h - sector;
    const float s = std::min(in.saturation, 1.0f);
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    auto set = [&out](float red, float green, float blue) {
        out.red = red;
        out.green = green;
        out.blue = blue;
    };
    // Compared as a float: a hue too large for an int must not be converted.
    if (sector == 0)
        set(v, t, p);
    else if (sector == 1)
        set(q, v, p);
    else if (sector == 2)
        set(p, v, t);
    else if (sector == 3)
        set(p, q, v);
    else if (sector == 4)
        set(t, p, v);
    else if (sector == 5)
        set(v, p, q);
    else
        set(0, 0, 0);
}

uint32_t hashValue(const Color& c)
{
    vx::Hasher hasher;
    hasher.add(truncated(c.red));
    hasher.add(truncated(c.green));
    hasher.add(truncated(c.blue));
    hasher.add(truncated(c.alpha));
    return hasher.getHash();
}

}  // namespace vxUtil
