#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

#include "Framework/Support/akSupportAccess.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMD {

SkeletonMod::SkeletonMod(Skeleton* skeleton, bool finish) : TypedMod<Skeleton>(skeleton), mFinish(finish)
{
    akSupport::DebugPrint trace("SkeletonMod", akSupport::kDebugAsyncTask);
    trace("SkeletonMod( finish=%d )", finish);
}

void SkeletonMod::onPreSend()
{
    if (!mFinish)
        return;
    // The body's tessellation completes the edit on this thread: a task still
    // meshing an older skeleton must not complete after it.
    akSupport::Access* access = akSupport::ci().get<akSupport::Access>();
    mPreempted = access && access->controller() && access->controller()->preemptAsyncTaskCompletionAndWait();
    akSupport::DebugPrint trace("SkeletonMod::onPreSend", akSupport::kDebugAsyncTask);
    trace(mPreempted ? "SkeletonMod::onPreSend PREEMPTED ASYNC TASK" : "SkeletonMod::onPreSend (synchronous)");
}

void SkeletonMod::onPostSend()
{
    akSupport::DebugPrint trace("SkeletonMod::onPostSend", akSupport::kDebugAsyncTask);
    trace("SkeletonMod::onPostSend");
}

}  // namespace akDMD
