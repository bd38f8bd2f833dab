/*
 * Supplies the sources and inputs of the diffuse shader, leaving the render states as the base
 * class sets them.
 */
#include "Framework/Graphics/Materials/Shaders/akGRLambertShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

void LambertShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kLambertVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kLambertFragment);
}

void LambertShader::onSetupProgramInputs()
{
    addUniform(&mDiffuse);
    addUniform(&mMVP);
    addUniform(&mNormalMatrix);
    // Inherited from Shader, unlike the other uniforms here, which this class declares.
    addUniform(&mColorMult);
    addAttribute(&mVertices);
    addAttribute(&mNormals);
}

}  // namespace akGR
