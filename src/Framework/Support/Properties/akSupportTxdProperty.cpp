/*
 * Implements the transacted property as a holder registered with a record that stores the value
 * and may be shared with other holders. A set validates the item, stores it in the record and
 * notifies the rest of the group, while the transaction callbacks report through sigTxnModified.
 * Construction and destruction keep the record's holder list in step with the object's life.
 */
#include "Framework/Support/Properties/akSupportTxdProperty.h"

#include <utility>

namespace akSupport {

vx::Reference<TxdProperty> TxdProperty::create(akTXN::Manager& manager, const vxString::CString& name,
                                               akPLST::ConstItemRef value)
{
    return create(manager, name, vx::Reference<TxdPropertyData>(new TxdPropertyData(manager, std::move(value))));
}

vx::Reference<TxdProperty> TxdProperty::create(akTXN::Manager& manager, const vxString::CString& name,
                                               vx::Reference<TxdPropertyData> data)
{
    // The constructor uses the record unchecked, so an absent one is replaced here by a new record
    // with an empty value.
    if (!data)
        data = new TxdPropertyData(manager, akPLST::ConstItemRef());
    return new TxdProperty(manager, name, std::move(data));
}

TxdProperty::TxdProperty(akTXN::Manager& manager, const vxString::CString& name, vx::Reference<TxdPropertyData> data)
    : Property(name), RefCountedObject(&manager), mData(std::move(data))
{
    mData->addHolder(this);
}

TxdProperty::~TxdProperty()
{
    // Deleted without being destroyed first (recording on, no transaction
    // open): the record must not keep listing it.
    if (mData)
        mData->removeHolder(this);
}

akPLST::ConstItemRef TxdProperty::get() const
{
    return mData ? mData->item() : akPLST::ConstItemRef();
}

void TxdProperty::store(const akPLST::ConstItemRef& item)
{
    if (mData)
        mData->setItem(item, true);
}

bool TxdProperty::set(akPLST::ConstItemRef item)
{
    vx::Reference<Property> self(this);  // a listener may drop the caller's reference
    // Validation runs first because it may replace the item: if 12 is proposed and a validator
    // puts 10 in its place, 10 is stored and the answer is false. ModStart goes out before the
    // store, so listeners can still read the old value.
    const bool accepted = validate(item);
    broadcast(ModStart);
    store(item);
    broadcast(ModPerform);
    broadcast(ModEnd);
    return accepted;
}

bool TxdProperty::set(akPLST::ConstItemRef item, PropertyModType kind)
{
    vx::Reference<Property> self(this);
    const bool accepted = validate(item);
    if (kind == ModComplete) {
        set(item);
    } else {
        // Stores before notifying, so a listener that reads the value on ModPerform gets the new
        // one.
        store(item);
        broadcast(kind);
    }
    return accepted;
}

void TxdProperty::onDataTxnModified()
{
    // Sends the same signal as onTxnModified, so listeners need only one connection.
    sigTxnModified.send(this);
}

void TxdProperty::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    RefCountedObject::onTransact(s);
    // Only the reference to the record is serialised here, not the value it holds.
    s.member(mData);
    s.doEnd(this);
}

void TxdProperty::onTxnModified()
{
    RefCountedObject::onTxnModified();
    sigTxnModified.send(this);
}

void TxdProperty::onTxnDestroyed()
{
    RefCountedObject::onTxnDestroyed();
    if (!mData)
        return;
    // Comes before the removal, while the record still lists this property.
    mData->transact();
    mData->removeHolder(this);
}

}  // namespace akSupport
