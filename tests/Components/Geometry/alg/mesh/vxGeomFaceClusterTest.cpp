#include "Components/Geometry/alg/mesh/vxGeomFaceCluster.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomChartingTestSupport.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vxGeom::FaceCluster;
using vxGeom::TriParamPts;
using vxGeomTest::Charting;
using vxLinear::Point2;

TriParamPts pts(Point2 a, Point2 b, Point2 c)
{
    TriParamPts p;
    p[0] = a;
    p[1] = b;
    p[2] = c;
    return p;
}

void expectNearFaceCluster(const Point2& actual, const Point2& expected, const char* what)
{
    EXPECT_NEAR(actual.mX, expected.mX, 1e-6) << what;
    EXPECT_NEAR(actual.mY, expected.mY, 1e-6) << what;
}

TEST(vxGeomFaceCluster, SeedLiesFlatWithItsFirstEdgeOnTheXAxis)
{
    Charting c(vxGeomTest::makeMesh({0, 0, 0, 2, 0, 0, 0, 1, 0}, {0, 1, 2}));
    c.charting->addCluster(0);
    const FaceCluster& cluster = c.cluster(0);
    EXPECT_TRUE(cluster.mActive);
    EXPECT_EQ(cluster.mSeedFace, 0);
    const TriParamPts p = cluster.recordedPoints(0);
    expectNearFaceCluster(p[0], Point2(0, 0), "corner 0");
    expectNearFaceCluster(p[1], Point2(2, 0), "corner 1");
    expectNearFaceCluster(p[2], Point2(0, 1), "corner 2");
    EXPECT_DOUBLE_EQ(c.charting->getParamArea(0), 2.0);
}

TEST(vxGeomFaceCluster, UnfoldsAFaceAcrossTheEdgeItShares)
{
    // Triangle 1 hangs down from the x axis at 45 degrees: unfolded, its free
    // corner keeps its 3-D distances to both ends of the shared edge and lies
    // on the far side of that edge from triangle 0.
    Charting c(vxGeomTest::makeMesh({0, 0, 0, 2, 0, 0, 0, 1, 0, 1, -1, -1}, {0, 1, 2, 1, 0, 3}));
    c.charting->assigned(1);
    ASSERT_TRUE(c.seed({0}));
    const FaceCluster& cluster = c.cluster(0);
    TriParamPts p;
    int freeCorner;
    cluster.parameterize(1, p, freeCorner);
    EXPECT_EQ(freeCorner, 2);
    expectNearFaceCluster(p[0], Point2(2, 0), "shared corner 0");
    expectNearFaceCluster(p[1], Point2(0, 0), "shared corner 1");
    expectNearFaceCluster(p[2], Point2(1, -std::sqrt(2.0)), "free corner");
    EXPECT_FALSE(cluster.negativeParam(1, p));
    EXPECT_TRUE(c.charting->distortionCheck(1, p));

    // Mirrored onto triangle 0's side it folds; flattened onto the edge it
    // has no area, which is no fold.
    EXPECT_TRUE(cluster.negativeParam(1, pts(p[0], p[1], Point2(1, 0.5))));
    EXPECT_FALSE(cluster.negativeParam(1, pts(p[0], p[1], Point2(1, 0))));
}

TEST(vxGeomFaceCluster, FacesBetweenTwoMembersTakeTheRecordedPointsAndFirstPointsHoldDuringGrowth)
{
    Charting c(vxGeomTest::makeHexagonFan());
    for (int f : {1, 2, 3, 4, 5})
        c.charting->assigned(f);
    c.charting->addCluster(0);
    FaceCluster& cluster = c.cluster(0);
    for (int f : {1, 5, 2, 4}) {
        TriParamPts p;
        int freeCorner;
        cluster.parameterize(f, p, freeCorner);
        EXPECT_GE(freeCorner, 0) << f;
        c.charting->addFaceToCluster(f, p, &cluster);
    }
    TriParamPts p;
    int freeCorner = 7;
    cluster.parameterize(3, p, freeCorner);
    EXPECT_EQ(freeCorner, -1);
    EXPECT_EQ(cluster.numAdjacentTri(3), 2);
    const TriParamPts recorded = cluster.recordedPoints(3);
    for (int i = 0; i < 3; ++i)
        expectNearFaceCluster(p[i], recorded[i], "recorded");
    // The hexagon is flat, so the unfolding is exact: the rim vertices 4 and
    // 5 lie 1 apart.
    EXPECT_NEAR((p[1] - p[2]).length(), 1.0, 1e-6);

    // During growth a vertex keeps its first point; later phases overwrite.
    const TriParamPts moved = pts(Point2(9, 9), Point2(8, 8), Point2(7, 7));
    cluster.insertParamPts(3, moved);
    expectNearFaceCluster(cluster.recordedPoints(3)[1], recorded[1], "phase 0");
    c.charting->addFaceToCluster(3, p, &cluster);
    ASSERT_TRUE(c.charting->finishGrowth(c.progress));
    EXPECT_EQ(c.charting->getPhase(), 1);
    cluster.insertParamPts(3, moved);
    expectNearFaceCluster(cluster.recordedPoints(3)[1], Point2(8, 8), "phase 1");
}

