/*
 * Moves a scope's time between shared stopwatches, stopping the old one before starting the new,
 * and stops the last one in the destructor by charging kNoPerformanceCode.
 */
#include "Framework/Support/akSupportPerfScope.h"

#include <cassert>

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace akSupport {

namespace {

vx::vector<vxOS::StopWatch>& table()
{
    static vx::vector<vxOS::StopWatch> stopWatches(kNumPerformanceCodes);
    return stopWatches;
}

}  // namespace

const vxOS::StopWatch& performanceStopWatch(PerformanceCode code)
{
    assert(code >= 0 && code < kNumPerformanceCodes);
    return table()[code];
}

PerfScope::~PerfScope()
{
    charge(kNoPerformanceCode);
}

void PerfScope::charge(PerformanceCode code)
{
    // The idle value is 18, so 17 is neither a stopwatch nor idle and fails here.
    assert((code >= 0 && code < kNumPerformanceCodes) || code == kNoPerformanceCode);
    // Also ends the destructor's call early when nothing is being charged.
    if (code == mCode)
        return;
    if (mCode != kNoPerformanceCode)
        table()[mCode].stop();
    mCode = code;
    if (code != kNoPerformanceCode)
        table()[code].start();
}

}  // namespace akSupport
