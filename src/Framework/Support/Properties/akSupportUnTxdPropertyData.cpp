#include "Framework/Support/Properties/akSupportUnTxdPropertyData.h"

#include "Framework/Support/Properties/akSupportTxdPropertyData.h"

#include <utility>

namespace akSupport {

UnTxdPropertyData::UnTxdPropertyData(akPLST::ConstItemRef value) : mValue(std::move(value)), mLink(new Link(this)) {}

UnTxdPropertyData::~UnTxdPropertyData()
{
    // Every twin record naming this one stops copying into it.
    mLink->mData = nullptr;
}

void UnTxdPropertyData::setItem(akPLST::ConstItemRef item, bool copyToTwin)
{
    mValue = item;
    if (copyToTwin && mTwin)
        mTwin->setItem(item, false);
}

}  // namespace akSupport