TEST(vxGeomFaceCluster, StretchLimitBoundsBothSingularValues)
{
    const double triangle[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const double limit = 2 * 1.4 * 1.4;
    struct Case {
        const char* name;
        double sx, sy;
        bool accepted;
    };
    // The placement is the 3-D triangle scaled per axis.
    const Case cases[] = {
        {"isometric", 1, 1, true},      {"squeezed to 2/3", 2.0 / 3, 1, false},
        {"enlarged 1.5", 1.5, 1, true}, {"enlarged 2", 1, 2, true},
        {"enlarged 3", 3, 1, false},    {"flat", 1, 0, false},
        {"mirrored", -1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vxGeom::stretchWithin(triangle, pts(Point2(0, 0), Point2(c.sx, 0), Point2(0, c.sy)), limit),
                  c.accepted)
            << c.name;
    const double sliver[3][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(vxGeom::stretchWithin(sliver, pts(Point2(0, 0), Point2(1, 0), Point2(0, 1)), limit));
}

TEST(vxGeomFaceCluster, ScoreMeasuresAlongTheAxisShrunkByTheElongationAndAcrossIt)
{
    Charting c(vxGeomTest::makeHexagonFan());
    c.charting->addCluster(0);
    FaceCluster& cluster = c.cluster(0);
    cluster.mCentre = Point2(0, 0);
    cluster.mElongation = 2.0;
    const TriParamPts centroidAt31 = pts(Point2(3, 0), Point2(4, 1), Point2(2, 2));
    struct Case {
        double ax, ay, score;
    };
    // (3, 1) against the axis: max(|3 ax - 1 ay| / 2, |1 ax + 3 ay|).
    for (const Case& k : {Case{1, 0, 1.5}, Case{0, 1, 3.0}, Case{0.6, 0.8, 3.0}, Case{0.8, 0.6, 2.6}}) {
        cluster.mAxis = vxLinear::Vector2(k.ax, k.ay);
        EXPECT_NEAR(cluster.placementScore(centroidAt31), k.score, 1e-12) << k.ax << ", " << k.ay;
    }
}

TEST(vxGeomFaceCluster, SeedFaceWalksToTheCentre)
{
    Charting c(vxGeomTest::makeHexagonFan());
    ASSERT_TRUE(c.seed({0}));
    FaceCluster& cluster = c.cluster(0);
    ASSERT_EQ(c.chartFaces()[0], (std::vector<int>{0, 1, 5}));
    // The ring lies symmetric about the seed, so the centre stays in it.
    EXPECT_EQ(cluster.mSeedFace, 0);
    EXPECT_EQ(cluster.mSeedStableCount, 1);
    cluster.updateSeedFace();
    EXPECT_EQ(cluster.mSeedStableCount, 2);

    for (int f : {2, 3, 4}) {
        TriParamPts p;
        int freeCorner;
        cluster.parameterize(f, p, freeCorner);
        c.charting->addFaceToCluster(f, p, &cluster);
    }
    // A centre in triangle 3, across vertex 0 from the seed: the walk goes
    // round the vertex to triangle 2, then across its edge to 3.
    const TriParamPts target = cluster.recordedPoints(3);
    cluster.mCentre =
        Point2((target[0].mX + target[1].mX + target[2].mX) / 3, (target[0].mY + target[1].mY + target[2].mY) / 3);
    cluster.updateSeedFace();
    EXPECT_EQ(cluster.mSeedFace, 3);
    EXPECT_EQ(cluster.mSeedStableCount, 0);

    // The whole fan's area-weighted centre is the hub.
    cluster.centrePatch();
    expectNearFaceCluster(cluster.mCentre, cluster.recordedPoints(0)[0], "centre");
}

TEST(vxGeomFaceCluster, ReorientationRefreshesEveryChartOnThePool)
{
    Charting c(vxGeomTest::makeGrid(12, 4));
    ASSERT_TRUE(c.initialize(6.0, 5));
    vx::vector<FaceCluster*> clusters;
    for (const vx::Reference<FaceCluster>& cluster : c.charting->getClusters()) {
        cluster->mAxis = vxLinear::Vector2(0, 1);
        cluster->mCentre = Point2(100, 100);
        clusters.push_back(cluster.get());
    }
    vxThread::Pool pool(3);
    vxUtil::ThreadPool::install(&pool);
    vxGeom::ReorientClustersAlg skip(clusters, true);
    vxUtil::ThreadPool::get()->execute(skip);
    vxUtil::ThreadPool::install(nullptr);
    for (FaceCluster* cluster : clusters) {
        EXPECT_EQ(cluster->mAxis, vxLinear::Vector2(1, 0));
        EXPECT_LT(std::fabs(cluster->mCentre.mX), 10.0);
    }
}

}  // namespace
