/*
 * Derives normals from the triangle geometry and stores them in the mesh. The vertex version adds
 * the normal of each triangle into its three corners and normalises the sums at the end; the
 * triangle version stores the same normals directly. Both allocate the target array before they
 * fetch its pointer, and send the modification notice last, when listeners can already read the
 * final values.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshComputeNormals.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshNormalize.h"
#include "Components/Geometry/alg/spatial/vxGeomTriNormal.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

namespace vxGeom {

void meshComputeNormals(CompactMesh& mesh)
{
    const int numVertices = mesh.getNumVertices();
    if (numVertices == 0)
        return;
    const int numTriangles = mesh.getNumTriangles();
    debugChannel().print("meshComputeNormals:  vertices %d  triangles %d\n", numVertices, numTriangles);

    mesh.allocNormalArray();
    MeshNormal* normals = mesh.getNormals();
    // The triangle loop only adds, so the sums have to start from zero whatever the array held
    // before.
    for (int v = 0; v < numVertices; ++v)
        normals[v] = {0.0f, 0.0f, 0.0f};
    const float* positions = mesh.getVerticesRaw();
    const MeshTriangle* tris = mesh.getTriangles();
    for (int t = 0; t < numTriangles; ++t) {
        const vxLinear::Normal n = meshTriNormal(positions, tris[t].mV);
        const float x = static_cast<float>(n.mX);
        const float y = static_cast<float>(n.mY);
        const float z = static_cast<float>(n.mZ);
        // Two triangles with normals (0, 0, 1) and (1, 0, 0) that meet at a vertex leave the sum
        // (1, 0, 1) there, which meshNormalize turns into about (0.707, 0, 0.707).
        for (int c = 0; c < 3; ++c) {
            MeshNormal& sum = normals[tris[t][c]];
            sum.mX += x;
            sum.mY += y;
            sum.mZ += z;
        }
    }
    meshNormalize(mesh.getNormalsRaw(), numVertices);
    mesh.setNormalsComputed(true);

    MeshModification notice(&mesh, MeshModification::Other);
    notice.normalsModified();
    mesh.modified(notice);
}

void meshComputeTriangleNormals(CompactMesh& mesh)
{
    const int numTriangles = mesh.getNumTriangles();
    // Returning here allocates no array and sends no notice, so listeners do not react to an
    // unchanged mesh.
    if (numTriangles == 0)
        return;
    debugChannel().print("meshComputeTriangleNormals:  vertices %d  triangles %d\n", mesh.getNumVertices(),
                         numTriangles);
    vxOS::StopWatch watch;
    watch.start();

    mesh.allocTriangleNormalArray();
    MeshNormal* normals = mesh.getTriangleNormals();
    const float* positions = mesh.getVerticesRaw();
    const MeshTriangle* tris = mesh.getTriangles();
    for (int t = 0; t < numTriangles; ++t) {
        const vxLinear::Normal n = meshTriNormal(positions, tris[t].mV);
        normals[t] = {static_cast<float>(n.mX), static_cast<float>(n.mY), static_cast<float>(n.mZ)};
    }
    debugChannel().print("  normalized: %f s\n", watch.stop());

    MeshModification notice(&mesh, MeshModification::Other);
    notice.triangleNormalsModified();
    mesh.modified(notice);
}

}  // namespace vxGeom
