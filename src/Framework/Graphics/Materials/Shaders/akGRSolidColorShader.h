// akGR::SolidColorShader, one flat colour.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// "color" times "colorMult".
class SolidColorShader : public Shader {
public:
    /// Red until set.
    UniformT<vxUtil::Color> mColor{"color", vxUtil::Color{1, 0, 0, 1}};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVPUniform mMVP;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
};

}  // namespace akGR
