#include "Components/Base/Thread/vxThreadTaskQueue.h"

#include "Components/Base/Root/vxBlockAllocator.h"
#include "Components/Base/Thread/vxThreadCondition.h"
#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Thread/vxThreadSemaphore.h"
#include "Components/Base/Utility/vxUtilError.h"
#include "Components/Base/Utility/vxUtilProgress.h"

namespace vxThread {

namespace {

enum class State {
    New,            // running its preExecute steps
    WaitingBefore,  // waiting for the children of its preExecute steps
    Queued,         // in flight: queued for a worker, running, or done
    Executed,       // running its postExecute steps (or had nothing to execute)
    WaitingAfter,   // waiting for the children of its postExecute steps
    Finished,
};

struct Record {
    vxUtil::ThreadedTask* task;  // owned
    int unfinishedChildren;
    int step;
    State state;
    Record* parent;
    Record* link;  // in the ready stack, the execution queue or the done list
    bool cancelled;
};

// A singly linked list of records through their links.
struct RecordList {
    Record* head = nullptr;
    Record* tail = nullptr;
    int count = 0;

    void pushFront(Record* r)
    {
        r->link = head;
        head = r;
        if (!tail)
            tail = r;
        ++count;
    }
    void pushBack(Record* r)
    {
        r->link = nullptr;
        (tail ? tail->link : head) = r;
        tail = r;
        ++count;
    }
    Record* popFront()
    {
        Record* r = head;
        if (r) {
            head = r->link;
            if (!head)
                tail = nullptr;
            --count;
        }
        return r;
    }
};

Pool* poolToServe(Pool* pool)
{
    if (!pool)
        pool = dynamic_cast<Pool*>(vxUtil::ThreadPool::get());
    if (!pool)
        throw vxUtil::Error(1, "a task queue needs a worker pool to serve on");
    return pool;
}

}  // namespace

class TaskQueue::Impl {
public:
    explicit Impl(Pool* pool) : mNumThreads(pool->getPoolImpl().numThreads()), mRecords(sizeof(Record), 20), mPool(pool)
    {
    }

    void acquire();
    void submit(vxUtil::ThreadedTask* task);
    void wait();
    void release();
    int getNumThreads() const { return mNumThreads; }
    void setCancelObject(vxUtil::Progress* progress) { mCancelProgress = progress; }
    bool cancelled();
    bool isAcquired() const { return mAcquired; }

private:
    static void workerLoop(void* self, int index, int numThreads);
    void schedule();
    void collect();
    void runReady();
    Record* newRecord(vxUtil::ThreadedTask* task, Record* parent);
    void spawn(Record* parent, vxUtil::ThreadedTask* child);
    void queueForExecution(Record* r);
    void finish(Record* r);

    // The scheduling side: only the thread that submits.
    bool mAcquired = false;
    bool mAllCancellable = true;
    bool mCancelled = false;
    const int mNumThreads;
    int mLiveRecords = 0;
    vx::BlockAllocator mRecords;
    RecordList mReady;  // a stack: pushFront and popFront
    bool mWaitFlag = false;

    // Shared with the workers under mCondition's mutex; the scheduling side is
    // the only writer of mInFlight and may read it without the lock.
    Semaphore mHalfDone{0};
    Condition mCondition;
    int mInFlight = 0;
    RecordList mExecution;
    RecordList mDone;
    bool mStop = false;

