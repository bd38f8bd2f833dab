// The worker pool's parallel loop beside the same loop under OpenMP and run
// serially, and SMPSort beside std::sort, the standard parallel sort
// (std::execution::par, run by TBB under libstdc++) and the libstdc++
// parallel-mode sort. After the run a table gives each case's time as a ratio
// to each baseline.

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/OS/vxOSSysInfo.h"
#include "Components/Base/Utility/vxUtilSMPSort.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <parallel/algorithm>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <execution>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The smallest is the size of a wide sculpt stamp's normal update, where a
// run's fixed cost shows.
const int kLoopSizes[] = {20000, 100000, 10000000};
constexpr int kSortSize = 4000000;

// One count serves both the pool and OpenMP, so their loops are compared at the same width.
int numThreads()
{
    return vxOS::sysInfo().numCPUs();
}

// The loop body: enough arithmetic per element that threads can pay off.
inline double work(double x)
{
    // The square root needs x to be non-negative. Inputs are 0.001 * i, so they run from 0 to just
    // under 10000 at the largest size.
    return std::sin(x) * std::sqrt(x) + 0.5 * x;
}

// The constructor fills both vectors before timing starts; out is zeroed, so its memory has
// already been written once.
struct LoopData {
    explicit LoopData(int n) : in(n), out(n)
    {
        for (int i = 0; i < n; ++i)
            in[i] = 0.001 * i;
    }
    std::vector<double> in, out;
};

// Holds only a reference, so the LoopData must outlive it. Threads write to out without locking,
// which relies on threadRange giving them ranges that don't overlap.
class LoopAlg : public vxUtil::ThreadedAlg {
public:
    explicit LoopAlg(LoopData& data) : mData(data) {}
    void threadFunc(int thread, int n) override
    {
        vxUtil::ThreadRange r = vxUtil::threadRange(static_cast<int>(mData.in.size()), thread, n);
        const double* in = mData.in.data();
        double* out = mData.out.data();
        for (int i = r.begin; i < r.end; ++i)
            out[i] = work(in[i]);
    }

private:
    LoopData& mData;
};

void loopSerial(benchmark::State& state)
{
    LoopData data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int n = static_cast<int>(data.in.size());
        for (int i = 0; i < n; ++i)
            data.out[i] = work(data.in[i]);
        benchmark::DoNotOptimize(data.out.data());
    }
}

void loopPool(benchmark::State& state)
{
    LoopData data(static_cast<int>(state.range(0)));
    // Built once outside the timed loop, so an iteration measures execute and not the setup.
    LoopAlg alg(data);
    for (auto _ : state) {
        // The pool comes from the global slot, so main must install it before the benchmarks run.
        vxUtil::ThreadPool::get()->execute(alg);
        benchmark::DoNotOptimize(data.out.data());
    }
}

void loopOpenMP(benchmark::State& state)
{
    LoopData data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const int n = static_cast<int>(data.in.size());
        const double* in = data.in.data();
        double* out = data.out.data();
#pragma omp parallel for schedule(static)
        // The static schedule hands out contiguous blocks of near equal size, and the barrier
        // ending the region keeps the slowest thread inside the measured time.
        for (int i = 0; i < n; ++i)
            out[i] = work(in[i]);
        benchmark::DoNotOptimize(data.out.data());
    }
}

// Indices into random keys, as the system sorts them.
struct SortData {
    SortData()
    {
        std::mt19937 random(7);
        keys.resize(kSortSize);
        for (double& k : keys)
            k = std::uniform_real_distribution<double>(0, 1)(random);
    }
    // Seeding the generator anew on each call gives the same permutation every time, so all
    // iterations and all four sorts start from identical input.
    std::vector<int> fresh() const
    {
        std::vector<int> order(kSortSize);
        for (int i = 0; i < kSortSize; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
        return order;
    }
    std::vector<double> keys;
};

template <class Sort>
void sortWith(benchmark::State& state, Sort sort)
{
    // Each caller passes its own lambda type, so each instantiation has its own copy, 32 MB of
    // keys apiece. The fixed seed makes the copies equal, and they are built before the timed
    // loop.
    static const SortData data;
    // Captures a bare pointer, so sorts can copy the comparator cheaply. It only reads the keys,
    // which lets parallel sorts call it from several threads at once.
    auto less = [keys = data.keys.data()](int a, int b) { return keys[a] < keys[b]; };
    for (auto _ : state) {
        // Every iteration needs a newly shuffled array, as the last one was left sorted; the pause
        // keeps filling and shuffling out of the result.
        state.PauseTiming();
        std::vector<int> order = data.fresh();
        state.ResumeTiming();
        sort(order.data(), order.data() + order.size(), less);
        benchmark::DoNotOptimize(order.data());
    }
}

void sortSMP(benchmark::State& state)
{
    sortWith(state, [](int* b, int* e, auto less) { vxUtil::SMPSort(b, e, less); });
}

void sortStd(benchmark::State& state)
{
    sortWith(state, [](int* b, int* e, auto less) { std::sort(b, e, less); });
}

void sortStdParallel(benchmark::State& state)
{
    sortWith(state, [](int* b, int* e, auto less) { std::sort(std::execution::par, b, e, less); });
}

void sortGnuParallel(benchmark::State& state)
{
    sortWith(state, [](int* b, int* e, auto less) { __gnu_parallel::sort(b, e, less); });
}

}  // namespace

int main(int argc, char** argv)
{
    const int threads = numThreads();
    // Also governs the libstdc++ parallel-mode sort, which runs on OpenMP; std::execution::par is
    // not given this count.
    omp_set_num_threads(threads);
    vxThread::Pool pool(threads);
    vxUtil::ThreadPool::install(&pool);

    for (int n : kLoopSizes) {
        // Arg(n) is what the loop reads as state.range(0). Wall time is used because the main
        // thread's CPU time would miss work done on other threads.
        benchmark::RegisterBenchmark("loop/pool", loopPool)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("loop/openmp", loopOpenMP)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("loop/serial", loopSerial)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("sort/SMPSort", sortSMP)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("sort/std_par", sortStdParallel)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("sort/gnu_parallel", sortGnuParallel)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("sort/std", sortStd)->Unit(benchmark::kMillisecond)->UseRealTime();

    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter(benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%d threads; ratios of real time (below 1 is faster)\n", threads);
    // The names serve as both label and lookup key, so they must match the registered ones.
    auto ratio = [&](const std::string& ours, const std::string& theirs) {
        vxBench::printRatio(ours + " / " + theirs, reporter.time(ours), reporter.time(theirs));
    };
    for (int n : kLoopSizes) {
        // The argument becomes part of a benchmark's name: 20000 gives "loop/pool/20000".
        const std::string size = "/" + std::to_string(n);
        ratio("loop/pool" + size, "loop/openmp" + size);
        ratio("loop/pool" + size, "loop/serial" + size);
    }
    ratio("sort/SMPSort", "sort/std");
    ratio("sort/SMPSort", "sort/std_par");
    ratio("sort/SMPSort", "sort/gnu_parallel");
    benchmark::Shutdown();
    // The pool is a local, so its pointer is withdrawn before main returns and destroys it.
    vxUtil::ThreadPool::install(nullptr);
    return 0;
}
