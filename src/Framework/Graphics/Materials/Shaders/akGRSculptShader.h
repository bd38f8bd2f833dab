// akGR::SculptShader, the sculpt mesh's chart texture in the modelling view.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// "texture" at the mesh's texture coordinates, lit by a head light along
/// the eye's z axis without shadows; faces turned away from the eye are
/// black. Culls back faces (counter-clockwise front).
class SculptShader : public Shader {
public:
    SculptShader();

    /// Unit 0: the chart's texture, bound by the sculpt draw policy.
    Sampler2DUniform mTexture;

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVNormalUniform mNormalMatrix;
    MVPUniform mMVP;
    // The GLSL inputs carry the names of the mesh arrays they read.
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, vxGeom::PointMesh::VerticesName};
    ShaderAttribute mNormals{vxGeom::PointMesh::NormalsName, vxGeom::PointMesh::NormalsName};
    ShaderAttribute mUVs{vxGeom::PointMesh::UVsName, vxGeom::PointMesh::UVsName};
};

/// Face culling on, back faces, counter-clockwise front faces: the render
/// state of the sculpt mesh's shaders.
void cullBackFaces(vxRen::RasterizerState& state);

}  // namespace akGR
