/*
 * Renders an akMAT::Blinn material with a program built for just the maps that material uses.
 * selectMaps picks the maps, onGenerateKey stores the choice in mMaps and takes the matching
 * sources, and onSetupUniforms later reads mMaps to decide which map uniforms to set. The key
 * therefore has to be generated before uniforms are set up. Matrices come from the context's state
 * machine and the camera, the other values mostly from the material at each call.
 */
#include "Framework/Graphics/Materials/Shaders/akGRBlinnShader.h"

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"

namespace akGR {

// A map needs image data, and colour and bump also need the texture flag and an amount above 0: a
// colour mix of 0 drops the colour map even when a texture is loaded. Reflection ignores the flag.
glsl::BlinnMaps BlinnShader::selectMaps(const akMAT::Blinn& material)
{
    glsl::BlinnMaps maps;
    const bool textured = material.getTextureFlag();
    maps.color = material.getTexture().hasData() && textured && material.getColorMix() > 0;
    maps.bump = material.getBumpMap().hasData() && textured && material.getBumpAMult() > 0;
    maps.reflection = material.getReflection().hasData();
    return maps;
}

void BlinnShader::onGenerateKey() const
{
    mMaps = selectMaps(*mMaterial);
    addShaderObject(ShaderObjectKeyData::kVertex, glsl::blinnVertex(mMaps));
    addShaderObject(ShaderObjectKeyData::kFragment, glsl::blinnFragment(mMaps));
}

void BlinnShader::onSetupProgramInputs()
{
    addAttribute(&mVertices);
    addAttribute(&mNormals);
}

void BlinnShader::onSetupUniforms(const vxGeom::Camera& camera, vxRen::DeviceContext& context)
{
    vxGL::ShaderProgram& program = *resource()->program();
    const akMAT::Blinn& m = *mMaterial;
    vxRen::StateMachine& machine = *context.stateMachine();
    vxLinear::ProjMatrix projection;
    machine.getProjectionMatrix(projection);
    vxLinear::AffineMatrix modelView, eyeToWorld;
    machine.getModelViewMatrix(modelView);
    camera.getEyeToWorld(eyeToWorld);
    const vxLinear::ProjMatrixFlt world(eyeToWorld);

    vxUtil::Color diffuse = m.getDiffuseColor();
    // This changes a local copy, so the material keeps its own alpha; 0.5 in the material and 0.5
    // in the multiplier give 0.25.
    diffuse.alpha *= mColorMult.mValue.alpha;
    program.setUniform("diffuse", diffuse);
    program.setUniform("colormix", float(m.getColorMix()));
    program.setUniform("ModelViewProjMatrix",
                       vxLinear::ProjMatrixFlt(vxLinear::ProjMatrix(modelView) * projection));
    program.setUniform("ModelViewMatrix", vxLinear::ProjMatrixFlt(modelView));
    program.setUniform("NormalMatrix", normalMatrix(modelView));
    if (mMaps.color) {
        program.setUniform("TextureMatrix", world);
        program.setUniform("colormap", 2);
    }
    program.setUniform("specular", m.getSpecularColor());
    program.setUniform("gloss", float(m.getGloss()));
    program.setUniform("specularity", float(m.getSpecularity()));
    program.setUniform("rolloff", float(1 - m.getSpecRolloff()));
    const double e = m.getEccentricity();
    // An eccentricity of 0.5 gives 1 / (0.25 - 1), about -1.33; the value must differ from 1,
    // where the divisor is 0.
    program.setUniform("eccentricity", float(1 / (e * e - 1)));
    if (mMaps.reflection) {
        program.setUniform("reflectivity", float(m.getReflectivity()));
        program.setUniform("refMatrix", world);
        program.setUniform("refmap", 3);
    }
    if (mMaps.bump) {
        program.setUniform("BumpMatrix", world);
        program.setUniform("amult", float(m.getBumpAMult()));
        program.setUniform("texwidth", m.getBumpMap()->xSize());
        program.setUniform("bumpmap", 1);
    }
}

}  // namespace akGR
