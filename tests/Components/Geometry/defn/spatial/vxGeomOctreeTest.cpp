/*
 * Checks an octree that sorts point indices into a permutation, where each leaf owns one
 * contiguous run. The constructor takes the points, their box, whether to keep empty children and
 * the leaf size; the tests then walk the result from getRoot() with iterators that carry a node
 * and its cell. Small hand-made sets pin down numbering, cells and the conditions that stop a
 * split, while larger scattered sets go through checkInvariants, which tests the properties that
 * must hold whatever the shape of the tree.
 */
#include "Components/Geometry/defn/spatial/vxGeomOctree.h"

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

vxGeom::BoundingBox makeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return vxGeom::BoundingBox{{x0, y0, z0}, {x1, y1, z1}};
}

vxGeom::BoundingBox unitBox()
{
    return makeBox(0, 0, 0, 1, 1, 1);
}

// A fixed pseudo-random point set in [0, 1)³.
std::vector<float> scatter(int n, std::uint32_t seed)
{
    std::vector<float> p(3 * n);
    for (float& v : p) {
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 8) / float(1u << 24);
    }
    return p;
}

void octreeCollectLeaves(vxGeom::OctreeIterator it, std::vector<vxGeom::OctreeIterator>& leaves, int& nodes)
{
    // Inner nodes count as well, so the total can be compared with getNumNodes().
    ++nodes;
    if (it.isLeaf()) {
        leaves.push_back(it);
        return;
    }
    for (int c = 0; c < 8; ++c) {
        // descend moves the iterator it is called on, so each octant starts from a fresh copy of
        // the parent. It returns false where there is no child.
        vxGeom::OctreeIterator child = it;
        if (child.descend(c))
            octreeCollectLeaves(child, leaves, nodes);
    }
}

// Every leaf's points lie in its cell, leaves cover the permutation in runs,
// each run keeps ascending point order (the sort is stable), and the leaf
// numbers are 0 to leaf count − 1, once each.
void checkInvariants(const vxGeom::Octree& tree)
{
    std::vector<vxGeom::OctreeIterator> leaves;
    int nodes = 0;
    octreeCollectLeaves(tree.getRoot(), leaves, nodes);
    EXPECT_EQ(nodes, tree.getNumNodes());
    ASSERT_EQ(int(leaves.size()), tree.getNumLeaves());

    // covered counts visits to each permutation slot. A count of 1 everywhere means that the leaf
    // runs neither overlap nor leave gaps.
    std::vector<int> numbers, covered(tree.getNumPoints(), 0);
    const std::int32_t* perm = tree.getPermutation();
    for (const vxGeom::OctreeIterator& leaf : leaves) {
        const vxGeom::Octree::Node& node = *leaf.getNode();
        numbers.push_back(node.leafNumber());
        const vxGeom::BoundingBox& cell = leaf.getBox();
        for (int k = node.first(); k < node.end(); ++k) {
            ++covered[k];
            if (k > node.first()) {
                EXPECT_LT(perm[k - 1], perm[k]);
            }
            const float* p = tree.getPoints() + 3 * perm[k];
            for (int a = 0; a < 3; ++a) {
                // Both ends are inclusive, since a point may lie exactly on a face of its cell.
                EXPECT_GE(p[a], cell.mMin[a]);
                EXPECT_LE(p[a], cell.mMax[a]);
            }
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < int(numbers.size()); ++i)
        EXPECT_EQ(numbers[i], i);
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), tree.getNumPoints());
}

TEST(vxGeomOctree, FewPointsLeaveTheRootALeaf)
{
    const std::vector<float> p = scatter(5, 1);
    for (int n : {0, 1, 5}) {
        // The last argument is the number of points a leaf may hold, so up to 5 points need no
        // split. With no points the root is still a leaf, with an empty run.
        vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(n, p.data(), unitBox(), false, 5);
        const vxGeom::OctreeIterator root = tree->getRoot();
        ASSERT_TRUE(root.isLeaf());
        EXPECT_EQ(root.getNode()->first(), 0);
        EXPECT_EQ(root.getNode()->end(), n);
        EXPECT_EQ(root.getNode()->leafNumber(), 0);
        // Depth counts levels, with the root as level 1.
        EXPECT_EQ(tree->getDepth(), 1);
        EXPECT_EQ(tree->getNumNodes(), 1);
        EXPECT_EQ(tree->getNumLeaves(), 1);
    }
}

