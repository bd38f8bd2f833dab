#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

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

/// A check that every value is at least 0 and below `limit`.
auto below(int limit)
{
    return [limit](const int* values, int n) {
        return std::all_of(values, values + n, [limit](int v) { return v >= 0 && v < limit; });
    };
}

void resizeSequence(CompactMesh& mesh, int kind, int points, int runs)
{
    switch (kind) {
    case 0:
        mesh.resizeTriStripArrays(points, runs);
        break;
    case 1:
        mesh.resizeTriFanArrays(points, runs);
        break;
    case 2:
        mesh.resizeLineStripArrays(points, runs);
        break;
    default:
        mesh.resizePolyArrays(points, runs);
        break;
    }
}

/// The points and lengths arrays of a sequence kind.
std::pair<int*, int*> sequenceArrays(CompactMesh& mesh, int kind)
{
    switch (kind) {
    case 0:
        return {mesh.getTriStripPoints(), mesh.getTriStripLengths()};
    case 1:
        return {mesh.getTriFanPoints(), mesh.getTriFanLengths()};
    case 2:
        return {mesh.getLineStripPoints(), mesh.getLineStripLengths()};
    default:
        return {mesh.getPolyPoints(), mesh.getPolyLengths()};
    }
}

}  // namespace

/// One array of the mesh under way, gathered parcel by parcel. A parcel may
/// start anywhere up to the end of what has arrived, so the gathered values
/// outgrow the parcels read by one parcel at most, whatever the header
/// claims.
template <class T>
struct MeshParcels {
    int expected = 0;  // elements the header announced; 0: the mesh gets no such array
    int perElement = 1;
    int received = 0;    // elements 0 to received - 1 are in
    bool moved = false;  // handed to the mesh; later parcels are skipped
    std::vector<T> values;

    void announce(int n, int k)
    {
        expected = n;
        perElement = k;
    }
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
        values.resize(static_cast<size_t>(end) * perElement);
        T* at = values.data() + static_cast<size_t>(first) * perElement;
        readValues(ctx, at, count * perElement);
        if (ctx.getStatus() != ioContextOk)
            return false;
        if (!valid(at, count * perElement)) {
            ctx.setError(ioContextBadInput);
            drop();
            return false;
        }
        received = end;
        return true;
    }

    /// Copies the whole array to `to` and lets the gathered values go.
    void moveTo(T* to)
    {
        std::memcpy(to, values.data(), values.size() * sizeof(T));
        values = std::vector<T>();
        moved = true;
    }

    void drop()
    {
        expected = 0;
        values = std::vector<T>();
    }

private:
    static void readValues(ioReadContext& ctx, float* v, int n) { ctx.readFloatArray(v, n); }
    static void readValues(ioReadContext& ctx, int* v, int n) { ctx.readIntArray(v, n); }
};

/// The arrays a mesh header announced, gathered until each is complete.
struct MeshLoad {
    vxLinear::Range2d uvRange;
    MeshParcels<float> vertices, normals, uvs, sts, colours, triNormals;
    MeshParcels<int> triangles;
    MeshParcels<int> points[4], lengths[4];  // per sequence kind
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

    // Nothing is allocated for the counts yet: the arrays grow as parcels arrive.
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
    if (load.vertices.complete()) {
        mesh.resizeVertexArray(load.vertices.expected);
        load.vertices.moveTo(mesh.getVerticesRaw());
    }
    if (mesh.getNumVertices() == 0)
        return;
    if (load.normals.complete()) {
        mesh.allocNormalArray();
        load.normals.moveTo(mesh.getNormalsRaw());
    }
    if (load.uvs.complete()) {
        mesh.allocUVArray();
        load.uvs.moveTo(&mesh.getUVs()->mU);
        mesh.setUVRange(load.uvRange);
    }
    if (load.sts.complete()) {
        mesh.allocSTArray();
        load.sts.moveTo(&mesh.getSTs()->mU);
    }
    if (load.colours.complete()) {
        mesh.allocColourArray();
        load.colours.moveTo(&mesh.getColours()->mR);
    }
    if (load.triangles.complete()) {
        mesh.resizeTriangleArray(load.triangles.expected);
        load.triangles.moveTo(mesh.getTrianglesRaw());
    }
    if (load.triNormals.complete() && mesh.getNumTriangles() != 0) {
        mesh.allocTriangleNormalArray();
        load.triNormals.moveTo(&mesh.getTriangleNormals()->mX);
    }
    for (int kind = 0; kind < 4; ++kind) {
        MeshParcels<int>& points = load.points[kind];
        MeshParcels<int>& lengths = load.lengths[kind];
        if (!points.complete() || !lengths.complete())
            continue;
        resizeSequence(mesh, kind, points.expected, lengths.expected);
        const auto [pointsTo, lengthsTo] = sequenceArrays(mesh, kind);
        points.moveTo(pointsTo);
        lengths.moveTo(lengthsTo);
    }
}

void ReadInterface::readFloatParcel(MeshParcels<float> MeshLoad::*array)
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
    MeshParcels<int>& points = mLoad->points[kind];
    MeshParcels<int>& lengths = mLoad->lengths[kind];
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
