/*
 * Defines the attribute base's virtual destructor out of line.
 */
#include "Framework/Support/Attributes/akSupportAttribute.h"

namespace akSupport {

AttributeBase::~AttributeBase() = default;

}  // namespace akSupport
