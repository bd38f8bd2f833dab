// The console reporter that keeps each benchmark's time, and the ratio line printed from it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vxBench {

// Prints as the console reporter does and keeps each benchmark's real time,
// named by function and arguments: the suffixes the library adds for settings
// such as min_time or iterations would make the names awkward to look up.
// Of repeated runs it keeps the fastest, the one least disturbed by the rest
// of the machine (--benchmark_repetitions=5 steadies the ratios).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string& args = run.run_name.args;
            double& best = mTimes[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
            const double t = run.GetAdjustedRealTime();
            if (best == 0 || t < best)
                best = t;
        }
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

// Says nothing when either side did not run, rather than print a meaningless ratio.
inline void printRatio(const std::string& label, double ours, double theirs)
{
    if (ours > 0 && theirs > 0)
        std::printf("%-40s %7.3f\n", label.c_str(), ours / theirs);
}

}  // namespace vxBench
