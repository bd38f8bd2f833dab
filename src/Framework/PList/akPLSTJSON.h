// Printing a property list as indented JSON text. There is no reader.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Framework/PList/akPLSTItem.h"

namespace akPLST {

/// The tree's JSON text, ending in a newline; "{}" for a null item.
///
/// Dictionaries open a new line per entry, indented by 4 spaces per level;
/// Arrays break their line only after an element that is a container.
/// Numbers print as the C format "%g" (six significant digits); NaN,
/// infinities and null elements print as null; strings end at their first
/// zero byte and are escaped, with bytes that are not UTF-8 replaced by
/// U+FFFD.
vxString::CString asJSON(ConstItemRef item);

}  // namespace akPLST
