// The bake's start and end as the window's thread lives them, through the
// program's own paths: the press makes "ImpToSculptAsync" in an interaction
// (akTemporaryObjects::callForAsyncOperation) and starts it through the
// screens' operation object (akAsyncOperation), whose completion finalizes
// it in the interaction's end, as the workspace does; the engine draws
// headless (EGL, Mesa's software rasteriser) whenever a frame is wanted and
// the window paints, and the window waits for the frame to be drawn, as it
// does when it shows the workspace's view. The window paints at 60
// frames a second from the press, its first paint the box's first frame.
//
// Measured, medians of five runs of a bake of the starting figure, each
// from the skeleton put back (untimed):
// - feedback_ms: from the press until the window's first paint after it has
//   ended, the box's first frame (with the view's frame, if one is drawn);
// - start_held_ms, start_work_ms: the longest the window's thread goes
//   without turning its event loop from the press until the bake's thread
//   has done its work, and the most processor time that thread itself spent
//   in one such stretch (the rest of a stretch is waiting);
// - end_held_ms, end_work_ms: the same from there until the first frame of
//   the baked figure has been drawn;
// - frame_ms: that first frame alone, which both sides draw alike.
//
// Beside it, the bake as the code did it before, rebuilt here from the same
// pieces: its thread took the document's lock while it built the body from
// the skeleton itself, so that the view's frame the press asked for waited
// for it; its end joined the document and prepared all the mesh's textures
// in the one call that finalized it.

#include "Apps/Plasmor/Module/ui/akUIImpToSculptAsync.h"
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/OS/vxOSClock.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/akDMGPrepareTextures.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akTemporaryObjects.h"
#include "Framework/Platform/Bridge/akTimers.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/startup/akUIStartup.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "akUIBenchFactory.h"
#include "vxBenchGL.h"
#include "vxBenchHeld.h"

#include <GLES2/gl2.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

akDMD::Skeleton* skeletonOf(const akDMD::Document& document)
{
    for (const akDMD::Object* object : document.getObjects())
        if (auto* skeleton = object->findAttribute<akDMD::Skeleton>())
            return skeleton;
    return nullptr;
}

/// The bake as the code did it before.
class BakeBefore : public akUI::AsyncOperation {
public:
    BakeBefore(akUI::Document& document, std::atomic<double>& worked, Clock::time_point pressed)
        : mDocument(document), mWorked(worked), mPressed(pressed)
    {
    }
    ~BakeBefore() override { stopWork(); }

protected:
    void onThreadFunc() override
    {
        vxOS::AppOutput& output = *vxOS::AppOutput::getInstance();
        vxThread::Mutex& lock = mDocument.getCallStack()->access().mutex();
        while (!lock.tryLock())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mBake.body(output, *skeletonOf(*mDocument.model()), *progress());
        lock.unlock();
        mBake.charts(output, *progress());
        mWorked = secondsSince(mPressed);
    }
    akPLST::ItemRef onFinalize() override
    {
        akDMD::Document* model = mDocument.model();
        akDMD::Skeleton* skeleton = skeletonOf(*model);
        vx::Reference<akSCP::Mesh> mesh = mBake.takeMesh(akSupport::ci().get<akDMD::TxnManager>()->get());
        if (!mesh || !skeleton)
            return new akPLST::Bool(false);
        auto* tessellation = skeleton->owner()->findAttribute<akDMD::ImpTessellation>();
        akDMD::TypedMod<akDMD::ImpTessellation> modification(tessellation);
        tessellation->setSupress(true);
        modification.send();
        if (akDMG::ObjectDraw* draw = akSupport::ci().get<akDMG::DocumentDraw>()->getDraw(skeleton->owner()))
            draw->setModified();
        akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(std::move(mesh));
        model->addObject(sculpt->owner());
        akSupport::ci().get<akGR::DrawSystem>()->initialize();
        akDMG::prepareTextures(sculpt);
        return new akPLST::Bool(true);
    }

private:
    akUI::Document& mDocument;
    std::atomic<double>& mWorked;
    Clock::time_point mPressed;
    akDMA::ImpToSculptMesh mBake;
};

