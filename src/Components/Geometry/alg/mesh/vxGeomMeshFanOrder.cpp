/*
 * Orders the triangles or neighbour vertices around one vertex by stepping across shared edges.
 * The two table-based functions share walkFan, which goes forward from the start triangle and, if
 * that walk does not come back to it, returns to the start and walks the other way. Their
 * callbacks append on the way forward and prepend on the way back, so the deque ends up as one
 * continuous turn. sortAdjTris instead reorders a given list by comparing corners.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshFanOrder.h"

#include <utility>

namespace vxGeom {

namespace {

int cornerOf(const MeshTriangle& tri, int v)
{
    return tri[0] == v ? 0 : tri[1] == v ? 1 : 2;
}

// Walks around v from `start`. Forward crosses the edge ending at v, calling
// forward(t) for each triangle reached, start included; when the fan is open,
// backward crosses the edge starting at v, calling backward(t, entered) for
// the start triangle (entered false) and each triangle reached (true).
template <class Forward, class Backward>
bool walkFan(const CompactMesh& mesh, const MeshTriAdjTrisDynamic& table, int v, int start, Forward forward,
             Backward backward)
{
    const MeshTriangle* tris = mesh.getTriangles();
    const int maxSteps = table.getNumTriangles();
    if (start < 0 || start >= maxSteps)
        return false;
    int t = start;
    for (int step = 0; step < maxSteps; ++step) {
        forward(t);
        // Edge e joins corner e to corner e + 1, so with v at corner 0 the edge ending at v is
        // edge 2.
        t = table.neighbour(t, (cornerOf(tris[t], v) + 2) % 3);
        if (t == start)
            return true;
        if (t < 0)
            break;
    }
    t = start;
    backward(t, false);
    for (int step = 0; step < maxSteps; ++step) {
        t = table.neighbour(t, cornerOf(tris[t], v));
        if (t < 0 || t == start)
            break;
        backward(t, true);
    }
    return false;
}

}  // namespace

bool meshAdjTrisSorted(const CompactMesh& mesh, const MeshTriAdjTrisDynamic& table, int v, int start,
                       std::deque<int>& out)
{
    out.clear();
    return walkFan(
        mesh, table, v, start, [&out](int t) { out.push_back(t); },
        [&out](int t, bool entered) {
            if (entered)
                out.push_front(t);
        });
}

bool meshAdjVerticesSorted(const CompactMesh& mesh, const MeshTriAdjTrisDynamic& table, int v, int start,
                           std::deque<int>& out)
{
    out.clear();
    const MeshTriangle* tris = mesh.getTriangles();
    // For a lone triangle (v, a, b) forward appends b and backward prepends a, giving a, b: the
    // start triangle supplies the extra neighbour of an open fan.
    return walkFan(
        mesh, table, v, start, [&](int t) { out.push_back(tris[t][(cornerOf(tris[t], v) + 2) % 3]); },
        [&](int t, bool) { out.push_front(tris[t][(cornerOf(tris[t], v) + 1) % 3]); });
}

void sortAdjTris(int v, int n, const int* triangles, const MeshTriangle* meshTriangles, vx::vector<int>& out)
{
    out.assign(triangles, triangles + n);
    for (int i = 0; i + 1 < n; ++i) {
        const MeshTriangle& tri = meshTriangles[out[i]];
        const int w = tri[(cornerOf(tri, v) + 2) % 3];
        for (int j = i + 1; j < n; ++j) {
            const MeshTriangle& candidate = meshTriangles[out[j]];
            // Triangles wound the same way run along their shared edge in opposite directions, so
            // the match is sought from v to w.
            const bool hasEdge = (candidate[0] == v && candidate[1] == w) || (candidate[1] == v && candidate[2] == w) ||
                                 (candidate[2] == v && candidate[0] == w);
            if (hasEdge) {
                if (j != i + 1)
                    std::swap(out[j], out[i + 1]);
                break;
            }
        }
    }
}

}  // namespace vxGeom
