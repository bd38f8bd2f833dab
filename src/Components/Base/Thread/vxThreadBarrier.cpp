#include "Components/Base/Thread/vxThreadBarrier.h"

#include "Components/Base/Thread/vxThreadCondition.h"
#include "Components/Base/Thread/vxThreadReferenceCount.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxThread {

class Barrier::Impl : public ReferenceCount {
public:
    explicit Impl(int parties) : parties(parties) {}

    Condition condition;
    const int parties;
    int inside = 0;    // parties counted into the current cycle and not yet left
    bool open = true;  // closed from the cycle's completion until its last party leaves
};

Barrier::Barrier(int parties)
{
    if (parties < 1)
        throw vxUtil::Error(1, "a barrier needs at least one party, not %d", parties);
    mImpl = new Impl(parties);
}

Barrier::Barrier(const Barrier& other) = default;
Barrier& Barrier::operator=(const Barrier& other) = default;
Barrier::~Barrier() = default;

void Barrier::wait()
{
    // The state outlives this call even if the barrier object goes meanwhile.
    vx::Reference<Impl> impl = mImpl;
    MutexOp op(impl->condition.getMutex(), true);
    op.lock();
    while (!impl->open)
        impl->condition.wait();
    if (++impl->inside == impl->parties) {
        impl->open = false;
        impl->condition.broadcast();
    } else {
        while (impl->open)
            impl->condition.wait();
    }
    if (--impl->inside == 0) {
        impl->open = true;
        impl->condition.broadcast();
    }
}

}  // namespace vxThread
