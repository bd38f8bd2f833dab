// The print service's scripts as the window lives them: the largest answer
// a script may give (a mesh's JSON just under 32 MiB) taken into a mesh,
// then the next script on that mesh, with the longest the main thread goes
// without turning its event loop meanwhile (the goal: never more than one
// frame, 16 ms). The runner itself needs longer than its time limit to
// take in and write out so large a mesh: the next script is stopped, after
// 3 s here, or runs out of its memory first, and only the main thread's hold
// counts.
//
// Ours runs each script in a worker: the runner's answer is read on the
// application's pool, and the mesh takes what it made at once. Beside it the
// baseline reads the same answer on the main thread, as the page did before.

#include "Zuvoroda/Client/ZuvorodaMeshScripts.h"
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"
#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "vxBenchHeld.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const Tetrahedron = R"({"v":[0,0,0, 2,0,0, 0,2,0, 0,0,2],"f":[0,1,2, 0,1,3, 0,2,3, 1,2,3]})";
// 800,000 vertices and triangles: an answer of about 30 MiB.
const char* const LargestMesh =
    "var n = 800000; this.v = new Array(3 * n); this.f = new Array(3 * n);"
    "for (var i = 0; i < 3 * n; i++) { this.v[i] = (i % 997) * 0.5; this.f[i] = (i * 7919) % n; }";
// Hands the mesh back as it came.
const char* const SameMesh = "";
const std::chrono::seconds NextScriptLimit{3};

struct Told : ZuvorodaMeshDelegate {
    void zuvorodaMeshReady(ZuvorodaMesh&) override {}
    void zuvorodaMeshError(ZuvorodaMesh&, const std::string&) override {}
    void zuvorodaMeshDidExecScript(ZuvorodaMesh&, const std::string& message) override
    {
        error = message;
        if (loop)
            loop->quit();
    }
    std::string error;
    QEventLoop* loop = nullptr;
};

// The largest answer, as the runner gives it.
const QByteArray& largestAnswer()
{
    static const QByteArray text =
        ZuvorodaScriptEngine::shared().runOnMesh(Tetrahedron, QStringLiteral("{}"), LargestMesh).text;
    return text;
}

// One run after another: `run` starts it and calls its argument once the
// mesh has taken the answer or the error, which must be one of `expected`. Each
// iteration's time is the run's; "held_ms" is the longest hold of the whole
// case.
void measure(benchmark::State& state, const std::function<void(std::function<void(const std::string&)>)>& run,
             const std::vector<std::string>& expected = {std::string()})
{
    vxBench::HeldThread held;
    double longest = 0;
    double longestWork = 0;
    for (auto _ : state) {
        QEventLoop loop;
        std::string error;
        held.start();
        QElapsedTimer clock;
        clock.start();
        run([&](const std::string& told) {
            error = told;
            loop.quit();
        });
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
        longestWork = std::max(longestWork, held.longestWork());
        if (std::find(expected.begin(), expected.end(), error) == expected.end()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = longestWork;
}

void answerOnTheMainThread(benchmark::State& state)
{
    const QByteArray& text = largestAnswer();
    state.counters["answer_MiB"] = text.size() / 1048576.0;
    measure(state, [&](std::function<void(const std::string&)> taken) {
        QTimer::singleShot(0, [&text, taken] {
            ZuvorodaMesh mesh;
            std::string reason;
            taken(mesh.fromJSON(std::string_view(text.constData(), std::size_t(text.size())), &reason)
                      ? std::string()
                      : reason);
        });
    });
}

// Runs `script` in a worker on `mesh`, reporting through `taken`.
void runInAWorker(ZuvorodaMesh& mesh, Told& told, const char* script, std::function<void(const std::string&)> taken)
{
    QEventLoop loop;
    told.loop = &loop;
    ZuvorodaMeshScripts::exec_js_async(mesh, QString::fromLatin1(script));
    loop.exec();
    told.loop = nullptr;
    taken(told.error);
}

void answerInAWorker(benchmark::State& state)
{
    measure(state, [&](std::function<void(const std::string&)> taken) {
        QTimer::singleShot(0, [taken] {
            vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh);
            mesh->fromJSON(Tetrahedron);
            Told told;
            mesh->setDelegate(&told);
            runInAWorker(*mesh, told, LargestMesh, taken);
        });
    });
}

void nextScriptInAWorker(benchmark::State& state)
{
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh);
    const QByteArray& text = largestAnswer();
    mesh->fromJSON(std::string_view(text.constData(), std::size_t(text.size())));
    Told told;
    mesh->setDelegate(&told);
    ZuvorodaScriptEngine::shared().setTimeLimit(NextScriptLimit);
    measure(
        state,
        [&](std::function<void(const std::string&)> taken) {
            QTimer::singleShot(0, [&, taken] { runInAWorker(*mesh, told, SameMesh, taken); });
        },
        {zuvorodaStoppedError(NextScriptLimit).toStdString(), "Error: the script ran out of memory"});
    ZuvorodaScriptEngine::shared().setTimeLimit(ZuvorodaScriptSandbox::defaultTimeLimit);
}

}  // namespace

int main(int argc, char** argv)
{
    // The script library and the runner are found beside the program.
    QCoreApplication application(argc, argv);
    // The page and its folder are made once, before any run.
    ZuvorodaScriptEngine::shared();
    zuvorodaScriptFolder();
    vxBench::registerTimed("answer/main_thread", answerOnTheMainThread)->UseManualTime();
    // A run takes seconds in the runner: one a repetition.
    using Case = void (*)(benchmark::State&);
    for (const auto& [name, run] : {std::pair<const char*, Case>{"answer/worker", answerInAWorker},
                                    std::pair<const char*, Case>{"next_script/worker", nextScriptInAWorker}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nlargest script answer, %.1f MiB (medians)    to the mesh   main thread held   of its own work\n",
                largestAnswer().size() / 1048576.0);
    for (const auto& [label, name] : {std::pair{"read on the main thread (before)", "answer/main_thread"},
                                      std::pair{"read in the background, with the run", "answer/worker"},
                                      std::pair{"next script on that mesh, cut short", "next_script/worker"}})
        std::printf("%-44s %9.1f ms %14.1f ms %14.1f ms\n", label, reporter.time(name) * 1e3, reporter.held(name),
                    reporter.counter(name, "work_ms"));
    std::printf("goal: held at most 16 ms (on a machine with a core to spare)\n");
    vxBench::printRatio("main thread held, background / main thread", reporter.held("answer/worker"),
                        reporter.held("answer/main_thread"));
    benchmark::Shutdown();
    return 0;
}
