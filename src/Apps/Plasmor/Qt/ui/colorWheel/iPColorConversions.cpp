/*
 * Converts colours between HSL and RGB, and maps wheel angles to hues and back by linear
 * interpolation between shared knots. The RGB to HSL direction keeps the last hue it computed in a
 * file-wide variable, so its answer for a grey depends on the calls made before it.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorConversions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double iPConversionsKnotStep = std::numbers::pi / 6;

// The wheel angle of each hue knot, computed in double and kept in single
// precision as the markers and the ring are drawn from them.
const std::array<float, iPHueKnots.size()>& iPConversionsKnotAngles()
{
    static const auto angles = [] {
        std::array<float, iPHueKnots.size()> result{};
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = static_cast<float>(static_cast<double>(i) * iPConversionsKnotStep);
        return result;
    }();
    return angles;
}

float iPConversionsRememberedHue = 0;

}  // namespace

void getRGBFromHSL(float h, float s, float l, float& r, float& g, float& b)
{
    if (s == 0) {
        r = g = b = l / 100;
        return;
    }
    const float L = l / 100;
    const float S = s / 100;
    // q is the largest channel and p the smallest; the third lies between them. Hue 30, saturation
    // 100, lightness 50 gives q = 1, p = 0, sector 0 and f = 0.5, hence red 1, green 0.5, blue 0.
    const float q = L <= 0.5f ? L * (1 + S) : L + S - L * S;
    // Black must leave here, since q is a divisor below.
    if (q <= 0) {
        r = g = b = 0;
        return;
    }
    // Greys and black have already returned, so they convert whatever the hue is.
    if (h < 0 || h > 360)
        return;
    const float p = 2 * L - q;
    const float H = h * 0.0027777778f * 6;
    int sector = static_cast<int>(H);
    const float f = H - static_cast<float>(sector);
    const float t = f * (q * ((q - p) / q));
    const float up = p + t;
    const float down = q - t;
    switch (sector) {
    case 0:
    case 6:  // hue 360 is red again
        r = q, g = up, b = p;
        break;
    case 1:
        r = down, g = q, b = p;
        break;
    case 2:
        r = p, g = q, b = up;
        break;
    case 3:
        r = p, g = down, b = q;
        break;
    case 4:
        r = up, g = p, b = q;
        break;
    default:
        r = q, g = p, b = down;
        break;
    }
}

void getHSLFromRGB(float r, float g, float b, float& h, float& s, float& l)
{
    h = s = l = 0;
    if (r == 0 && g == 0 && b == 0) {
        s = 50;
        return;
    }
    const float mn = std::min({r, g, b});
    const float mx = std::max({r, g, b});
    const float L = (mn + mx) * 0.5f;
    if (mx == mn) {
        s = 0;
        h = iPConversionsRememberedHue;
        l = L * 100;
        return;
    }
    const float d = mx - mn;
    s = L <= 0.5f ? d / (mx + mn) : d / (2 - mx - mn);
    float H = 0;
    if (mx == r)
        H = (g - b) / d;
    else if (mx == g)
        H = 2 + (b - r) / d;
    else
        H = 4 + (r - g) / d;
    H = H * 0.16666667f;
    // Reds leaning to blue come out negative and wrap round: (1, 0, 0.5) gives -0.5 / 6, which
    // becomes 11/12, or hue 330.
    if (H < 0)
        H = H + 1;
    h = H * 360;
    iPConversionsRememberedHue = h;
    l = L * 100;
    s = s * 100;
}

float getHueFromAngle(float angle)
{
    const auto& knots = iPConversionsKnotAngles();
    // An angle of 45 degrees lies halfway between the knots at 30 and 60 degrees, whose hues are
    // 23 and 34, and so gives 28.5. Each knot belongs to the segment it starts.
    for (size_t i = 0; i + 1 < knots.size(); ++i) {
        if (knots[i] <= angle && angle < knots[i + 1]) {
            const float along = angle - knots[i];
            const float rise = iPHueKnots[i + 1] - iPHueKnots[i];
            return static_cast<float>(iPHueKnots[i] + along * (rise / iPConversionsKnotStep));
        }
    }
    return static_cast<float>(angle / std::numbers::pi * 180);
}

float getAngleFromHue(float hue)
{
    const auto& knots = iPConversionsKnotAngles();
    // The inverse of getHueFromAngle: hue 28.5 lies halfway from 23 to 34 and so gives 45 degrees,
    // in radians.
    for (size_t i = 0; i + 1 < knots.size(); ++i) {
        if (iPHueKnots[i] <= hue && hue < iPHueKnots[i + 1])
            return knots[i] + (hue - iPHueKnots[i]) * ((knots[i + 1] - knots[i]) / (iPHueKnots[i + 1] - iPHueKnots[i]));
    }
    return static_cast<float>(hue / 180.0 * std::numbers::pi);
}
