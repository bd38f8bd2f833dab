#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESTestSupport.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUICameraControls.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using akUI::CameraControls;
using vxLinear::Point;

void expectNear(const Point& actual, const Point& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.mX, expected.mX, tolerance);
    EXPECT_NEAR(actual.mY, expected.mY, tolerance);
    EXPECT_NEAR(actual.mZ, expected.mZ, tolerance);
}

// A 400 x 400 view from (0, -10, 0) at the origin, Z up, and no scene: no
// draw system among the services.
class CameraGesture : public testing::Test {
protected:
    CameraGesture()
    {
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
        vxGeom::Viewport viewport;
        viewport.setSize(400, 400);
        camera.setViewport(viewport);
        camera.setWorldToEye(Point::origin, Point(0, -10, 0), vxLinear::Normal::z);
        camera.update();
    }
    ~CameraGesture() override { akSupport::setCallInfoFunc(nullptr); }

    akSupport::CallInfo services;
    vxGeom::Camera camera;
    const akEV::Point start{200, 200};
};

TEST_F(CameraGesture, TumbleTurnsFromTheStartNotFromTheLastStep)
{
    CameraControls controls(CameraControls::Tumble, camera);
    controls.start(start);
    controls.update(akEV::Point{250, 200});
    controls.update(akEV::Point{300, 200});  // a quarter of the width: -1 radian about up
    expectNear(controls.camera().getEyeLocation(), Point(-10 * std::sin(1.0), -10 * std::cos(1.0), 0));
    expectNear(controls.camera().getEyeLocation() + controls.camera().getViewVector() * 10.0, Point::origin);
    controls.end(start);
    expectNear(controls.camera().getEyeLocation(), Point(0, -10, 0));
}

TEST_F(CameraGesture, ZoomStaysAtTheStartAtNoDragAndStopsShortOfThePointOfInterest)
{
    CameraControls controls(CameraControls::Zoom, camera);
    controls.start(start);
    controls.update(start);
    expectNear(controls.camera().getEyeLocation(), Point(0, -10, 0));
    controls.update(akEV::Point{200, 200 + 400 * 50});  // far beyond the view's height
    EXPECT_NEAR(vxLinear::distance(controls.camera().getEyeLocation(), Point::origin), 0.02, 1e-12);
}

TEST_F(CameraGesture, ZoomingOutOfAnEmptySceneKeepsTheEye)
{
    // With no scene there is no fit position to move towards.
    CameraControls controls(CameraControls::Zoom, camera);
    controls.start(start);
    controls.update(akEV::Point{200, 100});
    expectNear(controls.camera().getEyeLocation(), Point(0, -10, 0));
}

TEST_F(CameraGesture, TwistIsSmoothedOverTheLastFourSamples)
{
    const double quarter = M_PI / 2;
    // Fingers 100 pixels apart about the start point, then turned a quarter.
    const akEV::Point a0{150, 200}, a1{250, 200};
    const akEV::Point b0{200, 150}, b1{200, 250};
    auto appliedTwist = [&](const CameraControls& controls) {
        return vxLinear::angle(controls.camera().getUpVector(), vxLinear::Normal::z);
    };
    CameraControls held(CameraControls::PanZoomTwist, camera);
    held.start(a0, a1);
    held.update(b0, b1);
    EXPECT_NEAR(appliedTwist(held), quarter, 1e-9);

    CameraControls sudden(CameraControls::PanZoomTwist, camera);
    sudden.start(a0, a1);
    for (int i = 0; i < 3; ++i)
        sudden.update(a0, a1);
    EXPECT_NEAR(appliedTwist(sudden), 0, 1e-9);
    for (double share : {6.0 / 16, 10.0 / 16, 13.0 / 16, 1.0}) {
        sudden.update(b0, b1);
        EXPECT_NEAR(appliedTwist(sudden), quarter * share, 1e-9) << share;
    }
    expectNear(sudden.camera().getEyeLocation(), Point(0, -10, 0), 1e-6);
}

