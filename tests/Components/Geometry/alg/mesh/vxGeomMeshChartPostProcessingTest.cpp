#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using vxGeom::CompactMesh;
using vxGeomTest::Charting;

// Charts laid out by hand: chart k is seeded at seeds[k] (ascending, none
// in another's first ring), then face f is moved into chart owner[f]. Every
// chart's point of a vertex is the vertex's own x and y.
void paint(Charting& c, const std::vector<int>& seeds, const std::vector<int>& owner, bool parameterize = true)
{
    c.mesh->getSelectedTriangles().resize(c.mesh->getNumTriangles());
    c.mesh->getSelectedTriangles().setBits(static_cast<int>(seeds.size()), seeds.data());
    ASSERT_TRUE(c.charting->initializeWithSeeds(c.progress, parameterize, 0, 3.0, 6.0, 1.0, 1.4));
    ASSERT_EQ(c.numCharts(), static_cast<int>(seeds.size()));
    for (int f = 0; f < c.mesh->getNumTriangles(); ++f) {
        vxGeom::FaceCluster& to = c.cluster(owner[f]);
        if (c.charting->getUnassignedFaces().getBit(f)) {
            c.charting->addFaceToCluster(f, vxGeom::TriParamPts(), &to);
            continue;
        }
        for (int k = 0; k < c.numCharts(); ++k)
            if (c.cluster(k).mFaces.getBit(f) && k != owner[f]) {
                c.cluster(k).removeFace(f);
                to.addFace(f, vxGeom::TriParamPts());
            }
    }
    c.charting->updateDualGraph();
    const vxGeom::MeshVertex* p = c.mesh->getVertices();
    for (int k = 0; k < c.numCharts(); ++k)
        for (int v = 0; v < c.mesh->getNumVertices(); ++v)
            c.cluster(k).mParams[v] = vxLinear::Point2(p[v].mX, p[v].mY);
}

// Every face in one chart, every chart a disc.
void expectDiscs(const Charting& c)
{
    vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
    ASSERT_TRUE(c.charting->getCharts(subsets));
    EXPECT_EQ(vxGeomTest::partitionFaults(*c.mesh, subsets), 0);
    int i = 0;
    for (const vx::Reference<vxGeom::MeshSubset>& s : subsets)
        EXPECT_EQ(vxGeomTest::loopsAndEuler(*c.mesh, vxGeomTest::facesOf(*s)), std::make_pair(1, 1)) << "chart " << i++;
}

// A flat grid of width × height unit quads without the quads of the holes
// (x0, y0, x1, y1).
vx::Reference<CompactMesh> makePostProcessingGrid(int width, int height, const std::vector<std::array<int, 4>>& holes)
{
    vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid(width, height);
    const std::vector<int> all = vxGeomTest::trianglesOf(*grid);
    std::vector<int> tris;
    for (int q = 0; q < width * height; ++q) {
        bool inHole = false;
        for (const auto& h : holes)
            inHole = inHole || (q % width >= h[0] && q % width < h[2] && q / width >= h[1] && q / width < h[3]);
        if (!inHole)
            tris.insert(tris.end(), all.begin() + 6 * q, all.begin() + 6 * q + 6);
    }
    return vxGeomTest::makeMesh(vxGeomTest::positionsOf(*grid), tris);
}

vx::Reference<CompactMesh> withoutFace(const CompactMesh& mesh, int face)
{
    std::vector<int> tris = vxGeomTest::trianglesOf(mesh);
    tris.erase(tris.begin() + 3 * face, tris.begin() + 3 * face + 3);
    return vxGeomTest::makeMesh(vxGeomTest::positionsOf(mesh), tris);
}

// Captures stream 0 of the application output while it lives.
struct Output {
    Output()
    {
        stream().open(vxString::IString("-", vxString::UTF8), false);
        testing::internal::CaptureStdout();
    }
    ~Output() { stream().open(vxString::IString("/dev/null", vxString::UTF8), false); }
    std::string text() { return testing::internal::GetCapturedStdout(); }
    static vxOS::AppOutputStream& stream() { return (*vxOS::AppOutput::getInstance())[0]; }
};

