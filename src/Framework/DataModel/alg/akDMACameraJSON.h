// akDMA::getCameraAsJSON, the view of the current document for a project's
// metadata.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/PList/akPLSTDictionary.h"

namespace akDMA {

/// A new dictionary of the service table's akDMD::Camera: "version" 1;
/// "camera" with the "eye" point, the "view" and "up" vectors (arrays of
/// three numbers) and the angle of view "fov" in radians; "world" with its
/// "up" [0, 0, 1] and "front" [0, -1, 0]. Throws std::runtime_error when the
/// service table holds no camera.
vx::Reference<akPLST::Dictionary> getCameraAsJSON();

}  // namespace akDMA
