// A one-finger drag of 1,000 moves through the gesture parser and the
// dispatcher to the client that claims it, beside handing the same events
// to that client directly. After the run it prints the dispatch's cost per
// event above the direct calls.

#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Both benchmarks replay the same prebuilt list of touch events into a DragClient, so their times
// differ by the route the events take. One pass of the timing loop is a whole drag, not a single
// event. The entry point reads the results back by the names it registered, so each name must
// match in both places.
constexpr int kMoves = 1000;
// The begin and end touches bracket the moves: 1,000 + 2 = 1,002.
constexpr int kEvents = kMoves + 2;

// Claims every interaction and does a little work per event, as a manager
// following a finger would.
class DragClient : public akEV::Client {
public:
    explicit DragClient(akEV::Dispatcher& dispatcher) : Client(dispatcher, true) {}

    bool wantInteraction(akEV::InteractionType, const akEV::Event&) override { return true; }
    void startInteraction(akEV::InteractionType, const akEV::Event& e) override { follow(e); }
    void event(akEV::InteractionType, const akEV::Event& e) override { follow(e); }
    void endInteraction(akEV::InteractionType, const akEV::Event& e) override { follow(e); }

    // Runs on across passes without a reset. One direct pass adds 0 + (1 + ... + 1,000) + 1,000 =
    // 501,500.
    long sum = 0;

private:
    void follow(const akEV::Event& e) { sum += akEV::position(e).x; }
};

// Every event carries one touch under id 0, so the list reads as one finger. Time grows with x:
// touch(250, ...) is stamped 1.0.
vx::Reference<akEV::Event> touch(int x, akEV::TouchPhase phase)
{
    akEV::TouchMap map;
    map[0] = new akEV::Touch(0, {x, 100}, {x, 100}, 1, phase, x * 0.004);
    return new akEV::TouchEvent(map);
}

const akEV::Events& drag()
{
    // Built on the first call, which both benchmarks make before their timing loop, so the
    // allocations stay out of the measured time.
    static const akEV::Events events = [] {
        akEV::Events all;
        all.push_back(touch(0, akEV::TouchPhase::TouchBegan));
        for (int i = 1; i <= kMoves; ++i)
            all.push_back(touch(i, akEV::TouchPhase::TouchMoved));
        all.push_back(touch(kMoves, akEV::TouchPhase::TouchEnded));
        return all;
    }();
    return events;
}

struct Services {
    akSupport::CallInfo info;
    akEV::VirtualTimers timers;
    Services()
    {
        info.add<akEV::Timers>(&timers);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return info; });
    }
    // The installed lambda captures this, so it must be removed before the object goes.
    ~Services() { akSupport::setCallInfoFunc(nullptr); }
};

void dispatchDrag(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the client and dispatcher.
    Services services;
    akEV::Dispatcher dispatcher;
    DragClient client(dispatcher);
    const akEV::Events& events = drag();
    for (auto _ : state)
        for (const auto& e : events)
            dispatcher.dispatch(*e);
    benchmark::DoNotOptimize(client.sum);
}

void callClientDirectly(benchmark::State& state)
{
    // Here only to construct the client; no event passes through it.
    akEV::Dispatcher dispatcher;
    DragClient client(dispatcher);
    const akEV::Events& events = drag();
    for (auto _ : state) {
        client.startInteraction(akEV::InteractionType::DragTouch, *events[0]);
        // Stops before the last event, which goes to endInteraction: i runs from 1 to 1,000.
        for (int i = 1; i + 1 < events.size(); ++i)
            client.event(akEV::InteractionType::DragTouch, *events[i]);
        client.endInteraction(akEV::InteractionType::DragTouch, *events[events.size() - 1]);
    }
    benchmark::DoNotOptimize(client.sum);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Dispatcher::dispatch", dispatchDrag)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Client direct", callClientDirectly)->Unit(benchmark::kMicrosecond);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("Dispatcher::dispatch");
    const double theirs = reporter.time("Client direct");
    std::printf("\nours / direct calls (real time; below 1 is faster)\n");
    vxBench::printRatio("drag of 1,000 moves", ours, theirs);
    // Times are seconds per drag: a gap of 0.002004 s over 1,002 events prints 2.000 us.
    if (ours > 0 && theirs > 0)
        std::printf("%-40s %7.3f us (goal: at most 10)\n", "dispatch overhead per event (median)",
                    (ours - theirs) / kEvents * 1e6);
    benchmark::Shutdown();
    return 0;
}
