// akGR::BackgroundShader, the view's background from a colour ramp, and the
// default ramp.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"
#include "Framework/Materials/akMATRamp.h"

namespace akGR {

/// The ramp sampled by the view direction's elevation: straight down at 0,
/// the horizon at 0.5, straight up at 1 (world z up). The background
/// geometry is given in world coordinates; depth is neither tested nor
/// written.
class BackgroundShader : public Shader {
public:
    /// Renders the ramp into a 1024-sample image once, for unit 0.
    explicit BackgroundShader(vx::Reference<akMAT::Ramp> ramp);

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    vx::Reference<akMAT::Ramp> mRamp;
    akRES::ImageKey mRampImage;
    MVPUniform mMVP;
    CameraPositionWorldUniform mCameraPosition;
    Sampler2DUniform mColorRamp{"colorRamp", 0};
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
};

/// Dark grey, darkest at the horizon: (58, 58, 60), (20, 21, 21) and
/// (61, 62, 66) out of 255 at 0, 0.5 and 1.
vx::Reference<akMAT::Ramp> defaultBackgroundRamp();

}  // namespace akGR
