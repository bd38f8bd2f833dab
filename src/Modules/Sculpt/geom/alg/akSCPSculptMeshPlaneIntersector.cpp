/*
 * Cuts a sculpt mesh with an axis-aligned plane and returns the outline as indexed line strips.
 * The call operator runs intersection, which prepares the triangle strips on the calling thread,
 * has ComputeIntersection cut the charts on the pool and gathers the segments. MergeSegments joins
 * these into polylines, whose vertices are copied end to end into one array. The workers share the
 * mesh read-only and write to one segment list per chart, so they need no lock.
 */
#include "Modules/Sculpt/geom/alg/akSCPSculptMeshPlaneIntersector.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/line/vxGeomMergeSegments.h"
#include "Components/Geometry/alg/spatial/vxGeomPlaneTriangleIntersect.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <string>

namespace akSCP {

namespace {

// Gives the index of the coordinate that is constant on the plane: an XY plane fixes z, so 2; a YZ
// plane fixes x, so 0.
int axisOf(SculptMeshPlaneIntersector::PlaneType type)
{
    switch (type) {
    case SculptMeshPlaneIntersector::PlaneXY:
        return 2;
    case SculptMeshPlaneIntersector::PlaneYZ:
        return 0;
    default:
        return 1;
    }
}

vxGeom::Segment makeSegment(const vxLinear::Point& a, const vxLinear::Point& b)
{
    vxGeom::Segment segment(a.data(), b.data());
    segment.mStartTag = segment.mEndTag = 0;
    return segment;
}

// Takes every three consecutive indices of a run as a triangle, so a run of length n offers n - 2.
// Segments are appended to what the list already holds.
void planeTriStripIntersector(const Vertex* positions, const vxGeom::MeshSequenceShort& strips, int axis, double d,
                              double tolerance, std::deque<vxGeom::Segment>& segments)
{
    // Plane equation coefficients with a unit normal along the axis: axis 2 and d = 5 give (0, 0,
    // 1, -5), that is z - 5 = 0.
    double plane[4] = {0, 0, 0, -d};
    plane[axis] = 1;
    int offset = 0;
    for (int r = 0; r < strips.getNumRuns(); ++r) {
        const unsigned short* strip = strips.mPoints.data() + offset;
        const int length = strips.mLengths[r];
        offset += length;
        for (int i = 0; i + 2 < length; ++i) {
            const unsigned short i0 = strip[i], i1 = strip[i + 1], i2 = strip[i + 2];
            // A repeated index, as found where strips are joined, makes a triangle without area.
            if (i0 == i1 || i1 == i2 || i0 == i2)
                continue;
            const vxLinear::Point p[3] = {vxLinear::Point(positions[i0].mX, positions[i0].mY, positions[i0].mZ),
                                          vxLinear::Point(positions[i1].mX, positions[i1].mY, positions[i1].mZ),
                                          vxLinear::Point(positions[i2].mX, positions[i2].mY, positions[i2].mZ)};
            // Strict comparisons let a triangle that touches the plane reach the full test: with d
            // = 5, coordinates 5, 6, 7 go on while 6, 7, 8 are dropped.
            if ((p[0][axis] > d && p[1][axis] > d && p[2][axis] > d) ||
                (p[0][axis] < d && p[1][axis] < d && p[2][axis] < d))
                continue;
            vxLinear::Point a, b;
            const int code = vxGeom::intersect(plane, p[0], p[1], p[2], tolerance, a, b);
            // Code 3 contributes the triangle's own three edges instead of one crossing segment.
            if (code == 3) {
                segments.push_back(makeSegment(p[0], p[1]));
                segments.push_back(makeSegment(p[1], p[2]));
                segments.push_back(makeSegment(p[2], p[0]));
            } else if (code == 2) {
                segments.push_back(makeSegment(a, b));
            }
        }
    }
}

class ComputeIntersection : public vxUtil::ThreadedAlg {
public:
    // All per-chart lists are created up front, so the vector never changes size while workers
    // write to its elements.
    ComputeIntersection(const Mesh& mesh, int axis, double d, double tolerance)
        : mMesh(mesh), mAxis(axis), mD(d), mTolerance(tolerance), mChartSegments(mesh.mCharts.size())
    {
    }

    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(mMesh.mCharts.size(), thread, numThreads);
        for (int c = range.begin; c < range.end; ++c) {
            const Chart* chart = mMesh.mCharts[c];
            if (!chart || chart->mNumVertices < 3)
                continue;
            // The box holds its minima first and the matching maxima three places later.
            const float low = chart->mBBox[mAxis], high = chart->mBBox[mAxis + 3];
            if ((low > mD && high > mD) || (low < mD && high < mD))
                continue;
            planeTriStripIntersector(chart->mVertexData, chart->mTriStrips, mAxis, mD, mTolerance, mChartSegments[c]);
        }
    }

