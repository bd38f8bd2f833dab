#include "Components/Geometry/alg/mesh/vxGeomOctreeBBoxIntersectIt.h"

namespace vxGeom {

void OctreeBBoxIntersectIt::reset(const BoundingBox& box)
{
    mBox = box;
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
        // Pushed in reverse so that octant 0 is visited first.
        for (int octant = 7; octant >= 0; --octant) {
            OctreeIterator child = cell;
            if (child.descend(octant) && child.getBox().intersects(mBox))
                mPending.push_back(child);
        }
    }
    mValid = false;
}

} // namespace vxGeom
