// vxGeom::MeshSubset, a list of vertices and a list of triangles of a mesh.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace vxGeom {

/// Owns copies of both lists; readers use the members directly.
class MeshSubset : public vx::ReferenceCount {
public:
    /// Copies both lists; a count of 0 or less gives an empty list.
    MeshSubset(int numVertices, const int* vertices, int numTriangles, const int* triangles);
    ~MeshSubset() override;

    MeshSubset(const MeshSubset&) = delete;
    MeshSubset& operator=(const MeshSubset&) = delete;

    int mNumVertices = 0;
    int mNumTriangles = 0;
    int* mVertices = nullptr;
    int* mTriangles = nullptr;
};

}  // namespace vxGeom
