/*
 * Screens read and write one engine property here through two handles cloned from it. A write goes
 * out through the writer inside an engine context, and its notice returns through the other handle
 * to the action. Complete changes pass through completeChange and interactive ones through step,
 * which first maps the caller's kind to an engine mode. Both take the typed store as a callable,
 * so the setters differ mainly in type and in whether they skip equal values. The static methods
 * wrap whole collections, giving each property its own object.
 */
#include "Framework/Platform/Bridge/akProperty.h"

#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akImageConvert.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"

#include <QColor>

using akSupport::Property;
using akSupport::PropertyModType;

akBoundedDouble asakBoundedDouble(const akSupport::BoundedDouble& bounded)
{
    return akBoundedDouble{bounded.value(), bounded.minValue(), bounded.maxValue()};
}

akSupport::BoundedDouble asakSupportBoundedDouble(const akBoundedDouble& bounded)
{
    return akSupport::BoundedDouble(bounded.value, bounded.minValue, bounded.maxValue);
}

/// The object's own handles on the value and its connection to the change
/// notice, cut when the impl goes. The engine tells every handle of a value
/// but the one written through, so the object writes through a second handle:
/// its own writes reach its action as everybody else's do.
struct akProperty::Impl {
    explicit Impl(akProperty& owner) : owner(owner) {}

    // Also serves rebinding: the old connection is cut before its handles are released, so the
    // former property can no longer reach the action. With null it stops there, leaving both
    // handles empty.
    void bind(Property* property)
    {
        connections.disconnectAll();
        handle.reset();
        writer.reset();
        if (!property)
            return;
        handle = property->cloneUnTxd();
        writer = handle->cloneUnTxd();
        handle->sigModified.addCallback(
            new vxRTB::Function2ArgsMember<vx::Reference<const Property>, PropertyModType, Impl>(
                this, &Impl::onPropertyModified),
            connections);
    }

    void onPropertyModified(vx::Reference<const Property>, PropertyModType kind)
    {
        // Perform and end pass through as they are; each other modification type is reported as 0,
        // the start.
        if (owner.mAction)
            owner.mAction(owner, kind == akSupport::ModPerform || kind == akSupport::ModEnd ? kind : 0);
    }

    akProperty& owner;
    vx::Reference<Property> handle;  // listened to and read
    vx::Reference<Property> writer;
    vxRTB::SignalClient connections;
};

akProperty::akProperty(Property* property) : mImpl(std::make_unique<Impl>(*this))
{
    // Bound in the body rather than the initialiser list, so that mAction, declared after mImpl,
    // is already constructed when the connection is made.
    mImpl->bind(property);
}

akProperty::~akProperty() = default;

void akProperty::setPty(Property* property)
{
    mImpl->bind(property);
}

Property* akProperty::pty() const
{
    // This is the listening clone, not the pointer that was passed in. A write made through it
    // would not be announced to this object's action.
    return mImpl->handle.get();
}

QString akProperty::name() const
{
    return asQString(mImpl->handle->name());
}

QString akProperty::basename() const
{
    return asQString(mImpl->handle->basename());
}

template <class Write>
bool akProperty::completeChange(Write write)
{
    // The context is a local that lasts until the write has returned, so the store and the notices
    // it sends at once both run inside it.
    akContext call(akContext::Momentary);
    return write(akSupport::ModComplete);
}

template <class Write>
bool akProperty::step(int kind, Write write)
{
    // An unknown kind counts as a start: 7 becomes ModStart, and both the context's mode and the
    // write then use that mapped value.
    const int mapped = kind == akSupport::ModPerform || kind == akSupport::ModEnd ? kind : akSupport::ModStart;
    akUI::Application& application = akRequirePlatformApplication("akProperty");
    // Comes before the context opens, because the engine may touch GL objects while opening it,
    // during the write or while closing it.
    akMakePlatformGLCurrent();
    akSupport::Context call(&application, akContext::engineMode(mapped));
    return write(static_cast<PropertyModType>(mapped));
}

bool akProperty::setDouble(double value)
{
    // The comparison is exact, with no tolerance: 0.1 + 0.2 over a stored 0.3 differs in the last
    // bits and is written.
    if (doubleValue() == value)
        return true;
    // Capturing by reference is enough, since completeChange runs the callable before it returns.
    return completeChange([&](PropertyModType kind) { return akSupport::set<double>(mImpl->writer, value, kind); });
}

bool akProperty::setDouble(double value, int kind)
{
    // Equal values are not skipped here: a drag that ends where it last stood must still send its
    // end, or the interaction would stay open.
    return step(kind, [&](PropertyModType mod) { return akSupport::set<double>(mImpl->writer, value, mod); });
}

bool akProperty::setDoubleFromFraction(double fraction)
{
    // Resolved against the range as it stands before the write, then compared as a plain number,
    // so a fraction that lands on the present value stores nothing.
    const double value = doubleValueFromFraction(fraction);
    if (doubleValue() == value)
        return true;
    return completeChange([&](PropertyModType kind) { return akSupport::set<double>(mImpl->writer, value, kind); });
}

bool akProperty::setDoubleFromFraction(double fraction, int kind)
{
    const double value = doubleValueFromFraction(fraction);
    return step(kind, [&](PropertyModType mod) { return akSupport::set<double>(mImpl->writer, value, mod); });
}

