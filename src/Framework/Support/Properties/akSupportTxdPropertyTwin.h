// akSupport::TxdPropertyTwin, the transacted record of a twinning.
#pragma once

#include "Framework/Support/Properties/akSupportUnTxdPropertyData.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

namespace akSupport {

class TxdPropertyData;

/// Makes a twinning undoable: made inside the transaction that twins two
/// records, it cuts the link when that transaction is undone. Redo does not
/// put the link back. Its two links are not recorded.
class TxdPropertyTwin : public akTXN::RefCountedObject {
public:
    TxdPropertyTwin(akTXN::Manager& manager, TxdPropertyData* txd, UnTxdPropertyData* untxd);

    TxdPropertyData* txd() const { return mTxd; }
    /// Null once cut, or once the untransacted record is gone.
    UnTxdPropertyData* untxd() const { return mUnTxd ? mUnTxd->data() : nullptr; }
    void clearUnTxd() { mUnTxd.reset(); }

    void onTxnExtant() override;

private:
    TxdPropertyData* mTxd;
    vx::Reference<UnTxdPropertyData::Link> mUnTxd;
};

}  // namespace akSupport
