/*
 * Writes topology meshes to an in-memory packet file, reads them back and checks the result for
 * sound, empty, damaged, short and oversized input. Fixture builds one mesh and gathers its header
 * and record pointers, which a test may change before write turns them into a header packet, a
 * body packet naming the mesh and one packet per record. topoRoundTrip does the writing and
 * reading and keeps the mesh that the body packet names. describe turns a mesh into numbers, so
 * that meshes at different addresses can be compared. A mesh whose records are damaged or fall
 * short is expected to come back empty.
 */
#include "../../packetFile/vxGeomPacketFileTestSupport.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

using namespace vxGeom;
using vxGeomTest::kBodyType;
using vxGeomTest::MemoryFile;

namespace {

/// A mesh with its records in list order, kept apart from the lists so that
/// a test can damage links and still write every record.
struct Fixture {
    // The vectors below point at records inside this mesh, so a change made through them changes
    // the mesh itself; header is a copy and can be changed alone.
    vx::Reference<TopoMesh> mesh = new TopoMesh;
    std::vector<TopoMeshVertexData*> vertices;
    std::vector<TopoMeshEdgeData*> edges;
    std::vector<TopoMeshFaceData*> faces;
    TopoMeshImplData header;
    const void* meshInRecords = nullptr;  // what record packets name as their mesh
    bool recordsFirst = false;            // faces, half-edges, vertices, each list backwards

    /// Two triangles (a, b, c), (c, b, d), a quad (b, e, f, d) and an unused vertex.
    Fixture()
    {
        std::vector<TopoMeshVertex> v;
        for (int i = 0; i < 7; ++i)
            v.push_back(mesh->allocVertex(vxLinear::Point(i, i * 0.5, -i)));
        // The damage cases pick records by list position. Half-edges 0 to 2 are a-b, b-c, c-a; 3
        // to 5 are c-b, b-d, d-c; 6 to 9 are b-e, e-f, f-d, d-b. The twin pairs are therefore 1
        // with 3 and 4 with 9, and the others lie on the boundary. Adding or reordering faces here
        // shifts what those cases damage.
        mesh->allocTriangle(v[0], v[1], v[2]);
        mesh->allocTriangle(v[2], v[1], v[3]);
        mesh->allocFace({v[1], v[4], v[5], v[3]});
        header = mesh->getImpl().mData;
        for (auto* r = header.mFirstVertex; r; r = r->mNext)
            vertices.push_back(r);
        for (auto* r = header.mFirstEdge; r; r = r->mMeshNext)
            edges.push_back(r);
        for (auto* r = header.mFirstFace; r; r = r->mNext)
            faces.push_back(r);
        meshInRecords = mesh.get();
    }

