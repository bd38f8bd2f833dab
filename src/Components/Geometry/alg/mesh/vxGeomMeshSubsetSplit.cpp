/*
 * Cuts a chart that has two boundary loops along a path between them and divides its faces into
 * two sides. Breadth-first layers over the vertices find the path, the faces along the path seed
 * two queues, and the queues then claim neighbouring faces in turn. Faces that neither queue
 * reaches become extra pieces, one per connected group. The subsets are appended only once every
 * check has passed.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshSubsetSplit.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshGenus.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace vxGeom {

namespace {

// Sorts the caller's faces in place. A corner shared by several faces is collected once for each,
// then reduced to a single entry.
vx::Reference<MeshSubset> subsetOf(const CompactMesh& mesh, std::vector<int>& faces)
{
    std::sort(faces.begin(), faces.end());
    std::vector<int> vertices;
    for (int t : faces)
        for (int c = 0; c < 3; ++c)
            vertices.push_back(mesh.getTriangles()[t][c]);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    return new MeshSubset(static_cast<int>(vertices.size()), vertices.data(), static_cast<int>(faces.size()),
                          faces.data());
}

}  // namespace

bool meshSubsetSplit(const CompactMesh& mesh, const vxUtil::BitField& chartFaces, const MeshAdjTris& vertexTriangles,
                     const MeshAdjVertices& vertexNeighbours, const MeshTriAdjTris& triangleNeighbours,
                     const MeshBoundaries& loops, vx::vector<int>& path, vx::list<vx::Reference<MeshSubset>>& halves)
{
    if (loops.size() != 2)
        return false;
    const MeshTriangle* tris = mesh.getTriangles();
    const int numVertices = mesh.getNumVertices();
    vxUtil::BitField inChart(numVertices), onLoop1(numVertices);
    for (vxUtil::BitIterator it(chartFaces); it.valid(); it.next())
        for (int c = 0; c < 3; ++c)
            inChart.setBit(tris[it.index()][c], true);
    for (const int* v = loops.getStart(1); v != loops.getEnd(1); ++v)
        onLoop1.setBit(*v, true);
    // A connected chart with two loops and genus 0 is a ring, the shape that a cut from one loop
    // to the other opens up.
    if (calculateMeshGenus(mesh, chartFaces.numBitsSet(), inChart.numBitsSet(), loops) != 0)
        return false;

    // Breadth-first layers from loop 0 up to the first layer that touches loop 1.
    std::vector<int> dist(numVertices, -1);
    std::vector<int> layer(loops.getStart(0), loops.getEnd(0));
    for (int v : layer)
        dist[v] = 0;
    std::sort(layer.begin(), layer.end());
    int end = -1;
    for (int d = 1; end < 0; ++d) {
        std::vector<int> next;
        for (int v : layer) {
            // run[0] holds the number of neighbours, and the neighbours follow from run[1].
            const int* run = vertexNeighbours.neighbours(v);
            for (int i = run[0]; i >= 1; --i) {
                const int w = run[i];
                if (inChart.getBit(w) && dist[w] < 0) {
                    dist[w] = d;
                    next.push_back(w);
                }
            }
        }
        // Loop 1 cannot be reached inside the chart. `path` is still as the caller passed it.
        if (next.empty())
            return false;
        // Sorting makes the lowest-numbered vertex win when the layer touches loop 1 at several
        // places.
        std::sort(next.begin(), next.end());
        for (int w : next)
            if (onLoop1.getBit(w)) {
                end = w;
                break;
            }
        layer.swap(next);
    }

    // Back down the layers; a table whose neighbours are not mutual could
    // leave a step without a way down.
    path.clear();
    path.push_back(end);
    // The path runs from loop 1 to loop 0, dropping one layer per step. It has at least one edge,
    // because `end` was found in layer 1 or later.
    for (int cur = end; dist[cur] > 0;) {
        const int* run = vertexNeighbours.neighbours(cur);
        int down = -1;
        for (int i = run[0]; i >= 1 && down < 0; --i)
            if (inChart.getBit(run[i]) && dist[run[i]] == dist[cur] - 1)
                down = run[i];
        if (down < 0)
            return false;
        path.push_back(down);
        cur = down;
    }

    // The faces along the path seed the two sides: side 0 where the path edge
    // runs with the face's winding, side 1 where it runs against it. Only
    // chart faces count: a path edge may be a chord between chart vertices.
    std::deque<int> queues[2];
    const ArrayOfSets& around = vertexTriangles.mSets;
    for (int i = 1; i < path.size(); ++i) {
        const int a = path[i - 1], b = path[i];
        for (int k = around.setEnd(a) - 1; k >= around.setBegin(a); --k) {
            const int t = around.mItems[k];
            if (!chartFaces.getBit(t))
                continue;
            // For the path edge 4 to 9, face (4, 9, 2) goes to side 0 and face (9, 4, 7) to side
            // 1.
            for (int c = 0; c < 3; ++c)
                if (tris[t][c] == a) {
                    if (tris[t][(c + 1) % 3] == b)
                        queues[0].push_back(t);
                    else if (tris[t][(c + 2) % 3] == b)
                        queues[1].push_back(t);
                }
        }
    }

    // -1 means unclaimed, 0 and 1 are the two sides, and 2 marks the leftover groups.
    std::vector<int> side(mesh.getNumTriangles(), -1);
    const ArrayOfSets& adjacent = triangleNeighbours.mSets;
    auto grow = [&](std::deque<int>& queue, int s) {
        const int t = queue.front();
        queue.pop_front();
        // A face can be queued several times before it is claimed; the first pop decides its side.
        if (side[t] >= 0)
            return;
        side[t] = s;
        for (int k = adjacent.setEnd(t) - 1; k >= adjacent.setBegin(t); --k) {
            const int u = adjacent.mItems[k];
            if (chartFaces.getBit(u) && side[u] < 0)
                queue.push_back(u);
        }
    };
    // Taking one face from each queue per round keeps the first side from claiming the whole chart
    // before the second starts.
    while (!queues[0].empty() || !queues[1].empty())
        for (int s = 0; s < 2; ++s)
            if (!queues[s].empty())
                grow(queues[s], s);

    std::vector<int> pieces[2];
    std::vector<int> left;
    for (vxUtil::BitIterator it(chartFaces); it.valid(); it.next()) {
        if (side[it.index()] >= 0)
            pieces[side[it.index()]].push_back(it.index());
        else
            left.push_back(it.index());
    }
    // Both sides are appended even if one is empty, so success adds at least two subsets.
    for (std::vector<int>& piece : pieces)
        halves.push_back(subsetOf(mesh, piece));

    // Faces no side reached keep a piece of their own per connected group.
    for (int seed : left) {
        if (side[seed] >= 0)
            continue;
        std::vector<int> piece{seed};
        side[seed] = 2;
        // `piece` is also the queue and grows while it is scanned; indices stay valid when
        // push_back reallocates.
        for (int i = 0; i < static_cast<int>(piece.size()); ++i)
            for (int k = adjacent.setBegin(piece[i]); k < adjacent.setEnd(piece[i]); ++k) {
                const int u = adjacent.mItems[k];
                if (chartFaces.getBit(u) && side[u] < 0) {
                    side[u] = 2;
                    piece.push_back(u);
                }
            }
        halves.push_back(subsetOf(mesh, piece));
    }
    return true;
}

}  // namespace vxGeom
