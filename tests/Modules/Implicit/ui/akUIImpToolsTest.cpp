// The figure-building tools invoked by name on the starting figure and
// driven by recorded touches: each edit one undo step, the modelling plane
// and the camera's pivot following the edited point, the draw tool's icons,
// and the warning of thickened limbs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/HUD/common/akHUDText.h"
#include "Framework/Manipulators/implicit/akMNPImpFieldManip.h"
#include "Framework/Manipulators/implicit/akMNPImpScaleManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelDrawManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelRotateManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelSnipManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTranslateManip.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Implicit/ui/akUIImplicitToolsTestSupport.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace {

using akDMD::Skeleton;
using imptooltest::Context;

/// Counts the destructions of the manipulators it watches.
struct ManipEnds {
    // A running total over all the manipulators watched, not a count for each.
    int ended = 0;
    vxRTB::SignalClient client;
    void onDestroyed(akMNP::Manipulator*) { ++ended; }
    void watch(akMNP::Manipulator* manipulator)
    {
        // The callback keeps a pointer to this object, so it must stay at its address while a
        // watched manipulator can still signal.
        manipulator->sigDestroyed.addCallback(
            new vxRTB::FunctionArgMember<akMNP::Manipulator*, ManipEnds>(this, &ManipEnds::onDestroyed), client);
    }
};

// Adds to the skeleton view fixture the readings these tests compare before and after an edit.
// Each helper opens its own Context for the time of the look-up, so a test can call it between
// touches without holding one open.
class ImpTools : public imptooltest::SkeletonViewTest {
protected:
    vxLinear::Plane plane() const
    {
        Context read(host.app.get(), Context::Const);
        return akSupport::ci().get<akDMG::ModelingPlanes>()->getPlane();
    }
    vxLinear::Point pivot() const
    {
        Context read(host.app.get(), Context::Const);
        return akSupport::ci().get<akUI::CameraEventClient>()->pointOfInterest();
    }
    bool suppressed() const
    {
        Context read(host.app.get(), Context::Const);
        return akSupport::ci().get<akMNP::Manager>()->isSupressed();
    }
    /// The limb warning, when the display shows it.
    akHUD::Text* warningShown() const
    {
        // Looks only at the root's direct subviews and knows the warning by its exact wording, so
        // a change to that text has to be made here too. It returns the first match, which is why
        // a duplicate has to be counted separately.
        Context read(host.app.get(), Context::Const);
        akHUD::View2d* root = akSupport::ci().get<akHUD::Manager>()->root();
        if (!root)
            return nullptr;
        for (const auto& view : root->subViews())
            if (auto* text = dynamic_cast<akHUD::Text*>(view.get()))
                if (std::string(text->text().asUTF8()) == "Small features enlarged - Undo or proceed...")
                    return text;
        return nullptr;
    }
    // The limb joining two joints, whichever of them is its first vertex; null when they are not
    // neighbours.
    Skeleton::Segment* segmentOf(const Skeleton::Vertex* a, const Skeleton::Vertex* b) const
    {
        vx::vector<Skeleton::Segment*> limbs;
        skeleton()->adjacentSegments(a, limbs);
        for (Skeleton::Segment* s : limbs)
            if (s->vertex1() == b || s->vertex2() == b)
                return s;
        return nullptr;
    }
    /// Makes the leg thinner than the body can show, and has the body look
    /// at its limbs again, in a call of the mode.
    void thinTheLeg(Context::Mode mode)
    {
        Context step(host.app.get(), mode);
        Skeleton* s = akDMD::findSkeleton();
        {
            // The inner scope ends the skeleton's modification before the body is notified, so the
            // body meets the thin leg already in place.
            akDMD::SkeletonMod modification(s, true);
            // 0.01 lies below the smallest radius the body's resolution can show, which is what
            // provokes the thickening.
            s->setStrength2(segmentOf(pelvis(), foot()), 0.01f);
            modification.send();
        }
        // The body is an attribute of the same owner as the skeleton. Sending a modification
        // without changing a setting is enough to make it go over its limbs; attributes of other
        // types are passed over.
        for (akDMD::Attribute* attribute : s->owner()->getAttributes())
            if (auto* body = dynamic_cast<akDMD::ImpTessellation*>(attribute))
                akDMD::TypedMod<akDMD::ImpTessellation>(body).send();
    }
    /// A call that changes nothing, in the mode.
    void emptyCall(Context::Mode mode) { Context step(host.app.get(), mode); }
};

