// akDMD::TxnManager, the service-table handle of the project's recording
// transaction manager.
#pragma once

namespace akTXN {
class Manager;
}

namespace akDMD {

/// Published in the document's service table by the undo manager: every
/// object and attribute made through a class, and every sub-mesh holder, is
/// made on its manager.
class TxnManager {
public:
    explicit TxnManager(akTXN::Manager& manager) : mManager(manager) {}
    akTXN::Manager& get() const { return mManager; }

    /// The manager of the current service table's TxnManager; throws
    /// std::runtime_error when there is none.
    static akTXN::Manager& current();

private:
    akTXN::Manager& mManager;
};

}  // namespace akDMD
