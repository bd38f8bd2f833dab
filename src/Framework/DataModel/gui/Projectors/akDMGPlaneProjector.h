// akDMG::PlaneProjector, which projects onto a fixed plane, and
// akDMG::SupportingPlaneProjector, whose plane keeps the modelling plane's
// orientation through its own anchor.
#pragma once

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Root/vxReference.h"
#include "Framework/DataModel/gui/Projectors/akDMGProjector.h"

namespace akDMG {

/// Intersects the camera ray with its plane; a ray parallel to the plane
/// (|direction · normal| below vxLinear::perpendicular2Tol) gives the ray's
/// origin, the camera-side start of the ray. Plane changes are transacted.
class PlaneProjector : public Projector {
public:
    explicit PlaneProjector(const vxLinear::Plane& plane) : mPlane(plane) {}

    void setPlane(const vxLinear::Plane& plane);
    const vxLinear::Plane& getPlane() const { return mPlane; }

    void onTransact(akTXN::Serializer& s) override;
    void onTxnDestroyed() override;

protected:
    /// Without a camera, the plane's point.
    vxLinear::Point doProject(const vxLinear::Point2& point) const override;
    /// Moves the plane through the point, keeping its normal.
    void doUpdate(const vxLinear::Point& point) override;

private:
    vxLinear::Plane mPlane;
};

/// A plane projector whose plane takes the current modelling plane's normal
/// (the akDMG::ModelingPlanes of the call information) at every project,
/// through the projector's anchor.
class SupportingPlaneProjector : public PlaneProjector {
public:
    /// Null, with "HitTest" saying why, without a transaction manager.
    static vx::Reference<SupportingPlaneProjector> create();
    /// Starts on the modelling plane, or on z = 0 without one.
    SupportingPlaneProjector();

    void onTransact(akTXN::Serializer& s) override;

protected:
    /// Turns the plane to the modelling plane's normal (a transacted change)
    /// before it projects.
    vxLinear::Point doProject(const vxLinear::Point2& point) const override;
};

}  // namespace akDMG
