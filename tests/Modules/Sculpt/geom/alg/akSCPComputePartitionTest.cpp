/*
 * Exercises the path from a triangle mesh and a partition into charts to a finished sculpt mesh,
 * at three levels. FixedPartitioner supplies hand-picked charts in place of a real partitioning.
 * Layout runs only the topology step on them, the PartitionBuilder tests query the per-chart data
 * after buildTopology, and the fixture at the end runs computePartition as a whole and inspects
 * the mesh and the printed output. The meshes are a gridded cube, an octahedron and an open 2 x 2
 * grid, small enough for the expected counts to be worked out by hand.
 */
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPTestGridBoxes.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/alg/akSCPChartTopologyBuilder.h"
#include "Modules/Sculpt/geom/alg/akSCPPartitionBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using G = akSCP::GlobalIndex;
using Charts = std::vector<std::vector<int>>;  // triangle indices per chart

// The cube [-1, 1]^3 with every face a 2 x 2 grid: 26 vertices, 48
// triangles, face f holding triangles 8f to 8f + 7.
vx::Reference<vxGeom::CompactMesh> makeGridCube()
{
    return scptest::gridCube(2);
}

// Each group of faces becomes one chart: {{0, 1}, {2}} gives triangles 0 to 15 for chart 0 and 16
// to 23 for chart 1.
Charts cubeFaces(std::vector<std::vector<int>> faceGroups)
{
    Charts charts;
    for (const std::vector<int>& faces : faceGroups) {
        charts.emplace_back();
        for (int f : faces)
            for (int t = 8 * f; t < 8 * f + 8; ++t)
                charts.back().push_back(t);
    }
    return charts;
}

// The plane z = 0 over [0, 2] x [0, 2], vertex (x, y) numbered 3y + x, cut
// into four one-square charts (two triangles each): an open mesh.
vx::Reference<vxGeom::CompactMesh> makeGrid2x2()
{
    std::vector<float> xyz;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            xyz.insert(xyz.end(), {float(x), float(y), 0});
    std::vector<int> tris;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Corners run counter-clockwise from the lower left, three vertices to a row. Square
            // (1, 0) has a = 1, b = 2, c = 5, d = 4 and gives (1, 2, 5) and (1, 5, 4).
            const int a = 3 * y + x, b = a + 1, c = a + 4, d = a + 3;
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
    return vxGeomTest::makeMesh(xyz, tris);
}

// Square (x, y) owns triangles 2(2y + x) and the one after it, in the order makeGrid2x2 appends
// them; square (1, 1) has 6 and 7.
const Charts kGridSquares = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};

vx::Reference<vxGeom::MeshSubset> subsetOf(const vxGeom::CompactMesh& mesh, const std::vector<int>& triangles)
{
    // The set drops vertices shared between triangles and sorts the rest. The tests count on that
    // order, since a vertex's place in the list is its chart-local index: in {0, 1, 3, 4}, mesh
    // vertex 3 is local 2.
    std::set<int> vertices;
    for (int t : triangles)
        for (int v : mesh.getTriangles()[t].mV)
            vertices.insert(v);
    std::vector<int> list(vertices.begin(), vertices.end());
    return new vxGeom::MeshSubset(list.size(), list.data(), triangles.size(), triangles.data());
}

/// Gives fixed charts; a chart listed in `planar` gets its vertices' (x, y)
/// as texture coordinates, the others an empty list.
class FixedPartitioner : public akSCP::Partitioner {
public:
    FixedPartitioner(Charts charts, std::set<int> planar = {}) : mCharts(std::move(charts)), mPlanar(std::move(planar))
    {
    }

    // Appends one subset and one coordinate list per chart, so entry c of both containers belongs
    // to chart c. The failure flags act only after everything is filled in, so a failing or
    // cancelled run still hands over complete charts.
    void operator()(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                    vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress& progress) override
    {
        ++mCalls;
        for (int c = 0; c < int(mCharts.size()); ++c) {
            vx::Reference<vxGeom::MeshSubset> chart = subsetOf(mesh, mCharts[c]);
            charts.push_back(chart);
            uvs.push_back({});
            if (mPlanar.count(c))
                for (int i = 0; i < chart->mNumVertices; ++i) {
                    const vxGeom::MeshVertex& p = mesh.getVertices()[chart->mVertices[i]];
                    uvs.back().push_back(vxLinear::Point2(p.mX, p.mY));
                }
        }
        // Needs chart 0 in mPlanar: otherwise its list is empty and pop_back is undefined
        // behaviour.
        if (mShortList)
            uvs[0].pop_back();
        if (mFail)
            success = false;
        if (mCancel)
            progress.cancel();
    }

