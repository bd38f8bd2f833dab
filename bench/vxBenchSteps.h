// The steps of a screen's benchmark, run on the event loop one after
// another, so that the main thread turns its loop between them as it does
// for a user: a step starts its work, or looks whether the work has ended,
// and answers whether it has; it is asked again at every turn until it has.
#pragma once

#include "vxBenchHeld.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace vxBench {

using Step = std::function<bool()>;

/// The program's window, which main makes after the application: screens
/// are shown in it and drawn into its backing store, as the program's are.
class Window : public QWidget {
public:
    Window()
    {
        resize(768, 1024);
        show();
        shown() = this;
    }
    ~Window() override { shown() = nullptr; }
    static Window*& shown()
    {
        static Window* window = nullptr;
        return window;
    }
};

inline QWidget& window()
{
    return *Window::shown();
}

/// `view` in the window, filling it, to be shown.
inline QWidget* inWindow(QWidget* view)
{
    view->setParent(&window());
    view->resize(window().size());
    return view;
}

/// Draws `view` as the window would, at once.
inline bool drawn(QWidget& view)
{
    view.repaint();
    return true;
}

/// False when the steps had not all ended within `limitMs`.
inline bool runSteps(const std::vector<Step>& steps, int limitMs = 300000)
{
    QEventLoop loop;
    std::size_t next = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (next == steps.size())
            loop.quit();
        else if (steps[next]())
            ++next;
    });
    turn.start(0);
    QTimer::singleShot(limitMs, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

/// Each iteration runs the steps `setUp` makes (outside the measure): the
/// iteration's time, and over all of them the longest hold of the main
/// thread ("held_ms"), its own work in it ("work_ms") and the most memory
/// beyond what was held before ("peak_MiB"), as `memory` measures it: its
/// start() forgets what came before, its peak() says MiB.
template <class Memory>
void measureSteps(benchmark::State& state, Memory& memory, const std::function<std::vector<Step>()>& setUp)
{
    HeldThread held;
    double longest = 0, work = 0, peak = 0;
    for (auto _ : state) {
        const std::vector<Step> steps = setUp();
        memory.start();
        held.start();
        QElapsedTimer clock;
        clock.start();
        if (!runSteps(steps)) {
            state.SkipWithError("the steps never ended");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
        work = std::max(work, held.longestWork());
        peak = std::max(peak, memory.peak());
    }
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = work;
    state.counters["peak_MiB"] = peak;
}

/// A screen's case as its table names it, run as `name`/ours and
/// `name`/baseline.
struct StepCase {
    const char* label;
    const char* name;
};

/// The medians of each case's runs under `title`: the time shown, the main
/// thread's longest hold, its own work in it and the peak memory; then the
/// goals.
inline void printStepCases(const HeldReporter& reporter, const char* title, std::initializer_list<StepCase> cases)
{
    std::printf("\n%-52s shown  main held  its work  peak memory\n", title);
    for (const StepCase& shown : cases)
        for (const char* side : {"ours", "baseline"}) {
            const std::string name = std::string(shown.name) + "/" + side;
            std::printf("%-36s %-8s %8.1f ms %7.1f ms %7.1f ms %8.1f MiB\n", shown.label, side,
                        reporter.time(name) * 1e3, reporter.held(name), reporter.counter(name, "work_ms"),
                        reporter.counter(name, "peak_MiB"));
        }
    std::printf("goal: at most 16 ms of the main thread's own work, and 256 MiB\n");
}

/// A screen's case: timed by its iterations, one a repetition (a run takes
/// up to seconds).
inline void registerSteps(const std::string& name, std::function<void(benchmark::State&)> run)
{
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

}  // namespace vxBench
