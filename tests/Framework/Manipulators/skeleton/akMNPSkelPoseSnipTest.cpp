// Posing with the rotator rings and removing, cutting, copying and pasting
// limbs of the starting figure through the dispatcher.
#include <gtest/gtest.h>

#include "Framework/Manipulators/skeleton/akMNPSkelRotateManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelSnipManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTestSupport.h"

namespace {

using akDMD::Skeleton;

/// From the front only the pelvis's ring about its (nearly) y axis, ring 3,
/// faces the camera; the other two are seen edge-on.
class SkelRotate : public skeltest::SkelManipTest {
protected:
    // The returned pointer stays valid to the end of the test, because kept() holds a reference in
    // `keep`; it also connects the manipulator to `signals`.
    akMNP::SkelRotateManip* manip() { return kept(akMNP::SkelRotateManip::create()); }
    /// A ring's image is clear inside: it is picked on its band, near the
    /// image's edge.
    int ringRadius() { return int(0.44 * images.createImageKey("MNP//Manip_Pose_Rotator_1", 0)->xSize()); }
};

// itemsNamed() counts what is in the scene, so each count follows a frame(): one handle while the
// pelvis is selected, although axes() holds three, and none after deselecting.
TEST_F(SkelRotate, ATapSelectsAJointAndShowsOnlyTheRingsThatFaceTheCamera)
{
    akMNP::SkelRotateManip* m = manip();
    tap(pixelOf(pelvis(), 4, 4));
    ASSERT_EQ(m->joint(), pelvis());
    ASSERT_EQ(m->axes().size(), 3u);
    frame();
    EXPECT_EQ(itemsNamed("SkelRotateHandle"), 1);
    akMNP::HitItem hit;
    ASSERT_TRUE(manager->hitTest(pixelOf(pelvis(), ringRadius(), 0).asPoint2(), hit));
    EXPECT_EQ(hit.mLabel, 3);

    // An empty corner of the view: pixel (20, 20) is x = 20 / 10 - 30 = -28 and z = 20 / 10 - 30 +
    // 6 = -22, well away from the joints.
    tap({20, 20});
    EXPECT_EQ(m->joint(), nullptr);
    frame();
    EXPECT_EQ(itemsNamed("SkelRotateHandle"), 0);
}

TEST_F(SkelRotate, DraggingARingTurnsThePressSideOfAMidlineLimbAndBackRestoresIt)
{
    akMNP::SkelRotateManip* m = manip();
    tap(pixelOf(pelvis(), 4, 4));
    frame();
    const skeltest::FigureState start = state();
    // foot() finds the vertex nearest to the foot's starting place, so the pointer is taken before
    // the limb moves and used from then on.
    Skeleton::Vertex* const toes = foot();
    const vxLinear::Point pelvisAt = skeleton->position(pelvis());
    const vxLinear::Vector legWas = skeleton->position(toes) - pelvisAt;
    const int r = ringRadius();
    const akEV::Point press = pixelOf(pelvis(), r, 0);
    dispatch(finger(skeltest::kBegan, press));
    // The diagonal point splits the quarter turn into two moves of about 45 degrees. It lies 0.8 *
    // sqrt(2), about 1.13, radii from the pelvis.
    dispatch(finger(skeltest::kMoved, pixelOf(pelvis(), r * 4 / 5, r * 4 / 5)));
    dispatch(finger(skeltest::kMoved, pixelOf(pelvis(), 0, r)));
    // A quarter turn from +x to +z about the ring's axis.
    const vxLinear::Vector leg = skeleton->position(toes) - pelvisAt;
    EXPECT_NEAR(leg.length(), legWas.length(), 1e-9);
    // The quarter turn takes (x, z) to (-z, x): a leg of about (6.98, -11.20) becomes (11.20,
    // 6.98). The tolerance leaves room for finger positions in whole pixels and an axis that is
    // not exactly y.
    EXPECT_NEAR(leg.mX, -legWas.mZ, 0.05);
    EXPECT_NEAR(leg.mZ, legWas.mX, 0.05);
    EXPECT_NEAR(skeleton->position(toes->twin()).mX, -skeleton->position(toes).mX, 1e-12);
    dispatch(finger(skeltest::kMoved, press));
    dispatch(finger(skeltest::kEnded, press));
    ASSERT_EQ(states.size(), 2u);  // the selecting tap, then the drag
    EXPECT_EQ(signals.ends, 1);
    const skeltest::FigureState back = state();
    ASSERT_EQ(back.vertices.size(), start.vertices.size());
    // Turning there and back leaves rounding in the positions, so z is compared within 1e-9 here;
    // the exact comparison is kept for the undo below.
    for (std::size_t i = 0; i < back.vertices.size(); ++i)
        EXPECT_NEAR(std::get<2>(back.vertices[i]), std::get<2>(start.vertices[i]), 1e-9);

    // This drag ends away from its press, which leaves a turn to undo. undoAll() rolls back to the
    // state committed in SetUp(), past the tap and both drags.
    dispatch(finger(skeltest::kBegan, press));
    dispatch(finger(skeltest::kMoved, pixelOf(pelvis(), 0, r)));
    dispatch(finger(skeltest::kEnded, pixelOf(pelvis(), 0, r)));
    undoAll();
    EXPECT_EQ(state(), start);
    EXPECT_EQ(m->joint(), nullptr);  // undo deselects
}

/// The snip icons of a joint: 0.7 inch above it, an icon's width apart.
class SkelSnip : public skeltest::SkelManipTest {
protected:
    // The manipulator works on the test's own `clipboard`: cutting or copying fills it, and a
    // snapshot put there later enables pasting.
    akMNP::SkelSnipManip* manip(Skeleton::Vertex* joint)
    {
        return kept(vx::Reference<akMNP::SkelSnipManip>(new akMNP::SkelSnipManip(joint, clipboard)));
    }
    akEV::Point icon(Skeleton::Vertex* joint, akMNP::SkelSnipManip::Icon which) const
    {
        const int w = images.createImageKey("MNP//Create_Icon_RemoveJoint", 0)->xSize();
        const akEV::Point at = pixelOf(joint);
        // Icon number 3 is centred half a width left of the joint and number 4 half a width right.
        // At 132 pixels an inch the height is 92.4 pixels, so a joint at y = 240 has its icons at
        // 332.
        return {int(at.x + (int(which) - 3.5) * w), int(at.y + 0.7 * 132)};
    }
    /// Draws, then taps the icon.
    void press(Skeleton::Vertex* joint, akMNP::SkelSnipManip::Icon which)
    {
        frame();
        tap(icon(joint, which));
    }

