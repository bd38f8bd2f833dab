// akDMA::initializeSculpt, the sculpt module's part in a project's header
// metadata.
#pragma once

namespace akDMA {

/// Once per broadcaster, the subscription of the sculpt module's header
/// metadata writer.
void initializeSculpt();

}  // namespace akDMA
