#include "Components/Base/Thread/vxThreadAtomic.h"

#include <cstdint>
#include <new>

#include "Components/Base/Thread/vxThreadMutex.h"

namespace vxThread {

namespace {

constexpr int kLockCount = 17;

// Built on first use and never destroyed: counters of static objects are
// changed during static construction and destruction in any order.
Mutex& lockFor(const int& v)
{
    alignas(Mutex) static unsigned char storage[kLockCount][sizeof(Mutex)];
    static Mutex* locks = [] {
        for (auto& slot : storage)
            new (slot) Mutex(true);
        return reinterpret_cast<Mutex*>(storage);
    }();
    return locks[reinterpret_cast<std::uintptr_t>(&v) % kLockCount];
}

}  // namespace

int atomicIncrement(int& v)
{
    Mutex& lock = lockFor(v);
    lock.lock();
    int result = ++v;
    lock.unlock();
    return result;
}

int atomicDecrement(int& v)
{
    Mutex& lock = lockFor(v);
    lock.lock();
    int result = --v;
    lock.unlock();
    return result;
}

}  // namespace vxThread
