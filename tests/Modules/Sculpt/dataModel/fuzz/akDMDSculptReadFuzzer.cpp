// libFuzzer entry over the reading of sculpt objects: any bytes, read as a
// packet file in whichever encoding its text header names, with the types a
// project file registers for a document and those of the sculpt module, on a
// manager that records nothing (as a project is restored). A document the
// read gives is destroyed, as its reader would.
//
// Input: the packet file, from its text header on. The test build replays
// tests/data/SculptObject/corpus.

#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Framework/DataModel/akDMDTestSession.h"
#include "Modules/Sculpt/dataModel/akDMDSculptInitialize.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioPacketFileSetMessageHook([](const char*) {});
    {
        akDMDTest::Services services;
        services.txn.enable(false);
        akDMD::initializeSculpt();
        akDMD::initializeSculptPacketFile();
        akDMD::RegisterClassesMsg registration(services.classes);
        services.broadcaster.broadcast(registration);
        akDMDTest::PacketFiles files(services);
        files.read(data, size);
    }
    ioPacketFileSetMessageHook(nullptr);
    return 0;
}
