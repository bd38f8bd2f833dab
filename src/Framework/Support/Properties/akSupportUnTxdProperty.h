// akSupport::UnTxdProperty, a property whose changes are not undoable.
#pragma once

#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/Properties/akSupportUnTxdPropertyData.h"

#include <cstdint>

namespace akSupport {

/// The session's properties and the copies that sliders, screens and scripts
/// take of them. Deleted by its last unref().
class UnTxdProperty : public Property {
public:
    /// On a new record with an empty value.
    static vx::Reference<UnTxdProperty> create(const vxString::CString& name);
    /// On a new record holding the value.
    static vx::Reference<UnTxdProperty> create(const vxString::CString& name, akPLST::ConstItemRef value);
    /// On an existing record; an empty one gets a new record.
    static vx::Reference<UnTxdProperty> create(const vxString::CString& name, vx::Reference<UnTxdPropertyData> data);

    bool isTransacted() const override { return false; }
    bool set(akPLST::ConstItemRef item) override;
    bool set(akPLST::ConstItemRef item, PropertyModType kind) override;
    akPLST::ConstItemRef get() const override { return mData->item(); }
    void ref() const override { ++mRefCount; }
    void unref() const override;
    const TxnModifiedSignal* getSigTxnModified() const override { return nullptr; }

    vx::Reference<UnTxdPropertyData> data() const { return mData; }
    void sendMod(PropertyModType kind) { send(kind); }

private:
    UnTxdProperty(const vxString::CString& name, vx::Reference<UnTxdPropertyData> data);
    ~UnTxdProperty() override;

    mutable std::int32_t mRefCount = 0;
    vx::Reference<UnTxdPropertyData> mData;
};

}  // namespace akSupport
