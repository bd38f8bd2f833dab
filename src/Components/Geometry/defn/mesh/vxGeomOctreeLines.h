// vxGeom::OctreeLines, the lines that pass through each cell of an octree.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"

namespace vxGeom {

/// Set c lists the lines that pass through octree leaf c.
class OctreeLines : public vx::ReferenceCount {
public:
    OctreeLines() = default;
    /// Takes over `sets`, leaving it empty.
    explicit OctreeLines(ArrayOfSets& sets) { mSets.swap(sets); }

    void swap(OctreeLines& other) { mSets.swap(other.mSets); }

    ArrayOfSets mSets;
};

}  // namespace vxGeom
