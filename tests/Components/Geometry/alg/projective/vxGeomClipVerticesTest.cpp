/*
 * Checks the projection of points to homogeneous coordinates and their classification against the
 * volume where x, y and z lie between -w and w. Each projected point carries an outcode with one
 * bit per plane, and the call's result sums up the whole set.
 */
#include "Components/Geometry/alg/projective/vxGeomClipVertices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::Clip::projectVertices;
using vxGeom::Clip::Vertex;

TEST(vxGeomClipVertices, OutcodesNameEveryPlaneAPointIsBeyond)
{
    struct Case {
        float p[3];
        int outcode;
    } cases[] = {
        {{0, 0, 0}, 0},   {{1, -1, 1}, 0},  // on the boundary is inside
        {{-2, 0, 0}, 1},  {{2, 0, 0}, 2},  {{0, -2, 0}, 4},          {{0, 2, 0}, 8},
        {{0, 0, -2}, 16}, {{0, 0, 2}, 32}, {{2, -2, 2}, 2 | 4 | 32},
    };
    for (const Case& c : cases) {
        vx::vector<Vertex> out;
        // The default matrix leaves the coordinates as they are with w = 1, so (2, -2, 2) is
        // beyond x = w, y = -w and z = w: 2 + 4 + 32.
        projectVertices(c.p, 1, vxLinear::ProjMatrixFlt(), out, false);
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out[0].mOutcode, c.outcode) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }

    // Behind the eye (w < 0) nothing is inside, not even the centre.
    vxLinear::ProjMatrixFlt flipped;
    // This makes w = -1, so 0 is below -w = 1 on all three axes. It is also above w, yet only the
    // lower plane's bit is expected for each axis.
    flipped.m[3][3] = -1;
    const float centre[3] = {0, 0, 0};
    vx::vector<Vertex> out;
    projectVertices(centre, 1, flipped, out, false);
    EXPECT_EQ(out[0].mOutcode, 1 | 4 | 16);
}

TEST(vxGeomClipVertices, ProjectsTheRowVectorAndSummarises)
{
    // x' = 2x + 1 (the translation is the last row), w = 2.
    vxLinear::ProjMatrixFlt m;
    m.m[0][0] = 2;
    m.m[3][0] = 1;
    m.m[3][3] = 2;
    const float p[3] = {0.25f, 1, 3};
    vx::vector<Vertex> out;
    EXPECT_EQ(projectVertices(p, 1, m, out, false), 0);  // z = 3 > w
    // 2 × 0.25 + 1 = 1.5, stored without dividing by w = 2.
    EXPECT_EQ(out[0].mX, 1.5f);
    EXPECT_EQ(out[0].mY, 1);
    EXPECT_EQ(out[0].mZ, 3);
    EXPECT_EQ(out[0].mW, 2);

    // Result 0 means that no point is given or all are beyond one common plane, 1 that none is
    // inside but no plane excludes them all, 2 that a point is inside. In the second case the
    // outcodes 1 and 2 share no bit, hence 1.
    struct Case {
        const char* what;
        std::vector<float> points;
        int result;
    } cases[] = {
        {"all left of x = -w", {-2, 0, 0, -3, 5, 0}, 0},
        {"outside, but across the volume", {-2, 0, 0, 2, 0, 0}, 1},
        {"one inside", {-2, 0, 0, 0, 0, 0, 5, 5, 5}, 2},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        const int n = int(c.points.size() / 3);
        vx::vector<Vertex> all, tested;
        EXPECT_EQ(projectVertices(c.points.data(), n, vxLinear::ProjMatrixFlt(), all, false), c.result) << c.what;
        EXPECT_EQ(all.size(), n) << c.what;
        EXPECT_EQ(projectVertices(c.points.data(), n, vxLinear::ProjMatrixFlt(), tested, true), c.result) << c.what;
        // A test stops at the first inside point and keeps nothing.
        EXPECT_EQ(tested.size(), c.result == 2 ? 0 : n) << c.what;
    }
}

}  // namespace
