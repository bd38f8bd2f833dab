#include "Modules/Implicit/dataModel/alg/akDMAImpMeshIntersect.h"

#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "akImpTestSession.h"

namespace {

using namespace akImpTest;

/// The figure seen from the front: the eye on the symmetry plane at
/// y = -100, looking along +y at the chest, 400 x 400 pixels, so that a
/// point and its mirror image fall on pixels mirrored about the centre.
class ImpMeshIntersectTest : public ImpTest {
protected:
    ImpMeshIntersectTest()
    {
        akDMD::Document* document = newBodyProject();
        vxGeom::Camera camera;
        camera.setWorldToEye(vxLinear::Point(0, 0, 5), vxLinear::Point(0, -100, 5), vxLinear::Normal(0, 0, 1));
        vxGeom::Viewport viewport;
        viewport.setSize(400.0, 400.0);
        camera.setViewport(viewport);
        const vxGeom::AngleAspect angles(0.96, 1.0, 1.0, 1000.0);
        vxGeom::EyeSpaceFrustum frustum;
        angles.getEyeSpaceFrustum(frustum);
        camera.setFrustum(frustum);
        akDMD::TypedMod<akDMD::Camera> mod(document->camera());
        document->camera()->setCamera(camera);
        mod.send();
        view = camera;
        skeleton = newFigure(document);
    }

    vxLinear::Point2 pixelOf(const vxLinear::Point& p) const
    {
        vxLinear::Point window;
        EXPECT_TRUE(view.project(p, window, true));
        return vxLinear::Point2(window.mX, window.mY);
    }

    void suppress(bool on)
    {
        akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
        akDMD::TypedMod<akDMD::ImpTessellation> mod(tessellation);
        tessellation->setSupress(on);
        mod.send();
    }

    vxGeom::Camera view;
    akDMD::Skeleton* skeleton = nullptr;
};

TEST_F(ImpMeshIntersectTest, TheBodyIsHitOnBothSidesOfThePlane)
{
    // The upper arms, on the mesh's side and on the mirrored side.
    vxLinear::Point right;
    ASSERT_TRUE(akDMA::impMeshIntersect(skeleton, pixelOf({7.0, 2.0, 10.0}), right));
    EXPECT_GT(right.mX, 3.0);
    EXPECT_LT(right.mY, 2.0);  // the front of the arm, facing the eye

    vxLinear::Point left;
    ASSERT_TRUE(akDMA::impMeshIntersect(skeleton, pixelOf({-7.0, 2.0, 10.0}), left));
    EXPECT_NEAR(left.mX, -right.mX, 0.5);
    EXPECT_NEAR(left.mY, right.mY, 0.5);
    EXPECT_NEAR(left.mZ, right.mZ, 0.5);

    // Beside the body.
    vxLinear::Point missed(1, 2, 3);
    EXPECT_FALSE(akDMA::impMeshIntersect(skeleton, pixelOf({40.0, 0.0, 5.0}), missed));
    EXPECT_EQ(missed.mX, 1.0);
}

TEST_F(ImpMeshIntersectTest, APointIsHiddenOnlyBehindTwoCrossingsOfTheBody)
{
    // The elbow is inside its own arm: one crossing.
    EXPECT_TRUE(akDMA::impMeshPointVisible(skeleton, {9.80426, 2.26269, 6.92582}));
    // Behind the trunk, and behind the mirrored arm.
    EXPECT_FALSE(akDMA::impMeshPointVisible(skeleton, {0.0, 30.0, 10.0}));
    EXPECT_FALSE(akDMA::impMeshPointVisible(skeleton, {-8.0, 30.0, 9.0}));
    // In front of the body.
    EXPECT_TRUE(akDMA::impMeshPointVisible(skeleton, {0.0, -30.0, 10.0}));
    // Behind the eye: it does not project.
    EXPECT_FALSE(akDMA::impMeshPointVisible(skeleton, {0.0, -150.0, 5.0}));
}

TEST_F(ImpMeshIntersectTest, WithoutABodyNothingIsHitAndEveryPointOnScreenIsVisible)
{
    suppress(true);
    vxLinear::Point hit;
    EXPECT_FALSE(akDMA::impMeshIntersect(skeleton, pixelOf({7.0, 2.0, 10.0}), hit));
    EXPECT_TRUE(akDMA::impMeshPointVisible(skeleton, {0.0, 30.0, 10.0}));
}

}  // namespace
