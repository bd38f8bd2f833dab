// libFuzzer entry over the mesh packets ("vx.st.mesh" and its parcels): any
// packets must end in a status, never a crash, a hang, an outsized
// allocation or a leak, and the mesh under way must be whole after every
// packet, as whoever takes it in the middle of a file sees it: every array
// the size of its count, every index naming a vertex, the runs of each
// sequence within its points.
//
// Input as ioFuzzPackets.h says. Besides the mesh types, "fuzz.body"
// packets take the current mesh over, as a document model does. The test
// build replays the corpus in tests/data/GeomMeshPackets/corpus.

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Base/PacketFile/fuzz/ioFuzzPackets.h"

#include <vector>

namespace {

using vxGeom::CompactMesh;
using ioFuzz::require;

/// Reads every float of an array, so that the sanitizer sees a short one.
void touch(const float* values, int n)
{
    volatile float sink = 0;
    for (int i = 0; i < n; ++i)
        sink = sink + values[i];
}

void checkIndices(const int* indices, int n, int numVertices)
{
    for (int i = 0; i < n; ++i)
        require(indices[i] >= 0 && indices[i] < numVertices);
}

void checkSequence(const vxGeom::MeshSequence& sequence, int numVertices)
{
    checkIndices(sequence.mPoints.data(), sequence.getNumPoints(), numVertices);
    long long total = 0;
    for (int length : sequence.mLengths) {
        require(length >= 0);
        total += length;
    }
    require(total <= sequence.getNumPoints());
}

void checkMesh(const CompactMesh& mesh)
{
    const int nv = mesh.getNumVertices();
    require((nv == 0) == (mesh.getVerticesRaw() == nullptr));
    touch(mesh.getVerticesRaw(), 3 * nv);
    if (mesh.getNormals())
        touch(mesh.getNormalsRaw(), 3 * nv);
    if (mesh.getUVs())
        touch(&mesh.getUVs()->mU, 2 * nv);
    if (mesh.getSTs())
        touch(&mesh.getSTs()->mU, 2 * nv);
    if (mesh.getColours())
        touch(&mesh.getColours()->mR, 4 * nv);
    const int nt = mesh.getNumTriangles();
    checkIndices(mesh.getTrianglesRaw(), 3 * nt, nv);
    if (mesh.getTriangleNormals())
        touch(&mesh.getTriangleNormals()->mX, 3 * nt);
    for (const vxGeom::MeshSequence* s :
         {&mesh.getTriStrips(), &mesh.getTriFans(), &mesh.getLineStrips(), &mesh.getPolys()})
        checkSequence(*s, nv);
}

class Reader : public vxGeom::packetFile::ReadInterface {
public:
    using ReadInterface::ReadInterface;

    void postPacketRead() override
    {
        if (getMesh())
            checkMesh(*getMesh());
    }
    void body()
    {
        if (getMesh())
            mTaken.push_back(getMesh());
    }
    void finish()
    {
        for (const vx::Reference<CompactMesh>& mesh : mTaken)
            checkMesh(*mesh);
    }

private:
    std::vector<vx::Reference<CompactMesh>> mTaken;
};

void registerTypes(ioPacketRegistry& registry, Reader* reader)
{
    vxGeom::packetFile::registerTypes(&registry, reader);
    registry.supportedType(new ioFuzz::BodyType<Reader>(reader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioFuzz::readInput<Reader>(data, size, registerTypes);
    return 0;
}
