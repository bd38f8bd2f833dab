// vxGeom::OctreeBBoxIntersectIt, the leaves of an octree that meet a box.
//
// reset(box) starts a depth-first walk (children by ascending x side) that
// yields, one at a time, every leaf whose cell intersects the box, touching
// included; valid() is true while a leaf is current, get() is that leaf (its
// cell box and node, which carries the leaf number), next() moves on. The
// octree must outlive the iterator and stay unchanged during a walk.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"

namespace vxGeom {

class OctreeBBoxIntersectIt {
public:
    explicit OctreeBBoxIntersectIt(const Octree& octree) : mOctree(octree) {}

    void reset(const BoundingBox& box);
    bool valid() const { return mValid; }
    const OctreeIterator& get() const { return mCurrent; }
    void next();

private:
    const Octree& mOctree;
    BoundingBox mBox{};
    // Cells still to visit; the top is visited next.
    vx::vector<OctreeIterator> mPending;
    OctreeIterator mCurrent;
    int mChildOrder[8] = {};
    bool mValid = false;
};

}  // namespace vxGeom
