/*
 * Tests the snapshot of a mesh's shape that is taken as a stroke starts. At first the snapshot
 * points at the charts' live arrays; caching a chart replaces that pointer with a copy, positions
 * and normals separately. A chart therefore has to be cached before it is changed, and caching it
 * again keeps the first copy.
 */
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"

#include "Modules/Sculpt/geom/akSCPTestMeshes.h"

#include <gtest/gtest.h>

namespace {

// Three charts of five vertices; vertex i of chart c at (i, c, 0).
class akSCPGeometrySnapshot : public ::testing::Test {
protected:
    // Leaves the transaction open, so that the tests can write to the charts directly; TearDown
    // commits it.
    void SetUp() override
    {
        mgr.startTransaction();
        std::vector<akSCP::Chart*> charts;
        for (int c = 0; c < 3; ++c)
            charts.push_back(scptest::makeChart(mgr, c, {0, 0, 0}, 2));
        mesh = scptest::makeMesh(mgr, charts, {});
    }
    void TearDown() override
    {
        if (mesh) {
            EXPECT_TRUE(scptest::holdsInvariants(*mesh));
        }
        // The mesh is released inside the open transaction, and the history is cleared only after
        // the commit.
        mesh.reset();
        mgr.commitTransaction();
        mgr.clear();
    }

    akTXN::Manager mgr;
    vx::Reference<akSCP::Mesh> mesh;
};

TEST_F(akSCPGeometrySnapshot, UncachedChartsAreReadLive)
{
    const akSCP::GeometrySnapshot snapshot(*mesh);
    akSCP::Chart& chart = *mesh->mCharts[1];
    EXPECT_EQ(snapshot.mVertices[1], chart.mVertexData);
    EXPECT_EQ(snapshot.mNormals[1], chart.mNormalData);
    EXPECT_EQ(snapshot.mVerticesCached.numBitsSet(), 0);
    EXPECT_EQ(snapshot.mNormalsCached.numBitsSet(), 0);
    // Written through the chart and read through the snapshot: both see the same array.
    chart.mVertexData[3] = {9, 9, 9};
    EXPECT_EQ(snapshot.mVertices[1][3].mX, 9.0f);
    EXPECT_EQ(snapshot.mBBoxes[1][4], 1.0f);  // maximum y of chart 1
}

TEST_F(akSCPGeometrySnapshot, TheFirstCacheKeepsTheStrokeStartShape)
{
    akSCP::GeometrySnapshot snapshot(*mesh);
    akSCP::Chart& chart = *mesh->mCharts[2];
    snapshot.cacheVertices(&chart);
    snapshot.cacheNormals(&chart);
    chart.mVertexData[4] = {7, 7, 7};
    chart.mNormalData[4] = {1, 0, 0};
    // A second call must not copy the moved shape.
    snapshot.cacheVertices(&chart);
    snapshot.cacheNormals(&chart);

    // The pointer now leads to the snapshot's own copy, which still has vertex 4 at x = 4.
    EXPECT_NE(snapshot.mVertices[2], chart.mVertexData);
    EXPECT_EQ(snapshot.mVertices[2][4].mX, 4.0f);
    EXPECT_EQ(snapshot.mNormals[2][4].mZ, 1.0f);
    EXPECT_TRUE(snapshot.mVerticesCached.getBit(2));
    EXPECT_TRUE(snapshot.mNormalsCached.getBit(2));
    EXPECT_FALSE(snapshot.mVerticesCached.getBit(0));
    EXPECT_EQ(snapshot.mVertices[0], mesh->mCharts[0]->mVertexData);
}

TEST_F(akSCPGeometrySnapshot, PositionsAndNormalsAreCachedSeparately)
{
    akSCP::GeometrySnapshot snapshot(*mesh);
    akSCP::Chart& chart = *mesh->mCharts[0];
    snapshot.cacheNormals(&chart);
    chart.mVertexData[1] = {5, 5, 5};
    chart.mNormalData[1] = {0, 1, 0};
    // Only the normals were cached, so the moved position shows through while the normal keeps its
    // old y of 0.
    EXPECT_EQ(snapshot.mVertices[0][1].mX, 5.0f);
    EXPECT_EQ(snapshot.mNormals[0][1].mY, 0.0f);
}

}  // namespace
