/*
 * Counts through the atomic helpers and tests the returned value, so one unref alone sees 0 and
 * deletes.
 */
#include "Components/Base/Thread/vxThreadReferenceCount.h"

#include "Components/Base/Thread/vxThreadAtomic.h"

namespace vxThread {

void ReferenceCount::ref() const
{
    atomicIncrement(mCount);
}

void ReferenceCount::unref() const
{
    if (atomicDecrement(mCount) == 0)
        delete this;
}

}  // namespace vxThread
