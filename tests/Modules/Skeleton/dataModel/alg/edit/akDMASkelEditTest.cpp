/*
 * Checks the edits that reshape a skeleton, namely creating the starting figure, splitting a
 * segment and collapsing a joint, and the strength, midpoint and radius queries beside them. Tests
 * start from the blank figure or place joints themselves, make the change inside the fixture's
 * edit, and then look up joints by position and segments by their ends. Joints off the plane x = 0
 * come in mirrored pairs, so the expected counts include the twins.
 */
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"

#include "akSkelEditTest.h"

#include <cmath>

namespace {

using namespace akSkelEditTest;

// The starting figure's joints.
constexpr double kLegX = 6.97587, kLegZ = -11.2003;
constexpr double kArmX = 9.80426, kArmZ = 6.92582;
constexpr double kHipZ = 0.0, kChestZ = 15.8346, kHeadZ = 24.0562;

class SkelEditOpsTest : public SkelEditTest {
protected:
    void blank()
    {
        edit([this] {
            akDMA::skelCreateBlank(skeleton);
            return 0;
        });
    }
};

TEST_F(SkelEditOpsTest, TheStartingFigureIsATrunkWithMirroredLimbs)
{
    blank();
    const std::vector<Vertex*> vertices = verticesOf(*skeleton);
    // Hip, chest and head on the plane plus two feet and two hands make 7 joints; two trunk
    // segments, two legs and two arms make 6 segments.
    ASSERT_EQ(vertices.size(), 7u);
    EXPECT_EQ(segmentsOf(*skeleton).size(), 6u);
    // Lowest first: the mirrored foot, then the foot.
    EXPECT_EQ(skeleton->position(vertices[0]).mX, -kLegX);
    EXPECT_EQ(skeleton->position(vertices[1]).mX, kLegX);
    EXPECT_EQ(vertices[0]->twin(), vertices[1]);
    for (Vertex* v : vertices) {
        const double x = skeleton->position(v).mX;
        // The comparison with 0 is exact, so a trunk joint that is merely close to the plane fails
        // here.
        EXPECT_EQ(skeleton->isFixedOnPlane(v), x == 0.0);
        EXPECT_EQ(skeleton->isReflection(v), x < 0.0);
    }
    EXPECT_EQ(skeleton->strength1(between(vertexAt(0, kHipZ), vertexAt(kLegX, kLegZ))), 5.7f);
    EXPECT_EQ(skeleton->strength2(between(vertexAt(0, kChestZ), vertexAt(kArmX, kArmZ))), 3.8f);
}

TEST_F(SkelEditOpsTest, SplittingATrunkSegmentKeepsTheNewJointOnThePlane)
{
    blank();
    Vertex* chest = vertexAt(0, kChestZ);
    Vertex* hip = vertexAt(0, kHipZ);
    Vertex* n = edit([&] { return akDMA::skelSplitSegment(skeleton, between(chest, hip), 0.5); });
    EXPECT_TRUE(skeleton->isFixedOnPlane(n));
    EXPECT_EQ(skeleton->position(n).mZ, kChestZ / 2);
    EXPECT_EQ(skeleton->numVertices(), 8);
    EXPECT_EQ(segmentsOf(*skeleton).size(), 7u);
    Segment* upper = between(chest, n);
    Segment* lower = between(n, hip);
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->twin(), nullptr);
    EXPECT_EQ(lower->twin(), nullptr);
    // The new joint's strength is interpolated, here (7.22 + 6.08) / 2 = 6.65. The products are
    // formed in double and narrowed once, because EXPECT_EQ allows no difference in rounding.
    EXPECT_EQ(skeleton->strength(upper, n), static_cast<float>(0.5 * 7.22f + 0.5 * 6.08f));
    EXPECT_EQ(skeleton->strength(lower, n), skeleton->strength(upper, n));
    EXPECT_EQ(skeleton->strength(upper, chest), 7.22f);
    EXPECT_EQ(skeleton->strength(lower, hip), 6.08f);
}

TEST_F(SkelEditOpsTest, SplittingALimbSplitsItsMirrorImageToo)
{
    blank();
    Vertex* hip = vertexAt(0, kHipZ);
    Vertex* foot = vertexAt(kLegX, kLegZ);
    Vertex* n = edit([&] { return akDMA::skelSplitSegment(skeleton, between(hip, foot), 0.25); });
    EXPECT_FALSE(skeleton->isFixedOnPlane(n));
    ASSERT_NE(n->twin(), nullptr);
    EXPECT_EQ(skeleton->position(n->twin()).mX, -skeleton->position(n).mX);
    // Two more than the 7 joints at the start, and below two more than the 6 segments, since the
    // mirrored leg is split as well.
    EXPECT_EQ(skeleton->numVertices(), 9);
    EXPECT_EQ(segmentsOf(*skeleton).size(), 8u);
    EXPECT_EQ(between(hip, foot), nullptr);
    Segment* upper = between(hip, n);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper->twin(), nullptr);
    EXPECT_EQ(upper->twin()->vertex2(), n->twin());
    // At 0.25 of the way from the hip, the hip's strength weighs 0.75: 0.75 * 5.7 + 0.25 * 4.56 =
    // 5.415.
    EXPECT_EQ(skeleton->strength(upper, n), static_cast<float>(0.75 * 5.7f + 0.25 * 4.56f));
}

