/*
 * Keeps the process-wide queue in one atomic pointer, so installing and looking it up take no
 * lock.
 */
#include "Components/Base/Utility/vxUtilThreadedTaskQueue.h"

#include <atomic>

namespace vxUtil {

namespace {
std::atomic<ThreadedTaskQueue*> gInstalledQueue{nullptr};
}

ThreadedTaskQueue::~ThreadedTaskQueue()
{
    // A queue being destroyed must not stay reachable.
    ThreadedTaskQueue* self = this;
    // Clears the pointer only while it still names this queue.
    gInstalledQueue.compare_exchange_strong(self, nullptr);
}

void ThreadedTaskQueue::install(ThreadedTaskQueue* queue)
{
    gInstalledQueue.store(queue);
}

ThreadedTaskQueue* ThreadedTaskQueue::get()
{
    return gInstalledQueue.load();
}

}  // namespace vxUtil
