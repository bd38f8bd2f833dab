/*
 * Default hooks: a task that overrides none of them spawns no children and does nothing.
 */
#include "Components/Base/Utility/vxUtilThreadedTask.h"

namespace vxUtil {

ThreadedTask::~ThreadedTask() = default;

ThreadedTask* ThreadedTask::preExecute(int)
{
    return nullptr;
}

void ThreadedTask::execute(int) {}

ThreadedTask* ThreadedTask::postExecute(int)
{
    return nullptr;
}

}  // namespace vxUtil
