// Fixed-size blocks and memory streams against the heap and std::string.
// Each pair runs in the same process; the ratio printed at the end is our
// time over the baseline's.

#include "Components/Base/OS/vxOSFSAllocator.h"
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 100000;
constexpr unsigned long kRecordSize = 36;  // the half-edge record

// A mesh's pattern: build many records, free every other one, build again,
// then let them all go. The allocator outlives the round, as a mesh's does,
// so both sides reuse memory they already hold.
template <class Alloc, class Free>
void churn(Alloc alloc, Free free, std::vector<void*>& blocks)
{
    blocks.clear();
    for (int i = 0; i < kRecords; ++i)
        blocks.push_back(alloc());
    for (int i = 0; i < kRecords; i += 2)
        free(blocks[i]);
    for (int i = 0; i < kRecords; i += 2)
        blocks[i] = alloc();
    benchmark::DoNotOptimize(blocks.data());
    for (void* block : blocks)
        free(block);
}

void FSAllocatorOurs(benchmark::State& state)
{
    std::vector<void*> blocks;
    blocks.reserve(kRecords);
    vxOS::FSAllocator allocator(kRecordSize, 1048576);
    allocator.setLazy();
    for (auto _ : state)
        churn([&] { return allocator.alloc(); }, [&](void* b) { allocator.free(b); }, blocks);
}

void FSAllocatorBaseline(benchmark::State& state)
{
    std::vector<void*> blocks;
    blocks.reserve(kRecords);
    for (auto _ : state)
        churn([] { return ::operator new(kRecordSize); }, [](void* b) { ::operator delete(b); }, blocks);
}

constexpr int kPieces = 20000;
constexpr int kPieceSize = 100;

void MemoryStreamOurs(benchmark::State& state)
{
    const std::string piece(kPieceSize, 'p');
    for (auto _ : state) {
        vxOS::MemoryIOStream stream(4096, nullptr);
        stream.openForWrite();
        for (int i = 0; i < kPieces; ++i)
            stream.write(piece.data(), kPieceSize, nullptr);
        stream.close();
        benchmark::DoNotOptimize(stream.getSize());
    }
}

void MemoryStreamBaseline(benchmark::State& state)
{
    const std::string piece(kPieceSize, 'p');
    for (auto _ : state) {
        std::string stream;
        for (int i = 0; i < kPieces; ++i)
            stream.append(piece.data(), kPieceSize);
        benchmark::DoNotOptimize(stream.size());
    }
}

BENCHMARK(FSAllocatorOurs);
BENCHMARK(FSAllocatorBaseline);
BENCHMARK(MemoryStreamOurs);
BENCHMARK(MemoryStreamBaseline);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / baseline (real time; below 1 is faster)\n");
    for (const std::string name : {"FSAllocator", "MemoryStream"})
        vxBench::printRatio(name, reporter.time(name + "Ours"), reporter.time(name + "Baseline"));
    return 0;
}
