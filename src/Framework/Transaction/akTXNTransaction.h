// akTXN::Transaction, the step between two undo states.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/akTXNBulletinSet.h"

namespace akTXN {

class MgrData;
class StateImpl;

class Transaction {
public:
    explicit Transaction(StateImpl* from) : mFrom(from) {}
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    StateImpl* from() const { return mFrom; }
    StateImpl* to() const { return mTo; }
    void setTo(StateImpl* to) { mTo = to; }
    bool isUndone() const { return mUndone; }
    void setUndone(bool undone) { mUndone = undone; }

    /// The innermost open set: the top sub-transaction, else the own set.
    BulletinSet& getBulletinSet() { return mSubTransactions.empty() ? mBulletins : *mSubTransactions.back(); }
    bool haveSubTransactions() const { return !mSubTransactions.empty(); }
    void pushSubTransaction() { mSubTransactions.push_back(new BulletinSet); }
    /// Merges the innermost set into the one below it (Forward) and deletes it.
    void popSubTransaction(MgrData& data);

private:
    StateImpl* mFrom;
    StateImpl* mTo = nullptr;  // none while open
    bool mUndone = false;
    vx::vector<BulletinSet*> mSubTransactions;  // owned, innermost last
    BulletinSet mBulletins;
};

}  // namespace akTXN
