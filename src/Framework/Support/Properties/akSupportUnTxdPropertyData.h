// akSupport::UnTxdPropertyData, the value record of untransacted properties.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/PList/akPLSTItem.h"

namespace akSupport {

class TxdPropertyData;
class UnTxdProperty;

/// Shared by the untransacted properties on one value, which it lists
/// without owning. It may be twinned with a transacted record, so that a
/// session setting and a tool's undoable copy stay equal.
class UnTxdPropertyData : public vx::ReferenceCount {
public:
    /// A weak link to a record, cleared when the record goes. A twin record
    /// can outlive the link's other end (undo brings it back), so it names
    /// this record only through one.
    class Link : public vx::ReferenceCount {
    public:
        explicit Link(UnTxdPropertyData* data) : mData(data) {}
        UnTxdPropertyData* data() const { return mData; }

    private:
        friend class UnTxdPropertyData;
        UnTxdPropertyData* mData;
    };

    explicit UnTxdPropertyData(akPLST::ConstItemRef value = {});
    ~UnTxdPropertyData() override;

    /// Replaces the value; with copyToTwin the twin record gets it too (and
    /// does not copy it back).
    void setItem(akPLST::ConstItemRef item, bool copyToTwin);
    const akPLST::ConstItemRef& item() const { return mValue; }

    /// The untransacted properties on this record, in the order they were made.
    const vx::vector<UnTxdProperty*>& properties() const { return mHolders; }

    TxdPropertyData* twin() const { return mTwin; }
    void setTwin(TxdPropertyData* twin) { mTwin = twin; }
    void clearTwin() { mTwin = nullptr; }

    const vx::Reference<Link>& link() const { return mLink; }

private:
    friend class UnTxdProperty;

    vx::vector<UnTxdProperty*> mHolders;
    akPLST::ConstItemRef mValue;
    TxdPropertyData* mTwin = nullptr;
    vx::Reference<Link> mLink;
};

}  // namespace akSupport
