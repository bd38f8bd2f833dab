// The service table and the broadcaster beside standard-library equivalents:
// looking a service up by type in a table of forty, and broadcasting a
// message to handlers at two priorities. After the run a table gives each
// case's time as a ratio, ours over theirs.

#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace {

// Forty distinct service types, as an application and a document add.
template <int N>
struct Service {
    int value = N;
};

constexpr int kServices = 40;

template <int... I>
void fillTables(akSupport::CallInfo& ours, std::unordered_map<std::type_index, void*>& theirs,
                std::integer_sequence<int, I...>)
{
    static std::tuple<Service<I>...> services;
    (ours.add(&std::get<I>(services)), ...);
    (theirs.emplace(typeid(Service<I>), &std::get<I>(services)), ...);
}

struct Tables {
    akSupport::CallInfo ours;
    std::unordered_map<std::type_index, void*> theirs;
    Tables() { fillTables(ours, theirs, std::make_integer_sequence<int, kServices>()); }
};

Tables& tables()
{
    static Tables t;
    return t;
}

// Looks up a service near the middle and the last one: a linear scan's
// average and worst case.
void callInfoGet(benchmark::State& state)
{
    const akSupport::CallInfo& table = tables().ours;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.get<Service<20>>());
        benchmark::DoNotOptimize(table.get<Service<kServices - 1>>());
    }
}

void hashMapGet(benchmark::State& state)
{
    const auto& table = tables().theirs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(typeid(Service<20>))->second);
        benchmark::DoNotOptimize(table.find(typeid(Service<kServices - 1>))->second);
    }
}

struct Msg : akSupport::Broadcaster::Message {
    int count = 0;
};

struct Handler {
    void onMsg(Msg& msg) { ++msg.count; }
    vxRTB::SignalClient client;
};

constexpr int kHandlers = 8;

void broadcasterBroadcast(benchmark::State& state)
{
    akSupport::Broadcaster broadcaster;
    Handler handlers[kHandlers];
    for (int i = 0; i < kHandlers; ++i)
        broadcaster.getSignal<Msg>(i % 2).addCallback(
            new vxRTB::FunctionArgMember<Msg&, Handler>(&handlers[i], &Handler::onMsg), handlers[i].client);
    Msg msg;
    for (auto _ : state)
        broadcaster.broadcast(msg);
    benchmark::DoNotOptimize(msg.count);
}

void functionMapBroadcast(benchmark::State& state)
{
    std::map<std::type_index, std::map<int, std::vector<std::function<void(Msg&)>>>> signals;
    Handler handlers[kHandlers];
    for (int i = 0; i < kHandlers; ++i)
        signals[typeid(Msg)][i % 2].push_back([h = &handlers[i]](Msg& m) { h->onMsg(m); });
    Msg msg;
    for (auto _ : state)
        for (auto& [priority, handlersAt] : signals[typeid(Msg)])
            for (auto& fn : handlersAt)
                fn(msg);
    benchmark::DoNotOptimize(msg.count);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("CallInfo::get", callInfoGet);
    benchmark::RegisterBenchmark("unordered_map::find", hashMapGet);
    benchmark::RegisterBenchmark("Broadcaster::broadcast", broadcasterBroadcast);
    benchmark::RegisterBenchmark("map+function", functionMapBroadcast);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / standard library (real time; below 1 is faster)\n");
    vxBench::printRatio("service look-up", reporter.time("CallInfo::get"), reporter.time("unordered_map::find"));
    vxBench::printRatio("broadcast", reporter.time("Broadcaster::broadcast"), reporter.time("map+function"));
    benchmark::Shutdown();
    return 0;
}
