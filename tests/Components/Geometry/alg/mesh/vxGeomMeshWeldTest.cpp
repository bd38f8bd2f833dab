/*
 * Checks meshCompact, which merges vertices with equal keys, renumbers the index arrays and
 * reports the old-to-new mapping in a Remap. Most tests go through weld(), which uses the default
 * comparison, and then look at the mesh, the map and the new vertex count. The key is the
 * position, joined by stored normals and, only when those are present, by texture coordinates.
 * When something merges, the surviving vertices come out in sorted key order.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vxGeom::CompactMesh;
using vxGeom::MeshVertex;
using vxGeom::Remap;
using vxGeomTest::trianglesOf;

// Records the notices a mesh sends.
struct NoticeLog {
    // The callback is bound to this object's address, so a log has to stay where it was created
    // while it is registered.
    explicit NoticeLog(const CompactMesh& mesh)
    {
        mesh.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::EntityModification&, NoticeLog>(this, &NoticeLog::onModified), client);
    }
    void onModified(vxGeom::EntityModification& m)
    {
        // The cast is unchecked and relies on the mesh sending only MeshModification notices
        // through this signal.
        auto& notice = static_cast<vxGeom::MeshModification&>(m);
        types.push_back(notice.getType());
        if (notice.getRemap() && notice.getRemap()->mVertices)
            remapNewCount = notice.getRemap()->mVertices->mNewCount;
    }
    vxRTB::SignalClient client;
    std::vector<int> types;
    // Stays -1 until a notice carries a vertex remap, so a missing remap can be told from a count
    // of 0.
    int remapNewCount = -1;
};

// Copies the map into a plain vector, so that gtest can compare it with a literal and print it on
// failure.
std::vector<int> weldRemapOf(const Remap& r)
{
    return std::vector<int>(r.mMap.begin(), r.mMap.end());
}

// Leaves out the checker argument, so vertices merge only under the default comparison; the
// tolerant test calls meshCompact itself.
void weld(CompactMesh& mesh, Remap& remap)
{
    vxUtil::Progress progress;
    vxGeom::meshCompact(mesh, progress, remap);
}

// Two triangles of a unit square, each with its own three vertices: the
// diagonal (1,0,0)-(0,1,0) is duplicated, as in a triangle soup.
CompactMesh* newSquareSoup()
{
    const MeshVertex v[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    auto* mesh = new CompactMesh(6, v, nullptr, nullptr, nullptr);
    const int tris[6] = {0, 1, 2, 3, 4, 5};
    mesh->copyTriangles(2, tris);
    return mesh;
}

TEST(vxGeomMeshWeld, WeldsTheSharedEdgeOfASoupAndRenumbersInKeyOrder)
{
    vx::Reference<CompactMesh> mesh = newSquareSoup();
    NoticeLog log(*mesh);
    Remap remap;
    weld(*mesh, remap);

    // Sorted keys: (0,0,0) (0,1,0) (1,0,0) (1,1,0).
    EXPECT_EQ(weldRemapOf(remap), (std::vector<int>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(remap.mNewCount, 4);
    ASSERT_EQ(mesh->getNumVertices(), 4);
    const MeshVertex* p = mesh->getVertices();
    const float expected[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].mX, expected[i][0]);
        EXPECT_EQ(p[i].mY, expected[i][1]);
        EXPECT_EQ(p[i].mZ, expected[i][2]);
    }
    // The soup's triangles use the indices 0 to 5 in order, so after renumbering they read exactly
    // like the map. For example, old vertex 1 at (1, 0, 0) is third in sorted order and becomes 2,
    // as does its duplicate, old vertex 3.
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<int>{0, 2, 1, 2, 3, 1}));
    ASSERT_EQ(log.types.size(), 1u);
    EXPECT_EQ(log.types[0], vxGeom::MeshModification::TopologyModified);
    EXPECT_EQ(log.remapNewCount, 4);
}

TEST(vxGeomMeshWeld, LeavesAMeshWithoutDuplicatesAlone)
{
    // Deliberately out of sorted order: x = 5 comes first and must still be first afterwards,
    // which shows that sorting alone does not rearrange a mesh when nothing merges.
    const MeshVertex v[3] = {{5, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(3, v, nullptr, nullptr, nullptr);
    const int tri[3] = {0, 1, 2};
    mesh->copyTriangles(1, tri);
    NoticeLog log(*mesh);
    Remap remap;
    weld(*mesh, remap);
    EXPECT_EQ(weldRemapOf(remap), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(remap.mNewCount, 3);
    EXPECT_EQ(mesh->getVertices()[0].mX, 5.0f);
    EXPECT_TRUE(log.types.empty());

    // With no vertex or just one there is nothing to compare. The remap still holds three entries
    // from the weld above, so this also checks that old contents are replaced.
    for (int n : {0, 1}) {
        vx::Reference<CompactMesh> small = new CompactMesh(n, v, nullptr, nullptr, nullptr);
        weld(*small, remap);
        EXPECT_EQ(remap.mMap.size(), n);
        EXPECT_EQ(remap.mNewCount, n);
        EXPECT_EQ(small->getNumVertices(), n);
    }
}

TEST(vxGeomMeshWeld, StoredNormalsKeepVerticesApartComputedOnesDoNot)
{
    const MeshVertex v[2] = {{1, 2, 3}, {1, 2, 3}};
    const vxGeom::MeshNormal n[2] = {{0, 0, 1}, {0, 1, 0}};
    Remap remap;

    vx::Reference<CompactMesh> stored = new CompactMesh(2, v, n, nullptr, nullptr);
    weld(*stored, remap);
    EXPECT_EQ(stored->getNumVertices(), 2);
    EXPECT_EQ(remap.mNewCount, 2);

    vx::Reference<CompactMesh> computed = new CompactMesh(2, v, n, nullptr, nullptr);
    // Computed normals can be derived again from the geometry, so they are left out of the key and
    // the array is dropped by the weld. With the flag unset, the same two normals keep the
    // vertices apart.
    computed->setNormalsComputed(true);
    weld(*computed, remap);
    EXPECT_EQ(computed->getNumVertices(), 1);
    EXPECT_EQ(computed->getNormals(), nullptr);
}

TEST(vxGeomMeshWeld, TextureCoordinatesTakePartOnlyWithNormals)
{
    const MeshVertex v[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const vxGeom::MeshUV uv[3] = {{0.1f, 0}, {0.2f, 0}, {0.3f, 0}};
    // The normals are all equal, so only the texture coordinates can keep these three vertices
    // apart.
    const vxGeom::MeshNormal n[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    Remap remap;

    vx::Reference<CompactMesh> withNormals = new CompactMesh(3, v, n, uv, nullptr);
    weld(*withNormals, remap);
    EXPECT_EQ(withNormals->getNumVertices(), 3);

    // Without normals the three collapse, and the highest old index's
    // coordinates survive.
    vx::Reference<CompactMesh> bare = new CompactMesh(3, v, nullptr, uv, nullptr);
    weld(*bare, remap);
    ASSERT_EQ(bare->getNumVertices(), 1);
    ASSERT_NE(bare->getUVs(), nullptr);
    EXPECT_EQ(bare->getUVs()[0].mU, 0.3f);
}

TEST(vxGeomMeshWeld, SortsPositionsAndKeepsDegenerateTriangles)
{
    // The three copies of (2, 0, 0) make the first triangle collapse to a point. The other
    // vertices differ first in y and then in z, so each axis decides at least one comparison.
    const MeshVertex v[6] = {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {1, 5, 0}, {1, 2, 9}, {1, 2, 3}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(6, v, nullptr, nullptr, nullptr);
    const int tris[6] = {0, 1, 2, 3, 4, 5};
    mesh->copyTriangles(2, tris);
    Remap remap;
    weld(*mesh, remap);
    ASSERT_EQ(mesh->getNumVertices(), 4);
    const MeshVertex* p = mesh->getVertices();
    for (int i = 0; i + 1 < 4; ++i) {
        const bool ordered =
            p[i].mX < p[i + 1].mX ||
            (p[i].mX == p[i + 1].mX && (p[i].mY < p[i + 1].mY || (p[i].mY == p[i + 1].mY && p[i].mZ < p[i + 1].mZ)));
        EXPECT_TRUE(ordered) << i;
    }
    ASSERT_EQ(mesh->getNumTriangles(), 2);
    // Old vertices 5, 4 and 3 sort to 0, 1 and 2, and the copies become 3. The collapsed triangle
    // stays as (3, 3, 3), so the triangle count and order do not change.
    EXPECT_EQ(trianglesOf(*mesh), (std::vector<int>{3, 3, 3, 2, 1, 0}));
}

TEST(vxGeomMeshWeld, RenumbersEveryIndexedFormAndDropsWhatItDoesNotRewrite)
{
    // The soup is reused because its map is known, and each indexed form below refers to at least
    // one vertex whose number changes.
    vx::Reference<CompactMesh> mesh = newSquareSoup();
    mesh->allocSTArray();
    mesh->allocColourArray();
    mesh->resizeLineArray(2);
    mesh->getLines()[0] = {{3, 5}};
    mesh->getLines()[1] = {{4, 0}};
    mesh->resizePolyArrays(4, 1);
    const int poly[4] = {0, 3, 4, 5};
    std::copy(poly, poly + 4, mesh->getPolyPoints());
    mesh->getPolyLengths()[0] = 4;
    mesh->resizeTriStripArrays(4, 1);
    const int strip[4] = {0, 1, 5, 4};
    std::copy(strip, strip + 4, mesh->getTriStripPoints());
    mesh->getTriStripLengths()[0] = 4;
    mesh->resizeTriFanArrays(3, 1);
    const int fan[3] = {4, 5, 3};
    std::copy(fan, fan + 3, mesh->getTriFanPoints());
    mesh->getTriFanLengths()[0] = 3;
    mesh->resizeLineStripArrays(2, 1);
    mesh->getLineStripPoints()[0] = 5;
    mesh->getLineStripPoints()[1] = 4;
    mesh->getLineStripLengths()[0] = 2;

    Remap remap;
    // The line (3, 5) becomes (2, 1) and the fan 4, 5, 3 becomes 3, 1, 2. Line strips, STs and
    // colours are not rewritten, so they are removed rather than left with entries for the old
    // numbering.
    weld(*mesh, remap);  // old to new: 0 2 1 2 3 1
    ASSERT_EQ(mesh->getNumVertices(), 4);
    ASSERT_EQ(mesh->getNumLines(), 2);
    EXPECT_EQ(mesh->getLines()[0][0], 2);
    EXPECT_EQ(mesh->getLines()[0][1], 1);
    EXPECT_EQ(mesh->getLines()[1][0], 3);
    EXPECT_EQ(mesh->getLines()[1][1], 0);
    ASSERT_EQ(mesh->getNumPolyPoints(), 4);
    EXPECT_EQ(std::vector<int>(mesh->getPolyPoints(), mesh->getPolyPoints() + 4), (std::vector<int>{0, 2, 3, 1}));
    ASSERT_EQ(mesh->getNumTriStripPoints(), 4);
    EXPECT_EQ(std::vector<int>(mesh->getTriStripPoints(), mesh->getTriStripPoints() + 4),
              (std::vector<int>{0, 2, 1, 3}));
    ASSERT_EQ(mesh->getNumTriFanPoints(), 3);
    EXPECT_EQ(std::vector<int>(mesh->getTriFanPoints(), mesh->getTriFanPoints() + 3), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(mesh->getNumLineStrips(), 0);
    EXPECT_EQ(mesh->getSTs(), nullptr);
    EXPECT_EQ(mesh->getColours(), nullptr);
}

TEST(vxGeomMeshWeld, NaNPositionsSortSafelyAndNeverWeld)
{
    // NaN compares false with everything, itself included, so a plain less-than gives no valid
    // order for sorting and equality cannot join two NaN vertices. The finite vertices mix 0 and
    // -0, which must count as equal; telling them apart would leave 28 vertices instead of 27.
    const float nan = std::nanf("");
    std::vector<MeshVertex> v;
    for (int i = 0; i < 40; ++i)
        v.push_back(i % 3 ? MeshVertex{nan, float(i % 5), nan} : MeshVertex{0.0f, i % 2 ? -0.0f : 0.0f, 1});
    vx::Reference<CompactMesh> mesh = new CompactMesh(v.size(), v.data(), nullptr, nullptr, nullptr);
    Remap remap;
    weld(*mesh, remap);
    // 14 copies of (0, ±0, 1) become one; the 26 NaN vertices stay.
    EXPECT_EQ(mesh->getNumVertices(), 27);
    EXPECT_EQ(remap.mNewCount, 27);
}

// Equal within 0.1 on every axis.
struct Tolerant : vxGeom::IMeshVertexEqualityChecker {
    // Reads only the first three floats of each key, which are the position. Such a test is not
    // transitive, so the result depends on which vertex of a run the others are compared with.
    bool isSameVertex(const float* a, const float* b) override
    {
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(a[i] - b[i]) > 0.1f)
                return false;
        }
        return true;
    }
};

TEST(vxGeomMeshWeld, ATolerantCheckerComparesWithTheFirstVertexOfTheRun)
{
    // Neighbours are 0.08 apart. Vertex 2 fails against vertex 0 and starts a new run, and vertex
    // 3 is then compared with 0.16, not with 0, and joins it.
    const MeshVertex v[4] = {{0, 0, 0}, {0.08f, 0, 0}, {0.16f, 0, 0}, {0.24f, 0, 0}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(4, v, nullptr, nullptr, nullptr);
    Remap remap;
    Tolerant checker;
    vxUtil::Progress progress;
    vxGeom::meshCompact(*mesh, progress, remap, checker);
    // 0.16 is within 0.1 of 0.08 but not of 0, the run's first vertex.
    EXPECT_EQ(weldRemapOf(remap), (std::vector<int>{0, 0, 1, 1}));
    // Progress has to reach its end value even though the caller passes in its own checker.
    EXPECT_DOUBLE_EQ(progress.get(), 1.0);
}

// Welds the same vertices with and without a pool installed and expects identical maps, so the
// numbering must not depend on how work is divided between threads.
TEST(vxGeomMeshWeld, AnInstalledWorkerPoolChangesNothing)
{
    std::vector<MeshVertex> v;
    for (int i = 0; i < 301; ++i)
        v.push_back({float((i * 7) % 13), float((i * 5) % 11), 0.5f});
    vx::Reference<CompactMesh> single = new CompactMesh(v.size(), v.data(), nullptr, nullptr, nullptr);
    vx::Reference<CompactMesh> dual = new CompactMesh(v.size(), v.data(), nullptr, nullptr, nullptr);
    Remap a, b;
    weld(*single, a);
    {
        vxThread::Pool pool(2);
        vxUtil::ThreadPool::install(&pool);
        weld(*dual, b);
        // The installed pointer refers to a local pool, so it must be cleared before the scope
        // ends and the pool is destroyed.
        vxUtil::ThreadPool::install(nullptr);
    }
    // x repeats every 13 vertices and y every 11, and as these share no factor the pairs repeat
    // after 143. All 143 occur among the 301 vertices, so that is the count expected.
    EXPECT_EQ(a.mNewCount, 13 * 11 < 301 ? 13 * 11 : 301);
    EXPECT_EQ(weldRemapOf(a), weldRemapOf(b));
}

}  // namespace
