/*
 * Draws the textured sculpt mesh under three shadowed lights, registering the shared shadow inputs
 * in two groups around the lights' directions and colours.
 */
#include "Framework/Graphics/Materials/Shaders/akGRRenderShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"

namespace akGR {

RenderShader::RenderShader()
{
    cullBackFaces(mRasterizerState);
}

void RenderShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kRenderVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kRenderFragment);
}

void RenderShader::onSetupProgramInputs()
{
    addUniform(&mTexture);
    addUniform(&mMVP);
    // The list is a temporary, but its pointers lead to members of mLights, so they stay valid
    // after the loop.
    for (Uniform* uniform : shadowMapsAndMatrices(mLights))
        addUniform(uniform);
    // The loop variable has to be a reference: the address of a copy would not be that of the
    // member the owner sets.
    for (UniformT<vxLinear::Normal>& direction : mDirections)
        addUniform(&direction);
    for (UniformT<vxUtil::Color>& color : mColors)
        addUniform(&color);
    for (Uniform* uniform : shadowRangesAndFactors(mLights))
        addUniform(uniform);
    addAttribute(&mVertices);
    addAttribute(&mNormals);
    addAttribute(&mUVs);
}

}  // namespace akGR
