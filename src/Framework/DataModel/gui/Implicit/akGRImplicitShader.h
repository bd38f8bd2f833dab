// akGR::ImplicitShader, the implicit body's surface.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// One colour lit from the viewer, on both sides alike; opaque. Culls back
/// faces (counter-clockwise fronts).
class ImplicitShader : public Shader {
public:
    ImplicitShader();

    /// Red until set.
    UniformT<vxUtil::Color> mColor{"color", vxUtil::Color{1, 0, 0, 1}};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVNormalUniform mNormalMatrix;
    MVPUniform mMVP;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    ShaderAttribute mNormals{vxGeom::PointMesh::NormalsName, "normals"};
};

}  // namespace akGR