TEST_F(ImpTools, EveryToolShowsSuppressedManipulatorsAgain)
{
    for (const char* name : {"impDrawTool", "impMoveTool", "impRotateTool", "impScaleTool", "impShapeTool"}) {
        // A toggle, so each round relies on the tool before it having cleared the suppression. Had
        // it not, this call would switch suppression off and the ASSERT would stop the test.
        call("toggleSupressManips");
        ASSERT_TRUE(suppressed()) << name;
        invoke(name);
        EXPECT_EQ(currentTool(), name);
        EXPECT_FALSE(suppressed()) << name;
    }
}

TEST_F(ImpTools, MovingAndScalingAreOneUndoStepEachAndThePlaneAndPivotFollowTheJoint)
{
    // One drag: the tool, the joint it starts on and the whole displacement in pixels.
    struct Case {
        const char* tool;
        Skeleton::Vertex* joint;
        int dx, dy;
    };
    // Read once before both edits, so the second tool is also held to the orientation from before
    // the first.
    const vxLinear::Normal normal = plane().mNormal;
    for (const Case& c : {Case{"impMoveTool", hand(), 30, 20}, Case{"impScaleTool", chest(), 0, 132}}) {
        invoke(c.tool);
        frame();
        const vxLinear::Point was = c.joint->position();
        // Taken before the drag, because the joint may be elsewhere on the screen afterwards.
        const akEV::Point at = pixelOf(c.joint);
        const int steps = undoSteps();
        // Three touches, for the hand at offsets (0, 0), (15, 10) and (30, 20): the moves in
        // between must not add undo steps of their own.
        drag({at, {at.x + c.dx / 2, at.y + c.dy / 2}, {at.x + c.dx, at.y + c.dy}});
        EXPECT_EQ(undoSteps(), steps + 1) << c.tool;
        const vxLinear::Point now = c.joint->position();
        // Compared with the position after the edit, so a plane left at the point where the drag
        // began would fail for the moved hand.
        EXPECT_EQ(plane().mOrigin, now) << c.tool;
        EXPECT_EQ(plane().mNormal, normal) << c.tool << ": the plane keeps its orientation";
        EXPECT_EQ(pivot(), now) << c.tool;
        undo();
        // Read through the pointer taken before the edit, so undo has to restore the position in
        // the same vertex object.
        EXPECT_EQ(c.joint->position(), was) << c.tool;
    }
    // Moving changed the hand; scaling kept the chest and moved the hand.
}

TEST_F(ImpTools, ShapingMovesThePlaneToTheLimbsMiddleAndPosingLeavesIt)
{
    invoke("impShapeTool");
    frame();
    Skeleton::Segment* leg = segmentOf(pelvis(), foot());
    // Copied before the drag, since `leg` points at the live segment and will show the new value.
    const float strength = leg->strength2();
    // The handle at the foot's end of the leg; its position comes from the manipulator itself, so
    // the test does not repeat the layout.
    const akEV::Point handle = pixelOf(manipulators<akMNP::ImpFieldManip>().front()->handlePoint(leg, foot()));
    drag({handle, {handle.x, handle.y + 66}, {handle.x, handle.y + 132}});
    EXPECT_GT(leg->strength2(), strength);
    // Worked out after the drag and kept as a value: posing will move the leg, and the plane is
    // expected to stay at this earlier point.
    const vxLinear::Point middle = akDMA::skelMidpoint(skeleton(), leg);
    EXPECT_EQ(plane().mOrigin, middle);
    EXPECT_EQ(pivot(), middle);

    invoke("impRotateTool");
    frame();
    // A tap slightly off the joint's centre chooses the pelvis before its ring is dragged.
    tap(pixelOf(pelvis(), 4, 4));
    int ringImage = 0;
    {
        // Image keys are looked up in an AppOnly context, closed again before the touches are
        // sent.
        Context read(host.app.get(), Context::AppOnly);
        ringImage = akSupport::ci().get<akRES::Loader>()->createImageKey("MNP//Manip_Pose_Rotator_1", 0)->xSize();
    }
    // The ring's radius follows from its image, a little inside the edge at 0.5: a 200 pixel image
    // gives 88.
    const int r = int(0.44 * ringImage);
    const vxLinear::Point toesWas = foot()->position();
    const int steps = undoSteps();
    // A quarter turn about the pelvis. With r = 88 the middle touch is at (70, 70), about 99
    // pixels out, so the path need not keep to the ring.
    drag({pixelOf(pelvis(), r, 0), pixelOf(pelvis(), r * 4 / 5, r * 4 / 5), pixelOf(pelvis(), 0, r)});
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_GT(vxLinear::distance(foot()->position(), toesWas), 1) << "the leg was posed";
    EXPECT_EQ(plane().mOrigin, middle);
    EXPECT_EQ(pivot(), middle);
}

