#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"

namespace akSCP {

namespace {

// How the input is smoothed: steps per sample, response and damping.
constexpr int kSmoothSteps = 6;
constexpr float kSmoothResponse = 0.9f;
constexpr float kSmoothDamping = 0.921f;

// Stamps closer than this fraction of the stamp step are dropped.
constexpr float kMinStampSpacing = 0.66f;

// Where on the view ray a screen point is taken to mirror it: any depth in
// the view volume would do, since the mirrored camera maps the reflection of
// the whole ray back onto one pixel.
constexpr double kMirrorDepth = 0.5;

void fill(Stroke::Stamp& stamp, const vxLinear::Point2& screenPoint, const vxLinear::Point& position,
          const vxLinear::Normal& normal, GlobalIndex index)
{
    stamp.mScreenPoint = screenPoint;
    stamp.mPosition = position;
    stamp.mNormal = normal;
    stamp.mIndex = index;
}

}  // namespace

Stroke::Stroke(Mesh& mesh, const BrushParams& params)
    : mMesh(mesh), mParams(params), mSnapshot(mesh), mMarks(mesh.mCompactIndex->mTotal)
{
    if (mParams.mSmoothStroke)
        mSmoother = new vxGeom::SmoothInterpolate2D(kSmoothSteps, kSmoothResponse, kSmoothDamping);
}

Stroke::~Stroke() = default;

void Stroke::setSymmetry(const vxLinear::Plane& plane)
{
    mSymmetryPlane = plane;
    mMirrorMatrix = vxLinear::AffineMatrix();
    mMirrorMatrix.mirror(plane);
    mSymmetric = true;
}

void Stroke::addEvent(const vxGeom::Camera& camera, const vxLinear::Point2& point)
{
    vxGeom::Viewport viewport;
    camera.getViewport(viewport);
    if (!viewport.contains(point))
        return;
    onBeginStamping();

    mPrimaryStamp.mCamera = camera;
    if (mSymmetric) {
        // The mirrored camera shows the reflection of a world point where the
        // primary camera shows the point itself.
        vxLinear::AffineMatrix worldToEye;
        camera.getWorldToEye(worldToEye);
        worldToEye.preMult(mMirrorMatrix);
        mMirroredStamp.mCamera = camera;
        mMirroredStamp.mCamera.setWorldToEye(worldToEye);
    }

    mPoints.clear();
    if (mSmoother)
        smoothInput(camera, point);
    else
        mPoints.push_back(point);
    intersect(mSnapshot, camera, mPoints, mPositions, mNormals, mIndices);

    if (mSymmetric)
        mirrorPoints(camera);

    for (int i = 0; i < mPoints.size(); ++i) {
        fill(mPrimaryStamp, mPoints[i], mPositions[i], mNormals[i], mIndices[i]);
        const bool primary = accept(mPrimaryStamp);
        if (!mSymmetric) {
            if (primary)
                onApplyBrush(mPrimaryStamp);
            continue;
        }
        fill(mMirroredStamp, mMirroredPoints[i], mMirroredPositions[i], mMirroredNormals[i], mMirroredIndices[i]);
        const bool mirrored = mMirrorProjected[i] && accept(mMirroredStamp);
        if (primary && mirrored) {
            onApplyBrushSymmetric(mPrimaryStamp, mMirroredStamp);
        } else {
            if (primary)
                onApplyBrush(mPrimaryStamp);
            if (mirrored)
                onApplyBrush(mMirroredStamp);
        }
    }
    onEndStamping();
}

void Stroke::finish()
{
    onFinish();
}

void Stroke::smoothInput(const vxGeom::Camera& camera, const vxLinear::Point2& point)
{
    mSmoother->add_point(vxLinear::Point2Flt(point));
    mSmoothed.clear();
    vxLinear::Point2Flt p;
    while (mSmoother->interpolate(p, nullptr))
        mSmoothed.push_back(vxLinear::Point2(p));
    if (mParams.mActionType == BrushParams::Progressive)
        resampleInput(camera, mSmoothed, mPoints);
    else
        mPoints = mSmoothed;
}

void Stroke::mirrorPoints(const vxGeom::Camera& camera)
{
    const vxGeom::Camera& mirroredCamera = mMirroredStamp.mCamera;
    mMirroredPoints.clear();
    mMirrorProjected.clear();
    for (const vxLinear::Point2& p : mPoints) {
        vxLinear::Point world;
        camera.getWorldSpacePoint(p, kMirrorDepth, world);
        vxLinear::Point projected;
        // A point that does not project has no mirrored stamp: its screen
        // point is a placeholder that is never stamped.
        mMirrorProjected.push_back(mirroredCamera.project(world * mMirrorMatrix, projected, true));
        mMirroredPoints.push_back(mMirrorProjected.back() ? vxLinear::Point2(projected.mX, projected.mY) : p);
    }
    intersect(mSnapshot, mirroredCamera, mMirroredPoints, mMirroredPositions, mMirroredNormals, mMirroredIndices);
}

void Stroke::resampleInput(const vxGeom::Camera& camera, const vx::vector<vxLinear::Point2>& points,
                           vx::vector<vxLinear::Point2>& out)
{
    if (points.empty())
        return;
    intersect(mSnapshot, camera, points, mPositions, mNormals, mIndices);

    // A step that is not positive would never move past the first stamp:
    // such a brush places no stamps at all.
    const float step = mParams.mSize * mParams.mStampSeparation;
    if (!(step > 0.0f))
        return;

    bool inRun = false;
    for (int i = 0; i < points.size(); ++i) {
        if (mIndices[i].isNone()) {
            // Off the surface the path breaks; the next hit starts afresh.
            inRun = false;
            mDistanceTravelled = 0.0f;
            mNextStampDistance = 0.0f;
            continue;
        }
        const vxLinear::Point& position = mPositions[i];
        if (!inRun && mDistanceTravelled == 0.0f)
            mLastPoint = position;
        inRun = true;

        const float seg = static_cast<float>(vxLinear::distance(mLastPoint, position));
        mDistanceTravelled += seg;
        while (mNextStampDistance < mDistanceTravelled) {
            const float t = (mNextStampDistance - (mDistanceTravelled - seg)) / seg;
            vxLinear::Point projected;
            if (camera.project(vxLinear::interpolate(mLastPoint, position, t), projected, true))
                out.push_back(vxLinear::Point2(projected.mX, projected.mY));
            mNextStampDistance += step;
        }
        mLastPoint = position;
    }
}

bool Stroke::accept(Stamp& stamp) const
{
    // A brush of no size reaches nothing, and the brush formulas divide by it.
    if (!(mParams.mSize > 0.0f))
        return false;
    return mParams.mActionType == BrushParams::Restart ? stampRestart(stamp) : stampProgressive(stamp);
}

bool Stroke::stampProgressive(Stamp& stamp) const
{
    if (stamp.mIndex.isNone())
        return false;
    const float minSpacing = mParams.mSize * mParams.mStampSeparation * kMinStampSpacing;
    if (stamp.mHasLastStamp &&
        static_cast<float>(vxLinear::distance(stamp.mLastStampPosition, stamp.mPosition)) < minSpacing)
        return false;
    stamp.mHasLastStamp = true;
    stamp.mLastStampPosition = stamp.mPosition;
    gatherVertices(stamp);
    if (stamp.mVertices.empty())
        return false;
    if (!stamp.mAnchorSet) {
        stamp.mAnchorSet = true;
        stamp.mAnchor = vxLinear::PointFlt(stamp.mPosition);
    }
    return true;
}

bool Stroke::stampRestart(Stamp& stamp) const
{
    if (!stamp.mAnchorSet) {
        if (stamp.mIndex.isNone())
            return false;
        stamp.mAnchorSet = true;
        stamp.mAnchor = vxLinear::PointFlt(stamp.mPosition);
        gatherVertices(stamp);
    }
    if (stamp.mVertices.empty())
        return false;
    // The drag moves in the plane through the anchor facing the camera.
    const vxLinear::Plane dragPlane(vxLinear::Point(stamp.mAnchor), stamp.mCamera.getViewVector());
    vxLinear::Line ray;
    stamp.mCamera.getWorldSpaceRay(stamp.mScreenPoint, ray);
    bool ok = false;
    stamp.mPosition = vxLinear::intersect(ray, dragPlane, ok, vxLinear::perpendicular2Tol);
    return true;
}

void Stroke::onApplyBrushSymmetric(Stamp& primary, Stamp& mirrored)
{
    onApplyBrush(primary);
    onApplyBrush(mirrored);
}

void Stroke::gatherVertices(Stamp& stamp) const
{
    computeNeighborhood(mSnapshot, stamp.mCamera, mParams.mSize, mParams.mViewType == BrushParams::SameFacing,
                        stamp.mIndex, stamp.mPosition, stamp.mVertices, stamp.mRim, mMarks);
}

}  // namespace akSCP
