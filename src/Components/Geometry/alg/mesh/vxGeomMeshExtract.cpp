/*
 * Copies chosen vertices and triangles of one mesh into another and renumbers the triangle corners
 * to match. The vertex list is filtered first and turned into a source-to-new index map; that map
 * then decides which triangles survive and rewrites their corners. The vertex arrays are copied in
 * between, and one change notice goes out after the triangles are filled in. The shorter overload
 * runs the longer one and frees the two maps.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

#include <vector>

namespace vxGeom {

void meshExtract(CompactMesh& out, const CompactMesh& mesh, const MeshSubset& subset)
{
    int* vertexMap = nullptr;
    int* triangleMap = nullptr;
    meshExtract(out, mesh, subset, vertexMap, triangleMap);
    delete[] vertexMap;
    delete[] triangleMap;
}

// Both map pointers are overwritten without freeing what they held on entry.
void meshExtract(CompactMesh& out, const CompactMesh& mesh, const MeshSubset& subset, int*& vertexMap,
                 int*& triangleMap)
{
    const int numSourceVertices = mesh.getNumVertices();
    const int numSourceTriangles = mesh.getNumTriangles();
    debugChannel().print("MeshExtract:  extracting %d(%d) vertices, %d(%d) triangles\n", subset.mNumVertices,
                         numSourceVertices, subset.mNumTriangles, numSourceTriangles);
    vxOS::StopWatch watch;
    watch.start();

    // Indices outside the source are dropped before numbering, so the new indices have no gaps.
    // With 5 source vertices and the list 4, 9, 1, vertices becomes 4, 1; vertexMap then holds 0
    // for vertex 4, 1 for vertex 1 and -1 for the rest.
    std::vector<int> vertices;
    vertices.reserve(subset.mNumVertices);
    for (int i = 0; i < subset.mNumVertices; ++i)
        if (subset.mVertices[i] >= 0 && subset.mVertices[i] < numSourceVertices)
            vertices.push_back(subset.mVertices[i]);
    const int nv = static_cast<int>(vertices.size());

    vertexMap = new int[numSourceVertices > 0 ? numSourceVertices : 1];
    for (int v = 0; v < numSourceVertices; ++v)
        vertexMap[v] = -1;
    // A vertex listed twice is copied twice, and its map entry keeps the later index, which is the
    // one the triangles use.
    for (int i = 0; i < nv; ++i)
        vertexMap[vertices[i]] = i;

    // A triangle with a corner left out would point past the new vertices:
    // it is left out too.
    const MeshTriangle* from = mesh.getTriangles();
    std::vector<int> triangles;
    triangles.reserve(subset.mNumTriangles);
    for (int i = 0; i < subset.mNumTriangles; ++i) {
        const int t = subset.mTriangles[i];
        if (t >= 0 && t < numSourceTriangles && vertexMap[from[t][0]] >= 0 && vertexMap[from[t][1]] >= 0 &&
            vertexMap[from[t][2]] >= 0)
            triangles.push_back(t);
    }
    const int nt = static_cast<int>(triangles.size());

    MeshModification notice(&out, MeshModification::TopologyModified);
    out.resizeVertexArray(nv);
    for (int position = 0;; ++position) {
        const MeshAttributes* source = mesh.getAttributes(position);
        if (!source)
            break;
        const int dim = source->getDimension();
        if (dim < 1 || dim > 4)
            continue;
        MeshAttributes* target = nullptr;
        if (source->getName() == PointMesh::VerticesName) {
            target = out.getAttributes(PointMesh::VerticesName);
        } else {
            // An array of this name already in out may have another dimension, so it is replaced
            // instead of reused.
            out.deleteAttributes(source->getName());
            target = out.allocAttributes(source->getName(), dim);
            notice.vertexAttribsModified(source->getName());
        }
        if (!target)
            continue;
        const float* from = source->getData();
        float* to = target->getData();
        for (int i = 0; i < nv; ++i)
            for (int k = 0; k < dim; ++k)
                to[i * dim + k] = from[static_cast<long>(vertices[i]) * dim + k];
        target->invalidateRange();
    }

    triangleMap = new int[numSourceTriangles > 0 ? numSourceTriangles : 1];
    for (int t = 0; t < numSourceTriangles; ++t)
        triangleMap[t] = -1;

    out.resizeTriangleArray(nt);
    MeshTriangle* to = out.getTriangles();
    for (int i = 0; i < nt; ++i) {
        const int t = triangles[i];
        triangleMap[t] = i;
        for (int k = 0; k < 3; ++k)
            to[i][k] = vertexMap[from[t][k]];
    }

    out.modified(notice);
    debugChannel().print("  copied triangles: %f s\n", watch.stop());
}

}  // namespace vxGeom
