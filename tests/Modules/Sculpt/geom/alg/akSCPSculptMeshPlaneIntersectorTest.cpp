/*
 * These tests cut the folded sheet with planes across the x, y and z axes and compare the result
 * with points worked out by hand. Some go through the call operator, which joins the pieces into
 * strips over an array of vertices. Others call intersection() directly to see the separate
 * segments, including their number and order. The sheet is flat for x up to 1 and rises as z = x -
 * 1 beyond, so expected heights follow from x.
 */
#include "Modules/Sculpt/geom/alg/akSCPSculptMeshPlaneIntersector.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Modules/Sculpt/geom/alg/akSCPFoldedSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace {

using Intersector = akSCP::SculptMeshPlaneIntersector;
using Point = std::array<float, 3>;

// Sets the origin and leaves the rest of the plane at its defaults; the PlaneType passed alongside
// picks the axis. The tests put 7, which is outside the sheet, in coordinates that must not
// matter, so a cut along the wrong axis would miss.
vxLinear::ParamPlane planeThrough(double x, double y, double z)
{
    vxLinear::ParamPlane plane;
    plane.mOrigin = vxLinear::Point(x, y, z);
    return plane;
}

class akSCPSculptMeshPlaneIntersector : public scptest::FoldedSheet {
protected:
    void SetUp() override { build(false); }

    // The strips as point lists, each turned to run with increasing x, then y.
    std::vector<std::vector<Point>> cut(const vxLinear::ParamPlane& plane, Intersector::PlaneType type)
    {
        Intersector intersector(*mesh, 1e-6f, 1e-6f);
        akSCP::Vertex* vertices = nullptr;
        // Starts at an impossible count, so a call that leaves it unset fails the comparison with
        // the number of strip points.
        int count = -1;
        vxGeom::MeshSequenceShort strips;
        // The strips go in with a stale run of length 7, which the call has to clear even when the
        // plane misses the mesh.
        strips.mLengths.resize(1);
        strips.mLengths[0] = 7;
        intersector(plane, type, vertices, count, strips);

        std::vector<std::vector<Point>> out;
        EXPECT_EQ(strips.getNumPoints(), count);
        if (count <= 1) {
            EXPECT_EQ(vertices, nullptr);
            EXPECT_EQ(strips.getNumRuns(), 0);
            return out;
        }
        // Points are numbered straight through all strips, so vertices holds the strips one after
        // another and next never restarts.
        int next = 0;
        for (int r = 0; r < strips.getNumRuns(); ++r) {
            std::vector<Point> strip;
            for (int k = 0; k < strips.mLengths[r]; ++k, ++next) {
                EXPECT_EQ(strips.mPoints[next], next);
                strip.push_back({vertices[next].mX, vertices[next].mY, vertices[next].mZ});
            }
            // A strip may come out in either direction. Arrays compare by x, then y, then z, which
            // gives both directions one form.
            if (strip.back() < strip.front())
                std::reverse(strip.begin(), strip.end());
            out.push_back(strip);
        }
        EXPECT_EQ(next, count);
        // The caller owns the vertex array. On the early return above it is null, so there is
        // nothing to free.
        delete[] vertices;
        return out;
    }
};

void expectStrip(const std::vector<Point>& got, const std::vector<Point>& want)
{
    // The sizes are settled first, because the loop indexes got by the length of want.
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < int(want.size()); ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(got[i][axis], want[i][axis], 1e-6) << "point " << i << " axis " << axis;
}

