// vxGeom::MeshPartition, pieces of connected triangles small enough for 16-bit
// indices.
//
// Inputs: a mesh, its vertex-to-triangles table, and a vertex limit. Output,
// one piece per nextSubMesh call: a subset of the mesh's own vertex and
// triangle indices, grown breadth-first as fans around each front vertex;
// once a connected part is used up the lowest free triangle starts the next.
// A piece stops growing at limit − 3 vertices or more, so it holds at most
// limit − 1; vertices on a seam belong to both pieces. With a limit of 4 or
// more every triangle ends in exactly one piece; with 3 or less no piece is
// built. The mesh and table must stay unchanged while the partition is used.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <memory>

namespace vxGeom {

class CompactMesh;
class MeshAdjTris;
class MeshSubset;

class MeshPartition {
public:
    MeshPartition(const CompactMesh& mesh, const MeshAdjTris& adjTris, int maxVertices);
    ~MeshPartition();
    MeshPartition(const MeshPartition&) = delete;
    MeshPartition& operator=(const MeshPartition&) = delete;

    /// The next piece; null once every triangle has been given out.
    vx::Reference<MeshSubset> nextSubMesh();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace vxGeom