/// The stretches the window's thread went without turning its event loop:
/// a timer of 1 ms on it notes each, with when it ended, its length and the
/// processor time the thread spent in it.
class Stretches {
public:
    struct Stretch {
        double end, held, work;
    };
    Stretches()
    {
        mTicker.setTimerType(Qt::PreciseTimer);
        mTicker.setInterval(1);
        QObject::connect(&mTicker, &QTimer::timeout, [this] { tick(); });
    }
    void start(Clock::time_point origin)
    {
        mOrigin = origin;
        mStretches.clear();
        mLast = secondsSince(mOrigin);
        mLastWork = threadSeconds();
        mTicker.start();
    }
    void stop()
    {
        tick();
        mTicker.stop();
    }
    /// The longest of those that ended within (from, to], and its work.
    Stretch longest(double from, double to) const
    {
        Stretch found{0, 0, 0};
        for (const Stretch& s : mStretches)
            if (s.end > from && s.end <= to) {
                found.held = std::max(found.held, s.held);
                found.work = std::max(found.work, s.work);
            }
        return found;
    }

private:
    static double threadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + now.tv_nsec / 1e9;
    }
    void tick()
    {
        const double now = secondsSince(mOrigin);
        const double work = threadSeconds();
        mStretches.push_back({now, now - mLast, work - mLastWork});
        mLast = now;
        mLastWork = work;
    }
    QTimer mTicker;
    Clock::time_point mOrigin;
    double mLast = 0;
    double mLastWork = 0;
    std::vector<Stretch> mStretches;
};

void startModules()
{
    akUI::initialize();
}

// The view's size in pixels.
constexpr int kWidth = 768;
constexpr int kHeight = 1024;

/// The workspace's engine, the document on the starting skeleton, and its
/// view, which draws a frame at a paint of the window when the engine has
/// asked for one.
struct Workspace {
    akImageIO imageIO;
    akBench::NoPlatformServices factory;
    akTimers* timers = new akTimers(vxOS::Clock::monotonic());
    akUI::Application app{&imageIO, &factory, timers, akUI::PlatformQt, vxOS::sysInfo(), &startModules};
    vxRTB::SignalClient client;
    vxBench::ColourDepthTarget view{kWidth, kHeight};
    bool frameWanted = false;
    int frames = 0;
    double lastFrame = 0;

    Workspace()
    {
        timers->setApplication(app);
        app.newDocument();
        akSetPlatformApplication(&app);
        app.getCurrentDocument()->sigRedraw.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, Workspace>(this, &Workspace::onRedraw), client);
        {
            akContext size(akContext::Momentary);
            app.getCurrentDocument()->resizeViewport(kWidth, kHeight);
            akDynamicDispatch::callFunction(QStringLiteral("initializeWithStartingSkeleton"));
        }
        // The figure framed, as the workspace shows it.
        akSupport::Context frame(&app, akSupport::Context::Transient);
        vxGeom::Camera& camera = app.getCurrentDocument()->model()->camera()->modifyCameraDirectly();
        camera.setWorldToEye(akUI::computeRecomposition(false));
        camera.update();
    }
    void onRedraw(akUI::Document*) { frameWanted = true; }
    void paint()
    {
        if (!frameWanted)
            return;
        frameWanted = false;
        const Clock::time_point start = Clock::now();
        view.bind();
        app.getCurrentDocument()->draw();
        // The window shows the view's frame from its pixels: it waits for
        // the rasteriser's threads to have drawn it.
        glFinish();
        lastFrame = secondsSince(start);
        ++frames;
    }
    /// The skeleton again, drawn, and nothing left to do.
    void reset()
    {
        {
            akContext call(akContext::Momentary);
            akDynamicDispatch::callFunction(QStringLiteral("initializeWithStartingSkeleton"));
        }
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        paint();
    }
};

Workspace* gWorkspace = nullptr;

// The window paints at 60 frames a second.
constexpr int kFrame = 16;

/// What one bake cost the window's thread, in seconds.
struct BakeCost {
    double feedback = 0;
    Stretches::Stretch start{}, end{};
    double frame = 0;
    bool ended = false;
};

