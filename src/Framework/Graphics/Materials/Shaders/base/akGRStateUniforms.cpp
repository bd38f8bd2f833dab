/*
 * Refreshes a program's standard inputs just before they are uploaded. Each constructor gives the
 * GLSL name and a starting value, and each update overwrites that value. The matrix uniforms
 * ignore the camera argument and read the state machine, so its matrices must be set for the item
 * beforehand; the camera uniforms read only the camera they are passed.
 */
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenStateMachine.h"

namespace akGR {

namespace {

vxLinear::AffineMatrix modelView(vxRen::DeviceContext& context)
{
    vxLinear::AffineMatrix m;
    context.stateMachine()->getModelViewMatrix(m);
    return m;
}

vxGeom::EyeSpaceFrustum frustum(const vxGeom::Camera& camera)
{
    vxGeom::EyeSpaceFrustum f;
    camera.getFrustum(f);
    return f;
}

// Shaders are made per item at every emission of their owner (a sculpt mesh
// makes one per chart): each uniform copies a name made once, not a temporary.
const vxString::CString& mvpName()
{
    static const vxString::CString name("ModelViewProjMatrix");
    return name;
}

const vxString::CString& mvNormalName()
{
    static const vxString::CString name("ModelViewNormalMatrix");
    return name;
}

}  // namespace

// A scale of (2, 1, 1) gives (0.5, 1, 1), which keeps normals at right angles to a stretched
// surface. Their length may change, so unit normals do not stay unit.
vxLinear::ProjMatrixFlt normalMatrix(const vxLinear::AffineMatrix& m)
{
    bool ok = false;
    vxLinear::AffineMatrix normal = m.normalMatrix(ok);
    // A singular model-view gives a meaningless normal matrix all the same.
    return vxLinear::ProjMatrixFlt(normal);
}

MVUniform::MVUniform() : UniformT("ModelViewMatrix", vxLinear::ProjMatrixFlt::Identity) {}

void MVUniform::update(const vxGeom::Camera&, vxRen::DeviceContext& context)
{
    mValue = vxLinear::ProjMatrixFlt(modelView(context));
}

MVPUniform::MVPUniform() : UniformT(mvpName(), vxLinear::ProjMatrixFlt::Identity) {}

void MVPUniform::update(const vxGeom::Camera&, vxRen::DeviceContext& context)
{
    vxLinear::ProjMatrix projection;
    context.stateMachine()->getProjectionMatrix(projection);
    // Narrowing to float comes last, so large translations that cancel between the two matrices do
    // not lose their digits first.
    mValue = vxLinear::ProjMatrixFlt(vxLinear::ProjMatrix(modelView(context)) * projection);
}

MVNormalUniform::MVNormalUniform() : UniformT(mvNormalName(), vxLinear::ProjMatrixFlt::Identity) {}

void MVNormalUniform::update(const vxGeom::Camera&, vxRen::DeviceContext& context)
{
    mValue = normalMatrix(modelView(context));
}

TextureMatrixUniform::TextureMatrixUniform() : UniformT("TextureMatrix", vxLinear::ProjMatrixFlt::Identity) {}

void TextureMatrixUniform::update(const vxGeom::Camera&, vxRen::DeviceContext& context)
{
    vxLinear::AffineMatrixFlt texture;
    context.stateMachine()->getTextureMatrixFlt(texture);
    // Widened from affine to 4 by 4, the one matrix shape these uniforms hold.
    mValue = vxLinear::ProjMatrixFlt(texture);
}

CameraPositionWorldUniform::CameraPositionWorldUniform() : UniformT("camPosInWorld", vxLinear::Point()) {}

void CameraPositionWorldUniform::update(const vxGeom::Camera& camera, vxRen::DeviceContext&)
{
    camera.getEyeLocation(mValue);
}

// The starting value lasts only until the first update.
CameraNearClipUniform::CameraNearClipUniform() : UniformT("NearClip", 0.01f) {}

void CameraNearClipUniform::update(const vxGeom::Camera& camera, vxRen::DeviceContext&)
{
    mValue = float(frustum(camera).getNearDist());
}

CameraClipRangeUniform::CameraClipRangeUniform() : UniformT("ClipRange", 1.0f) {}

void CameraClipRangeUniform::update(const vxGeom::Camera& camera, vxRen::DeviceContext&)
{
    const vxGeom::EyeSpaceFrustum f = frustum(camera);
    // Near 2 and far 10 give 8, so a depth of 6 lies at (6 - 2) / 8 = 0.5 of the range. Near and
    // far must differ for a shader to divide by it.
    mValue = float(f.getFarDist() - f.getNearDist());
}

}  // namespace akGR
