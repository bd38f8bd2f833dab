/*
 * Checks what a DrawSystem does around a frame: readying the device, handing out identifiers,
 * keeping draw data per owner and binding render targets between two signals. It also covers
 * preparations that hold frames back, the active scene and the lookup through the call info. Tests
 * of bookkeeping build a bare system on a loader without resources, while those that draw take the
 * fixture's system or require a GL context. Order is checked through a shared string to which
 * targets and signal callbacks append.
 */
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRRenderTarget.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace akGR;

/// Notes its name in a shared log when the frame binds it.
class LoggingTarget : public RenderTarget {
public:
    // The log is kept by reference, so it must outlive the last frame that binds this target.
    LoggingTarget(std::string name, std::string& log) : mName(std::move(name)), mLog(log) {}
    void bind() override { mLog += mName; }

private:
    std::string mName;
    std::string& mLog;
};

class DrawSystemTest : public grtest::GraphicsTest {};

TEST(DrawSystem, FirstDrawReadiesTheDeviceAndTheBufferLimitsOnce)
{
    VX_REQUIRE_GL_CONTEXT();
    akRES::Loader loader(nullptr);
    DrawSystem system(loader);
    EXPECT_FALSE(system.getDeviceContext()->initialized());
    system.draw();
    ASSERT_TRUE(system.getDeviceContext()->initialized());
    // Kept to show that the second draw reuses the state machine instead of setting the device up
    // again.
    vxRen::StateMachine* machine = system.getDeviceContext()->stateMachine();
    system.draw();
    EXPECT_EQ(system.getDeviceContext()->stateMachine(), machine);
    EXPECT_EQ(system.getRenDeviceContext(), system.getDeviceContext());

    vxRen::VBOMgr& manager = vxRen::getVBOMgr();
    EXPECT_TRUE(manager.limitsSet());
    // One above the limit is refused with a null result, while exactly the limit is granted below.
    EXPECT_EQ(manager.allocateVBO(23068673, nullptr, vxRen::VBO::kVertexAttributes, "too large"), nullptr);
    vxRen::VBO* largest = manager.allocateVBO(23068672, nullptr, vxRen::VBO::kVertexAttributes, "largest");
    ASSERT_NE(largest, nullptr);
    // The manager is shared beyond this system, so the buffer is handed back.
    manager.releaseVBO(largest);
}

TEST(DrawSystem, IdentifiersAreTheSmallestFree)
{
    akRES::Loader loader(nullptr);
    DrawSystem system(loader);
    EXPECT_EQ(system.allocateID(), 1);
    EXPECT_EQ(system.allocateID(), 2);
    EXPECT_EQ(system.allocateID(), 3);
    EXPECT_EQ(system.allocateID(), 4);
    system.freeID(2);
    // 7 was never handed out, so freeing it changes nothing: the next two identifiers are the
    // freed 2 and then 5.
    system.freeID(7);
    EXPECT_EQ(system.allocateID(), 2);
    EXPECT_EQ(system.allocateID(), 5);
}

TEST(DrawSystem, DrawDataIsMadeOnRequestAndDeletedOnce)
{
    akRES::Loader loader(nullptr);
    DrawSystem system(loader);
    int owner = 0, other = 0;
    EXPECT_EQ(system.getDrawData(&owner, false), nullptr);
    // Asked twice to show that a lookup without creation does not leave an entry behind.
    EXPECT_EQ(system.getDrawData(&owner, false), nullptr);
    DrawData* data = system.getDrawData(&owner, true);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(system.getDrawData(&owner, true), data);
    EXPECT_EQ(data->getDrawSystem(), &system);
    // Deleted by its owner: the registry entry goes with it.
    delete data;
    EXPECT_EQ(system.getDrawData(&owner, false), nullptr);
    // Deleted through the draw system, or left for it.
    system.getDrawData(&owner, true);
    system.deleteDrawData(&owner);
    // The second call finds no entry for the owner and has no effect.
    system.deleteDrawData(&owner);
    EXPECT_EQ(system.getDrawData(&owner, false), nullptr);
    // Left in place so that the draw system's destructor has an entry to deal with.
    system.getDrawData(&other, true);
}

