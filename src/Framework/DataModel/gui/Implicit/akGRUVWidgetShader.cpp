#include "Framework/DataModel/gui/Implicit/akGRUVWidgetShader.h"

#include "Framework/DataModel/gui/Implicit/akGRImplicitGLSL.h"

namespace akGR {

void UVWidgetShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kUVWidgetVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kUVWidgetFragment);
}

void UVWidgetShader::onSetupProgramInputs()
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
