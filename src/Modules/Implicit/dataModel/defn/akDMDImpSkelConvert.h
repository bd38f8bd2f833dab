// akDMD::impSkelConvert and impSkelConvertHalf, skeleton segments as implicit
// primitives.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Implicit/geom/akIMPSegment.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace vxUtil {
class BitField;
}

namespace akDMD {

/// The primitive of one segment: from vertex1 to vertex2 with its two
/// strengths. A segment with both ends fixed on the symmetry plane is summed
/// twice by the mirrored union, so its strengths are scaled by 0.75.
akIMP::Segment impSkelConvert(const Skeleton* skeleton, const Skeleton::Segment* segment);

/// Replaces `out` with the primitives of the segments that are not
/// reflections, in canonical segment order: the half the mirrored union
/// completes.
void impSkelConvertHalf(const Skeleton* skeleton, vx::vector<akIMP::Segment>& out);

/// Appends the primitives of every segment, twins included, in canonical
/// order; bit i of `reflected` (resized and cleared first) is segment i's
/// reflection flag.
void impSkelConvert(const Skeleton* skeleton, vx::vector<akIMP::Segment>& out, vxUtil::BitField& reflected);

}  // namespace akDMD
