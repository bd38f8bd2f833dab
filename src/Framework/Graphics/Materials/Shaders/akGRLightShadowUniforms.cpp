/*
 * Builds the numbered shadow inputs of one light and gathers those of three lights into lists for
 * a shader to register. The lists hold pointers into the caller's array, so the lights must
 * outlive them. RenderShader and GroundPlaneShader both use the two functions, which keeps the
 * order within each list the same for both.
 */
#include "Framework/Graphics/Materials/Shaders/akGRLightShadowUniforms.h"

#include <string>

namespace akGR {
namespace {

vxString::CString numberedName(const char* name, int n)
{
    return vxString::CString((name + std::to_string(n)).c_str());
}

}  // namespace

// The number is both name suffix and texture unit: light 2 reads "shadowMap2" on unit 2. Unit 0
// stays free, and RenderShader puts the chart's texture there.
LightShadowUniforms::LightShadowUniforms(int n)
    : mShadowMap(numberedName("shadowMap", n), n),
      mWorldToLightClip(numberedName("WorldToLightClip", n), vxLinear::ProjMatrixFlt::Identity),
      mWorldToLight(numberedName("WorldToLight", n), vxLinear::ProjMatrixFlt::Identity),
      mNearClip(numberedName("nearClip", n), 0.01f),
      mClipRange(numberedName("clipRange", n), 1.0f),
      mShadowFactor(numberedName("shadowFactor", n), 1.0f)
{
}

// Grouped by kind, not by light: maps 1, 2, 3, then the clip matrices, then the light matrices,
// nine pointers in all.
vx::vector<Uniform*> shadowMapsAndMatrices(LightShadowUniforms (&lights)[3])
{
    vx::vector<Uniform*> uniforms;
    for (LightShadowUniforms& light : lights)
        uniforms.push_back(&light.mShadowMap);
    for (LightShadowUniforms& light : lights)
        uniforms.push_back(&light.mWorldToLightClip);
    for (LightShadowUniforms& light : lights)
        uniforms.push_back(&light.mWorldToLight);
    return uniforms;
}

vx::vector<Uniform*> shadowRangesAndFactors(LightShadowUniforms (&lights)[3])
{
    vx::vector<Uniform*> uniforms;
    for (LightShadowUniforms& light : lights)
        uniforms.push_back(&light.mNearClip);
    for (LightShadowUniforms& light : lights)
        uniforms.push_back(&light.mClipRange);
    for (LightShadowUniforms& light : lights)
        uniforms.push_back(&light.mShadowFactor);
    return uniforms;
}

}  // namespace akGR
