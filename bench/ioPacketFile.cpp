// A binary packet file written to disk and read back, against fwrite and
// fread of the very same bytes: 1e6 floats in 1,000 packets, once as one
// array call per packet (the bulk path) and once with one call per value,
// and 1e5 small packets (an int, a float and a short text each). Prints our
// time over the raw file calls' time. The goal is at most 2 for whole
// arrays, the path project files take for their meshes (as for saving and
// opening a project, bench/akDMDProject.cpp); a value or a small packet at a
// time pays a call and a check per value that the raw calls do not. The raw
// read decodes nothing, so the read ratios also show the cost of decoding.

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/String/vxStringIString.h"

#include <benchmark/benchmark.h>

#include "vxBenchRatio.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times three kinds of packet content, each through the packet writer and reader and through plain
// stdio calls. A Workload pairs a label with a function that fills a write context;
// writePacketFile puts the start and end of the file around it, and the raw benchmarks call it
// too, untimed, to make the bytes they copy. Reading goes through ReadRegistry, whose packet types
// decode what the write functions produced, so writer and reader must agree on name, value order
// and count. A workload's index in kWorkloads ties benchmark arguments, labels and the final table
// together.
constexpr int kFloatPackets = 1000;
constexpr int kFloatsPerPacket = 1000;
constexpr int kSmallPackets = 100000;

std::string tempPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    path += '/';
    path += name;
    return path;
}

class Names : public vxRTB::FunctionArg<ioSimplePacketRegistry&> {
public:
    void call(ioSimplePacketRegistry& registry) override
    {
        // These names must match the ones given to startPacket below and to the packet types'
        // constructors.
        registry.add("arrays");
        registry.add("floats");
        registry.add("small");
    }
};

float floatValue(int packet, int i)
{
    // Packet 2, index 3 gives 2003 * 0.25 = 500.75. The largest, 999999 * 0.25, is still exact in
    // a float, so no two values coincide.
    return float(packet * kFloatsPerPacket + i) * 0.25f;
}

void writeFloatArrays(ioWriteContext& w)
{
    std::vector<float> values(kFloatsPerPacket);
    for (int p = 0; p < kFloatPackets; ++p) {
        // The array is refilled for each packet inside the timed call, so our time includes making
        // the values, which rawWrite gets ready-made.
        for (int i = 0; i < kFloatsPerPacket; ++i)
            values[i] = floatValue(p, i);
        w.startPacket("arrays", nullptr);
        w.startChunk();
        w.writeFloatArray(values.data(), kFloatsPerPacket);
        w.endPacket();
    }
}

void writeFloats(ioWriteContext& w)
{
    for (int p = 0; p < kFloatPackets; ++p) {
        w.startPacket("floats", nullptr);
        w.startChunk();
        for (int i = 0; i < kFloatsPerPacket; ++i)
            w.writeFloat(floatValue(p, i));
        w.endPacket();
    }
}

void writeSmall(ioWriteContext& w)
{
    for (int p = 0; p < kSmallPackets; ++p) {
        w.startPacket("small", nullptr);
        w.startChunk();
        w.writeInt(p);
        w.writeFloat(float(p) * 0.5f);
        w.writeCString("node");
        w.endPacket();
    }
}

bool writePacketFile(const std::string& path, const std::function<void(ioWriteContext&)>& body)
{
    ioSimplePacketRegistry registry(false);
    registry.registrationSignal().addCallback(new Names);
    ioBufferedStreamOutput out;
    out.openFile(vxString::IString(path.c_str(), vxString::UTF8));
    std::unique_ptr<ioWriteContext> w(ioWriteContextAlloc(out, ioWriteBinary, &registry));
    w->startFile();
    body(*w);
    w->endFile();
    // The context's status is taken while the context exists; it is then released before the
    // stream it writes to is closed.
    const bool ok = w->getStatus() == ioContextOk;
    w.reset();
    out.close();
    // Asked after the close, so a failure that closing leaves in the stream's status counts too.
    return ok && out.getStatus() == ioBufferedStream::streamOk;
}

// Readers that decode every value, so that reading costs what a client pays.
class FloatsType : public ioPacketType {
public:
    FloatsType() : ioPacketType("floats") {}
    void read(ioClientReadContext& client) override
    {
        ioReadContext& r = client.getContext();
        r.nextChunk();
        for (int i = 0; i < kFloatsPerPacket; ++i)
            sum += r.readFloat();
    }
    double sum = 0;
};

class ArraysType : public ioPacketType {
public:
    ArraysType() : ioPacketType("arrays") {}
    void read(ioClientReadContext& client) override
    {
        ioReadContext& r = client.getContext();
        r.nextChunk();
        r.readFloatArray(values.data(), kFloatsPerPacket);
        // One element is enough to use the result; adding up all of them would add a loop to the
        // bulk path's time.
        sum += values[kFloatsPerPacket - 1];
    }
    // With braces instead of parentheses, the vector would hold one element of value 1000. It
    // serves all packets of a read without being allocated again.
    std::vector<float> values = std::vector<float>(kFloatsPerPacket);
    double sum = 0;
};

