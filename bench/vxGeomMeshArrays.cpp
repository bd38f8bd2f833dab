// The geometry core's mesh containers beside the standard library on the same
// work: building a vertex-to-triangles table (ArrayOfSets::assignFromPairs vs
// a vector of vectors), marking visited vertices (BitVector::setBits vs
// std::vector<bool>) and growing a float array (Array<float>::resize vs
// std::vector<float>::resize). After the run a table gives ours over theirs.

#include "Components/Geometry/defn/mesh/vxGeomArray.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kVertices = 100000;
constexpr int kTriangles = 2 * kVertices;

// (vertex, triangle) pairs of a pseudo-random mesh, three per triangle.
const std::vector<int>& trianglePairs()
{
    static const std::vector<int> pairs = [] {
        std::vector<int> p;
        p.reserve(6 * kTriangles);
        uint32_t state = 12345;
        for (int t = 0; t < kTriangles; ++t) {
            for (int c = 0; c < 3; ++c) {
                state = state * 1664525u + 1013904223u;
                p.push_back(int(state % kVertices));
                p.push_back(t);
            }
        }
        return p;
    }();
    return pairs;
}

void setsOurs(benchmark::State& state)
{
    const std::vector<int>& pairs = trianglePairs();
    for (auto _ : state) {
        vxGeom::ArrayOfSets sets;
        sets.assignFromPairs(kVertices, int(pairs.size() / 2), pairs.data());
        benchmark::DoNotOptimize(sets.mItems.data());
    }
}

void setsTheirs(benchmark::State& state)
{
    const std::vector<int>& pairs = trianglePairs();
    for (auto _ : state) {
        std::vector<std::vector<int>> sets(kVertices);
        for (size_t p = 0; p < pairs.size(); p += 2)
            sets[pairs[p]].push_back(pairs[p + 1]);
        benchmark::DoNotOptimize(sets.data());
    }
}

void bitsOurs(benchmark::State& state)
{
    const std::vector<int>& pairs = trianglePairs();
    std::vector<int> vertices;
    for (size_t p = 0; p < pairs.size(); p += 2)
        vertices.push_back(pairs[p]);
    for (auto _ : state) {
        vxGeom::BitVector bits(kVertices);
        bits.setBits(int(vertices.size()), vertices.data());
        benchmark::DoNotOptimize(bits.getNumSet());
    }
}

void bitsTheirs(benchmark::State& state)
{
    const std::vector<int>& pairs = trianglePairs();
    std::vector<int> vertices;
    for (size_t p = 0; p < pairs.size(); p += 2)
        vertices.push_back(pairs[p]);
    for (auto _ : state) {
        std::vector<bool> bits(kVertices);
        int set = 0;
        for (int v : vertices) {
            if (!bits[v]) {
                bits[v] = true;
                ++set;
            }
        }
        benchmark::DoNotOptimize(set);
    }
}

// Growth one vertex of three floats at a time, as a mesh builder without a
// final count grows; both sides reallocate on every call.
void growOurs(benchmark::State& state)
{
    for (auto _ : state) {
        vxGeom::Array<float> a;
        for (int n = 3; n <= 3 * 2000; n += 3) {
            a.resize(n);
            a[n - 1] = 1.0f;
        }
        benchmark::DoNotOptimize(a.data());
    }
}

void growTheirs(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<float> a;
        for (int n = 3; n <= 3 * 2000; n += 3) {
            a.resize(n);
            a.shrink_to_fit();
            a[n - 1] = 1.0f;
        }
        benchmark::DoNotOptimize(a.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("sets/ours", setsOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sets/theirs", setsTheirs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("bits/ours", bitsOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("bits/theirs", bitsTheirs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("grow/ours", growOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("grow/theirs", growTheirs)->Unit(benchmark::kMicrosecond);

    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; below 1 is faster)\n");
    for (const std::string c : {"sets", "bits", "grow"})
        vxBench::printRatio(c, reporter.time(c + "/ours"), reporter.time(c + "/theirs"));
    benchmark::Shutdown();
    return 0;
}
