/*
 * Feeds 2D input points to a smoothing interpolator and checks the points it hands back. The first
 * add_point only sets the position; a later one makes a batch of samples available, which drain
 * empties by calling interpolate until it returns false. The settings match those in the
 * vxGeomSmooth tests, so the expected x values are the same.
 */
#include "Components/Geometry/alg/ballistic/vxGeomSmoothInterpolate2D.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace {

using vxLinear::Point2Flt;

std::vector<std::pair<Point2Flt, float>> drain(vxGeom::Interpolate2D& s)
{
    std::vector<std::pair<Point2Flt, float>> out;
    Point2Flt p;
    float t;
    while (s.interpolate(p, &t))
        out.emplace_back(p, t);
    return out;
}

// The strokes' settings.
vx::Reference<vxGeom::SmoothInterpolate2D> strokeSmoother()
{
    return new vxGeom::SmoothInterpolate2D(6, 0.9f, 0.921f);
}

TEST(vxGeomSmoothInterpolate2D, FirstInputOnlySeeds)
{
    auto s = strokeSmoother();
    s->add_point(Point2Flt(3, 4));
    EXPECT_TRUE(drain(*s).empty());
    Point2Flt p;
    s->current(p);
    EXPECT_EQ(p, Point2Flt(3, 4));
}

TEST(vxGeomSmoothInterpolate2D, EachInputYieldsItsBatchWithSampleParameters)
{
    auto s = strokeSmoother();
    s->add_point(Point2Flt(0, 0));
    s->add_point(Point2Flt(10, 0));
    const auto batch = drain(*s);
    ASSERT_EQ(batch.size(), 6u);
    const float xs[] = {0.0418f, 0.1672f, 0.4180f, 0.8360f, 1.4630f, 2.3407f};
    // The parameters run from 1/6 to 1, so a batch leaves out its starting point and ends on the
    // sample that current reports.
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(batch[k].first.mX, xs[k], 1e-4) << k;
        EXPECT_EQ(batch[k].first.mY, 0.0f);
        EXPECT_NEAR(batch[k].second, (k + 1) / 6.0f, 1e-6) << k;
    }
    Point2Flt p;
    s->current(p);
    EXPECT_EQ(p, batch.back().first);

    // A repeated input still gives a full batch, since the follower had only reached 2.3407 of 10.
    s->add_point(Point2Flt(10, 0));
    const auto next = drain(*s);
    ASSERT_EQ(next.size(), 6u);
    EXPECT_NEAR(next.front().first.mX, 3.3912f, 1e-3);
    EXPECT_NEAR(next.back().first.mX, 8.4984f, 1e-3);
}

TEST(vxGeomSmoothInterpolate2D, SteppedPointsStayOneStepApartAlongTheSamples)
{
    auto s = strokeSmoother();
    s->add_point(Point2Flt(0, 0));
    std::vector<Point2Flt> pts;
    Point2Flt p;
    for (int i = 1; i <= 8; ++i) {
        s->add_point(Point2Flt(10.0f * i, 0));
        while (s->interpolate(0.5f, p, nullptr))
            pts.push_back(p);
    }
    ASSERT_GT(pts.size(), 10u);
    // All points lie on the x axis, so the difference in x is the distance. The list spans eight
    // batches, so the spacing must also hold from one batch to the next.
    for (size_t i = 2; i < pts.size(); ++i)
        EXPECT_NEAR(pts[i].mX - pts[i - 1].mX, 0.5f, 1e-3) << i;
}

TEST(vxGeomSmoothInterpolate2D, CloneMidStrokeHandsOutTheSamePoints)
{
    auto s = strokeSmoother();
    s->add_point(Point2Flt(0, 0));
    s->add_point(Point2Flt(10, 5));
    Point2Flt p;
    s->interpolate(p, nullptr);
    s->interpolate(p, nullptr);
    vx::Reference<vxGeom::Interpolate2D> copy = s->clone();
    // Each round drains before it adds, so the first one compares the four points left over from
    // the half-used batch.
    for (const Point2Flt in : {Point2Flt(20, 5), Point2Flt(25, -3), Point2Flt(25, -3)}) {
        const auto a = drain(*s);
        const auto b = drain(*copy);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].first, b[i].first);
            EXPECT_EQ(a[i].second, b[i].second);
        }
        s->add_point(in);
        copy->add_point(in);
    }
}

TEST(vxGeomSmoothInterpolate2D, DegenerateStepCounts)
{
    vxGeom::SmoothInterpolate2D none(0, 0.9f, 0.921f);
    none.add_point(Point2Flt(1, 2));
    none.add_point(Point2Flt(5, 6));
    EXPECT_TRUE(drain(none).empty());
    Point2Flt p;
    // With no samples to move along, current stays at the first input.
    none.current(p);
    EXPECT_EQ(p, Point2Flt(1, 2));

    EXPECT_THROW(vxGeom::SmoothInterpolate2D(-1, 0.9f, 0.921f), std::bad_alloc);
}

}  // namespace
