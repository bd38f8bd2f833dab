/*
 * Picks the cursor and the sub-client of one slot from the front of its request list, where
 * disabling hides the cursor but leaves the requests in place.
 */
#include "Framework/Support/akSupportCursorSlot.h"

#include "Framework/Support/akSupportDebug.h"

namespace akSupport {

CursorSlot::CursorSlot(void* client) : mClient(client) {}

CursorSlot::~CursorSlot()
{
    // Sent from the destructor body, while the request list and the other members still exist.
    sigDeleted.send(this);
}

void CursorSlot::disable(bool disabled)
{
    if (disabled == mDisabled)
        return;
    // Stored before sigChanged goes out, so that receivers reading the slot see the new state.
    mDisabled = disabled;
    Debug::getInstance().print_(kDebugCursors, "CursorSlot::disable %d\n", disabled);
    sigChanged.send();
}

const char* CursorSlot::cursorWithPrecedence() const
{
    if (mRequests.empty() || mDisabled)
        return nullptr;
    const Req& first = *mRequests.begin();
    Debug::getInstance().print_(kDebugCursors, "CursorSlot %p gave precedence to cursor %s for client %p\n",
                                static_cast<const void*>(this), first.cursor, first.subclient);
    return first.cursor;
}

void* CursorSlot::subclientWithPrecedence() const
{
    return mRequests.empty() ? nullptr : mRequests.begin()->subclient;
}

}  // namespace akSupport
