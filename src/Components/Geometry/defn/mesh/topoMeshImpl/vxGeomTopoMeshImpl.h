// vxGeom::TopoMeshImpl, the record pools and lists behind a half-edge mesh.
#pragma once

#include "Components/Base/OS/vxOSFSAllocator.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshData.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshStateManager.h"

#include <memory>

namespace vxGeom {

struct TopoMeshLoad;

/// The ends of the three record lists and their counts; all zero at start.
struct TopoMeshImplData {
    TopoMeshVertexData* mFirstVertex = nullptr;
    TopoMeshVertexData* mLastVertex = nullptr;
    TopoMeshFaceData* mFirstFace = nullptr;
    TopoMeshFaceData* mLastFace = nullptr;
    TopoMeshEdgeData* mFirstEdge = nullptr;
    TopoMeshEdgeData* mLastEdge = nullptr;
    int mNumVertices = 0;
    int mNumFaces = 0;
    int mNumEdges = 0;
};

/// Records come from three fixed-size pools and are appended to their list;
/// none is ever freed alone, the pools release them all at once. With a
/// state manager attached, every record change is logged before it is made.
class TopoMeshImpl {
public:
    TopoMeshImpl();
    ~TopoMeshImpl();

    TopoMeshImpl(const TopoMeshImpl&) = delete;
    TopoMeshImpl& operator=(const TopoMeshImpl&) = delete;

    /// Records with cleared links, appended to their lists.
    TopoMeshVertexData* allocVertex();
    TopoMeshEdgeData* allocEdge();
    TopoMeshFaceData* allocFace();

    /// Logs `record` as modified when a state manager is attached.
    void touch(void* record, TopoMeshTypedefs::EntityType entity)
    {
        if (mStateManager)
            mStateManager->transact(record, entity, TopoMeshTypedefs::Modified);
    }

    /// Takes ownership; null detaches.
    void setStateManager(TopoMeshStateManager* manager) { mStateManager.reset(manager); }
    TopoMeshStateManager* getStateManager() const { return mStateManager.get(); }

    /// A block of the kind's record size from its pool, unlinked and unlisted.
    void* allocRecord(TopoMeshTypedefs::EntityType entity);

    TopoMeshImplData mData;
    /// While a file's records arrive: their links, kept as reference ids
    /// until all of them have been read and checked. Null otherwise.
    std::unique_ptr<TopoMeshLoad> mLoad;

private:
    void logCreated(void* record, TopoMeshTypedefs::EntityType entity);

    vxOS::FSAllocator mVertexPool;
    vxOS::FSAllocator mEdgePool;
    vxOS::FSAllocator mFacePool;
    std::unique_ptr<TopoMeshStateManager> mStateManager;
};

}  // namespace vxGeom
