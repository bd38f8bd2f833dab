/*
 * Splits work evenly between threads and supplies the shared cancel and progress handling, with
 * empty default hooks for algorithms that need no setup or merge.
 */
#include "Components/Base/Utility/vxUtilThreadedAlg.h"

#include <algorithm>

#include "Components/Base/Utility/vxUtilProgress.h"

namespace vxUtil {

ThreadRange threadRange(int count, int thread, int numThreads)
{
    // Ten items on four threads give q = 2 and r = 2, hence the ranges 0-3, 3-6, 6-8 and 8-10,
    // ends excluded.
    int q = count / numThreads;
    int r = count % numThreads;
    return {thread * q + std::min(thread, r), (thread + 1) * q + std::min(thread + 1, r)};
}

ThreadedAlgBase::~ThreadedAlgBase() = default;

bool ThreadedAlgBase::cancelled(int thread)
{
    if (thread == 0 && mProgress && mProgress->cancelled())
        mCancelled.store(true, std::memory_order_relaxed);
    return mCancelled.load(std::memory_order_relaxed);
}

void ThreadedAlgBase::updateProgress(int thread, double value)
{
    if (thread == 0 && mProgress)
        mProgress->set(value);
}

void ThreadedAlg::initialize(int) {}
void ThreadedAlg::finalize() {}

void ThreadedChunkAlg::initialize(int) {}
void ThreadedChunkAlg::finalize() {}

}  // namespace vxUtil
