// akGR::GroundPlaneShader, the photo room's ground plane as shadow only.
#pragma once

#include "Framework/Graphics/Materials/Shaders/akGRLightShadowUniforms.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// Black whose alpha is the sum of the three lights' shadows (each times
/// its shadow factor), at most the strongest factor plus 0.01, blended over
/// what lies behind (one, one minus source alpha). The plane's vertices are
/// in world coordinates; depths beyond a light's range count as its far
/// end. Culls back faces.
class GroundPlaneShader : public Shader {
public:
    GroundPlaneShader();

    /// Lights 1 to 3 at indices 0 to 2.
    LightShadowUniforms mLights[3] = {LightShadowUniforms(1), LightShadowUniforms(2), LightShadowUniforms(3)};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVPUniform mMVP;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
};

}  // namespace akGR
