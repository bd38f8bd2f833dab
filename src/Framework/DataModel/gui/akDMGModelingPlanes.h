// akDMG::ModelingPlanes, the document's reference plane for edits in 3D, and
// akDMG::ModelingPlanesFromView, which turns it to face the view.
#pragma once

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace vxGeom {
class Camera;
}
namespace akDMD {
class Camera;
class Modification;
}  // namespace akDMD

namespace akDMG {

/// The plane on which the skeleton tools move joints: a point, a unit normal
/// and two in-plane axes. It starts as the symmetry plane x = 0 (u along y,
/// v along z), visible. Owned by the document, registered in its call
/// information under this type. Main thread only.
class ModelingPlanes {
public:
    ModelingPlanes();
    ModelingPlanes(const ModelingPlanes&) = delete;
    ModelingPlanes& operator=(const ModelingPlanes&) = delete;

    /// Sent with the planes by every setPlane and by a change of visibility.
    vxRTB::SignalArg<ModelingPlanes&> sigChanged;

    /// Keeps the point and normal (which must not be zero), derives u
    /// orthogonal to it and v = normal × u, and signals, also when the plane
    /// is unchanged.
    void setPlane(const vxLinear::Plane& plane);
    vxLinear::Plane getPlane() const { return vxLinear::Plane(mPlane); }
    const vxLinear::ParamPlane& getParamPlane() const { return mPlane; }

    /// Signals only when the flag changes.
    void setVisibility(bool visible);
    bool isVisible() const { return mVisible; }

private:
    vxLinear::ParamPlane mPlane;
    bool mVisible = true;
};

/// The plane through the origin whose normal is the positive coordinate axis
/// most parallel to the camera's view; ties keep the earlier axis (x, y, z).
vxLinear::Plane viewBasedDominantModelingPlane(const vxGeom::Camera& camera);

/// Turns the modelling plane, keeping its point, to the coordinate plane
/// that faces the document camera most, whenever the camera's object is
/// modified. Owned by the document, registered in its call information.
class ModelingPlanesFromView {
public:
    /// Follows the camera's object and turns the planes once at once.
    ModelingPlanesFromView(ModelingPlanes& planes, akDMD::Camera& camera);
    ModelingPlanesFromView(const ModelingPlanesFromView&) = delete;
    ModelingPlanesFromView& operator=(const ModelingPlanesFromView&) = delete;

    void update(const akDMD::Camera& camera);

private:
    void onCameraModified(const akDMD::Modification& modification);

    vxRTB::SignalClient mClient;
    ModelingPlanes* mPlanes;
};

}  // namespace akDMG
