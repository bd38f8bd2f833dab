// A context controller for tests: it logs the contexts it sees and keeps the
// posted tasks in a queue of its own, which the test drains.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "Framework/Support/akSupportAccess.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/akSupportMainThreadTask.h"

class TestController : public akSupport::ContextController {
public:
    TestController() : mAccess(this) {}
    ~TestController() override
    {
        for (akSupport::MainThreadTask* task : mTasks)
            delete task;
    }

    akSupport::Access& access() override { return mAccess; }

    void submitTask(akSupport::MainThreadTask* task) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mTasks.push_back(task);
        const int taken = mTaken;
        mArrived.notify_all();
        // Widens the window in which a worker is still returning from its
        // submission while the main thread already runs the completion.
        if (holdSubmitterUntilTaken)
            mArrived.wait(lock, [&] { return mTaken > taken; });
    }

    void onBeginContext(const akSupport::Context& context) override
    {
        log += "begin " + std::string(akSupport::Context::kModeNames[context.mode()]) + " depth " +
               std::to_string(contextStack().size()) + "; ";
    }
    void onEndContext(const akSupport::Context& context) override
    {
        log += "end " + std::string(akSupport::Context::kModeNames[context.mode()]) + " depth " +
               std::to_string(contextStack().size()) + "; ";
    }

    /// Runs posted tasks until done() holds or a minute passes.
    [[nodiscard]] bool drainUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            std::unique_lock<std::mutex> lock(mMutex);
            if (!mArrived.wait_until(lock, deadline, [this] { return !mTasks.empty(); }))
                return false;
            akSupport::MainThreadTask* task = mTasks.front();
            mTasks.pop_front();
            ++mTaken;
            mArrived.notify_all();
            lock.unlock();
            task->executeAndDelete();
        }
        return true;
    }

    std::string log;
    bool holdSubmitterUntilTaken = false;

private:
    akSupport::Access mAccess;
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::deque<akSupport::MainThreadTask*> mTasks;
    int mTaken = 0;
};
