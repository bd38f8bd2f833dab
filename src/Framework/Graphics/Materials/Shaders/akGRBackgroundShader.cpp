/*
 * Draws the view's background by baking a colour ramp into an image once, at construction, and
 * giving the program that image to sample, with depth left untouched.
 */
#include "Framework/Graphics/Materials/Shaders/akGRBackgroundShader.h"

#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

// mRamp is declared before mRampImage, so the image is made from the member, after the parameter
// has been moved from.
BackgroundShader::BackgroundShader(vx::Reference<akMAT::Ramp> ramp)
    : mRamp(std::move(ramp)), mRampImage(mRamp->generateImage(1024))
{
    mDepthStencilState.depthTest(false);
    mDepthStencilState.depthWrite(false);
    mColorRamp.setImageKey(mRampImage, false);
}

void BackgroundShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kBackgroundVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kBackgroundFragment);
}

void BackgroundShader::onSetupProgramInputs()
{
    addUniform(&mMVP);
    addUniform(&mCameraPosition);
    addUniform(&mColorRamp);
    addAttribute(&mVertices);
}

vx::Reference<akMAT::Ramp> defaultBackgroundRamp()
{
    // Scales 0 to 255 channels to 0 to 1, so 58 becomes about 0.227.
    auto color = [](int r, int g, int b) { return vxUtil::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
    vx::Reference<akMAT::Ramp> ramp(new akMAT::Ramp(color(58, 58, 60), color(61, 62, 66)));
    ramp->addEntry(0.5, color(20, 21, 21));
    return ramp;
}

}  // namespace akGR
