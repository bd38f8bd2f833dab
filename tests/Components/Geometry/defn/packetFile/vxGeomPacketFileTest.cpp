/*
 * Checks that meshes and cameras survive being written to packets and read back, and that
 * malformed packets end in a status without spoiling what was already held. Good data goes through
 * the real writers; damaged or rare data is built by the small helpers that write headers and
 * parcels by hand. A header announces counts and arrays, parcels then fill them in order, and an
 * array enters the mesh once it is complete. Read callbacks run inside a body packet or after the
 * last packet, while the reader still holds its current mesh.
 */
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "vxGeomPacketFileTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

using namespace vxGeom;
using vxGeomTest::kBodyType;
using vxGeomTest::MemoryFile;

namespace {

// Text and binary, each plain and tagged; tests loop over these because every encoding has to
// carry the same values.
const ioWriteMethod kMethods[] = {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary};

/// A mesh of n >= 7 vertices with every standard array, a fan of triangles
/// around vertex 0, two strips and one polygon.
vx::Reference<CompactMesh> makeMesh(int n)
{
    vx::Reference<CompactMesh> mesh(new CompactMesh);
    mesh->resizeVertexArray(n);
    mesh->allocNormalArray();
    mesh->allocUVArray();
    mesh->allocSTArray();
    mesh->allocColourArray();
    for (int v = 0; v < n; ++v) {
        // These values are exact in a float, so later comparisons need no tolerance, not even
        // after the positions are doubled.
        mesh->getVertices()[v].set(v * 0.5f, -v * 0.25f, v + 0.125f);
        mesh->getNormals()[v] = MeshNormal{0, 0, v % 2 ? 1.0f : -1.0f};
        mesh->getUVs()[v].set(v / float(n), 0.5f);
        mesh->getSTs()[v].set(0.25f, v / float(n));
        mesh->getColours()[v] = MeshColour{1, v / float(n), 0, 0.5f};
    }
    mesh->setUVRange(vxLinear::Range2d(0, 0.5, 1, 0.5));
    // A fan around vertex 0 needs two vertices fewer than the mesh has: n = 8 gives 6 triangles,
    // from {0, 1, 2} to {0, 6, 7}.
    const int numTriangles = n - 2;
    mesh->resizeTriangleArray(numTriangles);
    for (int t = 0; t < numTriangles; ++t)
        mesh->getTriangles()[t] = MeshTriangle{{0, t + 1, t + 2}};
    // The strip points run from n - 1 down to n - 7, which is why n must be at least 7: a smaller
    // mesh would get negative indices.
    mesh->resizeTriStripArrays(7, 2);
    for (int i = 0; i < 7; ++i)
        mesh->getTriStripPoints()[i] = n - 1 - i;
    // The lengths 3 and 4 use up exactly the 7 points; a larger sum would describe runs past the
    // end of the list.
    mesh->getTriStripLengths()[0] = 3;
    mesh->getTriStripLengths()[1] = 4;
    mesh->resizePolyArrays(4, 1);
    for (int i = 0; i < 4; ++i)
        mesh->getPolyPoints()[i] = i;
    mesh->getPolyLengths()[0] = 4;
    mesh->setDrawFlags(0x15);
    mesh->setFlatShaded(true);
    return mesh;
}

// Compares n elements bit by bit. Two null arrays are equal and a null never equals a real array,
// so memcmp is not reached with a null pointer.
template <class T>
bool sameBytes(const T* a, const T* b, int n)
{
    return (a == nullptr) == (b == nullptr) && (!a || std::memcmp(a, b, sizeof(T) * n) == 0);
}

// The counts are asserted first because the comparisons below use the count of `a` for both
// meshes. A failed assertion leaves only this function, so the calling test carries on.
void expectSameMesh(const CompactMesh& a, const CompactMesh& b)
{
    const int nv = a.getNumVertices();
    ASSERT_EQ(nv, b.getNumVertices());
    ASSERT_EQ(a.getNumTriangles(), b.getNumTriangles());
    EXPECT_TRUE(sameBytes(a.getVertices(), b.getVertices(), nv));
    EXPECT_TRUE(sameBytes(a.getNormals(), b.getNormals(), nv));
    EXPECT_TRUE(sameBytes(a.getUVs(), b.getUVs(), nv));
    EXPECT_TRUE(sameBytes(a.getSTs(), b.getSTs(), nv));
    EXPECT_TRUE(sameBytes(a.getColours(), b.getColours(), nv));
    EXPECT_TRUE(sameBytes(a.getTriangles(), b.getTriangles(), a.getNumTriangles()));
    EXPECT_EQ(a.getNormalsComputed(), b.getNormalsComputed());
    EXPECT_EQ(a.getUVRange().mMin[0], b.getUVRange().mMin[0]);
    EXPECT_EQ(a.getUVRange().mMax[1], b.getUVRange().mMax[1]);
    EXPECT_EQ(a.getDrawFlags(), b.getDrawFlags());
    EXPECT_EQ(a.getFlatShaded(), b.getFlatShaded());
    // Both lists name the four kinds in the same order, so index k compares like with like and
    // also tells in a failure message which kind differed.
    const MeshSequence* sa[] = {&a.getTriStrips(), &a.getTriFans(), &a.getLineStrips(), &a.getPolys()};
    const MeshSequence* sb[] = {&b.getTriStrips(), &b.getTriFans(), &b.getLineStrips(), &b.getPolys()};
    for (int k = 0; k < 4; ++k) {
        // Point and run counts must agree before the bytes are compared, or memcmp could read past
        // the shorter list.
        ASSERT_EQ(sa[k]->getNumPoints(), sb[k]->getNumPoints()) << k;
        ASSERT_EQ(sa[k]->getNumRuns(), sb[k]->getNumRuns()) << k;
        EXPECT_TRUE(sameBytes(sa[k]->mPoints.data(), sb[k]->mPoints.data(), sa[k]->getNumPoints())) << k;
        EXPECT_TRUE(sameBytes(sa[k]->mLengths.data(), sb[k]->mLengths.data(), sa[k]->getNumRuns())) << k;
    }
}

/// Writes `mesh` as the document model does, then a body packet that refers
/// to it; reads it back through that reference, from memory or from a file
/// on disk (whose stream can tell the bytes left, so the header's counts are
/// reserved at once).
vx::Reference<CompactMesh> roundTrip(const CompactMesh* mesh, ioWriteMethod method, double scale = 1.0,
                                     bool fromDisk = false)
{
    MemoryFile file;
    EXPECT_EQ(file.write(
                  [&](ioWriteContext& w) {
                      // The last argument gives the mesh an id in the file; the body packet's
                      // reference can only find the mesh through it.
                      packetFile::writeMesh(w, mesh, scale, true);
                      w.startPacket(kBodyType, nullptr);
                      w.writeReference(mesh, false);
                      w.endPacket();
                  },
                  method),
              ioContextOk);
    vx::Reference<CompactMesh> read;
    const vxGeomTest::BodyFn body = [&](packetFile::ReadInterface& r) {
        // The lookup returns an untyped pointer, so the cast relies on the id belonging to a mesh.
        // Storing it in a counted reference keeps the mesh alive once the reader is gone.
        read = static_cast<CompactMesh*>(r.getContext().readReferenceUsage());
    };
    // EXPECT is used here because the fatal ASSERT macros only work in functions that return void;
    // callers check the returned reference instead.
    EXPECT_EQ(fromDisk ? file.readFromDisk(body) : file.read(body), ioContextOk);
    return read;
}

TEST(GeomPacketFile, MeshesReadBackEqualInEveryEncoding)
{
    // 2500 vertices need three parcels, so this also covers joining parcels back into one array.
    vx::Reference<CompactMesh> mesh = makeMesh(2500);
    for (ioWriteMethod method : kMethods) {
        for (bool fromDisk : {false, true}) {
            SCOPED_TRACE(method);
            SCOPED_TRACE(fromDisk);
            vx::Reference<CompactMesh> read = roundTrip(mesh.get(), method, 1.0, fromDisk);
            ASSERT_TRUE(read);
            // A different address shows that the mesh was really built from the file and is not
            // the writer's object handed back.
            EXPECT_NE(read.get(), mesh.get());
            expectSameMesh(*mesh, *read);
        }
    }
}

TEST(GeomPacketFile, VertexParcelsHoldAtMostAThousand)
{
    struct Case {
        int vertices;
        std::vector<std::pair<int, int>> parcels;  // first, count
    };
    // 2500 splits into two full parcels and a rest of 500. Exactly 1000 must not be followed by an
    // empty parcel, and 0 vertices produce no parcel.
    for (const Case& c : {Case{2500, {{0, 1000}, {1000, 1000}, {2000, 500}}}, Case{1000, {{0, 1000}}}, Case{0, {}}}) {
        vx::Reference<CompactMesh> mesh(new CompactMesh);
        mesh->resizeVertexArray(c.vertices);
        MemoryFile file;
        ASSERT_EQ(file.write([&](ioWriteContext& w) { packetFile::writeMesh(w, mesh.get(), 1.0, false); }),
                  ioContextOk);

        std::vector<std::pair<int, int>> parcels;
        // The recorder handles this one packet type and reads only the reference, first index and
        // count; the values that follow are left unread.
        vxGeomTest::OneTypeRegistry recorder("vx.st.mesh.vertices", [&](ioReadContext& r) {
            r.readReference();
            // The first index is read in its own statement because the order in which function
            // arguments are evaluated is unspecified; two reads inside one call could swap the
            // numbers.
            const int first = r.readInt();
            parcels.emplace_back(first, r.readInt());
        });
        EXPECT_EQ(file.readWith(recorder), ioContextOk);
        EXPECT_EQ(parcels, c.parcels) << c.vertices;
    }
}

TEST(GeomPacketFile, ComputedNormalsAreNotWritten)
{
    vx::Reference<CompactMesh> mesh = makeMesh(8);
    // The flag marks normals as derived, and the writer leaves such normals out; the other arrays
    // must still arrive.
    mesh->setNormalsComputed(true);
    vx::Reference<CompactMesh> read = roundTrip(mesh.get(), ioWriteBinary);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getNormals(), nullptr);
    EXPECT_NE(read->getUVs(), nullptr);
}

