/*
 * Converts a full vertical angle and an aspect ratio into a symmetric perspective window on the
 * near plane.
 */
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"

#include <cmath>

namespace vxGeom {

void AngleAspect::getEyeSpaceFrustum(EyeSpaceFrustum& frustum) const
{
    // With an angle of 90 degrees, near 2 and aspect 1.5, h is 2 and w is 3.
    const double h = std::tan(mAngleOfView * 0.5) * mNear;
    const double w = h * mAspectRatio;
    frustum.setFrame(vxLinear::Tuple2(-w, -h), vxLinear::Tuple2(w, h));
    frustum.setDepthRange(mNear, mFar, false);
    frustum.setOrthographic(false);
}

}  // namespace vxGeom
