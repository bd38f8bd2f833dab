/*
 * Draws lines on a small pixel grid and checks which pixels are reported and in what order. The
 * converter hands its pixels to record, which appends them to the vector passed as data. scan does
 * this for a single line whose ends are fractions of the grid, so 0 to 1 spans all pixels, while
 * the Bresenham test uses whole pixel positions.
 */
#include "Components/Geometry/alg/line/vxGeomLineScanConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Pixel {
    int x, y;
    double t;
    bool reversed;
};

void record(void* data, int x, int y, double t, bool reversed)
{
    static_cast<std::vector<Pixel>*>(data)->push_back({x, y, t, reversed});
}

std::vector<Pixel> scan(float ax, float ay, float bx, float by, int* count = nullptr, int size = 10)
{
    std::vector<Pixel> pixels;
    vxGeom::LineScanConverter converter(size, size, 0.5f, record, &pixels);
    const int n = converter.scanLine({ax, ay, 0}, {bx, by, 0});
    if (count)
        *count = n;
    return pixels;
}

TEST(vxGeomLineScanConverter, DiagonalVisitsEachPixelCentreWithItsParameter)
{
    int count = 0;
    const auto forward = scan(0, 0, 1, 1, &count);
    EXPECT_EQ(count, 10);
    ASSERT_EQ(forward.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(forward[i].x, i);
        EXPECT_EQ(forward[i].y, i);
        // The centre of pixel i lies at (i + 0.5) / 10, which on this diagonal is also its
        // parameter: 0.05, 0.15 and so on to 0.95.
        EXPECT_NEAR(forward[i].t, 0.05 + 0.1 * i, 1e-6);
        EXPECT_FALSE(forward[i].reversed);
    }

    // Swapping the ends keeps the pixel order, but t is still measured from the first point given,
    // so it falls from 0.95 to 0.05.
    const auto backward = scan(1, 1, 0, 0, &count);
    EXPECT_EQ(count, 10);
    ASSERT_EQ(backward.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(backward[i].x, i);
        EXPECT_EQ(backward[i].y, i);
        EXPECT_NEAR(backward[i].t, 0.95 - 0.1 * i, 1e-6);
        EXPECT_TRUE(backward[i].reversed);
    }
}

TEST(vxGeomLineScanConverter, EqualCoordinatesRoundAsNotIncreasing)
{
    // At 0.5 of 10 pixels the line runs on the border between rows 4 and 5, and it changes row
    // halfway.
    const auto pixels = scan(0, 0.5f, 1, 0.5f);
    ASSERT_EQ(pixels.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(pixels[i].x, i);
        EXPECT_EQ(pixels[i].y, i < 5 ? 5 : 4) << i;
    }
}

TEST(vxGeomLineScanConverter, ShortAndOutsideSegments)
{
    // Rounded outward: a short segment spans two pixels on each axis.
    const auto tiny = scan(0.51f, 0.51f, 0.52f, 0.52f);
    // The centres of pixels 4 and 5, at 0.45 and 0.55, would give t = -6 and t = 4 on this
    // segment, so t has to be limited to the range 0 to 1.
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[0].x, 4);
    EXPECT_EQ(tiny[1].x, 5);
    for (const Pixel& p : tiny)
        EXPECT_TRUE(p.t >= 0.0 && p.t <= 1.0);

    const auto outside = scan(-3.0f, 0.5f, 7.0f, 0.5f);
    ASSERT_EQ(outside.size(), 10u);
    EXPECT_EQ(outside.front().x, 0);
    EXPECT_EQ(outside.back().x, 9);

    // How many pixels NaN ends give is left open; those reported must lie inside the grid.
    const auto nan = scan(NAN, 0.5f, 0.5f, NAN);
    for (const Pixel& p : nan) {
        EXPECT_TRUE(p.x >= 0 && p.x < 10);
        EXPECT_TRUE(p.y >= 0 && p.y < 10);
    }

    int count = -1;
    EXPECT_TRUE(scan(0, 0, 1, 1, &count, 0).empty());
    EXPECT_EQ(count, 0);
}

TEST(vxGeomLineScanConverter, BresenhamStepsAlongTheMajorAxis)
{
    std::vector<Pixel> pixels;
    vxGeom::LineScanConverter converter(10, 10, 0.5f, record, &pixels);
    converter.scanLine({0, 0, 0}, {1, 1, 0});

    // Pixels come in rising order along the major axis even when the ends are given the other way,
    // as from (3, 1) to (0, 0). Their number is the larger difference plus one.
    const struct {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> visited;
    } cases[] = {
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {2, 2, 2, 2, {{2, 2}}},
    };
    for (const auto& c : cases) {
        pixels.clear();
        EXPECT_EQ(converter.bresenhams(c.x0, c.y0, c.x1, c.y1), static_cast<int>(c.visited.size()));
        ASSERT_EQ(pixels.size(), c.visited.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(pixels[i].x, c.visited[i].first) << c.x0 << c.y0 << c.x1 << c.y1 << " " << i;
            EXPECT_EQ(pixels[i].y, c.visited[i].second) << c.x0 << c.y0 << c.x1 << c.y1 << " " << i;
        }
    }
}

}  // namespace
