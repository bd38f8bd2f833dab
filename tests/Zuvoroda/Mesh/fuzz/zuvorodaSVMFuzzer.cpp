// libFuzzer entry over SVM content: any bytes, decoded as a downloaded mesh
// is, must give a mesh or an error, never a crash, a leak or a hang; a
// failed decode leaves no geometry behind.
//
// Input: the file. The test build replays tests/data/ZuvorodaSVM/corpus.

#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ZuvorodaBinaryInputStream stream(std::vector<std::uint8_t>(data, data + size));
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh());
    std::string error;
    if (!mesh->decodeSVM(stream, error) && (!mesh->indices.empty() || !mesh->vertex.empty() || error.empty()))
        std::abort();
    return 0;
}
