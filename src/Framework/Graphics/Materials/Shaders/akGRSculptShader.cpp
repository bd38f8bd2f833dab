/*
 * Selects the sources of the sculpt program and lists the uniforms and arrays it reads. The
 * constructor also fills the rasterizer state, which setupUniforms later applies, so culling is in
 * force from the first draw without any call by the owner.
 */
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"

namespace akGR {

namespace {

// Made once: the sculpt draw makes a shader per chart at every emission.
const vxString::CString& textureName()
{
    static const vxString::CString name("texture");
    return name;
}

}  // namespace

void cullBackFaces(vxRen::RasterizerState& state)
{
    state.culling(true);
    state.cullMode(vxRen::kCullBack);
    state.winding(vxRen::kCounterClockwise);
}

SculptShader::SculptShader() : mTexture(textureName(), 0)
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
    // The order fixes each uniform's slot in the record list shared through the program.
    addUniform(&mTexture);
    addUniform(&mNormalMatrix);
    addUniform(&mMVP);
    addAttribute(&mVertices);
    addAttribute(&mNormals);
    addAttribute(&mUVs);
}

}  // namespace akGR
