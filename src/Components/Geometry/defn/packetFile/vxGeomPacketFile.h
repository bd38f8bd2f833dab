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
#include "Components/Base/Root/vxReference.h"

#include <memory>
#include <unordered_map>

class ioPacketRegistry;
class ioReadContext;
class ioWriteContext;

namespace vxGeom {

class Camera;
class CompactMesh;

namespace packetFile {

template <class E, class V>
struct MeshParcels;
struct MeshLoad;

/// The header, then the parcels of positions (multiplied by `scale`),
/// triangles, stored normals, UVs, STs, colours, stored triangle normals and
/// each sequence kind's points and lengths. Nothing for a null mesh.
void writeMesh(ioWriteContext& ctx, const CompactMesh* mesh, double scale, bool defineReference);
void writeCamera(ioWriteContext& ctx, const Camera& camera);

/// Reads the mesh and camera packets of one file. Each header makes a new
/// mesh, which the following data packets fill. The header's object
/// definition hands the mesh on (or getMesh, for a header that defines
/// none); the reader keeps a reference to every mesh whose header defines an
/// id until it is destroyed itself, and to a mesh without one until the next
/// header, so a mesh that nobody took is freed.
///
/// The parcels of an array may come in any order that leaves no gap; they
/// are read straight into the storage that the mesh takes over, without a
/// copy, once all the array's elements are in (the vertices first; the other
/// arrays need them). A file that stops early leaves out the arrays it did
/// not complete. The storage is reserved at the header's counts only when
/// the bytes left in the stream (ioBufferedStreamInput::bytesLeft) can hold
/// them; otherwise it grows only as parcels arrive, whatever the header
/// claims.
///
/// Outside bytes are checked: a header with negative or impossible counts,
/// or a data packet whose range leaves its array or starts beyond the
/// elements read so far, whose count is not 1 to 1,000, or whose indices
/// name no vertex, sets status ioContextBadInput. Data for no mesh or for an
/// array the header did not make, or that is already complete, is skipped.
class ReadInterface : public ioClientReadContext {
public:
    explicit ReadInterface(ioReadContext& ctx);
    ~ReadInterface() override;

    void readMesh();
    void readMeshVertices();
    void readMeshTriangles();
    void readMeshNormals();
    void readMeshUVs();
    void readMeshSTs();
    void readMeshColours();
    void readMeshTriNormals();
    void readMeshSeqArray();
    /// Reads a camera at the current position of the caller's packet. A
    /// short or damaged camera, or one with a value that is not finite, sets
    /// status ioContextBadInput and leaves `camera` as it was.
    void readCamera(Camera& camera);

    /// The mesh of the last header read, null before one or after a bad one.
    CompactMesh* getMesh() const { return mMesh.get(); }
    /// The mesh whose header defined `object` (an object a reference of the
    /// file resolved to), or null when this reader defined no mesh there.
    CompactMesh* findMesh(const void* object) const;

private:
    template <class Parcels>
    void readFloatParcel(Parcels MeshLoad::*array);
    void moveCompleteArrays();

    vx::Reference<CompactMesh> mMesh;
    std::unique_ptr<MeshLoad> mLoad;  // what the current mesh still lacks
    std::unordered_map<const void*, vx::Reference<CompactMesh>> mDefinedMeshes;
};

/// Adds the nine mesh packet types, then the half-edge mesh's, bound to
/// `reader`'s functions; with no reader (a writer's registry) the types only
/// enter the file's type table.
void registerTypes(ioPacketRegistry* registry, ReadInterface* reader);

}  // namespace packetFile
}  // namespace vxGeom
