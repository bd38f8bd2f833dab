/*
 * Moves values between C++ types and the items that properties store. Most types go straight
 * through akPLST::convert, whose first argument is the target, but int and double first check for
 * a bounded value so that its range survives a plain write. Writes end in Property::set, whose
 * answer is passed back to the caller.
 */
#include "Framework/Support/Properties/akSupportPropertyAccess.h"

#include "Framework/PList/akPLSTConvert.h"
#include "Framework/Support/Attributes/akSupportBoundedConvert.h"

namespace akSupport {

namespace {

bool hasBoundedValue(const vx::Reference<const Property>& property)
{
    // An empty reference counts as not bounded, so the public checks can be called without testing
    // it first.
    return property && isBoundedItem(property->get());
}

// A number written into a bounded value keeps the value's range.
template <class Bounded, class Number>
bool setNumber(const vx::Reference<Property>& property, Number value, PropertyModType kind)
{
    if (!property)
        return false;
    // Reads the whole bounded value, swaps its value member and writes the whole back. With a
    // value of 2 in a range of 0 to 10, writing 5 proposes 5 with the range still 0 to 10.
    if (hasBoundedValue(property)) {
        Bounded bounded = get<Bounded>(property);
        bounded.setValue(value);
        return set<Bounded>(property, bounded, kind);
    }
    akPLST::ItemRef item;
    akPLST::convert(item, value);
    return property->set(item, kind);
}

// Reads the value member of a bounded value, else the plain number.
template <class Bounded, class Number>
void getNumber(const vx::Reference<const Property>& property, Number& value)
{
    // Returning early leaves the caller's variable untouched, so it must be initialised beforehand
    // if an empty reference is possible.
    if (!property)
        return;
    if (hasBoundedValue(property))
        value = get<Bounded>(property).value();
    else
        akPLST::convert(value, property->get());
}

}  // namespace

bool isBoundedDouble(const vx::Reference<const Property>& property)
{
    return hasBoundedValue(property);
}

bool isBoundedInt(const vx::Reference<const Property>& property)
{
    return hasBoundedValue(property);
}

template <class T>
T get(const vx::Reference<const Property>& property)
{
    // The braces matter for types such as bool, which would otherwise be returned uninitialised
    // when there is nothing to convert.
    T value{};
    if (property)
        akPLST::convert(value, property->get());
    return value;
}

// The template body is visible only in this source file, so a type without an instantiation or
// specialisation here compiles in callers but fails to link. The same holds for the set list
// below.
template bool get<bool>(const vx::Reference<const Property>&);
template vxString::CString get<vxString::CString>(const vx::Reference<const Property>&);
template BoundedDouble get<BoundedDouble>(const vx::Reference<const Property>&);
template BoundedInt get<BoundedInt>(const vx::Reference<const Property>&);

template <>
vxUtil::Color get<vxUtil::Color>(const vx::Reference<const Property>& property)
{
    vxUtil::Color value{0, 0, 0, 1};
    if (property)
        akPLST::convert(value, property->get());
    return value;
}

template <>
void get<int>(const vx::Reference<const Property>& property, int& value)
{
    getNumber<BoundedInt>(property, value);
}

template <>
void get<double>(const vx::Reference<const Property>& property, double& value)
{
    getNumber<BoundedDouble>(property, value);
}

template <class T>
bool set(const vx::Reference<Property>& property, const T& value, PropertyModType kind)
{
    // False therefore has two meanings: there was no property, or a validator replaced the value.
    // A caller that must tell them apart has to test the reference itself.
    if (!property)
        return false;
    akPLST::ItemRef item;
    akPLST::convert(item, value);
    return property->set(item, kind);
}

template bool set<bool>(const vx::Reference<Property>&, const bool&, PropertyModType);
template bool set<vxString::CString>(const vx::Reference<Property>&, const vxString::CString&, PropertyModType);
template bool set<vxUtil::Color>(const vx::Reference<Property>&, const vxUtil::Color&, PropertyModType);
template bool set<vxUtil::Color8>(const vx::Reference<Property>&, const vxUtil::Color8&, PropertyModType);
template bool set<BoundedDouble>(const vx::Reference<Property>&, const BoundedDouble&, PropertyModType);
template bool set<BoundedInt>(const vx::Reference<Property>&, const BoundedInt&, PropertyModType);

// An item goes in as it is: the generic conversion would clone it.
template <>
bool set<akPLST::ConstItemRef>(const vx::Reference<Property>& property, const akPLST::ConstItemRef& value,
                               PropertyModType kind)
{
    return property ? property->set(value, kind) : false;
}

template <>
bool set<double>(const vx::Reference<Property>& property, const double& value, PropertyModType kind)
{
    return setNumber<BoundedDouble>(property, value, kind);
}

bool set(const vx::Reference<Property>& property, const double& value)
{
    // The explicit template argument selects the three-argument specialisation, which keeps a
    // bounded value's range.
    return set<double>(property, value, ModComplete);
}

// An int argument picks this overload over the double one, so a bounded value is read and written
// back as a BoundedInt.
bool set(const vx::Reference<Property>& property, const int& value)
{
    return setNumber<BoundedInt>(property, value, ModComplete);
}

}  // namespace akSupport
