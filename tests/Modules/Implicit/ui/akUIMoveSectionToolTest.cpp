// The move-section tool invoked by name on the default figure: handles on
// every joint, dragged by recorded touches seen from the side of the
// figure's midline, and the arrows that turn the dragged joint's section.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Manipulators/common/akMNPButtonManip.h"
#include "Framework/Manipulators/common/akMNPPointManip.h"
#include "Framework/Manipulators/common/akMNPSelectionManip.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Implicit/ui/akUIImplicitToolsTestSupport.h"

namespace {

using akDMD::Skeleton;
using imptooltest::Context;
using vxLinear::Point;

// Drives the move-section tool through real touches and checks what it does to the default figure.
// Setup builds the figure, starts the tool and aims the camera. Tests then find joints by their
// default positions, project them to pixels through the current camera and drag or tap there.
// Results are read back from the model: joint positions, handle images, the number of arrows and
// undo steps. Baselines are taken just before the gesture under test, so earlier edits don't
// count, and a change of camera must come before the drag that relies on it.
class MoveSection : public imptooltest::SkeletonViewTest {
protected:
    void SetUp() override
    {
        SkeletonViewTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the tool would start with no view to draw.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The figure comes before the tool, so the tool starts on the 35 default joints and not on
        // the starting figure's seven.
        invoke("createSkeleton");
        invoke("ImpMoveSection");
        lookAlongTheMidline();
    }

    /// The handles need no body: without one every finishing edit of a
    /// joint is quick. The view's depth range then follows the skeleton
    /// alone, which the midline view still spans.
    void suppressTheBody()
    {
        Context step(host.app.get(), Context::Momentary);
        // The tessellation is not reached through the skeleton itself but among the attributes of
        // the object that owns it, so the figure must already exist.
        for (akDMD::Attribute* attribute : akDMD::findSkeleton()->owner()->getAttributes())
            if (auto* body = dynamic_cast<akDMD::ImpTessellation*>(attribute)) {
                akDMD::TypedMod<akDMD::ImpTessellation> modification(body);
                body->setSupress(true);
                modification.send();
            }
    }

    /// From +x at the midline joints of the default figure's chain: slot 17,
    /// then 29, 28, 16, 12, 30, 10 and the free end 32. Screen right is +y,
    /// up is +z.
    void lookAlongTheMidline() { look({0, 61, 0}, {85, 61, 0}); }
    /// From the front right at slot 3, whose two limbs both lead to
    /// branching joints (2 and, through 19, 26).
    void lookAtTheArm() { look({0, 10, 25}, {70, -20, 30}); }
    void look(const Point& at, const Point& eye)
    {
        {
            // The context closes before frame() draws. Since pixelOf() reads the camera from the
            // model, later drags aim through this new view.
            Context step(host.app.get(), Context::Transient);
            akDMD::Camera* view = akSupport::ci().get<akDMD::Camera>();
            akDMD::TypedMod<akDMD::Camera> modification(view);
            view->setWorldToEye(at, eye, vxLinear::Normal(0, 0, 1));
            modification.send();
        }
        frame();
    }

