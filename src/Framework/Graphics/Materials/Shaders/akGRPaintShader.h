// akGR::PaintShader, a brush stamp blended into a sculpt-mesh chart in the
// chart's own texture space.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"

namespace akGR {

/// Draws a chart's triangles at their texture coordinates, so that what it
/// outputs lands on the chart's texels. Each texel shows the brush image
/// projected through "WorldToTexture" (a mesh point to [-1, 1] over the
/// image), faded by the mask's alpha along its vertical centre line (centre
/// at distance 0 from "intersectPt", v = 1 at the stamp radius) and by
/// "strength"; texels outside the image or the radius get nothing. Blends
/// one over one minus source alpha: a premultiplied "over".
class PaintShader : public Shader {
public:
    PaintShader();

    /// Whether a brush image can be mipmapped: square with a power-of-two
    /// side.
    static bool useMipmapping(const akRES::ImageKey& image);

    /// Unit 0: the brush colour image.
    Sampler2DUniform mTextureSampler{"textureSampler", 0};
    /// Unit 1: the fall-off mask.
    Sampler2DUniform mMaskSampler{"maskSampler", 1};
    /// A mesh point to the brush's clip space.
    UniformT<vxLinear::ProjMatrix> mWorldToTexture{"WorldToTexture", vxLinear::ProjMatrix::Identity};
    UniformT<float> mStrength{"strength", 1.0f};
    /// 1 over the stamp radius, in the mesh's units.
    UniformT<float> mInvRadius{"invradius", 1.0f};
    /// The stamp centre on the surface, in the mesh's coordinates.
    UniformT<vxLinear::PointFlt> mIntersectPt{"intersectPt", vxLinear::PointFlt::origin};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    ShaderAttribute mUVs{vxGeom::PointMesh::UVsName, "uvs"};
};

}  // namespace akGR
