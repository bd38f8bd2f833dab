/*
 * Wraps a recursive pthread mutex and a scoped lock over it. MutexOp notes in mHeld whether its
 * own lock() is in force, so its destructor leaves alone a mutex that was not locked through it.
 */
#include "Components/Base/Thread/vxThreadMutex.h"

#include <cassert>

namespace vxThread {

struct Mutex::Record {
    pthread_mutex_t mutex;
};

Mutex::Mutex(bool) : mRecord(std::make_unique<Record>())
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mRecord->mutex, &attr);
    // The mutex keeps no tie to the attributes once initialized.
    pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&mRecord->mutex);
}

void Mutex::lock()
{
    [[maybe_unused]] int rc = pthread_mutex_lock(&mRecord->mutex);
    assert(rc == 0);
}

bool Mutex::tryLock()
{
    // The holder succeeds here too and gains a level that needs its own unlock().
    return pthread_mutex_trylock(&mRecord->mutex) == 0;
}

void Mutex::unlock()
{
    [[maybe_unused]] int rc = pthread_mutex_unlock(&mRecord->mutex);
    assert(rc == 0);
}

pthread_mutex_t* Mutex::native()
{
    return &mRecord->mutex;
}

MutexOp::MutexOp(Mutex& mutex, bool unlockOnDestroy) : mMutex(mutex), mUnlockOnDestroy(unlockOnDestroy) {}

MutexOp::~MutexOp()
{
    if (mUnlockOnDestroy && mHeld)
        mMutex.unlock();
}

void MutexOp::lock()
{
    mMutex.lock();
    mHeld = true;
}

void MutexOp::unlock()
{
    mMutex.unlock();
    mHeld = false;
}

}  // namespace vxThread
