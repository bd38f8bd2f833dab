// akUI::CameraControls, the mathematics of the camera gestures, and the
// views computed from the scene.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Events/akEVPoint.h"

namespace akUI {

/// Made at the start of a gesture from the document camera: each new finger
/// position gives its working camera a new world-to-eye, measured from the
/// start (never from the previous step), which applyToDataModel copies into
/// the document's camera. One finger tumbles about the point of interest;
/// two pan, pinch-zoom and twist together, the twist and the zoom distance
/// smoothed over the last four samples. The world's up axis is +Z; angles
/// in radians; points are event pixels. Main thread only.
class CameraControls {
public:
    enum Type { Tumble = 0, Pan = 1, Zoom = 2, PanZoom = 3, PanZoomTwist = 4 };

    CameraControls(Type type, const vxGeom::Camera& camera);

    /// The origin until set.
    void setPointOfInterest(const vxLinear::Point& point);
    void start(const akEV::Point& p) { start(p, p); }
    void start(const akEV::Point& p0, const akEV::Point& p1);
    /// Tumble, Pan and Zoom follow p0 only.
    void update(const akEV::Point& p) { update(p, p); }
    void update(const akEV::Point& p0, const akEV::Point& p1);
    void end(const akEV::Point& p) { update(p, p); }
    void end(const akEV::Point& p0, const akEV::Point& p1) { update(p0, p1); }
    /// Sets the document camera (akDMD::Camera of the call information) to
    /// the working camera under a camera modification.
    void applyToDataModel();

    const vxGeom::Camera& camera() const { return mCamera; }

    vxLinear::Vector getPanTranslation(const akEV::Point& a, const akEV::Point& b) const;
    /// The eye's offset from the point of interest.
    vxLinear::Vector getZoomTranslation(double amount) const;
    vxLinear::Vector getPanTranslationGeom(const akEV::Point& p, const vxLinear::Normal& normal) const;
    vxLinear::Vector getZoomTranslationGeom(const akEV::Point& p0, const akEV::Point& p1,
                                            const vxLinear::Normal& normal);

private:
    /// Up to four samples; smoothed() is their weighted mean, newest first.
    class SampleRing {
    public:
        void clear() { mNext = mCount = 0; }
        void add(double sample);
        double smoothed() const;

    private:
        double mSamples[4] = {};
        int mNext = 0;
        int mCount = 0;
    };

    void updateTumble(const akEV::Point& p);
    void updatePan(const akEV::Point& p);
    void updateZoom(const akEV::Point& p);
    void updatePanZoom(const akEV::Point& p0, const akEV::Point& p1);
    void updatePanZoomTwist(const akEV::Point& p0, const akEV::Point& p1);
    void viewportSize(double& width, double& height) const;
    // Keeps the current view direction and up vector, moves the eye.
    void moveEye(const vxLinear::Point& eye);

    Type mType;
    vxGeom::Camera mCamera;
    vxLinear::Point mPointOfInterest;
    vxLinear::Point mStartEye;
    vxLinear::Point mStartTarget;
    vxLinear::Vector mStartUp;
    vxLinear::Vector mStartRight;
    vxLinear::Vector mTumbleAxis;
    akEV::Point mStart0, mStart1, mStartMid;
    SampleRing mTwistHistory, mDistanceHistory;
};

/// The box of the draw items of the active scene that show the data model;
/// invalid without any.
vxGeom::BoundingBox sceneBoundingBox();
/// The centre of sceneBoundingBox(); the origin for an empty scene.
vxLinear::Point sceneCenter();
/// The eye distance at which a sphere of `radius` fits the view, times factor.
double radiusFitDistance(const vxGeom::Camera& camera, double radius, double factor);
/// From (1, 2.5, 4) at the origin, world Z up.
vxLinear::AffineMatrix computeHomeView();
/// A world-to-eye that frames the scene, or with `useSelection` and a
/// selection a box three times the selection's within the scene, from near
/// the document camera's line of sight, world Z up. The camera's own
/// world-to-eye for an empty scene. Only computes: the caller applies it.
vxLinear::AffineMatrix computeRecomposition(bool useSelection);
/// The world-to-eye that looks along `direction` at the centre of the
/// selection's box, or the scene's without a selection, from where a sphere
/// around the box fits the view (factor 1.1); up is world Z, or the document
/// camera's up turned with the view when the view looks along Z or that up
/// is Z or -Z. The home view when the box is empty.
vxLinear::AffineMatrix computeViewAndFit(const vxLinear::Normal& direction);

}  // namespace akUI
