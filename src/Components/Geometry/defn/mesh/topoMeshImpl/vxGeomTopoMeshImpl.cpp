/*
 * Creates the mesh's records and keeps them in creation order. Each typed allocation takes a block
 * from its pool, logs it, counts it, clears its fields and appends it to its list. Logging comes
 * before the writes, so an attached state manager hears of a change while the old contents are
 * still there.
 */
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshImpl.h"

#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshLoad.h"

namespace vxGeom {

namespace {

constexpr unsigned long kTopoChunkBytes = 1 << 20;

/// Appends `record` to a list whose previous-record and next-record links are
/// the record type's fields `Prev` and `Next`.
template <class Record, Record* Record::*Next, Record* Record::*Prev>
void append(TopoMeshImpl& impl, TopoMeshTypedefs::EntityType entity, Record* record, Record*& first, Record*& last)
{
    record->*Next = nullptr;
    record->*Prev = last;
    if (last) {
        // The old tail changes too, so it is logged before its link is set: appending C to A, B
        // logs B, then points B at C.
        impl.touch(last, entity);
        last->*Next = record;
    } else {
        first = record;
    }
    last = record;
}

}  // namespace

TopoMeshImpl::TopoMeshImpl()
    : mVertexPool(sizeof(TopoMeshVertexData), kTopoChunkBytes), mEdgePool(sizeof(TopoMeshEdgeData), kTopoChunkBytes),
      mFacePool(sizeof(TopoMeshFaceData), kTopoChunkBytes)
{
    mVertexPool.setLazy();
    mEdgePool.setLazy();
    mFacePool.setLazy();
}

TopoMeshImpl::~TopoMeshImpl()
{
    // Log entries point at records, so the log goes while the pools still hold them.
    mStateManager.reset();
    mLoad.reset();
    mData = TopoMeshImplData();
}

// Leaves lists and counts alone, so the packet reader can hold records outside the mesh until
// their links have been checked. Callers set the fields.
void* TopoMeshImpl::allocRecord(TopoMeshTypedefs::EntityType entity)
{
    switch (entity) {
    case TopoMeshTypedefs::Vertex:
        return mVertexPool.alloc();
    case TopoMeshTypedefs::Edge:
        return mEdgePool.alloc();
    default:
        return mFacePool.alloc();
    }
}

void TopoMeshImpl::logCreated(void* record, TopoMeshTypedefs::EntityType entity)
{
    if (mStateManager) {
        // Created has to come first: a record first logged as modified gets a copy of its earlier
        // contents, and a new record has none to keep.
        mStateManager->transact(record, entity, TopoMeshTypedefs::Created);
        mStateManager->transact(record, entity, TopoMeshTypedefs::Modified);
    }
}

TopoMeshVertexData* TopoMeshImpl::allocVertex()
{
    auto* vertex = static_cast<TopoMeshVertexData*>(allocRecord(TopoMeshTypedefs::Vertex));
    logCreated(vertex, TopoMeshTypedefs::Vertex);
    ++mData.mNumVertices;
    vertex->mPoint[0] = vertex->mPoint[1] = vertex->mPoint[2] = 0.0;
    vertex->mEdge = nullptr;
    append<TopoMeshVertexData, &TopoMeshVertexData::mNext, &TopoMeshVertexData::mPrev>(
        *this, TopoMeshTypedefs::Vertex, vertex, mData.mFirstVertex, mData.mLastVertex);
    return vertex;
}

TopoMeshEdgeData* TopoMeshImpl::allocEdge()
{
    auto* edge = static_cast<TopoMeshEdgeData*>(allocRecord(TopoMeshTypedefs::Edge));
    logCreated(edge, TopoMeshTypedefs::Edge);
    ++mData.mNumEdges;
    *edge = TopoMeshEdgeData{};
    // The list runs through the mMesh links because mNext and mPrev of a half-edge run around its
    // face.
    append<TopoMeshEdgeData, &TopoMeshEdgeData::mMeshNext, &TopoMeshEdgeData::mMeshPrev>(
        *this, TopoMeshTypedefs::Edge, edge, mData.mFirstEdge, mData.mLastEdge);
    return edge;
}

TopoMeshFaceData* TopoMeshImpl::allocFace()
{
    auto* face = static_cast<TopoMeshFaceData*>(allocRecord(TopoMeshTypedefs::Face));
    logCreated(face, TopoMeshTypedefs::Face);
    ++mData.mNumFaces;
    // Stays null until the caller assigns a half-edge; append sets both list links.
    face->mEdge = nullptr;
    append<TopoMeshFaceData, &TopoMeshFaceData::mNext, &TopoMeshFaceData::mPrev>(*this, TopoMeshTypedefs::Face, face,
                                                                                 mData.mFirstFace, mData.mLastFace);
    return face;
}

}  // namespace vxGeom
