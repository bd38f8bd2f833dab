// The records of the half-edge mesh and the handles through which callers
// hold them.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>

namespace vxGeom {

struct TopoMeshEdgeData;
struct TopoMeshFaceData;

/// A vertex: its point, one half-edge leaving it (null while no face uses
/// it), and its links in the mesh's vertex list.
struct TopoMeshVertexData {
    double mPoint[3];
    TopoMeshEdgeData* mEdge;
    TopoMeshVertexData* mNext;
    TopoMeshVertexData* mPrev;
};

/// A half-edge from its origin to the origin of its next; the twin runs the
/// other way along the same edge (null on a boundary).
struct TopoMeshEdgeData {
    TopoMeshVertexData* mOrigin;
    TopoMeshEdgeData* mNext;
    TopoMeshEdgeData* mPrev;
    TopoMeshEdgeData* mTwin;
    TopoMeshFaceData* mFace;
    TopoMeshEdgeData* mMeshNext;
    TopoMeshEdgeData* mMeshPrev;

    TopoMeshVertexData* destination() const { return mNext->mOrigin; }
};

/// A face: one of its half-edges, and its links in the mesh's face list.
struct TopoMeshFaceData {
    TopoMeshEdgeData* mEdge;
    TopoMeshFaceData* mNext;
    TopoMeshFaceData* mPrev;
};

/// A handle: one record pointer, null for no element. Compared, ordered and
/// hashed by the pointer, so handles serve as keys.
template <class Data>
struct TopoMeshHandle {
    Data* mData = nullptr;

    TopoMeshHandle() = default;
    TopoMeshHandle(Data* data) : mData(data) {}

    Data* operator->() const { return mData; }
    explicit operator bool() const { return mData != nullptr; }
    auto operator<=>(const TopoMeshHandle&) const = default;
};

using TopoMeshVertex = TopoMeshHandle<TopoMeshVertexData>;
using TopoMeshEdge = TopoMeshHandle<TopoMeshEdgeData>;
using TopoMeshFace = TopoMeshHandle<TopoMeshFaceData>;

}  // namespace vxGeom

template <class Data>
struct std::hash<vxGeom::TopoMeshHandle<Data>> {
    std::size_t operator()(const vxGeom::TopoMeshHandle<Data>& h) const noexcept { return std::hash<Data*>()(h.mData); }
};
