// akGR::Transformer, a draw item's transform computed when it is drawn.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Root/vxReference.h"

namespace akGR {

/// Replaces the item's transform at draw time, as a billboard that faces
/// the camera does.
class Transformer : public vx::ReferenceCount {
public:
    virtual vxLinear::AffineMatrix evaluate() const = 0;
};

}  // namespace akGR