TEST(vxGeomOctree, SmallExampleNumbersLeavesByReuse)
{
    // Octants of the unit cube: p0 and p2 share octant 0 and part in its octants 0 and 7.
    const float p[] = {0.1f, 0.1f, 0.1f, 0.9f, 0.1f, 0.1f, 0.3f, 0.3f, 0.3f, 0.9f, 0.9f, 0.9f};
    vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(4, p, unitBox(), false, 1);
    EXPECT_EQ(tree->getDepth(), 3);
    // The root, its occupied octants 0, 1 and 7, and the two children of octant 0: 1 + 3 + 2 = 6.
    EXPECT_EQ(tree->getNumNodes(), 6);
    EXPECT_EQ(tree->getNumLeaves(), 4);
    const std::int32_t* perm = tree->getPermutation();
    // Runs follow octant order: points 0 and 2 from octant 0, then point 1 from octant 1 and point
    // 3 from octant 7.
    EXPECT_EQ(std::vector<int>(perm, perm + 4), (std::vector<int>{0, 2, 1, 3}));

    // The root's number goes to its first child and on to that child's first child.
    struct Expect {
        std::vector<int> path;
        int leafNumber, point;
    };
    // Splitting the root gives numbers 0, 1 and 2 to octants 0, 1 and 7. Splitting octant 0 passes
    // its 0 on to the first child and gives the other one the next free number, 3.
    for (const Expect& e : {Expect{{0, 0}, 0, 0}, Expect{{0, 7}, 3, 2}, Expect{{1}, 1, 1}, Expect{{7}, 2, 3}}) {
        vxGeom::OctreeIterator it = tree->getRoot();
        for (int c : e.path)
            ASSERT_TRUE(it.descend(c));
        ASSERT_TRUE(it.isLeaf());
        EXPECT_EQ(it.getNode()->leafNumber(), e.leafNumber);
        ASSERT_EQ(it.getNode()->end() - it.getNode()->first(), 1);
        EXPECT_EQ(perm[it.getNode()->first()], e.point);
    }
    vxGeom::OctreeIterator it = tree->getRoot();
    EXPECT_FALSE(it.descend(2));  // empty octant, no child
    ASSERT_TRUE(it.descend(0));
    ASSERT_TRUE(it.descend(7));
    const vxGeom::BoundingBox& cell = it.getBox();
    // Octant 0 of the root spans 0 to 0.5, and the upper half of that on each axis starts at 0.25.
    EXPECT_EQ(cell.mMin[0], 0.25f);
    EXPECT_EQ(cell.mMax[0], 0.5f);
    checkInvariants(*tree);
}

TEST(vxGeomOctree, CoincidentPointsStopTheSplit)
{
    std::vector<float> p;
    for (int i = 0; i < 10; ++i)
        p.insert(p.end(), {1.0f, 2.0f, 3.0f});
    vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(10, p.data(), makeBox(1, 2, 3, 1, 2, 3), false, 1);
    // The root is split once although the points coincide, and its child then stays a leaf with
    // ten points despite the leaf size of 1. The depth limit is not the cause: ceil(2 ln 10 / ln
    // 8) = 3 would allow more splits.
    EXPECT_EQ(tree->getDepth(), 2);
    EXPECT_EQ(tree->getNumNodes(), 2);
    EXPECT_EQ(tree->getNumLeaves(), 1);
    vxGeom::OctreeIterator it = tree->getRoot();
    ASSERT_FALSE(it.isLeaf());
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(it.getNode()->child(c), nullptr);
    // A coordinate equal to the centre counts as the upper half, so on all three axes the octant
    // is 1 + 2 + 4 = 7.
    ASSERT_TRUE(it.descend(7));
    ASSERT_TRUE(it.isLeaf());
    EXPECT_EQ(it.getNode()->leafNumber(), 0);
    EXPECT_EQ(it.getNode()->end() - it.getNode()->first(), 10);

    // Below the root, points one float step apart are not split again; two
    // steps apart they are, down to the depth limit.
    const float x1 = std::nextafter(1.0f, 2.0f), x2 = std::nextafter(x1, 2.0f);
    for (float other : {x1, x2}) {
        std::vector<float> pair;
        // Many copies are needed to raise the depth limit to 2 ln 64 / ln 8 = 4. A single pair
        // would have a limit of 1 and end at depth 2 for either distance.
        for (int i = 0; i < 32; ++i)
            pair.insert(pair.end(), {1.0f, 0.0f, 0.0f, other, 0.0f, 0.0f});
        // The box centre has x = 1, so the first split sends both x values to octant 1 and only a
        // further split could part them.
        tree = new vxGeom::Octree(64, pair.data(), makeBox(0, 0, 0, 2, 2, 2), false, 1);
        if (other == x1)
            EXPECT_EQ(tree->getDepth(), 2);
        else
            EXPECT_GT(tree->getDepth(), 2);
        checkInvariants(*tree);
    }
}

