// akDMD::initialize, the start-up of the document model and its modules.
#pragma once

namespace akDMD {

/// Called by the application once its broadcaster is in its service table,
/// before it broadcasts RegisterClassesMsg. Subscribes, once per
/// broadcaster, the standard classes, the document model's packet types,
/// the skeleton's packet types, the implicit body's classes and packet
/// types, the sculpt module's classes and packet types, and starts the
/// spline and surface kernel once per process, in that order.
void initialize();

}  // namespace akDMD
