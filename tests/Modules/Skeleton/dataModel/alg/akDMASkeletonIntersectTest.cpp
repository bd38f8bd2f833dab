/*
 * Checks how a touch on a pixel picks a skeleton's joints and limbs. The fixture sets up a camera
 * and a small skeleton, and the tests project world points to pixels through that same camera, so
 * touches can be written in world units. The pixel then goes to a SkeletonIntersect, which reports
 * a joint, a segment or both, or to skelClosestPointOnRay, which gives a point on the pixel's ray.
 */
#include "Modules/Skeleton/dataModel/alg/akDMASkeletonIntersect.h"
#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonTestSupport.h"

#include <cmath>

namespace {

using namespace akDMDTest;

/// The document's camera looks along +y at (0, 0, 20) from 100 units away,
/// about 7.7 pixels to a unit there; the pick radius (0.3 inch at 132 dpi) is
/// about 5 units. A trunk runs from A (0, 0, 10) to B (0, 0, 30); C, a lone
/// joint, stands at (-4, 0, 20); F lies beyond the far plane.
class SkeletonPickTest : public SkeletonTest {
protected:
    SkeletonPickTest()
    {
        vxGeom::Camera& view = document->camera()->modifyCameraDirectly();
        vxGeom::Viewport viewport;
        viewport.setSize(800, 800);
        view.setViewport(viewport);
        view.setFrustum(vxGeom::AngleAspect(vxLinear::toRadians(55), 1, 1, 250));
        view.setWorldToEye(vxLinear::Point(0, 0, 20), vxLinear::Point(0, -100, 20), vxLinear::Normal(0, 0, 1));
        skeleton = newSkeleton();
        edit(skeleton, [&] {
            a = fixedAt({0, 0, 10});
            b = fixedAt({0, 0, 30});
            trunk = skeleton->addSegment(a, b, 1, 1);
            c = skeleton->addVertex();
            skeleton->setPosition(c, {-4, 0, 20});
            f = skeleton->addVertex();
            // At 500 units from the eye, five times the depth of the trunk, x = 30 projects to the
            // pixel that x = 6 has at y = 0. The last case of the first test touches there.
            skeleton->setPosition(f, {30, 400, 20});
        });
    }

    Vertex* fixedAt(const vxLinear::Point& p) { return fixedAt(p, skeleton); }
    static Vertex* fixedAt(const vxLinear::Point& p, akDMD::Skeleton* in)
    {
        Vertex* v = in->addVertex();
        in->setPosition(v, p);
        in->fixOnPlane(v);
        return v;
    }

    const vxGeom::Camera& camera() const { return document->camera()->get(); }

    /// The pixel a world point projects to; the view volume is ignored.
    vxLinear::Point2 pixelOf(const vxLinear::Point& p) const
    {
        vxLinear::Point out;
        camera().project(p, out, false);
        return vxLinear::Point2(out.mX, out.mY);
    }

    akDMD::Skeleton* skeleton;
    Vertex *a, *b, *c, *f;
    Segment* trunk;
};

TEST_F(SkeletonPickTest, AJointWinsOverItsOwnLimbAndAnUnrelatedJointSharesTheHit)
{
    // The radius of about 5 units decides the rows. (0, 0, 24) is 6 from B and about 5.7 from C,
    // so only the trunk is hit, at (24 - 10) / 20 = 0.7. At (-1.5, 0, 20) the trunk is 1.5 away
    // and C 2.5, and both are reported because C is not an end of the trunk.
    const struct {
        const char* what;
        vxLinear::Point touch;
        char vertex;  // 'a', 'c' or none
        bool segment;
        double param;
    } cases[] = {
        {"on a joint", {0, 0, 10}, 'a', false, 0},
        {"on the limb near its end", {0, 0, 12}, 'a', false, 0},
        {"on the limb away from joints", {0, 0, 24}, 0, true, 0.7},
        {"nearer the limb than a joint of another", {-1.5, 0, 20}, 'c', true, 0.5},
        {"beyond the radius", {0, 0, -10}, 0, false, 0},
        {"where a joint beyond the far plane would project", {6, 0, 20}, 0, false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        akDMA::SkeletonIntersect pick(camera(), *skeleton);
        pick.testPixel(pixelOf(test.touch));
        EXPECT_EQ(pick.mVertex, test.vertex == 'a' ? a : test.vertex == 'c' ? c : nullptr);
        EXPECT_EQ(pick.mSegment, test.segment ? trunk : nullptr);
        if (test.segment) {
            EXPECT_NEAR(pick.mSegmentParam, test.param, 1e-9);
        }
    }
}

TEST_F(SkeletonPickTest, TheRayPassesTheNearestLimbAndSkipsOnesSeenEndOn)
{
    vxLinear::Point out(7, 7, 7);
    const vxLinear::Point2 touch = pixelOf({3, 0, 26});
    ASSERT_TRUE(akDMA::skelClosestPointOnRay(skeleton, touch, out));
    vxLinear::Line ray;
    camera().getWorldSpaceRay(touch, ray);
    EXPECT_NEAR(vxLinear::distance(out, ray), 0, 1e-9);
    // The ray runs from (0, -100, 20) through (3, 0, 26) and comes nearest the trunk just before y
    // = 0, at about (2.997, -0.09, 25.995), hence the tolerance of 0.05.
    EXPECT_NEAR(out.mZ, 26, 0.05);
    EXPECT_NEAR(std::hypot(out.mX, out.mY), 3, 0.05);

    // A limb lying along the ray through its pixel gives no hit and no point,
    // and neither does an empty skeleton.
    akDMD::Skeleton* endOn = newSkeleton();
    const vxLinear::Point eye(0, -100, 20);
    const vxLinear::Vector along = vxLinear::Point(0, 0, 40) - eye;
    edit(endOn, [&] {
        // Both ends lie on one line through the eye, at (0, -50, 30) and (0, 50, 50), so the limb
        // projects to a single pixel. They are 50 and 150 deep, short of the far plane at 250, so
        // clipping is not what rejects the limb.
        Vertex* near = fixedAt(eye + 0.5 * along, endOn);
        Vertex* far = fixedAt(eye + 1.5 * along, endOn);
        endOn->addSegment(near, far, 1, 1);
    });
    const vxLinear::Point2 alongRay = pixelOf(eye + along);
    const vxLinear::Point before = out;
    EXPECT_FALSE(akDMA::skelClosestPointOnRay(endOn, alongRay, out));
    EXPECT_EQ(out, before);
    akDMA::SkeletonIntersect pick(camera(), *endOn);
    // Only the segments are tested, since testPixel could prefer one of the joints on this ray and
    // leave the limb out for that reason.
    pick.testSegments(alongRay);
    EXPECT_EQ(pick.mSegment, nullptr);

    EXPECT_FALSE(akDMA::skelClosestPointOnRay(newSkeleton(), touch, out));
    EXPECT_EQ(out, before);
}

}  // namespace