TEST(GeomPacketFile, ScaleAppliesToWrittenPositionsOnly)
{
    // 1003 vertices make a second parcel of three, so checking vertex 1002 shows that the scale is
    // applied there too, not just in the first parcel.
    vx::Reference<CompactMesh> mesh = makeMesh(1003);
    vx::Reference<CompactMesh> read = roundTrip(mesh.get(), ioWriteBinary, 2.0);
    ASSERT_TRUE(read);
    for (int v : {0, 7, 1002}) {
        EXPECT_EQ(read->getVertices()[v].mX, 2 * mesh->getVertices()[v].mX) << v;
        EXPECT_EQ(read->getVertices()[v].mZ, 2 * mesh->getVertices()[v].mZ) << v;
        // The scale belongs to the written copy: the source mesh keeps its positions, and normals
        // are written as they are.
        EXPECT_EQ(mesh->getVertices()[v].mZ, v + 0.125f) << v;
        EXPECT_EQ(read->getNormals()[v].mZ, mesh->getNormals()[v].mZ) << v;
    }
}

TEST(GeomPacketFile, NullMeshWritesNothingAndEmptyMeshOnlyTheHeader)
{
    // The comparison is with a file that has no packets instead of with zero, so whatever bytes
    // the file itself needs do not matter.
    MemoryFile empty, none;
    empty.write([](ioWriteContext&) {});
    none.write([](ioWriteContext& w) { packetFile::writeMesh(w, nullptr, 1.0, true); });
    EXPECT_EQ(none.size(), empty.size());

    vx::Reference<CompactMesh> mesh(new CompactMesh);
    vx::Reference<CompactMesh> read = roundTrip(mesh.get(), ioWriteBinary);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getNumVertices(), 0);
    EXPECT_EQ(read->getNumTriangles(), 0);
}

