/*
 * Supplies the sources and inputs for writing depth moments; mColorMult is not listed, so setting
 * it on this shader does not change what is drawn.
 */
#include "Framework/Graphics/Materials/Shaders/akGRVarianceMapShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

void VarianceMapShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kVarianceMapVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kVarianceMapFragment);
}

void VarianceMapShader::onSetupProgramInputs()
{
    addUniform(&mMVP);
    addUniform(&mMV);
    addUniform(&mNearClip);
    addUniform(&mClipRange);
    addAttribute(&mVertices);
}

}  // namespace akGR
