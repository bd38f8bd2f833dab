#include "Components/Geometry/alg/projective/vxGeomClipTriangles.h"

#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::Clip::TriangleAlgorithm;

// What the callback saw of one triangle: corners x, y, z, w, the triangle
// index and the corners' texture coordinates.
struct Seen {
    std::vector<double> corners;
    int index;
    std::vector<float> uvs;
};

struct TriangleRecorder {
    TriangleRecorder() { alg.setTriangleFunc(&record, this); }
    static bool record(void* self, const vxLinear::HPoint& a, const vxLinear::HPoint& b, const vxLinear::HPoint& c)
    {
        auto* r = static_cast<TriangleRecorder*>(self);
        Seen seen{
            {a.mX, a.mY, a.mZ, a.mW, b.mX, b.mY, b.mZ, b.mW, c.mX, c.mY, c.mZ, c.mW}, r->alg.getTriangleIndex(), {}};
        vxGeom::MeshUV uv[3];
        r->alg.getUVs(uv[0], uv[1], uv[2]);
        for (const vxGeom::MeshUV& u : uv)
            seen.uvs.insert(seen.uvs.end(), {u.mU, u.mV});
        r->seen.push_back(seen);
        if (r->cull)
            r->alg.cullFace(vxLinear::PointFlt(a.mX, a.mY, 0), vxLinear::PointFlt(b.mX, b.mY, 0),
                            vxLinear::PointFlt(c.mX, c.mY, 0));
        return int(r->seen.size()) < r->stopAfter;
    }
    TriangleAlgorithm alg;
    std::vector<Seen> seen;
    int stopAfter = 1000;
    bool cull = false;
};

const vxLinear::ProjMatrixFlt kIdentity;

