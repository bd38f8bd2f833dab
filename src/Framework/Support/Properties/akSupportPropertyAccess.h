// Typed reading and writing of a property's value.
//
// A setting that the property file declares as a bounded number keeps its
// range when a screen or script writes a plain number into it, and a plain
// number read from it is the bounded value's value member. Reading a value
// of another form than the type asked for, or an empty value, leaves the
// target as it was (the default-constructed T for the one-argument get). An
// empty property reference reads nothing and sets nothing (set answers false).
#pragma once

#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Support/Attributes/akSupportBoundedDouble.h"
#include "Framework/Support/Attributes/akSupportBoundedInt.h"
#include "Framework/Support/Properties/akSupportProperty.h"

namespace akSupport {

/// True when the value is an Array of exactly three Doubles; the two names
/// differ only in the type their caller then reads.
bool isBoundedDouble(const vx::Reference<const Property>& property);
bool isBoundedInt(const vx::Reference<const Property>& property);

/// The value converted into a default-constructed T: bool, vxString::CString,
/// vxUtil::Color, BoundedDouble or BoundedInt. A colour starts from opaque
/// black (0, 0, 0, 1).
template <class T>
T get(const vx::Reference<const Property>& property);
template <>
vxUtil::Color get<vxUtil::Color>(const vx::Reference<const Property>& property);

/// For int and double: the value member of a bounded number, else the plain
/// number.
template <class T>
void get(const vx::Reference<const Property>& property, T& value);
template <>
void get<int>(const vx::Reference<const Property>& property, int& value);
template <>
void get<double>(const vx::Reference<const Property>& property, double& value);

/// Converts the value to an item and sets it with the kind: bool,
/// vxString::CString, vxUtil::Color, vxUtil::Color8, BoundedDouble,
/// BoundedInt, or an item (stored as it is). Returns the answer of set.
template <class T>
bool set(const vx::Reference<Property>& property, const T& value, PropertyModType kind);
/// Into a bounded value, replaces only its value member (no clamping);
/// otherwise stores a plain number.
template <>
bool set<double>(const vx::Reference<Property>& property, const double& value, PropertyModType kind);
template <>
bool set<akPLST::ConstItemRef>(const vx::Reference<Property>& property, const akPLST::ConstItemRef& value,
                               PropertyModType kind);

/// set<double> as a complete change.
bool set(const vx::Reference<Property>& property, const double& value);
/// As set<double>, with BoundedInt and a complete change; a plain integer
/// is stored as a Double.
bool set(const vx::Reference<Property>& property, const int& value);

}  // namespace akSupport
