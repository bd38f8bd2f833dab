/*
 * Checks how a camera's placement, viewport and frustum turn into rays, screen points, pick
 * matrices, pixel sizes and depths, and how it reports changes. Many cases start from
 * lookingDownZ, whose round numbers let the expected values be worked out by hand: the eye is 5
 * above the origin, the viewport centre is pixel (110, 70), near is 1 and far is 100. The
 * change-tracking cases follow one cycle: a setter raises the dirty flag, which stays up until
 * update() clears it and emits the changed signal to the connected listeners.
 */
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

void expectNear(const vxLinear::Point& a, const vxLinear::Point& b, double tol)
{
    EXPECT_NEAR(a.mX, b.mX, tol);
    EXPECT_NEAR(a.mY, b.mY, tol);
    EXPECT_NEAR(a.mZ, b.mZ, tol);
}

// Callers compare unit-length directions, so one fixed tolerance fits; points can lie far out and
// bring their own.
void expectNear(const vxLinear::Normal& a, const vxLinear::Vector& b)
{
    EXPECT_NEAR(a.mX, b.mX, 1e-12);
    EXPECT_NEAR(a.mY, b.mY, 1e-12);
    EXPECT_NEAR(a.mZ, b.mZ, 1e-12);
}

// Counts the changed signals and what the camera was when each arrived.
struct Listener {
    int calls = 0;
    // Starts true so that a later EXPECT_FALSE proves both that the callback ran and that the flag
    // was already down by then.
    bool dirtyDuringCall = true;
    bool touchAgain = false;
    void onChanged(vxGeom::Camera* camera)
    {
        ++calls;
        dirtyDuringCall = camera->isDirty();
        // Toggling is a real change whatever the present value, so the camera becomes dirty again
        // in the middle of update().
        if (touchAgain)
            camera->setOpenFrustum(!camera->getOpenFrustum());
    }
};

void listen(const vxGeom::Camera& camera, Listener& l)
{
    // The callback holds the listener's address, so the listener must still exist at any later
    // update() that emits.
    camera.getChangedSignal().addCallback(
        new vxRTB::FunctionArgMember<vxGeom::Camera*, Listener>(&l, &Listener::onChanged));
}

// The eye at (0, 0, 5) looking at the origin, 200 × 100 pixels at (10, 20),
// the default 55-degree frustum widened to the viewport's aspect.
vxGeom::Camera lookingDownZ(bool orthographic)
{
    vxGeom::Camera c;
    c.setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 5), vxLinear::Normal(0, 1, 0));
    vxGeom::Viewport v;
    v.setOrigin(10.0, 20.0);
    v.setSize(200.0, 100.0);
    c.setViewport(v);
    vxGeom::AngleAspect aa;
    // Matches the 200 × 100 viewport, so a pixel is as wide as it is high: half width 2·tan(27.5°)
    // ≈ 1.041 over 100 pixels, half height tan(27.5°) ≈ 0.521 over 50.
    aa.setAspectRatio(2.0);
    vxGeom::EyeSpaceFrustum f;
    aa.getEyeSpaceFrustum(f);
    // Set after the frame, which stays that of the 55-degree view, so both variants share the same
    // corners on the near plane.
    f.setOrthographic(orthographic);
    c.setFrustum(f);
    return c;
}

TEST(vxGeomCamera, UpdateEmitsOnlyWhenDirtyAndClearsTheFlagFirst)
{
    vxGeom::Camera c;
    Listener l;
    listen(c, l);
    c.update();
    EXPECT_EQ(l.calls, 0);

    c.setOpenFrustum(true);
    c.update();
    EXPECT_EQ(l.calls, 1);
    EXPECT_FALSE(l.dirtyDuringCall);
    c.update();
    EXPECT_EQ(l.calls, 1);

    l.touchAgain = true;
    c.setOpenFrustum(false);
    // The listener changes the camera during this emission. Because the flag goes down before the
    // signal goes out, that change leaves the camera dirty; clearing it afterwards would lose the
    // change and no later update() would report it.
    c.update();
    EXPECT_TRUE(c.isDirty());
}

