/*
 * Feeds pixels to a stroke on a cube mesh and checks which brush stamps come out, where they land
 * and in what order the hooks run. A point on the cube's front face is projected to a pixel, the
 * stroke picks the surface again under that pixel, and a recording subclass turns the resulting
 * hook calls into a string of letters. In the expected strings an event that reaches the mesh code
 * shows as b and e, with a or p between them when a stamp is placed. The resampling of smoothed
 * input is checked directly, by picking the resampled pixels again.
 */
#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "akSCPStrokeFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace scpstroke;

/// Logs the calls its base makes, one letter each: b(egin), a(pply),
/// p(air), e(nd), f(inish).
class RecordingStroke : public akSCP::Stroke {
public:
    using Stroke::Stroke;

    // The calls and the positions are separate logs: an a adds one position and a p adds two, the
    // primary before its mirror image, so after a single p the mirrored stamp is entry 1.
    std::string mCalls;
    std::vector<vxLinear::Point> mStamps;

protected:
    void onBeginStamping() override { mCalls += 'b'; }
    void onApplyBrush(Stamp& stamp) override
    {
        mCalls += 'a';
        mStamps.push_back(stamp.mPosition);
    }
    void onApplyBrushSymmetric(Stamp& primary, Stamp& mirrored) override
    {
        mCalls += 'p';
        mStamps.push_back(primary.mPosition);
        mStamps.push_back(mirrored.mPosition);
    }
    void onEndStamping() override { mCalls += 'e'; }
    void onFinish() override { mCalls += 'f'; }
};

// The cube has 8 cells along an edge and is made and released inside transactions of the fixture's
// own manager. The manager is declared before the mesh reference, so it is destroyed after it.
// Size 0.3 with separation 0.1 gives the stamp step of 0.03 that tests keep unless they set their
// own.
class akSCPStroke : public testing::Test {
protected:
    void SetUp() override
    {
        mManager.startTransaction();
        mMesh = makeCubeMesh(mManager, 8);
        mManager.commitTransaction();
        ASSERT_TRUE(mMesh);
        mParams.setSize(0.3f);
        mParams.setStampSeparation(0.1f);
    }
    void TearDown() override
    {
        EXPECT_TRUE(scptest::holdsInvariants(*mMesh));
        mManager.startTransaction();
        mMesh.reset();
        mManager.commitTransaction();
    }

    vxLinear::Point2 pixel(double x, double z) const { return pixelOf(mCamera, vxLinear::Point(x, -1.0, z)); }

    akTXN::Manager mManager;
    vx::Reference<akSCP::Mesh> mMesh;
    akSCP::BrushParams mParams;
    vxGeom::Camera mCamera = makeCamera(vxLinear::Point(1.5, -5, 0.8), vxLinear::Point(0.2, -1, 0.1));
    // Over the background, off the cube.
    const vxLinear::Point2 kBackground{2.0, 2.0};
};

// Checks the ground the other tests stand on: those that send kBackground need it to miss, and
// those that send a front-face point need a hit.
TEST_F(akSCPStroke, BackgroundPixelMissesTheCube)
{
    vxLinear::Point p;
    vxLinear::Normal n;
    akSCP::GlobalIndex index;
    EXPECT_FALSE(akSCP::intersect(*mMesh, mCamera, kBackground, p, n, index));
    EXPECT_TRUE(akSCP::intersect(*mMesh, mCamera, pixel(0, 0), p, n, index));
}

