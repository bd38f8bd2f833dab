/*
 * Supplies the out-of-line destructor and a removeInterfaces that withdraws nothing unless
 * overridden.
 */
#include "Framework/UI/akUIElements.h"

namespace akUI {

Elements::~Elements() = default;

void Elements::removeInterfaces(akSupport::CallInfo&) {}

}  // namespace akUI