TEST(vxGeomCamera, SettersRaiseTheFlagOnlyForRealChanges)
{
    vxGeom::Camera c;
    vxGeom::Viewport v;
    v.setSize(1.0 + 1e-13, 1.0);
    c.setViewport(v);
    EXPECT_FALSE(c.isDirty());
    c.setOpenFrustum(false);
    EXPECT_FALSE(c.isDirty());

    // An equal frustum is stored without raising the flag.
    vxGeom::EyeSpaceFrustum f;
    f.setDepthRange(1.0 + 1e-13, 100.0, false);
    c.setFrustum(f);
    EXPECT_FALSE(c.isDirty());
    vxGeom::EyeSpaceFrustum stored;
    c.getFrustum(stored);
    // Compared exactly, because a tolerance would also accept the old value 1.0.
    EXPECT_EQ(stored.getNearDist(), 1.0 + 1e-13);

    // The default angle is 55 degrees while a new camera's frustum spans 90, so this is a real
    // change.
    c.setFrustum(vxGeom::AngleAspect());
    EXPECT_TRUE(c.isDirty());
    // A second camera is needed, since c is already dirty and could not show the effect.
    vxGeom::Camera d;
    d.setWorldToEye(vxLinear::AffineMatrix());
    EXPECT_TRUE(d.isDirty());
}

TEST(vxGeomCamera, CopiesTakeValuesButNotListeners)
{
    vxGeom::Camera a = lookingDownZ(false);
    Listener la, lb;
    listen(a, la);
    vxGeom::Camera b(a);
    EXPECT_TRUE(b.isDirty());
    EXPECT_EQ(b.getEyeLocation(), a.getEyeLocation());
    EXPECT_FALSE(b.getChangedSignal().isConnected());

    listen(b, lb);
    // Assignment must keep b's own listener connected and not bring a's along: the update below
    // reaches lb once and la not at all.
    b = a;
    b.update();
    EXPECT_EQ(lb.calls, 1);
    EXPECT_EQ(la.calls, 0);
}

TEST(vxGeomCamera, LookAtGivesTheEyeFrame)
{
    const vxGeom::Camera c = lookingDownZ(false);
    expectNear(c.getViewVector(), vxLinear::Vector(0, 0, -1));
    expectNear(c.getRightVector(), vxLinear::Vector(1, 0, 0));
    expectNear(c.getUpVector(), vxLinear::Vector(0, 1, 0));
    expectNear(c.getEyeLocation(), vxLinear::Point(0, 0, 5), 1e-12);
    EXPECT_DOUBLE_EQ(c.screenDepthAtPoint(vxLinear::Point(0, 0, 0)), 5.0);
    // Depth is measured along the view direction, not as distance to the eye: here 5 − 1 = 4
    // whatever x and y are. Behind the eye it turns negative.
    EXPECT_DOUBLE_EQ(c.screenDepthAtPoint(vxLinear::Point(3, -2, 1)), 4.0);
    EXPECT_EQ(c.screenDepthAtPoint(vxLinear::Point(0, 0, 6)), -1.0);

    vxLinear::AffineMatrix w2e;
    c.getWorldToEye(w2e);
    expectNear(vxLinear::Point(1, 2, 0) * w2e, vxLinear::Point(1, 2, -5), 1e-12);

    // An oblique look keeps the frame orthonormal and the target straight ahead.
    vxGeom::Camera o;
    o.setWorldToEye(vxLinear::Point(1, 2, 3), vxLinear::Point(4, -2, 7), vxLinear::Normal(0, 0, 1));
    // From eye to target is (−3, 4, −4), of length √(9 + 16 + 16) = √41.
    EXPECT_NEAR(o.screenDepthAtPoint(vxLinear::Point(1, 2, 3)), std::sqrt(41.0), 1e-12);
    o.getWorldToEye(w2e);
    expectNear(vxLinear::Point(1, 2, 3) * w2e, vxLinear::Point(0, 0, -std::sqrt(41.0)), 1e-12);
}

TEST(vxGeomCamera, SetNearFarFitsTheBoxCorners)
{
    vxGeom::Camera c = lookingDownZ(false);
    vxGeom::AngleAspect before;
    c.getFrustum(before);
    vxGeom::BoundingBox box;
    box.mMin[0] = -1;
    box.mMin[1] = -1;
    box.mMin[2] = -15;
    box.mMax[0] = 1;
    box.mMax[1] = 1;
    box.mMax[2] = -5;
    // Clears the flag left by the setup, so that the next check sees the effect of setNearFar
    // alone.
    c.update();
    c.setNearFar(box);
    EXPECT_TRUE(c.isDirty());
    vxGeom::EyeSpaceFrustum f;
    c.getFrustum(f);
    // Seen from z = 5 the box spans depths 10 to 20, and the range is widened by 1% at each end:
    // 10 · 0.99 = 9.9 and 20 · 1.01 = 20.2.
    EXPECT_DOUBLE_EQ(f.getNearDist(), 9.9);
    EXPECT_DOUBLE_EQ(f.getFarDist(), 20.2);
    vxGeom::AngleAspect after;
    c.getFrustum(after);
    // Moving near from 1 to 9.9 has to scale the frame by the same factor, or the angle of view
    // would shrink.
    EXPECT_NEAR(after.getAngleOfViewRad(), before.getAngleOfViewRad(), 1e-12);

    // The same box again changes nothing.
    c.update();
    c.setNearFar(box);
    EXPECT_FALSE(c.isDirty());

    // Everything behind the eye.
    box.mMin[2] = 6;
    box.mMax[2] = 8;
    c.setNearFar(box);
    c.getFrustum(f);
    // The box now lies at depths −1 to −3, so no range can be fitted; fixed values keep near
    // positive and below far.
    EXPECT_EQ(f.getNearDist(), 0.001);
    EXPECT_EQ(f.getFarDist(), 1.0);

    // An invalid box, as an empty mesh reports, leaves the frustum alone.
    c.update();
    box.setInvalid();
    c.setNearFar(box);
    EXPECT_FALSE(c.isDirty());
    c.getFrustum(f);
    EXPECT_EQ(f.getFarDist(), 1.0);
}

