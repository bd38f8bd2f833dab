/*
 * Runs a shader over a whole framebuffer by drawing one rectangle of its exact size. A pixel
 * camera is built from the framebuffer's size, flat states and three matrices are pushed, the
 * rectangle is drawn between bind and unbind, and everything pushed is popped again.
 */
#include "Framework/Graphics/Utility/akGRImageProcess.h"

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDraw.h"

namespace akGR {

void imageProcess(vxRen::DeviceContext& context, vx::Reference<Shader> shader, const FBOKey& fbo)
{
    const vxRen::FBOInfo& info = fbo->info();
    const float w = float(info.width), h = float(info.height);
    vxGeom::Camera camera;
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    viewport.setSize(w, h);
    computeCamera2D(viewport, camera);
    setViewport(context, camera);

    vxRen::StateMachine& machine = *context.stateMachine();
    pushFlatStates(context);

    vxLinear::ProjMatrix projection;
    camera.getEyeToClip(projection);
    machine.matrixMode(vxRen::kProjection);
    machine.pushMatrix();
    machine.loadMatrix(projection);
    machine.matrixMode(vxRen::kTexture);
    machine.pushMatrix();
    machine.loadMatrix(vxLinear::AffineMatrix(1.0));
    machine.matrixMode(vxRen::kModelView);
    machine.pushMatrix();
    // The camera serves only for its projection and the shader's uniforms; with model-view at
    // identity, the rectangle's corners are already eye coordinates.
    machine.loadMatrix(vxLinear::AffineMatrix(1.0));

    // The rectangle matches the camera's frame: for 256 by 128 pixels it spans (0, 0) to (256,
    // 128) and fills the framebuffer.
    const vx::Reference<vxGeom::CompactMesh> rectangle = quadMesh(vxLinear::Range2d(0, 0, w, h), kCoordinatesUp);

    fbo->bind();
    machine.clearColorBuffer(vxUtil::Color{0, 0, 0, 0});
    // If the shader can't be enabled, the framebuffer is still cleared and the restoring below
    // still runs.
    if (shader->enable(context)) {
        const vx::list<vxRen::MeshAttribute>& attributes = shader->getAttributes(context);
        enableCompactMeshAttribs(*rectangle, attributes);
        shader->setupUniforms(camera, context);
        drawMesh(camera, *rectangle, true);
        shader->clearUniforms(context);
        disableCompactMeshAttribs(attributes);
        shader->disable(context);
    }
    fbo->unbind();

    popFlatStates(context);
    // Each matrix mode has its own stack, so it must be selected before its pop; ending on
    // model-view leaves that mode current.
    machine.matrixMode(vxRen::kProjection);
    machine.popMatrix();
    machine.matrixMode(vxRen::kTexture);
    machine.popMatrix();
    machine.matrixMode(vxRen::kModelView);
    machine.popMatrix();
}

}  // namespace akGR
