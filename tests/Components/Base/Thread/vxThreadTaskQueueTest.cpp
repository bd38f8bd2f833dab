/*
 * Checks how a task queue drives trees of tasks over a pool of workers: the preExecute steps of a
 * task supply its children, these run first, then the task executes on a worker and its
 * postExecute steps follow. JournalTask notes each step in a Journal shared by the tasks of one
 * test, and the checks compare the positions of those notes. A Fixture must exist before a queue
 * is built, since the queue takes its workers from the installed pool. Tests hand over raw task
 * pointers and never delete them, so an alive count of 0 shows that the queue has done so.
 */
#include "Components/Base/Thread/vxThreadTaskQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "vxThreadTestGate.h"

namespace {

using vxThreadTest::Gate;
using vxUtil::ThreadedTask;
using vxUtil::ThreadPool;

// What the tasks of one test did, in order.
struct Journal {
    // Guards the events, as execute() notes from worker threads while other steps are noted
    // elsewhere.
    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<int> alive{0};

    void note(const std::string& e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    }
    // Position of the first matching note, or -1 when there is none. Tasks that share a name
    // cannot be told apart here.
    int indexOf(const std::string& e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == e)
                return static_cast<int>(i);
        return -1;
    }
};

// A task that notes its steps; `children` are made by its preExecute steps.
struct JournalTask : ThreadedTask {
    JournalTask(Journal& j, std::string n, bool noExecute = false, bool cancellable = true)
        : ThreadedTask(noExecute, cancellable), journal(j), name(std::move(n))
    {
        ++journal.alive;
    }
    ~JournalTask() override { --journal.alive; }

    // Hands out one child per step and null once they are used up. With two children, steps 0 and
    // 1 return tasks and step 2 returns null, so "pre2" is still noted.
    ThreadedTask* preExecute(int step) override
    {
        journal.note(name + ".pre" + std::to_string(step));
        return step < static_cast<int>(children.size()) ? children[step]() : nullptr;
    }
    void execute(int thread) override
    {
        // A worker index below 0 is noted rather than asserted here, and the test looks for that
        // note when the queue is done.
        if (thread < 0)
            journal.note("bad thread");
        // Runs before the "exec" note, so the note means that the whole body has finished.
        if (during)
            during();
        journal.note(name + ".exec");
    }
    ThreadedTask* postExecute(int step) override
    {
        journal.note(name + ".post" + std::to_string(step));
        return nullptr;
    }

    Journal& journal;
    std::string name;
    // Called only when their step is reached, so a child that a cancelled parent never asks for is
    // never allocated.
    std::vector<std::function<ThreadedTask*()>> children;
    std::function<void()> during;
};

// A pool of n workers, installed for one test.
struct Fixture {
    explicit Fixture(int n) : pool(n) { ThreadPool::install(&pool); }
    // The destructor body runs before the members are destroyed, so the pool is uninstalled while
    // it still exists.
    ~Fixture() { ThreadPool::install(nullptr); }
    vxThread::Pool pool;
};

TEST(vxThreadTaskQueue, ChildrenRunBeforeTheirParentExecutes)
{
    Fixture f(2);
    vxThread::TaskQueue queue;
    EXPECT_EQ(queue.getNumThreads(), 2);
    Journal j;
    auto* parent = new JournalTask(j, "p");
    parent->children = {[&] { return new JournalTask(j, "a"); }, [&] { return new JournalTask(j, "b"); }};
    queue.acquire();
    // While the queue holds the workers, other code asking for the pool gets the single-threaded
    // one. The release at the end puts the fixture's pool back.
    EXPECT_EQ(ThreadPool::get(), ThreadPool::getSingleThreadedPool());
    queue.submit(parent);
    queue.wait();
    EXPECT_EQ(j.alive, 0);
    EXPECT_LT(j.indexOf("a.exec"), j.indexOf("p.exec"));
    EXPECT_LT(j.indexOf("b.exec"), j.indexOf("p.exec"));
    // The step after the last child is the one that returns null, and execution may start only
    // after it.
    EXPECT_LT(j.indexOf("p.pre2"), j.indexOf("p.exec"));
    EXPECT_LT(j.indexOf("p.exec"), j.indexOf("p.post0"));
    EXPECT_NE(j.indexOf("a.post0"), -1);
    EXPECT_EQ(j.indexOf("bad thread"), -1);
    queue.release();
    EXPECT_EQ(ThreadPool::get(), &f.pool);
}

