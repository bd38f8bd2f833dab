// akIMP::Segment, the implicit primitive of one skeleton segment, its
// bounding akIMP::Cylinder, and the implicit module's shared constants.
//
// The field of a segment at p is the line integral, along the part of the
// segment within distance r of p, of the kernel (1 - d^2 / r^2)^4, d being the
// distance from p. Callers evaluate it as integrate(p, blendedStrength(p)):
// the reach r is the strength blended smoothly between the two ends at p's
// projection onto the segment.
#pragma once

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearRange.h"

namespace akIMP {

/// Default iso value of the summed field.
inline constexpr float DefaultFieldIso = 0.8f;
/// Default interactive grid spacing, in world units.
inline constexpr float DefaultFieldRes = 0.3f;

/// A closed cylinder from the centre of one cap (the axis origin) to the
/// other (origin + direction).
struct Cylinder {
    vxLinear::ParamLine axis;
    double radius = 0.0;

    /// Both ends at the origin, radius 0.
    Cylinder() = default;
    Cylinder(const vxLinear::ParamLine& axis, double radius) : axis(axis), radius(radius) {}

    /// The axis-aligned box of the cylinder.
    vxLinear::Range3d range() const;
};

/// One segment's field primitive; a plain value, copied freely.
struct Segment {
    /// From the first end (t = 0) to the second (t = 1); not normalised.
    vxLinear::ParamLine line;
    float strength1 = 0.0f;
    float strength2 = 0.0f;
    double lengthSq = 0.0;
    /// 0 for a degenerate segment, as is halfInvLengthSq.
    double invLengthSq = 0.0;
    double halfInvLengthSq = 0.0;
    /// Holds every point where the field is non-zero; the default cylinder
    /// for a degenerate segment.
    Cylinder zeroBound;

    Segment() = default;
    Segment(const vxLinear::ParamLine& line, float strength1, float strength2);

    /// Not degenerate: |direction|^2 >= epsilon2Tol.
    bool valid() const;
    Cylinder computeZeroBound() const;
    Cylinder boundingCylinder() const { return zeroBound; }

    /// The reach at p: the strengths blended by smoothstep at p's clamped
    /// projection parameter.
    double blendedStrength(const vxLinear::Point& p) const;
    /// The chord [a, b] of the segment inside the ball of radius r around p;
    /// false when the ball misses the segment or only touches an end.
    bool interval(const vxLinear::Point& p, double r, vxLinear::Point& a, vxLinear::Point& b) const;
    /// The kernel integral over that chord, in closed form.
    float integrate(const vxLinear::Point& p, double r) const;
    /// integrate(p, blendedStrength(p)): this segment's field at p.
    float field(const vxLinear::Point& p) const { return integrate(p, blendedStrength(p)); }
    /// The distance from the axis at parameter t where this segment's field
    /// alone falls to iso (within 0.002 above it); 0 when the field on the
    /// axis is already below iso.
    double radius(float t, float iso) const;
};

}  // namespace akIMP
