// akIMP::constructField: the sampled field of one segment, built on the
// worker pool.
#pragma once

#include "Modules/Implicit/geom/akIMPField.h"
#include "Modules/Implicit/geom/akIMPSegment.h"

namespace vxUtil {
class Progress;
}

namespace akIMP {

/// Samples the segment's field at every grid point of spacing h inside its
/// bounding cylinder and keeps the positive samples. Null when the segment
/// has no support (bounding radius below epsilonTol) or when the spacing is
/// not a finite number above 0. Cancellation is polled between x columns and
/// leaves a partial field: callers test the progress before using it.
vx::Reference<Field> constructField(const Segment& segment, double spacing, vxUtil::Progress& progress);
vx::Reference<Field> constructField(const Segment& segment, double spacing);

}  // namespace akIMP
