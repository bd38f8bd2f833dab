/*
 * Keeps a geometry camera as a document attribute: it sets up the default view, lets callers
 * replace the view or the whole camera inside a modification, and copies, writes and reads it. The
 * setters check for the open modification but record nothing for undo, since the attribute is not
 * transacted.
 */
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <cassert>

namespace akDMD {

// The up vector is z with its part along the view removed. Here view is (-1, -2.5, -4), view x z
// is (-2.5, 1, 0), and crossing that with view gives (-4, -10, 7.25), which is perpendicular to
// view and points upward. A view parallel to z would make the first product zero, so these points
// must not be changed to such a pair.
Camera::Camera(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner)
{
    const vxLinear::Point lookAt(0.0, 0.0, 0.0);
    const vxLinear::Point eye(1.0, 2.5, 4.0);
    const vxLinear::Vector view = lookAt - eye;
    const vxLinear::Vector z(0.0, 0.0, 1.0);
    const vxLinear::Normal up(vxLinear::cross(vxLinear::cross(view, z), view));
    mCamera.setWorldToEye(lookAt, eye, up);
    mCamera.setFrustum(vxGeom::AngleAspect());
}

void Camera::setWorldToEye(const vxLinear::Point& lookAt, const vxLinear::Point& eye, const vxLinear::Normal& up)
{
    assert(assertModCount());
    mCamera.setWorldToEye(lookAt, eye, up);
}

void Camera::setWorldToEye(const vxLinear::AffineMatrix& worldToEye)
{
    assert(assertModCount());
    mCamera.setWorldToEye(worldToEye);
}

void Camera::setCamera(const vxGeom::Camera& camera)
{
    assert(assertModCount());
    mCamera = camera;
}

// The constructor's default view is overwritten at once by the whole camera, frustum included.
Attribute* Camera::onClone(Creator& creator, CloneInfo& info) const
{
    Camera* clone = new Camera(creator, info.owner());
    clone->mCamera = mCamera;
    return clone;
}

void Camera::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }
    ioSubPacketScope sub(context);
    vxGeom::packetFile::writeCamera(context, mCamera);
}

void Camera::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }
    ioSubPacketScope sub(context);
    // Without a project reader the sub-packet is still entered and left, and the camera keeps its
    // default state.
    if (ReadInterface* dri = ReadInterface::find(ri))
        dri->geometry().readCamera(mCamera);
}

}  // namespace akDMD
