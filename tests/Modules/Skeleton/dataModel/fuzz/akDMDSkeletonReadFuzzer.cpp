// libFuzzer entry over the skeleton's reading: any bytes, read as a packet
// file in whichever encoding its text header names, with the types a project
// file registers for a document and the skeleton's packet types, and a class
// that makes skeleton objects, must end in a status, never a crash, a leak,
// a hang or an outsized allocation. A document the read gives is destroyed,
// as its reader would.
//
// Input: the packet file, from its text header on. The test build replays
// tests/data/SkeletonPackets/corpus, which akSkeletonTests writes when asked
// (see WriteTheFuzzSeedCorpus).

#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonTestSession.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioPacketFileSetMessageHook([](const char*) {});
    {
        akDMDTest::Services services;
        services.txn.enable(false);
        akDMDTest::SkeletonClass::install(services);
        akDMDTest::PacketFiles files(services);
        files.read(data, size);
    }
    ioPacketFileSetMessageHook(nullptr);
    return 0;
}