class SmallType : public ioPacketType {
public:
    SmallType() : ioPacketType("small") {}
    void read(ioClientReadContext& client) override
    {
        ioReadContext& r = client.getContext();
        r.nextChunk();
        // Reads in the order writeSmall writes. Packet 2 adds 2, then 1.0, then the first
        // character of "node", 110 in ASCII: 113 in all.
        sum += r.readInt();
        sum += r.readFloat();
        sum += r.readCString()[0];
    }
    double sum = 0;
};

class ReadRegistry : public ioPacketRegistry {
public:
    ReadRegistry() : ioPacketRegistry(true) {}
    void registerAllTypes() override
    {
        supportedType(new ArraysType);
        supportedType(new FloatsType);
        supportedType(new SmallType);
    }
};

// Opens, decodes and closes the whole file on each call, building a new registry too, so all of
// that is in the time ReadOurs measures.
int readPacketFile(const std::string& path)
{
    ReadRegistry registry;
    ioBufferedStreamInput in;
    in.openFile(vxString::IString(path.c_str(), vxString::UTF8));
    std::unique_ptr<ioReadContext> r(ioReadContextAlloc(in, &registry));
    if (!r)
        return -1;
    ioClientReadContext client(*r);
    r->readFile(client);
    const int status = r->getStatus();
    r.reset();
    in.close();
    return status;
}

std::string fileBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        size_t n;
        // A short block is appended by its true length, and a count of 0 ends the loop; a file
        // that cannot be opened gives an empty string.
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            bytes.append(block, n);
        std::fclose(f);
    }
    return bytes;
}

void rawWrite(const std::string& path, const std::string& bytes)
{
    // The mode empties an existing file, so each iteration writes the whole content anew.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

size_t rawRead(const std::string& path, std::vector<char>& into)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    const size_t n = std::fread(into.data(), 1, into.size(), f);
    std::fclose(f);
    return n;
}

struct Workload {
    const char* name;
    std::function<void(ioWriteContext&)> body;
};

const Workload kWorkloads[] = {
    {"FloatArrays", writeFloatArrays}, {"FloatValues", writeFloats}, {"SmallPackets", writeSmall}};
// Must equal the number of entries in kWorkloads: it bounds both the benchmark arguments and
// main's loop.
constexpr int kWorkloadCount = 3;

void WriteOurs(benchmark::State& state)
{
    const Workload& work = kWorkloads[state.range(0)];
    const std::string path = tempPath("plasmor-bench-ours.pf");
    for (auto _ : state)
        if (!writePacketFile(path, work.body))
            state.SkipWithError("write failed");
    std::remove(path.c_str());
    state.SetLabel(work.name);
}

void WriteRaw(benchmark::State& state)
{
    const Workload& work = kWorkloads[state.range(0)];
    const std::string path = tempPath("plasmor-bench-raw.pf");
    // Done once, untimed: the packet writer makes the file and its bytes are kept in memory, so
    // the loop times one fwrite of them.
    writePacketFile(path, work.body);
    const std::string bytes = fileBytes(path);
    for (auto _ : state)
        rawWrite(path, bytes);
    std::remove(path.c_str());
    state.SetLabel(work.name);
}

void ReadOurs(benchmark::State& state)
{
    const Workload& work = kWorkloads[state.range(0)];
    const std::string path = tempPath("plasmor-bench-ours.pf");
    writePacketFile(path, work.body);
    for (auto _ : state)
        if (readPacketFile(path) != ioContextOk)
            state.SkipWithError("read failed");
    std::remove(path.c_str());
    state.SetLabel(work.name);
}

void ReadRaw(benchmark::State& state)
{
    const Workload& work = kWorkloads[state.range(0)];
    const std::string path = tempPath("plasmor-bench-raw.pf");
    writePacketFile(path, work.body);
    // Sized from a first untimed read, since rawRead asks for as many bytes as the buffer holds;
    // the loop then allocates nothing for it.
    std::vector<char> into(fileBytes(path).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRead(path, into));
    std::remove(path.c_str());
    state.SetLabel(work.name);
}

// DenseRange includes both ends: 0 to 2 registers WriteOurs/0, WriteOurs/1 and WriteOurs/2.
BENCHMARK(WriteOurs)->DenseRange(0, kWorkloadCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRaw)->DenseRange(0, kWorkloadCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOurs)->DenseRange(0, kWorkloadCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRaw)->DenseRange(0, kWorkloadCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npacket file / raw fwrite or fread (goal for whole arrays: at most 2)\n");
    for (const std::string op : {"Write", "Read"})
        for (int work = 0; work < kWorkloadCount; ++work) {
            // Rebuilds the registered name: "Write" + "Ours" + "/1" finds the time of WriteOurs/1,
            // the FloatValues workload.
            const std::string n = "/" + std::to_string(work);
            vxBench::printRatio(op + " " + kWorkloads[work].name, reporter.time(op + "Ours" + n),
                                reporter.time(op + "Raw" + n));
        }
    return 0;
}