    // Default-figure joints by slot, where createSkeleton puts them.
    Skeleton::Vertex* slot(int n) const
    {
        // The result is the joint nearest to the default position, not an exact match, so a slot
        // can still be found after its joint has been dragged a little. The midline joints listed
        // here lie more than 15 units apart; a drag that carried one much further than half of
        // that could make a lookup return its neighbour.
        switch (n) {
        case 3:
            return vertexAt({18.28946, -5.259884, 10.210032});
        case 10:
            return vertexAt({0, 86.2001, 16.95022});
        case 12:
            return vertexAt({0, 82.80832, -15.76834});
        case 16:
            return vertexAt({0, 68.73692, -28.99862});
        case 28:
            return vertexAt({0, 52.81486, -31.11346});
        case 29:
            return vertexAt({0, 32.69, -26.18504});
        case 30:
            return vertexAt({0, 90.8145, -2.488192});
        case 32:
            return vertexAt({0, 77.21546, 32.80144});
        }
        // A slot without a listed position gives null, which pixelOf() and handleAt() would
        // dereference, so add a case before using a new slot.
        return nullptr;
    }
    /// The handle at a joint.
    akMNP::PointManip* handleAt(const Skeleton::Vertex* joint) const
    {
        // Positions are compared with ==, without a tolerance, so finding a handle also shows that
        // it has followed its joint. Null means no handle stands there.
        for (akMNP::PointManip* handle : manipulators<akMNP::PointManip>())
            if (handle->getPosition() == joint->position())
                return handle;
        return nullptr;
    }
    /// A drag of the joint's handle by (dx, dy) pixels in two moves.
    void dragJoint(const Skeleton::Vertex* joint, int dx, int dy)
    {
        // The pixel is taken once, before the touch begins, so both moves are offsets from the
        // starting place. For (16, 12) the finger goes down at the joint, moves to +(8, 6) and
        // then +(16, 12), and lifts there. Odd offsets halve towards zero.
        const akEV::Point at = pixelOf(joint);
        drag({at, {at.x + dx / 2, at.y + dy / 2}, {at.x + dx, at.y + dy}});
    }
    // The arrows' images (24 pixels) have their lower left corners at (35, 0)
    // and (35, -40) pixels from the selected handle.
    void pressIncrement(const Skeleton::Vertex* selected) { tap(pixelOf(selected, 47, 12)); }
    // The tap lands on the image's centre: 35 + 12 = 47 and -40 + 12 = -28, as 0 + 12 = 12 does
    // for the upper arrow.
    void pressDecrement(const Skeleton::Vertex* selected) { tap(pixelOf(selected, 47, -28)); }
    // Counts the button manipulators of the whole document, so 2 stands for the pair of arrows and
    // 0 for none.
    int arrows() const { return int(manipulators<akMNP::ButtonManip>().size()); }
    vxLinear::Normal planeNormal() const
    {
        Context read(host.app.get(), Context::Const);
        return akSupport::ci().get<akDMG::ModelingPlanes>()->getPlane().mNormal;
    }
    // The tolerance absorbs rounding in adding the displacement; joints that should stay put are
    // compared exactly instead.
    static void expectMovedBy(const Point& before, const Point& after, const vxLinear::Vector& by, const char* what)
    {
        EXPECT_NEAR(vxLinear::distance(after, before + by), 0, 1e-9) << what;
    }
};

TEST_F(MoveSection, EveryJointTwinsIncludedGetsAPlainHandleAndTheSelectionClaimsNothing)
{
    EXPECT_EQ(manipulators<akMNP::PointManip>().size(), 35u);
    for (akMNP::PointManip* handle : manipulators<akMNP::PointManip>())
        EXPECT_STREQ(handle->imageName().asChar(), "MNP/PointManip_large");
    EXPECT_EQ(arrows(), 0);
    const std::vector<akMNP::SelectionManip*> selection = manipulators<akMNP::SelectionManip>();
    // Fatal, because front() below needs an element.
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front()->interactionPolicy(), akMNP::SelectionManip::Never);
}

TEST_F(MoveSection, DraggingAChainJointMovesItsRunToTheFreeEndRigidlyAsOneUndoStep)
{
    suppressTheBody();
    Skeleton::Vertex* selected = slot(16);
    const std::vector<int> moving = {16, 12, 30, 10, 32}, staying = {28, 29};
    std::map<int, Point> was;
    for (int n : {16, 12, 30, 10, 32, 28, 29})
        was[n] = slot(n)->position();
    // Fetched before the drag, so the later check shows that this same handle moved along, not
    // that a new one was made at the joint.
    akMNP::PointManip* freeEnd = handleAt(slot(32));
    const int steps = undoSteps();

    dragJoint(selected, 16, 12);
    EXPECT_EQ(undoSteps(), steps + 1);
    // The displacement is measured on the dragged joint and not predicted from pixels, so the test
    // doesn't depend on the view's scale. The check for more than 2 units keeps a drag that did
    // nothing from passing.
    const vxLinear::Vector by = selected->position() - was[16];
    EXPECT_GT(by.length(), 2);
    EXPECT_EQ(by.mX, 0) << "the drag stays in the plane through the joint";
    for (int n : moving)
        expectMovedBy(was[n], slot(n)->position(), by, std::to_string(n).c_str());
    for (int n : staying)
        EXPECT_EQ(slot(n)->position(), was[n]) << n << " lies towards the branching joint";
    EXPECT_EQ(freeEnd->getPosition(), slot(32)->position()) << "the section's handles follow";
    EXPECT_STREQ(handleAt(selected)->imageName().asChar(), "MNP/PointManip_large_selected");
    EXPECT_EQ(arrows(), 2);

    undo();
    for (int n : moving)
        EXPECT_EQ(slot(n)->position(), was[n]) << n;
}