    void write(ioWriteContext& w) const
    {
        w.startPacket("vx.geom.topomesh", mesh.get());
        // List ends and counts both go in the order vertices, faces, half-edges. headerAndBody
        // writes the same layout by hand, as six references and three integers, so the two must
        // change together.
        for (const void* end :
             {(const void*)header.mFirstVertex, (const void*)header.mLastVertex, (const void*)header.mFirstFace,
              (const void*)header.mLastFace, (const void*)header.mFirstEdge, (const void*)header.mLastEdge})
            w.writeReference(end, false);
        w.writeInt(header.mNumVertices);
        w.writeInt(header.mNumFaces);
        w.writeInt(header.mNumEdges);
        w.endPacket();
        // The test takes the mesh as soon as it exists, so a damaged file
        // still hands it over.
        w.startPacket(kBodyType, nullptr);
        w.writeReference(mesh.get(), false);
        w.endPacket();

        // A record packet names its mesh first, then holds the three coordinates if it is a
        // vertex, then the links in the order given. Half-edges and faces pass a null point and
        // write no coordinates.
        auto record = [&](const char* type, const void* r, std::initializer_list<const void*> links,
                          const double* point) {
            w.startPacket(type, r);
            w.writeReference(meshInRecords, false);
            if (point)
                for (int i = 0; i < 3; ++i)
                    w.writeDouble(point[i]);
            for (const void* link : links)
                w.writeReference(link, false);
            w.endPacket();
        };
        auto vertices_ = [&] {
            // Reverses a copy, because the same fixture is written again in other encodings and
            // must keep its list order.
            auto list = vertices;
            if (recordsFirst)
                std::reverse(list.begin(), list.end());
            for (auto* r : list)
                record("vx.geom.topomesh.vertex", r, {r->mEdge, r->mNext, r->mPrev}, r->mPoint);
        };
        auto edges_ = [&] {
            auto list = edges;
            if (recordsFirst)
                std::reverse(list.begin(), list.end());
            for (auto* r : list)
                record("vx.geom.topomesh.edge", r,
                       {r->mOrigin, r->mNext, r->mPrev, r->mTwin, r->mFace, r->mMeshNext, r->mMeshPrev}, nullptr);
        };
        auto faces_ = [&] {
            auto list = faces;
            if (recordsFirst)
                std::reverse(list.begin(), list.end());
            for (auto* r : list)
                record("vx.geom.topomesh.face", r, {r->mEdge, r->mNext, r->mPrev}, nullptr);
        };
        // The header and body packets come before the records in either case. Both orders hold
        // links to records still to come: in list order a vertex names a half-edge written later,
        // and in the other order a face does.
        if (recordsFirst) {
            faces_();
            edges_();
            vertices_();
        } else {
            vertices_();
            edges_();
            faces_();
        }
    }
};

/// Writes the fixture, reads it back; `read` gets the mesh the file made.
ioContextStatus topoRoundTrip(const Fixture& f, vx::Reference<TopoMesh>& read, ioWriteMethod method = ioWriteBinary)
{
    MemoryFile file;
    // A failed write is reported here but does not stop the read, so the returned status is that
    // of the read alone.
    EXPECT_EQ(file.write([&](ioWriteContext& w) { f.write(w); }, method), ioContextOk);
    // Taking the mesh into a reference keeps it alive after the read; one that nobody takes is
    // freed, as the last test checks.
    return file.read(
        [&](packetFile::ReadInterface& r) { read = static_cast<TopoMesh*>(r.getContext().readReferenceUsage()); });
}

/// Every record as numbers: its point, and each link as the list position of
/// the record it names (-1 for none).
std::vector<double> describe(const TopoMesh& mesh)
{
    std::map<const void*, int> at = {{nullptr, -1}};
    // Positions start again at 0 for each of the three lists, so a number identifies a record only
    // together with the field it stands for.
    int i = 0;
    for (auto* r = mesh.firstVertex().mData; r; r = r->mNext)
        at[r] = i++;
    i = 0;
    for (auto* r = mesh.firstEdge().mData; r; r = r->mMeshNext)
        at[r] = i++;
    i = 0;
    for (auto* r = mesh.firstFace().mData; r; r = r->mNext)
        at[r] = i++;
    const TopoMeshImplData& d = mesh.getImpl().mData;
    // For the undamaged fixture this begins 7, 10, 3, 6, 9, 2: the counts of vertices, half-edges
    // and faces, then the positions of the last of each.
    std::vector<double> out = {double(d.mNumVertices),    double(d.mNumEdges),     double(d.mNumFaces),
                               double(at[d.mLastVertex]), double(at[d.mLastEdge]), double(at[d.mLastFace])};
    // The link that the walk itself follows is left out here and in the loops below, since the
    // order of the output already shows it.
    for (auto* r = mesh.firstVertex().mData; r; r = r->mNext)
        out.insert(out.end(), {r->mPoint[0], r->mPoint[1], r->mPoint[2], double(at[r->mEdge]), double(at[r->mPrev])});
    for (auto* r = mesh.firstEdge().mData; r; r = r->mMeshNext)
        for (const void* link : {(const void*)r->mOrigin, (const void*)r->mNext, (const void*)r->mPrev,
                                 (const void*)r->mTwin, (const void*)r->mFace, (const void*)r->mMeshPrev})
            out.push_back(at[link]);
    for (auto* r = mesh.firstFace().mData; r; r = r->mNext)
        out.insert(out.end(), {double(at[r->mEdge]), double(at[r->mPrev])});
    return out;
}

TEST(GeomTopoMeshPacket, MeshReadsBackWithRecordsAndTwinsInEveryEncoding)
{
    // Eight round trips, four encodings in two record orders, are compared with one description
    // taken up front; writing does not alter the mesh.
    Fixture f;
    const std::vector<double> expected = describe(*f.mesh);
    for (ioWriteMethod method : {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary}) {
        for (bool recordsFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "method " << method << (recordsFirst ? ", links ahead" : ""));
            f.recordsFirst = recordsFirst;
            vx::Reference<TopoMesh> read;
            ASSERT_EQ(topoRoundTrip(f, read, method), ioContextOk);
            ASSERT_TRUE(read);
            // A different address shows that the reader built a mesh of its own and did not hand
            // back the pointer that was written.
            EXPECT_NE(read.get(), f.mesh.get());
            EXPECT_EQ(describe(*read), expected);
            // b to c and c to b are twins; the shared edge b-d of the second
            // triangle and the quad as well.
            int twinned = 0;
            for (auto* e = read->firstEdge().mData; e; e = e->mMeshNext)
                twinned += e->mTwin != nullptr;
            EXPECT_EQ(twinned, 4);
            // The unused vertex still reads without a leaving half-edge.
            EXPECT_EQ(read->getImpl().mData.mLastVertex->mEdge, nullptr);
        }
    }
}

