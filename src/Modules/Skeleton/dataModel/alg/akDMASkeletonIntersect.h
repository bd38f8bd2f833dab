// akDMA::SkeletonIntersect, picking a skeleton's joint or limb under a touch,
// and akDMA::skelClosestPointOnRay.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace vxGeom {
class Camera;
}  // namespace vxGeom

namespace akDMA {

/// Measures in screen pixels within a fixed physical radius (0.3 inch), and
/// prefers a joint over a limb that ends at it. Read the results from the
/// public fields after a test.
class SkeletonIntersect {
public:
    using Vertex = akDMD::Skeleton::Vertex;
    using Segment = akDMD::Skeleton::Segment;

    SkeletonIntersect(const vxGeom::Camera& camera, const akDMD::Skeleton& skeleton);

    /// testVertices, testSegments, then drops a segment that a joint at
    /// least as near, or its own hit end, wins over.
    void testPixel(const vxLinear::Point2& pixel);
    void testVertices(const vxLinear::Point2& pixel);
    void testSegments(const vxLinear::Point2& pixel);

    const vxGeom::Camera& mCamera;
    const akDMD::Skeleton& mSkeleton;
    Vertex* mVertex = nullptr;
    Segment* mSegment = nullptr;
    double mRadius;
    double mVertexDistance;
    double mSegmentDistance;
    /// 0 at vertex1, 1 at vertex2.
    double mSegmentParam = 0;
};

/// The point of the view ray through the pixel (current camera service)
/// nearest to the limb the ray passes closest to; false, out untouched, when
/// there is no segment or every one is parallel to the ray.
bool skelClosestPointOnRay(const akDMD::Skeleton* skeleton, const vxLinear::Point2& pixel, vxLinear::Point& out);

}  // namespace akDMA
