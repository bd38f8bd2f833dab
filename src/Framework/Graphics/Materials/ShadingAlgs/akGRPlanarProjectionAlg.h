// akGR::PlanarProjectionAlg, the shading of a planar projection material:
// its image projected onto the first surface the projector meets.
#pragma once

#include "Framework/Graphics/Materials/ShadingAlgs/akGRShadingAlg.h"
#include "Framework/Materials/akMATPlanarProjection.h"

namespace akGR {

/// One pass, chunk by chunk, with a program of its own. Before each frame
/// the pass renders the depth map of the scene's depth-tested surfaces as
/// the projector sees them, into a 1024 × 1024 framebuffer named
/// "<material address>_depthMap" in the device's FBO cache, shared by every
/// pass of the material and released with it; an unchanged material over an
/// unchanged scene keeps the map. The image goes where the map shows the
/// surface first: outside the image, outside the projector's depth range
/// and behind the first surface the pass writes transparent black.
class PlanarProjectionAlg : public SinglePassShadingAlg {
public:
    explicit PlanarProjectionAlg(vx::Reference<const akMAT::PlanarProjection> material);

    bool hasTransparency() override { return false; }
    bool hasPerObjectShading() override { return false; }

private:
    vx::Reference<const akMAT::PlanarProjection> mProjection;
};

}  // namespace akGR
