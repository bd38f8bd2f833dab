/*
 * Finds the nearest point of a sculpt mesh under screen pixels. Each pixel becomes a segment
 * reaching to the far distance; a float box test drops charts early, a screen-space strip
 * intersection tests the rest, and the smallest parameter over the charts wins. Normal and vertex
 * are worked out once, for the winning triangle. The single-pixel form reads the live mesh, while
 * the batched one reads the snapshot's positions, boxes and normals and shares each chart's pick
 * cache between calls.
 */
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Geometry/alg/mesh/vxGeomTriIterators.h"
#include "Components/Geometry/alg/projective/vxGeomMeshRayIntersectScreen.h"
#include "Components/Geometry/alg/spatial/vxGeomRay.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/query/akSCPPickCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace akSCP {

namespace {

/// The pick segment through a pixel: from the ray's origin to the far plane's
/// distance along it, and the same ray in floats for box tests.
struct PickRay {
    vxLinear::ParamLine mSegment;
    vxGeom::Ray mBoxRay;
};

PickRay pickRay(const vxGeom::Camera& camera, const vxLinear::Point2& pixel)
{
    vxGeom::EyeSpaceFrustum frustum;
    camera.getFrustum(frustum);
    vxLinear::Line ray;
    camera.getWorldSpaceRay(pixel, ray);
    const vxLinear::Vector direction = ray.mDirection.asVector();
    // The direction spans the whole far distance, so hit parameters are fractions of it; every
    // chart is tested with the same segment, which makes them comparable between charts.
    return {vxLinear::ParamLine(ray.mOrigin, direction * frustum.getFarDist()),
            vxGeom::Ray(vxLinear::PointFlt(ray.mOrigin), direction)};
}

/// Slab test in floats. A box wholly behind the eye, or entered only at an
/// unbounded distance, counts as missed.
bool rayHitsBox(const vxGeom::Ray& ray, const float box[6])
{
    float entry = -FLT_MAX, exit = FLT_MAX;
    for (int axis = 0; axis < 3; ++axis) {
        // The box holds three low bounds, then three high ones, and mSlab picks the one the ray
        // meets first. With origin 1, direction 2 and a slab from 3 to 7, near is 1 and far is 3.
        const float near = (box[ray.mSlab[2 * axis]] - ray.mOrigin[axis]) * ray.mInvDirection[axis];
        const float far = (box[ray.mSlab[2 * axis + 1]] - ray.mOrigin[axis]) * ray.mInvDirection[axis];
        // Written so that a NaN (origin on a slab face of a zero direction
        // component) leaves the interval as it is.
        if (near > entry)
            entry = near;
        if (far < exit)
            exit = far;
    }
    // Equality counts as a hit, so a flat box with no thickness along an axis is kept. An eye
    // inside the box has a negative entry and a positive exit, and passes too.
    return entry <= exit && entry < ray.mTMax && exit > 0.0f;
}

/// Steps shared by both intersections once a chart and triangle are known:
/// the interpolated normal and the corner of largest weight.
void resolveHit(int chart, const vxGeom::MeshCoord& coord, const vxGeom::MeshSequenceShort& strips,
                const Normal* normals, vxLinear::Normal& normal, GlobalIndex& index)
{
    vxGeom::ShortTriStripIterator triangles(strips);
    triangles.seek(coord.mTriangle);
    int corner[3];
    triangles.read(corner);

    vxLinear::Vector sum;
    for (int k = 0; k < 3; ++k) {
        const Normal& n = normals[corner[k]];
        sum.mX += coord.mW[k] * n.mX;
        sum.mY += coord.mW[k] * n.mY;
        sum.mZ += coord.mW[k] * n.mZ;
    }
    normal = vxLinear::Normal(sum);

    const double wa = coord.mW[0], wb = coord.mW[1], wc = coord.mW[2];
    // Ties go to the later corner in winding order.
    int pick = 1;
    // Weights 0.4, 0.4, 0.2 fail both tests and keep corner 1; weights 0.25, 0.375, 0.375 reach
    // the second test and give corner 2.
    if (wa > wb && wa > wc)
        pick = 0;
    else if (wc >= std::max(wa, wb))
        pick = 2;
    // The index is local to the chart that was hit, so on a seam it may name a copy;
    // computeNeighborhood maps it to the canonical vertex itself.
    index = GlobalIndex(chart, corner[pick]);
}

}  // namespace

