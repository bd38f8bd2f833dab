/*
 * Keeps a pthread condition and the mutex its waiters hold together in one heap record. wait()
 * gives that mutex up while it sleeps and holds it again on return, so a predicate changed under
 * it cannot slip between test and sleep.
 */
#include "Components/Base/Thread/vxThreadCondition.h"

#include <cerrno>
#include <ctime>

#include "Components/Base/Thread/vxThreadInternalError.h"
#include "Components/Base/Thread/vxThreadSystemText.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxThread {

struct Condition::Record {
    pthread_cond_t condition;
    Mutex mutex{false};
};

Condition::Condition() : mRecord(std::make_unique<Record>())
{
    if (int rc = pthread_cond_init(&mRecord->condition, nullptr)) {
        char buffer[256];
        throw vxUtil::Error(1, "Cannot initialize pthread condition: %s", systemErrorText(rc, buffer, sizeof buffer));
    }
}

Condition::~Condition()
{
    if (pthread_cond_destroy(&mRecord->condition) == EBUSY)
        internalError(2, "The pthread condition being destroyed is in use.");
}

Mutex& Condition::getMutex()
{
    return mRecord->mutex;
}

bool Condition::wait(vxUtil::Interval interval)
{
    pthread_mutex_t* mutex = mRecord->mutex.native();
    if (interval.isZero()) {
        pthread_cond_wait(&mRecord->condition, mutex);
        return true;
    }
    // pthread_cond_timedwait takes an absolute time, on the realtime clock by default. Whole
    // seconds carry over: 900,000,000 ns plus 200,000 µs gives 1 s and 100,000,000 ns.
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    long long nanoseconds = deadline.tv_nsec + 1000LL * interval.microseconds;
    deadline.tv_sec += interval.seconds + nanoseconds / 1000000000;
    deadline.tv_nsec = nanoseconds % 1000000000;
    // A negative interval can leave a negative remainder: 200,000,000 ns minus 500,000 µs gives
    // -300,000,000, which becomes 700,000,000 with one second borrowed.
    if (deadline.tv_nsec < 0) {
        deadline.tv_nsec += 1000000000;
        --deadline.tv_sec;
    }
    return pthread_cond_timedwait(&mRecord->condition, mutex, &deadline) != ETIMEDOUT;
}

void Condition::signal()
{
    pthread_cond_signal(&mRecord->condition);
}

void Condition::broadcast()
{
    pthread_cond_broadcast(&mRecord->condition);
}

}  // namespace vxThread
