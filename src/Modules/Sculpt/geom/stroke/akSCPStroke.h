// akSCP::Stroke, the base of every brush stroke over a sculpt mesh: from raw
// touch samples to stamps on the stroke-start surface, mirrored when
// symmetry is on.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilProgressiveElimination.h"
#include "Components/Geometry/alg/ballistic/vxGeomSmoothInterpolate2D.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushParams.h"

#include <vector>

namespace akSCP {

class Mesh;

/// One touch: addEvent per input sample, then finish. Every surface query is
/// made against the snapshot taken at construction, so stamps land on the
/// surface as the stroke found it, not on the one it is deforming. What a
/// stamp does is the subclass's business.
class Stroke {
public:
    /// One candidate stamp, reused for every stamp of the stroke: the last
    /// stamp and the anchor carry over from event to event, the rest is
    /// overwritten per candidate.
    struct Stamp {
        vxGeom::Camera mCamera;
        vxLinear::Point2 mScreenPoint;
        /// The surface point under the screen point, or for a Restart stroke
        /// after its first stamp the dragged point.
        vxLinear::Point mPosition;
        vxLinear::Normal mNormal;
        vxLinear::Point mLastStampPosition;
        bool mHasLastStamp = false;
        vxLinear::PointFlt mAnchor;
        bool mAnchorSet = false;
        /// The hit vertex; none after a miss.
        GlobalIndex mIndex;
        /// The neighbourhood, sorted by chart, then index.
        vx::vector<GlobalIndex> mVertices;
        /// The vertices next to the neighbourhood and outside it, sorted so.
        vx::vector<GlobalIndex> mRim;
        /// For the subclass.
        vx::vector<GlobalIndex> mNormalVertices;
    };

    /// Takes the snapshot now; the mesh must have its compact index. A brush
    /// of no size places no stamps.
    Stroke(Mesh& mesh, const BrushParams& params);
    virtual ~Stroke();

    Stroke(const Stroke&) = delete;
    Stroke& operator=(const Stroke&) = delete;

    /// At most once, before the first event.
    void setSymmetry(const vxLinear::Plane& plane);
    /// One input sample; ignored when the point is outside the viewport.
    void addEvent(const vxGeom::Camera& camera, const vxLinear::Point2& point);
    void finish();

    /// Screen points at equal world steps along the surface path of `points`,
    /// continuing the path of earlier calls, appended to `out`; a miss ends the
    /// path and the next hit starts a new one. A brush whose step is not
    /// positive gets none.
    void resampleInput(const vxGeom::Camera& camera, const vx::vector<vxLinear::Point2>& points,
                       vx::vector<vxLinear::Point2>& out);
    /// Whether the candidate is due, gathering its vertices if so.
    bool stampProgressive(Stamp& stamp) const;
    bool stampRestart(Stamp& stamp) const;

protected:
    virtual void onBeginStamping() = 0;
    virtual void onApplyBrush(Stamp& stamp) = 0;
    virtual void onApplyBrushSymmetric(Stamp& primary, Stamp& mirrored);
    virtual void onEndStamping() = 0;
    virtual void onFinish() = 0;

    Mesh& mMesh;
    BrushParams mParams;
    GeometrySnapshot mSnapshot;
    vxLinear::Plane mSymmetryPlane;
    vxLinear::AffineMatrix mMirrorMatrix;
    bool mSymmetric = false;
    Stamp mPrimaryStamp;
    Stamp mMirroredStamp;

private:
    bool accept(Stamp& stamp) const;
    void gatherVertices(Stamp& stamp) const;
    // The event's screen points from the smoother's output.
    void smoothInput(const vxGeom::Camera& camera, const vxLinear::Point2& point);
    // The mirrored screen points and their hits.
    void mirrorPoints(const vxGeom::Camera& camera);

    vx::Reference<vxGeom::SmoothInterpolate2D> mSmoother;
    vxLinear::Point mLastPoint;
    float mDistanceTravelled = 0.0f;
    float mNextStampDistance = 0.0f;
    // Mutable: every search of the stroke shares them, the const stamp tests too.
    mutable vxUtil::ProgressiveElimination mMarks;

    // Per-event lists, kept to reuse their storage.
    vx::vector<vxLinear::Point2> mSmoothed;
    vx::vector<vxLinear::Point2> mPoints;
    vx::vector<vxLinear::Point2> mMirroredPoints;
    std::vector<bool> mMirrorProjected;
    vx::vector<vxLinear::Point> mPositions;
    vx::vector<vxLinear::Normal> mNormals;
    vx::vector<GlobalIndex> mIndices;
    vx::vector<vxLinear::Point> mMirroredPositions;
    vx::vector<vxLinear::Normal> mMirroredNormals;
    vx::vector<GlobalIndex> mMirroredIndices;
};

}  // namespace akSCP
