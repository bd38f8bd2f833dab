/*
 * Exercises the process-wide idle task registry through tasks that append a letter to a shared
 * log. The fixture counts the registry's change signals and keeps a reference to what add() hands
 * over, so TearDown can take it out again. Each tasks.run() call is expected to give one task its
 * turn, which makes the log a record of the rotation.
 */
#include "Components/Base/Utility/vxUtilIdleTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vx::Reference;
using vxUtil::IdleTask;
using vxUtil::IdleTasks;

class Task : public IdleTask {
public:
    // The count is decremented before the test against 0, so runs = 1 finishes in the first run,
    // while the default -1 moves away from 0 and leaves the task unfinished.
    Task(std::string& log, char name, int runs = -1) : mLog(log), mName(name), mRuns(runs) {}
    void run() override
    {
        mLog += mName;
        if (--mRuns == 0)
            setFinished();
    }

private:
    std::string& mLog;
    char mName;
    int mRuns;
};

class vxUtilIdleTasks : public testing::Test {
protected:
    void SetUp() override
    {
        // A leftover task would mix into the rotation; a fatal failure here keeps the test body
        // from running.
        ASSERT_FALSE(tasks.haveTasks());
        tasks.changed.addCallback(new vxRTB::FunctionVoidMember<vxUtilIdleTasks>(this, &vxUtilIdleTasks::onChanged),
                                  client);
    }
    // The registry is process-wide: leave it empty for the next case.
    void TearDown() override
    {
        // Tasks that a case already removed, or that finished, are passed again, so removeTask has
        // to accept a task it no longer holds.
        for (const Reference<IdleTask>& task : added)
            tasks.removeTask(task);
    }
    void onChanged() { ++signals; }
    Reference<IdleTask> add(Reference<IdleTask> task)
    {
        added.push_back(task);
        tasks.addTask(task);
        return task;
    }

    IdleTasks& tasks = vxUtil::getIdleTasks();
    vxRTB::SignalClient client;
    std::vector<Reference<IdleTask>> added;
    std::string log;
    int signals = 0;
};

TEST_F(vxUtilIdleTasks, AddingTwiceKeepsOneEntryAndSignalsOnce)
{
    Reference<IdleTask> a = add(new Task(log, 'a'));
    tasks.addTask(a);
    EXPECT_EQ(signals, 1);
    tasks.run();
    tasks.run();
    EXPECT_EQ(log, "aa");
    tasks.removeTask(a);
    EXPECT_EQ(signals, 2);
    EXPECT_FALSE(tasks.haveTasks());
}

TEST_F(vxUtilIdleTasks, TasksRunInRotation)
{
    add(new Task(log, 'a'));
    add(new Task(log, 'b'));
    for (int i = 0; i < 3; ++i)
        tasks.run();
    EXPECT_EQ(log, "aba");
}

TEST_F(vxUtilIdleTasks, FinishedLastTaskEmptiesTheRegistry)
{
    add(new Task(log, 'a', 1));
    tasks.run();
    // Meets an empty registry and must do nothing; the two signals are the add and the removal on
    // finishing.
    tasks.run();
    EXPECT_EQ(log, "a");
    EXPECT_FALSE(tasks.haveTasks());
    EXPECT_EQ(signals, 2);
}

TEST_F(vxUtilIdleTasks, RemovingTheTaskAtTheCursorServesTheNext)
{
    add(new Task(log, 'a'));
    Reference<IdleTask> b = add(new Task(log, 'b'));
    add(new Task(log, 'c'));
    tasks.run();  // a; the cursor is now on b
    tasks.removeTask(b);
    tasks.run();
    tasks.run();
    EXPECT_EQ(log, "aca");
}

TEST_F(vxUtilIdleTasks, TaskMayRemoveItselfWhileRunning)
{
    class SelfRemoving : public IdleTask {
    public:
        void run() override { vxUtil::getIdleTasks().removeTask(this); }
    };
    add(new SelfRemoving);
    tasks.run();
    EXPECT_FALSE(tasks.haveTasks());
}

}  // namespace
