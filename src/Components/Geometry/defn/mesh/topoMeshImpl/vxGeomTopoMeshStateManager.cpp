#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshStateManager.h"

#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshData.h"

#include <cstring>

namespace vxGeom {

namespace {

constexpr unsigned long kChunkBytes = 1 << 20;

unsigned long recordSize(TopoMeshTypedefs::EntityType entity)
{
    switch (entity) {
    case TopoMeshTypedefs::Vertex:
        return sizeof(TopoMeshVertexData);
    case TopoMeshTypedefs::Edge:
        return sizeof(TopoMeshEdgeData);
    default:
        return sizeof(TopoMeshFaceData);
    }
}

}  // namespace

TopoMeshStateManager::TopoMeshStateManager()
    : mVertexCopies(sizeof(TopoMeshVertexData), kChunkBytes), mEdgeCopies(sizeof(TopoMeshEdgeData), kChunkBytes),
      mFaceCopies(sizeof(TopoMeshFaceData), kChunkBytes)
{
}

TopoMeshStateManager::~TopoMeshStateManager()
{
    for (auto& [record, bulletin] : mBulletins)
        pool(bulletin.mEntity).free(bulletin.mCopy);
}

vxOS::FSAllocator& TopoMeshStateManager::pool(TopoMeshTypedefs::EntityType entity)
{
    switch (entity) {
    case TopoMeshTypedefs::Vertex:
        return mVertexCopies;
    case TopoMeshTypedefs::Edge:
        return mEdgeCopies;
    default:
        return mFaceCopies;
    }
}

void TopoMeshStateManager::transact(void* record, TopoMeshTypedefs::EntityType entity,
                                    TopoMeshTypedefs::BulletinType type)
{
    using namespace TopoMeshTypedefs;
    auto found = mBulletins.find(record);
    if (found != mBulletins.end()) {
        TopoMeshBulletin& bulletin = found->second;
        if (bulletin.mType == Created && type == Deleted) {
            mBulletins.erase(record);  // the record never existed for the transaction
        } else if (bulletin.mType == Modified && type == Deleted) {
            bulletin.mType = Deleted;
        }
        return;
    }
    TopoMeshBulletin bulletin;
    bulletin.mType = type;
    bulletin.mEntity = entity;
    bulletin.mRecord = record;
    if (type == Modified) {
        bulletin.mCopy = pool(entity).alloc();
        std::memcpy(bulletin.mCopy, record, recordSize(entity));
    }
    mBulletins.insert({record, bulletin});
}

}  // namespace vxGeom
