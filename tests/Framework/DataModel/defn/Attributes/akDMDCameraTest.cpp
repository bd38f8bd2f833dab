/*
 * Tests the camera attribute: the view and frustum a new one starts with, what undo does to its
 * view, and what a clone takes over. The expected vectors are worked out from the eye point (1,
 * 2.5, 4) and the Z axis, so a change of the default view means working them out again.
 */
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"

#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Framework/DataModel/akDMDTestSupport.h"

#include <cmath>

namespace {

using namespace akDMDTest;

using CameraTest = DataModelTest;

// Checks each component by itself, so the tolerance bounds each difference and not the distance
// between the vectors.
void expectNearCamera(const vxLinear::Vector& actual, const vxLinear::Vector& expected, double tolerance)
{
    EXPECT_NEAR(actual.mX, expected.mX, tolerance);
    EXPECT_NEAR(actual.mY, expected.mY, tolerance);
    EXPECT_NEAR(actual.mZ, expected.mZ, tolerance);
}

TEST_F(CameraTest, ANewCameraLooksFromItsEyePointAtTheOriginWithZUp)
{
    akDMD::Camera* attribute = akDMD::createCamera();
    loose(attribute->owner());
    const vxGeom::Camera& camera = attribute->get();
    const vxLinear::Point eye = camera.getEyeLocation();
    EXPECT_NEAR(eye.mX, 1.0, 1e-12);
    EXPECT_NEAR(eye.mY, 2.5, 1e-12);
    EXPECT_NEAR(eye.mZ, 4.0, 1e-12);
    const double length = std::sqrt(1.0 + 6.25 + 16.0);
    // The view runs from the eye to the origin, so it is the negated eye point over its length,
    // the root of 23.25 or about 4.822.
    expectNearCamera(camera.getViewVector().asVector(), vxLinear::Vector(-1 / length, -2.5 / length, -4 / length), 1e-12);
    // (d x Z) x d for the view direction d: (-4, -10, 7.25), normalised.
    const double upLength = std::sqrt(16.0 + 100.0 + 7.25 * 7.25);
    expectNearCamera(camera.getUpVector().asVector(), vxLinear::Vector(-4 / upLength, -10 / upLength, 7.25 / upLength),
               1e-12);
    // The same vector as plain decimals, with a length of about 12.983, guards against a slip in
    // the formula above.
    expectNearCamera(camera.getUpVector().asVector(), vxLinear::Vector(-0.3081, -0.7702, 0.5584), 1e-4);
    vxGeom::AngleAspect frustum;
    camera.getFrustum(frustum);
    EXPECT_NEAR(frustum.getAngleOfViewRad(), 55.0 * M_PI / 180.0, 1e-12);
    EXPECT_NEAR(frustum.getAspectRatio(), 1.0, 1e-12);
    EXPECT_NEAR(frustum.getNearDist(), 1.0, 1e-12);
    EXPECT_NEAR(frustum.getFarDist(), 100.0, 1e-12);
}

TEST_F(CameraTest, UndoLeavesTheViewWhereTheChangePutIt)
{
    akDMD::Document* document = newDocument();
    akDMD::Camera* camera = document->camera();
    const vx::Reference<akTXN::State> before = commit();
    {
        akDMD::TypedMod<akDMD::Camera> mod(camera);
        // The second point is the eye, as the check for y = -5 shows.
        camera->setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0, -5, 0), vxLinear::Normal(0, 0, 1));
        mod.send();
    }
    commit();
    rollTo(before);
    // The rollback restores neither the old eye point nor the old count: a view change is meant to
    // outlast undo.
    const vxLinear::Point eye = camera->get().getEyeLocation();
    EXPECT_NEAR(eye.mY, -5.0, 1e-12);
    EXPECT_EQ(camera->modificationCount(), 1u);
}

TEST_F(CameraTest, ACloneHasTheSourcesView)
{
    akDMD::Camera* camera = akDMD::createCamera();
    loose(camera->owner());
    // A view other than the default, since a clone that copied nothing would otherwise pass.
    vxLinear::AffineMatrix view;
    view.translate(0, 0, -7);
    {
        akDMD::TypedMod<akDMD::Camera> mod(camera);
        camera->setWorldToEye(view);
        mod.send();
    }
    CloneClass clones(camera);
    const akDMD::Object* clone = loose(clones.create());
    const auto* copy = dynamic_cast<const akDMD::Camera*>(clone->getPrimaryAttribute());
    ASSERT_NE(copy, nullptr);
    vxLinear::AffineMatrix copied;
    copy->get().getWorldToEye(copied);
    EXPECT_EQ(copied, view);
}

}  // namespace
