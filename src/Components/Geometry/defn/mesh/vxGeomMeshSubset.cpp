/*
 * Holds its own copies of a vertex list and a triangle list, so the caller's arrays may go once
 * the constructor returns.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

#include <algorithm>

namespace vxGeom {

namespace {

int* copyList(int n, const int* from)
{
    // The destructor needs no test for this null, since delete[] ignores it.
    if (n <= 0)
        return nullptr;
    int* list = new int[n];
    std::copy(from, from + n, list);
    return list;
}

}  // namespace

MeshSubset::MeshSubset(int numVertices, const int* vertices, int numTriangles, const int* triangles)
    : mNumVertices(std::max(numVertices, 0)), mNumTriangles(std::max(numTriangles, 0)),
      mVertices(copyList(numVertices, vertices)), mTriangles(copyList(numTriangles, triangles))
{
}

MeshSubset::~MeshSubset()
{
    delete[] mVertices;
    delete[] mTriangles;
}

}  // namespace vxGeom
