// akGR::ClippingPlanes, the user clipping planes of a shader.
#pragma once

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Root/vxSTL/vxList.h"

namespace akGR {

/// A shader with planes compiles its vertex sources with CLIPPING defined.
/// Nothing adds a plane yet, so every shader's list is empty.
struct ClippingPlanes {
    int numPlanes() const { return int(mPlanes.size()); }

    vx::list<vxLinear::Plane> mPlanes;
};

}  // namespace akGR
