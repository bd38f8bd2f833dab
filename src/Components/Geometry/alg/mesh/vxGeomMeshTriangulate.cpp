/*
 * Cuts each polygon into a fan around its first vertex, counting the triangles in one pass and
 * building them in a second, then gives the mesh the finished list.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshTriangulate.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

#include <vector>

namespace vxGeom {

void meshTriangulate(CompactMesh& mesh, Remap& remap)
{
    meshTriangulate(mesh, &remap);
}

void meshTriangulate(CompactMesh& mesh, Remap* remap)
{
    const int numPolys = mesh.getNumPolys();
    if (mesh.getNumTriangles() > 0 || numPolys == 0)
        return;
    const int* points = mesh.getPolyPoints();
    const int* lengths = mesh.getPolyLengths();
    int numTriangles = 0;
    // Polygons with fewer than three points add nothing here and nothing in the loop below, so the
    // count matches the indices written.
    for (int p = 0; p < numPolys; ++p)
        if (lengths[p] >= 3)
            numTriangles += lengths[p] - 2;
    if (remap)
        remap->resize(numTriangles, numPolys);

    std::vector<int> indices;
    indices.reserve(3 * static_cast<std::vector<int>::size_type>(numTriangles));
    int start = 0;
    // The step adds the current polygon's length to start before p moves on.
    for (int p = 0; p < numPolys; start += lengths[p], ++p) {
        const int* poly = points + start;
        // Points 4 5 6 7 give (4, 5, 6) and (4, 6, 7).
        for (int k = 0; k + 2 < lengths[p]; ++k) {
            if (remap)
                remap->set(static_cast<int>(indices.size() / 3), p);
            indices.push_back(poly[0]);
            indices.push_back(poly[k + 1]);
            indices.push_back(poly[k + 2]);
        }
    }
    mesh.copyTriangles(numTriangles, indices.data());
}

}  // namespace vxGeom
