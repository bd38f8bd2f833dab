// akDMD::initializeSculpt and initializeSculptPacketFile, the sculpt
// module's classes and packet types.
#pragma once

namespace akDMD {

/// Once per broadcaster, the subscription of the sculpt module's classes to
/// RegisterClassesMsg.
void initializeSculpt();
/// Once per broadcaster, the subscription of the sculpt packet types to
/// akPF::RegisterPacketsMsg (at priority 1).
void initializeSculptPacketFile();

}  // namespace akDMD
