// libFuzzer entry over the half-edge mesh packets ("vx.geom.topomesh" and
// its vertex, half-edge and face records): any packets must end in a
// status, never a crash, a hang, an outsized allocation or a leak, and every
// mesh read must be one that walks can follow: its lists hold their counts,
// the walks around each vertex and each face stay on the mesh's records and
// end.
//
// Input as ioFuzzPackets.h says. Besides the half-edge types, "fuzz.body"
// packets take over the mesh a reference names, as its owner would. The test
// build replays the corpus in tests/data/GeomTopoMeshPackets/corpus.

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioPacketFileBuffer.h"
#include "Components/Base/PacketFile/ioReferenceMap.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Base/PacketFile/fuzz/ioFuzzPackets.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

using namespace vxGeom;
using ioFuzz::require;

/// Walks everything a mesh's user may walk, checking that it stays on the
/// mesh's records (the sanitizer sees any other address) and ends.
void walk(const TopoMesh& mesh)
{
    const int numEdges = mesh.numEdges();
    int count = 0;
    for (TopoMeshVertexData* v = mesh.firstVertex().mData; v; v = v->mNext) {
        require(++count <= mesh.numVertices());
        for (bool fromBoundary : {false, true}) {
            int steps = 0;
            for (TopoMeshEdgeVertexIterator it(v, fromBoundary, numEdges); it.valid(); it.next()) {
                require(it.get()->mOrigin == v);
                require(++steps <= numEdges + 1);
            }
        }
        TopoMeshEdge in, out;
        TopoMeshBoundaryIterator::getPrevNextEdges(v, in, out, numEdges);
        require((!in || !in->mTwin) && (!out || !out->mTwin));
    }
    require(count == mesh.numVertices());
    count = 0;
    for (TopoMeshEdgeData* e = mesh.firstEdge().mData; e; e = e->mMeshNext) {
        require(++count <= numEdges);
        require(e->destination() && e->mFace->mEdge);
    }
    require(count == numEdges);
    count = 0;
    for (TopoMeshFaceData* f = mesh.firstFace().mData; f; f = f->mNext) {
        require(++count <= mesh.numFaces());
        int sides = 0;
        TopoMeshEdgeData* e = f->mEdge;
        do {
            require(e->mFace == f && ++sides <= numEdges);
            e = e->mNext;
        } while (e != f->mEdge);
    }
    require(count == mesh.numFaces());
}

class Reader : public ioClientReadContext {
public:
    using ioClientReadContext::ioClientReadContext;

    /// Notes each mesh a header makes: the header's packet type keeps it
    /// alive until the registry goes, so its address names nothing else.
    void postPacketRead() override
    {
        ioReadContext& ctx = getContext();
        const ioPacketType* type = ctx.currentPacket()->getType();
        const int id = ctx.getPacketReference();
        if (ctx.getStatus() == ioContextOk && id != 0 && std::strcmp(type->getName(), "vx.geom.topomesh") == 0 &&
            ctx.getReferenceMap().isReferenceDefined(id))
            mMeshes.insert(ctx.getReferenceMap().getReferenceDefinition(id));
    }
    void body()
    {
        void* object = getContext().readReferenceUsage();
        if (mMeshes.count(object))
            mTaken.push_back(static_cast<TopoMesh*>(object));
    }
    void finish()
    {
        for (const void* mesh : mMeshes)
            walk(*static_cast<const TopoMesh*>(mesh));
    }

private:
    std::unordered_set<const void*> mMeshes;
    std::vector<vx::Reference<TopoMesh>> mTaken;
};

void registerTypes(ioPacketRegistry& registry, Reader* reader)
{
    TopoMesh::registerTypes(registry);
    registry.supportedType(new ioFuzz::BodyType<Reader>(reader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioFuzz::readInput<Reader>(data, size, registerTypes);
    return 0;
}
