/*
 * Frees and exchanges static neighbour tables; swap trades the owned arrays together with the
 * counts that describe them, leaving reference counts alone.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"

#include <utility>

namespace vxGeom {

MeshAdjVertices::~MeshAdjVertices()
{
    delete[] mOffsets;
    delete[] mData;
}

void MeshAdjVertices::swap(MeshAdjVertices& other)
{
    std::swap(mOffsets, other.mOffsets);
    std::swap(mData, other.mData);
    std::swap(mNumVertices, other.mNumVertices);
    std::swap(mMaxNeighbours, other.mMaxNeighbours);
}

}  // namespace vxGeom
