// akTXN::StateImpl, an undo state as the manager's tree holds it.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/akTXNState.h"

namespace akTXN {

class Manager;
class Transaction;

class StateImpl : public State {
public:
    StateImpl(Manager* manager, std::int32_t tag) : State(tag), mManager(manager) {}
    ~StateImpl() override;

    /// At 0 an attached state is handed to the manager's state deletion; a
    /// detached one deletes itself.
    void unref() override;

    bool isDeletable() const { return mForced || mRefCount == 0; }
    void forceDeletable() { mForced = true; }
    Manager* manager() const { return mManager; }
    void clearMgr() { mManager = nullptr; }

    Transaction* incoming() const { return mIncoming; }
    void setIncoming(Transaction* t) { mIncoming = t; }
    /// Owned, in the order started; the current state's last may be open.
    vx::vector<Transaction*>& outgoing() { return mOutgoing; }
    /// Removes `t` from the outgoing list without deleting it.
    void removeOutgoing(Transaction* t);

private:
    Transaction* mIncoming = nullptr;
    vx::vector<Transaction*> mOutgoing;
    Manager* mManager;
    bool mForced = false;
};

}  // namespace akTXN
