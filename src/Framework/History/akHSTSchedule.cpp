/*
 * Turns a chosen call's parent chain into a runnable stack, and listens to its relations so that
 * the destruction of one stops the run.
 */
#include "Framework/History/akHSTSchedule.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/History/akHSTFunctionCall.h"
#include "Framework/History/akHSTRelation.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akHST {

void Schedule::reset(const FunctionCall* call)
{
    mAborted = false;
    mCalls.clear();
    mClient.disconnectAll();
    // The walk goes from leaf to root, so the earliest call ends at the back, where current()
    // reads it.
    for (const FunctionCall* c = call; c && c->parent; c = c->parent.get()) {
        if (!c->relation)
            continue;
        mCalls.push_back(c);
        c->relation->destroyed().addCallback(new vxRTB::FunctionVoidMember<Schedule>(this, &Schedule::abort), mClient);
    }
}

void Schedule::abort()
{
    akSupport::DebugPrint trace("Schedule::abort", akSupport::kDebugHistoryUpdate);
    trace("Schedule Abort!");
    mAborted = true;
}

}  // namespace akHST
