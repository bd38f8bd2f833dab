/*
 * Finds which joint or limb of a skeleton lies under a screen pixel, and where a view ray comes
 * closest to a limb. Joints are projected to the screen and ranked by pixel distance. Limbs are
 * first compared with the pixel's ray in world space, and the point found on them is then
 * projected and ranked the same way. testPixel runs both tests and settles between their results,
 * while skelClosestPointOnRay reuses the ray step but ranks by world distance.
 */
#include "Modules/Skeleton/dataModel/alg/akDMASkeletonIntersect.h"

#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDisplayUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace akDMA {

namespace {

using Segment = akDMD::Skeleton::Segment;

/// The parameter, clamped to the segment, of the segment's point nearest to
/// the ray; false when the two are parallel.
bool nearestOnSegment(const akDMD::Skeleton& skeleton, const Segment* s, const vxLinear::Line& ray, double& t)
{
    const vxLinear::Point& p1 = skeleton.position1(s);
    const vxLinear::Point& p2 = skeleton.position2(s);
    bool ok = false;
    const vxLinear::Point nearest = vxLinear::intersect(ray, vxLinear::Line(p1, p2), ok, vxLinear::perpendicular2Tol);
    if (!ok)
        return false;
    // The nearest point was found on the endless line through both ends, so a parameter of 1.3
    // becomes 1.0, the vertex2 end. Distance to the ray grows steadily away from the nearest
    // point, which makes the clamped end the right answer.
    t = std::clamp(vxLinear::projectParam(nearest, vxLinear::ParamLine(p1, p2)), 0.0, 1.0);
    return true;
}

double pixelDistance(const vxLinear::Point& projected, const vxLinear::Point2& pixel)
{
    return std::hypot(projected.mX - pixel.mX, projected.mY - pixel.mY);
}

}  // namespace

// Camera and skeleton are kept by reference and must outlive this object.
SkeletonIntersect::SkeletonIntersect(const vxGeom::Camera& camera, const akDMD::Skeleton& skeleton)
    : mCamera(camera), mSkeleton(skeleton), mRadius(akSupport::getSkeletonHitTestRadius()),
      mVertexDistance(std::numeric_limits<double>::max()), mSegmentDistance(std::numeric_limits<double>::max())
{
}

void SkeletonIntersect::testVertices(const vxLinear::Point2& pixel)
{
    mVertex = nullptr;
    // Starting at the radius makes it the cut-off: a hit must be strictly nearer, and on equal
    // distances the earlier joint stays.
    mVertexDistance = mRadius;
    vx::vector<Vertex*> vertices;
    mSkeleton.vertices(vertices);
    for (Vertex* v : vertices) {
        vxLinear::Point projected;
        if (!mCamera.project(mSkeleton.position(v), projected, true))
            continue;
        const double d = pixelDistance(projected, pixel);
        if (d < mVertexDistance) {
            mVertex = v;
            mVertexDistance = d;
        }
    }
}

void SkeletonIntersect::testSegments(const vxLinear::Point2& pixel)
{
    vxLinear::Line ray;
    mCamera.getWorldSpaceRay(pixel, ray);
    mSegment = nullptr;
    mSegmentDistance = mRadius;
    mSegmentParam = 0;
    vx::vector<Segment*> segments;
    mSkeleton.segments(segments);
    for (Segment* s : segments) {
        double t;
        vxLinear::Point projected;
        if (!nearestOnSegment(mSkeleton, s, ray, t) || !mCamera.project(mSkeleton.positionParam(s, t), projected, true))
            continue;
        const double d = pixelDistance(projected, pixel);
        if (d < mSegmentDistance) {
            mSegment = s;
            mSegmentDistance = d;
            mSegmentParam = t;
        }
    }
}

void SkeletonIntersect::testPixel(const vxLinear::Point2& pixel)
{
    testVertices(pixel);
    testSegments(pixel);
    // A touch near a joint is usually nearer still to the limb ending there, so a joint beats its
    // own limb: with the joint at 12 pixels and the limb at 8, the limb is dropped. If the joint
    // is not an end of the nearer limb, both fields stay set.
    if (mVertexDistance <= mSegmentDistance)
        mSegment = nullptr;
    else if (mVertex && mSegment && (mVertex == mSkeleton.vertex1(mSegment) || mVertex == mSkeleton.vertex2(mSegment)))
        mSegment = nullptr;
}

bool skelClosestPointOnRay(const akDMD::Skeleton* skeleton, const vxLinear::Point2& pixel, vxLinear::Point& out)
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return false;
    vxLinear::Line ray;
    camera->get().getWorldSpaceRay(pixel, ray);
    vx::vector<Segment*> segments;
    skeleton->segments(segments);
    bool found = false;
    double best = 0;
    for (const Segment* s : segments) {
        double t;
        if (!nearestOnSegment(*skeleton, s, ray, t))
            continue;
        const vxLinear::Point q = skeleton->positionParam(s, t);
        const vxLinear::Point r = vxLinear::project(q, ray);
        const double d = (q - r).length();
        // The flag admits the first measured segment whatever best holds. The result is r, on the
        // ray, not q, on the limb.
        if (!found || d < best) {
            found = true;
            best = d;
            out = r;
        }
    }
    return found;
}

}  // namespace akDMA
