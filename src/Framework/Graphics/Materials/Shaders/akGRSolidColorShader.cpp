/*
 * Supplies the sources and inputs of a one-colour program; mColorMult belongs to the base class
 * and reaches the program only because it is listed here.
 */
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

void SolidColorShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kSolidColorVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kSolidColorFragment);
}

void SolidColorShader::onSetupProgramInputs()
{
    addUniform(&mColor);
    addUniform(&mMVP);
    addUniform(&mColorMult);
    addAttribute(&mVertices);
}

}  // namespace akGR