TEST_F(DrawSystemTest, FramesDrawTheTargetsInOrderBetweenTheSignals)
{
    std::string log;
    struct Recorder {
        std::string& log;
        void pre() { log += "<"; }
        void post() { log += ">"; }
    } recorder{log};
    vxRTB::SignalClient client;
    drawSystem->sigPreDraw.addCallback(new vxRTB::FunctionVoidMember<Recorder>(&recorder, &Recorder::pre), client);
    drawSystem->sigPostDraw.addCallback(new vxRTB::FunctionVoidMember<Recorder>(&recorder, &Recorder::post), client);
    drawSystem->draw();
    EXPECT_EQ(log, "<>");

    vx::Reference<RenderTarget> a(new LoggingTarget("a", log)), b(new LoggingTarget("b", log)),
        c(new LoggingTarget("c", log));
    a->mClear = b->mClear = c->mClear = false;
    drawSystem->attachRenderTarget(a, false);
    drawSystem->attachRenderTarget(b, false);
    drawSystem->attachRenderTarget(c, true);
    // A target may be attached more than once. The flag puts c in front, so the list grows from a,
    // b to c, a, b and then c, a, b, a.
    drawSystem->attachRenderTarget(a, false);
    log.clear();
    drawSystem->draw();
    EXPECT_EQ(log, "<caba>");
    // Removes both entries of a, not just the first.
    drawSystem->detachRenderTarget(a);
    log.clear();
    drawSystem->draw();
    EXPECT_EQ(log, "<cb>");
}

// While the scene is prepared a frame draws nothing, so the targets keep
// their last; each step of the preparations runs every one still at work.
TEST_F(DrawSystemTest, FramesWaitForThePreparationsTheirStepsFinish)
{
    std::string log;
    drawSystem->attachRenderTarget(new LoggingTarget("a", log), false);
    int shortSteps = 0, longSteps = 0;
    // A step returns true once its work is finished, and the counter's address serves as the key.
    // This one finishes on its first step, the other on its third.
    drawSystem->setPreparation(&shortSteps, [&] { return ++shortSteps == 1; });
    drawSystem->setPreparation(&longSteps, [&] { return ++longSteps == 3; });
    EXPECT_FALSE(drawSystem->isPrepared());
    drawSystem->draw();
    EXPECT_EQ(log, "") << "no frame while preparing";

    EXPECT_FALSE(drawSystem->prepareStep());
    EXPECT_FALSE(drawSystem->prepareStep());
    EXPECT_EQ(shortSteps, 1) << "a finished preparation is not stepped again";
    drawSystem->draw();
    EXPECT_EQ(log, "");
    // Runs the steps that remain, here the third of the long preparation, instead of a single
    // round.
    drawSystem->prepare();
    EXPECT_EQ(longSteps, 3);
    EXPECT_TRUE(drawSystem->isPrepared());
    drawSystem->draw();
    EXPECT_EQ(log, "a");

    // A preparation removed, by its owner or one of the steps, is done.
    drawSystem->setPreparation(&longSteps, [&] { return false; });
    // Setting a preparation under a key used before starts it afresh. This step removes the other
    // preparation while the round is running but stays unfinished itself, so the round still
    // answers false.
    drawSystem->setPreparation(&shortSteps, [&] {
        drawSystem->removePreparation(&longSteps);
        return false;
    });
    EXPECT_FALSE(drawSystem->prepareStep());
    drawSystem->removePreparation(&shortSteps);
    EXPECT_TRUE(drawSystem->prepareStep());
}

TEST_F(DrawSystemTest, TheActiveSceneIsReplacedAndAnswered)
{
    EXPECT_EQ(drawSystem->getActiveScene(), nullptr);
    vx::Reference<Scene> scene(new SimpleScene(&device(), true));
    EXPECT_EQ(drawSystem->setActiveScene(scene), nullptr);
    EXPECT_EQ(drawSystem->getActiveScene(), scene);
    // The setter answers the scene it replaces, so clearing it returns the one set above.
    EXPECT_EQ(drawSystem->setActiveScene(nullptr), scene);
    EXPECT_EQ(drawSystem->getActiveScene(), nullptr);
}

TEST(DrawSystem, IsFoundInTheCurrentCallInfo)
{
    akRES::Loader loader(nullptr);
    DrawSystem system(loader);
    akSupport::CallInfo info;
    info.add(&system);
    akSupport::setCallInfoFunc([&info]() -> akSupport::CallInfo& { return info; });
    EXPECT_EQ(currentDrawSystem(), &system);
    akSupport::CallInfo empty;
    akSupport::setCallInfoFunc([&empty]() -> akSupport::CallInfo& { return empty; });
    EXPECT_EQ(currentDrawSystem(), nullptr);
    // The installed function refers to a local of this test, so it must be taken out before that
    // local is gone.
    akSupport::setCallInfoFunc(nullptr);
}

}  // namespace
