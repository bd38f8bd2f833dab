#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vxGeom::packetFile {

namespace {

constexpr int kMeshParcelSize = 1000;
// The most elements a count may claim: four floats per vertex must still be
// countable in an int.
constexpr int kMaxElements = INT_MAX / 4;

bool validCount(int n)
{
    return n >= 0 && n <= kMaxElements;
}

bool anyValues(const float*, int)
{
    return true;
}

/// A check that every value is at least 0 and below `limit`. Runs of a fixed
/// length without a branch let the compiler test a vector at a time.
auto below(int limit)
{
    return [limit](const int* values, int n) {
        const unsigned bound = static_cast<unsigned>(limit);
        unsigned outside = 0;
        int i = 0;
        for (; i + 16 <= n; i += 16)
            for (int k = 0; k < 16; ++k)
                outside |= static_cast<unsigned>(values[i + k]) >= bound;
        for (; i < n; ++i)
            outside |= static_cast<unsigned>(values[i]) >= bound;
        return outside == 0;
    };
}

}  // namespace

/// One array of the mesh under way, gathered parcel by parcel into the
/// storage the mesh adopts once the array is complete: elements E of the
/// mesh's own array type, each holding values V (a vertex array's floats one
/// by one, a triangle's three ints at once).
///
/// The storage is reserved whole when the bytes left in the file can hold
/// what the header claims (MeshLoad::reserve). Otherwise it grows with the
/// parcels read, doubling but never past the count announced: a parcel may
/// start anywhere up to the end of what has arrived, so the storage stays
/// within twice what the parcels brought, whatever the header claims.
template <class E, class V>
struct MeshParcels {
    static constexpr int kValuesPerUnit = sizeof(E) / sizeof(V);

    int expected = 0;    // elements the header announced; 0: the mesh gets no such array
    int perElement = 1;  // storage units per element
    int received = 0;    // elements 0 to received - 1 are in
    bool moved = false;  // handed to the mesh; later parcels are skipped
    Array<E> values;     // as large as reserved or grown: beyond `received`, undefined

    void announce(int n, int valuesPerElement)
    {
        expected = n;
        perElement = valuesPerElement / kValuesPerUnit;
    }
    std::int64_t claimedBytes() const { return 4 * std::int64_t(expected) * perElement * kValuesPerUnit; }
    void reserve() { values.resize(expected * perElement); }
    bool accepting() const { return expected > 0 && !moved; }
    bool complete() const { return accepting() && received == expected; }

    /// Reads a parcel's first index and count, then its values into place.
    /// Returns false for a parcel skipped or refused (status set): values
    /// that `valid(values, n)` refuses drop the whole array.
    template <class Check>
    bool read(ioReadContext& ctx, Check valid)
    {
        const int first = ctx.readInt();
        const int count = ctx.readInt();
        if (ctx.getStatus() != ioContextOk || !accepting())
            return false;
        if (count < 1 || count > kMeshParcelSize || first < 0 || first > expected - count || first > received) {
            ctx.setError(ioContextBadInput);
            return false;
        }
        const int end = std::max(received, first + count);
        if (values.size() < end * perElement)
            values.resize(std::min(expected, std::max(end, 2 * (values.size() / perElement))) * perElement);
        V* at = reinterpret_cast<V*>(values.data() + static_cast<size_t>(first) * perElement);
        const int n = count * perElement * kValuesPerUnit;
        readValues(ctx, at, n);
        if (ctx.getStatus() != ioContextOk)
            return false;
        if (!valid(at, n)) {
            ctx.setError(ioContextBadInput);
            drop();
            return false;
        }
        received = end;
        return true;
    }

    /// Offers the complete array to `adopt`, which takes the storage, and
    /// skips the array's later parcels either way.
    template <class Adopt>
    void handOver(Adopt adopt)
    {
        adopt(values);
        values.resize(0);
        moved = true;
    }

    void drop()
    {
        expected = 0;
        values.resize(0);
    }

private:
    static void readValues(ioReadContext& ctx, float* v, int n) { ctx.readFloatArray(v, n); }
    static void readValues(ioReadContext& ctx, int* v, int n) { ctx.readIntArray(v, n); }
};

/// The arrays a mesh header announced, gathered until each is complete.
struct MeshLoad {
    vxLinear::Range2d uvRange;
    MeshParcels<float, float> vertices, normals, uvs, sts, colours;
    MeshParcels<MeshTriangle, int> triangles;
    MeshParcels<MeshNormal, float> triNormals;
    MeshParcels<int, int> points[4], lengths[4];  // per sequence kind

