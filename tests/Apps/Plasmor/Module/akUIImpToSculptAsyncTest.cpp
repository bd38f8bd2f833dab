// The bake through its asynchronous operation, as the main screen drives it:
// the named call inside an interaction, started, followed, then finalized
// inside the interaction's end.

#include "Apps/Plasmor/Module/ui/akUIImpToSculptAsync.h"
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"
#include "akAppModuleTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using akSupport::Context;

/// What the screens see of an operation: its progress values (sent on the
/// worker's thread) and whether its work has ended.
class Watcher {
public:
    explicit Watcher(akUI::AsyncOperation& operation)
    {
        operation.progress()->getSigUpdate().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, Watcher>(this, &Watcher::onUpdate), mClient);
        operation.sigAsyncCompletion.addCallback(
            new vxRTB::FunctionArgMember<akUI::AsyncOperation*, Watcher>(this, &Watcher::onDone), mClient);
    }
    std::vector<double> values()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mValues;
    }
    double last()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mValues.empty() ? 0 : mValues.back();
    }
    void waitUntil(double value)
    {
        while (!done && last() < value)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void waitDone()
    {
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> done{false};

private:
    void onUpdate(vxUtil::Progress& progress)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues.push_back(progress.get());
    }
    void onDone(akUI::AsyncOperation*) { done = true; }

    std::mutex mMutex;
    std::vector<double> mValues;
    vxRTB::SignalClient mClient;
};

// The kept mesh's textures are prepared on the GL context.
class ImpToSculptAsyncTest : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        host.call("initializeWithStartingSkeleton");
    }

    /// The operation made by the named call, held as the screens hold it:
    /// the temporary keys let go at the end of the interaction's first call.
    vx::Reference<akUI::AsyncOperation> make()
    {
        Context interaction(host.app.get(), Context::InteractionStart);
        const akDYD::ArgRef name = host.call("ImpToSculptAsync");
        return host.app->getTemporaryKeys()->findOperation(akPLST::asString(name->item())->value());
    }
    /// finalize() inside the interaction's end: [kept, minutes].
    std::pair<bool, double> finalize(akUI::AsyncOperation& operation)
    {
        Context end(host.app.get(), Context::InteractionEnd);
        const vx::Reference<const akPLST::Array> result = akPLST::asArray(operation.finalize());
        EXPECT_EQ(result->size(), 2);
        return {akPLST::asBool(result->objectAt(0))->value(), akPLST::asDouble(result->objectAt(1))->value()};
    }
    akDMD::ImpTessellation* tessellation() const { return host.find<akDMD::ImpTessellation>(); }
    /// Whether an outermost call that changes something draws.
    bool draws()
    {
        return host.redrawsDuring([this] { Context step(host.app.get(), Context::Transient); }) > 0;
    }

    apptest::AppHost host;
};

/// Charts, vertex positions and triangles, exactly.
void expectSameMesh(const akSCP::Mesh& a, const akSCP::Mesh& b)
{
    ASSERT_EQ(a.mNumCharts, b.mNumCharts);
    for (int c = 0; c < a.mNumCharts; ++c) {
        const akSCP::Chart& x = *a.mCharts[c];
        const akSCP::Chart& y = *b.mCharts[c];
        ASSERT_EQ(x.mNumVertices, y.mNumVertices) << c;
        ASSERT_EQ(x.mTriangles.size(), y.mTriangles.size()) << c;
        for (int v = 0; v < x.mNumVertices; ++v)
            ASSERT_TRUE(x.mVertexData[v].mX == y.mVertexData[v].mX && x.mVertexData[v].mY == y.mVertexData[v].mY &&
                        x.mVertexData[v].mZ == y.mVertexData[v].mZ)
                << c << ": " << v;
        for (int t = 0; t < x.mTriangles.size(); ++t)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(x.mTriangles[t].mV[k], y.mTriangles[t].mV[k]) << c << ": " << t;
    }
}

