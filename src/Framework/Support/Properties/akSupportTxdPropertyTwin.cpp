#include "Framework/Support/Properties/akSupportTxdPropertyTwin.h"

namespace akSupport {

TxdPropertyTwin::TxdPropertyTwin(akTXN::Manager& manager, TxdPropertyData* txd, UnTxdPropertyData* untxd)
    : RefCountedObject(&manager), mTxd(txd), mUnTxd(untxd ? untxd->link() : vx::Reference<UnTxdPropertyData::Link>())
{
}

void TxdPropertyTwin::onTxnExtant()
{
    RefCountedObject::onTxnExtant();
    if (isTxnExtant())
        return;
    // The untransacted record may have been twinned anew meanwhile: that
    // link is not ours to cut.
    UnTxdPropertyData* data = untxd();
    if (data && data->twin() == mTxd) {
        data->clearTwin();
        clearUnTxd();
    }
}

}  // namespace akSupport
