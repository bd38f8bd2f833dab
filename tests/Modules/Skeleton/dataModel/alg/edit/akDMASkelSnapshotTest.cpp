/*
 * Checks copying a limb and pasting it onto another joint. An anatomy built over the skeleton,
 * together with a joint, gives a tree of snapshots that hold each joint's offset from its parent
 * and the strengths at both ends of the limb. Inside an edit, apply then rebuilds that tree from
 * the target joint, and the tests compare the counts before and after.
 */
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelSnapshot.h"

#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"
#include "akSkelEditTest.h"

namespace {

using namespace akSkelEditTest;

class SkelSnapshotTest : public SkelEditTest {
protected:
    // A trunk (hip, chest, head) with an arm of two segments on each side:
    // the elbow straight above the hand.
    SkelSnapshotTest()
    {
        edit([this] {
            hip = place(0, 0, 0, true);
            chest = place(0, 0, 10, true);
            head = place(0, 0, 18, true);
            elbow = place(6, 0, 9, false);
            hand = place(6, 0, 3, false);
            skeleton->addSegment(hip, chest, 5.0f, 5.0f);
            skeleton->addSegment(chest, head, 4.0f, 4.0f);
            skeleton->addSegment(chest, elbow, 3.0f, 2.5f);
            skeleton->addSegment(elbow, hand, 2.5f, 2.0f);
            return 0;
        });
    }

    Vertex *hip, *chest, *head, *elbow, *hand;
};

TEST_F(SkelSnapshotTest, ALimbCopiesItsSegmentsAndPastesMirrored)
{
    akDMA::SkelAnatomy anatomy(skeleton);
    const vx::Reference<akDMA::SkelSnapshot> arm = akDMA::SkelSnapshot::create(anatomy, chest);
    // A spine joint copies its limb on one side only.
    ASSERT_TRUE(arm->isRoot());
    // The chest is also joined to the hip, the head and the mirrored elbow, and none of these
    // becomes a child.
    ASSERT_EQ(arm->children().size(), 1);
    const akDMA::SkelSnapshot& upper = *arm->children()[0];
    EXPECT_EQ(upper.offset().mX, 6.0);
    EXPECT_EQ(upper.parentStrength(), 3.0f);
    EXPECT_EQ(upper.ownStrength(), 2.5f);
    ASSERT_EQ(upper.children().size(), 1);

    const int before = skeleton->numVertices();
    edit([&] {
        arm->apply(skeleton, head);
        return 0;
    });
    // Two copied joints and their mirror images.
    EXPECT_EQ(skeleton->numVertices(), before + 4);
    // The elbow is 1 below the chest, so from the head at z = 18 it lands at 18 + (9 - 10) = 17,
    // with x = 6 kept.
    Vertex* pastedElbow = vertexAt(6, 17);
    ASSERT_NE(pastedElbow, nullptr);
    EXPECT_NE(pastedElbow->twin(), nullptr);
    EXPECT_EQ(skeleton->strength(between(head, pastedElbow), head), 3.0f);
}

TEST_F(SkelSnapshotTest, AChildOnThePlaneBelowAFixedJointIsFixedThere)
{
    akDMA::SkelAnatomy anatomy(skeleton);
    const vx::Reference<akDMA::SkelSnapshot> forearm = akDMA::SkelSnapshot::create(anatomy, elbow);
    ASSERT_EQ(forearm->children().size(), 1);
    EXPECT_EQ(forearm->children()[0]->offset().mX, 0.0);

    const int segmentsBefore = static_cast<int>(segmentsOf(*skeleton).size());
    edit([&] {
        forearm->apply(skeleton, head);
        return 0;
    });
    // The hand hangs from the elbow at offset (0, 0, -6), so pasted at the head (0, 0, 18) it
    // lands on the plane at z = 12.
    Vertex* pasted = vertexAt(0, 12);
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(skeleton->isFixedOnPlane(pasted));
    EXPECT_EQ(pasted->twin(), nullptr);
    EXPECT_EQ(between(head, pasted)->twin(), nullptr);
    // A limb that lies on the plane has no mirror image, so one segment is added rather than two.
    EXPECT_EQ(static_cast<int>(segmentsOf(*skeleton).size()), segmentsBefore + 1);
}

}  // namespace
