#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"

#include <algorithm>
#include <climits>
#include <new>

namespace vxGeom::packetFile {

namespace {

constexpr int kParcelSize = 1000;
// The most elements a count may claim: four floats per vertex must still be
// countable in an int.
constexpr int kMaxElements = INT_MAX / 4;

struct SequenceArrays {
    int* points;
    int numPoints;
    int* lengths;
    int numRuns;
};

SequenceArrays sequenceArrays(CompactMesh& mesh, int kind)
{
    switch (kind) {
    case 0:
        return {mesh.getTriStripPoints(), mesh.getNumTriStripPoints(), mesh.getTriStripLengths(),
                mesh.getNumTriStrips()};
    case 1:
        return {mesh.getTriFanPoints(), mesh.getNumTriFanPoints(), mesh.getTriFanLengths(), mesh.getNumTriFans()};
    case 2:
        return {mesh.getLineStripPoints(), mesh.getNumLineStripPoints(), mesh.getLineStripLengths(),
                mesh.getNumLineStrips()};
    default:
        return {mesh.getPolyPoints(), mesh.getNumPolyPoints(), mesh.getPolyLengths(), mesh.getNumPolys()};
    }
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

bool validCount(int n)
{
    return n >= 0 && n <= kMaxElements;
}

/// True when every index names one of the mesh's vertices.
bool indicesValid(const int* indices, int n, int numVertices)
{
    return std::all_of(indices, indices + n, [numVertices](int v) { return v >= 0 && v < numVertices; });
}

}  // namespace

ReadInterface::ReadInterface(ioReadContext& ctx) : ioClientReadContext(ctx) {}

void ReadInterface::readMesh()
{
    ioReadContext& ctx = getContext();
    mMesh = nullptr;
    std::fill(std::begin(mLengthsRead), std::end(mLengthsRead), 0);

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
        ctx.startSubPacket();
        colours = ctx.readBool();
        triNormals = ctx.readBool();
        ctx.readIntArray(sequenceCounts, 8);
        ctx.nextChunk();
        if (ctx.isValidChunk())
            sts = ctx.readBool();
        ctx.endSubPacket();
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

    // Unreferenced until whoever resolves the header's definition takes it.
    CompactMesh* mesh = new CompactMesh;
    try {
        // Index arrays start zeroed, so a parcel missing from a damaged file
        // leaves indices that still name a vertex and lengths that fit.
        mesh->resizeVertexArray(numVertices);
        if (numTriangles != 0) {
            mesh->resizeTriangleArray(numTriangles);
            std::fill_n(mesh->getTrianglesRaw(), 3 * numTriangles, 0);
        }
        if (normals)
            mesh->allocNormalArray();
        if (uvs) {
            mesh->allocUVArray();
            mesh->setUVRange(vxLinear::Range2d(uvRange[0], uvRange[1], uvRange[2], uvRange[3]));
        }
        if (sts)
            mesh->allocSTArray();
        if (colours)
            mesh->allocColourArray();
        if (triNormals)
            mesh->allocTriangleNormalArray();
        for (int kind = 0; kind < 4; ++kind) {
            const int runs = sequenceCounts[2 * kind];
            const int points = sequenceCounts[2 * kind + 1];
            if (runs < 1 || points < 1)
                continue;
            resizeSequence(*mesh, kind, points, runs);
            const SequenceArrays arrays = sequenceArrays(*mesh, kind);
            std::fill_n(arrays.points, points, 0);
            std::fill_n(arrays.lengths, runs, 0);
        }
    } catch (const std::bad_alloc&) {
        delete mesh;
        ctx.setError(ioContextBadInput);
        return;
    }
    if (renderInfo)
        mesh->setRenderInfo(renderInfo);
    mesh->setDrawFlags(drawFlags);
    mesh->setFlatShaded(flatShaded);

    if (ctx.getPacketReference() != 0)
        ctx.definePacketReference(mesh);
    mMesh = mesh;
}

bool ReadInterface::readParcelRange(int arraySize, int& first, int& count)
{
    ioReadContext& ctx = getContext();
    first = ctx.readInt();
    count = ctx.readInt();
    if (ctx.getStatus() != ioContextOk)
        return false;
    if (count < 1 || count > kParcelSize || first < 0 || first > arraySize - count) {
        ctx.setError(ioContextBadInput);
        return false;
    }
    return true;
}

void ReadInterface::readFloatParcel(float* array, int arraySize, int perElement)
{
    ioReadContext& ctx = getContext();
    ctx.readReference();
    if (!mMesh || !array)
        return;
    int first, count;
    if (readParcelRange(arraySize, first, count))
        ctx.readFloatArray(array + first * perElement, count * perElement);
}

void ReadInterface::readMeshVertices()
{
    readFloatParcel(mMesh ? mMesh->getVerticesRaw() : nullptr, mMesh ? mMesh->getNumVertices() : 0, 3);
}

void ReadInterface::readMeshNormals()
{
    readFloatParcel(mMesh ? mMesh->getNormalsRaw() : nullptr, mMesh ? mMesh->getNumVertices() : 0, 3);
}

void ReadInterface::readMeshUVs()
{
    MeshUV* uvs = mMesh ? mMesh->getUVs() : nullptr;
    readFloatParcel(uvs ? &uvs->mU : nullptr, mMesh ? mMesh->getNumVertices() : 0, 2);
}

void ReadInterface::readMeshSTs()
{
    MeshUV* sts = mMesh ? mMesh->getSTs() : nullptr;
    readFloatParcel(sts ? &sts->mU : nullptr, mMesh ? mMesh->getNumVertices() : 0, 2);
}

void ReadInterface::readMeshColours()
{
    MeshColour* colours = mMesh ? mMesh->getColours() : nullptr;
    readFloatParcel(colours ? &colours->mR : nullptr, mMesh ? mMesh->getNumVertices() : 0, 4);
}

void ReadInterface::readMeshTriNormals()
{
    MeshNormal* normals = mMesh ? mMesh->getTriangleNormals() : nullptr;
    readFloatParcel(normals ? &normals->mX : nullptr, mMesh ? mMesh->getNumTriangles() : 0, 3);
}

void ReadInterface::readMeshTriangles()
{
    ioReadContext& ctx = getContext();
    ctx.readReference();
    int* triangles = mMesh ? mMesh->getTrianglesRaw() : nullptr;
    if (!triangles)
        return;
    int first, count;
    if (!readParcelRange(mMesh->getNumTriangles(), first, count))
        return;
    int indices[3 * kParcelSize];
    ctx.readIntArray(indices, 3 * count);
    if (ctx.getStatus() != ioContextOk)
        return;
    if (!indicesValid(indices, 3 * count, mMesh->getNumVertices())) {
        ctx.setError(ioContextBadInput);
        return;
    }
    std::copy(indices, indices + 3 * count, triangles + 3 * first);
}

void ReadInterface::readMeshSeqArray()
{
    ioReadContext& ctx = getContext();
    ctx.readReference();
    const int kind = ctx.readInt();
    const int part = ctx.readInt();
    if (!mMesh || kind < 0 || kind > 3 || (part != 0 && part != 1))
        return;
    const SequenceArrays arrays = sequenceArrays(*mMesh, kind);
    int* target = part == 0 ? arrays.points : arrays.lengths;
    if (!target)
        return;
    int first, count;
    if (!readParcelRange(part == 0 ? arrays.numPoints : arrays.numRuns, first, count))
        return;
    int values[kParcelSize];
    ctx.readIntArray(values, count);
    if (ctx.getStatus() != ioContextOk)
        return;
    bool valid;
    if (part == 0) {
        valid = indicesValid(values, count, mMesh->getNumVertices());
    } else {
        // The runs together may not claim more points than the sequence holds.
        long long total = mLengthsRead[kind];
        valid = true;
        for (int i = 0; i < count && valid; ++i) {
            total += values[i];
            valid = values[i] >= 0 && total <= arrays.numPoints;
        }
        if (valid)
            mLengthsRead[kind] = static_cast<int>(total);
    }
    if (!valid) {
        ctx.setError(ioContextBadInput);
        return;
    }
    std::copy(values, values + count, target + first);
}

}  // namespace vxGeom::packetFile
