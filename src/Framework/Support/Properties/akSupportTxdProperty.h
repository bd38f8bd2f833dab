// akSupport::TxdProperty, a property whose changes are undoable.
#pragma once

#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/Properties/akSupportTxdPropertyData.h"

namespace akSupport {

/// Tools hold transacted copies of their settings. The value lives in a
/// TxdPropertyData, so a set inside a transaction of the record's manager is
/// undone and redone with the other edits; transacted holders hear of undo
/// and redo through sigTxnModified.
class TxdProperty : public Property, public akTXN::RefCountedObject {
public:
    /// On a new record in `manager`, holding the value.
    static vx::Reference<TxdProperty> create(akTXN::Manager& manager, const vxString::CString& name,
                                             akPLST::ConstItemRef value);
    /// On an existing record, which keeps its own manager; the property
    /// belongs to `manager`. An empty record gets a new one.
    static vx::Reference<TxdProperty> create(akTXN::Manager& manager, const vxString::CString& name,
                                             vx::Reference<TxdPropertyData> data);

    ~TxdProperty() override;

    bool isTransacted() const override { return true; }
    bool set(akPLST::ConstItemRef item) override;
    bool set(akPLST::ConstItemRef item, PropertyModType kind) override;
    akPLST::ConstItemRef get() const override;
    void ref() const override { RefCountedObject::ref(); }
    void unref() const override { RefCountedObject::unref(); }
    const TxnModifiedSignal* getSigTxnModified() const override { return &sigTxnModified; }

    /// Empty while the property is not extant.
    vx::Reference<TxdPropertyData> data() const { return mData; }
    /// Called by the record after undo or redo changed it.
    void onDataTxnModified();

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;

    TxnModifiedSignal sigTxnModified;

private:
    TxdProperty(akTXN::Manager& manager, const vxString::CString& name, vx::Reference<TxdPropertyData> data);

    void store(const akPLST::ConstItemRef& item);

    vx::Reference<TxdPropertyData> mData;
};

}  // namespace akSupport
