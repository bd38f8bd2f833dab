/*
 * The tests build a mesh from charts that are unit grids on whole-number coordinates, so a vertex
 * of the result can be recognised by its position, however the builder has renumbered it.
 * GridBuilder answers the builder's callbacks for topology, vertices, runs, triangles and texture
 * coordinates. The fixture runs it inside an open transaction, captures what it prints, and looks
 * up vertices and lists by position. Most tests build the four-chart kLayout and then check one
 * product of the build: vertex order, seam links, border bits, adjacency or textures. The rest
 * cover threading, printed output, failure and very uneven chart sizes.
 */
#include "Modules/Sculpt/geom/alg/akSCPMeshBuilder.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTwin.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using G = akSCP::GlobalIndex;
using Pt = std::pair<int, int>;

/// A chart that is the unit grid over [x0, x1] x [y0, y1] in the plane z = 0,
/// with its corners listed counter-clockwise.
struct GridChart {
    // Both ends are inclusive, so a chart has mX1 - mX0 + 1 vertices in a row. A corner may also
    // lie partway along a side, as (4, 1) does in chart 1 of kLayout, where a neighbouring chart
    // ends.
    int mX0, mY0, mX1, mY1;
    std::vector<Pt> mCorners;
};

/// Builds from grid charts. Vertices are delivered in reverse row-major
/// order, so that the builder's reordering shows; each cell is cut along its
/// rising diagonal; texture coordinates are the plane coordinates.
class GridBuilder : public akSCP::MeshBuilder {
public:
    // The default failingChart of -1 equals no chart number, so getUVs then succeeds for each
    // chart.
    GridBuilder(std::vector<GridChart> charts, bool multiThreaded, int failingChart = -1)
        : akSCP::MeshBuilder(kTriangleBuilder), mCharts(std::move(charts)), mMultiThreaded(multiThreaded),
          mFailingChart(failingChart), mTopology(new vxGeom::TopoMesh)
    {
        // Charts that name the same corner point must share one topology vertex, since that is
        // what ties them together along a seam. In kLayout, (2, 3) is allocated once and used by
        // charts 0, 1 and 2.
        std::map<Pt, vxGeom::TopoMeshVertex> corners;
        for (int c = 0; c < int(mCharts.size()); ++c) {
            vx::vector<vxGeom::TopoMeshVertex> loop;
            for (Pt p : mCharts[c].mCorners) {
                if (!corners.count(p)) {
                    corners[p] = mTopology->allocVertex(vxLinear::Point(p.first, p.second, 0));
                    // The callbacks receive topology handles, so the way back from a handle to its
                    // grid point is recorded here.
                    mPoints[corners[p]] = p;
                }
                loop.push_back(corners[p]);
            }
            mChartOf[mTopology->allocFace(loop)] = c;
        }
        // Twins are set after the last face is allocated, when both sides of each seam exist.
        vxGeom::meshTwin(*mTopology);
    }

