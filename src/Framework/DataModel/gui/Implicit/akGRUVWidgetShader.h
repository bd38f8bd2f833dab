// akGR::UVWidgetShader, a textured widget of the skeleton manipulators.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// The "texture" texel at the texture coordinates moved by the texture
/// matrix, times "color" and "colorMult"; fully transparent results are
/// discarded, so they leave no depth behind.
class UVWidgetShader : public Shader {
public:
    /// White until set.
    UniformT<vxUtil::Color> mColor{"color", vxUtil::Color{1, 1, 1, 1}};
    /// Unit 0; the owner sets its key.
    Sampler2DUniform mTexture{"texture", 0};

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;

private:
    MVPUniform mMVP;
    TextureMatrixUniform mTextureMatrix;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    ShaderAttribute mUVs{vxGeom::PointMesh::UVsName, "uvs"};
};

}  // namespace akGR
