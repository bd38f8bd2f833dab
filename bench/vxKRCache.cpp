// The resource cache's hot paths beside their baselines: finding and
// accessing a resident resource against std::unordered_map::find, and paging
// 100 MB of resources out and back in against plain write and read calls on
// a file of the same size. Prints each case's time as a ratio, ours over
// theirs.
//
// A hit is the lookup of new key data, hashed beforehand as a key hashes its
// data once: the cache hashes into its table, compares with the stored key
// data through the key class's own compare and hands back a counted
// reference to the entry; the baseline finds its int key in its table,
// hashed to the same value as the cache's key data, compares it inline and
// hands back a counted reference to its resource, the same kind of
// reference. Key::access, which finds its entry through the pointer the key
// keeps, hashes and compares nothing: its time is shown, not compared.

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/KRCache/vxKRCacheKey.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeys = 10000;
constexpr unsigned long kChunk = 1 << 20;
constexpr int kChunks = 100;

class Chunk : public vxKRCache::Resource {
public:
    explicit Chunk(unsigned long size) : bytes(size, 'x') {}
    unsigned long onGetSize() const override { return bytes.size(); }
    // The bytes stay in memory, so only the paging itself is measured, as in
    // the baseline, which writes from and reads into buffers it keeps.
    void onSerialize(vxOS::IOStream& stream) override { stream.write(bytes.data(), bytes.size(), nullptr); }
    void onDeserialize(vxOS::IOStream& stream) override { stream.read(bytes.data(), bytes.size(), nullptr); }
    std::vector<char> bytes;
};

// Both tables hash the same ids to the same values, so both see the same
// chains: an identity hash would give the standard map consecutive buckets
// without a collision, a case no hashed key data meets.
std::uint32_t hashId(int id)
{
    return static_cast<std::uint32_t>(id) * 2654435761u + 1;
}

struct IdHash {
    std::size_t operator()(int id) const { return hashId(id); }
};

class ChunkKeyData : public vxKRCache::KeyData {
public:
    ChunkKeyData(int id, unsigned long size) : id(id), size(size) {}
    int onCompare(const KeyData* other) const override
    {
        const int theirs = static_cast<const ChunkKeyData*>(other)->id;
        return id < theirs ? -1 : id > theirs;
    }
    std::uint32_t onHash() const override { return hashId(id); }
    vx::Reference<vxKRCache::Resource> onCreateResource() const override { return new Chunk(size); }
    int id;
    unsigned long size;
};

using ChunkKey = vxKRCache::Key<ChunkKeyData>;

vxString::IString tempDirectory()
{
    return vxOS::getTempDirectory().fullname();
}

void cacheFind(benchmark::State& state)
{
    vxKRCache::Manager cache(tempDirectory());
    std::vector<ChunkKey> keys;
    std::vector<vx::Reference<vxKRCache::KeyData>> probes;
    for (int i = 0; i < kKeys; ++i) {
        keys.emplace_back(cache, new ChunkKeyData(i, 16));
        keys.back().access();
        probes.emplace_back(new ChunkKeyData(i, 16));
        probes.back()->hash();
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.findShim(probes[i]).get());
        i = i + 1 == kKeys ? 0 : i + 1;
    }
}

void cacheAccess(benchmark::State& state)
{
    vxKRCache::Manager cache(tempDirectory());
    std::vector<ChunkKey> keys;
    for (int i = 0; i < kKeys; ++i) {
        keys.emplace_back(cache, new ChunkKeyData(i, 16));
        keys.back().access();
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(keys[i].access().get());
        i = i + 1 == kKeys ? 0 : i + 1;
    }
}

void hashMapFind(benchmark::State& state)
{
    std::unordered_map<int, vx::Reference<Chunk>, IdHash> map;
    for (int i = 0; i < kKeys; ++i)
        map.emplace(i, new Chunk(16));
    int i = 0;
    for (auto _ : state) {
        const vx::Reference<Chunk> found = map.find(i)->second;
        benchmark::DoNotOptimize(found.get());
        i = i + 1 == kKeys ? 0 : i + 1;
    }
}

void cachePaging(benchmark::State& state)
{
    vxKRCache::Manager cache(tempDirectory());
    std::vector<ChunkKey> keys;
    for (int i = 0; i < kChunks; ++i) {
        keys.emplace_back(cache, new ChunkKeyData(i, kChunk));
        cache.setSerializable(keys.back().shim());
        keys.back().access();
    }
    for (auto _ : state) {
        cache.clear();
        for (const ChunkKey& key : keys)
            benchmark::DoNotOptimize(key.access().get());
    }
    if (!cache.pageFile().isOpen() || cache.getMemoryUsed() != kChunks * kChunk)
        state.SkipWithError("paging failed");
    state.SetBytesProcessed(state.iterations() * 2 * kChunks * kChunk);
}

void plainWriteRead(benchmark::State& state)
{
    const std::string path = vxOS::createTmpFilename().fullname().asMultibyte(vxString::Locale);
    const int fd = ::open(path.c_str(), O_RDWR);
    std::vector<std::vector<char>> buffers(kChunks, std::vector<char>(kChunk, 'x'));
    bool ok = fd >= 0;
    for (auto _ : state) {
        for (int i = 0; ok && i < kChunks; ++i)
            ok =
                ::pwrite(fd, buffers[i].data(), kChunk, static_cast<off_t>(i) * kChunk) == static_cast<ssize_t>(kChunk);
        for (int i = 0; ok && i < kChunks; ++i)
            ok = ::pread(fd, buffers[i].data(), kChunk, static_cast<off_t>(i) * kChunk) == static_cast<ssize_t>(kChunk);
    }
    if (!ok)
        state.SkipWithError("write or read failed");
    state.SetBytesProcessed(state.iterations() * 2 * kChunks * kChunk);
    if (fd >= 0)
        ::close(fd);
    std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Manager::findShim", cacheFind);
    benchmark::RegisterBenchmark("Key::access", cacheAccess);
    benchmark::RegisterBenchmark("unordered_map::find", hashMapFind);
    benchmark::RegisterBenchmark("Manager page out+in", cachePaging)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("write+read", plainWriteRead)->Iterations(5)->Unit(benchmark::kMillisecond);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / baseline (real time; below 1 is faster; goal: hit at most 2)\n");
    vxBench::printRatio("hit: findShim / unordered_map::find", reporter.time("Manager::findShim"),
                        reporter.time("unordered_map::find"));
    vxBench::printRatio("page 100 MB", reporter.time("Manager page out+in"), reporter.time("write+read"));
    benchmark::Shutdown();
    return 0;
}
