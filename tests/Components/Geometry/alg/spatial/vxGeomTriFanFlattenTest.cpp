#include "Components/Geometry/alg/spatial/vxGeomTriFanFlatten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// The polynomial cosine and sine stay this close to the true ones.
constexpr double kTrigTolerance = 3e-3;

struct Flattened {
    std::vector<vxLinear::Vector> edges;
    std::vector<double> lengths;
    std::vector<vxLinear::Point2> flat;
    std::vector<double> angles;
};

Flattened fanFlatten(const vxLinear::Point& centre, const std::vector<vxLinear::Point>& ring)
{
    const int n = static_cast<int>(ring.size());
    Flattened f{std::vector<vxLinear::Vector>(n), std::vector<double>(n), std::vector<vxLinear::Point2>(n),
                std::vector<double>(n)};
    vxGeom::triFanFlatten(centre, n, ring.data(), f.edges.data(), f.lengths.data(), f.flat.data(), f.angles.data());
    return f;
}

TEST(vxGeomTriFanFlatten, EvenlySpacedRingsKeepTheirAnglesAndLengths)
{
    // Neighbours at equal angles about the centre share one approximate angle,
    // so the rescaling makes every step exactly a full turn over n, whatever
    // the lengths and the plane the ring lies in.
    struct Case {
        int n;
        vxLinear::Vector u, v;  // orthonormal axes of the ring's plane
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {4, {1, 0, 0}, {0, 1, 0}},
        {6, {s, s, 0}, {0, 0, 1}},
        {5, {0, s, -s}, {1, 0, 0}},
    };
    const vxLinear::Point centre(1, -2, 3);
    for (const Case& c : cases) {
        std::vector<vxLinear::Point> ring;
        std::vector<double> radii;
        for (int i = 0; i < c.n; ++i) {
            const double a = 2 * kPi * i / c.n;
            radii.push_back(1.0 + 0.5 * i);
            ring.push_back(centre + (c.u * std::cos(a) + c.v * std::sin(a)) * radii.back());
        }
        const Flattened f = fanFlatten(centre, ring);
        for (int i = 0; i < c.n; ++i) {
            SCOPED_TRACE(testing::Message() << "n " << c.n << " neighbour " << i);
            const double a = 2 * kPi * i / c.n;
            EXPECT_NEAR(f.angles[i], a, 1e-12);
            EXPECT_NEAR(f.lengths[i], radii[i], 1e-12);
            EXPECT_TRUE(f.edges[i] == ring[i] - centre);
            EXPECT_NEAR(f.flat[i].mX, radii[i] * std::cos(a), kTrigTolerance * radii[i]);
            EXPECT_NEAR(f.flat[i].mY, radii[i] * std::sin(a), kTrigTolerance * radii[i]);
        }
    }
}

TEST(vxGeomTriFanFlatten, FourRightAnglesLandOnTheAxes)
{
    const Flattened f = fanFlatten({0, 0, 0}, {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}});
    const vxLinear::Point2 expected[] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(f.angles[i], i * kPi / 2, 1e-12);
        EXPECT_NEAR(f.flat[i].mX, expected[i].mX, 1e-12);
        EXPECT_NEAR(f.flat[i].mY, expected[i].mY, 1e-12);
    }
}

TEST(vxGeomTriFanFlatten, IrregularRingTurnsOnceCounterClockwise)
{
    // A bumpy, unevenly spaced ring: the angles rise from 0 and stay below a
    // full turn; every flat point keeps its neighbour's distance.
    const std::vector<vxLinear::Point> ring = {
        {1, 0, 0.3}, {0.8, 0.9, -0.2}, {-0.3, 1.2, 0.1}, {-1, -0.1, 0.4}, {0.2, -0.7, -0.3}};
    const Flattened f = fanFlatten({0, 0, 0}, ring);
    EXPECT_EQ(f.angles[0], 0.0);
    EXPECT_EQ(f.flat[0].mY, 0.0);
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(f.angles[i], f.angles[i - 1]);
    EXPECT_LT(f.angles[4], 2 * kPi);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(std::hypot(f.flat[i].mX, f.flat[i].mY), f.lengths[i], kTrigTolerance * f.lengths[i]);
        EXPECT_NEAR(std::atan2(f.flat[i].mY, f.flat[i].mX), std::remainder(f.angles[i], 2 * kPi), 1e-2);
    }
}

TEST(vxGeomTriFanFlatten, DegenerateRings)
{
    // One neighbour: angle 0 on the positive x axis.
    const Flattened one = fanFlatten({1, 1, 1}, {{1, 1, 4}});
    EXPECT_EQ(one.angles[0], 0.0);
    EXPECT_NEAR(one.flat[0].mX, 3.0, 1e-12);
    EXPECT_EQ(one.flat[0].mY, 0.0);

    // A neighbour at the centre has no direction: it lands on the origin and
    // leaves every value finite.
    const Flattened coincident = fanFlatten({0, 0, 0}, {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}});
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(coincident.angles[i])) << i;
        EXPECT_TRUE(std::isfinite(coincident.flat[i].mX) && std::isfinite(coincident.flat[i].mY)) << i;
    }
    EXPECT_EQ(coincident.flat[1].mX, 0.0);
    EXPECT_EQ(coincident.flat[1].mY, 0.0);
}

}  // namespace
