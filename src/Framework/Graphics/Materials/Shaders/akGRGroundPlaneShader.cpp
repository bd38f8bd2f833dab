#include "Framework/Graphics/Materials/Shaders/akGRGroundPlaneShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

namespace akGR {

GroundPlaneShader::GroundPlaneShader()
{
    cullBackFaces(mRasterizerState);
    mBlendState.blendEnable(true);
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
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mShadowMap);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mWorldToLightClip);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mWorldToLight);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mNearClip);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mClipRange);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mShadowFactor);
    addAttribute(&mVertices);
}

}  // namespace akGR
