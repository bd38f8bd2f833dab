// The print service's scripts as the window lives them: the largest answer
// a script may give (a mesh at a script's limits, every number written at
// its longest) taken into a mesh, the next script on that mesh, and an
// answer past the cap, with the longest the main thread goes without turning
// its event loop meanwhile (the goal: never more than one frame, 16 ms) and
// the most memory held beyond what the program held before.
//
// Ours runs each script in a worker: the runner's answer is read on the
// application's pool, and the mesh takes what it made at once. Beside it the
// baseline reads the same answer on the main thread with the same reader.

#include "Zuvoroda/Client/ZuvorodaMeshScripts.h"
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"
#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "vxBenchHeld.h"
#include "vxBenchPeakMemory.h"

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
// As many vertices and triangles as a script's mesh may hold, each
// coordinate of 17 digits and an exponent of three.
const char* const LargestMesh =
    "var n = 262144; this.v = new Array(3 * n); this.f = new Array(3 * n);"
    "for (var i = 0; i < 3 * n; i++) {"
    "  this.v[i] = -1.2345678901234567e-300 * (1 + (i % 997) / 7919); this.f[i] = (i * 7919) % n; }";
// Hands the mesh back as it came.
const char* const SameMesh = "";
// Far more than a mesh's answer may be.
const char* const PastTheCap = "this.toJSON = function() { return 'x'.repeat(80000000); };";
const std::chrono::seconds NextScriptLimit{3};
// The runner's own time is not what is measured: on a busy machine it needs
// longer than a script may take to make the largest answers.
const std::chrono::seconds MakingLimit{60};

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
    vxBench::PeakMemory memory;
    double longest = 0;
    double longestWork = 0;
    double peak = 0;
    for (auto _ : state) {
        QEventLoop loop;
        std::string error;
        memory.start();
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
        peak = std::max(peak, memory.peak());
        if (std::find(expected.begin(), expected.end(), error) == expected.end()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = longestWork;
    state.counters["peak_MiB"] = peak;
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

void pastTheCapInAWorker(benchmark::State& state)
{
    measure(
        state,
        [&](std::function<void(const std::string&)> taken) {
            QTimer::singleShot(0, [taken] {
                vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh);
                mesh->fromJSON(Tetrahedron);
                Told told;
                mesh->setDelegate(&told);
                runInAWorker(*mesh, told, PastTheCap, taken);
            });
        },
        {"Error: the script's answer is larger than 32 MiB"});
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
        {std::string(), zuvorodaStoppedError(NextScriptLimit).toStdString(), "Error: the script ran out of memory"});
    ZuvorodaScriptEngine::shared().setTimeLimit(MakingLimit);
}

}  // namespace

int main(int argc, char** argv)
{
    // The script library and the runner are found beside the program.
    QCoreApplication application(argc, argv);
    // The page and its folder are made once, before any run.
    ZuvorodaScriptEngine::shared().setTimeLimit(MakingLimit);
    zuvorodaScriptFolder();
    vxBench::registerTimed("answer/main_thread", answerOnTheMainThread)->UseManualTime();
    // A run takes seconds in the runner: one a repetition.
    using Case = void (*)(benchmark::State&);
    for (const auto& [name, run] : {std::pair<const char*, Case>{"answer/worker", answerInAWorker},
                                    std::pair<const char*, Case>{"next_script/worker", nextScriptInAWorker},
                                    std::pair<const char*, Case>{"past_cap/worker", pastTheCapInAWorker}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nlargest script answer, %.1f MiB (medians)    to the mesh   main thread held   of its own work   "
                "peak memory\n",
                largestAnswer().size() / 1048576.0);
    for (const auto& [label, name] : {std::pair{"read on the main thread (baseline)", "answer/main_thread"},
                                      std::pair{"read in the background, with the run", "answer/worker"},
                                      std::pair{"next script on that mesh", "next_script/worker"},
                                      std::pair{"an answer of 80 MB, refused at the cap", "past_cap/worker"}})
        std::printf("%-44s %9.1f ms %14.1f ms %14.1f ms %12.1f MiB\n", label, reporter.time(name) * 1e3,
                    reporter.held(name), reporter.counter(name, "work_ms"), reporter.counter(name, "peak_MiB"));
    std::printf("goal: held at most 16 ms (on a machine with a core to spare)\n");
    vxBench::printRatio("main thread held, background / main thread", reporter.held("answer/worker"),
                        reporter.held("answer/main_thread"));
    benchmark::Shutdown();
    return 0;
}
