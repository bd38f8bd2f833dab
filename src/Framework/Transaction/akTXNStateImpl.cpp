#include "Framework/Transaction/akTXNStateImpl.h"

#include "Framework/Transaction/akTXNManager.h"

#include <cassert>

namespace akTXN {

StateImpl::~StateImpl()
{
    // State deletion empties a state's list before it deletes the state.
    assert(mOutgoing.empty());
}

void StateImpl::unref()
{
    assert(mRefCount > 0);
    if (--mRefCount != 0)
        return;
    if (mManager)
        mManager->onStateReleased(this);
    else
        delete this;
}

void StateImpl::removeOutgoing(Transaction* t)
{
    for (int i = 0; i < mOutgoing.size(); ++i)
        if (mOutgoing[i] == t) {
            mOutgoing.erase(mOutgoing.begin() + i);
            return;
        }
}

}  // namespace akTXN
