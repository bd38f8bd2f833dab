/*
 * Checks how a drag or a pinch moves a camera, and where the camera goes to frame a selection or a
 * scene. The gesture fixtures install their own service table, so the tested code finds a scene
 * there or not as the test decides; a gesture is started, updated with finger positions and read
 * back from the controls' camera. The framing tests use a headless document instead: objects are
 * added, drawn in an idle pass and perhaps selected, and the computed view is compared with an eye
 * position worked out from the bounding box.
 */
#include "Framework/UI/akUICameraControls.h"
#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionBoundingBox.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESTestSupport.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

using akSupport::Context;
using akUI::CameraControls;
using vxLinear::Normal;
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
    // The lookup function captures this fixture, so the destructor has to take it out again before
    // the services go. The camera is updated last, once its viewport and its position are set.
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
    // This step of 50 pixels is half a radian and has to be forgotten by the next one: if both
    // offsets from the start were added up, the turn would be 1.5 radians instead of 1.
    controls.update(akEV::Point{250, 200});
    controls.update(akEV::Point{300, 200});  // a quarter of the width: -1 radian about up
    expectNear(controls.camera().getEyeLocation(), Point(-10 * std::sin(1.0), -10 * std::cos(1.0), 0));
    // Going 10 units along the view vector lands on the origin, so the turn kept both the distance
    // and the point looked at.
    expectNear(controls.camera().getEyeLocation() + controls.camera().getViewVector() * 10.0, Point::origin);
    // The end position is measured from the start as well, so ending there undoes the whole turn.
    controls.end(start);
    expectNear(controls.camera().getEyeLocation(), Point(0, -10, 0));
}