/// One bake from the press until the baked figure's first frame; `before`
/// runs the bake as the code did it before.
BakeCost bakeOnce(Workspace& w, bool before)
{
    BakeCost cost;
    std::atomic<double> worked{0};
    double ended = 0;
    int framesAtEnd = -1;
    const Clock::time_point pressed = Clock::now();
    akUI::setImpToSculptStageHook([&](const char* stage) {
        if (!*stage)
            worked = secondsSince(pressed);
    });
    Stretches stretches;
    stretches.start(pressed);
    QEventLoop loop;
    QTimer paints;
    QObject::connect(&paints, &QTimer::timeout, [&] {
        w.paint();
        if (framesAtEnd >= 0 && w.frames > framesAtEnd)
            loop.quit();
    });

    // The press.
    std::shared_ptr<akAsyncOperation> operation;
    if (before) {
        vx::Reference<BakeBefore> made;
        {
            akContext interaction(akContext::InteractionStart);
            made = new BakeBefore(*w.app.getCurrentDocument(), worked, pressed);
        }
        operation = akAsyncOperation::create(made);
    } else {
        operation = akTemporaryObjects::callForAsyncOperation(akContext::InteractionStart,
                                                              QStringLiteral("ImpToSculptAsync"), {});
    }
    operation->startWithFinalizer([&] {
        akContext interactionEnd(akContext::InteractionEnd);
        operation->finalizeOp();
        ended = secondsSince(pressed);
        framesAtEnd = w.frames;
    });
    QTimer::singleShot(kFrame, [&] {
        w.paint();
        cost.feedback = secondsSince(pressed);
        paints.start(kFrame);
    });
    loop.exec();
    stretches.stop();
    akUI::setImpToSculptStageHook({});
    cost.start = stretches.longest(0, worked);
    cost.end = stretches.longest(worked, secondsSince(pressed));
    cost.frame = w.lastFrame;
    cost.ended = ended > worked;
    return cost;
}

void bake(benchmark::State& state, bool before)
{
    Workspace& w = *gWorkspace;
    BakeCost cost;
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
        const Clock::time_point pressed = Clock::now();
        cost = bakeOnce(w, before);
        state.SetIterationTime(secondsSince(pressed));
        if (!cost.ended)
            state.SkipWithError("the bake did not end after its work");
    }
    state.counters["feedback_ms"] = 1e3 * cost.feedback;
    state.counters["start_held_ms"] = 1e3 * cost.start.held;
    state.counters["start_work_ms"] = 1e3 * cost.start.work;
    state.counters["end_held_ms"] = 1e3 * cost.end.held;
    state.counters["end_work_ms"] = 1e3 * cost.end.work;
    state.counters["frame_ms"] = 1e3 * cost.frame;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The debug registry points stream 0 at standard output when it is first
    // made: make it before muting the bake's timing lines.
    akSupport::Debug::getInstance();
    (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("/dev/null", vxString::UTF8), false);
    if (!vxBench::makeGLContext())
        return 1;
    Workspace workspace;
    gWorkspace = &workspace;
    // The session's first bake makes the rasteriser's shader programs, once:
    // its end is told apart.
    workspace.reset();
    const BakeCost first = bakeOnce(workspace, false);
    for (const auto& [name, before] : {std::pair{"bake/ours", false}, std::pair{"bake/before", true}})
        benchmark::RegisterBenchmark(name, [before = before](benchmark::State& state) { bake(state, before); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmedians, ms          feedback  start held (own)  end held (own)  first frame\n");
    for (const char* name : {"bake/ours", "bake/before"})
        std::printf("%-20s %8.1f %11.1f (%5.1f) %9.1f (%5.1f) %12.1f\n", name,
                    reporter.counter(name, "feedback_ms"), reporter.counter(name, "start_held_ms"),
                    reporter.counter(name, "start_work_ms"), reporter.counter(name, "end_held_ms"),
                    reporter.counter(name, "end_work_ms"), reporter.counter(name, "frame_ms"));
    std::printf("the session's first bake (ours): end held %.1f ms (own %.1f), its first frame %.1f ms\n",
                1e3 * first.end.held, 1e3 * first.end.work, 1e3 * first.frame);
    gWorkspace = nullptr;
    akSetPlatformApplication(nullptr);
    benchmark::Shutdown();
    return 0;
}
