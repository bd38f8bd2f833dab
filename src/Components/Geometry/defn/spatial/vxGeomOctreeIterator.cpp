/*
 * Moves a node pointer and its cell box down an octree together, testing for the child first so
 * that a failed step alters neither.
 */
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"

namespace vxGeom {

OctreeIterator::OctreeIterator() : mBox{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, mNode(nullptr) {}

bool OctreeIterator::descend(int octant)
{
    if (!mNode || mNode->isLeaf())
        return false;
    const Octree::Node* child = mNode->child(octant);
    if (!child)
        return false;
    Octree::getOctantBox(mBox, octant, mBox);
    mNode = child;
    return true;
}

}  // namespace vxGeom
