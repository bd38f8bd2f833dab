// The skeleton manipulators' base on the starting figure: picking under the
// finger, the drag planes, and joints and limbs drawn in x-ray over the body.
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"

#include <gtest/gtest.h>

#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTestSupport.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTranslateManip.h"

namespace {

using akDMD::Skeleton;

// A translate manipulator serves as the concrete object through which the shared picking,
// projection and drawing are called. Picking and planes are checked by direct calls, drawing by
// reading pixels back from the render target after a frame.
class SkelManipBase : public skeltest::SkelManipTest {
protected:
    akMNP::SkelTranslateManip* manip()
    {
        return kept(vx::Reference<akMNP::SkelTranslateManip>(new akMNP::SkelTranslateManip));
    }
    static vx::Reference<akEV::MouseEvent> pressAt(akEV::Point at)
    {
        return akEVTest::mouse(akEV::EventType::MouseButtonPress, at.x, at.y);
    }
    /// The largest channel value in the 5 × 5 pixels around a point.
    int brightestAround(akEV::Point at) const
    {
        // The alpha channel is left out. Searching a small square rather than one pixel tolerates
        // rounding in the projected position, and the value is that of the last frame drawn.
        int best = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const std::vector<int> rgba = target->pixel(at.x + dx, at.y + dy);
                best = std::max({best, rgba[0], rgba[1], rgba[2]});
            }
        return best;
    }
    void setBodySuppressed(bool suppressed)
    {
        services.txn.startTransaction();
        akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
        // The mod is opened before the flag changes and sent after it, inside a transaction. The
        // picture changes only with the next frame, which the caller has to draw.
        akDMD::TypedMod<akDMD::ImpTessellation> mod(tessellation);
        tessellation->setSupress(suppressed);
        mod.send();
        services.txn.commitTransaction();
    }
};

TEST_F(SkelManipBase, PicksTheJointOrTheLimbUnderTheFinger)
{
    akMNP::SkelTranslateManip* m = manip();
    // Off the symmetry plane: the body hides a midline point from itself.
    const vxLinear::Point middle = akDMA::skelMidpoint(skeleton, segmentOf(pelvis(), foot()));
    struct Case {
        const char* what;
        akEV::Point at;
        bool wantSegment;
        Skeleton::Vertex* vertex;
        Skeleton::Segment* segment;
        double param;
    };
    const Case cases[] = {
        {"on a joint", pixelOf(pelvis(), 3, -2), true, pelvis(), nullptr, 0},
        {"on a limb's middle", pixelOf(middle), true, nullptr, segmentOf(pelvis(), foot()), 0.5},
        {"limbs not looked for", pixelOf(middle), false, nullptr, nullptr, 0},
        {"empty space", {20, 20}, true, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        Skeleton::Vertex* vertex = nullptr;
        Skeleton::Segment* segment = nullptr;
        // A null segment argument asks for joints only, so the limb's middle then finds nothing.
        m->intersectSkeleton(*pressAt(c.at), &vertex, c.wantSegment ? &segment : nullptr);
        EXPECT_EQ(vertex, c.vertex) << c.what;
        EXPECT_EQ(segment, c.segment) << c.what;
        // The parameter runs from vertex1. If the segment were stored from foot to pelvis, a
        // reading of 0.3 would be compared as 0.7, which keeps the table's values measured from
        // the pelvis. Without a segment the parameter has to be 0.
        const double param = c.segment && c.segment->vertex1() != pelvis() ? 1 - m->segmentParam() : m->segmentParam();
        EXPECT_NEAR(param, c.param, 0.02) << c.what;
    }
}

TEST_F(SkelManipBase, TheDragPlaneFacesTheCameraAndKeepsTheJointsDepth)
{
    akMNP::SkelTranslateManip* m = manip();
    const vxLinear::Line front = m->getDominantWorldAxis(hand());
    EXPECT_EQ(front.mDirection, vxLinear::Normal::y);
    // The line stands for a plane, with its direction as the normal. Seen from the front the
    // normal is y, so whatever pixel is projected keeps the hand's y.
    const vxLinear::Point onPlane = m->project(vxLinear::Point2(40, 50), front);
    EXPECT_NEAR(onPlane.mY, skeleton->position(hand()).mY, 1e-9);

    vxGeom::Camera& camera = document->camera()->modifyCameraDirectly();
    // With the camera on the z axis the normal has to switch to z, and the drag then keeps the
    // joint's height instead of its depth.
    camera.setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 50), vxLinear::Normal(0, 1, 0));
    camera.update();
    const vxLinear::Line above = m->getDominantWorldAxis(hand());
    EXPECT_EQ(above.mDirection, vxLinear::Normal::z);
    EXPECT_NEAR(m->project(vxLinear::Point2(40, 50), above).mZ, skeleton->position(hand()).mZ, 1e-9);

    vx::vector<vxLinear::Line> none;
    // With no axes to choose from the result is -1, not an index.
    EXPECT_EQ(m->getDominantAxis(none), -1);
}

TEST_F(SkelManipBase, JointsAndLimbsFadeInsideTheBodyAndShowFullyWithoutIt)
{
    target.reset();  // it binds what was bound before it
    target = std::make_unique<grtest::Framebuffer>(kView, kView, true);
    manip();
    const akEV::Point joint = pixelOf(foot(), -4, 0);  // in its disc and the body, off its limb
    const akEV::Point limb = pixelOf(akDMA::skelMidpoint(skeleton, segmentOf(pelvis(), foot())));
    frame();
    const int jointInBody = brightestAround(joint), limbInBody = brightestAround(limb);
    // The same two pixels are measured again with the body hidden. A joint is then full white,
    // 255, and a limb 0.9 × 255, about 230.
    setBodySuppressed(true);
    frame();
    EXPECT_EQ(brightestAround(joint), 255);
    EXPECT_NEAR(brightestAround(limb), 230, 2);  // 0.9 grey, opaque
    // The limits lie 5 below the unobstructed values, so the body must have dimmed both visibly
    // and not just by rounding.
    EXPECT_LT(jointInBody, 250);
    EXPECT_LT(limbInBody, 225);
}

TEST_F(SkelManipBase, UndoOfASkeletonChangeNominatesNoJoint)
{
    manip();
    drag({pixelOf(hand()), pixelOf(hand(), 20, 0), pixelOf(hand(), 30, 0)});
    ASSERT_EQ(states.size(), 1u);
    undoAll();
    // One null nomination over the drag and the undo together, so no joint, not even the one
    // dragged, may be named in between.
    EXPECT_EQ(signals.nominated, std::vector<Skeleton::Vertex*>{nullptr});
}

}  // namespace
