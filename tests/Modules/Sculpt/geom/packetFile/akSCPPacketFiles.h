// Whole sculpt packet files in memory, as the sculpt packets' tests and the
// tests that keep a baked figure write and read them.
#pragma once

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace scptest {

/// The image and sculpt packet types; for reading, through the readers'
/// places, which are filled once the read context exists.
class SculptPacketTypes : public ioPacketRegistry {
public:
    SculptPacketTypes(vxImage::packetFile::ReadInterface** images, akSCP::ReadInterface** sculpt)
        : ioPacketRegistry(images != nullptr), mImages(images), mSculpt(sculpt)
    {
    }
    void registerAllTypes() override
    {
        vxImage::packetFile::registerTypes(this, mImages ? *mImages : nullptr);
        akSCP::registerTypes(*this, mSculpt ? *mSculpt : nullptr);
    }

private:
    vxImage::packetFile::ReadInterface** mImages;
    akSCP::ReadInterface** mSculpt;
};

/// The file that `body` writes in `method`.
inline std::string writeSculptFile(const std::function<void(akSCP::WriteInterface&)>& body, ioWriteMethod method)
{
    vxOS::MemoryIOStream stream(4096, nullptr);
    SculptPacketTypes types(nullptr, nullptr);
    stream.openForWrite();
    ioBufferedStreamOutput out;
    out.openIOStream(&stream);
    std::unique_ptr<ioWriteContext> ctx(ioWriteContextAlloc(out, method, &types));
    ctx->startFile();
    akSCP::WriteInterface writer(*ctx);
    body(writer);
    ctx->endFile();
    EXPECT_EQ(ctx->getStatus(), ioContextOk);
    ctx.reset();
    out.close();
    stream.close();
    std::string bytes;
    for (const auto& block : stream.getBlocks())
        bytes.append(block->getData(), block->getSize());
    return bytes;
}

/// Reads `bytes` on `manager`; the meshes read go to `meshes`.
inline ioContextStatus readSculptFile(const std::string& bytes, akTXN::Manager& manager,
                                      vx::vector<vx::Reference<akSCP::Mesh>>& meshes)
{
    vxOS::MemoryIOStream stream(4096, nullptr);
    stream.setBlocks(bytes.data(), bytes.size());
    stream.openForRead();
    vxImage::packetFile::ReadInterface* images = nullptr;
    akSCP::ReadInterface* sculpt = nullptr;
    SculptPacketTypes types(&images, &sculpt);
    ioBufferedStreamInput in;
    in.openIOStream(&stream);
    std::unique_ptr<ioReadContext> ctx(ioReadContextAlloc(in, &types));
    if (!ctx)
        return ioContextError;
    vxImage::packetFile::ReadInterface imageReader(*ctx);
    akSCP::ReadInterface reader(*ctx, manager, imageReader);
    images = &imageReader;
    sculpt = &reader;
    ctx->readFile(reader);
    meshes = reader.meshes;
    return ctx->getStatus();
}

}  // namespace scptest