    vxGeom::TopoMesh* getChartTopology() override { return mTopology.get(); }
    bool isMultiThreaded() const override { return mMultiThreaded; }
    int numVertices(vxGeom::TopoMeshFace face) override
    {
        const GridChart& g = chart(face);
        return (g.mX1 - g.mX0 + 1) * (g.mY1 - g.mY0 + 1);
    }
    // Writes through local(), so out is filled from its last entry to its first. The caller's
    // array must hold numVertices(face) entries.
    void getVertices(vxGeom::TopoMeshFace face, akSCP::Vertex* out) override
    {
        const GridChart& g = chart(face);
        for (int y = g.mY0; y <= g.mY1; ++y)
            for (int x = g.mX0; x <= g.mX1; ++x)
                out[local(g, {x, y})] = {float(x), float(y), 0};
    }
    int getSuperVertexIndex(vxGeom::TopoMeshFace face, vxGeom::TopoMeshVertex vertex) override
    {
        return local(chart(face), mPoints.at(vertex));
    }
    // Lists the chart's vertices strictly between the two ends of a super edge, in walking order.
    // The edge has to run counter-clockwise around this face; its opposite would be followed the
    // long way round. For chart 0 of kLayout and the edge (2, 0) to (2, 3), the walk finds (2, 1)
    // and (2, 2), which are local indices 6 and 3. A one-cell edge adds nothing.
    void getSuperEdgeIndices(vxGeom::TopoMeshFace face, vxGeom::TopoMeshEdge edge, vx::vector<int>& out) override
    {
        const GridChart& g = chart(face);
        // The perimeter, counter-clockwise from the lower-left corner. Each of the four sides
        // leaves out its end point, which the next side starts with, so a point occurs once and
        // the search below has a single answer.
        std::vector<Pt> loop;
        for (int x = g.mX0; x < g.mX1; ++x)
            loop.push_back({x, g.mY0});
        for (int y = g.mY0; y < g.mY1; ++y)
            loop.push_back({g.mX1, y});
        for (int x = g.mX1; x > g.mX0; --x)
            loop.push_back({x, g.mY1});
        for (int y = g.mY1; y > g.mY0; --y)
            loop.push_back({g.mX0, y});
        int n = loop.size();
        int k = std::find(loop.begin(), loop.end(), mPoints.at(vxGeom::TopoMeshVertex(edge->mOrigin))) - loop.begin();
        // The modulo carries the last edge over the end of the loop: in chart 0, (0, 3) to (0, 0)
        // starts at position 7, takes 8 and 9, and stops at 0.
        for (k = (k + 1) % n; loop[k] != mPoints.at(vxGeom::TopoMeshVertex(edge->destination())); k = (k + 1) % n)
            out.push_back(local(g, loop[k]));
    }
    // The coordinates are written even for the failing chart, so the return value alone signals
    // the failure.
    bool getUVs(vxGeom::TopoMeshFace face, akSCP::UV* out) const override
    {
        const GridChart& g = chart(face);
        for (int y = g.mY0; y <= g.mY1; ++y)
            for (int x = g.mX0; x <= g.mX1; ++x)
                out[local(g, {x, y})] = {float(x), float(y)};
        return mChartOf.at(face) != mFailingChart;
    }
    // Must agree with getTriangles, which writes two triangles for each cell without checking the
    // room in out.
    int numElements(vxGeom::TopoMeshFace face) override
    {
        const GridChart& g = chart(face);
        return 2 * (g.mX1 - g.mX0) * (g.mY1 - g.mY0);
    }
    void getTriangles(vxGeom::TopoMeshFace face, akSCP::Triangle* out) override
    {
        const GridChart& g = chart(face);
        for (int y = g.mY0; y < g.mY1; ++y)
            for (int x = g.mX0; x < g.mX1; ++x) {
                // From a the corners go counter-clockwise: lower left, lower right, upper right,
                // upper left. Both triangles keep that turn and share the diagonal from a to c.
                auto a = local(g, {x, y}), b = local(g, {x + 1, y});
                auto c = local(g, {x + 1, y + 1}), d = local(g, {x, y + 1});
                *out++ = {{a, b, c}};
                *out++ = {{a, c, d}};
            }
    }

private:
    const GridChart& chart(vxGeom::TopoMeshFace face) const { return mCharts[mChartOf.at(face)]; }
    // Maps a grid point to its delivered index, counting down from n - 1. In chart 0 of kLayout,
    // with w = 3 and n = 12, (0, 0) becomes 11 and (2, 3) becomes 0. The point must lie within the
    // chart; nothing here checks it.
    static akSCP::LocalIndex local(const GridChart& g, Pt p)
    {
        int w = g.mX1 - g.mX0 + 1;
        int n = w * (g.mY1 - g.mY0 + 1);
        return akSCP::LocalIndex(n - 1 - ((p.second - g.mY0) * w + p.first - g.mX0));
    }

    std::vector<GridChart> mCharts;
    bool mMultiThreaded;
    int mFailingChart;
    vx::Reference<vxGeom::TopoMesh> mTopology;
    // Both maps are read with at(), so a handle that did not come from mTopology throws instead of
    // yielding a default entry.
    std::map<vxGeom::TopoMeshVertex, Pt> mPoints;
    std::map<vxGeom::TopoMeshFace, int> mChartOf;
};