TEST_F(ImpTools, InvokingAToolAgainOrAnotherReplacesItsManipulatorAndLeavesTheFigure)
{
    invoke("impMoveTool");
    // Both watched manipulators add to this one count, hence 1 after the first replacement and 2
    // after the second.
    ManipEnds ends;
    akMNP::SkelTranslateManip* first = manipulators<akMNP::SkelTranslateManip>().front();
    ends.watch(first);
    const int vertexCount = skeleton()->numVertices();
    const int steps = undoSteps();
    // From here `first` may point to a destroyed object and must not be used again.
    invoke("impMoveTool");
    EXPECT_EQ(ends.ended, 1);
    EXPECT_EQ(manipulators<akMNP::SkelTranslateManip>().size(), 1u);
    // The replacement is a new object and needs its own callback; the first one does not carry
    // over.
    ends.watch(manipulators<akMNP::SkelTranslateManip>().front());
    invoke("impScaleTool");
    EXPECT_EQ(ends.ended, 2);
    EXPECT_TRUE(manipulators<akMNP::SkelTranslateManip>().empty());
    EXPECT_EQ(manipulators<akMNP::ImpScaleManip>().size(), 1u);
    EXPECT_EQ(skeleton()->numVertices(), vertexCount);
    EXPECT_EQ(undoSteps(), steps) << "a tool switch is no undo step";
}

TEST_F(ImpTools, DrawingGrowsAMirroredLimbAsOneUndoStep)
{
    invoke("impDrawTool");
    frame();
    const int steps = undoSteps();
    const akEV::Point at = pixelOf(hand());
    drag({at, {at.x + 20, at.y + 10}, {at.x + 40, at.y + 30}, {at.x + 60, at.y + 40}});
    // The drag starts on a hand, so the new joint gets a mirrored partner: 7 + 2 = 9 joints,
    // joined as a tree by 8 segments.
    EXPECT_EQ(skeleton()->numVertices(), 9);
    EXPECT_EQ(skeleton()->numSegments(), 8);
    EXPECT_EQ(undoSteps(), steps + 1);
    undo();
    // A single undo removes both sides, so the mirrored limb is not an edit of its own.
    EXPECT_EQ(skeleton()->numVertices(), 7);
}

TEST_F(ImpTools, ANominatedJointGetsFreshIconsAndADragOrAMissTakesThemAway)
{
    invoke("impDrawTool");
    frame();
    tap(pixelOf(hand()));
    std::vector<akMNP::SkelSnipManip*> icons = manipulators<akMNP::SkelSnipManip>();
    // One manipulator carries the whole row of icons, so one is expected, not one for each icon.
    // The ASSERT also guards front(), which is undefined on an empty vector.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons.front()->joint(), hand());
    ManipEnds ends;
    // Comparing pointers would not prove a replacement, since a new object can reuse the old
    // address; counting destructions does.
    ends.watch(icons.front());

    tap(pixelOf(hand()));
    EXPECT_EQ(ends.ended, 1) << "the same joint again: new icons";
    icons = manipulators<akMNP::SkelSnipManip>();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons.front()->joint(), hand());

    const akEV::Point chestAt = pixelOf(chest());
    drag({chestAt, {chestAt.x - 30, chestAt.y + 20}, {chestAt.x - 60, chestAt.y + 40}});
    EXPECT_TRUE(manipulators<akMNP::SkelSnipManip>().empty()) << "drawing a limb takes the icons away";

    // Close to the corner of the view, away from the figure.
    tap({5, 5});
    EXPECT_TRUE(manipulators<akMNP::SkelSnipManip>().empty()) << "a tap on no joint nominates nothing";
}

