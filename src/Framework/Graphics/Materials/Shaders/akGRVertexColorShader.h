// akGR::VertexColorShader, per-vertex colours.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// The "colours" array times "colorMult".
class VertexColorShader : public Shader {
protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    // Refilled from the state machine at each upload, so the item's matrices must be set there
    // first.
    MVPUniform mMVP;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    // No identifier is given, so the mesh array is found by name.
    ShaderAttribute mColours{vxGeom::PointMesh::ColoursName, "colours"};
};

}  // namespace akGR
