/*
 * Checks a queue that takes ownership of heap-allocated tasks from different threads and runs them
 * on the main thread in submission order. Tasks append text to a shared string or count their own
 * deletion, so the tests can read back what ran, in which order, and what was freed. The last two
 * tests put a small controller between the queue and an asynchronous task: the task works on its
 * own thread, and its completion travels through the controller into the queue until a drain runs
 * it.
 */
#include "Framework/Platform/Dispatch/akMainQueue.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/Support/akSupportAccess.h"
#include "Framework/Support/akSupportAsyncTask.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/akSupportMainThreadTask.h"

namespace {

// Appends its text to a log when run; counts its own deletion.
struct LogTask : akSupport::MainThreadTask {
    LogTask(std::string* log, std::string text, int* deletions = nullptr)
        : mLog(log), mText(std::move(text)), mDeletions(deletions)
    {
    }
    ~LogTask() override
    {
        if (mDeletions)
            ++*mDeletions;
    }
    void onExecute() override { *mLog += mText; }

    std::string* mLog;
    std::string mText;
    int* mDeletions;
};

TEST(MainQueue, RunsTasksInSubmissionOrder)
{
    akMainQueue queue;
    std::string log;
    EXPECT_EQ(queue.drain(), 0);
    queue.submit(new LogTask(&log, "a"));
    queue.submit(new LogTask(&log, "b"));
    queue.submit(new LogTask(&log, "c"));
    EXPECT_EQ(queue.pendingCount(), 3);
    EXPECT_EQ(queue.drain(), 3);
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(queue.pendingCount(), 0);
}

// Submits a follower when it runs.
struct ResubmittingTask : akSupport::MainThreadTask {
    ResubmittingTask(akMainQueue* q, std::string* l) : queue(q), log(l) {}
    void onExecute() override
    {
        *log += "first ";
        // This submit happens inside `drain()` on the same thread, so the queue must accept new
        // tasks while it is running one.
        queue->submit(new LogTask(log, "second"));
    }
    akMainQueue* queue;
    std::string* log;
};

TEST(MainQueue, TasksSubmittedWhileDrainingWaitForTheNextDrain)
{
    akMainQueue queue;
    std::string log;
    queue.submit(new ResubmittingTask(&queue, &log));
    // Returns 1 although two tasks have been submitted by the time it returns; the follower is
    // left for the next call.
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_EQ(log, "first ");
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_EQ(log, "first second");
}

TEST(MainQueue, KeepsEachThreadsOrderAcrossThreads)
{
    akMainQueue queue;
    std::string log;  // written only by the tasks, on the main thread
    std::vector<std::thread> submitters;
    for (char name : {'x', 'y'})
        submitters.emplace_back([&queue, &log, name] {
            for (int i = 0; i < 50; ++i)
                queue.submit(new LogTask(&log, std::string(1, name) + char('0' + i % 10)));
        });
    // Two threads each submit 50 tasks of two characters, 2 * 50 * 2 = 200. Draining begins before
    // the joins, so submission and execution overlap.
    ASSERT_TRUE(queue.drainUntil([&] { return log.size() == 200; }, 5.0));
    for (std::thread& t : submitters)
        t.join();

    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += char('0' + i % 10);
    for (char name : {'x', 'y'}) {
        std::string digits;
        // Each task appends its name and digit in one run, so pairs are never split and the log
        // can be read in steps of two. How the threads interleave is left open; only the order
        // within one name is compared.
        for (size_t i = 0; i < log.size(); i += 2)
            if (log[i] == name)
                digits += log[i + 1];
        EXPECT_EQ(digits, expected) << name;
    }
}

TEST(MainQueue, DrainUntilGivesUpAfterItsTimeout)
{
    akMainQueue queue;
    EXPECT_FALSE(queue.drainUntil([] { return false; }, 0.01));
    // A negative timeout gives up like an expired one, while a zero timeout still tests the
    // condition, as the next line shows.
    EXPECT_FALSE(queue.drainUntil([] { return false; }, -1.0));
    EXPECT_TRUE(queue.drainUntil([] { return true; }, 0.0));
}

TEST(MainQueue, RefusesBadUse)
{
    akMainQueue queue;
    EXPECT_THROW(queue.submit(nullptr), std::invalid_argument);
    EXPECT_TRUE(akMainQueue::isMainThread());
    // Both flags start at the opposite of the expected result, so a thread body that failed to set
    // them would fail the test.
    bool threw = false, wasMain = true;
    std::thread other([&] {
        wasMain = akMainQueue::isMainThread();
        // Caught inside the thread, since an exception leaving a thread function ends the process.
        try {
            queue.drain();
        } catch (const std::logic_error&) {
            threw = true;
        }
    });
    // The join makes the plain, non-atomic flags readable here without a race.
    other.join();
    EXPECT_FALSE(wasMain);
    EXPECT_TRUE(threw);
}

struct ThrowingTask : akSupport::MainThreadTask {
    explicit ThrowingTask(int* d) : deletions(d) {}
    ~ThrowingTask() override { ++*deletions; }
    void onExecute() override { throw std::runtime_error("task failed"); }
    int* deletions;
};

TEST(MainQueue, ThrowingTaskIsDeletedAndTheRestStayQueued)
{
    // Declared outside the inner block because the queue's destructor deletes tasks that still
    // write to this counter.
    int deletions = 0;
    std::string log;
    {
        akMainQueue queue;
        queue.submit(new ThrowingTask(&deletions));
        queue.submit(new LogTask(&log, "later", &deletions));
        queue.submit(new LogTask(&log, "never", &deletions));
        EXPECT_THROW(queue.drain(), std::runtime_error);
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(queue.pendingCount(), 2);
        // The condition is met once "later" has run, so draining has to stop between tasks;
        // running the whole batch would give "laternever".
        EXPECT_TRUE(queue.drainUntil([&] { return !log.empty(); }, 1.0));
        EXPECT_EQ(log, "later");
    }
    // The queue deletes what never ran.
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(log, "later");
}

// A controller that posts completions to a main queue, as the application's does.
class QueueController : public akSupport::ContextController {
public:
    explicit QueueController(akMainQueue& queue) : mQueue(queue), mAccess(this) {}
    akSupport::Access& access() override { return mAccess; }
    void submitTask(akSupport::MainThreadTask* task) override { mQueue.submit(task); }
    void onBeginContext(const akSupport::Context&) override {}
    void onEndContext(const akSupport::Context&) override {}

private:
    // Held by reference, so the queue has to be alive whenever a task is submitted.
    akMainQueue& mQueue;
    akSupport::Access mAccess;
};

class SumTask : public akSupport::AsyncTask {
public:
    using AsyncTask::AsyncTask;
    long sum = 0;
    bool delivered = false;

protected:
    void onWorkThreadExecute() override
    {
        for (int i = 1; i <= 1000; ++i)
            sum += i;
    }
    void onMainThreadComplete() override { delivered = akMainQueue::isMainThread(); }
};

TEST(MainQueue, CarriesAsyncTaskCompletionsToTheMainThread)
{
    akMainQueue queue;
    QueueController controller(queue);
    vx::Reference<SumTask> task(new SumTask(controller.access()));
    ASSERT_EQ(task->startThread().code(), 0);
    ASSERT_TRUE(queue.drainUntil([&] { return task->completed(); }, 5.0));
    // 1000 * 1001 / 2 = 500500.
    EXPECT_EQ(task->sum, 500500);
    EXPECT_TRUE(task->delivered);
}

TEST(MainQueue, TaskWhoseCompletionWasDroppedCanStillBePreempted)
{
    auto queue = std::make_unique<akMainQueue>();
    QueueController controller(*queue);
    vx::Reference<SumTask> task(new SumTask(controller.access()));
    ASSERT_EQ(task->startThread().code(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits without draining, so the completion arrives but stays unrun; the deadline keeps a lost
    // completion from hanging the test.
    while (queue->pendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(queue->pendingCount(), 1);
    queue.reset();  // deletes the unrun completion

    EXPECT_TRUE(controller.preemptAsyncTaskCompletionAndWait());
    EXPECT_FALSE(task->completed());
    // Only the test's own reference is left, so deleting the unrun completion and ending the
    // thread released theirs.
    EXPECT_EQ(task->refCount(), 1);
}

}  // namespace
