/*
 * Counts references and leaves the outcome at zero to the manager, whose deletion comes back
 * through txnDelete() and succeeds only at zero.
 */
#include "Framework/Transaction/akTXNRefCountedObject.h"

#include "Framework/Transaction/akTXNManager.h"

#include <cassert>

namespace akTXN {

void RefCountedObject::unref() const
{
    assert(mRefCount > 0);
    if (--mRefCount == 0)
        txnManager()->onFinalUnref(const_cast<RefCountedObject*>(this));
}

bool RefCountedObject::txnDelete()
{
    if (mRefCount != 0)
        return false;
    delete this;
    return true;
}

}  // namespace akTXN