// Hand-written packets, as a damaged or hostile file may hold them.

/// A full header with the given sequence counts (runs, points per kind) and
/// either every optional array or none.
void header(ioWriteContext& w, int vertices, int triangles, const std::vector<int>& sequences = {},
            bool allArrays = false)
{
    w.startPacket("vx.st.mesh", nullptr);
    w.writeInt(vertices);
    w.writeInt(triangles);
    // Chunk marks divide the header into groups. A header may end before a later group, in which
    // case the reader falls back to defaults, as OlderHeaderReadsWithDefaults shows.
    w.startChunk();
    w.writeReference(0, false);
    w.startChunk();
    w.writeInt(3);
    w.writeBool(allArrays);
    w.startChunk();
    w.writeBool(allArrays);
    if (allArrays) {
        const float range[4] = {0, 0, 1, 1};
        w.writeFloatArray(range, 4);
    }
    w.startChunk();
    w.writeBool(false);
    w.startChunk();
    w.startSubPacket();
    w.writeBool(allArrays);
    w.writeBool(allArrays);
    // Counts go in pairs of runs and points per kind, so {1, 3} means one run of three points for
    // kind 0 and nothing for the rest. At most eight values fit.
    int counts[8] = {};
    for (size_t i = 0; i < sequences.size(); ++i)
        counts[i] = sequences[i];
    w.writeIntArray(counts, 8);
    w.startChunk();
    w.writeBool(allArrays);
    w.endSubPacket();
    w.endPacket();
}

