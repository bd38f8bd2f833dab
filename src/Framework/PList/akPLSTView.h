// Typed views of property-list items: the item as its own class, or null when
// the item is null or of another kind. A view is a new reference to the same
// object.
#pragma once

#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"

namespace akPLST {

vx::Reference<const Bool> asBool(ConstItemRef item);
vx::Reference<const Double> asDouble(ConstItemRef item);
vx::Reference<const String> asString(ConstItemRef item);
vx::Reference<const Array> asArray(ConstItemRef item);
vx::Reference<const Dictionary> asDictionary(ConstItemRef item);

vx::Reference<Double> asDouble(ItemRef item);
vx::Reference<Array> asArray(ItemRef item);
vx::Reference<Dictionary> asDictionary(ItemRef item);

}  // namespace akPLST
