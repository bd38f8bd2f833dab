// akDMA::impMeshIntersect and impMeshPointVisible, picking on the body of a
// skeleton.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace akDMD {
class Skeleton;
}

namespace akDMA {

/// The body mesh covers one side of the symmetry plane; both queries run
/// once with the document's camera and once with its mirror image, which
/// sees the other side. A skeleton whose object has no tessellation counts
/// as an empty body.

/// The nearest body point under `pixel` (viewport pixel coordinates), on
/// either side; false when the body is missed.
bool impMeshIntersect(const akDMD::Skeleton* skeleton, const vxLinear::Point2& pixel, vxLinear::Point& hit);

/// Whether `point` is seen past the body: it projects onto the screen and
/// the sight line from the eye crosses the body's surface less than twice
/// (a joint inside its own limb crosses it once).
bool impMeshPointVisible(const akDMD::Skeleton* skeleton, const vxLinear::Point& point);

}  // namespace akDMA