    Charts mCharts;
    std::set<int> mPlanar;
    bool mFail = false;
    bool mCancel = false;
    bool mShortList = false;  ///< chart 0's coordinates one short
    int mCalls = 0;
};

/// The chart topology of fixed charts, built the way the partition builds it.
struct Layout {
    Layout(vx::Reference<vxGeom::CompactMesh> m, const Charts& charts) : mesh(m)
    {
        // The order matters: vertex adjacency is derived from triangle adjacency, and the topology
        // builder takes both along with the finished chart list.
        vxGeom::meshAdjTris(*mesh, adjTris);
        vxGeom::meshAdjVertices(*mesh, adjTris, adjVertices);
        for (const std::vector<int>& chart : charts)
            list.push_back(subsetOf(*mesh, chart));
        builder = std::make_unique<akSCP::ChartTopologyBuilder>(*mesh, adjTris, adjVertices, list);
        built = (*builder)(topology);
    }

    // Edges here are half-edges, one for each side of a border. On a closed mesh the result equals
    // numEdges(); on an open one it falls short by the runs along the open border.
    int numTwinned() const
    {
        int n = 0;
        for (vxGeom::TopoMeshEdge e = topology.firstEdge(); e; e = e->mMeshNext)
            n += e->mTwin != nullptr;
        return n;
    }

    std::set<int> superVertices() const
    {
        std::set<int> out;
        for (vxGeom::TopoMeshVertex v = topology.firstVertex(); v; v = v->mNext)
            out.insert(builder->meshVertex(v));
        return out;
    }

    /// Each face's corners as mesh vertices, faces in topology order.
    std::vector<std::vector<int>> faceCorners() const
    {
        std::vector<std::vector<int>> out;
        for (vxGeom::TopoMeshFace f = topology.firstFace(); f; f = f->mNext) {
            out.emplace_back();
            vxGeom::TopoMeshEdge e = f->mEdge;
            // The edges of a face form a ring with no end marker, so the walk stops on reaching
            // the first edge again.
            do {
                out.back().push_back(builder->meshVertex(vxGeom::TopoMeshVertex(e->mOrigin)));
                e = e->mNext;
            } while (e != f->mEdge);
        }
        return out;
    }

    vx::Reference<vxGeom::CompactMesh> mesh;
    vxGeom::MeshAdjTris adjTris;
    vxGeom::MeshAdjVertices adjVertices;
    akSCP::ChartList list;
    vxGeom::TopoMesh topology;
    // Declared after the mesh, adjacency and list handed to its constructor, and therefore
    // destroyed before them.
    std::unique_ptr<akSCP::ChartTopologyBuilder> builder;
    bool built = false;
};

TEST(akSCPChartTopologyBuilder, CubeFacesMeetThreeAtEachCorner)
{
    Layout layout(makeGridCube(), cubeFaces({{0}, {1}, {2}, {3}, {4}, {5}}));
    ASSERT_TRUE(layout.built);
    EXPECT_EQ(layout.topology.numVertices(), 8);
    EXPECT_EQ(layout.topology.numFaces(), 6);
    // Six faces with four sides each give 24 half-edges, and on a closed cube each of them has a
    // twin.
    EXPECT_EQ(layout.topology.numEdges(), 24);
    EXPECT_EQ(layout.numTwinned(), 24);
    for (int v : layout.superVertices()) {
        // Edge midpoints and face centres of the 2 x 2 grids have at least one zero coordinate;
        // only the true corners have none.
        const vxGeom::MeshVertex& p = layout.mesh->getVertices()[v];
        EXPECT_TRUE(p.mX != 0 && p.mY != 0 && p.mZ != 0) << v << " is no cube corner";
    }
    // Each loop starts at a corner.
    for (int c = 0; c < 6; ++c)
        EXPECT_TRUE(layout.builder->isSuperVertex(layout.builder->loop(c)[0]));
}

