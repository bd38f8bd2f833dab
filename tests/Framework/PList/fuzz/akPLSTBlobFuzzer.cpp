// libFuzzer entry over property-list blobs: any bytes, read as a blob in
// whichever packet-file encoding its text header names, must give a tree or
// a failure, never a crash, a leak, a hang or an outsized allocation. A tree
// read is walked whole, as its user would.
//
// Input: the blob. The test build replays tests/data/PList/corpus.

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Framework/PList/akPLSTBlob.h"
#include "Framework/PList/akPLSTView.h"

#include <cstdint>

namespace {

// Visits every node, shared ones as often as they occur, as a walker would.
size_t countNodes(const akPLST::ConstItemRef& item)
{
    size_t count = 1;
    if (auto array = akPLST::asArray(item))
        for (const akPLST::ConstItemRef child : array->array())
            count += child ? countNodes(child) : 0;
    else if (auto dictionary = akPLST::asDictionary(item))
        for (const auto& entry : dictionary->dictionary())
            count += entry.second ? countNodes(entry.second) : 0;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioPacketFileSetMessageHook([](const char*) {});
    vxOS::MemoryIOStream stream(4096, nullptr);
    stream.setBlocks(data, size);
    stream.openForRead();
    akPLST::ItemRef item;
    if (akPLST::read(stream, item) && item)
        countNodes(item);
    ioPacketFileSetMessageHook(nullptr);
    return 0;
}