    vx::vector<std::deque<vxGeom::Segment>>& chartSegments() { return mChartSegments; }

private:
    const Mesh& mMesh;
    int mAxis;
    double mD;
    double mTolerance;
    vx::vector<std::deque<vxGeom::Segment>> mChartSegments;
};

}  // namespace

SculptMeshPlaneIntersector::SculptMeshPlaneIntersector(const Mesh& mesh, float triangleTolerance, float mergeTolerance)
    : mMesh(mesh), mTriangleTolerance(triangleTolerance), mMergeTolerance(mergeTolerance)
{
}

SculptMeshPlaneIntersector::~SculptMeshPlaneIntersector() = default;

void SculptMeshPlaneIntersector::operator()(const vxLinear::ParamPlane& plane, PlaneType type, Vertex*& vertices,
                                            int& numVertices, vxGeom::MeshSequenceShort& strips)
{
    vxOS::StopWatch total, intersecting, merging, building;
    total.start();

    intersecting.start();
    std::deque<vxGeom::Segment> segments;
    intersection(plane, type, segments);
    intersecting.stop();

    merging.start();
    vx::vector<vx::Reference<vxGeom::Polyline>> polylines;
    vxGeom::MergeSegments()(polylines, segments, mMergeTolerance);
    merging.stop();

    building.start();
    // A reused strips object is emptied first, so that a plane missing the mesh does not leave the
    // previous outline behind.
    strips.mPoints.resize(0);
    strips.mLengths.resize(0);
    strips.clearCaches();
    numVertices = 0;
    for (const auto& polyline : polylines)
        numVertices += polyline->getNumVertices();
    vertices = nullptr;
    if (numVertices > 1) {
        vertices = new Vertex[numVertices];
        strips.mPoints.resize(numVertices);
        for (int i = 0; i < numVertices; ++i)
            strips.mPoints[i] = static_cast<unsigned short>(i);
        strips.mLengths.resize(polylines.size());
        int next = 0;
        // Polylines of 3 and 2 vertices give lengths 3, 2 and points 0 to 4. The vertices are
        // stored in the same order, so plain counting indices address them.
        for (int l = 0; l < polylines.size(); ++l) {
            strips.mLengths[l] = polylines[l]->getNumVertices();
            for (const vxGeom::Polyline::vertex& v : polylines[l]->mVertices)
                vertices[next++] = {float(v.x), float(v.y), float(v.z)};
        }
        strips.computeOffsets();
    }
    building.stop();
    total.stop();

    const vxOS::AppOutputStream& out = (*vxOS::AppOutput::getInstance())[0];
    // The formatter shares one buffer between calls.
    const std::string totalText = out.elapsed(total.check()), intersectText = out.elapsed(intersecting.check()),
                      mergeText = out.elapsed(merging.check()), buildText = out.elapsed(building.check());
    out("    Sculpt Mesh Intersection elapsed time: %s(%s,%s,%s): %d strips\n", totalText.c_str(),
        intersectText.c_str(), mergeText.c_str(), buildText.c_str(), int(polylines.size()));
}

void SculptMeshPlaneIntersector::intersection(const vxLinear::ParamPlane& plane, PlaneType type,
                                              std::deque<vxGeom::Segment>& segments)
{
    segments.clear();
    // Strips are built here so that the workers only read them.
    for (Chart* chart : mMesh.mCharts)
        if (chart && chart->mNumVertices >= 3)
            chart->getTriStrips();
    const int axis = axisOf(type);
    ComputeIntersection alg(mMesh, axis, plane.mOrigin[axis], mTriangleTolerance);
    vxUtil::ThreadPool::get()->execute(alg);
    for (std::deque<vxGeom::Segment>& chartSegments : alg.chartSegments()) {
        // Appending by chart index keeps the order independent of which worker finished first.
        segments.insert(segments.end(), chartSegments.begin(), chartSegments.end());
        // Swapping with a temporary releases this chart's memory now instead of when alg is
        // destroyed.
        std::deque<vxGeom::Segment>().swap(chartSegments);
    }
}

}  // namespace akSCP
