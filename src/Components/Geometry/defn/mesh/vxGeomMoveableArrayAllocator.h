// vxGeom::MoveableArrayAllocator, array storage in relocatable memory that is
// reachable only while mapped.
#pragma once

#include "Components/Base/OS/vxOSMoveableAllocator.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayAllocator.h"

namespace vxGeom {

/// One array's storage in the moveable allocator.
struct MoveableAllocation {
    const void* key;             ///< address of the owning array
    vxOS::MoveableChunk* chunk;  ///< owned; none after a resize to 0
    unsigned long size;          ///< bytes of the chunk
    void* address;               ///< where the chunk is mapped, null while unmapped
};

/// The render engine builds its large concatenated meshes here. Arrays on it
/// are touched only between map() and unmap() (vxGeom::MoveableMesh scopes
/// that); while unmapped every address is null. Look-ups are linear: a mesh
/// has a few dozen arrays.
class MoveableArrayAllocator : public ArrayAllocator {
public:
    /// `source` must outlive this allocator.
    explicit MoveableArrayAllocator(vxOS::MoveableAllocator& source) : mSource(source) {}
    ~MoveableArrayAllocator() override;

    void* get(const void* key) override;
    const void* get(const void* key) const override;
    /// A new chunk is mapped when it is made, so a resize is usable at once.
    /// Throws std::bad_alloc when no chunk can be had or mapped.
    void resize(const void* key, unsigned long bytes) override;
    void free(const void* key) override;

    void map();
    void unmap();

    const vx::vector<MoveableAllocation>& allocations() const { return mAllocations; }

private:
    int find(const void* key) const;

    vxOS::MoveableAllocator& mSource;
    vx::vector<MoveableAllocation> mAllocations;
};

}  // namespace vxGeom
