// vxUtil::ThreadPool - the process-wide worker pool that parallel loops run on.
#pragma once

#include "Components/Base/Utility/vxUtilThreadedAlg.h"

namespace vxUtil {

/// Runs algorithm objects on its threads. Geometry code asks get() for the
/// installed pool; without one, or on a thread that is itself running part of
/// a pool's algorithm, it gets the single-threaded pool, which runs
/// everything inline.
class ThreadPool {
public:
    virtual ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    virtual void execute(ThreadedAlg& alg) = 0;
    virtual void execute(ThreadedChunkAlg& alg) = 0;

    int getNumThreads() const { return mNumThreads; }

    /// Makes `pool` the process-wide pool; none uninstalls. A pool being
    /// destroyed uninstalls itself.
    static void install(ThreadPool* pool);
    static ThreadPool* get();
    static ThreadPool* getSingleThreadedPool();

    /// Marks the calling thread as serving a pool (a worker, or a caller for
    /// the length of its run): get() then answers the single-threaded pool,
    /// so nested loops run inline instead of waiting for the run they are in.
    static void setInsideRun(bool inside);
    static bool isInsideRun();

protected:
    explicit ThreadPool(int numThreads) : mNumThreads(numThreads) {}

    /// While withdrawn, the installed pool is hidden from get() (which answers
    /// the single-threaded pool); restore() shows it again unless another
    /// install happened meanwhile, which restore() leaves as it is.
    void withdraw();
    void restore();

private:
    int mNumThreads;
};

}  // namespace vxUtil
