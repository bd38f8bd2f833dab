/*
 * Checks the cotangents computed at the corners of three triangles with known angles.
 */
#include "Components/Geometry/alg/mesh/vxGeomComputeCotangents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vxGeom::CompactMesh;

TEST(vxGeomComputeCotangents, RightEquilateralAndFlatTriangles)
{
    const float h = std::sqrt(3.0f) / 2;
    // Positions passed separately from the mesh's own (which stay unused).
    const vxGeom::MeshVertex p[7] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, h, 1}, {2, 0, 1}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(7, nullptr, nullptr, nullptr, nullptr);
    // The third triangle has its corners at x = 0, 1 and 2 on one line, so its area is zero.
    const int tris[9] = {0, 1, 2, 3, 4, 5, 3, 4, 6};
    mesh->copyTriangles(3, tris);

    vxGeom::Array<vxGeom::Cotangents> cot;
    vxGeom::computeCotangents(*mesh, p, cot);
    ASSERT_EQ(cot.size(), 3);
    // Corner 0 holds the right angle, with cotangent 0; the other two are 45 degrees, with
    // cotangent 1.
    EXPECT_NEAR(cot[0].mCot[0], 0.0, 1e-12);
    EXPECT_NEAR(cot[0].mCot[1], 1.0, 1e-12);
    EXPECT_NEAR(cot[0].mCot[2], 1.0, 1e-12);
    // The tolerance is wider here because h is rounded to float.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(cot[1].mCot[c], 1 / std::sqrt(3.0), 1e-6) << c;
    // Zero area: nothing is guarded.
    EXPECT_FALSE(std::isfinite(cot[2].mCot[0]));
}

}  // namespace
