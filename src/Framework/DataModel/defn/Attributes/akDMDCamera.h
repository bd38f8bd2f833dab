// akDMD::Camera, the attribute of the document's camera object: the view
// the document is seen through.
#pragma once

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"

namespace akDMD {

/// Saved with the project but not undone: isTransacted() is false, so a
/// modification neither records the camera nor counts in a snapshot, and
/// undo never moves the view.
///
/// A new camera looks from (1, 2.5, 4) at the origin with z up as near the
/// screen's up as the view allows, through the default frustum (angle of
/// view 55 degrees, aspect 1, near 1, far 100).
class Camera : public Attribute {
public:
    static Camera* create(Creator& creator, akDMD::Object* owner) { return new Camera(creator, owner); }
    /// A default camera until readPF.
    explicit Camera(akPF::ReadInterface& ri) : Attribute(ri) {}

    const vxGeom::Camera& get() const { return mCamera; }
    /// For state that listeners are not told of: the viewport and frustum
    /// frame when the view is resized, near and far planes.
    vxGeom::Camera& modifyCameraDirectly() { return mCamera; }

    // Inside an open TypedMod<Camera>.
    void setWorldToEye(const vxLinear::Point& lookAt, const vxLinear::Point& eye, const vxLinear::Normal& up);
    void setWorldToEye(const vxLinear::AffineMatrix& worldToEye);
    void setCamera(const vxGeom::Camera& camera);

    /// Sub-packet 1 the attribute's output, sub-packet 2 the camera.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    Attribute* onClone(Creator& creator, CloneInfo& info) const override;
    bool isTransacted() const override { return false; }

private:
    Camera(Creator& creator, akDMD::Object* owner);

    vxGeom::Camera mCamera;
};

}  // namespace akDMD
