// akGR::LambertShader, diffuse light in one colour.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// "diffuse" lit by two fixed eye-space lights, times "colorMult"; back
/// faces are lit with their normal reversed.
class LambertShader : public Shader {
public:
    /// Red until set.
    UniformT<vxUtil::Color> mDiffuse{"diffuse", vxUtil::Color{1, 0, 0, 1}};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVPUniform mMVP;
    MVNormalUniform mNormalMatrix;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    ShaderAttribute mNormals{vxGeom::PointMesh::NormalsName, "normals"};
};

}  // namespace akGR