// The claimed range and the values are passed separately so that a test can make them disagree.
// For triangles the count is in triangles, so one needs three values.
void intParcel(ioWriteContext& w, const char* type, int first, int count, const std::vector<int>& values)
{
    w.startPacket(type, nullptr);
    w.writeReference(0, false);
    w.writeInt(first);
    w.writeInt(count);
    w.writeIntArray(values.data(), static_cast<int>(values.size()));
    w.endPacket();
}

// Fills the parcel with 1.5 throughout. numValues counts floats, not elements: 4 vertices need 12,
// and passing fewer yields a parcel shorter than it claims.
void floatParcel(ioWriteContext& w, const char* type, int first, int count, int numValues)
{
    std::vector<float> values(numValues, 1.5f);
    w.startPacket(type, nullptr);
    w.writeReference(0, false);
    w.writeInt(first);
    w.writeInt(count);
    w.writeFloatArray(values.data(), numValues);
    w.endPacket();
}

// Part 0 carries the points of a kind and part 1 its run lengths. The count is taken from the
// values, so here only the position and contents can be wrong.
void seqParcel(ioWriteContext& w, int kind, int part, int first, const std::vector<int>& values)
{
    w.startPacket("vx.st.mesh.seqarray", nullptr);
    w.writeReference(0, false);
    w.writeInt(kind);
    w.writeInt(part);
    w.writeInt(first);
    w.writeInt(static_cast<int>(values.size()));
    w.writeIntArray(values.data(), static_cast<int>(values.size()));
    w.endPacket();
}

// The header stops after the draw flags, so every later group is absent and has to come out as no
// array, not flat shaded and no sequences.
TEST(GeomPacketFile, OlderHeaderReadsWithDefaults)
{
    MemoryFile file;
    file.write([](ioWriteContext& w) {
        w.startPacket("vx.st.mesh", nullptr);
        w.writeInt(4);
        w.writeInt(0);
        w.startChunk();
        w.writeReference(0, false);
        w.startChunk();
        w.writeInt(9);
        w.writeBool(false);
        w.endPacket();
        floatParcel(w, "vx.st.mesh.vertices", 0, 4, 12);
    });
    vx::Reference<CompactMesh> read;
    EXPECT_EQ(file.read({}, [&](packetFile::ReadInterface& r) { read = r.getMesh(); }), ioContextOk);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getNumVertices(), 4);
    EXPECT_EQ(read->getDrawFlags(), 9);
    EXPECT_EQ(read->getUVs(), nullptr);
    EXPECT_EQ(read->getSTs(), nullptr);
    EXPECT_EQ(read->getColours(), nullptr);
    EXPECT_FALSE(read->getFlatShaded());
    EXPECT_FALSE(read->hasCurveData());
    EXPECT_EQ(read->getNumTriStrips() + read->getNumPolys(), 0);
}

