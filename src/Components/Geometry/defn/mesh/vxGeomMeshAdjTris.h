// vxGeom::MeshAdjTris and vxGeom::MeshTriAdjTris, the static vertex-to-triangles
// and triangle-to-triangles tables of a compact mesh.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"

namespace vxGeom {

/// Set v lists the triangles that use vertex v. Built once per mesh state by
/// the adjacency builders; readers use the members directly.
class MeshAdjTris : public vx::ReferenceCount {
public:
    MeshAdjTris() = default;
    /// Takes over `sets`, leaving it empty, and records the largest set size.
    explicit MeshAdjTris(ArrayOfSets& sets);

    void swap(MeshAdjTris& other);

    ArrayOfSets mSets;
    int mMaxSetSize = 0;
};

/// Set t lists the triangles that share an edge with triangle t.
class MeshTriAdjTris : public vx::ReferenceCount {
public:
    MeshTriAdjTris() = default;
    /// Takes over `sets`, leaving it empty, and records the largest set size.
    explicit MeshTriAdjTris(ArrayOfSets& sets);

    void swap(MeshTriAdjTris& other);

    ArrayOfSets mSets;
    int mMaxSetSize = 0;
};

}  // namespace vxGeom