TEST(akSCPChartTopologyBuilder, BordersJoiningTheSameCornersAreSplitAtTheirMidpoints)
{
    // Octahedron vertices +x 0, -x 1, +y 2, -y 3, +z 4, -z 5. The upper half
    // is one chart and the lower half two; only +x and -x touch all three, so
    // all three borders join the same two corners.
    Layout layout(vxGeomTest::makeOctahedron(), {{0, 1, 2, 3}, {4, 5}, {6, 7}});
    ASSERT_TRUE(layout.built);
    // The two corners +x and -x are joined by the midpoints +y, -y and -z, one on each border.
    // Each chart is bounded by two of the borders, so it gets two corners and two midpoints: four
    // half-edges, twelve for the three charts.
    EXPECT_EQ(layout.superVertices(), (std::set<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(layout.topology.numFaces(), 3);
    EXPECT_EQ(layout.topology.numEdges(), 12);
    EXPECT_EQ(layout.numTwinned(), 12);
    for (const std::vector<int>& corners : layout.faceCorners())
        EXPECT_EQ(corners.size(), 4u);
}

TEST(akSCPChartTopologyBuilder, ChartsMeetingOnTheOpenBorderMakeCorners)
{
    Layout layout(makeGrid2x2(), kGridSquares);
    ASSERT_TRUE(layout.built);
    // The centre and the border midpoints; the outer corners lie in one chart.
    EXPECT_EQ(layout.superVertices(), (std::set<int>{1, 3, 4, 5, 7}));
    EXPECT_EQ(layout.topology.numEdges(), 12);
    // The four spokes from the centre count twice, once from each side, which makes 8. The other
    // four half-edges run round the outer corners, such as 3, 0, 1, and have nothing opposite.
    EXPECT_EQ(layout.numTwinned(), 8);
}

TEST(akSCPChartTopologyBuilder, ChartWithTwoLoopsIsCutInTwo)
{
    // The four side faces of the cube (a tube) as chart 0, then top and
    // bottom: chart 0 keeps the first piece, the second becomes chart 3.
    const Charts charts = cubeFaces({{0, 1, 2, 3}, {4}, {5}});
    Layout layout(makeGridCube(), charts);
    ASSERT_TRUE(layout.built);
    const akSCP::Charts& repaired = layout.builder->charts();
    ASSERT_EQ(repaired.size(), 4);
    EXPECT_EQ(repaired.repairedCharts(), (vx::vector<int>{0}));
    std::set<int> tube;
    for (int c : {0, 3}) {
        const vxGeom::MeshSubset& piece = repaired.chart(c);
        EXPECT_GT(piece.mNumTriangles, 0);
        EXPECT_TRUE(std::is_sorted(piece.mTriangles, piece.mTriangles + piece.mNumTriangles));
        EXPECT_TRUE(std::is_sorted(piece.mVertices, piece.mVertices + piece.mNumVertices));
        tube.insert(piece.mTriangles, piece.mTriangles + piece.mNumTriangles);
    }
    // Together the pieces hold exactly the tube's triangles, so the cut neither loses any nor
    // takes any from top or bottom.
    EXPECT_EQ(tube, std::set<int>(charts[0].begin(), charts[0].end()));
    EXPECT_EQ(layout.topology.numFaces(), 4);
    // The mesh is closed, so the new borders made by the cut must be paired as well, piece against
    // piece.
    EXPECT_EQ(layout.numTwinned(), layout.topology.numEdges());
}

TEST(akSCPChartTopologyBuilder, LoopWithoutCornerFails)
{
    // Two hemispheres: every vertex lies in exactly two charts of a closed
    // mesh, so no loop has a corner.
    Layout layout(vxGeomTest::makeOctahedron(), {{0, 1, 2, 3}, {4, 5, 6, 7}});
    EXPECT_FALSE(layout.built);
}

TEST(akSCPPartitionBuilder, GivenCoordinatesAreKeptAndEmptyListsFlattened)
{
    vx::Reference<vxGeom::CompactMesh> mesh = makeGrid2x2();
    // Chart 3 is not listed as planar, so its coordinate list stays empty and the builder has to
    // flatten it.
    FixedPartitioner partitioner(kGridSquares, {0, 1, 2});
    akSCP::PartitionBuilder builder(*mesh);
    vxUtil::Progress progress;
    // The partitioner writes straight into the builder's own containers. They must be filled
    // before buildTopology, and the per-face queries below need the topology.
    partitioner(*mesh, builder.charts(), builder.uvs(), progress);
    ASSERT_TRUE(builder.checkPartition());
    ASSERT_TRUE(builder.buildTopology());

    int c = 0;
    // Faces come in chart order, which lets c count along with f.
    for (vxGeom::TopoMeshFace f = builder.getChartTopology()->firstFace(); f; f = f->mNext, ++c) {
        const vx::Reference<vxGeom::MeshSubset> chart = subsetOf(*mesh, kGridSquares[c]);
        ASSERT_EQ(builder.numVertices(f), chart->mNumVertices);
        std::vector<akSCP::UV> uvs(chart->mNumVertices);
        ASSERT_TRUE(builder.getUVs(f, uvs.data()));
        for (int i = 0; i < chart->mNumVertices; ++i) {
            const vxGeom::MeshVertex& p = mesh->getVertices()[chart->mVertices[i]];
            if (c < 3) {
                // Exact equality also rules out rescaling: chart 1 holds mesh vertex 2 at (2, 0),
                // so a u of 2 has to come through unchanged.
                EXPECT_EQ(uvs[i].mU, p.mX);
                EXPECT_EQ(uvs[i].mV, p.mY);
            } else {
                EXPECT_TRUE(uvs[i].mU >= 0 && uvs[i].mU <= 1 && uvs[i].mV >= 0 && uvs[i].mV <= 1);
            }
        }
    }
}

TEST(akSCPPartitionBuilder, RunsAndCornersAreChartLocal)
{
    vx::Reference<vxGeom::CompactMesh> mesh = makeGrid2x2();
    FixedPartitioner partitioner(kGridSquares);
    akSCP::PartitionBuilder builder(*mesh);
    vxUtil::Progress progress;
    partitioner(*mesh, builder.charts(), builder.uvs(), progress);
    ASSERT_TRUE(builder.buildTopology());

    // Chart 0 holds vertices 0, 1, 3, 4 (local 0 to 3); its corners are 1, 4
    // and 3, and the run from 3 to 1 passes the outer corner 0. The others
    // are single edges.
    vxGeom::TopoMeshFace f = builder.getChartTopology()->firstFace();
    std::vector<std::vector<int>> runs;
    std::vector<int> starts;
    vxGeom::TopoMeshEdge e = f->mEdge;
    // Records for each half-edge the local index of its starting corner and the vertices strictly
    // between its two ends.
    do {
        starts.push_back(builder.getSuperVertexIndex(f, vxGeom::TopoMeshVertex(e->mOrigin)));
        vx::vector<int> run;
        builder.getSuperEdgeIndices(f, e, run);
        runs.emplace_back(run.begin(), run.end());
        e = e->mNext;
    } while (e != f->mEdge);
    ASSERT_EQ(starts.size(), 3u);
    // The expectation is keyed by the starting corner, so the test does not depend on where the
    // loop begins. Local 2 is mesh vertex 3, whose run to vertex 1 passes local 0; the other two
    // runs are empty.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(runs[k], starts[k] == 2 ? std::vector<int>{0} : std::vector<int>{}) << "run from " << starts[k];

    std::vector<akSCP::Triangle> triangles(builder.numElements(f));
    builder.getTriangles(f, triangles.data());
    ASSERT_EQ(triangles.size(), 2u);
    // Mesh triangles (0, 1, 4) and (0, 4, 3) in local indices.
    EXPECT_EQ(std::vector<int>(triangles[0].mV, triangles[0].mV + 3), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(std::vector<int>(triangles[1].mV, triangles[1].mV + 3), (std::vector<int>{0, 3, 2}));
}

class akSCPComputePartition : public testing::Test {
protected:
    // The whole test runs inside one open transaction. TearDown releases the mesh first and
    // commits after that.
    void SetUp() override { mManager.startTransaction(); }
    void TearDown() override
    {
        // Failure tests end without a mesh, so there is nothing to check.
        if (mMesh) {
            EXPECT_TRUE(scptest::holdsInvariants(*mMesh));
        }
        mMesh.reset();
        mManager.commitTransaction();
    }

    void partition(vx::Reference<vxGeom::CompactMesh> mesh, akSCP::Partitioner& partitioner)
    {
        partition(mesh, partitioner, mProgress);
    }
    // Progress and failure lines of the bake show only on the geometry
    // channel, switched on here unless a test says otherwise.
    void partition(vx::Reference<vxGeom::CompactMesh> mesh, akSCP::Partitioner& partitioner, vxUtil::Progress& progress)
    {
        (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("-", vxString::UTF8), false);
        // The channel is on only for the length of the call, and the capture brackets
        // computePartition. Fetching the captured text also ends the capture, which has to happen
        // before the next call can start one, as in the loop over failure cases.
        vxGeom::debugChannel().enable(mChannelOn);
        testing::internal::CaptureStdout();
        mMesh = akSCP::computePartition(mManager, mesh, partitioner, progress);
        mOutput = testing::internal::GetCapturedStdout();
        vxGeom::debugChannel().enable(false);
    }

    const akSCP::Vertex& position(G v) const { return mMesh->mCharts[v.mChart]->mVertexData[v.mLocal]; }

    // The other copies of v, without v itself: a cube corner shared by three charts has two. The
    // list is empty where no other chart has the vertex.
    std::vector<G> clones(G v) const
    {
        const akSCP::Sequence& groups = *mMesh->mCloneGroups;
        const int l = groups.listOf(v);
        return std::vector<G>(groups.listStart(l), groups.listStart(l) + groups.listLength(l));
    }

    /// Every clone sits where its vertex does, clone lists are sorted and the
    /// canonical copies number `vertices`.
    void expectConsistentSeams(int vertices) const
    {
        int canonical = 0;
        for (int c = 0; c < mMesh->mNumCharts; ++c) {
            const akSCP::Chart& chart = *mMesh->mCharts[c];
            for (int i = 0; i < chart.mNumVertices; ++i) {
                // Counted before interior vertices are skipped, since they are canonical as well.
                // With six charts of nine vertices the cube has 54 copies: 8 corners three times,
                // 12 edge midpoints twice and 6 centres once, leaving 26 canonical ones.
                canonical += mMesh->isCanonical(G(c, i));
                if (i >= chart.mNumBoundary)
                    continue;
                const std::vector<G> list = clones(G(c, i));
                EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
                for (G g : list) {
                    EXPECT_EQ(position(g).mX, position(G(c, i)).mX);
                    EXPECT_EQ(position(g).mY, position(G(c, i)).mY);
                    EXPECT_EQ(position(g).mZ, position(G(c, i)).mZ);
                }
            }
        }
        EXPECT_EQ(canonical, vertices);
    }

    akTXN::Manager mManager;
    vxUtil::Progress mProgress;
    vx::Reference<akSCP::Mesh> mMesh;
    std::string mOutput;
    bool mChannelOn = true;
};

TEST_F(akSCPComputePartition, ClosedCubeOfSixCharts)
{
    FixedPartitioner partitioner(cubeFaces({{0}, {1}, {2}, {3}, {4}, {5}}));
    partition(makeGridCube(), partitioner);
    ASSERT_TRUE(mMesh) << mOutput;
    EXPECT_EQ(partitioner.mCalls, 1);
    EXPECT_EQ(mProgress.getCaption(), std::string("Cooling Down"));
    ASSERT_EQ(mMesh->mNumCharts, 6);
    for (const akSCP::Chart* chart : mMesh->mCharts) {
        // A 3 x 3 face has four corners, four edge midpoints and one centre, so eight of its nine
        // vertices are on the boundary.
        EXPECT_EQ(chart->mNumVertices, 9);
        EXPECT_EQ(chart->mNumSuperVertices, 4);
        EXPECT_EQ(chart->mNumBoundary, 8);
        EXPECT_EQ(chart->mGlobalBoundaryBits.numBitsSet(), 0);
        // Corners take the first local indices and lie in three charts, giving two clones; the
        // midpoints after them lie in two, giving one.
        for (int i = 0; i < chart->mNumBoundary; ++i)
            EXPECT_EQ(clones(G(chart->mIndex, i)).size(), i < 4 ? 2u : 1u);
    }
    expectConsistentSeams(26);
}

TEST_F(akSCPComputePartition, OneTriangleChartsHaveNoRunVertices)
{
    FixedPartitioner partitioner({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}});
    partition(vxGeomTest::makeOctahedron(), partitioner);
    ASSERT_TRUE(mMesh) << mOutput;
    ASSERT_EQ(mMesh->mNumCharts, 8);
    for (const akSCP::Chart* chart : mMesh->mCharts) {
        EXPECT_EQ(chart->mNumSuperVertices, 3);
        EXPECT_EQ(chart->mNumBoundary, 3);
        // Four triangles meet at each octahedron vertex, so each copy has three others.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(clones(G(chart->mIndex, i)).size(), 3u);
    }
    expectConsistentSeams(6);
}

TEST_F(akSCPComputePartition, OpenBorderRunsHaveNoClones)
{
    FixedPartitioner partitioner(kGridSquares, {0, 1, 2, 3});
    partition(makeGrid2x2(), partitioner);
    ASSERT_TRUE(mMesh) << mOutput;
    for (const akSCP::Chart* chart : mMesh->mCharts) {
        ASSERT_EQ(chart->mNumSuperVertices, 3);
        ASSERT_EQ(chart->mNumBoundary, 4);
        // The run vertex is the outer corner of the grid: no clone, on the
        // open border, and so are the border midpoints beside it.
        EXPECT_TRUE(clones(G(chart->mIndex, 3)).empty());
        EXPECT_TRUE(chart->mGlobalBoundaryBits.getBit(3));
        for (int i = 0; i < 3; ++i) {
            const akSCP::Vertex& p = chart->mVertexData[i];
            // Of the corners only the centre (1, 1) is inside the grid, so it is exempt from the
            // open-border check.
            if (p.mX != 1 || p.mY != 1) {
                EXPECT_TRUE(chart->mGlobalBoundaryBits.getBit(i)) << p.mX << "," << p.mY;
            }
        }
    }
    expectConsistentSeams(9);
}

TEST_F(akSCPComputePartition, CutChartsAreFlattenedAsTwoPieces)
{
    // The tube chart gets planar coordinates made for the whole tube; they
    // fit neither piece, so both are flattened.
    FixedPartitioner partitioner(cubeFaces({{0, 1, 2, 3}, {4}, {5}}), {0, 1, 2});
    partition(makeGridCube(), partitioner);
    ASSERT_TRUE(mMesh) << mOutput;
    ASSERT_EQ(mMesh->mNumCharts, 4);
    // The pieces share the tube's 4 x 8 = 32 triangles between them.
    EXPECT_EQ(mMesh->mCharts[0]->mNumElements + mMesh->mCharts[3]->mNumElements, 32);
    expectConsistentSeams(26);
}

TEST_F(akSCPComputePartition, FailuresGiveNoMesh)
{
    struct Case {
        const char* name;
        Charts charts;
        bool fail, cancel, shortList;
        std::vector<const char*> printed;
        bool builderRuns;
    };
    const Charts octants = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};
    // All but the last case stop before the mesh builder starts. The last is a valid partition
    // whose loops have no corner, so it fails only when the topology is built.
    const Case cases[] = {
        {"partitioner fails", octants, true, false, false, {"Partitioner failed\n"}, false},
        {"cancelled", octants, false, true, false, {"Partitioner failed\n"}, false},
        {"coordinate list too short", octants, false, false, true, {"Partitioner failed\n"}, false},
        {"triangle in two charts",
         {{0, 1}, {1, 2}, {3}, {4}, {5}, {6}, {7}},
         false,
         false,
         false,
         {"Partitioner failed\n"},
         false},
        {"triangles in no chart", {{0}, {1}, {2}, {3}, {4}, {5}}, false, false, false, {"Partitioner failed\n"}, false},
        {"no corner", {{0, 1, 2, 3}, {4, 5, 6, 7}}, false, false, false, {"topoBuilder failed\n", "null topo"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chart 0 is planar in every case because the short-list case removes a coordinate from
        // it.
        FixedPartitioner partitioner(c.charts, {0});
        partitioner.mFail = c.fail;
        partitioner.mCancel = c.cancel;
        partitioner.mShortList = c.shortList;
        // A fresh progress for each case keeps one case's cancel out of the next.
        vxUtil::Progress progress;
        partition(vxGeomTest::makeOctahedron(), partitioner, progress);
        EXPECT_FALSE(mMesh);
        for (const char* line : c.printed)
            EXPECT_NE(mOutput.find(line), std::string::npos) << mOutput;
        // Checked in both directions: the builder's starting line must appear in the last case and
        // be absent from the others.
        EXPECT_EQ(mOutput.find("MeshBuilder: starting") != std::string::npos, c.builderRuns) << mOutput;
    }
}

TEST_F(akSCPComputePartition, ACancelledBakeIsSilentWhileTheGeometryChannelIsOff)
{
    mChannelOn = false;
    FixedPartitioner partitioner({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}, {0});
    partitioner.mCancel = true;
    vxUtil::Progress progress;
    partition(vxGeomTest::makeOctahedron(), partitioner, progress);
    EXPECT_FALSE(mMesh);
    // The same cancel prints a failure line while the channel is on, so empty output shows that
    // the channel gates it.
    EXPECT_EQ(mOutput, "");
}

}  // namespace
