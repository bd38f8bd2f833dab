/*
 * Replays recorded touches through a document's event dispatcher and checks what the camera client
 * makes of them: tumbling, momentum, the turntable, pinching and picking a point of interest. Two
 * unconnected clocks are in play. A touch carries its own recorded time, from which the fling
 * speed is computed, while animations and the resume timer advance when frame moves the host's
 * virtual time. The client is created and released inside a Context, and send and call open one
 * for touches and for direct calls.
 */
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/UI/akUICameraAnimation.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIDocument.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

using akEV::TouchPhase;
using akSupport::Context;
using vxLinear::Point;

// One finger of a recording: each touch carries where the finger was at the
// previous event and the time at which it was recorded.
struct RecordedFinger {
    int id;
    akEV::Point at;

    vx::Reference<akEV::Touch> to(int x, int y, TouchPhase phase, double seconds)
    {
        // Taken before the stored position is overwritten. A finger that has just come down has no
        // earlier position, so it gets its own and shows no movement.
        const akEV::Point previous = phase == TouchPhase::TouchBegan ? akEV::Point{x, y} : at;
        at = {x, y};
        return new akEV::Touch(id, at, previous, 1, phase, seconds);
    }
};

// The current document, 400 x 400 pixels looking from (0, -10, 0) at the
// origin, with its own camera client; events go through the document's
// dispatcher in virtual time.
class CameraEventClientTest : public testing::Test {
protected:
    CameraEventClientTest()
    {
        host.app->newDocument();
        Context call(host.app.get(), Context::Transient);
        vxGeom::Camera& camera = host.app->getCurrentDocument()->model()->camera()->modifyCameraDirectly();
        vxGeom::Viewport viewport;
        viewport.setSize(400, 400);
        camera.setViewport(viewport);
        camera.setWorldToEye(Point::origin, Point(0, -10, 0), vxLinear::Normal::z);
        camera.update();
        client = std::make_unique<akUI::CameraEventClient>(*host.app->getCurrentDocument()->dispatcher());
    }
    ~CameraEventClientTest() override
    {
        // Releases the client by hand while a Context is open; left to the destruction of the
        // members, it would go without one.
        Context call(host.app.get(), Context::Transient);
        client.reset();
    }

    void send(std::initializer_list<vx::Reference<akEV::Touch>> fingers)
    {
        akEV::TouchMap map;
        // Keyed by finger, so the fingers of one event need different ids; with a repeated id the
        // later touch would replace the earlier.
        for (const auto& touch : fingers)
            map[touch->getID()] = touch;
        vx::Reference<akEV::TouchEvent> event = new akEV::TouchEvent(map);
        Context call(host.app.get(), Context::Transient);
        host.app->getCurrentDocument()->dispatcher()->dispatch(*event);
    }
    void tap(int x, int y, double seconds)
    {
        RecordedFinger finger{1, {x, y}};
        send({finger.to(x, y, TouchPhase::TouchBegan, seconds)});
        send({finger.to(x, y, TouchPhase::TouchEnded, seconds + 0.05)});
    }
    void frame(double seconds)
    {
        // The argument is a length of time to add, not a point in time as for the touches. The
        // idle pass then lets a running animation move the camera.
        host.timers->advance(seconds);
        host.timers->runIdlePass();
    }
    template <typename F>
    void call(F f)
    {
        Context context(host.app.get(), Context::Transient);
        f(*client);
    }
    Point eye() const { return host.app->getCurrentDocument()->model()->camera()->get().getEyeLocation(); }
    bool running(const char* kind) const
    {
        // With no animation both casts give null and the answer is false. A kind other than
        // "momentum" asks for the turntable.
        akUI::CameraAnimation* animation = client->animation();
        if (std::string(kind) == "momentum")
            return dynamic_cast<akUI::CameraMomentum*>(animation);
        return dynamic_cast<akUI::CameraTurntable*>(animation);
    }

    uihost::HeadlessHost host;
    std::unique_ptr<akUI::CameraEventClient> client;
};

