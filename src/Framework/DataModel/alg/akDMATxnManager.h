// akDMA::TxnManager, the service-table handle of the transaction manager
// whose recording is off.
#pragma once

namespace akTXN {
class Manager;
}

namespace akDMA {

/// Published by the undo manager beside akDMD::TxnManager. The document view
/// makes its screen-to-model projectors on it, so that their changes are
/// never undone.
class TxnManager {
public:
    explicit TxnManager(akTXN::Manager& manager) : mManager(manager) {}
    akTXN::Manager& get() const { return mManager; }

private:
    akTXN::Manager& mManager;
};

}  // namespace akDMA
