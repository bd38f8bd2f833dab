/*
 * Moves listed vertices by a factor of the offset to their neighbours' mean, updating positions in
 * place.
 */
#include "Modules/Sculpt/geom/brush/akSCPSmoothVertices.h"

#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <algorithm>

namespace akSCP {

bool isOnOpenBorder(const Mesh& mesh, GlobalIndex v)
{
    const Chart& chart = *mesh.mCharts[v.mChart];
    // Only the first mNumBoundary vertices are looked up in the bits, so the range test must come
    // first.
    return v.mLocal < chart.mNumBoundary && chart.mGlobalBoundaryBits.getBit(v.mLocal);
}

void smoothVertices(const Mesh& mesh, const vx::vector<GlobalIndex>& vertices, float factor, Vertex* positions)
{
    const Sequence& adjacency = *mesh.mAdjacency;
    const auto begin = vertices.begin();
    const auto end = vertices.end();
    for (int i = 0; i < vertices.size(); ++i) {
        if (isOnOpenBorder(mesh, vertices[i]))
            continue;
        const int list = adjacency.listOf(vertices[i]);
        const int n = adjacency.listLength(list);
        if (n == 0)
            continue;
        const GlobalIndex* neighbours = adjacency.listStart(list);
        Vertex& p = positions[i];
        float sx = 0, sy = 0, sz = 0;
        for (int k = 0; k < n; ++k) {
            const GlobalIndex q = neighbours[k];
            // The search needs the list sorted and positions parallel to it. A listed neighbour is
            // read from positions, already moved if it came earlier; others come from the mesh.
            const auto found = std::lower_bound(begin, end, q);
            const Vertex& qp =
                found != end && *found == q ? positions[found - begin] : mesh.mCharts[q.mChart]->mVertexData[q.mLocal];
            sx += qp.mX - p.mX;
            sy += qp.mY - p.mY;
            sz += qp.mZ - p.mZ;
        }
        // Differences of 1 and 3 along x with factor 0.5 move the vertex by 1.
        p = {p.mX + factor * sx / n, p.mY + factor * sy / n, p.mZ + factor * sz / n};
    }
}

}  // namespace akSCP