TEST_F(CameraEventClientTest, ADragTumblesAndFlingsOnlyWhenReleasedFasterThan70PixelsPerSecond)
{
    struct Case {
        int releaseDx;
        double releaseSeconds;
        bool flings;
    };
    // 50 pixels in 0.5 s leave a fling of 0.4 x 100 = 40; the release adds
    // 0.4 x its own speed to 0.6 x 40: 115 px/s gives 70 exactly.
    for (const Case& c : {Case{115, 1, false}, Case{461, 4, true}}) {
        RecordedFinger finger{1, {}};
        send({finger.to(100, 200, TouchPhase::TouchBegan, 0)});
        send({finger.to(150, 200, TouchPhase::TouchMoved, 0.5)});
        EXPECT_NEAR(client->flingVelocity().mX, 40, 1e-9);
        EXPECT_GT(vxLinear::distance(eye(), Point(0, -10, 0)), 0.1) << "the drag tumbles the camera";
        // Tumbling keeps the eye 10 from the origin, so this also holds in the second round, which
        // begins from the view the first one left.
        EXPECT_NEAR(vxLinear::distance(eye(), Point::origin), 10, 1e-6);
        send({finger.to(150 + c.releaseDx, 200, TouchPhase::TouchEnded, 0.5 + c.releaseSeconds)});
        EXPECT_EQ(running("momentum"), c.flings) << c.releaseDx;
        EXPECT_EQ(client->flingVelocity().mX, 0) << "reset between drags";
        const Point released = eye();
        // Half a second has to move the eye on after a fling and leave it where it was released
        // otherwise.
        frame(0.5);
        EXPECT_EQ(vxLinear::distance(eye(), released) > 1e-6, c.flings);
        frame(2);
        EXPECT_EQ(client->animation(), nullptr) << "the momentum ran out";
    }
}

TEST_F(CameraEventClientTest, AFingerAtRestDecaysTheFlingAndAMoveWithNoTimeLeavesIt)
{
    RecordedFinger finger{1, {}};
    send({finger.to(100, 200, TouchPhase::TouchBegan, 0)});
    send({finger.to(150, 200, TouchPhase::TouchMoved, 0.5)});
    // A finger that stays put for 0.1 s contributes a speed of 0: 0.4 x 0 + 0.6 x 40 = 24.
    send({finger.to(150, 200, TouchPhase::TouchStationary, 0.6)});
    EXPECT_NEAR(client->flingVelocity().mX, 24, 1e-9);
    // Two records at the same instant give no speed, not an infinite one.
    send({finger.to(170, 200, TouchPhase::TouchMoved, 0.6)});
    EXPECT_NEAR(client->flingVelocity().mX, 24, 1e-9);
    // The finger rests again until it is lifted, so the fling is at most 24, well under the 70
    // needed.
    send({finger.to(170, 200, TouchPhase::TouchEnded, 0.7)});
    EXPECT_EQ(client->animation(), nullptr);
}

TEST_F(CameraEventClientTest, TheTurntablePausesAtATapAndResumes08SecondsAfterIt)
{
    call([](akUI::CameraEventClient& c) {
        c.rpm(2);
        c.turntable(true);
    });
    ASSERT_TRUE(running("turntable"));
    // Two turns a minute make 30 s for one, so 7.5 s carry the eye from the Y axis to the X axis.
    // The absolute value leaves the sense of rotation open.
    frame(7.5);  // a quarter turn
    EXPECT_NEAR(std::abs(eye().mX), 10, 1e-6);

    tap(200, 200, 8);
    EXPECT_EQ(client->animation(), nullptr);
    // 0.79 s falls short of the pause of 0.8 s, and the 0.02 s that follow exceed it. The pause is
    // counted on the host's timers, which the tap did not move.
    frame(0.79);
    EXPECT_EQ(client->animation(), nullptr);
    frame(0.02);
    EXPECT_TRUE(running("turntable"));
    EXPECT_EQ(host.timers->numTimers(), 0) << "the resume timer fires once";

    // Off, a tap is not claimed and nothing resumes.
    call([](akUI::CameraEventClient& c) { c.turntable(false); });
    EXPECT_EQ(client->animation(), nullptr);
    int consumed = 0;
    struct Counter {
        int* consumed;
        // Counts the dispatches for which a client is reported; null means that no client claimed
        // the event.
        void onConsumer(akEV::Client* c) { *consumed += c != nullptr; }
    } counter{&consumed};
    // Declared after the counter, so it is destroyed before the object that the callback points
    // to.
    vxRTB::SignalClient signals;
    host.app->getCurrentDocument()->dispatcher()->sigEventConsumer.addCallback(
        new vxRTB::FunctionArgMember<akEV::Client*, Counter>(&counter, &Counter::onConsumer), signals);
    tap(200, 200, 20);
    // Longer than the pause of 0.8 s, so a resume would show.
    frame(1);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(client->animation(), nullptr);
}

TEST_F(CameraEventClientTest, ARateSetDuringAMomentumOnlyStoresTheSpeed)
{
    RecordedFinger finger{1, {}};
    send({finger.to(100, 200, TouchPhase::TouchBegan, 0)});
    send({finger.to(200, 200, TouchPhase::TouchMoved, 0.05)});
    // Fast enough to fling: 100 pixels in 0.05 s are 2000 px/s, which gives 800 after the move and
    // 0.4 x 2000 + 0.6 x 800 = 1280 after the release.
    send({finger.to(300, 200, TouchPhase::TouchEnded, 0.1)});
    ASSERT_TRUE(running("momentum"));
    call([](akUI::CameraEventClient& c) { c.rpm(6); });
    EXPECT_TRUE(running("momentum"));
    // Switching the turntable on, unlike setting its rate, does replace the momentum, and it runs
    // at the speed stored above.
    call([](akUI::CameraEventClient& c) { c.turntable(true); });
    EXPECT_TRUE(running("turntable"));
    const Point before = eye();
    frame(2.5);  // a quarter turn at 6 rpm
    // The drag was level, so both eye vectors lie in the horizontal plane and a quarter turn shows
    // as a dot product of 0.
    EXPECT_NEAR(vxLinear::dot(eye() - Point::origin, before - Point::origin), 0, 1e-6);
}

