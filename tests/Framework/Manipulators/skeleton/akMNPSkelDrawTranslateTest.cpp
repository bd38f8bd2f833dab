// Growing, splitting and moving limbs of the starting figure through the
// dispatcher, each change one undo step.
#include <gtest/gtest.h>

#include "Framework/Manipulators/skeleton/akMNPSkelDrawManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTestSupport.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTranslateManip.h"

namespace {

using akDMD::Skeleton;
using akEV::InteractionType;

// Drags and taps go through the dispatcher, and the results are read from the skeleton, the
// signals and the recorded states. The starting figure has 7 vertices and 6 segments, and the
// counts in the tests build on these. A pixel is 0.1 world units.
class SkelDraw : public skeltest::SkelManipTest {
protected:
    akMNP::SkelDrawManip* manip() { return kept(akMNP::SkelDrawManip::create()); }
    /// The one vertex that is not in `old` and is not a reflection.
    Skeleton::Vertex* newVertex(const std::vector<Skeleton::Vertex*>& old) const
    {
        // A mirrored change adds two vertices, and skipping the reflection leaves the one on the
        // dragged side. The list in old must be taken before the change. The result is null if
        // nothing was added.
        for (Skeleton::Vertex* v : akImpTest::verticesOf(*skeleton))
            if (std::find(old.begin(), old.end(), v) == old.end() && !v->isReflection())
                return v;
        return nullptr;
    }
};

TEST_F(SkelDraw, ADragOutOfAJointGrowsOneMirroredLimbAsOneUndoStep)
{
    manip();
    const skeltest::FigureState start = state();
    const std::vector<Skeleton::Vertex*> old = akImpTest::verticesOf(*skeleton);
    // Asked before the drag, so that the limb about to grow cannot influence the answer.
    const float strength = akDMA::skelSiblingAppendageStrength(skeleton, hand());
    const akEV::Point end = pixelOf(hand(), 60, 40);
    drag({pixelOf(hand()), pixelOf(hand(), 20, 10), pixelOf(hand(), 40, 30), end});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(signals.nominated, std::vector<Skeleton::Vertex*>{nullptr});
    EXPECT_EQ(signals.ends, 1);
    // The limb and its reflection each add a vertex and a segment: 7 + 2 = 9 and 6 + 2 = 8.
    EXPECT_EQ(skeleton->numVertices(), 9);
    EXPECT_EQ(skeleton->numSegments(), 8);
    Skeleton::Vertex* grown = newVertex(old);
    ASSERT_TRUE(grown);
    // A pixel fixes only two coordinates. The third, y, comes from the joint the limb grows out
    // of, because the drag keeps that joint's depth.
    const vxLinear::Point expected = worldOf(end, skeleton->position(hand()).mY);
    EXPECT_NEAR(vxLinear::distance(skeleton->position(grown), expected), 0, 1e-9);
    ASSERT_TRUE(grown->twin());
    EXPECT_NEAR(skeleton->position(grown->twin()).mX, -expected.mX, 1e-9);
    Skeleton::Segment* limb = segmentOf(hand(), grown);
    ASSERT_TRUE(limb);
    EXPECT_EQ(limb->strength1(), strength);
    EXPECT_EQ(limb->strength2(), strength);

    undoAll();
    EXPECT_EQ(state(), start);
    // Rolling to the recorded state after the undo works as a redo and brings the limb and its
    // reflection back.
    services.txn.rollToState(states.front().get());
    EXPECT_EQ(skeleton->numVertices(), 9);
}

TEST_F(SkelDraw, ALimbDraggedShorterThanTheMinimumRadiusGetsExactlyIt)
{
    manip();
    const double r = minimumRadius();
    ASSERT_GT(r, 0.3);  // two pixels are 0.2
    const std::vector<Skeleton::Vertex*> old = akImpTest::verticesOf(*skeleton);
    // The finger first goes 30 pixels out, which is 3 units, and then returns to 2 pixels from the
    // joint. The limb may not follow it below the minimum radius.
    drag({pixelOf(hand()), pixelOf(hand(), 30, 0), pixelOf(hand(), 2, 0)});
    Skeleton::Vertex* grown = newVertex(old);
    ASSERT_TRUE(grown);
    const vxLinear::Vector out = skeleton->position(grown) - skeleton->position(hand());
    EXPECT_NEAR(out.length(), r, 1e-6);
    // The length is raised along the direction of the drag, so almost all of it must lie along x.
    EXPECT_GT(out.mX, 0.99 * r);
}

TEST_F(SkelDraw, ALimbFromAMidlineJointStaysOnThePlaneOnlyNearIt)
{
    manip();
    // The end is one pixel, 0.1 units, off the symmetry plane and is held on it: a single vertex
    // and segment with no reflection, 7 to 8 and 6 to 7.
    drag({pixelOf(head()), pixelOf(head(), 1, 40), pixelOf(head(), 1, 60)});
    EXPECT_EQ(skeleton->numVertices(), 8);
    EXPECT_EQ(skeleton->numSegments(), 7);
    // Ending 80 pixels, or 8 units, to the side leaves the plane, so the limb gets a reflection
    // and both counts rise by two.
    drag({pixelOf(head()), pixelOf(head(), 50, 40), pixelOf(head(), 80, 60)});
    EXPECT_EQ(skeleton->numVertices(), 10);
    EXPECT_EQ(skeleton->numSegments(), 9);
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(SkelDraw, ATapOnALimbShowsTheInsertIconAndATapOnItSplitsTheLimbThere)
{
    akMNP::SkelDrawManip* m = manip();
    Skeleton::Segment* leg = segmentOf(pelvis(), foot());
    const vxLinear::Point middle = akDMA::skelMidpoint(skeleton, leg);
    const akEV::Point at = pixelOf(middle);
    tap(at);
    EXPECT_EQ(m->pickedSegment(), leg);
    frame();
    EXPECT_EQ(itemsNamed("SkelDrawManip -- Insert"), 1);
    const std::vector<Skeleton::Vertex*> old = akImpTest::verticesOf(*skeleton);
    // The same pixel now belongs to the icon, so this tap splits the limb instead of picking it
    // again.
    tap(at);
    frame();
    EXPECT_EQ(itemsNamed("SkelDrawManip -- Insert"), 0);
    // A split replaces one segment by two, and the reflected leg is split as well: two more
    // vertices and two more segments. The direct link from pelvis to foot is gone.
    EXPECT_EQ(skeleton->numVertices(), 9);
    EXPECT_EQ(skeleton->numSegments(), 8);
    Skeleton::Vertex* inserted = newVertex(old);
    ASSERT_TRUE(inserted);
    // The tolerance of 0.15 is one and a half pixels, since a tap can only name a whole pixel.
    EXPECT_NEAR(vxLinear::distance(skeleton->position(inserted), middle), 0, 0.15);
    EXPECT_FALSE(segmentOf(pelvis(), foot()));

    // A tap elsewhere hides a shown icon; a double tap on a limb splits it.
    tap(pixelOf(akDMA::skelMidpoint(skeleton, segmentOf(chest(), hand()))));
    frame();
    EXPECT_EQ(itemsNamed("SkelDrawManip -- Insert"), 1);
    tap({20, 20});
    frame();
    EXPECT_EQ(itemsNamed("SkelDrawManip -- Insert"), 0);
    // The double tap splits where its second tap lands.
    Skeleton::Segment* arm = segmentOf(chest(), hand());
    // Computed while the arm still joins chest and hand. After the split that segment no longer
    // links them, so arm is not used again.
    const vxLinear::Point second = skeleton->positionParam(arm, 0.65);
    tap(pixelOf(skeleton->positionParam(arm, 0.45)));
    // Taken after the leg was split, so the vertex inserted there does not count as new.
    const std::vector<Skeleton::Vertex*> before = akImpTest::verticesOf(*skeleton);
    tap(pixelOf(second), 2);
    EXPECT_EQ(skeleton->numVertices(), 11);
    EXPECT_FALSE(segmentOf(chest(), hand()));
    ASSERT_TRUE(newVertex(before));
    EXPECT_NEAR(vxLinear::distance(skeleton->position(newVertex(before)), second), 0, 0.15);
}

TEST_F(SkelDraw, ATapOnAJointNominatesItAndTheJointWinsOverItsLimbs)
{
    manip();
    // The tap lands about 13 pixels from the joint's centre and must still count for the joint.
    // The vertex count stays at 7, so no limb was split or grown.
    tap(pixelOf(hand(), -12, 6));
    EXPECT_EQ(signals.nominated, std::vector<Skeleton::Vertex*>{hand()});
    EXPECT_EQ(skeleton->numVertices(), 7);
}

class SkelTranslate : public skeltest::SkelManipTest {
protected:
    akMNP::SkelTranslateManip* manip()
    {
        // The new object goes straight into a Reference, so it is owned before kept receives it.
        return kept(vx::Reference<akMNP::SkelTranslateManip>(new akMNP::SkelTranslateManip));
    }
};

TEST_F(SkelTranslate, DraggingAJointMovesItAndItsTwinOnlyAsOneUndoStep)
{
    manip();
    const skeltest::FigureState start = state();
    const vxLinear::Point was = skeleton->position(hand());
    const vxLinear::Point chestWas = skeleton->position(chest());
    drag({pixelOf(hand()), pixelOf(hand(), 10, 10), pixelOf(hand(), 30, 20)});
    ASSERT_EQ(states.size(), 1u);
    const vxLinear::Point now = skeleton->position(hand());
    // 30 pixels right and 20 up are 3 units in x and 2 in z. The depth y is compared exactly,
    // because the drag must not touch it.
    EXPECT_NEAR(now.mX - was.mX, 3, 1e-9);
    EXPECT_NEAR(now.mZ - was.mZ, 2, 1e-9);
    EXPECT_EQ(now.mY, was.mY);
    EXPECT_EQ(skeleton->position(hand()->twin()).mX, -now.mX);
    // The parent joint stays where it was, so the limb between them stretches or shrinks rather
    // than moving along.
    EXPECT_EQ(skeleton->position(chest()), chestWas);
    ASSERT_EQ(signals.interest.size(), 1u);
    EXPECT_EQ(signals.interest.front(), now);
    EXPECT_EQ(signals.ends, 1);
    undoAll();
    EXPECT_EQ(state(), start);
}

TEST_F(SkelTranslate, AJointDraggedOntoItsParentStopsAtTheMinimumRadius)
{
    manip();
    const vxLinear::Point from = skeleton->position(foot());
    // The last point is 2 pixels, 0.2 units, below the pelvis, closer than the minimum radius. The
    // foot has to stop at that distance, still on the lower side.
    drag({pixelOf(foot()), pixelOf(foot(), -20, 20), pixelOf(pelvis(), 0, -2)});
    const vxLinear::Vector out = skeleton->position(foot()) - skeleton->position(pelvis());
    EXPECT_NEAR(out.length(), minimumRadius(), 1e-9);
    EXPECT_LT(out.mZ, 0);
    EXPECT_NE(skeleton->position(foot()), from);
}

TEST_F(SkelTranslate, DraggingALimbMovesItsUpperEndAndEverythingBelowRigidly)
{
    manip();
    Skeleton::Segment* leg = segmentOf(pelvis(), foot());
    const akEV::Point at = pixelOf(akDMA::skelMidpoint(skeleton, leg));
    const skeltest::FigureState start = state();
    // Moving limbs adds and removes no vertices, so before[i] stays the old position of all[i]
    // through the first drag.
    const std::vector<Skeleton::Vertex*> all = akImpTest::verticesOf(*skeleton);
    std::vector<vxLinear::Point> before;
    for (Skeleton::Vertex* v : all)
        before.push_back(skeleton->position(v));
    // Upwards: everything that moves moves by the same vector.
    drag({at, {at.x, at.y + 15}, {at.x, at.y + 30}});
    int moved = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const vxLinear::Vector d = skeleton->position(all[i]) - before[i];
        // Joints that did not move are skipped. Those that did must all have moved by 30 pixels, 3
        // units in z and nothing sideways.
        if (d.length() > 0) {
            ++moved;
            EXPECT_NEAR(d.mZ, 3, 1e-9);
            EXPECT_NEAR(std::abs(d.mX) + std::abs(d.mY), 0, 1e-9);
        }
    }
    EXPECT_GE(moved, 3);  // the upper end, the foot and its twin at least
    EXPECT_NEAR(skeleton->position(foot()).mZ - before[std::find(all.begin(), all.end(), foot()) - all.begin()].mZ, 3,
                1e-9);
    // Sideways from a midline upper end: the dragged side moves, the other
    // mirrors it, the upper end keeps to the plane.
    const vxLinear::Point footWas = skeleton->position(foot());
    // The pixel is worked out again, because the first drag moved the limb away from at.
    const akEV::Point from = pixelOf(akDMA::skelMidpoint(skeleton, segmentOf(pelvis(), foot())));
    drag({from, {from.x + 15, from.y}, {from.x + 30, from.y}});
    EXPECT_NEAR(skeleton->position(foot()).mX - footWas.mX, 3, 1e-9);
    EXPECT_EQ(skeleton->position(foot()->twin()).mX, -skeleton->position(foot()).mX);
    // The pelvis lies on the symmetry plane. Following the finger would take it off, so it keeps x
    // = 0 while the foot moves 3 units and its twin mirrors it.
    EXPECT_EQ(skeleton->position(pelvis()).mX, 0);
    ASSERT_EQ(states.size(), 2u);
    undoAll();
    EXPECT_EQ(state(), start);
}

TEST_F(SkelTranslate, ATapOnALimbSendsThePointTappedAndATapOnAJointIsNotClaimed)
{
    manip();
    Skeleton::Segment* leg = segmentOf(pelvis(), foot());
    const vxLinear::Point middle = akDMA::skelMidpoint(skeleton, leg);
    tap(pixelOf(middle));
    ASSERT_EQ(signals.interest.size(), 1u);
    EXPECT_NEAR(vxLinear::distance(signals.interest.front(), middle), 0, 0.15);
    EXPECT_EQ(signals.ends, 1);
    const akEV::Point joint = pixelOf(hand());
    // A click on a joint is left to others while a drag from the same pixel is claimed, so the two
    // interactions have to be asked about separately.
    EXPECT_FALSE(manager->wantInteraction(InteractionType::ClicKMouse,
                                          *akEVTest::mouse(akEV::EventType::MouseButtonPress, joint.x, joint.y)));
    EXPECT_TRUE(manager->wantInteraction(InteractionType::DragMouse,
                                         *akEVTest::mouse(akEV::EventType::MouseButtonPress, joint.x, joint.y)));
}

}  // namespace
