/*
 * Maps the mesh's relocatable arrays on construction and unmaps them on destruction. Each looks
 * the allocator up afresh, so the mesh must keep the same one in between.
 */
#include "Components/Geometry/defn/mesh/vxGeomMoveableMesh.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMoveableArrayAllocator.h"

namespace vxGeom {

namespace {

MoveableArrayAllocator* moveableAllocator(const CompactMesh& mesh)
{
    // The cast gives null for another kind of allocator, and the callers then skip their step.
    return dynamic_cast<MoveableArrayAllocator*>(mesh.getArrayAllocator().get());
}

}  // namespace

MoveableMesh::MoveableMesh(CompactMesh& mesh) : mMesh(mesh)
{
    if (MoveableArrayAllocator* allocator = moveableAllocator(mMesh))
        allocator->map();
}

MoveableMesh::~MoveableMesh()
{
    if (MoveableArrayAllocator* allocator = moveableAllocator(mMesh))
        allocator->unmap();
}

}  // namespace vxGeom
