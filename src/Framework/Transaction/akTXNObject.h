// akTXN::Object, the base of every transacted object.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/Transaction/akTXNObjectSize.h"

#include <cstdint>

namespace akTXN {

class Algorithm;
class Manager;

/// Bound to one manager, which may hand it to another only while it records
/// nothing (Manager::adopt). A setter calls transact() inside a
/// transaction before it changes a member that onTransact lists; undo puts
/// back exactly those members. A destroyed object (txnDestroy) is kept,
/// emptied and non-extant, while undo may bring it back; the manager deletes
/// it when that can no longer happen.
class Object {
public:
    explicit Object(Manager* manager);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Describes the members (see Serializer). Overrides open their level,
    /// call the base, list their members and close the level.
    virtual void onTransact(Serializer& s);
    /// Members were put back during an undo or redo pass.
    virtual void onTxnRestored() {}
    /// After a pass, once every object of the set is restored.
    virtual void onTxnModified() {}
    /// The object is being destroyed, before its members are cleared.
    virtual void onTxnDestroyed() {}
    /// The extant flag changed.
    virtual void onTxnExtant() {}
    virtual void onTxnGetSize(ObjectSize& size) const;
    /// Deletes the object; false when it must stay alive.
    virtual bool txnDelete();

    void transact();
    void txnDestroy();
    bool isTxnExtant() const { return mExtant; }
    bool isTxnLocked() const { return mLocked; }
    unsigned txnGetSize() const;
    /// Stores the flag, unblocks (true) or blocks (false) the object's
    /// connections, then calls onTxnExtant.
    void setTxnExtant(bool extant);

    Manager* txnManager() const { return mManager; }
    /// The object's connections to other objects' signals; blocked while
    /// the object is not extant.
    vxRTB::SignalClient& txnConnections() { return mConnections; }

private:
    friend class Algorithm;
    friend class Manager;  // adopt() moves an object to another manager

    vxRTB::SignalClient mConnections;
    bool mExtant = true;
    bool mLocked = false;
    std::int32_t mAccountedSize = 0;
    Manager* mManager;
};

}  // namespace akTXN
