/*
 * Keeps the idle tasks in a list and runs one per call in rotation. A map from task pointer to
 * list position rejects duplicates and lets a task be removed without a search, so list and map
 * must change together. A cursor, kept between calls, marks the task to run next.
 */
#include "Components/Base/Utility/vxUtilIdleTask.h"

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"

namespace vxUtil {

namespace {

class IdleTaskList : public IdleTasks {
public:
    void addTask(vx::Reference<IdleTask> task) override
    {
        if (!task || mPositions.count(task.get()) != 0)
            return;
        mTasks.push_back(task);
        mPositions[task.get()] = --mTasks.end();
        if (mTasks.size() == 1)
            changed.send();
    }

    void removeTask(vx::Reference<IdleTask> task) override
    {
        auto found = mPositions.find(task.get());
        if (found == mPositions.end())
            return;
        Position position = found->second;
        mPositions.erase(found);
        // Erasing the element under the cursor would leave it dangling, so it first steps on to
        // the next task or the end.
        if (mCursor == position)
            ++mCursor;
        mTasks.erase(position);
        if (mTasks.empty())
            changed.send();
    }

    void run() override
    {
        if (mTasks.empty())
            return;
        if (mCursor == mTasks.end())
            mCursor = mTasks.begin();
        // The cursor moves on before the task runs, which may add or remove tasks.
        vx::Reference<IdleTask> task = *mCursor;
        ++mCursor;
        task->run();
        // The local reference keeps the task alive here even if it removed itself while running;
        // removeTask() then finds nothing.
        if (task->isFinished())
            removeTask(task);
    }

    bool haveTasks() const override { return !mTasks.empty(); }

private:
    using Position = vx::list<vx::Reference<IdleTask>>::iterator;

    vx::list<vx::Reference<IdleTask>> mTasks;  // insertion order
    vx::map<IdleTask*, Position> mPositions;
    Position mCursor = mTasks.end();
};

}  // namespace

IdleTasks& getIdleTasks()
{
    static IdleTaskList tasks;
    return tasks;
}

}  // namespace vxUtil