// Three charts below a wide one; (2, 3) is a corner of three charts, the run
// from (2, 0) to (2, 3) is a seam of two inner vertices, and the one-cell
// chart 3 has only single-edge runs.
//   y=5  +-------+-------+
//        |    chart 2    |
//   y=3  +-------+-------+
//        | 0     |   1   |
//   y=1  |       |       +-+
//        |       |       |3|
//   y=0  +-------+-------+-+
const std::vector<GridChart> kLayout = {
    {0, 0, 2, 3, {{0, 0}, {2, 0}, {2, 3}, {0, 3}}},
    {2, 0, 4, 3, {{2, 0}, {4, 0}, {4, 1}, {4, 3}, {2, 3}}},
    {0, 3, 4, 5, {{0, 3}, {2, 3}, {4, 3}, {4, 5}, {0, 5}}},
    {4, 0, 5, 1, {{4, 0}, {5, 0}, {5, 1}, {4, 1}}},
};

// A test that stores its result in mMesh gets the general invariants checked in TearDown; a mesh
// held in a local variable or dropped does not.
class akSCPMeshBuilder : public testing::Test {
protected:
    // The bake builds inside a transaction; so does every test.
    void SetUp() override { mManager.startTransaction(); }
    void TearDown() override
    {
        if (mMesh) {
            EXPECT_TRUE(scptest::holdsInvariants(*mMesh));
        }
        // The mesh is let go while the transaction is still open, before the commit.
        mMesh.reset();
        mManager.commitTransaction();
    }

    // The builder's progress and timing lines show only on the geometry
    // channel, switched on here unless a test says otherwise.
    vx::Reference<akSCP::Mesh> build(GridBuilder& builder)
    {
        (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("-", vxString::UTF8), false);
        vxGeom::debugChannel().enable(mChannelOn);
        // The capture spans just the builder call, so mOutput holds the lines of the latest build
        // and replaces those of an earlier one.
        testing::internal::CaptureStdout();
        vx::Reference<akSCP::Mesh> mesh = builder(mManager, mProgress);
        mOutput = testing::internal::GetCapturedStdout();
        vxGeom::debugChannel().enable(false);
        return mesh;
    }

    void buildLayout()
    {
        GridBuilder builder(kLayout, false);
        mMesh = build(builder);
        ASSERT_TRUE(mMesh);
    }

    // Turns an index of the built mesh back into its grid point. The cast is exact because the
    // coordinates were delivered as small whole numbers.
    Pt point(G v) const
    {
        const akSCP::Vertex& p = mMesh->mCharts[v.mChart]->mVertexData[v.mLocal];
        return {int(p.mX), int(p.mY)};
    }

    /// The copy of (x, y) in chart c.
    G at(int c, int x, int y) const
    {
        // A point on a seam has a copy in several charts, so the chart has to be named. The search
        // covers interior vertices as well as the boundary.
        const akSCP::Chart& chart = *mMesh->mCharts[c];
        for (int i = 0; i < chart.mNumVertices; ++i)
            if (point(G(c, i)) == Pt(x, y))
                return G(c, i);
        // Recording the failure does not end the test, so a default index is returned for the
        // caller to go on with.
        ADD_FAILURE() << "no (" << x << ", " << y << ") in chart " << c;
        return G();
    }

    // Copies the list belonging to v in stored order, so callers may sort the result without
    // touching the mesh.
    std::vector<G> list(const akSCP::Sequence& sequence, G v) const
    {
        int l = sequence.listOf(v);
        return std::vector<G>(sequence.listStart(l), sequence.listStart(l) + sequence.listLength(l));
    }

    akTXN::Manager mManager;
    vxUtil::Progress mProgress;
    vx::Reference<akSCP::Mesh> mMesh;
    std::string mOutput;
    bool mChannelOn = true;
};

