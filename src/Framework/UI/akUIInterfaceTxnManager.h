// akUI::interfaceTxnManager, where tools and overlays are transacted.
#pragma once

namespace akTXN {
class Manager;
}

namespace akUI {

/// The transaction manager of the current call information in which tools,
/// manipulators and feedback overlays live (the akMNP::TxnManager service):
/// the undo manager's user-interface manager, whose changes are never part
/// of the user's undo. Throws vxUtil::Error when
/// the call information has none (no document is current).
akTXN::Manager& interfaceTxnManager();

}  // namespace akUI