TEST(vxGeomCamera, RaysThroughTheView)
{
    const vxGeom::Camera persp = lookingDownZ(false);
    vxLinear::Line ray;
    persp.getWorldSpaceRay(vxLinear::Point2(110.0, 70.0), ray);
    expectNear(ray.mOrigin, vxLinear::Point(0, 0, 5), 1e-12);
    expectNear(ray.mDirection, vxLinear::Vector(0, 0, -1));

    // The upper-right corner of the view: along the frustum's corner edge.
    persp.getWorldSpaceRay(vxLinear::Tuple2(1.0, 1.0), ray);
    vxGeom::EyeSpaceFrustum f;
    persp.getFrustum(f);
    vxLinear::Tuple2 lb, rt;
    f.getFrame(lb, rt);
    // The frame lies at near distance 1, so the corner is (right, top, −1) in eye space. The
    // camera is only shifted, not turned, so the direction is the same in world space.
    expectNear(ray.mDirection, vxLinear::Vector(rt.mFirst, rt.mSecond, -1.0).normalized().asVector());

    // The segment through the centre pixel runs from the near to the far plane.
    const vxLinear::ParamLine seg = persp.getWorldSpaceRay(vxLinear::Point2(110.0, 70.0));
    expectNear(seg.mOrigin, vxLinear::Point(0, 0, 4), 1e-12);
    // Parameter 0 is at near, z = 5 − 1 = 4, and parameter 1 at far, z = 5 − 100 = −95.
    expectNear(seg.eval(1.0), vxLinear::Point(0, 0, -95), 1e-9);

    const vxGeom::Camera ortho = lookingDownZ(true);
    for (const vxLinear::Point2 pixel :
         {vxLinear::Point2(10, 20), vxLinear::Point2(60, 100), vxLinear::Point2(210, 120)}) {
        ortho.getWorldSpaceRay(pixel, ray);
        expectNear(ray.mDirection, vxLinear::Vector(0, 0, -1));
        // Parallel rays do not meet at the eye; each starts on the near plane, at z = 4.
        EXPECT_NEAR(ray.mOrigin.mZ, 4.0, 1e-12);
    }
    ortho.getWorldSpaceRay(vxLinear::Point2(210, 120), ray);
    // Pixel (210, 120) is the top right corner, so viewport y grows upwards. The rt used here
    // comes from the perspective camera, whose frame is the same.
    expectNear(ray.mOrigin, vxLinear::Point(rt.mFirst, rt.mSecond, 4.0), 1e-12);
}

TEST(vxGeomCamera, ProjectAndBackGivesTheWorldPoint)
{
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        const vxGeom::Camera c = lookingDownZ(orthographic);
        const vxLinear::Point p(0.3, -0.2, -1.0);
        vxLinear::Point screen;
        // The last argument asks for the depth range to be tested too; p lies at depth 6, between
        // 1 and 100.
        ASSERT_TRUE(c.project(p, screen, true));
        EXPECT_GE(screen.mZ, 0.0);
        EXPECT_LE(screen.mZ, 1.0);
        vxLinear::Point back;
        c.getWorldSpacePoint(vxLinear::Point2(screen.mX, screen.mY), screen.mZ, back);
        expectNear(back, p, 1e-9);

        // The world-to-viewport matrix agrees with project, and its inverse undoes it.
        vxLinear::ProjMatrix toViewport, toWorld;
        c.getWorldToViewport(toViewport);
        c.getViewportToWorld(toWorld);
        expectNear(vxLinear::Point(p * toViewport), screen, 1e-9);
        expectNear(vxLinear::Point(vxLinear::HPoint(screen) * toWorld), p, 1e-9);
    }

    // The eye's axis lands on the viewport centre.
    vxLinear::Point screen;
    ASSERT_TRUE(lookingDownZ(false).project(vxLinear::Point(0, 0, 0), screen, true));
    EXPECT_NEAR(screen.mX, 110.0, 1e-9);
    EXPECT_NEAR(screen.mY, 70.0, 1e-9);
}