    Pool* mPool;
    vxUtil::Progress* mCancelProgress = nullptr;
};

void TaskQueue::Impl::acquire()
{
    if (mAcquired)
        return;
    mAcquired = true;
    mPool->acquire();
    mPool->getPoolImpl().releaseAll(&Impl::workerLoop, this);
}

void TaskQueue::Impl::submit(vxUtil::ThreadedTask* task)
{
    if (cancelled()) {
        delete task;
        return;
    }
    // Without workers the first queued task would never come back.
    acquire();
    mReady.pushFront(newRecord(task, nullptr));
    if (!task->isCancellable())
        mAllCancellable = false;
    schedule();
}

void TaskQueue::Impl::wait()
{
    while (mLiveRecords > 0) {
        schedule();
        if (mWaitFlag) {
            mWaitFlag = false;
            mHalfDone.wait();
        }
    }
}

void TaskQueue::Impl::release()
{
    if (!mAcquired)
        return;
    wait();
    MutexOp op(mCondition.getMutex(), true);
    op.lock();
    mStop = true;
    mCondition.broadcast();
    op.unlock();
    mPool->getPoolImpl().join();
    mPool->release();
    mStop = false;
    mAcquired = false;
    mCancelled = false;
    mAllCancellable = true;
    mCancelProgress = nullptr;
}

bool TaskQueue::Impl::cancelled()
{
    if (!mCancelProgress || !mAllCancellable)
        return false;
    if (mCancelled)
        return true;
    if (!mCancelProgress->cancelled())
        return false;
    MutexOp op(mCondition.getMutex(), true);
    op.lock();
    for (Record* r = mDone.head; r; r = r->link)
        r->cancelled = true;
    op.unlock();
    mCancelled = true;
    return true;
}

void TaskQueue::Impl::schedule()
{
    const int limit = 2 * mNumThreads;
    for (;;) {
        collect();
        runReady();
        if (mInFlight < limit)
            return;
        if (mWaitFlag) {
            mWaitFlag = false;
            mHalfDone.wait();
        }
    }
}

// Takes back the records that the workers have executed.
void TaskQueue::Impl::collect()
{
    if (mInFlight == 0)
        return;
    MutexOp op(mCondition.getMutex(), true);
    op.lock();
    RecordList done = mDone;
    mDone = RecordList();
    mInFlight -= done.count;
    if (mInFlight > 0)
        mWaitFlag = true;
    op.unlock();
    bool cancel = cancelled();
    while (Record* r = done.popFront()) {
        if (cancel)
            r->cancelled = true;
        mReady.pushFront(r);
    }
}

void TaskQueue::Impl::runReady()
{
    const int limit = 2 * mNumThreads;
    while (mInFlight < limit && mReady.head) {
        Record* r = mReady.head;
        // Marked, so that a cancelled record reaching a worker is not executed.
        if (cancelled())
            r->cancelled = true;
        bool runnable = !r->cancelled;
        switch (r->state) {
        case State::New:
            if (vxUtil::ThreadedTask* child = runnable ? r->task->preExecute(r->step++) : nullptr) {
                spawn(r, child);
                break;
            }
            r->step = 0;
            if (r->unfinishedChildren > 0) {
                r->state = State::WaitingBefore;
                mReady.popFront();
            } else if (r->task->getNoExecute()) {
                r->state = State::Executed;
            } else {
                mReady.popFront();
                queueForExecution(r);
            }
            break;
        case State::Executed:
            if (vxUtil::ThreadedTask* child = runnable ? r->task->postExecute(r->step++) : nullptr) {
                spawn(r, child);
                break;
            }
            if (r->unfinishedChildren > 0) {
                r->state = State::WaitingAfter;
                mReady.popFront();
            } else {
                r->state = State::Finished;
            }
            break;
        case State::Finished:
            mReady.popFront();
            finish(r);
            break;
        default:
            // Waiting and queued records are never on the ready stack.
            break;
        }
    }
}

Record* TaskQueue::Impl::newRecord(vxUtil::ThreadedTask* task, Record* parent)
{
    Record* r = static_cast<Record*>(mRecords.alloc());
    *r = Record{task, 0, 0, State::New, parent, nullptr, false};
    ++mLiveRecords;
    return r;
}

// The child goes on top, its parent stays below it.
void TaskQueue::Impl::spawn(Record* parent, vxUtil::ThreadedTask* child)
{
    ++parent->unfinishedChildren;
    mReady.pushFront(newRecord(child, parent));
}

void TaskQueue::Impl::queueForExecution(Record* r)
{
    r->state = State::Queued;
    MutexOp op(mCondition.getMutex(), true);
    op.lock();
    mExecution.pushBack(r);
    ++mInFlight;
    mCondition.signal();
    op.unlock();
    mWaitFlag = true;
}

// Frees the record and lets its parent move on when it was the last child.
void TaskQueue::Impl::finish(Record* r)
{
    while (r) {
        Record* parent = r->parent;
        delete r->task;
        mRecords.free(r);
        --mLiveRecords;
        r = nullptr;
        if (!parent || --parent->unfinishedChildren > 0)
            break;
        if (parent->state == State::WaitingAfter) {
            r = parent;
        } else if (parent->state == State::WaitingBefore) {
            // Cancelled meanwhile: it must not reach a worker.
            if (cancelled())
                parent->cancelled = true;
            if (parent->task->getNoExecute()) {
                parent->state = State::Executed;
                mReady.pushFront(parent);
            } else {
                queueForExecution(parent);
            }
        }
    }
}

void TaskQueue::Impl::workerLoop(void* self, int index, int)
{
    Impl& queue = *static_cast<Impl*>(self);
    MutexOp op(queue.mCondition.getMutex(), true);
    op.lock();
    while (!queue.mStop) {
        Record* r = queue.mExecution.popFront();
        if (!r) {
            queue.mCondition.wait();
            continue;
        }
        op.unlock();
        if (!r->cancelled)
            r->task->execute(index - 1);
        r->state = State::Executed;
        op.lock();
        queue.mDone.pushBack(r);
        // Wakes the scheduling thread once half of the tasks in flight are done.
        if (queue.mDone.count == (queue.mInFlight + 1) / 2)
            queue.mHalfDone.post();
    }
}

TaskQueue::TaskQueue(Pool* pool) : mImpl(std::make_unique<Impl>(poolToServe(pool))) {}

TaskQueue::~TaskQueue()
{
    mImpl->release();
}

void TaskQueue::acquire()
{
    mImpl->acquire();
}

void TaskQueue::submit(vxUtil::ThreadedTask* task)
{
    mImpl->submit(task);
}

void TaskQueue::wait()
{
    mImpl->wait();
}

void TaskQueue::release()
{
    mImpl->release();
}

int TaskQueue::getNumThreads()
{
    return mImpl->getNumThreads();
}

void TaskQueue::setCancelObject(vxUtil::Progress* progress)
{
    mImpl->setCancelObject(progress);
}

bool TaskQueue::cancelled()
{
    return mImpl->cancelled();
}

}  // namespace vxThread
