// akDMG::getBoundingBox, the world-space box of a selection.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"

namespace akDMG {

class SelectionSet;

/// The union of the items' world-space boxes (the whole object's, or the
/// part's), from each object's first akDMD::BoundingBox attribute. Empty
/// (unbounded) for an empty set, or when any item's box is empty or its
/// object has no box, which "Selection" then says.
vxLinear::Range3d getBoundingBox(const SelectionSet& set);

}  // namespace akDMG
