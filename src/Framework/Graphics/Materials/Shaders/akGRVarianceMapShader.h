// akGR::VarianceMapShader, the two moments of a variance shadow map.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// Writes (d, d², 0, 0), d the fragment's linear depth from the camera it is
/// set up with: 0 at the near plane, 1 at the far plane.
class VarianceMapShader : public Shader {
protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVPUniform mMVP;
    MVUniform mMV;
    CameraNearClipUniform mNearClip;
    CameraClipRangeUniform mClipRange;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
};

}  // namespace akGR
