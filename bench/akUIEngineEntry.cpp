// The cost of one entry into the engine: a named call of an empty function
// through the application's table, which opens a context in the function's
// mode on the application, makes the call information, runs the call
// stack's operation (transaction, update) and closes it all again; beside a
// plain call of the same empty function through std::function. After the
// run a table gives each mode's time per entry and its ratio to the plain
// call.

#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "akUIBenchFactory.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using akSupport::Context;

int s_calls = 0;
void emptyFunction()
{
    benchmark::ClobberMemory();
    ++s_calls;
}

const Context::Mode kModes[] = {Context::Momentary,       Context::Transient, Context::Const,
                                Context::ConstWithRedraw, Context::NoTxn,     Context::InteractionPerform,
                                Context::Undecided,       Context::AppOnly};

// One engine with a document, and the empty function filed once per mode.
struct Engine {
    Engine()
    {
        app = std::make_unique<akUI::Application>(&imageIO, &factory, new akEV::VirtualTimers, akUI::PlatformQt);
        app->newDocument();
        for (Context::Mode mode : kModes)
            app->functionTable()->add(
                akUI::Function(akDYD::makeFunction(Context::kModeNames[mode], &emptyFunction), mode));
    }
    akImageIO imageIO;
    akBench::NoPlatformServices factory;
    std::unique_ptr<akUI::Application> app;
};

Engine& engine()
{
    static Engine e;
    return e;
}

void engineEntry(benchmark::State& state)
{
    Engine& e = engine();
    const vxString::CString name(Context::kModeNames[state.range(0)]);
    const akDYD::Args none;
    for (auto _ : state)
        benchmark::DoNotOptimize(e.app->functionTable()->call(e.app.get(), name, none));
}

void plainCall(benchmark::State& state)
{
    std::function<void()> function = &emptyFunction;
    for (auto _ : state) {
        benchmark::DoNotOptimize(function);
        function();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (Context::Mode mode : kModes)
        benchmark::RegisterBenchmark("engineEntry", engineEntry)->Arg(mode)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plainCall", plainCall)->Unit(benchmark::kMicrosecond);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.time("plainCall");
    std::printf("\nengine entry per mode: microseconds, and ratio to a plain call (real time)\n");
    for (Context::Mode mode : kModes) {
        const double entry = reporter.time("engineEntry/" + std::to_string(int(mode)));
        if (entry > 0)
            std::printf("%-20s %8.3f us\n", Context::kModeNames[mode], entry * 1e6);
        vxBench::printRatio(std::string("  / plain call"), entry, plain);
    }
    benchmark::Shutdown();
    engine().app.reset();
    return 0;
}
