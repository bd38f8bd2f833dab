// The packet types through which half-edge meshes are read from files.
//
// Every value goes through the context's typed readers, so it is encoded as
// the file's method says. "ref" is a reference id (0: none); each record
// packet defines its own id as the new record, and the header packet its id
// as the new mesh.
//
//   "vx.geom.topomesh"
//     ref first vertex, ref last vertex, ref first face, ref last face,
//     ref first half-edge, ref last half-edge,
//     int32 vertex count, int32 face count, int32 half-edge count
//   "vx.geom.topomesh.vertex"
//     ref mesh (defined earlier), double x, double y, double z,
//     ref leaving half-edge, ref next vertex, ref previous vertex
//   "vx.geom.topomesh.edge"
//     ref mesh, ref origin, ref next, ref previous, ref twin, ref face,
//     ref next half-edge of the mesh, ref previous half-edge of the mesh
//   "vx.geom.topomesh.face"
//     ref mesh, ref half-edge, ref next face, ref previous face
//
// Links may name records that come later in the file, so they are kept as
// ids until the header's counts of records have all arrived. Then every id
// has to name a record of the right kind of the same mesh, and the links
// have to form lists and faces that walks can follow without leaving the
// records: the three lists run from their first to their last record through
// every record once, each half-edge has an origin, a face and next and
// previous half-edges that point back at it, a twin is mutual and runs the
// other way, and a face's half-edge belongs to it. Anything else, a record
// beyond the counts, or a record for no mesh under way ends the read with
// ioContextBadInput and leaves the mesh empty.
#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshImpl.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshLoad.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace vxGeom {

