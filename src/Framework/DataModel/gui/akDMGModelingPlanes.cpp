/*
 * Keeps one reference plane for edits and turns it towards the camera. A modification of the
 * camera's object reaches onCameraModified, which passes camera attributes on to update. That
 * picks the coordinate plane facing the view, puts the current point back in and calls setPlane,
 * which rebuilds the in-plane axes and signals.
 */
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDModification.h"
#include "Framework/DataModel/defn/akDMDObject.h"

#include <cmath>

namespace akDMG {

ModelingPlanes::ModelingPlanes()
{
    mPlane.mOrigin = vxLinear::Point(0, 0, 0);
    mPlane.mNormal = vxLinear::Normal(1, 0, 0);
    mPlane.mU = vxLinear::Vector(0, 1, 0);
    mPlane.mV = vxLinear::Vector(0, 0, 1);
}

void ModelingPlanes::setPlane(const vxLinear::Plane& plane)
{
    mPlane.mOrigin = plane.mOrigin;
    mPlane.mNormal = plane.mNormal;
    // The incoming plane brings no in-plane axes, so u is just some orthogonal vector; callers
    // cannot count on its direction.
    mPlane.mU = plane.mNormal.asVector().orthogonalVector();
    mPlane.mV = cross(plane.mNormal, mPlane.mU);
    sigChanged.send(*this);
}

void ModelingPlanes::setVisibility(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    sigChanged.send(*this);
}

vxLinear::Plane viewBasedDominantModelingPlane(const vxGeom::Camera& camera)
{
    const vxLinear::Normal view = camera.getViewVector();
    const vxLinear::Normal axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int best = 0;
    // Absolute values make opposite views equal: for a view of (0.6, 0, -0.8), z wins with 0.8
    // against 0.6.
    for (int axis = 1; axis < 3; ++axis)
        if (std::abs(dot(view, axes[axis])) > std::abs(dot(view, axes[best])))
            best = axis;
    return vxLinear::Plane(vxLinear::Point(0, 0, 0), axes[best]);
}

ModelingPlanesFromView::ModelingPlanesFromView(ModelingPlanes& planes, akDMD::Camera& camera) : mPlanes(&planes)
{
    camera.owner()->sigModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Modification&, ModelingPlanesFromView>(
            this, &ModelingPlanesFromView::onCameraModified),
        mClient);
    update(camera);
}

void ModelingPlanesFromView::onCameraModified(const akDMD::Modification& modification)
{
    // Modifications of the object's other attributes arrive here too; the cast drops them.
    if (const auto* camera = dynamic_cast<const akDMD::Camera*>(modification.getAttribute()))
        update(*camera);
}

void ModelingPlanesFromView::update(const akDMD::Camera& camera)
{
    vxLinear::Plane plane = viewBasedDominantModelingPlane(camera.get());
    // The dominant plane passes through the origin; without this line a camera move would pull the
    // user's plane back there.
    plane.mOrigin = mPlanes->getPlane().mOrigin;
    mPlanes->setPlane(plane);
}

}  // namespace akDMG
