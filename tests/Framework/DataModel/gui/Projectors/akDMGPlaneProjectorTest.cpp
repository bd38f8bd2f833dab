/*
 * Checks how screen points are carried onto a plane along the view ray, both for a plane held by
 * the projector and for one whose orientation follows the modelling plane. The fixture opens a
 * document, installs the view's services and keeps its own copy of the document's camera, from
 * which the expected pixels are computed. The cases then move the anchor with update, project a
 * pixel and compare points. Undo and absent services are covered as well, the latter through the
 * text of a debug channel.
 */
#include "Framework/DataModel/gui/Projectors/akDMGPlaneProjector.h"

#include "Components/GL/vxGLTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/gui/akDMGServicesTestSupport.h"
#include "Framework/Support/akSupportDebug.h"

#include <gtest/gtest.h>

namespace {

void expectNearProjection(const vxLinear::Point& actual, const vxLinear::Point& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.mX, expected.mX, tolerance);
    EXPECT_NEAR(actual.mY, expected.mY, tolerance);
    EXPECT_NEAR(actual.mZ, expected.mZ, tolerance);
}

class PlaneProjectorTest : public akDMDTest::DataModelTest {
protected:
    PlaneProjectorTest() : document(newProject())
    {
        view.install(services.table);
        useCamera(dmgtest::lookingCamera({0.25, -0.5, 10}, {0.25, -0.5, 0}, {0, 1, 0}));
    }

    // The projectors read the document's camera, while screenOf is given the fixture's copy. Both
    // have to change together, or the expected pixel belongs to another view.
    void useCamera(const vxGeom::Camera& camera)
    {
        document->camera()->modifyCameraDirectly() = camera;
        this->camera = camera;
    }

    // Initialised in the order of declaration: the document is made before the view that works
    // with it.
    akDMD::Document* document;
    dmgtest::ViewServices view{services.txn};
    vxGeom::Camera camera;
};

TEST_F(PlaneProjectorTest, ScreenPointsLandOnThePlane)
{
    vx::Reference<akDMG::PlaneProjector> projector(
        new akDMG::PlaneProjector(vxLinear::Plane(vxLinear::Point(0, 0, 0), vxLinear::Normal(0, 0, 1))));
    // Straight down: the centre of the screen shows the point under the camera.
    expectNearProjection(projector->project(vxLinear::Point2(50, 50)), vxLinear::Point(0.25, -0.5, 0));

    // Anchored at p, p's own screen position comes back as p.
    const vxLinear::Point p(1.5, 0.75, 2);
    // The plane now passes through p at z = 2 with its normal kept. Left at z = 0, it would be met
    // at a different point by the ray through p's pixel.
    projector->update(p);
    expectNearProjection(projector->project(dmgtest::screenOf(camera, p)), p, 1e-6);
    EXPECT_EQ(projector->getPlane().mNormal, vxLinear::Normal(0, 0, 1));

    // A ray along the plane gives its own origin, the camera side of the ray.
    projector->setPlane(vxLinear::Plane(vxLinear::Point(0, 0, 0), vxLinear::Normal(1, 0, 0)));
    // The camera looks straight down at x = 0.25, so the central ray runs parallel to the plane x
    // = 0 and never meets it.
    vxLinear::Line ray;
    ASSERT_TRUE(akDMG::getWorldSpaceRay(vxLinear::Point2(50, 50), ray));
    expectNearProjection(projector->project(vxLinear::Point2(50, 50)), ray.mOrigin);
}

TEST_F(PlaneProjectorTest, TheSupportingPlaneFollowsTheModellingPlanesOrientation)
{
    // An oblique view, so that one pixel's ray crosses both the plane x = 0.5 and the plane y = 1.
    useCamera(dmgtest::lookingCamera({10, -8, 6}, {0, 0, 0}, {0, 0, 1}));
    vx::Reference<akDMG::SupportingPlaneProjector> projector = akDMG::SupportingPlaneProjector::create();
    ASSERT_TRUE(projector);
    const vxLinear::Point anchor(0.5, 1, 2);
    projector->update(anchor);
    const vxLinear::Point2 pixel(40, 55);

    // On the plane x = 0.5: the modelling plane's normal through the anchor.
    vxLinear::Point onX = projector->project(pixel);
    EXPECT_NEAR(onX.mX, 0.5, 1e-9);
    EXPECT_EQ(projector->getPlane().mNormal, vxLinear::Normal(1, 0, 0));

    // Only the normal is taken over. The new modelling plane passes through (7, 7, 7), yet the
    // projected y is 1, the anchor's, and no further update is needed for the turn to take effect.
    view.planes.setPlane(vxLinear::Plane(vxLinear::Point(7, 7, 7), vxLinear::Normal(0, 1, 0)));
    vxLinear::Point onY = projector->project(pixel);
    EXPECT_NEAR(onY.mY, 1, 1e-9);
    EXPECT_EQ(projector->getPlane().mOrigin, anchor);
}

TEST_F(PlaneProjectorTest, UndoRestoresThePlaneAnUpdateMoved)
{
    vx::Reference<akDMG::PlaneProjector> projector(
        new akDMG::PlaneProjector(vxLinear::Plane(vxLinear::Point(0, 0, 0), vxLinear::Normal(0, 0, 1))));
    // This state already holds the new projector, so rolling back to it undoes the update and not
    // the projector's creation.
    const vx::Reference<akTXN::State> before = commit();
    projector->update(vxLinear::Point(3, 4, 5));
    // Committing closes the update as a step of its own, which rollTo can then take back.
    commit();
    EXPECT_EQ(projector->getPlane().mOrigin, vxLinear::Point(3, 4, 5));
    rollTo(before);
    EXPECT_EQ(projector->getPlane().mOrigin, vxLinear::Point(0, 0, 0));
}

TEST_F(PlaneProjectorTest, MissingServicesMakeNoProjectorAndNoRayAndSaySo)
{
    services.publish(document);
    // The modelling planes are present, so the refusal of create comes from the transaction
    // manager, as the log text below confirms.
    services.table.add(&view.planes);
    akSupport::Debug::getInstance().enable(akSupport::kDebugHitTest);
    vxTest::OutputCapture output;
    EXPECT_FALSE(akDMG::SupportingPlaneProjector::create());
    services.publish(nullptr);
    vxLinear::Line ray;
    EXPECT_FALSE(akDMG::getWorldSpaceRay(vxLinear::Point2(1, 1), ray));
    // The text is taken before the channel is switched off. The debug object is shared by the
    // whole process, so leaving the channel on would affect later tests.
    const std::string log = output.text();
    akSupport::Debug::getInstance().disable(akSupport::kDebugHitTest);
    EXPECT_NE(log.find("no data-model transaction manager"), std::string::npos) << log;
    EXPECT_NE(log.find("no document camera"), std::string::npos) << log;
}

}  // namespace