TEST(vxGeomCamera, ProjectOutsideTheView)
{
    // beyondFar is at depth 205, past the far distance of 100; aside is at depth 5, where the view
    // reaches only about 5.2 sideways.
    const vxLinear::Point beyondFar(0, 0, -200), aside(100, 0, 0);
    const vxLinear::Point untouched(-7, -7, -7);
    vxLinear::Point out = untouched;
    const vxGeom::Camera persp = lookingDownZ(false);
    EXPECT_FALSE(persp.project(aside, out, false));
    // A sideways miss in perspective leaves the output alone, whereas the orthographic miss at the
    // end of this case returns false but still writes the position.
    EXPECT_EQ(out, untouched);
    EXPECT_TRUE(persp.project(beyondFar, out, false));
    EXPECT_FALSE(persp.project(beyondFar, out, true));

    // The open far plane brings distant points back inside.
    vxGeom::Camera open = persp;
    open.setOpenFrustum(true);
    EXPECT_TRUE(open.project(beyondFar, out, true));

    out = untouched;
    EXPECT_FALSE(lookingDownZ(true).project(aside, out, false));
    // Half width 2·tan(27.5°) maps to 100 pixels either side of the centre.
    EXPECT_NEAR(out.mX, 110.0 + 100.0 * 100.0 / (2.0 * std::tan(vxGeom::defaultAOV / 2.0)), 1e-6);
}

TEST(vxGeomCamera, PickMatrixPutsTheSquareOntoTheNormalisedView)
{
    const vxGeom::Camera c = lookingDownZ(false);
    const vxLinear::Point p(0.3, -0.2, -1.0);
    vxLinear::Point screen;
    ASSERT_TRUE(c.project(p, screen, true));
    vxLinear::ProjMatrix pick;
    // The size is the distance from the square's centre to its edge. The point lies 2 pixels left
    // of the centre and 2 above it, so it lands at −2 / 4 = −0.5 and 2 / 4 = 0.5.
    c.getPickMatrix(vxLinear::Point2(screen.mX + 2.0, screen.mY - 2.0), pick, 4.0);
    const vxLinear::Point ndc(p * pick);
    EXPECT_NEAR(ndc.mX, -0.5, 1e-9);
    EXPECT_NEAR(ndc.mY, 0.5, 1e-9);
    EXPECT_TRUE(vxLinear::HPoint(p * pick).insideView(true));

    // Ten pixels off gives −10 / 4 = −2.5, outside the square.
    c.getPickMatrix(vxLinear::Point2(screen.mX + 10.0, screen.mY), pick, 4.0);
    EXPECT_FALSE(vxLinear::HPoint(p * pick).insideView(true));
}

TEST(vxGeomCamera, PixelSizesAndDistances)
{
    const vxGeom::Camera c = lookingDownZ(false);
    // At depth 5 the view is 2·tan(27.5°)·5 ≈ 5.206 high over 100 pixels, about 0.052 per pixel.
    const double pixel = c.pixelScaleForDepth(5.0, 1.0);
    EXPECT_NEAR(pixel, 2.0 * std::tan(vxGeom::defaultAOV / 2.0) * 5.0 / 100.0, 1e-12);
    EXPECT_NEAR(c.pixelScaleForDepth(5.0, 3.0), 3.0 * pixel, 1e-12);

    double d = 0.0;
    EXPECT_TRUE(c.pixelDistance(vxLinear::Point(0, 0, 0), vxLinear::Point(10 * pixel, 0, 0), d));
    EXPECT_NEAR(d, 10.0, 1e-9);
    // Legs of 3 and 4 pixels give 5 only if x and y have the same scale.
    EXPECT_TRUE(c.pixelDistance(vxLinear::Point(0, 0, 0), vxLinear::Point(3 * pixel, 4 * pixel, 0), d));
    EXPECT_NEAR(d, 5.0, 1e-9);
    // The second point is behind the eye at z = 5 and has no pixel position, so the call fails and
    // also sets the distance to DBL_MAX.
    EXPECT_FALSE(c.pixelDistance(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 9), d));
    EXPECT_EQ(d, DBL_MAX);
}

}  // namespace
