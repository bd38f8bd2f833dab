// vxGeom::TopoMeshStateManager, the change log a half-edge mesh can keep of
// its records.
#pragma once

#include "Components/Base/OS/vxOSFSAllocator.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"

#include <cstdint>

namespace vxGeom {

namespace TopoMeshTypedefs {
enum EntityType : std::int32_t { Vertex = 0, Edge = 1, Face = 2 };
enum BulletinType : std::int32_t { Created = 0, Modified = 1, Deleted = 2 };
}  // namespace TopoMeshTypedefs

/// What happened to one record in the open transaction. A modified bulletin
/// holds a copy of the record as it was before its first change.
struct TopoMeshBulletin {
    TopoMeshTypedefs::BulletinType mType = TopoMeshTypedefs::Created;
    TopoMeshTypedefs::EntityType mEntity = TopoMeshTypedefs::Vertex;
    void* mRecord = nullptr;
    void* mCopy = nullptr;
};

/// Logs record changes of the open transaction as bulletins, one per record.
/// Opening, closing and replaying states for undo is not built: no mesh in
/// this system attaches a manager.
class TopoMeshStateManager {
public:
    TopoMeshStateManager();
    /// Returns every copy to its pool.
    ~TopoMeshStateManager();

    TopoMeshStateManager(const TopoMeshStateManager&) = delete;
    TopoMeshStateManager& operator=(const TopoMeshStateManager&) = delete;

    /// Records that `record` was created, modified or deleted. A record keeps
    /// one bulletin: created then deleted drops it, modified then deleted
    /// becomes deleted, any other repeat keeps the first bulletin (and so the
    /// copy made before the first change).
    void transact(void* record, TopoMeshTypedefs::EntityType entity, TopoMeshTypedefs::BulletinType type);

    const vx::unordered_map<void*, TopoMeshBulletin>& getBulletins() const { return mBulletins; }

private:
    vxOS::FSAllocator& pool(TopoMeshTypedefs::EntityType entity);

    vxOS::FSAllocator mVertexCopies;
    vxOS::FSAllocator mEdgeCopies;
    vxOS::FSAllocator mFaceCopies;
    vx::unordered_map<void*, TopoMeshBulletin> mBulletins;
};

}  // namespace vxGeom
