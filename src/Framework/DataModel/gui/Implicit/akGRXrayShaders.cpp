/*
 * Feeds the two x-ray programs, which share one XrayFade for the depth images and the viewport
 * scale. The constructor fixes the scale, the owner then supplies the sampler keys, and filtering
 * is requested at uniform setup, when those keys can be present.
 */
#include "Framework/DataModel/gui/Implicit/akGRXrayShaders.h"

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/gui/Implicit/akGRImplicitGLSL.h"
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"

namespace akGR {

XrayFade::XrayFade(const vxGeom::Camera& camera, int frontUnit, int backUnit)
    : mFront("zBufferFront", frontUnit), mBack("zBufferBack", backUnit)
{
    vxGeom::Viewport viewport;
    camera.getViewport(viewport);
    double width = 0, height = 0;
    viewport.getSize(width, height);
    // Maps window pixels to texture coordinates: at a width of 800 the factor is 0.00125, so a
    // fragment at x = 400 reads at 0.5.
    mXNorm.mValue = float(1.0 / width);
    mYNorm.mValue = float(1.0 / height);
}

void XrayFade::askNearestFiltering()
{
    // Nearest filtering keeps the depths of neighbouring texels from being blended, which at the
    // body's outline would give a depth that belongs to no surface.
    for (Sampler2DUniform* depth : {&mFront, &mBack})
        if (depth->getSampler2DKey().hasData())
            depth->setFilterMethod(vxRen::kMinNearest, vxRen::kMagNearest);
}

XrayShader::XrayShader(const vxGeom::Camera& camera, int frontUnit, int backUnit, const vxUtil::Color& color)
    : mColor("color", color), mFade(camera, frontUnit, backUnit)
{
}

void XrayShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kSolidColorVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kXrayFragment);
}

void XrayShader::onSetupProgramInputs()
{
    addUniform(&mMVP);
    addUniform(&mColor);
    addUniform(&mFade.mXNorm);
    addUniform(&mFade.mYNorm);
    addUniform(&mFade.mFront);
    addUniform(&mFade.mBack);
    addAttribute(&mVertices);
}

void XrayShader::onSetupUniforms(const vxGeom::Camera&, vxRen::DeviceContext&)
{
    mFade.askNearestFiltering();
}

void UVXrayShader::onGenerateKey() const
{
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::kUVXrayVertex);
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::kUVXrayFragment);
}

// Lists the base class's inputs again instead of calling it, so an input added to the shared fade
// must be added in both places. onSetupUniforms is inherited.
void UVXrayShader::onSetupProgramInputs()
{
    addUniform(&mMVP);
    addUniform(&mColor);
    addUniform(&mColorTex);
    addUniform(&mFade.mXNorm);
    addUniform(&mFade.mYNorm);
    addUniform(&mFade.mFront);
    addUniform(&mFade.mBack);
    addAttribute(&mVertices);
    addAttribute(&mUVs);
}

}  // namespace akGR