TEST_F(SkelEditOpsTest, CollapsingAJointJoinsItsNeighboursToTheBusiestOne)
{
    // A - B - C with C on the trunk, which has more segments than A.
    Vertex *a, *b, *c;
    edit([&] {
        a = place(5, 0, 0, false);
        b = place(5, 0, 5, false);
        c = place(0, 0, 10, true);
        Vertex* d = place(0, 0, 20, true);
        skeleton->addSegment(a, b, 2.0f, 3.0f);
        skeleton->addSegment(b, c, 4.0f, 6.0f);
        skeleton->addSegment(c, d, 5.0f, 5.0f);
        return 0;
    });
    // B's neighbours are A, with one segment, and C, with three: to B, to B's mirror image and to
    // D.
    EXPECT_EQ(akDMA::skelHighestValence(skeleton, b), between(b, c));
    Vertex* kept = edit([&] { return akDMA::skelCollapseVertex(skeleton, b); });
    EXPECT_EQ(kept, c);
    // Of A, B, their mirror images, C and D, both Bs go: 6 - 2 = 4. The five segments become C-A,
    // its mirror image and C-D.
    EXPECT_EQ(skeleton->numVertices(), 4);
    EXPECT_EQ(segmentsOf(*skeleton).size(), 3u);
    Segment* joined = between(c, a);
    ASSERT_NE(joined, nullptr);
    // The joined limb keeps the strengths at its outer ends, 6 at C and 2 at A; the 3 and 4 that
    // met at B are dropped.
    EXPECT_EQ(skeleton->strength(joined, c), 6.0f);
    EXPECT_EQ(skeleton->strength(joined, a), 2.0f);
    ASSERT_NE(joined->twin(), nullptr);
    EXPECT_EQ(joined->twin()->vertex2(), a->twin());
}

TEST_F(SkelEditOpsTest, CollapsingATrunkJointJoinsEachLimbOnce)
{
    blank();
    Vertex* hip = vertexAt(0, kHipZ);
    Vertex* kept = edit([&] { return akDMA::skelCollapseVertex(skeleton, vertexAt(0, kChestZ)); });
    // The hip has the most segments of the chest's neighbours.
    EXPECT_EQ(kept, hip);
    EXPECT_EQ(skeleton->numVertices(), 6);
    EXPECT_EQ(segmentsOf(*skeleton).size(), 5u);
    // The hip keeps its two legs and gains the head and both arms: 2 + 3 = 5. The counts of 1 at
    // the arms below would be higher if a mirrored pair were joined twice.
    EXPECT_EQ(skeleton->numAdjacentSegments(hip), 5);
    Vertex* arm = vertexAt(kArmX, kArmZ);
    EXPECT_EQ(skeleton->numAdjacentSegments(arm), 1);
    EXPECT_EQ(skeleton->numAdjacentSegments(arm->twin()), 1);
    // The hip end takes over the 6.08 that the segment between hip and chest had there.
    EXPECT_EQ(skeleton->strength(between(hip, arm), hip), 6.08f);
    EXPECT_EQ(skeleton->strength(between(hip, arm), arm), 3.8f);
}

TEST_F(SkelEditOpsTest, CollapsingIsRefusedForALoneJointOrATwoJointFigure)
{
    Vertex *lone, *a;
    edit([&] {
        lone = place(0, 0, 50, true);
        a = place(0, 0, 0, true);
        return 0;
    });
    // A joint without segments has no neighbour to collapse onto.
    EXPECT_EQ(akDMA::skelHighestValence(skeleton, lone), nullptr);
    EXPECT_EQ(edit([&] { return akDMA::skelCollapseVertex(skeleton, lone); }), lone);
    EXPECT_EQ(skeleton->numVertices(), 2);

    edit([&] {
        // The lone joint is deleted first so that the figure has just two joints when the collapse
        // is tried. A refusal returns the joint passed in and leaves the joints and segments as
        // they were.
        skeleton->deleteVertex(lone);
        Vertex* b = place(0, 0, 10, true);
        return skeleton->addSegment(a, b, 3.0f, 3.0f);
    });
    EXPECT_EQ(edit([&] { return akDMA::skelCollapseVertex(skeleton, a); }), a);
    EXPECT_EQ(skeleton->numVertices(), 2);
    EXPECT_EQ(segmentsOf(*skeleton).size(), 1u);
}

TEST_F(SkelEditOpsTest, ANewLimbTakesTheStrengthOfItsSiblings)
{
    blank();
    Vertex* lone = edit([&] { return place(0, 0, 60, true); });
    const struct {
        Vertex* vertex;
        float strength;
    } cases[] = {
        {vertexAt(0, kHipZ), 5.7f},       // the mean of the legs further out
        {vertexAt(kLegX, kLegZ), 4.56f},  // a tip: the limb towards the trunk
        {vertexAt(0, kHeadZ), 4.56f},     // the mean at its own depth
        {lone, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(akDMA::skelSiblingAppendageStrength(skeleton, c.vertex), c.strength);
    EXPECT_EQ(akDMA::skelMidpoint(skeleton, between(vertexAt(0, kChestZ), vertexAt(0, kHeadZ))).mZ,
              0.5 * kChestZ + 0.5 * kHeadZ);
}

TEST_F(SkelEditOpsTest, TheRadiusLimitsFollowTheBodyResolution)
{
    // The resolution is the one the fixture's new project comes with, as nothing here sets it.
    EXPECT_FLOAT_EQ(akDMA::skelMinimumRadiusForResolution(skeleton), 1.5f);
    EXPECT_FLOAT_EQ(akDMA::skelMaximumRadiusForResolution(skeleton), 18.0f);
}

}  // namespace
