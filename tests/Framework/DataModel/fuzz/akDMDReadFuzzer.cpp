// libFuzzer entry over the document model's reading: any bytes, read as a
// packet file in whichever encoding its text header names, with the types a
// project file registers for a document (cameras, histories, meshes, images,
// materials and their records), on a manager that records nothing (as a
// project is restored) and with the render values rebuilt after the read,
// must end in a status, never a crash, a leak, a hang or an outsized
// allocation. A document the read gives is destroyed, as its reader would.
//
// Input: the packet file, from its text header on (no project header and no
// filters). The test build replays tests/data/Document/corpus.

#include "../akDMDTestSession.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioPacketFileSetMessageHook([](const char*) {});
    {
        akDMDTest::Services services;
        services.txn.enable(false);
        akDMDTest::PacketFiles files(services);
        files.read(data, size);
    }
    ioPacketFileSetMessageHook(nullptr);
    return 0;
}
