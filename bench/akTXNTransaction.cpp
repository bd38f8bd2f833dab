// A transaction that changes one member of 100,000 objects, and its undo and
// redo, against copying the same member bytes with memcpy: the floor of any
// undo scheme that saves the old values. The ratios are printed at the end.
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/Transaction/akTXNObject.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each benchmark ending in Ours builds a Scene and moves its manager between two states: root,
// taken before any change, and the one changeAll() commits. Its partner ending in Floor copies
// kObjects doubles, 800,000 bytes, between two vectors. main() pairs the two by name.
constexpr int kObjects = 100000;

class Cell : public akTXN::Object {
public:
    using Object::Object;
    void onTransact(akTXN::Serializer& s) override
    {
        // The base class's data and value go between doStart and doEnd; a member added to Cell
        // needs its own line there too.
        s.doStart(this, nullptr);
        Object::onTransact(s);
        s.member(value);
        s.doEnd(this);
    }
    double value = 0;
};

struct Scene {
    Scene()
    {
        // The cells are made with the manager disabled, so root, taken once it is enabled again,
        // is the starting point with every value at 0.
        manager.enable(false);
        for (int i = 0; i < kObjects; ++i)
            cells.push_back(std::make_unique<Cell>(&manager));
        manager.enable(true);
        root = manager.getCurrentState();
    }
    ~Scene()
    {
        // The history is dropped first, then the cells are destroyed with the manager disabled.
        root.reset();
        manager.clear();
        manager.enable(false);
        cells.clear();
    }
    vx::Reference<akTXN::State> changeAll()
    {
        manager.startTransaction();
        for (auto& cell : cells) {
            // transact() comes before the write, while the old value is still there to save.
            cell->transact();
            cell->value += 1;
        }
        return manager.commitTransaction();
    }

    akTXN::Manager manager;
    std::vector<std::unique_ptr<Cell>> cells;
    vx::Reference<akTXN::State> root;
};

void TransactionOurs(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        vx::Reference<akTXN::State> done = scene.changeAll();
        state.PauseTiming();
        // Untimed: values go from 1 back to 0, so each iteration starts from root.
        scene.manager.rollToState(scene.root.get());
        done.reset();  // the undone branch goes
        state.ResumeTiming();
    }
}

void TransactionFloor(benchmark::State& state)
{
    std::vector<double> values(kObjects), saved(kObjects);
    for (auto _ : state) {
        std::memcpy(saved.data(), values.data(), kObjects * sizeof(double));
        benchmark::DoNotOptimize(saved.data());
        benchmark::ClobberMemory();
    }
}

void UndoRedoOurs(benchmark::State& state)
{
    Scene scene;
    // Declared after scene, so it is released before ~Scene() clears the manager. Each iteration
    // takes the values from 1 to 0 and back.
    vx::Reference<akTXN::State> done = scene.changeAll();
    for (auto _ : state) {
        scene.manager.rollToState(scene.root.get());
        scene.manager.rollToState(done.get());
    }
    benchmark::DoNotOptimize(scene.cells[0]->value);
}

void UndoRedoFloor(benchmark::State& state)
{
    std::vector<double> values(kObjects), saved(kObjects);
    for (auto _ : state) {
        // One copy stands for the undo, the other for the redo.
        std::memcpy(values.data(), saved.data(), kObjects * sizeof(double));
        benchmark::ClobberMemory();
        std::memcpy(saved.data(), values.data(), kObjects * sizeof(double));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(TransactionOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(TransactionFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRedoOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRedoFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / memcpy (real time)\n");
    for (const std::string name : {"Transaction", "UndoRedo"})
        vxBench::printRatio(name, reporter.time(name + "Ours"), reporter.time(name + "Floor"));
    return 0;
}
