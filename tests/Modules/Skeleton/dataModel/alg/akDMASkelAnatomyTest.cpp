/*
 * Checks how a skeleton's vertices are classified by their place in the body and what is derived
 * from that: depth from the trunk, lines of freedom, parents and descendants. Each test builds a
 * skeleton inside an edit, constructs the anatomy over it and queries it; the anatomy stays bound
 * to the skeleton and answers for its current state, also after later edits and a rollback.
 * Vertices fixed on the symmetry plane form the trunk, and a vertex off the plane has a twin on
 * the other side that counts as a vertex of its own.
 */
#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonTestSupport.h"

#include <climits>

namespace {

using namespace akDMDTest;
using Anatomy = akDMA::SkelAnatomy;

std::vector<int> classesOf(const Anatomy& anatomy, std::initializer_list<const Vertex*> vertices)
{
    std::vector<int> classes;
    for (const Vertex* v : vertices)
        classes.push_back(anatomy.classify(v));
    return classes;
}

bool along(const vxLinear::Line& line, const vxLinear::Normal& axis)
{
    // The absolute value accepts a line pointing either way along the axis; both vectors are taken
    // to have length one.
    return std::fabs(vxLinear::dot(line.mDirection, axis)) > 1 - 1e-12;
}

TEST_F(SkeletonTest, TheStartingFigureHasASpineAndFourLimbTips)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    const Figure figure = newFigure(skeleton);
    Vertex* const* v = figure.v;
    const Anatomy anatomy(skeleton);

    // V0, V2 and their twins end limbs and give 0. V1 and V3, the trunk vertices that carry limbs,
    // give 5, and V4, where the trunk ends, gives 6.
    EXPECT_EQ(classesOf(anatomy, {v[0], v[1], v[2], v[3], v[4], v[0]->twin(), v[2]->twin()}),
              (std::vector<int>{0, 5, 0, 5, 6, 0, 0}));
    vx::vector<vxLinear::Line> lines;
    anatomy.freedom(v[4], lines);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(along(lines[0], vxLinear::Normal::x));
    EXPECT_EQ(lines[0].mOrigin, skeleton->position(v[4]));
    // The same vector is passed again and again, and its size must be 3 here and not 1 + 3: each
    // call replaces the lines of the previous one.
    anatomy.freedom(v[3], lines);  // two siblings: no sibling direction
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(along(lines[0], vxLinear::Normal::x));
    EXPECT_TRUE(along(lines[1], vxLinear::Normal::y));
    EXPECT_TRUE(along(lines[2], vxLinear::Normal::z));
    anatomy.freedom(v[1], lines);  // one sibling, V3
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(along(lines[0], vxLinear::Normal::x));
    anatomy.freedom(v[0], lines);
    EXPECT_TRUE(lines.empty());

    // The depths are rooted at the trunk segment V1 to V3.
    for (int i : {1, 3})
        EXPECT_EQ(anatomy.depth(v[i]), 0);
    // V4 counts as one step away although it lies on the plane, because it isn't part of the root
    // segment.
    for (const Vertex* other : {v[0], v[2], v[4], v[0]->twin(), v[2]->twin()})
        EXPECT_EQ(anatomy.depth(other), 1);
    vx::map<Vertex*, int> symmetry;
    // Symmetry depth differs from the anatomy's depth for V4: lying on the plane it is 0 here,
    // where depth gave 1. V2, one segment off the plane, is 1 in both.
    akDMA::skelSymmetryDepth(skeleton, symmetry);
    EXPECT_EQ(symmetry[v[4]], 0);
    EXPECT_EQ(symmetry[v[2]], 1);

    EXPECT_EQ(anatomy.parent(v[0]), v[1]);
    Vertex* parent;
    vx::vector<Vertex*> children, siblings;
    anatomy.family(v[3], parent, children, siblings);
    // V3 is a root at depth 0, so it has no parent; V1, the segment's other end, is its sibling
    // and not its child.
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(children.size(), 3);  // V2, its twin and V4
    EXPECT_EQ(siblings, vx::vector<Vertex*>{v[1]});
}

