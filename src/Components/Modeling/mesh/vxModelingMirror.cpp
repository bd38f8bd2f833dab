/*
 * Doubles a half mesh across a plane and carries subsets and texture coordinates over to the new
 * half. mirrorMesh finds the border vertices from adjacency, appends images of the others, then
 * appends the reflected triangles, recording both correspondences in maps. mirrorMeshSubset looks
 * its members up in those maps and sorts the vertex images; the order it records is what
 * mirrorSubsetUVs needs to line the coordinates up with the image's vertices.
 */
#include "Components/Modeling/mesh/vxModelingMirror.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vxModeling {

namespace {

// An inner vertex has as many triangles around it as neighbours; on an open
// border the fan is cut and there is one neighbour more.
std::vector<bool> seamVertices(const vxGeom::CompactMesh& mesh)
{
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(mesh, adjTris);
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::meshAdjVertices(mesh, adjTris, adjVertices);
    std::vector<bool> seam(mesh.getNumVertices());
    // The first number of a neighbour list is its count. In a square cut into four triangles
    // around a centre, each corner has 2 triangles and 3 neighbours and is seam; the centre has 4
    // of both and is not.
    for (int v = 0; v < mesh.getNumVertices(); ++v)
        seam[v] = adjTris.mSets.setSize(v) != adjVertices.neighbours(v)[0];
    return seam;
}

// The coordinate planes get an exact negation; any other plane goes through
// the mirror matrix.
vxLinear::Point reflect(const vxLinear::Point& p, int axis, const vxLinear::AffineMatrix& matrix)
{
    switch (axis) {
    case 0:
        return vxLinear::Point(-p.mX, p.mY, p.mZ);
    case 1:
        return vxLinear::Point(p.mX, -p.mY, p.mZ);
    case 2:
        return vxLinear::Point(p.mX, p.mY, -p.mZ);
    default:
        return p * matrix;
    }
}

int coordinateAxis(const vxLinear::Plane& plane)
{
    // Only a plane through the origin that compares equal to one of these three qualifies;
    // anything else returns −1 and is handled by the matrix.
    const vxLinear::Normal axes[3] = {vxLinear::Normal::x, vxLinear::Normal::y, vxLinear::Normal::z};
    for (int axis = 0; axis < 3; ++axis)
        if (plane == vxLinear::Plane(vxLinear::Point::origin, axes[axis]))
            return axis;
    return -1;
}

}  // namespace

void mirrorMesh(vxGeom::CompactMesh& mesh, const vxLinear::Plane& plane, vx::vector<int>& vertexMap,
                vx::vector<int>& triangleMap)
{
    const int numVertices = mesh.getNumVertices();
    const int numTriangles = mesh.getNumTriangles();
    // Taken before the arrays grow, while the mesh is still the open half: the border is read from
    // its triangles, and the count fixes the new vertex total.
    const std::vector<bool> seam = seamVertices(mesh);
    const int numSeam = static_cast<int>(std::count(seam.begin(), seam.end(), true));

    vxGeom::MeshModification notice(&mesh, vxGeom::MeshModification::TopologyModified);
    mesh.resizeVertexArray(2 * numVertices - numSeam);

    const int axis = coordinateAxis(plane);
    vxLinear::AffineMatrix matrix;
    if (axis < 0)
        matrix.mirror(plane);

    // Fetched after the resize, which may move the array; the triangle pointer below follows the
    // same rule.
    vxGeom::MeshVertex* vertices = mesh.getVertices();
    vertexMap.resize(numVertices);
    // The square with its centre as vertex 4 grows from 5 to 2 × 5 − 4 = 6 vertices; the corners
    // map to themselves and 4 maps to 5.
    for (int v = 0, next = numVertices; v < numVertices; ++v) {
        if (seam[v]) {
            vertexMap[v] = v;
            continue;
        }
        const vxGeom::MeshVertex& from = vertices[v];
        const vxLinear::Point image = reflect(vxLinear::Point(from.mX, from.mY, from.mZ), axis, matrix);
        vertices[next].set(static_cast<float>(image.mX), static_cast<float>(image.mY), static_cast<float>(image.mZ));
        vertexMap[v] = next++;
    }

    mesh.resizeTriangleArray(2 * numTriangles);
    vxGeom::MeshTriangle* triangles = mesh.getTriangles();
    triangleMap.resize(numTriangles);
    for (int t = 0; t < numTriangles; ++t) {
        const vxGeom::MeshTriangle& from = triangles[t];
        // A reflection turns a triangle over, so its last two corners are swapped to keep the
        // facing consistent: (0, 1, 4) becomes (0, 5, 1) in the square. Shared seam indices join
        // the halves without duplicate vertices.
        triangles[numTriangles + t] = {{vertexMap[from[0]], vertexMap[from[2]], vertexMap[from[1]]}};
        triangleMap[t] = numTriangles + t;
    }

    // Sent last, once positions, triangles and both maps are complete.
    mesh.modified(notice);
}

vx::Reference<vxGeom::MeshSubset> mirrorMeshSubset(const vxGeom::MeshSubset& subset, const vx::vector<int>& vertexMap,
                                                   const vx::vector<int>& triangleMap, vx::vector<int>& order)
{
    // (image index, source position); the images are distinct, so sorting by
    // them alone is a total order.
    std::vector<std::pair<int, int>> images(subset.mNumVertices);
    // Seam images keep low indices while new ones lie past the old vertices, so the source order
    // can break: source (0, 3) with images 5 and 3 yields vertices (3, 5) and order (1, 0).
    for (int i = 0; i < subset.mNumVertices; ++i)
        images[i] = {vertexMap[subset.mVertices[i]], i};
    std::sort(images.begin(), images.end());

    std::vector<int> vertices(subset.mNumVertices);
    order.resize(subset.mNumVertices);
    for (int i = 0; i < subset.mNumVertices; ++i) {
        vertices[i] = images[i].first;
        order[i] = images[i].second;
    }
    std::vector<int> triangles(subset.mNumTriangles);
    for (int i = 0; i < subset.mNumTriangles; ++i)
        triangles[i] = triangleMap[subset.mTriangles[i]];
    return new vxGeom::MeshSubset(subset.mNumVertices, vertices.data(), subset.mNumTriangles, triangles.data());
}

void mirrorSubsetUVs(const vxGeom::MeshSubset& subset, const vx::vector<vxLinear::Point2>& uvs,
                     const vx::vector<int>& /*vertexMap*/, const vx::vector<int>& order,
                     vx::vector<vxLinear::Point2>& mirroredUVs)
{
    if (uvs.empty()) {
        mirroredUVs.clear();
        return;
    }
    mirroredUVs.resize(uvs.size());
    for (int i = 0; i < subset.mNumVertices; ++i) {
        // order leads from the image's position back to the source's: with order (1, 0), the first
        // result is the second source coordinate with u negated.
        const vxLinear::Point2& uv = uvs[order[i]];
        mirroredUVs[i] = vxLinear::Point2(-uv.mX, uv.mY);
    }
}

}  // namespace vxModeling
