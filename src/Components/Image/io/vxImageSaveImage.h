// vxImage::saveImage, streaming a packed atlas to a PNG file.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxString {
class IString;
}
namespace vxUtil {
class Progress;
}

namespace vxImage {

class Image;
class Packing;

/// Writes the atlas that `packing` lays out (described or built; its image
/// is not read) as an 8-bit RGBA PNG file: tile i shows images[i], an RGBA8
/// image at least as large as the tile's interior, placed unflipped so that
/// image row 0 is the lowest of its tile in the picture, and everything
/// outside the interiors, border rings included, is opaque white. The atlas
/// is assembled one row at a time straight from the tile images and never
/// exists whole. Progress is reported about every tenth of the rows.
///
/// Returns whether the file was written completely. False without touching
/// the file when the packing has no atlas size, its pixels are not 4 bytes,
/// the image count differs from its tile count, or a tile's image is null,
/// not RGBA8, or smaller than the tile or lies outside the atlas; false when
/// the file cannot be opened or written, leaving what was written on disk.
bool saveImage(const vxString::IString& path, const vx::vector<Image*>& images, const Packing& packing,
               vxUtil::Progress& progress);

}  // namespace vxImage
