/*
 * Checks the mesh transform and normalize functions against small inputs whose results can be
 * worked out by hand. Mesh overloads are checked through a CompactMesh and, where a test logs
 * them, the notices it sends, while array overloads take a bare float pointer and a count of
 * points, normals or coordinate pairs. Each test builds its own data, so the tests can run in any
 * order.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshTransform.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshNormalize.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshNormalizeVertices.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vxGeomTest::makeMesh;

// The offset goes in row 3, since points are multiplied as row vectors; the tests rely on the
// other entries starting as the identity.
vxLinear::AffineMatrixFlt translation(float x, float y, float z)
{
    vxLinear::AffineMatrixFlt m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

TEST(vxGeomMeshTransform, NearIdentityChangesNothingAndSendsNoNotice)
{
    vx::Reference<vxGeom::CompactMesh> m = makeMesh({1, 2, 3}, {});
    vxGeomTest::NoticeLog log(*m);
    // Applied for real, this would move x from 1 to about 1.000001, which a float can tell from 1,
    // so the exact comparison below shows that the matrix was skipped.
    vxLinear::AffineMatrixFlt almost = translation(5e-7f, 0, 0);
    almost.m[0][0] = 1.0f + 5e-7f;
    vxGeom::meshTransform(*m, almost);
    EXPECT_TRUE(log.types.empty());
    EXPECT_EQ(vxGeomTest::positionsOf(*m), (std::vector<float>{1, 2, 3}));
}

TEST(vxGeomMeshTransform, TriangleNormalsTurnWithoutVertexNormals)
{
    vx::Reference<vxGeom::CompactMesh> m = vxGeomTest::makeTriangle();
    m->allocTriangleNormalArray();
    m->getTriangleNormals()[0] = vxGeom::MeshNormal{0, 0, 1};
    vxGeomTest::NoticeLog log(*m);
    // Rotate 90 degrees about x and translate: z turns to y... then moved.
    vxLinear::AffineMatrix r;
    r.rotateX(M_PI / 2);
    r.translate(0, 0, 0);
    vxLinear::AffineMatrixFlt f(r);
    // Set after the conversion to float, so the offset of 10 along x is added to the already
    // rotated points.
    f.m[3][0] = 10;
    vxGeom::meshTransform(*m, f);
    ASSERT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::Transformed}));
    EXPECT_TRUE(log.modifiedMasks[0] & vxGeom::MeshModification::TriangleNormalsBit);
    EXPECT_FALSE(log.modifiedMasks[0] & vxGeom::MeshModification::NormalsBit);
    EXPECT_EQ(m->getNormals(), nullptr);
    const vxGeom::MeshNormal n = m->getTriangleNormals()[0];
    const vxGeom::MeshVertex p = m->getVertices()[2];
    // The normal stays perpendicular to the moved triangle and of unit length.
    EXPECT_NEAR(n.mX * n.mX + n.mY * n.mY + n.mZ * n.mZ, 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(n.mY), 1.0f, 1e-6f);
    EXPECT_NEAR(p.mX, 10.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(p.mZ), 1.0f, 1e-6f);
}

TEST(vxGeomMeshTransform, MirrorAndScaleKeepUnitOutwardNormals)
{
    std::vector<float> normals = {0, 0, 1, 1, 0, 0};
    vxLinear::AffineMatrixFlt mirror;
    // Normals follow the inverse transpose and are negated for a mirror: (1, 0, 0) becomes (-1/3,
    // 0, 0), then (1/3, 0, 0), and has length 1 again after normalizing.
    mirror.m[0][0] = -3.0f;  // mirror and stretch x
    vxGeom::meshTransformNormals(normals.data(), 2, mirror);
    EXPECT_FLOAT_EQ(normals[2], -1.0f);  // negated with the mirror
    EXPECT_FLOAT_EQ(normals[3], 1.0f);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(normals[3 * i] * normals[3 * i] + normals[3 * i + 1] * normals[3 * i + 1] +
                        normals[3 * i + 2] * normals[3 * i + 2],
                    1.0f, 1e-6f);
}

TEST(vxGeomMeshTransform, LargeArraysMatchSmallOnes)
{
    std::vector<float> big(3 * 10000), expected(3 * 10000);
    for (int i = 0; i < 10000; ++i) {
        big[3 * i] = static_cast<float>(i);
        expected[3 * i] = 2.0f * i + 1.0f;
    }
    vxLinear::AffineMatrixFlt m = translation(1, 0, 0);
    m.m[0][0] = 2;
    vxGeom::meshTransform(big.data(), 10000, m);
    // Exact equality holds because each 2i + 1 here is a whole number that a float stores without
    // rounding.
    EXPECT_EQ(big, expected);
}

TEST(vxGeomMeshTransform, TwoDimensionalKinds)
{
    std::vector<float> uv = {1, 2};
    // The last field picks the order: 0 gives 1 * 2 + 10 = 12, while 1 gives (1 + 10) * 2 = 22.
    vxUtil::Transform2d scaleFirst{2, 3, 10, 20, 0};
    vxGeom::meshTransform2d(uv.data(), 1, scaleFirst);
    EXPECT_EQ(uv, (std::vector<float>{12, 26}));
    uv = {1, 2};
    vxUtil::Transform2d offsetFirst{2, 3, 10, 20, 1};
    vxGeom::meshTransform2d(uv.data(), 1, offsetFirst);
    EXPECT_EQ(uv, (std::vector<float>{22, 66}));
    vxUtil::Transform2d identity;
    vxGeom::meshTransform2d(uv.data(), 1, identity);
    EXPECT_EQ(uv, (std::vector<float>{22, 66}));
}

TEST(vxGeomMeshNormalize, UnitLengthOrUp)
{
    // The first vector has length 5; the second has none to divide by and becomes +z.
    std::vector<float> v = {3, 0, 4, 0, 0, 0};
    vxGeom::meshNormalize(v.data(), 2);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    EXPECT_EQ(std::vector<float>(v.begin() + 3, v.end()), (std::vector<float>{0, 0, 1}));
}

TEST(vxGeomMeshNormalizeVertices, BoxMapsOntoCentredUnitExtent)
{
    vx::Reference<vxGeom::CompactMesh> m = makeMesh({1, 1, 1, 3, 5, 2}, {});
    vxGeom::meshNormalizeVertices(*m);
    const std::vector<float> p = vxGeomTest::positionsOf(*m);
    // The centre is (2, 3, 1.5) and the longest side is 4, so the first x is (1 - 2) / 4 = -0.25;
    // one scale for all axes keeps the proportions.
    const std::vector<float> expected = {-0.25f, -0.5f, -0.125f, 0.25f, 0.5f, 0.125f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(p[i], expected[i], 1e-6f);
}

}  // namespace
