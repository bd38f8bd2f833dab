// akHST::TxnManager, the service-table handle of the history's transaction manager.
#pragma once

namespace akTXN {
class Manager;
}

namespace akHST {

/// Published in the document's service table by the undo manager.
class TxnManager {
public:
    explicit TxnManager(akTXN::Manager& manager) : mManager(manager) {}
    akTXN::Manager& get() const { return mManager; }

    /// The first TxnManager of the current service table; throws
    /// std::runtime_error when there is none.
    static akTXN::Manager& current();

private:
    akTXN::Manager& mManager;
};

}  // namespace akHST
