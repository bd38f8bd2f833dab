// vxGeom::MeshConvertRep, a region of a compact mesh as a half-edge mesh, and
// back.
//
// Inputs: a compact mesh, its selected triangles and selected vertices (bit
// counts equal to the mesh's triangle and vertex counts; every corner of a
// selected triangle selected), and its vertex-to-triangles table (accepted,
// not consulted). Output of extract(): a half-edge mesh owned by the
// converter, with one vertex per selected vertex and one triangle face per
// selected triangle, both in ascending index order, positions only; every
// edge shared by two selected triangles twinned whatever their windings.
// Afterwards the lookups map half-edge vertices and faces back to compact
// indices (-1 for one the conversion did not make).
//
// A selected triangle with an unselected corner is left out of the region.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/alg/mesh/vxGeomTopoMeshAdjacentVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomArray.h"

#include <memory>

namespace vxGeom {

class BitVector;
class CompactMesh;
class MeshAdjTris;
class TopoMesh;

class MeshConvertRep {
public:
    /// Copies both selections; the mesh must outlive the converter.
    MeshConvertRep(const CompactMesh& mesh, const BitVector& triangles, const BitVector& vertices,
                   const MeshAdjTris& adjTris);
    virtual ~MeshConvertRep();
    MeshConvertRep(const MeshConvertRep&) = delete;
    MeshConvertRep& operator=(const MeshConvertRep&) = delete;

    /// Builds the half-edge mesh once; later calls return it as built.
    virtual TopoMesh& extract();

    void getCompactMeshIndices(const vx::vector<TopoMeshVertex>& vertices, Array<int>& indices) const;
    /// In the set's iteration order.
    void getCompactMeshIndices(const TopoMeshFaceSet& faces, Array<int>& indices) const;

    class ConvertImpl;

private:
    std::unique_ptr<ConvertImpl> mImpl;
};

}  // namespace vxGeom
