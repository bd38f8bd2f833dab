// akGR::RenderShader, the sculpt mesh's chart texture in the photo room.
#pragma once

#include "Framework/Graphics/Materials/Shaders/akGRLightShadowUniforms.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// "texture" at the mesh's texture coordinates lit by three directional
/// lights, each through its variance shadow map weakened by its shadow
/// factor, plus 0.2 of the texture as ambient light. Normals and light
/// directions are taken in the mesh's coordinates. Culls back faces.
class RenderShader : public Shader {
public:
    RenderShader();

    /// Unit 0: the chart's texture.
    Sampler2DUniform mTexture{"texture", 0};
    /// Lights 1 to 3 at indices 0 to 2.
    LightShadowUniforms mLights[3] = {LightShadowUniforms(1), LightShadowUniforms(2), LightShadowUniforms(3)};
    /// Unit x, y and z axes until set.
    UniformT<vxLinear::Normal> mDirections[3] = {{"ldir1", vxLinear::Normal::x},
                                                 {"ldir2", vxLinear::Normal::y},
                                                 {"ldir3", vxLinear::Normal::z}};
    /// Red, green and blue until set.
    UniformT<vxUtil::Color> mColors[3] = {{"lcol1", vxUtil::Color{1, 0, 0, 1}},
                                          {"lcol2", vxUtil::Color{0, 1, 0, 1}},
                                          {"lcol3", vxUtil::Color{0, 0, 1, 1}}};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVPUniform mMVP;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    ShaderAttribute mNormals{vxGeom::PointMesh::NormalsName, "normals"};
    ShaderAttribute mUVs{vxGeom::PointMesh::UVsName, "uvs"};
};

}  // namespace akGR
