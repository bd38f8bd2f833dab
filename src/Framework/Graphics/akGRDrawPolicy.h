// akGR::DrawPolicy, the base of the per-class draw policies handed to object
// drawing.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akGR {

/// Subclasses add their own choices.
class DrawPolicy : public vx::ReferenceCount {};

}  // namespace akGR
