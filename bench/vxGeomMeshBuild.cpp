// Building a compact mesh of about a million triangles and its adjacency
// tables, beside the obvious standard-library build of the same tables:
// the mesh itself (refilling a CompactMesh vs refilling vectors), the vertex-to-triangles table
// (MeshAdjTris from pairs vs a vector of vectors), the triangle neighbours
// (MeshTriAdjTrisDynamic::setNeighbour vs the same search over vectors) and
// the editable vertex-to-triangles lists (MeshAdjTrisDynamic vs copying the
// vector of vectors). After the run a table gives ours over theirs.
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 708;  // a grid of 708 × 708 vertices: 999,698 triangles
constexpr int kVertices = kSide * kSide;
// A row of 708 vertices has 707 cells and each cell is cut into two triangles, so this is 2 * 707
// * 707 = 999,698, over 708 * 708 = 501,264 vertices. Both sides of each comparison take their
// sizes from these constants.
constexpr int kTriangles = 2 * (kSide - 1) * (kSide - 1);

struct Grid {
    std::vector<float> positions;
    std::vector<int> triangles;
};

// The grid is built on the first call and shared from then on. Each benchmark reaches it before
// its timed loop, so generating it is not part of the measurements.
const Grid& grid()
{
    static const Grid g = [] {
        Grid out;
        out.positions.reserve(3 * kVertices);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                out.positions.insert(out.positions.end(), {float(x), float(y), 0.0f});
        out.triangles.reserve(3 * kTriangles);
        for (int y = 0; y + 1 < kSide; ++y) {
            for (int x = 0; x + 1 < kSide; ++x) {
                const int v = y * kSide + x;
                // The two halves of a cell wind the same way, so they run along their shared
                // diagonal in opposite directions. For the first cell they are (0, 1, 709) and (0,
                // 709, 708): one has the edge 709 to 0, the other 0 to 709. The search in
                // stdNeighbours depends on this reversal.
                out.triangles.insert(out.triangles.end(), {v, v + 1, v + kSide + 1, v, v + kSide + 1, v + kSide});
            }
        }
        return out;
    }();
    return g;
}

/// Fills `mesh` with the grid. Arrays already of the grid's size are kept,
/// so a mesh filled again costs only the copies.
void fillMesh(vxGeom::CompactMesh& mesh)
{
    const Grid& g = grid();
    // The resize has to come before the copy, which writes 3 * kVertices floats straight into the
    // mesh's own storage.
    mesh.resizeVertexArray(kVertices);
    std::memcpy(mesh.getVerticesRaw(), g.positions.data(), g.positions.size() * sizeof(float));
    mesh.copyTriangles(kTriangles, g.triangles.data());
}

vx::Reference<vxGeom::CompactMesh> buildMesh()
{
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh);
    fillMesh(*mesh);
    return mesh;
}

// Flattens the corners into (vertex, triangle) pairs, the input assignFromPairs takes, and counts
// pairs rather than ints when it passes the size. Corner i belongs to triangle i / 3, so corner 7
// puts its vertex in pairs[14] and triangle 2 in pairs[15]. adjOurs calls this inside its loop, so
// filling the pairs is timed too.
vx::Reference<vxGeom::MeshAdjTris> buildAdjTris(const vxGeom::CompactMesh& mesh)
{
    std::vector<int> pairs(6 * mesh.getNumTriangles());
    const int* corners = mesh.getTrianglesRaw();
    for (int i = 0; i < 3 * mesh.getNumTriangles(); ++i) {
        pairs[2 * i] = corners[i];
        pairs[2 * i + 1] = i / 3;
    }
    vxGeom::ArrayOfSets sets;
    sets.assignFromPairs(mesh.getNumVertices(), 3 * mesh.getNumTriangles(), pairs.data());
    return new vxGeom::MeshAdjTris(sets);
}

