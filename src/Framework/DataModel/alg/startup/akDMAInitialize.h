// akDMA::initialize, the application's start-up of the data model.
#pragma once

namespace akDMA {

/// The history's packet types, akDMD::initialize(), and the skeleton's and
/// the sculpt module's header metadata writers, each once per broadcaster.
void initialize();

}  // namespace akDMA
