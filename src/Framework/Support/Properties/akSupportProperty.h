// akSupport::Property, a named setting whose value is a property-list item.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/PList/akPLSTItem.h"
#include "Framework/Support/Properties/akSupportPropertyModType.h"

namespace akTXN {
class Manager;
}

namespace akSupport {

/// Screens, tools, the heads-up display and scripts each hold their own
/// property object for a setting; objects on one value form its group (see
/// PropertyGroupIterator), and a change through any member reaches the
/// others as a sigModified notice. The two kinds are UnTxdProperty and
/// TxdProperty; each counts its own references, so vx::Reference calls the
/// virtual ref() and unref().
class Property {
public:
    using ValidateSignal = vxRTB::Signal2Args<vx::Reference<const Property>, akPLST::ConstItemRef&>;
    using ModifiedSignal = vxRTB::Signal2Args<vx::Reference<const Property>, PropertyModType>;
    using TxnModifiedSignal = vxRTB::SignalArg<vx::Reference<const Property>>;

    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    virtual ~Property();

    virtual bool isTransacted() const = 0;
    /// A complete change. Returns true when the stored value is the one
    /// proposed, false when a validator replaced it.
    virtual bool set(akPLST::ConstItemRef item) = 0;
    /// One step of a change of the given kind; returns as above.
    virtual bool set(akPLST::ConstItemRef item, PropertyModType kind) = 0;
    /// The current value; may be empty.
    virtual akPLST::ConstItemRef get() const = 0;
    virtual void ref() const = 0;
    virtual void unref() const = 0;
    /// Reports the changes undo and redo bring; null when not transacted.
    virtual const TxnModifiedSignal* getSigTxnModified() const = 0;

    /// The full dotted name.
    const vxString::CString& name() const { return mName; }
    /// The part after the last '.', or the whole name when it has none.
    vxString::CString basename() const;

    /// Sends sigModified with this property and the kind.
    void send(PropertyModType kind);
    /// Sends the notice to every other member of the value's group, on both
    /// sides of a twin; not to this property.
    void broadcast(PropertyModType kind);
    /// Offers the value to the validators of the first member of the group
    /// that has any; true when they left the very same item in place.
    bool validate(akPLST::ConstItemRef& value);

    /// A new transacted property on the same value, named like this one or
    /// with the given name. An untransacted property without a twin is
    /// twinned for it, inside the manager's open transaction.
    vx::Reference<Property> cloneTxd(akTXN::Manager& manager) const;
    vx::Reference<Property> cloneTxd(akTXN::Manager& manager, const vxString::CString& name) const;
    /// A new untransacted property on the same value; a transacted property
    /// without a twin is twinned for it.
    vx::Reference<Property> cloneUnTxd() const;
    vx::Reference<Property> cloneUnTxd(const vxString::CString& name) const;

    /// A new untransacted property with an empty value.
    static vx::Reference<Property> createUnTxd(const vxString::CString& name);

    /// Receives every proposed value before it is stored, and may replace it.
    ValidateSignal sigValidate;
    /// The change notice.
    ModifiedSignal sigModified;

protected:
    explicit Property(const vxString::CString& name);

private:
    const vxString::CString mName;
};

}  // namespace akSupport