TEST(vxGeomMeshChartPostProcessing, ChartsOfTwoOrThreeLoopsAreCutIntoDiscs)
{
    struct Case {
        const char* name;
        vx::Reference<CompactMesh> mesh;
        int charts;
        const char* said;  // on stream 0
    };
    const Case cases[] = {
        {"tube", vxGeomTest::makeOpenCylinder(16, 6, 2.0), 2, ""},
        {"three loops", makePostProcessingGrid(10, 8, {{1, 1, 2, 5}, {3, 1, 9, 5}}), 5, "three-boundary"},
        // The paths enclose more pieces than five, and no face is left out.
        {"three loops, seven pieces", makePostProcessingGrid(6, 6, {{2, 2, 3, 5}, {4, 1, 5, 5}}), 7, "three-boundary"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Charting c(k.mesh);
        paint(c, {0}, std::vector<int>(k.mesh->getNumTriangles(), 0));
        Output out;
        EXPECT_EQ(c.charting->postProcessing(c.progress), 0);
        EXPECT_NE(out.text().find(k.said), std::string::npos);
        EXPECT_EQ(c.numCharts(), k.charts);
        expectDiscs(c);
        for (int i = 0; i < c.numCharts(); ++i) {
            EXPECT_FALSE(c.cluster(i).mGoodUVs) << i;
            EXPECT_STREQ(c.cluster(i).mBadUVReason.asChar(), "postCorrection()") << i;
        }
    }
}

TEST(vxGeomMeshChartPostProcessing, AChartThatCannotBeMadeADiscFailsTheRunAndSaysWhy)
{
    // A 3 × 3 grid (quad q holds faces 2q and 2q + 1) whose chart 0 is the
    // quads 0 and 4, which touch at one vertex only.
    std::vector<int> bowtie(18, 1);
    for (int f : {0, 1, 8, 9})
        bowtie[f] = 0;
    struct Case {
        const char* name;
        vx::Reference<CompactMesh> mesh;
        std::vector<int> seeds, owner;  // owner empty: every face in chart 0
        const char* said;
    };
    // The closed octahedron needs a second seed, whose chart is then left
    // without faces and dropped.
    const Case cases[] = {
        {"bowtie vertex", vxGeomTest::makeGrid(3, 3), {0, 16}, bowtie, "*** chart 0 has bowtie vertex!"},
        {"four loops",
         makePostProcessingGrid(9, 5, {{1, 1, 2, 4}, {3, 1, 5, 4}, {6, 1, 8, 4}}),
         {0},
         {},
         "*** Failed to split chart 0 with 4 boundaries!"},
        {"closed", vxGeomTest::makeOctahedron(), {0, 2}, {}, "*** Failed to split chart 0 with 0 boundaries!"},
        {"one loop around a handle",
         withoutFace(*vxGeomTest::makeTorus(12, 6, 2.0, 0.7), 0),
         {0},
         {},
         "*** chart 0 has one boundary but V - E + F = -1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Charting c(k.mesh);
        paint(c, k.seeds, k.owner.empty() ? std::vector<int>(k.mesh->getNumTriangles(), 0) : k.owner);
        Output out;
        EXPECT_EQ(c.charting->postProcessing(c.progress), -1);
        const std::string said = out.text();
        EXPECT_NE(said.find(k.said), std::string::npos) << said;
    }
}

TEST(vxGeomMeshChartPostProcessing, PiecesTakeOverTheGraphEdgesOfTheChartTheyCameFrom)
{
    // A tube of 16 × 6 quads: chart 0 the lower two rows of quads 0 to 3 (a
    // disc on the rim), chart 1 the rest (a tube), cut into charts 1 and 2.
    vx::Reference<CompactMesh> tube = vxGeomTest::makeOpenCylinder(16, 6, 2.0);
    std::vector<int> owner(tube->getNumTriangles(), 1);
    for (int q : {0, 1, 2, 3, 16, 17, 18, 19})
        owner[2 * q] = owner[2 * q + 1] = 0;
    Charting counted(tube);
    paint(counted, {2, 120}, owner);
    // Chart 0 unrolled: arc length and height.
    for (int v = 0; v < tube->getNumVertices(); ++v) {
        const vxGeom::MeshVertex& p = tube->getVertices()[v];
        counted.cluster(0).mParams[v] = vxLinear::Point2(std::atan2(p.mY, p.mX), p.mZ);
    }
    {
        Output out;
        EXPECT_EQ(counted.charting->postProcessing(counted.progress), 1);
        EXPECT_NE(out.text().find("Cluster has bad UV: \"postCorrection()\""), std::string::npos);
    }
    ASSERT_EQ(counted.numCharts(), 3);
    EXPECT_TRUE(counted.cluster(0).mGoodUVs);
    expectDiscs(counted);

    Charting c(tube);
    paint(c, {2, 120}, owner);
    ASSERT_TRUE(c.charting->postCorrection());
    ASSERT_EQ(c.numCharts(), 3);
    // Charts touch exactly where their faces share an edge.
    const vxGeom::DualGraph& graph = c.charting->getDualGraph();
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            if (a == b)
                continue;
            bool touching = false;
            for (vxUtil::BitIterator it(c.cluster(a).mFaces); it.valid(); it.next())
                for (int e = 0; e < 3; ++e) {
                    const int g = c.triAdjTris->neighbour(it.index(), e);
                    touching = touching || (g >= 0 && c.cluster(b).mFaces.getBit(g));
                }
            EXPECT_EQ(graph.neighbours(c.cluster(a).mId).count(c.cluster(b).mId) > 0, touching) << a << "-" << b;
        }
}

TEST(vxGeomMeshChartPostProcessing, FaceBorderingOneChartOnTwoEdgesMovesThere)
{
    // A 3 × 3 grid (quad q holds faces 2q and 2q + 1). Face 8, the lower face
    // of the middle quad, belongs to chart 1 with the right column of quads;
    // its other two edges border faces 3 and 9.
    const int C = 1;
    std::vector<int> owner(18, 0);
    for (int f : {4, 5, 8, 10, 11, 16, 17})
        owner[f] = C;
    std::vector<int> third = owner;  // face 3 in a chart of its own
    third[3] = 2;
    // The other chart's point of vertex 6 at (2, 1) or 10 at (2, 2), corners
    // 1 and 2 of face 8, may be moved to fold or stretch it there; only a
    // fold keeps it.
    struct Case {
        const char* name;
        std::vector<int> seeds, owner;
        int vertex;
        vxLinear::Point2 point;
        bool moves;
    };
    const Case cases[] = {
        {"both edges on one chart", {4, 12}, owner, 6, {2, 1}, true},
        {"the placement there folds", {4, 12}, owner, 6, {0.5, 1.5}, false},
        {"the placement there stretches 3 times, which does not keep it", {4, 12}, owner, 10, {2, 4}, true},
        {"the edges on two charts", {3, 4, 12}, third, 6, {2, 1}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Charting c(vxGeomTest::makeGrid(3, 3));
        // Chart order follows the seeds: put the owners in that order.
        std::vector<int> order(k.seeds.size());
        for (size_t i = 0; i < k.seeds.size(); ++i)
            order[k.owner[k.seeds[i]]] = static_cast<int>(i);
        std::vector<int> owners = k.owner;
        for (int& o : owners)
            o = order[o];
        paint(c, k.seeds, owners);
        vxGeom::FaceCluster& from = c.cluster(order[C]);
        vxGeom::FaceCluster& to = c.cluster(order[0]);
        to.mParams[k.vertex] = k.point;
        const int charts = c.numCharts();
        c.charting->postSwapping();
        EXPECT_EQ(c.numCharts(), charts);
        EXPECT_EQ(from.mFaces.getBit(8), !k.moves);
        EXPECT_EQ(to.mFaces.getBit(8), k.moves);
        EXPECT_EQ(from.mFaces.numBitsSet(), k.moves ? 6 : 7);
    }
}

TEST(vxGeomMeshChartPostProcessing, ChartWhoseFacesAllBorderAnotherKeepsOne)
{
    // Faces 8 and 9 (the middle quad) as a chart inside chart 0.
    std::vector<int> owner(18, 0);
    owner[8] = owner[9] = 1;
    Charting c(vxGeomTest::makeGrid(3, 3));
    paint(c, {0, 8}, owner);
    c.charting->postSwapping();
    EXPECT_EQ(c.cluster(1).mFaces.numBitsSet(), 1);
    EXPECT_EQ(c.cluster(0).mFaces.numBitsSet(), 17);
}

TEST(vxGeomMeshChartPostProcessing, CountsGoodChartsOnlyWhenFlatteningAndStopsWhenCancelled)
{
    Charting flat(vxGeomTest::makeGrid(4, 4));
    paint(flat, {0}, std::vector<int>(32, 0));
    EXPECT_EQ(flat.charting->postProcessing(flat.progress), 1);

    // Points that stretch a face (vertex 6 of the grid moved from (1, 1) to
    // (1, 3)) or fold one (moved to (-0.5, -0.5), past vertex 0) make a
    // chart's points no good.
    for (const vxLinear::Point2& moved : {vxLinear::Point2(1, 3), vxLinear::Point2(-0.5, -0.5)}) {
        Charting spoilt(vxGeomTest::makeGrid(4, 4));
        paint(spoilt, {0}, std::vector<int>(32, 0));
        spoilt.cluster(0).mParams[6] = moved;
        EXPECT_EQ(spoilt.charting->postProcessing(spoilt.progress), 0);
        EXPECT_STREQ(spoilt.cluster(0).mBadUVReason.asChar(), "postProcessing(): folded or stretched face");
    }

    Charting tube(vxGeomTest::makeOpenCylinder(16, 6, 2.0));
    paint(tube, {0}, std::vector<int>(192, 0), false);
    EXPECT_EQ(tube.charting->postProcessing(tube.progress), 0);
    EXPECT_EQ(tube.numCharts(), 2);

    Charting cancelled(vxGeomTest::makeOpenCylinder(16, 6, 2.0));
    paint(cancelled, {0}, std::vector<int>(192, 0));
    cancelled.progress.cancel();
    EXPECT_EQ(cancelled.charting->postProcessing(cancelled.progress), -1);
    EXPECT_EQ(cancelled.numCharts(), 1);
}

}  // namespace