TEST_F(CameraEventClientTest, APointOfInterestIsValidUnlessItIsExactlyTheOrigin)
{
    // setPOI decides by the value alone, and 1e-300 away from the origin is enough. A missed pick
    // can also make the point invalid while its coordinates stay, as the double tap below shows.
    for (const Point& p : {Point(0, 0, 0), Point(0, 0, 1e-300), Point(1, 2, 3)}) {
        client->setPOI(p);
        EXPECT_EQ(client->pointOfInterestValid(), !(p == Point::origin)) << p.mZ;
        EXPECT_EQ(client->pointOfInterest(), p);
    }
}

TEST_F(CameraEventClientTest, ADoubleTapPicksOnTheFigureAndAMissMarksThePointInvalid)
{
    client->setPOI(Point(1, 2, 3));
    RecordedFinger a{1, {}}, b{2, {}};
    // Two fingers at once, 20 pixels apart around the viewport's centre, down and up within 0.05
    // s.
    const auto doubleTap = [&] {
        send({a.to(190, 200, TouchPhase::TouchBegan, 0), b.to(210, 200, TouchPhase::TouchBegan, 0)});
        send({a.to(190, 200, TouchPhase::TouchEnded, 0.05), b.to(210, 200, TouchPhase::TouchEnded, 0.05)});
    };
    doubleTap();  // no skeleton, no sculpt mesh: nothing to pick from
    EXPECT_TRUE(client->pointOfInterestValid());

    akDMD::Skeleton* skeleton;
    {
        Context edit(host.app.get(), Context::Momentary);
        skeleton = akDMD::createImpSkeleton();
        host.app->getCurrentDocument()->model()->addObject(skeleton->owner());
    }
    doubleTap();  // an empty skeleton: no body, no limb near the ray
    // A miss changes the validity and not the coordinates, so the old point can still be read.
    EXPECT_FALSE(client->pointOfInterestValid());
    EXPECT_EQ(client->pointOfInterest(), Point(1, 2, 3));

    {
        Context edit(host.app.get(), Context::Momentary);
        akDMD::SkeletonMod modification(skeleton, true);
        akDMA::skelCreateBlank(skeleton);
        modification.send();
    }
    doubleTap();  // the starting figure: on its body or, failing that, its nearest limb
    EXPECT_TRUE(client->pointOfInterestValid());
    EXPECT_GT(vxLinear::distance(client->pointOfInterest(), Point(1, 2, 3)), 0.1);
}

TEST_F(CameraEventClientTest, APinchZoomsInAndEndsWithTheSceneCentreWhenNoPointOfInterestIsKnown)
{
    // Nothing to pick under the viewport centre: a valid point stays, an
    // invalid one becomes the scene centre.
    for (const Point& before : {Point(1, 2, 3), Point::origin}) {
        client->setPOI(before);
        RecordedFinger a{1, {}}, b{2, {}};
        // Measured anew in each round, because the second starts where the first zoom ended.
        const double distance = vxLinear::distance(eye(), Point::origin);
        send({a.to(150, 200, TouchPhase::TouchBegan, 0), b.to(250, 200, TouchPhase::TouchBegan, 0)});
        // The gap between the fingers grows from 100 to 260 pixels in steps of 40, and the eye
        // comes nearer.
        for (int step = 1; step <= 4; ++step)
            send({a.to(150 - 20 * step, 200, TouchPhase::TouchMoved, 0.1 * step),
                  b.to(250 + 20 * step, 200, TouchPhase::TouchMoved, 0.1 * step)});
        EXPECT_LT(vxLinear::distance(eye(), Point::origin), distance - 0.1);
        // Lifting the fingers at their last positions adds no movement to the pinch.
        send({a.to(70, 200, TouchPhase::TouchEnded, 0.5), b.to(330, 200, TouchPhase::TouchEnded, 0.5)});
        EXPECT_TRUE(client->pointOfInterestValid());
        // One comparison serves both rounds: a valid point is kept, while the invalid origin is
        // replaced by the scene centre, which for this document without objects is the origin too.
        // In that round it is the validity checked above that shows the replacement.
        EXPECT_EQ(client->pointOfInterest(), before);
        EXPECT_EQ(client->animation(), nullptr);
    }
}

}  // namespace