TEST_F(CameraGesture, ZoomStaysAtTheStartAtNoDragAndStopsShortOfThePointOfInterest)
{
    CameraControls controls(CameraControls::Zoom, camera);
    controls.start(start);
    controls.update(start);
    expectNear(controls.camera().getEyeLocation(), Point(0, -10, 0));
    // Larger y moves the eye in. The drag is 50 times the viewport's height, yet the eye stops
    // 0.02 from the origin, 1/500 of its starting distance, and does not pass through it.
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

// The newest pose weighs 6/16, the one before it 4/16 and the two older ones 3/16 each, as the
// steps between the expected shares 6, 10, 13 and 16 show. A single sample counts in full, so the
// first update of a gesture is not held back.
TEST_F(CameraGesture, TwistIsSmoothedOverTheLastFourSamples)
{
    const double quarter = M_PI / 2;
    // Fingers 100 pixels apart about the start point, then turned a quarter.
    const akEV::Point a0{150, 200}, a1{250, 200};
    const akEV::Point b0{200, 150}, b1{200, 250};
    // The view is horizontal and its up vector starts as world Z, so the angle between the two is
    // the twist itself, without its sign.
    auto appliedTwist = [&](const CameraControls& controls) {
        return vxLinear::angle(controls.camera().getUpVector(), vxLinear::Normal::z);
    };
    CameraControls held(CameraControls::PanZoomTwist, camera);
    // The pose given to start is the reference for the twist and not a sample; otherwise one
    // update could not yield the full quarter.
    held.start(a0, a1);
    held.update(b0, b1);
    EXPECT_NEAR(appliedTwist(held), quarter, 1e-9);

    CameraControls sudden(CameraControls::PanZoomTwist, camera);
    sudden.start(a0, a1);
    // Three unturned samples leave one place in the window, so the first turned one comes in at
    // 6/16 of 90 degrees, 33.75 degrees. The fixture's camera is still unturned here, although the
    // gesture above has turned its own.
    for (int i = 0; i < 3; ++i)
        sudden.update(a0, a1);
    EXPECT_NEAR(appliedTwist(sudden), 0, 1e-9);
    for (double share : {6.0 / 16, 10.0 / 16, 13.0 / 16, 1.0}) {
        sudden.update(b0, b1);
        EXPECT_NEAR(appliedTwist(sudden), quarter * share, 1e-9) << share;
    }
    // Both poses have their middle at (200, 200) and their fingers 100 pixels apart, so there is
    // neither pan nor zoom to move the eye.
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
    // Drawing and change notices have nothing to act on, as the scene holds no items.
    void draw(const vxGeom::Camera&) override {}
    void modified(akGR::DrawItem&, ModificationType) override {}
    const vx::list<akGR::DrawItem*>& getItemsInDrawOrder() const override { return mNone; }
    // The filter is ignored: whichever items are asked for, the answer is the box given at
    // construction.
    void getBoundingBox(vxGeom::BoundingBox& box, akGR::ItemFilter) const override { box = mBox; }

private:
    vxGeom::BoundingBox mBox;
    // Stays empty, and is a member because getItemsInDrawOrder hands out a reference to it.
    vx::list<akGR::DrawItem*> mNone;
};

// The gesture's camera over a scene filling the cube from -1 to 1.
class CameraGestureOverScene : public CameraGesture {
protected:
    CameraGestureOverScene()
    {
        vxGeom::BoundingBox cube{{-1, -1, -1}, {1, 1, 1}};
        // The scene has to be active and the draw system among the services before a gesture
        // starts, because that is how the limits for zooming out find the scene's box.
        drawSystem.setActiveScene(new FixedBoxScene(cube));
        services.add(&drawSystem);
    }
    // The cube is 2 on a side, so its diagonal is 2 x sqrt(3) and the sphere around it has the
    // radius sqrt(3).
    double fitDistance(double factor) const { return akUI::radiusFitDistance(camera, std::sqrt(3.0), factor); }
    // The box's diagonal is measured in single precision.
    static constexpr double kBoxTolerance = 1e-6;

    // Declared in the order of use: the loader takes the address of the image reader and the draw
    // system takes the loader, so each is built after what it refers to and destroyed before it.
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
    // The fingers close from 200 pixels apart to 2, which asks for far more than the limit lets
    // through. This limit is looser than the one for zooming: 2.2 / 0.75 is about 2.93. Sending
    // the same pose four times leaves no other one in a window of four samples.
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
    // The home eye is sqrt(1 + 6.25 + 16), about 4.82, from the origin. Going that far along the
    // view vector has to end at the origin, which shows where the view is aimed.
    expectNear(home.getEyeLocation(), Point(1, 2.5, 4));
    expectNear(home.getEyeLocation() + home.getViewVector() * vxLinear::distance(Point(1, 2.5, 4), Point::origin),
               Point::origin);
    EXPECT_GT(home.getUpVector().mZ, 0);
    // A portrait view fits by its narrower horizontal angle.
    const double halfAngle = 27.5 * M_PI / 180;
    vxGeom::Camera lens;
    // Radius 1, a factor of 1.1 and a half angle of 27.5 degrees give 1.1 / 0.5206, about 2.11.
    lens.setFrustum(vxGeom::AngleAspect(2 * halfAngle, 1, 1, 100));
    EXPECT_NEAR(akUI::radiusFitDistance(lens, 1, 1.1), 1.1 / std::tan(halfAngle), 1e-9);
    // At an aspect of 0.5 the tangent of the horizontal half angle is half as large, 0.2603, so
    // the distance doubles to about 4.23.
    lens.setFrustum(vxGeom::AngleAspect(2 * halfAngle, 0.5, 1, 100));
    EXPECT_NEAR(akUI::radiusFitDistance(lens, 1, 1.1), 1.1 / (0.5 * std::tan(halfAngle)), 1e-9);
    EXPECT_EQ(akUI::sceneCenter(), Point::origin);
}

// The current document of a headless application, seen 400 x 400 pixels
// large from (0, -10, 0), Z up.
class ViewAndFit : public testing::Test {
protected:
    ViewAndFit()
    {
        host.app->newDocument();
        look(Point(0, -10, 0), Normal::z);
    }

    akDMD::Document* model() const { return host.app->getCurrentDocument()->model(); }
    // Changes the document's own camera, which computeViewAndFit takes as the view to turn from.
    void look(const Point& eye, const Normal& up)
    {
        Context call(host.app.get(), Context::Transient);
        vxGeom::Camera& camera = model()->camera()->modifyCameraDirectly();
        vxGeom::Viewport viewport;
        viewport.setSize(400, 400);
        camera.setViewport(viewport);
        camera.setWorldToEye(Point::origin, eye, up);
        camera.update();
    }
    /// A skeleton object, with the starting figure's body drawn or empty.
    akDMD::Object* addSkeleton(bool figure)
    {
        akDMD::Skeleton* skeleton;
        {
            // The block ends the edit before the idle pass runs, so that pass draws the finished
            // object.
            Context edit(host.app.get(), Context::Momentary);
            skeleton = akDMD::createImpSkeleton();
            model()->addObject(skeleton->owner());
            if (figure) {
                akDMD::SkeletonMod modification(skeleton, true);
                akDMA::skelCreateBlank(skeleton);
                modification.send();
            }
        }
        host.timers->runIdlePass();
        return skeleton->owner();
    }
    /// A sculpted cube at the origin, drawn.
    akDMD::Object* addCube()
    {
        akDMD::Object* cube;
        {
            Context edit(host.app.get(), Context::Momentary);
            akTXN::Manager& manager = *host.app->getCurrentDocument()->undoManager()->getDataModelManager();
            cube = akDMD::createSculptMesh(scpstroke::makeCubeMesh(manager, 4))->owner();
            model()->addObject(cube);
        }
        host.timers->runIdlePass();
        return cube;
    }
    void select(std::initializer_list<akDMD::Object*> objects)
    {
        Context call(host.app.get(), Context::Transient);
        akDMG::SelectionSet& selection = *akSupport::ci().get<akDMG::SelectionSet>();
        // Whatever was selected before goes first, so the given objects are the whole selection
        // afterwards.
        selection.clear();
        selection.lock();
        for (akDMD::Object* object : objects)
            selection.insert(akDMG::SelectionItem(object));
        selection.unlock();
    }
    /// The document camera looking along `direction` as framed.
    vxGeom::Camera framed(const Normal& direction)
    {
        Context look(host.app.get(), Context::Const);
        // Works on a copy: the document keeps its camera, so several framings in one test start
        // from the same view.
        vxGeom::Camera camera = model()->camera()->get();
        camera.setWorldToEye(akUI::computeViewAndFit(direction));
        camera.update();
        return camera;
    }
    /// Where the eye should be to frame the box along `direction`.
    Point fittingEye(const vxGeom::BoundingBox& box, const Normal& direction)
    {
        Context look(host.app.get(), Context::Const);
        const Point centre((box.mMin[0] + box.mMax[0]) * 0.5f, (box.mMin[1] + box.mMax[1]) * 0.5f,
                           (box.mMin[2] + box.mMax[2]) * 0.5f);
        // Half the diagonal is the radius of the sphere around the box, and the eye goes back from
        // the centre by that sphere's fit distance with a margin of 1.1. The direction is a unit
        // vector, so the factor is the distance itself.
        return centre - direction * akUI::radiusFitDistance(model()->camera()->get(), box.diagonalLength() * 0.5, 1.1);
    }
    vxGeom::BoundingBox sceneBox()
    {
        Context look(host.app.get(), Context::Const);
        return akUI::sceneBoundingBox();
    }
    vxGeom::BoundingBox selectionBox()
    {
        Context look(host.app.get(), Context::Const);
        vxGeom::BoundingBox box;
        box = akDMG::getBoundingBox(*akSupport::ci().get<akDMG::SelectionSet>());
        return box;
    }

    uihost::HeadlessHost host;
};

TEST_F(ViewAndFit, FramesTheSelectionOrElseTheSceneWithWorldZUp)
{
    const Normal along(1, 2, -1);
    addSkeleton(true);
    akDMD::Object* cube = addCube();
    const vxGeom::Camera scene = framed(along);
    expectNear(scene.getEyeLocation(), fittingEye(sceneBox(), along), 1e-4);
    // Multiplying by 1.0 turns a direction into a plain vector, which can be added to a point for
    // expectNear.
    expectNear(Point::origin + scene.getViewVector() * 1.0, Point::origin + along * 1.0, 1e-9);
    // Z up: the up vector lies in the plane of the view and Z.
    const Normal upright(Normal::z * 1.0 - along * vxLinear::dot(along, Normal::z));
    expectNear(Point::origin + scene.getUpVector() * 1.0, Point::origin + upright * 1.0, 1e-9);

    select({cube});
    const vxGeom::BoundingBox selected = selectionBox();
    ASSERT_TRUE(selected.isValid());
    // The cube's box has to be clearly smaller than the scene's, or framing the wrong one would go
    // unnoticed.
    ASSERT_LT(selected.diagonalLength(), 0.5 * sceneBox().diagonalLength());
    expectNear(framed(along).getEyeLocation(), fittingEye(selected, along), 1e-4);

    // A selection without a finite box (a skeleton's is unbounded): the home view.
    select({addSkeleton(false)});
    expectNear(framed(along).getEyeLocation(), Point(1, 2.5, 4), 1e-9);
}

TEST_F(ViewAndFit, LookingAlongZOrWithZAsTheTurnedUpKeepsThatUp)
{
    addSkeleton(true);
    struct Case {
        const char* view;
        Point eye;
        Normal up;
        Normal direction;
        Normal expectedUp;
    };
    // Z cannot be up when the view runs along it, so the first case keeps the up vector that the
    // turn produces: tilting the view from Y down to -Z carries an up of Z to Y. In the second the
    // turned up is not along Z, and the frame is righted to Z. In the third the turn from Y to X
    // is about Z, which leaves an up of -Z as it was, and the frame stays upside down.
    for (const Case& c :
         {Case{"front view turned to look down", Point(0, -10, 0), Normal::z, Normal(0, 0, -1), Normal::y},
          Case{"top view turned to a side", Point(0, 0, 10), Normal::y, Normal::x, Normal::z},
          Case{"upside-down side view turned to another side", Point(0, -10, 0), Normal(0, 0, -1), Normal::x,
               Normal(0, 0, -1)}}) {
        SCOPED_TRACE(c.view);
        look(c.eye, c.up);
        const vxGeom::Camera camera = framed(c.direction);
        expectNear(Point::origin + camera.getViewVector() * 1.0, Point::origin + c.direction * 1.0, 1e-9);
        expectNear(Point::origin + camera.getUpVector() * 1.0, Point::origin + c.expectedUp * 1.0, 1e-9);
    }
}

TEST_F(ViewAndFit, ACallWithoutTheDocumentCameraFramesWithADefaultOne)
{
    addSkeleton(true);
    const Normal along(1, 2, -1);
    Context look(host.app.get(), Context::Const);
    akSupport::CallInfo& info = akSupport::ci();
    akDMD::Camera* camera = info.get<akDMD::Camera>();
    // Taken out of the services and put back before the call ends. The camera object itself stays
    // in the document; just the lookup no longer finds it.
    info.remove(camera);
    vxGeom::Camera framing;
    framing.setWorldToEye(akUI::computeViewAndFit(along));
    // No result is checked: it is enough that this returns without a camera among the services.
    akUI::computeRecomposition(false);
    info.add(camera);
    // The direction is compared and not the eye, whose distance depends on the default camera's
    // angle of view.
    expectNear(Point::origin + framing.getViewVector() * 1.0, Point::origin + along * 1.0, 1e-9);
}

}  // namespace