TEST(vxGeomOctree, DepthLimitBoundsTheTree)
{
    // Two points too close to part at the first level: the limit ceil(2 ln 2 / ln 8) = 1
    // keeps them in one leaf of level 2.
    const float p[] = {0.0f, 0.0f, 0.0f, 0.001f, 0.0f, 0.0f};
    vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(2, p, unitBox(), false, 1);
    EXPECT_EQ(tree->getDepth(), 2);
    EXPECT_EQ(tree->getNumLeaves(), 1);

    const std::vector<float> many = scatter(600, 7);
    tree = new vxGeom::Octree(600, many.data(), unitBox(), false, 1);
    EXPECT_LE(tree->getDepth(), 7 + 1);  // ceil(2 ln 600 / ln 8) = 7 splits below the root
    checkInvariants(*tree);
}

TEST(vxGeomOctree, FlatSetsGetAWidenedBox)
{
    std::vector<float> p = scatter(300, 3);
    for (int i = 0; i < 300; ++i)
        p[3 * i + 2] = 0.5f;
    vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(300, p.data(), makeBox(0, 0, 0.5f, 1, 1, 0.5f), false, 4);
    // The z extent of zero is widened to 0.001 around its middle at 0.5, so minimum and maximum
    // still add up to 1; x keeps its full extent.
    EXPECT_NEAR(tree->getBox().mMax[2] - tree->getBox().mMin[2], 0.001f, 1e-7f);
    EXPECT_NEAR(tree->getBox().mMin[2] + tree->getBox().mMax[2], 1.0f, 1e-7f);
    EXPECT_EQ(tree->getBox().mMax[0], 1.0f);
    // With at most 4 points to a leaf, 300 points already need 75 leaves.
    EXPECT_GT(tree->getNumLeaves(), 300 / 4);
    checkInvariants(*tree);
}

TEST(vxGeomOctree, KeepEmptyChildrenGivesEverySplitEightChildren)
{
    const std::vector<float> p = scatter(200, 11);
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep empty" : "drop empty");
        vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(200, p.data(), unitBox(), keep, 3);
        std::vector<vxGeom::OctreeIterator> leaves;
        int nodes = 0;
        octreeCollectLeaves(tree->getRoot(), leaves, nodes);
        const int inner = nodes - int(leaves.size());
        int emptyLeaves = 0;
        // Each comparison adds 1 when the leaf's run is empty.
        for (const vxGeom::OctreeIterator& l : leaves)
            emptyLeaves += l.getNode()->first() == l.getNode()->end();
        if (keep) {
            // Each node except the root is one of the eight children of an inner node.
            EXPECT_EQ(nodes, 1 + 8 * inner);
            EXPECT_GT(emptyLeaves, 0);
        } else {
            EXPECT_EQ(emptyLeaves, 0);
        }
        checkInvariants(*tree);
    }
}

TEST(vxGeomOctree, NodeOrderingRunsAlongTheDirection)
{
    struct Case {
        vxLinear::Vector d;
        std::vector<int> order;
    };
    // Octants are ordered by how far along d they lie. Bit 0 of an octant number means upper x,
    // bit 1 upper y and bit 2 upper z, so d = (1, 2, 4) ranks them by the number itself. Ties keep
    // ascending numbers, which is why a zero direction gives the plain order.
    for (const Case& c : {Case{{1, 0, 0}, {0, 2, 4, 6, 1, 3, 5, 7}}, Case{{1, 2, 4}, {0, 1, 2, 3, 4, 5, 6, 7}},
                          Case{{0, 0, -1}, {4, 5, 6, 7, 0, 1, 2, 3}}, Case{{0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        int order[8];
        vxGeom::Octree::getNodeOrdering(c.d, order);
        EXPECT_EQ(std::vector<int>(order, order + 8), c.order);
    }
}

TEST(vxGeomOctreeIterator, DescendStopsAtLeavesAndOnDefault)
{
    vxGeom::OctreeIterator none;
    // An iterator without a tree has a null node and a zero box, and must refuse to descend.
    EXPECT_FALSE(none.descend(0));
    EXPECT_EQ(none.getNode(), nullptr);
    EXPECT_EQ(none.getBox().mMax[0], 0.0f);

    const float p[] = {0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f};
    vx::Reference<vxGeom::Octree> tree = new vxGeom::Octree(2, p, unitBox(), false, 1);
    vxGeom::OctreeIterator it = tree->getRoot();
    ASSERT_TRUE(it.descend(0));
    // Kept as a copy, so that it cannot change along with the iterator.
    const vxGeom::BoundingBox before = it.getBox();
    const vxGeom::Octree::Node* node = it.getNode();
    for (int c = 0; c < 8; ++c)
        EXPECT_FALSE(it.descend(c));
    // The refused descents must leave both node and cell as they were; octant 0 of the unit cube
    // still ends at 0.5.
    EXPECT_EQ(it.getNode(), node);
    EXPECT_EQ(it.getBox().mMax[0], before.mMax[0]);
    EXPECT_EQ(it.getBox().mMax[0], 0.5f);
}

}  // namespace
