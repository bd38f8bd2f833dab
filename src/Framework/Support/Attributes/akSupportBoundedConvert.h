// Property-list forms of the bounded numbers: an Array of three Doubles,
// [value, minimum, maximum].
#pragma once

#include "Framework/PList/akPLSTItem.h"
#include "Framework/Support/Attributes/akSupportBoundedDouble.h"
#include "Framework/Support/Attributes/akSupportBoundedInt.h"

namespace akSupport {

/// True when the item is an Array of exactly three Doubles, the form of both
/// bounded kinds.
bool isBoundedItem(const akPLST::ConstItemRef& item);

}  // namespace akSupport

namespace akPLST {

void convert(ItemRef& out, const akSupport::BoundedDouble& value);
/// The members are stored as Doubles.
void convert(ItemRef& out, const akSupport::BoundedInt& value);

/// Anything but an Array of three Doubles leaves the target as it was.
void convert(akSupport::BoundedDouble& target, ConstItemRef item);
/// As above; each element is truncated toward zero.
void convert(akSupport::BoundedInt& target, ConstItemRef item);

}  // namespace akPLST