TEST(vxThreadTaskQueue, NoExecuteTaskIsNeverHandedToAWorker)
{
    Fixture f(2);
    vxThread::TaskQueue queue;
    Journal j;
    // Built with noExecute set, so the group only orders its child: its own execute() is skipped,
    // but its postExecute steps still follow the child.
    auto* group = new JournalTask(j, "g", true);
    group->children = {[&] { return new JournalTask(j, "c"); }};
    queue.acquire();
    queue.submit(group);
    // No wait() is needed before this: release() returns only when the submitted tasks are
    // finished and deleted.
    queue.release();
    EXPECT_EQ(j.indexOf("g.exec"), -1);
    EXPECT_NE(j.indexOf("c.exec"), -1);
    EXPECT_LT(j.indexOf("c.exec"), j.indexOf("g.post0"));
    EXPECT_EQ(j.alive, 0);
}

TEST(vxThreadTaskQueue, DeepTreesFinishEveryTaskOnce)
{
    Fixture f(3);
    vxThread::TaskQueue queue;
    Journal j;
    std::atomic<int> executed{0};
    // Builds a binary tree lazily, one level per step: make(4) gives 1 + 2 + 4 + 8 + 16 = 31
    // tasks, so ten trees give 310.
    std::function<ThreadedTask*(int)> make = [&](int depth) -> ThreadedTask* {
        auto* t = new JournalTask(j, "t");
        t->during = [&] { ++executed; };
        // The depth is captured by value because these functions run after the call of make that
        // created them has returned.
        if (depth > 0)
            t->children = {[&, depth] { return make(depth - 1); }, [&, depth] { return make(depth - 1); }};
        return t;
    };
    queue.acquire();
    for (int i = 0; i < 10; ++i)
        queue.submit(make(4));  // 31 tasks each
    queue.release();
    EXPECT_EQ(executed, 310);
    EXPECT_EQ(j.alive, 0);
}

// A progress tree is used on one thread: a task asks for cancellation, and
// the check-cancel signal, sent on the scheduling thread, carries it out.
struct CancelRequest {
    explicit CancelRequest(vxUtil::Progress& progress)
    {
        progress.getImpl()->getSigCheckCancel().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, CancelRequest>(this, &CancelRequest::onCheck), client);
    }
    void onCheck(vxUtil::Progress& p)
    {
        if (requested)
            p.cancel();
    }
    // Atomic because a worker sets it inside a task while the scheduling thread reads it in
    // onCheck.
    std::atomic<bool> requested{false};
    vxRTB::SignalClient client;
};

TEST(vxThreadTaskQueue, CancelledQueueDrainsWithoutRunningSteps)
{
    Fixture f(2);
    vxThread::TaskQueue queue;
    vxUtil::Progress progress;
    CancelRequest request(progress);
    queue.setCancelObject(&progress);
    Journal j;
    queue.acquire();
    EXPECT_FALSE(queue.cancelled());

    // The first task cancels while it runs; the second, queued behind it,
    // still executes, but their postExecute steps are skipped.
    auto* first = new JournalTask(j, "first");
    // Only raises the flag. The progress object itself is not touched from the worker; the queue's
    // next cancel check does the cancelling.
    first->during = [&] { request.requested = true; };
    queue.submit(first);
    queue.wait();
    EXPECT_TRUE(queue.cancelled());
    EXPECT_NE(j.indexOf("first.exec"), -1);
    EXPECT_EQ(j.indexOf("first.post0"), -1);

    // Submitted after cancellation, so the queue deletes it without calling preExecute or execute.
    auto* late = new JournalTask(j, "late");
    queue.submit(late);
    queue.release();
    EXPECT_EQ(j.indexOf("late.pre0"), -1);
    EXPECT_EQ(j.indexOf("late.exec"), -1);
    EXPECT_EQ(j.alive, 0);
    EXPECT_FALSE(queue.cancelled());  // release forgets the cancel object
}

