// akSupport::TxdPropertyData, the value record of transacted properties.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/PList/akPLSTItem.h"
#include "Framework/Transaction/akTXNImmutableReference.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

namespace akSupport {

class TxdProperty;
class TxdPropertyTwin;
class UnTxdPropertyData;

/// Shared by the transacted properties on one value. Its holders, value and
/// twin are recorded for undo; when undo or redo changes the value, the
/// restored value is copied into the untransacted twin, whose holders are
/// told through sigModified.
class TxdPropertyData : public akTXN::RefCountedObject {
public:
    using ValueHolder = akTXN::ImmutableReference<const akPLST::Item>;

    /// The record and the objects it creates belong to `manager`; creating
    /// and changing it need the manager's open transaction while it records.
    TxdPropertyData(akTXN::Manager& manager, akPLST::ConstItemRef value);
    ~TxdPropertyData() override;

    /// Wraps the item in a new holder, so that undo only restores a pointer.
    /// With copyToTwin the untransacted twin gets it too.
    void setItem(akPLST::ConstItemRef item, bool copyToTwin);
    /// The current value; empty too while the record is not extant.
    akPLST::ConstItemRef item() const;

    /// The transacted properties on this record.
    const vx::vector<TxdProperty*>& properties() const { return mHolders; }

    /// The untransacted record of the twin record; null when not twinned.
    UnTxdPropertyData* twin() const;
    /// Replaces the twin record by a new one naming `twin`.
    void setTwin(UnTxdPropertyData* twin);
    /// Cuts the twin record's link to the untransacted record.
    void clearTwin();

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;

private:
    friend class TxdProperty;

    static void restore(void* part, akTXN::Restorer& restorer);
    void onRestored(const akPLST::ConstItemRef& before);
    void addHolder(TxdProperty* holder);
    void removeHolder(TxdProperty* holder);

    vx::vector<TxdProperty*> mHolders;
    vx::Reference<ValueHolder> mValue;
    vx::Reference<TxdPropertyTwin> mTwin;
};

}  // namespace akSupport