TEST_F(akSCPSculptMeshPlaneIntersector, EachPlaneTypeCutsAlongItsOwnAxisIntoOneStrip)
{
    struct Case {
        const char* name;
        Intersector::PlaneType type;
        vxLinear::ParamPlane plane;
        std::vector<Point> strip;
    };
    // In the y cut, the diagonal of chart 1 from (1, 0) to (2, 1) is met at x = 1.75, where the
    // height is 0.75. In the z cut, height 0.5 means x = 1.5 throughout, and the points fall on
    // the horizontal edges and the diagonals in turn.
    const Case cases[] = {
        // x = 0.5 meets chart 0 only; the diagonals add the midpoints.
        {"x",
         Intersector::PlaneYZ,
         planeThrough(0.5, 7, 7),
         {{0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 1, 0}, {0.5f, 1.5f, 0}, {0.5f, 2, 0}}},
        // y = 0.75 crosses the seam: the two charts' pieces join there.
        {"y",
         Intersector::PlaneXZ,
         planeThrough(7, 0.75, 7),
         {{0, 0.75f, 0}, {0.75f, 0.75f, 0}, {1, 0.75f, 0}, {1.75f, 0.75f, 0.75f}, {2, 0.75f, 1}}},
        // z = 0.5 leaves the flat chart out by its box.
        {"z",
         Intersector::PlaneXY,
         planeThrough(7, 7, 0.5),
         {{1.5f, 0, 0.5f}, {1.5f, 0.5f, 0.5f}, {1.5f, 1, 0.5f}, {1.5f, 1.5f, 0.5f}, {1.5f, 2, 0.5f}}},
        // Any other type value cuts like the y plane.
        {"other",
         Intersector::PlaneType(5),
         planeThrough(7, 0.75, 7),
         {{0, 0.75f, 0}, {0.75f, 0.75f, 0}, {1, 0.75f, 0}, {1.75f, 0.75f, 0.75f}, {2, 0.75f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto strips = cut(c.plane, c.type);
        // A single strip shows that pieces from different triangles, and in the y cut from both
        // charts, were joined at their shared ends.
        ASSERT_EQ(strips.size(), 1u);
        expectStrip(strips[0], c.strip);
    }
}

TEST_F(akSCPSculptMeshPlaneIntersector, APlaneMissingTheMeshGivesNothing)
{
    // The sheet reaches no higher than z = 1 and no further left than x = 0.
    EXPECT_TRUE(cut(planeThrough(0, 0, 5), Intersector::PlaneXY).empty());
    EXPECT_TRUE(cut(planeThrough(-0.5, 0, 0), Intersector::PlaneYZ).empty());
}

TEST_F(akSCPSculptMeshPlaneIntersector, TrianglesInThePlaneGiveAllThreeEdges)
{
    Intersector intersector(*mesh, 1e-6f, 1e-6f);
    std::deque<vxGeom::Segment> segments;
    intersector.intersection(planeThrough(0, 0, 0), Intersector::PlaneXY, segments);
    // Chart 0 lies in z = 0: three edges for each of its four triangles, first,
    // all between its own corners. The tilted chart touches the plane along
    // the seam only: one edge each from its two triangles on it.
    ASSERT_EQ(segments.size(), 14u);
    // Edges shared by two triangles are not merged at this stage: chart 0 has 9 distinct edges,
    // and its 3 inner ones appear twice, which makes 12.
    for (int s = 0; s < 12; ++s)
        for (const vxLinear::PointFlt& p : {segments[s].mStart, segments[s].mEnd}) {
            EXPECT_LE(p.mX, 1) << s;
            EXPECT_EQ(p.mZ, 0) << s;
            EXPECT_EQ(p.mX, std::round(p.mX)) << s;
            EXPECT_EQ(p.mY, std::round(p.mY)) << s;
        }
    // The other two triangles of chart 1 meet the plane in a single corner, and that yields no
    // segment.
    for (int s = 12; s < int(segments.size()); ++s) {
        EXPECT_EQ(segments[s].mStart.mX, 1) << s;
        EXPECT_EQ(segments[s].mEnd.mX, 1) << s;
    }
}

TEST_F(akSCPSculptMeshPlaneIntersector, PoolGivesTheSingleThreadedSegments)
{
    Intersector intersector(*mesh, 1e-6f, 1e-6f);
    std::deque<vxGeom::Segment> alone, shared;
    intersector.intersection(planeThrough(7, 0.75, 7), Intersector::PlaneXZ, alone);
    vxThread::Pool pool(3);
    vxUtil::ThreadPool::install(&pool);
    // Two leftover segments go in, so the size check below fails if the call appends instead of
    // replacing.
    shared.resize(2);
    intersector.intersection(planeThrough(7, 0.75, 7), Intersector::PlaneXZ, shared);
    vxUtil::ThreadPool::install(nullptr);
    ASSERT_EQ(shared.size(), alone.size());
    for (int s = 0; s < int(alone.size()); ++s) {
        // Segments are compared by position and exactly, so the pool must also keep the
        // single-threaded order.
        EXPECT_EQ(shared[s].mStart, alone[s].mStart) << s;
        EXPECT_EQ(shared[s].mEnd, alone[s].mEnd) << s;
    }
}

}  // namespace
