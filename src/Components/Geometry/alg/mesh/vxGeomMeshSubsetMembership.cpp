/*
 * Turns subsets, which list their own triangles and vertices, into tables looked up by triangle or
 * by vertex. The triangle table has room for one subset number per entry. The vertex table keeps
 * every listing, so it counts them first and fills second, packing all sets into one item array.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshSubsetMembership.h"

#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

#include <vector>

namespace vxGeom {

void meshTriSubsetMembership(const CompactMesh& mesh, const vx::list<vx::Reference<MeshSubset>>& subsets,
                             Remap& membership)
{
    const int numTriangles = mesh.getNumTriangles();
    membership.resize(numTriangles, subsets.size());
    membership.set(-1);
    int number = 0;
    for (const vx::Reference<MeshSubset>& subset : subsets) {
        for (int i = 0; i < subset->mNumTriangles; ++i) {
            const int t = subset->mTriangles[i];
            // Later subsets overwrite earlier ones: a triangle listed by subsets 0 and 2 ends with
            // 2.
            if (t >= 0 && t < numTriangles)
                membership.set(t, number);
        }
        ++number;
    }
}

void meshVertSubsetMembership(const CompactMesh& mesh, const vx::list<vx::Reference<MeshSubset>>& subsets,
                              ArrayOfSets& membership)
{
    const int numVertices = mesh.getNumVertices();
    std::vector<int> counts(numVertices, 0);
    for (const vx::Reference<MeshSubset>& subset : subsets)
        for (int i = 0; i < subset->mNumVertices; ++i) {
            const int v = subset->mVertices[i];
            if (v >= 0 && v < numVertices)
                ++counts[v];
        }

    ArrayOfSets sets;
    sets.mOffsets.resize(numVertices);
    int total = 0;
    // Counts 2, 0, 1 give offsets 0, 2, 2 and a total of 3; an empty set starts where the next one
    // does.
    for (int v = 0; v < numVertices; ++v) {
        sets.mOffsets[v] = total;
        total += counts[v];
    }
    sets.mItems.resize(total);

    // Subsets in list order fill each set from its start, so every set ends
    // in ascending order.
    std::vector<int> fill(numVertices, 0);
    int number = 0;
    for (const vx::Reference<MeshSubset>& subset : subsets) {
        for (int i = 0; i < subset->mNumVertices; ++i) {
            const int v = subset->mVertices[i];
            // This test must match the counting pass, or a set would spill into the next.
            if (v >= 0 && v < numVertices)
                sets.mItems[sets.mOffsets[v] + fill[v]++] = number;
        }
        ++number;
    }
    membership.swap(sets);
}

}  // namespace vxGeom