// Each case writes one kind of damage and names the status expected. Whatever the outcome, a mesh
// that exists afterwards must still be consistent, which the loops at the end check.
TEST(GeomPacketFile, DamagedMeshPacketsEndInAnErrorWithoutWriting)
{
    struct Case {
        const char* what;
        std::function<void(ioWriteContext&)> write;
        ioContextStatus status;
    };
    const Case cases[] = {
        {"negative vertex count", [](ioWriteContext& w) { header(w, -1, 0); }, ioContextBadInput},
        {"negative triangle count", [](ioWriteContext& w) { header(w, 3, -5); }, ioContextBadInput},
        {"vertex count beyond any array", [](ioWriteContext& w) { header(w, INT_MAX, 0); }, ioContextBadInput},
        {"triangles without vertices", [](ioWriteContext& w) { header(w, 0, 2); }, ioContextBadInput},
        {"negative sequence count",
         [](ioWriteContext& w) {
             header(w, 3, 0, {-1, 3});
         },
         ioContextBadInput},
        {"sequence without vertices",
         [](ioWriteContext& w) {
             header(w, 0, 0, {1, 3});
         },
         ioContextBadInput},
        {"triangle index equal to the vertex count",
         [](ioWriteContext& w) {
             header(w, 3, 1);
             // With 3 vertices the valid indices are 0 to 2, so 3 is the smallest one that is out
             // of range.
             intParcel(w, "vx.st.mesh.triangles", 0, 1, {0, 1, 3});
         },
         ioContextBadInput},
        {"negative triangle index",
         [](ioWriteContext& w) {
             header(w, 3, 1);
             intParcel(w, "vx.st.mesh.triangles", 0, 1, {0, -1, 2});
         },
         ioContextBadInput},
        {"triangle range past the array",
         [](ioWriteContext& w) {
             header(w, 3, 2);
             // Starting at 1 with a count of 2 ends at 3, one past the 2 triangles announced,
             // although the indices themselves are good.
             intParcel(w, "vx.st.mesh.triangles", 1, 2, {0, 1, 2, 0, 1, 2});
         },
         ioContextBadInput},
        {"vertex parcel of 0 elements",
         [](ioWriteContext& w) {
             header(w, 3, 0);
             floatParcel(w, "vx.st.mesh.vertices", 0, 0, 0);
         },
         ioContextBadInput},
        {"vertex parcel over a thousand",
         [](ioWriteContext& w) {
             header(w, 2000, 0);
             // One element over the limit of 1000. The header announces 2000 vertices, so the
             // array's size is not what refuses it.
             floatParcel(w, "vx.st.mesh.vertices", 0, 1001, 3003);
         },
         ioContextBadInput},
        {"negative first index",
         [](ioWriteContext& w) {
             header(w, 3, 0);
             floatParcel(w, "vx.st.mesh.vertices", -1, 1, 3);
         },
         ioContextBadInput},
        {"first index overflowing with the count",
         [](ioWriteContext& w) {
             header(w, 3, 0);
             // INT_MAX + 2 does not fit in an int, so the range check must not depend on adding
             // the two numbers as ints.
             floatParcel(w, "vx.st.mesh.vertices", INT_MAX, 2, 6);
         },
         ioContextBadInput},
        {"sequence point naming no vertex",
         [](ioWriteContext& w) {
             header(w, 3, 0, {1, 3});
             seqParcel(w, 0, 0, 0, {0, 1, 7});
         },
         ioContextBadInput},
        {"sequence lengths beyond the points",
         [](ioWriteContext& w) {
             header(w, 3, 0, {2, 3});
             seqParcel(w, 0, 1, 0, {3});
             // Each parcel is acceptable alone, but 3 + 1 exceeds the 3 points, so the running
             // total has to span parcels.
             seqParcel(w, 0, 1, 1, {1});
         },
         ioContextBadInput},
        {"parcel starting beyond the elements read so far",
         [](ioWriteContext& w) {
             header(w, 3000, 0);
             floatParcel(w, "vx.st.mesh.vertices", 0, 1000, 3000);
             // The range lies within the 3000 announced vertices, yet only 1000 have arrived;
             // accepting it would leave a gap from 1000 to 1999.
             floatParcel(w, "vx.st.mesh.vertices", 2000, 1000, 3000);
         },
         ioContextBadInput},
        {"negative sequence length",
         [](ioWriteContext& w) {
             header(w, 3, 0, {2, 3});
             // 4 - 1 equals the 3 points, so a check of the sum alone would pass; each length has
             // to be tested by itself.
             seqParcel(w, 0, 1, 0, {4, -1});
         },
         ioContextBadInput},
        // Packets that cannot touch an array are skipped.
        {"data before any header", [](ioWriteContext& w) { floatParcel(w, "vx.st.mesh.vertices", 0, 1, 3); },
         ioContextOk},
        {"normals the header did not announce",
         [](ioWriteContext& w) {
             header(w, 3, 0);
             floatParcel(w, "vx.st.mesh.normals", 0, 3, 9);
         },
         ioContextOk},
        {"unknown sequence kind and part",
         [](ioWriteContext& w) {
             header(w, 3, 0, {1, 3});
             // Kind 4, kind -1 and part 2 each fall outside the known values. They are skipped
             // without an error, and the announced strip stays empty.
             seqParcel(w, 4, 0, 0, {0});
             seqParcel(w, -1, 0, 0, {0});
             seqParcel(w, 0, 2, 0, {0});
         },
         ioContextOk},
    };
    for (const Case& c : cases) {
        for (ioWriteMethod method : {ioWriteBinary, ioWriteAscii}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(method);
            MemoryFile file;
            ASSERT_EQ(file.write(c.write, method), ioContextOk);
            vx::Reference<CompactMesh> read;
            EXPECT_EQ(file.read({}, [&](packetFile::ReadInterface& r) { read = r.getMesh(); }), c.status);
            // A header that was itself refused may leave no mesh at all, in which case there is
            // nothing more to inspect.
            if (!read)
                continue;
            // Whatever was refused left the index arrays zeroed.
            for (int i = 0; i < 3 * read->getNumTriangles(); ++i)
                EXPECT_EQ(read->getTrianglesRaw()[i], 0);
            for (int i = 0; i < read->getNumTriStripPoints(); ++i)
                EXPECT_EQ(read->getTriStripPoints()[i], 0);
            int total = 0;
            for (int i = 0; i < read->getNumTriStrips(); ++i)
                total += read->getTriStripLengths()[i];
            // The run lengths may never add up to more than the points held, or walking the strips
            // would leave the list.
            EXPECT_LE(total, read->getNumTriStripPoints());
        }
    }
}