namespace {

using TopoMeshTypedefs::EntityType;

// A reference in a record packet is only a number: before treating what it
// names as a mesh, the reader makes sure it is one that is being read.
std::mutex gLoadingLock;
std::unordered_set<const void*> gLoading;

void badInput(ioReadContext& ctx)
{
    ctx.setError(ioContextBadInput);
}

template <class T>
bool resolve(const TopoMeshLoad& load, int id, EntityType entity, T*& out)
{
    out = nullptr;
    if (id == 0)
        return true;
    const auto found = load.mDefinitions.find(id);
    if (found == load.mDefinitions.end() || found->second.mEntity != entity)
        return false;
    out = static_cast<T*>(found->second.mRecord);
    return true;
}

/// Whether the list from `first` holds `count` records, each once, ending at
/// `last`. A record's previous link has to name the record before it, which
/// also rules out any cycle.
template <class T, T* T::*Next, T* T::*Prev>
bool listValid(T* first, T* last, int count)
{
    T* previous = nullptr;
    T* node = first;
    for (int i = 0; i < count; ++i) {
        if (!node || node->*Prev != previous)
            return false;
        previous = node;
        node = node->*Next;
    }
    return node == nullptr && previous == last;
}

bool edgeValid(const TopoMeshEdgeData* e)
{
    if (!e->mOrigin || !e->mNext || !e->mPrev || !e->mFace)
        return false;
    if (e->mNext->mPrev != e || e->mPrev->mNext != e || e->mNext->mFace != e->mFace)
        return false;
    const TopoMeshEdgeData* twin = e->mTwin;
    return !twin || (twin != e && twin->mTwin == e && twin->mOrigin == e->mNext->mOrigin);
}

/// Resolves every link of the loaded records and checks the result; fills
/// `data` with the list ends and counts when the records make a mesh.
bool linkRecords(const TopoMeshLoad& load, TopoMeshImplData& data)
{
    using namespace TopoMeshTypedefs;
    for (const TopoMeshLoad::Record& r : load.mRecords[Vertex]) {
        auto* v = static_cast<TopoMeshVertexData*>(r.mRecord);
        if (!resolve(load, r.mLinks[0], Edge, v->mEdge) || !resolve(load, r.mLinks[1], Vertex, v->mNext) ||
            !resolve(load, r.mLinks[2], Vertex, v->mPrev))
            return false;
    }
    for (const TopoMeshLoad::Record& r : load.mRecords[Edge]) {
        auto* e = static_cast<TopoMeshEdgeData*>(r.mRecord);
        if (!resolve(load, r.mLinks[0], Vertex, e->mOrigin) || !resolve(load, r.mLinks[1], Edge, e->mNext) ||
            !resolve(load, r.mLinks[2], Edge, e->mPrev) || !resolve(load, r.mLinks[3], Edge, e->mTwin) ||
            !resolve(load, r.mLinks[4], Face, e->mFace) || !resolve(load, r.mLinks[5], Edge, e->mMeshNext) ||
            !resolve(load, r.mLinks[6], Edge, e->mMeshPrev))
            return false;
    }
    for (const TopoMeshLoad::Record& r : load.mRecords[Face]) {
        auto* f = static_cast<TopoMeshFaceData*>(r.mRecord);
        if (!resolve(load, r.mLinks[0], Edge, f->mEdge) || !resolve(load, r.mLinks[1], Face, f->mNext) ||
            !resolve(load, r.mLinks[2], Face, f->mPrev))
            return false;
    }
    TopoMeshImplData d;
    const int* ends = load.mListEnds;
    if (!resolve(load, ends[0], Vertex, d.mFirstVertex) || !resolve(load, ends[1], Vertex, d.mLastVertex) ||
        !resolve(load, ends[2], Face, d.mFirstFace) || !resolve(load, ends[3], Face, d.mLastFace) ||
        !resolve(load, ends[4], Edge, d.mFirstEdge) || !resolve(load, ends[5], Edge, d.mLastEdge))
        return false;
    d.mNumVertices = load.mCounts[Vertex];
    d.mNumEdges = load.mCounts[Edge];
    d.mNumFaces = load.mCounts[Face];

    if (!listValid<TopoMeshVertexData, &TopoMeshVertexData::mNext, &TopoMeshVertexData::mPrev>(
            d.mFirstVertex, d.mLastVertex, d.mNumVertices) ||
        !listValid<TopoMeshEdgeData, &TopoMeshEdgeData::mMeshNext, &TopoMeshEdgeData::mMeshPrev>(
            d.mFirstEdge, d.mLastEdge, d.mNumEdges) ||
        !listValid<TopoMeshFaceData, &TopoMeshFaceData::mNext, &TopoMeshFaceData::mPrev>(d.mFirstFace, d.mLastFace,
                                                                                         d.mNumFaces))
        return false;
    for (const TopoMeshLoad::Record& r : load.mRecords[Vertex]) {
        const auto* v = static_cast<const TopoMeshVertexData*>(r.mRecord);
        if (v->mEdge && v->mEdge->mOrigin != v)
            return false;
    }
    for (const TopoMeshLoad::Record& r : load.mRecords[Edge])
        if (!edgeValid(static_cast<const TopoMeshEdgeData*>(r.mRecord)))
            return false;
    for (const TopoMeshLoad::Record& r : load.mRecords[Face]) {
        const auto* f = static_cast<const TopoMeshFaceData*>(r.mRecord);
        if (!f->mEdge || f->mEdge->mFace != f)
            return false;
    }
    data = d;
    return true;
}

/// Once every counted record is in, links them and shows them in the mesh.
void finishIfComplete(ioReadContext& ctx, TopoMesh& mesh)
{
    TopoMeshImpl& impl = mesh.getImpl();
    for (int kind = 0; kind < 3; ++kind)
        if (int(impl.mLoad->mRecords[kind].size()) < impl.mLoad->mCounts[kind])
            return;
    // From here on the mesh takes no more records, whatever the outcome.
    const std::unique_ptr<TopoMeshLoad> load = std::move(impl.mLoad);
    if (!linkRecords(*load, impl.mData))
        badInput(ctx);
}

/// Returns the mesh made, null when the header makes none. Nothing is
/// allocated for the counts: records come one per packet.
TopoMesh* readMesh(ioReadContext& ctx)
{
    int ends[6];
    for (int& id : ends)
        id = ctx.readReference();
    const int numVertices = ctx.readInt();
    const int numFaces = ctx.readInt();
    const int numEdges = ctx.readInt();
    if (ctx.getStatus() != ioContextOk)
        return nullptr;
    if (numVertices < 0 || numFaces < 0 || numEdges < 0) {
        badInput(ctx);
        return nullptr;
    }
    // Without an id of its own nothing could name the mesh, neither its
    // records nor its owner.
    if (ctx.getPacketReference() == 0)
        return nullptr;
    TopoMesh* mesh = new TopoMesh;
    auto load = std::make_unique<TopoMeshLoad>(mesh);
    std::copy(std::begin(ends), std::end(ends), load->mListEnds);
    load->mCounts[TopoMeshTypedefs::Vertex] = numVertices;
    load->mCounts[TopoMeshTypedefs::Edge] = numEdges;
    load->mCounts[TopoMeshTypedefs::Face] = numFaces;
    mesh->getImpl().mLoad = std::move(load);
    ctx.definePacketReference(mesh);
    finishIfComplete(ctx, *mesh);
    return mesh;
}

template <EntityType kEntity, int kNumLinks>
void readRecord(ioReadContext& ctx)
{
    TopoMesh* mesh = TopoMeshLoad::loadingMesh(ctx.readReferenceUsage());
    double point[3] = {};
    if constexpr (kEntity == TopoMeshTypedefs::Vertex)
        for (double& c : point)
            c = ctx.readDouble();
    TopoMeshLoad::Record record = {};
    for (int i = 0; i < kNumLinks; ++i)
        record.mLinks[i] = ctx.readReference();
    if (ctx.getStatus() != ioContextOk)
        return;
    if (!mesh) {
        badInput(ctx);
        return;
    }
    TopoMeshImpl& impl = mesh->getImpl();
    TopoMeshLoad& load = *impl.mLoad;
    if (int(load.mRecords[kEntity].size()) >= load.mCounts[kEntity]) {
        badInput(ctx);
        return;
    }
    record.mRecord = impl.allocRecord(kEntity);
    if constexpr (kEntity == TopoMeshTypedefs::Vertex) {
        auto* v = static_cast<TopoMeshVertexData*>(record.mRecord);
        *v = TopoMeshVertexData{{point[0], point[1], point[2]}, nullptr, nullptr, nullptr};
    } else if constexpr (kEntity == TopoMeshTypedefs::Edge) {
        *static_cast<TopoMeshEdgeData*>(record.mRecord) = TopoMeshEdgeData{};
    } else {
        *static_cast<TopoMeshFaceData*>(record.mRecord) = TopoMeshFaceData{};
    }
    load.mRecords[kEntity].push_back(record);
    const int id = ctx.getPacketReference();
    if (id != 0) {
        if (!load.mDefinitions.emplace(id, TopoMeshLoad::Definition{kEntity, record.mRecord}).second) {
            badInput(ctx);
            return;
        }
        ctx.definePacketReference(record.mRecord);
    }
    finishIfComplete(ctx, *mesh);
}

/// The header's packet type. It holds every mesh it made until the registry
/// that owns it goes, so a mesh that nobody took over is freed with it.
class TopoMeshHeaderPacket : public ioPacketType {
public:
    TopoMeshHeaderPacket() : ioPacketType("vx.geom.topomesh") {}
    void read(ioClientReadContext& client) override
    {
        if (TopoMesh* mesh = readMesh(client.getContext()))
            mMeshes.push_back(mesh);
    }

private:
    vx::vector<vx::Reference<TopoMesh>> mMeshes;
};

/// A record packet type; its read function is handed the read context.
class TopoMeshPacket : public ioPacketType {
public:
    TopoMeshPacket(const char* name, void (*read)(ioReadContext&)) : ioPacketType(name), mRead(read) {}
    void read(ioClientReadContext& client) override { mRead(client.getContext()); }

private:
    void (*mRead)(ioReadContext&);
};

}  // namespace

