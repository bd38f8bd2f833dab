// akDMD::initializeClasses, the registration of the document model's own
// object classes.
#pragma once

namespace akDMD {

/// Once per broadcaster: subscribes to RegisterClassesMsg at priority 0 a
/// handler that adds one instance of each of the seven standard classes:
/// Blinn material, image, layered material, planar projection material,
/// camera, history and mesh, in that order.
void initializeClasses();

}  // namespace akDMD
