// akGR::XrayShader and akGR::UVXrayShader: colours whose opacity fades with
// the fragment's depth between a front and a back depth image of the body.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// The depth images and the viewport scale that both x-ray shaders read. The
/// owner gives the depth samplers the keys of its depth render targets; the
/// viewport scale is the reciprocal size of the camera's viewport at
/// construction, so a shader serves one viewport (a zero-sized one makes it
/// infinite).
///
/// Fully opaque in front of the front depth, fading to 0.08 at the back
/// depth, invisible behind it; opaque where both images hold the same depth
/// (no body there).
class XrayFade {
public:
    XrayFade(const vxGeom::Camera& camera, int frontUnit, int backUnit);

    Sampler2DUniform mFront;
    Sampler2DUniform mBack;
    UniformT<float> mXNorm{"xNorm", 1.0f};
    UniformT<float> mYNorm{"yNorm", 1.0f};

    /// Asks the depth samplers that have a key for nearest filtering.
    void askNearestFiltering();
};

/// A colour through the x-ray fade.
class XrayShader : public Shader {
public:
    explicit XrayShader(const vxGeom::Camera& camera) : XrayShader(camera, 0, 1, vxUtil::Color{1, 0, 0, 1}) {}

    /// Red until set.
    UniformT<vxUtil::Color> mColor;
    /// "zBufferFront" on unit 0, "zBufferBack" on unit 1.
    XrayFade mFade;

protected:
    XrayShader(const vxGeom::Camera& camera, int frontUnit, int backUnit, const vxUtil::Color& color);
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;
    /// Asks for nearest filtering of the depth images.
    void onSetupUniforms(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;

    MVPUniform mMVP;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
};

/// A colour times the "colorTex" texel at the mesh's own texture
/// coordinates, through the x-ray fade; white until set, the depth images on
/// units 1 and 2.
class UVXrayShader : public XrayShader {
public:
    explicit UVXrayShader(const vxGeom::Camera& camera) : XrayShader(camera, 1, 2, vxUtil::Color{1, 1, 1, 1}) {}

    /// Unit 0; the owner sets its image key.
    Sampler2DUniform mColorTex{"colorTex", 0};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    ShaderAttribute mUVs{vxGeom::PointMesh::UVsName, "uvs"};
};

}  // namespace akGR
