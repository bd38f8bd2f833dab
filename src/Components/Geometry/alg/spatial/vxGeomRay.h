// vxGeom::Ray, a ray prepared for slab tests against float bounding boxes.
//
// The box layout it indexes is (minimum x, y, z, maximum x, y, z): for each
// axis mSlab names the box value where the ray enters that axis's slab and
// the one where it leaves, so a box test needs no branch on the direction's
// signs. The box test itself belongs to its callers.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"

namespace vxGeom {

struct Ray {
    /// The direction need not have unit length; a zero component gives an
    /// infinite inverse, which slab tests handle by IEEE rules.
    Ray(const vxLinear::PointFlt& origin, const vxLinear::Vector& direction);

    float mOrigin[3];
    double mDirection[3];
    /// 1 ÷ direction, divided in double and rounded to float.
    float mInvDirection[3];
    /// Box indices: x near, x far, y near, y far, z near, z far.
    int mSlab[6];
    /// The upper end of the parameter range (the largest float).
    double mTMax;
    /// Where a box test records the ray's entry and exit; 0 until one runs.
    double mTNear;
    double mTFar;
};

}  // namespace vxGeom
