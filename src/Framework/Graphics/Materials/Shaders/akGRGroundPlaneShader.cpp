/*
 * Draws the ground plane as nothing but the shadows on it, combining the inputs of three lights
 * with a blend that darkens what lies behind.
 */
#include "Framework/Graphics/Materials/Shaders/akGRGroundPlaneShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

namespace akGR {

GroundPlaneShader::GroundPlaneShader()
{
    cullBackFaces(mRasterizerState);
    mBlendState.blendEnable(true);
    // The black source adds no light, so the result is the background times one minus alpha:
    // shadow alpha 0.3 over 0.8 gives 0.56.
    mBlendState.blendFactors(vxRen::kOne, vxRen::kOneMinusSrcAlpha);
    mBlendState.blendOperation(vxRen::kAdd);
}

void GroundPlaneShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kGroundPlaneVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kGroundPlaneFragment);
}

void GroundPlaneShader::onSetupProgramInputs()
{
    addUniform(&mMVP);
    for (Uniform* uniform : shadowMapsAndMatrices(mLights))
        addUniform(uniform);
    for (Uniform* uniform : shadowRangesAndFactors(mLights))
        addUniform(uniform);
    addAttribute(&mVertices);
}

}  // namespace akGR
