// akHST::Schedule, which runs a chosen branch of the update search.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

#include <deque>

namespace akHST {

class FunctionCall;

/// The calls from the root's child to the chosen call. A relation of the
/// chain that is destroyed meanwhile aborts the schedule.
class Schedule {
public:
    void reset(const FunctionCall* call);
    bool finished() const { return mCalls.empty(); }
    bool aborted() const { return mAborted; }
    /// The call to make now.
    const FunctionCall& current() const { return *mCalls.back(); }
    void next() { mCalls.pop_back(); }
    void abort();

private:
    vxRTB::SignalClient mClient;
    std::deque<const FunctionCall*> mCalls;
    bool mAborted = false;
};

}  // namespace akHST