TEST(GeomPacketFile, CamerasReadBackEqualInEveryEncoding)
{
    Camera camera;
    Viewport viewport;
    viewport.setOrigin(10, 20);
    viewport.setSize(640, 480);
    viewport.setDepthRange(0.25, 0.75);
    camera.setViewport(viewport);
    EyeSpaceFrustum frustum;
    // The frame is deliberately lopsided: four different values reveal any swapped corner or axis.
    frustum.setFrame(vxLinear::Tuple2(-2, -1.5), vxLinear::Tuple2(3, 1.25));
    frustum.setDepthRange(0.5, 250, false);
    frustum.setOrthographic(true);
    camera.setFrustum(frustum);
    camera.setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(3, 4, 5), vxLinear::Normal::y);
    camera.setOpenFrustum(true);
    camera.update();

    for (ioWriteMethod method : kMethods) {
        SCOPED_TRACE(method);
        MemoryFile file;
        ASSERT_EQ(file.write(
                      [&](ioWriteContext& w) {
                          w.startPacket(kBodyType, nullptr);
                          // The numbers around the camera show that reading it consumes exactly
                          // what was written for it; a value too many or too few would spoil the
                          // 42.
                          w.writeInt(41);
                          packetFile::writeCamera(w, camera);
                          w.writeInt(42);
                          w.endPacket();
                      },
                      method),
                  ioContextOk);
        Camera read;
        int before = 0, after = 0;
        EXPECT_EQ(file.read([&](packetFile::ReadInterface& r) {
            before = r.getContext().readInt();
            r.readCamera(read);
            after = r.getContext().readInt();
        }),
                  ioContextOk);
        EXPECT_EQ(before, 41);
        EXPECT_EQ(after, 42);

        // The camera read into started with default settings, so the values compared from here on
        // can only have come from the file.
        Viewport v;
        read.getViewport(v);
        EXPECT_TRUE(v == viewport);
        double x, y;
        v.getOrigin(x, y);
        EXPECT_EQ(x, 10);
        EyeSpaceFrustum f;
        read.getFrustum(f);
        vxLinear::Tuple2 lb, rt;
        f.getFrame(lb, rt);
        EXPECT_EQ(lb, vxLinear::Tuple2(-2, -1.5));
        EXPECT_EQ(rt, vxLinear::Tuple2(3, 1.25));
        EXPECT_EQ(f.getNearDist(), 0.5);
        EXPECT_EQ(f.getFarDist(), 250);
        EXPECT_TRUE(f.getOrthographic());
        vxLinear::AffineMatrix a, b;
        camera.getWorldToEye(a);
        read.getWorldToEye(b);
        // The text encodings print doubles with 16 digits.
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR((&a.m[0][0])[i], (&b.m[0][0])[i], 1e-14) << i;
        EXPECT_TRUE(read.getOpenFrustum());
    }
}

TEST(GeomPacketFile, DamagedCameraLeavesTheCameraAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(ioWriteContext&)> write;
    };
    const Case cases[] = {
        {"matrix not a number",
         [](ioWriteContext& w) {
             Camera camera;
             vxLinear::AffineMatrix m;
             // One bad cell in an otherwise usable matrix has to be enough to refuse the camera.
             m.m[3][1] = std::nan("");
             camera.setWorldToEye(m);
             packetFile::writeCamera(w, camera);
         }},
        {"infinite viewport",
         [](ioWriteContext& w) {
             Camera camera;
             Viewport viewport;
             viewport.setSize(HUGE_VAL, 480);
             camera.setViewport(viewport);
             packetFile::writeCamera(w, camera);
         }},
        {"cut short after the viewport",
         [](ioWriteContext& w) {
             // This viewport is complete and valid in itself. The data ends right after it, so the
             // reader must not store it before the remaining parts have been read.
             const double view[6] = {1, 2, 3, 4, 0, 1};
             w.startSubPacket();
             w.startSubPacket();
             w.writeDoubleArray(view, 6);
             w.endSubPacket();
             w.endSubPacket();
         }},
    };
    // A viewport with its own values is set first, so that an untouched camera can be told from
    // one that was reset or partly overwritten.
    Viewport before;
    before.setOrigin(5, 6);
    before.setSize(320, 200);
    for (const Case& c : cases) {
        for (ioWriteMethod method : {ioWriteBinary, ioWriteTaggedBinary}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(method);
            MemoryFile file;
            ASSERT_EQ(file.write(
                          [&](ioWriteContext& w) {
                              w.startPacket(kBodyType, nullptr);
                              c.write(w);
                              w.endPacket();
                          },
                          method),
                      ioContextOk);
            Camera camera;
            camera.setViewport(before);
            EXPECT_EQ(file.read([&](packetFile::ReadInterface& r) { r.readCamera(camera); }), ioContextBadInput);
            Viewport after;
            camera.getViewport(after);
            EXPECT_TRUE(after == before);
        }
    }
}