TEST(vxThreadTaskQueue, CancelledParentSkipsItsRemainingSteps)
{
    Fixture f(2);
    vxThread::TaskQueue queue;
    vxUtil::Progress progress;
    CancelRequest request(progress);
    queue.setCancelObject(&progress);
    Journal j;
    auto* parent = new JournalTask(j, "p");
    // The child raises the request while it runs, so the queue is cancelled before the parent's
    // turn to execute comes. Whether "second" is created depends on timing, so the test makes no
    // claim about its notes; the alive count covers both cases.
    parent->children = {[&] {
                            auto* child = new JournalTask(j, "child");
                            child->during = [&] { request.requested = true; };
                            return child;
                        },
                        [&] { return new JournalTask(j, "second"); }};
    queue.submit(parent);  // acquires the workers itself
    queue.release();
    EXPECT_NE(j.indexOf("child.exec"), -1);
    EXPECT_EQ(j.indexOf("p.exec"), -1);
    EXPECT_EQ(j.indexOf("p.post0"), -1);
    EXPECT_EQ(j.alive, 0);
}

TEST(vxThreadTaskQueue, ATaskThatIsNotCancellableHoldsCancellationOff)
{
    Fixture f(2);
    vxThread::TaskQueue queue;
    vxUtil::Progress progress;
    queue.setCancelObject(&progress);
    Journal j;
    queue.acquire();
    // The last argument makes this task not cancellable. With it submitted, the queue reports no
    // cancellation even though the progress is cancelled, and the later task runs as well.
    queue.submit(new JournalTask(j, "firm", false, false));
    progress.cancel();
    EXPECT_FALSE(queue.cancelled());
    queue.submit(new JournalTask(j, "later"));
    queue.release();
    EXPECT_NE(j.indexOf("firm.exec"), -1);
    EXPECT_NE(j.indexOf("later.exec"), -1);
    EXPECT_EQ(j.alive, 0);
}

// With 4 workers the limit is 8 tasks in flight. The gate keeps every started task unfinished, so
// the first seven submits return with nothing completed and the eighth cannot return until at
// least 4 are done.
TEST(vxThreadTaskQueue, SubmitBlocksWhileTwiceTheThreadsAreInFlight)
{
    Fixture f(4);
    vxThread::TaskQueue queue;
    Journal j;
    Gate go;
    std::atomic<int> started{0}, completed{0}, submitted{0};
    std::vector<int> completedAtReturn;
    auto blocking = [&] {
        auto* t = new JournalTask(j, "t");
        t->during = [&] {
            ++started;
            EXPECT_TRUE(go.waitOpen());
            ++completed;
        };
        return t;
    };
    // Submits from a thread of its own, because the eighth submit blocks until this test's main
    // thread opens the gate.
    std::thread submitter([&] {
        queue.acquire();
        for (int i = 0; i < 9; ++i) {
            queue.submit(blocking());
            // Recorded before submitted is raised, so once the main thread sees 7 the first seven
            // entries were taken with the gate still shut. The vector itself is read only after
            // the join.
            completedAtReturn.push_back(completed);
            ++submitted;
        }
        queue.release();
    });
    // The eighth task fills the queue: its submit waits for half of them.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((submitted < 7 || started < 4) && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    // Copied before the gate opens, since both counts move on afterwards. The check waits until
    // after the join, so that a failure still lets the submitter finish.
    const int submittedHeld = submitted, startedHeld = started;
    go.open();
    submitter.join();
    EXPECT_TRUE(submittedHeld >= 7 && startedHeld >= 4)
        << submittedHeld << " submitted, " << startedHeld << " started while the tasks were held";
    ASSERT_EQ(completedAtReturn.size(), 9u);
    EXPECT_EQ(completedAtReturn[6], 0);
    EXPECT_GE(completedAtReturn[7], 4);
    EXPECT_EQ(completed, 9);
    EXPECT_EQ(j.alive, 0);
}

TEST(vxThreadTaskQueue, NeedsAWorkerPool)
{
    // No Fixture here: without an installed pool that has workers, the constructor throws.
    EXPECT_THROW(vxThread::TaskQueue queue, vxUtil::Error);
}

TEST(vxThreadTaskQueue, InstalledQueueIsReachable)
{
    Fixture f(1);
    {
        vxThread::TaskQueue queue;
        vxUtil::ThreadedTaskQueue::install(&queue);
        EXPECT_EQ(vxUtil::ThreadedTaskQueue::get(), &queue);
    }
    // The destroyed queue has taken itself out, so no pointer to it stays installed.
    EXPECT_EQ(vxUtil::ThreadedTaskQueue::get(), nullptr);
}

}  // namespace
