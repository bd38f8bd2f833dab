/*
 * Writes a compact mesh to a packet stream as one header packet followed by packets of array data,
 * each holding at most kParcelSize elements. writeMesh first settles whether the two kinds of
 * normals go out, and the same two flags fill the header and guard the array packets, so both
 * agree. MeshWriter carries the context, the mesh and the reference mode through the array
 * packets, which all repeat the mesh reference ahead of their data. The header must come first,
 * then vertices, triangles, the optional attributes and last the strips, fans, line strips and
 * polygons.
 */
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"

#include <algorithm>
#include <vector>

namespace vxGeom::packetFile {

namespace {

// Counts elements, not single values: 2500 vertices go out as packets of 1000, 1000 and 500, and a
// full one carries 3000 floats.
constexpr int kParcelSize = 1000;

// Keeps references to the context and the mesh, so both must outlive the writer.
class MeshWriter {
public:
    MeshWriter(ioWriteContext& ctx, const CompactMesh& mesh, bool defineReference)
        : mCtx(ctx), mMesh(mesh), mDefine(defineReference)
    {
    }

    /// Elements first to first + n - 1, from `values` (which holds just them).
    template <class T>
    void writeParcel(const char* type, int first, int n, const T* values, int perElement)
    {
        // The field order is part of the format: reference, first element, element count, values.
        // The counts are in elements, while the array length is n * perElement.
        mCtx.startPacket(type, nullptr);
        writeReference();
        mCtx.writeInt(first);
        mCtx.writeInt(n);
        writeValues(values, n * perElement);
        mCtx.endPacket();
    }

    template <class T>
    void writeParcels(const char* type, const T* values, int count, int perElement)
    {
        // A count of zero writes no packet at all. The pointer advances in values, so first = 1000
        // with three values per element skips 3000.
        for (int first = 0; first < count; first += kParcelSize)
            writeParcel(type, first, std::min(count - first, kParcelSize), values + first * perElement, perElement);
    }

    // Sends a set of runs as two arrays under one kind number: part 0 holds the points of all runs
    // end to end, part 1 the length of each run.
    void writeSequence(int kind, const int* points, int numPoints, const int* lengths, int numRuns)
    {
        writeSequencePart(kind, 0, points, numPoints);
        writeSequencePart(kind, 1, lengths, numRuns);
    }

private:
    // Must follow the same choice as writeHeader, which passes the mesh address to startPacket
    // only when mDefine is set; otherwise a zero reference is written here.
    void writeReference()
    {
        if (mDefine)
            mCtx.writeReference(&mMesh, false);
        else
            mCtx.writeReference(0, false);
    }

    // The two overloads let the writeParcel template pick the float or int array call from its
    // element type.
    void writeValues(const float* values, int n) { mCtx.writeFloatArray(values, n); }
    void writeValues(const int* values, int n) { mCtx.writeIntArray(values, n); }

    void writeSequencePart(int kind, int part, const int* values, int count)
    {
        // Cuts by array index and not by run, so a long run may span two packets. The index starts
        // again at 0 for each part.
        for (int first = 0; first < count; first += kParcelSize) {
            const int n = std::min(count - first, kParcelSize);
            mCtx.startPacket("vx.st.mesh.seqarray", nullptr);
            writeReference();
            mCtx.writeInt(kind);
            mCtx.writeInt(part);
            mCtx.writeInt(first);
            mCtx.writeInt(n);
            mCtx.writeIntArray(values + first, n);
            mCtx.endPacket();
        }
    }

