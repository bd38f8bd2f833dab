// akDMD::initializeSkelPacketFile, the skeleton module's packet types.
#pragma once

namespace akDMD {

/// Once per broadcaster, the subscription of the skeleton's packet types to
/// akPF::RegisterPacketsMsg.
void initializeSkelPacketFile();

}  // namespace akDMD