    vx::Reference<akDMA::SkelSnapshot> clipboard;
};

TEST_F(SkelSnip, WhichIconsActDependsOnTheJointAndTheClipboard)
{
    using Icon = akMNP::SkelSnipManip::Icon;
    akMNP::SkelSnipManip* tip = manip(hand());
    akMNP::SkelSnipManip* trunk = manip(pelvis());
    const Icon icons[] = {Icon::kRemoveJoint, Icon::kCut, Icon::kCopy, Icon::kPaste};
    const bool tipEnabled[] = {true, false, false, false};
    const bool trunkEnabled[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tip->isEnabled(icons[i]), tipEnabled[i]) << icons[i];
        EXPECT_EQ(trunk->isEnabled(icons[i]), trunkEnabled[i]) << icons[i];
    }
    // The tip's manipulator already exists when the clipboard is filled, so isEnabled() has to
    // consult the clipboard at the time of the call.
    clipboard = akDMA::SkelSnapshot::create(akDMA::SkelAnatomy(skeleton), pelvis());
    EXPECT_TRUE(tip->isEnabled(Icon::kPaste));
}

TEST_F(SkelSnip, RemovingAJointNominatesItsParentAsOneUndoStep)
{
    manip(hand());
    const skeltest::FigureState start = state();
    // Taken before the press: the nomination must carry this same pointer, so the parent vertex
    // has to survive the removal.
    Skeleton::Vertex* parent = chest();
    press(hand(), akMNP::SkelSnipManip::kRemoveJoint);
    EXPECT_EQ(skeleton->numVertices(), 5);
    EXPECT_EQ(signals.nominated, std::vector<Skeleton::Vertex*>{parent});
    ASSERT_EQ(states.size(), 1u);
    undoAll();
    EXPECT_EQ(state(), start);
}

TEST_F(SkelSnip, ACutLimbPastesBelowAnotherJointAgainAndAgain)
{
    akMNP::SkelSnipManip* trunk = manip(pelvis());
    const skeltest::FigureState start = state();
    const int before = skeleton->numVertices();
    press(pelvis(), akMNP::SkelSnipManip::kCut);
    const int cut = before - skeleton->numVertices();
    EXPECT_GE(cut, 2);
    EXPECT_EQ(trunk->joint(), nullptr);
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(signals.nominated, std::vector<Skeleton::Vertex*>{nullptr});

    Skeleton::Vertex* top = head();
    manip(top);
    press(top, akMNP::SkelSnipManip::kPaste);
    EXPECT_EQ(skeleton->numVertices(), before);
    manip(top);
    press(top, akMNP::SkelSnipManip::kPaste);
    // Pasting leaves the clipboard filled, so the second paste adds the limb once more: before -
    // cut + cut + cut = before + cut. The three states are the cut and the two pastes.
    EXPECT_EQ(skeleton->numVertices(), before + cut);
    EXPECT_EQ(states.size(), 3u);
    undoAll();
    EXPECT_EQ(state(), start);
}

TEST_F(SkelSnip, CopyChangesNothingAndATapElsewhereNominatesWhatItHits)
{
    manip(pelvis());
    const skeltest::FigureState start = state();
    press(pelvis(), akMNP::SkelSnipManip::kCopy);
    EXPECT_TRUE(clipboard);
    EXPECT_EQ(state(), start);
    tap({20, 20});
    tap(pixelOf(hand()));
    // In the order of the gestures: null for the copy, null for the tap on the empty corner, then
    // the hand that was hit.
    EXPECT_EQ(signals.nominated, (std::vector<Skeleton::Vertex*>{nullptr, nullptr, hand()}));
}

}  // namespace
