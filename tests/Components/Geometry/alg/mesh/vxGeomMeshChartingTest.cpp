#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomFlattenTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

using vxGeom::CompactMesh;
using vxGeomTest::Charting;

// A lumpy blob stretched along z.
vx::Reference<CompactMesh> makeWeldedBlob()
{
    return vxGeomTest::makeWeldedBlob([](const vxGeom::MeshVertex& p) {
        const double r = 1.0 + 0.3 * std::sin(3 * p.mX) * std::cos(2 * p.mY) + 0.2 * p.mZ * p.mZ;
        return std::array<float, 3>{static_cast<float>(r * p.mX), static_cast<float>(r * p.mY),
                                    static_cast<float>(r * p.mZ * 1.5)};
    });
}

// Two meshes side by side as one mesh with two connected parts.
vx::Reference<CompactMesh> makeTwoParts(const CompactMesh& a, const CompactMesh& b)
{
    std::vector<float> xyz = vxGeomTest::positionsOf(a);
    std::vector<int> tris = vxGeomTest::trianglesOf(a);
    const int offset = a.getNumVertices();
    const std::vector<float> pb = vxGeomTest::positionsOf(b);
    for (int i = 0; i < static_cast<int>(pb.size()); ++i)
        xyz.push_back(pb[i] + (i % 3 == 0 ? 5.0f : 0.0f));
    for (int t : vxGeomTest::trianglesOf(b))
        tris.push_back(t + offset);
    return vxGeomTest::makeMesh(xyz, tris);
}

// A one-row grid without the triangle at its end of the strip (the lower
// triangle of its last quad), so the strip stays in one piece.
vx::Reference<CompactMesh> dropStripEnd(const CompactMesh& mesh)
{
    std::vector<int> tris = vxGeomTest::trianglesOf(mesh);
    tris.erase(tris.end() - 6, tris.end() - 3);
    return vxGeomTest::makeMesh(vxGeomTest::positionsOf(mesh), tris);
}

struct Named {
    const char* name;
    std::function<vx::Reference<CompactMesh>()> make;
};

// Meshes whose charts all come out discs. A run fails instead where growth
// leaves a chart no cut makes a disc: a closed mesh as one chart (the
// octahedron, below), or a chart around a handle.
const Named kMeshes[] = {
    {"sphere", [] { return vxGeomTest::makeSphere(12); }},
    {"cylinder", [] { return vxGeomTest::makeOpenCylinder(32, 12, 3.0); }},
    {"torus", [] { return vxGeomTest::makeTorus(48, 16, 2.0, 0.6); }},
    {"welded blob", makeWeldedBlob},
    {"two parts", [] { return makeTwoParts(*vxGeomTest::makeSphere(6), *vxGeomTest::makeOpenCylinder(32, 12, 3.0)); }},
};

TEST(vxGeomMeshCharting, EveryFaceEndsInExactlyOneChartAndEveryChartIsADisc)
{
    for (const Named& m : kMeshes) {
        Charting c(m.make());
        ASSERT_TRUE(c.chart()) << m.name;
        EXPECT_EQ(c.charting->getUnassignedFaces().numBitsSet(), 0) << m.name;

        vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
        vx::vector<vx::vector<vxLinear::Point2>> uvs;
        vxUtil::BitField verdicts;
        ASSERT_TRUE(c.charting->getCharts(subsets, uvs, verdicts)) << m.name;
        EXPECT_EQ(subsets.size(), c.numCharts()) << m.name;
        EXPECT_EQ(vxGeomTest::partitionFaults(*c.mesh, subsets), 0) << m.name;
        int i = 0;
        for (const vx::Reference<vxGeom::MeshSubset>& s : subsets) {
            const std::vector<int> faces = vxGeomTest::facesOf(*s);
            EXPECT_TRUE(vxGeomTest::bowtieVertices(*c.mesh, faces).empty()) << m.name << " chart " << i;
            EXPECT_EQ(uvs[i].size(), s->mNumVertices) << m.name;
            EXPECT_EQ(vxGeomTest::loopsAndEuler(*c.mesh, faces), std::make_pair(1, 1)) << m.name << " chart " << i;
            ++i;
        }
    }
}

