/*
 * Walks octree leaves outward from a point with a heap of cells keyed by the squared distance to
 * their boxes. Between calls the heap is either empty or has a leaf on top: reset() and next()
 * both restore this by splitting inner cells that reach the top. get() and getDistance2() only
 * read that top, so they need valid() to be true.
 */
#include "Components/Geometry/alg/spatial/vxGeomOctreeClosestIt.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace vxGeom {

namespace {

struct Entry {
    double mDistance2;
    OctreeIterator mCell;
};

/// Orders a max-heap of the standard algorithms as a min-heap by distance.
bool farther(const Entry& a, const Entry& b)
{
    return a.mDistance2 > b.mDistance2;
}

}  // namespace

struct OctreeClosestIt::Impl {
    const Octree* mOctree = nullptr;
    vxLinear::PointFlt mPoint;
    std::vector<Entry> mHeap;

    void push(const OctreeIterator& cell)
    {
        mHeap.push_back({cell.getBox().distance2(mPoint), cell});
        std::push_heap(mHeap.begin(), mHeap.end(), farther);
    }
    bool topIsInner() const { return !mHeap.empty() && !mHeap.front().mCell.isLeaf(); }

    /// Replaces the top by its children until the top is a leaf.
    void expand()
    {
        // Splits the first top without testing it, so callers must check topIsInner() beforehand.
        // The leaf order relies on no child being nearer than its parent.
        do {
            std::pop_heap(mHeap.begin(), mHeap.end(), farther);
            // A copy, since pop_back() destroys the entry and the pushes below may reallocate the
            // heap.
            const OctreeIterator cell = mHeap.back().mCell;
            mHeap.pop_back();
            for (int c = 0; c < 8; ++c) {
                OctreeIterator child = cell;
                // Children for which descend() returns false are left out, so a split may add
                // fewer than eight cells.
                if (child.descend(c))
                    push(child);
            }
        } while (topIsInner());
    }
};

OctreeClosestIt::OctreeClosestIt() = default;

OctreeClosestIt::OctreeClosestIt(const Octree& octree, const vxLinear::Point& point)
{
    reset(octree, point);
}

OctreeClosestIt::~OctreeClosestIt() = default;

void OctreeClosestIt::reset(const Octree& octree, const vxLinear::Point& point)
{
    if (!mImpl)
        mImpl = std::make_unique<Impl>();
    mImpl->mOctree = &octree;
    // The point must be set before the root is pushed, as push() measures from it.
    mImpl->mPoint = vxLinear::PointFlt(point);
    mImpl->mHeap.clear();
    mImpl->push(octree.getRoot());
    if (mImpl->topIsInner())
        mImpl->expand();
}

bool OctreeClosestIt::valid() const
{
    // An iterator that was never reset has no Impl and counts as finished.
    return mImpl && !mImpl->mHeap.empty();
}

void OctreeClosestIt::next()
{
    if (!valid())
        return;
    // The top is a leaf: drop it, then bring the next leaf to the top.
    std::pop_heap(mImpl->mHeap.begin(), mImpl->mHeap.end(), farther);
    mImpl->mHeap.pop_back();
    if (mImpl->topIsInner())
        mImpl->expand();
}

OctreeIterator OctreeClosestIt::get() const
{
    assert(valid());
    return mImpl->mHeap.front().mCell;
}

double OctreeClosestIt::getDistance2() const
{
    assert(valid());
    return mImpl->mHeap.front().mDistance2;
}

}  // namespace vxGeom
