// akSCP::WriteInterface and akSCP::ReadInterface, the "vx.sculpt." packets of
// a sculpt mesh: the mesh, chart, texture and sequence packets, and the
// parcels that carry their arrays in pieces of at most 1,024 elements.
//
// A packet begun inside another is stored before it, so a mesh's file holds,
// per chart, the texture's image packets, the texture, the chart and the
// chart's parcels; then each sequence and its parcels; the mesh packet last.
#pragma once

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

#include <memory>
#include <unordered_map>

class ioPacketRegistry;
class ioWriteContext;

namespace akTXN {
class Manager;
}
namespace vxGeom {
class BoundingBox;
}
namespace vxImage::packetFile {
class ReadInterface;
}
namespace vxUtil {
class BitField;
}

namespace akSCP {

class Chart;
class Mesh;
class Sequence;
class Texture;

class WriteInterface {
public:
    explicit WriteInterface(ioWriteContext& ctx) : mCtx(ctx) {}

    void writeMesh(const Mesh* mesh);
    /// The chart packet, then its parcels.
    void writeChart(const Chart* chart);
    void writeTexture(const Texture* texture);
    /// The sequence packet, then its length parcels, then its point parcels.
    void writeSequence(const Sequence* sequence);
    void writeBitField(const vxUtil::BitField& bits);
    void writeBoundingBox(const float box[6]);

    ioWriteContext& getContext() const { return mCtx; }

private:
    ioWriteContext& mCtx;
};

struct ChartLoad;
struct SequenceLoad;

/// Rebuilds sculpt meshes as their packets arrive. Nothing is sized from a
/// count the file claims: a chart's and a sequence's arrays grow parcel by
/// parcel (each parcel must continue where the last one ended) and enter
/// their objects when the mesh packet takes them, once every count, chart
/// number, vertex index and texel has been checked against what was read.
/// A file that breaks a limit sets status ioContextBadInput with a
/// diagnostic and yields no mesh; objects no mesh took are freed with the
/// reader.
class ReadInterface : public ioClientReadContext {
public:
    ReadInterface(ioReadContext& ctx, akTXN::Manager& manager, vxImage::packetFile::ReadInterface& images);
    ~ReadInterface() override;

    static void registerTypes(ioPacketRegistry& registry, ReadInterface* reader);

    void readMesh();
    void readChart();
    void readTexture();
    void readSequence();
    void readSeqLengthsParcel();
    void readSeqPointsParcel();
    void readVertexParcel();
    void readNormalParcel();
    void readUVParcel();
    void readQuadParcel();
    void readTriangleParcel();
    void readBitField(vxUtil::BitField& bits);
    void readBoundingBox(float box[6]);

    akTXN::Manager& getTxnMgr() const { return mManager; }
    vxImage::packetFile::ReadInterface& getImageReader() const { return mImages; }

    /// Fails the read: status ioContextBadInput, with `what` as diagnostic.
    void fail(const char* what);
    /// The chart, texture or sequence this reader made at the object a
    /// reference resolved to; null for anything else.
    Chart* findChart(const void* object) const;
    Texture* findTexture(const void* object) const;
    /// Marks the texture as a chart's, which frees it from then on.
    void takeTexture(Texture* texture);
    /// Hands the sequence over once: its arrays complete and checked against
    /// the charts. Null (read failed) otherwise.
    std::unique_ptr<Sequence> takeSequence(const void* object, const vx::vector<Chart*>& charts, bool cloneGroups);
    /// Moves a chart's gathered arrays into it; false (read failed) when
    /// incomplete or taken before.
    bool completeChart(Chart& chart);

    vx::vector<vx::Reference<Mesh>> meshes;

private:
    void readChartFloats(int array);
    void readChartCorners(bool triangles);

    vxImage::packetFile::ReadInterface& mImages;
    akTXN::Manager& mManager;
    std::unordered_map<const void*, std::unique_ptr<ChartLoad>> mCharts;
    std::unordered_map<const void*, Texture*> mTextures;
    std::unordered_map<const void*, std::unique_ptr<SequenceLoad>> mSequences;
};

/// Adds the eleven "vx.sculpt." types bound to `reader`; with no reader (a
/// writer's registry) only their names count.
void registerTypes(ioPacketRegistry& registry, ReadInterface* reader);

}  // namespace akSCP
