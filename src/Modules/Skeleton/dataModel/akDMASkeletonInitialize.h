// akDMA::initializeSkeleton, the skeleton module's part in a project's
// header metadata.
#pragma once

namespace akDMA {

/// Once per broadcaster: subscribes to akPF::HeaderMetadataMsg a writer that
/// stores the current skeleton's parent asset id under "parentAssetID" (only
/// when the document has a skeleton) and the JSON text of getCameraAsJSON()
/// under "cameraInfo".
void initializeSkeleton();

}  // namespace akDMA
