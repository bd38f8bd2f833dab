// Packing rectangles into a bin, as for texture atlases.
//
// The bin is cut guillotine-style: each rectangle goes into the first free
// node of a binary tree of cuts that holds it, and a node larger than the
// rectangle is split along its larger leftover into the rectangle's column
// or row and the rest. Rectangles of zero or negative width or height take
// no room and are put at the bin's origin.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilIntRange2d.h"

namespace vxUtil {

/// Places the rectangles in the given order into the bin, writing the origin
/// of each placed one back (sizes are kept). Placing stops at the first one
/// that does not fit; the result is the area of that one and all after it,
/// 0 when all fit.
int pack(vx::vector<IntRange2d>& rectangles, IntRange2d bin);

/// Chooses a bin at origin 0, 0 that holds all the rectangles, largest first,
/// writes their origins back and returns the bin. With powerOfTwo both sides
/// of the bin are powers of two; without, the bin is the square around the
/// placed rectangles. No rectangles give an empty bin.
IntRange2d pack(vx::vector<IntRange2d>& rectangles, bool powerOfTwo);

}  // namespace vxUtil
