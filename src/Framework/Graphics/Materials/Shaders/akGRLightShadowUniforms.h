// akGR::LightShadowUniforms, the inputs of one shadow-casting light shared by
// the photo room's render and ground-plane shaders.
#pragma once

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

}  // namespace akGR
