/*
 * Turns an axis-aligned range into an oriented box from its minimum corner, the unit axes and its
 * size.
 */
#include "Components/Geometry/defn/spatial/vxGeomOrientedBox.h"

namespace vxGeom {

OrientedBox::OrientedBox(const vxLinear::Range3d& range)
    : mOrigin(range.min()), mXAxis(vxLinear::Normal::x), mYAxis(vxLinear::Normal::y), mZAxis(vxLinear::Normal::z),
      mSize(range.size())
{
}

}  // namespace vxGeom
