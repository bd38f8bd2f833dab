// The colour picker's conversions between HSL and RGB and its non-linear
// map between wheel angles and hues.
//
// Hue is in degrees 0 to 360, saturation and lightness in percent 0 to 100,
// red, green and blue are fractions 0 to 1. Wheel angles are radians
// counter-clockwise from the positive x axis with y up, in [0, 2π).
#pragma once

#include <array>

/// The hue at each of the 13 knots of the wheel, one every 30 degrees of
/// angle: the reds to yellows take the first third of the ring, the greens to
/// cyans only 30 degrees.
inline constexpr std::array<float, 13> iPHueKnots{0, 23, 34, 47, 60, 78, 117, 191, 208, 235, 277, 323, 360};

/// HSL to RGB. A hue of 360 converts as 0; for a hue outside [0, 360] the
/// outputs are left as they were.
void getRGBFromHSL(float h, float s, float l, float& r, float& g, float& b);

/// RGB to HSL. Black gives hue 0, saturation 50, lightness 0. A grey has no
/// hue of its own and takes the hue of the last coloured input converted
/// (process-wide, 0 at start), so that greys keep the hue the user had.
/// Main thread only.
void getHSLFromRGB(float r, float g, float b, float& h, float& s, float& l);

/// Wheel angle to hue through the knots; outside the knots the angle in
/// degrees.
float getHueFromAngle(float angle);

/// Hue to wheel angle through the knots; below 0 or from 360 on, the hue in
/// radians (so 360 maps to 2π).
float getAngleFromHue(float hue);
