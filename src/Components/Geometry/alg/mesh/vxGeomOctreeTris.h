// vxGeom::OctreeTris, the triangles that meet each leaf of an octree.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"

namespace vxGeom {

/// Set c lists the triangles that meet octree leaf c. Nothing in the system
/// builds one yet: the mesh cache only stores and hands out such tables for
/// callers that share them.
class OctreeTris : public vx::ReferenceCount {
public:
    OctreeTris() = default;
    /// Takes over `sets`, leaving it empty.
    explicit OctreeTris(ArrayOfSets& sets) { mSets.swap(sets); }

    void swap(OctreeTris& other) { mSets.swap(other.mSets); }

    ArrayOfSets mSets;
};

}  // namespace vxGeom
