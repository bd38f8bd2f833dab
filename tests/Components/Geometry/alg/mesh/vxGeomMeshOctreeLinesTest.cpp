/*
 * Sorts the lines of a mesh into the octree leaves they meet and compares the table with one made
 * by testing each line against each leaf. scatterCoordinates and lineMesh make the input,
 * collectLeaves lists the leaves by plain recursion, and setsOf turns the packed table into
 * vectors that can be compared. Sets are indexed by leaf number and hold line numbers in ascending
 * order, and this must not change when a thread pool shares the work. The last test checks the box
 * walk over the leaves against the same recursion.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshOctreeLines.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Geometry/alg/line/vxGeomSegmentBoxIntersect.h"
#include "Components/Geometry/alg/mesh/vxGeomOctreeBBoxIntersectIt.h"
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using vxGeom::BoundingBox;
using vxGeom::OctreeIterator;

// A small repeatable generator: the unsigned arithmetic wraps at 32 bits, so a seed gives the same
// points on every platform. The upper 24 bits divided by 2^24 give values from 0 up to but not
// including 1, and 24 bits fit a float exactly.
std::vector<float> scatterCoordinates(int n, std::uint32_t seed)
{
    std::vector<float> p(3 * n);
    for (float& v : p) {
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 8) / float(1u << 24);
    }
    return p;
}

// Depth first, children by ascending x side (octant bit 0 is x), as the box
// walk visits them.
void collectLeaves(OctreeIterator it, std::vector<OctreeIterator>& leaves)
{
    if (it.isLeaf()) {
        leaves.push_back(it);
        return;
    }
    for (int c : {0, 2, 4, 6, 1, 3, 5, 7}) {
        // Each child starts from a fresh copy, because descend moves the iterator it is called on.
        // Where it returns false there is no such child and the octant is skipped.
        OctreeIterator child = it;
        if (child.descend(c))
            collectLeaves(child, leaves);
    }
}

// Builds a mesh with points and lines but no triangles; ends holds two point indices per line.
// Both the cast and the flat copy below rely on vertices being three packed floats and lines two
// packed ints.
vx::Reference<vxGeom::CompactMesh> lineMesh(const std::vector<float>& points, const std::vector<int>& ends)
{
    const int n = static_cast<int>(points.size() / 3);
    vx::Reference<vxGeom::CompactMesh> mesh = new vxGeom::CompactMesh(
        n, reinterpret_cast<const vxGeom::MeshVertex*>(points.data()), nullptr, nullptr, nullptr);
    mesh->resizeLineArray(static_cast<int>(ends.size() / 2));
    // Without lines there is no first element whose address could be taken, so the copy is
    // skipped.
    if (!ends.empty())
        std::copy(ends.begin(), ends.end(), &mesh->getLines()->mV[0]);
    return mesh;
}

std::vector<std::vector<int>> setsOf(const vxGeom::OctreeLines& table)
{
    const vxGeom::ArrayOfSets& s = table.mSets;
    std::vector<std::vector<int>> out(s.getNumSets());
    // The sets lie one after another in mItems; set c covers the range from setBegin(c) up to but
    // excluding setEnd(c).
    for (int c = 0; c < s.getNumSets(); ++c)
        out[c].assign(s.mItems.data() + s.setBegin(c), s.mItems.data() + s.setEnd(c));
    return out;
}

// Every line tested against every leaf.
std::vector<std::vector<int>> bruteForce(const vxGeom::Octree& octree, const vxGeom::CompactMesh& mesh)
{
    std::vector<OctreeIterator> leaves;
    collectLeaves(octree.getRoot(), leaves);
    std::vector<std::vector<int>> out(octree.getNumLeaves());
    const float* p = mesh.getVerticesRaw();
    for (const OctreeIterator& leaf : leaves)
        for (int g = 0; g < mesh.getNumLines(); ++g)
            if (vxGeom::intersects(leaf.getBox(), p + 3 * mesh.getLines()[g][0], p + 3 * mesh.getLines()[g][1]))
                out[leaf.getNode()->leafNumber()].push_back(g);
    return out;
}

// Finds the leaf around a point. The comparisons are strict, so a point on a face between leaves
// belongs to none, and -1 is returned as it is for a point outside.
int leafAt(const vxGeom::Octree& octree, float x, float y, float z)
{
    std::vector<OctreeIterator> leaves;
    collectLeaves(octree.getRoot(), leaves);
    for (const OctreeIterator& leaf : leaves) {
        const BoundingBox& b = leaf.getBox();
        if (b.mMin[0] < x && x < b.mMax[0] && b.mMin[1] < y && y < b.mMax[1] && b.mMin[2] < z && z < b.mMax[2])
            return leaf.getNode()->leafNumber();
    }
    return -1;
}

const BoundingBox kUnitCube{{0, 0, 0}, {1, 1, 1}};

TEST(vxGeomMeshOctreeLines, OneLeafTakesEveryLineThatMeetsItOnce)
{
    const std::vector<float> p = {0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.5f, 0.5f, 0.5f, 3, 3, 3, 4, 4, 4};
    // Just the first three points go into the tree, which keeps them in one leaf; the other two
    // lie outside the cube and serve as line ends.
    vx::Reference<vxGeom::Octree> octree = new vxGeom::Octree(3, p.data(), kUnitCube, false, 10);
    ASSERT_EQ(octree->getNumLeaves(), 1);
    auto mesh = lineMesh(p, {0, 1, 1, 2, 2, 3, 3, 4, 0, 2});
    vxGeom::OctreeLines out;
    vxGeom::meshOctreeLines(*mesh, *octree, out);
    EXPECT_EQ(setsOf(out), (std::vector<std::vector<int>>{{0, 1, 2, 4}}));
}

TEST(vxGeomMeshOctreeLines, CrossingLinesGoIntoEveryLeafTheyMeet)
{
    const std::vector<float> p = {0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.2f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f};
    vx::Reference<vxGeom::Octree> octree = new vxGeom::Octree(2, p.data(), kUnitCube, false, 1);
    ASSERT_EQ(octree->getNumLeaves(), 2);
    // The leaves are looked up by position, so the test does not assume which of them is numbered
    // first.
    const int low = leafAt(*octree, 0.25f, 0.25f, 0.25f), high = leafAt(*octree, 0.75f, 0.75f, 0.75f);
    ASSERT_TRUE(low >= 0 && high >= 0);
    // Line 0 lies inside the low leaf and line 1 crosses into the high one;
    // lines 2 and 3 lie in the low leaf again, the last taking the short cut.
    auto mesh = lineMesh(p, {2, 3, 0, 1, 3, 2, 2, 3});
    vxGeom::OctreeLines out;
    vxGeom::meshOctreeLines(*mesh, *octree, out);
    std::vector<std::vector<int>> expected(2);
    expected[low] = {0, 1, 2, 3};
    expected[high] = {1};
    EXPECT_EQ(setsOf(out), expected);
}

TEST(vxGeomMeshOctreeLines, MatchesTheBruteForceForAnyWorkerCount)
{
    std::vector<float> p = scatterCoordinates(300, 7u);
    // Short lines that stay put, each a tiny step from the one before.
    for (int i = 0; i < 50; ++i)
        p.insert(p.end(), {0.3f + 0.001f * i, 0.6f, 0.45f});
    // The tree is built from the first 300 points; the 50 added ones at indices 300 to 349 are
    // used for lines alone.
    vx::Reference<vxGeom::Octree> octree = new vxGeom::Octree(300, p.data(), kUnitCube, false, 6);
    ASSERT_GT(octree->getNumLeaves(), 8);
    // A polyline through nearby points (coherent), then scattered chords.
    std::vector<int> ends;
    for (int i = 0; i + 1 < 150; ++i)
        ends.insert(ends.end(), {i, i + 1});
    // Multiplying by different steps sends the two ends to unrelated points: i = 3 joins 111 to
    // 308 % 300 = 8. Consecutive chords therefore seldom stay in the same leaves.
    for (int i = 0; i < 100; ++i)
        ends.insert(ends.end(), {(i * 37) % 300, (i * 101 + 5) % 300});
    for (int i = 300; i + 1 < 350; ++i)
        ends.insert(ends.end(), {i, i + 1});
    auto mesh = lineMesh(p, ends);
    const auto expected = bruteForce(*octree, *mesh);

    // This run comes before any pool is installed here.
    vxGeom::OctreeLines single;
    vxGeom::meshOctreeLines(*mesh, *octree, single);
    EXPECT_EQ(setsOf(single), expected);
    for (int threads : {2, 3}) {
        vxThread::Pool pool(threads);
        vxUtil::ThreadPool::install(&pool);
        vxGeom::OctreeLines parallel;
        vxGeom::meshOctreeLines(*mesh, *octree, parallel);
        // The pool is a local of this loop, so it must be uninstalled before it goes out of scope,
        // or the global pointer would outlive it.
        vxUtil::ThreadPool::install(nullptr);
        EXPECT_EQ(setsOf(parallel), expected) << threads;
    }
}

TEST(vxGeomMeshOctreeLines, NoLinesGiveEmptySets)
{
    const std::vector<float> p = scatterCoordinates(40, 3u);
    vx::Reference<vxGeom::Octree> octree = new vxGeom::Octree(40, p.data(), kUnitCube, false, 4);
    auto mesh = lineMesh(p, {});
    vxGeom::OctreeLines out;
    vxGeom::meshOctreeLines(*mesh, *octree, out);
    // There is still one set per leaf, each empty, so leaf numbers remain valid indices.
    EXPECT_EQ(setsOf(out), std::vector<std::vector<int>>(octree->getNumLeaves()));
}

TEST(vxGeomOctreeBBoxIntersectIt, YieldsTheLeavesThatMeetTheBoxDepthFirst)
{
    const std::vector<float> p = scatterCoordinates(200, 11u);
    vx::Reference<vxGeom::Octree> octree = new vxGeom::Octree(200, p.data(), kUnitCube, false, 5);
    std::vector<OctreeIterator> leaves;
    collectLeaves(octree->getRoot(), leaves);

    // One iterator serves all boxes, so reset must discard whatever the previous walk left behind.
    vxGeom::OctreeBBoxIntersectIt it(*octree);
    // The boxes are a slab across several leaves, a single point at the cube's centre where
    // octants touch, a box wholly outside, and the full cube. For the outside box the walk must be
    // over right after reset.
    for (const BoundingBox& box :
         {BoundingBox{{0.2f, 0.3f, 0.1f}, {0.45f, 0.5f, 0.9f}}, BoundingBox{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
          BoundingBox{{2, 2, 2}, {3, 3, 3}}, kUnitCube}) {
        std::vector<int> expected, got;
        for (const OctreeIterator& leaf : leaves)
            if (leaf.getBox().intersects(box))
                expected.push_back(leaf.getNode()->leafNumber());
        for (it.reset(box); it.valid(); it.next())
            got.push_back(it.get().getNode()->leafNumber());
        // Comparing the sequences, not just the sets, also fixes the order of the visits.
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
