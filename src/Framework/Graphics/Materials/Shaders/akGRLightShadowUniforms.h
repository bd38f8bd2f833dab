// akGR::LightShadowUniforms, the inputs of one shadow-casting light shared by
// the photo room's render and ground-plane shaders.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"

namespace akGR {

/// Light n (1, 2 or 3): "shadowMap"n on texture unit n, "WorldToLightClip"n
/// and "WorldToLight"n (identity), "nearClip"n (0.01), "clipRange"n and
/// "shadowFactor"n (1.0). The clip matrix maps world points to the map's
/// texture coordinates in x and y.
struct LightShadowUniforms {
    explicit LightShadowUniforms(int n);

    Sampler2DUniform mShadowMap;
    UniformT<vxLinear::ProjMatrixFlt> mWorldToLightClip;
    UniformT<vxLinear::ProjMatrixFlt> mWorldToLight;
    UniformT<float> mNearClip;
    UniformT<float> mClipRange;
    UniformT<float> mShadowFactor;
};

/// The three lights' maps, then clip matrices, then light matrices, in the
/// order the shaders register them.
vx::vector<Uniform*> shadowMapsAndMatrices(LightShadowUniforms (&lights)[3]);
/// The three lights' near clips, then clip ranges, then shadow factors.
vx::vector<Uniform*> shadowRangesAndFactors(LightShadowUniforms (&lights)[3]);

}  // namespace akGR