TEST(GeomTopoMeshPacket, EmptyMeshReadsBackEmpty)
{
    Fixture f;
    f.vertices.clear();
    f.edges.clear();
    f.faces.clear();
    // Only the header copy and the vectors are emptied. The mesh keeps its records, but write uses
    // nothing of it except its address.
    f.header = TopoMeshImplData();
    vx::Reference<TopoMesh> read;
    ASSERT_EQ(topoRoundTrip(f, read), ioContextOk);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->numVertices(), 0);
    EXPECT_FALSE(read->firstEdge());
}

TEST(GeomTopoMeshPacket, DamagedRecordsEndTheReadAndLeaveTheMeshEmpty)
{
    // Static, so that a lambda without captures can take its address; no packet defines that
    // address.
    static int notInTheFile;
    struct Case {
        const char* name;
        std::function<void(Fixture&)> damage;
    };
    // Each case breaks a fixture in one way. The casts store the address of a record of another
    // kind, so the link in the file does lead to a record, but to one of the wrong type.
    const Case cases[] = {
        {"twin names a vertex", [](Fixture& f) { f.edges[0]->mTwin = (TopoMeshEdgeData*)f.vertices[0]; }},
        {"face names a half-edge", [](Fixture& f) { f.edges[0]->mFace = (TopoMeshFaceData*)f.edges[1]; }},
        {"next names nothing the file defines",
         [](Fixture& f) { f.edges[2]->mNext = (TopoMeshEdgeData*)&notInTheFile; }},
        {"half-edge without origin", [](Fixture& f) { f.edges[1]->mOrigin = nullptr; }},
        {"half-edge without previous", [](Fixture& f) { f.edges[1]->mPrev = nullptr; }},
        {"next does not point back", [](Fixture& f) { f.edges[0]->mNext = f.edges[4]; }},
        {"next leaves the face", [](Fixture& f) { f.edges[0]->mFace = f.faces[1]; }},
        {"one-sided twin", [](Fixture& f) { f.edges[0]->mTwin = f.edges[5]; }},
        {"twin of itself", [](Fixture& f) { f.edges[0]->mTwin = f.edges[0]; }},
        {"twins running the same way",
         [](Fixture& f) {
             // Half-edges 0 (a to b) and 3 (c to b) name each other, so the pair is mutual; what
             // is wrong is the direction, since the twin of a to b has to run from b to a.
             f.edges[0]->mTwin = f.edges[3];
             f.edges[3]->mTwin = f.edges[0];
         }},
        {"vertex edge leaves another vertex", [](Fixture& f) { f.vertices[0]->mEdge = f.edges[1]; }},
        {"face edge of another face", [](Fixture& f) { f.faces[0]->mEdge = f.edges[3]; }},
        {"list end short of the last vertex", [](Fixture& f) { f.header.mLastVertex = f.vertices[5]; }},
        {"vertex list runs in a circle", [](Fixture& f) { f.vertices.back()->mNext = f.vertices[0]; }},
        {"face list skips a face",
         [](Fixture& f) {
             // The shortened list is sound in both directions, but it reaches two faces where the
             // header counts three.
             f.faces[0]->mNext = f.faces[2];
             f.faces[2]->mPrev = f.faces[0];
         }},
        {"more vertices than counted", [](Fixture& f) { f.header.mNumVertices -= 1; }},
        {"negative count", [](Fixture& f) { f.header.mNumEdges = -1; }},
        {"record of a vertex, not a mesh", [](Fixture& f) { f.meshInRecords = f.vertices[0]; }},
        {"record of no mesh", [](Fixture& f) { f.meshInRecords = nullptr; }},
        {"a record written twice",
         [](Fixture& f) {
             // The count is raised as well, so that eight records match a count of eight and the
             // repeat itself has to be noticed.
             f.vertices.push_back(f.vertices[0]);
             f.header.mNumVertices += 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the damage goes into the records of its mesh.
        Fixture f;
        c.damage(f);
        vx::Reference<TopoMesh> read;
        EXPECT_EQ(topoRoundTrip(f, read), ioContextBadInput);
        // The read may end before the body packet hands the mesh over, and then there is nothing
        // to check.
        if (read) {
            EXPECT_EQ(read->numVertices(), 0);
            EXPECT_EQ(read->numEdges(), 0);
            EXPECT_FALSE(read->firstVertex());
            EXPECT_FALSE(read->firstEdge());
            EXPECT_FALSE(read->firstFace());
        }
    }
}

TEST(GeomTopoMeshPacket, MeshMissingRecordsStaysEmpty)
{
    // The file ends before the counted records: nothing flags it once the
    // read is over, but no half-linked record is left to walk.
    Fixture f;
    // Four faces are counted and three written. The vertices and half-edges are complete, yet they
    // are expected to be absent too: a mesh gets its full set of records or none.
    f.header.mNumFaces += 1;
    vx::Reference<TopoMesh> read;
    topoRoundTrip(f, read);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->numFaces(), 0);
    EXPECT_FALSE(read->firstVertex());
    EXPECT_FALSE(read->firstEdge());
}

/// A header packet defining `mesh` with no list ends and the given counts,
/// then a body packet that names it.
void headerAndBody(ioWriteContext& w, const void* mesh, int count)
{
    w.startPacket("vx.geom.topomesh", mesh);
    for (int i = 0; i < 6; ++i)
        w.writeReference(nullptr, false);
    // The same count serves for vertices, faces and half-edges.
    for (int i = 0; i < 3; ++i)
        w.writeInt(count);
    w.endPacket();
    w.startPacket(kBodyType, nullptr);
    w.writeReference(mesh, false);
    w.endPacket();
}

TEST(GeomTopoMeshPacket, HugeCountsAllocateOnlyTheRecordsThatArrive)
{
    static int meshId;  // its address names the mesh in the file
    for (ioWriteMethod method : {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary}) {
        SCOPED_TRACE(method);
        MemoryFile file;
        ASSERT_EQ(file.write(
                      [](ioWriteContext& w) {
                          // With INT_MAX for each count, even one byte set aside per promised
                          // record would come to about 2 GiB, far over the limit of 8u << 20, or
                          // 8388608 bytes, checked during the read.
                          headerAndBody(w, &meshId, INT_MAX);
                          for (int i = 0; i < 3; ++i) {
                              // These vertices are written without an address of their own, as no
                              // link names them.
                              w.startPacket("vx.geom.topomesh.vertex", nullptr);
                              w.writeReference(&meshId, false);
                              for (int c = 0; c < 3; ++c)
                                  w.writeDouble(i + c);
                              for (int link = 0; link < 3; ++link)
                                  w.writeReference(nullptr, false);
                              w.endPacket();
                          }
                      },
                      method),
                  ioContextOk);
        // Measured after the writing, so that memory taken up by the file is not charged to the
        // read.
        const std::size_t before = vxGeomTest::heapBytesInUse();
        vx::Reference<TopoMesh> read;
        EXPECT_EQ(file.read(
                      [&](packetFile::ReadInterface& r) {
                          read = static_cast<TopoMesh*>(r.getContext().readReferenceUsage());
                      },
                      [&](packetFile::ReadInterface&) { EXPECT_LT(vxGeomTest::heapBytesInUse() - before, 8u << 20); }),
                  ioContextOk);
        ASSERT_TRUE(read);
        // Three vertices arrived out of INT_MAX, so the mesh stays empty although the status is
        // ok, as with the single missing face above.
        EXPECT_EQ(read->numVertices(), 0);
        EXPECT_FALSE(read->firstVertex());
    }
}

TEST(GeomTopoMeshPacket, MeshThatNobodyTookIsFreedAfterTheRead)
{
    static int meshId;
    MemoryFile file;
    ASSERT_EQ(file.write([](ioWriteContext& w) { headerAndBody(w, &meshId, 0); }), ioContextOk);
    vxGeomTest::DestroyedWatch watch;
    // A plain pointer takes no reference, which leaves the mesh without an owner when the read
    // ends.
    Entity* made = nullptr;
    EXPECT_EQ(file.read([&](packetFile::ReadInterface& r) {
        made = static_cast<TopoMesh*>(r.getContext().readReferenceUsage());
        ASSERT_TRUE(made);
        // Must happen inside the callback, while the mesh still exists.
        watch.watch(*made);
    }),
              ioContextOk);
    // The mesh is gone by now, so its address is compared and not followed.
    EXPECT_EQ(watch.destroyed, std::vector<Entity*>{made});
}

}  // namespace
