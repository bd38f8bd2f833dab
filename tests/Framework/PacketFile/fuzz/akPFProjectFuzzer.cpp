// libFuzzer entry over a whole project file: any bytes, read as the raw
// header, the filters its flags name and the packet file below them, with
// the framework's persistent classes registered, must end in a failure or a
// read, never a crash, a leak, a hang or an outsized allocation. The
// header's metadata is decoded too, as a project browser would.
//
// Input: the file from its first byte. The test build replays
// tests/data/ProjectFile/corpus.

#include "../../History/fuzz/akHSTFuzzSession.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFProjectIO.h"
#include "Framework/PacketFile/akPFReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    akHSTFuzz::Session session(data, size);
    akPF::Header header;
    akPF::Reader reader;
    akPF::read(session.in(), header, session.txn(), reader);
    header.getMetadata();
    return 0;
}
