/*
 * Projects screen points by intersecting their world-space ray with a stored plane. Every change
 * of that plane calls transact() before writing, and onTransact serialises it. The supporting
 * variant refreshes the normal before each projection and then relies on the base class for the
 * intersection.
 */
#include "Framework/DataModel/gui/Projectors/akDMGPlaneProjector.h"

#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"

namespace akDMG {

void PlaneProjector::setPlane(const vxLinear::Plane& plane)
{
    // Comes before the assignment, while the old plane is still there to be recorded.
    transact();
    mPlane = plane;
}

vxLinear::Point PlaneProjector::doProject(const vxLinear::Point2& point) const
{
    vxLinear::Line ray;
    if (!getWorldSpaceRay(point, ray))
        return mPlane.mOrigin;
    bool parallel = false;
    return vxLinear::intersect(ray, mPlane, parallel, vxLinear::perpendicular2Tol);
}

void PlaneProjector::doUpdate(const vxLinear::Point& point)
{
    transact();
    mPlane.mOrigin = point;
}

void PlaneProjector::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Projector::onTransact(s);
    // The plane is the only state this class adds; another member changed under transact() would
    // need its own entry here.
    s.member(mPlane);
    s.doEnd(this);
}

void PlaneProjector::onTxnDestroyed()
{
    transact();
    Projector::onTxnDestroyed();
}

vx::Reference<SupportingPlaneProjector> SupportingPlaneProjector::create()
{
    if (!manager())
        return {};
    return vx::Reference<SupportingPlaneProjector>(new SupportingPlaneProjector);
}

SupportingPlaneProjector::SupportingPlaneProjector()
    : PlaneProjector(vxLinear::Plane(vxLinear::Point(0, 0, 0), vxLinear::Normal(0, 0, 1)))
{
    // Takes the modelling plane whole, origin included; later projections take over only its
    // normal.
    if (const ModelingPlanes* planes = akSupport::ci().get<ModelingPlanes>())
        setPlane(planes->getPlane());
}

vxLinear::Point SupportingPlaneProjector::doProject(const vxLinear::Point2& point) const
{
    if (const ModelingPlanes* planes = akSupport::ci().get<ModelingPlanes>()) {
        // The orientation follows the modelling plane from touch to touch;
        // recording it keeps undo exact.
        auto* self = const_cast<SupportingPlaneProjector*>(this);
        // With the anchor at (2, 0, 0) and a modelling normal of (1, 0, 0), the plane becomes x =
        // 2, wherever the modelling plane itself lies. The cast is needed because doProject is
        // const.
        self->setPlane(vxLinear::Plane(getPlane().mOrigin, planes->getPlane().mNormal));
    }
    return PlaneProjector::doProject(point);
}

void SupportingPlaneProjector::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    PlaneProjector::onTransact(s);
    s.doEnd(this);
}

}  // namespace akDMG
