/*
 * Decides which pool a caller gets. The installed pointer and the withdrawn flag are shared by all
 * threads and change only under gInstallLock, while the inside-run flag belongs to each thread.
 * Whatever rules out the installed pool leads to the inline one, so get() never returns null.
 */
#include "Components/Base/Utility/vxUtilThreadPool.h"

#include <mutex>

namespace vxUtil {

namespace {

class SingleThreadedPool : public ThreadPool {
public:
    SingleThreadedPool() : ThreadPool(1) {}

    void execute(ThreadedAlg& alg) override
    {
        alg.initialize(1);
        alg.threadFunc(0, 1);
        alg.finalize();
    }

    void execute(ThreadedChunkAlg& alg) override
    {
        alg.initialize(1);
        // The count is read after initialize(), which may therefore still set it.
        for (int chunk = 0; chunk < alg.getNumChunks(); ++chunk)
            alg.threadFunc(chunk, 0, 1);
        alg.finalize();
    }
};

// Constant-initialised, so get() works during static construction anywhere.
constinit std::mutex gInstallLock;
constinit ThreadPool* gInstalled = nullptr;
constinit bool gWithdrawn = false;
thread_local bool tInsideRun = false;

SingleThreadedPool& singleThreadedPool()
{
    static SingleThreadedPool pool;
    return pool;
}

}  // namespace

ThreadPool::~ThreadPool()
{
    std::lock_guard<std::mutex> lock(gInstallLock);
    if (gInstalled == this)
        gInstalled = nullptr;
}

void ThreadPool::install(ThreadPool* pool)
{
    std::lock_guard<std::mutex> lock(gInstallLock);
    gInstalled = pool;
    // A new pool starts visible even if the one before it was withdrawn.
    gWithdrawn = false;
}

ThreadPool* ThreadPool::get()
{
    // Thread-local, so it is read without the lock.
    if (!tInsideRun) {
        std::lock_guard<std::mutex> lock(gInstallLock);
        if (gInstalled && !gWithdrawn)
            return gInstalled;
    }
    return getSingleThreadedPool();
}

ThreadPool* ThreadPool::getSingleThreadedPool()
{
    return &singleThreadedPool();
}

void ThreadPool::withdraw()
{
    std::lock_guard<std::mutex> lock(gInstallLock);
    // A pool that has since been replaced must not hide its successor.
    if (gInstalled == this)
        gWithdrawn = true;
}

void ThreadPool::restore()
{
    std::lock_guard<std::mutex> lock(gInstallLock);
    if (gInstalled == this)
        gWithdrawn = false;
}

void ThreadPool::setInsideRun(bool inside)
{
    tInsideRun = inside;
}

bool ThreadPool::isInsideRun()
{
    return tInsideRun;
}

}  // namespace vxUtil
