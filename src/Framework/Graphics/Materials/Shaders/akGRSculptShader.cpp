#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"

namespace akGR {

void cullBackFaces(vxRen::RasterizerState& state)
{
    state.culling(true);
    state.cullMode(vxRen::kCullBack);
    state.winding(vxRen::kCounterClockwise);
}

SculptShader::SculptShader()
{
    cullBackFaces(mRasterizerState);
}

void SculptShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kSculptVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kSculptFragment);
}

void SculptShader::onSetupProgramInputs()
{
    addUniform(&mTexture);
    addUniform(&mNormalMatrix);
    addUniform(&mMVP);
    addAttribute(&mVertices);
    addAttribute(&mNormals);
    addAttribute(&mUVs);
}

}  // namespace akGR
