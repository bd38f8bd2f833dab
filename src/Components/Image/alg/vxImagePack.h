// vxImage::imagePack, laying images out in an atlas.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxImage {

class Image;
class Packing;

/// Fills `packing`, made for images.size() tiles, tile i holding image i:
/// places the padded tiles with vxUtil::pack (power-of-two sides on request)
/// in an atlas of at least 64 x 64 pixels, and sets each tile's transform
/// (kind 0) so that texture coordinate 0 lands 0.5 - texelOffset pixels
/// inside the interior's first pixel edge and 1 as far inside its last
/// (texelOffset 0.5: on the edges; 0: on the pixel centres).
///
/// With build, the atlas becomes an image of the tiles' pixel type, white
/// outside the tiles, with each image copied into its interior and its ring
/// repeating the image (wrapping) or its edge pixels (clamping) as the
/// image's wrap flags say. Without, the atlas is only described.
///
/// No images, a null one, mixed pixel types or a tile count that differs
/// from the images' leave the packing as it was.
void imagePack(Packing& packing, const vx::vector<Image*>& images, float texelOffset, bool powerOfTwo, bool build);

}  // namespace vxImage
