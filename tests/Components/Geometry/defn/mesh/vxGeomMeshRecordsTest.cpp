/*
 * Covers three small mesh records: a subset that owns copies of its lists, a coordinate that turns
 * a triangle and three weights into a point, and boundary loops stored as one point list cut up by
 * lengths. The tests fill public fields directly and then compare what the accessors derive from
 * them.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshCoord.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

#include <gtest/gtest.h>

using namespace vxGeom;

TEST(GeomMeshRecords, SubsetCopiesItsLists)
{
    int vertices[] = {4, 5};
    const int triangles[] = {9};
    vx::Reference<MeshSubset> subset(new MeshSubset(2, vertices, 1, triangles));
    // Overwriting the caller's array after construction shows whether the subset copied the list
    // or kept the pointer.
    vertices[0] = -1;
    EXPECT_EQ(subset->mVertices[0], 4);
    EXPECT_EQ(subset->mTriangles[0], 9);

    vx::Reference<MeshSubset> empty(new MeshSubset(0, nullptr, 0, nullptr));
    EXPECT_EQ(empty->mVertices, nullptr);
}

TEST(GeomMeshRecords, CoordValidityAndEvaluation)
{
    EXPECT_FALSE(MeshCoordBase().valid());
    const float positions[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, -2, 8, 1};
    const int triangles[] = {0, 1, 2, 3, 1, 2};

    struct Case {
        double w0, w1, w2;
        vxLinear::Point expected;
    };
    for (const Case& c : {Case{1, 0, 0, {-2, 8, 1}}, Case{0, 0, 1, {4, 5, 6}},
                          Case{0.5, 0.25, 0.25, {(0.5 * -2 + 0.25 * 1) + 0.25 * 4, 5.75, 2.75}}}) {
        MeshCoord coord;
        coord.mW[0] = c.w0;
        coord.mW[1] = c.w1;
        coord.mW[2] = c.w2;
        // Triangle 1 names vertices 3, 1 and 2, so the first weight belongs to (-2, 8, 1). For
        // weights 0.5, 0.25, 0.25 the y value is 4 + 0.5 + 1.25 = 5.75.
        coord.mTriangle = 1;
        EXPECT_TRUE(coord.valid());
        EXPECT_EQ(coord.evaluate(positions, triangles), c.expected) << c.w0 << " " << c.w1 << " " << c.w2;
    }
    // A missing hit reads no triangle: -1 would index before the array, which
    // the sanitizer reports.
    EXPECT_EQ(MeshCoord().evaluate(positions, triangles), vxLinear::Point(0, 0, 0));
}

TEST(GeomMeshRecords, BoundaryLoopsAreRunsOfTheSequence)
{
    MeshBoundaries boundaries;
    EXPECT_EQ(boundaries.size(), 0);
    boundaries.mLoops.mPoints.resize(7);
    boundaries.mLoops.mLengths.resize(2);
    for (int i = 0; i < 7; ++i)
        boundaries.mLoops.mPoints[i] = 10 + i;
    // Lengths 4 and 3 cut the seven points into 10..13 and 14..16, so the second loop starts four
    // points after the first.
    boundaries.mLoops.mLengths[0] = 4;
    boundaries.mLoops.mLengths[1] = 3;

    EXPECT_EQ(boundaries.size(), 2);
    EXPECT_EQ(*boundaries.getStart(0), 10);
    EXPECT_EQ(boundaries.getStart(1), boundaries.getStart(0) + 4);
    EXPECT_EQ(boundaries.getEnd(1), boundaries.getStart(1) + 3);
    EXPECT_EQ(boundaries.getLength(1), 3);
}
