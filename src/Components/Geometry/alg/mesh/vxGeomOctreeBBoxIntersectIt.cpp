/*
 * Walks an octree depth first on an explicit stack, where a cell that misses the query box is
 * dropped with its whole subtree and each pop of a leaf suspends the walk until the next call.
 */
#include "Components/Geometry/alg/mesh/vxGeomOctreeBBoxIntersectIt.h"

namespace vxGeom {

void OctreeBBoxIntersectIt::reset(const BoundingBox& box)
{
    mBox = box;
    Octree::getNodeOrdering(vxLinear::Vector(1, 0, 0), mChildOrder);
    mPending.clear();
    const OctreeIterator root = mOctree.getRoot();
    if (root.getNode() && root.getBox().intersects(box))
        mPending.push_back(root);
    next();
}

void OctreeBBoxIntersectIt::next()
{
    while (!mPending.empty()) {
        const OctreeIterator cell = mPending.back();
        mPending.pop_back();
        if (cell.isLeaf()) {
            mCurrent = cell;
            mValid = true;
            return;
        }
        // Pushed in reverse so that they come off the stack in child order.
        for (int i = 7; i >= 0; --i) {
            // Each child starts from a fresh copy of the parent, because descend() moves the
            // iterator it is called on.
            OctreeIterator child = cell;
            if (child.descend(mChildOrder[i]) && child.getBox().intersects(mBox))
                mPending.push_back(child);
        }
    }
    mValid = false;
}

}  // namespace vxGeom
