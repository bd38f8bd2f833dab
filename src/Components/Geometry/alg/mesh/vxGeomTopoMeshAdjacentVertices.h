// vxGeom::getAdjacentVertices, the vertices of a set of faces of a half-edge
// mesh.
//
// Inputs: a set of faces and a vector of vertices. Output: the vector with
// the origin of every half-edge of every face added, then sorted by handle
// and without duplicates (what it held before takes part in both).
#pragma once

#include "Components/Base/Root/vxSTL/vxHash.h"
#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshData.h"

#include <cstdint>

namespace vxGeom {

/// Hashes a half-edge mesh handle by its record pointer.
struct TopoMeshHandleHash {
    template <class Data>
    std::uint32_t operator()(const TopoMeshHandle<Data>& handle) const
    {
        return vx::hash<Data*>()(handle.mData);
    }
};

using TopoMeshFaceSet = vx::unordered_set<TopoMeshFace, TopoMeshHandleHash>;

void getAdjacentVertices(const TopoMeshFaceSet& faces, vx::vector<TopoMeshVertex>& vertices);

}  // namespace vxGeom
