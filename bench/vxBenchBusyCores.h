// A machine of two cores for a stretch of a benchmark, idle or busy: every
// thread of the program, those it starts meanwhile included, runs on the
// first two cores it may use, and while busy a thread of its own spins on
// each at the same priority, as another program would. What the program
// then gets is about half of each core: work that progresses by time takes
// about twice as long as on the two idle cores.
#pragma once

#include <sched.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vxBench {

class BusyCores {
public:
    explicit BusyCores(bool busy)
    {
        sched_getaffinity(0, sizeof mKept, &mKept);
        std::vector<int> cores;
        for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu)
            if (CPU_ISSET(cpu, &mKept))
                cores.push_back(cpu);
        cpu_set_t two;
        CPU_ZERO(&two);
        for (const int cpu : cores)
            CPU_SET(cpu, &two);
        pinAll(two);
        if (!busy)
            return;
        for (const int cpu : cores)
            mSpinners.emplace_back([this, cpu] {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                while (!mStop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores()
    {
        mStop = true;
        for (std::thread& spinner : mSpinners)
            spinner.join();
        pinAll(mKept);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    // Threads the program starts later take the affinity of the thread that
    // starts them.
    static void pinAll(const cpu_set_t& cores)
    {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
            sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cores, &cores);
    }

    cpu_set_t mKept;
    std::atomic<bool> mStop = false;
    std::vector<std::thread> mSpinners;
};

}  // namespace vxBench
