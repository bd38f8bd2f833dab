/*
 * Checks a converter that finds the grid samples covered by a triangle, and the point-in-triangle
 * predicate that serves as its reference. The scanning tests build a converter from a column
 * count, a row count and a border, then run it through scanMesh, which routes the callbacks into a
 * Samples map. The returned count and the recorded weights are compared with hand-worked layouts
 * or with the predicate run on each grid point. The last test checks the predicate alone,
 * including triangles without area.
 */
#include "Components/Geometry/alg/projective/vxGeomMeshScanConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using vxGeom::MeshScanConverter;
using vxGeom::MeshVertex;
using vxLinear::Point2Flt;

// The samples a converter called back with, by (column, row), with the weights passed.
struct Samples {
    // Static, so it can be registered as a plain function with a context pointer; self must be the
    // Samples that scanMesh registered.
    static void record(void* self, int column, int row, float s, float t)
    {
        auto& samples = static_cast<Samples*>(self)->weights;
        // Checked before the write below, which would silently replace the earlier weights of a
        // repeated sample.
        EXPECT_EQ(samples.count({column, row}), 0u) << "sample passed twice";
        samples[{column, row}] = {s, t};
    }
    std::map<std::pair<int, int>, std::pair<float, float>> weights;
};

// Registers the callback on each call, because the randomized test reuses one converter with a
// fresh Samples per triangle. The result is the converter's own count, which callers can hold
// against the size of the map.
int scanMesh(MeshScanConverter& converter, Samples& samples, MeshVertex a, MeshVertex b, MeshVertex c)
{
    converter.setPointSampleCB(&Samples::record, &samples);
    return converter.scanTriangle(a, b, c);
}

