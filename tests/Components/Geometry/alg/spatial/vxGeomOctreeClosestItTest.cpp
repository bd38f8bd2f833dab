/*
 * Checks an iterator that visits octree leaves in order of distance from a query point. Both tests
 * use a tree over a regular point grid, one walking it to the end and the other resetting the
 * iterator to new points.
 */
#include "Components/Geometry/alg/spatial/vxGeomOctreeClosestIt.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A 4 × 4 × 4 grid of points in the unit cube, one point per leaf cell.
vx::Reference<vxGeom::Octree> gridOctree(std::vector<float>& points)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                points.push_back((i + 0.5f) / 4);
                points.push_back((j + 0.5f) / 4);
                points.push_back((k + 0.5f) / 4);
            }
    vxGeom::BoundingBox box{{0, 0, 0}, {1, 1, 1}};
    // Callers declare the vector before the tree, so the array passed here outlives it.
    return vx::Reference<vxGeom::Octree>(new vxGeom::Octree(64, points.data(), box, false, 1));
}

TEST(vxGeomOctreeClosestIt, LeavesComeOutByDistanceEachOnce)
{
    std::vector<float> points;
    vx::Reference<vxGeom::Octree> tree = gridOctree(points);
    const vxLinear::Point q(0.3, 0.6, 0.1);
    vxGeom::OctreeClosestIt it(*tree, q);
    ASSERT_TRUE(it.valid());
    EXPECT_EQ(it.getDistance2(), 0.0);  // the leaf holding the point comes first
    const vxGeom::BoundingBox first = it.get().getBox();
    EXPECT_LE(first.mMin[0], 0.3f);
    EXPECT_GE(first.mMax[0], 0.3f);

    std::set<int> leaves;
    double last = 0.0;
    for (; it.valid(); it.next()) {
        EXPECT_TRUE(it.get().isLeaf());
        // Equal distances are allowed, as several leaves may be equally far away.
        EXPECT_GE(it.getDistance2(), last);
        last = it.getDistance2();
        // The insertion fails on a repeated leaf; together with the final count this shows that
        // every leaf came out once.
        EXPECT_TRUE(leaves.insert(it.get().getNode()->leafNumber()).second);
    }
    EXPECT_EQ(static_cast<int>(leaves.size()), tree->getNumLeaves());
}

TEST(vxGeomOctreeClosestIt, ResetReusesTheIterator)
{
    std::vector<float> points;
    vx::Reference<vxGeom::Octree> tree = gridOctree(points);
    vxGeom::OctreeClosestIt it;
    EXPECT_FALSE(it.valid());
    it.reset(*tree, vxLinear::Point(5, 5, 5));
    ASSERT_TRUE(it.valid());
    EXPECT_GT(it.getDistance2(), 0.0);
    // The first walk was left unfinished, so reset must discard its state; this point is inside
    // the cube, hence distance 0.
    it.reset(*tree, vxLinear::Point(0.9, 0.9, 0.9));
    EXPECT_EQ(it.getDistance2(), 0.0);
}

}  // namespace
