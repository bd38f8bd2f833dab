/*
 * Projects a material's image onto the scene with the help of a depth map seen from the projector.
 * preFrame brings the map up to date in a framebuffer that the device's cache holds by name;
 * enable then puts the image and the map on their texture units and fetches the program. For each
 * chunk or object, setupUniforms passes the matrices that take a vertex to the screen and into the
 * map. The map and the uniforms must use the same projector matrices, or the lookups would miss
 * the depths that were drawn.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRPlanarProjectionAlg.h"

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"
#include "Components/Render/gl/vxRenDeviceCaches.h"
#include "Components/Render/gl/vxRenShaderProgramCache.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Materials/GLSL/akGRPlanarProjectionGLSL.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShaderSource.h"
#include "Framework/Graphics/Materials/akGRShaderMappings.h"
#include "Framework/Graphics/Resources/akGRTextureKeyData.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Scene/akGRWorld.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Graphics/akGRShadedDrawContext.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

namespace {

const vxString::CString kPlanarVertexName("vp_planar_proj");
const vxString::CString kPlanarFragmentName("fp_planar_proj");
constexpr int kDepthMapSide = 1024;

class PlanarProjectionPass : public ContextPass {
public:
    explicit PlanarProjectionPass(const akMAT::PlanarProjection* material) : mMaterial(material)
    {
        if (material->getImage().hasData()) {
            mTexture = vxKRCache::Key<TextureKeyData>::create(material->getImage(), false);
        } else {
            akSupport::DebugPrint trace("PlanarProjectionPass", akSupport::kDebugGraphicsDraw);
            trace("a projection without an image draws nothing");
        }
        // The name depends on the material's address alone, so another pass over the same material
        // finds the same framebuffer.
        mFBOName.format("%p_depthMap", static_cast<const void*>(material));
    }

    void preFrame(vxRen::SceneContext* scene) override;
    /// A material without an image draws nothing.
    bool wantDraw() override { return mTexture.hasData(); }
    void enable() override;
    void disable() override;
    void preChunk(vxRen::DrawChunk&) override { setupUniforms(); }
    void preObject(vxRen::DrawChunk*, vxRen::DrawObject*, int) override { setupUniforms(); }
    void getAttributes(vxRen::DeviceContext&, vx::list<vxRen::MeshAttribute>& attributes) override
    {
        // Without a program, as before enable, the location is -1.
        const int location = mProgram ? mProgram->getAttributeLocation("vertices") : -1;
        attributes.push_back(vxRen::MeshAttribute(vxGeom::PointMesh::VerticesName, location, 0));
    }

    void setupUniforms();

private:
    vxRen::DeviceContext& device() const { return *mContext->deviceContext(); }
    // The projector as a camera over the framebuffer: the material's
    // projection, looking by the inverse of its world-to-eye matrix.
    vxGeom::Camera projector(const vxGL::FrameBufferObject& fbo) const;

    // Not owned: the algorithm's base class holds the reference, and the pass is destroyed before
    // it.
    const akMAT::PlanarProjection* mMaterial;
    // Set by enable and null again after disable; setupUniforms does nothing while it is null.
    vxGL::ShaderProgram* mProgram = nullptr;
    vxKRCache::Key<TextureKeyData> mTexture;
    vxString::IString mFBOName;
    // Whether this pass has given its two sources to the program cache, which it does at its first
    // enable with an image.
    bool mRegistered = false;
};

vxGeom::Camera PlanarProjectionPass::projector(const vxGL::FrameBufferObject& fbo) const
{
    vxGeom::Camera camera;
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    // The viewport covers the whole framebuffer, so the projector's frustum fills the map from
    // edge to edge.
    viewport.setSize(fbo.width(), fbo.height());
    camera.setViewport(viewport);
    vxGeom::EyeSpaceFrustum frustum;
    mMaterial->getCamera().getFrustum(frustum);
    camera.setFrustum(frustum);
    vxLinear::AffineMatrix worldToEye;
    mMaterial->getWorldToEye(worldToEye);
    // setupUniforms inverts the same matrix for "projv"; the two must stay alike for the map to
    // fit the lookups.
    worldToEye.invert();
    camera.setWorldToEye(worldToEye);
    return camera;
}

void PlanarProjectionPass::preFrame(vxRen::SceneContext* scene)
{
    auto* context = dynamic_cast<ShadedDrawContext*>(mContext);
    auto* sceneContext = dynamic_cast<SceneContext*>(scene);
    if (!context || !context->deviceContext())
        return;
    context->connectToMaterial(mMaterial);

    vxRen::FBOCache& cache = *device().fboCache();
    vxGL::FrameBufferObject* fbo = cache.getFBO(mFBOName);
    // Without a scene context of the framework's class the geometry counts as unchanged, and only
    // a missing framebuffer or a modified material causes a redraw.
    const bool sceneChanged = sceneContext && sceneContext->mGeometryChanged;
    if (fbo && !context->wasModified(mMaterial) && !sceneChanged)
        return;

    // The framebuffer goes back to the one bound before (which making one
    // changes), not to 0: a view may draw into a framebuffer of its own.
    GLint previous = 0;
    vx_glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!fbo) {
        fbo = new vxGL::FrameBufferObject(vxGL::FrameBufferObject::kColorTexture |
                                              vxGL::FrameBufferObject::kDepthStencilTexture,
                                          kDepthMapSide, kDepthMapSide, false, false);
        fbo->init();
        cache.setFBO(mFBOName, fbo);
        // Ties the framebuffer's name to the material, so that the map can be released along with
        // it.
        context->addResource(mMaterial, mFBOName);
    }
    fbo->enable();
    vxRen::StateMachine& machine = *device().stateMachine();
    // The blend and rasterizer states are pushed before they are changed and popped in reverse
    // order at the end, so each pop must keep its matching push.
    machine.pushState(vxRen::kBlendState);
    vxRen::BlendState replace;
    replace.blendFactors(vxRen::kOne, vxRen::kZero);
    machine.applySet(replace);
    // Only depth is wanted here, so colour writes are off while the map is drawn and are turned on
    // again afterwards.
    machine.setColorMask(false, false, false, false);
    // Depth 1.0 is the far end of the range, so where nothing is drawn the map shows no surface in
    // front.
    machine.clearDepthStencilBuffer(1, 1.0f, 0);
    machine.pushState(vxRen::kRasterizerState);
    vxRen::RasterizerState offset;
    // Pushes the stored depths slightly away from the projector, so that a lit surface does not
    // fall behind its own rounded depth. The shift is 1.1 times the polygon's depth slope plus 4
    // of the smallest depth steps: a slope of 0.01 gives 0.011 plus 4 steps.
    offset.enablePolygonOffset(1.1f, 4.0f);
    machine.applySet(offset);

    const vxGeom::Camera camera = projector(*fbo);
    setViewport(device(), camera);
    if (sceneContext && sceneContext->mWorld) {
        sceneContext->mWorld->render(camera, static_cast<DeviceContext*>(&device()), depthMapMapping,
                                     filterNonDataModel, true);
    } else {
        akSupport::DebugPrint trace("PlanarProjectionPass::preFrame", akSupport::kDebugGraphicsDraw);
        trace("no scene world: the depth map stays clear");
    }

    machine.popState(vxRen::kRasterizerState);
    machine.setColorMask(true, true, true, true);
    fbo->disable();
    vx_glBindFramebuffer(GL_FRAMEBUFFER, previous);
    machine.popState(vxRen::kBlendState);
}

void PlanarProjectionPass::enable()
{
    if (!mTexture.hasData())
        return;
    mTexture->enable();
    if (vxGL::FrameBufferObject* fbo = device().fboCache()->getFBO(mFBOName)) {
        // The depth map goes on unit 1, where the "depth" sampler reads it. Unit 0 is made active
        // again below, so that later texture calls do not land on the map's unit.
        vx_glActiveTexture(GL_TEXTURE1);
        fbo->useTexture(vxGL::FrameBufferObject::kDepthStencilTexture);
        // Nearest filtering makes a lookup return one stored depth, not a blend across the edge
        // between two surfaces.
        vx_glTexParameteri(fbo->getTextureTarget(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        vx_glTexParameteri(fbo->getTextureTarget(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        vx_glActiveTexture(GL_TEXTURE0);
    }
    vxRen::ShaderProgramCache& programs = *device().shaderProgramCache();
    if (!mRegistered) {
        programs.usingCodeFragment(vxGL::ShaderObject::kVertex, kPlanarVertexName,
                                   shaderSource(glsl::kPlanarProjectionVertex));
        programs.usingCodeFragment(vxGL::ShaderObject::kFragment, kPlanarFragmentName,
                                   shaderSource(glsl::kPlanarProjectionFragment));
        mRegistered = true;
    }
    // Fetched at each enable, after the sources are registered under the two names it is looked up
    // by.
    mProgram = programs.getProgram({kPlanarVertexName, kPlanarFragmentName});
    if (mProgram)
        mProgram->enable();
}

void PlanarProjectionPass::disable()
{
    if (mTexture.hasData())
        mTexture->disable();
    if (mProgram)
        mProgram->disable();
    mProgram = nullptr;
}

void PlanarProjectionPass::setupUniforms()
{
    if (!mProgram)
        return;
    vxRen::StateMachine& machine = *device().stateMachine();
    vxLinear::ProjMatrix projection;
    vxLinear::AffineMatrix modelView;
    // Read anew on each call, so that "mvp" follows the matrices in force for the current chunk or
    // object.
    machine.getProjectionMatrix(projection);
    machine.getModelViewMatrix(modelView);

    vxLinear::AffineMatrix eyeToWorld;
    mMaterial->getWorldToEye(eyeToWorld);
    eyeToWorld.invert();
    vxLinear::ProjMatrix eyeToClip;
    mMaterial->getEyeToClip(eyeToClip);
    // Clip space's -1..1 to the depth map's 0..1 on every axis.
    vxLinear::AffineMatrix bias(0.5);
    // Halving and then adding 0.5 takes -1 to 0, 0 to 0.5 and 1 to 1. The offset sits in row 3
    // because vectors multiply from the left here, which is also why the products below name the
    // first step first.
    bias.m[3][0] = bias.m[3][1] = bias.m[3][2] = 0.5;

    mProgram->setUniform("color", 0);
    mProgram->setUniform("depth", 1);
    mProgram->setUniform("mvp", vxLinear::ProjMatrixFlt(vxLinear::ProjMatrix(modelView) * projection));
    mProgram->setUniform("projv", vxLinear::ProjMatrixFlt(eyeToWorld));
    mProgram->setUniform("projpn", vxLinear::ProjMatrixFlt(eyeToClip * vxLinear::ProjMatrix(bias)));
}

}  // namespace

// The pass gets a bare pointer and the base its own copy of the reference; both are taken before
// the move into mProjection empties the argument.
PlanarProjectionAlg::PlanarProjectionAlg(vx::Reference<const akMAT::PlanarProjection> material)
    : SinglePassShadingAlg(material, new PlanarProjectionPass(material.get())), mProjection(std::move(material))
{
    mName = "PlanarProjectionAlg";
}

}  // namespace akGR
