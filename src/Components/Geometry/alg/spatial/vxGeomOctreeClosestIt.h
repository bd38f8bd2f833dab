// vxGeom::OctreeClosestIt, the leaves of an octree in increasing distance from
// a point (best-first search).
//
// Inputs: an octree and a query point. Output, one at a time: the leaf cells
// (box and node) in non-decreasing order of the squared distance from the
// point to their boxes, each leaf once; the order among equal distances is
// the heap's. The caller stops once the next cell is farther than its best
// item.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"

#include <memory>

namespace vxGeom {

class OctreeClosestIt {
public:
    /// Must be reset before use.
    OctreeClosestIt();
    OctreeClosestIt(const Octree& octree, const vxLinear::Point& point);
    ~OctreeClosestIt();
    OctreeClosestIt(const OctreeClosestIt&) = delete;
    OctreeClosestIt& operator=(const OctreeClosestIt&) = delete;

    /// Starts a new walk; the heap storage is reused. The octree must outlive
    /// the walk.
    void reset(const Octree& octree, const vxLinear::Point& point);
    bool valid() const;
    void next();
    /// The current leaf cell.
    OctreeIterator get() const;
    /// The current cell's squared distance from the point, 0 inside it.
    double getDistance2() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace vxGeom
