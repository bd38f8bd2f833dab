// akGR::BlurShader, a box blur of the two moments of a variance map along
// one direction.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// Averages the red and green channels of int(blurSize) samples of "source",
/// one texel apart along (dirx, diry) and centred on the fragment; blue and
/// alpha are written 0. Depth is neither tested nor written. The owner sets
/// the sampler, direction, frame size and tap count before each pass.
class BlurShader : public Shader {
public:
    BlurShader();

    /// Unit 0.
    Sampler2DUniform mSource{"source", 0};
    UniformT<float> mDirX{"dirx", 1.0f};
    UniformT<float> mDirY{"diry", 0.0f};
    /// Texels across the target, along the direction.
    UniformT<float> mFrameSize{"frameSize", 1024.0f};
    UniformT<float> mBlurSize{"blurSize", 8.0f};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVPUniform mMVP;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    ShaderAttribute mUVs{vxGeom::PointMesh::UVsName, "uvs"};
};

}  // namespace akGR
