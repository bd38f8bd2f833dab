/*
 * Moves the document's camera with flings, transitions and a turntable, and checks where it stands
 * after chosen amounts of virtual time. An animation is created inside a Transient call; frame()
 * then advances the clock and runs the idle pass in which the animation acts. Listening to an
 * animation hands its deletion to onDone, which also counts the end.
 */
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/UI/akUICameraAnimation.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUIDocument.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using akSupport::Context;
using vxLinear::Point;

// A document whose camera looks from (0, -10, 0) at the origin, and a clock
// that moves in virtual time: each frame is one idle pass of the host.
class CameraAnimationTest : public testing::Test {
protected:
    CameraAnimationTest()
    {
        host.app->newDocument();
        Context call(host.app.get(), Context::Transient);
        vxGeom::Camera& camera = host.app->getCurrentDocument()->model()->camera()->modifyCameraDirectly();
        // The eye is 10 units from the origin with z up; the turntable test relies on that
        // distance.
        camera.setWorldToEye(Point::origin, Point(0, -10, 0), vxLinear::Normal::z);
        camera.update();
    }

    // Advancing only changes the time; the idle pass lets animations act on it. A long frame is
    // thus one large step.
    void frame(double seconds)
    {
        host.timers->advance(seconds);
        host.timers->runIdlePass();
    }
    // Returns a copy, so a camera kept from before an animation does not move with it.
    vxGeom::Camera documentCamera() const { return host.app->getCurrentDocument()->model()->camera()->get(); }
    void listen(akUI::CameraAnimation& animation)
    {
        animation.sigDone.addCallback(
            new vxRTB::FunctionArgMember<akUI::CameraAnimation*, CameraAnimationTest>(this, &CameraAnimationTest::onDone),
            client);
    }
    void onDone(akUI::CameraAnimation* animation)
    {
        ++done;
        // Deletes the sender from inside its own signal, so a test must not touch the pointer once
        // done has gone up.
        delete animation;
    }

    uihost::HeadlessHost host;
    int done = 0;
    vxRTB::SignalClient client;
};

TEST_F(CameraAnimationTest, AFlingTravelsSpeedSquaredOver4000PixelsInSpeedOver2000Seconds)
{
    struct Case {
        double speed;
        double travel;
        double seconds;
    };
    // 1000 gives 1000 x 1000 / 4000 = 250 pixels in 1000 / 2000 = 0.5 s. For 3000 the formula
    // would give 2250 pixels in 1.5 s; the expected 1000 in 1.0 s are the values of speed 2000, so
    // faster flings are held to that.
    for (const Case& c : {Case{1000, 250, 0.5}, Case{3000, 1000, 1.0}}) {
        akUI::CameraMomentum* fling;
        {
            Context call(host.app.get(), Context::Transient);
            fling = new akUI::CameraMomentum(vxLinear::Point2(100, 500), vxLinear::Vector2(c.speed, 0), Point::origin);
        }
        listen(*fling);
        EXPECT_NEAR(fling->endPoint().mX, 100 + c.travel, 1e-9);
        // The two frames bracket the end: for 0.5 s they stop at 0.4995 s and 0.5005 s.
        frame(c.seconds * 0.999);
        EXPECT_EQ(done, 0) << c.speed;
        frame(c.seconds * 0.002);
        EXPECT_EQ(done, 1) << c.speed;
        done = 0;
    }
}

TEST_F(CameraAnimationTest, HalfwayThroughAFlingTheTumbleIsThreeQuartersAlong)
{
    const vxGeom::Camera before = documentCamera();
    {
        Context call(host.app.get(), Context::Transient);
        new akUI::CameraMomentum(vxLinear::Point2(100, 500), vxLinear::Vector2(1000, 0), Point::origin);
    }
    // Half of the 0.5 s. With steady slowing the share covered is 1 - 0.5 x 0.5 = 0.75.
    frame(0.25);
    akUI::CameraControls expected(akUI::CameraControls::Tumble, before);
    expected.start(akEV::Point{100, 500});
    expected.update(akEV::Point{100 + 187, 500});  // 0.75 x 250, truncated
    const Point eye = documentCamera().getEyeLocation();
    EXPECT_NEAR(vxLinear::distance(eye, expected.camera().getEyeLocation()), 0, 1e-9);
    frame(1);  // ends and deletes itself: nobody listens
}

TEST_F(CameraAnimationTest, ATransitionReachesItsTargetAndAnUndoableChangeStopsIt)
{
    const vxLinear::AffineMatrix home = akUI::computeHomeView();
    {
        Context call(host.app.get(), Context::Transient);
        listen(*new akUI::CameraTransition(home, 0.5));
    }
    frame(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(vxLinear::distance(documentCamera().getEyeLocation(), Point(1, 2.5, 4)), 0, 1e-9);

    {
        Context call(host.app.get(), Context::Transient);
        listen(*new akUI::CameraTransition(akUI::computeHomeView(), 0.5));
    }
    frame(0.1);
    const Point during = documentCamera().getEyeLocation();
    { Context undoable(host.app.get(), Context::Momentary); }
    // Opening and closing an undoable call is enough, even with no change in it and no frame run.
    EXPECT_EQ(done, 2);
    frame(0.5);
    // Compared exactly: 0.6 s have passed, beyond the transition's 0.5 s, and the camera must not
    // have moved at all.
    EXPECT_EQ(documentCamera().getEyeLocation(), during);
}

TEST_F(CameraAnimationTest, TurntableTurnsOncePerPeriodAndFollowsARateChangeAcrossTheWrap)
{
    akUI::CameraTurntable* turntable;
    {
        Context call(host.app.get(), Context::Transient);
        turntable = new akUI::CameraTurntable(2);  // 30 s a turn
    }
    listen(*turntable);
    frame(7.5);
    // 7.5 s of a 30 s turn is a quarter turn.
    EXPECT_NEAR(turntable->angle(), M_PI / 2, 1e-9);
    EXPECT_NEAR(documentCamera().getEyeLocation().mZ, 0, 1e-9);
    EXPECT_NEAR(vxLinear::distance(documentCamera().getEyeLocation(), Point::origin), 10, 1e-9);
    frame(19.5);  // at 27 s, 0.9 of the period
    turntable->rpm(4);
    frame(6);  // across the wrap, 0.2 of the period at twice the speed
    // 0.9 of a turn, then 6 s at 15 s a turn, which is 0.4: the angle reads 1.3 turns and is not
    // wrapped to 0.3.
    EXPECT_NEAR(turntable->angle(), 0.9 * 2 * M_PI + 0.2 * 2 * M_PI * 2, 1e-9);
    EXPECT_EQ(done, 0);
    // A turntable does not end by itself here, so onDone has not deleted it and the test must.
    delete turntable;
}

}  // namespace