TEST(vxGeomMeshCharting, SameInputGivesTheSameChartsOnAnyPool)
{
    Charting single(makeWeldedBlob());
    ASSERT_TRUE(single.chart());
    vxThread::Pool pool(4);
    vxUtil::ThreadPool::install(&pool);
    Charting pooled(makeWeldedBlob());
    const bool charted = pooled.chart();
    vxUtil::ThreadPool::install(nullptr);
    ASSERT_TRUE(charted);
    EXPECT_EQ(single.chartFaces(), pooled.chartFaces());

    // The spare factor is kept but read by no step.
    Charting spare(makeWeldedBlob());
    ASSERT_TRUE(spare.charting->chart(true, 0, 99.0, 6.0, 1.0, 1.4));
    EXPECT_EQ(single.chartFaces(), spare.chartFaces());
}

TEST(vxGeomMeshCharting, ChartsArePinnedForAFixedMesh)
{
    // Competing faces are settled in ascending face order, not in the order
    // of a hash table; these figures hold on every run and machine.
    Charting c(makeWeldedBlob());
    ASSERT_TRUE(c.chart());
    std::vector<int> sizes;
    for (const std::vector<int>& faces : c.chartFaces())
        sizes.push_back(static_cast<int>(faces.size()));
    EXPECT_EQ(sizes, (std::vector<int>{1237, 1035, 879, 1130, 833, 827, 886, 685, 605, 529, 473, 421, 260}));
}

TEST(vxGeomMeshCharting, FlatChartsKeepTheShapeOfTheirFaces)
{
    Charting c(vxGeomTest::makeGrid(30, 20));
    ASSERT_TRUE(c.chart());
    vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
    vx::vector<vx::vector<vxLinear::Point2>> uvs;
    vxUtil::BitField verdicts;
    ASSERT_TRUE(c.charting->getCharts(subsets, uvs, verdicts));
    int i = 0;
    for (const vx::Reference<vxGeom::MeshSubset>& s : subsets) {
        EXPECT_EQ(verdicts.getBit(i), c.cluster(i).mGoodUVs);
        EXPECT_TRUE(std::is_sorted(s->mVertices, s->mVertices + s->mNumVertices));
        // Every point is the chart's point of the vertex at the same place,
        // and every face keeps its edge lengths.
        std::map<int, vxLinear::Point2> point;
        for (int k = 0; k < s->mNumVertices; ++k)
            point[s->mVertices[k]] = uvs[i][k];
        for (int t : vxGeomTest::facesOf(*s))
            for (int e = 0; e < 3; ++e) {
                const int a = c.mesh->getTriangles()[t][e], b = c.mesh->getTriangles()[t][(e + 1) % 3];
                const vxGeom::MeshVertex& pa = c.mesh->getVertices()[a];
                const vxGeom::MeshVertex& pb = c.mesh->getVertices()[b];
                EXPECT_NEAR((point[a] - point[b]).length(), std::hypot(pa.mX - pb.mX, pa.mY - pb.mY), 1e-5);
            }
        ++i;
    }
    EXPECT_EQ(verdicts.numBitsSet(), c.numCharts());
}

TEST(vxGeomMeshCharting, SeedsOneChartPerFourThousandFacesBesidesTheFirst)
{
    struct Case {
        int numFaces, numSeeds;
        int charts;
    };
    for (const Case& k : {Case{3999, 0, 1}, Case{4000, 0, 2}, Case{400, 5, 6}}) {
        vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid((k.numFaces + 1) / 2, 1);
        Charting c(k.numFaces % 2 ? dropStripEnd(*grid) : grid);
        ASSERT_TRUE(c.initialize(6.0, k.numSeeds)) << k.numFaces;
        EXPECT_EQ(c.numCharts(), k.charts) << k.numFaces;
        EXPECT_EQ(c.cluster(0).mSeedFace, k.numFaces / 2) << k.numFaces;
    }
}

