// Shaping the body's thickness with the strength handles and scaling limbs
// of the starting figure through the dispatcher, each one undo step.
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/Manipulators/implicit/akMNPImpFieldManip.h"
#include "Framework/Manipulators/implicit/akMNPImpScaleManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTestSupport.h"

namespace {

using akDMD::Skeleton;
using akEV::InteractionType;

// Each segment has strength1 at vertex1 and strength2 at vertex2, and a handle drag changes the
// one at the end it belongs to. The tests press a handle found through handlePoint, move
// vertically and read the strengths back from the segment.
class ImpField : public skeltest::SkelManipTest {
protected:
    akMNP::ImpFieldManip* manip() { return kept(akMNP::ImpFieldManip::create()); }
    /// A vertical drag from the pixel through the heights, drawn first.
    void dragUp(akEV::Point from, const std::vector<int>& heights)
    {
        frame();
        std::vector<akEV::Point> points{from};
        // Heights count from the press pixel, not from the previous point: {66, 132} ends 132
        // pixels up, not 198.
        for (int h : heights)
            points.push_back({from.x, from.y + h});
        drag(points);
    }
};

TEST_F(ImpField, AnInchUpMultipliesOneEndsStrengthAndOnlyItAsOneUndoStep)
{
    akMNP::ImpFieldManip* m = manip();
    Skeleton::Segment* leg = segmentOf(pelvis(), foot());
    // The cases below pair the foot with strength2 and the pelvis with strength1, which holds only
    // while the segment runs from pelvis to foot.
    ASSERT_EQ(leg->vertex1(), pelvis());
    const float rmax = akDMA::skelMaximumRadiusForResolution(skeleton);
    const skeltest::FigureState start = state();
    struct Case {
        Skeleton::Vertex* end;
        bool second;
    };
    for (const Case& c : {Case{foot(), true}, Case{pelvis(), false}}) {
        // Read again on each pass, since the second case starts from the strength the first one
        // has already raised.
        const float s1 = leg->strength1(), s2 = leg->strength2();
        const akEV::Point handle = pixelOf(m->handlePoint(leg, c.end));
        dragUp(handle, {66, 132});
        // An inch is 132 pixels here and multiplies the strength by 2 to the power 0.75, about
        // 1.68, but never beyond the largest radius the resolution allows. A strength of 1 would
        // become 1.68.
        const float grown = std::min(rmax, float(std::pow(2.0f, 0.75f)) * (c.second ? s2 : s1));
        EXPECT_FLOAT_EQ(c.second ? leg->strength2() : leg->strength1(), grown);
        EXPECT_EQ(c.second ? leg->strength1() : leg->strength2(), c.second ? s1 : s2);
        // The mirrored segment must carry the same strengths, with its ends numbered the same way.
        EXPECT_EQ(leg->twin()->strength1(), leg->strength1());
        EXPECT_EQ(leg->twin()->strength2(), leg->strength2());
    }
    // A limb that was not dragged keeps its strength.
    EXPECT_EQ(segmentOf(chest(), hand())->strength2(), 3.8f);
    // Two drags leave two states and two end signals, and undoing both has to bring back the
    // figure exactly.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(signals.ends, 2);
    ASSERT_EQ(signals.interest.size(), 2u);
    EXPECT_EQ(signals.interest.back(), akDMA::skelMidpoint(skeleton, leg));
    undoAll();
    EXPECT_EQ(state(), start);
}

TEST_F(ImpField, AnInchDownGivesTheLowerLimitAndThePressHeightRestores)
{
    akMNP::ImpFieldManip* m = manip();
    Skeleton::Segment* leg = segmentOf(pelvis(), foot());
    const float s2 = leg->strength2();
    const akEV::Point handle = pixelOf(m->handlePoint(leg, foot()));
    frame();
    // The events are sent one by one, because the dragged end, the strength and the items drawn
    // are checked while the finger is still down.
    dispatch(finger(skeltest::kBegan, handle));
    dispatch(finger(skeltest::kMoved, {handle.x, handle.y - 70}));
    // 140 pixels is a little over an inch down, where the strength sits at its lower limit.
    dispatch(finger(skeltest::kMoved, {handle.x, handle.y - 140}));
    EXPECT_EQ(m->draggedEnd(), foot());
    EXPECT_EQ(leg->strength2(), akDMA::skelMinimumRadiusForResolution(skeleton));
    frame();
    EXPECT_EQ(itemsNamed("ImpFieldRadius"), 3);  // the cross-section, the arrows, the one handle
    // Back at the press height the strength must be exactly the old one. That works only if it is
    // computed from the strength at the press; scaling the clamped value step by step would lose
    // it.
    dispatch(finger(skeltest::kMoved, handle));
    dispatch(finger(skeltest::kEnded, handle));
    EXPECT_EQ(leg->strength2(), s2);
    frame();
    EXPECT_EQ(itemsNamed("ImpFieldRadius"), 1);
}

TEST_F(ImpField, APressOffTheHandlesChangesNothing)
{
    akMNP::ImpFieldManip* m = manip();
    const skeltest::FigureState start = state();
    frame();
    // The finger travels 80 pixels upwards, enough to change a strength had the press hit a
    // handle.
    drag({{20, 20}, {20, 60}, {20, 100}});
    EXPECT_EQ(m->draggedSegment(), nullptr);
    EXPECT_EQ(state(), start);
}

class ImpScale : public skeltest::SkelManipTest {
protected:
    akMNP::ImpScaleManip* manip() { return kept(akMNP::ImpScaleManip::create()); }
};

// The pressed joint is the pivot: it stays put while the limb below it grows in length and in
// strength at both ends. An inch up, 132 pixels, gives the factor 1.2.
TEST_F(ImpScale, AnInchUpScalesTheLimbBelowTheJointByOnePointTwoAsOneUndoStep)
{
    manip();
    const skeltest::FigureState start = state();
    Skeleton::Vertex* const tip = hand();
    Skeleton::Segment* arm = segmentOf(chest(), tip);
    const vxLinear::Point chestAt = skeleton->position(chest());
    const vxLinear::Vector armWas = skeleton->position(tip) - chestAt;
    const float s1 = arm->strength1(), s2 = arm->strength2();
    const akEV::Point at = pixelOf(chest());
    drag({at, {at.x, at.y + 66}, {at.x, at.y + 132}});
    const vxLinear::Vector arm2 = skeleton->position(tip) - chestAt;
    EXPECT_NEAR(arm2.length(), 1.2 * armWas.length(), 1e-5);
    // The dot product of the two unit directions is 1 only if the limb kept its direction, so this
    // rules out a turn.
    EXPECT_NEAR(vxLinear::dot(vxLinear::Normal(arm2), vxLinear::Normal(armWas)), 1, 1e-12);
    EXPECT_FLOAT_EQ(arm->strength1(), 1.2f * s1);
    EXPECT_FLOAT_EQ(arm->strength2(), 1.2f * s2);
    EXPECT_EQ(skeleton->position(chest()), chestAt);
    ASSERT_EQ(signals.interest.size(), 1u);
    EXPECT_EQ(signals.interest.front(), chestAt);
    EXPECT_EQ(signals.ends, 1);
    ASSERT_EQ(states.size(), 1u);
    undoAll();
    EXPECT_EQ(state(), start);
}

TEST_F(ImpScale, FiveInchesDownBringsEveryBoneAndStrengthBelowToTheMinimum)
{
    akSupport::set(ppi, 66.0, akSupport::ModComplete);  // five inches fit in the view
    manip();
    Skeleton::Vertex* const tip = hand();
    Skeleton::Segment* arm = segmentOf(chest(), tip);
    const akEV::Point at = pixelOf(chest());
    // At 66 pixels an inch, 330 pixels make five inches; at the 132 used elsewhere they would be
    // only two and a half.
    drag({at, {at.x, at.y - 200}, {at.x, at.y - 330}});
    const double r = minimumRadius();
    EXPECT_NEAR(vxLinear::distance(skeleton->position(tip), skeleton->position(chest())), r, 1e-9);
    // Bone length and strengths share one lower limit. The strengths are floats, so the limit is
    // narrowed before the exact comparison.
    EXPECT_EQ(arm->strength1(), float(r));
    EXPECT_EQ(arm->strength2(), float(r));
}

TEST_F(ImpScale, OnlyDragsFromAJointOfNonZeroClassAreClaimed)
{
    manip();
    // These checks only ask whether a press would be claimed. Nothing is dispatched, so the figure
    // stays the same from one question to the next.
    const auto press = [](akEV::Point p) { return akEVTest::mouse(akEV::EventType::MouseButtonPress, p.x, p.y); };
    EXPECT_TRUE(manager->wantInteraction(InteractionType::DragMouse, *press(pixelOf(chest()))));
    EXPECT_FALSE(manager->wantInteraction(InteractionType::ClicKMouse, *press(pixelOf(chest()))));
    EXPECT_FALSE(manager->wantInteraction(InteractionType::DragMouse, *press(pixelOf(hand()))));
    EXPECT_FALSE(manager->wantInteraction(InteractionType::DragMouse, *press({20, 20})));
}

}  // namespace
