// The module's registry entries, and the actions that reset the figure,
// invoked by name on a real document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTranslateManip.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Framework/UI/akUIToolSet.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Implicit/ui/akUIImplicitToolsTestSupport.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace {

using akDMD::Skeleton;
using imptooltest::Context;

// Checks the module's tool and action registration, then invokes the actions that build or replace
// the figure and compares the document before and after. The evidence is the skeleton's identity,
// its joints and segments, the object count, undo steps, current tool and camera. Each test starts
// with a new document that has no skeleton, so createSkeleton or clearSkeleton must run before a
// helper reads joints, as those helpers dereference the skeleton. No view is drawn, so no GL
// context is needed.
class SkeletonActions : public imptooltest::SkeletonRoomTest {
protected:
    int twins() const
    {
        const std::vector<Skeleton::Vertex*> all = vertices();
        return int(std::count_if(all.begin(), all.end(), [](auto* v) { return v->isReflection(); }));
    }
    int planeJoints() const
    {
        const std::vector<Skeleton::Vertex*> all = vertices();
        return int(std::count_if(all.begin(), all.end(), [](auto* v) { return v->isFixedOnPlane(); }));
    }
    /// The joint at a position, to the float precision of a scaled literal.
    Skeleton::Vertex* jointAt(const vxLinear::Point& p) const
    {
        // Unlike a nearest-joint search, this gives null when no joint lies within the tolerance,
        // so callers can assert that a joint really is there.
        for (Skeleton::Vertex* v : vertices())
            if (vxLinear::distance(v->position(), p) < 1e-5)
                return v;
        return nullptr;
    }
    // Edits the skeleton outside the actions, to leave a value that a later createSkeleton could
    // lose.
    void setParentAssetID(const char* id)
    {
        Context step(host.app.get(), Context::Momentary);
        Skeleton* s = akDMD::findSkeleton();
        akDMD::SkeletonMod modification(s, true);
        s->setParentAssetID(id);
        modification.send();
    }
};

TEST_F(SkeletonActions, TheModuleFilesSixToolsAndTwoActionsOnce)
{
    akUI::ToolSet set;
    // The message carries the set, and whoever listens to the broadcast fills it in; the set is
    // empty until then.
    akUI::InitializeToolsMsg message(set);
    host.app->broadcaster()->broadcast(message);
    std::vector<std::string> tools, actions;
    for (const auto& [name, info] : set.tools()) {
        tools.push_back(name.asChar());
        EXPECT_EQ(info->name(), name);
        EXPECT_TRUE(info->isApplicable());
    }
    for (const auto& [name, action] : set.actions())
        actions.push_back(name.asChar());
    EXPECT_EQ(tools, (std::vector<std::string>{"ImpMoveSection", "impDrawTool", "impMoveTool", "impRotateTool",
                                               "impScaleTool", "impShapeTool"}));
    EXPECT_EQ(actions, (std::vector<std::string>{"clearSkeleton", "createSkeleton"}));

    // Registration is counted by the connections to the message's signal. Initializing a second
    // time must leave that number as it was, or the tools would be filed twice.
    auto& signal = host.app->broadcaster()->getSignal<akUI::InitializeToolsMsg>(0);
    const int connections = signal.numConnections();
    {
        Context call(host.app.get(), Context::AppOnly);
        akUI::initializeImplicit();
    }
    EXPECT_EQ(signal.numConnections(), connections);
}