// Looks for the triangle across edge e of each triangle t among the triangles around the edge's
// end corner b. A result of 0 or more from setNeighbour ends the search for that edge; a negative
// one moves on to the next candidate. `adj` must have been built from the same mesh, since its
// items are used as triangle numbers of `mesh`.
void buildNeighbours(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjTris& adj,
                     vxGeom::MeshTriAdjTrisDynamic& table)
{
    const vxGeom::ArrayOfSets& sets = adj.mSets;
    const vxGeom::MeshTriangle* triangles = mesh.getTriangles();
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        for (int e = 0; e < 3; ++e) {
            // The remainder wraps the last edge round: edge 2 runs from corner 2 back to corner 0.
            const int b = triangles[t][(e + 1) % 3];
            for (int i = sets.setBegin(b); i < sets.setEnd(b); ++i) {
                const int u = sets.mItems[i];
                // Triangle t has b as a corner, so it turns up in b's set and must be passed over.
                if (u != t && table.setNeighbour(mesh, t, u, e) >= 0)
                    break;
            }
        }
    }
}

using StdAdjacency = std::vector<std::vector<int>>;

// Triangles are visited in rising order, so each vertex's list is sorted. Vertex numbers index
// `adj` unchecked and must lie below numVertices.
StdAdjacency stdAdjTris(const std::vector<std::array<int, 3>>& triangles, int numVertices)
{
    StdAdjacency adj(numVertices);
    for (int t = 0; t < int(triangles.size()); ++t)
        for (int c = 0; c < 3; ++c)
            adj[triangles[t][c]].push_back(t);
    return adj;
}

// For the edge a to b of triangle t, finds a triangle that runs from b to a. Edge 2 of triangle 0
// (0, 1, 709) has a = 709 and b = 0; triangle 1 (0, 709, 708) holds 0 followed by 709, so
// across[0][2] becomes 1. Edge 0 lies on the border, no triangle runs from 1 to 0, and its entry
// stays -1. If several triangles match, the first in b's list wins.
std::vector<std::array<int, 3>> stdNeighbours(const std::vector<std::array<int, 3>>& triangles, const StdAdjacency& adj)
{
    std::vector<std::array<int, 3>> across(triangles.size(), {-1, -1, -1});
    for (int t = 0; t < int(triangles.size()); ++t) {
        for (int e = 0; e < 3; ++e) {
            const int a = triangles[t][e];
            const int b = triangles[t][(e + 1) % 3];
            for (int u : adj[b]) {
                if (u == t)
                    continue;
                const std::array<int, 3>& tu = triangles[u];
                int r = 0;
                while (r < 3 && tu[r] != b)
                    ++r;
                // r is 3 when b is not a corner of u, so the bound is tested before the corner
                // after b is read.
                if (r < 3 && tu[(r + 1) % 3] == a) {
                    across[t][e] = u;
                    break;
                }
            }
        }
    }
    return across;
}

std::vector<std::array<int, 3>> stdTriangles()
{
    const Grid& g = grid();
    std::vector<std::array<int, 3>> triangles(kTriangles);
    // A std::array<int, 3> is laid out as three consecutive ints, which lets the flat index list
    // be copied in one block.
    std::memcpy(triangles.data(), g.triangles.data(), g.triangles.size() * sizeof(int));
    return triangles;
}

// Both sides fill storage made before the loop. A fresh mesh per iteration
// against fresh vectors measured the heap instead: the C library hands the
// vectors' freed blocks straight back, warm, while the mesh's new arrays
// started cold each time, which made the mesh look many times slower.
void meshOurs(benchmark::State& state)
{
    vx::Reference<vxGeom::CompactMesh> mesh = buildMesh();
    for (auto _ : state) {
        fillMesh(*mesh);
        benchmark::DoNotOptimize(mesh->getTrianglesRaw());
        // Makes the compiler assume that the memory is read here, so the copies of one iteration
        // cannot be dropped because the next overwrites them.
        benchmark::ClobberMemory();
    }
}

