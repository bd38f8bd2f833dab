/*
 * Reunites polygons whose triangles are spread over several subsets, then rebuilds the subsets as
 * connected pieces. The triangle-to-polygon map is inverted to list each polygon's triangles, and
 * the membership table tells which subset owns each of them. Triangles are moved between plain
 * working copies of the subsets' triangle lists, so the input subsets stay as they were. Only if
 * something moved does a breadth-first search over the edge neighbours turn the lists into new
 * subsets.
 */
#include "Components/Geometry/alg/mesh/vxGeomPolygonalPartition.h"

#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshSubsetMembership.h"
#include "Components/Geometry/alg/spatial/vxGeomInvertRemap.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace vxGeom {

namespace {

/// Removes `t` from `group` by moving the last element into its place.
void removeFrom(std::vector<int>& group, int t)
{
    auto it = std::find(group.begin(), group.end(), t);
    if (it == group.end())
        return;
    *it = group.back();
    // The swap avoids shifting the tail but changes the order of the group, so callers must not
    // rely on that order.
    group.pop_back();
}

/// Appends the edge-connected pieces of `group` to `result`.
void splitIntoPieces(const CompactMesh& mesh, const MeshTriAdjTris& triAdjTris, const std::vector<int>& listed,
                     vx::list<vx::Reference<MeshSubset>>& result)
{
    const int numTriangles = mesh.getNumTriangles();
    std::vector<bool> inGroup(numTriangles, false), visited(numTriangles, false);
    // Each valid triangle once, so that the visit count can reach the size.
    std::vector<int> group;
    for (int t : listed)
        if (t >= 0 && t < numTriangles && !inGroup[t]) {
            inGroup[t] = true;
            group.push_back(t);
        }
    const ArrayOfSets& sets = triAdjTris.mSets;
    const MeshTriangle* triangles = mesh.getTriangles();
    int numVisited = 0;
    size_t next = 0;
    while (numVisited < static_cast<int>(group.size())) {
        // `next` only moves forward, as visited triangles stay visited. The outer condition
        // guarantees that an unvisited one remains, so the index cannot run off the end.
        while (visited[group[next]])
            ++next;
        std::vector<int> piece;
        std::deque<int> queue{group[next]};
        while (!queue.empty()) {
            const int t = queue.front();
            queue.pop_front();
            // Several neighbours can queue the same triangle before its turn comes; skipping the
            // repeats keeps `numVisited` equal to the number of distinct triangles.
            if (visited[t])
                continue;
            visited[t] = true;
            ++numVisited;
            piece.push_back(t);
            if (t < sets.getNumSets())
                for (int k = sets.setBegin(t); k < sets.setEnd(t); ++k) {
                    const int n = sets.mItems[k];
                    if (n >= 0 && n < numTriangles && inGroup[n] && !visited[n])
                        queue.push_back(n);
                }
        }
        std::vector<int> vertices;
        for (int t : piece)
            vertices.insert(vertices.end(), triangles[t].mV, triangles[t].mV + 3);
        // Corners shared inside the piece appear repeatedly: triangles (0, 1, 2) and (2, 1, 3)
        // sort to 0 1 1 2 2 3 and reduce to 0 1 2 3.
        std::sort(vertices.begin(), vertices.end());
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        result.push_back(new MeshSubset(static_cast<int>(vertices.size()), vertices.data(),
                                        static_cast<int>(piece.size()), piece.data()));
    }
}

}  // namespace

vx::list<vx::Reference<MeshSubset>> polygonalPartition(const CompactMesh& mesh, const Remap& polygonOfTriangle,
                                                       const MeshTriAdjTris& triAdjTris,
                                                       const vx::list<vx::Reference<MeshSubset>>& subsets)
{
    Remap membership;
    meshTriSubsetMembership(mesh, subsets, membership);
    ArrayOfSets trianglesOfPolygon;
    if (!invertRemap(polygonOfTriangle, trianglesOfPolygon))
        return subsets;

    // Membership values index this array, so the groups must keep the order of the subset list.
    std::vector<std::vector<int>> groups;
    for (const vx::Reference<MeshSubset>& s : subsets)
        groups.emplace_back(s->mTriangles, s->mTriangles + s->mNumTriangles);

    bool changed = false;
    const int numPolys = std::min(mesh.getNumPolys(), trianglesOfPolygon.getNumSets());
    for (int p = 0; p < numPolys; ++p) {
        vx::unordered_set<int> owners;
        for (int k = trianglesOfPolygon.setBegin(p); k < trianglesOfPolygon.setEnd(p); ++k) {
            const int t = trianglesOfPolygon.mItems[k];
            if (t < membership.mMap.size() && membership.mMap[t] >= 0)
                owners.insert(membership.mMap[t]);
        }
        if (owners.size() < 2)
            continue;
        // The target is whichever owner the hash set yields first, not the one with the largest
        // share. If triangles 4 and 5 belong to subsets 0 and 2 and the target is 0, triangle 5
        // leaves group 2 and joins group 0.
        const int target = *owners.begin();
        for (int s : owners) {
            if (s == target)
                continue;
            for (int k = trianglesOfPolygon.setBegin(p); k < trianglesOfPolygon.setEnd(p); ++k) {
                const int t = trianglesOfPolygon.mItems[k];
                // The membership table is not updated after a move. That is enough because a
                // triangle maps to one polygon, so no later polygon looks it up again.
                if (t < membership.mMap.size() && membership.mMap[t] == s) {
                    removeFrom(groups[s], t);
                    groups[target].push_back(t);
                }
            }
        }
        changed = true;
    }
    if (!changed)
        return subsets;

    vx::list<vx::Reference<MeshSubset>> result;
    // Groups that took part in no move are split as well, so an untouched subset made of two
    // separate patches comes back as two subsets.
    for (const std::vector<int>& group : groups)
        if (!group.empty())
            splitIntoPieces(mesh, triAdjTris, group, result);
    return result;
}

}  // namespace vxGeom