// Compares grid points, not indices, because the builder renumbers the vertices that GridBuilder
// delivered.
TEST_F(akSCPMeshBuilder, OrdersEachChartCornersThenRunsThenInterior)
{
    buildLayout();
    ASSERT_EQ(mMesh->mNumCharts, 4);
    // The counts are super vertices (s), all boundary vertices (b) and all vertices (n); runs
    // holds the number of inner vertices on each super edge.
    struct Expected {
        int s, b, n;
        std::vector<int> runs;
        std::vector<Pt> boundary;  // the polyline: corners first, then runs
    };
    // The counts tie together: chart 0 has 4 corners and runs of 1 + 2 + 1 + 2, which makes 10
    // boundary vertices, and its 3 x 4 grid leaves 2 interior ones. In chart 1 the second run is
    // 0, since (4, 0) to (4, 1) is a single edge.
    const Expected expected[] = {
        {4, 10, 12, {1, 2, 1, 2}, {{0, 0}, {2, 0}, {2, 3}, {0, 3}, {1, 0}, {2, 1}, {2, 2}, {1, 3}, {0, 2}, {0, 1}}},
        {5, 10, 12, {1, 0, 1, 1, 2}, {{2, 0}, {4, 0}, {4, 1}, {4, 3}, {2, 3}, {3, 0}, {4, 2}, {3, 3}, {2, 2}, {2, 1}}},
        {5,
         12,
         15,
         {1, 1, 1, 3, 1},
         {{0, 3}, {2, 3}, {4, 3}, {4, 5}, {0, 5}, {1, 3}, {3, 3}, {4, 4}, {3, 5}, {2, 5}, {1, 5}, {0, 4}}},
        {4, 4, 4, {0, 0, 0, 0}, {{4, 0}, {5, 0}, {5, 1}, {4, 1}}},
    };
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const akSCP::Chart& chart = *mMesh->mCharts[c];
        EXPECT_EQ(chart.mIndex, c);
        EXPECT_EQ(chart.mNumSuperVertices, expected[c].s);
        EXPECT_EQ(chart.mNumBoundary, expected[c].b);
        EXPECT_EQ(chart.mNumVertices, expected[c].n);
        EXPECT_EQ(std::vector<int>(chart.mSuperEdgeLengths.begin(), chart.mSuperEdgeLengths.end()), expected[c].runs);
        for (int i = 0; i < expected[c].b; ++i)
            EXPECT_EQ(point(G(c, i)), expected[c].boundary[i]) << i;
        // Interior vertices keep their delivered (reverse row-major) order.
        for (int i = expected[c].b + 1; i < chart.mNumVertices; ++i)
            EXPECT_GT(point(G(c, i - 1)).second * 10 + point(G(c, i - 1)).first,
                      point(G(c, i)).second * 10 + point(G(c, i)).first);
        // Faces follow their corners: every triangle stays a counter-clockwise half cell.
        for (const akSCP::Triangle& t : chart.mTriangles) {
            // The cross product below is twice the signed area, so half a unit cell gives 1, and
            // -1 if turned over. For (0, 0), (1, 0), (1, 1) it is 1 * 1 - 0 * 1 = 1. A corner
            // index left unmapped after the reordering would generally break this.
            Pt a = point(G(c, t.mV[0])), b = point(G(c, t.mV[1])), d = point(G(c, t.mV[2]));
            EXPECT_EQ((b.first - a.first) * (d.second - a.second) - (b.second - a.second) * (d.first - a.first), 1);
        }
    }
}

TEST_F(akSCPMeshBuilder, LinksEveryCopyOfASeamVertex)
{
    buildLayout();
    // Each group must name all copies of its point, because the check below expects a vertex's
    // list to be exactly the rest of its group.
    const std::vector<std::vector<G>> groups = {
        {at(0, 2, 3), at(1, 2, 3), at(2, 2, 3)},  // a corner of three charts
        {at(0, 0, 3), at(2, 0, 3)},
        {at(1, 4, 3), at(2, 4, 3)},
        {at(0, 2, 0), at(1, 2, 0)},
        {at(1, 4, 0), at(3, 4, 0)},
        {at(1, 4, 1), at(3, 4, 1)},
        // Run vertices pair up across the seam in opposite walking order.
        {at(0, 2, 1), at(1, 2, 1)},
        {at(0, 2, 2), at(1, 2, 2)},
        {at(0, 1, 3), at(2, 1, 3)},
        {at(1, 3, 3), at(2, 3, 3)},
    };
    std::set<G> grouped;
    for (const std::vector<G>& group : groups)
        for (G v : group) {
            // A vertex does not appear in its own list, and the list is in ascending order. For
            // the copy of (2, 3) in chart 0 that leaves the copies in charts 1 and 2.
            std::vector<G> others;
            for (G o : group)
                if (o != v)
                    others.push_back(o);
            std::sort(others.begin(), others.end());
            EXPECT_EQ(list(*mMesh->mCloneGroups, v), others) << point(v).first << "," << point(v).second;
            grouped.insert(v);
        }
    // The rest of the boundary lies on the open border and has no copy.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < mMesh->mCharts[c]->mNumBoundary; ++i)
            if (!grouped.count(G(c, i))) {
                // Without this half, links between vertices that have nothing to do with each
                // other would go unnoticed.
                EXPECT_TRUE(list(*mMesh->mCloneGroups, G(c, i)).empty()) << c << ":" << i;
            }
}