TEST_F(ImpTools, ALimbCopiedInOneDocumentPastesInTheNextAfterToolSwitches)
{
    // The icons stand 0.7 inch above their joint, an icon's width apart.
    int iconWidth = 0;
    {
        Context read(host.app.get(), Context::AppOnly);
        iconWidth = akSupport::ci().get<akRES::Loader>()->createImageKey("MNP//Create_Icon_RemoveJoint", 0)->xSize();
    }
    // The pixel of one icon in a row centred on the joint: values 0 to 7 spread from -3.5 to 3.5
    // widths, so with 40 pixel icons value 0 lies 140 pixels to the left. It needs the icons to be
    // standing already, since it asks the manipulator for its resolution.
    const auto icon = [&](const Skeleton::Vertex* joint, akMNP::SkelSnipManip::Icon which) {
        const double inch = manipulators<akMNP::SkelSnipManip>().front()->pixelsPerInch();
        return pixelOf(joint, int((int(which) - 3.5) * iconWidth), int(0.7 * inch));
    };

    invoke("impDrawTool");
    frame();
    tap(pixelOf(pelvis()));
    tap(icon(pelvis(), akMNP::SkelSnipManip::kCopy));
    EXPECT_TRUE(manipulators<akMNP::SkelSnipManip>().empty()) << "the copy took the icons away";
    // Copying leaves the figure as it was.
    EXPECT_EQ(skeleton()->numVertices(), 7);

    call("newDocument");
    // The new document has its own figure, so joints are asked for afresh below rather than kept
    // from the first one.
    showStartingFigure();
    // Leaving the draw tool and returning replaces its manipulators, so the copied limb has to be
    // held somewhere that outlives both them and the first document.
    invoke("impDrawTool");
    invoke("impMoveTool");
    invoke("impDrawTool");
    frame();
    tap(pixelOf(hand()));
    ASSERT_EQ(manipulators<akMNP::SkelSnipManip>().size(), 1u);
    // Checked before tapping, so that a lost copy shows up as a disabled icon and not as a paste
    // without effect.
    ASSERT_TRUE(manipulators<akMNP::SkelSnipManip>().front()->isEnabled(akMNP::SkelSnipManip::kPaste));
    const int steps = undoSteps();
    tap(icon(hand(), akMNP::SkelSnipManip::kPaste));
    EXPECT_GT(skeleton()->numVertices(), 7);
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(ImpTools, ThickenedLimbsWarnUntilTheNextTransactionThatIsNotTransient)
{
    invoke("impMoveTool");
    ASSERT_EQ(warningShown(), nullptr);
    thinTheLeg(Context::Momentary);
    // The 0.01 just set has not survived: the body raised the leg to at least the minimum radius.
    EXPECT_GE(segmentOf(pelvis(), foot())->strength2(), akDMA::skelMinimumRadiusForResolution(skeleton()));
    akHUD::Text* warning = warningShown();
    ASSERT_NE(warning, nullptr);
    thinTheLeg(Context::Momentary);
    // The same view object as before, not a second one with equal text.
    EXPECT_EQ(warningShown(), warning);
    // Stays open to the end of the test because `views` refers to the root's own list and is not a
    // copy.
    Context read(host.app.get(), Context::Const);
    const auto& views = akSupport::ci().get<akHUD::Manager>()->root()->subViews();
    EXPECT_EQ(std::count(views.begin(), views.end(), vx::Reference<akHUD::View2d>(warning)), 1)
        << "a second enforcement shows it once";
}

TEST_F(ImpTools, ATransientCallLeavesTheWarningAndAnOrdinaryOneTakesItAway)
{
    invoke("impMoveTool");
    thinTheLeg(Context::Momentary);
    ASSERT_NE(warningShown(), nullptr);
    // This call and the next both change nothing, so the mode alone decides whether the warning
    // goes.
    emptyCall(Context::Transient);
    EXPECT_NE(warningShown(), nullptr);
    emptyCall(Context::Momentary);
    EXPECT_EQ(warningShown(), nullptr);
}

}  // namespace
