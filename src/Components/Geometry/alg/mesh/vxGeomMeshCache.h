// vxGeom::MeshCache and vxGeom::SimpleMeshCache: derived tables of compact
// meshes (adjacency, octrees, boundary loops) kept per mesh between uses.
//
// A cache is made for the length of an operation and passed to whatever needs
// tables. It forgets everything it holds for a mesh as soon as the mesh sends
// any modification or is destroyed, so a caller never receives a table of an
// older state. Tables are shared: a reference a caller keeps stays valid after
// the cache has dropped it, describing the mesh as it was.
//
// Only the two adjacency tables are built by the cache (getAdjTris,
// getAdjVertices); the octrees and boundaries are stored by callers.
// Main-thread use only: the mesh must not be modified on another thread while
// the cache holds tables for it.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/alg/mesh/vxGeomOctreeTris.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"
#include "Components/Geometry/defn/mesh/vxGeomOctreeLines.h"
#include "Components/Geometry/defn/spatial/vxGeomOctree.h"

namespace vxGeom {

/// The interface: per-mesh slots, each null while its table is absent.
class MeshCache {
public:
    virtual ~MeshCache();

    /// The vertex-to-triangles table, built and stored when missing. Never null.
    vx::Reference<MeshAdjTris> getAdjTris(const CompactMesh& mesh);
    /// The vertex-to-vertices table, built (with the vertex-to-triangles table,
    /// which is stored too) when missing. Never null.
    vx::Reference<MeshAdjVertices> getAdjVertices(const CompactMesh& mesh);

    // The slot's table or null; nothing is built.
    virtual vx::Reference<MeshAdjTris> getAdjTrisImpl(const CompactMesh& mesh) = 0;
    virtual vx::Reference<MeshAdjVertices> getAdjVerticesImpl(const CompactMesh& mesh) = 0;
    virtual vx::Reference<Octree> getOctreeImpl(const CompactMesh& mesh) = 0;
    virtual vx::Reference<OctreeTris> getOctreeTrisImpl(const CompactMesh& mesh) = 0;
    virtual vx::Reference<OctreeLines> getOctreeLinesImpl(const CompactMesh& mesh) = 0;
    virtual vx::Reference<MeshBoundaries> getBoundariesImpl(const CompactMesh& mesh) = 0;

    // Store the table in the slot, releasing the old one; null empties it.
    virtual void setAdjTrisImpl(const CompactMesh& mesh, vx::Reference<MeshAdjTris> table) = 0;
    virtual void setAdjVerticesImpl(const CompactMesh& mesh, vx::Reference<MeshAdjVertices> table) = 0;
    virtual void setOctreeImpl(const CompactMesh& mesh, vx::Reference<Octree> table) = 0;
    virtual void setOctreeTrisImpl(const CompactMesh& mesh, vx::Reference<OctreeTris> table) = 0;
    virtual void setOctreeLinesImpl(const CompactMesh& mesh, vx::Reference<OctreeLines> table) = 0;
    virtual void setBoundariesImpl(const CompactMesh& mesh, vx::Reference<MeshBoundaries> table) = 0;
};

/// The cache as a map keyed by the mesh's address. The first lookup of a mesh
/// (get or set) makes its entry and listens to the mesh; destroying the cache
/// stops listening to every mesh.
class SimpleMeshCache : public MeshCache {
public:
    SimpleMeshCache();
    ~SimpleMeshCache() override;

    SimpleMeshCache(const SimpleMeshCache&) = delete;
    SimpleMeshCache& operator=(const SimpleMeshCache&) = delete;

    vx::Reference<MeshAdjTris> getAdjTrisImpl(const CompactMesh& mesh) override;
    vx::Reference<MeshAdjVertices> getAdjVerticesImpl(const CompactMesh& mesh) override;
    vx::Reference<Octree> getOctreeImpl(const CompactMesh& mesh) override;
    vx::Reference<OctreeTris> getOctreeTrisImpl(const CompactMesh& mesh) override;
    vx::Reference<OctreeLines> getOctreeLinesImpl(const CompactMesh& mesh) override;
    vx::Reference<MeshBoundaries> getBoundariesImpl(const CompactMesh& mesh) override;

    void setAdjTrisImpl(const CompactMesh& mesh, vx::Reference<MeshAdjTris> table) override;
    void setAdjVerticesImpl(const CompactMesh& mesh, vx::Reference<MeshAdjVertices> table) override;
    void setOctreeImpl(const CompactMesh& mesh, vx::Reference<Octree> table) override;
    void setOctreeTrisImpl(const CompactMesh& mesh, vx::Reference<OctreeTris> table) override;
    void setOctreeLinesImpl(const CompactMesh& mesh, vx::Reference<OctreeLines> table) override;
    void setBoundariesImpl(const CompactMesh& mesh, vx::Reference<MeshBoundaries> table) override;

    /// The number of meshes with an entry.
    int getNumEntries() const;

private:
    class Impl;

    Impl* mImpl;
    bool mOwnsImpl;
};

}  // namespace vxGeom
