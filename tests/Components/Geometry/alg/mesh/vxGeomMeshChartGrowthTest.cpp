// Growth and finishing, the middle stages of the charting.

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using vxGeom::CompactMesh;
using vxGeom::TriParamPts;
using vxGeomTest::Charting;

TEST(vxGeomMeshChartGrowth, FirstIterationSeedsOnlyWhereTheFreeFacesLieDeep)
{
    // A strip of 2n triangles seeded in the middle: the farthest free face
    // lies 3 (n = 4) or 5 (n = 6) layers beyond the front, and a chart is
    // added in iteration 1 only when 1 < layers / 2.
    struct Case {
        int quads, charts;
    };
    for (const Case& k : {Case{4, 1}, Case{6, 2}}) {
        Charting c(vxGeomTest::makeGrid(k.quads, 1));
        ASSERT_TRUE(c.initialize(1e9));
        c.charting->setIterationLimit(1);
        ASSERT_TRUE(c.charting->iterativeGrowth(c.progress));
        EXPECT_EQ(c.numCharts(), k.charts) << k.quads;
    }
}

TEST(vxGeomMeshChartGrowth, SegmentsWithTheMostFreeFacesAreSeededFirst)
{
    // A 40 × 4 grid seeded at its left edge (face 160). Over all faces the
    // next seed is at the far right; with segments it lies in the one with
    // the most free faces, columns 0 to 24.
    auto columnOf = [](int face) { return face / 2 % 40; };
    for (bool segmented : {false, true}) {
        Charting c(vxGeomTest::makeGrid(40, 4));
        ASSERT_TRUE(c.initialize());
        ASSERT_EQ(columnOf(c.cluster(0).mSeedFace), 0);
        if (segmented) {
            c.charting->mFaceSegments.resize(2);
            for (vxUtil::BitField& segment : c.charting->mFaceSegments)
                segment.resizeAndReset(c.mesh->getNumTriangles());
            for (int f = 0; f < c.mesh->getNumTriangles(); ++f)
                c.charting->mFaceSegments[columnOf(f) < 25 ? 0 : 1].setBit(f, true);
            c.charting->mUsedSegments.resizeAndReset(2);
        }
        c.charting->setIterationLimit(1);
        ASSERT_TRUE(c.charting->iterativeGrowth(c.progress));
        ASSERT_EQ(c.numCharts(), 2) << segmented;
        const int column = columnOf(c.cluster(1).mSeedFace);
        EXPECT_EQ(column < 25, segmented) << column;
        EXPECT_TRUE(c.charting->mFaceSegments.empty());
        EXPECT_EQ(c.charting->mUsedSegments.size(), 0);
    }
}

TEST(vxGeomMeshChartGrowth, ChartWithAStableSeedStopsGrowing)
{
    struct Case {
        double stableSeedPercent;
        bool grows;
    };
    for (const Case& k : {Case{0.0, false}, Case{1.0, true}}) {
        Charting c(vxGeomTest::makeGrid(20, 20));
        ASSERT_TRUE(c.initialize(6.0, 0, k.stableSeedPercent));
        ASSERT_TRUE(c.charting->iterativeGrowth(c.progress));
        bool grew = false;
        for (const std::vector<int>& faces : c.chartFaces())
            grew = grew || faces.size() > 4;
        EXPECT_EQ(grew, k.grows) << k.stableSeedPercent;
        if (!k.grows) {
            EXPECT_FALSE(c.cluster(0).mActive);
        }
    }
}

