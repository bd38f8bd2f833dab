/*
 * Tests one chart of a sculpt mesh: its face kind, the count of boundary vertices, the bounding
 * box, the cached triangle strips, and what undo restores of it. The first tests use loose charts;
 * akSCPChartUndo commits a mesh of one chart, so that tests can change it in a further transaction
 * and roll back. Data has to be announced with a transact call before it is written, or a roll
 * leaves the new values in place.
 */
#include "Modules/Sculpt/geom/akSCPChart.h"

#include "Modules/Sculpt/geom/akSCPTestMeshes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Copies the raw array into a type that gtest can compare and print as a whole.
std::array<float, 6> box(const akSCP::Chart& chart)
{
    return {chart.mBBox[0], chart.mBBox[1], chart.mBBox[2], chart.mBBox[3], chart.mBBox[4], chart.mBBox[5]};
}

using akSCPChart = scptest::LooseCharts;

TEST_F(akSCPChart, ConstructionChoosesTheFaceKind)
{
    EXPECT_EQ(make({}, 0, true)->mElementType, akSCP::Chart::kQuads);
    akSCP::Chart* chart = make({}, 0, false);
    EXPECT_EQ(chart->mElementType, akSCP::Chart::kTriangles);
    // Charts are numbered in the order they are made, and this is the second one.
    EXPECT_EQ(chart->mIndex, 1);
    EXPECT_EQ(chart->mNumElements, 0);
    EXPECT_EQ(chart->mTriStrips.getNumRuns(), 0);
}

TEST_F(akSCPChart, BoundaryVerticesCountSuperVerticesAndTheirInnerVertices)
{
    // Four super vertices and 3 + 0 + 5 + 2 inner vertices make 14. The next chart has three super
    // vertices and none between them; its four interior vertices do not count.
    EXPECT_EQ(make({3, 0, 5, 2}, 0)->numBoundaryVertices(), 14);
    EXPECT_EQ(make({0, 0, 0}, 4)->numBoundaryVertices(), 3);
}

TEST_F(akSCPChart, BoundingBoxSpansThePositions)
{
    akSCP::Chart* single = make({}, 1);
    // With one vertex the minimum and maximum coincide. A box that started out from the origin
    // would fail here.
    single->mVertexData[0] = {2, -3, 4};
    single->computeBBox();
    EXPECT_EQ(box(*single), (std::array<float, 6>{2, -3, 4, 2, -3, 4}));

    akSCP::Chart* chart = make({0, 0, 0}, 0);
    chart->mVertexData[0] = {1, 1, 1};
    chart->mVertexData[1] = {-1, 5, 0};
    chart->mVertexData[2] = {3, 2, -7};
    chart->computeBBox();
    // Minimum corner first, each axis on its own: x from -1 to 3, y from 1 to 5, z from -7 to 1,
    // so no single vertex supplies a whole corner.
    EXPECT_EQ(box(*chart), (std::array<float, 6>{-1, 1, -7, 3, 5, 1}));
}

TEST_F(akSCPChart, TriangleStripsAreCachedUntilCleared)
{
    // A square of two triangles.
    akSCP::Chart* chart = make({0, 0, 0, 0}, 0);
    chart->mVertexData[2] = {1, 1, 0};
    chart->mVertexData[3] = {0, 1, 0};
    chart->mTriangles = {{{0, 1, 2}}, {{0, 2, 3}}};
    chart->mNumElements = 2;
    ASSERT_GT(chart->getTriStrips().getNumPoints(), 0);
    const int before = chart->getTriStrips().getNumPoints();

    // Fewer faces: the cache does not notice until cleared.
    chart->mNumElements = 1;
    EXPECT_EQ(chart->getTriStrips().getNumPoints(), before);
    chart->clearTriStrips();
    EXPECT_EQ(chart->mTriStrips.getNumRuns(), 0);
    // One triangle makes a strip of three points.
    EXPECT_EQ(chart->getTriStrips().getNumPoints(), 3);
}

// A transacted mesh of one chart, for undo.
class akSCPChartUndo : public scptest::TransactedMesh {
protected:
    // Builds the mesh in a committed transaction of its own, giving the tests a state to return
    // to. The chart has 3 super, 3 inner and 3 interior vertices, nine in all.
    void SetUp() override
    {
        mgr.startTransaction();
        chart = scptest::makeChart(mgr, 0, {1, 1, 1}, 3);
        mesh = scptest::makeMesh(mgr, {chart}, {});
        mgr.commitTransaction();
    }
    akSCP::Chart* chart = nullptr;
};

TEST_F(akSCPChartUndo, UndoRestoresPositionsNormalsAndBoxAndRedoReappliesThem)
{
    const auto before = mgr.getCurrentState();
    const std::array<float, 6> boxBefore = box(*chart);
    mgr.startTransaction();
    // Has to come before the writes: it records the old positions and normals for undo.
    chart->transactVerticesAndNormals();
    chart->mVertexData[4] = {10, 20, 30};
    chart->mNormalData[4] = {1, 0, 0};
    chart->computeBBox();
    const auto after = mgr.commitTransaction();

    mgr.rollToState(before.get());
    // mVertexData and mNormalData are raw pointers into the arrays of the transacted objects, so a
    // roll has to leave them pointing at the current storage.
    EXPECT_EQ(chart->mVertexData, chart->mVertexObject->data());
    EXPECT_EQ(chart->mNormalData, chart->mNormalObject->data());
    // The chart was built with vertex i at x = i, so vertex 4 is back at 4.
    EXPECT_EQ(chart->mVertexData[4].mX, 4.0f);
    EXPECT_EQ(chart->mNormalData[4].mZ, 1.0f);
    EXPECT_EQ(box(*chart), boxBefore);

    mgr.rollToState(after.get());
    EXPECT_EQ(chart->mVertexData, chart->mVertexObject->data());
    EXPECT_EQ(chart->mVertexData[4].mZ, 30.0f);
    EXPECT_EQ(chart->mNormalData[4].mX, 1.0f);
    EXPECT_EQ(chart->mBBox[5], 30.0f);
    EXPECT_EQ(chart->mNumVertices, 9);
    EXPECT_EQ(chart->mVertexObject->size(), 9);
}

TEST_F(akSCPChartUndo, NormalsAloneAreRecordedWithoutThePositions)
{
    const auto before = mgr.getCurrentState();
    mgr.startTransaction();
    chart->transactNormals();
    chart->mNormalData[0] = {0, 1, 0};
    mgr.commitTransaction();
    // Not recorded, so undo cannot put this back.
    chart->mVertexData[0] = {7, 7, 7};

    mgr.rollToState(before.get());
    EXPECT_EQ(chart->mNormalData[0].mY, 0.0f);
    EXPECT_EQ(chart->mVertexData[0].mX, 7.0f);
}

TEST_F(akSCPChartUndo, ADestroyedChartKeptForUndoCountsItsArrays)
{
    const auto before = mgr.getCurrentState();  // undo can reach back: the arrays are kept
    const unsigned idle = mgr.getMemoryOverhead();
    mgr.startTransaction();
    // Drops the last reference inside a transaction, which destroys the mesh with its chart but
    // keeps both for undo.
    mesh.reset();
    mgr.commitTransaction();
    // Positions and normals: nine 12-byte records each, at the least.
    EXPECT_GE(mgr.getMemoryOverhead(), idle + 2 * 9 * 12);
}

}  // namespace