    template <class F>
    void forEachArray(F f)
    {
        f(vertices), f(normals), f(uvs), f(sts), f(colours), f(triangles), f(triNormals);
        for (int kind = 0; kind < 4; ++kind)
            f(points[kind]), f(lengths[kind]);
    }

    /// Takes the header at its word, when the bytes left can hold every
    /// value it announced at four bytes a value (no encoding takes fewer
    /// for a value in the binary forms), so that the memory reserved never
    /// exceeds what is left of the file. `bytesLeft` is -1 when unknown.
    void reserve(std::int64_t bytesLeft)
    {
        std::int64_t claimed = 0;
        forEachArray([&](const auto& array) { claimed += array.claimedBytes(); });
        if (bytesLeft >= 0 && claimed <= bytesLeft)
            forEachArray([](auto& array) { array.reserve(); });
    }
};

ReadInterface::ReadInterface(ioReadContext& ctx) : ioClientReadContext(ctx) {}

ReadInterface::~ReadInterface() = default;

CompactMesh* ReadInterface::findMesh(const void* object) const
{
    auto found = object ? mDefinedMeshes.find(object) : mDefinedMeshes.end();
    return found == mDefinedMeshes.end() ? nullptr : found->second.get();
}

void ReadInterface::readMesh()
{
    ioReadContext& ctx = getContext();
    mMesh = nullptr;
    mLoad.reset();

    const int numVertices = ctx.readInt();
    const int numTriangles = ctx.readInt();
    void* renderInfo = nullptr;
    int drawFlags = 0;
    bool normals = false, uvs = false, flatShaded = false, colours = false, triNormals = false, sts = false;
    float uvRange[4] = {};
    int sequenceCounts[8] = {};  // per kind: runs, points

    ctx.nextChunk();
    if (ctx.isValidChunk())
        renderInfo = ctx.readReferenceUsage();
    ctx.nextChunk();
    if (ctx.isValidChunk()) {
        drawFlags = ctx.readInt();
        normals = ctx.readBool();
    }
    ctx.nextChunk();
    if (ctx.isValidChunk()) {
        uvs = ctx.readBool();
        if (uvs)
            ctx.readFloatArray(uvRange, 4);
    }
    ctx.nextChunk();
    if (ctx.isValidChunk())
        flatShaded = ctx.readBool();
    ctx.nextChunk();
    if (ctx.isValidChunk()) {
        ioSubPacketScope sub(ctx);
        colours = ctx.readBool();
        triNormals = ctx.readBool();
        ctx.readIntArray(sequenceCounts, 8);
        ctx.nextChunk();
        if (ctx.isValidChunk())
            sts = ctx.readBool();
    }
    if (ctx.getStatus() != ioContextOk)
        return;

    // Triangles and sequence points need vertices to name.
    bool valid = validCount(numVertices) && validCount(numTriangles) && (numTriangles == 0 || numVertices > 0);
    for (int kind = 0; kind < 4; ++kind) {
        const int runs = sequenceCounts[2 * kind];
        const int points = sequenceCounts[2 * kind + 1];
        valid = valid && validCount(runs) && validCount(points) && (runs == 0 || points == 0 || numVertices > 0);
    }
    if (!valid) {
        ctx.setError(ioContextBadInput);
        return;
    }

    mLoad = std::make_unique<MeshLoad>();
    mLoad->vertices.announce(numVertices, 3);
    mLoad->triangles.announce(numTriangles, 3);
    if (normals)
        mLoad->normals.announce(numVertices, 3);
    if (uvs) {
        mLoad->uvs.announce(numVertices, 2);
        mLoad->uvRange = vxLinear::Range2d(uvRange[0], uvRange[1], uvRange[2], uvRange[3]);
    }
    if (sts)
        mLoad->sts.announce(numVertices, 2);
    if (colours)
        mLoad->colours.announce(numVertices, 4);
    if (triNormals)
        mLoad->triNormals.announce(numTriangles, 3);
    for (int kind = 0; kind < 4; ++kind) {
        const int runs = sequenceCounts[2 * kind];
        const int points = sequenceCounts[2 * kind + 1];
        if (runs >= 1 && points >= 1) {
            mLoad->points[kind].announce(points, 1);
            mLoad->lengths[kind].announce(runs, 1);
        }
    }
    mLoad->reserve(ctx.getStream().bytesLeft());

    mMesh = new CompactMesh;
    if (renderInfo)
        mMesh->setRenderInfo(renderInfo);
    mMesh->setDrawFlags(drawFlags);
    mMesh->setFlatShaded(flatShaded);
    if (ctx.getPacketReference() != 0) {
        ctx.definePacketReference(mMesh.get());
        mDefinedMeshes[mMesh.get()] = mMesh;
    }
}

