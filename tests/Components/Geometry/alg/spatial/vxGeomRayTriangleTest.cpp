#include "Components/Geometry/alg/spatial/vxGeomRayTriangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct V3 {
    double x, y, z;
};

V3 sub(const V3& a, const V3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 widen(const float* p)
{
    return {p[0], p[1], p[2]};
}

// The textbook two-sided Möller–Trumbore test in double, hits ahead of the origin only.
bool referenceHit(const V3& o, const V3& d, const float* p0, const float* p1, const float* p2, double& t, double& u,
                  double& v)
{
    const V3 e1 = sub(widen(p1), widen(p0)), e2 = sub(widen(p2), widen(p0));
    const V3 h = cross(d, e2);
    const double a = dot(e1, h);
    if (std::fabs(a) < 1e-12)
        return false;
    const V3 s = sub(o, widen(p0));
    u = dot(s, h) / a;
    const V3 q = cross(s, e1);
    v = dot(d, q) / a;
    t = dot(e2, q) / a;
    return u >= 0 && v >= 0 && u + v <= 1 && t > 0;
}

const float T0[3] = {0, 0, 1}, T1[3] = {1, 0, 1}, T2[3] = {0, 1, 1};

TEST(vxGeomRayTriangle, CheckRayTriangleWeightsAndDistances)
{
    struct Case {
        V3 from, through;
        bool hit;
        double t;
    } cases[] = {
        {{0.2, 0.3, 0}, {0.2, 0.3, 2}, true, 0.5},
        {{0.2, 0.3, 0}, {0.2, 0.3, 0.5}, true, 2},  // the ray goes on past `through`
        {{0.2, 0.3, 2}, {0.2, 0.3, 3}, false, 0},   // pointing away
        {{0.2, 0.3, 2}, {0.2, 0.3, 1.5}, true, 2},  // from above: two-sided
        {{0.2, 0.3, 1}, {0.3, 0.3, 1}, false, 0},   // in the triangle's plane
        {{0.9, 0.9, 0}, {0.9, 0.9, 2}, false, 0},   // beside it
        {{0, 0, 0}, {0, 0, 2}, true, 0.5},          // through a corner
    };
    for (const Case& c : cases) {
        const double from[3] = {c.from.x, c.from.y, c.from.z}, through[3] = {c.through.x, c.through.y, c.through.z};
        double w0 = -1, w1 = -1, w2 = -1, t = -1;
        ASSERT_EQ(vxGeom::checkRayTriangle(from, through, T0, T1, T2, w0, w1, w2, t), c.hit) << c.from.z;
        if (!c.hit)
            continue;
        EXPECT_NEAR(t, c.t, 1e-12);
        EXPECT_NEAR(w0 + w1 + w2, 1.0, 1e-12);
        // The weights reproduce the hit point.
        EXPECT_NEAR(w0 * T0[0] + w1 * T1[0] + w2 * T2[0], from[0] + t * (through[0] - from[0]), 1e-7);
        EXPECT_NEAR(w0 * T0[1] + w1 * T1[1] + w2 * T2[1], from[1] + t * (through[1] - from[1]), 1e-7);
    }
    const double from[3] = {0.2, 0.3, 0}, through[3] = {0.2, 0.3, 2};
    double w0, w1, w2, t;
    ASSERT_TRUE(vxGeom::checkRayTriangle(from, through, T0, T1, T2, w0, w1, w2, t));
    EXPECT_NEAR(w0, 0.5, 1e-7);
    EXPECT_NEAR(w1, 0.2, 1e-7);
    EXPECT_NEAR(w2, 0.3, 1e-7);
}

TEST(vxGeomRayTriangle, IntersectRayTriangleCasesFromBothSides)
{
    const double down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
    const float above[3] = {0.2f, 0.3f, 2}, below[3] = {0.2f, 0.3f, 0};
    double t, u, v;
    // The triangle faces +z: from above it is front-facing, from below back-facing.
    ASSERT_TRUE(vxGeom::intersectRayTriangle(down, above, T0, T1, T2, t, u, v));
    EXPECT_NEAR(t, 1.0, 1e-7);
    EXPECT_NEAR(u, 0.2, 1e-7);
    EXPECT_NEAR(v, 0.3, 1e-7);
    ASSERT_TRUE(vxGeom::intersectRayTriangle(up, below, T0, T1, T2, t, u, v));
    EXPECT_NEAR(t, 1.0, 1e-7);

    // Behind the origin: a front face is reported with its negative t, a back face not at all.
    ASSERT_TRUE(vxGeom::intersectRayTriangle(down, below, T0, T1, T2, t, u, v));
    EXPECT_NEAR(t, -1.0, 1e-7);
    EXPECT_FALSE(vxGeom::intersectRayTriangle(up, above, T0, T1, T2, t, u, v));

    struct Case {
        const char* what;
        float z;      // the origin's height over the triangle at z = 0
        bool facing;  // the triangle faces the origin
        bool hit;
    } cases[] = {
        {"back face 1e-7 ahead", 1e-7f, false, false},
        {"front face 1e-7 ahead", 1e-7f, true, true},
        {"back face 2e-6 ahead", 2e-6f, false, true},
    };
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    for (const Case& k : cases) {
        const float origin[3] = {0.25f, 0.25f, k.z};
        const bool hit = k.facing ? vxGeom::intersectRayTriangle(down, origin, a, b, c, t, u, v)
                                  : vxGeom::intersectRayTriangle(down, origin, a, c, b, t, u, v);
        EXPECT_EQ(hit, k.hit) << k.what;
    }

    // A triangle so small that the determinant is within 1e-6 of 0 is never hit.
    const float s0[3] = {0, 0, 0}, s1[3] = {1e-4f, 0, 0}, s2[3] = {0, 1e-4f, 0};
    const float over[3] = {2e-5f, 2e-5f, 1};
    EXPECT_FALSE(vxGeom::intersectRayTriangle(down, over, s0, s1, s2, t, u, v));
    // Nor is a ray parallel to the plane.
    const double sideways[3] = {1, 0, 0};
    const float level[3] = {-1, 0.2f, 1};
    EXPECT_FALSE(vxGeom::intersectRayTriangle(sideways, level, T0, T1, T2, t, u, v));
}

TEST(vxGeomRayTriangle, BothTestsAgreeWithMollerTrumboreAwayFromEdges)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(-2, 2), weight(0.05, 0.45);
    int hits = 0, misses = 0;
    for (int i = 0; i < 4000; ++i) {
        float p[3][3];
        for (auto& corner : p)
            for (float& c : corner)
                c = float(coord(random));
        const V3 o{coord(random), coord(random), coord(random)};
        // A target inside the triangle, every weight at least 0.05, or
        // outside it, one weight at most -0.05.
        const double a = weight(random), b = weight(random);
        double w[3];
        const int k = i % 3;
        if (i % 2 == 0) {
            w[k] = a;
            w[(k + 1) % 3] = b;
        } else {
            w[k] = -a;
            w[(k + 1) % 3] = b;
        }
        w[(k + 2) % 3] = 1 - w[k] - w[(k + 1) % 3];
        const V3 target{w[0] * p[0][0] + w[1] * p[1][0] + w[2] * p[2][0],
                        w[0] * p[0][1] + w[1] * p[1][1] + w[2] * p[2][1],
                        w[0] * p[0][2] + w[1] * p[1][2] + w[2] * p[2][2]};
        V3 d = sub(target, o);
        const double len = std::sqrt(dot(d, d));
        d = {d.x / len, d.y / len, d.z / len};
        if (i % 5 == 0)
            d = {-d.x, -d.y, -d.z};  // the triangle behind the origin

        // Skip rays grazing the plane, where the reference's 1e-12 and the
        // test's 1e-6 parallel thresholds legitimately differ.
        const V3 n = cross(sub(widen(p[1]), widen(p[0])), sub(widen(p[2]), widen(p[0])));
        if (std::fabs(dot(n, d)) < 1e-3)
            continue;
        double rt, ru, rv;
        const bool expected = referenceHit(o, d, p[0], p[1], p[2], rt, ru, rv);
        (expected ? hits : misses)++;

        const double dir[3] = {d.x, d.y, d.z};
        const float of[3] = {float(o.x), float(o.y), float(o.z)};
        const V3 ofw{of[0], of[1], of[2]};
        double ft, fu, fv;
        const bool fast = vxGeom::intersectRayTriangle(dir, of, p[0], p[1], p[2], ft, fu, fv) && ft > 0;
        double mt, mu, mv;
        // The fast test sees the origin rounded to floats and forms its edge
        // vectors in floats: agreement to single precision, which a grazing
        // ray magnifies.
        ASSERT_EQ(fast, referenceHit(ofw, d, p[0], p[1], p[2], mt, mu, mv)) << i;
        if (fast) {
            EXPECT_NEAR(ft, mt, 1e-4 * (1 + std::fabs(mt))) << i;
            EXPECT_NEAR(fu, mu, 1e-4) << i;
            EXPECT_NEAR(fv, mv, 1e-4) << i;
        }

        const double from[3] = {o.x, o.y, o.z}, through[3] = {o.x + d.x, o.y + d.y, o.z + d.z};
        double w0, w1, w2, t;
        ASSERT_EQ(vxGeom::checkRayTriangle(from, through, p[0], p[1], p[2], w0, w1, w2, t), expected) << i;
        if (expected) {
            EXPECT_NEAR(t, rt, 1e-9 * (1 + rt)) << i;
            EXPECT_NEAR(w1, ru, 1e-9) << i;
            EXPECT_NEAR(w2, rv, 1e-9) << i;
            EXPECT_NEAR(w0, 1 - ru - rv, 1e-9) << i;
        }
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}

TEST(vxGeomRayTriangle, NoRayFallsThroughASharedEdge)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-1, 1);
    for (int i = 0; i < 2000; ++i) {
        // Triangles (a, b, c) and (b, a, e) share the edge a–b; the ray runs
        // through the edge's midpoint (exact in double) from one side.
        float a[3], b[3], c[3], e[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = coord(random);
            b[k] = coord(random);
            c[k] = coord(random);
            e[k] = coord(random);
        }
        const double mid[3] = {(double(a[0]) + b[0]) / 2, (double(a[1]) + b[1]) / 2, (double(a[2]) + b[2]) / 2};
        const double from[3] = {mid[0] + 0.3, mid[1] - 0.2, mid[2] + 2};
        const double through[3] = {mid[0], mid[1], mid[2]};

        EXPECT_EQ(vxGeom::rayEdgeVolume(from, through, a, b), -vxGeom::rayEdgeVolume(from, through, b, a));

        double w0, w1, w2, t;
        const bool first = vxGeom::checkRayTriangle(from, through, a, b, c, w0, w1, w2, t);
        const bool second = vxGeom::checkRayTriangle(from, through, b, a, e, w0, w1, w2, t);
        // Where c and e lie on opposite sides of the plane through the edge
        // and the ray, the pair covers the crossing: one must be hit.
        const V3 plane =
            cross(sub(widen(b), widen(a)), sub(V3{through[0], through[1], through[2]}, V3{from[0], from[1], from[2]}));
        const double sideC = dot(plane, sub(widen(c), widen(a))), sideE = dot(plane, sub(widen(e), widen(a)));
        if (sideC * sideE < 0) {
            EXPECT_TRUE(first || second) << i;
        }
    }

    // Where the edge's value comes out exactly 0, both triangles are hit.
    const float p[4][3] = {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}};
    const double from[3] = {0.75, 0.375, 2.5}, through[3] = {0.5, 0.5, 0.5};
    EXPECT_EQ(vxGeom::rayEdgeVolume(from, through, p[0], p[2]), 0.0);
    double w0, w1, w2, t;
    EXPECT_TRUE(vxGeom::checkRayTriangle(from, through, p[0], p[1], p[2], w0, w1, w2, t));
    EXPECT_TRUE(vxGeom::checkRayTriangle(from, through, p[0], p[2], p[3], w0, w1, w2, t));
}

TEST(vxGeomRayTriangle, DegenerateTrianglesAreNeverHit)
{
    const float a[3] = {0, 0, 0}, b[3] = {1, 1, 0}, mid[3] = {0.5f, 0.5f, 0};
    const double from[3] = {0.5, 0.5, 1}, through[3] = {0.5, 0.5, -1};
    const double down[3] = {0, 0, -1};
    const float origin[3] = {0.5f, 0.5f, 1};
    const float* cases[][3] = {{a, a, b}, {a, b, a}, {a, b, b}, {a, mid, b}, {a, a, a}};
    for (const auto& tri : cases) {
        double w0, w1, w2, t, u, v;
        EXPECT_FALSE(vxGeom::checkRayTriangle(from, through, tri[0], tri[1], tri[2], w0, w1, w2, t));
        EXPECT_FALSE(vxGeom::intersectRayTriangle(down, origin, tri[0], tri[1], tri[2], t, u, v));
    }
}

}  // namespace
