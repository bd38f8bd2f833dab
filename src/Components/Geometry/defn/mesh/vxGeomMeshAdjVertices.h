// vxGeom::MeshAdjVertices, the static vertex-to-vertices table of a compact
// mesh.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace vxGeom {

/// For each vertex v, mData[mOffsets[v]] holds its neighbour count n and the
/// n neighbour indices follow. So mOffsets[0] = 0 and mOffsets[v + 1] =
/// mOffsets[v] + n(v) + 1. Both arrays are owned (array new). Readers use the
/// members directly.
class MeshAdjVertices : public vx::ReferenceCount {
public:
    MeshAdjVertices() = default;
    /// Takes ownership of both arrays.
    MeshAdjVertices(int numVertices, int maxNeighbours, int* offsets, int* data)
        : mOffsets(offsets), mData(data), mNumVertices(numVertices), mMaxNeighbours(maxNeighbours)
    {
    }
    ~MeshAdjVertices() override;

    MeshAdjVertices(const MeshAdjVertices&) = delete;
    MeshAdjVertices& operator=(const MeshAdjVertices&) = delete;

    void swap(MeshAdjVertices& other);

    /// The run of vertex v: its count, then its neighbours.
    const int* neighbours(int v) const { return mData + mOffsets[v]; }

    int* mOffsets = nullptr;
    int* mData = nullptr;
    int mNumVertices = 0;
    int mMaxNeighbours = 0;
};

}  // namespace vxGeom
