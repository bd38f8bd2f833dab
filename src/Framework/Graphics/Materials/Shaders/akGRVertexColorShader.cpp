/*
 * Supplies the sources and inputs of a program coloured per vertex; it declares no colour uniform
 * of its own, so mColorMult is the owner's way to tint.
 */
#include "Framework/Graphics/Materials/Shaders/akGRVertexColorShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

void VertexColorShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kVertexColorVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kVertexColorFragment);
}

void VertexColorShader::onSetupProgramInputs()
{
    addUniform(&mMVP);
    addUniform(&mColorMult);
    addAttribute(&mVertices);
    addAttribute(&mColours);
}

}  // namespace akGR
