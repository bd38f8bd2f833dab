// The system's vector, map and unordered_map beside the standard library's on
// the same work: insert, find, iterate and erase at 1e3 to 1e6 elements. After
// the run a table gives each case's time as a ratio, ours over theirs.
//
// Growing a vector to 1e5 or 1e6 elements asks for blocks above the C
// library's threshold for mapping memory directly. With the default heap
// each such block is fresh pages from the system, handed back when freed:
// the standard vector copies into a new block at every growth, ours grows
// by realloc, which the C library answers by moving the mapping. Those two
// columns of "insert" measure the C library taking and returning memory
// more than the containers, and say so beside them. "insert-warm" repeats
// the case on a warm heap that keeps freed memory; it runs last, since the
// setting holds for the rest of the process.

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const int kSizes[] = {1000, 10000, 100000, 1000000};
// Each case handles about this many elements in all, whatever its size, which
// keeps the whole run short; fixed counts also spare repeating each case's
// set-up while the library settles on an iteration count.
constexpr int kElementBudget = 4000000;

// Distinct keys spread over the integers, in insertion order...
std::vector<int> makeKeys(int n)
{
    std::vector<int> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = int(uint32_t(i) * 2654435761u >> 1);
    return keys;
}

// ...and the same keys in another order, for finding and erasing.
std::vector<int> shuffled(std::vector<int> keys)
{
    std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
    return keys;
}

// ---- vector ----

template <class Vector>
void vectorInsert(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        Vector v;
        for (int i = 0; i < n; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
}

// Keeps freed blocks of up to 64 MB in the process instead of returning them
// to the system.
void warmHeap()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

template <class Vector>
void vectorInsertWarm(benchmark::State& state)
{
    warmHeap();
    vectorInsert<Vector>(state);
}

// One linear search through the whole vector for its last value.
template <class Vector>
void vectorFind(benchmark::State& state)
{
    const int n = int(state.range(0));
    Vector v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    int target = n - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(std::find(v.begin(), v.end(), target));
    }
}

template <class Vector>
void vectorIterate(benchmark::State& state)
{
    const int n = int(state.range(0));
    Vector v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int x : v)
            sum += x;
        benchmark::DoNotOptimize(sum);
    }
}

// Erases element by element until empty, each time a little before the end
// so that every erasure moves a short tail down.
template <class Vector>
void vectorErase(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Vector v;
        for (int i = 0; i < n; ++i)
            v.push_back(i);
        state.ResumeTiming();
        while (!v.empty())
            v.erase(v.end() - 1 - std::min(int(v.size()) - 1, 15));
        benchmark::DoNotOptimize(v.data());
    }
}

// ---- map and unordered_map, driven the same way ----

template <class Map>
void mapInsert(benchmark::State& state)
{
    const std::vector<int> keys = makeKeys(int(state.range(0)));
    for (auto _ : state) {
        Map m;
        for (int k : keys)
            m.insert({k, k});
        benchmark::DoNotOptimize(m.size());
    }
}

template <class Map>
void mapFind(benchmark::State& state)
{
    const std::vector<int> keys = makeKeys(int(state.range(0)));
    const std::vector<int> probes = shuffled(keys);
    Map m;
    for (int k : keys)
        m.insert({k, k});
    for (auto _ : state) {
        int64_t sum = 0;
        for (int k : probes)
            sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
}

template <class Map>
void mapIterate(benchmark::State& state)
{
    const std::vector<int> keys = makeKeys(int(state.range(0)));
    Map m;
    for (int k : keys)
        m.insert({k, k});
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& element : m)
            sum += element.second;
        benchmark::DoNotOptimize(sum);
    }
}

template <class Map>
void mapErase(benchmark::State& state)
{
    const std::vector<int> keys = makeKeys(int(state.range(0)));
    const std::vector<int> victims = shuffled(keys);
    for (auto _ : state) {
        state.PauseTiming();
        Map m;
        for (int k : keys)
            m.insert({k, k});
        state.ResumeTiming();
        for (int k : victims)
            m.erase(k);
        benchmark::DoNotOptimize(m.size());
    }
}

using Work = void (*)(benchmark::State&);

struct Case {
    const char* container;
    const char* operation;
    Work ours;
    Work theirs;
    const char* note = "";
};

using VxVector = vx::vector<int>;
using StdVector = std::vector<int>;
using VxMap = vx::map<int, int>;
using StdMap = std::map<int, int>;
using VxHashMap = vx::unordered_map<int, int>;
using StdHashMap = std::unordered_map<int, int>;

const Case kCases[] = {
    {"vector", "insert", vectorInsert<VxVector>, vectorInsert<StdVector>,
     "1e5, 1e6: the C library mapping and returning memory, see insert-warm"},
    {"vector", "find", vectorFind<VxVector>, vectorFind<StdVector>},
    {"vector", "iterate", vectorIterate<VxVector>, vectorIterate<StdVector>},
    {"vector", "erase", vectorErase<VxVector>, vectorErase<StdVector>},
    {"map", "insert", mapInsert<VxMap>, mapInsert<StdMap>},
    {"map", "find", mapFind<VxMap>, mapFind<StdMap>},
    {"map", "iterate", mapIterate<VxMap>, mapIterate<StdMap>},
    {"map", "erase", mapErase<VxMap>, mapErase<StdMap>},
    {"unordered_map", "insert", mapInsert<VxHashMap>, mapInsert<StdHashMap>},
    {"unordered_map", "find", mapFind<VxHashMap>, mapFind<StdHashMap>},
    {"unordered_map", "iterate", mapIterate<VxHashMap>, mapIterate<StdHashMap>},
    {"unordered_map", "erase", mapErase<VxHashMap>, mapErase<StdHashMap>},
    {"vector", "insert-warm", vectorInsertWarm<VxVector>, vectorInsertWarm<StdVector>, "on a warm heap"},
};

std::string caseName(const Case& c, const char* side)
{
    return std::string(c.container) + "/" + c.operation + "/" + side;
}

void printRatioTable(const vxBench::RatioReporter& reporter)
{
    std::printf("\nours / standard library (real time; below 1 is faster)\n");
    std::printf("%-16s %-12s", "container", "work");
    for (int n : kSizes)
        std::printf(" %9d", n);
    std::printf("\n");
    for (const Case& c : kCases) {
        std::printf("%-16s %-12s", c.container, c.operation);
        for (int n : kSizes) {
            const double ours = reporter.time(caseName(c, "vx") + "/" + std::to_string(n));
            const double theirs = reporter.time(caseName(c, "std") + "/" + std::to_string(n));
            if (ours > 0 && theirs > 0)
                std::printf(" %9.2f", ours / theirs);
            else
                std::printf(" %9s", "-");
        }
        std::printf(*c.note ? "  %s\n" : "%s\n", c.note);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (const Case& c : kCases)
        for (int n : kSizes)
            for (const char* side : {"vx", "std"})
                benchmark::RegisterBenchmark(caseName(c, side).c_str(), side[0] == 'v' ? c.ours : c.theirs)
                    ->Arg(n)
                    ->Iterations(std::max(1, kElementBudget / n))
                    ->Unit(benchmark::kMicrosecond);

    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter(benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatioTable(reporter);
    benchmark::Shutdown();
    return 0;
}