TEST_F(CameraGesture, PanMovesTheViewWithTheFinger)
{
    CameraControls controls(CameraControls::Pan, camera);
    controls.start(start);
    controls.update(akEV::Point{300, 200});  // a quarter width right: the eye goes left by 0.8 x depth / 4
    expectNear(controls.camera().getEyeLocation(), Point(-2, -10, 0));
}

/// A scene that answers a fixed box for its data model.
class FixedBoxScene : public akGR::DrawItemScene {
public:
    explicit FixedBoxScene(const vxGeom::BoundingBox& box) : DrawItemScene(nullptr), mBox(box) {}
    void draw(const vxGeom::Camera&) override {}
    void modified(akGR::DrawItem&, ModificationType) override {}
    const vx::list<akGR::DrawItem*>& getItemsInDrawOrder() const override { return mNone; }
    void getBoundingBox(vxGeom::BoundingBox& box, akGR::ItemFilter) const override { box = mBox; }

private:
    vxGeom::BoundingBox mBox;
    vx::list<akGR::DrawItem*> mNone;
};

// The gesture's camera over a scene filling the cube from -1 to 1.
class CameraGestureOverScene : public CameraGesture {
protected:
    CameraGestureOverScene()
    {
        vxGeom::BoundingBox cube{{-1, -1, -1}, {1, 1, 1}};
        drawSystem.setActiveScene(new FixedBoxScene(cube));
        services.add(&drawSystem);
    }
    double fitDistance(double factor) const { return akUI::radiusFitDistance(camera, std::sqrt(3.0), factor); }
    // The box's diagonal is measured in single precision.
    static constexpr double kBoxTolerance = 1e-6;

    restest::FakeImageIO imageIO;
    akRES::Loader loader{&imageIO};
    akGR::DrawSystem drawSystem{loader};
};

TEST_F(CameraGestureOverScene, ZoomingOutEndsWhereTheSceneFitsNeverBeyond)
{
    CameraControls controls(CameraControls::Zoom, camera);
    controls.start(start);
    controls.update(akEV::Point{200, 200 - 400 * 50});
    expectNear(controls.camera().getEyeLocation(), Point(0, -fitDistance(2.2), 0), kBoxTolerance);
}

TEST_F(CameraGestureOverScene, PinchingFarOutStopsAtTheSceneFitLimit)
{
    CameraControls controls(CameraControls::PanZoomTwist, camera);
    controls.start(akEV::Point{100, 200}, akEV::Point{300, 200});
    for (int i = 0; i < 4; ++i)
        controls.update(akEV::Point{199, 200}, akEV::Point{201, 200});
    EXPECT_NEAR(vxLinear::distance(controls.camera().getEyeLocation(), Point::origin), fitDistance(2.2 / 0.75),
                kBoxTolerance);
}

TEST_F(CameraGesture, HomeViewFitDistanceAndEmptySceneCentre)
{
    vxGeom::Camera home;
    home.setWorldToEye(akUI::computeHomeView());
    home.update();
    expectNear(home.getEyeLocation(), Point(1, 2.5, 4));
    expectNear(home.getEyeLocation() + home.getViewVector() * vxLinear::distance(Point(1, 2.5, 4), Point::origin),
               Point::origin);
    EXPECT_GT(home.getUpVector().mZ, 0);
    // A portrait view fits by its narrower horizontal angle.
    const double halfAngle = 27.5 * M_PI / 180;
    vxGeom::Camera lens;
    lens.setFrustum(vxGeom::AngleAspect(2 * halfAngle, 1, 1, 100));
    EXPECT_NEAR(akUI::radiusFitDistance(lens, 1, 1.1), 1.1 / std::tan(halfAngle), 1e-9);
    lens.setFrustum(vxGeom::AngleAspect(2 * halfAngle, 0.5, 1, 100));
    EXPECT_NEAR(akUI::radiusFitDistance(lens, 1, 1.1), 1.1 / (0.5 * std::tan(halfAngle)), 1e-9);
    EXPECT_EQ(akUI::sceneCenter(), Point::origin);
}

}  // namespace
