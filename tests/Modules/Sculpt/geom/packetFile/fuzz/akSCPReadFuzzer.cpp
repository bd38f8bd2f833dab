// libFuzzer entry over the sculpt packets ("vx.sculpt." and the image
// packets of the chart textures): any packets must end in a status, never a
// crash, a hang, an outsized allocation or a leak, and every mesh the read
// gives must hold what it claims: each chart's arrays their counts, every
// face corner and sequence point a vertex of its chart.
//
// Input as ioFuzzPackets.h says. The test build replays the corpus in
// tests/data/SculptPackets/corpus, which akSculptGeomTests writes when asked
// (see WriteTheFuzzSeedCorpus).

#include "Components/Base/PacketFile/fuzz/ioFuzzPackets.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

namespace {

using ioFuzz::require;

// The manager and the image reader must exist before the sculpt reader that
// refers to them.
struct ReaderParts {
    explicit ReaderParts(ioReadContext& ctx) : images(ctx) { manager.enable(false); }

    akTXN::Manager manager;
    vxImage::packetFile::ReadInterface images;
};

void checkChart(const akSCP::Chart& chart)
{
    require(chart.mNumVertices >= 0 && chart.mNumVertices <= 65536);
    volatile float sink = 0;
    for (int v = 0; v < chart.mNumVertices; ++v)
        sink = sink + chart.mVertexData[v].mX + chart.mNormalData[v].mX;
    for (const akSCP::UV& uv : chart.mUVs)
        sink = sink + uv.mU;
    for (const akSCP::Triangle& t : chart.mTriangles)
        for (akSCP::LocalIndex corner : t.mV)
            require(corner < chart.mNumVertices);
    for (const akSCP::Quad& q : chart.mQuads)
        for (akSCP::LocalIndex corner : q.mV)
            require(corner < chart.mNumVertices);
}

class Reader : private ReaderParts, public akSCP::ReadInterface {
public:
    explicit Reader(ioReadContext& ctx) : ReaderParts(ctx), akSCP::ReadInterface(ctx, manager, images) {}

    vxImage::packetFile::ReadInterface* imageReader() { return &images; }

    void finish()
    {
        for (const vx::Reference<akSCP::Mesh>& mesh : meshes)
            for (int c = 0; c < mesh->mNumCharts; ++c)
                checkChart(*mesh->mCharts[c]);
        meshes.clear();
    }
};

void registerTypes(ioPacketRegistry& registry, Reader* reader)
{
    vxImage::packetFile::registerTypes(&registry, reader ? reader->imageReader() : nullptr);
    akSCP::registerTypes(registry, reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioFuzz::readInput<Reader>(data, size, registerTypes);
    return 0;
}