/// Hands every complete array over to the mesh; all but the vertices wait
/// until the mesh has its vertices.
void ReadInterface::moveCompleteArrays()
{
    MeshLoad& load = *mLoad;
    CompactMesh& mesh = *mMesh;
    auto standard = [&mesh](const vxString::CString& name) {
        return [&mesh, &name](Array<float>& values) { mesh.adoptStandardArray(name, values); };
    };
    if (load.vertices.complete())
        load.vertices.handOver(standard(PointMesh::VerticesName));
    if (mesh.getNumVertices() == 0)
        return;
    if (load.normals.complete())
        load.normals.handOver(standard(PointMesh::NormalsName));
    if (load.uvs.complete()) {
        load.uvs.handOver(standard(PointMesh::UVsName));
        mesh.setUVRange(load.uvRange);
    }
    if (load.sts.complete())
        load.sts.handOver(standard(PointMesh::STsName));
    if (load.colours.complete())
        load.colours.handOver(standard(PointMesh::ColoursName));
    if (load.triangles.complete())
        load.triangles.handOver([&mesh](Array<MeshTriangle>& values) { mesh.adoptTriangles(values); });
    if (load.triNormals.complete() && mesh.getNumTriangles() != 0)
        load.triNormals.handOver([&mesh](Array<MeshNormal>& values) { mesh.adoptTriangleNormals(values); });
    for (int kind = 0; kind < 4; ++kind) {
        MeshParcels<int, int>& points = load.points[kind];
        MeshParcels<int, int>& lengths = load.lengths[kind];
        if (!points.complete() || !lengths.complete())
            continue;
        points.handOver([&](Array<int>& pointValues) {
            lengths.handOver([&](Array<int>& lengthValues) {
                mesh.adoptSequence(CompactMesh::SequenceKind(kind), pointValues, lengthValues);
            });
        });
    }
}

template <class Parcels>
void ReadInterface::readFloatParcel(Parcels MeshLoad::*array)
{
    ioReadContext& ctx = getContext();
    ctx.readReference();
    if (mLoad && ((*mLoad).*array).read(ctx, anyValues))
        moveCompleteArrays();
}

void ReadInterface::readMeshVertices()
{
    readFloatParcel(&MeshLoad::vertices);
}

void ReadInterface::readMeshNormals()
{
    readFloatParcel(&MeshLoad::normals);
}

void ReadInterface::readMeshUVs()
{
    readFloatParcel(&MeshLoad::uvs);
}

void ReadInterface::readMeshSTs()
{
    readFloatParcel(&MeshLoad::sts);
}

void ReadInterface::readMeshColours()
{
    readFloatParcel(&MeshLoad::colours);
}

void ReadInterface::readMeshTriNormals()
{
    readFloatParcel(&MeshLoad::triNormals);
}

void ReadInterface::readMeshTriangles()
{
    ioReadContext& ctx = getContext();
    ctx.readReference();
    if (!mLoad)
        return;
    if (mLoad->triangles.read(ctx, below(mLoad->vertices.expected)))
        moveCompleteArrays();
}

void ReadInterface::readMeshSeqArray()
{
    ioReadContext& ctx = getContext();
    ctx.readReference();
    const int kind = ctx.readInt();
    const int part = ctx.readInt();
    if (!mLoad || kind < 0 || kind > 3 || (part != 0 && part != 1))
        return;
    MeshParcels<int, int>& points = mLoad->points[kind];
    MeshParcels<int, int>& lengths = mLoad->lengths[kind];
    bool read;
    if (part == 0) {
        read = points.read(ctx, below(mLoad->vertices.expected));
    } else {
        const int numPoints = points.expected;
        read = lengths.read(ctx, below(numPoints + 1));
        if (read && lengths.complete()) {
            // The runs together may not claim more points than the sequence holds.
            long long total = 0;
            for (int length : lengths.values)
                total += length;
            if (total > numPoints) {
                ctx.setError(ioContextBadInput);
                lengths.drop();
                return;
            }
        }
    }
    if (read)
        moveCompleteArrays();
}

}  // namespace vxGeom::packetFile
