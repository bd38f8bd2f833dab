// vxThread::Mutex and its scoped lock vxThread::MutexOp.
#pragma once

#include <memory>

#include <pthread.h>

namespace vxThread {

class Condition;

/// A recursive mutex: the thread that holds it may lock it again, and each
/// lock needs its own unlock.
class Mutex {
public:
    // The flag is accepted for the callers' sake and has no effect.
    explicit Mutex(bool unused = false);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    /// Locks when no other thread holds the mutex; false, without waiting,
    /// otherwise.
    bool tryLock();
    void unlock();

private:
    friend class Condition;
    struct Record;

    pthread_mutex_t* native();

    std::unique_ptr<Record> mRecord;
};

/// A lock bound to a mutex. Binding does not lock; the destructor unlocks a
/// held lock when asked to at construction.
class MutexOp {
public:
    MutexOp(Mutex& mutex, bool unlockOnDestroy);
    ~MutexOp();
    MutexOp(const MutexOp&) = delete;
    MutexOp& operator=(const MutexOp&) = delete;

    void lock();
    void unlock();
    bool isHeld() const { return mHeld; }

private:
    Mutex& mMutex;
    bool mHeld = false;
    bool mUnlockOnDestroy;
};

}  // namespace vxThread
