/*
 * Floods the mesh from triangle to triangle through shared vertices, with an explicit stack
 * instead of recursion, so that a large component cannot exhaust the call stack. The outer loop
 * looks for a triangle not yet reached; each one it finds starts a new component, and the inner
 * loop empties the stack before the next start is sought. The adjacency table has to describe this
 * same mesh, because its triangle numbers index `visited` and `tris` directly.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshComponents.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

#include <algorithm>
#include <vector>

namespace vxGeom {

int meshComponents(const CompactMesh& mesh, const MeshAdjTris& adjTris, Array<int>* labels)
{
    const int numTriangles = mesh.getNumTriangles();
    debugChannel().print("meshComponents(): %d triangles\n", numTriangles);
    vxOS::StopWatch watch;
    watch.start();
    if (labels) {
        labels->resize(mesh.getNumVertices());
        std::fill(labels->begin(), labels->end(), -1);
    }

    const MeshTriangle* tris = mesh.getTriangles();
    const ArrayOfSets& sets = adjTris.mSets;
    // A triangle is marked when pushed, so none is pushed twice and the stack
    // never holds more than all of them.
    std::vector<bool> visited(numTriangles, false);
    std::vector<int> stack;
    stack.reserve(numTriangles);
    int count = 0;
    for (int u = 0; u < numTriangles; ++u) {
        if (visited[u])
            continue;
        visited[u] = true;
        stack.push_back(u);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            for (int c = 0; c < 3; ++c) {
                const int v = tris[t][c];
                // A vertex shared by several triangles is written once per triangle, with the same
                // number each time, since its triangles all end up in one component.
                if (labels)
                    (*labels)[v] = count;
                for (int i = sets.setBegin(v); i < sets.setEnd(v); ++i) {
                    const int n = sets.mItems[i];
                    if (!visited[n]) {
                        visited[n] = true;
                        stack.push_back(n);
                    }
                }
            }
        }
        ++count;
    }
    debugChannel().print("   %d components: %f s\n", count, watch.stop());
    return count;
}

}  // namespace vxGeom