TEST_F(MoveSection, TheArrowsTurnTheSectionByATenthOfARadianAboutTheSelectedJoint)
{
    suppressTheBody();
    Skeleton::Vertex* selected = slot(16);
    // A short drag is what selects the joint and brings up the arrows. The pivot, axis and
    // positions are read after it, so they hold only what the turn starts from.
    dragJoint(selected, 6, 0);
    const Point pivot = selected->position();
    const vxLinear::Normal axis = planeNormal();
    std::map<int, Point> was;
    for (int n : {12, 30, 10, 32, 28})
        was[n] = slot(n)->position();
    const int steps = undoSteps();

    pressIncrement(selected);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(selected->position(), pivot);
    for (int n : {12, 30, 10, 32}) {
        const vxLinear::Vector before = was[n] - pivot, after = slot(n)->position() - pivot;
        EXPECT_NEAR(after.length(), before.length(), 1e-9) << n;
        // The cross product along the axis is proportional to the sine and the dot product to the
        // cosine, both by the same product of lengths, so atan2 gives the signed angle without
        // normalizing. At radius r a turn of 0.1 gives r² sin 0.1 and r² cos 0.1.
        const double turned =
            std::atan2(vxLinear::dot(vxLinear::cross(before, after), axis), vxLinear::dot(before, after));
        EXPECT_NEAR(turned, 0.1, 1e-9) << n;
        EXPECT_EQ(handleAt(slot(n)) != nullptr, true) << n << ": its handle follows";
    }
    EXPECT_EQ(slot(28)->position(), was[28]) << "outside the section";

    // The pivot hasn't moved, so the arrow is still at the same offset. Turning by 0.1 and back
    // involves rounding, hence the tolerance.
    pressDecrement(selected);
    for (int n : {12, 30, 10, 32})
        EXPECT_NEAR(vxLinear::distance(slot(n)->position(), was[n]), 0, 1e-9) << n;
}

TEST_F(MoveSection, AFreeEndMovesAloneAndTakesTheArrowsAway)
{
    suppressTheBody();
    // Selecting an inner joint first puts up the arrows that the free end must then remove.
    dragJoint(slot(16), 6, 0);
    ASSERT_EQ(arrows(), 2);
    // Both positions are read after the first drag, which already carried slots 10 and 32 along
    // with slot 16.
    const Point innerWas = slot(10)->position();
    const Point endWas = slot(32)->position();
    dragJoint(slot(32), 10, 10);
    EXPECT_GT(vxLinear::distance(slot(32)->position(), endWas), 2);
    EXPECT_EQ(slot(10)->position(), innerWas);
    EXPECT_EQ(arrows(), 0) << "one limb: no arrows";
    // Selection passes from one handle to the other: the earlier one returns to the plain image.
    EXPECT_STREQ(handleAt(slot(16))->imageName().asChar(), "MNP/PointManip_large");
    EXPECT_STREQ(handleAt(slot(32))->imageName().asChar(), "MNP/PointManip_large_selected");
}

TEST_F(MoveSection, AJointBetweenBranchesMovesAloneAndItsArrowsTurnNothing)
{
    lookAtTheArm();
    Skeleton::Vertex* elbow = slot(3);
    vx::vector<Skeleton::Vertex*> neighbours;
    skeleton()->adjacentVertices(elbow, neighbours);
    // Two limbs are why the arrows appear. As neither leads to a free end, the section is the
    // joint alone, and turning it about itself changes no position.
    ASSERT_EQ(neighbours.size(), 2u);
    const Point a = neighbours[0]->position(), b = neighbours[1]->position();
    const Point was = elbow->position();
    dragJoint(elbow, 12, 8);
    EXPECT_GT(vxLinear::distance(elbow->position(), was), 1);
    EXPECT_EQ(neighbours[0]->position(), a);
    EXPECT_EQ(neighbours[1]->position(), b);
    EXPECT_EQ(arrows(), 2);
    const Point moved = elbow->position();
    pressIncrement(elbow);
    EXPECT_EQ(elbow->position(), moved);
    EXPECT_EQ(neighbours[0]->position(), a);
    EXPECT_EQ(neighbours[1]->position(), b);
}

TEST_F(MoveSection, TheFirstDragOfTheLastHandleMadeMovesItsJointWithoutSelectingIt)
{
    // The last joint made is the highest; close from the front its handle
    // stands clear of its twin's and its neighbour's.
    look({0, -7, 55}, {0, -47, 57});
    // The list runs oldest first, so back() is the newest handle; its joint is then looked up from
    // the handle's position.
    akMNP::PointManip* last = manipulators<akMNP::PointManip>().back();
    Skeleton::Vertex* joint = vertexAt(last->getPosition());
    const Point was = joint->position();
    dragJoint(joint, 10, -10);
    EXPECT_GT(vxLinear::distance(joint->position(), was), 1);
    // Unlike the other drags here, this one moves the joint but leaves the handle's image plain
    // and brings up no arrows.
    EXPECT_STREQ(last->imageName().asChar(), "MNP/PointManip_large");
    EXPECT_EQ(arrows(), 0);
}

// Built on the fixture without a view, so it needs no GL context and its document starts with no
// skeleton.
class MoveSectionWithoutFigure : public imptooltest::SkeletonRoomTest {};

TEST_F(MoveSectionWithoutFigure, ADocumentWithoutASkeletonGetsTheToolWithNoHandles)
{
    invoke("ImpMoveSection");
    EXPECT_EQ(currentTool(), "ImpMoveSection");
    EXPECT_TRUE(manipulators<akMNP::PointManip>().empty());
    // The selection manipulator belongs to the tool and is there even when there are no joints to
    // handle.
    EXPECT_EQ(manipulators<akMNP::SelectionManip>().size(), 1u);
}

}  // namespace
