#include "Framework/Graphics/Materials/Shaders/akGRRenderShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

namespace akGR {

RenderShader::RenderShader()
{
    cullBackFaces(mRasterizerState);
}

void RenderShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kRenderVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kRenderFragment);
}

void RenderShader::onSetupProgramInputs()
{
    addUniform(&mTexture);
    addUniform(&mMVP);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mShadowMap);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mWorldToLightClip);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mWorldToLight);
    for (UniformT<vxLinear::Normal>& direction : mDirections)
        addUniform(&direction);
    for (UniformT<vxUtil::Color>& color : mColors)
        addUniform(&color);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mNearClip);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mClipRange);
    for (LightShadowUniforms& light : mLights)
        addUniform(&light.mShadowFactor);
    addAttribute(&mVertices);
    addAttribute(&mNormals);
    addAttribute(&mUVs);
}

}  // namespace akGR