TEST(vxGeomMeshCharting, NewSeedIsTheFreeFaceFarthestFromEveryChart)
{
    // A strip of 20 triangles runs 1, 0, 3, 2, ..., 19, 18 edge to edge.
    struct Case {
        const char* name;
        vx::Reference<CompactMesh> mesh;
        int seed;
        int found, layers;
    };
    const Case cases[] = {
        {"far end of a strip", vxGeomTest::makeGrid(10, 1), 1, 18, 17},
        {"only front faces left", vxGeomTest::makeGrid(2, 1), 0, 2, 0},
        {"nothing left", vxGeomTest::makeSquare(), 0, -1, 0},
    };
    for (const Case& k : cases) {
        Charting c(k.mesh);
        ASSERT_TRUE(c.seed({k.seed}));
        vxUtil::BitField all(c.mesh->getNumTriangles());
        all.setAll();
        int layers = -7;
        EXPECT_EQ(c.charting->findNewSeed(all, layers), k.found) << k.name;
        EXPECT_EQ(layers, k.layers) << k.name;
    }

    // Free faces that no front reaches: a part without a chart.
    Charting parts(makeTwoParts(*vxGeomTest::makeGrid(2, 1), *vxGeomTest::makeGrid(2, 1)));
    parts.charting->addCluster(0);
    vxUtil::BitField all(8);
    all.setAll();
    int layers;
    EXPECT_EQ(parts.charting->findNewSeed(all, layers), -1);
}

TEST(vxGeomMeshCharting, SelectedTrianglesAreTheOnlySeeds)
{
    Charting c(vxGeomTest::makeGrid(10, 10));
    // Face 51 lies in face 50's first ring and seeds nothing.
    c.mesh->getSelectedTriangles().resize(c.mesh->getNumTriangles());
    c.mesh->getSelectedTriangles().setBits(3, std::vector<int>{170, 50, 51}.data());
    ASSERT_TRUE(c.charting->initializeWithSeeds(c.progress, true, 9, 3.0, 6.0, 1.0, 1.4));
    ASSERT_EQ(c.numCharts(), 2);
    EXPECT_EQ(c.cluster(0).mSeedFace, 50);
    EXPECT_EQ(c.cluster(1).mSeedFace, 170);

    // Nor does a part without a selected face get a seed: its faces stay
    // in no chart.
    Charting parts(makeTwoParts(*vxGeomTest::makeGrid(4, 4), *vxGeomTest::makeGrid(4, 4)));
    ASSERT_TRUE(parts.seed({5}));
    EXPECT_EQ(parts.numCharts(), 1);
    ASSERT_TRUE(parts.chart());
    EXPECT_EQ(parts.numCharts(), 1);
    EXPECT_EQ(parts.charting->getUnassignedFaces().numBitsSet(), 32);
}

TEST(vxGeomMeshCharting, WithoutASelectionOnlyAPartNoSeedReachesGetsASeedOfItsOwn)
{
    // The first seed, face 64 / 2, is the second grid's lowest face; the
    // first grid gets one at its lowest face.
    Charting parts(makeTwoParts(*vxGeomTest::makeGrid(4, 4), *vxGeomTest::makeGrid(4, 4)));
    ASSERT_TRUE(parts.initialize());
    ASSERT_EQ(parts.numCharts(), 2);
    EXPECT_EQ(parts.cluster(0).mSeedFace, 32);
    EXPECT_EQ(parts.cluster(1).mSeedFace, 0);

    // A closed mesh gets no second seed: growth leaves the octahedron one
    // chart without a boundary, which no cut makes a disc.
    Charting closed(vxGeomTest::makeOctahedron());
    ASSERT_TRUE(closed.initialize());
    EXPECT_EQ(closed.numCharts(), 1);
    vxOS::AppOutputStream& out = (*vxOS::AppOutput::getInstance())[0];
    out.open(vxString::IString("-", vxString::UTF8), false);
    Charting run(vxGeomTest::makeOctahedron());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(run.chart());
    const std::string said = testing::internal::GetCapturedStdout();
    out.open(vxString::IString("/dev/null", vxString::UTF8), false);
    EXPECT_NE(said.find("*** Failed to split chart 0 with 0 boundaries!"), std::string::npos) << said;
}