bool intersect(const Mesh& mesh, const vxGeom::Camera& camera, const vxLinear::Point2& pixel, vxLinear::Point& position,
               vxLinear::Normal& normal, GlobalIndex& index)
{
    const PickRay ray = pickRay(camera, pixel);
    vxLinear::ProjMatrix worldToViewport;
    camera.getWorldToViewport(worldToViewport);
    const vxLinear::ProjMatrixFlt projection(worldToViewport);
    // The screen test gets the whole pixel, 10.7 becoming 10, while the ray keeps the exact
    // position.
    const int x = static_cast<int>(pixel.mX), y = static_cast<int>(pixel.mY);

    double best = DBL_MAX;
    int bestChart = -1;
    vxGeom::MeshCoord bestCoord;
    for (int c = 0; c < mesh.mNumCharts; ++c) {
        Chart& chart = *mesh.mCharts[c];
        if (chart.mNumVertices < 3 || !rayHitsBox(ray.mBoxRay, chart.mBBox))
            continue;
        double t = DBL_MAX;
        const vxGeom::MeshCoord coord = vxGeom::meshRayIntersectScreen(
            &chart.mVertexData->mX, chart.mNumVertices, 3, chart.getTriStrips(), projection, x, y, 1, ray.mSegment, t);
        // The strict comparison leaves a tie, as on a seam shared by two charts, with the lower
        // chart number.
        if (coord.valid() && coord.mTriangle >= 0 && t < best) {
            best = t;
            bestChart = c;
            bestCoord = coord;
        }
    }
    if (bestChart < 0)
        return false;

    Chart& chart = *mesh.mCharts[bestChart];
    position = ray.mSegment.eval(best);
    resolveHit(bestChart, bestCoord, chart.getTriStrips(), chart.mNormalData, normal, index);
    return true;
}

void intersect(const GeometrySnapshot& snapshot, const vxGeom::Camera& camera,
               const vx::vector<vxLinear::Point2>& pixels, vx::vector<vxLinear::Point>& positions,
               vx::vector<vxLinear::Normal>& normals, vx::vector<GlobalIndex>& indices)
{
    const int count = pixels.size();
    // Clearing before the resize makes every entry new, so a pixel that misses does not return a
    // hit left from an earlier call.
    positions.clear();
    normals.clear();
    indices.clear();
    positions.resize(count);
    normals.resize(count);
    indices.resize(count);
    if (count == 0)
        return;

    vx::vector<PickRay> rays;
    rays.reserve(count);
    for (const vxLinear::Point2& pixel : pixels)
        rays.push_back(pickRay(camera, pixel));
    vxLinear::ProjMatrix projection;
    camera.getWorldToViewport(projection);

    const Mesh& mesh = snapshot.mMesh;
    vx::vector<double> best(count, DBL_MAX);
    vx::vector<int> bestChart(count, -1);
    vx::vector<vxGeom::MeshCoord> bestCoord(count);
    vx::vector<vxLinear::ParamLine> segments(count);
    vx::vector<double> distances;
    vx::vector<vxGeom::MeshCoord> coords;
    for (int c = 0; c < mesh.mNumCharts; ++c) {
        Chart& chart = *mesh.mCharts[c];
        if (chart.mNumVertices < 3)
            continue;
        // Still unbounded after the loop means that no pixel's ray meets this chart's box, and the
        // chart is skipped.
        vxLinear::Range2d window;
        for (int i = 0; i < count; ++i) {
            // The snapshot's box is used because the live one follows the vertices as the stroke
            // moves them.
            if (rayHitsBox(rays[i].mBoxRay, snapshot.mBBoxes[c].data())) {
                segments[i] = rays[i].mSegment;
                if (window.isUnbounded())
                    window.set(pixels[i].data());
                else
                    window.include(pixels[i].data());
            } else {
                // A pixel that misses the box keeps its slot with a zero-length segment, so
                // results stay lined up with pixels by index.
                segments[i] = vxLinear::ParamLine(rays[i].mSegment.mOrigin, vxLinear::Vector::zero);
            }
        }
        if (window.isUnbounded())
            continue;

        // Live strips fit the snapshot's positions because a stroke moves vertices but leaves the
        // faces as they are.
        const vxGeom::MeshSequenceShort& strips = chart.getTriStrips();
        const vxGeom::StripScreenBlocks& blocks = chart.mPickCache.blocks(
            snapshot.mVertices[c], chart.mNumVertices, strips, projection, snapshot.mGeometryVersions[c]);
        // The window is rounded outwards to whole pixels: x from 10.2 to 14.7 becomes 10 to 15.
        vxGeom::meshRayIntersectScreen(&snapshot.mVertices[c]->mX, chart.mNumVertices, 3, strips, projection,
                                       std::floor(window.mMin[0]), std::ceil(window.mMax[0]),
                                       std::floor(window.mMin[1]), std::ceil(window.mMax[1]), segments, distances,
                                       coords, &blocks);
        for (int i = 0; i < count; ++i) {
            if (coords[i].valid() && coords[i].mTriangle >= 0 && distances[i] < best[i]) {
                best[i] = distances[i];
                bestChart[i] = c;
                bestCoord[i] = coords[i];
            }
        }
    }

    for (int i = 0; i < count; ++i) {
        if (bestChart[i] < 0)
            continue;
        const int c = bestChart[i];
        positions[i] = rays[i].mSegment.eval(best[i]);
        resolveHit(c, bestCoord[i], mesh.mCharts[c]->getTriStrips(), snapshot.mNormals[c], normals[i], indices[i]);
    }
}

}  // namespace akSCP
