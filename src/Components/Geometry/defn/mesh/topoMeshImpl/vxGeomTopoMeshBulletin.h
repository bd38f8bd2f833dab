// vxGeom::TopoMeshBulletin, the change log's entry for one record of a
// half-edge mesh.
#pragma once

#include <cstdint>

namespace vxGeom {

namespace TopoMeshTypedefs {
enum EntityType : std::int32_t { Vertex = 0, Edge = 1, Face = 2 };
enum BulletinType : std::int32_t { Created = 0, Modified = 1, Deleted = 2 };
}  // namespace TopoMeshTypedefs

/// What happened to one record in a transaction. A record first logged as
/// modified holds a copy of the record as it was before its first change,
/// taken from the state manager's pool of that record kind; a record first
/// logged as created or deleted holds none.
struct TopoMeshBulletin {
    TopoMeshTypedefs::BulletinType mType = TopoMeshTypedefs::Created;
    TopoMeshTypedefs::EntityType mEntity = TopoMeshTypedefs::Vertex;
    void* mRecord = nullptr;
    void* mCopy = nullptr;
};

}  // namespace vxGeom