// The worker reads nothing of the document: the bake copies the skeleton
// as it is made, so that the document's lock stays free while the body is
// built, and a main-thread edit made meanwhile neither waits nor reaches the
// result; the main thread enters the engine while the charts are being
// built too. The worker never opens a call of its own.
TEST_F(ImpToSculptAsyncTest, TheBakeMatchesTheBackgroundStepAndKeepsTheMainThreadFree)
{
    akTXN::Manager reference;
    reference.enable(false);
    akDMA::ImpToSculptMesh direct;
    vxUtil::Progress progress;
    ASSERT_TRUE(direct.run(*vxOS::AppOutput::getInstance(), *host.find<akDMD::Skeleton>(), progress));
    const vx::Reference<akSCP::Mesh> expected = direct.takeMesh(reference);

    std::atomic<int> workerCalls{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    struct CallWatch {
        std::atomic<int>* calls;
        std::thread::id main;
        void onCall(akSupport::CallInfo&)
        {
            if (std::this_thread::get_id() != main)
                ++*calls;
        }
    } callWatch{&workerCalls, mainThread};
    vxRTB::SignalClient client;
    host.document()->getCallStack()->sigCallInfoCreated.addCallback(
        new vxRTB::FunctionArgMember<akSupport::CallInfo&, CallWatch>(&callWatch, &CallWatch::onCall), client);

    // The bake's thread waits in the body's second stage until the edit is made.
    std::promise<void> inBody, edited;
    akUI::setImpToSculptStageHook([&, held = false](const char* stage) mutable {
        if (held || std::string(stage) != "Spraying Bio-gel")
            return;
        held = true;
        inBody.set_value();
        edited.get_future().wait();
    });
    const int objects = int(host.model()->getObjects().size());
    vx::Reference<akUI::AsyncOperation> bake = make();
    akUI::setImpToSculptStageHook({});
    ASSERT_TRUE(bake);
    Watcher watcher(*bake);
    bake->start();
    EXPECT_FALSE(draws());

    inBody.get_future().wait();
    vxThread::Mutex& lock = host.document()->getCallStack()->access().mutex();
    const bool free = lock.tryLock();
    if (free)
        lock.unlock();
    else
        edited.set_value();
    ASSERT_TRUE(free) << "the body holds the document's lock";
    {
        Context edit(host.app.get(), Context::Momentary);
        akDMD::Skeleton* skeleton = host.find<akDMD::Skeleton>();
        vx::vector<akDMD::Skeleton::Vertex*> vertices;
        skeleton->vertices(vertices);
        akDMD::SkeletonMod modification(skeleton, true);
        skeleton->setPosition(vertices.back(), skeleton->position(vertices.back()) + vxLinear::Vector(0, 0, 3));
        modification.send();
    }
    edited.set_value();
    watcher.waitUntil(0.4);
    bool enteredWhileCharting;
    {
        Context look(host.app.get(), Context::Const);
        enteredWhileCharting = !watcher.done;
    }
    EXPECT_TRUE(enteredWhileCharting) << "the charts hold no lock";
    watcher.waitDone();
    EXPECT_EQ(workerCalls, 0) << "the worker opened an engine call";

    const auto [kept, minutes] = finalize(*bake);
    EXPECT_TRUE(kept);
    EXPECT_GT(minutes, 0);
    const std::vector<double> values = watcher.values();
    ASSERT_FALSE(values.empty());
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(values[i - 1], values[i] + 1e-12) << i;
    EXPECT_DOUBLE_EQ(bake->progress()->get(), 1.0);
    EXPECT_TRUE(draws());

    EXPECT_EQ(int(host.model()->getObjects().size()), objects + 1);
    EXPECT_TRUE(tessellation()->isSupressed());
    const akDMD::SculptMesh* sculpt = host.find<akDMD::SculptMesh>();
    ASSERT_TRUE(sculpt && sculpt->mesh());
    expectSameMesh(*sculpt->mesh(), *expected);

    // Finalizing again answers the same and adds nothing; a late cancel
    // changes nothing.
    EXPECT_EQ(akPLST::asArray(bake->finalize())->size(), 2);
    bake->cancelAndFinalizeSync();
    EXPECT_FALSE(bake->progress()->cancelled());
    EXPECT_EQ(host.count<akDMD::SculptMesh>(), 1);

    // A new starting skeleton drops the sculpt mesh.
    host.call("initializeWithStartingSkeleton");
    EXPECT_EQ(host.count<akDMD::SculptMesh>(), 0);
    EXPECT_EQ(host.count<akDMD::Skeleton>(), 1);
}

TEST_F(ImpToSculptAsyncTest, ACancelledBakeLeavesTheDocumentAsItWas)
{
    const int objects = int(host.model()->getObjects().size());
    struct Case {
        const char* name;
        bool start;
        bool finalizeFirst;
    };
    for (const Case& c :
         {Case{"cancelled while it runs", true, false}, Case{"cancelled before it starts", false, false},
          Case{"finalized, then cancelled", false, true}}) {
        vx::Reference<akUI::AsyncOperation> bake = make();
        Watcher watcher(*bake);
        if (c.start) {
            bake->start();
            watcher.waitUntil(0.01);
        }
        std::pair<bool, double> first, second;
        if (c.finalizeFirst) {
            bake->progress()->cancel();
            first = finalize(*bake);
            bake->cancelAndFinalizeSync();
            bake->cancelAndFinalizeSync();
            second = finalize(*bake);
        } else {
            bake->cancelAndFinalizeSync();
            bake->cancelAndFinalizeSync();
            first = finalize(*bake);
            second = finalize(*bake);
        }
        EXPECT_FALSE(first.first) << c.name;
        EXPECT_EQ(first, second) << c.name;
        EXPECT_EQ(int(host.model()->getObjects().size()), objects) << c.name;
        EXPECT_FALSE(tessellation()->isSupressed()) << c.name;
        EXPECT_TRUE(draws()) << c.name;
    }
    EXPECT_FALSE(akUI::Application::runningAsyncOperation());
}

// A cancel takes effect whichever stage it comes in: each caption's stage,
// cancelled on the worker as the stage begins, the time between the
// worker's end and the main thread's steps, and the steps themselves, once
// the sculpt object has joined the document.
TEST_F(ImpToSculptAsyncTest, ACancelAtAnyStageOfTheBakeTakesEffect)
{
    const int objects = int(host.model()->getObjects().size());
    const int entries = host.document()->undoManager()->getQueue().size();
    struct CancelAt {
        std::string caption;
        vxUtil::Progress* progress;
        std::atomic<bool> reached{false};
        void onCaption(vxUtil::Progress& root)
        {
            if (!reached && caption == root.getCaption()) {
                reached = true;
                progress->cancel();
            }
        }
    };
    for (const char* stage : {"Preheating Oven", "Spraying Bio-gel", "Baking Vexling", "Applying Primer Paint",
                              "Cooling Down", "after the work", "during the steps"}) {
        SCOPED_TRACE(stage);
        vx::Reference<akUI::AsyncOperation> bake = make();
        Watcher watcher(*bake);
        CancelAt cancel{stage, bake->progress()};
        vxRTB::SignalClient client;
        bake->progress()->getSigCaption().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, CancelAt>(&cancel, &CancelAt::onCaption), client);
        bake->start();
        watcher.waitDone();
        const bool onTheMainThread = std::string(stage) == "after the work" || std::string(stage) == "during the steps";
        if (std::string(stage) == "during the steps") {
            for (int step = 0; step < 2; ++step) {
                Context perform(host.app.get(), Context::InteractionPerform);
                ASSERT_FALSE(bake->finishStep());
            }
            ASSERT_EQ(host.count<akDMD::SculptMesh>(), 1) << "the steps have not joined the document";
        }
        if (!cancel.reached) {
            EXPECT_TRUE(onTheMainThread) << "the stage never came";
            bake->progress()->cancel();
        }
        EXPECT_FALSE(finalize(*bake).first);
        EXPECT_EQ(int(host.model()->getObjects().size()), objects);
        EXPECT_FALSE(tessellation()->isSupressed());
        EXPECT_EQ(host.document()->undoManager()->getQueue().size(), entries) << "nothing to undo";
    }
}

}  // namespace
