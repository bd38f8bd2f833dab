// akDMG::paintBrushPreview, a picture of a brush image as a wavy row of
// stamps, for the paint panels.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace vxImage {
class Image;
}

namespace akDMG {

/// Overwrites the RGBA byte image with white and 20 stamps of the brush
/// image through the brush mask, left to right along half a sine wave and
/// back, each over the ones before. A stamp is at most 0.3 of the image's
/// width wide and keeps the brush image's aspect ratio. Draws on the GPU
/// with the current draw system (main thread, GL context current).
void paintBrushPreview(vx::Reference<vxImage::Image> target, akRES::ImageKey brushImage);

}  // namespace akDMG
