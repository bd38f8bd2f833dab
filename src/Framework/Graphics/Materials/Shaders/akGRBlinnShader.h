// akGR::BlinnShader, the lit material of an akMAT::Blinn with its optional
// colour, bump and reflection maps.
#pragma once

#include "Framework/Graphics/Materials/GLSL/akGRBlinnGLSL.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Materials/akMATBlinn.h"

namespace akGR {

/// Two fixed eye-space lights, Blinn specular with a Fresnel roll-off, and a
/// reflection map. Which maps the program uses is chosen from the material
/// when the key is made and kept; the uniform values are read from the
/// material on every setupUniforms, by name. The textures are bound by the
/// drawing code: bump map on unit 1, colour map on 2, reflection map on 3.
class BlinnShader : public Shader {
public:
    explicit BlinnShader(vx::Reference<const akMAT::Blinn> material) : mMaterial(std::move(material)) {}

    /// The maps the material selects now.
    static glsl::BlinnMaps selectMaps(const akMAT::Blinn& material);

protected:
    void onGenerateKey() const override;
    void onSetupProgramInputs() override;
    void onSetupUniforms(const vxGeom::Camera& camera, vxRen::DeviceContext& context) override;

private:
    vx::Reference<const akMAT::Blinn> mMaterial;
    mutable glsl::BlinnMaps mMaps;
    ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
    ShaderAttribute mNormals{vxGeom::PointMesh::NormalsName, "normals"};
};

}  // namespace akGR
