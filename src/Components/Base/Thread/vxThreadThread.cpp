/*
 * Runs a plain function or a signal on a POSIX thread. start() moves the entry out of the Thread's
 * state into a heap record that the new thread takes over, so threadEntry() reads nothing from the
 * Thread object. The started flag says whether the handle still has to be given back, by the join
 * in wait() or the detach in the destructor.
 */
#include "Components/Base/Thread/vxThreadThread.h"

#include <mutex>

#include <pthread.h>
#include <signal.h>

#include "Components/Base/Thread/vxThreadSystemText.h"

namespace vxThread {

namespace {

// What the new thread runs; it owns this record and deletes it when done.
struct StartRecord {
    void (*fn)(void*);
    void* data;
    std::unique_ptr<vxRTB::SignalVoid> signal;
};

void* threadEntry(void* arg)
{
    std::unique_ptr<StartRecord> record(static_cast<StartRecord*>(arg));
    if (record->fn)
        record->fn(record->data);
    else if (record->signal)
        record->signal->send();
    return nullptr;
}

// A new thread inherits the signal mask of its creator, so the mask is set in the constructors,
// ahead of pthread_create(). Only the thread that makes the first Thread object has its mask
// changed.
void blockChildSignalOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGCHLD);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    });
}

}  // namespace

struct Thread::State {
    void (*fn)(void*) = nullptr;
    void* data = nullptr;
    std::unique_ptr<vxRTB::SignalVoid> signal;
    bool started = false;
    pthread_t handle{};
};

Thread::Thread() : mState(std::make_unique<State>())
{
    blockChildSignalOnce();
    mState->signal = std::make_unique<vxRTB::SignalVoid>();
}

Thread::Thread(void (*fn)(void*), void* data) : mState(std::make_unique<State>())
{
    blockChildSignalOnce();
    mState->fn = fn;
    mState->data = data;
}

Thread::~Thread()
{
    if (mState->started)
        pthread_detach(mState->handle);
}

vxRTB::SignalVoid* Thread::getSignal()
{
    return mState->signal.get();
}

vxUtil::Error Thread::start()
{
    if (!mState->fn && !mState->signal)
        return vxUtil::Error(2, "the thread has no entry left to run");
    // Moving the signal and clearing fn leaves no entry behind, which is what makes a second
    // start() end at code 2.
    auto record = std::make_unique<StartRecord>(StartRecord{mState->fn, mState->data, std::move(mState->signal)});
    mState->fn = nullptr;
    mState->data = nullptr;
    if (int rc = pthread_create(&mState->handle, nullptr, threadEntry, record.get()))
        return vxUtil::Error(1, "pthread_create() failed: %S", systemErrorWText(rc).asWChar());
    // Released only after success: on failure the unique_ptr still deletes the record. The new
    // thread may already have freed it here, so it must not be dereferenced.
    record.release();  // the new thread owns it now
    mState->started = true;
    return vxUtil::Error();
}

vxUtil::Error Thread::wait()
{
    if (!mState->started)
        return vxUtil::Error(2, "cannot wait for a stopped thread");
    // Cleared before the join, so that the destructor does not detach a handle already joined.
    mState->started = false;
    if (int rc = pthread_join(mState->handle, nullptr))
        return vxUtil::Error(1, "pthread_join() failed: %S", systemErrorWText(rc).asWChar());
    return vxUtil::Error();
}

}  // namespace vxThread
