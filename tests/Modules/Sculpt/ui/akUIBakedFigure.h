// The starting figure's bake, made once per build of a test executable: it
// is the slowest step of the sculpt tools' tests, and every case that asks
// for it gets the same mesh. The first bake is kept as its sculpt packets,
// in memory and in a file beside the executable that its other processes
// (shards, the run under ES 2.0) read while it is newer than the
// executable; each case reads its own copy, as a reopened project does.
#pragma once

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sculptbake {

/// The mesh of `bytes`, made `manager`'s as the bake hands its mesh over.
inline vx::Reference<akSCP::Mesh> readMesh(const std::string& bytes, akTXN::Manager& manager)
{
    // Read on a manager that records nothing, as the bake builds its mesh.
    akTXN::Manager scratch;
    scratch.enable(false);
    vx::vector<vx::Reference<akSCP::Mesh>> meshes;
    EXPECT_EQ(scptest::readSculptFile(bytes, scratch, meshes), ioContextOk);
    if (meshes.size() != 1)
        return nullptr;
    akSCP::adoptMesh(manager, *meshes[0]);
    return meshes[0];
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
            baked = scptest::writeSculptFile([&](akSCP::WriteInterface& w) { w.writeMesh(mesh.get()); }, ioWriteBinary);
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
