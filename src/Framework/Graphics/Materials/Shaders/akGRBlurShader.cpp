/*
 * Sets up one directional pass of the two-channel box blur, drawn over its target without touching
 * depth.
 */
#include "Framework/Graphics/Materials/Shaders/akGRBlurShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

BlurShader::BlurShader()
{
    mDepthStencilState.depthTest(false);
    mDepthStencilState.depthWrite(false);
}

void BlurShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kBlurVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kBlurFragment);
}

void BlurShader::onSetupProgramInputs()
{
    addUniform(&mMVP);
    addUniform(&mSource);
    // This and the next three are public members that the owner sets between passes, for example
    // direction (1, 0) and then (0, 1).
    addUniform(&mDirX);
    addUniform(&mDirY);
    addUniform(&mFrameSize);
    addUniform(&mBlurSize);
    addAttribute(&mVertices);
    addAttribute(&mUVs);
}

}  // namespace akGR
