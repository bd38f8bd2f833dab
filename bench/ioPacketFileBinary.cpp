// Writing and reading a binary packet file of many small packets, against a
// hand-written serialiser that appends and decodes the same bytes with plain
// copies and no framing bookkeeping. Prints our time over the baseline's.

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the packet writer and reader in memory against a fixed record layout coded by hand. Both
// writers take their input from nodes(): writeOurs sends it through a write context into a
// StringStream, writeBaseline appends each field itself. Each reader decodes the bytes of its own
// side's writer into Node slots, so a change of the fields has to be made in both writers and both
// readers.
constexpr int kPackets = 20000;
constexpr int kPoints = 24;  // floats per packet

class StringStream : public vxOS::IOStream {
public:
    explicit StringStream(std::string initial = {}) : bytes(std::move(initial)) {}
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
    {
        unsigned long n = std::min<unsigned long>(count, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        offset += n;
        *got = n;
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

struct Node {
    int id;
    float points[kPoints];
};

const std::vector<Node>& nodes()
{
    static const std::vector<Node> all = [] {
        std::vector<Node> v(kPackets);
        for (int i = 0; i < kPackets; ++i) {
            v[i].id = i;
            for (int k = 0; k < kPoints; ++k)
                v[i].points[k] = float(i + k) * 0.5f;
        }
        return v;
    }();
    return all;
}

class Names : public vxRTB::FunctionArg<ioSimplePacketRegistry&> {
public:
    void call(ioSimplePacketRegistry& registry) override { registry.add("node"); }
};

std::string writeOurs()
{
    ioSimplePacketRegistry registry(false);
    registry.registrationSignal().addCallback(new Names);
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    std::unique_ptr<ioWriteContext> w(ioWriteContextAlloc(out, ioWriteBinary, &registry));
    w->startFile();
    for (const Node& n : nodes()) {
        w->startPacket("node", &n);
        w->startChunk();
        w->writeInt(n.id);
        w->writeFloatArray(n.points, kPoints);
        w->endPacket();
    }
    w->endFile();
    // The context goes before the stream it writes to, and the stream is closed before the bytes
    // are taken.
    w.reset();
    out.close();
    // bytes is a member, which a plain return would copy; the move hands over its buffer, and sink
    // is not used again.
    return std::move(sink.bytes);
}

// The same packets' bytes, appended directly.
std::string writeBaseline()
{
    std::string out;
    auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    // Counts what follows the 12-byte head: reference 4, the 0x2C byte 1, chunk length 4, id 4 and
    // 24 floats of 96 bytes, so 109.
    const std::int32_t length = 4 + 1 + 4 + 4 + kPoints * 4;
    for (const Node& n : nodes()) {
        const std::int32_t head[3] = {2, 1, length};
        put(head, sizeof head);
        const std::int32_t ref = n.id + 1;
        put(&ref, 4);
        out.push_back(0x2C);
        // The chunk length includes its own 4 bytes: 4 + 4 + 96 = 104.
        const std::int32_t chunk = 4 + 4 + kPoints * 4;
        put(&chunk, 4);
        put(&n.id, 4);
        put(n.points, sizeof n.points);
    }
    return out;
}

class NodeType : public ioPacketType {
public:
    NodeType() : ioPacketType("node") {}
    void read(ioClientReadContext& client) override
    {
        ioReadContext& r = client.getContext();
        // Slots are taken in order of arrival; the remainder wraps to slot 0 after kPackets, so
        // the index stays inside the vector.
        Node& n = read_[count_++ % kPackets];
        r.definePacketReference(&n);
        r.nextChunk();
        n.id = r.readInt();
        r.readFloatArray(n.points, kPoints);
    }
    // Made anew with each ReadRegistry, so every readOurs call also pays for 20000 zeroed nodes,
    // while readBaseline reuses the caller's.
    std::vector<Node> read_ = std::vector<Node>(kPackets);
    int count_ = 0;
};

class ReadRegistry : public ioPacketRegistry {
public:
    ReadRegistry() : ioPacketRegistry(true) {}
    void registerAllTypes() override { supportedType(new NodeType); }
};

int readOurs(const std::string& bytes)
{
    ReadRegistry registry;
    StringStream source(bytes);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    std::unique_ptr<ioReadContext> r(ioReadContextAlloc(in, &registry));
    ioClientReadContext client(*r);
    r->readFile(client);
    // The status is fetched first; then the locals go in reverse order, client and context before
    // the stream, and the stream before its source.
    return r->getStatus();
}

int readBaseline(const std::string& bytes, std::vector<Node>& out)
{
    size_t at = 0;
    int count = 0;
    // Expects whole records from writeBaseline: only the next head is checked to fit. Empty input
    // returns 0.
    while (at + 12 <= bytes.size()) {
        std::int32_t head[3];
        std::memcpy(head, bytes.data() + at, 12);
        at += 12;
        Node& n = out[count++ % kPackets];
        // at is now past the head: 4 bytes of reference plus 5 (the 0x2C byte and the chunk
        // length) lead to the id, and 4 more to the points.
        std::memcpy(&n.id, bytes.data() + at + 4 + 5, 4);
        std::memcpy(n.points, bytes.data() + at + 4 + 5 + 4, sizeof n.points);
        // head[2] is 109, so the next record starts 12 + 109 = 121 bytes after this one.
        at += head[2];
    }
    return count;
}

void WriteOurs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writeOurs());
}

void WriteBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writeBaseline());
}

void ReadOurs(benchmark::State& state)
{
    const std::string bytes = writeOurs();
    for (auto _ : state)
        benchmark::DoNotOptimize(readOurs(bytes));
}

void ReadBaseline(benchmark::State& state)
{
    const std::string bytes = writeBaseline();
    std::vector<Node> out(kPackets);
    for (auto _ : state)
        benchmark::DoNotOptimize(readBaseline(bytes, out));
}

BENCHMARK(WriteOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / hand-written, %d packets (real time; below 1 is faster)\n", kPackets);
    // "Write" + "Baseline" finds WriteBaseline, so a benchmark function that is renamed needs its
    // new name here too.
    for (const std::string name : {"Write", "Read"})
        vxBench::printRatio(name, reporter.time(name + "Ours"), reporter.time(name + "Baseline"));
    return 0;
}
