/*
 * Copies an interpolator in two virtual steps: the derived class allocates an object, then fills
 * it.
 */
#include "Components/Geometry/alg/ballistic/vxGeomInterpolate2D.h"

namespace vxGeom {

vx::Reference<Interpolate2D> Interpolate2D::clone() const
{
    vx::Reference<Interpolate2D> copy(onAllocateClone());
    onClone(*copy);
    return copy;
}

}  // namespace vxGeom