TEST(GeomPacketFile, ParcelShorterThanItsCountIsRefused)
{
    for (ioWriteMethod method : {ioWriteBinary, ioWriteTaggedBinary}) {
        MemoryFile file;
        file.write(
            [](ioWriteContext& w) {
                header(w, 10, 0);
                // Ten vertices need 30 floats but the body holds 3. The parcel's range is fine, so
                // only the missing data can cause the refusal.
                floatParcel(w, "vx.st.mesh.vertices", 0, 10, 3);
            },
            method);
        vx::Reference<CompactMesh> read;
        EXPECT_EQ(file.read({}, [&](packetFile::ReadInterface& r) { read = r.getMesh(); }), ioContextBadInput)
            << method;
    }
}

TEST(GeomPacketFile, HugeCountsWithShortBodiesLeaveArraysOutUnallocated)
{
    // Each header claims arrays of gigabytes; only a parcel or two follow.
    constexpr int kHuge = 1 << 24;
    struct Case {
        const char* what;
        std::function<void(ioWriteContext&)> write;
        int vertices;  // what the mesh holds after the read
    };
    const Case cases[] = {
        {"vertices and every per-vertex array",
         [](ioWriteContext& w) {
             // 1 << 24 is 16,777,216, so positions alone, at 12 bytes each, would take 192 MiB,
             // and the other announced arrays multiply that.
             header(w, kHuge, kHuge, {}, true);
             // Only 1000 of the announced vertices follow. The array never becomes complete, so
             // the mesh is expected to report 0 vertices.
             floatParcel(w, "vx.st.mesh.vertices", 0, 1000, 3000);
             floatParcel(w, "vx.st.mesh.normals", 0, 1000, 3000);
         },
         0},
        {"triangles",
         [](ioWriteContext& w) {
             header(w, 3, kHuge);
             floatParcel(w, "vx.st.mesh.vertices", 0, 3, 9);
             // The three vertices are complete and stay in the mesh, while one triangle out of
             // millions does not make a triangle array.
             intParcel(w, "vx.st.mesh.triangles", 0, 1, {0, 1, 2});
         },
         3},
        {"sequences",
         [](ioWriteContext& w) {
             header(w, 3, 0, {kHuge, kHuge, kHuge, kHuge, kHuge, kHuge, kHuge, kHuge});
             floatParcel(w, "vx.st.mesh.vertices", 0, 3, 9);
             seqParcel(w, 2, 0, 0, {0, 1, 2});
         },
         3},
    };
    for (const Case& c : cases) {
        for (ioWriteMethod method : kMethods) {
            // On disk the stream tells the bytes left, which cannot hold the claims.
            for (bool fromDisk : {false, true}) {
                SCOPED_TRACE(c.what);
                SCOPED_TRACE(method);
                SCOPED_TRACE(fromDisk);
                MemoryFile file;
                ASSERT_EQ(file.write(c.write, method), ioContextOk);
                // Taken after the file was written, so the difference measured later covers the
                // reading and not the test's own data.
                const std::size_t before = vxGeomTest::heapBytesInUse();
                const vxGeomTest::BodyFn after = [&](packetFile::ReadInterface& r) {
                    // Measured while the reader is still alive, so partly filled buffers count as
                    // well. The limit is 4 MiB, far below any of the claimed arrays.
                    EXPECT_LT(vxGeomTest::heapBytesInUse() - before, 4u << 20);
                    const CompactMesh* mesh = r.getMesh();
                    ASSERT_TRUE(mesh);
                    EXPECT_EQ(mesh->getNumVertices(), c.vertices);
                    EXPECT_EQ(mesh->getNormals(), nullptr);
                    EXPECT_EQ(mesh->getNumTriangles(), 0);
                    EXPECT_EQ(mesh->getNumLineStrips(), 0);
                };
                // Missing parcels are not an error: the read ends well, and the incomplete arrays
                // are simply left out.
                EXPECT_EQ(fromDisk ? file.readFromDisk({}, after) : file.read({}, after), ioContextOk);
            }
        }
    }
}

