#include "Components/Geometry/alg/projective/vxGeomClipLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::Clip::LineAlgorithm;

// The segments a line algorithm passes on, by index, with its ends' w.
struct Recorder {
    explicit Recorder(bool answer = true) : answer(answer) { alg.setLineFunc(&record, this); }
    static bool record(void* self, const vxLinear::HPoint& a, const vxLinear::HPoint& b)
    {
        auto* r = static_cast<Recorder*>(self);
        r->segments.push_back(r->alg.getSegmentIndex());
        r->ends.push_back({a.mW, b.mW});
        return r->answer;
    }
    LineAlgorithm alg;
    bool answer;
    std::vector<int> segments;
    std::vector<std::vector<double>> ends;
};

bool evaluate(LineAlgorithm& alg, const std::vector<float>& points, const vxLinear::ProjMatrixFlt& m = {})
{
    return alg.evaluateStrip(points.data(), int(points.size() / 3), m);
}

TEST(vxGeomClipLines, SegmentsMeetingTheVolumeArePassedWhole)
{
    // w = z, and z' = z: points at z < 0 lie behind the eye.
    vxLinear::ProjMatrixFlt eye;
    eye.m[2][3] = 1;
    eye.m[3][3] = 0;
    struct Case {
        const char* what;
        std::vector<float> points;
        vxLinear::ProjMatrixFlt m;
        bool meets;
    } cases[] = {
        {"inside to beyond three planes", {0, 0, 0, 3, 3, 3}, {}, true},
        {"across the volume, both ends outside", {-2, 0.5f, 0, 2, 0.5f, 0}, {}, true},
        {"in through the z-maximum face from beyond x and z", {1.2f, 0, 2, -2, -2, -2}, {}, true},
        {"beside the volume from the same ends' planes", {1.2f, 0, 2, -2, 5, -2}, {}, false},
        {"beside a corner", {2.5f, 0, 0, 0, 2.5f, 0}, {}, false},
        {"along an edge", {1, 1, -3, 1, 1, 3}, {}, true},
        {"in from behind the eye", {2, 0, 1, -0.5f, 0, -0.2f}, eye, true},
        // The line crosses x = w beyond the end behind the eye: no segment point is visible.
        {"towards a point behind the eye", {2, 0, 1, 0, 0, -5}, eye, false},
    };
    for (const Case& c : cases) {
        Recorder r;
        EXPECT_EQ(evaluate(r.alg, c.points, c.m), c.meets) << c.what;
        EXPECT_EQ(r.segments.size(), c.meets ? 1u : 0u) << c.what;
        LineAlgorithm test;
        EXPECT_EQ(evaluate(test, c.points, c.m), c.meets) << c.what;
    }
}

TEST(vxGeomClipLines, StripsPassEachMeetingSegmentAndTestsStopEarly)
{
    Recorder r(false);  // the callback's answer does not stop the strip
    const std::vector<float> strip = {-3, 0, 0, 0, 0, 0, 3, 0, 0, 3, 3, 0, 0, 3, 0, 0, 0, 0};
    EXPECT_TRUE(evaluate(r.alg, strip));
    EXPECT_EQ(r.segments, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(r.ends[0], (std::vector<double>{1, 1}));

    // All left of x = -w: rejected before any segment, callback or not.
    const std::vector<float> left = {-3, 0, 0, -2, 5, 0, -4, -5, 1};
    Recorder none;
    EXPECT_FALSE(evaluate(none.alg, left));
    EXPECT_TRUE(none.segments.empty());

    LineAlgorithm test;
    EXPECT_FALSE(evaluate(test, left));
    EXPECT_TRUE(evaluate(test, strip));
    EXPECT_TRUE(evaluate(test, {0, 0, 0}));  // a point inside, though no segment
    EXPECT_FALSE(evaluate(r.alg, {0, 0, 0}));
    EXPECT_FALSE(evaluate(test, {}));
}

}  // namespace