TEST(vxGeomMeshScanConverter, TheLowerLeftHalfOfAFourByFourGrid)
{
    // Samples at 0.125, 0.375, 0.625 and 0.875: ten lie on or under x + y = 1.
    MeshScanConverter converter(4, 4, 0.5f);
    Samples samples;
    EXPECT_EQ(scanMesh(converter, samples, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 10);
    int perRow[4] = {};
    for (const auto& [sample, weights] : samples.weights) {
        // x + y = 0.25 + 0.25 * (column + row), which stays within 1 as long as column + row is at
        // most 3.
        EXPECT_LE(sample.first + sample.second, 3);
        ++perRow[sample.second];
        // The weights of B and C are the sample's x and y.
        EXPECT_FLOAT_EQ(weights.first, 0.125f + 0.25f * sample.first);
        EXPECT_FLOAT_EQ(weights.second, 0.125f + 0.25f * sample.second);
    }
    EXPECT_EQ(perRow[0], 4);
    EXPECT_EQ(perRow[1], 3);
    EXPECT_EQ(perRow[2], 2);
    EXPECT_EQ(perRow[3], 1);
    EXPECT_EQ(samples.weights.count({3, 0}), 1u);  // (0.875, 0.125) lies on the diagonal
}

TEST(vxGeomMeshScanConverter, CornersOffTheSquareAndDegenerateTriangles)
{
    // With no border the corner samples lie on the square's corners: the
    // sample at B gets weights (1, 0), the one at C (0, 1).
    MeshScanConverter corners(4, 4, 0.0f);
    Samples samples;
    // The spacing is now 1/3 instead of 1/4, but the diagonal still passes through the samples
    // with column + row = 3, so the count remains 10.
    EXPECT_EQ(scanMesh(corners, samples, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 10);
    EXPECT_EQ(samples.weights.at({3, 0}), std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(samples.weights.at({0, 3}), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(samples.weights.at({0, 0}), std::make_pair(0.0f, 0.0f));

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Corners far off or not numbers must not overflow the grid's
    // indices: the first cover nothing, the last may cover anything.
    struct Case {
        const char* what;
        MeshVertex a, b, c;
        bool coversNothing;
    } cases[] = {
        {"above the square", {0, -0.5f, 0}, {1, -0.2f, 0}, {0.5f, -0.1f, 0}, true},
        {"right of the square", {1.5f, 0, 0}, {2, 1, 0}, {1.2f, 0.5f, 0}, true},
        {"a line", {0, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, true},
        {"a point", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, true},
        {"not a number", {nan, 0.5f, 0}, {0.2f, 0.4f, 0}, {0.5f, 0.9f, 0}, true},
        {"far off", {-1e30f, 0.5f, 0}, {1e30f, 0.4f, 0}, {0.5f, 1e30f, 0}, false},
        {"infinite", {-inf, -inf, 0}, {inf, 0.4f, 0}, {0.5f, inf, 0}, false},
    };
    for (const Case& c : cases) {
        MeshScanConverter converter(16, 16, 0.5f);
        Samples samples;
        const int n = scanMesh(converter, samples, c.a, c.b, c.c);
        // A sample reported outside the grid would still be counted here, so the indices are
        // checked separately below.
        EXPECT_EQ(n, int(samples.weights.size())) << c.what;
        for (const auto& [sample, weights] : samples.weights) {
            EXPECT_TRUE(sample.first >= 0 && sample.first < 16 && sample.second >= 0 && sample.second < 16) << c.what;
        }
        if (c.coversNothing) {
            EXPECT_EQ(n, 0) << c.what;
        }
    }

    // A grid without samples must give 0. By the spacing formula of the next test, the divisor 2 *
    // 0.5 + 0 - 1 would be 0 here.
    MeshScanConverter empty(0, 0, 0.5f);
    Samples none;
    EXPECT_EQ(scanMesh(empty, none, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0);
}

TEST(vxGeomMeshScanConverter, CoversExactlyTheSamplesInsideTheTriangle)
{
    std::mt19937 random(13);
    // The range reaches past the unit square on each side, so triangles may stick out of the grid
    // or miss it.
    std::uniform_real_distribution<float> coord(-0.3f, 1.3f);
    int covered = 0;
    for (float border : {0.0f, 0.5f, 0.3f}) {
        // Unequal column and row counts make a mix-up of the two axes show.
        MeshScanConverter converter(9, 6, border);
        // The samples, computed as the converter computes them.
        const float x0 = border / (2 * border + 8), y0 = border / (2 * border + 5);
        const float dx = 1 / (2 * border + 8), dy = 1 / (2 * border + 5);
        for (int i = 0; i < 300; ++i) {
            const MeshVertex a{coord(random), coord(random), 0}, b{coord(random), coord(random), 0},
                c{coord(random), coord(random), 0};
            Samples samples;
            const int n = scanMesh(converter, samples, a, b, c);
            EXPECT_EQ(n, int(samples.weights.size()));
            covered += n;
            // Every sample of the grid, tested alone.
            for (int row = 0; row < 6; ++row)
                for (int column = 0; column < 9; ++column) {
                    // Multiplied out from the origin, not summed step by step, since the
                    // comparisons below are exact and a different rounding could flip a sample
                    // near an edge.
                    const Point2Flt p(x0 + column * dx, y0 + row * dy);
                    float s, t;
                    const bool inside =
                        vxGeom::isPointInTriangleDefinitive(p, {a.mX, a.mY}, {b.mX, b.mY}, {c.mX, c.mY}, s, t);
                    // An ASSERT, so the first mismatch ends the test instead of repeating over 900
                    // triangles with 54 samples each.
                    ASSERT_EQ(samples.weights.count({column, row}), inside ? 1u : 0u)
                        << "border " << border << " triangle " << i << " sample " << column << ", " << row;
                    if (inside) {
                        // The order is swapped: the predicate returns the weight of c in s and
                        // that of b in t, while the callback receives B's weight first.
                        EXPECT_EQ(samples.weights.at({column, row}), std::make_pair(t, s));
                    }
                }
        }
    }
    // Guards against a vacuous pass in which hardly any triangle covers a sample.
    EXPECT_GT(covered, 1000);
}

TEST(vxGeomMeshScanConverter, PointInTriangleWeightsAndEdges)
{
    const Point2Flt a(0, 0), b(1, 0), c(0, 1);
    struct Case {
        Point2Flt p;
        bool inside;
        float s, t;  // weights of c and b
    } cases[] = {
        {{0.25f, 0.5f}, true, 0.5f, 0.25f},
        {{0.5f, 0.5f}, true, 0.5f, 0.5f},  // on the long edge
        {{0, 0}, true, 0, 0},
        {{0.6f, 0.6f}, false, 0.6f, 0.6f},
        {{-0.1f, 0.5f}, false, 0.5f, -0.1f},
    };
    for (const Case& k : cases) {
        float s, t;
        EXPECT_EQ(vxGeom::isPointInTriangleDefinitive(k.p, a, b, c, s, t), k.inside) << k.p.mX << " " << k.p.mY;
        // The weights are defined for outside points too: at (0.6, 0.6) they add up to 1.2, above
        // the limit of 1, and at (-0.1, 0.5) t is negative.
        EXPECT_FLOAT_EQ(s, k.s);
        EXPECT_FLOAT_EQ(t, k.t);
        // With b above a, the first edge is vertical and x decides s first.
        EXPECT_EQ(vxGeom::isPointInTriangleDefinitive({k.p.mY, k.p.mX}, a, {0, 1}, {1, 0}, s, t), k.inside);
        // Swapping x and y in the point and the corners mirrors the whole figure, so the same
        // weights are expected.
        EXPECT_FLOAT_EQ(s, k.s);
        EXPECT_FLOAT_EQ(t, k.t);
    }

    const Point2Flt degenerate[][3] = {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {0, 0}, {1, 0}}};
    for (const auto& tri : degenerate) {
        float s = 0, t = 0;
        // (0.5, 0.5) lies on the first of these lines and still counts as outside. The weights
        // start at 0, so the thirds checked below must have been written by the call.
        EXPECT_FALSE(vxGeom::isPointInTriangleDefinitive({0.5f, 0.5f}, tri[0], tri[1], tri[2], s, t));
        EXPECT_EQ(s, 1.0f / 3.0f);
        EXPECT_EQ(t, 1.0f / 3.0f);
    }
}

}  // namespace
