// libFuzzer entry over the reading of skeleton objects: any bytes, read as a
// packet file in whichever encoding its text header names, with the types a
// project file registers for a document and those of the skeleton and
// implicit modules, on a manager that records nothing (as a project is
// restored). The body's tessellation meshes once the file is read, so a
// file must neither crash nor leak nor make that mesh take unbounded time
// or memory. A document the read gives is destroyed, as its reader would.
//
// Input: the packet file, from its text header on. The test build replays
// tests/data/ImpSkeleton/corpus.

#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Framework/DataModel/akDMDTestSession.h"
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonInitialize.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioPacketFileSetMessageHook([](const char*) {});
    {
        akDMDTest::Services services;
        services.txn.enable(false);
        akDMD::initializeImplicit();
        akDMD::initializeImpPacketFile();
        akDMD::initializeSkelPacketFile();
        akDMD::RegisterClassesMsg registration(services.classes);
        services.broadcaster.broadcast(registration);
        akDMDTest::PacketFiles files(services);
        files.read(data, size);
    }
    ioPacketFileSetMessageHook(nullptr);
    return 0;
}
