// akSupport::PerfScope, which charges elapsed time to a performance stopwatch.
#pragma once

#include "Components/Base/OS/vxOSStopWatch.h"

namespace akSupport {

/// One of the 17 stopwatches, 0 to 16; kNoPerformanceCode charges none.
using PerformanceCode = int;
constexpr int kNumPerformanceCodes = 17;
constexpr PerformanceCode kNoPerformanceCode = 18;

/// The stopwatch of a code. They are never cleared: each accumulates over
/// the whole run.
const vxOS::StopWatch& performanceStopWatch(PerformanceCode code);

/// Charges the time it lives to at most one code at a time.
class PerfScope {
public:
    PerfScope() = default;
    virtual ~PerfScope();
    PerfScope(const PerfScope&) = delete;
    PerfScope& operator=(const PerfScope&) = delete;

    /// Stops the code being charged and starts `code`'s stopwatch; charging
    /// the code already charged leaves its stopwatch running.
    void charge(PerformanceCode code);

private:
    PerformanceCode mCode = kNoPerformanceCode;
};

}  // namespace akSupport
