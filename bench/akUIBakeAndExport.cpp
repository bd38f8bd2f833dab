// The bake and the export through the operations the screens drive, beside
// the work they wrap called directly.
//
// Bake: the starting figure's body charted into a sculpt mesh. Ours is the
// whole operation as the main screen runs it: "ImpToSculptAsync" in an
// interaction, started on its own thread, finalized in the interaction's end
// (the sculpt object joins the document, its textures are prepared, the
// document updates). The baseline is the background step, akDMA::
// ImpToSculptMesh, on the calling thread, its mesh handed to a manager that
// records nothing. Each iteration bakes once; before it the figure is put
// back (not timed). The application's worker pool serves both.
//
// Export: the baked sculpt mesh as a zip of OBJ, MTL and PNG under $TMPDIR.
// Ours is "sculptExportObjAsync" made, started and finalized; the baseline
// is akDMA::sculptObjExportZip called directly on the same mesh.
//
// After the run a line gives ours over the baseline from the medians.
// Goal: at most 1.05 for each. Needs a GL context (the textures).

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/startup/akUIStartup.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/ui/akUISculptExportObjAsync.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "akBenchServices.h"
#include "akUIBenchFactory.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using akSupport::Context;

struct Engine {
    Engine()
    {
        app = std::make_unique<akUI::Application>(&imageIO, &factory, new akEV::VirtualTimers, akUI::PlatformQt,
                                                  vxOS::sysInfo(), &akUI::initialize);
        app->newDocument();
        call("initializeWithStartingSkeleton");
    }
    akDYD::ArgRef call(const char* name, akDYD::Args args = {})
    {
        return app->functionTable()->call(app.get(), name, args);
    }
    template <class T>
    T* find() const
    {
        for (const akDMD::Object* object : app->getCurrentDocument()->model()->getObjects())
            if (T* found = object->findAttribute<T>())
                return found;
        return nullptr;
    }
    /// Runs the operation the named call makes, as the screens run it.
    akPLST::ItemRef runOperation(Context::Mode callMode, Context::Mode finalizeMode, const char* name,
                                 akDYD::Args args = {})
    {
        vx::Reference<akUI::AsyncOperation> operation;
        {
            Context around(app.get(), callMode);
            const akDYD::ArgRef key = call(name, args);
            operation = app->getTemporaryKeys()->findOperation(akPLST::asString(key->item())->value());
        }
        // The screens finalize in the completion block, once the work is done.
        Completion completion;
        vxRTB::SignalClient client;
        operation->sigAsyncCompletion.addCallback(
            new vxRTB::FunctionArgMember<akUI::AsyncOperation*, Completion>(&completion, &Completion::onDone), client);
        const auto started = std::chrono::steady_clock::now();
        operation->start();
        while (!completion.done)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto worked = std::chrono::steady_clock::now();
        akPLST::ItemRef result;
        {
            Context end(app.get(), finalizeMode);
            result = operation->finalize();
        }
        workSeconds += std::chrono::duration<double>(worked - started).count();
        finalizeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - worked).count();
        return result;
    }
    struct Completion {
        std::atomic<bool> done{false};
        void onDone(akUI::AsyncOperation*) { done = true; }
    };

    akImageIO imageIO;
    akBench::NoPlatformServices factory;
    std::unique_ptr<akUI::Application> app;
    // Of the operations run, from the start to the completion and from there
    // to the end of the call that finalized (the document's update with it).
    double workSeconds = 0;
    double finalizeSeconds = 0;
};

Engine* gEngine = nullptr;

/// The operations' two halves as counters, in milliseconds per iteration.
void countHalves(benchmark::State& state)
{
    state.counters["work ms"] = benchmark::Counter(1e3 * gEngine->workSeconds, benchmark::Counter::kAvgIterations);
    state.counters["finalize ms"] =
        benchmark::Counter(1e3 * gEngine->finalizeSeconds, benchmark::Counter::kAvgIterations);
}

std::string outputPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

void bakeTool(benchmark::State& state)
{
    gEngine->workSeconds = gEngine->finalizeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gEngine->call("initializeWithStartingSkeleton");
        state.ResumeTiming();
        const akPLST::ItemRef result =
            gEngine->runOperation(Context::InteractionStart, Context::InteractionEnd, "ImpToSculptAsync");
        if (!akPLST::asBool(akPLST::asArray(result)->objectAt(0))->value())
            state.SkipWithError("the bake kept no mesh");
    }
    countHalves(state);
}

void bakeDirect(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        gEngine->call("initializeWithStartingSkeleton");
        const akDMD::Skeleton& skeleton = *gEngine->find<akDMD::Skeleton>();
        state.ResumeTiming();
        vxUtil::Progress progress;
        akDMA::ImpToSculptMesh bake;
        bake.run(*vxOS::AppOutput::getInstance(), skeleton, progress);
        vx::Reference<akSCP::Mesh> mesh = bake.takeMesh(akBench::resultManager());
        if (!mesh)
            state.SkipWithError("the bake made no mesh");
        state.PauseTiming();
        mesh = nullptr;
        state.ResumeTiming();
    }
}

/// The figure baked through the tool, once, for the exports.
const akDMD::SculptMesh* baked()
{
    if (!gEngine->find<akDMD::SculptMesh>()) {
        gEngine->call("initializeWithStartingSkeleton");
        gEngine->runOperation(Context::InteractionStart, Context::InteractionEnd, "ImpToSculptAsync");
    }
    return gEngine->find<akDMD::SculptMesh>();
}

void exportTool(benchmark::State& state)
{
    if (!baked()) {
        state.SkipWithError("the figure did not bake");
        return;
    }
    const std::string path = outputPath("akUIBakeAndExport_tool.zip");
    akDYD::Args args{new akDYD::Arg(vxString::CString(path.c_str()))};
    gEngine->workSeconds = gEngine->finalizeSeconds = 0;
    for (auto _ : state) {
        const akPLST::ItemRef written =
            gEngine->runOperation(Context::Const, Context::InteractionEnd, "sculptExportObjAsync", args);
        if (!akPLST::asBool(written)->value())
            state.SkipWithError("the export failed");
    }
    countHalves(state);
    std::remove(path.c_str());
}

void exportDirect(benchmark::State& state)
{
    const std::string path = outputPath("akUIBakeAndExport_direct.zip");
    const akDMD::SculptMesh* sculpt = baked();
    for (auto _ : state) {
        vxUtil::Progress progress;
        if (!akDMA::sculptObjExportZip(sculpt, L"SculptShape", vxString::IString(path.c_str(), vxString::UTF8),
                                       progress))
            state.SkipWithError("the export failed");
    }
    std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // The debug registry points stream 0 at standard output when it is first
    // made: make it before muting the bake's timing lines.
    akSupport::Debug::getInstance();
    (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("/dev/null", vxString::UTF8), false);
    if (!vxBench::makeGLContext())
        return 1;
    Engine engine;
    gEngine = &engine;
    for (auto [name, run] : {std::pair{"bake/tool", &bakeTool}, {"bake/direct", &bakeDirect}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    for (auto [name, run] : {std::pair{"export/tool", &exportTool}, {"export/direct", &exportDirect}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinWarmUpTime(0.2)
            ->MinTime(1.0);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthrough the tool / called directly (real time; goal: at most 1.05)\n");
    vxBench::printRatio("bake", reporter.time("bake/tool"), reporter.time("bake/direct"));
    vxBench::printRatio("export", reporter.time("export/tool"), reporter.time("export/direct"));
    gEngine = nullptr;
    benchmark::Shutdown();
    return 0;
}