TEST(GeomPacketFile, EveryAnnouncedArrayEntersTheMeshOnceComplete)
{
    // Triangle normals and STs, which no writer of ours stores, come by hand.
    MemoryFile file;
    ASSERT_EQ(file.write([](ioWriteContext& w) {
        // One triangle, one strip of three points and every optional array, so each parcel below
        // completes its array in a single step.
        header(w, 3, 1, {1, 3}, true);
        floatParcel(w, "vx.st.mesh.vertices", 0, 3, 9);
        floatParcel(w, "vx.st.mesh.normals", 0, 3, 9);
        floatParcel(w, "vx.st.mesh.uvs", 0, 3, 6);
        floatParcel(w, "vx.st.mesh.sts", 0, 3, 6);
        floatParcel(w, "vx.st.mesh.colours", 0, 3, 12);
        intParcel(w, "vx.st.mesh.triangles", 0, 1, {0, 2, 1});
        floatParcel(w, "vx.st.mesh.trinormals", 0, 1, 3);
        // The run lengths come before the points here, so the two parts of a sequence must not
        // depend on their order.
        seqParcel(w, 0, 1, 0, {3});
        seqParcel(w, 0, 0, 0, {2, 1, 0});
    }),
              ioContextOk);
    for (bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk);
        const vxGeomTest::BodyFn after = [](packetFile::ReadInterface& r) {
            const CompactMesh* mesh = r.getMesh();
            ASSERT_TRUE(mesh);
            ASSERT_EQ(mesh->getNumVertices(), 3);
            // Index 5 is the last float of the UV and ST arrays, which hold 3 * 2 values, and lies
            // within the wider ones too, so one check serves all five.
            for (const float* values : {mesh->getVerticesRaw(), mesh->getNormalsRaw(), mesh->getUVsRaw(),
                                        &mesh->getSTs()->mU, &mesh->getColours()->mR})
                EXPECT_EQ(values[5], 1.5f);
            ASSERT_EQ(mesh->getNumTriangles(), 1);
            EXPECT_EQ(mesh->getTrianglesRaw()[1], 2);
            ASSERT_TRUE(mesh->getTriangleNormals());
            EXPECT_EQ(mesh->getTriangleNormals()->mZ, 1.5f);
            ASSERT_EQ(mesh->getNumTriStrips(), 1);
            EXPECT_EQ(mesh->getTriStripPoints()[0], 2);
            EXPECT_EQ(mesh->getTriStripLengths()[0], 3);
        };
        EXPECT_EQ(fromDisk ? file.readFromDisk({}, after) : file.read({}, after), ioContextOk);
    }
}

TEST(GeomPacketFile, MeshesThatNobodyTookAreFreed)
{
    vx::Reference<CompactMesh> defined = makeMesh(8);
    MemoryFile file;
    file.write([&](ioWriteContext& w) {
        // Without an id, nothing reaches this mesh once the next header is read.
        header(w, 3, 0);
        // An empty body packet only gives the callback a moment to run while the first mesh is
        // still the current one.
        w.startPacket(kBodyType, nullptr);
        w.endPacket();
        // An id that the body below looks up but nothing takes.
        packetFile::writeMesh(w, defined.get(), 1.0, true);
        w.startPacket(kBodyType, nullptr);
        w.writeReference(defined.get(), false);
        w.endPacket();
        // This third header replaces the current mesh, so the second one is now held through its
        // id alone.
        header(w, 3, 0);
    });
    vxGeomTest::DestroyedWatch watch;
    // Plain pointers are used on purpose: a counted reference would keep the meshes alive and hide
    // whether the reader frees them. They are only compared by address once a mesh may be gone.
    std::vector<Entity*> made;
    EXPECT_EQ(file.read(
                  [&](packetFile::ReadInterface& r) {
                      // The first body finds its mesh as the current one, since it has no id; the
                      // second looks its mesh up by reference.
                      Entity* mesh =
                          made.empty() ? r.getMesh() : static_cast<CompactMesh*>(r.getContext().readReferenceUsage());
                      ASSERT_TRUE(mesh);
                      made.push_back(mesh);
                      watch.watch(*mesh);
                  },
                  [&](packetFile::ReadInterface& r) {
                      ASSERT_EQ(made.size(), 2u);
                      // At this point only the first mesh has gone. The second is still reachable
                      // by its id and the third is current.
                      EXPECT_EQ(watch.destroyed, std::vector<Entity*>{made[0]});
                      made.push_back(r.getMesh());
                      watch.watch(*r.getMesh());
                  }),
              ioContextOk);
    // Once the read has returned, all three must have been destroyed, in the order in which they
    // were made.
    EXPECT_EQ(watch.destroyed, made);
}

}  // namespace
