/*
 * Sets a value that undo does not track and tells listeners about it. The value sits in a record
 * that several properties may share, and each property lists itself there for its whole lifetime.
 * A set also reaches the record's transacted twin, if it has one.
 */
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace akSupport {

vx::Reference<UnTxdProperty> UnTxdProperty::create(const vxString::CString& name)
{
    return create(name, akPLST::ConstItemRef());
}

vx::Reference<UnTxdProperty> UnTxdProperty::create(const vxString::CString& name, akPLST::ConstItemRef value)
{
    return create(name, vx::Reference<UnTxdPropertyData>(new UnTxdPropertyData(std::move(value))));
}

vx::Reference<UnTxdProperty> UnTxdProperty::create(const vxString::CString& name, vx::Reference<UnTxdPropertyData> data)
{
    if (!data)
        data = new UnTxdPropertyData;
    return new UnTxdProperty(name, std::move(data));
}

UnTxdProperty::UnTxdProperty(const vxString::CString& name, vx::Reference<UnTxdPropertyData> data)
    : Property(name), mData(std::move(data))
{
    mData->mHolders.push_back(this);
}

UnTxdProperty::~UnTxdProperty()
{
    // The constructor listed this property and nothing else removes it, so the find cannot miss;
    // erasing end() would be undefined.
    vx::vector<UnTxdProperty*>& holders = mData->mHolders;
    holders.erase(std::find(holders.begin(), holders.end(), this));
}

void UnTxdProperty::unref() const
{
    assert(mRefCount > 0);
    if (--mRefCount == 0)
        delete this;
}

bool UnTxdProperty::set(akPLST::ConstItemRef item)
{
    vx::Reference<Property> self(this);  // a listener may drop the caller's reference
    // A refused item is still stored and broadcast; the result is only reported to the caller.
    const bool accepted = validate(item);
    broadcast(ModStart);
    mData->setItem(item, true);
    broadcast(ModPerform);
    broadcast(ModEnd);
    return accepted;
}

bool UnTxdProperty::set(akPLST::ConstItemRef item, PropertyModType kind)
{
    vx::Reference<Property> self(this);
    const bool accepted = validate(item);
    // ModComplete runs the whole start, perform, end sequence. Any other kind stores first and
    // sends just that message, so here even ModStart arrives after the change.
    if (kind == ModComplete) {
        set(item);
    } else {
        mData->setItem(item, true);
        broadcast(kind);
    }
    return accepted;
}

}  // namespace akSupport
