/*
 * Joins placed meshes into one and compares the resulting arrays with values worked out by hand.
 * Small meshes are wrapped in MeshPlacement entries, each a matrix with a raw mesh pointer, so the
 * references made beforehand must stay alive until the call returns. The two optional arguments of
 * meshConcatenate are a set of array names to carry over and a list of flip flags parallel to the
 * placements; null selects the defaults. Where a NoticeLog is used it is attached to the output
 * before the call, so it records what the joining itself announces.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshConcatenate.h"

#include "Components/Geometry/alg/spatial/vxGeomTriNormal.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::CompactMesh;
using vxGeom::MeshPlacement;
using vxGeomTest::makeMesh;
using vxGeomTest::makeTriangle;
using vxGeomTest::stripTriangles;

// The default-constructed matrix has to leave points where they are, because the tests compare
// output positions with the input's own.
const vxLinear::AffineMatrixFlt identity;

// Gives all three corners the normal (0, 0, 1), so that a flip shows up as a plain change of sign
// in z. The array has to be allocated before the loop writes to it.
vx::Reference<CompactMesh> triangleWithNormals()
{
    vx::Reference<CompactMesh> m = makeTriangle();
    m->allocNormalArray();
    for (int v = 0; v < 3; ++v)
        m->getNormals()[v] = vxGeom::MeshNormal{0, 0, 1};
    return m;
}

TEST(vxGeomMeshConcatenate, EmptyListTouchesNothing)
{
    CompactMesh out;
    vxGeomTest::NoticeLog log(out);
    vxGeom::meshConcatenate(out, {}, nullptr, nullptr);
    // With no placements the output is not even announced as changed.
    EXPECT_TRUE(log.types.empty());
    EXPECT_EQ(out.getNumVertices(), 0);
}

TEST(vxGeomMeshConcatenate, TwoCopiesShiftAndFlip)
{
    vx::Reference<CompactMesh> tri = triangleWithNormals();
    vx::list<MeshPlacement> list{MeshPlacement(identity, tri.get()), MeshPlacement(identity, tri.get())};
    CompactMesh out;
    vxGeomTest::NoticeLog log(out);
    vxGeom::meshConcatenate(out, list, nullptr, nullptr);
    EXPECT_EQ(out.getNumVertices(), 6);
    // The second copy's indices are raised by the 3 vertices already in the output, so its 0, 1, 2
    // become 3, 4, 5.
    EXPECT_EQ(vxGeomTest::trianglesOf(out), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // One notice covers the whole join, however many meshes go into it.
    EXPECT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));

    // One flag per placement, in list order: the first copy stays as it is and the second is
    // turned over.
    vx::vector<bool> flips{false, true};
    CompactMesh flipped;
    vxGeom::meshConcatenate(flipped, list, nullptr, &flips);
    // The flipped copy is shifted and then reversed, 3, 4, 5 to 5, 4, 3. Vertices keep their
    // order, so vertex 4 is still a corner of the second copy and carries the negated normal.
    EXPECT_EQ(vxGeomTest::trianglesOf(flipped), (std::vector<int>{0, 1, 2, 5, 4, 3}));
    EXPECT_EQ(flipped.getNormals()[1].mZ, 1.0f);
    EXPECT_EQ(flipped.getNormals()[4].mZ, -1.0f);
}

TEST(vxGeomMeshConcatenate, DefaultNamesAreThoseEveryInputHas)
{
    vx::Reference<CompactMesh> withNormals = triangleWithNormals();
    vx::Reference<CompactMesh> plain = makeTriangle();
    vx::list<MeshPlacement> list{MeshPlacement(identity, withNormals.get()), MeshPlacement(identity, plain.get())};
    CompactMesh out;
    vxGeom::meshConcatenate(out, list, nullptr, nullptr);
    // Null names ask for the arrays common to the inputs. The plain triangle has no normals, so
    // the output gets none, although the first mesh could have supplied three.
    EXPECT_EQ(out.getNormals(), nullptr);
    // Coincident vertices are not merged: the same three positions appear twice.
    EXPECT_EQ(vxGeomTest::positionsOf(out), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}));

    // A named array that an input lacks is left out instead of read.
    vx::set<vxString::CString> names{vxGeom::PointMesh::VerticesName, vxGeom::PointMesh::NormalsName};
    CompactMesh named;
    vxGeom::meshConcatenate(named, list, &names, nullptr);
    EXPECT_EQ(named.getNormals(), nullptr);
    EXPECT_EQ(named.getNumVertices(), 6);
}

TEST(vxGeomMeshConcatenate, TransformMovesPositionsAndTurnsNormals)
{
    vx::Reference<CompactMesh> tri = triangleWithNormals();
    vxLinear::AffineMatrix m;
    // Corner 2 at (0, 1, 0) turns to (0, 0, 1), and the shift of 5 along x then takes it to (5, 0,
    // 1). The normal (0, 0, 1) turns to (0, -1, 0).
    m.rotateX(M_PI / 2);  // z turns to -y
    vxLinear::AffineMatrixFlt f(m);
    // Row 3 holds the translation. It must move positions but stay out of the normals.
    f.m[3][0] = 5;
    // Scaling z by 0 leaves the matrix without an inverse, so no normal matrix can be derived from
    // it. Positions can still be transformed: each corner lands on z = 1.
    vxLinear::AffineMatrixFlt singular;
    singular.m[2][2] = 0;  // flattens z
    singular.m[3][2] = 1;
    vx::list<MeshPlacement> list{MeshPlacement(f, tri.get()), MeshPlacement(singular, tri.get())};
    vx::vector<bool> flips{false, true};
    CompactMesh out;
    vxGeom::meshConcatenate(out, list, nullptr, &flips);
    EXPECT_NEAR(out.getVertices()[2].mX, 5.0f, 1e-6f);
    EXPECT_NEAR(out.getVertices()[2].mZ, 1.0f, 1e-6f);
    EXPECT_NEAR(out.getNormals()[0].mY, -1.0f, 1e-6f);
    EXPECT_NEAR(out.getNormals()[0].mZ, 0.0f, 1e-6f);
    // No normal matrix: the normals stay as copied, although the mesh is flipped.
    EXPECT_EQ(out.getNormals()[3].mZ, 1.0f);
    // The faces are reversed even with the singular matrix: 3, 4, 5 is stored as 5, 4, 3.
    EXPECT_EQ(out.getTriangles()[1][0], 5);
    EXPECT_EQ(out.getVertices()[4].mZ, 1.0f);
}

TEST(vxGeomMeshConcatenate, StripsAndFansJoinOnlyWhenAllHaveThemAndFlipWithTheFaces)
{
    // A band of 6 vertices as one 6-point strip and a fan of 4 points.
    vx::Reference<CompactMesh> band = makeMesh({0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0}, {});
    // The arguments are the total number of points and the number of strips; the points and
    // lengths are filled in afterwards. The fan arrays below work the same way.
    band->resizeTriStripArrays(6, 1);
    for (int i = 0; i < 6; ++i)
        band->getTriStripPoints()[i] = i;
    band->getTriStripLengths()[0] = 6;
    band->resizeTriFanArrays(4, 1);
    const int fan[4] = {0, 1, 3, 2};
    std::copy(fan, fan + 4, band->getTriFanPoints());
    band->getTriFanLengths()[0] = 4;

    vx::list<MeshPlacement> list{MeshPlacement(identity, band.get()), MeshPlacement(identity, band.get())};
    vx::vector<bool> flips{false, true};
    CompactMesh out;
    vxGeom::meshConcatenate(out, list, nullptr, &flips);
    // The flipped fan keeps its hub and reverses the rest: 0, 1, 3, 2 shifts by 6 to 6, 7, 9, 8
    // and becomes 6, 8, 9, 7. Reversing all four points would have moved the hub.
    EXPECT_EQ(std::vector<int>(out.getTriFanPoints(), out.getTriFanPoints() + 8),
              (std::vector<int>{0, 1, 3, 2, 6, 8, 9, 7}));
    // Every strip triangle of the flipped copy faces the other way from the
    // same triangle of the first copy.
    const auto tris = stripTriangles(out);
    // A strip of 6 points holds 4 triangles, so two copies give 8, and entry 4 + i is the
    // counterpart of entry i.
    ASSERT_EQ(tris.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        const double a = vxGeom::meshTriNormal(out.getVerticesRaw(), tris[i].data()).mZ;
        const double b = vxGeom::meshTriNormal(out.getVerticesRaw(), tris[4 + i].data()).mZ;
        // The first strip triangle runs (0, 0), (0, 1), (1, 0), which is clockwise seen from +z,
        // hence the negative z in the unflipped copy.
        EXPECT_LT(a, 0.0);
        EXPECT_GT(b, 0.0);
    }

    vx::Reference<CompactMesh> bare = makeTriangle();
    // The bare triangle has neither strips nor fans, so the band's are dropped instead of
    // describing half of the output.
    vx::list<MeshPlacement> mixed{MeshPlacement(identity, band.get()), MeshPlacement(identity, bare.get())};
    CompactMesh none;
    vxGeom::meshConcatenate(none, mixed, nullptr, nullptr);
    EXPECT_EQ(none.getNumTriStrips(), 0);
    EXPECT_EQ(none.getNumTriFans(), 0);
}

}  // namespace
