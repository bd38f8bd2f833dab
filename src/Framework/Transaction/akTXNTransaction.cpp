#include "Framework/Transaction/akTXNTransaction.h"

#include "Framework/Transaction/alg/akTXNMergeBulletins.h"

namespace akTXN {

Transaction::~Transaction()
{
    for (BulletinSet* set : mSubTransactions)
        delete set;
}

void Transaction::popSubTransaction(MgrData& data)
{
    // Popped before the merge, so that records made by the merge's deletions
    // go to the set it merges into.
    BulletinSet* top = mSubTransactions.back();
    mSubTransactions.pop_back();
    MergeBulletins(data, MergeBulletins::Forward)(*top, getBulletinSet());
    delete top;
}

}  // namespace akTXN