TEST_F(SkeletonActions, CreateSkeletonBuildsTheDefaultFigureWithItsTwinsAsOneUndoStep)
{
    ASSERT_EQ(skeleton(), nullptr);
    const int objects = objectCount();
    const int steps = undoSteps();
    invoke("createSkeleton");
    ASSERT_NE(skeleton(), nullptr);
    EXPECT_EQ(objectCount(), objects + 1);
    EXPECT_EQ(skeleton()->numVertices(), 35);
    EXPECT_EQ(skeleton()->numSegments(), 34);
    // The counts fit together: 9 joints on the plane and 13 pairs of a joint and its twin make 9 +
    // 2 × 13 = 35.
    EXPECT_EQ(twins(), 13);
    EXPECT_EQ(planeJoints(), 9);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(currentTool(), "") << "no tool was current, none is resumed";

    // Slot 14 lies outside the plane's snap band: it keeps its x and gets a
    // twin of its own close by.
    Skeleton::Vertex* offPlane = jointAt({-0.242008, -15.63156, 44.40716});
    ASSERT_TRUE(offPlane);
    ASSERT_TRUE(offPlane->twin());
    // The twin mirrors x across the plane, from -0.242008 to 0.242008.
    EXPECT_NEAR(offPlane->twin()->position().mX, 0.242008, 1e-6);
    // Row 1 of the limbs, with its strengths as 32-bit floats.
    Skeleton::Vertex* a = jointAt({9.570596, 0, -19.55548});
    Skeleton::Vertex* b = jointAt({9.570596, -20.60562, -46.57226});
    ASSERT_TRUE(a && b);
    vx::vector<Skeleton::Segment*> limbs;
    skeleton()->adjacentSegments(a, limbs);
    // The search fixes the segment's direction too: b must be its second vertex, since the two
    // strengths belong to particular ends and would be swapped otherwise.
    const auto limb = std::find_if(limbs.begin(), limbs.end(), [&](auto* s) { return s->vertex2() == b; });
    ASSERT_NE(limb, limbs.end());
    EXPECT_EQ((*limb)->strength1(), 12.5915575f);
    EXPECT_EQ((*limb)->strength2(), 4.3679996f);

    // One undo takes away the whole object, not just its joints.
    undo();
    EXPECT_EQ(skeleton(), nullptr);
    EXPECT_EQ(objectCount(), objects);
}

TEST_F(SkeletonActions, CreateSkeletonAgainRefillsTheSameObjectAndKeepsItsParentAssetID)
{
    invoke("createSkeleton");
    Skeleton* first = skeleton();
    setParentAssetID("asset-7");
    const int objects = objectCount();
    invoke("createSkeleton");
    // The same pointer and object count show that the existing skeleton was refilled, in contrast
    // to clearSkeleton, which puts a new object in its place.
    EXPECT_EQ(skeleton(), first);
    EXPECT_EQ(objectCount(), objects);
    EXPECT_EQ(skeleton()->numVertices(), 35);
    EXPECT_EQ(skeleton()->numSegments(), 34);
    EXPECT_STREQ(skeleton()->parentAssetID().asChar(), "asset-7");
}

TEST_F(SkeletonActions, ClearSkeletonReplacesTheObjectByTheStartingFigureAndSetsTheCamera)
{
    // Without a skeleton, and then over the default figure.
    for (bool hadOne : {false, true}) {
        // Null on the first pass. On the second it is the default figure, made by the
        // createSkeleton at the end of the first.
        Skeleton* before = skeleton();
        const int objects = objectCount();
        invoke("clearSkeleton");
        ASSERT_NE(skeleton(), nullptr);
        EXPECT_NE(skeleton(), before);
        // The first pass adds an object; the second swaps one for another, so the count stays.
        EXPECT_EQ(objectCount(), hadOne ? objects : objects + 1);
        EXPECT_EQ(skeleton()->numVertices(), 7);
        EXPECT_EQ(skeleton()->numSegments(), 6);

        // A world point p is seen at (p + (1, 65, 1)) turned -90 degrees about x.
        vxLinear::AffineMatrix worldToEye;
        camera().getWorldToEye(worldToEye);
        // (2, 3, 4) + (1, 65, 1) = (3, 68, 5), and the turn takes (x, y, z) to (x, z, -y), which
        // gives (3, 5, -68).
        const vxLinear::Point seen = vxLinear::Point(2, 3, 4) * worldToEye;
        EXPECT_NEAR(seen.mX, 3, 1e-9);
        EXPECT_NEAR(seen.mY, 5, 1e-9);
        EXPECT_NEAR(seen.mZ, -68, 1e-9);
        // Sets up the next pass, and after the last one leaves the 35-joint figure that the final
        // undo must bring back.
        invoke("createSkeleton");
    }
    // One undo step brings the replaced skeleton back.
    invoke("clearSkeleton");
    undo();
    EXPECT_EQ(skeleton()->numVertices(), 35);
}

TEST_F(SkeletonActions, AnActionRestartsTheCurrentToolOnTheNewFigure)
{
    invoke("createSkeleton");
    // The tool must be current before the action runs, as only then is there something to restart.
    invoke("impMoveTool");
    invoke("clearSkeleton");
    EXPECT_EQ(currentTool(), "impMoveTool");
    const std::vector<akMNP::SkelTranslateManip*> manips = manipulators<akMNP::SkelTranslateManip>();
    // Exactly one manipulator means that the one from before the action is gone. Since
    // clearSkeleton replaces the object, a leftover would still refer to the old skeleton.
    ASSERT_EQ(manips.size(), 1u);
    EXPECT_EQ(manips.front()->skeleton(), skeleton());
}

}  // namespace
