// vxGeom::packetFile, the packet form of compact meshes and cameras inside a
// packet file (a project file in particular).
//
// Integers are int32, floats 32-bit, each written through the context's typed
// writers and so encoded as the file's method says.
//
// Mesh header, packet "vx.st.mesh"; its object is the mesh when written with
// defineReference. Readers read chunks 2 to 6 only when present, so headers
// of older files that end early read with the defaults in brackets.
//
//   (before chunk 2)  vertex count V, triangle count T
//   chunk 2           render info, a reference                 [none]
//   chunk 3           draw flags int; normals written bool      [0, false]
//   chunk 4           UVs present bool; when true the UV range
//                     as floats min u, min v, max u, max v       [false]
//   chunk 5           flat shaded bool                          [false]
//   chunk 6           one sub-packet:
//                       colours present bool, triangle normals written bool,
//                       8 ints: strips, strip points, fans, fan points,
//                       line strips, line-strip points, polygons, polygon
//                       points                                   [false, false, 0...]
//                       its chunk 2: STs present bool            [false]
//
// Data packets, one per parcel of at most 1,000 elements:
//
//   mesh reference (the mesh with defineReference, else the number 0),
//   first element index, element count N (1 to 1,000), N × k values
//
//   "vx.st.mesh.vertices"    vertices   k = 3  floats (positions × scale)
//   "vx.st.mesh.triangles"   triangles  k = 3  ints (vertex indices)
//   "vx.st.mesh.normals"     vertices   k = 3  floats
//   "vx.st.mesh.uvs"         vertices   k = 2  floats
//   "vx.st.mesh.sts"         vertices   k = 2  floats
//   "vx.st.mesh.colours"     vertices   k = 4  floats
//   "vx.st.mesh.trinormals"  triangles  k = 3  floats
//   "vx.st.mesh.seqarray"    mesh reference, kind (0 strips, 1 fans, 2 line
//                            strips, 3 polygons), part (0 points, 1 lengths),
//                            first index, N, N ints
//
// Camera, written inside the caller's open packet: a sub-packet holding
//
//   a sub-packet of six doubles: viewport origin x, y, size w, h, depth
//     near, far;
//   a sub-packet: frustum frame as two tuples (left-bottom, right-top), near
//     double, far double, orthographic bool;
//   the world-to-eye matrix;
//   open frustum bool.
#pragma once

#include "Components/Base/PacketFile/ioClientReadContext.h"

class ioPacketRegistry;
class ioReadContext;
class ioWriteContext;

namespace vxGeom {

class Camera;
class CompactMesh;

namespace packetFile {

/// The header, then the parcels of positions (multiplied by `scale`),
/// triangles, stored normals, UVs, STs, colours, stored triangle normals and
/// each sequence kind's points and lengths. Nothing for a null mesh.
void writeMesh(ioWriteContext& ctx, const CompactMesh* mesh, double scale, bool defineReference);
void writeCamera(ioWriteContext& ctx, const Camera& camera);

/// Reads the mesh and camera packets of one file. Each header makes a new
/// mesh, which the following data packets fill; the reader does not own it:
/// the header's object definition hands it on (or getMesh, for a header that
/// defines none).
///
/// Outside bytes are checked: a header with negative or impossible counts,
/// or a data packet whose range leaves its array, whose count is not 1 to
/// 1,000, or whose indices name no vertex, sets status ioContextBadInput and
/// writes nothing. Data for no mesh or for an array the header did not make
/// is skipped.
class ReadInterface : public ioClientReadContext {
public:
    explicit ReadInterface(ioReadContext& ctx);

    void readMesh();
    void readMeshVertices();
    void readMeshTriangles();
    void readMeshNormals();
    void readMeshUVs();
    void readMeshSTs();
    void readMeshColours();
    void readMeshTriNormals();
    void readMeshSeqArray();
    /// Reads a camera at the current position of the caller's packet.
    void readCamera(Camera& camera);

    /// The mesh of the last header read, null before one or after a bad one.
    CompactMesh* getMesh() const { return mMesh; }

private:
    bool readParcelRange(int arraySize, int& first, int& count);
    void readFloatParcel(float* array, int arraySize, int perElement);

    CompactMesh* mMesh = nullptr;
    int mLengthsRead[4] = {0, 0, 0, 0};  // per sequence kind, the sum of the lengths read so far
};

/// Adds the nine mesh packet types, then the half-edge mesh's, bound to
/// `reader`'s functions; with no reader (a writer's registry) the types only
/// enter the file's type table.
void registerTypes(ioPacketRegistry* registry, ReadInterface* reader);

}  // namespace packetFile
}  // namespace vxGeom
