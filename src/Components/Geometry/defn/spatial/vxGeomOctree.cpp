/*
 * Builds a point octree by sorting an index permutation in place, so that each node covers one
 * contiguous run and the points themselves are not moved. The constructor widens the box, makes a
 * single root leaf over all points and lets partition split it recursively; every split reorders
 * only the node's own run. Cells are not stored in the nodes: they are derived from the root box
 * by halving, so partition and getOctantBox must compute centres the same way. The scratch arrays
 * and free leaf numbers live only as long as the construction.
 */
#include "Components/Geometry/defn/spatial/vxGeomOctree.h"

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/OS/vxOSFSAllocator.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace vxGeom {

// Scratch of one construction: leaf numbers handed back by split leaves, the
// octant of each permutation position, and the counting sort's buffer.
struct Octree::Partition {
    explicit Partition(int n) : codes(new int[n]), scratch(new std::int32_t[n]) {}

    // A split pushes its number and its first new child pops it, so a split into three children
    // uses up two new numbers.
    vx::vector<int> freeLeafNumbers;
    // Indexed by position in the permutation, not by point index.
    std::unique_ptr<int[]> codes;
    std::unique_ptr<std::int32_t[]> scratch;
    int nextLeafNumber = 0;
};

namespace {

// Widens every axis thinner than t to exactly t about its centre.
void widenThinAxes(BoundingBox& box, int depthLimit)
{
    float largest = 0.0f;
    for (int a = 0; a < 3; ++a)
        largest = std::max(largest, box.mMax[a] - box.mMin[a]);
    // Never below what depthLimit + 1 halvings can take without underflow.
    const float t = std::max(largest / 1000.0f, std::ldexp(FLT_MIN, depthLimit + 1));
    // A box of 10 × 10 × 0 has t = 0.01, so its z range becomes 0.005 either side of the plane.
    for (int a = 0; a < 3; ++a) {
        if (box.mMax[a] - box.mMin[a] < t) {
            const float c = (box.mMin[a] + box.mMax[a]) * 0.5f;
            box.mMin[a] = c - t * 0.5f;
            box.mMax[a] = c + t * 0.5f;
        }
    }
}

}  // namespace

Octree::Octree(int numPoints, const float* points, const BoundingBox& box, bool keepEmptyChildren, int pointsPerLeaf)
    : mBox(box), mPoints(points), mPointsPerLeaf(pointsPerLeaf), mNumPoints(numPoints),
      mKeepEmptyChildren(keepEmptyChildren)
{
    // About 2 log8 n levels; n of 0 or 1 never partitions.
    const int depthLimit =
        numPoints > 1 ? static_cast<int>(std::ceil(2.0 * std::log(double(numPoints)) / 2.0794415416798357)) : 0;
    // This must come before partition, because all cells descend from mBox. For 1000 points the
    // limit is ceil(6.64) = 7.
    widenThinAxes(mBox, depthLimit);

    mPermutation.reset(new std::int32_t[numPoints]);
    for (int i = 0; i < numPoints; ++i)
        mPermutation[i] = i;

    mNodeAllocator = std::make_unique<vxOS::FSAllocator>(sizeof(Node), 8192);
    mNodeAllocator->setLazy();
    Partition part(numPoints);

    vxOS::StopWatch watch;
    watch.start();
    mRoot = newLeaf(part, 0, numPoints);
    // The root is split on its point count alone, without the separable test its descendants must
    // pass. The level passed is that of the children about to be made, hence 2.
    if (pointsPerLeaf < numPoints)
        mDepth = partition(part, *mRoot, mBox, 2, depthLimit);
    mBuildTime = watch.stop();
    // Each split reuses the number it frees, so the counter ends up equal to the number of leaves.
    mNumLeaves = part.nextLeafNumber;

    debugChannel().print("Octree: vertices(%d) vertsPerLeaf(%d) numNodes(%d)\n        maxDepth(%d): %f s\n", mNumPoints,
                         mPointsPerLeaf, mNumNodes, mDepth, mBuildTime);
}

// The nodes need no destruction: the allocator frees them all at once.
Octree::~Octree() = default;

OctreeIterator Octree::getRoot() const
{
    return OctreeIterator(mBox, mRoot);
}

void Octree::getOctantBox(const BoundingBox& cell, int octant, BoundingBox& box)
{
    // The result is built in a local, so box may be the same object as cell.
    BoundingBox result;
    for (int a = 0; a < 3; ++a) {
        const float c = (cell.mMin[a] + cell.mMax[a]) * 0.5f;
        const bool upper = (octant >> a) & 1;
        result.mMin[a] = upper ? c : cell.mMin[a];
        result.mMax[a] = upper ? cell.mMax[a] : c;
    }
    box = result;
}

void Octree::getNodeOrdering(const vxLinear::Vector& d, int* order)
{
    double key[8];
    for (int c = 0; c < 8; ++c) {
        const double sx = (c & 1) ? 1.0 : -1.0, sy = (c & 2) ? 1.0 : -1.0, sz = (c & 4) ? 1.0 : -1.0;
        // The key is the dot product of d with the octant's corner direction (±1, ±1, ±1). For d =
        // (1, 0, 0) the even octants score −1 and the odd ones 1, giving the order 0, 2, 4, 6, 1,
        // 3, 5, 7.
        key[c] = sx * d.mX + sy * d.mY + sz * d.mZ;
        order[c] = c;
    }
    std::stable_sort(order, order + 8, [&key](int a, int b) { return key[a] < key[b]; });
}

Octree::Node* Octree::newLeaf(Partition& part, int first, int end)
{
    Node* node = ::new (mNodeAllocator->alloc()) Node;
    node->mLeaf = true;
    node->mRun.first = first;
    node->mRun.end = end;
    // Reusing the most recently freed number first keeps the numbers dense.
    if (!part.freeLeafNumbers.empty()) {
        node->mRun.leafNumber = part.freeLeafNumbers.back();
        part.freeLeafNumbers.pop_back();
    } else {
        node->mRun.leafNumber = part.nextLeafNumber++;
    }
    ++mNumNodes;
    return node;
}

int Octree::partition(Partition& part, Node& node, const BoundingBox& cell, int level, int depthLimit)
{
    // The run shares storage with the child pointers, so its ends are copied out before the split
    // overwrites them.
    const int first = node.first(), end = node.end();
    bool degenerate = false;
    float centre[3];
    for (int a = 0; a < 3; ++a) {
        // Halving can run out of float steps, leaving an axis whose two bounds are equal. Such a
        // cell gets no empty children, even when they are asked for.
        degenerate = degenerate || cell.mMin[a] == cell.mMax[a];
        centre[a] = (cell.mMin[a] + cell.mMax[a]) * 0.5f;
    }

    int count[8] = {};
    for (int k = first; k < end; ++k) {
        const float* p = mPoints + 3 * std::size_t(mPermutation[k]);
        // The >= matches the upper half in getOctantBox, so a point exactly on a centre plane goes
        // to the octant with that bit set.
        const int code = (p[0] >= centre[0]) + 2 * (p[1] >= centre[1]) + 4 * (p[2] >= centre[2]);
        part.codes[k] = code;
        ++count[code];
    }
    int start[8];
    start[0] = first;
    // With first = 10 and counts 2, 0, 3, the starts are 10, 12, 12 and then 15; an empty octant
    // gets an empty run.
    for (int c = 1; c < 8; ++c)
        start[c] = start[c - 1] + count[c - 1];

    // The leaf number has to be saved before the loop below writes mChildren over it.
    part.freeLeafNumbers.push_back(node.leafNumber());
    node.mLeaf = false;
    for (int c = 0; c < 8; ++c) {
        const bool make = count[c] > 0 || (mKeepEmptyChildren && !degenerate);
        node.mChildren[c] = make ? newLeaf(part, start[c], start[c] + count[c]) : nullptr;
    }

    // A stable counting sort, so each child keeps its points' previous order.
    int next[8];
    std::copy(start, start + 8, next);
    for (int k = first; k < end; ++k)
        part.scratch[next[part.codes[k]]++] = mPermutation[k];
    // The runs given to the children become valid only with this copy. The recursion comes later,
    // so it may overwrite codes and scratch freely.
    std::copy(part.scratch.get() + first, part.scratch.get() + end, mPermutation.get() + first);

    int deepest = level;
    for (int c = 0; c < 8; ++c) {
        Node* child = node.mChildren[c];
        // Children at depthLimit may still split, so the deepest possible level is depthLimit + 1.
        if (!child || level > depthLimit)
            continue;
        const int n = child->end() - child->first();
        // The n < 2 test stops a lone point from being split over and over when mPointsPerLeaf is
        // 0.
        if (n <= mPointsPerLeaf || n < 2 || !separable(*child))
            continue;
        BoundingBox octant;
        getOctantBox(cell, c, octant);
        deepest = std::max(deepest, partition(part, *child, octant, level + 1, depthLimit));
    }
    return deepest;
}

// Points within one float step of the leaf's first point on every axis cannot
// be told apart by halving the cell, however small it gets.
bool Octree::separable(const Node& leaf) const
{
    const float* p0 = mPoints + 3 * std::size_t(mPermutation[leaf.first()]);
    float below[3], above[3];
    for (int a = 0; a < 3; ++a) {
        // Around 1.0 the accepted band runs from 1 − 2^−24 to 1 + 2^−23. One point outside it on
        // one axis is enough to allow the split.
        below[a] = std::nextafter(p0[a], -FLT_MAX);
        above[a] = std::nextafter(p0[a], FLT_MAX);
    }
    for (int k = leaf.first() + 1; k < leaf.end(); ++k) {
        const float* p = mPoints + 3 * std::size_t(mPermutation[k]);
        for (int a = 0; a < 3; ++a)
            if (p[a] < below[a] || p[a] > above[a])
                return true;
    }
    return false;
}

}  // namespace vxGeom
