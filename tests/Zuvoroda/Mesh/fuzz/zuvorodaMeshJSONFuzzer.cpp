// libFuzzer entry over a script's answer: any text, taken as the mesh's new
// geometry, is refused or gives triangles whose corners are all vertices.
//
// Input: the text. The test build replays tests/data/ZuvorodaMeshJSON/corpus.

#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh());
    if (!mesh->fromJSON(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    if (mesh->indices.size() != 3 * std::size_t(mesh->face_count) ||
        mesh->vertex.size() != 3 * std::size_t(mesh->vertex_count) || mesh->matIndex.size() != mesh->face_count)
        std::abort();
    for (std::uint32_t corner : mesh->indices)
        if (corner >= mesh->vertex_count)
            std::abort();
    return 0;
}
