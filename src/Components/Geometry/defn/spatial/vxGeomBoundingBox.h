// vxGeom::BoundingBox, the single-precision axis-aligned box of the geometry core.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Linear/vxLinearRange.h"

namespace vxGeom {

/// A box from its minimum to its maximum corner, six raw floats. It has no
/// constructor: a new box is undefined until setInvalid or an assignment.
/// Accumulate bounds by starting from setInvalid and extending.
///
/// Valid when minimum <= maximum on every axis (a NaN makes it invalid).
/// Corner number c: bit 0 picks the maximum x, bit 1 the maximum y, bit 2 the
/// maximum z, so corner 0 is the minimum and corner 7 the maximum.
struct BoundingBox {
    float mMin[3];
    float mMax[3];

    /// Minimum +FLT_MAX and maximum -FLT_MAX on every axis: extending by it
    /// changes nothing, and extending it by a valid box gives that box.
    void setInvalid();
    bool isValid() const;

    /// The corner of the number's three low bits.
    void getPoint(int corner, vxLinear::PointFlt& point) const;
    vxLinear::PointFlt minPt() const { return vxLinear::PointFlt(mMin[0], mMin[1], mMin[2]); }
    vxLinear::PointFlt maxPt() const { return vxLinear::PointFlt(mMax[0], mMax[1], mMax[2]); }

    /// The corners in double precision; an invalid box gives the unbounded
    /// (empty) range.
    vxLinear::Range3d asRange3d() const;
    /// Narrows the six doubles without testing them: an unbounded range gives
    /// the invalid box (1, 1, 1)-(0, 0, 0), not the canonical one.
    BoundingBox& operator=(const vxLinear::Range3d& range);

    /// |maximum - minimum|, in single precision.
    float diagonalLength() const;
    /// True unless a gap separates the boxes on some axis; touching boxes intersect.
    bool intersects(const BoundingBox& other) const;

    /// The union: per axis, the smaller minimum and the larger maximum.
    void extend(const BoundingBox& other);
    /// The intersection; invalid when the boxes do not overlap.
    void clipTo(const BoundingBox& other);
    /// The axis-aligned box around the eight corners moved by `m` (p × m).
    /// Callers transform valid boxes.
    void transform(const vxLinear::AffineMatrix& m);
    /// Scales about the centre; a negative factor leaves an invalid box.
    void scale(float factor);
    /// The squared distance from `p` to the box, 0 inside or on it.
    double distance2(const vxLinear::PointFlt& p) const;
};

}  // namespace vxGeom
