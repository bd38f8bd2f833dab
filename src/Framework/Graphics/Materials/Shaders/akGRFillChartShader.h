// akGR::FillChartShader, one colour over a whole sculpt-mesh chart in its
// texture space.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"

namespace akGR {

/// Draws a chart's triangles at their texture coordinates in "color". Alpha
/// only: replaces the covered texels' alpha and keeps their colour;
/// otherwise it blends as the scene it is drawn in does.
class FillChartShader : public Shader {
public:
    explicit FillChartShader(bool alphaOnly);

    UniformT<vxUtil::Color> mColor{"color", vxUtil::Color{0, 0, 0, 1}};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    ShaderAttribute mUVs{vxGeom::PointMesh::UVsName, "uvs"};
};

}  // namespace akGR
