// The bytes held at once, and the most held since a start, counted from any
// thread without allocating: the heap counts of the tests' allocation watch
// and of the benchmarks' heap.
#pragma once

#include <atomic>

namespace vxTest {

/// Raises `most` to `value` when it is below, from any thread.
template <class T>
void raiseTo(std::atomic<T>& most, T value)
{
    T was = most.load();
    while (value > was && !most.compare_exchange_weak(was, value)) {
    }
}

class HeldBytes {
public:
    /// What is held counts from here.
    void start()
    {
        mHeld = 0;
        mPeak = 0;
    }
    void add(long long bytes) { raiseTo(mPeak, mHeld += bytes); }
    void remove(long long bytes) { mHeld -= bytes; }
    /// The most held at once since start().
    long long peak() const { return mPeak.load(); }

private:
    // Signed: blocks made before start() may be freed after it.
    std::atomic<long long> mHeld{0};
    std::atomic<long long> mPeak{0};
};

}  // namespace vxTest
