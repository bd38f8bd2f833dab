// akDMD::initializeImplicit and initializeImpPacketFile, the implicit body
// module's classes and packet types.
#pragma once

namespace akDMD {

/// Once per broadcaster, the subscription of the implicit module's classes
/// to RegisterClassesMsg.
void initializeImplicit();
/// Once per broadcaster, the subscription of the implicit module's packet
/// types to akPF::RegisterPacketsMsg.
void initializeImpPacketFile();

}  // namespace akDMD
