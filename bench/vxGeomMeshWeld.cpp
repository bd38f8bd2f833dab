// Welding a triangle soup of about a million vertices (every triangle with
// its own three corners, as an importer or a mesh split leaves them), beside
// a plain hash weld on the same input: std::unordered_map keyed on the
// quantised position. "weld" compares the welds alone, "weld+adj" adds the
// vertex-to-triangles and vertex-to-vertices tables, built by our builders and
// by vectors of vectors. Both run on one thread, under the heap settings the
// application runs with (the C library's defaults), so each side pays for
// the memory it asks for; the weld keeps its scratch block between calls, as
// it does in the application. After the run a table gives ours over theirs,
// from the medians.

#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kQuads = 408;  // 408 × 408 quads, two triangles each: 998,784 corners

struct Soup {
    std::vector<vxGeom::MeshVertex> positions;
    std::vector<int> triangles;
};

// A wavy grid cut into separate triangles, in a shuffled triangle order.
const Soup& soup()
{
    static const Soup s = [] {
        Soup soup;
        auto corner = [](int i, int j) {
            const float x = i * 0.01f, y = j * 0.01f;
            return vxGeom::MeshVertex{x, y, 0.1f * std::sin(x * 7.0f) * std::cos(y * 5.0f)};
        };
        std::vector<std::array<vxGeom::MeshVertex, 3>> tris;
        for (int i = 0; i < kQuads; ++i) {
            for (int j = 0; j < kQuads; ++j) {
                tris.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1)});
                tris.push_back({corner(i, j), corner(i + 1, j + 1), corner(i, j + 1)});
            }
        }
        uint32_t state = 12345;
        for (size_t k = tris.size() - 1; k > 0; --k) {
            state = state * 1664525u + 1013904223u;
            std::swap(tris[k], tris[state % (k + 1)]);
        }
        for (const auto& tri : tris) {
            for (const vxGeom::MeshVertex& p : tri) {
                soup.triangles.push_back(int(soup.positions.size()));
                soup.positions.push_back(p);
            }
        }
        return soup;
    }();
    return s;
}

vx::Reference<vxGeom::CompactMesh> soupMesh()
{
    const Soup& s = soup();
    vx::Reference<vxGeom::CompactMesh> mesh =
        new vxGeom::CompactMesh(int(s.positions.size()), s.positions.data(), nullptr, nullptr, nullptr);
    mesh->copyTriangles(int(s.triangles.size() / 3), s.triangles.data());
    return mesh;
}

void ours(benchmark::State& state, bool withAdjacency)
{
    for (auto _ : state) {
        state.PauseTiming();
        vx::Reference<vxGeom::CompactMesh> mesh = soupMesh();
        state.ResumeTiming();
        vxUtil::Progress progress;
        vxGeom::Remap remap;
        vxGeom::meshCompact(*mesh, progress, remap);
        if (withAdjacency) {
            vxGeom::MeshAdjTris tris;
            vxGeom::meshAdjTris(*mesh, tris);
            vxGeom::MeshAdjVertices vertices;
            vxGeom::meshAdjVertices(*mesh, tris, vertices);
            benchmark::DoNotOptimize(vertices.mData);
        }
        state.counters["vertices"] = mesh->getNumVertices();
    }
}

struct QuantisedKey {
    int64_t x, y, z;
    bool operator==(const QuantisedKey&) const = default;
};

struct QuantisedHash {
    size_t operator()(const QuantisedKey& k) const
    {
        uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(k.y) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= uint64_t(k.z) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return size_t(h);
    }
};

void theirs(benchmark::State& state, bool withAdjacency)
{
    const Soup& s = soup();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<vxGeom::MeshVertex> positions = s.positions;
        std::vector<int> triangles = s.triangles;
        state.ResumeTiming();

        std::unordered_map<QuantisedKey, int, QuantisedHash> index;
        index.reserve(positions.size());
        std::vector<int> remap(positions.size());
        std::vector<vxGeom::MeshVertex> welded;
        auto quantise = [](float f) { return int64_t(std::llround(double(f) * 1e6)); };
        for (size_t i = 0; i < positions.size(); ++i) {
            const vxGeom::MeshVertex& p = positions[i];
            const auto [it, inserted] =
                index.try_emplace(QuantisedKey{quantise(p.mX), quantise(p.mY), quantise(p.mZ)}, int(welded.size()));
            if (inserted)
                welded.push_back(p);
            remap[i] = it->second;
        }
        for (int& v : triangles)
            v = remap[v];
        positions.swap(welded);

        if (withAdjacency) {
            const int numTriangles = int(triangles.size() / 3);
            std::vector<std::vector<int>> adjTris(positions.size());
            for (int t = 0; t < numTriangles; ++t) {
                for (int c = 0; c < 3; ++c)
                    adjTris[triangles[3 * t + c]].push_back(t);
            }
            std::vector<std::vector<int>> adjVertices(positions.size());
            for (size_t v = 0; v < positions.size(); ++v) {
                std::vector<int>& n = adjVertices[v];
                for (int t : adjTris[v]) {
                    for (int c = 0; c < 3; ++c) {
                        const int w = triangles[3 * t + c];
                        if (w != int(v) && std::find(n.begin(), n.end(), w) == n.end())
                            n.push_back(w);
                    }
                }
            }
            benchmark::DoNotOptimize(adjVertices.data());
        }
        state.counters["vertices"] = double(positions.size());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    soup();
    for (bool adjacency : {false, true}) {
        const std::string c = adjacency ? "weld+adj" : "weld";
        benchmark::RegisterBenchmark((c + "/ours").c_str(), ours, adjacency)
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(0.2)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark((c + "/theirs").c_str(), theirs, adjacency)
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(0.2)
            ->MinTime(0.3);
    }
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time, %d corners; below 1 is faster)\n", int(soup().positions.size()));
    for (const std::string c : {"weld", "weld+adj"})
        vxBench::printRatio(c, reporter.time(c + "/ours"), reporter.time(c + "/theirs"));
    benchmark::Shutdown();
    return 0;
}
