// akMNP::TxnManager, the service-table handle of the transaction manager in
// which manipulators live.
#pragma once

namespace akTXN {
class Manager;
}

namespace akMNP {

/// Published by the undo manager on its interface-state manager, whose
/// recording stays off: manipulator state is never part of undo, and a
/// manipulator whose last reference goes is deleted at once.
class TxnManager {
public:
    explicit TxnManager(akTXN::Manager& manager) : mManager(manager) {}
    akTXN::Manager& get() const { return mManager; }

private:
    akTXN::Manager& mManager;
};

}  // namespace akMNP