TEST_F(akSCPMeshBuilder, MarksTheOpenBorderAndTheCornersBesideIt)
{
    buildLayout();
    struct Case {
        int c, x, y;
        bool onBorder;
    };
    // The bit belongs to a chart's copy, not to the point: (4, 1) is marked in chart 1, which has
    // the open run vertex (4, 2) next to it, and unmarked in chart 3.
    const Case cases[] = {
        {0, 1, 0, true},  {0, 0, 1, true},  {0, 0, 0, true},   // run vertices and the corner between them
        {0, 2, 0, true},  {1, 2, 0, true},                     // a seam corner beside open runs
        {1, 4, 2, true},  {1, 4, 1, true},                     // corner beside an open run vertex
        {3, 4, 1, false}, {3, 5, 0, false},                    // chart 3 has no run vertex to go by
        {0, 2, 1, false}, {0, 2, 3, false}, {2, 2, 3, false},  // seam vertices
        {2, 4, 4, true},  {2, 4, 5, true},  {2, 0, 5, true},
    };
    for (const Case& k : cases) {
        const akSCP::Chart& chart = *mMesh->mCharts[k.c];
        // There is one bit per boundary vertex. Boundary vertices come first in a chart, so their
        // local index is also their bit number.
        EXPECT_EQ(chart.mGlobalBoundaryBits.size(), chart.mNumBoundary);
        EXPECT_EQ(chart.mGlobalBoundaryBits.getBit(at(k.c, k.x, k.y).mLocal), k.onBorder)
            << k.c << ": " << k.x << "," << k.y;
    }
}

