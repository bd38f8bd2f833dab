/*
 * Writes a mesh as nested packets, the counterpart of the reader's methods. Mesh::writePF drives
 * the work: it opens the mesh packet and calls back into the WriteInterface for its charts and
 * sequences, and a chart does the same for its texture. Large arrays go out after their owner's
 * packet as parcels that name the owner by reference. The order and types of the fields must stay
 * in step with the readPF methods, which read them back one by one.
 */
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

#include <algorithm>

namespace akSCP {

namespace {

// The reader refuses parcels above its own limit, so this must not exceed it.
constexpr int kParcelSize = 1024;

// Overloads that let writeParcels choose the array call from the element type.
void writeValues(ioWriteContext& ctx, const float* values, int n)
{
    ctx.writeFloatArray(values, n);
}

void writeValues(ioWriteContext& ctx, const std::uint16_t* values, int n)
{
    ctx.writeUShortArray(values, n);
}

void writeValues(ioWriteContext& ctx, const std::int32_t* values, int n)
{
    ctx.writeIntArray(values, n);
}

/// Parcels of `count` flat elements of `owner`'s array, 1,024 at a time.
template <class T>
void writeParcels(ioWriteContext& ctx, const char* type, const void* owner, const T* values, int count)
{
    // An array of 2,500 elements gives offsets 0, 1024 and 2048 with 1024, 1024 and 452 elements.
    // An empty array writes no parcel, which the reader counts as complete.
    for (int offset = 0; offset < count; offset += kParcelSize) {
        const int n = std::min(count - offset, kParcelSize);
        // Started without an object, as no other packet refers to a parcel.
        ctx.startPacket(type, nullptr);
        ctx.writeReference(owner, false);
        ctx.writeInt(offset);
        ctx.writeInt(n);
        writeValues(ctx, values + offset, n);
        ctx.endPacket();
    }
}

}  // namespace

void WriteInterface::writeMesh(const Mesh* mesh)
{
    mesh->writePF(*this);
}

// The chart packet has to be finished first: the reader looks up the chart when a parcel arrives
// and takes the array lengths from it.
void WriteInterface::writeChart(const Chart* chart)
{
    chart->writePF(*this);
    const int nv = chart->mNumVertices;
    // Taking the address of element 0 needs at least one element.
    if (nv > 0) {
        // Treats the structs as one run of floats, so they must be packed without padding. The
        // counts are in floats: 100 vertices give 300 for positions, 300 for normals and 200 for
        // UVs.
        writeParcels(mCtx, "vx.sculpt.vertexParcel", chart, &chart->mVertexData[0].mX, 3 * nv);
        writeParcels(mCtx, "vx.sculpt.normalParcel", chart, &chart->mNormalData[0].mX, 3 * nv);
        writeParcels(mCtx, "vx.sculpt.uvParcel", chart, &chart->mUVs[0].mU, 2 * nv);
    }
    if (chart->mNumElements > 0) {
        if (chart->mElementType == Chart::kTriangles)
            writeParcels(mCtx, "vx.sculpt.triangleParcel", chart, &chart->mTriangles[0].mV[0], 3 * chart->mNumElements);
        else
            writeParcels(mCtx, "vx.sculpt.quadParcel", chart, &chart->mQuads[0].mV[0], 4 * chart->mNumElements);
    }
}

void WriteInterface::writeTexture(const Texture* texture)
{
    texture->writePF(*this);
}

// The counts go first, because the reader checks the parcels against them.
void WriteInterface::writeSequence(const Sequence* sequence)
{
    mCtx.startPacket("vx.sculpt.sequence", sequence);
    mCtx.writeInt(sequence->getNumRuns());
    mCtx.writeInt(sequence->getNumPoints());
    mCtx.writeInt(sequence->mChartStarts.size());
    mCtx.writeIntArray(sequence->mChartStarts.data(), sequence->mChartStarts.size());
    mCtx.endPacket();
    writeParcels(mCtx, "vx.sculpt.seqLengthsParcel", sequence, sequence->mLengths.data(), sequence->getNumRuns());
    // Points do not go through writeParcels: each is written as a pair of unsigned shorts inside a
    // sub-packet, with offset and count in points and not in shorts.
    const GlobalIndex* points = sequence->mPoints.data();
    for (int offset = 0; offset < sequence->getNumPoints(); offset += kParcelSize) {
        const int n = std::min(sequence->getNumPoints() - offset, kParcelSize);
        mCtx.startPacket("vx.sculpt.seqPointsParcel", nullptr);
        mCtx.writeReference(sequence, false);
        mCtx.writeInt(offset);
        mCtx.writeInt(n);
        {
            ioSubPacketScope sub(mCtx);
            for (int i = offset; i < offset + n; ++i) {
                mCtx.writeUShort(points[i].mChart);
                mCtx.writeUShort(points[i].mLocal);
            }
        }
        mCtx.endPacket();
    }
}

void WriteInterface::writeBitField(const vxUtil::BitField& bits)
{
    ioSubPacketScope sub(mCtx);
    mCtx.writeInt(bits.size());
    for (int i = 0; i < bits.size(); ++i)
        mCtx.writeBool(bits.getBit(i));
}

void WriteInterface::writeBoundingBox(const float box[6])
{
    ioSubPacketScope sub(mCtx);
    mCtx.writeFloatArray(box, 6);
}

// Charts are written in list order, and the reader requires the chart at place c to carry index c.
void Mesh::writePF(WriteInterface& writer) const
{
    ioWriteContext& ctx = writer.getContext();
    ctx.startPacket("vx.sculpt.mesh", this);
    {
        ioSubPacketScope sub(ctx);
        ctx.writeInt(mNumCharts);
        for (const Chart* chart : mCharts) {
            ctx.writeReference(chart, false);
            writer.writeChart(chart);
        }
        // Both sequences and their parcels are written before the mesh refers to them, so they are
        // whole when the reader takes them.
        writer.writeSequence(mAdjacency.get());
        writer.writeSequence(mCloneGroups.get());
        ctx.writeReference(mAdjacency.get(), false);
        ctx.writeReference(mCloneGroups.get(), false);
    }
    ctx.endPacket();
}

// The fields before startChunk form the first chunk, the element type and what follows the second.
// The reader asks for the next chunk at the same place, so a field moved across that line would be
// misread.
void Chart::writePF(WriteInterface& writer) const
{
    ioWriteContext& ctx = writer.getContext();
    ctx.startPacket("vx.sculpt.chart", this);
    {
        ioSubPacketScope sub(ctx);
        ctx.writeInt(mIndex);
        ctx.writeInt(mNumVertices);
        ctx.writeUShort(mNumSuperVertices);
        ctx.writeUShort(mNumBoundary);
        {
            ioSubPacketScope inner(ctx);
            ctx.writeInt(mSuperEdgeLengths.size());
            for (std::int32_t length : mSuperEdgeLengths)
                ctx.writeInt(length);
        }
        writer.writeBitField(mGlobalBoundaryBits);
        if (mTexture)
            writer.writeTexture(mTexture);
        ctx.writeReference(mTexture, false);
        ctx.startChunk();
        ctx.writeInt(mElementType);
        ctx.writeInt(mNumElements);
        writer.writeBoundingBox(mBBox);
    }
    ctx.endPacket();
}

void Texture::writePF(WriteInterface& writer) const
{
    ioWriteContext& ctx = writer.getContext();
    ctx.startPacket("vx.sculpt.texture", this);
    {
        ioSubPacketScope sub(ctx);
        vxImage::packetFile::writeImage(ctx, mImage.mImage.get());
        ctx.writeReference(mImage.mImage.get(), false);
        // Takes two floats from the first member's address, as the reader does. The bool fills a
        // place in the format; the reader ignores its value.
        for (const float* pair : {&mUVScale.mX, &mUVOffset.mX}) {
            ioSubPacketScope inner(ctx);
            ctx.writeFloatArray(pair, 2);
            ctx.writeBool(true);
        }
        {
            ioSubPacketScope inner(ctx);
            ctx.writeInt(mClones.size());
            for (const PixelClone& clone : mClones) {
                ctx.writeInt(clone.mPixel);
                ctx.writeUShort(clone.mTarget.mChart);
                ctx.writeInt(clone.mTarget.mPixel);
            }
        }
        // Seeds have a chunk of their own after the clones. Both lists are written, and a reader
        // that finds seeds here drops the clones. The seeds must be in rising pixel order, or the
        // reader refuses the texture.
        ctx.startChunk();
        {
            ioSubPacketScope inner(ctx);
            ctx.writeInt(mSeeds.size());
            for (const texImpl::PixelCloneSeed& seed : mSeeds) {
                ctx.writeInt(seed.mPixel);
                ctx.writeUShort(seed.mSource.mChart);
                ctx.writeInt(seed.mSource.mPixel);
            }
        }
    }
    ctx.endPacket();
}

}  // namespace akSCP
