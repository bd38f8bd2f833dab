// The longest the main thread goes without turning its event loop, for the
// benchmarks of work handed away from it (the goal: never more than one
// frame, 16 ms): a timer of 1 ms on that thread notes the longest gap
// between its ticks, and the reporter keeps each case's median beside its
// time. On a machine whose cores are all busy the gaps include the waits
// for a core; the processor time the thread itself spent between two ticks
// does not.
#pragma once

#include "vxBenchRatio.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace vxBench {

// The longest time between two ticks of a 1 ms timer of this thread.
class HeldThread {
public:
    HeldThread()
    {
        mTicker.setTimerType(Qt::PreciseTimer);
        mTicker.setInterval(1);
        QObject::connect(&mTicker, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        mLongest = mLongestWork = 0;
        mClock.start();
        mLast = 0;
        mLastWork = threadTime();
        mTicker.start();
    }
    /// In milliseconds.
    double stop()
    {
        tick();
        mTicker.stop();
        return mLongest / 1e6;
    }
    /// The most processor time the thread spent between two ticks, in
    /// milliseconds; after stop().
    double longestWork() const { return mLongestWork / 1e6; }

private:
    static qint64 threadTime()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    void tick()
    {
        const qint64 now = mClock.nsecsElapsed();
        mLongest = std::max(mLongest, now - mLast);
        mLast = now;
        const qint64 work = threadTime();
        mLongestWork = std::max(mLongestWork, work - mLastWork);
        mLastWork = work;
    }
    QTimer mTicker;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
    qint64 mLastWork = 0;
    qint64 mLongestWork = 0;
};

// Keeps the medians of the longest holds ("held_ms", and any other counter
// asked for by name) beside the times.
class HeldReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!kept(run))
                continue;
            for (const auto& [name, counter] : run.counters)
                mCounters[run.run_name.function_name + '#' + name] = counter.value;
        }
    }
    double held(const std::string& name) const { return counter(name, "held_ms"); }
    double counter(const std::string& name, const std::string& counter) const
    {
        const auto found = mCounters.find(name + '#' + counter);
        return found == mCounters.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> mCounters;
};

}  // namespace vxBench
