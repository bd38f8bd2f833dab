/*
 * Checks the life of an asynchronous task: start, work on a second thread, completion on the main
 * thread, preemption and release. The test's own thread acts as the main thread and drains the
 * controller until a condition holds, which runs what the worker posted. A record that outlives
 * the task collects what happened and holds a gate at which the worker waits, so a test decides
 * when the work may finish.
 */
#include "Framework/Support/akSupportAsyncTask.h"

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "akSupportTestController.h"

namespace {

// Marks the end of the thread that touched it: thread-local objects are
// destroyed as the thread exits.
struct ThreadEndMarker {
    // Stays null on threads that did no task work, so their exit writes nothing.
    std::atomic<bool>* ended = nullptr;
    ~ThreadEndMarker()
    {
        if (ended)
            *ended = true;
    }
};
thread_local ThreadEndMarker tThreadEnd;

// What the tasks of one test did, and a gate that holds their work.
struct Record {
    // Can be opened once only, as a second set_value throws; the same goes for started. One record
    // therefore serves a single run.
    std::promise<void> gate;
    std::shared_future<void> opened{gate.get_future().share()};
    std::promise<void> started;
    std::atomic<bool> workDone{false};
    std::atomic<bool> threadEnded{false};
    // Not atomic: written by the worker and read by the test only after the completion has run.
    std::thread::id workThread;
    std::thread::id completeThread;
    int completions = 0;
    int finishedSignals = 0;
    bool deleted = false;
    bool throwInWork = false;
    void onFinished(akSupport::AsyncTask*) { ++finishedSignals; }
};

class TestTask : public akSupport::AsyncTask {
public:
    // The signal and the destructor both write to the record, so it must outlive the task.
    TestTask(akSupport::Access& access, Record& record) : AsyncTask(access), mRecord(record)
    {
        finished.addCallback(new vxRTB::FunctionArgMember<akSupport::AsyncTask*, Record>(&record, &Record::onFinished));
    }
    ~TestTask() override { mRecord.deleted = true; }

protected:
    void onWorkThreadExecute() override
    {
        mRecord.workThread = std::this_thread::get_id();
        tThreadEnd.ended = &mRecord.threadEnded;
        // Signalled before waiting at the gate, so a test can be sure that the work is under way
        // and still unfinished.
        mRecord.started.set_value();
        mRecord.opened.wait();
        mRecord.workDone = true;
        // Thrown after workDone is set, so the failure comes at the end of the work.
        if (mRecord.throwInWork)
            throw std::runtime_error("work failed");
    }
    void onMainThreadComplete() override
    {
        EXPECT_TRUE(mRecord.workDone);
        // The task may be freed after this: its worker must be gone.
        EXPECT_TRUE(mRecord.threadEnded);
        mRecord.completeThread = std::this_thread::get_id();
        ++mRecord.completions;
    }

private:
    Record& mRecord;
};

class AsyncTaskTest : public ::testing::Test {
protected:
    TestController controller;
    Record record;
};

TEST_F(AsyncTaskTest, CompletesOnceOnTheMainThreadAfterTheWork)
{
    vx::Reference<TestTask> task(new TestTask(controller.access(), record));
    record.gate.set_value();
    ASSERT_EQ(task->startThread().code(), 0);
    ASSERT_TRUE(controller.drainUntil([&] { return task->completed(); }));

    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(record.finishedSignals, 1);
    EXPECT_NE(record.workThread, std::this_thread::get_id());
    EXPECT_EQ(record.completeThread, std::this_thread::get_id());
    EXPECT_EQ(task->refCount(), 1);  // the worker's reference is gone
    // A completed task is no longer current, so there is nothing to preempt.
    EXPECT_FALSE(controller.preemptAsyncTaskCompletionAndWait());
    // A task runs once: a further start is refused with code 2, where a successful one gives 0.
    EXPECT_EQ(task->startThread().code(), 2);
}

TEST_F(AsyncTaskTest, PreemptionWaitsForTheWorkerAndSuppressesCompletion)
{
    vx::Reference<TestTask> task(new TestTask(controller.access(), record));
    ASSERT_EQ(task->startThread().code(), 0);
    record.started.get_future().wait();
    // The preemption below blocks this thread until the work ends, so another thread has to open
    // the gate. Opening it here afterwards would deadlock.
    std::thread opener([this] { record.gate.set_value(); });

    EXPECT_TRUE(controller.preemptAsyncTaskCompletionAndWait());
    EXPECT_TRUE(record.workDone);  // the preemption returned only after the work
    opener.join();
    // Preemption sends the finished signal in place of the completion, and the late arrival below
    // must not send it again.
    EXPECT_EQ(record.finishedSignals, 1);
    EXPECT_EQ(task->refCount(), 1);

    // The completion posted by the worker still arrives, and does nothing.
    bool drained = false;
    struct Marker : akSupport::MainThreadTask {
        bool* flag;
        explicit Marker(bool* f) : flag(f) {}
        void onExecute() override { *flag = true; }
    };
    // Submitted after the worker's own post, so once the marker has run the earlier completion has
    // been taken too.
    controller.submitTask(new Marker(&drained));
    ASSERT_TRUE(controller.drainUntil([&] { return drained; }));
    EXPECT_EQ(record.completions, 0);
    EXPECT_FALSE(task->completed());
    EXPECT_FALSE(controller.preemptAsyncTaskCompletionAndWait());
    task->preemptCompletionAndWait();  // nothing left to preempt
    EXPECT_EQ(record.finishedSignals, 1);
}

TEST_F(AsyncTaskTest, WorkerKeepsTheTaskAliveAfterTheOwnerLetsGo)
{
    // Keeps the worker inside its submission until the main thread has taken the completion, which
    // forces the case where the completion arrives before the thread has ended.
    controller.holdSubmitterUntilTaken = true;
    vx::Reference<TestTask> task(new TestTask(controller.access(), record));
    ASSERT_EQ(task->startThread().code(), 0);
    task.reset();
    // The worker is still held at the gate, and its reference alone keeps the task alive.
    EXPECT_FALSE(record.deleted);
    record.gate.set_value();
    // The completion releases the last reference, but only once the thread,
    // still returning from its submission, has ended.
    ASSERT_TRUE(controller.drainUntil([&] { return record.deleted; }));
    EXPECT_EQ(record.completions, 1);
}

TEST_F(AsyncTaskTest, UnstartedTaskCanBePreemptedOrDropped)
{
    {
        vx::Reference<TestTask> task(new TestTask(controller.access(), record));
        // Succeeds though no thread was started, and bars the task from starting later.
        EXPECT_TRUE(controller.preemptAsyncTaskCompletionAndWait());
        EXPECT_EQ(record.finishedSignals, 1);
        EXPECT_EQ(task->refCount(), 1);  // no worker reference was released
        EXPECT_EQ(task->startThread().code(), 2);
    }
    EXPECT_TRUE(record.deleted);

    // A task let go unused no longer names itself as current.
    Record other;
    vx::Reference<TestTask> dropped(new TestTask(controller.access(), other));
    dropped.reset();
    // Destroying an unstarted task sends the finished signal as well.
    EXPECT_EQ(other.finishedSignals, 1);
    EXPECT_FALSE(controller.preemptAsyncTaskCompletionAndWait());
}

TEST_F(AsyncTaskTest, ExceptionOfTheWorkSurfacesOnTheMainThread)
{
    record.throwInWork = true;
    record.gate.set_value();
    {
        // The inner scope drops the test's reference, so the task must be released on the failure
        // path as well.
        vx::Reference<TestTask> task(new TestTask(controller.access(), record));
        ASSERT_EQ(task->startThread().code(), 0);
    }
    // The exception leaves through the drain on this thread. The task is still deleted and signals
    // finished, but its completion is not run.
    EXPECT_THROW(static_cast<void>(controller.drainUntil([&] { return record.deleted; })), std::runtime_error);
    EXPECT_TRUE(record.deleted);
    EXPECT_EQ(record.finishedSignals, 1);
    EXPECT_EQ(record.completions, 0);
}

TEST_F(AsyncTaskTest, OlderTaskFinishingKeepsTheNewerOneCurrent)
{
    vx::Reference<TestTask> older(new TestTask(controller.access(), record));
    record.gate.set_value();
    ASSERT_EQ(older->startThread().code(), 0);
    Record newerRecord;
    // Creating a task makes it the current one, even unstarted. The older one must not clear that
    // entry when it completes, or the preemption below would find nothing.
    vx::Reference<TestTask> newer(new TestTask(controller.access(), newerRecord));
    ASSERT_TRUE(controller.drainUntil([&] { return older->completed(); }));

    EXPECT_TRUE(controller.preemptAsyncTaskCompletionAndWait());
    EXPECT_EQ(newerRecord.finishedSignals, 1);
}

TEST_F(AsyncTaskTest, OnlyTheMainThreadMayCompleteOrPreempt)
{
    // This style runs the death test in a freshly started process, which suits a statement that
    // creates threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vx::Reference<TestTask> task(new TestTask(controller.access(), record));
    // With NDEBUG defined the macro merely runs the statement and expects no death, so the check
    // is tested in debug builds only.
    EXPECT_DEBUG_DEATH(std::thread([&task] { task->preemptCompletionAndWait(); }).join(), "off the main thread");
}

}  // namespace
