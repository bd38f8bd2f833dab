// vxGeom::MoveableMesh, keeps a compact mesh on relocatable memory mapped
// while it lives.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace vxGeom {

class CompactMesh;

/// When the mesh's array allocator is a MoveableArrayAllocator, maps it for
/// the lifetime of this object; otherwise does nothing. The mesh must outlive it.
class MoveableMesh : public vx::ReferenceCount {
public:
    explicit MoveableMesh(CompactMesh& mesh);
    ~MoveableMesh() override;

    MoveableMesh(const MoveableMesh&) = delete;
    MoveableMesh& operator=(const MoveableMesh&) = delete;

private:
    CompactMesh& mMesh;
};

}  // namespace vxGeom