    ioWriteContext& mCtx;
    const CompactMesh& mMesh;
    bool mDefine;
};

// The two normals flags are passed in because a mesh can hold normals that are not written; asking
// the mesh here would announce packets that never follow.
void writeHeader(ioWriteContext& ctx, const CompactMesh& mesh, bool defineReference, bool normalsWritten,
                 bool triNormalsWritten)
{
    ctx.startPacket("vx.st.mesh", defineReference ? &mesh : nullptr);
    ctx.writeInt(mesh.getNumVertices());
    ctx.writeInt(mesh.getNumTriangles());

    ctx.startChunk();
    ctx.writeReference(mesh.getRenderInfo(), false);

    ctx.startChunk();
    ctx.writeInt(mesh.getDrawFlags());
    ctx.writeBool(normalsWritten);

    ctx.startChunk();
    const bool uvs = mesh.getUVs() != nullptr;
    ctx.writeBool(uvs);
    if (uvs) {
        // The range goes out as minimum u, minimum v, maximum u, maximum v, narrowed to float, and
        // is left out entirely when the flag before it is false.
        const vxLinear::Range2d range = mesh.getUVRange();
        const float corners[4] = {static_cast<float>(range.mMin[0]), static_cast<float>(range.mMin[1]),
                                  static_cast<float>(range.mMax[0]), static_cast<float>(range.mMax[1])};
        ctx.writeFloatArray(corners, 4);
    }

    ctx.startChunk();
    ctx.writeBool(mesh.getFlatShaded());

    ctx.startChunk();
    {
        // The scope object is destroyed at the closing brace, so the nested packet ends before
        // endPacket closes the outer one.
        ioSubPacketScope sub(ctx);
        ctx.writeBool(mesh.getColours() != nullptr);
        ctx.writeBool(triNormalsWritten);
        // Pairs of run count and point count, in the same order as the kind numbers 0 to 3 that
        // writeMesh gives to writeSequence.
        const int counts[8] = {mesh.getNumTriStrips(),    mesh.getNumTriStripPoints(), mesh.getNumTriFans(),
                               mesh.getNumTriFanPoints(), mesh.getNumLineStrips(),     mesh.getNumLineStripPoints(),
                               mesh.getNumPolys(),        mesh.getNumPolyPoints()};
        ctx.writeIntArray(counts, 8);
        ctx.startChunk();
        ctx.writeBool(mesh.getSTs() != nullptr);
    }

    ctx.endPacket();
}

}  // namespace

// A null mesh writes nothing. The scale applies to the vertex positions alone; normals and texture
// coordinates go out as stored.
void writeMesh(ioWriteContext& ctx, const CompactMesh* mesh, double scale, bool defineReference)
{
    if (!mesh)
        return;
    const int numVertices = mesh->getNumVertices();
    const int numTriangles = mesh->getNumTriangles();
    // Normals marked as computed are left out of the stream, and the header flag then says so.
    const bool normalsWritten = mesh->getNormals() && !mesh->getNormalsComputed();
    const bool triNormalsWritten = mesh->getTriangleNormals() && !mesh->getTriNormalsComputed();
    writeHeader(ctx, *mesh, defineReference, normalsWritten, triNormalsWritten);

    MeshWriter writer(ctx, *mesh, defineReference);
    const float* positions = mesh->getVerticesRaw();
    if (scale == 1.0 || !positions) {
        writer.writeParcels("vx.st.mesh.vertices", positions, numVertices, 3);
    } else {
        // One parcel at a time, so a large mesh needs no scaled copy.
        const float factor = static_cast<float>(scale);
        // Sized for the largest parcel and reused: with 2500 vertices it holds 3000 floats, and
        // the last parcel fills and sends just the first 1500.
        std::vector<float> scaled(3 * std::min(numVertices, kParcelSize));
        for (int first = 0; first < numVertices; first += kParcelSize) {
            const int n = std::min(numVertices - first, kParcelSize);
            for (int i = 0; i < 3 * n; ++i)
                scaled[i] = positions[3 * first + i] * factor;
            writer.writeParcel("vx.st.mesh.vertices", first, n, scaled.data(), 3);
        }
    }
    writer.writeParcels("vx.st.mesh.triangles", mesh->getTrianglesRaw(), numTriangles, 3);
    if (normalsWritten)
        writer.writeParcels("vx.st.mesh.normals", mesh->getNormalsRaw(), numVertices, 3);
    // Passing the address of the first member treats the array as flat floats, so each element
    // must be exactly two adjacent floats. The STs, colours and triangle normals below rely on the
    // same layout with 2, 4 and 3.
    if (mesh->getUVs())
        writer.writeParcels("vx.st.mesh.uvs", &mesh->getUVs()->mU, numVertices, 2);
    if (mesh->getSTs())
        writer.writeParcels("vx.st.mesh.sts", &mesh->getSTs()->mU, numVertices, 2);
    if (mesh->getColours())
        writer.writeParcels("vx.st.mesh.colours", &mesh->getColours()->mR, numVertices, 4);
    // These are one per triangle, so the count is numTriangles, unlike the per-vertex arrays
    // above.
    if (triNormalsWritten)
        writer.writeParcels("vx.st.mesh.trinormals", &mesh->getTriangleNormals()->mX, numTriangles, 3);

    // The first argument is the kind stored in the packets: 0 triangle strips, 1 triangle fans, 2
    // line strips, 3 polygons. Renumbering them would change the meaning of existing streams.
    if (mesh->getNumTriStrips() > 0)
        writer.writeSequence(0, mesh->getTriStripPoints(), mesh->getNumTriStripPoints(), mesh->getTriStripLengths(),
                             mesh->getNumTriStrips());
    if (mesh->getNumTriFans() > 0)
        writer.writeSequence(1, mesh->getTriFanPoints(), mesh->getNumTriFanPoints(), mesh->getTriFanLengths(),
                             mesh->getNumTriFans());
    if (mesh->getNumLineStrips() > 0)
        writer.writeSequence(2, mesh->getLineStripPoints(), mesh->getNumLineStripPoints(), mesh->getLineStripLengths(),
                             mesh->getNumLineStrips());
    if (mesh->getNumPolys() > 0)
        writer.writeSequence(3, mesh->getPolyPoints(), mesh->getNumPolyPoints(), mesh->getPolyLengths(),
                             mesh->getNumPolys());
}

}  // namespace vxGeom::packetFile