TEST(vxGeomClipTriangles, VisibleTrianglesArePassedClippedIntoFans)
{
    // Triangle 0 crosses x = w, 1 lies inside, 2 beyond z = w.
    const vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeMesh(
        {0, 0, 0, 2, 0, 0, 0, 1, 0, -0.5f, -0.5f, 0.5f, 2, 2, 2, 3, 2, 2}, {0, 1, 2, 3, 0, 2, 4, 5, 4});
    TriangleRecorder r;
    EXPECT_TRUE(r.alg.evaluateMesh(*mesh, kIdentity));
    ASSERT_EQ(r.seen.size(), 3u);
    // The clipped quadrilateral as a fan around its first corner.
    EXPECT_EQ(r.seen[0].corners, (std::vector<double>{0, 0, 0, 1, 1, 0, 0, 1, 1, 0.5, 0, 1}));
    EXPECT_EQ(r.seen[1].corners, (std::vector<double>{0, 0, 0, 1, 1, 0.5, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(r.seen[0].index, 0);
    EXPECT_EQ(r.seen[1].index, 0);
    // The inside triangle unchanged.
    EXPECT_EQ(r.seen[2].corners, (std::vector<double>{-0.5, -0.5, 0.5, 1, 0, 0, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(r.seen[2].index, 1);

    // A callback answering false ends the mesh.
    TriangleRecorder first;
    first.stopAfter = 1;
    EXPECT_TRUE(first.alg.evaluateMesh(*mesh, kIdentity));
    EXPECT_EQ(first.seen.size(), 1u);
}

TEST(vxGeomClipTriangles, TextureCoordinatesFollowTheClippedCorners)
{
    const float xyz[] = {0, 0, 0, 2, 0, 0, 0, 1, 0};
    const vxGeom::MeshUV uvs[] = {{0, 0}, {1, 0}, {0, 1}};
    vx::Reference<vxGeom::CompactMesh> mesh =
        new vxGeom::CompactMesh(3, reinterpret_cast<const vxGeom::MeshVertex*>(xyz), nullptr, uvs, nullptr);
    const int tri[] = {0, 1, 2};
    mesh->copyTriangles(1, tri);
    TriangleRecorder r;
    r.alg.evaluateMesh(*mesh, kIdentity);
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0].uvs, (std::vector<float>{0, 0, 0.5f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(r.seen[1].uvs, (std::vector<float>{0, 0, 0.5f, 0.5f, 0, 1}));
}

TEST(vxGeomClipTriangles, TestsWithoutCallbackAndRejections)
{
    TriangleAlgorithm test;
    // One vertex inside is enough, whatever the triangles.
    EXPECT_TRUE(test.evaluateMesh(*vxGeomTest::makeMesh({0, 0, 0, 5, 0, 0, 5, 5, 0}, {}), kIdentity));
    // Outside, with a triangle across the volume.
    EXPECT_TRUE(test.evaluateMesh(*vxGeomTest::makeMesh({-5, 0, 0, 5, -5, 0, 5, 5, 0}, {0, 1, 2}), kIdentity));
    // Outside, with the triangle beside the volume.
    EXPECT_FALSE(test.evaluateMesh(*vxGeomTest::makeMesh({-5, 0, 0, 5, -5, 0, 5, 5, 0, 3, 3, 0}, {1, 2, 3}), kIdentity));
    // Two vertices are no mesh.
    EXPECT_FALSE(test.evaluateMesh(*vxGeomTest::makeMesh({0, 0, 0, 1, 0, 0}, {}), kIdentity));

    TriangleRecorder r;
    // Every corner beyond z = w, though another vertex is inside: dropped by the outcodes.
    EXPECT_FALSE(r.alg.evaluateMesh(*vxGeomTest::makeMesh({0, 0, 2, 1, 0, 3, 0, 1, 2, 0, 0, 0}, {0, 1, 2}), kIdentity));
    // Outside, without triangles.
    EXPECT_FALSE(r.alg.evaluateMesh(*vxGeomTest::makeMesh({-5, 0, 0, 5, -5, 0, 5, 5, 0}, {}), kIdentity));
    EXPECT_TRUE(r.seen.empty());
}

TEST(vxGeomClipTriangles, SelectedOnlyAndFaceCulling)
{
    // Triangle 0 counter-clockwise on the screen, 1 clockwise.
    const vx::Reference<vxGeom::CompactMesh> mesh =
        vxGeomTest::makeMesh({0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0}, {0, 1, 2, 0, 2, 1});
    mesh->getSelectedTriangles().resize(2);
    const int one = 1;
    mesh->getSelectedTriangles().setBits(1, &one);
    TriangleRecorder selected;
    selected.alg.setSelectedOnly(true);
    selected.alg.evaluateMesh(*mesh, kIdentity);
    ASSERT_EQ(selected.seen.size(), 1u);
    EXPECT_EQ(selected.seen[0].index, 1);

    struct Case {
        bool clockwise, cullFacing, cullNonFacing;
        bool facing[2], culled[2];
    } cases[] = {
        {false, false, true, {true, false}, {false, true}},
        {false, true, false, {true, false}, {true, false}},
        {true, false, true, {false, true}, {true, false}},
        {true, true, true, {false, true}, {true, true}},
    };
    for (const Case& c : cases) {
        for (int t = 0; t < 2; ++t) {
            const vx::Reference<vxGeom::CompactMesh> single = vxGeomTest::makeMesh(
                {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0}, t ? std::vector<int>{0, 2, 1} : std::vector<int>{0, 1, 2});
            TriangleRecorder r;
            r.cull = true;
            r.alg.setOrientation(c.clockwise);
            r.alg.setCullFacing(c.cullFacing);
            r.alg.setCullNonFacing(c.cullNonFacing);
            // The evaluation reports the callback's cullFace.
            EXPECT_EQ(r.alg.evaluateMesh(*single, kIdentity), !c.culled[t]);
            EXPECT_EQ(r.alg.isFacing(), c.facing[t]);
            EXPECT_EQ(r.alg.isCulled(), c.culled[t]);
        }
    }
}

}  // namespace