TEST_F(SkeletonTest, ChainsBecomeLinkJointsUntilABranchFitsAPlane)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    Vertex *limb[3], *hand, *finger2[2], *finger3[3], *thumb;
    edit(skeleton, [&] {
        Vertex* hip = skeleton->addVertex();
        Vertex* neck = skeleton->addVertex();
        skeleton->fixOnPlane(hip);
        skeleton->fixOnPlane(neck);
        skeleton->setPosition(neck, {0, 0, 20});
        skeleton->addSegment(hip, neck, 1, 1);
        // Each vertex is placed relative to the one before, with a growing shift in y that keeps
        // the chain from being straight. With step (3, 0, -5) the offsets from the start are (3,
        // 0, -5), (6, 0.2, -10) and (9, 0.6, -15).
        auto chain = [&](Vertex* from, Vertex** out, int n, const vxLinear::Vector& step) {
            for (int i = 0; i < n; ++i) {
                out[i] = skeleton->addVertex();
                skeleton->setPosition(out[i], skeleton->position(from) + step + vxLinear::Vector(0, 0.2 * i, 0));
                skeleton->addSegment(from, out[i], 1, 1);
                from = out[i];
            }
        };
        chain(hip, limb, 3, {3, 0, -5});
        Vertex* arm[1];
        chain(neck, arm, 1, {5, 0, 0});
        hand = arm[0];
        chain(hand, finger2, 2, {2, 0, 1});
        chain(hand, finger3, 3, {2, 0, -1});
        chain(hand, &thumb, 1, {1, 1, 0});
    });
    const Anatomy anatomy(skeleton);
    // No vertex of this limb branches, so both of its inner joints stay link joints, however near
    // the tip they are.
    EXPECT_EQ(classesOf(anatomy, {limb[0], limb[1], limb[2]}), (std::vector<int>{4, 4, 0}));
    EXPECT_EQ(anatomy.classify(hand), Anatomy::kBranchingJoint);
    EXPECT_EQ(classesOf(anatomy, {finger2[0], finger2[1]}), (std::vector<int>{1, 0}));
    // Below the hand the class follows the distance to the tip: 2 for two segments away, 1 for
    // one, 0 for the tip itself. The shorter finger therefore starts at 1.
    EXPECT_EQ(classesOf(anatomy, {finger3[0], finger3[1], finger3[2]}), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(classesOf(anatomy, {finger3[0]->twin(), finger3[1]->twin()}), (std::vector<int>{2, 1}));

    // Every freedom line of a joint passes through it, and those of a
    // straight link joint are its parent's.
    for (const Vertex* v : {limb[0], limb[1], hand, finger3[0], finger3[1]}) {
        vx::vector<vxLinear::Line> lines;
        anatomy.freedom(v, lines);
        EXPECT_FALSE(lines.empty());
        for (const vxLinear::Line& line : lines)
            EXPECT_EQ(line.mOrigin, skeleton->position(v));
    }

    int n = 0;
    // Two vertices follow limb[0] on its unbranched way to the tip, limb[1] and limb[2]. The hand
    // is refused because three chains leave it.
    EXPECT_TRUE(anatomy.knuckle(limb[0], n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(anatomy.knuckle(hand, n));
    vx::vector<Vertex*> below;
    anatomy.descendants(hand, below);
    // The order is depth first: each finger is followed to its tip before the next one starts, in
    // the order in which they were attached.
    EXPECT_EQ(below, (vx::vector<Vertex*>{finger2[0], finger2[1], finger3[0], finger3[1], finger3[2], thumb}));
    vx::map<Vertex*, vxLinear::Vector> offsets;
    anatomy.descendantOffsets(hand, offsets);
    EXPECT_EQ(offsets.size(), 6);
    // An offset is measured from the vertex's own parent and not from the hand: for finger3[2] it
    // is the step plus the shift, (2, 0.4, -1).
    EXPECT_EQ(offsets[finger3[2]], skeleton->position(finger3[2]) - skeleton->position(finger3[1]));
}

// A loop joins a knuckle to the trunk twice: through a hand, which fits a
// plane, and through a plain limb, which does not. It keeps what the last
// walk from the trunk gives it, the walks starting from the lowest root: a
// last joint from the hand, a link joint without a plane from the limb.
TEST_F(SkeletonTest, AVertexInALoopKeepsWhatItsLastVisitGivesIt)
{
    for (const bool handLowest : {true, false}) {
        SCOPED_TRACE(handLowest ? "the hand's root lowest" : "the limb's root lowest");
        akDMD::Skeleton* skeleton = newSkeleton();
        Vertex *hand, *limb[2], *fingers[3], *knuckle, *tip;
        edit(skeleton, [&] {
            Vertex* handRoot = skeleton->addVertex();
            Vertex* limbRoot = skeleton->addVertex();
            skeleton->fixOnPlane(handRoot);
            skeleton->fixOnPlane(limbRoot);
            // Raising one root to z = 20 leaves the other as the lowest, which decides whose walk
            // comes first and whose comes last. The segments are the same in both rounds.
            skeleton->setPosition(handLowest ? limbRoot : handRoot, {0, 0, 20});
            skeleton->addSegment(handRoot, limbRoot, 1, 1);
            const auto joint = [&](Vertex* from, const vxLinear::Vector& offset) {
                Vertex* v = skeleton->addVertex();
                skeleton->setPosition(v, skeleton->position(from) + offset);
                skeleton->addSegment(from, v, 1, 1);
                return v;
            };
            hand = joint(handRoot, {3, 0, -5});
            fingers[0] = joint(hand, {2, 0, 1});
            fingers[1] = joint(hand, {2, 1, 0});
            fingers[2] = joint(hand, {2, 0, -1});
            limb[0] = joint(limbRoot, {5, 0, 0});
            limb[1] = joint(limb[0], {2, 0, -10});
            knuckle = joint(fingers[2], {2, 0, -2});
            // This segment closes the loop: the knuckle already hangs from fingers[2] and now also
            // from limb[1].
            skeleton->addSegment(limb[1], knuckle, 1, 1);
            tip = joint(knuckle, {2, 0, -2});
        });
        const Anatomy anatomy(skeleton);
        // Both ways to the knuckle are three segments long, by hand and fingers[2] or by limb[0]
        // and limb[1], so neither is the shorter one and the order of the walks decides.
        ASSERT_EQ(anatomy.depth(knuckle), 3);
        EXPECT_EQ(anatomy.classify(hand), Anatomy::kBranchingJoint);
        EXPECT_EQ(classesOf(anatomy, {fingers[2], limb[0], limb[1], tip}), (std::vector<int>{2, 4, 4, 0}));
        // With the hand's root lowest the limb's walk comes last and leaves a link joint; with the
        // limb's root lowest the hand's walk comes last and leaves a last joint.
        EXPECT_EQ(anatomy.classify(knuckle), handLowest ? Anatomy::kLinkJoint : Anatomy::kLastJoint);
    }
}

TEST_F(SkeletonTest, DescendantsCrossThePlaneOnlyBelowASpineEnd)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    const Figure figure = newFigure(skeleton);
    Vertex* const* v = figure.v;
    Vertex* crown;
    // The crown continues the trunk above V4, which gives V4 a descendant on the plane itself.
    edit(skeleton, [&] {
        crown = skeleton->addVertex();
        skeleton->setPosition(crown, {0, 1, 30});
        skeleton->fixOnPlane(crown);
        skeleton->addSegment(v[4], crown, 2, 2);
    });
    const Anatomy anatomy(skeleton);
    ASSERT_EQ(anatomy.classify(v[4]), Anatomy::kSpineEnd);
    vx::vector<Vertex*> below;
    anatomy.descendants(v[4], below);
    EXPECT_EQ(below, vx::vector<Vertex*>{crown});
    // The two left are V2 and its twin. V4 is missing although it is attached to V3, since it lies
    // on the plane.
    anatomy.descendants(v[3], below);  // a spine joint keeps to its limbs
    EXPECT_EQ(below.size(), 2);
    EXPECT_TRUE(below[0] == v[2] || below[1] == v[2]);
    vx::vector<Segment*> segments;
    anatomy.descendants(v[4], segments);
    EXPECT_EQ(segments.size(), 1);

    // The trunk segment V3 to V1 joins two roots: the positions are V3's.
    vx::map<Vertex*, vxLinear::Point> positions;
    EXPECT_EQ(anatomy.descendantPositions(figure.s[1], positions), v[3]);
    EXPECT_EQ(positions.size(), 2);
    const vxLinear::Vector offset = skeleton->position(v[2]) - skeleton->position(v[3]);
    // Positions are relative to the returned vertex: V2 minus V3 is about (9.80, 0.67, -8.91).
    EXPECT_EQ(positions[v[2]], vxLinear::Point(offset.mX, offset.mY, offset.mZ));
    // A null segment gives a null vertex and also clears the map, so no entries of the previous
    // call remain.
    EXPECT_EQ(anatomy.descendantPositions(static_cast<Segment*>(nullptr), positions), nullptr);
    EXPECT_TRUE(positions.empty());
}

TEST_F(SkeletonTest, TheAnatomyFollowsEditsUndoAndLooseVertices)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    const Figure figure = newFigure(skeleton);
    // Built once, before the edits; the checks below query this same object, so it has to notice
    // the changes by itself.
    const Anatomy anatomy(skeleton);
    const vx::Reference<akTXN::State> built = commit();

    Vertex* tip;
    Vertex* loose;
    edit(skeleton, [&] {
        tip = skeleton->addVertex();
        skeleton->setPosition(tip, {9, 2, -20});
        skeleton->addSegment(figure.v[0], tip, 1, 1);
        loose = skeleton->addVertex();
        skeleton->setPosition(loose, {1, 1, 1});
    });
    commit();
    // V0 was a limb tip until the new vertex was attached to it. That vertex is now two segments
    // from the trunk: V1 at 0, V0 at 1, tip at 2.
    EXPECT_EQ(anatomy.classify(figure.v[0]), Anatomy::kLinkJoint);
    EXPECT_EQ(anatomy.depth(tip), 2);
    // No segment joins the loose vertex to the trunk, so no walk reaches it and its depth stays at
    // INT_MAX; it is still classified, as a limb tip.
    EXPECT_EQ(anatomy.depth(loose), INT_MAX);
    EXPECT_EQ(anatomy.classify(loose), Anatomy::kLimbTip);

    rollTo(built);
    // Rolling back removes the added segment, and V0 ends its limb again.
    EXPECT_EQ(anatomy.classify(figure.v[0]), Anatomy::kLimbTip);
}

}  // namespace
