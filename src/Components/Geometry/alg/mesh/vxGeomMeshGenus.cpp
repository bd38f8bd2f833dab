/*
 * Computes the genus from Euler's formula, with the counts taken from the mesh or from the caller.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshGenus.h"

#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

namespace vxGeom {

int calculateMeshGenus(const CompactMesh& mesh, const MeshBoundaries& loops)
{
    return calculateMeshGenus(mesh, mesh.getNumTriangles(), mesh.getNumVertices(), loops);
}

int calculateMeshGenus(const CompactMesh&, int numTriangles, int numVertices, const MeshBoundaries& loops)
{
    vxOS::DebugChannel& out = debugChannel();
    if (numTriangles == 0 || numVertices == 0) {
        out.print("calculateMeshGenus: invalid mesh \n");
        return -1;
    }
    const int numLoops = loops.size();
    int numBoundaryEdges = 0;
    for (int i = 0; i < numLoops; ++i) {
        if (loops.getLength(i) < 3) {
            out.print("getMeshGenus: boundary length < 3 \n");
            return -1;
        }
        numBoundaryEdges += loops.getLength(i);
    }
    out.print("getMeshGenus: numBoundaryEdges %d \n", numBoundaryEdges);
    out.print("getMeshGenus: numVertices %d \n", numVertices);
    out.print("getMeshGenus: numTriangles %d \n", numTriangles);
    // An inner edge belongs to two triangles and a boundary edge to one, so adding the boundary
    // edges makes each edge count twice. A tetrahedron lacking one face has 3 triangles, 4
    // vertices and a loop of 3: (3 + 9) / 2 = 6 edges, chi = 1 + 4 + 3 - 6 = 2, genus 0.
    const int numEdges = (numBoundaryEdges + 3 * numTriangles) / 2;
    out.print("getMeshGenus: numEdges %d \n", numEdges);
    const int chi = numLoops + numVertices + numTriangles - numEdges;
    out.print("getMeshGenus: chi = %d + %d + %d - %d = %d \n", numLoops, numVertices, numTriangles, numEdges, chi);
    const int genus = (2 - chi) / 2;
    out.print("getMeshGenus: genus = ( 2 - %d ) / 2 = %d \n", chi, genus);
    // The division truncates toward zero, so the genus first becomes negative at chi = 4.
    if (chi >= 4) {
        out.print("getMeshGenus: genus = %d \n", genus);
        return -1;
    }
    return genus;
}

}  // namespace vxGeom
