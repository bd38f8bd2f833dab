/*
 * Implements what both kinds of property share: change notices, validation and cloning. Notices
 * and validation walk the group of properties on one value through PropertyGroupIterator, while
 * cloning uses PropertyRecords to decide whether the new property can join an existing record or
 * needs a fresh one linked as a twin.
 */
#include "Framework/Support/Properties/akSupportProperty.h"

#include "Framework/Support/Properties/akSupportPropertyGroupIterator.h"
#include "Framework/Support/Properties/akSupportPropertyRecords.h"
#include "Framework/Support/Properties/akSupportTxdProperty.h"
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"

namespace akSupport {

Property::Property(const vxString::CString& name) : mName(name) {}

Property::~Property() = default;

vxString::CString Property::basename() const
{
    const auto dot = mName.rfind('.');
    return dot == vxString::CString::npos ? mName : mName.substr(dot + 1);
}

void Property::send(PropertyModType kind)
{
    // Holds a reference for the length of the signal, so a listener that drops the last outside
    // one cannot delete this object mid-send.
    vx::Reference<const Property> self(this);
    sigModified.send(self, kind);
}

void Property::broadcast(PropertyModType kind)
{
    // Each holder sends its own signal, so a listener is handed the property it connected to, not
    // the one that was changed.
    for (PropertyGroupIterator it(this, true); it.valid(); it.next())
        it.get()->send(kind);
}

// The first holder in group order with a connected validator decides alone; later ones are not
// asked. The result compares item identity, so an equal value in a new item still counts as
// replaced.
bool Property::validate(akPLST::ConstItemRef& value)
{
    for (PropertyGroupIterator it(this, false); it.valid(); it.next()) {
        vx::Reference<Property> holder = it.get();
        if (!holder->sigValidate.isConnected())
            continue;
        // Keeps the proposed item alive, so a replacement cannot reuse its address and pass as the
        // same item.
        const akPLST::ConstItemRef proposed = value;
        holder->sigValidate.send(holder, value);
        return value.get() == proposed.get();
    }
    return true;
}

vx::Reference<Property> Property::cloneTxd(akTXN::Manager& manager) const
{
    return cloneTxd(manager, mName);
}

vx::Reference<Property> Property::cloneTxd(akTXN::Manager& manager, const vxString::CString& name) const
{
    PropertyRecords records(*this);
    if (records.txd)
        return TxdProperty::create(manager, name, records.txd);
    vx::Reference<TxdProperty> clone = TxdProperty::create(manager, name, get());
    // The link is set in both directions because a group walk starts from either record and
    // follows that record's own twin.
    if (records.untxd) {
        clone->data()->setTwin(records.untxd.get());
        records.untxd->setTwin(clone->data().get());
    }
    return clone;
}

vx::Reference<Property> Property::cloneUnTxd() const
{
    return cloneUnTxd(mName);
}

vx::Reference<Property> Property::cloneUnTxd(const vxString::CString& name) const
{
    PropertyRecords records(*this);
    if (records.untxd)
        return UnTxdProperty::create(name, records.untxd);
    vx::Reference<UnTxdProperty> clone = UnTxdProperty::create(name, get());
    if (records.txd) {
        records.txd->setTwin(clone->data().get());
        clone->data()->setTwin(records.txd.get());
    }
    return clone;
}

vx::Reference<Property> Property::createUnTxd(const vxString::CString& name)
{
    return UnTxdProperty::create(name);
}

}  // namespace akSupport
