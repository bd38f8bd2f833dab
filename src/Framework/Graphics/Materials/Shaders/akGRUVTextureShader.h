// akGR::UVTextureShader, a texture through the mesh's texture coordinates.
#pragma once

#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

namespace akGR {

/// The "texture" sample at the texture coordinates moved by the texture
/// matrix, times "color" and "colorMult". The owner gives the sampler its
/// key before drawing.
class UVTextureShader : public Shader {
public:
    /// White until set.
    UniformT<vxUtil::Color> mColor{"color", vxUtil::Color{1, 1, 1, 1}};
    /// Unit 0.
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