TEST_F(akSCPMeshBuilder, MergesAdjacencyAcrossSeamsAndSortsOnlyTheCanonicalCopyByAngle)
{
    buildLayout();
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < mMesh->mCharts[c]->mNumVertices; ++i) {
            G v(c, i);
            std::vector<G> adjacent = list(*mMesh->mAdjacency, v);
            // Neighbour lists name canonical copies throughout, so lists of different copies can
            // be compared directly once sorted.
            G canonical = mMesh->getCanonical(v);
            std::vector<G> sorted = adjacent;
            std::sort(sorted.begin(), sorted.end());
            // Every copy lists the same canonical neighbours.
            std::vector<G> ofCanonical = list(*mMesh->mAdjacency, canonical);
            std::sort(ofCanonical.begin(), ofCanonical.end());
            EXPECT_EQ(sorted, ofCanonical);
            for (G a : adjacent)
                EXPECT_TRUE(mMesh->isCanonical(a));
            if (canonical != v) {
                // A copy that is not canonical carries its neighbours in ascending index order,
                // with no angular meaning.
                EXPECT_EQ(adjacent, sorted);
                continue;
            }
            // Counter-clockwise around +z: the angles rise with at most one wrap.
            Pt p = point(v);
            // atan2 jumps from +pi to -pi once per turn, and the list may start anywhere, so one
            // descent is allowed. Around (2, 1), starting at (3, 2), the angles are 45, 90, 180,
            // -135, -90 and 0 degrees: one descent. The same ring clockwise would have at least
            // four. Lists of two or three neighbours can pass either way round, which is why exact
            // orders are checked further down.
            int descents = 0;
            for (int k = 0; k + 1 < int(adjacent.size()); ++k) {
                Pt a = point(adjacent[k]), b = point(adjacent[k + 1]);
                descents += std::atan2(a.second - p.second, a.first - p.first) >
                            std::atan2(b.second - p.second, b.first - p.first);
            }
            EXPECT_LE(descents, 1) << c << ":" << i;
        }
    // (2, 1) sees its six neighbours over both charts of the seam.
    std::vector<Pt> ring;
    // Chart 0 contributes (1, 0) and (1, 1), chart 1 contributes (3, 1) and (3, 2), and both know
    // (2, 0) and (2, 2), which must come out once after the merge.
    for (G a : list(*mMesh->mAdjacency, at(1, 2, 1)))
        ring.push_back(point(a));
    std::sort(ring.begin(), ring.end());
    EXPECT_EQ(ring, (std::vector<Pt>{{1, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {3, 2}}));
    // Around an open-border vertex the list runs from one border neighbour
    // to the other, counter-clockwise over the surface.
    auto fan = [&](G v) {
        // Keeps the stored order, so the comparisons below fix the starting neighbour as well as
        // the turn.
        std::vector<Pt> points;
        for (G a : list(*mMesh->mAdjacency, v))
            points.push_back(point(a));
        return points;
    };
    EXPECT_EQ(fan(at(0, 0, 0)), (std::vector<Pt>{{1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(fan(at(2, 4, 5)), (std::vector<Pt>{{3, 5}, {3, 4}, {4, 4}}));
    EXPECT_EQ(fan(at(2, 2, 5)), (std::vector<Pt>{{1, 5}, {1, 4}, {2, 4}, {3, 5}}));
    // This fan crosses a seam: (0, 2) comes from chart 0, (1, 3) from both charts, and (1, 4) and
    // (0, 4) from chart 2.
    EXPECT_EQ(fan(at(0, 0, 3)), (std::vector<Pt>{{0, 2}, {1, 3}, {1, 4}, {0, 4}}));
    // An open-border vertex with two neighbours turns from the first to the second.
    std::vector<G> corner = list(*mMesh->mAdjacency, at(2, 0, 5));
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(point(corner[0]), Pt(0, 4));
    EXPECT_EQ(point(corner[1]), Pt(1, 5));
}

TEST_F(akSCPMeshBuilder, SizesTexturesByAreaAndInsetsTheirCoordinates)
{
    buildLayout();
    // Areas 6, 6, 8 and 1 share 4,194,304 texels; sides go up to multiples of 8.
    const std::pair<int, int> sizes[] = {{896, 1344}, {896, 1344}, {1792, 896}, {448, 448}};
    // The four areas add up to 21, which gives sqrt(4194304 / 21), about 446.9 texels per unit of
    // length. Sides of 1, 2, 3 and 4 units come to about 446.9, 893.8, 1340.7 and 1787.6, and go
    // up to 448, 896, 1344 and 1792.
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const akSCP::Chart& chart = *mMesh->mCharts[c];
        auto* image = dynamic_cast<vxImage::ImageRGBA*>(chart.mTexture->image().get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), sizes[c].first);
        EXPECT_EQ(image->height(), sizes[c].second);
        // The first and last pixels stand for the whole image, which starts out in one opaque
        // colour.
        EXPECT_EQ(image->at(0, 0), (vxImage::Byte4{156, 154, 150, 255}));
        EXPECT_EQ(image->at(image->width() - 1, image->height() - 1), (vxImage::Byte4{156, 154, 150, 255}));
        // The coordinates moved with their vertices: the chart's box maps
        // onto the image less 2.1 texels each side.
        float xmin = chart.mBBox[0], xmax = chart.mBBox[3], ymin = chart.mBBox[1], ymax = chart.mBBox[4];
        // Coordinate 1 falls on the last texel, hence the size less one. For chart 3, w is 447,
        // and x runs from 2.1 at the left edge to 444.9 at the right.
        float w = image->width() - 1, h = image->height() - 1;
        for (int i = 0; i < chart.mNumVertices; ++i) {
            const akSCP::Vertex& p = chart.mVertexData[i];
            EXPECT_NEAR(chart.mUVs[i].mU * w, 2.1 + (w - 4.2) * (p.mX - xmin) / (xmax - xmin), 1e-3) << i;
            EXPECT_NEAR(chart.mUVs[i].mV * h, 2.1 + (h - 4.2) * (p.mY - ymin) / (ymax - ymin), 1e-3) << i;
        }
    }
}

TEST_F(akSCPMeshBuilder, BuildsTheSameMeshOnThePoolAndReportsEachStage)
{
    // The single-threaded mesh in mMesh is the reference, built before a pool is installed.
    buildLayout();
    vxThread::Pool pool(3);
    vxUtil::ThreadPool::install(&pool);
    GridBuilder builder(kLayout, true);
    vx::Reference<akSCP::Mesh> pooled = build(builder);
    // The pool is a local object, so it is uninstalled before it goes out of scope.
    vxUtil::ThreadPool::install(nullptr);
    ASSERT_TRUE(pooled);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < mMesh->mCharts[c]->mNumVertices; ++i) {
            // Compared exactly, with no tolerance: the result may not depend on how the charts
            // were spread over threads.
            EXPECT_EQ(pooled->mCharts[c]->mUVs[i].mU, mMesh->mCharts[c]->mUVs[i].mU);
            EXPECT_EQ(pooled->mCharts[c]->mUVs[i].mV, mMesh->mCharts[c]->mUVs[i].mV);
        }
    // The total counts each chart's vertices separately, so a seam point counts once per copy; (2,
    // 3) counts three times.
    EXPECT_EQ(pooled->mCompactIndex->mTotal, 12 + 12 + 15 + 4);

    // Each search starts at the previous hit, so the labels must appear in this order. That also
    // makes the second "MeshBuilder: starting" a separate line, printed after "normals computed".
    size_t from = 0;
    for (const char* label :
         {"MeshBuilder: starting", "charts initialized", "uvs computed", "charts computed", "super vertices computed",
          "boundaries remapped", "global boundary set", "clone groups computed", "normals computed",
          "MeshBuilder: starting", "computeChartAdjVertices", "mergeAdjVertices", "sortAdjVertices", "prepareForAccess",
          "adj vertices computed", "texture allocated && Normalize"}) {
        from = mOutput.find(label, from);
        ASSERT_NE(from, std::string::npos) << label;
    }
}

TEST_F(akSCPMeshBuilder, PrintsNothingWhileTheGeometryChannelIsOff)
{
    mChannelOn = false;
    GridBuilder builder(kLayout, false);
    // The build must still succeed: the channel governs the report, not the work.
    ASSERT_TRUE(build(builder));
    EXPECT_EQ(mOutput, "");
}

TEST_F(akSCPMeshBuilder, FailsWithoutTopologyOnFailedCoordinatesOrWhenCancelled)
{
    // The inherited constructor still creates a topology; just the getter withholds it from the
    // builder.
    struct NoTopology : GridBuilder {
        using GridBuilder::GridBuilder;
        vxGeom::TopoMesh* getChartTopology() override { return nullptr; }
    };
    NoTopology none(kLayout, false);
    EXPECT_FALSE(build(none));
    EXPECT_NE(mOutput.find("null topo"), std::string::npos);

    // Chart 2 refuses its coordinates while the others deliver theirs. One such chart must fail
    // the entire build, whether the charts are worked through in turn or on the pool.
    for (bool pooled : {false, true}) {
        vxThread::Pool pool(3);
        vxUtil::ThreadPool::install(&pool);
        GridBuilder failing(kLayout, pooled, 2);
        EXPECT_FALSE(build(failing)) << pooled;
        vxUtil::ThreadPool::install(nullptr);
    }

    // Cancelling comes last because the builds of a test share mProgress. The channel is on here,
    // so the empty output shows that the builder gave up before its first line.
    mProgress.cancel();
    GridBuilder cancelled(kLayout, false);
    EXPECT_FALSE(build(cancelled));
    EXPECT_EQ(mOutput, "");
}

TEST_F(akSCPMeshBuilder, GivesAChartWithATinyShareThirtyTwoTexelsASide)
{
    // A long strip takes nearly all the budget; its height and the one-cell
    // chart's sides work out just under 32.
    GridBuilder builder({{0, 0, 4096, 1, {{0, 0}, {4096, 0}, {4096, 1}, {0, 1}}},
                         {4096, 0, 4097, 1, {{4096, 0}, {4097, 0}, {4097, 1}, {4096, 1}}}},
                        false);
    // The total area is 4097, so a unit of length gets sqrt(4194304 / 4097), about 31.996 texels.
    // The one-unit sides go up to 32, and the strip's 4096 units give 131056, which is 16382 * 8.
    mMesh = build(builder);
    ASSERT_TRUE(mMesh);
    const std::pair<int, int> sizes[] = {{131056, 32}, {32, 32}};
    for (int c = 0; c < 2; ++c) {
        vx::Reference<vxImage::Image> image = mMesh->mCharts[c]->mTexture->image();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), sizes[c].first) << c;
        EXPECT_EQ(image->height(), sizes[c].second) << c;
    }
}

}  // namespace