TEST(vxGeomMeshCharting, RunsOnceAndNotWhenCancelled)
{
    Charting once(vxGeomTest::makeGrid(6, 6));
    ASSERT_TRUE(once.chart());
    const std::vector<std::vector<int>> charts = once.chartFaces();
    EXPECT_FALSE(once.chart());
    EXPECT_EQ(once.chartFaces(), charts);

    Charting cancelled(vxGeomTest::makeGrid(6, 6));
    cancelled.progress.cancel();
    EXPECT_FALSE(cancelled.chart());
    EXPECT_EQ(cancelled.numCharts(), 0);
    vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
    subsets.push_back(new vxGeom::MeshSubset(0, nullptr, 0, nullptr));
    EXPECT_FALSE(cancelled.charting->getCharts(subsets));
    EXPECT_EQ(subsets.size(), 1);

    Charting empty(new CompactMesh);
    EXPECT_FALSE(empty.chart());
}

TEST(vxGeomMeshCharting, PolygonMeshIsTriangulatedAndKeepsEachPolygonInOneChart)
{
    // The quads of a 6 × 4 grid as polygons only; quad q becomes triangles
    // 2q and 2q + 1.
    auto makeQuads = [] {
        vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid(6, 4);
        vx::Reference<CompactMesh> quads = vxGeomTest::makeMesh(vxGeomTest::positionsOf(*grid), {});
        const std::vector<int> tris = vxGeomTest::trianglesOf(*grid);
        quads->resizePolyArrays(4 * 24, 24);
        for (int q = 0; q < 24; ++q) {
            const int* t = &tris[6 * q];
            const int corners[4] = {t[0], t[1], t[2], t[5]};
            std::copy(corners, corners + 4, quads->getPolyPoints() + 4 * q);
            quads->getPolyLengths()[q] = 4;
        }
        return quads;
    };
    Charting c(makeQuads());
    ASSERT_EQ(c.mesh->getNumTriangles(), 48);
    // The seed's ring (9, 21, 23) brings the partners 8 and 22 along; the
    // seed's own partner 21 is in its ring.
    ASSERT_TRUE(c.seed({20}));
    EXPECT_EQ(c.chartFaces()[0], (std::vector<int>{8, 9, 20, 21, 22, 23}));

    Charting whole(makeQuads());
    ASSERT_TRUE(whole.chart());
    for (const std::vector<int>& faces : whole.chartFaces())
        for (int t : faces)
            EXPECT_TRUE(std::binary_search(faces.begin(), faces.end(), t ^ 1)) << t;
}

TEST(vxGeomMeshCharting, LoopsBoundTheRunAndSayWhenReached)
{
    vxOS::AppOutputStream& out = (*vxOS::AppOutput::getInstance())[0];
    out.open(vxString::IString("-", vxString::UTF8), false);

    // Growth stopped early leaves its faces to finishing.
    Charting growth(vxGeomTest::makeSphere(12));
    growth.charting->setIterationLimit(1);
    ASSERT_TRUE(growth.initialize());
    const int seeded = growth.charting->getUnassignedFaces().numBitsSet();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(growth.charting->iterativeGrowth(growth.progress));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("iterativeGrowth: stopped at the iteration limit (1)"),
              std::string::npos);
    const int grown = growth.charting->getUnassignedFaces().numBitsSet();
    EXPECT_LT(grown, seeded);
    EXPECT_GT(grown, 0);
    growth.charting->setIterationLimit(1000);
    EXPECT_TRUE(growth.charting->finishGrowth(growth.progress));
    EXPECT_EQ(growth.charting->getUnassignedFaces().numBitsSet(), 0);

    // Finishing that runs out of rounds fails the run.
    Charting finishing(vxGeomTest::makeSphere(12));
    finishing.charting->setIterationLimit(0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(finishing.chart());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("finishGrowth: "), std::string::npos);

    out.open(vxString::IString("/dev/null", vxString::UTF8), false);
}

}  // namespace
