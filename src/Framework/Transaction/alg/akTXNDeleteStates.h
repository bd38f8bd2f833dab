// akTXN::DeleteStates, pruning the undo tree of states nobody holds.
#pragma once

namespace akTXN {

class MgrData;
class StateImpl;

class DeleteStates {
public:
    /// Updates the manager's root and current pointers in place.
    DeleteStates(MgrData& data, StateImpl*& root, StateImpl*& current) : mData(data), mRoot(root), mCurrent(current) {}

    /// Merges unheld states above `s` away (joining the transactions around
    /// each into one undo step, or dropping the end of an abandoned branch),
    /// then trims unheld states from the root.
    void deleteState(StateImpl* s);

    /// Deletes every state and transaction, the open one included; root and
    /// current become null.
    void deleteAllStates();

private:
    // Takes `s` out of the tree; deletes it unless a handle holds it.
    void detach(StateImpl* s);

    MgrData& mData;
    StateImpl*& mRoot;
    StateImpl*& mCurrent;
};

}  // namespace akTXN
