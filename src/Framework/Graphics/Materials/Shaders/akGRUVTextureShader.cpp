/*
 * Supplies the sources and inputs of a textured program; the base class updates and uploads the
 * uniforms in the listed order, and the sampler binds its texture during that pass.
 */
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

void UVTextureShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kUVTextureVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kUVTextureFragment);
}

void UVTextureShader::onSetupProgramInputs()
{
    addUniform(&mColor);
    addUniform(&mTexture);
    addUniform(&mMVP);
    addUniform(&mTextureMatrix);
    addUniform(&mColorMult);
    addAttribute(&mVertices);
    addAttribute(&mUVs);
}

}  // namespace akGR
