// vxGeom::TopoMeshLoad, what a half-edge mesh holds while its records are
// read from a packet file.
#pragma once

#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshStateManager.h"

#include <unordered_map>
#include <vector>

namespace vxGeom {

class TopoMesh;

/// The header's list ends and counts, each record read so far with the
/// reference ids of its links, and which record each id defines. Links are
/// resolved and checked only once every counted record has arrived; until
/// then the mesh stays empty, so a file that stops early leaves nothing
/// half-linked to walk.
struct TopoMeshLoad {
    /// Marks `mesh` as one whose record packets are expected.
    explicit TopoMeshLoad(const TopoMesh* mesh);
    ~TopoMeshLoad();

    TopoMeshLoad(const TopoMeshLoad&) = delete;
    TopoMeshLoad& operator=(const TopoMeshLoad&) = delete;

    /// The mesh when `object` is a mesh whose records are still expected;
    /// null for anything else a reference may name.
    static TopoMesh* loadingMesh(void* object);

    struct Record {
        void* mRecord;
        int mLinks[7];  // in the record's field order; unused ones stay 0
    };
    struct Definition {
        TopoMeshTypedefs::EntityType mEntity;
        void* mRecord;
    };

    const TopoMesh* mMesh;
    int mListEnds[6] = {};  // first and last vertex, face, half-edge
    int mCounts[3] = {};    // by entity type: vertices, half-edges, faces
    std::vector<Record> mRecords[3];
    std::unordered_map<int, Definition> mDefinitions;
};

}  // namespace vxGeom