TopoMeshLoad::TopoMeshLoad(const TopoMesh* mesh) : mMesh(mesh)
{
    const std::lock_guard<std::mutex> lock(gLoadingLock);
    gLoading.insert(mesh);
}

TopoMeshLoad::~TopoMeshLoad()
{
    const std::lock_guard<std::mutex> lock(gLoadingLock);
    gLoading.erase(mMesh);
}

TopoMesh* TopoMeshLoad::loadingMesh(void* object)
{
    const std::lock_guard<std::mutex> lock(gLoadingLock);
    return object && gLoading.count(object) ? static_cast<TopoMesh*>(object) : nullptr;
}

void TopoMesh::registerTypes(ioPacketRegistry& registry)
{
    using namespace TopoMeshTypedefs;
    struct Binding {
        const char* name;
        void (*read)(ioReadContext&);
    };
    auto* header = new TopoMeshHeaderPacket;
    if (!registry.supportedType(header))
        delete header;
    static const Binding kBindings[] = {
        {"vx.geom.topomesh.vertex", readRecord<Vertex, 3>},
        {"vx.geom.topomesh.edge", readRecord<Edge, 7>},
        {"vx.geom.topomesh.face", readRecord<Face, 3>},
    };
    for (const Binding& binding : kBindings) {
        auto* type = new TopoMeshPacket(binding.name, binding.read);
        if (!registry.supportedType(type))
            delete type;
    }
}

}  // namespace vxGeom
