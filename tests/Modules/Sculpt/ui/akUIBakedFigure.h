// The starting figure's bake, made once per build of a test executable: it
// is the slowest step of the sculpt tools' tests, and every case that asks
// for it gets the same mesh. The first bake is kept as its sculpt packets,
// in memory and in a file beside the executable that its other processes
// (shards, the run under ES 2.0) read while it is newer than the
// executable; each case reads its own copy, as a reopened project does.
#pragma once

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace sculptbake {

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

inline std::string writeMesh(const akSCP::Mesh& mesh)
{
    vxOS::MemoryIOStream stream(1 << 20, nullptr);
    SculptPacketTypes types(nullptr, nullptr);
    stream.openForWrite();
    ioBufferedStreamOutput out;
    out.openIOStream(&stream);
    std::unique_ptr<ioWriteContext> ctx(ioWriteContextAlloc(out, ioWriteBinary, &types));
    ctx->startFile();
    akSCP::WriteInterface(*ctx).writeMesh(&mesh);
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

/// The mesh of `bytes`, made `manager`'s as the bake hands its mesh over.
inline vx::Reference<akSCP::Mesh> readMesh(const std::string& bytes, akTXN::Manager& manager)
{
    vxOS::MemoryIOStream stream(1 << 20, nullptr);
    stream.setBlocks(bytes.data(), bytes.size());
    stream.openForRead();
    ioBufferedStreamInput in;
    in.openIOStream(&stream);
    vxImage::packetFile::ReadInterface* images = nullptr;
    akSCP::ReadInterface* sculpt = nullptr;
    SculptPacketTypes types(&images, &sculpt);
    std::unique_ptr<ioReadContext> ctx(ioReadContextAlloc(in, &types));
    EXPECT_TRUE(ctx);
    if (!ctx)
        return nullptr;
    // Read on a manager that records nothing, as the bake builds its mesh.
    akTXN::Manager scratch;
    scratch.enable(false);
    vxImage::packetFile::ReadInterface imageReader(*ctx);
    akSCP::ReadInterface reader(*ctx, scratch, imageReader);
    images = &imageReader;
    sculpt = &reader;
    ctx->readFile(reader);
    EXPECT_EQ(ctx->getStatus(), ioContextOk);
    if (ctx->getStatus() != ioContextOk || reader.meshes.size() != 1)
        return nullptr;
    vx::Reference<akSCP::Mesh> mesh = reader.meshes[0];
    akSCP::adoptMesh(manager, *mesh);
    return mesh;
}

/// The bake kept beside this executable by an earlier process, or empty.
inline std::string keptBake(const std::filesystem::path& kept, const std::filesystem::path& executable)
{
    struct stat bake {};
    struct stat built {};
    if (::stat(kept.c_str(), &bake) != 0 || ::stat(executable.c_str(), &built) != 0 ||
        bake.st_mtim.tv_sec < built.st_mtim.tv_sec)
        return {};
    std::ifstream in(kept, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The starting figure `skeleton` holds, baked as the application bakes it
/// and made `manager`'s; after the first bake, a copy of it. Inside a call
/// that may read the document.
inline vx::Reference<akSCP::Mesh> bakedStartingFigure(const akDMD::Skeleton& skeleton, akTXN::Manager& manager)
{
    static std::string baked;
    if (!baked.empty())
        return readMesh(baked, manager);
    // Processes that start together wait for the first one's bake.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path kept = executable.string() + ".figure";
    const int lock = ::open((kept.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    baked = keptBake(kept, executable);
    vx::Reference<akSCP::Mesh> mesh;
    if (!baked.empty()) {
        mesh = readMesh(baked, manager);
    } else {
        akDMA::ImpToSculptMesh bake;
        vxUtil::Progress progress;
        testing::internal::CaptureStdout();
        const bool done = bake.run(*vxOS::AppOutput::getInstance(), skeleton, progress);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(done);
        mesh = bake.takeMesh(manager);
        if (mesh) {
            baked = writeMesh(*mesh);
            const std::filesystem::path part = kept.string() + ".part";
            std::ofstream(part, std::ios::binary) << baked;
            std::filesystem::rename(part, kept);
        }
    }
    if (lock >= 0)
        ::close(lock);
    return mesh;
}

}  // namespace sculptbake
