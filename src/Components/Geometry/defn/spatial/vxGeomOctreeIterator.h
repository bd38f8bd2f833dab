// vxGeom::OctreeIterator, a position in an octree: a node and its cell box.
#pragma once

#include "Components/Geometry/defn/spatial/vxGeomOctree.h"

namespace vxGeom {

/// Walks down an octree from Octree::getRoot. A default iterator has a zero
/// box and no node; it serves only as an empty cell.
class OctreeIterator {
public:
    OctreeIterator();
    OctreeIterator(const BoundingBox& box, const Octree::Node* node) : mBox(box), mNode(node) {}

    /// Moves to the child in the given octant and shrinks the box to it.
    /// At a leaf or a missing child, returns false and changes nothing.
    bool descend(int octant);

    const BoundingBox& getBox() const { return mBox; }
    const Octree::Node* getNode() const { return mNode; }
    bool isLeaf() const { return mNode && mNode->isLeaf(); }

private:
    BoundingBox mBox;
    const Octree::Node* mNode;
};

}  // namespace vxGeom