void meshTheirs(benchmark::State& state)
{
    const Grid& g = grid();
    std::vector<float> positions(g.positions);
    std::vector<std::array<int, 3>> triangles = stdTriangles();
    for (auto _ : state) {
        positions.assign(g.positions.begin(), g.positions.end());
        // The size is already kTriangles, so this neither allocates nor clears; assign above
        // likewise reuses the capacity it has.
        triangles.resize(kTriangles);
        std::memcpy(triangles.data(), g.triangles.data(), g.triangles.size() * sizeof(int));
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(triangles.data());
        benchmark::ClobberMemory();
    }
}

void adjOurs(benchmark::State& state)
{
    vx::Reference<vxGeom::CompactMesh> mesh = buildMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildAdjTris(*mesh)->mMaxSetSize);
}

void adjTheirs(benchmark::State& state)
{
    const std::vector<std::array<int, 3>> triangles = stdTriangles();
    // The table is a temporary that dies at the end of the statement, so freeing its half a
    // million inner vectors counts in the time, as does building them.
    for (auto _ : state)
        benchmark::DoNotOptimize(stdAdjTris(triangles, kVertices).data());
}

void neighboursOurs(benchmark::State& state)
{
    vx::Reference<vxGeom::CompactMesh> mesh = buildMesh();
    vx::Reference<vxGeom::MeshAdjTris> adj = buildAdjTris(*mesh);
    for (auto _ : state) {
        // A new table per iteration keeps neighbours set in one pass from being found by the next;
        // its construction is timed with the search, as the filling of `across` is on the other
        // side.
        vxGeom::MeshTriAdjTrisDynamic table(*mesh);
        buildNeighbours(*mesh, *adj, table);
        benchmark::DoNotOptimize(table.neighbour(0, 0));
    }
}

void neighboursTheirs(benchmark::State& state)
{
    const std::vector<std::array<int, 3>> triangles = stdTriangles();
    const StdAdjacency adj = stdAdjTris(triangles, kVertices);
    for (auto _ : state)
        benchmark::DoNotOptimize(stdNeighbours(triangles, adj).data());
}

void dynamicOurs(benchmark::State& state)
{
    vx::Reference<vxGeom::CompactMesh> mesh = buildMesh();
    vx::Reference<vxGeom::MeshAdjTris> adj = buildAdjTris(*mesh);
    for (auto _ : state) {
        vxGeom::MeshAdjTrisDynamic table(*mesh, *adj);
        benchmark::DoNotOptimize(table.triIndices(0).index());
    }
}

void dynamicTheirs(benchmark::State& state)
{
    const StdAdjacency adj = stdAdjTris(stdTriangles(), kVertices);
    for (auto _ : state) {
        // A copy of nested vectors allocates once for the outer vector and once for each vertex's
        // list, since every grid vertex has at least one triangle.
        StdAdjacency copy(adj);
        benchmark::DoNotOptimize(copy.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    struct Case {
        const char* name;
        void (*fn)(benchmark::State&);
    };
    // The part before the slash is the case name that the loop after the run joins with "/ours"
    // and "/theirs" to look up the times, so a rename has to be made in both places. Five fixed
    // iterations replace the library's own search for a count.
    for (const Case& c : {Case{"mesh/ours", meshOurs}, Case{"mesh/theirs", meshTheirs}, Case{"adjtris/ours", adjOurs},
                          Case{"adjtris/theirs", adjTheirs}, Case{"neighbours/ours", neighboursOurs},
                          Case{"neighbours/theirs", neighboursTheirs}, Case{"dynamic/ours", dynamicOurs},
                          Case{"dynamic/theirs", dynamicTheirs}})
        benchmark::RegisterBenchmark(c.name, c.fn)->Unit(benchmark::kMillisecond)->Iterations(5);

    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; below 1 is faster)\n");
    // c is a std::string so that + joins the suffix to it; two character pointers could not be
    // added.
    for (const std::string c : {"mesh", "adjtris", "neighbours", "dynamic"})
        vxBench::printRatio(c, reporter.time(c + "/ours"), reporter.time(c + "/theirs"));
    benchmark::Shutdown();
    return 0;
}
