/*
 * Runs a heap-allocated task once, under a unique_ptr that deletes it even on a throw.
 */
#include "Framework/Support/akSupportMainThreadTask.h"

#include <memory>

namespace akSupport {

MainThreadTask::~MainThreadTask() = default;

void MainThreadTask::executeAndDelete()
{
    std::unique_ptr<MainThreadTask> self(this);
    onExecute();
}

}  // namespace akSupport
