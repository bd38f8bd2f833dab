// The LZW filter against zlib at level 1 on the same packet-file-like bytes,
// compressing and expanding. Prints our time over zlib's, and our compressed
// size over zlib's.

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds one fixed block of synthetic packet bytes, then times compressing and expanding it on
// both sides. Everything stays in memory: StringStream sits behind the buffered streams for the
// LZW side, while the zlib side uses its one-shot functions, so no disk time enters. main runs the
// benchmarks first, looks their times up by name, then compresses once more on each side to
// compare sizes.
constexpr size_t kDataSize = 4 << 20;

// Reads from and appends to a string.
class StringStream : public vxOS::IOStream {
public:
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
    {
        // offset never passes the end, so the subtraction cannot wrap: with 10 bytes stored and
        // offset 8, a request for 5 gives 2.
        unsigned long n = std::min<unsigned long>(count, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        offset += n;
        *got = n;
        // A short last read still succeeds; the end is reported by the next read, which gets 0
        // bytes.
        return n == 0 ? vxUtil::Error(3, "EOF") : vxUtil::Error();
    }
    vxUtil::Error write(const void* data, unsigned long count, unsigned long*) override
    {
        bytes.append(static_cast<const char*>(data), count);
        return vxUtil::Error();
    }
    std::string bytes;
    size_t offset = 0;
};

// What a project file's packets look like: type ids, flags and lengths,
// reference ids, small counts, and runs of float coordinates that change
// slowly along a mesh.
const std::string& packetBytes()
{
    static const std::string data = [] {
        std::string out;
        uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat with short periods, so they are dropped.
            return state >> 8;
        };
        auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
        float x = 0, y = 0, z = 0;
        for (uint32_t id = 1; out.size() < kDataSize; ++id) {
            unsigned char tag = (unsigned char)(next() % 12);
            uint32_t length = 40 + next() % 400;
            put(&tag, 1);
            put(&id, 4);
            put(&length, 4);
            // Only whole x, y, z triples are written: a length of 100 gives 100 / 12 = 8 triples,
            // or 96 bytes, and with the 9 bytes before and the 6 after a record of 111.
            for (uint32_t i = 0; i < length / 12; ++i) {
                x += (float)(next() % 100) * 0.001f;
                y += (float)(next() % 100) * 0.001f;
                z = (float)(next() % 16);
                put(&x, 4);
                put(&y, 4);
                put(&z, 4);
            }
            out += "vertex";
        }
        // The last packet can overshoot; cutting it keeps the size at exactly kDataSize, which the
        // byte rates and the expanding buffers rely on.
        out.resize(kDataSize);
        return out;
    }();
    return data;
}

std::string lzwCompress(const std::string& data)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    out.compress(true);
    out.writeData(data.data(), (int)data.size());
    // The filter is switched off and the stream closed before sink.bytes is taken as the result.
    out.compress(false);
    out.close();
    return sink.bytes;
}

std::string zlibCompress(const std::string& data)
{
    std::vector<Bytef> out(compressBound(data.size()));
    // Holds the buffer's capacity going in and the compressed length coming out; compressBound
    // gives the worst case, so the output fits.
    uLongf size = out.size();
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(), 1);
    return std::string(reinterpret_cast<char*>(out.data()), size);
}

void CompressOurs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(lzwCompress(packetBytes()).size());
    state.SetBytesProcessed(state.iterations() * kDataSize);
}

void CompressBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zlibCompress(packetBytes()).size());
    state.SetBytesProcessed(state.iterations() * kDataSize);
}

void ExpandOurs(benchmark::State& state)
{
    StringStream source;
    source.bytes = lzwCompress(packetBytes());
    std::string back(kDataSize, '\0');
    for (auto _ : state) {
        // Rewinds the source; without it the second iteration would meet EOF at once.
        source.offset = 0;
        ioBufferedStreamInput in;
        in.openIOStream(&source);
        in.compress(true);
        benchmark::DoNotOptimize(in.readData(back.data(), (int)back.size()));
        in.close();
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}

void ExpandBaseline(benchmark::State& state)
{
    std::string packed = zlibCompress(packetBytes());
    std::string back(kDataSize, '\0');
    for (auto _ : state) {
        // uncompress overwrites size with the length it produced, so the capacity is set again for
        // each call.
        uLongf size = back.size();
        uncompress(reinterpret_cast<Bytef*>(back.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size());
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}

BENCHMARK(CompressOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(CompressBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / zlib level 1 (real time; below 1 is faster)\n");
    // Each name must match a registered function: "Compress" + "Ours" looks up CompressOurs.
    for (const std::string name : {"Compress", "Expand"})
        vxBench::printRatio(name, reporter.time(name + "Ours"), reporter.time(name + "Baseline"));
    const double lzw = (double)lzwCompress(packetBytes()).size();
    const double zlib = (double)zlibCompress(packetBytes()).size();
    printf("Compressed size of %zu bytes: ours %.0f, zlib-1 %.0f, ours/zlib-1 = %.2f\n", kDataSize, lzw, zlib,
           lzw / zlib);
    return 0;
}
