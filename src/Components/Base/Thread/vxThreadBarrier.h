// vxThread::Barrier - a reusable meeting point for a fixed number of threads.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace vxThread {

/// wait() blocks until the given number of parties have called it in the
/// current cycle. The barrier is reusable at once: a party that comes back
/// for the next cycle waits until every party of the previous one has left.
/// Copies share one barrier.
class Barrier {
public:
    /// Throws vxUtil::Error (code 1) for fewer than one party.
    explicit Barrier(int parties);
    // Out of line: the shared state is complete only in the source file.
    Barrier(const Barrier& other);
    Barrier& operator=(const Barrier& other);
    ~Barrier();

    void wait();

private:
    class Impl;
    vx::Reference<Impl> mImpl;
};

}  // namespace vxThread
