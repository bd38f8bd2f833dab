/*
 * Supplies the surface shader's fixed culling state, its two GLSL sources and the inputs those
 * sources declare.
 */
#include "Framework/DataModel/gui/Implicit/akGRImplicitShader.h"

#include "Framework/DataModel/gui/Implicit/akGRImplicitGLSL.h"

namespace akGR {

ImplicitShader::ImplicitShader()
{
    // Whoever draws with a mirroring transform must reverse the winding too, or the visible side
    // is culled.
    mRasterizerState.culling(true);
    mRasterizerState.cullMode(vxRen::kCullBack);
    mRasterizerState.winding(vxRen::kCounterClockwise);
}

void ImplicitShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kImplicitVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kImplicitFragment);
}

void ImplicitShader::onSetupProgramInputs()
{
    addUniform(&mColor);
    addUniform(&mNormalMatrix);
    addUniform(&mMVP);
    addAttribute(&mVertices);
    addAttribute(&mNormals);
}

}  // namespace akGR