double akProperty::doubleValue() const
{
    double value = 0;
    akSupport::get<double>(mImpl->handle, value);
    return value;
}

double akProperty::doubleValueMin() const
{
    return boundedDoubleValue().minValue;
}

double akProperty::doubleValueMax() const
{
    return boundedDoubleValue().maxValue;
}

double akProperty::doubleValueFraction() const
{
    return akSupport::get<akSupport::BoundedDouble>(mImpl->handle).fractionalValue();
}

double akProperty::doubleValueFromFraction(double fraction) const
{
    const akBoundedDouble bounded = boundedDoubleValue();
    // For a range of 10 to 30, a fraction of 0.25 gives 0.75 x 10 + 0.25 x 30 = 15. The fraction
    // is not clamped: 1.5 gives -5 + 45 = 40, beyond the maximum.
    return (1 - fraction) * bounded.minValue + fraction * bounded.maxValue;
}

// Always stored: a write of the same value and range is harmless.
bool akProperty::setBoundedDouble(const akBoundedDouble& value)
{
    return completeChange([&](PropertyModType kind) {
        return akSupport::set<akSupport::BoundedDouble>(mImpl->writer, asakSupportBoundedDouble(value), kind);
    });
}

bool akProperty::setBoundedDouble(const akBoundedDouble& value, int kind)
{
    return step(kind, [&](PropertyModType mod) {
        return akSupport::set<akSupport::BoundedDouble>(mImpl->writer, asakSupportBoundedDouble(value), mod);
    });
}

akBoundedDouble akProperty::boundedDoubleValue() const
{
    return asakBoundedDouble(akSupport::get<akSupport::BoundedDouble>(mImpl->handle));
}

bool akProperty::setBool(bool value)
{
    if (boolValue() == value)
        return true;
    return completeChange([&](PropertyModType kind) { return akSupport::set<bool>(mImpl->writer, value, kind); });
}

bool akProperty::boolValue() const
{
    return akSupport::get<bool>(mImpl->handle);
}

bool akProperty::setEnum(int index)
{
    if (enumValue() == index)
        return true;
    // Opens the context itself instead of using completeChange, because this form of set takes no
    // modification type.
    akContext call(akContext::Momentary);
    return akSupport::set(mImpl->writer, index);
}

int akProperty::enumValue() const
{
    // The result of get is ignored, so the caller sees 0 if the read leaves the variable
    // untouched.
    int index = 0;
    akSupport::get<int>(mImpl->handle, index);
    return index;
}

bool akProperty::setString(const QString& value)
{
    // Qt treats a null QString and an empty one as equal, so writing either over empty text stores
    // nothing.
    if (stringValue() == value)
        return true;
    return completeChange(
        [&](PropertyModType kind) { return akSupport::set<vxString::CString>(mImpl->writer, asCString(value), kind); });
}

QString akProperty::stringValue() const
{
    return asQString(akSupport::get<vxString::CString>(mImpl->handle));
}

// No short-cut: a colour is always stored and reported.
bool akProperty::setColor(const QColor& value)
{
    return completeChange(
        [&](PropertyModType kind) { return akSupport::set<vxUtil::Color>(mImpl->writer, asVxUtilColor(value), kind); });
}

bool akProperty::setColor(const QColor& value, int kind)
{
    return step(kind, [&](PropertyModType mod) {
        return akSupport::set<vxUtil::Color>(mImpl->writer, asVxUtilColor(value), mod);
    });
}

QColor akProperty::colorValue() const
{
    return asQColor(akSupport::get<vxUtil::Color>(mImpl->handle));
}

akProperty::List akProperty::asList(const vx::vector<vx::Reference<Property>>& properties)
{
    List list;
    list.reserve(properties.size());
    // Each object clones its own handles, so the list does not depend on the references passed in.
    // A null reference still yields an object, an unbound one, which keeps positions in step with
    // the input.
    for (const vx::Reference<Property>& property : properties)
        list.push_back(std::make_shared<akProperty>(property.get()));
    return list;
}

namespace {

akProperty::Map akPropertyMapOf(const vx::map<vxString::CString, vx::Reference<Property>>& properties)
{
    akProperty::Map map;
    // Keys come from the engine map's own names, not from each property's name(), and the result
    // is ordered by QString comparison.
    for (const auto& [name, property] : properties)
        map.emplace(asQString(name), std::make_unique<akProperty>(property.get()));
    return map;
}

}  // namespace

akProperty::Map akProperty::getSessionProperties()
{
    const akSupport::PropertySet* session = akRequirePlatformApplication("akProperty").getPropertySet();
    // A missing application throws above, whereas a missing property set is an ordinary case.
    return session ? akPropertyMapOf(session->getMap()) : Map();
}

akProperty::Map akProperty::getCurrentProperties()
{
    akUI::Application& application = akRequirePlatformApplication("akProperty");
    const akUI::Document* document = application.getCurrentDocument();
    if (!document)
        return {};
    // Opened only once a document is known, and held until the result is built, so fetching the
    // properties and cloning their handles both happen inside it.
    akContext call(akContext::Const);
    return akPropertyMapOf(document->getCurrentProperties());
}
