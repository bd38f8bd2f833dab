/*
 * Lists each undirected edge once by writing three ordered vertex pairs per triangle, sorting them
 * and dropping repeats, all inside the array handed to the caller.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshTrianglesAsLines.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

#include <algorithm>
#include <utility>

namespace vxGeom {

namespace {

struct LineEdge {
    int mA, mB;

    bool operator<(const LineEdge& o) const { return mA < o.mA || (mA == o.mA && mB < o.mB); }
    bool operator==(const LineEdge& o) const { return mA == o.mA && mB == o.mB; }
};
// The int array is viewed as pairs, so padding in the struct would misplace the entries.
static_assert(sizeof(LineEdge) == 2 * sizeof(int));

}  // namespace

void meshTrianglesAsLines(const CompactMesh& mesh, int& count, int*& lines)
{
    const int numTriangles = mesh.getNumTriangles();
    count = 0;
    lines = nullptr;
    if (numTriangles == 0)
        return;
    lines = new int[6 * static_cast<long>(numTriangles)];
    // The pairs are built in the caller's array itself.
    LineEdge* edges = reinterpret_cast<LineEdge*>(lines);
    const MeshTriangle* triangles = mesh.getTriangles();
    for (int t = 0; t < numTriangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int a = triangles[t][k];
            const int b = triangles[t][(k + 1) % 3];
            edges[3 * t + k] = {std::min(a, b), std::max(a, b)};
        }
    LineEdge* end = edges + 3 * static_cast<long>(numTriangles);
    std::sort(edges, end);
    // Triangles (0, 1, 2) and (2, 1, 3) give six pairs; (1, 2) occurs twice, so count is 5 and two
    // of the 12 ints are left over.
    count = static_cast<int>(std::unique(edges, end) - edges);
}

}  // namespace vxGeom