// A brush whose stamp step is not positive must end the stroke's events
// instead of stepping forever; the child process gives up after a while.
TEST_F(akSCPStroke, NonPositiveStampStepPlacesNoStampsAndReturns)
{
    // In the threadsafe style the child runs the test program afresh and reaches this case through
    // the same loop, so it has the same parameters as the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        float size;
        float separation;
        bool smooth;
    };
    for (const Case& c : {Case{"size 0", 0.0f, 0.38f, true}, Case{"negative size", -0.2f, 0.38f, true},
                          Case{"separation 0", 0.3f, 0.0f, true}, Case{"size 0 unsmoothed", 0.0f, 0.38f, false}}) {
        SCOPED_TRACE(c.name);
        mParams.setSize(c.size);
        mParams.setStampSeparation(c.separation);
        mParams.setSmoothStroke(c.smooth);
        // The stroke runs in the child, so its result comes back as the exit status: 0 for no
        // stamps, 1 otherwise. If addEvent never returns, the alarm's signal kills the child,
        // which does not count as exit code 0. The 20 pixels run from x = -0.5 to 0.45 on the
        // front face, so a missed pick cannot explain the absence of stamps.
        EXPECT_EXIT(
            {
                alarm(20);
                RecordingStroke stroke(*mMesh, mParams);
                for (int i = 0; i < 20; ++i)
                    stroke.addEvent(mCamera, pixel(-0.5 + 0.05 * i, 0.1));
                std::exit(stroke.mStamps.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// The view is 400 pixels square, so -3 and 401 fall outside it. Such events do not even open a b
// and e pair, while finish still reaches its hook.
TEST_F(akSCPStroke, InputOutsideTheViewportCallsNothing)
{
    RecordingStroke stroke(*mMesh, mParams);
    stroke.addEvent(mCamera, vxLinear::Point2(-3, 100));
    stroke.addEvent(mCamera, vxLinear::Point2(100, 401));
    EXPECT_EQ(stroke.mCalls, "");
    stroke.finish();
    EXPECT_EQ(stroke.mCalls, "f");
}

TEST_F(akSCPStroke, TapIsStampedOnlyWithoutSmoothing)
{
    {
        RecordingStroke smoothed(*mMesh, mParams);
        for (int i = 0; i < 3; ++i)
            smoothed.addEvent(mCamera, pixel(0, 0));
        EXPECT_EQ(smoothed.mCalls, "bebebe");
    }
    mParams.setSmoothStroke(false);
    RecordingStroke direct(*mMesh, mParams);
    for (int i = 0; i < 3; ++i)
        direct.addEvent(mCamera, pixel(0, 0));
    // The repeats fall closer than the minimum spacing to the first stamp.
    EXPECT_EQ(direct.mCalls, "baebebe");
}

// Spacing counts from the last stamp placed, not from the last candidate. 0.24 is too close to 0;
// 0.26 is far enough from 0 although it is 0.02 from the rejected 0.24; 0.5 is 0.24 from the stamp
// at 0.26 and is rejected.
TEST_F(akSCPStroke, CandidatesCloserThanTheMinimumSpacingAreRejected)
{
    mParams.setSize(1.0f);
    mParams.setStampSeparation(0.38f);  // minimum spacing 0.2508
    mParams.setSmoothStroke(false);
    RecordingStroke stroke(*mMesh, mParams);
    for (double x : {0.0, 0.24, 0.26, 0.5})
        stroke.addEvent(mCamera, pixel(x, 0));
    EXPECT_EQ(stroke.mCalls, "baebebaebe");
}

TEST_F(akSCPStroke, ResamplingRestartsAfterTheInputLeavesTheMesh)
{
    RecordingStroke stroke(*mMesh, mParams);
    vx::vector<vxLinear::Point2> input;
    for (double x : {-0.81, -0.7, -0.6, -0.5})
        input.push_back(pixel(x, 0));
    input.push_back(kBackground);
    for (double x : {0.5, 0.6, 0.7, 0.81})
        input.push_back(pixel(x, 0));
    vx::vector<vxLinear::Point2> out;
    stroke.resampleInput(mCamera, input, out);

    vx::vector<vxLinear::Point> positions;
    vx::vector<vxLinear::Normal> normals;
    vx::vector<akSCP::GlobalIndex> indices;
    akSCP::GeometrySnapshot snapshot(*mMesh);
    akSCP::intersect(snapshot, mCamera, out, positions, normals, indices);
    // Steps of 0.03 along each stretch of 0.31: 11 each, from its first hit.
    EXPECT_EQ(out.size(), 22);
    // The first stretch gives -0.81 to -0.51 and the second 0.5 to 0.8, so no stamp may have an x
    // between -0.5 and 0.5. Entry 11 is the first of the second stretch and must sit on its first
    // hit, with no distance carried over the gap.
    int second = 0;
    for (int i = 0; i < out.size(); ++i) {
        ASSERT_FALSE(indices[i].isNone());
        EXPECT_GT(std::abs(positions[i].mX), 0.5 - 1e-4) << "stamp in the gap at " << positions[i].mX;
        second += positions[i].mX > 0;
    }
    EXPECT_EQ(second, 11);
    EXPECT_NEAR(positions[11].mX, 0.5, 1e-4);
}

TEST_F(akSCPStroke, MirroredStampThatMissesLeavesThePrimaryAlone)
{
    mParams.setSmoothStroke(false);
    {
        RecordingStroke pair(*mMesh, mParams);
        pair.setSymmetry(vxLinear::Plane(vxLinear::Point::origin, vxLinear::Normal::x));
        pair.addEvent(mCamera, pixel(0.4, 0.1));
        EXPECT_EQ(pair.mCalls, "bpe");
        ASSERT_EQ(pair.mStamps.size(), 2u);
        EXPECT_NEAR(pair.mStamps[1].mX, -0.4, 1e-5);
        EXPECT_NEAR(pair.mStamps[1].mY, -1.0, 1e-5);
        EXPECT_NEAR(pair.mStamps[1].mZ, 0.1, 1e-5);
    }
    // The reflection of the cube in x = 3 lies beyond x = 5, where nothing is.
    RecordingStroke alone(*mMesh, mParams);
    // The primary at x = 0.4 mirrors to 5.6, off the cube, so the stroke must fall back to the
    // single-stamp hook instead of the pair hook.
    alone.setSymmetry(vxLinear::Plane(vxLinear::Point(3, 0, 0), vxLinear::Normal::x));
    alone.addEvent(mCamera, pixel(0.4, 0.1));
    EXPECT_EQ(alone.mCalls, "bae");
}

// Before a first hit there is no anchor, so a background event places nothing. After it, the same
// background pixel does place a stamp, because the position then comes from a plane through the
// anchor and not from the mesh.
TEST_F(akSCPStroke, RestartAnchorsAtTheFirstHitAndThenDragsInTheViewPlane)
{
    mParams.setActionType(akSCP::BrushParams::Restart);
    mParams.setSmoothStroke(false);
    RecordingStroke stroke(*mMesh, mParams);
    stroke.addEvent(mCamera, kBackground);
    EXPECT_EQ(stroke.mCalls, "be");
    stroke.addEvent(mCamera, pixel(0.2, 0.1));
    stroke.addEvent(mCamera, kBackground);
    EXPECT_EQ(stroke.mCalls, "bebaebae");
    ASSERT_EQ(stroke.mStamps.size(), 2u);
    EXPECT_NEAR(stroke.mStamps[0].mX, 0.2, 1e-5);
    EXPECT_NEAR(stroke.mStamps[0].mZ, 0.1, 1e-5);
    // The dragged point lies in the plane through the anchor facing the view.
    const vxLinear::Plane drag(stroke.mStamps[0], mCamera.getViewVector());
    EXPECT_NEAR(drag.eval(stroke.mStamps[1]), 0.0, 1e-9);
    EXPECT_NEAR(pixelOf(mCamera, stroke.mStamps[1]).mX, kBackground.mX, 1e-6);
}

}  // namespace
