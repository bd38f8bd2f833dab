// What every benchmark program here shares: the start that sets the common
// run settings, the console reporter that keeps each benchmark's time, and
// the ratio line printed from it.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vxBench {

// Starts the library with the settings every program shares, which the
// command line may still override: each case runs five times and reports the
// median, the least disturbed figure on a shared machine, and only the
// aggregates, since the ratios come from the medians. Returns false after
// saying why when an argument is unknown.
inline bool initialize(int argc, char** argv)
{
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args = {argv[0], repetitions, aggregatesOnly};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Prints as the console reporter does, in plain text (logs keep no colour
// codes), and keeps each benchmark's real time in seconds, named by function
// and arguments: the suffixes the library adds for settings such as min_time
// or iterations would make the names awkward to look up. Of repeated runs it
// keeps the median; a single run (--benchmark_repetitions=1) keeps its own.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options = OO_Tabular) : ConsoleReporter(OutputOptions(options & ~OO_Color)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!kept(run))
                continue;
            const std::string& args = run.run_name.args;
            mTimes[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    // A run whose figures are kept: the median of repeated runs, or a single run.
    static bool kept(const Run& run)
    {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        return !run.error_occurred && (median || run.run_type == Run::RT_Iteration);
    }

    // Zero when the benchmark did not run, e.g. when a filter left it out.
    double time(const std::string& name) const
    {
        const auto found = mTimes.find(name);
        return found == mTimes.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> mTimes;
};

// Registers a case with the timing the programs share: milliseconds, a short
// warm-up, and at least half a second of runs.
inline benchmark::internal::Benchmark* registerTimed(const char* name, void (*run)(benchmark::State&))
{
    return benchmark::RegisterBenchmark(name, run)
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.2)
        ->MinTime(0.5);
}

// The processors this process may run on (taskset narrows them), for pools
// sized as the application sizes its own.
inline int usableProcessors()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Says nothing when either side did not run, rather than print a meaningless ratio.
inline void printRatio(const std::string& label, double ours, double theirs)
{
    if (ours > 0 && theirs > 0)
        std::printf("%-40s %7.3f\n", label.c_str(), ours / theirs);
}

}  // namespace vxBench