TEST(vxGeomMeshChartGrowth, FacesTurnedAwayFromTheSeedWaitForFinishing)
{
    // A strip of five quads seeded at face 5, whose last quad (faces 8 and 9)
    // is folded back by 135 degrees; the free faces lie too near for growth
    // to seed another chart.
    const int n = 5;
    Charting c(vxGeomTest::makeParametricGrid(n, 1, false, false, [](double u, double v) {
        const double x = u * n;
        if (x <= n - 1)
            return std::array<float, 3>{static_cast<float>(x), static_cast<float>(v), 0.0f};
        const double a = 0.75 * M_PI;
        return std::array<float, 3>{static_cast<float>(n - 1 + std::cos(a)), static_cast<float>(v),
                                    static_cast<float>(std::sin(a))};
    }));
    ASSERT_TRUE(c.initialize(1e9, 0, 100.0));
    ASSERT_TRUE(c.charting->iterativeGrowth(c.progress));
    const vxUtil::BitField& unassigned = c.charting->getUnassignedFaces();
    EXPECT_EQ(unassigned.numBitsSet(), 2);
    EXPECT_TRUE(unassigned.getBit(2 * n - 2) && unassigned.getBit(2 * n - 1));
    ASSERT_TRUE(c.charting->finishGrowth(c.progress));
    EXPECT_EQ(unassigned.numBitsSet(), 0);
}

TEST(vxGeomMeshChartGrowth, CompetingChartsGiveAFaceToTheNearerCentre)
{
    // Five triangles of a strip, 1 0 3 2 4, seeded at both ends: face 3 lies
    // between the seed rings and is nearer the second chart's centre. (On so
    // few faces the charts would stop at once without a high stable-seed
    // share.)
    vx::Reference<CompactMesh> grid = vxGeomTest::makeGrid(3, 1);
    std::vector<int> tris = vxGeomTest::trianglesOf(*grid);
    tris.erase(tris.begin() + 12, tris.begin() + 15);
    Charting c(vxGeomTest::makeMesh(vxGeomTest::positionsOf(*grid), tris));
    ASSERT_TRUE(c.seed({1, 4}, 100.0));
    ASSERT_EQ(c.chartFaces(), (std::vector<std::vector<int>>{{0, 1}, {2, 4}}));
    ASSERT_TRUE(c.charting->iterativeGrowth(c.progress));
    EXPECT_EQ(c.chartFaces(), (std::vector<std::vector<int>>{{0, 1}, {2, 3, 4}}));
}

TEST(vxGeomMeshChartGrowth, WithoutFlatteningEveryChartReportsBadUVs)
{
    Charting c(vxGeomTest::makeTorus(24, 8, 2.0, 0.5));
    ASSERT_TRUE(c.chart(false));
    vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
    vx::vector<vx::vector<vxLinear::Point2>> uvs;
    vxUtil::BitField verdicts;
    ASSERT_TRUE(c.charting->getCharts(subsets, uvs, verdicts));
    EXPECT_EQ(verdicts.numBitsSet(), 0);
    EXPECT_EQ(vxGeomTest::partitionFaults(*c.mesh, subsets), 0);
}

TEST(vxGeomMeshChartGrowth, BowtieRepairMovesTheFacesBetweenTheTwoFans)
{
    // Around the hub of the hexagon fan, chart 0 holds the triangles given,
    // charts 1 and 2 the rest; chart 0 touches itself at the hub. Its
    // allowance is its face count: two faces allow one repair.
    struct Case {
        std::vector<int> first, second, third;
        bool repaired;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{0, 2}, {1}, {3, 4, 5}, true, {0, 1, 2}},
        {{0, 3}, {1, 2}, {4, 5}, false, {}},
    };
    for (const Case& k : cases) {
        Charting c(vxGeomTest::makeHexagonFan());
        for (int f = 0; f < 6; ++f)
            c.charting->assigned(f);
        for (const std::vector<int>* faces : {&k.first, &k.second, &k.third}) {
            c.charting->addCluster(faces->front());
            for (int f : *faces)
                if (f != faces->front())
                    c.charting->addFaceToCluster(f, TriParamPts(), &c.cluster(c.numCharts() - 1));
        }
        c.charting->updateDualGraph();
        EXPECT_EQ(c.charting->finishGrowth(c.progress), k.repaired);
        if (k.repaired) {
            EXPECT_EQ(c.chartFaces()[0], k.after);
            EXPECT_TRUE(c.chartFaces()[1].empty());
        }
    }

    Charting single(vxGeomTest::makeTriangle());
    EXPECT_TRUE(single.chart());
    EXPECT_EQ(single.numCharts(), 1);
}

}  // namespace
