#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vxGeom {

namespace {

// An edge as its two vertex indices, the smaller in the high half.
std::uint64_t adjacencyEdgeKey(int a, int b)
{
    const std::uint32_t lo = static_cast<std::uint32_t>(std::min(a, b));
    const std::uint32_t hi = static_cast<std::uint32_t>(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}

// One edge of one triangle; `corner` is triangle × 3 + edge number.
struct EdgeEntry {
    std::uint64_t key;
    int corner;

    bool operator<(const EdgeEntry& other) const { return key != other.key ? key < other.key : corner < other.corner; }
};

}  // namespace

void meshTriAdjTris(const CompactMesh& mesh, MeshTriAdjTris& out)
{
    vxOS::StopWatch watch;
    watch.start();
    const int numTriangles = mesh.getNumTriangles();
    const MeshTriangle* tris = mesh.getTriangles();

    // Sorting by (edge, triangle, edge number) groups each edge's triangles in
    // the order an ordered multimap filled in triangle order would hold them.
    std::vector<EdgeEntry> entries(3 * static_cast<size_t>(numTriangles));
    for (int t = 0; t < numTriangles; ++t) {
        for (int e = 0; e < 3; ++e)
            entries[3 * t + e] = {adjacencyEdgeKey(tris[t][e], tris[t][(e + 1) % 3]), 3 * t + e};
    }
    std::sort(entries.begin(), entries.end());

    // For each corner, the range of entries that share its edge.
    std::vector<int> rangeBegin(entries.size()), rangeEnd(entries.size());
    long long numItems = 0;
    for (size_t begin = 0; begin < entries.size();) {
        size_t end = begin + 1;
        while (end < entries.size() && entries[end].key == entries[begin].key)
            ++end;
        for (size_t i = begin; i < end; ++i) {
            const int t = entries[i].corner / 3;
            rangeBegin[entries[i].corner] = static_cast<int>(begin);
            rangeEnd[entries[i].corner] = static_cast<int>(end);
            for (size_t j = begin; j < end; ++j)
                numItems += entries[j].corner / 3 != t;
        }
        begin = end;
    }

    ArrayOfSets sets(numTriangles, static_cast<int>(numItems));
    int next = 0;
    for (int t = 0; t < numTriangles; ++t) {
        sets.mOffsets[t] = next;
        for (int e = 0; e < 3; ++e) {
            for (int j = rangeBegin[3 * t + e]; j < rangeEnd[3 * t + e]; ++j) {
                const int u = entries[j].corner / 3;
                if (u != t)
                    sets.mItems[next++] = u;
            }
        }
    }

    MeshTriAdjTris table(sets);
    out.swap(table);
    debugChannel().print("MeshTriAdjTris: %d vertices %d triangles %f\n", mesh.getNumVertices(), numTriangles,
                         watch.stop());
}

bool meshTriAdjTris(const CompactMesh& mesh, MeshTriAdjTrisDynamic& table)
{
    const int numTriangles = mesh.getNumTriangles();
    if (table.getNumTriangles() != numTriangles)
        return false;
    const MeshTriangle* tris = mesh.getTriangles();

    struct TriEdge {
        int tri;
        int edge;
    };
    std::unordered_map<std::uint64_t, TriEdge> first;
    first.reserve(3 * static_cast<size_t>(numTriangles) / 2 + 1);
    for (int t = 0; t < numTriangles; ++t) {
        for (int e = 0; e < 3; ++e) {
            const int a = tris[t][e];
            const int b = tris[t][(e + 1) % 3];
            if (a == b)
                continue;
            auto [it, inserted] = first.try_emplace(adjacencyEdgeKey(a, b), TriEdge{t, e});
            if (inserted)
                continue;
            const TriEdge other = it->second;
            // A triangle such as (a, b, a) meets its own edge again: no neighbour.
            if (other.tri == t)
                continue;
            if (table.neighbour(other.tri, other.edge) != -1)
                return false;
            // Refused, linking neither, when both hold the edge in one direction.
            table.setNeighbourMutual(mesh, t, other.tri, e);
        }
    }
    return true;
}

}  // namespace vxGeom
